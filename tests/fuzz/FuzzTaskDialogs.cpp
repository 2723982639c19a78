// Server answers read by the daily task dialog and the award exchange: an id picked from theirs
// and a payload, handed to both open dialogs.
#include "FuzzMessages.h"
#include "HallDialogLayouts.h"
#include "UiSession.h"
#include "data/GenderOptionList.h"
#include "data/PlayerMgr.h"
#include "dialog/global/DailyTaskDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "platform/net/Msg.h"

namespace {

// Replays picked server messages against two dialogs that stay open from one input to the next.
// The first input builds the screen and later ones reuse it, so whatever an answer changes in the
// dialogs or the player data is still there for the next. The seeds name an id by its index in
// this list (1 is 12107), so reordering it changes what they send.
const uint16_t kTaskFuzzIds[] = {12105, 12107, 12109, 2001};

struct TaskFuzzScreen {
    UiSession ui{HallDialogLayouts()};
    CGenderOptionList awards;
    CPlayerMgr players;
    CDailyTaskDlg* task = nullptr;
    CExchangeAwardDlg* exchange = nullptr;
    TaskFuzzScreen() {
        CPlayerInfo own;
        own.gender = 1;
        own.tailBytes[0] = own.tailBytes[1] = 20;
        players.AddPlayer(own, true, true);
        players.taskSlots[1] = TaskSlot{103, "task", 1, 1};
        task = new CDailyTaskDlg(103);
        task->Create();
        exchange = new CExchangeAwardDlg();
        exchange->Create();
    }
    // The dialogs go first, while the players, awards and UI session they were created under still
    // exist: members are destroyed only after this body.
    ~TaskFuzzScreen() {
        delete exchange;
        delete task;
    }
};

void FuzzTaskDialogsRun(const uint8_t* data, size_t size) {
    TaskFuzzScreen& screen = FuzzKeep<TaskFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kTaskFuzzIds, [&](plat::CMsg& msg) {
        screen.task->OnMessage(msg);
        // Goes back to the start of the payload, so the second dialog reads the same fields as the
        // first.
        msg.Clear();
        screen.exchange->OnMessage(msg);
    });
}

FuzzSeeds FuzzTaskDialogsSeeds() {
    FuzzSeeds seeds;
    seeds.push_back(FuzzMessagePart(0, plat::CMsg() << int32_t(1)));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << int32_t(0) << uint8_t(1)));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << int32_t(2) << uint8_t(0)));
    seeds.push_back(FuzzMessagePart(2, plat::CMsg() << int32_t(-2)));
    seeds.push_back(FuzzMessagePart(3, plat::CMsg()));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzTaskDialogsRun, FuzzTaskDialogsSeeds);

}  // namespace
