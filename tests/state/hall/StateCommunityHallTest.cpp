// The community hall against a scripted server: its opening requests after the server
// selection, the flights to the dance place and back, the lobby panel's requests once, the room
// list in two parts drawn into the cells, joining by cell with the server's refusals, the bounded
// quick-enter search, the channel exit sent once, and the route table.
#include "state/hall/StateCommunityHall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlTipWindow.h"
#include "ControlLookup.h"
#include "DemoAngel.h"
#include "DialogLayouts.h"
#include "DlgResult.h"
#include "HallDialogLayouts.h"
#include "PartnerLayouts.h"
#include "PlayerInfoLayouts.h"
#include "RoomInviteLayouts.h"
#include "HallLayouts.h"
#include "HouseLayouts.h"
#include "HouseMsgWriter.h"
#include "ItemDialogLayouts.h"
#include "HallMsgWriter.h"
#include "HouseLayouts.h"
#include "LobbyMsgWriter.h"
#include "RoomMsgWriter.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "SocialLayouts.h"
#include "SongDataWriter.h"
#include "ScenePickClicks.h"
#include "SceneWriter.h"
#include "UiSession.h"
#include "WebLayouts.h"
#include "VogUIMgr.h"
#include "chat/ChatLine.h"
#include "chat/ChatSysMgr.h"
#include "dialog/rich/PlutocratDlg.h"
#include "chat/RoomMemberData.h"
#include "data/PartnerMgr.h"
#include "dialog/ActiveDegree.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/angel/AngelChain.h"
#include "dialog/angel/AngelMsgs.h"
#include "dialog/bangle/BangleSystemShowDlg.h"
#include "dialog/global/CarnieDlg.h"
#include "dialog/cohabit/SearchRoommateDlg.h"
#include "dialog/invite/CohabitDlgs.h"
#include "dialog/rights/RightsGameDlg.h"
#include "dialog/global/DailyTaskDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "dialog/global/TheBossDlg.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "dialog/LoginDlg.h"
#include "dialog/hall/QuickEnterDlg.h"
#include "dialog/hall/RoomCreateDlg.h"
#include "dialog/partner/PartnerDlg.h"
#include "dialog/hall/RoomInFormationDlg.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "dialog/vip/VipSystemDlg.h"
#include "scene/Scene.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "state/house/StateCohabitHouse.h"
#include "state/social/SocialReplies.h"
#include "state/house/StateMyHouse.h"
#include "state/web/StateWeb.h"
#include "store/SmallStores.h"
#include "system/BillboardSet.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/FontMgr.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"
#include "store/AngelBadgeMgr.h"
#include "store/FamilyShopData.h"
#include "CallRef.h"
#include "ChatLayouts.h"
#include "MsgHelpers.h"

using namespace Ctl2D;

namespace {

constexpr int kHallTestRoomState = 6;

std::vector<std::pair<std::string, std::string>> HallTestLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{HallScreenLayout()};
    for (auto& file : HallDialogLayouts()) layouts.push_back(std::move(file));
    for (auto& file : PartnerLayouts()) layouts.push_back(std::move(file));
    // The profile, whose links lead to the hall's follow-up dialogs.
    for (auto& [path, text] : PlayerInfoLayouts()) layouts.emplace_back(path, text);
    for (auto& file : RoomInviteLayouts()) layouts.push_back(std::move(file));  // the cohabitation dialogs
    for (auto& file : WebStateLayouts()) layouts.push_back(std::move(file));   // the ranking boards
    layouts.push_back(CohabitHouseLayout());                                    // the love house
    for (auto& file : MyHouseLayouts()) layouts.push_back(std::move(file));    // the own house
    for (auto& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));  // the player menu
    for (auto& file : ItemDialogLayouts())                                      // the mailbox
        if (file.first == "MailDlg\\MailDlg.xml") layouts.push_back(std::move(file));
    for (auto& file : GlobalDialogLayouts())                                    // the events panel
        if (file.first == "EventInquires\\EventInquires.xml") layouts.push_back(std::move(file));
    for (auto& file : ChatPopMenuLayouts())                                     // the chat's menus, the send button's tip
        if (file.first == "StateCommunityHall\\LobbyPopMenu.xml" || file.first == "Tips\\ChatTip.xml")
            layouts.push_back(std::move(file));
    return layouts;
}

class StateCommunityHallTest : public ::testing::Test {
protected:
    explicit StateCommunityHallTest(const std::vector<FixtureEntry>& dataFiles = {})
        : ui(HallTestLayouts(), nullptr, dataFiles) {
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        if (CServerConfig::Instance() == nullptr) config = std::make_unique<CServerConfig>();
        if (CRoomInfo::Instance() == nullptr) room = std::make_unique<CRoomInfo>();
        if (CPlayerMgr::Instance() == nullptr) players = std::make_unique<CPlayerMgr>();
        CPlayerMgr::Instance()->dailyTasksPending = 0;
        CPlayerMgr::Instance()->guideTasksPending = 0;
        ui.States().SetStateFactory([this](int id) -> IState* {
            if (id == CStateCommunityHall::STATE_ID) return new CStateCommunityHall();
            if (id == CStateWeb::STATE_ID && webBuilt) return new CStateWeb();
            if (id == CStateCohabitHouse::STATE_ID && loveHouseBuilt) return new CStateCohabitHouse();
            if (id == CStateMyHouse::STATE_ID && ownHouseBuilt) return CStateMgr::CreateState(id);
            // The room screen and, where a test says so, the selection are not built.
            if (id == kHallTestRoomState || (id == 2 && selectionGone)) return nullptr;
            return new RecordingState();
        });
        // The activity panel's own requests, and the intimacy list the room object asks for after
        // every join answer.
        for (uint16_t id : {62135, 2139, 59002, 59004, 58003}) peer.Ignore(id);
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~StateCommunityHallTest() override {
        ui.States().Release();
        ui.States().DeleteHallScene();
        if (CPlayerMgr::Instance()->ownPlayer == &dancer) CPlayerMgr::Instance()->ownPlayer = nullptr;
    }

    CStateCommunityHall* Hall() { return dynamic_cast<CStateCommunityHall*>(ui.States().GetState()); }
    bool RunUntil(CallRef<bool()> done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(5);
        }
        return false;
    }
    // The hall's opening requests after the server selection, in their order.
    void ExpectOpening() {
        peer.Expect(7589);
        peer.Expect(57009).Text("");
        for (uint16_t id : {2000, 7017, 13020, 11500, 11512, 2010, 2031}) peer.Expect(id);
        peer.Expect(2071).AndMore();
        peer.Expect(7000).U32(0);
        peer.Expect(7017);
        peer.Expect(13041).U8(1);
        peer.Expect(2117);
    }
    void ExpectFirstDance() {
        for (uint16_t id : {2000, 7017, 2073, 2010, 2002, 2031}) peer.Expect(id);
        peer.Expect(2071).AndMore();
        peer.Expect(2088).Text("");
        for (uint16_t id : {2098, 2090, 2120, 2059}) peer.Expect(id);
        peer.Expect(6000).U8(0);
        peer.Expect(22000);
    }
    // From the selection into the hall, landed at the overview; `atSelection` runs while the
    // selection is the screen.
    void Enter(const std::function<void()>& atSelection = {}) {
        ASSERT_TRUE(ui.StartState());
        ASSERT_TRUE(ui.RunUntilState(2));
        if (atSelection) atSelection();
        ExpectOpening();
        ui.States().RequestState(CStateCommunityHall::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Hall() && Hall()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }))
            << peer.WaitDone(10);
        ASSERT_TRUE(peer.WaitDone());
        ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_OVERVIEW; }));
    }
    // Through the places menu, from the overview; the first landing waits behind the connecting
    // box for the answer to its item bag request.
    void ToDance(bool first) {
        if (first)
            ExpectFirstDance();
        else
            peer.Expect(22000);
        ASSERT_TRUE(Click("hallrank"));
        ASSERT_TRUE(Click("Apply_Pop0"));
        ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_DANCE && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
        if (first) {
            AnswerTheBag();
            CloseActivityPanel();
        }
        ui.Frames(2);
    }
    // The server's item bag (7018, empty) for the own record the login left: it closes the
    // connecting box, which gives the screen back.
    void AnswerTheBag() {
        CPlayerMgr* records = CPlayerMgr::Instance();
        if (records->GetOwnPlayer() == nullptr) {
            std::snprintf(dancer.name, sizeof dancer.name, "%s", "舞者");
            records->ownPlayer = &dancer;
        }
        peer.Send(plat::CMsg(7018) << int32_t{0} << uint8_t{0} << int32_t{0});
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; })) << BoxText();
    }
    // The open notice closed by its button (a plain notice's Close, else its OK), and gone.
    void CloseBox() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(ui.AnswerBox(box->GetKind() == 1 ? "Dialog-Close" : "Dialog-OK")) << BoxText();
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; })) << BoxText();
    }
    // The activity panel the first landing brings up, closed.
    void CloseActivityPanel() {
        ASSERT_NE(ui.States().GetOverlayDialog(), nullptr);
        ASSERT_TRUE(Click("WinMainEffect/Close"));
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    }
    static std::string Text(const std::string& name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    static bool Shown(const std::string& name) {
        CCtlBase* control = FindControl(name);
        return control && control->IsShown();
    }
    // Shown with every window around it, as the player would see it.
    static bool OnScreen(const std::string& name) {
        const CCtlBase* control = FindControl(name);
        for (const CCtlBase* c = control; c != nullptr; c = c->GetParent())
            if (!c->IsShown()) return false;
        return control && control->GetInheritedVisible();
    }
    // Through the player's hand.
    bool Click(const std::string& name) { return ui.Click(name); }
    // Clicks a button of the wedding place and waits until its pair dialog has opened and asked
    // for its data (2031; the couple dialog 7000 and 7017 too).
    void OpenPairDialog(const std::string& button) {
        const bool couple = button == "wedding1";
        peer.Expect(2031);
        if (couple) {
            peer.Expect(7000).U32(0);
            peer.Expect(7017);
        }
        ASSERT_TRUE(Click(button));
        CDlgBase* dialog = Hall()->PanelDialogs().Get(couple ? CPanelDialogSet::COUPLE : CPanelDialogSet::CLOSE_FRIEND);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(RunUntil([&] { return peer.Done() && dialog->IsOpened(); }));
        EXPECT_TRUE(peer.WaitDone());
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // The play zone's carnival panel, opened from the overview's menu and settled.
    void ToCarnival() {
        ASSERT_TRUE(Click("hallrank"));
        ASSERT_TRUE(Click("Apply_Pop3"));
        ASSERT_TRUE(RunUntil([&] { return Hall()->GetCarnivalDialog() != nullptr; }));
        ui.Frames(2);
    }
    // The camera's flight back from the play zone (route 15) once `closed`, landed at the overview.
    // Without a camera path the flight may land in the frame after it was asked for, inside the
    // click's own frames: the route is looked at from now on, every frame.
    void ExpectFlightBack(CallRef<bool()> closed) {
        bool asked = ui.States().m_nHallAction == 15;
        ASSERT_TRUE(RunUntil([&] {
            asked = asked || ui.States().m_nHallAction == 15;
            return closed() && Hall()->GetPlace() == CStateCommunityHall::PLACE_OVERVIEW;
        }));
        EXPECT_TRUE(asked) << "no flight back (route 15) was asked for";
    }
    // The love house's yes (13006 code 0): the guide task is asked for and state 26 follows, after a
    // fade or without one.
    void ExpectLoveHouseAfterYes(bool fade) {
        // The landing's fade back in is over first.
        ASSERT_TRUE(RunUntil([&] { return !ui.Mgr().IsFading() && !ui.Mgr().IsFadedOut(); }));
        peer.Send(CMsg(13006) << int32_t{0});
        peer.Expect(13020);
        bool faded = false;
        ASSERT_TRUE(RunUntil([&] {
            faded = faded || ui.Mgr().IsFading() || ui.Mgr().IsFadedOut();
            return ui.States().GetCurStateId() == 26;
        })) << "still in state " << ui.States().GetCurStateId();
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_EQ(faded, fade);
    }
    // Rooms 1 to n waiting with free seats, sent in one part.
    void FillRooms(int n) {
        std::vector<RoomListRecord> rooms;
        for (int i = 1; i <= n; ++i) rooms.push_back(MakeRoom(static_cast<uint8_t>(i), "房间", 1, 2, 6));
        peer.Send(RoomListMsg(rooms, false));
        ASSERT_TRUE(RunUntil([&] { return Hall()->GetRoomTable().IsListComplete(); }));
    }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CServerConfig> config;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPlayerMgr> players;
    CPlayerInfo dancer;  // the own record, where a test has none of its own
    bool selectionGone = false;
    bool webBuilt = false;  // state 17 is the real ranking screen
    bool loveHouseBuilt = false;  // state 26 is the real love house
    bool ownHouseBuilt = false;   // state 15 is the game's own house
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

TEST_F(StateCommunityHallTest, FromTheSelectionTheRequestsGoOutInOrderAndTheSecondDanceSendsOnlyTheInit) {
    Enter();
    CUserSettings::Instance()->m_byTutorialProgress = 2;
    EXPECT_EQ(ui.States().m_nHallPage, CStateCommunityHall::PLACE_OVERVIEW);
    EXPECT_TRUE(Shown("guangyun0"));
    EXPECT_FALSE(Shown("lobby"));
    ToDance(true);
    // Every lesson is open once the lobby is reached: the selection offers the tutorial no more.
    EXPECT_EQ(CUserSettings::Instance()->m_byTutorialProgress, 255);
    EXPECT_TRUE(Shown("lobby"));
    EXPECT_EQ(ui.States().m_nHallPage, CStateCommunityHall::PLACE_DANCE);
    Hall()->LeaveDanceToOverview();
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_OVERVIEW; }));
    ToDance(false);
}

