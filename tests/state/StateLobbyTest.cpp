// The lobby (state 3) against a scripted server: its opening requests, the room list in parts
// drawn into the six cells with the lobby's own looks, joins with the refusals and the bounded
// quick enter, the activity button before and after the server's flag, the web query, the pet's
// bubble on the injected clock, the Escape order and the way back, and a broken layout.
#include "state/lobby/StateLobby.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlAvtShowSkeletons.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EftAnimation.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "ArchiveFixture.h"
#include "AvatarFixture.h"
#include "HallDialogLayouts.h"
#include "PlayerInfoLayouts.h"
#include "HallMsgWriter.h"
#include "LobbyScreens.h"
#include "PlayerDetailWriter.h"
#include "RoomMsgWriter.h"
#include "SongDataWriter.h"
#include "ScriptedPeer.h"
#include "BroadcastKit.h"
#include "BroadcastLayouts.h"
#include "chat/RollingNotice.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "scene/Avatar.h"
#include "data/RoomInfo.h"
#include "dialog/global/ActDlg.h"
#include "dialog/global/FriendNoticeDlg.h"
#include "dialog/global/OptionDlg.h"
#include "dialog/LoginDlg.h"
#include "dialog/hall/QuickEnterDlg.h"
#include "dialog/hall/RoomCreateDlg.h"
#include "dialog/hall/RoomInFormationDlg.h"
#include "2DControl/CtlEdit.h"
#include "state/lobby/LobbyCommon.h"
#include "state/social/SocialReplies.h"
#include "store/SmallStores.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/SpriteBatch.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using namespace Ctl2D;

namespace {

// A dialog that only counts the requests to close.
class LobbyTestDialog : public CDlgBase {
public:
    explicit LobbyTestDialog(int& closes) : m_closes(closes) {}
    void RequestClose() override { ++m_closes; }

private:
    int& m_closes;
};

class StateLobbyTest : public ::testing::Test {
protected:
    static std::vector<std::pair<std::string, std::string>> Layouts() {
        std::vector<std::pair<std::string, std::string>> files = HallDialogLayouts();
        files.push_back(LobbyScreenLayout());
        // The profile, which a player row's menu opens.
        for (auto& [path, text] : PlayerInfoLayouts()) files.emplace_back(path, text);
        for (auto& file : CallCardFiles()) files.push_back(std::move(file));
        return files;
    }
    StateLobbyTest() : StateLobbyTest(Layouts()) {}
    explicit StateLobbyTest(std::vector<std::pair<std::string, std::string>> layouts) : ui(std::move(layouts)) {
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        if (CServerConfig::Instance() == nullptr) config = std::make_unique<CServerConfig>();
        if (CRoomInfo::Instance() == nullptr) room = std::make_unique<CRoomInfo>();
        if (CPlayerMgr::Instance() == nullptr) players = std::make_unique<CPlayerMgr>();
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateLobby::STATE_ID) return new CStateLobby();
            return new RecordingState();
        });
        // The intimacy list the room object asks for after every join answer.
        peer.Ignore(58003);
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~StateLobbyTest() override {
        if (CPlayerMgr* manager = CPlayerMgr::Instance()) manager->ownPlayer = nullptr;
        ui.States().Release();
    }

    CStateLobby* Lobby() { return dynamic_cast<CStateLobby*>(ui.States().GetState()); }
    bool RunUntil(CallRef<bool()> done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(5);
        }
        return false;
    }
    void ExpectOpening(bool withLobbyValue) {
        peer.Expect(2000);
        if (withLobbyValue) peer.Expect(2073);
        for (uint16_t id : {2010, 2002, 2031}) peer.Expect(id);
        peer.Expect(2071).AndMore();
        peer.Expect(2088).Text("");
        for (uint16_t id : {2098, 2090, 2059}) peer.Expect(id);
        peer.Expect(6000).U8(0);
    }
    void Enter(bool withLobbyValue = true) {
        ASSERT_TRUE(ui.StartState());
        ExpectOpening(withLobbyValue);
        ui.States().RequestState(CStateLobby::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Lobby() && Lobby()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_EQ(BoxText(), "与服务器连接中……");
        ui.Mgr().CloseMessageBox();
        ui.Frames(2);
    }
    static std::string Text(const std::string& name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    static bool Shown(const std::string& name) {
        CCtlBase* control = FindControl(name);
        return control && control->IsShown();
    }
    bool Click(const std::string& name) { return ui.Click(name); }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // Waits until the dialog in `slot` has built itself and run its opening.
    bool Opened(CStateLobby::Dialog slot) {
        return RunUntil([&] { return Lobby()->GetDialog(slot) && Lobby()->GetDialog(slot)->IsOpened(); });
    }
    // Quick enter through its choice dialog, confirmed with the choice it opens with.
    void ChooseQuickEnter() {
        Click("qiuckintoroom");
        ASSERT_NE(dynamic_cast<CQuickEnterDlg*>(Lobby()->GetDialog(CStateLobby::DLG_QUICK_ENTER)), nullptr);
        EXPECT_FALSE(Lobby()->IsJoinPending());
        ASSERT_TRUE(Opened(CStateLobby::DLG_QUICK_ENTER));
        Click("btn_OK");
    }
    void FillRooms(int n) {
        std::vector<RoomListRecord> rooms;
        for (int i = 1; i <= n; ++i) rooms.push_back(MakeRoom(static_cast<uint8_t>(i), "房间", 1, 2, 6));
        peer.Send(RoomListMsg(rooms, false));
        ASSERT_TRUE(RunUntil([&] { return Lobby()->GetRoomTable().IsListComplete(); }));
    }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CServerConfig> config;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPlayerMgr> players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

TEST_F(StateLobbyTest, TheRoomListInPartsIsDrawnWithTheLobbysLooks) {
    CPlayerMgr::Instance()->entryAnnounceFlag = 0;  // as a play leaves it
    Enter();
    EXPECT_EQ(CPlayerMgr::Instance()->entryAnnounceFlag, 1);  // rooms announce entries by fame again
    RoomListRecord plain = MakeRoom(4, "普通房", 1, 3, 6);
    plain.kind = 0;
    plain.malePlayers = 1;
    RoomListRecord stars = MakeRoom(5, "彩人房", 1, 1, 6);
    stars.kind = 7;
    stars.specialMode = 1;
    peer.Send(RoomListMsg({plain}, true));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetRoomTable().FindSlot(4)->state == 1; }));
    ui.Frames(2);
    // A part that more parts follow draws nothing, and the create button waits for the whole list.
    EXPECT_EQ(Text("roomname0"), "");
    EXPECT_FALSE(Lobby()->GetRoomTable().IsListComplete());
    peer.Send(RoomListMsg({stars}, false));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetRoomTable().IsListComplete(); }));
    EXPECT_EQ(Text("roomname0"), "普通房");
    EXPECT_EQ(dynamic_cast<CCtlLabel*>(FindControl("roomname0"))->GetColor(), 0xFF000000u);
    EXPECT_EQ(Text("roomnum0_0"), "4");
    EXPECT_EQ(Text("roomuser0"), "3");
    EXPECT_EQ(Text("roommaxuser0"), "6");
    EXPECT_TRUE(Shown("Cairen1"));
    EXPECT_FALSE(Shown("Cairen0"));
    EXPECT_FALSE(Shown("notemptywin2"));
    // The mode name's colour sets special rooms apart; a room's kind is its name's show mode.
    auto label = [](const char* name) { return dynamic_cast<CCtlLabel*>(FindControl(name)); };
    EXPECT_EQ(label("roommusic0")->GetColor(), 0xFFEDECA0u);
    EXPECT_EQ(label("roommusic1")->GetColor(), 0xFFBAFF00u);
    EXPECT_EQ(label("roomname0")->GetShowMode(), 0);
    EXPECT_EQ(label("roomname1")->GetShowMode(), 7);
    // Selecting a cell gives it the selected frames and takes them from the others.
    Click("roomchk1");
    EXPECT_TRUE(Shown("room_chk1"));
    EXPECT_TRUE(Shown("room_chk1_l"));
    EXPECT_FALSE(Shown("room1_l"));
    EXPECT_FALSE(Shown("room_chk0"));
    EXPECT_TRUE(Shown("room0_l"));
    // The selected room goes: its cell is empty, and no longer looks selected.
    peer.Send(RoomRemoveMsg(5));
    ASSERT_TRUE(RunUntil([&] { return !Shown("notemptywin1"); }));
    EXPECT_FALSE(Shown("room_chk1"));
    EXPECT_FALSE(Shown("room_chk1_l"));
    EXPECT_TRUE(Shown("room1_l"));
}

