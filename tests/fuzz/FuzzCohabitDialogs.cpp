// Server answers read by the love cottage's task board: the guide and task accept and submit
// answers in any order, with the task set and task states of the player manager that the board
// shows, handed to an open board in either mode.
#include "FuzzMessages.h"
#include "RoomInviteLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/cohabit/CohabitTaskDlg.h"
#include "platform/net/Msg.h"

namespace {

const uint16_t kCohabitFuzzIds[] = {13028, 13030, 13036, 13038, 13032, 13034};

struct CohabitFuzzScreen {
    UiSession ui{RoomInviteLayouts()};
    CPlayerMgr players;
    CCohabitTaskDlg* dialog = nullptr;
    CohabitFuzzScreen() {
        CPlayerInfo own;
        own.gender = 1;
        players.AddPlayer(own, true, true);
    }
    ~CohabitFuzzScreen() { delete dialog; }
    // A fresh board over whatever the player manager now holds.
    void Reopen() {
        delete dialog;
        ui.Mgr().CloseMessageBox();
        dialog = new CCohabitTaskDlg();
        dialog->Process();
    }
};

void FuzzCohabitDialogsRun(const uint8_t* data, size_t size) {
    CohabitFuzzScreen& screen = FuzzKeep<CohabitFuzzScreen>();
    screen.players.guideTasks.clear();
    screen.players.guideTasksLocked = 0;
    screen.Reopen();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kCohabitFuzzIds, [&](plat::CMsg& msg) {
        const uint16_t id = msg.GetID();
        if (id == 13032 || id == 13034) {
            screen.players.OnMessage(msg);
            screen.Reopen();
            return;
        }
        screen.dialog->OnMessage(msg);
        // The box's answer builds the next guide task.
        screen.ui.AnswerBox("Dialog-Close");
        screen.dialog->Process();
    }, 8);
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzCohabitDialogsSeeds() {
    FuzzSeeds seeds;
    // The guide chain: guide task 2 done, submitted, the box answered.
    seeds.push_back(FuzzMessagePart(4, plat::CMsg() << int32_t(2) << int32_t(0) << int32_t(0)) +
                    FuzzMessagePart(5, plat::CMsg() << uint8_t(1) << int32_t(2) << uint8_t(1)) +
                    FuzzMessagePart(1, plat::CMsg() << int32_t(0)) + FuzzMessagePart(1, plat::CMsg() << int32_t(0)));
    // A task set with an id past its section, then every answer.
    seeds.push_back(FuzzMessagePart(4, plat::CMsg() << int32_t(501) << int32_t(604) << int32_t(799)) +
                    FuzzMessagePart(0, plat::CMsg() << int32_t(-2)) + FuzzMessagePart(2, plat::CMsg() << int32_t(0)) +
                    FuzzMessagePart(3, plat::CMsg() << int32_t(1)));
    seeds.push_back(FuzzMessagePart(3, plat::CMsg() << uint8_t(0)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzCohabitDialogsRun, FuzzCohabitDialogsSeeds);

}  // namespace