TEST_F(StateCommunityHallTest, ARoomListInTwoPartsIsDrawnWhenItIsWhole) {
    Enter();
    ToDance(true);
    RoomListRecord playing = MakeRoom(9, "正在跳", 2, 6, 6);
    RoomListRecord waiting = MakeRoom(4, "等人来", 1, 3, 6);
    waiting.kind = 2;
    waiting.malePlayers = 1;
    waiting.specialMode = 1;
    peer.Send(RoomListMsg({playing, waiting}, true));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRoomTable().FindSlot(4)->state == 1; }));
    ui.Frames(2);
    EXPECT_EQ(Text("roomname0"), "");
    peer.Send(RoomListMsg({MakeRoom(2, "第二部分", 1, 1, 6)}, false));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRoomTable().IsListComplete(); }));
    // The waiting rooms first: the kind-2 room leads.
    EXPECT_EQ(Text("roomname0"), "等人来");
    EXPECT_EQ(Text("roomnum0_0"), "4");
    EXPECT_EQ(Text("roommusic0"), "天舞模式");
    EXPECT_EQ(Text("roomuser0"), "3");
    EXPECT_EQ(Text("roommaxuser0"), "6");
    EXPECT_TRUE(Shown("Diamond0"));
    EXPECT_EQ(Text("roomname1"), "第二部分");
    EXPECT_TRUE(Shown("emptyroom2"));
    EXPECT_FALSE(Shown("notemptywin2"));
    // The all-rooms view shows the playing room too.
    ASSERT_TRUE(Click("showallroom"));
    EXPECT_EQ(Text("roomname2"), "正在跳");
    EXPECT_TRUE(Shown("roomstate2_playing"));
    // Counts change in place.
    peer.Send(RoomStateMsg(2, 5, 2, 6));
    ASSERT_TRUE(RunUntil([&] { return Text("roomuser1") == "5"; }));
}

TEST_F(StateCommunityHallTest, TheLobbyPanelTakesItsFirstLook) {
    CPlayerMgr::Instance()->entryAnnounceFlag = 0;  // as a play leaves it
    Enter();
    EXPECT_EQ(CPlayerMgr::Instance()->entryAnnounceFlag, 1);  // rooms announce entries by fame again
    ToDance(true);
    // Buttons that say when the pointer comes over them, most silent when pressed.
    const struct {
        const char* name;
        bool hover, press;
    } sounds[] = {{"createroom", true, false}, {"qiuckintoroom", true, false}, {"ItemsButton", true, false},
                  {"help", true, true},        {"showallroom", true, true}};
    for (const auto& c : sounds) {
        auto* button = dynamic_cast<CCtlButton*>(FindControl(c.name));
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->m_bHoverSoundOn != 0, c.hover) << c.name;
        EXPECT_EQ(button->m_bCommandSoundOn != 0, c.press) << c.name;
    }
    auto* music = dynamic_cast<CCtlLabel*>(FindControl("MusicName"));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetShowMode(), 5);  // the track's title scrolls
    EXPECT_EQ(music->m_dwShadowColor, 0xFF335400u);
    EXPECT_EQ(FindControl("roomname0")->m_dwShadowColor, 0xFFFCFCFCu);
    EXPECT_EQ(FindControl("roommusic0")->m_dwShadowColor, 0xFF373737u);
    EXPECT_EQ(FindControl("AllChatList")->m_dwShadowColor, 0xFF373737u);
    EXPECT_EQ(FindControl("channel")->m_dwShadowColor, 0xFF1263A1u);
    EXPECT_FALSE(ui.CanClick("FriendChatList"));
}

TEST_F(StateCommunityHallTest, JoiningByCellShowsTheRefusalsAndEnteringLeavesForTheRoom) {
    Enter();
    ToDance(true);
    FillRooms(2);
    ASSERT_TRUE(Click("roomchk1"));
    EXPECT_TRUE(dynamic_cast<CCtl3StateButton*>(FindControl("roomchk1"))->IsChecked());
    EXPECT_FALSE(dynamic_cast<CCtl3StateButton*>(FindControl("roomchk0"))->IsChecked());
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {{-1, "该舞台不存在"},   {-2, "该舞台已满"}, {-3, "密码输入错误"},
                          {-4, "该舞台正在游戏中"}, {-6, "至少需要10级才可进入该房间，请继续加油吧"}, {-5, "<no box>"}};
    for (const Case& c : cases) {
        peer.Expect(3002).U8(2).Text("").U8(0);
        ASSERT_TRUE(ui.DoubleClick("roomchk1"));
        EXPECT_TRUE(Hall()->IsJoinPending());
        // A second join waits for the answer.
        ASSERT_TRUE(ui.DoubleClick("roomchk1"));
        EXPECT_TRUE(peer.WaitDone());
        peer.Send(IntoRoomAckMsg(-1, c.code));
        ASSERT_TRUE(RunUntil([&] { return !Hall()->IsJoinPending(); })) << c.code;
        ui.Frame();
        EXPECT_EQ(BoxText(), c.text) << c.code;
        if (ui.Mgr().GetMessageBox()) CloseBox();
    }
    peer.Expect(3002).U8(2).Text("").U8(0);
    ASSERT_TRUE(ui.DoubleClick("roomchk1"));
    EXPECT_TRUE(peer.WaitDone());
    peer.Send(IntoRoomAckMsg(0, 0));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetTargetState() == kHallTestRoomState; }));
    EXPECT_EQ(BoxText(), "进入舞台中……");
    // The room screen is not part of the program yet: the hall stays current.
    ui.Frames(80);
    EXPECT_EQ(ui.States().GetCurStateId(), CStateCommunityHall::STATE_ID);
    ASSERT_NE(Hall(), nullptr);
}

TEST_F(StateCommunityHallTest, QuickEnterTriesEachRoomOnceAndGivesUp) {
    Enter();
    ToDance(true);
    FillRooms(7);
    // The dialog's choice at once: any room with a free seat; each refusal tries the next room.
    ASSERT_TRUE(Click("qiuckintoroom"));
    ui.Frame();
    ASSERT_NE(Hall()->GetQuickEnterDialog(), nullptr);
    ASSERT_TRUE(Click("btn_OK"));
    for (int room = 1; room <= CStateCommunityHall::MAX_QUICK_RETRIES; ++room) {
        peer.Expect(3002).U8(static_cast<uint32_t>(room)).Text("").U8(0);
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); })) << room;
        ASSERT_TRUE(peer.WaitDone());
        peer.Send(IntoRoomAckMsg(-1, -2));
    }
    ASSERT_TRUE(RunUntil([&] { return !Hall()->IsJoinPending(); }));
    ui.Frame();
    EXPECT_EQ(Hall()->GetQuickEnterDialog(), nullptr);
    EXPECT_EQ(BoxText(), "没找到符合条件的舞台");
    EXPECT_FALSE(Hall()->IsQuickEnterActive());
    // A join pending blocks the button; Cancel searches nothing.
    CloseBox();
    ASSERT_TRUE(Click("qiuckintoroom"));
    ui.Frame();
    ASSERT_TRUE(Click("btn_cancel"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetQuickEnterDialog() == nullptr; }));
    EXPECT_FALSE(Hall()->IsJoinPending());
    peer.Expect(3002).U8(1).Text("").U8(0);
    ASSERT_TRUE(Click("qiuckintoroom"));
    ui.Frame();
    ASSERT_TRUE(Click("btn_OK"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetQuickEnterDialog() == nullptr; }));
    EXPECT_TRUE(Hall()->IsJoinPending());
    ASSERT_TRUE(Click("qiuckintoroom"));
    ui.Frames(2);
    EXPECT_EQ(Hall()->GetQuickEnterDialog(), nullptr);
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StateCommunityHallTest, CreatingARoomThroughTheDialogLeavesForTheRoom) {
    Enter();
    ToDance(true);
    // Not before the room list is whole.
    ASSERT_TRUE(Click("createroom"));
    ui.Frame();
    EXPECT_EQ(Hall()->GetRoomCreateDialog(), nullptr);
    FillRooms(1);
    peer.Expect(CRoomCreateDlg::MSG_LOVE_HOUSE_INFO_REQ);
    ASSERT_TRUE(Click("createroom"));
    ui.Frame();
    ASSERT_NE(Hall()->GetRoomCreateDialog(), nullptr);
    EXPECT_TRUE(peer.WaitDone());
    // Escape closes it first.
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRoomCreateDialog() == nullptr; }));
    EXPECT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_DANCE);
    peer.Expect(CRoomCreateDlg::MSG_LOVE_HOUSE_INFO_REQ);
    peer.Expect(CRoomCreateDlg::MSG_CREATE_ROOM_REQ).AnyText().Text("").U8(0).U8(0);
    peer.Send(CreateRoomAckMsg(0));
    ASSERT_TRUE(Click("createroom"));
    ui.Frame();
    ASSERT_TRUE(Click("Dialog-OK"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetTargetState() == kHallTestRoomState; }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "进入舞台中……");
}

TEST_F(StateCommunityHallTest, ALockedRoomAsksForItsPasswordAndTheInformationJoinsToo) {
    Enter();
    ToDance(true);
    RoomListRecord locked = MakeRoom(3, "密室", 1, 2, 6);
    locked.password = 1;
    peer.Send(RoomListMsg({locked, MakeRoom(5, "开放", 1, 1, 6)}, false));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRoomTable().IsListComplete(); }));
    // The locked room leads (its number is lower): a join by cell asks first and sends nothing.
    ASSERT_TRUE(ui.DoubleClick("roomchk0"));
    ui.Frame();
    ASSERT_NE(Hall()->GetPasswordDialog(), nullptr);
    EXPECT_FALSE(Hall()->IsJoinPending());
    ASSERT_TRUE(Click("btn_cancel"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPasswordDialog() == nullptr; }));
    EXPECT_FALSE(Hall()->IsJoinPending());
    peer.Expect(3002).U8(3).Text("abc").U8(0);
    ASSERT_TRUE(ui.DoubleClick("roomchk0"));
    ui.Frame();
    ASSERT_NE(Hall()->GetPasswordDialog(), nullptr);
    ASSERT_TRUE(ui.Type("password", "abc"));
    ASSERT_TRUE(Click("btn_OK"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPasswordDialog() == nullptr && peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Hall()->IsJoinPending());
    peer.Send(IntoRoomAckMsg(-1, -3));
    ASSERT_TRUE(RunUntil([&] { return !Hall()->IsJoinPending(); }));
    ui.Frame();
    EXPECT_EQ(BoxText(), "密码输入错误");
    CloseBox();

    // A right press on the open room's cell shows its information; "enter" joins it.
    peer.Expect(CRoomInFormationDlg::MSG_ROOM_INFO_REQ).U8(5);
    ASSERT_TRUE(ui.RightClick("roomchk1"));
    ui.Frame();
    ASSERT_NE(Hall()->GetRoomInfoDialog(), nullptr);
    EXPECT_TRUE(peer.WaitDone());
    peer.Expect(3002).U8(5).Text("").U8(0);
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("enter"); }));
    ASSERT_TRUE(Click("enter"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRoomInfoDialog() == nullptr && peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    peer.Send(IntoRoomAckMsg(-1, -1));
    ASSERT_TRUE(RunUntil([&] { return !Hall()->IsJoinPending(); }));
    ui.Frame();
    CloseBox();
    // The room going away closes its information.
    peer.Expect(CRoomInFormationDlg::MSG_ROOM_INFO_REQ).U8(5);
    ASSERT_TRUE(ui.RightClick("roomchk1"));
    ui.Frame();
    EXPECT_TRUE(peer.WaitDone());
    peer.Send(RoomRemoveMsg(5));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRoomInfoDialog() == nullptr; }));
}

// The profile taken from a room's information replaces it on the dialog layer, as in the lobby: the
// information goes, and once the profile is closed the hall opens its dialogs again.
TEST_F(StateCommunityHallTest, TheProfileFromARoomsInformationTakesItsPlace) {
    Enter();
    ToDance(true);
    peer.Send(RoomListMsg({MakeRoom(5, "开放", 1, 1, 6)}, false));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRoomTable().IsListComplete(); }));
    peer.Expect(CRoomInFormationDlg::MSG_ROOM_INFO_REQ).U8(5);
    ASSERT_TRUE(ui.RightClick("roomchk0"));
    ui.Frame();
    ASSERT_NE(Hall()->GetRoomInfoDialog(), nullptr);
    EXPECT_TRUE(peer.WaitDone());
    RoomInfoRecord r;
    r.result = 0;
    r.roomName = "开放";
    r.state = 1;
    r.players = 1;
    r.places = 6;
    r.playerCount = 1;
    r.list[0].name = "舞者甲";
    r.list[0].gender = 1;
    r.list[0].level = 20;
    peer.Send(RoomInfoAckMsg(r));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRoomInfoDialog()->GetRecord().playerCount == 1; }));
    ASSERT_TRUE(ui.ClickRow("RoomPlayerList", 0));
    ASSERT_TRUE(Click("Pop_Button1"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlayerInfoDialog() && Hall()->GetPlayerInfoDialog()->IsOpened(); }));
    EXPECT_EQ(Hall()->GetRoomInfoDialog(), nullptr);
    ASSERT_TRUE(Click("close"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlayerInfoDialog() == nullptr; }));
    ASSERT_TRUE(ui.RightClick("roomchk0"));
    ui.Frame();
    EXPECT_NE(Hall()->GetRoomInfoDialog(), nullptr);
}

TEST_F(StateCommunityHallTest, LeavingForTheSelectionSendsTheChannelExitOnce) {
    Enter();
    // The selection builds nothing from here on, so the hall keeps running its leave step.
    selectionGone = true;
    peer.Expect(CStateCommunityHall::MSG_CHANNEL_EXIT_REQ);
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetTargetState() == 2 && peer.Done(); }));
    ui.Frames(30);
    // The next message the server sees is a marker sent on the link now, not a second exit.
    peer.Expect(CStateCommunityHall::MSG_WORLD_BOSS_REQ);
    SendToServer(plat::CMsg(CStateCommunityHall::MSG_WORLD_BOSS_REQ), 0);
    EXPECT_TRUE(peer.WaitDone());
}

// The server's partner challenge takes the player from the hall to the selection without the
// hall's own way out: the selection still finds the hall scene shown and its camera placed.
TEST_F(StateCommunityHallTest, ThePartnerChallengeLeavesTheHallSceneAndTheSelectionCamera) {
    CSceneMgr sceneMgr;
    CCameraMgr cameras;
    Enter();
    peer.Send(plat::CMsg(12024) << uint16_t{7} << uint16_t{1});
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 2; }));
    ui.Frames(2);
    CScene* scene = ui.States().GetHallScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetRootNode()->m_pParent, sceneMgr.GetRoot());
    CCamera* camera = cameras.GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const plat::D3DXVECTOR3 eye = camera->GetEye();
    EXPECT_FLOAT_EQ(eye.x, -146);
    EXPECT_FLOAT_EQ(eye.y, 572);
    EXPECT_FLOAT_EQ(eye.z, -599);
    ui.States().Release();
    ui.States().DeleteHallScene();
}

