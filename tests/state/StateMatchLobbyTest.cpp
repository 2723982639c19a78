// The contest lobby (state 4) against a scripted server: the requests of each server id, the
// countdown's labels and sounds on the game clock, the bonus and mode pictures, the stage prizes,
// the return lock until 1010, the partner channel's cancel question and exit, the entry into the
// room state of each server id, and a broken layout.
#include "state/lobby/StateMatchLobby.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "ArchiveFixture.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "HallMsgWriter.h"
#include "LobbyScreens.h"
#include "PartnerFixture.h"
#include "PartnerLayouts.h"
#include "RoomMsgWriter.h"
#include "ScriptedPeer.h"
#include "SongDataWriter.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "chat/ChatLine.h"
#include "dialog/LoginDlg.h"
#include "dialog/partner/PartnerInfoDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "sound/MusicPlayer.h"
#include "store/SmallStores.h"
#include "sound/SoundTables.h"
#include "state/NowPlayingLabel.h"
#include "system/FontMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using namespace Ctl2D;

namespace {

// A dialog the test finishes by hand.
class MatchLobbyProbeDlg : public CDlgBase {
public:
    void Finish() { SetFinished(); }
};

class StateMatchLobbyTest : public ::testing::Test {
protected:
    StateMatchLobbyTest() : ui(Layouts()) {
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        if (CServerConfig::Instance() == nullptr) config = std::make_unique<CServerConfig>();
        if (CRoomInfo::Instance() == nullptr) room = std::make_unique<CRoomInfo>();
        if (CPlayerMgr::Instance() == nullptr) players = std::make_unique<CPlayerMgr>();
        if (CPartnerMgr::Instance() == nullptr) partners = std::make_unique<CPartnerMgr>();
        CPartnerMgr::Instance()->SetSignedUp(false);
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateMatchLobby::STATE_ID) return new CStateMatchLobby();
            return new RecordingState();
        });
        // The intimacy list the room object asks for after every room answer.
        peer.Ignore(58003);
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~StateMatchLobbyTest() override { ui.States().Release(); }

    // The lobby's screen and the partner team dialog its partner button opens.
    static std::vector<std::pair<std::string, std::string>> Layouts() {
        std::vector<std::pair<std::string, std::string>> files = PartnerLayouts();
        files.push_back(MatchLobbyScreenLayout());
        return files;
    }

    CStateMatchLobby* Lobby() { return dynamic_cast<CStateMatchLobby*>(ui.States().GetState()); }
    bool RunUntil(CallRef<bool()> done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(5);
        }
        return false;
    }
    // Into the contest lobby of `server` with the requests that server id asks for.
    void Enter(uint16_t server, uint8_t modeIndex = 0) {
        CRoomInfo::Instance()->channelGroup = server;
        CRoomInfo::Instance()->contestModeIndex = modeIndex;
        ASSERT_TRUE(ui.StartState());
        const bool partner = server == CStateMatchLobby::SERVER_PARTNER;
        for (uint16_t id : {2000, 2010, 2031}) peer.Expect(id);
        if (!partner) peer.Expect(2071).AndMore();
        peer.Expect(6000).U8(0);
        if (!partner) peer.Expect(2509);
        if (!partner) peer.Expect(2500);
        if (partner) peer.Expect(12025);
        // The angel request goes out after the load, from the main thread.
        peer.Expect(57009).Text("");
        ui.States().RequestState(CStateMatchLobby::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Lobby() && Lobby()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
        ui.Frames(2);
    }
    static bool Shown(const std::string& name) {
        CCtlBase* control = FindControl(name);
        return control && control->IsShown();
    }
    static std::string Text(const std::string& name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<no label " + name + ">";
    }
    static uint32_t Number(const std::string& name) {
        auto* label = dynamic_cast<CCtlNumLabel*>(FindControl(name));
        return label ? static_cast<uint32_t>(label->GetValue()) : 0xFFFFFFFFu;
    }
    bool Click(const std::string& name) { return ui.Click(name); }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // Presses a button of the open message box and lets the answer go.
    void Answer(const char* button) {
        Click(button);
        ui.Frames(2);
    }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CServerConfig> config;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPlayerMgr> players;
    std::unique_ptr<CPartnerMgr> partners;
    std::unique_ptr<CSysMusic> musicSystem = CSysMusic::Instance() ? nullptr : std::make_unique<CSysMusic>();
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

TEST_F(StateMatchLobbyTest, TheCountdownShowsMinutesAndSecondsAndSoundsTheLastTen) {
    Enter(CStateMatchLobby::SERVER_CONTEST, 2);
    EXPECT_TRUE(Shown("gamemode2"));
    EXPECT_FALSE(Shown("gamemode1"));
    EXPECT_FALSE(Shown("matchgamemode2"));
    EXPECT_TRUE(Shown("bonus"));
    peer.Send(CMsg(2510) << uint32_t{8888});
    const uint32_t end = 5000000;
    peer.Send(CMsg(2501) << end);
    ASSERT_TRUE(RunUntil([&] { return Lobby()->IsCountdownRunning() && Number("bonus") == 8888; }));
    struct Case {
        uint32_t ahead;
        uint32_t minute, second;
        int sound;
    };
    const Case cases[] = {{3601000, 0, 1, -1}, {61500, 1, 1, -1}, {10400, 0, 10, -1}, {9400, 0, 9, 16},
                          {9100, 0, 9, -1},    {8400, 0, 8, 16},  {1400, 0, 1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Lobby()->UpdateCountdown(end - c.ahead), c.sound) << c.ahead;
        EXPECT_EQ(Number("time_minute"), c.minute) << c.ahead;
        EXPECT_EQ(Number("time_second"), c.second) << c.ahead;
    }
    // Every second from 7 down sounds once; the last one (below a second left) is the end sound.
    for (uint32_t s = 7; s >= 1; --s) EXPECT_EQ(Lobby()->UpdateCountdown(end - s * 1000 - 400), 16) << s;
    EXPECT_EQ(Lobby()->UpdateCountdown(end - 400), 17);
    EXPECT_EQ(Lobby()->UpdateCountdown(end - 300), -1);
    // An end in the past keeps the labels and starts nothing twice.
    EXPECT_EQ(Lobby()->UpdateCountdown(end + 5), -1);
    EXPECT_EQ(Number("time_second"), 0u);
    EXPECT_EQ(Lobby()->GetCountdownTicks(), -1);
    // A room entry on a contest server leads to the contest room; a code without text shows nothing.
    peer.Send(CMsg(3003) << int32_t{-5});
    ui.Frames(10);
    EXPECT_EQ(BoxText(), "<no box>");
    peer.Send(CMsg(3003) << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return Lobby() == nullptr || Lobby()->GetNextState() == 7; }));
    EXPECT_EQ(BoxText(), "进入舞台中……");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 7; }));
}

