// The tutorial: the lesson dialog opened by the server selection (locks and marks by progress,
// the key window, the default keys and the results), the lesson's accuracy rule and routine gate,
// a lesson played end to end against a scripted server, its timing on the injected clock, leaving
// it in any phase, and the developer chart test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "DemoJudgeScript.h"
#include "DemoSong.h"
#include "DemoTeaching.h"
#include "LoginLayouts.h"
#include "PlayerHand.h"
#include "ScriptedPeer.h"
#include "AvatarStageFixture.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "chat/ChannelList.h"
#include "store/FamilyShopData.h"
#include "data/PartnerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/global/TeachingDlg.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/core/Path.h"
#include "platform/win32/PcKeys.h"
#include "state/login/StateLobbySel.h"
#include "state/teach/StateNote.h"
#include "state/teach/StateTeaching.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using namespace Ctl2D;

namespace {

void TeachTestWrite(const std::string& name, const std::string& bytes) {
    std::string relative = name;
    for (char& c : relative)
        if (c == '\\') c = '/';
    const std::filesystem::path path = std::filesystem::current_path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::pair<std::string, std::string>> TeachTestUiFiles() {
    std::vector<std::pair<std::string, std::string>> files = LoginLayouts();
    for (auto& file : TeachingLayouts()) files.push_back(std::move(file));
    for (auto& file : TeachingPictureFiles()) files.push_back(std::move(file));
    return files;
}

uint32_t TeachTestNow() { return CInstanceMgr::Instance()->GetLocalTime()->GetTime(); }

const std::array<uint8_t, 8> kTeachTestOwnKeys = {16, 17, 18, 19, 20, 21, 22, 23};
// The key of each of the four lanes under the lesson's keys (A, S, W, D).
const char* const kTeachTestLaneKeys[4] = {"A", "S", "W", "D"};

}  // namespace

class StateTeachingTest : public ::testing::Test {
protected:
    StateTeachingTest() : ui(TeachTestUiFiles()) {
        settings = std::make_unique<CUserSettings>();
        room = std::make_unique<CRoomInfo>();
        partner = std::make_unique<CPartnerMgr>();
        family = std::make_unique<CFamilyShopData>();
        channels = std::make_unique<CChannelList>();
        config = std::make_unique<CServerConfig>();
        for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript(false), 700)) config->ReceiveJudgeScriptPiece(piece);
        CSecurityPassword::GetInstance()->Reset();
        CSecurityPassword::GetInstance()->m_bAskPending = 0;
        settings->m_bShowSelectionHelp = 0;
        settings->SetKeyBindings(kTeachTestOwnKeys.data());
        settings->SetTransparency(120);
        settings->SetNotesPadPos(1);
        for (const auto& files : {TeachingLooseFiles(), DemoNoteImageFiles(), DemoEffectSetFiles()})
            for (const auto& [name, bytes] : files) TeachTestWrite(name.rfind("Music", 0) == 0 || name.rfind("music", 0) == 0 || name.rfind("BGM", 0) == 0 ? name : "Datas\\" + name, bytes);
        for (const auto& [name, bytes] : TeachingPackFiles())
            if (name.rfind("Dance\\", 0) == 0) TeachTestWrite("Datas\\" + name, bytes);
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == 2) return new CStateLobbySel();
            if (id == CStateTeaching::STATE_ID) return new CStateTeaching();
            if (id == CStateNote::STATE_ID) return new CStateNote();
            return new RecordingState();
        });
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~StateTeachingTest() override {
        ui.States().Release();
        CSecurityPassword::GetInstance()->Reset();
    }

    IState* Current() { return ui.States().GetState(); }
    CStateLobbySel* Sel() { return dynamic_cast<CStateLobbySel*>(Current()); }
    CStateTeaching* Lesson() { return dynamic_cast<CStateTeaching*>(Current()); }
    bool RunUntil(CallRef<bool()> done, int frames = 400, uint32_t ms = UiSession::kFrameMs) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame(ms);
            if (done()) return true;
            if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }
    void ExpectSelectionRequests() {
        peer.Expect(CStateLobbySel::MSG_SERVER_INFO_REQ);
        peer.Expect(CStateLobbySel::MSG_SERVER_LIST_REQ);
        peer.Expect(CStateLobbySel::MSG_SETTINGS_REQ);
    }
    void OpenSelection() {
        ASSERT_TRUE(ui.StartState());
        ExpectSelectionRequests();
        ui.States().RequestState(2);
        ASSERT_TRUE(RunUntil([&] { return Sel() && Sel()->IsOpeningFinished() && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
        // The server list would close the waiting box, which holds the dialog layer.
        ui.Mgr().CloseMessageBox();
    }
    // The dialog opened by 1012 with `progress`, built.
    CTeachingDlg* OpenDialog(uint8_t progress) {
        peer.Expect(CStateLobbySel::MSG_TEACH_INFO_REQ);
        Click("NewerTeach");
        EXPECT_TRUE(peer.WaitDone());
        plat::CMsg answer(CStateLobbySel::MSG_TEACH_INFO_ACK);
        answer << progress;
        peer.Send(answer);
        EXPECT_TRUE(RunUntil([&] { return Sel()->GetTeachingDialog() && Sel()->GetTeachingDialog()->IsOpened(); }));
        return Sel()->GetTeachingDialog();
    }
    void Click(const std::string& name) { ui.Click(name); }
    static bool Shown(const std::string& name) {
        CCtlBase* control = FindControl(name);
        return control && control->IsShown();
    }
    static bool Enabled(const std::string& name) {
        auto* control = dynamic_cast<CCtlElement*>(FindControl(name));
        return control && !control->IsDisabled();
    }
    std::array<uint8_t, 8> Keys() const {
        std::array<uint8_t, 8> keys{};
        std::copy(settings->GetFourKeyCodes(), settings->GetFourKeyCodes() + 8, keys.begin());
        return keys;
    }
    // From a running lesson's load to the start of its chart, in big steps of the clock.
    void RunToChart() {
        ASSERT_TRUE(RunUntil([&] { return Lesson() && Lesson()->GetPhase() >= 3; }, 400));
        ASSERT_TRUE(RunUntil([&] { return Lesson()->GetPhase() == 6; }, 200, 250));
    }
    // Plays the chart of lesson 0 with every note pressed on time (or none), until the song ends:
    // the player's keys go down and up at the keyboard, each frame ending at the next key's time.
    void PlayChart(bool press) {
        CNewNote* note = Lesson()->GetNoteMgr()->Note();
        // The chart moves with the music from its start on.
        ASSERT_TRUE(RunUntil([&] { return Lesson()->GetPhase() >= 7 || note->m_state == 5; }, 400));
        struct Press {
            uint32_t at;
            plat::PcKey key;
            bool down;
        };
        std::vector<Press> keys;
        const ChartIn chart = TeachingLessonChart(Lesson()->GetLesson());
        const uint32_t now0 = TeachTestNow();
        const float pos0 = note->m_position;
        for (const ChartPackageIn& p : chart.packages[0]) {
            if (p.channel < 2 || p.channel > 5) continue;
            for (size_t k = 0; k < p.events.size(); ++k) {
                if (p.events[k] == 0) continue;
                const double tick = p.measure * 192.0 + double(k) * 192.0 / double(p.events.size());
                const uint32_t at = now0 + uint32_t((tick - pos0) / 0.096 + 0.5);
                const plat::PcKey key = plat::PcKeyFromName(kTeachTestLaneKeys[p.channel - 2]);
                keys.push_back({at, key, true});
                keys.push_back({at + 60, key, false});
            }
        }
        if (!press) keys.clear();
        std::stable_sort(keys.begin(), keys.end(), [](const Press& a, const Press& b) { return a.at < b.at; });
        size_t next = 0;
        for (int frame = 0; frame < 4000; ++frame) {
            if (Lesson()->GetPhase() >= 8 || note->m_state == 5) return;
            const uint32_t now = TeachTestNow();
            for (; next < keys.size() && int32_t(now - keys[next].at) >= 0; ++next)
                ASSERT_TRUE(hand::ChangeKey(keys[next].key.scanCode, keys[next].key.virtualKey, keys[next].down));
            uint32_t step = UiSession::kFrameMs;
            if (next < keys.size()) step = std::clamp<uint32_t>(keys[next].at - now, 1, step);
            ui.Frame(step);
            if (frame % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        FAIL() << "the song did not end";
    }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPartnerMgr> partner;
    std::unique_ptr<CFamilyShopData> family;
    std::unique_ptr<CChannelList> channels;
    std::unique_ptr<CServerConfig> config;
    CScriptMgr scripts;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

TEST(TeachingRules, AccuracyAndThePassMark) {
    struct Case {
        TeachCounts counts;
        bool passed;
    };
    const Case cases[] = {
        {{4, 0, 0, 1}, false},  // exactly four fifths is below the single-precision 0.8
        {{2, 2, 1, 0}, false},  // grade 2 does not count as good
        {{5, 0, 0, 1}, true},   // five sixths
        {{3, 2, 0, 0}, true},
        {{0, 0, 0, 0}, false},  // nothing judged
    };
    for (const Case& c : cases) EXPECT_EQ(TeachPassed(c.counts), c.passed) << c.counts[0] << c.counts[3];
    EXPECT_DOUBLE_EQ(TeachAccuracy({0, 0, 0, 0}, 1.0), 1.0);
}

// Segments 0 to 2 always dance; a judgement below grade 3 before segment n - 1 began stills n.
TEST(TeachingRules, TheRoutineGate) {
    TeachSegmentGate clean;
    for (int index = 1; index <= 6; ++index) EXPECT_TRUE(clean.Dances(index, 1.0)) << index;
    TeachSegmentGate early;
    EXPECT_TRUE(early.Dances(1, 0.5));
    EXPECT_TRUE(early.Dances(2, 0.5));  // the miss came before segment 2: segment 3 is still
    EXPECT_FALSE(early.Dances(3, 0.5));
    EXPECT_FALSE(early.Dances(4, 0.5));
    TeachSegmentGate late;
    EXPECT_TRUE(late.Dances(2, 1.0));
    EXPECT_TRUE(late.Dances(3, 0.9));  // the miss came during segment 2
    EXPECT_FALSE(late.Dances(4, 0.9));
}

TEST_F(StateTeachingTest, TheDialogOpensLessonsUpToTheProgress) {
    OpenSelection();
    CTeachingDlg* dialog = OpenDialog(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(settings->m_byTutorialProgress, 0);
    EXPECT_TRUE(Enabled("Button0"));
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(Enabled("Button" + std::to_string(i))) << i;
        EXPECT_TRUE(Shown("black" + std::to_string(i))) << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown("pass" + std::to_string(i))) << i;
    EXPECT_FALSE(Shown("black0"));
    EXPECT_FALSE(Shown("WinKeySelect"));
    // A locked lesson's hover and button do nothing.
    ASSERT_TRUE(ui.PointAt("Hover2"));
    EXPECT_FALSE(dialog->IsDancing(2));
    EXPECT_FALSE(ui.CanClick("Button2"));
    EXPECT_FALSE(dialog->IsLessonChosen());
    // Escape quits with 4 and the screen stays.
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(RunUntil([&] { return Sel()->GetTeachingDialog() == nullptr; }));
    ui.Frames(5);
    EXPECT_EQ(Sel()->GetTargetState(), -1);
    EXPECT_EQ(Keys(), kTeachTestOwnKeys);

    dialog = OpenDialog(4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Enabled("Button" + std::to_string(i))) << i;
        EXPECT_TRUE(Shown("pass" + std::to_string(i))) << i;
        EXPECT_FALSE(Shown("black" + std::to_string(i))) << i;
    }
    // A chosen lesson leads to the key window; prev goes back, the buttons open again.
    Click("Button3");
    ui.Frame();
    EXPECT_TRUE(Shown("WinKeySelect"));
    EXPECT_FALSE(Shown("WinModeSelect"));
    EXPECT_TRUE(Enabled("Button0"));
    EXPECT_EQ(CTeachingDlg::ChosenLesson(), 3);
    Click("prev");
    EXPECT_TRUE(Shown("WinModeSelect"));
    EXPECT_FALSE(Shown("WinKeySelect"));
    Click("Quit");
    ASSERT_TRUE(RunUntil([&] { return Sel()->GetTeachingDialog() == nullptr; }));
    EXPECT_EQ(Sel()->GetTargetState(), -1);
}

// With the dressed lesson avatars: the pointer on an open lesson's avatar makes it dance; the
// press on the lesson's button takes the pointer from the avatar, which stands still on its first
// pose as the key window comes.
TEST_F(StateTeachingTest, ALessonsAvatarDancesUnderThePointerAndStandsStillOnceChosen) {
    avatar_stage::AvatarStage stage;
    OpenSelection();
    CTeachingDlg* dialog = OpenDialog(4);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 4; ++i) {
        auto* view = dynamic_cast<CCtlAvtShow*>(FindControl("Avt" + std::to_string(i)));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetAvatar(), nullptr) << i;
        EXPECT_FALSE(dialog->IsDancing(i)) << i;
    }
    ASSERT_TRUE(ui.PointAt("Hover1"));
    EXPECT_TRUE(dialog->IsDancing(1));
    Click("Button1");
    ASSERT_TRUE(RunUntil([&] { return Shown("WinKeySelect"); }));
    EXPECT_FALSE(Shown("WinModeSelect"));
    EXPECT_FALSE(dialog->IsDancing(1));
    EXPECT_TRUE(Enabled("Button0"));
    EXPECT_EQ(CTeachingDlg::ChosenLesson(), 1);
    Click("Close");
    ASSERT_TRUE(RunUntil([&] { return Sel()->GetTeachingDialog() == nullptr; }));
    // The screens and the hall's scene go before the scene they stand in.
    ui.States().Release();
    ui.States().DeleteHallScene();
}

// 1011 and 1012 {0}, lesson 0 and next, the lesson played on time: 1013 {1}, then 1014, the
// passed caption, back to the selection, whose dialog opens again with progress 1. The lesson
// ran with the default keys and an opaque left board; the player's own come back.
TEST_F(StateTeachingTest, ALessonPlayedThroughReportsItsFirstPass) {
    OpenSelection();
    ASSERT_NE(OpenDialog(0), nullptr);
    Click("Button0");
    ui.Frame();
    ASSERT_TRUE(Shown("WinKeySelect"));
    Click("next");
    EXPECT_EQ(Keys(), (std::array<uint8_t, 8>{30, 31, 17, 32, 203, 208, 200, 205}));
    ASSERT_TRUE(RunUntil([&] { return Lesson() != nullptr; }, 400));
    RunToChart();
    EXPECT_EQ(Lesson()->GetLessonName(), "zemm0");
    EXPECT_EQ(settings->GetTransparency(), 255);
    EXPECT_EQ(settings->GetNotesPadPos(), 0);
    EXPECT_EQ(Keys(), (std::array<uint8_t, 8>{30, 31, 17, 32, 203, 208, 200, 205}));
    EXPECT_EQ(Lesson()->GetCaptionFrame(), CStateTeaching::CAPTION_PLAYING);
    // 16 s over 8 measures of a routine valued 4.
    EXPECT_EQ(Lesson()->GetRoutineUnit(), 500);

    peer.Expect(CStateTeaching::MSG_PASS_REQ).U8(1);
    PlayChart(true);
    ui.Frames(3);
    ASSERT_TRUE(peer.WaitDone()) << Lesson()->GetCounts()[0] << " " << Lesson()->GetCounts()[1] << " "
                                 << Lesson()->GetCounts()[2] << " " << Lesson()->GetCounts()[3] << " phase "
                                 << Lesson()->GetPhase();
    EXPECT_EQ(Lesson()->GetCounts()[3], 0u);
    EXPECT_GT(Lesson()->GetCounts()[0] + Lesson()->GetCounts()[1], 10u);
    EXPECT_TRUE(Lesson()->IsPassed());
    EXPECT_EQ(Lesson()->GetPhase(), 7);  // waits for the server
    // Every segment danced in full.
    for (float seconds : Lesson()->GetSegmentDurations()) EXPECT_GT(seconds, 0.0f);

    peer.Send(CMsg(CStateTeaching::MSG_PASS_ACK));
    ASSERT_TRUE(RunUntil([&] { return Lesson() && Lesson()->GetPhase() >= 8; }));
    EXPECT_EQ(Lesson()->GetCaptionFrame(), 2);
    EXPECT_EQ(settings->m_byTutorialProgress, 1);
    ExpectSelectionRequests();
    ASSERT_TRUE(RunUntil([&] { return Sel() && Sel()->GetTeachingDialog() && Sel()->GetTeachingDialog()->IsOpened() && peer.Done(); }, 400));
    ASSERT_TRUE(peer.WaitDone());
    ui.Mgr().CloseMessageBox();
    EXPECT_TRUE(Enabled("Button1"));
    EXPECT_FALSE(Enabled("Button2"));
    EXPECT_TRUE(Shown("pass0"));
    EXPECT_EQ(Keys(), kTeachTestOwnKeys);
    EXPECT_EQ(settings->GetTransparency(), 120);
    EXPECT_EQ(settings->GetNotesPadPos(), 1);
}

// Without presses the lesson fails: no report, the failed caption, back to the selection.
TEST_F(StateTeachingTest, ALessonWithoutPressesFailsAndSendsNothing) {
    settings->m_byTutorialProgress = 0;
    CTeachingDlg::SetChosenLesson(0);
    ASSERT_TRUE(ui.StartState());
    const uint32_t constructed = TeachTestNow();
    ui.States().RequestState(CStateTeaching::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return Lesson() && Lesson()->GetPhase() == 3; }, 400));
    const uint32_t loaded = TeachTestNow();
    // The loading picture stays ten seconds after construction, the chart starts ten seconds
    // after the load.
    ASSERT_TRUE(RunUntil([&] { return Lesson()->GetPhase() != 3; }, 200, 100));
    EXPECT_GE(TeachTestNow() - constructed, CStateTeaching::INTRO_WAIT_MS);
    EXPECT_LT(TeachTestNow() - constructed, CStateTeaching::INTRO_WAIT_MS + 300);
    ASSERT_TRUE(RunUntil([&] { return Lesson()->GetPhase() == 6; }, 400, 100));
    EXPECT_GT(TeachTestNow() - loaded + UiSession::kFrameMs, CStateTeaching::CHART_WAIT_MS);
    EXPECT_LT(TeachTestNow() - loaded, CStateTeaching::CHART_WAIT_MS + 300);
    PlayChart(false);
    ASSERT_TRUE(RunUntil([&] { return Lesson() == nullptr || Lesson()->GetPhase() >= 8; }, 200));
    ASSERT_NE(Lesson(), nullptr);
    EXPECT_FALSE(Lesson()->IsPassed());
    EXPECT_EQ(Lesson()->GetCaptionFrame(), 3);
    EXPECT_EQ(settings->m_byTutorialProgress, 0);
    ExpectSelectionRequests();
    ASSERT_TRUE(RunUntil([&] { return Sel() != nullptr && peer.Done(); }, 400));
    EXPECT_TRUE(peer.WaitDone());
}