// Each view button shows its view from the top, and the scroll bar starts there too.
TEST_F(StateLobbyTest, TheOtherViewStartsAtItsTop) {
    Enter();
    FillRooms(9);
    auto* scroll = dynamic_cast<CCtlScrollBar*>(FindControl("roomscroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(Click("roomscroll"));  // the track below the handle: a page down
    ASSERT_TRUE(RunUntil([&] { return Text("roomnum0_0") != "1"; }));
    ASSERT_GT(scroll->GetPos(), 0);
    for (const char* view : {"showallroom", "showwaitroom"}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(Click(view));
        ui.Frames(2);
        EXPECT_EQ(scroll->GetPos(), 0);
        EXPECT_EQ(Text("roomnum0_0"), "1");
    }
}

// A press on a panel window gives the mouse wheel to its scroll bars and takes it from the other
// windows' bars (the layout asks for it on the room panel and the chat panel).
class StateLobbyWheelTest : public StateLobbyTest {
protected:
    static std::vector<std::pair<std::string, std::string>> WheelLayouts() {
        auto files = Layouts();
        for (auto& [path, xml] : files) {
            if (path != LobbyScreenLayout().first) continue;
            for (const char* window : {"<Window name=\"win1\" ", "<Window name=\"win4\" "}) {
                const size_t at = xml.find(window);
                if (at != std::string::npos) xml.insert(at + std::string(window).size(), "needscrollwhell=\"true\" ");
            }
            const std::string chat = "<Window name=\"win4\" ";
            const size_t open = xml.find(">", xml.find(chat));
            if (open != std::string::npos)
                xml.insert(open + 1, "\n<ScrollBarV name=\"chatwheel\" x=\"280\" y=\"4\" w=\"14\" h=\"130\" "
                                     "minrange=\"0\" maxrange=\"10\"><Handle background=\"tab.an\"/></ScrollBarV>\n");
        }
        return files;
    }
    StateLobbyWheelTest() : StateLobbyTest(WheelLayouts()) {}
};

TEST_F(StateLobbyWheelTest, EachPanelWindowTakesTheWheelWhenPressed) {
    Enter();
    FillRooms(9);
    auto* rooms = dynamic_cast<CCtlScrollBar*>(FindControl("roomscroll"));
    auto* chat = dynamic_cast<CCtlScrollBar*>(FindControl("chatwheel"));
    ASSERT_NE(rooms, nullptr);
    ASSERT_NE(chat, nullptr);
    ASSERT_GT(rooms->GetMax(), 0);
    // Turned toward the player, the wheel scrolls a bar down.
    ASSERT_TRUE(ui.Wheel("roomscroll", -1));
    EXPECT_EQ(rooms->GetPos(), 0) << "no window was pressed yet";

    ASSERT_TRUE(Click("server"));  // a label of the room panel
    ASSERT_TRUE(ui.Wheel("roomscroll", -1));
    EXPECT_GT(rooms->GetPos(), 0);
    ASSERT_TRUE(ui.Wheel("chatwheel", -1));
    EXPECT_EQ(chat->GetPos(), 0);

    ASSERT_TRUE(Click("chatwheel"));  // the chat panel's track: a page down
    const int32_t roomsAt = rooms->GetPos();
    const int32_t chatAt = chat->GetPos();
    ASSERT_TRUE(ui.Wheel("roomscroll", 1));
    EXPECT_EQ(rooms->GetPos(), roomsAt) << "the room panel gave the wheel up";
    ASSERT_TRUE(ui.Wheel("chatwheel", 1));
    EXPECT_LT(chat->GetPos(), chatAt);
}

// The chat lines drop a shadow in their colour, the room cells' music names draw none; the
// buttons' hover and click sounds are set as each is meant to sound.
TEST_F(StateLobbyTest, TheChatShadowsAndTheButtonSoundsFollowTheScreensLook) {
    Enter();
    struct Shadowed {
        const char* name;
        uint32_t mode, colour;
    };
    for (const Shadowed& c : {Shadowed{"AllChatList", 1, 0xFF373737}, Shadowed{"FriendChatList", 1, 0xFF373737},
                              Shadowed{"roomname0", 2, 0xFFFCFCFC}, Shadowed{"roommusic0", 0, 0xFF373737}}) {
        SCOPED_TRACE(c.name);
        CCtlBase* control = FindControl(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->m_nShadowMode, c.mode);
        EXPECT_EQ(control->m_dwShadowColor, c.colour);
    }
    struct Sounds {
        const char* name;
        bool hover, click;
    };
    for (const Sounds& c : {Sounds{"help", true, true}, Sounds{"showallroom", true, true}, Sounds{"chatmode", true, true},
                            Sounds{"BroadStation", true, true}, Sounds{"AvtShow", false, false},
                            Sounds{"ListShow", false, false}, Sounds{"Pet", true, false}, Sounds{"entershop", true, false}}) {
        SCOPED_TRACE(c.name);
        auto* button = dynamic_cast<CCtlButton*>(FindControl(c.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->m_bHoverSoundOn != 0, c.hover);
        EXPECT_EQ(button->m_bCommandSoundOn != 0, c.click);
    }
}

// The lobby's balance answer carries the four balances only; the panel shows three of them.
TEST_F(StateLobbyTest, TheBalanceAnswerOfFourValuesFillsThePanel) {
    Enter();
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "Me");
    own.goldLeaves = 9;
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    peer.Send(CMsg(2087) << uint32_t{1} << uint32_t{22} << uint32_t{33} << uint32_t{44});
    ASSERT_TRUE(RunUntil([&] { return Text("charM") == "22"; }));
    EXPECT_EQ(Text("charG"), "33");
    EXPECT_EQ(Text("charP"), "44");
    EXPECT_EQ(CPlayerMgr::Instance()->GetOwnPlayer()->goldLeaves, 9);
}

// The first mailbox answer asks for the item bag (whose update closes the connecting box); later
// ones do not.
TEST_F(StateLobbyTest, TheFirstMailboxAnswerAsksForTheItemBag) {
    Enter();
    peer.Send(CMsg(6001) << uint32_t{0} << uint8_t{0});
    peer.Expect(7000).U32(0);
    peer.Expect(7017);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    // A pet notice's record request is the next message: the second answer asked for nothing.
    peer.Send(CMsg(6001) << uint32_t{0} << uint8_t{0});
    peer.Send(CMsg(11013) << int32_t{-1});
    peer.Expect(2000);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
}

// A dialog the test finishes by hand.
class LobbyProbeDlg : public CDlgBase {
public:
    void Finish() { SetFinished(); }
};

// When the mailbox closes, the flashing button stays (and stays usable) only while a mail is
// still unread.
TEST_F(StateLobbyTest, AClosedMailboxLeavesTheFlashingButtonOnlyForUnreadMail) {
    Enter();
    std::unique_ptr<CMailStore> store = CMailStore::Instance() ? nullptr : std::make_unique<CMailStore>();
    CMailHeader mail;
    mail.mailId = 1;
    CMailStore::Instance()->Put(mail);
    CCtlBase* flash = FindControl("NotesButtonFlash");
    CCtlBase* notes = FindControl("NotesButton");
    ASSERT_TRUE(flash && notes);
    for (bool unread : {true, false}) {
        SCOPED_TRACE(unread);
        CMailStore::Instance()->Find(1)->read = unread ? 0 : 1;
        auto* probe = new LobbyProbeDlg();
        Lobby()->OpenDialog(CStateLobby::DLG_MAIL, probe);
        ui.Frames(2);
        probe->Finish();
        ASSERT_TRUE(RunUntil([&] { return Lobby()->GetDialog(CStateLobby::DLG_MAIL) == nullptr; }));
        EXPECT_EQ(flash->IsShown(), unread);
        EXPECT_EQ(flash->IsSelfDisabled(), !unread);
        EXPECT_EQ(notes->IsShown(), !unread);
        EXPECT_EQ(notes->IsSelfDisabled(), unread);
    }
}

TEST_F(StateLobbyTest, JoinRefusalsShowTheirTextAndQuickEnterGivesUp) {
    Enter();
    FillRooms(7);
    Click("roomchk1");
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {{-3, "密码输入错误"}, {-6, "至少需要10级才可进入该房间，请继续加油吧"}, {-5, "<no box>"}};
    for (const Case& c : cases) {
        ui.Mgr().CloseMessageBox();
        peer.Expect(3002).U8(2).Text("").U8(0);
        peer.Send(IntoRoomAckMsg(-1, c.code));
        ui.DoubleClick("roomchk1");
        ASSERT_TRUE(RunUntil([&] { return !Lobby()->IsJoinPending(); })) << c.code;
        EXPECT_EQ(BoxText(), c.text) << c.code;
        EXPECT_TRUE(peer.WaitDone());
    }
    // Quick enter: each refusal leads to another room, and the search ends.
    ui.Mgr().CloseMessageBox();
    for (int room = 1; room <= CStateLobby::MAX_QUICK_RETRIES; ++room) {
        peer.Expect(3002).U8(static_cast<uint32_t>(room)).Text("").U8(0);
        peer.Send(IntoRoomAckMsg(-1, -2));
    }
    ChooseQuickEnter();
    ASSERT_TRUE(RunUntil([&] { return !Lobby()->IsJoinPending() && peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "没找到符合条件的舞台");
    // An entry leaves for the room with its box; create answers -3 show nothing here.
    ui.Mgr().CloseMessageBox();
    peer.Send(CreateRoomAckMsg(-3));
    peer.Expect(3002).U8(2).Text("").U8(0);
    peer.Send(IntoRoomAckMsg(0, 0));
    ui.DoubleClick("roomchk1");
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetNextState() == 6; }));
    EXPECT_EQ(BoxText(), "进入舞台中……");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 6; }));
}

