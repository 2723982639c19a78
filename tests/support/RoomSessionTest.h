// A room screen test against a scripted server: the room's managers, a UI session with the
// room's layouts and a state factory, the link to the peer, and the reads, clicks and waits that
// every room test uses. A test fixture derives from it for its own room set-up:
//
//   class RoomThingTest : public RoomSessionTest<CStateRoom> {
//   protected:
//       RoomThingTest() : RoomSessionTest({RoomScreenLayout(), RoomPopMenuLayout()}) {
//           SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "舞者");
//       }
//   };
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "NetTestUtil.h"
#include "RoomFixture.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "state/room/StateRoom.h"
#include "system/InstanceMgr.h"
#include "CallRef.h"

// What a probe dialog saw; it outlives the dialog, which the room deletes.
struct RoomProbeLog {
    int closes = 0;
    std::vector<std::pair<uint16_t, uint32_t>> messages;  // id and the first field read
};

// A dialog a room owns in a test: counts close requests and notes each message's first field.
class RoomProbeDialog : public CDlgBase {
public:
    explicit RoomProbeDialog(std::shared_ptr<RoomProbeLog> log) : m_log(std::move(log)) {}
    void RequestClose() override { ++m_log->closes; }
    void OnMessage(CMsg& msg) override {
        uint32_t first = 0;
        msg >> first;
        m_log->messages.emplace_back(msg.GetID(), first);
    }

private:
    std::shared_ptr<RoomProbeLog> m_log;
};

// The requests a waiting room sends on entry, for tests whose concern is elsewhere.
inline constexpr uint16_t kRoomEntryRequests[] = {
    CStateRoom::MSG_ROOM_LOADED_REQ, CStateRoom::MSG_VIP_STATE_REQ,   CStateRoom::MSG_ROOM_LOADED2_REQ,
    CStateRoom::MSG_MAIL_BOX_REQ,    CStateRoom::MSG_ENTER_DONE_REQ,  CStateRoom::MSG_BABY_GIFT_REQ,
    CStateRoom::MSG_INTIMACY_REQ,    CStateRoom::MSG_CHALLENGE_TASK_REQ};

template <class RoomState>
class RoomSessionTest : public ::testing::Test {
protected:
    using Layouts = std::vector<std::pair<std::string, std::string>>;