// The contest notice finishes the activity panel; with no screen to go to, the dance place goes
// on as before, its dialogs kept.
TEST_F(StateCommunityHallTest, TheContestNoticeWithNowhereToGoClosesOnlyTheActivityPanel) {
    Enter();
    ExpectFirstDance();
    ASSERT_TRUE(Click("hallrank"));
    ASSERT_TRUE(Click("Apply_Pop0"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_DANCE && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    AnswerTheBag();
    ASSERT_NE(ui.States().GetOverlayDialog(), nullptr);
    peer.Send(plat::CMsg(CStateCommunityHall::MSG_CONTEST_NTF));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    ASSERT_TRUE(Click("AddFriend"));
    ui.Frames(10);
    EXPECT_TRUE(Hall()->PanelDialogs().IsOpen(CPanelDialogSet::ADD_FRIEND));
    EXPECT_FALSE(Hall()->IsLeaving());
    EXPECT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_DANCE);
}

// The boss values open the notice, closed by its button. The hall bar's events and treasure-house
// buttons stay hidden for good: the player reaches those panels through the activity panel and
// the carnival panel.
TEST_F(StateCommunityHallTest, TheBossValuesOpenTheNoticeAndTheButtonsOpenTheirPanels) {
    Enter();
    plat::CMsg boss(CStateCommunityHall::MSG_WORLD_BOSS_ACK);
    boss << uint32_t{7} << uint32_t{8} << uint32_t{3700};
    peer.Send(boss);
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetBossDialog() != nullptr; }));
    EXPECT_EQ(CPlayerMgr::Instance()->bossValue1, 7u);
    EXPECT_EQ(CPlayerMgr::Instance()->bossWaitSeconds, 100u);
    EXPECT_EQ(CPlayerMgr::Instance()->bossSeconds, 3600u);
    // A damaged one changes nothing.
    plat::CMsg shortBoss(CStateCommunityHall::MSG_WORLD_BOSS_ACK);
    shortBoss << uint32_t{9};
    peer.Send(shortBoss);
    ui.Frames(20);
    EXPECT_EQ(CPlayerMgr::Instance()->bossValue1, 7u);
    ASSERT_TRUE(Click("TheBossDlg_Btn_OK"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetBossDialog() == nullptr; }));
    for (const char* hidden : {"hallset", "lobbyTHouse"}) {
        std::string why;
        EXPECT_FALSE(ui.CanClick(hidden, &why)) << hidden;
        EXPECT_NE(why.find("hidden"), std::string::npos) << hidden << ": " << why;
    }
    EXPECT_EQ(Hall()->GetEventsDialog(), nullptr);
    EXPECT_EQ(Hall()->GetTreasureDialog(), nullptr);
}

// The hall's two dialog sets share the one dialog layer: opening a dialog of one closes the other's.
TEST_F(StateCommunityHallTest, ADialogOfOneSetClosesTheDialogsOfTheOther) {
    Enter();
    // The information menu's exchange entry.
    ASSERT_TRUE(Click("hallhouse"));
    ASSERT_TRUE(Click("Formal_Pop1"));
    EXPECT_TRUE(Hall()->PanelDialogs().IsOpen(CPanelDialogSet::EXCHANGE_AWARD));
    ui.Frames(2);
    // A mail asked for by another dialog takes its place, and the screen: the bar is out of reach.
    Hall()->ItemDialogs().OpenMail(std::string());
    EXPECT_FALSE(Hall()->PanelDialogs().AnyOpen());
    ui.Frames(2);
    ASSERT_TRUE(Hall()->ItemDialogs().IsOpen(CItemDialogSet::MAIL));
    EXPECT_FALSE(ui.CanClick("hallhouse"));
    Hall()->PanelDialogs().OpenOptions();
    EXPECT_FALSE(Hall()->ItemDialogs().AnyOpen());
    ui.Frames(2);
    ASSERT_TRUE(Hall()->PanelDialogs().IsOpen(CPanelDialogSet::OPTIONS));
    Hall()->ItemDialogs().OpenBabyInfo();
    EXPECT_FALSE(Hall()->PanelDialogs().AnyOpen());
    EXPECT_TRUE(Hall()->ItemDialogs().IsOpen(CItemDialogSet::BABY_INFO));
    ui.Frames(2);
    // The lobby panel's partner button stays hidden for good: no partner dialog opens from here.
    std::string why;
    EXPECT_FALSE(ui.CanClick("partner", &why));
    EXPECT_NE(why.find("hidden"), std::string::npos) << why;
    EXPECT_FALSE(Hall()->PartnerDialogs().AnyOpen());
}

// The profile's bangle link opens the bangle display of a player the hall knows and hands it the
// server's answers; a display that closes with the bangle choice left behind opens a fresh one and
// closes the bag; for a player the hall does not know nothing opens.
TEST_F(StateCommunityHallTest, TheProfilesBangleLinkOpensTheBangleDisplayForAKnownPlayer) {
    CDlgResult result;
    Enter();
    ToDance(true);
    CPlayerInfo record;
    std::snprintf(record.name, sizeof record.name, "%s", "小舞");
    CPlayerMgr::Instance()->AddPlayer(record, false, true);
    auto* list = dynamic_cast<CCtlReportList*>(FindControl("AllUserList"));
    ASSERT_NE(list, nullptr);
    auto display = [&] { return dynamic_cast<CBangleSystemShowDlg*>(Hall()->ItemDialogs().Get(CItemDialogSet::BANGLE_SHOW)); };
    // The profile from the player list's row menu; the link sits on its achievement tab.
    auto openBangleLink = [&](const char* name) {
        list->DeleteAllItems();
        const int32_t row = list->AddRow(name, false);
        ui.Frame();
        ASSERT_TRUE(ui.RightClickRow("AllUserList", row));
        ASSERT_TRUE(Click("PopBtn_Info"));
        ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlayerInfoDialog() && Hall()->GetPlayerInfoDialog()->IsOpened(); }));
        EXPECT_FALSE(ui.CanClick("BtnBangleDlg"));
        ASSERT_TRUE(Click("playerTabCheck1"));
        ASSERT_TRUE(Click("BtnBangleDlg"));
    };
    ASSERT_NO_FATAL_FAILURE(openBangleLink("小舞"));
    ASSERT_TRUE(RunUntil([&] { return display() != nullptr; }));
    EXPECT_EQ(Hall()->GetPlayerInfoDialog(), nullptr);
    EXPECT_EQ(result.m_nResult, 0);
    ui.Frames(2);
    EXPECT_EQ(display()->GetPlayerName(), "小舞");
    plat::CMsg counts(CBangleSystemShowDlg::MSG_SHOW_ACK);
    counts << uint32_t{0} << uint32_t{1} << uint32_t{2} << uint32_t{3} << uint32_t{0};
    peer.Send(counts);
    ASSERT_TRUE(RunUntil([&] { return display()->GetCounts().categoryZero == 3u; }));

    result.m_nResult = CBangleSystemShowDlg::CHOICE_CODE;
    ASSERT_TRUE(Click("ShowBtnClose"));
    ASSERT_TRUE(RunUntil([&] { return result.m_nResult == 0; }));
    ASSERT_NE(display(), nullptr);
    EXPECT_EQ(display()->GetCounts().categoryZero, 0u);
    ui.Frames(2);
    ASSERT_TRUE(Click("ShowBtnClose"));
    ASSERT_TRUE(RunUntil([&] { return display() == nullptr; }));

    ASSERT_NO_FATAL_FAILURE(openBangleLink("路人"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlayerInfoDialog() == nullptr; }));
    ui.Frames(2);
    EXPECT_EQ(display(), nullptr);
    EXPECT_EQ(result.m_nResult, 0);

    // A display asked for over the open bag (no button of the hall's reaches it while the bag holds
    // the screen): its reopening closes the bag.
    ASSERT_TRUE(Click("ItemsButton"));
    ASSERT_TRUE(Hall()->ItemDialogs().IsOpen(CItemDialogSet::ITEM_BAG));
    ui.Frames(2);
    CPlayerMgr::Instance()->targetName = "小舞";
    Hall()->ItemDialogs().OpenBangleShow();
    ASSERT_NE(display(), nullptr);
    ui.Frames(2);
    result.m_nResult = CBangleSystemShowDlg::CHOICE_CODE;
    ASSERT_TRUE(Click("ShowBtnClose"));
    ASSERT_TRUE(RunUntil([&] { return result.m_nResult == 0; }));
    EXPECT_NE(display(), nullptr);
    EXPECT_FALSE(Hall()->ItemDialogs().IsOpen(CItemDialogSet::ITEM_BAG));
}

TEST_F(StateCommunityHallTest, InlineRepliesStoreTheRainbowTaskShowTheAngelRankAndLeaveForTheRichList) {
    Enter();
    ToDance(true);
    CMsg refused(CStateCommunityHall::MSG_RAINBOW_TASK_OPEN_ACK);
    refused << int32_t{-1};
    peer.Send(refused);
    ASSERT_TRUE(RunUntil([&] { return BoxText() == "数据库错误"; }));
    CloseBox();
    CMsg opened(CStateCommunityHall::MSG_RAINBOW_TASK_OPEN_ACK);
    opened << int32_t{0} << uint8_t{3} << uint8_t{1} << uint8_t{2} << uint8_t{4} << int32_t{5} << int32_t{6} << int32_t{7};
    peer.Send(opened);
    // The bonus percentage, the red count and the cool-down minutes; the task's dialog opens.
    ASSERT_TRUE(RunUntil([&] { return CPlayerMgr::Instance()->rainbowTimeLimit == 7; }));
    EXPECT_EQ(CPlayerMgr::Instance()->rainbowColour, 3);
    EXPECT_EQ(CPlayerMgr::Instance()->rainbowMission, 2);
    EXPECT_EQ(CPlayerMgr::Instance()->rainbowBase, 5);
    EXPECT_EQ(CPlayerMgr::Instance()->rainbowValue, 6);
    EXPECT_TRUE(Hall()->PanelDialogs().IsOpen(CPanelDialogSet::RAINBOW));
    // Another player's angel rank is not the own one; a short answer changes nothing.
    CMsg other(CStateCommunityHall::MSG_ANGEL_INFO_ACK);
    other << int32_t{0} << int32_t{1} << int32_t{88} << std::string("别人");
    CMsg cut(CStateCommunityHall::MSG_ANGEL_INFO_ACK);
    cut << int32_t{0} << int32_t{1};
    CMsg own(CStateCommunityHall::MSG_ANGEL_INFO_ACK);
    own << int32_t{0} << int32_t{1} << int32_t{42} << std::string();
    for (CMsg* msg : {&other, &cut, &own}) peer.Send(*msg);
    ASSERT_TRUE(RunUntil([&] { return Text("charduanwei") == "42"; }));
    CMsg rich(CStateCommunityHall::MSG_RICH_VALUE_NTF);
    rich << uint32_t{1};
    peer.Send(rich);
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetTargetState() == 17; }));
    EXPECT_EQ(CUserSettings::Instance()->m_byWebPageKind, 4);
    EXPECT_TRUE(Hall()->IsLeaving());
}

// The configuration the hall asked for with 2071 arrives in pieces: once whole it is written and
// read again, so the songs of the folder's song list that it names can be played.
TEST_F(StateCommunityHallTest, TheServerConfigurationInPiecesIsStoredAndItsSongsListed) {
    Enter();
    const std::vector<uint8_t> songs = BuildSongList({MakeSong(5, 2, "新歌")});
    std::filesystem::create_directories("music");
    std::ofstream("music/Songlist.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(songs.data()), static_cast<std::streamsize>(songs.size()));
    ServerConfigBody body = MakeServerConfigBody(7);
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(5)};
    const CServerConfig& config = *CServerConfig::Instance();
    EXPECT_EQ(CServerConfig::FindSongByNumber(5, config.GetLists(SONG_MODE_DANCE).playable), nullptr);
    for (CMsg& piece : ClientInfoMsgs(BuildServerConfigImage(body, ServerConfigKey()), 40)) peer.Send(piece);
    ASSERT_TRUE(RunUntil([&] { return config.GetVersion() == 7; }));
    EXPECT_NE(CServerConfig::FindSongByNumber(5, config.GetLists(SONG_MODE_DANCE).playable), nullptr);
    EXPECT_TRUE(std::filesystem::exists("serverconfig.dat"));
}

TEST_F(StateCommunityHallTest, TheListTabsSwitchListsAPickedRowAddressesAWhisperAndTheViewsSwap) {
    Enter();
    ToDance(true);
    struct Tab {
        const char* button;
        const char* list;
        int tab;
    };
    for (const Tab& t : {Tab{"FriendButton", "FriendList", 1}, Tab{"BlacklistButton", "BlackList", 3},
                         Tab{"FamilyButton", "FamilyList", 2}, Tab{"AllUserButton", "AllUserList", 0}}) {
        ASSERT_TRUE(Click(t.button));
        EXPECT_EQ(Hall()->GetListTab(), t.tab) << t.button;
        for (const char* list : {"AllUserList", "FriendList", "FamilyList", "BlackList"})
            EXPECT_EQ(Shown(list), std::string(list) == t.list) << t.button << " " << list;
        EXPECT_TRUE(dynamic_cast<CCtl3StateButton*>(FindControl(t.button))->IsChecked()) << t.button;
        EXPECT_EQ(Shown("qingMiDu"), t.tab == 1) << t.button;
    }
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "自己");
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    auto* list = dynamic_cast<CCtlReportList*>(FindControl("AllUserList"));
    auto* edit = dynamic_cast<CCtlEdit*>(FindControl("ChatEdit"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(edit, nullptr);
    list->DeleteAllItems();
    const int32_t other = list->AddRow("舞者", false);
    const int32_t self = list->AddRow("自己", false);
    ui.Frame();
    ASSERT_TRUE(ui.ClickRow("AllUserList", other));
    EXPECT_EQ(edit->GetText(), "[舞者] ");
    edit->SetText("");
    ASSERT_TRUE(ui.ClickRow("AllUserList", self));
    EXPECT_EQ(edit->GetText(), "");

    // The panel opens on its list view: the avatar button shows the avatar, the list button the list.
    EXPECT_FALSE(ui.CanClick("AvtShow"));
    ASSERT_TRUE(Click("ListShow"));
    EXPECT_TRUE(Shown("AvtShow"));
    EXPECT_FALSE(Shown("ListShow"));
    EXPECT_FALSE(Shown("AvatarShow"));
    ui.Frames(2);
    ASSERT_TRUE(Click("AvtShow"));
    EXPECT_TRUE(Shown("ListShow"));
    EXPECT_FALSE(Shown("AvtShow"));
    // Held while the view turns, then free again.
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("ListShow"); }, 10));
    EXPECT_TRUE(Shown("AvatarShow"));
}

