// The server and channel selection against a scripted server: the opening requests, a server list
// in two parts with the names filling the buttons, the entry request with the list's ids, the
// refusals, the judge script in pieces and the hand-over to the hall.
#include "state/login/StateLobbySel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/EftAnimation.h"
#include "2DControl/CtlWebBrowse.h"
#include "ControlLookup.h"
#include "DemoJudgeScript.h"
#include "DemoTeaching.h"
#include "LobbyMsgWriter.h"
#include "LoginLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "chat/ChannelList.h"
#include "data/PartnerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/LobbyselHelpDlg.h"
#include "dialog/global/NewPlayerDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/global/TeachingDlg.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundTables.h"
#include "system/LocalClock.h"
#include "store/FamilyShopData.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using namespace Ctl2D;

namespace {

// The screens with the tutorial's lesson dialog, which the selection opens.
std::vector<std::pair<std::string, std::string>> SelTestLayouts() {
    std::vector<std::pair<std::string, std::string>> files = LoginLayouts();
    for (const auto& extra : {TeachingLayouts(), TeachingPictureFiles()}) files.insert(files.end(), extra.begin(), extra.end());
    return files;
}

class StateLobbySelTest : public ::testing::Test {
protected:
    StateLobbySelTest() : ui(SelTestLayouts()) {
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        if (CServerConfig::Instance() == nullptr) config = std::make_unique<CServerConfig>();
        if (CChannelList::Instance() == nullptr) channels = std::make_unique<CChannelList>();
        if (CRoomInfo::Instance() == nullptr) room = std::make_unique<CRoomInfo>();
        if (CPartnerMgr::Instance() == nullptr) partner = std::make_unique<CPartnerMgr>();
        if (CFamilyShopData::Instance() == nullptr) family = std::make_unique<CFamilyShopData>();
        CSecurityPassword::GetInstance()->Reset();
        CSecurityPassword::GetInstance()->m_bAskPending = 0;
        // Seen already: the help has a test of its own.
        CUserSettings::Instance()->m_bShowSelectionHelp = 0;
        CStateLobbySel::s_rememberedServer = -1;
        CStateLobbySel::s_rememberedChannel = -1;
        CStateLobbySel::s_rememberedPage = 1;
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == 2) return new CStateLobbySel();
            return new RecordingState();
        });
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~StateLobbySelTest() override {
        ui.States().Release();
        CSecurityPassword::GetInstance()->Reset();
    }

    CStateLobbySel* Sel() { return dynamic_cast<CStateLobbySel*>(ui.States().GetState()); }
    bool RunUntil(CallRef<bool()> done, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(10);
        }
        return false;
    }
    void Open() {
        // The state manager hears the link once it has started (at the login).
        ASSERT_TRUE(ui.StartState());
        peer.Expect(CStateLobbySel::MSG_SERVER_INFO_REQ);
        if (!CServerConfig::Instance()->IsJudgeScriptComplete()) peer.Expect(CStateLobbySel::MSG_JUDGE_SCRIPT_REQ);
        peer.Expect(CStateLobbySel::MSG_SERVER_LIST_REQ);
        peer.Expect(CStateLobbySel::MSG_SETTINGS_REQ);
        ui.States().RequestState(2);
        ASSERT_TRUE(RunUntil([&] { return Sel() && Sel()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }))
            << peer.WaitDone(10);
        EXPECT_TRUE(peer.WaitDone());
    }
    // Open, and its opening transition over: the screen takes presses from then on.
    void OpenAndWait() {
        Open();
        ASSERT_TRUE(RunUntil([&] { return Sel()->IsOpeningFinished(); }));
    }
    // `groups` servers of `channels` empty channels each, named "频道<server>-<channel>".
    static std::vector<ChannelRowFields> Grid(uint16_t groups, uint16_t channels) {
        std::vector<ChannelRowFields> rows;
        for (uint16_t g = 0; g < groups; ++g)
            for (uint16_t c = 0; c < channels; ++c) {
                ChannelRowFields row;
                row.group = g;
                row.channel = c;
                row.name = "频道" + std::to_string(g) + "-" + std::to_string(c);
                rows.push_back(row);
            }
        return rows;
    }
    static std::vector<ChannelRowFields> Rows() {
        std::vector<ChannelRowFields> rows = Grid(2, 3);
        for (ChannelRowFields& row : rows) {
            row.capacity = 100;
            row.players = row.channel == 1 ? 80 : (row.channel == 2 ? 79 : 0);
            row.expValue = row.channel == 2 ? 2 : 1;
        }
        return rows;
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
    // The open notice closed by its button (a plain notice's Close, else its OK), and gone.
    void CloseBox() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(ui.AnswerBox(box->GetKind() == 1 ? "Dialog-Close" : "Dialog-OK")) << BoxText();
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; })) << BoxText();
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // The list in two parts around the names.
    void FillList() {
        std::vector<ChannelRowFields> first, second;
        for (const ChannelRowFields& row : Rows()) (row.group == 0 ? first : second).push_back(row);
        // The first part alone leaves the list not ready (a list filled before stands until it
        // is read, so the wait is on the flag, not only on the rows).
        peer.Send(ServerListMsg(first, true, "华北一区"));
        ASSERT_TRUE(RunUntil([&] {
            CChannelGroup* group = CChannelList::Instance()->FindGroup(0);
            return group && !group->rows.empty() && !Sel()->IsListReady();
        }));
        peer.Send(ServerNamesMsg({"一号服务器", "二号服务器"}));
        peer.Send(ServerListMsg(second, false, "华北一区"));
        ASSERT_TRUE(RunUntil([&] { return Sel()->IsListReady() && Text("Server1") == "二号服务器"; }))
            << Text("Server1");
    }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPartnerMgr> partner;
    std::unique_ptr<CFamilyShopData> family;
    std::unique_ptr<CServerConfig> config;
    std::unique_ptr<CChannelList> channels;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