TEST_F(StateMatchLobbyTest, StagePrizesAreKeptPerStageAndADamagedListChangesNothing) {
    Enter(CStateMatchLobby::SERVER_STAGE, 1);
    EXPECT_FALSE(Shown("bonus"));
    EXPECT_TRUE(Shown("matchgamemode1"));
    EXPECT_FALSE(Shown("gamemode1"));
    CRoomInfo::Instance()->stagePrizes[2] = "旧奖品";
    CMsg prizes(4059);
    for (int stage = 0; stage < 5; ++stage) {
        if (stage == 2) {
            prizes << int32_t{-1};
            continue;
        }
        prizes << int32_t{0} << std::string(stage == 4 ? std::string(70, 'a') + "奖" : "奖品" + std::to_string(stage));
    }
    peer.Send(prizes);
    ASSERT_TRUE(RunUntil([&] { return CRoomInfo::Instance()->stagePrizes[0] == "奖品0"; }));
    EXPECT_EQ(CRoomInfo::Instance()->stagePrizes[2], "旧奖品");
    EXPECT_EQ(CRoomInfo::Instance()->stagePrizes[3], "奖品3");
    EXPECT_EQ(CRoomInfo::Instance()->stagePrizes[4], std::string(64, 'a'));
    // A list that ends early is dropped whole.
    peer.Send(CMsg(4059) << int32_t{0} << std::string("新") << int32_t{0});
    ui.Frames(10);
    EXPECT_EQ(CRoomInfo::Instance()->stagePrizes[0], "奖品0");
    // The friend list first asks for the prizes.
    peer.Send(CMsg(2032) << int32_t{0});
    peer.Expect(4058);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    peer.Send(CMsg(3003) << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return Lobby() == nullptr || Lobby()->GetNextState() == 8; }));
}