    // `config` is a song configuration loaded before the session; without one an empty one is made
    // when the program has none. `useStates` installs the state factory; `dataFiles` join the
    // session's packs.
    explicit RoomSessionTest(const Layouts& layouts, std::unique_ptr<CServerConfig> config = nullptr,
                             void (*useStates)(CStateMgr&) = UseRoomStateFactory,
                             const std::vector<FixtureEntry>& dataFiles = {})
        : managers(std::move(config)), ui(layouts, nullptr, dataFiles) {
        useStates(ui.States());
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~RoomSessionTest() override { ui.States().Release(); }

    CRoomInfo& Room() { return *CRoomInfo::Instance(); }
    RoomState* State() { return dynamic_cast<RoomState*>(ui.States().GetState()); }
    CPlayerInfo* OwnRecord() { return CPlayerMgr::Instance()->GetOwnPlayer(); }
    // Another player's record in the player manager (not seated).
    CPlayerInfo* AddGuest(const char* name, uint8_t gender = 0, uint8_t team = 0) {
        CPlayerInfo record;
        std::strcpy(record.name, name);
        record.gender = gender;
        record.team = team;
        CPlayerMgr::Instance()->AddPlayer(record, false, true);
        return CPlayerMgr::Instance()->FindPlayer(name);
    }

    bool RunUntil(CallRef<bool()> done, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }
    // Into the waiting room from the login screen, letting its entry requests and `alsoIgnored`
    // through unchecked.
    void EnterRoom(std::initializer_list<uint16_t> alsoIgnored = {}) {
        ASSERT_TRUE(ui.StartState());
        for (uint16_t id : kRoomEntryRequests) peer.Ignore(id);
        for (uint16_t id : alsoIgnored) peer.Ignore(id);
        ui.States().RequestState(CStateRoom::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
    }
    // The peer sends a message; once the client has handled it, frames run until `done` holds.
    void Send(const CMsg& msg, CallRef<bool()> done) {
        ASSERT_TRUE(Deliver(msg)) << msg.GetID();
        ASSERT_TRUE(RunUntil(done)) << msg.GetID();
    }
    // The peer sends a message; once the client has handled it, a few frames run.
    void Send(const CMsg& msg) {
        ASSERT_TRUE(Deliver(msg)) << msg.GetID();
        ui.Frames(8);
    }
    // The peer sends `msg` and the link is pumped until the client has handed it to its receivers.
    // The peer's thread writes it whenever a loaded machine lets it run, so the wait is in real
    // time (as long as a peer step's) and the game clock stands still meanwhile: what follows
    // sees the same frames after the message however late it came.
    bool Deliver(const CMsg& msg) {
        const uint16_t id = msg.GetID();
        const int before = delivered.Count(id);
        peer.Send(msg);
        return ui.PumpUntil([&] { return delivered.Count(id) > before; }, 30000);
    }
    // Proves nothing went out before: the next message the server sees is this probe.
    void ExpectNothingSent(uint16_t probe = 2999) {
        peer.Expect(probe);
        SendToServer(CMsg(probe), 1);
        ASSERT_TRUE(peer.WaitDone());
    }

    void Click(const std::string& name) { ui.Click(name); }
    // Clicks a button of a message box or dialog on the screen.
    void Answer(const char* button) {
        ui.Click(button);
        ui.Frames(3);
    }
    bool Shown(const std::string& name) {
        Ctl2D::CCtlBase* control = State()->Control(name);
        return control && control->IsShown();
    }
    bool Enabled(const std::string& name) {
        Ctl2D::CCtlBase* control = State()->Control(name);
        return control && !control->IsDisabled();
    }
    bool Checked(const std::string& name) {
        auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(State()->Control(name));
        return button && button->IsChecked();
    }
    std::string Text(const std::string& name) {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(State()->Control(name));
        return label ? label->GetText() : "<none>";
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    std::vector<std::string> ChatLines(const char* list = "AllChatList") {
        std::vector<std::string> lines;
        auto* rows = dynamic_cast<Ctl2D::CCtlTextList*>(State()->Control(list));
        for (int32_t row = 0; rows && row < rows->GetRowCount(); ++row) {
            std::string text;
            rows->GetItemText(row, 0, text);
            lines.push_back(text);
        }
        return lines;
    }
    std::shared_ptr<RoomProbeLog> Probe(typename RoomState::Dialog slot) {
        auto log = std::make_shared<RoomProbeLog>();
        EXPECT_TRUE(State()->OpenDialog(slot, new RoomProbeDialog(log)));
        return log;
    }

    RoomTestManagers managers;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    DeliveredMessages delivered{*CInstanceMgr::Instance()->GetNetHandler()};
};

// A waiting room the test owns, made outside the state manager over a UI session with the own
// player "自己" alone on place 0: for the room's menus and dialogs, driven by direct calls. The
// fixture makes `state` once its own set-up is done.
class RoomOwnedTest : public ::testing::Test {
protected:
    explicit RoomOwnedTest(const std::vector<std::pair<std::string, std::string>>& layouts) : ui(layouts) {
        EXPECT_TRUE(ui.Connect(peer));
        own = SeatOwnPlayerAlone(*CRoomInfo::Instance(), *CPlayerMgr::Instance(), "自己");
    }
    ~RoomOwnedTest() override { state.reset(); }

    // Another player's record, seated on `place`.
    CPlayerInfo* Guest(const char* name, uint8_t place, uint8_t gender = 0) {
        CPlayerInfo record;
        std::strcpy(record.name, name);
        record.gender = gender;
        CPlayerMgr::Instance()->AddPlayer(record, false, true);
        CPlayerInfo* added = CPlayerMgr::Instance()->FindPlayer(name);
        CRoomInfo::Instance()->seatPlayers[place] = added;
        CRoomInfo::Instance()->seatStates[place] = 1;
        return added;
    }
    // The text of the message box on the screen, empty without one.
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }
    // Every message sent before the fence has been expected: nothing else went out.
    bool Fenced(uint16_t fence) {
        peer.Expect(fence);
        SendToServer(CMsg(fence), 0);
        return ui.PumpUntil([&] { return peer.Done(); });
    }

    RoomTestManagers managers;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CPlayerInfo* own = nullptr;
    std::unique_ptr<CStateRoom> state;
};