TEST_F(StateLobbySelTest, ATwoPartListAndTheNamesFillTheButtons) {
    Open();
    EXPECT_EQ(BoxText(), "与服务器连接中……");
    // Built behind one of the small loading pictures; the server names in 14-pixel type.
    EXPECT_EQ(Sel()->GetLoadingPictures().size(), 1u);
    for (const char* server : {"Server0", "Server5"})
        EXPECT_EQ(dynamic_cast<CCtlLabel*>(FindControl(server))->GetFontHeight(), 14) << server;
    FillList();
    ui.Frames(2);
    EXPECT_EQ(Text("Server0"), "一号服务器");
    EXPECT_EQ(Text("Channel0"), " 频道0-0");
    EXPECT_EQ(Text("Channel2"), " 频道0-2");
    EXPECT_EQ(Text("Channel3"), "");
    EXPECT_TRUE(dynamic_cast<CCtlElement*>(FindControl("Channel3"))->IsDisabled());
    // 80 of 100 is crowded, 79 is not; the double experience mark follows the value.
    EXPECT_FALSE(Shown("ChannelState0"));
    EXPECT_TRUE(Shown("ChannelState1"));
    EXPECT_FALSE(Shown("ChannelState2"));
    EXPECT_TRUE(Shown("ExpDouble2"));
    EXPECT_FALSE(Shown("ExpDouble0"));
    EXPECT_TRUE(Shown("ADhuabei_label"));
    EXPECT_FALSE(Shown("ADhuanan_label"));
    EXPECT_EQ(BoxText(), "<no box>");
}