// The lobby's quick enter keeps its own table: the standard search leaves out only the sky-dance
// rooms, and the monster family takes each waiting room in turn whatever its mode or password.
TEST_F(StateLobbyTest, QuickEnterFollowsTheLobbysOwnSearch) {
    Enter();
    RoomListRecord colourful = MakeRoom(4, "炫彩", 1, 1, 6);
    colourful.specialMode = 3;
    RoomListRecord standard = MakeRoom(9, "普通", 1, 1, 6);
    RoomListRecord locked = MakeRoom(12, "上锁", 1, 1, 6);
    locked.password = 1;
    peer.Send(RoomListMsg({colourful, standard, locked}, false));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetRoomTable().IsListComplete(); }));
    struct Case {
        const char* what;
        int family, mode;  // entries of the two lists; mode -1 leaves the mode list alone
        std::vector<uint8_t> rooms;  // tried in this order, each refused
    };
    const Case cases[] = {{"普通模式", 1, 1, {4, 9}}, {"怪物狩猎", 3, -1, {4, 9, 12}}};
    for (const Case& c : cases) {
        ui.Mgr().CloseMessageBox();
        // Each refusal leads on to the next fitting room.
        for (uint8_t room : c.rooms) {
            peer.Expect(3002).U8(room).Text("").U8(0);
            peer.Send(IntoRoomAckMsg(-1, -2));
        }
        ASSERT_TRUE(Click("qiuckintoroom"));
        ASSERT_TRUE(Opened(CStateLobby::DLG_QUICK_ENTER));
        ASSERT_TRUE(Click("dragdown_2"));
        ASSERT_TRUE(ui.Pick("gamemode_list", c.family));
        if (c.mode >= 0) {
            ASSERT_TRUE(Click("dragdown_1"));
            ASSERT_TRUE(ui.Pick("notesmode_list", c.mode));
        }
        ASSERT_TRUE(Click("btn_OK"));
        ASSERT_TRUE(RunUntil([&] { return peer.Done() && !Lobby()->IsJoinPending(); })) << c.what;
        EXPECT_TRUE(peer.WaitDone()) << c.what;
        EXPECT_EQ(BoxText(), "没找到符合条件的舞台") << c.what;
    }
}