// `left` in any phase fades out and returns to the selection.
TEST_F(StateTeachingTest, LeftInEveryPhaseReturnsToTheSelection) {
    CTeachingDlg::SetChosenLesson(1);
    settings->m_byTutorialProgress = 4;
    ASSERT_TRUE(ui.StartState());
    for (int phase : {0, 3, 5, 6, 7}) {
        ui.States().RequestState(CStateTeaching::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Lesson() && Lesson()->GetSubState() == IState::SUB_RUNNING; }, 400)) << phase;
        ASSERT_TRUE(RunUntil([&] { return Lesson()->GetPhase() >= phase; }, 400, 100)) << phase;
        Click("left");
        EXPECT_EQ(Lesson()->GetNextState(), 2);
        ExpectSelectionRequests();
        ASSERT_TRUE(RunUntil([&] { return Sel() != nullptr && peer.Done(); }, 400)) << phase;
        ASSERT_TRUE(peer.WaitDone()) << phase;
    }
}

// A lesson whose chart is missing says so and goes back to the selection.
TEST_F(StateTeachingTest, AMissingChartGoesBackToTheSelection) {
    std::filesystem::remove(std::filesystem::current_path() / "Music" / "zemm2.gn");
    CTeachingDlg::SetChosenLesson(2);
    ASSERT_TRUE(ui.StartState());
    ExpectSelectionRequests();
    ui.States().RequestState(CStateTeaching::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return Sel() != nullptr && peer.Done(); }, 400));
    EXPECT_TRUE(peer.WaitDone());
}