TEST_F(StateMatchLobbyTest, TheReturnStaysLockedUntilTheChannelExit) {
    Enter(CStateMatchLobby::SERVER_CONTEST);
    peer.Send(CMsg(2508));
    ASSERT_TRUE(RunUntil([&] {
        auto* back = dynamic_cast<CCtlElement*>(FindControl("returnlubbysel"));
        return back && back->IsDisabled();
    }));
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_FALSE(Lobby()->IsLeaving());
    peer.Send(CMsg(1010));
    peer.Expect(1009);
    ASSERT_TRUE(RunUntil([&] { return Lobby() == nullptr || Lobby()->IsLeaving(); }));
    EXPECT_EQ(BoxText(), "退回服务器选择界面……");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 2; }));
    EXPECT_TRUE(RunUntil([&] { return peer.Done(); }));
}

TEST_F(StateMatchLobbyTest, AClickOfTheReturnButtonLeavesWithoutTheBox) {
    Enter(CStateMatchLobby::SERVER_CONTEST);
    // The contest track's title is due from the load on.
    const CSysMusic* music = CSysMusic::Instance();
    auto* title = dynamic_cast<CCtlLabel*>(FindControl("MusicName"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetShowMode(), CCtlLabel::kModeMarquee);
    // The whole text, not the scrolling window: the title comes again while it is new.
    title->SetShowMode(CCtlLabel::kModePlain);
    CNowPlayingLabel::MakeDue(LocalTimeNow());
    ui.Frames(2);
    EXPECT_EQ(title->GetText(), BgmTitle(music->m_bgmKind));
    EXPECT_TRUE(title->IsShown());
    Click("returnlubbysel");
    EXPECT_TRUE(Lobby()->IsLeaving());
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_EQ(Lobby()->GetNextState(), 2);
}

TEST_F(StateMatchLobbyTest, ThePartnerChannelAsksBeforeItLetsThePlayerGo) {
    Enter(CStateMatchLobby::SERVER_PARTNER);
    EXPECT_TRUE(Lobby()->IsPartnerChannel());
    EXPECT_TRUE(CPartnerMgr::Instance()->IsSignedUp());
    EXPECT_TRUE(Shown("partnermode"));
    EXPECT_TRUE(Shown("PartnerButton"));
    EXPECT_FALSE(Shown("gamemode0"));
    // Cancel keeps the player here.
    Click("returnlubbysel");
    EXPECT_EQ(BoxText(), "您是否需要取消报名？");
    Answer("Dialog-Cancel");
    EXPECT_FALSE(Lobby()->IsLeaving());
    // OK asks the server to end the sign-up; a refusal shows the partner service's text.
    Click("returnlubbysel");
    peer.Expect(12020);
    Answer("Dialog-OK");
    EXPECT_TRUE(peer.WaitDone());
    peer.Send(CMsg(12021) << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return Lobby() == nullptr || Lobby()->IsLeaving(); }));
    EXPECT_FALSE(CPartnerMgr::Instance()->IsSignedUp());
    // The partner channel switches on the next step, without waiting for the transitions.
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 2; }));
}

// The partner button opens the team dialog, which asks for the team; while it is open the screen
// under it takes no second press. Here the team's actions stay disabled once the team is shown: the
// sign-up is not made from this screen.
TEST_F(StateMatchLobbyTest, ThePartnerButtonOpensTheTeamDialog) {
    Enter(CStateMatchLobby::SERVER_PARTNER);
    peer.Expect(12000);
    ASSERT_TRUE(Click("PartnerButton"));
    EXPECT_NE(dynamic_cast<CPartnerInfoDlg*>(Lobby()->GetDialog(CStateMatchLobby::DLG_PARTNER_INFO)), nullptr);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(ui.CanClick("PartnerButton"));
    TeamInfoFields member;
    member.name = "小红";
    member.gender = 0;
    member.captain = 0;
    member.worn.clear();
    peer.Send(TeamInfoAck(member));
    ASSERT_TRUE(RunUntil([&] { return CPartnerMgr::Instance()->GetPartnerRecord() != nullptr; }));
    ui.Frames(2);
    EXPECT_EQ(Text("lbl13"), "小红");
    // The team is shown and the dialog takes input again (its close button works), but not its actions.
    ASSERT_NE(FindControl("btn0"), nullptr);
    EXPECT_FALSE(FindControl("btn0")->IsDisabled());
    std::string buttons;
    for (int i = 1; i <= 7; ++i) {
        CCtlBase* button = FindControl("btn" + std::to_string(i));
        buttons += !button ? '?' : button->IsDisabled() ? '-' : '+';
    }
    EXPECT_EQ(buttons, "-------");
}