// The room creation asks whether the player has a love house; the answer reaches it here as in the
// hall, and a couple may then open a love-house room.
TEST_F(StateLobbyTest, TheRoomCreationHearsTheLoveHouseAnswer) {
    std::unique_ptr<CRoomMemberData> house;
    if (CRoomMemberData::Instance() == nullptr) house = std::make_unique<CRoomMemberData>();
    Enter();
    peer.Send(RoomListMsg({}, false));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetRoomTable().IsListComplete(); }));
    peer.Expect(CRoomCreateDlg::MSG_LOVE_HOUSE_INFO_REQ);
    ASSERT_TRUE(Click("createroom"));
    ASSERT_TRUE(Opened(CStateLobby::DLG_ROOM_CREATE));
    ASSERT_TRUE(peer.WaitDone());
    auto* loveHouse = dynamic_cast<CCtl3StateButton*>(FindControl("CohHouse"));
    ASSERT_NE(loveHouse, nullptr);
    EXPECT_TRUE(loveHouse->IsDisabled());
    CMsg answer(CRoomCreateDlg::MSG_LOVE_HOUSE_INFO_NTF);
    answer << int32_t{88} << uint8_t{1} << uint8_t{2} << std::string("家") << std::string("屋") << std::string("园")
           << uint8_t{0} << uint32_t{4} << uint8_t{0};
    peer.Send(answer);
    ASSERT_TRUE(RunUntil([&] { return !loveHouse->IsDisabled(); }));
    EXPECT_TRUE(loveHouse->IsChecked());
}