TEST_F(StateLobbySelTest, EnteringSendsTheListIdsAndRefusalsShowTheirTexts) {
    Open();
    FillList();
    // Opened: the advert page is up.
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsOpeningFinished(); }));
    Click("Server1");
    Click("Channel2");
    struct Case {
        int32_t reason;
        const char* text;
    };
    const Case cases[] = {{-1, "频道已满,请尝试其他频道"}, {-2, "频道不存在"},
                          {-6, "等级超过30级，不能进入初级频道！"}, {-9, "<no box>"}};
    auto blink = [](const char* name) {
        auto* mark = dynamic_cast<CCtlStatic*>(FindControl(name));
        return mark ? mark->GetAnimation() : nullptr;
    };
    ASSERT_TRUE(blink("ChannelState1") && blink("ChannelState0"));
    for (const Case& c : cases) {
        for (const char* name : {"ChannelState0", "ChannelState1"}) blink(name)->Stop();
        peer.Expect(CStateLobbySel::MSG_CHANNEL_ENTER_REQ).U16(1).U16(2);
        ASSERT_TRUE(Click("EnterRoom"));
        EXPECT_TRUE(Sel()->IsEntering());
        // While the entry is outstanding the screen takes no second press.
        EXPECT_FALSE(ui.CanClick("EnterRoom"));
        EXPECT_TRUE(peer.WaitDone());
        peer.Send(ChannelEnterAckMsg(c.reason));
        ASSERT_TRUE(RunUntil([&] { return !Sel()->IsEntering(); })) << c.reason;
        ui.Frame();
        EXPECT_EQ(BoxText(), c.text) << c.reason;
        if (ui.Mgr().GetMessageBox()) CloseBox();
        if (c.reason != -1) continue;
        // A full channel shows the ticked channel's mark, and the shown marks blink afresh.
        EXPECT_TRUE(Shown("ChannelState2"));
        EXPECT_TRUE(blink("ChannelState1")->IsRunning());
        EXPECT_FALSE(Shown("ChannelState0"));
        EXPECT_FALSE(blink("ChannelState0")->IsRunning());
    }
    peer.Expect(CStateLobbySel::MSG_CHANNEL_ENTER_REQ).U16(1).U16(2);
    peer.Send(ChannelEnterAckMsg(0));  // the server's answer, once the entry is in
    // The password check's switch goes out with the entry.
    peer.Expect(CSecurityPassword::MSG_SWITCH_REQ).U8(1);
    // A clock in step with the old server forgets it on the entry.
    plat::INormalTimer* timer = CInstanceMgr::Instance()->GetNormalTimer();
    timer->ResetSync();
    const uint32_t sample = timer->GetDueSample();
    timer->OnSampleSent(sample);
    timer->PutTimeSample(sample, 123456);
    ASSERT_TRUE(timer->IsSynced());
    ASSERT_TRUE(Click("EnterRoom"));
    // Entered: the screen closes with the advert page switched off for good.
    ASSERT_TRUE(RunUntil([&] { return Sel() && Sel()->GetTargetState() == 16; }));
    ASSERT_NE(Sel()->GetWebPage(), nullptr);
    EXPECT_TRUE(Sel()->GetWebPage()->IsDisabled());
    ui.Frame();
    if (Sel()) {
        EXPECT_TRUE(Sel()->GetWebPage()->IsDisabled());
    }
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16 || ui.States().GetPendingStateId() == 16; }));
    EXPECT_EQ(CRoomInfo::Instance()->channelGroup, 1);
    EXPECT_EQ(CRoomInfo::Instance()->channelId, 2);
    EXPECT_STREQ(CRoomInfo::Instance()->channelGroupName, "二号服务器");
    EXPECT_STREQ(CRoomInfo::Instance()->channelName, "频道1-2");
    EXPECT_EQ(CStateLobbySel::s_rememberedServer, 1);
    EXPECT_EQ(CStateLobbySel::s_rememberedChannel, 2);
    EXPECT_TRUE(peer.WaitDone());
    // The hall lands with the channel camera; the game clock follows the new server.
    EXPECT_EQ(ui.States().m_nHallCameraCode, 46);
    EXPECT_FALSE(CInstanceMgr::Instance()->GetNormalTimer()->IsSynced());
    // The family shop keeps the channel entered.
    EXPECT_EQ(CFamilyShopData::Instance()->m_nLastServerId, 1);
    EXPECT_EQ(CFamilyShopData::Instance()->m_nLastChannelId, 2);
    // The same channel again after the refusals is no change.
    EXPECT_EQ(CFamilyShopData::Instance()->m_bChannelChanged, 0);
}