// Friend notices that came while another screen was shown wait behind the panel's friend tab,
// with its icons shown from the start.
TEST_F(StateCommunityHallTest, NoticesQueuedOnAnotherScreenShowTheirIconsAndOpenFromTheFriendTab) {
    std::unique_ptr<CFriendNoticeQueue> notices;
    if (CFriendNoticeQueue::Instance() == nullptr) notices = std::make_unique<CFriendNoticeQueue>();
    CFriendNoticeQueue& queue = *CFriendNoticeQueue::Instance();
    queue.Clear();
    Enter([&] {
        peer.Send(plat::CMsg(CFriendNoticeQueue::MSG_FRIEND_NOTICE) << std::string("阿甲"));
        ASSERT_TRUE(RunUntil([&] { return queue.GetCount() == 1; }));
    });
    ToDance(true);
    EXPECT_TRUE(Shown("FriendNotice"));
    EXPECT_TRUE(Shown("lbl_friendbold"));
    ASSERT_TRUE(Click("FriendButton"));
    EXPECT_TRUE(Hall()->PanelDialogs().IsOpen(CPanelDialogSet::FRIEND_NOTICE));
    EXPECT_FALSE(Shown("lbl_friendbold"));
    ui.States().Release();  // the hall goes before the queue
    queue.Clear();
}

// The keys over the dance place reach the chat: Enter gives the chat box the typing.
TEST_F(StateCommunityHallTest, EnterInTheDancePlaceGivesTheChatBoxTheTyping) {
    CChatSysMgr chat;
    Enter();
    ToDance(true);
    auto* edit = dynamic_cast<CCtlEdit*>(FindControl("ChatEdit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(Ctl2D::GetFocusedEdit(), edit);
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_EQ(Ctl2D::GetFocusedEdit(), edit);
    ui.States().Release();  // the hall lets the chat go before the chat manager ends
}

TEST_F(StateCommunityHallTest, ThePlacesMenusFlyToTheDancePlaceAndLeaveItForTheAvatarPlace) {
    Enter();
    ASSERT_TRUE(Click("hallrank"));
    EXPECT_TRUE(Shown("Apply_Pop_Menu"));
    EXPECT_FALSE(Shown("Formal_Pop_Menu"));
    ExpectFirstDance();
    ASSERT_TRUE(Click("Apply_Pop0"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_DANCE && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    AnswerTheBag();
    CloseActivityPanel();
    // From the lobby panel one menu replaces the other; the dance entry is off.
    ASSERT_TRUE(Click("lobbyrank"));
    EXPECT_TRUE(FindControl("Apply_Pop0")->IsDisabled());
    ASSERT_TRUE(Click("lobbyhouse"));
    EXPECT_TRUE(Shown("Formal_Pop_Menu"));
    EXPECT_FALSE(Shown("Apply_Pop_Menu"));
    // The avatar entry leaves the panel; the flight holds the screen.
    ASSERT_TRUE(Click("lobbyrank"));
    ASSERT_TRUE(Click("Apply_Pop1"));
    EXPECT_EQ(ui.States().m_nHallAction, 41);
    EXPECT_EQ(Hall()->GetTargetState(), 14);
    EXPECT_EQ(Hall()->GetFlightState(), 1);
    EXPECT_FALSE(ui.CanClick("lobbyhouse"));
}

// The play zone: the flight lands with the carnival panel, whose treasure-house choice opens the
// house (which asks for its state); the house closed there, the camera flies back to the
// overview. At another place the menu entry opens the panel where the player stands.
TEST_F(StateCommunityHallTest, ThePlayZoneCarnivalOpensTheTreasureHouseAndClosingItFliesBack) {
    CDlgResult result;
    Enter();
    ASSERT_TRUE(Click("hallrank"));
    ASSERT_TRUE(Click("Apply_Pop3"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetCarnivalDialog() != nullptr; }));
    EXPECT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_PLAYZONE);
    ui.Frames(2);
    peer.Expect(63201);
    ASSERT_TRUE(Click("RefineCheck"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetTreasureDialog() != nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Hall()->GetCarnivalDialog(), nullptr);
    EXPECT_EQ(result.m_nResult, CCarnieDlg::CHOICE_TREASURE_HOUSE);
    ASSERT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_PLAYZONE);
    ASSERT_TRUE(Click("close"));
    ASSERT_NO_FATAL_FAILURE(ExpectFlightBack([&] { return Hall()->GetTreasureDialog() == nullptr; }));
    // Away from the overview the entry opens the panel at once; cancelled, nothing else opens.
    ASSERT_TRUE(Click("hallrank"));
    ASSERT_TRUE(Click("Apply_Pop1"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_AVATAR; }));
    ASSERT_TRUE(Click("hallrank"));
    ASSERT_TRUE(Click("Apply_Pop3"));
    ui.Frames(2);
    ASSERT_NE(Hall()->GetCarnivalDialog(), nullptr);
    ASSERT_TRUE(Click("carnieCancel"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetCarnivalDialog() == nullptr; }));
    EXPECT_EQ(Hall()->GetTreasureDialog(), nullptr);
    EXPECT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_AVATAR);
}

// The carnival's synthesis choice opens the synthesis dialog; its refine button brings the
// server's notice, which swaps it for the refine dialog; the refine dialog closed hands back to a
// new synthesis dialog, and that one closed at the play zone flies back. The love-tree choice opens
// the love tree, which flies back as well.
TEST_F(StateCommunityHallTest, TheCarnivalsCraftChoicesOpenTheSynthesisAndTheLoveTree) {
    CDlgResult result;
    Enter();
    ASSERT_NO_FATAL_FAILURE(ToCarnival());
    peer.Expect(CRefineExDlg::MSG_INFO_REQ);
    ASSERT_TRUE(Click("carnieCheck0"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetSynthesisDialog() != nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Hall()->GetCarnivalDialog(), nullptr);
    EXPECT_EQ(result.m_nResult, CCarnieDlg::CHOICE_REFINE_EX);
    ui.Frames(2);
    peer.Expect(CRefineExDlg::MSG_OPEN_REFINE_REQ);
    ASSERT_TRUE(Click("ButtonRefine"));
    ASSERT_TRUE(peer.WaitDone());
    // The notice: the refine dialog opens, the synthesis dialog goes (asking for the own record).
    // (The scripted peer keeps its steps in order: the notice goes out before the request is awaited.)
    peer.Send(plat::CMsg(19005));
    peer.Expect(CRefineExDlg::MSG_USER_INFO_REQ);
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRefineDialog() != nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Hall()->GetSynthesisDialog(), nullptr);
    ui.Frames(2);
    peer.Expect(CRefineExDlg::MSG_INFO_REQ);
    ASSERT_TRUE(Click("closes"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRefineDialog() == nullptr && Hall()->GetSynthesisDialog() != nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_PLAYZONE);
    ui.Frames(2);
    peer.Expect(CRefineExDlg::MSG_USER_INFO_REQ);
    ASSERT_TRUE(Click("ButtonClose"));
    // The flight back is asked for in the frame that deletes the dialog; later frames start it.
    ASSERT_NO_FATAL_FAILURE(ExpectFlightBack([&] { return Hall()->GetSynthesisDialog() == nullptr; }));
    ASSERT_TRUE(peer.WaitDone());

    ASSERT_NO_FATAL_FAILURE(ToCarnival());
    peer.Expect(CLoveTreeDlg::MSG_INFO_REQ);
    ASSERT_TRUE(Click("carnieCheck1"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetLoveTreeDialog() != nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Hall()->AnyHallDialogOpen());
    ui.Frames(2);
    peer.Expect(CLoveTreeDlg::MSG_USER_INFO_REQ);
    ASSERT_TRUE(Click("TreeBtnClose"));
    ASSERT_NO_FATAL_FAILURE(ExpectFlightBack([&] { return Hall()->GetLoveTreeDialog() == nullptr; }));
    ASSERT_TRUE(peer.WaitDone());
}

// The carnival's rainbow entry asks for the tasks and opens their dialog at the play zone without
// flying back; the answer replaces it with the task the server holds, and the dialog closed at
// the play zone flies back.
TEST_F(StateCommunityHallTest, TheCarnivalsRainbowChoiceOpensTheTaskDialogAtThePlayZone) {
    CDlgResult result;
    Enter();
    ASSERT_NO_FATAL_FAILURE(ToCarnival());
    // The rainbow entry is on the carousel's last page: a press on the page bar's track past the
    // handle turns a whole page of two.
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("emblem_scroll"); }));
    auto* bar = dynamic_cast<CCtlScrollBar*>(FindControl("emblem_scroll"));
    ASSERT_NE(bar, nullptr);
    const plat::RECT track = bar->GetTrack();
    const float middle = static_cast<float>(bar->m_rcDisplay.bottom - bar->m_rcDisplay.top) / 2.0f;
    const plat::D3DXVECTOR2 end = bar->ToScreen({static_cast<float>(track.left + (track.right - track.left) * 3 / 4), middle});
    ASSERT_TRUE(ui.ClickAt(static_cast<int>(end.x), static_cast<int>(end.y)));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetCarnivalDialog()->GetPage() == CCarnieDlg::kLastPage; }, 5));
    peer.Expect(CCarnieDlg::MSG_RAINBOW_TASK_REQ);
    ASSERT_TRUE(Click("carnieCheck1"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetCarnivalDialog() == nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Hall()->PanelDialogs().IsOpen(CPanelDialogSet::RAINBOW));
    ui.Frames(5);
    EXPECT_EQ(Text("RainbowDlgRedTimesBG"), "0");
    EXPECT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_PLAYZONE);
    EXPECT_NE(ui.States().m_nHallAction, 15);

    CMsg opened(CStateCommunityHall::MSG_RAINBOW_TASK_OPEN_ACK);
    opened << int32_t{0} << uint8_t{3} << uint8_t{1} << uint8_t{2} << uint8_t{4} << int32_t{5} << int32_t{6} << int32_t{7};
    peer.Send(opened);
    ASSERT_TRUE(RunUntil([&] { return CPlayerMgr::Instance()->rainbowTimeLimit == 7; }));
    ui.Frames(2);
    EXPECT_TRUE(Hall()->PanelDialogs().IsOpen(CPanelDialogSet::RAINBOW));
    EXPECT_EQ(Text("RainbowDlgRedTimesBG"), "6");
    ASSERT_TRUE(Click("RainbowDlg_Close"));
    ASSERT_NO_FATAL_FAILURE(ExpectFlightBack([&] { return !Hall()->PanelDialogs().IsOpen(CPanelDialogSet::RAINBOW); }));
}

// The carnival's angel entry: the angel gifts on the first visit, which lead to the well (its
// status asked for through the hall, which also hands it the answer); the well closed at the play
// zone, the camera flies back. The next visit opens the well at once.
TEST_F(StateCommunityHallTest, TheCarnivalsAngelEntryLeadsThroughTheGiftsToTheWell) {
    CDlgResult result;
    Enter();
    ASSERT_NO_FATAL_FAILURE(ToCarnival());
    peer.Expect(angel::MSG_GIFT_LIST_REQ);
    ASSERT_TRUE(Click("carnieCheck"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Hall()->GetAngelChain().Current(), CAngelChain::STEP_GIFT);
    EXPECT_EQ(result.m_byFirstVisit, 0);
    EXPECT_TRUE(Hall()->AnyHallDialogOpen());
    peer.Expect(angel::MSG_STATUS_REQ);
    ASSERT_TRUE(Click("GiftOK"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetAngelChain().Current() == CAngelChain::STEP_WISH && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Send(angel::WriteStatus(0, angel::Status{2, 150, 3, 420, 6, 0}));
    ASSERT_TRUE(RunUntil([&] { return Text("wishpointb0") == "(420/600)"; }));
    ASSERT_TRUE(Click("Wishclose"));
    ASSERT_TRUE(RunUntil([&] { return !Hall()->GetAngelChain().AnyOpen(); }));
    EXPECT_EQ(ui.States().m_nHallAction, 15);
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_OVERVIEW; }));
    ASSERT_NO_FATAL_FAILURE(ToCarnival());
    peer.Expect(angel::MSG_STATUS_REQ);
    ASSERT_TRUE(Click("carnieCheck"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Hall()->GetAngelChain().Current(), CAngelChain::STEP_WISH);
}

// A written wish in the hall, answered by the demo server's angel at once (while the confirmation
// is still closing): the award box comes up over the angel's page, shows the item's text, and
// closing it leaves the angel's page usable.
TEST_F(StateCommunityHallTest, AConfirmedWishBringsUpTheAwardBoxOverTheAngelsPage) {
    CDlgResult result;
    result.m_byFirstVisit = 0;
    CDemoAngel demo;
    for (uint16_t id : {angel::MSG_STATUS_REQ, angel::MSG_WISH_REQ})
        peer.Answer(id, [&demo](plat::CMsg& msg) {
            std::vector<plat::CMsg> out;
            std::string problem;
            EXPECT_TRUE(demo.Handle(msg, out, problem)) << problem;
            return out;
        });
    Enter();
    ASSERT_NO_FATAL_FAILURE(ToCarnival());
    ASSERT_TRUE(Click("carnieCheck"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetAngelChain().Current() == CAngelChain::STEP_WISH; }));
    ASSERT_TRUE(RunUntil([&] { return Text("wishpointb0") == "(420/600)"; }));
    ASSERT_TRUE(Click("EnterPool"));
    ASSERT_TRUE(Click("poolbcheck"));
    ASSERT_TRUE(Click("wishpoolok"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetAngelChain().Current() == CAngelChain::STEP_ANGEL; }));
    ASSERT_TRUE(RunUntil([&] { return Shown("AngelHeart2"); }));
    EXPECT_EQ(result.m_nResult, 1);

    ASSERT_TRUE(Click("MakeOneWish"));
    ASSERT_TRUE(OnScreen("WinMakeWish"));
    ui.Type("content", "wish");
    ASSERT_TRUE(Click("wishput"));
    ASSERT_TRUE(RunUntil([&] { return OnScreen("Dialog-OK"); }));
    ASSERT_TRUE(Click("Dialog-OK"));
    ASSERT_TRUE(RunUntil([&] { return OnScreen("closebaoxiang"); }, 200)) << BoxText();
    CNoticeDlg* box = ui.Mgr().GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetKind(), 9);
    EXPECT_EQ(Text("LabelAngel"), "许愿成功啦！您获得了演示礼服,快去邮箱领取吧，暗天使虔诚度增加1点，光天使虔诚度降低5点");
    EXPECT_EQ(Hall()->GetAngelChain().Current(), CAngelChain::STEP_ANGEL);
    // The box stays up on its own; its close button takes it down and the page is usable again.
    ui.Frames(30);
    EXPECT_TRUE(OnScreen("closebaoxiang"));
    ASSERT_TRUE(Click("closebaoxiang"));
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    EXPECT_EQ(Hall()->GetAngelChain().Current(), CAngelChain::STEP_ANGEL);
    EXPECT_TRUE(OnScreen("WinAngel"));
    EXPECT_FALSE(FindControl("WinAngel")->IsDisabled());
    EXPECT_FALSE(OnScreen("WinMakeWish"));
}