// The hall's room dialogs serve the lobby: creation once the list is whole, the password of a
// locked room, the quick-enter choice and the room information with its join.
TEST_F(StateLobbyTest, TheRoomDialogsLeadIntoRooms) {
    Enter();
    peer.Ignore(CRoomCreateDlg::MSG_LOVE_HOUSE_INFO_REQ);
    RoomListRecord open = MakeRoom(3, "开放", 1, 2, 6);
    RoomListRecord locked = MakeRoom(8, "上锁", 1, 2, 6);
    locked.password = 1;
    peer.Send(RoomListMsg({open, locked}, true));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetRoomTable().FindSlot(8)->state == 1; }));
    Click("createroom");
    EXPECT_EQ(Lobby()->GetDialog(CStateLobby::DLG_ROOM_CREATE), nullptr);
    peer.Send(RoomListMsg({}, false));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetRoomTable().IsListComplete(); }));
    Click("createroom");
    ASSERT_NE(dynamic_cast<CRoomCreateDlg*>(Lobby()->GetDialog(CStateLobby::DLG_ROOM_CREATE)), nullptr);
    ASSERT_TRUE(Opened(CStateLobby::DLG_ROOM_CREATE));
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(RunUntil([&] { return !Lobby()->GetDialog(CStateLobby::DLG_ROOM_CREATE); }));

    // The locked room (cell 1) asks for its password and joins with it; nothing is sent before.
    Click("roomchk1");
    ui.DoubleClick("roomchk1");
    ASSERT_NE(dynamic_cast<CPasswordDlg*>(Lobby()->GetDialog(CStateLobby::DLG_PASSWORD)), nullptr);
    EXPECT_FALSE(Lobby()->IsJoinPending());
    ASSERT_TRUE(Opened(CStateLobby::DLG_PASSWORD));
    ASSERT_TRUE(ui.Type("password", "secret"));
    peer.Expect(3002).U8(8).Text("secret").U8(0);
    Click("btn_OK");
    ASSERT_TRUE(RunUntil([&] { return Lobby()->IsJoinPending() && peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Lobby()->GetDialog(CStateLobby::DLG_PASSWORD), nullptr);
    peer.Send(IntoRoomAckMsg(-1, -2));
    ASSERT_TRUE(RunUntil([&] { return !Lobby()->IsJoinPending(); }));
    ui.Mgr().CloseMessageBox();

    // Quick enter: the choice dialog first; its OK searches (the open room, cell 0).
    peer.Expect(3002).U8(3).Text("").U8(0);
    ChooseQuickEnter();
    ASSERT_TRUE(RunUntil([&] { return Lobby()->IsQuickEnterActive() && peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    peer.Send(IntoRoomAckMsg(-1, -2));
    ASSERT_TRUE(RunUntil([&] { return !Lobby()->IsJoinPending(); }));
    ui.Mgr().CloseMessageBox();

    // A right press on the open room's cell asks for its information; "enter" joins it.
    peer.Expect(CRoomInFormationDlg::MSG_ROOM_INFO_REQ).U8(3);
    ASSERT_TRUE(ui.RightClick("roomchk0"));
    ASSERT_NE(dynamic_cast<CRoomInFormationDlg*>(Lobby()->GetDialog(CStateLobby::DLG_ROOM_INFO)), nullptr);
    ui.Frame();  // builds itself and asks for the room
    EXPECT_TRUE(peer.WaitDone());
    peer.Expect(3002).U8(3).Text("").U8(0);
    Click("enter");
    ASSERT_TRUE(RunUntil([&] { return Lobby()->IsJoinPending() && peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Lobby()->GetDialog(CStateLobby::DLG_ROOM_INFO), nullptr);
}

TEST_F(StateLobbyTest, TheRoomInformationClosesWhenItsRoomIsRemoved) {
    Enter();
    peer.Send(RoomListMsg({MakeRoom(3, "开放", 1, 2, 6), MakeRoom(8, "另一间", 1, 2, 6)}, false));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetRoomTable().IsListComplete(); }));
    peer.Expect(CRoomInFormationDlg::MSG_ROOM_INFO_REQ).U8(3);
    ASSERT_TRUE(ui.RightClick("roomchk0"));
    ui.Frame();
    EXPECT_TRUE(peer.WaitDone());
    // Another room going away leaves the dialog; its own room closes it, and nothing is joined.
    peer.Send(RoomRemoveMsg(8));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetRoomTable().FindSlot(8)->state == 0; }));
    EXPECT_NE(Lobby()->GetDialog(CStateLobby::DLG_ROOM_INFO), nullptr);
    peer.Send(RoomRemoveMsg(3));
    ASSERT_TRUE(RunUntil([&] { return !Lobby()->GetDialog(CStateLobby::DLG_ROOM_INFO); }));
    EXPECT_FALSE(Lobby()->IsJoinPending());
}

TEST_F(StateLobbyTest, TheActivityButtonWaitsForTheServersFlag) {
    Enter();
    Click("actandprize");
    EXPECT_EQ(BoxText(), "此时段无活动或者活动未处于激活状态!");
    ui.Mgr().CloseMessageBox();
    for (uint32_t flag : {0u, 0xFFFFFFFFu}) {
        peer.Send(CMsg(2099) << flag);
        ui.Frames(10);
        EXPECT_FALSE(Lobby()->IsActivityOpen()) << flag;
    }
    peer.Send(CMsg(2099) << uint32_t{1});
    ASSERT_TRUE(RunUntil([&] { return Lobby()->IsActivityOpen(); }));
    peer.Expect(2090);
    // The activities dialog builds on the next frame and asks for the bag and the activity data.
    peer.Expect(7017);
    peer.Expect(2090);
    Click("actandprize");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_NE(dynamic_cast<CActDlg*>(Lobby()->GetDialog(CStateLobby::DLG_ACTIVITY)), nullptr);
}

// A bag update's prize notice waits while the activity dialog is open (as it does for the mail,
// item bag and pet dialogs); the options dialog does not hold it back.
TEST_F(StateLobbyTest, APrizeNoticeWaitsForTheActivityDialogButNotForTheOptions) {
    Enter();
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "自己");
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    for (uint16_t id : {2000, 7000, 7017, 2090}) peer.Ignore(id);
    peer.Send(CMsg(2099) << uint32_t{1});
    ASSERT_TRUE(RunUntil([&] { return Lobby()->IsActivityOpen(); }));
    Click("actandprize");
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetDialog(CStateLobby::DLG_ACTIVITY) != nullptr; }));
    ui.Frames(5);
    const CMsg bag = CMsg(7018) << int32_t{0} << uint8_t{0} << int32_t{0};
    peer.Send(CMsg(2074) << uint32_t{20});
    peer.Send(bag);
    ui.Frames(20);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr) << BoxText();
    Lobby()->OpenDialog(CStateLobby::DLG_ACTIVITY, nullptr);
    Click("setting");
    ASSERT_TRUE(Opened(CStateLobby::DLG_OPTION));
    peer.Send(bag);
    ASSERT_TRUE(RunUntil([&] { return BoxText().find("20级") != std::string::npos; })) << BoxText();
}

TEST_F(StateLobbyTest, TheWebPageButtonStaysHiddenAndItsQueryIsPercentEncoded) {
    Enter();
    // The web page button stays hidden on this screen: no player reaches it.
    EXPECT_FALSE(ui.CanClick("web1"));
    EXPECT_EQ(lobby::PercentEncode("\xB0\xA1-_.~Az9"), "%B0%A1-_.~Az9");
}

