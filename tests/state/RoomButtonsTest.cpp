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
#include "MsgHelpers.h"
#include "ChatLayouts.h"
#include "chat/ChatSysMgr.h"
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
    // The room's screen and menus with the chat panel's mode menu.
    static RoomSessionTest::Layouts Layouts() {
        RoomSessionTest::Layouts layouts = {RoomScreenLayout(), RoomPopMenuLayout()};
        for (ChatFile& file : ChatPopMenuLayouts()) layouts.push_back(std::move(file));
        return layouts;
    }
    RoomButtonsTest() : RoomSessionTest(Layouts()) {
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
        // The server's records put the player in this room: a room without anyone in it keeps
        // its screen disabled.
        OwnRecord()->roomNumber = r.roomNumber;
        EnterRoom({4000, 4002, 3050, 4120, 12309});
    }

    CChatSysMgr chat;  // the chat panel's lists and mode buttons
};

TEST_F(RoomButtonsTest, DialogButtonsOpenOnceAndTheMailAnswerOnlyOnYes) {
    Enter(0);
    Click("setting");
    CDlgBase* options = State()->GetDialog(CStateRoom::DLG_OPTION);
    ASSERT_NE(options, nullptr);
    Click("setting");
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_OPTION), options);
    // An unread mail, then a bag update with the mail check: the room asks whether to read it.
    CMsg mailbox(6001);
    CMsgWriteU32(mailbox, 1);
    CMsgWriteU8(mailbox, 0);
    CMsgWriteU32(mailbox, 78);
    mailbox << "系统" << "标题" << "日期";
    CMsgWriteU32(mailbox, 0);
    CMsgWriteU8(mailbox, 0);
    Send(mailbox);
    peer.Expect(7000).U32(0);  // the room's first mailbox asks for the bag
    peer.Expect(7017);
    ASSERT_TRUE(peer.WaitDone());
    CMsg bag(7018);
    CMsgWriteU32(bag, 0);
    CMsgWriteU8(bag, 1);
    CMsgWriteU32(bag, 0);
    Send(bag, [&] { return ui.Mgr().GetMessageBox() != nullptr; });
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    ui.Frames(3);
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_MAIL), nullptr);
    Send(bag, [&] { return ui.Mgr().GetMessageBox() != nullptr; });
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ui.Frames(3);
    EXPECT_NE(State()->GetDialog(CStateRoom::DLG_MAIL), nullptr);
    // The boss button starts hidden and nothing in the room shows it.
    EXPECT_FALSE(ui.CanClick("TheBoss"));
}

TEST_F(RoomButtonsTest, SidePanelsTakeTheItemWindowAlongOnlyForAPlayingSeat) {
    Enter(2, 5);
    EXPECT_TRUE(Shown("winItem"));
    Click("uihide");
    EXPECT_FALSE(Shown("winItem"));
    EXPECT_EQ(State()->GetSidePanelState(), 1);
    // The restore button comes once the panels have slid away.
    ASSERT_TRUE(RunUntil([&] { return Shown("uidisplay"); }));
    Click("uidisplay");
    EXPECT_TRUE(Shown("winItem"));
    EXPECT_EQ(State()->GetSidePanelState(), 2);
    // A watcher gets no item window back.
    Room().ownSeat = 7;
    ASSERT_TRUE(RunUntil([&] { return Shown("uihide"); }));
    Click("uihide");
    ASSERT_TRUE(RunUntil([&] { return Shown("uidisplay"); }));
    Click("uidisplay");
    EXPECT_FALSE(Shown("winItem"));
}

TEST_F(RoomButtonsTest, RecordViewAndHelp) {
    // The move-up keys have a help page: the mode panel shows its button.
    Room().SetKeyMode(3);
    Enter(0);
    Click("OpenRecord");
    EXPECT_TRUE(Shown("RecordChatList"));
    EXPECT_FALSE(Shown("OpenRecord"));
    EXPECT_TRUE(Shown("CloseRecord"));
    Click("CloseRecord");
    EXPECT_FALSE(Shown("RecordChatList"));
    EXPECT_TRUE(Shown("OpenRecord"));
    EXPECT_FALSE(Shown("CloseRecord"));

    // The view buttons start hidden and nothing in the room shows them.
    EXPECT_FALSE(ui.CanClick("Lean"));
    EXPECT_FALSE(ui.CanClick("Normal"));

    // The help opens unless a listed dialog is open; the hiding transition closes it for good.
    CUIEffect* shown = ui.Mgr().FindAnimation("tranhelp1");
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(RunUntil([&] { return shown->GetCount() >= shown->GetRepeat(); }));
    State()->DeleteDialog(CStateRoom::DLG_MOVE_UP_HELP);  // the page that opens by itself, read
    Click("tools");
    ASSERT_NE(State()->GetDialog(CStateRoom::DLG_ITEM), nullptr);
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
    Click("OpenRecord");  // the record's list shows while it is open
    // The chat panel shows one list at a time: its mode button opens the menu that picks it.
    auto tab = [&](const char* entry) {
        for (const char* mode : {"chatmode", "friendchatmode", "Familychatmode"})
            if (ui.CanClick(mode)) {
                ASSERT_TRUE(ui.Click(mode));
                break;
            }
        ASSERT_TRUE(ui.Click(entry));
    };
    struct Case {
        const char* tab;  // null: the chat list shown stays
        const char* over;
        bool record, chat;
    };
    const Case cases[] = {{nullptr, "RecordChatList", true, false},          {"chatmode_family", "FamilyChatList", false, true},
                          {nullptr, "RecordChatList", true, false},          {"chatmode_cur", "AllChatList", false, true},
                          {nullptr, "RecordChatList", true, false},          {"chatmode_friend", "FriendChatList", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        if (c.tab) tab(c.tab);
        ASSERT_TRUE(ui.PointAt(c.over));
        EXPECT_EQ(forward("winRecord"), c.record);
        EXPECT_EQ(forward("win4"), c.chat);
    }
    // Another control changes nothing; closing the record while it is forward gives the chat back.
    ASSERT_TRUE(ui.PointAt("RecordChatList"));
    ASSERT_TRUE(ui.PointAt("CloseRecord"));
    EXPECT_TRUE(forward("winRecord"));
    Click("CloseRecord");
    EXPECT_FALSE(forward("winRecord"));
    EXPECT_TRUE(forward("win4"));
}

}  // namespace
