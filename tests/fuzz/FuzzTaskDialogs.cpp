// Server answers read by the daily task dialog and the award exchange: an id picked from theirs
// and a payload, handed to both open dialogs.
#include <iterator>
#include <string>

#include "FuzzTarget.h"
#include "HallDialogLayouts.h"
#include "UiSession.h"
#include "data/GenderOptionList.h"
#include "data/PlayerMgr.h"
#include "dialog/global/DailyTaskDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "platform/net/Msg.h"

namespace {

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
    ~TaskFuzzScreen() {
        delete exchange;
        delete task;
    }
};

void FuzzTaskDialogsRun(const uint8_t* data, size_t size) {
    TaskFuzzScreen& screen = FuzzKeep<TaskFuzzScreen>();
    FuzzInput in(data, size);
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const uint16_t id = kTaskFuzzIds[in.Byte() % std::size(kTaskFuzzIds)];
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        screen.task->OnMessage(msg);
        msg.Clear();
        screen.exchange->OnMessage(msg);
    }
}

FuzzSeeds FuzzTaskDialogsSeeds() {
    auto one = [](uint8_t pick, plat::CMsg body) {
        body.Clear();
        return FuzzJoin({std::string(1, static_cast<char>(pick)),
                         std::string(reinterpret_cast<const char*>(body.GetPayload()), body.GetPayloadSize())});
    };
    FuzzSeeds seeds;
    seeds.push_back(one(0, plat::CMsg() << int32_t(1)));
    seeds.push_back(one(1, plat::CMsg() << int32_t(0) << uint8_t(1)));
    seeds.push_back(one(1, plat::CMsg() << int32_t(2) << uint8_t(0)));
    seeds.push_back(one(2, plat::CMsg() << int32_t(-2)));
    seeds.push_back(one(3, plat::CMsg()));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzTaskDialogsRun, FuzzTaskDialogsSeeds);

}  // namespace