// Landing at home: the house button the cohabitation id calls for (both hidden while a busy
// flight does not know it yet); the love house instead when the player asked for it, except on
// the way home from the dance place.
TEST_F(StateCommunityHallTest, AHomeLandingShowsTheHouseButtonOrGoesToTheLoveHouseWhenAskedFor) {
    CRoomMemberData house;
    Enter();
    struct Case {
        int route;
        bool busy;
        int32_t houseState;
        bool create, into;
    };
    const Case cases[] = {{7, false, 0, true, false}, {7, false, 9, false, true},  {7, false, -1, false, true},
                          {42, false, 0, true, false}, {16, true, -1, false, false}, {27, true, 0, true, false},
                          {32, true, 9, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        house.cohabit.id = c.houseState;
        ui.States().m_nRouteViaHall = c.busy ? 1 : 0;
        ui.States().m_nHallAction = c.route;
        Hall()->ArriveAtPlace();
        EXPECT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_HOME);
        EXPECT_EQ(Shown("Createhouse"), c.create);
        EXPECT_EQ(Shown("Intohouse"), c.into);
        EXPECT_EQ(ui.States().m_nRouteViaHall, 0);
        EXPECT_FALSE(Hall()->IsLeaving());
    }
    house.pendingByte = 1;
    ui.States().m_nHallAction = 42;
    Hall()->ArriveAtPlace();
    EXPECT_FALSE(Hall()->IsLeaving());
    EXPECT_EQ(house.pendingByte, 1);
    ui.States().m_nHallAction = 7;
    Hall()->ArriveAtPlace();
    EXPECT_TRUE(Hall()->IsLeaving());
    EXPECT_EQ(Hall()->GetTargetState(), 26);
    EXPECT_EQ(house.pendingByte, 0);
}

// "Intohouse" asks the server to enter (13005); its yes (13006 code 0) with a house of the second
// kind in the third district leads through the fade into the love house, which builds scene 40
// with the task board at the kind's place, shows only "LabStarLight" and the help window, and asks
// for the VIP states (once per panel), the mail box, the player and the item bag.
TEST_F(StateCommunityHallTest, IntoHouseLeadsIntoTheLoveHouseOnTheServersYes) {
    CRoomMemberData house;
    CSceneMgr sceneMgr;
    CCameraMgr cameras;
    // The states go while the scene they hang in is still there.
    struct StatesFirst {
        UiSession& session;
        ~StatesFirst() { session.States().Release(); }
    } statesFirst{ui};
    loveHouseBuilt = true;
    CUserSettings::Instance()->SetConfigByte(7, 1);  // the house's help window
    CPlayerMgr::Instance()->guideTasks[501].state = 0;
    Enter();
    house.cohabit.id = 9;
    ui.States().m_nHallAction = 7;
    Hall()->ArriveAtPlace();
    ASSERT_TRUE(Shown("Intohouse"));

    peer.Expect(13005);
    ASSERT_TRUE(Click("Intohouse"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());

    CMsg yes(13006);
    yes << int32_t{0} << uint8_t{2} << std::string("甜蜜小屋") << uint8_t{3} << uint8_t{0} << int32_t{0} << int32_t{0}
        << uint8_t{0} << uint8_t{1} << uint8_t{1};
    HouseMemberFields partner;
    partner.name = "小甜心";
    WriteHouseMember(yes, partner);
    yes << int32_t{0};  // no plants
    // The peer's steps run in order: the answer goes out first. It asks for the house's data; the
    // house then asks for its own.
    peer.Send(yes);
    peer.Expect(13020);
    peer.Expect(17012);
    peer.Expect(17012);
    peer.Expect(6000).U8(1);
    peer.Expect(2000);
    peer.Expect(7017);
    auto inHouse = [&] { return dynamic_cast<CStateCohabitHouse*>(ui.States().GetState()); };
    ASSERT_TRUE(RunUntil([&] { return inHouse() && inHouse()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }))
        << peer.WaitDone(10).message() << " in state " << ui.States().GetCurStateId();
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ui.States().GetCurStateId(), CStateCohabitHouse::STATE_ID);
    CStateCohabitHouse& home = *inHouse();
    ASSERT_NE(home.Scene(), nullptr);
    EXPECT_EQ(home.Scene()->GetSceneId(), 40);
    ASSERT_NE(home.TaskBoard(), nullptr);
    const plat::D3DXVECTOR3& board = home.TaskBoard()->m_vLocalPosition;
    EXPECT_FLOAT_EQ(board.x, -331.59f);
    EXPECT_FLOAT_EQ(board.y, 72.38f);
    EXPECT_FLOAT_EQ(board.z, -33.3f);
    EXPECT_EQ(home.TaskState(), CStateCohabitHouse::TASK_ACTIVE);
    for (const char* district : {"LabMoonCity", "LabAngelCounty", "LabRainBow"}) EXPECT_FALSE(Shown(district)) << district;
    EXPECT_TRUE(Shown("LabStarLight"));
    EXPECT_TRUE(Shown("Win_help"));
    EXPECT_EQ(Text("housename"), "甜蜜小屋");
    ASSERT_NE(house.seats[1], nullptr);
    EXPECT_STREQ(house.seats[1]->name, "小甜心");
    EXPECT_EQ(house.seats[0], CPlayerMgr::Instance()->GetOwnPlayer());
}

// The love house's yes (13006 code 0) on the lobby panel. Asked for (the invitation's go-ahead,
// 13056, sends 13005), the hall goes at once without a fade; not asked for, it fades out first.
// Either way the guide task is asked for and the love house follows.
TEST_F(StateCommunityHallTest, TheLoveHousesYesOnTheLobbyPanelLeavesAtOnceWhenAskedFor) {
    CRoomMemberData house;
    Enter();
    ToDance(true);
    peer.Send(CMsg(13056) << int32_t{0});
    peer.Expect(13005);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(house.pendingByte, 1);
    ExpectLoveHouseAfterYes(false);
    EXPECT_EQ(house.pendingByte, 0);
}

TEST_F(StateCommunityHallTest, TheLoveHousesYesOnTheLobbyPanelFadesOutWhenNotAskedFor) {
    CRoomMemberData house;
    Enter();
    ToDance(true);
    ExpectLoveHouseAfterYes(true);
}

// No to moving in (the invited player agreed, 13001 code 0) asks for the guide task; at home the
// place closes and the camera flies back to the overview.
TEST_F(StateCommunityHallTest, NoToMovingInClosesTheHomePlace) {
    CRoomMemberData house;
    Enter();
    house.cohabit.id = 0;
    ui.States().m_nHallAction = 7;
    Hall()->ArriveAtPlace();
    ASSERT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_HOME);
    ui.States().m_nHallAction = 0;
    peer.Send(CMsg(13001) << int32_t{0} << std::string("小甜心"));
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(BoxText(), "小甜心已经同意与您同住，现在就去你们的新家看看吧。");
    peer.Expect(13020);
    ASSERT_TRUE(ui.AnswerBox("Dialog-No")) << BoxText();
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_OVERVIEW; }));
    EXPECT_FALSE(Hall()->IsLeaving());
}

// The bag update sets the loudspeaker tip of the chat's send button: the worn small loudspeaker
// with every count of it added up, or no loudspeaker.
TEST_F(StateCommunityHallTest, TheBagUpdateTellsTheLoudspeakersInTheSendButtonsTip) {
    Enter();
    ToDance(true);
    auto* send = dynamic_cast<CCtlElement*>(FindControl("ChatSendButton"));
    ASSERT_NE(send, nullptr);
    auto* tip = dynamic_cast<CCtlTipWindow*>(send->GetTip());
    ASSERT_NE(tip, nullptr);
    auto entry = [](CMsg& msg, uint16_t kind, uint32_t item, uint16_t count, uint8_t worn) {
        msg << kind << item << count << uint8_t{0} << std::string() << uint8_t{0} << std::string() << uint16_t{0} << worn;
    };
    CMsg bag(7018);
    bag << int32_t{0} << uint8_t{0} << int32_t{2};
    entry(bag, 4, 100000, 3, 1);
    entry(bag, 4, 100000, 2, 0);
    peer.Send(bag);
    ASSERT_TRUE(RunUntil([&] { return tip->GetTextLabel()->GetText() == "剩余小喇叭个数: 5"; }))
        << tip->GetTextLabel()->GetText();
    peer.Send(CMsg(7018) << int32_t{0} << uint8_t{0} << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return tip->GetTextLabel()->GetText() == "没有喇叭"; })) << tip->GetTextLabel()->GetText();
}

// The level prize waits while the activity panel of the first landing is up (a dialog of the
// state manager's, not of the hall's); the next bag update after it closed asks.
TEST_F(StateCommunityHallTest, APrizeNoticeWaitsForTheActivityPanel) {
    Enter();
    ExpectFirstDance();
    ASSERT_TRUE(Click("hallrank"));
    ASSERT_TRUE(Click("Apply_Pop0"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_DANCE && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    AnswerTheBag();
    ASSERT_NE(ui.States().GetOverlayDialog(), nullptr);
    const CMsg bag = CMsg(7018) << int32_t{0} << uint8_t{0} << int32_t{0};
    peer.Send(CMsg(2074) << uint32_t{20});
    peer.Send(bag);
    ui.Frames(20);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr) << BoxText();
    CloseActivityPanel();
    peer.Send(bag);
    ASSERT_TRUE(RunUntil([&] { return BoxText().find("20级") != std::string::npos; })) << BoxText();
}

// With the own profile open, a student's acceptance (4516, and 4507 after the own request) asks
// for the student list again so that the profile's student page follows.
TEST_F(StateCommunityHallTest, AStudentsAcceptanceRefreshesTheOpenProfilesStudents) {
    Enter();
    ToDance(true);
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    // Counted as they arrive, among the profile's own requests.
    std::atomic<int> studentLists{0};
    peer.Answer(4520, [&studentLists](plat::CMsg&) {
        ++studentLists;
        return std::vector<plat::CMsg>{};
    });
    ASSERT_TRUE(Click("DetailButton"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlayerInfoDialog() && Hall()->GetPlayerInfoDialog()->IsOpened(); }));
    peer.Send(CMsg(4516));
    ASSERT_TRUE(RunUntil([&] { return studentLists == 1; }));
    EXPECT_EQ(BoxText(), "回复消息已经向学员传递");
    CloseBox();
    peer.Send(CMsg(4507) << std::string("学员") << uint8_t{0} << uint8_t{0});
    ASSERT_TRUE(RunUntil([&] { return studentLists == 2; }));
    EXPECT_EQ(BoxText(), "玩家学员已经接受您的请求，已经成为您的学员");
}

// The house button opens the cohabitation chooser (the screen under it takes no second press); its
// invite choice leads into the invitation, which asks for the hall's players and hears their list.
TEST_F(StateCommunityHallTest, TheHouseButtonOpensTheCohabitationChooserAndItsInvitation) {
    Enter();
    ASSERT_TRUE(Click("Createhouse"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->CohabitDialogs().Chooser() != nullptr; }));
    ui.Frames(2);
    ASSERT_TRUE(Hall()->CohabitDialogs().Chooser()->IsCreated());
    EXPECT_FALSE(ui.CanClick("Createhouse"));
    peer.Expect(2010);
    ASSERT_TRUE(Click("invition"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->CohabitDialogs().Invitation() != nullptr; }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Hall()->CohabitDialogs().Chooser(), nullptr);
    UserListEntry guest;
    guest.name = "路人";
    guest.roomNumber = 255;
    peer.Send(UserListMsg({guest}));
    ASSERT_TRUE(RunUntil([&] {
        auto* list = dynamic_cast<CCtlReportList*>(FindControl("AllUserList"));
        return list && list->GetRowCount() == 1 && list->IsShown();
    }));
    ASSERT_TRUE(Click("close"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->CohabitDialogs().Invitation() == nullptr; }));
}