TEST_F(StateLobbyTest, ThePetsBubbleFollowsItsCycle) {
    Enter();
    CPlayerInfo own;
    CPetInfo pet;
    pet.petShorts[0] = 95;
    pet.petShorts[1] = 50;
    own.currentPet = &pet;
    CPlayerMgr::Instance()->ownPlayer = &own;
    CPlayerMgr::Instance()->petStatusTime = 0;
    peer.Ignore(11018);
    // The bubble's animation plays from its start each time the bubble shows.
    auto* bubble = dynamic_cast<CCtlStatic*>(FindControl("Bubble"));
    ASSERT_TRUE(bubble && bubble->GetAnimation());
    bubble->GetAnimation()->Stop();
    // The cycle counts from the load, a few frames before now: each check keeps a margin.
    struct Step {
        uint32_t at;
        bool bubble;
        const char* text;
    };
    const Step steps[] = {{28000, false, ""}, {31000, true, ""}, {36600, true, "吃的好撑，好满足啊！\n主人你真好~"},
                          {45000, false, ""}, {61000, false, ""}, {69000, false, ""}, {99000, true, ""}};
    uint32_t now = 0;
    bool shownBefore = false;
    for (const Step& s : steps) {
        ui.Frames(static_cast<int>((s.at - now) / 200), 200);
        now = s.at;
        EXPECT_EQ(Shown("Bubble"), s.bubble) << s.at;
        EXPECT_EQ(Text("labeltext"), s.text) << s.at;
        // Stopped after each check: only a bubble shown since runs its animation again.
        if (s.bubble && !shownBefore) {
            EXPECT_TRUE(bubble->GetAnimation()->IsRunning()) << s.at;
        }
        bubble->GetAnimation()->Stop();
        shownBefore = s.bubble;
    }
}

// An evolved current pet keeps its new form (the byte the pet views read; the pet is not marked
// expired) and is shown again in the pet's view: the couple's avatar is not asked for again.
TEST_F(StateLobbyTest, AnEvolvedPetTakesItsNewFormWithoutRedressingTheAvatar) {
    Enter();
    CPlayerInfo own;
    std::snprintf(own.partnerName, sizeof own.partnerName, "%s", "小红");
    CPetInfo pet;
    pet.petId = 31;
    pet.petValueA = 1000100;
    pet.petByteB = 1;
    auto* view = dynamic_cast<CCtlAvtShow*>(FindControl("PetAvatarShow"));
    ASSERT_NE(view, nullptr);
    own.pets[0] = &pet;
    own.currentPet = &pet;
    CPlayerMgr::Instance()->ownPlayer = &own;
    peer.Send(CMsg(11025) << int32_t{0} << uint32_t{31} << uint8_t{2});
    // A pet notice's record request is the next message: the evolution asked for nothing.
    peer.Send(CMsg(11013) << int32_t{-1});
    peer.Expect(2000);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(pet.petByteB, 2);
    EXPECT_EQ(pet.petByteA, 0);
    EXPECT_FALSE(Lobby()->IsPartnerAvatarAsked());
    // Its view plays the pet's first motion of its item.
    EXPECT_EQ(view->GetItemMotionIndex(), 0);
    own.pets[0] = own.currentPet = nullptr;
}

// The lobby answers the social messages of its own table only: the servant game's and the
// promoters' answers, which it does not carry, open no box.
TEST_F(StateLobbyTest, RepliesTheLobbyDoesNotCarryShowNothing) {
    Enter();
    peer.Send(CMsg(63408) << int32_t{-1});
    peer.Send(CMsg(63410) << int32_t{-1});
    peer.Send(CMsg(2099) << uint32_t{1});
    ASSERT_TRUE(RunUntil([&] { return Lobby()->IsActivityOpen(); }));
    EXPECT_EQ(BoxText(), "<no box>");
}

TEST_F(StateLobbyTest, EscapeClosesTheFirstDialogInOrderThenLeavesForTheHall) {
    CUserSettings::Instance()->m_byFirstEntry = 1;
    Enter(false);
    // The options opened once at load, and the flag is spent.
    EXPECT_EQ(CUserSettings::Instance()->m_byFirstEntry, 0);
    EXPECT_NE(dynamic_cast<COptionDlg*>(Lobby()->GetDialog(CStateLobby::DLG_OPTION)), nullptr);
    int passwordCloses = 0, optionCloses = 0;
    Lobby()->OpenDialog(CStateLobby::DLG_OPTION, new LobbyTestDialog(optionCloses));
    Lobby()->OpenDialog(CStateLobby::DLG_PASSWORD, new LobbyTestDialog(passwordCloses));
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_EQ(passwordCloses, 1);
    EXPECT_EQ(optionCloses, 0);
    EXPECT_FALSE(Lobby()->IsLeaving());
    Lobby()->OpenDialog(CStateLobby::DLG_PASSWORD, nullptr);
    Lobby()->OpenDialog(CStateLobby::DLG_OPTION, nullptr);
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_EQ(BoxText(), "退回服务器选择界面……");
    EXPECT_EQ(Lobby()->GetNextState(), 16);
    EXPECT_EQ(ui.States().m_nEntryPageCode, 10);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }));
}

// A call card a loudspeaker opened in the lobby goes with the lobby.
TEST_F(StateLobbyTest, LeavingTakesAnOpenCallCardWithIt) {
    CRollingNotice notice;
    notice.InitFont();
    Enter();
    peer.Send(CallCardNtf(2125, "Amy", "Bob", 0, 0, "生日快乐"));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCallCardDialog() != nullptr; }));
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }));
    EXPECT_EQ(ui.States().GetCallCardDialog(), nullptr);
}

