// The arrow-sequence play's test fixture: a UI session with the play's layouts and pictures, the
// demo step and song tables, a room with three seated players and a scripted server; the play and
// its replay (states 13 and 19) come from the state factory.
#pragma once

#include "state/qk/StateGamePlayQK.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "ChatLayouts.h"
#include "DemoArrowEnd.h"
#include "DemoArrowTables.h"
#include "DemoJudgeScript.h"
#include "HallLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "QkPlayLayouts.h"
#include "ResultLayouts.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "UiSession.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/result/StatisticQKDlg.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "modes/DomTable.h"
#include "modes/QkMode.h"
#include "modes/ScriptMgr.h"
#include "store/ActPrizeCache.h"
#include "system/InstanceMgr.h"
#include "system/LittleEndian.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

#include "state/qk/StateReplayQK.h"
#include "QkPlayData.h"
#include "CallRef.h"


// Drives the play state through its phases against a scripted peer. The constructor creates the
// managers and the room and installs two hooks: a state factory and a data wait that holds until
// released is set. Enter, EnterAndSetUp (which calls Enter) and then SongToResults carry a test
// forward, and RunUntil pumps frames between the steps. Expectations are queued on the peer before
// the step that triggers the matching requests.
inline constexpr int kQkTestRoomState = 6;

// A relayed judgement (4081) in its field order.
inline CMsg QkTestRelay(uint8_t seat, uint8_t kind, uint8_t combo, uint32_t gain, uint16_t motion = 7, uint16_t bar = 9) {
    // The operand types set the layout, so the braced zeros must keep their types; together the
    // widths make 26 bytes. The closing float travels as its bit pattern, 0.25f as 0x3E800000.
    CMsg msg(CStateGamePlay_QK::MSG_QK_PLAY);
    msg << seat << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint16_t{0}
        << motion << gain << uint8_t{255} << kind << bar << combo << uint8_t{0} << uint8_t{0}
        << std::bit_cast<uint32_t>(0.25f);
    return msg;
}


class StateGamePlayQKTest : public ::testing::Test {
protected:
    StateGamePlayQKTest() : ui(QkTestUiFiles()) {
        settings = std::make_unique<CUserSettings>();
        room = std::make_unique<CRoomInfo>();
        players = std::make_unique<CPlayerMgr>();
        pictures = std::make_unique<CUIPicMgr>();
        prizes = std::make_unique<CActPrizeCache>();
        config = QkTestTables();
        room->qkSongId = static_cast<int32_t>(DemoArrowSong::NUMBER);
        room->SetGameSeed(20261214);
        // Seats 1, 3 and 4 stay empty, so the play meets gaps between its players.
        for (int seat : {0, 2, 5}) Seat(seat, seat == 0 ? "我" : seat == 2 ? "风" : "雪");
        room->ownSeat = 0;
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateGamePlay_QK::STATE_ID) return new CStateGamePlay_QK();
            if (id == CStateReplay_QK::STATE_ID) return new CStateReplay_QK();
            return new RecordingState();
        });
        // While released is false this returns false at once without touching the event.
        // Afterwards it waits up to 5000 on the event, ignoring the caller's own timeout.
        CStateGamePlay_QK::SetDataWait([this](plat::Event& done, uint32_t) { return released && done.Wait(5000); });
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The states go first, while the records and managers they may use still exist. The data wait
    // captures this fixture, so it must be cleared before the fixture dies.
    ~StateGamePlayQKTest() override {
        ui.States().Release();
        CStateGamePlay_QK::SetDataWait(nullptr);
        ReleaseDomTables();
    }

    // The fixture owns the record and the room holds a plain pointer to it. The seat must be 0 to
    // 5; seating someone again frees the previous record, so older pointers to it become invalid.
    void Seat(int seat, const char* name) {
        auto& player = seated[static_cast<size_t>(seat)];
        player = std::make_unique<CPlayerInfo>();
        std::snprintf(player->name, sizeof player->name, "%s", name);
        room->seatPlayers[seat] = player.get();
        room->seatStates[seat] = 1;
    }

    // Null when the current state is of another type, as during a state change.
    CStateGamePlay_QK* Play() { return dynamic_cast<CStateGamePlay_QK*>(ui.States().GetState()); }
    CStateReplay_QK* Replay() { return dynamic_cast<CStateReplay_QK*>(ui.States().GetState()); }
    // The condition is tested after a frame, so at least one frame runs even if it already holds.
    // Returns false once the frames are used up.
    bool RunUntil(CallRef<bool()> done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(5);
        }
        return false;
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void Enter() {
        ASSERT_TRUE(ui.StartState());
        ASSERT_TRUE(ui.RunUntilState(kQkTestRoomState));
        ui.States().RequestState(CStateGamePlay_QK::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetSubState() == IState::SUB_RUNNING; }));
    }
    // Into the play and through its set-up: 4027 sent.
    void EnterAndSetUp() {
        Enter();
        peer.Expect(CStateGamePlay_QK::MSG_PLAY_LOADED);
        // Opens the data wait only after 4027 is expected, since the set-up may send it from here
        // on.
        released = true;
        ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 2; }));
        ASSERT_TRUE(peer.WaitDone());
    }
    // From the set-up through the start and the song's end to the open result dialog.
    void SongToResults() {
        CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
        startMsg << QkTestGameNow();
        peer.Send(startMsg);
        ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }));
        // Only queued here: the helper returns when the dialog exists, without waiting for the
        // peer to finish its script.
        peer.Expect(CStatisticQKDlg::MSG_SONG_END_REQ).Bytes({0, 1});
        peer.Expect(CStatisticQKDlg::MSG_ACTIVITY_REQ);
        peer.Expect(CStatisticQKDlg::MSG_STATISTICS_REQ);
        Play()->OnSongEnded();
        ASSERT_TRUE(RunUntil([&] { return Play()->GetResultDialog() != nullptr; }));
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        // The placeholder makes a missing box show up as a readable text mismatch.
        return box ? box->GetText() : "<no box>";
    }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CServerConfig> config;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPlayerMgr> players;
    std::unique_ptr<CUIPicMgr> pictures;
    std::unique_ptr<CActPrizeCache> prizes;
    std::unique_ptr<CScriptMgr> scripts = std::make_unique<CScriptMgr>();
    std::unique_ptr<CChatSysMgr> chat;
    std::array<std::unique_ptr<CPlayerInfo>, 6> seated;
    std::atomic<bool> released{false};
    ScriptedPeer peer;
    TrustedCa trust{peer};
    // Declared last, so it is built after the peer and destroyed before it.
    UiSession ui;
};