// A sign-up answer from the link sets the partner service's flag, which the way back reads: a
// refusal leaves it clear, a success makes the way back ask for the cancel first.
TEST_F(StateMatchLobbyTest, TheSignUpAnswerMakesTheWayBackAskForTheCancel) {
    Enter(CStateMatchLobby::SERVER_CONTEST);
    peer.Send(CMsg(12019) << int32_t{-2});
    ASSERT_TRUE(RunUntil([&] { return CPartnerMgr::Instance()->GetLastResult() == -2; }));
    EXPECT_FALSE(CPartnerMgr::Instance()->IsSignedUp());
    peer.Send(CMsg(12019) << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return CPartnerMgr::Instance()->IsSignedUp(); }));
    Click("returnlubbysel");
    EXPECT_EQ(BoxText(), "您是否需要取消报名？");
    Answer("Dialog-Cancel");
    EXPECT_FALSE(Lobby()->IsLeaving());
}

TEST_F(StateMatchLobbyTest, APartnerRoomEntryLeadsToTheWaitingRoom) {
    Enter(CStateMatchLobby::SERVER_PARTNER);
    peer.Send(CMsg(3003) << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return Lobby() == nullptr || Lobby()->GetNextState() == 6; }));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 6; }));
}

// Every friend list asks once for the stage prizes; a friend added is then asked for again, and
// that request comes after the prize request on the link.
TEST_F(StateMatchLobbyTest, EachFriendListAsksForTheStagePrizesOnce) {
    Enter(CStateMatchLobby::SERVER_STAGE);
    std::atomic<int> prizeRequests{0};
    peer.Answer(4058, [&](CMsg&) {
        ++prizeRequests;
        return std::vector<CMsg>();
    });
    peer.Send(CMsg(2032) << int32_t{0} << int32_t{0});
    peer.Send(CMsg(2034) << std::string("bob") << int32_t{0});
    peer.Expect(2031);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(prizeRequests.load(), 1);
}

// The contest lobby answers the social messages of its own table only: a stage invitation and
// the servant game's answer open no box here.
TEST_F(StateMatchLobbyTest, RepliesTheContestLobbyDoesNotCarryShowNothing) {
    Enter(CStateMatchLobby::SERVER_STAGE);
    peer.Send(CMsg(2058) << std::string("bob") << uint8_t{3} << uint8_t{0});
    peer.Send(CMsg(63408) << int32_t{-1});
    // The friend list's prize request tells that both went before it.
    peer.Send(CMsg(2032) << int32_t{0} << int32_t{0});
    peer.Expect(4058);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    ui.Frames(2);
    EXPECT_EQ(BoxText(), "<no box>");
}

// Every mailbox answer asks for the item bag, whose update brings the speaker tip and notices.
TEST_F(StateMatchLobbyTest, EachMailboxAnswerAsksForTheItemBag) {
    Enter(CStateMatchLobby::SERVER_CONTEST);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        peer.Send(CMsg(6001) << uint32_t{0} << uint8_t{0});
        peer.Expect(7000).U32(0);
        peer.Expect(7017);
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
}