// The chooser's roommate choice opens the roommate board over the hall, which hears the post
// answers the hall receives.
TEST_F(StateCommunityHallTest, TheChoosersRoommateSearchOpensTheRoommateBoard) {
    CRecruitPostList posts;
    CRecruitPost post;
    post.postId = 31;
    std::snprintf(post.author, sizeof post.author, "%s", "舞者");
    posts.Add(post);
    Enter();
    ASSERT_TRUE(Click("Createhouse"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->CohabitDialogs().Chooser() != nullptr; }));
    ui.Frames(2);
    ASSERT_TRUE(Click("collection"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->CohabitDialogs().Search() != nullptr; }));
    ASSERT_TRUE(RunUntil([&] {
        auto* list = dynamic_cast<CCtlReportList*>(FindControl("CollectList"));
        return list && list->GetRowCount() == 1;
    }));
    EXPECT_EQ(Hall()->CohabitDialogs().Chooser(), nullptr);
    peer.Expect(CSearchRoommateDlg::MSG_POST_REQ).U32(31);
    ASSERT_TRUE(ui.ClickRow("CollectList", 0));
    ASSERT_TRUE(peer.WaitDone());
    peer.Send(plat::CMsg(CSearchRoommateDlg::MSG_POST_ACK) << int32_t{0} << std::string("一起跳舞"));
    ASSERT_TRUE(RunUntil([&] { return Text("LaunchName") == "舞者"; }));
    ASSERT_TRUE(Click("Close"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->CohabitDialogs().Search() == nullptr; }));
}

// Every route into the ranking place opens the rich list once; it asks for the list, and once it
// is closed the hall deletes it and the server learns how it was closed.
TEST_F(StateCommunityHallTest, RoutesIntoTheRankingPlaceOpenTheRichList) {
    Enter();
    for (int route : {1, 19, 24, 33, 40, 45}) {
        SCOPED_TRACE(route);
        ui.States().m_nHallAction = route;
        peer.Expect(CPlutocratDlg::MSG_LIST_REQ);
        Hall()->ArriveAtPlace();
        CPlutocratDlg* list = Hall()->GetRichListDialog();
        ASSERT_NE(list, nullptr);
        Hall()->ArriveAtPlace();
        EXPECT_EQ(Hall()->GetRichListDialog(), list);
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
        peer.Expect(CPlutocratDlg::MSG_VALUE_REQ).U32(1);
        ASSERT_TRUE(Click("PlutocratBtnRank"));
        ASSERT_TRUE(RunUntil([&] { return Hall()->GetRichListDialog() == nullptr && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
}

// The rich list's ranking button takes the player to the ranking boards: the hall fades out, the
// boards fade back in, and the board stays on screen after the track title has shown and faded.
TEST_F(StateCommunityHallTest, TheRichListsRankingButtonOpensTheBoardsOnAVisibleScreen) {
    std::unique_ptr<CSysMusic> music = CSysMusic::Instance() ? nullptr : std::make_unique<CSysMusic>();
    webBuilt = true;
    Enter();
    ui.States().m_nHallAction = 1;
    peer.Expect(CPlutocratDlg::MSG_LIST_REQ);
    Hall()->ArriveAtPlace();
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRichListDialog() != nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(CPlutocratDlg::MSG_VALUE_REQ).U32(1);
    ASSERT_TRUE(Click("PlutocratBtnRank"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetRichListDialog() == nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());

    CMsg go(CStateCommunityHall::MSG_RICH_VALUE_NTF);
    go << uint32_t{1};
    peer.Send(go);
    peer.Expect(55000).U32(0);
    peer.Expect(55014).U32(0);
    peer.Expect(55020);
    auto web = [&] { return dynamic_cast<CStateWeb*>(ui.States().GetState()); };
    ASSERT_TRUE(RunUntil([&] { return web() && web()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }))
        << peer.WaitDone(10) << " in state " << ui.States().GetCurStateId();
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(web()->GetKind(), CStateWeb::KIND_RANKING);
    // The hall's fade to black is turned back, and its blank box is gone.
    EXPECT_TRUE(ui.Mgr().IsFading());
    EXPECT_FALSE(ui.Mgr().IsFadedOut());
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);

    ui.Frames(70, 200);  // the fade in, the title's ten seconds and its own fade
    EXPECT_FALSE(ui.Mgr().IsFading());
    EXPECT_FALSE(CSysMusic::Instance()->m_bgmChanged);  // the title's fade has run
    for (const char* name : {"RankWin", "IntegrateRankList", "rankexit"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(OnScreen(name));
        EXPECT_EQ(FindControl(name)->m_dwColor >> 24, 0xFFu);  // drawn opaque, not faded with the title
    }
    // A tab asks for the own row and the first page of its board.
    peer.Expect(55014).U32(1);
    peer.Expect(55002).U32(0);
    ASSERT_TRUE(Click("LevelCheck"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    ui.States().Release();
}

// A flight that only carried another screen's request leaves for that screen when it lands: the
// family routes without a fade of their own, the others after one. Routes that only such a flight
// uses land nowhere without it.
TEST_F(StateCommunityHallTest, ABusyFlightLeavesForTheDeferredStateWhenItLands) {
    Enter();
    ui.States().m_nHallAction = 28;
    Hall()->ArriveAtPlace();
    EXPECT_FALSE(Hall()->IsLeaving());
    struct Case {
        int route, deferred;
        bool fades;
    };
    for (const Case& c : {Case{43, 23, false}, Case{18, 23, false}, Case{1, 14, true}}) {
        SCOPED_TRACE(c.route);
        ui.States().m_nRouteViaHall = 1;
        ui.States().m_nDeferredStateId = c.deferred;
        ui.States().m_nHallAction = c.route;
        Hall()->ArriveAtPlace();
        EXPECT_TRUE(Hall()->IsLeaving());
        EXPECT_EQ(Hall()->GetTargetState(), c.deferred);
        EXPECT_EQ(ui.States().m_nDeferredStateId, 0);
        EXPECT_EQ(ui.Mgr().IsFading(), c.fades);
    }
}

// From the web ranking state with route 48 the hall stands at the avatar place without a flight:
// the lobby panel's places button is off, the glows hidden, and the route stays pending, so the back
// handler does nothing. The hall is built behind a loading picture with the chat rows' SimSun font,
// and its flights run in single-path mode until it is left.
TEST_F(StateCommunityHallTest, RouteFortyEightShowsTheAvatarPlaceWithoutAFlight) {
    CCameraMgr cameras;
    ASSERT_TRUE(ui.StartState());
    ASSERT_TRUE(ui.RunUntilState(17));
    SetChatLineFont(0);
    ui.States().m_nHallAction = 48;
    ui.States().RequestState(CStateCommunityHall::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return Hall() && Hall()->GetSubState() == IState::SUB_RUNNING; }));
    EXPECT_EQ(Hall()->GetLoadingPictures().size(), 1u);
    EXPECT_EQ(GetChatLineFont(), ui.Env().Fonts().GetFont("SimSun", 0, 12, 14, false));
    EXPECT_EQ(cameras.m_bStopRequest, 1u);
    ui.Frames(20);
    EXPECT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_AVATAR);
    EXPECT_EQ(ui.States().m_nHallPage, CStateCommunityHall::PLACE_AVATAR);
    EXPECT_EQ(ui.States().m_nHallAction, 48);
    EXPECT_EQ(Hall()->GetFlightState(), 0);
    EXPECT_EQ(Hall()->GetScene()->GetHallPhase(), 9);
    EXPECT_TRUE(dynamic_cast<CCtlElement*>(FindControl("lobbyrank"))->IsDisabled());
    EXPECT_FALSE(Shown("guangyun0"));
    ASSERT_TRUE(ui.PressKey("Escape"));
    ui.Frames(5);
    EXPECT_EQ(Hall()->GetPlace(), CStateCommunityHall::PLACE_AVATAR);
    EXPECT_EQ(ui.States().m_nHallAction, 48);
    EXPECT_FALSE(Hall()->IsLeaving());
    // Leaving, even without the dance place, ends the mode for the screens after the hall.
    ui.States().RequestState(1);
    ASSERT_TRUE(ui.RunUntilState(1));
    EXPECT_EQ(cameras.m_bStopRequest, 0u);
}

// "MyHouse" leads into the own house the game's factory makes, which asks for the VIP level, the
// mailbox, the record, the bag and the garden, in this order.
TEST_F(StateCommunityHallTest, TheMyHouseButtonEntersTheOwnHouse) {
    ownHouseBuilt = true;
    Enter();
    peer.Expect(17008).AnyText();
    peer.Expect(6000).U8(1);
    peer.Expect(2000);
    peer.Expect(7017);
    peer.Expect(13041).U8(1);
    ASSERT_TRUE(Click("MyHouse"));
    auto house = [&] { return dynamic_cast<CStateMyHouse*>(ui.States().GetState()); };
    ASSERT_TRUE(RunUntil([&] { return house() && house()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }))
        << "in state " << ui.States().GetCurStateId();
    ASSERT_TRUE(peer.WaitDone());
}

// The dance place asks for the mailbox again every five minutes of the local clock while no
// mailbox is open, emptying the store for the answer to fill; leaving the hall empties it too.
// Back from the shop, the hall loads behind a picture and the lobby panel starts a new track.
TEST_F(StateCommunityHallTest, TheDancePlaceChecksTheMailEveryFiveMinutesAndLeavingEmptiesTheStore) {
    CMailStore mails;
    CSoundPlayer sound;
    sound.m_bgmOff = true;
    peer.Ignore(2100);  // the keep-alive, should a login of an earlier test have started it
    ASSERT_TRUE(ui.StartState());
    ASSERT_TRUE(ui.RunUntilState(14));
    // The opening requests of a hall that was not entered from the selection, then the panel's.
    peer.Expect(7589);
    peer.Expect(57009).Text("");
    for (uint16_t id : {2000, 7017, 13020, 11500, 11512, 2010, 2031}) peer.Expect(id);
    peer.Expect(2071).AndMore();
    peer.Expect(2117);
    ExpectFirstDance();
    ui.States().m_nHallAction = 9;  // the shop's way back: the flight from the avatar place
    ui.States().RequestState(CStateCommunityHall::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return Hall() && Hall()->GetSubState() == IState::SUB_RUNNING; }));
    EXPECT_EQ(Hall()->GetLoadingPictures().size(), 1u);
    EXPECT_TRUE(sound.m_bgmOff);
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_OVERVIEW; }));
    ASSERT_TRUE(Click("hallrank"));
    ASSERT_TRUE(Click("Apply_Pop0"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_DANCE && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(sound.m_bgmOff);
    AnswerTheBag();
    CloseActivityPanel();
    CMailHeader mail;
    mail.mailId = 5;
    mails.Put(mail);
    peer.Expect(CStateCommunityHall::MSG_MAIL_BOX_REQ).U8(1);
    ui.Frames(285, 1000);
    EXPECT_FALSE(peer.WaitDone(300));
    EXPECT_EQ(mails.GetCount(), 1);
    for (int second = 0; second < 30 && !peer.Done(); ++second) {
        ui.Frame(1000);
        CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(5);
    }
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(mails.GetCount(), 0);
    mails.Put(mail);
    ui.States().RequestState(1);
    ASSERT_TRUE(ui.RunUntilState(1));
    EXPECT_EQ(mails.GetCount(), 0);
}

// Route 8 has no flight: it lands at once with its notice and leaves for the server selection.
TEST_F(StateCommunityHallTest, RouteEightGoesBackToTheSelectionWithItsNotice) {
    Enter();
    // Another screen sets it before the hall takes off; GoToPlace does the same from here.
    Hall()->GoToPlace(8);
    ui.Frame();
    EXPECT_EQ(BoxText(), "退回服务器选择界面……");
    EXPECT_TRUE(Hall()->IsLeaving());
    EXPECT_EQ(Hall()->GetTargetState(), 2);
    EXPECT_EQ(ui.States().m_nHallAction, 0);
}

// The family entry of the panel's menu flies to the family screens through the hall: the panel's
// closing leaves the flight in its own phases, so that it lands through the hall's light steps
// (phases 3 and 4) instead of the way back to the overview (8 and 9).
TEST_F(StateCommunityHallTest, TheFamilyEntryOfThePanelFliesInItsOwnPhases) {
    Enter();
    ToDance(true);
    ASSERT_TRUE(Click("lobbyhouse"));
    ASSERT_TRUE(Click("Formal_Pop0"));
    EXPECT_EQ(ui.States().m_nHallAction, 43);
    std::set<int32_t> phases;
    ASSERT_TRUE(RunUntil([&] {
        const int32_t phase = ui.States().GetHallScene()->GetHallPhase();
        phases.insert(phase);
        return phase == 6;
    }));
    EXPECT_EQ(phases.count(8) + phases.count(9), 0u);
    EXPECT_GT(phases.count(3) + phases.count(4), 0u);
}

// The hall's places and task markers as boxes in one row across the middle of the overview, as
// the camera the hall places after the server selection shows them: (object, pack, mesh).
struct HallMarkerProp {
    int32_t object;
    const char* prop;
    const char* mesh;
};
constexpr HallMarkerProp kHallMarkerProps[] = {{3, "shop", "shop"},        {4, "dance", "dance"},
                                               {7, "exit", "exit"},        {32, "binqinlin", "binjilin"},
                                               {35, "bus1", "bus1"},       {39, "qiqiu", "qiqiu"},
                                               {41, "reqiqiu", "reqiqiu"}};

std::vector<FixtureEntry> HallMarkerFiles() {
    using V = plat::D3DXVECTOR3;
    const V eye(-193, 508, -674), at(-84, 274, -184);
    V forward = at - eye, up(0, 1, 0), right, above;
    plat::D3DXVec3Normalize(&forward, &forward);
    plat::D3DXVec3Cross(&right, &up, &forward);
    plat::D3DXVec3Normalize(&right, &right);
    plat::D3DXVec3Cross(&above, &forward, &right);
    std::vector<FixtureEntry> entries;
    const size_t count = std::size(kHallMarkerProps);
    for (size_t i = 0; i < count; ++i) {
        const HallMarkerProp& prop = kHallMarkerProps[i];
        const V middle = at + right * (60.0f * (static_cast<float>(i) - static_cast<float>(count - 1) / 2)) + above * 40.0f;
        SceneMeshBuilder box;
        box.Box(box.Material("marker.dds"), middle - V(15, 15, 15), middle + V(15, 15, 15));
        const std::string folder = std::string("scene\\Mapobj\\CommunityHall\\") + prop.prop + "\\";
        entries.push_back({folder + prop.mesh + ".msh", box.Write()});
        entries.push_back({folder + prop.prop + ".hrc", SceneSkeletonFile()});
    }
    return entries;
}

class StateCommunityHallPickTest : public StateCommunityHallTest {
protected:
    StateCommunityHallPickTest() : StateCommunityHallTest(HallMarkerFiles()) {}
    // The hall and its scene go while the loader and the scene graph they use are still there.
    ~StateCommunityHallPickTest() override {
        ui.States().Release();
        ui.States().DeleteHallScene();
    }
    // A click on the object where the overview shows it.
    bool Pick(int32_t object) {
        CScene* scene = ui.States().GetHallScene();
        if (!scene) {
            ADD_FAILURE() << "no hall scene";
            return false;
        }
        return ClickSceneObject(ui, ScenePicks(*scene), object);
    }

    LoginResources resources;  // the scene's meshes load through it
    CSceneMgr sceneMgr;
    CCameraMgr cameras;
};

// Clicks at the overview: a signed-up player is held in the hall, a task marker offers its task
// unless the task is done, and a place starts its flight with the panel back on its list view.
// An unannounced angel gift is told when the flight into the hall lands.
TEST_F(StateCommunityHallPickTest, OverviewClicksOfferTasksHoldASignedUpPlayerAndFlightsTellTheAngelGift) {
    CPartnerMgr partners;
    CAngelBadgeMgr badges;
    badges.m_bGiftFlag = 1;
    badges.m_nGiftCount = 2;
    Enter();
    EXPECT_EQ(BoxText(), "恭喜获得天使大礼包，请去邮箱查看");
    EXPECT_EQ(badges.m_bGiftFlag, 0);
    EXPECT_EQ(badges.m_nGiftCount, 0);
    CloseBox();

    CPlayerMgr& p = *CPlayerMgr::Instance();
    p.taskSlots[0].taskId = 105;  // its progress is record 1's
    p.taskSlots[1].taskId = 210;
    p.taskSlots[1].doneState = 2;
    p.taskSlots[3].taskId = -1;
    struct Case {
        int picked;
        const char* box;
        int32_t offered;
    };
    const Case cases[] = {{32, "任务已经完成，不能重复接受．", 0}, {39, "<no box>", 0}, {41, "<no box>", 0},
                          {35, "<no box>", 210}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        ASSERT_TRUE(Pick(c.picked));
        EXPECT_EQ(BoxText(), c.box);
        CDailyTaskDlg* task = Hall()->GetDailyTaskDialog();
        EXPECT_EQ(task ? task->GetTaskId() : 0, c.offered);
        if (ui.Mgr().GetMessageBox()) CloseBox();
        // The offer covers the hall: the player closes it before clicking on.
        if (task) {
            ASSERT_TRUE(ui.Click("CloseDailyTaskDlg"));
            ASSERT_TRUE(RunUntil([&] { return !ui.Mgr().IsDialogScreenOpen(); }));
        }
    }
    partners.SetSignedUp(true);
    for (int picked : {4, 7, 35}) {
        ASSERT_TRUE(Pick(picked)) << picked;
        EXPECT_EQ(BoxText(), "您正处于报名状态，请在大厅等候自动匹配对手。") << picked;
        EXPECT_EQ(ui.States().m_nHallAction, 0) << picked;
        CloseBox();
    }
    partners.SetSignedUp(false);
    HideControl("ListShow");
    ASSERT_TRUE(Pick(3));
    EXPECT_EQ(ui.States().m_nHallAction, 4);
    EXPECT_TRUE(Shown("ListShow"));
    EXPECT_FALSE(Shown("AvtShow"));
}

// The server's task progress moves the overview's markers: an accepted task shows its second or
// third marker while under way, and a finished one none.
TEST_F(StateCommunityHallTest, TheTaskMarkersFollowTheProgressAndAFinishedTaskShowsNone) {
    Enter();
    CPlayerMgr& p = *CPlayerMgr::Instance();
    p.ownPlayer = &dancer;
    // The categories' tasks of the day, as an earlier list left them.
    const int32_t ids[CTaskState::TASK_SLOTS] = {5, 105, 210, -1, -1};
    for (int k = 0; k < CTaskState::TASK_SLOTS; ++k) p.taskSlots[k] = TaskSlot{ids[k], {}, 0, 0};
    plat::CMsg progress(CStateCommunityHall::MSG_DAILY_TASK_NTF);
    progress << uint8_t{2} << int32_t{105} << uint8_t{2} << int32_t{210} << uint8_t{1};
    peer.Send(progress);
    ASSERT_TRUE(RunUntil([&] { return p.taskSlots[2].accepted == 1; }));
    ui.Frame();
    for (int marker = 0; marker < CStateCommunityHall::TASK_MARKERS; ++marker)
        EXPECT_EQ(Shown("task" + std::to_string(marker)), marker == 0 || marker == 8) << marker;
}

// The hall's own buttons: the couple's dialog is refused to a male player, the family bubble
// lists the open family items; the panel's detail button opens the own profile and its message
// box button the activity panel afresh.
TEST_F(StateCommunityHallTest, TheWeddingFamilyDetailAndMessageBoxButtons) {
    Enter();
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    own.gender = 1;
    CPlayerMgr::Instance()->ownPlayer = &own;
    ASSERT_TRUE(Click("wedding2"));
    EXPECT_EQ(BoxText(), "男生不能使用");
    CloseBox();
    // The family bubble shows once the server has told of open family items.
    EXPECT_FALSE(ui.CanClick("BnBubble"));
    peer.Send(plat::CMsg(7590) << int32_t{0} << int32_t{1} << uint32_t{9999});
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("BnBubble"); }));
    ASSERT_TRUE(Click("BnBubble"));
    EXPECT_EQ(BoxText(), "你的家族已开启家族道具：\n\n");
    CloseBox();
    CPlayerMgr::Instance()->ownPlayer = nullptr;
    ToDance(true);
    CPlayerMgr::Instance()->ownPlayer = &own;
    ASSERT_TRUE(Click("lobbywedding"));
    EXPECT_NE(dynamic_cast<CActiveDegreeDlg*>(ui.States().GetOverlayDialog()), nullptr);
    CloseActivityPanel();
    ASSERT_TRUE(Click("DetailButton"));
    EXPECT_NE(Hall()->GetPlayerInfoDialog(), nullptr);
    CPlayerMgr::Instance()->ownPlayer = nullptr;
}