// The panel's options and add-friend buttons open their dialogs; the friend tab opens the
// friend notices while any wait, and switches the lists otherwise.
TEST_F(StateLobbyTest, ThePanelButtonsOpenTheOptionsTheAddFriendDialogAndTheNotices) {
    std::unique_ptr<CFriendNoticeQueue> notices;
    if (CFriendNoticeQueue::Instance() == nullptr) notices = std::make_unique<CFriendNoticeQueue>();
    Enter();
    Click("setting");
    EXPECT_NE(dynamic_cast<COptionDlg*>(Lobby()->GetDialog(CStateLobby::DLG_OPTION)), nullptr);
    Lobby()->OpenDialog(CStateLobby::DLG_OPTION, nullptr);
    Click("AddFriend");
    EXPECT_NE(dynamic_cast<CAddFriendDlg*>(Lobby()->GetDialog(CStateLobby::DLG_ADD_FRIEND)), nullptr);
    Lobby()->OpenDialog(CStateLobby::DLG_ADD_FRIEND, nullptr);
    Click("FriendButton");
    EXPECT_EQ(Lobby()->GetDialog(CStateLobby::DLG_FRIEND_NOTICE), nullptr);
    EXPECT_TRUE(Shown("FriendList"));
    CMsg notice(CFriendNoticeQueue::MSG_FRIEND_NOTICE);
    notice << std::string("阿甲");
    notice.Clear();
    CFriendNoticeQueue::Instance()->OnMessage(notice);
    Click("AllUserButton");
    Click("FriendButton");
    EXPECT_NE(dynamic_cast<CFriendNoticeDlg*>(Lobby()->GetDialog(CStateLobby::DLG_FRIEND_NOTICE)), nullptr);
    EXPECT_FALSE(Shown("FriendList"));  // the notices open instead of the list
    // They hold the screen until Escape closes them.
    EXPECT_FALSE(ui.CanClick("DetailButton"));
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetDialog(CStateLobby::DLG_FRIEND_NOTICE) == nullptr; }));
    // The detail button opens the own profile, once there is an own record.
    Click("DetailButton");
    EXPECT_EQ(Lobby()->GetDialog(CStateLobby::DLG_PLAYER_INFO), nullptr);
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "自己");
    CPlayerMgr::Instance()->ownPlayer = &own;
    Click("DetailButton");
    EXPECT_NE(Lobby()->GetDialog(CStateLobby::DLG_PLAYER_INFO), nullptr);
}

// A picked player row or chat line addresses a whisper to that player, never to the own player.
TEST_F(StateLobbyTest, PickedRowsAndChatLinesAddressAWhisper) {
    Enter();
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "自己");
    CPlayerMgr::Instance()->ownPlayer = &own;
    auto* players = dynamic_cast<CCtlListCtrl*>(FindControl("AllUserList"));
    auto* chat = dynamic_cast<CCtlListCtrl*>(FindControl("AllChatList"));
    auto* edit = dynamic_cast<CCtlEdit*>(FindControl("ChatEdit"));
    ASSERT_TRUE(players && chat && edit);
    players->DeleteAllItems();
    chat->DeleteAllItems();
    for (const char* name : {"阿花", "自己"}) players->AddItem(name);
    for (const char* sender : {"阿草", "自己", ""}) chat->SetRowName(chat->AddItem("一行"), sender);
    struct Case {
        CCtlListCtrl* list;
        int32_t row;
        const char* text;
    };
    const Case cases[] = {{players, 0, "[阿花] "}, {players, 1, ""}, {chat, 0, "[阿草] "}, {chat, 1, ""}, {chat, 2, ""}};
    for (const Case& c : cases) {
        edit->SetText("");
        EXPECT_TRUE(ui.ClickRow(c.list->GetName(), c.row));
        EXPECT_EQ(edit->GetText(), c.text) << c.list->GetName() << " " << c.row;
    }
    // The row menu takes the row's player (the information dialog would open for it).
    EXPECT_TRUE(ui.RightClickRow("AllUserList", 0));
    EXPECT_EQ(Lobby()->GetSelectedName(), "阿花");
}

// A couple's avatar view waits for the partner's record, asked for by name.
TEST_F(StateLobbyTest, ACouplesAvatarAsksForThePartner) {
    Enter();
    CPlayerInfo own;
    std::snprintf(own.partnerName, sizeof own.partnerName, "%s", "小红");
    CPlayerMgr::Instance()->ownPlayer = &own;
    peer.Expect(2037).Text("小红");
    Lobby()->ShowOwnAvatar();
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Lobby()->IsPartnerAvatarAsked());

    // A refusal, another player's record and a cut record leave the question open.
    PlayerDetailFields stranger;
    stranger.name = "小明";
    PlayerDetailFields partner;
    partner.name = "小红";
    partner.gender = 0;
    CMsg cut(2038);
    cut << int32_t{0} << std::string("小红") << uint8_t{0};
    for (CMsg answer : {CMsg(2038) << int32_t{-1}, PlayerDetailMsg(stranger), cut}) {
        peer.Send(answer);
        ui.Frames(10);
        EXPECT_TRUE(Lobby()->IsPartnerAvatarAsked());
    }
    peer.Send(PlayerDetailMsg(partner));
    EXPECT_TRUE(RunUntil([&] { return !Lobby()->IsPartnerAvatarAsked(); }));
}

// The couple shows side by side, posed by the own gender; the female side is moved into view.
TEST(LobbyCoupleView, TheOwnAvatarStandsWithThePartnerInTheOwnGendersPose) {
    AvatarWorld world;
    DemoDressScope dress;
    CSpriteBatch batch;
    SetSpriteBatch(&batch);
    Ctl2D::CreateHierarchy();
    for (uint8_t gender : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(int{gender});
        CCtlAvtShow view;
        const plat::RECT rect{10, 10, 110, 110};
        view.Create(nullptr, &rect, nullptr);
        CPlayerInfo own, partner;
        own.gender = gender;
        partner.gender = gender == 1 ? 0 : 1;
        CStateLobby::ShowCoupleAvatars(&view, own, partner);
        ASSERT_NE(view.GetAvatar(), nullptr);
        EXPECT_NE(view.GetCompanion(), nullptr);
        EXPECT_EQ(view.GetViewMode(), 3);
        EXPECT_EQ(view.GetGender(), gender);
        // The pair view places a male player itself; a female one is moved into view.
        const float* offset = view.GetModelOffset();
        EXPECT_EQ(offset[0] == -8.0f && offset[1] == -10.0f, gender == 0);
    }
    CStateLobby::ShowCoupleAvatars(nullptr, CPlayerInfo(), CPlayerInfo());  // no view: nothing to do
    Ctl2D::ReleaseHierarchies();
    SetSpriteBatch(nullptr);
}