// The own record arrives (2001, read by the player manager): the contest lobby's panel shows the
// top levels as "S" levels in the orange name outlined in white, the unknown level as "???", and
// the fame level under the rank; its chat lines carry their shadow colour without a shadow.
TEST_F(StateMatchLobbyTest, TheOwnPanelShowsTheLevelNameAndFameLevel) {
    SetChatLineFont(0xDEAD);
    Enter(CStateMatchLobby::SERVER_CONTEST);
    // The chat is drawn in the program's chat font whatever screen came before.
    EXPECT_EQ(GetChatLineFont(), CFontMgr::Instance()->GetFont("SimSun", 0, 12, 14, false));
    auto* chat = dynamic_cast<CCtlBase*>(FindControl("AllChatList"));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->m_nShadowMode, 0u);
    EXPECT_EQ(chat->m_dwShadowColor, 0xFF373737u);
    CPlayerInfo own;
    std::strcpy(own.name, "Me");
    own.famePoints = 0;
    own.goldLeaves = 9;
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    struct Case {
        uint16_t level;
        const char* levelText;
        bool orange;
    };
    const Case cases[] = {{196, "S1", true}, {0xFFFF, "???", false}, {40, "40", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelText);
        auto* name = dynamic_cast<CCtlLabel*>(FindControl("charname"));
        ASSERT_NE(name, nullptr);
        name->SetColor(0xFF000000);
        CPlayerMgr::Instance()->GetOwnPlayer()->level = c.level;
        peer.Send(CMsg(2001));
        ASSERT_TRUE(RunUntil([&] { return Text("charlevel") == c.levelText; }));
        EXPECT_EQ(name->GetColor(), c.orange ? 0xFFFF7600u : 0xFF000000u);
        EXPECT_EQ(name->m_nShadowMode, 2u);
        EXPECT_EQ(name->m_dwShadowColor, 0xFFFFFFFFu);
        EXPECT_EQ(Text("charrank"), "LV 1 (0)");
    }
}

// A bag update's prize notice waits only for the mail and item bag dialogs: over the options it
// opens.
TEST_F(StateMatchLobbyTest, APrizeNoticeOpensOverTheOptions) {
    Enter(CStateMatchLobby::SERVER_CONTEST);
    for (uint16_t id : {2000, 6000, 7000, 7017}) peer.Ignore(id);
    CPlayerInfo own;
    std::strcpy(own.name, "Me");
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    ASSERT_TRUE(ui.Click("setting"));
    ASSERT_TRUE(RunUntil([&] {
        CDlgBase* options = Lobby()->GetDialog(CStateMatchLobby::DLG_OPTION);
        return options && options->IsCreated();
    }));
    peer.Send(CMsg(2074) << uint32_t{30});
    peer.Send(CMsg(7018) << uint32_t{0} << uint8_t{0} << uint32_t{0});
    ASSERT_TRUE(RunUntil([&] { return BoxText().find("30级") != std::string::npos; })) << BoxText();
    EXPECT_NE(Lobby()->GetDialog(CStateMatchLobby::DLG_OPTION), nullptr);
}

// The way back and the options button say when the pointer comes over them.
TEST_F(StateMatchLobbyTest, TheReturnAndOptionsButtonsSoundOnHover) {
    Enter(CStateMatchLobby::SERVER_CONTEST);
    for (const char* name : {"returnlubbysel", "setting"}) {
        auto* button = dynamic_cast<CCtlButton*>(FindControl(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->m_bHoverSoundOn, 1) << name;
    }
}

// A prize waiting is told by the next bag update, with the flashing mail button usable; Yes
// opens the mailbox. Once the mailbox closes, the buttons follow what is still unread.
TEST_F(StateMatchLobbyTest, APrizeBoxOpensTheMailboxAndItsCloseSettlesTheMailButtons) {
    Enter(CStateMatchLobby::SERVER_CONTEST);
    for (uint16_t id : {2000, 6000, 7000, 7017}) peer.Ignore(id);
    CPlayerInfo own;
    std::strcpy(own.name, "Me");
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    auto* flash = dynamic_cast<CCtlBase*>(FindControl("NotesButtonFlash"));
    auto* notes = dynamic_cast<CCtlBase*>(FindControl("NotesButton"));
    ASSERT_TRUE(flash && notes);
    ASSERT_TRUE(flash->IsSelfDisabled());
    // Both prizes wait: one box per bag update, the level prize first.
    const CMsg bag = CMsg(7018) << uint32_t{0} << uint8_t{0} << uint32_t{0};
    peer.Send(CMsg(2074) << uint32_t{30});
    peer.Send(CMsg(2076) << uint32_t{600});
    peer.Send(bag);
    ASSERT_TRUE(RunUntil([&] { return BoxText().find("30级") != std::string::npos; }));
    Answer("Dialog-No");
    EXPECT_EQ(Lobby()->GetDialog(CStateMatchLobby::DLG_MAIL), nullptr);
    EXPECT_TRUE(flash->IsShown());
    EXPECT_FALSE(flash->IsSelfDisabled());
    EXPECT_FALSE(notes->IsShown());
    EXPECT_TRUE(notes->IsSelfDisabled());
    peer.Send(bag);
    ASSERT_TRUE(RunUntil([&] { return BoxText().find("600分钟") != std::string::npos; }));
    Answer("Dialog-Yes");
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetDialog(CStateMatchLobby::DLG_MAIL) != nullptr; }));

    std::unique_ptr<CMailStore> store = CMailStore::Instance() ? nullptr : std::make_unique<CMailStore>();
    CMailHeader mail;
    mail.mailId = 1;
    mail.read = 0;
    CMailStore::Instance()->Put(mail);
    for (bool unread : {true, false}) {
        SCOPED_TRACE(unread);
        CMailStore::Instance()->Find(1)->read = unread ? 0 : 1;
        auto* probe = new MatchLobbyProbeDlg();
        Lobby()->OpenDialog(CStateMatchLobby::DLG_MAIL, probe);
        ui.Frames(2);
        probe->Finish();
        ASSERT_TRUE(RunUntil([&] { return Lobby()->GetDialog(CStateMatchLobby::DLG_MAIL) == nullptr; }));
        EXPECT_EQ(flash->IsShown(), unread);
        EXPECT_EQ(flash->IsSelfDisabled(), !unread);
        EXPECT_EQ(notes->IsShown(), !unread);
        EXPECT_EQ(notes->IsSelfDisabled(), unread);
    }
}