// The overview's buttons say when the pointer comes over them and stay silent when pressed (the
// wedding pair keeps what its layout says); the place glows add their light to the hall.
TEST_F(StateCommunityHallTest, TheOverviewsButtonsSoundOnlyOnHoverAndItsGlowsAddLight) {
    Enter();
    for (const char* name : {"hallhouse", "hallrank", "hallset", "hallwedding", "hallRainbow", "lobbyrightsgame",
                             "lobbyTHouse", "hallexit", "shop1", "shop2", "MyHouse", "Createhouse", "Intohouse",
                             "BnBubble"}) {
        auto* button = dynamic_cast<CCtlButton*>(FindControl(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->m_bHoverSoundOn, 1) << name;
        EXPECT_EQ(button->m_bCommandSoundOn, 0) << name;
    }
    for (const char* name : {"wedding1", "wedding2"}) {
        auto* button = dynamic_cast<CCtlButton*>(FindControl(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->m_bCommandSoundOn, 1) << name;
    }
    for (int i = 0; i < CStateCommunityHall::GLOWS; ++i) {
        const CCtlBase* glow = FindControl("guangyun" + std::to_string(i));
        ASSERT_NE(glow, nullptr) << i;
        EXPECT_EQ(glow->GetBlendSource(), CCtlBase::kBlendSrcAlpha) << i;
        EXPECT_EQ(glow->GetBlendDest(), 1u) << i;
    }
}

// The mailbox the player closes leaves the icon that tells about the mail the server listed for
// it: the flashing one while a mail is unread, the plain one once every mail is read.
TEST_F(StateCommunityHallTest, AClosedMailboxLeavesTheFlashingIconOnlyForUnreadMail) {
    std::unique_ptr<CMailStore> store = CMailStore::Instance() ? nullptr : std::make_unique<CMailStore>();
    Enter();
    ToDance(true);
    // The mailbox asks the server for the list when it opens.
    auto read = std::make_shared<std::atomic<uint8_t>>(0);
    peer.Answer(CStateCommunityHall::MSG_MAIL_BOX_REQ, [read](plat::CMsg&) {
        return std::vector<plat::CMsg>{plat::CMsg(6001) << uint32_t{1} << uint8_t{0} << int32_t{3} << std::string("阿甲")
                                                        << std::string("你好") << std::string() << uint32_t{0}
                                                        << read->load()};
    });
    const struct {
        const char* icon;  // the one the player presses
        uint8_t read;
    } cases[] = {{"NotesButton", 0}, {"NotesButtonFlash", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        *read = c.read;
        ASSERT_TRUE(Click(c.icon));
        ASSERT_TRUE(RunUntil([&] {
            const CMailHeader* mail = CMailStore::Instance()->Find(3);
            return mail && mail->read == c.read && ui.CanClick("Close");
        }));
        ASSERT_TRUE(Click("Close"));
        ASSERT_TRUE(RunUntil([&] { return !Hall()->ItemDialogs().IsOpen(CItemDialogSet::MAIL); }));
        ui.Frame();
        const bool unread = c.read == 0;
        EXPECT_EQ(Shown("NotesButtonFlash"), unread);
        EXPECT_EQ(FindControl("NotesButtonFlash")->IsSelfDisabled(), !unread);
        EXPECT_EQ(Shown("NotesButton"), !unread);
        EXPECT_EQ(FindControl("NotesButton")->IsSelfDisabled(), unread);
    }
}

// On the server that allows only the dance place, the events panel opened at the overview (the
// activity panel the window's close button brings up asks for it) offers the mailbox: its mail
// button closes the panel and opens the mailbox.
TEST_F(StateCommunityHallTest, TheEventsPanelsMailButtonOpensTheMailboxAtTheOverviewOfServerEight) {
    Enter();
    struct ServerId {
        uint16_t& id = CRoomInfo::Instance()->channelGroup;
        uint16_t kept = id;
        ~ServerId() { id = kept; }
    } server;
    server.id = 8;  // as the selection leaves it for that server
    peer.Expect(61002);  // the panel's match list
    ui.States().OpenCloseDialog();
    auto* panel = dynamic_cast<CActiveDegreeDlg*>(ui.States().GetOverlayDialog());
    ASSERT_NE(panel, nullptr);
    panel->RequestFlag(CActiveDegreeDlg::REQ_MATCH) = 1;
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetEventsDialog() != nullptr && ui.CanClick("Mail"); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(CStateCommunityHall::MSG_MAIL_BOX_REQ);  // the mailbox asks for its list
    ASSERT_TRUE(Click("Mail"));
    ASSERT_TRUE(RunUntil([&] {
        return Hall()->GetEventsDialog() == nullptr && Hall()->ItemDialogs().IsOpen(CItemDialogSet::MAIL) && peer.Done();
    }));
    ASSERT_TRUE(peer.WaitDone());
    // Away from that server's overview the panel has no mail button.
    server.id = 1;
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("Close"); }));
    ASSERT_TRUE(Click("Close"));
    ASSERT_TRUE(RunUntil([&] { return !Hall()->ItemDialogs().IsOpen(CItemDialogSet::MAIL); }));
    peer.Expect(61002);
    ui.States().OpenCloseDialog();
    dynamic_cast<CActiveDegreeDlg*>(ui.States().GetOverlayDialog())->RequestFlag(CActiveDegreeDlg::REQ_MATCH) = 1;
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetEventsDialog() != nullptr && peer.Done(); }));
    ui.Frames(2);
    EXPECT_FALSE(Shown("Mail"));
}

// The profile's VIP link opens the VIP dialog for the profile's player, and the dialog hears the
// server through the hall; closing it with the VIP code left behind opens a new one, except for a
// player the player manager does not know.
TEST_F(StateCommunityHallTest, TheProfilesVipLinkOpensTheVipDialogWhichHearsTheServer) {
    CDlgResult result;
    Enter();
    ToDance(true);
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    ASSERT_TRUE(Click("DetailButton"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlayerInfoDialog() && Hall()->GetPlayerInfoDialog()->IsOpened(); }));
    // The link sits on the achievement tab.
    ASSERT_TRUE(Click("playerTabCheck1"));
    ASSERT_TRUE(Click("BtnVipSystem"));
    auto vip = [&] { return dynamic_cast<CVipSystemDlg*>(Hall()->ItemDialogs().Get(CItemDialogSet::VIP)); };
    ASSERT_TRUE(RunUntil([&] { return vip() && vip()->IsCreated(); }));
    EXPECT_EQ(Hall()->GetPlayerInfoDialog(), nullptr);
    EXPECT_EQ(vip()->GetTargetName(), "我");
    EXPECT_EQ(result.m_nResult, 0);
    peer.Send(plat::CMsg(CVipSystemDlg::MSG_INFO_ACK) << int32_t{0} << int32_t{6} << int32_t{0} << int32_t{0} << int32_t{1});
    ASSERT_TRUE(RunUntil([&] { return vip()->GetLevel() == 6; }));
    // The offer's box opens over the dialog, which stays.
    peer.Send(plat::CMsg(CVipSystemDlg::MSG_OFFER_ACK) << int32_t{1});
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    ui.Frames(5);
    ASSERT_NE(vip(), nullptr);
    CloseBox();

    result.m_nResult = 14;
    ASSERT_TRUE(Click("VipButtonClose"));
    ASSERT_TRUE(RunUntil([&] { return vip() && vip()->IsCreated() && vip()->GetLevel() == 0; }));
    EXPECT_EQ(result.m_nResult, 0);
    EXPECT_EQ(vip()->GetTargetName(), "我");

    CPlayerMgr::Instance()->targetName = "无名";
    result.m_nResult = 14;
    ASSERT_TRUE(Click("VipButtonClose"));
    ASSERT_TRUE(RunUntil([&] { return vip() == nullptr; }));
    EXPECT_EQ(result.m_nResult, 0);
    ui.Frames(2);
    EXPECT_EQ(vip(), nullptr);
}