// The pet viewer's scale: the two changing pets follow their form, every other pet is 2.5.
TEST(LobbyPetView, TheModelScaleFollowsThePetsForm) {
    struct Case {
        int32_t pet;
        uint8_t form;
        float scale;
    };
    const Case cases[] = {{1000122, 1, 2.5f}, {1000122, 2, 1.5f}, {1000123, 3, 1.0f},
                          {1000123, 4, 2.5f}, {1000100, 3, 2.5f}};
    UiSession ui;
    for (const Case& c : cases) {
        CCtlAvtShow view;
        const plat::RECT rect{10, 10, 110, 110};
        view.Create(nullptr, &rect, nullptr);
        view.SetModelKeepMode(new CAvatar(nullptr));
        view.SetModelOffset(4.0f, 5.0f, 6.0f);
        CPetInfo pet;
        pet.petValueA = c.pet;
        pet.petByteB = c.form;
        CStateLobby::SetPetModelScale(&view, &pet);
        EXPECT_FLOAT_EQ(view.GetAvatar()->m_vLocalScale.x, c.scale) << c.pet << "/" << int{c.form};
        EXPECT_FLOAT_EQ(view.GetRootScale(), 3.0f);
        EXPECT_FLOAT_EQ(view.GetModelOffset()[1], 0.0f);
    }
    CStateLobby::SetPetModelScale(nullptr, nullptr);  // nothing to do, no crash
}

// The lobby's dialogs share the dialog layer: the pet reward the server brings waits for each kind
// of open dialog and shows once it has closed (the open dialog keeps the player from opening another
// over it). Nothing is set aside, and no freed control is touched while the dialogs run.
TEST_F(StateLobbyTest, ThePetRewardWaitsForEachOpenDialogWhichKeepsOthersOut) {
    Enter();
    for (uint16_t id : {2000, 2006, 2031, 2169, 6000, 7000, 7017, 11010, 11014}) peer.Ignore(id);
    struct Kind {
        const char* what;
        const char* button;
        CStateLobby::Dialog slot;
    };
    const Kind kinds[] = {{"mail", "NotesButton", CStateLobby::DLG_MAIL},
                          {"item bag", "ItemsButton", CStateLobby::DLG_ITEM},
                          {"pet", "Pet", CStateLobby::DLG_PET_INFO},
                          {"options", "setting", CStateLobby::DLG_OPTION},
                          {"add friend", "AddFriend", CStateLobby::DLG_ADD_FRIEND},
                          {"quick enter", "qiuckintoroom", CStateLobby::DLG_QUICK_ENTER}};
    auto created = [&](CStateLobby::Dialog slot) {
        return RunUntil([&] { return Lobby()->GetDialog(slot) && Lobby()->GetDialog(slot)->IsCreated(); });
    };
    // The pet button lies in the list panel, shown by its button.
    ASSERT_TRUE(ui.Click("ListShow"));
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const Kind& kind = kinds[k];
        SCOPED_TRACE(kind.what);
        ASSERT_TRUE(ui.Click(kind.button));
        ASSERT_TRUE(created(kind.slot));
        CDlgBase* open = Lobby()->GetDialog(kind.slot);
        EXPECT_EQ(ui.Mgr().GetLayerOwner(CVogUIMgr::kLayerDialog), open);
        peer.Send(CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{1} << uint32_t{101127} << int32_t{0});
        ASSERT_TRUE(RunUntil([&] { return Lobby()->GetSocial()->pets.IsHaulPending(); }));
        ui.Frames(5);
        EXPECT_EQ(Lobby()->GetDialog(kind.slot), open);
        EXPECT_EQ(Lobby()->GetDialog(CStateLobby::DLG_RISK_RESULT), nullptr);
        // The open dialog disables the lobby's screen: no other one is opened over it by hand.
        const Kind& next = kinds[(k + 1) % std::size(kinds)];
        EXPECT_FALSE(ui.CanClick(next.button));
        // Closed with Escape, it lets the reward show.
        ASSERT_TRUE(ui.PressKey("Escape"));
        ASSERT_TRUE(created(CStateLobby::DLG_RISK_RESULT));
        EXPECT_EQ(Lobby()->GetDialog(kind.slot), nullptr);
        EXPECT_EQ(ui.Mgr().GetLayerOwner(CVogUIMgr::kLayerDialog), Lobby()->GetDialog(CStateLobby::DLG_RISK_RESULT));
        EXPECT_EQ(ui.Mgr().SetAsideScreens(), 0u);
        ui.Frames(5);
        ASSERT_TRUE(ui.PressKey("Escape"));
        ASSERT_TRUE(RunUntil([&] { return Lobby()->GetDialog(CStateLobby::DLG_RISK_RESULT) == nullptr; }));
        EXPECT_FALSE(ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerDialog));
    }
}

// The lobby asks for the server configuration (2071); the pieces of the answer make a new
// "serverconfig.dat", which is loaded at once.
TEST_F(StateLobbyTest, TheServerConfigurationInPiecesIsStoredAndLoaded) {
    TempGameFolder folder;
    Enter();
    const CServerConfig& config = *CServerConfig::Instance();
    EXPECT_NE(config.GetVersion(), 9u);
    for (CMsg& piece : ClientInfoMsgs(BuildServerConfigImage(MakeServerConfigBody(9), ServerConfigKey()), 40))
        peer.Send(piece);
    ASSERT_TRUE(RunUntil([&] { return config.GetVersion() == 9; }));
    EXPECT_TRUE(std::filesystem::exists("serverconfig.dat"));
}

// Every control of the room cells is required: the load stops with the control's name.
TEST(LobbyLayout, AMissingRoomCellControlIsFatal) {
    auto [path, xml] = LobbyScreenLayout();
    const std::string removed = "name=\"roomuser3\"";
    const size_t at = xml.find(removed);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, removed.size(), "name=\"roomuserX\"");
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui({{path, xml}});
    ASSERT_TRUE(ui.Connect(peer));
    CUserSettings settings;
    ui.States().SetStateFactory([](int id) -> IState* {
        return id == CStateLobby::STATE_ID ? static_cast<IState*>(new CStateLobby()) : new RecordingState();
    });
    std::string error;
    try {
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateLobby::STATE_ID);
        ui.Frames(600);
    } catch (const CVogException& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("Can't find control: Name=roomuser3"), std::string::npos) << error;
    ui.States().Release();
}

}  // namespace