// Counts the messages of one id the link hands over, after the state manager has had each.
class MatchLobbyNoticeCount final : public plat::INetDelegate {
public:
    explicit MatchLobbyNoticeCount(uint16_t id) : m_id(id) { CInstanceMgr::Instance()->GetNetHandler()->AddReceiver(this); }
    ~MatchLobbyNoticeCount() { CInstanceMgr::Instance()->GetNetHandler()->RemoveReceiver(this); }
    MatchLobbyNoticeCount(const MatchLobbyNoticeCount&) = delete;
    MatchLobbyNoticeCount& operator=(const MatchLobbyNoticeCount&) = delete;
    void Invoke(plat::CMsg& msg) override {
        if (msg.GetID() == m_id) ++seen;
    }
    int seen = 0;

private:
    uint16_t m_id;
};

// The refine pair takes turns here as in the hall: the server's notice swaps the synthesis dialog
// for the refine dialog (a second notice keeps the open one), and the refine dialog closed hands
// back to a new synthesis dialog.
TEST_F(StateMatchLobbyTest, TheRefineNoticeAndTheRefineDialogsEndSwapItWithTheSynthesis) {
    Enter(CStateMatchLobby::SERVER_CONTEST);
    using Lb = CStateMatchLobby;
    peer.Expect(CRefineExDlg::MSG_INFO_REQ);
    Lobby()->OpenDialog(Lb::DLG_REFINE_EX, new CRefineExDlg());
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());

    peer.Send(CMsg(Lb::MSG_REFINE_EX_OPEN_NTF));
    peer.Expect(CRefineExDlg::MSG_USER_INFO_REQ);
    peer.Expect(CRefineDlg::MSG_OPEN_REQ);
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetDialog(Lb::DLG_REFINE) != nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    CDlgBase* refine = Lobby()->GetDialog(Lb::DLG_REFINE);
    EXPECT_NE(dynamic_cast<CRefineDlg*>(refine), nullptr);
    EXPECT_EQ(Lobby()->GetDialog(Lb::DLG_REFINE_EX), nullptr);

    // The second notice changes nothing to wait on: the test waits until the link has handed it
    // over, or a late one would reopen the refine dialog after the close below.
    MatchLobbyNoticeCount notices(Lb::MSG_REFINE_EX_OPEN_NTF);
    peer.Send(CMsg(Lb::MSG_REFINE_EX_OPEN_NTF));
    ASSERT_TRUE(RunUntil([&] { return notices.seen == 1; }));
    ui.Frames(5);
    EXPECT_EQ(Lobby()->GetDialog(Lb::DLG_REFINE), refine);
    EXPECT_EQ(Lobby()->GetDialog(Lb::DLG_REFINE_EX), nullptr);

    peer.Expect(CRefineExDlg::MSG_INFO_REQ);
    Click("closes");
    ASSERT_TRUE(RunUntil([&] { return Lobby()->GetDialog(Lb::DLG_REFINE) == nullptr && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_NE(dynamic_cast<CRefineExDlg*>(Lobby()->GetDialog(Lb::DLG_REFINE_EX)), nullptr);
}

// The refine dialog the server's notice opens takes the dialog layer from each kind of open dialog
// (which closes first); the configuration the lobby asked for with 2071 arrives in pieces and is
// written and loaded.
TEST_F(StateMatchLobbyTest, TheRefineNoticeClosesTheOpenDialogAndTheConfigurationArrivesInPieces) {
    TempGameFolder folder;
    Enter(CStateMatchLobby::SERVER_CONTEST);
    // 19000: the synthesis that follows the refine dialog asks for its items.
    for (uint16_t id : {2000, 2086, 2139, 2169, 6000, 7000, 7017, 12000, 19000, 61002}) peer.Ignore(id);
    using Lb = CStateMatchLobby;
    struct Kind {
        const char* what;
        const char* button;
        Lb::Dialog slot;
    };
    const Kind kinds[] = {{"options", "setting", Lb::DLG_OPTION},
                          {"item bag", "ItemsButton", Lb::DLG_ITEM},
                          {"events", "SignUp", Lb::DLG_EVENTS}};
    // The partner button shows on the partner server only: no team dialog here.
    std::string why;
    EXPECT_FALSE(ui.CanClick("PartnerButton", &why));
    EXPECT_NE(why.find("hidden"), std::string::npos) << why;
    auto created = [&](Lb::Dialog slot) {
        return RunUntil([&] { return Lobby()->GetDialog(slot) && Lobby()->GetDialog(slot)->IsCreated(); });
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(ui.Click(k.button));
        ASSERT_TRUE(created(k.slot));
        EXPECT_EQ(ui.Mgr().GetLayerOwner(CVogUIMgr::kLayerDialog), Lobby()->GetDialog(k.slot));
        peer.Send(CMsg(Lb::MSG_REFINE_EX_OPEN_NTF));
        ASSERT_TRUE(created(Lb::DLG_REFINE));
        EXPECT_EQ(Lobby()->GetDialog(k.slot), nullptr);
        EXPECT_EQ(ui.Mgr().GetLayerOwner(CVogUIMgr::kLayerDialog), Lobby()->GetDialog(Lb::DLG_REFINE));
        EXPECT_EQ(ui.Mgr().SetAsideScreens(), 0u);
        ui.Frames(5);
        // Escape closes it; its end opens the synthesis, which Escape closes too.
        ASSERT_TRUE(ui.PressKey("Escape"));
        ASSERT_TRUE(RunUntil([&] {
            return Lobby()->GetDialog(Lb::DLG_REFINE) == nullptr && Lobby()->GetDialog(Lb::DLG_REFINE_EX) &&
                   Lobby()->GetDialog(Lb::DLG_REFINE_EX)->IsCreated();
        }));
        ASSERT_TRUE(ui.PressKey("Escape"));
        ASSERT_TRUE(RunUntil([&] { return Lobby()->GetDialog(Lb::DLG_REFINE_EX) == nullptr; }));
        EXPECT_FALSE(ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerDialog));
    }

    const CServerConfig& config = *CServerConfig::Instance();
    for (CMsg& piece : ClientInfoMsgs(BuildServerConfigImage(MakeServerConfigBody(11), ServerConfigKey()), 40))
        peer.Send(piece);
    ASSERT_TRUE(RunUntil([&] { return config.GetVersion() == 11; }));
    EXPECT_TRUE(std::filesystem::exists("serverconfig.dat"));
}

TEST(MatchLobbyLayout, AMissingStageIsFatal) {
    auto [path, xml] = MatchLobbyScreenLayout();
    const std::string removed = "name=\"Stage3\"";
    const size_t at = xml.find(removed);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, removed.size(), "name=\"StageX\"");
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui({{path, xml}});
    ASSERT_TRUE(ui.Connect(peer));
    CUserSettings settings;
    ui.States().SetStateFactory([](int id) -> IState* {
        return id == CStateMatchLobby::STATE_ID ? static_cast<IState*>(new CStateMatchLobby()) : new RecordingState();
    });
    std::string error;
    try {
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateMatchLobby::STATE_ID);
        ui.Frames(600);
    } catch (const CVogException& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("Can't find control: Name=Stage3"), std::string::npos) << error;
    ui.States().Release();
}

}  // namespace