TEST_F(StateLobbySelTest, ADoubleClickEntersAndTheScrollBarTurnsTheChannelPages) {
    Open();
    std::vector<ChannelRowFields> rows;
    for (uint16_t c = 0; c < 12; ++c) {
        ChannelRowFields row;
        row.channel = c;
        row.name = "频道" + std::to_string(c);
        rows.push_back(row);
    }
    peer.Send(ServerListMsg(rows, false, ""));
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsListReady() && Text("Channel0") == " 频道0"; }));
    EXPECT_EQ(Sel()->GetChannelPages(), 2);
    auto* scroll = dynamic_cast<CCtlScrollBar*>(FindControl("ServerScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->GetMax(), 2);
    scroll->SetPos(2);
    ui.Frames(1);
    EXPECT_EQ(Sel()->GetChannelPage(), 2);
    EXPECT_EQ(Text("Channel2"), " 频道11");
    EXPECT_EQ(Text("Channel3"), "");
    // Position 0 and beyond the pages keep the page.
    scroll->SetPos(0);
    ui.Frames(1);
    EXPECT_EQ(Sel()->GetChannelPage(), 2);

    ASSERT_TRUE(RunUntil([&] { return Sel()->IsOpeningFinished(); }));
    peer.Expect(CStateLobbySel::MSG_CHANNEL_ENTER_REQ).U16(0).U16(10);
    ASSERT_TRUE(ui.DoubleClick("Channel1"));
    EXPECT_TRUE(Sel()->IsEntering());
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(CFamilyShopData::Instance()->m_bChannelChanged, 1);
}

TEST_F(StateLobbySelTest, TheTutorialButtonAsksForTheProgressAndTheAnswerIsKept) {
    // The screen opens once its opening transition has run and the list is in.
    OpenAndWait();
    FillList();
    EXPECT_TRUE(Sel()->IsOpeningFinished());
    peer.Expect(CStateLobbySel::MSG_TEACH_INFO_REQ);
    Click("NewerTeach");
    EXPECT_TRUE(peer.WaitDone());
    plat::CMsg progress(CStateLobbySel::MSG_TEACH_INFO_ACK);
    progress << uint8_t{3};
    peer.Send(progress);
    ASSERT_TRUE(RunUntil([&] { return CUserSettings::Instance()->m_byTutorialProgress == 3; }));
}

// Leaving the partner contest's lobby comes back through here: the saved channel is entered as
// the list arrives; a refusal keeps the player here and ends the return.
TEST_F(StateLobbySelTest, AReturnToTheContestLobbyEntersTheSavedChannelByItself) {
    CPartnerMgr::Instance()->SetChannel(9);
    CRoomInfo::Instance()->pendingChannelGroup = 1;
    CRoomInfo::Instance()->pendingChannelId = 2;
    Open();
    ui.States().m_bReturnToContestLobby = 1;
    std::vector<ChannelRowFields> rows = Rows();
    peer.Send(ServerListMsg(rows, false, ""));
    peer.Expect(CStateLobbySel::MSG_CHANNEL_ENTER_REQ).U16(1).U16(2);
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsEntering(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(CPartnerMgr::Instance()->GetChannel(), 9);
    peer.Send(ChannelEnterAckMsg(0));
    peer.Expect(CSecurityPassword::MSG_SWITCH_REQ).U8(1);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 4 || ui.States().GetPendingStateId() == 4; }));
    EXPECT_EQ(CRoomInfo::Instance()->channelGroup, 1);
    EXPECT_EQ(CRoomInfo::Instance()->channelId, 2);
    EXPECT_EQ(ui.States().m_nHallCameraCode, 0);
}

TEST_F(StateLobbySelTest, ARefusedReturnClearsTheReturnAndThePartnerChannel) {
    CPartnerMgr::Instance()->SetChannel(9);
    CRoomInfo::Instance()->pendingChannelGroup = 0;
    CRoomInfo::Instance()->pendingChannelId = 1;
    Open();
    ui.States().m_bReturnToContestLobby = 1;
    peer.Send(ServerListMsg(Rows(), false, ""));
    peer.Expect(CStateLobbySel::MSG_CHANNEL_ENTER_REQ).U16(0).U16(1);
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsEntering(); }));
    peer.Send(ChannelEnterAckMsg(-2));
    ASSERT_TRUE(RunUntil([&] { return !Sel()->IsEntering(); }));
    EXPECT_EQ(ui.States().m_bReturnToContestLobby, 0);
    EXPECT_EQ(CPartnerMgr::Instance()->GetChannel(), 0);
    EXPECT_EQ(BoxText(), "频道不存在");
}