// The wedding place's couple and close-friend dialogs share the panel dialogs' layer; each takes
// the screen while it is open, and its exit walks the hall back to the overview (route 13).
TEST_F(StateCommunityHallTest, TheWeddingButtonsOpenThePairDialogsAndTheirExitWalksBack) {
    Enter();
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    own.gender = 0;
    CPlayerMgr::Instance()->ownPlayer = &own;
    CPanelDialogSet& dialogs = Hall()->PanelDialogs();
    peer.Expect(2031);
    ASSERT_TRUE(Click("wedding2"));
    EXPECT_TRUE(dialogs.IsOpen(CPanelDialogSet::CLOSE_FRIEND));
    ASSERT_TRUE(RunUntil([&] { return peer.Done() && dialogs.Get(CPanelDialogSet::CLOSE_FRIEND)->IsOpened(); }));
    EXPECT_TRUE(peer.WaitDone());
    // The other wedding button lies under the open dialog.
    EXPECT_FALSE(ui.CanClick("wedding1"));
    ASSERT_TRUE(Click("weddingexit"));
    ASSERT_TRUE(RunUntil([&] { return !dialogs.IsOpen(CPanelDialogSet::CLOSE_FRIEND); }));
    EXPECT_EQ(ui.States().m_nHallAction, 13);
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_OVERVIEW && ui.CanClick("wedding1"); }));
    peer.Expect(2031);
    peer.Expect(7000).U32(0);
    peer.Expect(7017);
    ASSERT_TRUE(Click("wedding1"));
    EXPECT_TRUE(dialogs.IsOpen(CPanelDialogSet::COUPLE));
    ASSERT_TRUE(RunUntil([&] { return peer.Done() && dialogs.Get(CPanelDialogSet::COUPLE)->IsOpened(); }));
    EXPECT_TRUE(peer.WaitDone());
    ASSERT_TRUE(Click("weddingexit"));
    ASSERT_TRUE(RunUntil([&] { return !dialogs.IsOpen(CPanelDialogSet::COUPLE); }));
    EXPECT_EQ(ui.States().m_nHallAction, 13);
    EXPECT_EQ(Hall()->GetFlightState(), 1);
    CPlayerMgr::Instance()->ownPlayer = nullptr;
}

// The spouse asks for another ring while the couple dialog is open: the hall's question is the
// box shown (the dialog adds no notice over it), and its yes answers the spouse.
TEST_F(StateCommunityHallTest, TheSpousesRingRequestIsAskedWhileTheCoupleDialogIsOpen) {
    Enter();
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    own.gender = 0;
    CPlayerMgr::Instance()->ownPlayer = &own;
    OpenPairDialog("wedding1");
    peer.Send(plat::CMsg(6507) << int32_t{1} << uint8_t{0} << uint8_t{3});
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    ui.Frames(3);
    EXPECT_EQ(BoxText().rfind("您的另一半希望把戒指换为", 0), 0u) << BoxText();
    peer.Expect(6510).U8(1).U8(3).U8(0);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes")) << BoxText();
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    CPlayerMgr::Instance()->ownPlayer = nullptr;
}

// The close friends' page in the hall: the answers come from the server through the hall. An own
// ring number that is no close-friend ring shows no ring, and an equip answer naming a far-off
// badge says "error".
TEST_F(StateCommunityHallTest, TheCloseFriendsPageTakesOnlyItsRingsAndBadgesFromTheServer) {
    Enter();
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    std::snprintf(own.closeName, sizeof own.closeName, "%s", "小雨");
    own.gender = 0;
    own.profileByteB = 12;
    CPlayerMgr::Instance()->ownPlayer = &own;
    OpenPairDialog("wedding2");
    peer.Expect(6514);
    ASSERT_TRUE(Click("button5"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    auto* ring = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("RingAvt"));
    ASSERT_NE(ring, nullptr);
    plat::CMsg info(6515);
    info << int32_t{0} << uint32_t{77} << uint8_t{0} << uint8_t{2} << uint32_t{0} << uint8_t{9} << std::string("相伴")
         << std::string() << uint8_t{0} << uint8_t{0} << uint8_t{0};
    for (int i = 0; i < 5; ++i) info << uint32_t{0};
    info << uint32_t{0} << std::string("小雨") << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint32_t{0};
    for (int i = 0; i < 4; ++i) info << uint32_t{0};
    info << uint32_t{0};
    peer.Send(info);
    ASSERT_TRUE(RunUntil([&] { return Text("GGContent") == "相伴"; }));
    EXPECT_EQ(Text("RingNameChange"), "心心相印");
    EXPECT_EQ(ring->GetCurrentItem(), -1);
    for (const uint32_t badge : {100165u, 0x80000000u, 100162u}) {
        peer.Send(plat::CMsg(14003) << int32_t{-6} << badge);
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; })) << badge;
        EXPECT_EQ(ui.TakeBoxText(), badge == 100165u ? "请卸下当前的密友徽章(情有独钟)，再进行替换。"
                                                     : "请卸下当前的密友徽章(error)，再进行替换。")
            << badge;
    }
    ASSERT_TRUE(Click("weddingexit"));
    ASSERT_TRUE(RunUntil([&] { return !Hall()->PanelDialogs().IsOpen(CPanelDialogSet::CLOSE_FRIEND); }));
    CPlayerMgr::Instance()->ownPlayer = nullptr;
}

// The hall bar's wedding button starts disabled and nothing in the hall enables it; a layout that
// lets it be pressed sends the player to the wedding place as the places menu does.
TEST_F(StateCommunityHallTest, TheHallsWeddingButtonGoesAsThePlacesMenuDoes) {
    Enter();
    EXPECT_FALSE(ui.CanClick("hallwedding"));
    FindControl("hallwedding")->Enable(true);
    peer.Expect(7000).U32(0);
    peer.Expect(2000);
    ASSERT_TRUE(Click("hallwedding"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetPlace() == CStateCommunityHall::PLACE_WEDDING && peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

// The servant game's panel in the panel dialogs' layer asks for the game data and hears the
// answer through the hall, which it follows with the servant request. No player's step opens it in
// the hall: its bar button stays hidden and no carnival entry leaves its choice, so the test opens
// it as the hall does for that choice.
TEST_F(StateCommunityHallTest, TheServantGamePanelHearsTheServerAndItsHallButtonStaysHidden) {
    Enter();
    std::string why;
    EXPECT_FALSE(ui.CanClick("lobbyrightsgame", &why));
    EXPECT_NE(why.find("hidden"), std::string::npos) << why;
    CPanelDialogSet& dialogs = Hall()->PanelDialogs();
    peer.Expect(rights_game::MSG_INFO_REQ);
    dialogs.OpenRightsGame();
    EXPECT_TRUE(dialogs.IsOpen(CPanelDialogSet::RIGHTS_GAME));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    rights_game::GameInfo info;
    info.role = rights_game::ROLE_NOBLE;
    peer.Send(rights_game::WriteGameInfo(0, info));
    peer.Expect(rights_game::MSG_LIST_REQ);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    auto* panel = dynamic_cast<CRightsGameDlg*>(dialogs.Get(CPanelDialogSet::RIGHTS_GAME));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetInfo().role, rights_game::ROLE_NOBLE);
}

// The activity panel's requests: one a frame, the first in the hall's order, then the panel goes
// (a second request of the same panel is not served).
TEST_F(StateCommunityHallTest, TheActivityPanelsFirstRequestIsServedAndThePanelGoes) {
    Enter();
    ToDance(true);
    auto open = [&](std::initializer_list<CActiveDegreeDlg::Request> requests) {
        auto* panel = new CActiveDegreeDlg();
        ui.States().SetOverlayDialog(panel);
        for (CActiveDegreeDlg::Request which : requests) panel->RequestFlag(which) = 1;
    };
    open({CActiveDegreeDlg::REQ_SHOPPING, CActiveDegreeDlg::REQ_PLAYER_LIST});
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    EXPECT_TRUE(Shown("AvtShow"));
    EXPECT_FALSE(Shown("ListShow"));
    EXPECT_EQ(ui.States().m_nHallAction, 0);
    peer.Expect(2090);
    peer.Expect(2120);
    // The activities dialog opens and asks for the item bag and the activity data.
    peer.Expect(7017);
    peer.Expect(2090);
    open({CActiveDegreeDlg::REQ_ACTIVITY});
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Hall()->PanelDialogs().IsOpen(CPanelDialogSet::ACTIVITY));
    open({CActiveDegreeDlg::REQ_SHOPPING});
    ui.Frame();
    EXPECT_EQ(ui.States().m_nHallAction, 41);
    EXPECT_EQ(Hall()->GetTargetState(), 14);
}

TEST(HallFamilyBubble, TheOpenItemsAreNamedUpToTheFirstIdTheCatalogueLacks) {
    CFamilyShopData family;
    auto item = [](const char* name) {
        CFamilyShopItem row;
        std::snprintf(row.name, sizeof row.name, "%s", name);
        return row;
    };
    family.m_sections[0] = {item("花车"), item("礼炮")};
    family.m_sections[2] = {item("彩灯")};
    const std::string head = "你的家族已开启家族道具：\n\n";
    EXPECT_EQ(CStateCommunityHall::FamilyItemsText({603, 601}, &family), head + "【彩灯】\n【花车】\n");
    EXPECT_EQ(CStateCommunityHall::FamilyItemsText({602, 604, 601}, &family), head + "【礼炮】\n");
    EXPECT_EQ(CStateCommunityHall::FamilyItemsText({600, 601}, &family), head);
    EXPECT_EQ(CStateCommunityHall::FamilyItemsText({601}, nullptr), head);
}

TEST(HallRoutes, PlaceOperationsChooseTheRouteByThePlaceLeft) {
    using H = CStateCommunityHall;
    struct Case {
        H::PlaceOp op;
        int wedding, avatar, home, overview;
    };
    const Case cases[] = {{H::OP_RANKING, 40, 19, 24, 1}, {H::OP_WEDDING, 3, 20, 25, 3}, {H::OP_AVATAR, 36, 4, 21, 4},
                          {H::OP_DANCE, 39, 17, 22, 5},   {H::OP_FAMILY, 38, 18, 23, 6}, {H::OP_HOME, 37, 16, 7, 7}};
    for (const Case& c : cases) {
        for (int place : {int{H::PLACE_WEDDING}, int{H::PLACE_CLOSE_FRIEND}, int{H::PLACE_MARRIAGE}})
            EXPECT_EQ(H::PlaceRoute(c.op, place), c.wedding) << c.op;
        EXPECT_EQ(H::PlaceRoute(c.op, H::PLACE_AVATAR), c.avatar) << c.op;
        EXPECT_EQ(H::PlaceRoute(c.op, H::PLACE_HOME), c.home) << c.op;
        EXPECT_EQ(H::PlaceRoute(c.op, H::PLACE_OVERVIEW), c.overview) << c.op;
        EXPECT_EQ(H::PlaceRoute(c.op, H::PLACE_FAMILY), c.overview) << c.op;
    }
}

// Every control of the room cells is required: the hall stops with the control's name.
TEST(HallLayout, AMissingRoomCellControlIsFatal) {
    auto [path, xml] = HallScreenLayout();
    const std::string removed = "name=\"roomuser3\"";
    const size_t at = xml.find(removed);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, removed.size(), "name=\"roomuserX\"");
    UiSession ui({{path, xml}});
    CUserSettings settings;
    ui.States().SetStateFactory([](int id) -> IState* {
        return id == CStateCommunityHall::STATE_ID ? static_cast<IState*>(new CStateCommunityHall())
                                                   : new RecordingState();
    });
    // Started through the hall, which needs no link.
    ui.States().m_nRouteViaHall = 1;
    std::string error;
    try {
        ui.States().Start();
        ui.Frames(30);
    } catch (const CVogException& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("Can't find control: Name=roomuser3"), std::string::npos) << error;
    ui.States().Release();
    ui.States().DeleteHallScene();
}

// A reply the hall's own tables leave reaches the social replies read from its start; the room
// list stays the hall's.
TEST_F(StateCommunityHallTest, RepliesTheHallLeavesGoToTheSocialRepliesFromTheirStart) {
    Enter();
    ToDance(true);
    peer.Ignore(2000);  // the record asked for again after the pet news
    peer.Send(CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{2} << uint32_t{101127} << uint32_t{101128}
                          << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetHaulDialog() != nullptr; }));
    EXPECT_EQ(Hall()->GetHaulDialog()->GetCount(), 2);
    FillRooms(1);
}

TEST_F(StateCommunityHallTest, APetHaulWaitsForTheOpenNoticeAndThenShowsItsFinds) {
    Enter();
    ToDance(true);
    peer.Ignore(2000);  // the record asked for again after every pet news
    Hall()->OpenBossNotice();
    ASSERT_TRUE(RunUntil([&] { return FindControl("TheBossDlg_Btn_OK") != nullptr; }));
    peer.Send(CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{1} << uint32_t{101127} << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetSocial() && Hall()->GetSocial()->pets.IsHaulPending(); }));
    EXPECT_EQ(Hall()->GetHaulDialog(), nullptr);
    ASSERT_TRUE(Click("TheBossDlg_Btn_OK"));
    ASSERT_TRUE(RunUntil([&] { return Hall()->GetHaulDialog() != nullptr; }));
    EXPECT_EQ(Hall()->GetHaulDialog()->GetCount(), 1);
    EXPECT_FALSE(Hall()->GetSocial()->pets.IsHaulPending());
}

TEST(HallRoutes, RouteCameraKindAndLanding) {
    struct Case {
        int route, kind, start, landing;
    };
    const Case cases[] = {{1, 89, -1, 0},  {5, 81, -1, 4},  {7, 85, -1, 6},   {9, 80, 3, -1},   {10, 82, 4, -1},
                          {15, 92, 1, -1}, {16, 95, 3, 6},  {22, 109, -1, 4}, {41, 98, 4, 3},   {45, 101, -1, 0},
                          {46, 124, -1, -1}, {47, 123, -1, -2}, {48, -1, 3, -4}};
    for (const Case& c : cases) {
        const CStateCommunityHall::RouteRow* row = CStateCommunityHall::FindRoute(c.route);
        ASSERT_NE(row, nullptr) << c.route;
        EXPECT_EQ(row->cameraKind, c.kind) << c.route;
        EXPECT_EQ(row->startPlace, c.start) << c.route;
        EXPECT_EQ(row->landing, c.landing) << c.route;
    }
    // Routes past the table start no flight.
    for (int route : {0, 49, 100, 124, 125}) EXPECT_EQ(CStateCommunityHall::FindRoute(route), nullptr) << route;
}

}  // namespace