// The chart test lists the music folder's charts, loads the chosen one and plays it; the current
// folder stays; a file that is not a chart is refused.
TEST_F(StateTeachingTest, TheChartTestPlaysAChosenChart) {
    TeachTestWrite("music\\notachart.gn", "plain text");
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(CStateNote::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CStateNote*>(Current()) && Current()->GetSubState() == IState::SUB_RUNNING; }));
    auto* test = dynamic_cast<CStateNote*>(Current());
    const std::string folder = plat::GetCurrentDirectory();
    Click("LoadButton");
    EXPECT_EQ(plat::GetCurrentDirectory(), folder);
    EXPECT_EQ(test->GetFolder(), folder.substr(0, CStateNote::FOLDER_CHARS - 1));
    const std::vector<std::string>& listed = test->GetListed();
    ASSERT_NE(std::find(listed.begin(), listed.end(), "Music\\zemm1.gn"), listed.end());
    // A file that is not a chart is refused with a box the player closes.
    const auto bad = std::find(listed.begin(), listed.end(), "music\\notachart.gn");
    ASSERT_NE(bad, listed.end());
    ASSERT_TRUE(ui.ClickRow("ChartList", int(bad - listed.begin())));
    EXPECT_TRUE(test->GetLoadedChart().empty());
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "", "不是谱面文件：music\\notachart.gn");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    // Paths the list never holds are refused as well.
    for (const char* path : {"Music\\..\\zemm1.gn", "Datas\\zemm1.gn"}) {
        EXPECT_FALSE(test->LoadChart(path)) << path;
        EXPECT_EQ(ui.TakeBoxText(), std::string("不是谱面文件：") + path);
    }
    const int row = int(std::find(listed.begin(), listed.end(), "Music\\zemm1.gn") - listed.begin());
    ASSERT_TRUE(ui.ClickRow("ChartList", row));
    EXPECT_EQ(test->GetLoadedChart(), "Music\\zemm1.gn");
    EXPECT_EQ(test->GetNoteMgr()->Note()->GetMeasureCount(), TEACHING_LESSON_MEASURES);
    Click("PlayButton");
    ui.Frame();
    const float started = test->GetNoteMgr()->Note()->m_position;
    EXPECT_EQ(test->GetNoteMgr()->Note()->m_state, 2);
    ui.Frames(50);
    EXPECT_NE(test->GetNoteMgr()->Note()->m_position, started);
    EXPECT_EQ(plat::GetCurrentDirectory(), folder);
}