// The hall hands over to the screen without a loading picture.
TEST_F(StateLobbySelTest, FromTheHallTheScreenComesWithoutALoadingPicture) {
    ASSERT_TRUE(ui.StartState());
    ASSERT_TRUE(ui.RunUntilState(16));
    peer.Expect(CStateLobbySel::MSG_SERVER_INFO_REQ);
    if (!CServerConfig::Instance()->IsJudgeScriptComplete()) peer.Expect(CStateLobbySel::MSG_JUDGE_SCRIPT_REQ);
    peer.Expect(CStateLobbySel::MSG_SERVER_LIST_REQ);
    peer.Expect(CStateLobbySel::MSG_SETTINGS_REQ);
    ui.States().RequestState(2);
    ASSERT_TRUE(RunUntil([&] { return Sel() && Sel()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Sel()->GetLoadingPictures().empty());
}

// Rows come from the server: a last part holding channels without capacity (or with fewer than no
// players) among good ones ends the waiting and shows them all, their bars empty; counts near the
// largest draw their bars without overflowing.
TEST_F(StateLobbySelTest, RowsWithoutCapacityEndTheWaitingAndHugeCountsDrawTheirBars) {
    Open();
    ChannelRowFields full, half, zero, fewer, other;
    full.name = "满";
    full.capacity = half.capacity = 0x7FFFFFFF;
    full.players = 0x7FFFFFFE;
    half.channel = 1;
    half.name = "半";
    half.players = 0x3FFFFFFF;
    peer.Send(ServerListMsg({full, half}, true, "华北一区"));
    zero.channel = 2;
    zero.name = "零";
    zero.capacity = 0;
    fewer.channel = 3;
    fewer.name = "负";
    fewer.capacity = 100;
    fewer.players = -1;
    other.group = 1;
    other.name = "别";
    peer.Send(ServerListMsg({zero, fewer, other}, false, "华北一区"));
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsListReady() && Text("Channel3") == " 负"; })) << Text("Channel3");
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_EQ(Text("Channel0"), " 满");
    EXPECT_EQ(Text("Channel2"), " 零");
    EXPECT_EQ(CChannelList::Instance()->GetChannelCount(0), 4);
    EXPECT_EQ(CChannelList::Instance()->GetChannelCount(1), 1);
    EXPECT_TRUE(Shown("ADhuabei_label"));
    auto bar = [](const char* name) { return dynamic_cast<CCtlProgressBar*>(FindControl(name))->GetPos(); };
    EXPECT_EQ(bar("exp_progress0"), 9);
    EXPECT_EQ(bar("exp_progress1"), 5);
    EXPECT_EQ(bar("exp_progress2"), 0);
    EXPECT_EQ(bar("exp_progress3"), 0);
    EXPECT_TRUE(Shown("ChannelState0"));
    EXPECT_FALSE(Shown("ChannelState1"));
    EXPECT_FALSE(Shown("ChannelState3"));
    struct Load {
        int32_t players, capacity, fill;
        bool crowded;
    };
    for (const Load& l : {Load{0, 100, 0, false}, Load{1, 100, 1, false}, Load{79, 100, 8, false}, Load{80, 100, 9, true},
                          Load{100, 100, 9, true}, Load{250, 100, 9, true}, Load{4, 5, 9, true},
                          Load{0, 0, 0, true}, Load{3, 0, 9, true}, Load{3, -5, 9, true}, Load{-1, 100, 0, false}}) {
        EXPECT_EQ(CStateLobbySel::ChannelFill(l.players, l.capacity), l.fill) << l.players << "/" << l.capacity;
        EXPECT_EQ(CStateLobbySel::IsCrowded(l.players, l.capacity), l.crowded) << l.players << "/" << l.capacity;
    }
}

// A last part the client cannot read is dropped, yet it still ends the waiting: the box closes and
// the channels of the earlier parts can be entered.
TEST_F(StateLobbySelTest, ADamagedLastPartStillEndsTheWaiting) {
    Open();
    peer.Send(ServerListMsg(Grid(1, 2), true, "华北一区"));
    CMsg cut(CStateLobbySel::MSG_SERVER_LIST_ACK);
    cut << int32_t{2} << uint8_t{0} << uint16_t{0};
    peer.Send(cut);
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsListReady(); }));
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_EQ(CChannelList::Instance()->GetChannelCount(0), 2);
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsOpeningFinished(); }));
    EXPECT_TRUE(ui.CanClick("Channel1"));
}

