// The waiting room's small buttons on its real screen against a scripted server: dialog buttons
// and their open dialogs, the mail answer, the boss request, the side panels with the item
// window, the chat record, the view buttons and the move-up help's transitions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "DlgBase.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "state/room/StateRoom.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

class ButtonsProbeDlg : public CDlgBase {
public:
    void RequestClose() override { ++closes; }
    static int closes;
};
int ButtonsProbeDlg::closes = 0;

CDlgBase* ButtonsProbeMaker() { return new ButtonsProbeDlg(); }

constexpr CStateRoom::Dialog kButtonsProbed[] = {CStateRoom::DLG_OPTION, CStateRoom::DLG_MAIL,
                                                 CStateRoom::DLG_MOVE_UP_HELP, CStateRoom::DLG_ITEM};

class RoomButtonsTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomButtonsTest() : RoomSessionTest({RoomScreenLayout(), RoomPopMenuLayout()}) {
        for (CStateRoom::Dialog slot : kButtonsProbed) CStateRoom::SetDialogMaker(slot, ButtonsProbeMaker);
        CPlayerInfo record;
        std::strcpy(record.name, "舞者丙");
        CPlayerMgr::Instance()->AddPlayer(record, true, true);
        CRoomInfo& r = Room();
        r.Reset();
        r.inRoom = 1;
        r.channelGroup = 1;
        r.roomNumber = 5;
        r.levelBand = r.monsterBand = r.qkBand = 255;
        r.SetKeyMode(0);
        r.materialAward = 255;
    }
    ~RoomButtonsTest() override {
        ui.States().Release();
        for (CStateRoom::Dialog slot : kButtonsProbed) CStateRoom::SetDialogMaker(slot, nullptr);
    }
    void Enter(uint8_t seat, uint8_t playMode = 0) {
        CRoomInfo& r = Room();
        r.gameMode = playMode;
        r.ownSeat = seat;
        r.masterSeat = 0;
        r.seatStates[seat] = 1;
        r.seatPlayers[seat] = OwnRecord();
        EnterRoom({4000, 4002, 3050, 4120, 12309});
    }
};

TEST_F(RoomButtonsTest, DialogButtonsOpenOnceAndTheMailAnswerOnlyOnYes) {
    Enter(0);
    Click("setting");
    CDlgBase* options = State()->GetDialog(CStateRoom::DLG_OPTION);
    ASSERT_NE(options, nullptr);
    Click("setting");
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_OPTION), options);
    State()->OnMailAnswer(2);
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_MAIL), nullptr);
    State()->OnMailAnswer(3);
    EXPECT_NE(State()->GetDialog(CStateRoom::DLG_MAIL), nullptr);
    peer.Expect(2167);
    Click("TheBoss");
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(RoomButtonsTest, SidePanelsTakeTheItemWindowAlongOnlyForAPlayingSeat) {
    Enter(2, 5);
    EXPECT_TRUE(Shown("winItem"));
    Click("uihide");
    EXPECT_FALSE(Shown("winItem"));
    EXPECT_EQ(State()->GetSidePanelState(), 1);
    Click("uidisplay");
    EXPECT_TRUE(Shown("winItem"));
    EXPECT_EQ(State()->GetSidePanelState(), 2);
    // A watcher gets no item window back.
    Room().ownSeat = 7;
    Click("uihide");
    Click("uidisplay");
    EXPECT_FALSE(Shown("winItem"));
}

TEST_F(RoomButtonsTest, RecordViewAndHelp) {
    Enter(0);
    Click("OpenRecord");
    EXPECT_TRUE(Shown("RecordChatList"));
    EXPECT_FALSE(Shown("OpenRecord"));
    EXPECT_TRUE(Shown("CloseRecord"));
    Click("CloseRecord");
    EXPECT_FALSE(Shown("RecordChatList"));
    EXPECT_TRUE(Shown("OpenRecord"));
    EXPECT_FALSE(Shown("CloseRecord"));

    Click("Lean");
    Click("Lean");
    EXPECT_EQ(CUserSettings::Instance()->GetViewMode(), 1);
    Click("Normal");
    EXPECT_EQ(CUserSettings::Instance()->GetViewMode(), 0);

    // The help opens unless a listed dialog is open; the hiding transition closes it for good.
    Click("tools");
    Click("ButtonMoveUpHelp");
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_MOVE_UP_HELP), nullptr);
    State()->DeleteDialog(CStateRoom::DLG_ITEM);
    Click("ButtonMoveUpHelp");
    ASSERT_NE(State()->GetDialog(CStateRoom::DLG_MOVE_UP_HELP), nullptr);
    const int closes = ButtonsProbeDlg::closes;
    State()->OnHelpTransitionHidden(nullptr);
    EXPECT_EQ(ButtonsProbeDlg::closes, closes + 1);
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_MOVE_UP_HELP), nullptr);
    EXPECT_FALSE(Shown("ButtonMoveUpHelp"));
}

TEST_F(RoomButtonsTest, ThePointerOverAChatListBringsItsWindowForwardForTheWheel) {
    Enter(0);
    auto forward = [&](const char* window) {
        auto* control = dynamic_cast<Ctl2D::CCtlStatic*>(State()->Control(window));
        return control && control->GetWheelForward();
    };
    auto hover = [&](const char* list) {
        Ctl2D::CCtlBase* control = State()->Control(list);
        ASSERT_NE(control, nullptr) << list;
        control->Listeners<Ctl2D::CTL_EVT_HOVER>().Fire(control, 0);
    };
    struct Case {
        const char* over;
        bool record, chat;
    };
    const Case cases[] = {{"RecordChatList", true, false}, {"FamilyChatList", false, true},
                          {"RecordChatList", true, false}, {"AllChatList", false, true},
                          {"RecordChatList", true, false}, {"FriendChatList", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        hover(c.over);
        EXPECT_EQ(forward("winRecord"), c.record);
        EXPECT_EQ(forward("win4"), c.chat);
    }
    // Another control changes nothing; closing the record while it is forward gives the chat back.
    hover("RecordChatList");
    State()->OnChatListHover(State()->Control("OpenRecord"), 0);
    EXPECT_TRUE(forward("winRecord"));
    Click("OpenRecord");
    Click("CloseRecord");
    EXPECT_FALSE(forward("winRecord"));
    EXPECT_TRUE(forward("win4"));
}

}  // namespace