// Servers 5 and 6 lead to the ranking page: no entry request, and the switch waits for the fade
// to black alone.
TEST_F(StateLobbySelTest, AContestServerOpensTheRankingPageOnceTheFadeIsBlack) {
    CUserSettings::Instance()->m_byWebPageKind = 0;
    OpenAndWait();
    peer.Send(ServerListMsg(Grid(6, 2), false, ""));
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsListReady() && ui.CanClick("Server5"); }));
    ASSERT_TRUE(Click("Server5"));
    ASSERT_TRUE(Click("Channel0"));
    ASSERT_TRUE(Click("EnterRoom"));
    EXPECT_TRUE(Sel()->IsSwitchPending());
    EXPECT_EQ(Sel()->GetTargetState(), 17);
    EXPECT_FALSE(Sel()->IsEntering());
    EXPECT_EQ(CUserSettings::Instance()->m_byWebPageKind, 10);
    EXPECT_EQ(BoxText(), "进入游戏大厅中……");
    EXPECT_EQ(CRoomInfo::Instance()->channelGroup, 5);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetPendingStateId() == 17 || ui.States().GetCurStateId() == 17; }));
    EXPECT_TRUE(ui.Mgr().IsFadedOut());
    EXPECT_TRUE(peer.WaitDone());  // nothing more was sent: no entry request
}

// The screen's buttons sound as the pointer comes over them; the tutorial and the way back keep
// their clicks quiet.
TEST_F(StateLobbySelTest, TheButtonsSoundOnHoverAndTheQuietOnesOnClickNot) {
    Open();
    struct Sounds {
        const char* name;
        bool click;
    };
    for (const Sounds& c : {Sounds{"NewerTeach", false}, Sounds{"keyboardmode", true}, Sounds{"blanketmode", true},
                            Sounds{"EnterRoom", true}, Sounds{"Quit", false}}) {
        SCOPED_TRACE(c.name);
        auto* button = dynamic_cast<CCtlButton*>(FindControl(c.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->m_bHoverSoundOn, 1);
        EXPECT_EQ(button->m_bCommandSoundOn != 0, c.click);
    }
}

// With no channel (or no server) ticked Enter names nothing: not the first channel of the next page,
// nor, with seven servers, the seventh.
TEST_F(StateLobbySelTest, EnterWithNothingTickedSendsNothing) {
    OpenAndWait();
    peer.Send(ServerListMsg(Grid(7, 12), false, ""));
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsListReady() && Text("Channel0") == " 频道0-0"; }));
    ui.Frames(2);
    auto untick = [](const char* prefix, int count) {
        for (int i = 0; i < count; ++i)
            dynamic_cast<CCtl3StateButton*>(FindControl(prefix + std::to_string(i)))->SetChecked(false);
    };
    untick("Channel", CStateLobbySel::CHANNEL_BUTTONS);
    Click("EnterRoom");
    EXPECT_FALSE(Sel()->IsEntering());
    dynamic_cast<CCtl3StateButton*>(FindControl("Channel0"))->SetChecked(true);
    untick("Server", CStateLobbySel::SERVER_BUTTONS);
    Click("EnterRoom");
    EXPECT_FALSE(Sel()->IsEntering());
    // Nothing went out before this marker.
    peer.Expect(60031);
    CInstanceMgr::Instance()->GetNetHandler()->Send(plat::CMsg(60031), 0);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StateLobbySelTest, TheJudgeScriptArrivesInPieces) {
    Open();
    const std::string script = DemoJudgeScript();
    const std::vector<plat::CMsg> pieces = JudgeScriptPieceMsgs(script, 700);
    ASSERT_GE(pieces.size(), 3u);
    for (const plat::CMsg& piece : pieces) peer.Send(piece);
    ASSERT_TRUE(RunUntil([&] { return CServerConfig::Instance()->IsJudgeScriptComplete(); }));
    EXPECT_EQ(CServerConfig::Instance()->GetJudgeScript(), script);
}

TEST_F(StateLobbySelTest, QuitAndEscapeLeadBackToTheLogin) {
    Open();
    ui.Mgr().CloseMessageBox();
    ui.Frames(30);
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_EQ(BoxText(), "退回登录界面……");
    // The screen closes with its closing transition, as on entering a channel.
    ASSERT_NE(ui.Mgr().FindAnimation("tranwin12"), nullptr);
    EXPECT_TRUE(ui.Mgr().FindAnimation("tranwin12")->IsRunning());
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 1 || ui.States().GetPendingStateId() == 1; }));
}

TEST_F(StateLobbySelTest, TheModeButtonsSetTheRoomAndTheSettings) {
    OpenAndWait();
    FillList();
    Click("blanketmode");
    EXPECT_EQ(CRoomInfo::Instance()->keyboardMode, 0);
    EXPECT_EQ(CUserSettings::Instance()->GetKeyboardChosen(), 0);
    EXPECT_FALSE(dynamic_cast<CCtl3StateButton*>(FindControl("keyboardmode"))->IsChecked());
    Click("keyboardmode");
    EXPECT_EQ(CRoomInfo::Instance()->keyboardMode, 1);
    EXPECT_TRUE(dynamic_cast<CCtl3StateButton*>(FindControl("keyboardmode"))->IsChecked());
}

// The help opens on the first visit of a run and holds back the question whether to switch the
// security password on; confirming the help asks it. The next visit shows no help.
TEST_F(StateLobbySelTest, TheHelpOpensOnceAndHoldsBackThePasswordQuestion) {
    CSecurityPassword* security = CSecurityPassword::GetInstance();
    security->m_bAskPending = 1;
    security->m_bPasswordSet = 1;
    CUserSettings::Instance()->m_bShowSelectionHelp = 1;
    Open();
    ASSERT_NE(Sel()->GetHelpDialog(), nullptr);
    EXPECT_EQ(CUserSettings::Instance()->m_bShowSelectionHelp, 0);
    ui.Frames(3);
    EXPECT_TRUE(Shown("Pic1"));
    EXPECT_FALSE(Shown("Pic2"));
    EXPECT_FALSE(Shown("Pic1Btn"));
    FillList();
    EXPECT_EQ(security->m_bAskOpen, 0);
    Click("ButtonOK");
    EXPECT_EQ(security->m_bAskOpen, 1);
    ASSERT_TRUE(RunUntil([&] { return Sel()->GetHelpDialog() == nullptr; }));

    ui.States().RequestState(1);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 1; }));
    peer.Expect(CStateLobbySel::MSG_SERVER_INFO_REQ);
    peer.Expect(CStateLobbySel::MSG_SERVER_LIST_REQ);
    peer.Expect(CStateLobbySel::MSG_SETTINGS_REQ);
    ui.States().RequestState(2);
    ASSERT_TRUE(RunUntil([&] { return Sel() && Sel()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }));
    EXPECT_EQ(Sel()->GetHelpDialog(), nullptr);
}

// A new account builds its first avatar after the help: the rows step round, the body shape offers
// two shapes only, every OK sends the choice, and only the server's answer closes the dialog.
TEST_F(StateLobbySelTest, ANewAccountBuildsItsFirstAvatarAfterTheHelp) {
    CUserSettings* settings = CUserSettings::Instance();
    settings->m_bShowSelectionHelp = 1;
    settings->m_bAvatarCreated = 0;
    settings->m_byGender = 1;
    settings->m_strNickName = "新人";
    OpenAndWait();
    FillList();
    EXPECT_EQ(Sel()->GetNewPlayerDialog(), nullptr);
    Click("ButtonOK");
    ASSERT_TRUE(RunUntil([&] { return Sel()->GetNewPlayerDialog() != nullptr && FindControl("left0") != nullptr; }));
    CNewPlayerDlg* dialog = Sel()->GetNewPlayerDialog();
    ui.Frames(2);
    EXPECT_EQ(Text("nick"), "新人");
    const int32_t* worn = dialog->Preview()->wornItems;
    EXPECT_EQ(std::vector<int32_t>(worn, worn + 6), (std::vector<int32_t>{900001, 4532, 1247, 92, 900005, 147}));
    EXPECT_EQ(Text("Label1"), "正常");

    Click("right1");
    EXPECT_EQ(Text("Label1"), "偏瘦");
    EXPECT_EQ(dialog->Preview()->bodySize, 0);
    Click("right1");
    EXPECT_EQ(Text("Label1"), "正常");
    Click("left2");
    EXPECT_EQ(Text("Label2"), "蓝发");
    Click("right2");
    EXPECT_EQ(Text("Label2"), "紫发");
    Click("left0");
    EXPECT_EQ(Text("Label0"), "浅黑");
    EXPECT_EQ(dialog->Preview()->skinTone, 3);

    // Escape does not end it.
    ASSERT_TRUE(ui.PressKey("Escape"));
    ui.Frames(2);
    ASSERT_EQ(Sel()->GetNewPlayerDialog(), dialog);
    ASSERT_TRUE(RunUntil([&] { return Sel()->IsOpeningFinished(); }));
    ASSERT_NE(Sel()->GetWebPage(), nullptr);
    EXPECT_TRUE(Sel()->GetWebPage()->IsDisabled());
    for (int press = 0; press < 2; ++press)
        peer.Expect(CNewPlayerDlg::MSG_AVATAR_REQ).U8(3).U8(1).Field<int32_t>(4532).Field<int32_t>(1247).Field<int32_t>(92)
            .Field<int32_t>(147);
    Click("OK");
    Click("OK");
    EXPECT_TRUE(peer.WaitDone());
    peer.Send(CMsg(CNewPlayerDlg::MSG_AVATAR_ACK));
    ASSERT_TRUE(RunUntil([&] { return Sel()->GetNewPlayerDialog() == nullptr; }));
    EXPECT_EQ(settings->m_bAvatarCreated, 1);
    // The lesson choice follows, from lesson 0; leaving it brings the screen back.
    EXPECT_EQ(settings->m_byTutorialProgress, 0);
    ASSERT_NE(Sel()->GetTeachingDialog(), nullptr);
    EXPECT_TRUE(Sel()->GetWebPage()->IsDisabled());
    ASSERT_TRUE(RunUntil([&] { return Sel()->GetTeachingDialog()->IsOpened(); }));
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(RunUntil([&] { return Sel()->GetTeachingDialog() == nullptr; }));
    // The advert page lies over the game: it came back once the dialogs went and the list closed
    // the waiting box; a server click closes it.
    FillList();
    ui.Frame();
    ASSERT_NE(Sel()->GetWebPage(), nullptr);
    EXPECT_FALSE(Sel()->GetWebPage()->IsDisabled());
    Click("Server1");
    EXPECT_FALSE(Sel()->GetWebPage()->IsShown());
    settings->m_strNickName.clear();
}

// A female preview wears the female defaults and clothes; the table's last choices are reachable.
TEST(NewPlayerDlgTable, FemaleRowsAndWrapAround) {
    EXPECT_EQ(CNewPlayerDlg::ClothesItem(0, 0, 0), 4596);
    EXPECT_EQ(CNewPlayerDlg::ClothesItem(3, 0, 3), 900020);
    EXPECT_EQ(CNewPlayerDlg::ClothesItem(3, 1, 3), 900016);
    EXPECT_EQ(CNewPlayerDlg::ClothesItem(4, 1, 0), 0);
    EXPECT_EQ(CNewPlayerDlg::ClothesSlot(3), 5);
    EXPECT_STREQ(CNewPlayerDlg::ChoiceName(5, 0, 2), "深色套鞋");
    EXPECT_EQ(CNewPlayerDlg::SkinToneValue(1), 2);
}

// The track's title shows as the screen opens and fades after ten seconds; the same track does not
// show again on this screen, a new one does.
TEST_F(StateLobbySelTest, TheTrackTitleShowsOnceATrackAndFadesAfterTenSeconds) {
    std::unique_ptr<CSysMusic> ownMusic;
    if (CSysMusic::Instance() == nullptr) ownMusic = std::make_unique<CSysMusic>();
    CSysMusic* music = CSysMusic::Instance();
    music->m_bgmKind = 16;
    music->m_bgmTitlePending = music->m_bgmChanged = false;
    Open();
    ui.Frames(2);
    EXPECT_EQ(Text("MusicName"), BgmTitle(16));
    EXPECT_FALSE(music->m_bgmTitlePending);
    EXPECT_TRUE(music->m_bgmChanged);  // the fade waits for the ten seconds
    ui.Frames(1, 10001);
    EXPECT_FALSE(music->m_bgmChanged);
    EXPECT_EQ(Sel()->GetNowPlaying().ShownTrack(), 16);

    dynamic_cast<CCtlLabel*>(FindControl("MusicName"))->SetText("");
    CNowPlayingLabel::MakeDue(LocalTimeNow());
    ui.Frames(1, 0);
    EXPECT_EQ(Text("MusicName"), "");
    music->m_bgmKind = 17;
    music->m_bgmTitlePending = true;
    ui.Frames(1);
    EXPECT_EQ(Text("MusicName"), BgmTitle(17));
}

}  // namespace
