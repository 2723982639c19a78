// A tour played on the headless client: the real start-up, frames and shut-down on the null back
// ends, with a test layout on screen. Its steps enter at the input devices and the window, so a
// click or a typed text takes the player's path to the controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <array>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "DemoFolder.h"
#include "DemoGame.h"
#include "DemoServer.h"
#include "DemoServerFlags.h"
#include "DemoSong.h"
#include "DemoSongReplay.h"
#include "replay/ReplayReader.h"
#include "EntryPoint.h"
#include "ReplaySample.h"
#include "GameFolder.h"
#include "GlGolden.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "TourScript.h"
#include "VogGameMgr.h"
#include "VogUIMgr.h"
#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlEdit.h"
#include "GaugeEffect.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlNumLabel.h"
#include "dialog/LoginDlg.h"
#include "2DControl/Delegate.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/win32/Message.h"
#include "platform/win32/Window.h"
#include "scene/Avatar.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "state/StateBase.h"
#include "state/family/StateFamilyRoom.h"
#include "state/room/StateRoom.h"
#include "state/play/StateGameplay.h"
#include "state/replay/StateReplay.h"
#include "state/play/GameplayGauges.h"
#include "state/qk/StateReplayQK.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/SysRoot.h"
#include "system/UserSettings.h"

namespace {

const char kTourLayout[] = R"(<?xml version="1.0" encoding="GB2312"?>
<Screen>
<Window name="TourWindow" x="100" y="100" w="400" h="300">
<Button name="TourButton" x="20" y="20" w="80" h="24" bgnormal="button.an" color="FFFFFFFF" labeltext="OK"/>
<EditBox name="TourEdit" x="20" y="80" w="200" h="20" limittext="30"/>
</Window>
</Screen>
)";

// The demo game with the test layout, its own registry file and the null back ends.
class TourGame : public GameFolder {
public:
    TourGame() {
        std::string error;
        if (!CopyDemoFolder(Path(), &error, {{"TourTest\\TourTest.xml", kTourLayout}})) throw std::runtime_error(error);
        plat::SetRegistryFile(Path() + "/registry.ini");
        setenv("LUMEN_VIDEO", "null", 1);
        setenv("LUMEN_AUDIO", "null", 1);
        // A run that ended leaves its quit request behind (the window's end posts one); each
        // run of a test starts with an empty queue, as a new process does.
        plat::ResetMessageQueue();
    }
    ~TourGame() {
        plat::ResetMessageQueue();
        plat::SetRegistryFile("");
        unsetenv("LUMEN_FRAMES");
        unsetenv("LUMEN_TOUR");
    }
    std::string WriteTour(const std::string& steps) const {
        WriteFile("test.tour", steps);
        return Path() + "/test.tour";
    }
    bool Has(const std::string& name) const { return std::filesystem::exists(*this / name); }
};

// Puts the test layout on screen on the first frame and counts the button's clicks.
class TourGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        ++frames;
        // The login screen empties the dialog layer as it starts: the test layout goes up once it runs.
        IState* state = CStateMgr::Instance() ? CStateMgr::Instance()->GetState() : nullptr;
        if (!created && state && state->GetSubState() == IState::SUB_RUNNING) {
            created = true;
            CVogUIMgr* ui = CVogUIMgr::Instance();
            SelectPack("Datas\\UI.bin");
            ui->CreateDialogScreen("TourTest\\TourTest.xml", false);
            ResetPack();
            // Listens only: the tour player's click has to reach it through the input.
            if (Ctl2D::CCtlBase* button = ui->FindControl("TourButton"))
                button->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &TourGameMgr::OnClick));
            EnableWindow(disabledFrames == 0);
        } else if (created && disabledFrames > 0 && --disabledFrames == 0) {
            EnableWindow(true);
        }
        CVogGameMgr::Frame();
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(CVogUIMgr::Instance()->FindControl("TourEdit"))) typed = edit->GetText();
    }
    void OnClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) { ++clicks; }
    static void EnableWindow(bool enable) {
        if (auto* window = dynamic_cast<Ctl2D::CCtlElement*>(CVogUIMgr::Instance()->FindControl("TourWindow")))
            window->Enable(enable);
    }

    // Frames the test window stays disabled once it is up, as a dialog's window is while it opens.
    int disabledFrames = 0;
    int frames = 0;
    bool created = false;
    int clicks = 0;
    std::string typed;
};

struct TourRun {
    int exitStatus = -1;
    int clicks = 0;
    std::string typed;
};

// Nothing a screen made outlives it: the state manager logs each dialog or lock a deleted state
// left behind.
void ExpectNothingLeftBehind(const TourGame& game) {
    std::istringstream log(game.ReadFile("DefaultLog.xml"));
    for (std::string line; std::getline(log, line);)
        EXPECT_TRUE(line.find(" left a dialog behind") == std::string::npos &&
                    line.find(" left the dialog layer locked") == std::string::npos &&
                    line.find(" left the chat panel bound") == std::string::npos)
            << line;
}

TourRun RunTour(const TourGame& game, const std::string& steps, uint32_t frameLimit = 2000, int disabledFrames = 0) {
    plat::ResetMessageQueue();
    TourRun run;
    CUserSettings settings;
    CSysRoot root;
    TourGameMgr gameMgr;
    gameMgr.disabledFrames = disabledFrames;
    root.SetFrameLimit(frameLimit);
    root.SetTourFile(game.WriteTour(steps));
    try {
        root.Run();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    run.exitStatus = root.GetExitStatus();
    ExpectNothingLeftBehind(game);
    run.clicks = gameMgr.clicks;
    run.typed = gameMgr.typed;
    return run;
}

// The clock of a tour: each frame moves it on by a fixed step, and the demo server and the input
// thread read it too, so the song's start, the presses, the chart and the server's own timers
// share one time line. Frames come back to back: a tour takes the processor time its frames
// need, not the minutes its waits last on the game clock.
constexpr uint32_t kTourFrameMs = 33;
std::atomic<uint32_t> g_tourClockMs{0};
uint32_t TourClockNow() { return g_tourClockMs.load(); }

// The demo's worn effect items at work on an avatar: the wings' glow on handle 8 and at least one
// copy of the bangle's hand trail.
bool ShowsDemoItemEffects(const CAvatar* avatar) {
    if (!avatar) return false;
    const C3DEft& wings = avatar->m_itemEffects[8];
    const bool wingsOn = !wings.IsStopped() && (wings.GetEffectId() == 240 || wings.GetEffectId() == 234);
    bool trailOn = false;
    for (const C3DEft& copy : avatar->m_trailA) trailOn = trailOn || (!copy.IsStopped() && copy.GetEffectId() == 736);
    return wingsOn && trailOn;
}

// Moves the tour's clock and keeps the dance play's grade counts. Each frame starts once the
// server has answered what the last one sent and done what its clock made due, so an answer lands
// on the same frame (and the scene's animations at the same phase) however long the loaded
// machine kept the server's thread waiting. A state that loads (its own loader thread or the
// picture preloader) takes at least a step of real time a frame, so the clock cannot run ahead of
// the loading work and the tour's time-outs keep their meaning.
class PlayWatchGameMgr : public CVogGameMgr {
public:
    PlayWatchGameMgr(uint32_t stepMs, const CDemoServer& server) : m_stepMs(stepMs), m_server(server) {}
    void Frame() override {
        const IState* current = CStateMgr::Instance() ? CStateMgr::Instance()->GetState() : nullptr;
        if (current && current->GetSubState() == IState::SUB_LOADING)
            std::this_thread::sleep_until(m_lastFrame + std::chrono::milliseconds(m_stepMs));
        m_lastFrame = std::chrono::steady_clock::now();
        g_tourClockMs += m_stepMs;
        m_server.Settle(kServerSettleMs);
        CVogGameMgr::Frame();
        if (const auto* sys = dynamic_cast<const CRenderSysD3D*>(g_pRenderSys); sys && sys->GetStandInBackbuffer())
            standInUsed = true;
        const CStateMgr* states = CStateMgr::Instance();
        const int id = states ? states->GetCurStateId() : -1;
        if (statesSeen.empty() || statesSeen.back() != id) statesSeen.push_back(id);
        const auto* play = states ? dynamic_cast<const CStateGameplay*>(states->GetState()) : nullptr;
        if (play && play->GetNoteMgr() && play->GetNoteMgr()->Note())
            counts = play->GetNoteMgr()->Note()->JudgeBook().m_judgeCounts;
        if (play) sentTotals = play->Score().sentTotals;
        if (play && play->HasResultDialog()) TakeResultRows();
        const CNoticeDlg* box = CVogUIMgr::Instance() ? CVogUIMgr::Instance()->GetMessageBox() : nullptr;
        if (box && !box->GetText().empty()) lastBoxText = box->GetText();
        if (const auto* replay = states ? dynamic_cast<const CStateReplay*>(states->GetState()) : nullptr) {
            replaySteps = replay->TakenSteps();
            replayCombos = replay->CombosShown();
        }
        if (play) WatchLeanAndEnergy(*play);
        WatchItemEffects();
        WatchFamilyRoom();
        // The Zantu keys' play holds the music container's samples in the keysound bank.
        if (CSoundPlayer* sound = CSoundPlayer::Instance(); play && play->Modes().keyType == 6 && sound)
            zantuBankFilled = zantuBankFilled || (sound->HasKeySound(0) && sound->HasKeySound(999));
        // In the key mode the Zantu keys' notes come with their own skin.
        if (const CNewNote* note = play && play->GetNoteMgr() ? play->GetNoteMgr()->Note() : nullptr)
            zantuNotesLoaded = zantuNotesLoaded || (note->Room().roomKind == 2 && !note->m_noteImageSet1[0].empty());
        if (const auto* arrowReplay = states ? dynamic_cast<const CStateReplay_QK*>(states->GetState()) : nullptr) {
            arrowShown = arrowReplay->GetShownJudgements();
            arrowSeat = arrowReplay->GetRecordingSeat();
        } else if (const auto* arrow = states ? dynamic_cast<const CStateGamePlay_QK*>(states->GetState()) : nullptr) {
            if (arrow->GetReplayRecord() && !arrow->GetReplayRecord()->Events().empty()) arrowEvents = arrow->GetReplayRecord()->Events();
            arrowLiveShown = arrow->GetShownJudgements();
        }
    }
    std::array<int32_t, 4> counts{};  // best, second, third, the rest
    std::vector<int> statesSeen;
    std::string lastBoxText;
    std::vector<CStateReplay::TakenStep> replaySteps;
    std::vector<std::pair<int, int32_t>> replayCombos;
    std::vector<std::array<int32_t, 4>> resultRows;  // the result screen's rows, as last shown
    std::array<int32_t, 4> sentTotals{};              // what the segment reports carried
    std::vector<ReplayEvent> arrowEvents;              // the arrow-sequence play's recording
    std::vector<QkShownJudgement> arrowShown;          // the judgements its replay showed
    std::vector<QkShownJudgement> arrowLiveShown;      // the judgements the live play showed
    uint8_t arrowSeat = 255;
    bool standInUsed = false;                           // the scene went through the back buffer's stand-in
    // The lean room: the key hint shown, the lean levels the board told, the level pairs played.
    bool keyHintShown = false;
    std::vector<int32_t> leanLevels;
    std::vector<int32_t> leanPairs;
    int leanPairPlays = 0;  // times a level pair started
    // Show time: the energy gauge's highest value and a special dance of the own player.
    int32_t gaugeTop = 0;
    bool specialSeen = false;
    bool zantuBankFilled = false;
    bool zantuNotesLoaded = false;
    // The worn effect items running on the lobby's own avatar and on a room avatar.
    bool lobbyItemEffects = false;
    bool roomItemEffects = false;
    // The family room: the most rows its mail window's mailbox showed, and the love house its
    // information dialog showed whole (the player asked for, then both residents).
    int32_t familyMailRows = 0;
    std::vector<std::string> familyHouse;

private:
    void WatchFamilyRoom() {
        const CStateMgr* states = CStateMgr::Instance();
        const auto* room = states ? dynamic_cast<const CStateFamilyRoom*>(states->GetState()) : nullptr;
        CVogUIMgr* ui = CVogUIMgr::Instance();
        if (!room || !ui) return;
        if (room->Dialog(CStateFamilyRoom::SLOT_MAIL) != nullptr)
            if (const auto* list = dynamic_cast<const Ctl2D::CCtlListCtrl*>(ui->FindControl("MailShowList")))
                familyMailRows = std::max(familyMailRows, list->GetRowCount());
        const auto* house = dynamic_cast<const CCohabitHouseInfoDlg*>(room->Dialog(CStateFamilyRoom::SLOT_HOUSE_INFO));
        if (house && house->Resident(1).name[0] != '\0')
            familyHouse = {house->PlayerName(), house->Resident(0).name, house->Resident(1).name};
    }
    // The lobby panel's own avatar view (a profile dialog's view takes the name "AvatarShow" while
    // it is open), counted only while it is on screen.
    static const Ctl2D::CCtlAvtShow* PanelAvatarView(const Ctl2D::CCtlBase* window) {
        for (const Ctl2D::CCtlBase* c = window ? window->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
            if (const auto* view = dynamic_cast<const Ctl2D::CCtlAvtShow*>(c); view && view->GetName() == "AvatarShow")
                return view;
        return nullptr;
    }
    void WatchItemEffects() {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        const Ctl2D::CCtlAvtShow* own = PanelAvatarView(ui ? ui->FindControl("win3") : nullptr);
        bool onScreen = own != nullptr;
        for (const Ctl2D::CCtlBase* c = own; c && onScreen; c = c->GetParent()) onScreen = c->IsShown();
        if (onScreen && ShowsDemoItemEffects(own->GetAvatar())) lobbyItemEffects = true;
        const CStateMgr* states = CStateMgr::Instance();
        if (const auto* room = states ? dynamic_cast<const CStateRoom*>(states->GetState()) : nullptr)
            for (int place = 0; place < CStateRoom::PLACES; ++place)
                if (ShowsDemoItemEffects(room->GetPlaceAvatar(place))) roomItemEffects = true;
    }
    void WatchLeanAndEnergy(const CStateGameplay& play) {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        const Ctl2D::CCtlBase* hint = ui ? ui->FindControl("Key_shift") : nullptr;
        if (hint && hint->IsShown()) keyHintShown = true;
        const GameplayLeanState& lean = play.Lean();
        if (lean.leanLevel != 0 && (leanLevels.empty() || leanLevels.back() != lean.leanLevel))
            leanLevels.push_back(lean.leanLevel);
        const int32_t pair = lean.effects[0].GetEffectId();
        if (pair >= 0 && std::find(leanPairs.begin(), leanPairs.end(), pair) == leanPairs.end()) leanPairs.push_back(pair);
        if (pair >= 0 && m_lastLeanPair < 0) ++leanPairPlays;
        m_lastLeanPair = pair;
        if (const CGaugeEffect* gauge = play.GetGauge()) gaugeTop = std::max(gaugeTop, gauge->GetTargetValue());
        if (play.Score().specialPending) specialSeen = true;
    }
    void TakeResultRows() {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        std::vector<std::array<int32_t, 4>> rows;
        for (int n = 0; ui && n < 6; ++n) {
            std::array<int32_t, 4> row{};
            const char* columns[] = {"perfect", "cool", "bad", "miss"};
            bool whole = true;
            for (size_t c = 0; c < row.size(); ++c) {
                const auto* number = dynamic_cast<const Ctl2D::CCtlNumLabel*>(ui->FindControl(columns[c] + std::to_string(n)));
                whole = whole && number;
                if (number) row[c] = number->GetValue();
            }
            if (whole) rows.push_back(row);
        }
        if (!rows.empty()) resultRows = rows;
    }

    // A bound on the wait for the server's answers (real time): past it the frame goes on, and the
    // tour's own time-outs tell what never came.
    static constexpr uint32_t kServerSettleMs = 2000;
    int32_t m_lastLeanPair = -1;
    uint32_t m_stepMs;
    const CDemoServer& m_server;
    std::chrono::steady_clock::time_point m_lastFrame;
};

std::string DemoTourText(const char* tourName) {
    const std::filesystem::path sourceRoot = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::ifstream tourFile(sourceRoot / "tools/lumen-demo-server" / tourName);
    std::stringstream tour;
    tour << tourFile.rdbuf();
    return tour.str();
}

struct StepClock {
    StepClock() {
        g_tourClockMs = 1000;
        plat::SetTimeSource(&TourClockNow);
    }
    ~StepClock() { plat::SetTimeSource({}); }
};

struct PlayWatch {
    std::array<int32_t, 4> counts{};
    std::vector<int> statesSeen;
    std::string lastBoxText;
    std::vector<CStateReplay::TakenStep> replaySteps;
    std::vector<std::pair<int, int32_t>> replayCombos;
    std::vector<std::array<int32_t, 4>> resultRows;
    std::array<int32_t, 4> sentTotals{};
    std::vector<ReplayEvent> arrowEvents;
    std::vector<QkShownJudgement> arrowShown;
    std::vector<QkShownJudgement> arrowLiveShown;
    uint8_t arrowSeat = 255;
    bool standInUsed = false;
    bool keyHintShown = false;
    std::vector<int32_t> leanLevels;
    std::vector<int32_t> leanPairs;
    int leanPairPlays = 0;
    int32_t gaugeTop = 0;
    bool specialSeen = false;
    bool zantuBankFilled = false;
    bool zantuNotesLoaded = false;
    bool lobbyItemEffects = false;
    bool roomItemEffects = false;
    int32_t familyMailRows = 0;
    std::vector<std::string> familyHouse;
};

// Plays a tour against a demo server: the client's exit status, with the server's log lines (one
// a line) left in `serverLog`. With `stepMs` every frame is that long on the game clock; `watch`
// receives the dance play's grade counts, the states passed and the last message box text.
int RunDemoTourText(const TourGame& game, const std::string& tourText, std::string& serverLog, uint32_t stepMs = kTourFrameMs,
                    PlayWatch* watch = nullptr, const std::function<void(CDemoServer::Options&)>& adjust = {}) {
    std::mutex linesLock;
    StepClock clock;
    CDemoServer::Options options;
    options.password = "demo";
    options.caFile = game / "demo-ca.pem";
    options.clock = &TourClockNow;
    std::string badFlag;
    EXPECT_TRUE(ApplyDemoServerFlags(TourServerFlags(tourText), options, &badFlag)) << badFlag;
    if (adjust) adjust(options);
    options.log = [&](const std::string& line) {
        std::lock_guard<std::mutex> guard(linesLock);
        serverLog += line + "\n";
    };
    CDemoServer server(options);
    TrustedCa trust(server.CaFile());
    plat::ResetMessageQueue();
    CUserSettings settings;
    CSysRoot root;
    PlayWatchGameMgr gameMgr(stepMs, server);
    settings.m_strLoginServer = "127.0.0.1";
    settings.m_nLoginPort = server.Port();
    root.SetFrameLimit(120000);
    root.SetTourFile(game.WriteTour(tourText));
    root.Run();
    if (watch)
        *watch = {gameMgr.counts,      gameMgr.statesSeen,   gameMgr.lastBoxText, gameMgr.replaySteps, gameMgr.replayCombos,
                  gameMgr.resultRows,  gameMgr.sentTotals,   gameMgr.arrowEvents, gameMgr.arrowShown,  gameMgr.arrowLiveShown, gameMgr.arrowSeat,
                  gameMgr.standInUsed, gameMgr.keyHintShown, gameMgr.leanLevels, gameMgr.leanPairs, gameMgr.leanPairPlays,
                  gameMgr.gaugeTop,     gameMgr.specialSeen,  gameMgr.zantuBankFilled, gameMgr.zantuNotesLoaded,
                  gameMgr.lobbyItemEffects, gameMgr.roomItemEffects, gameMgr.familyMailRows, gameMgr.familyHouse};
    ExpectNothingLeftBehind(game);
    return root.GetExitStatus();
}

// A tour file of the demo server's folder.
int RunDemoTour(const TourGame& game, const char* tourName, std::string& serverLog, uint32_t stepMs = kTourFrameMs,
                PlayWatch* watch = nullptr, const std::function<void(CDemoServer::Options&)>& adjust = {}) {
    const std::string tour = DemoTourText(tourName);
    EXPECT_FALSE(tour.empty()) << tourName;
    return RunDemoTourText(game, tour, serverLog, stepMs, watch, adjust);
}

// The demo tour against the demo server: the login screen, the account and password, the server
// selection, EnterRoom and the switch to the hall; the screenshots of both screens are left.
TEST(Tour, TheDemoTourLogsInAndEntersAChannel) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "hall.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_TRUE(game.Has("screensave/tour-login.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-selection.bmp"));
    // The selection asked for the server list once the login was accepted.
    EXPECT_NE(all.find("login of \"demo\" accepted"), std::string::npos) << all;
    EXPECT_NE(all.find("message 1002"), std::string::npos) << all;
    // EnterRoom asked for the channel and its acceptance switched to the hall.
    EXPECT_NE(all.find("message 1004"), std::string::npos) << all;
    EXPECT_NE(all.find("channel 0/0 entered"), std::string::npos) << all;
    // In the hall: the room list asked for, and "add friend" from a player's menu sent.
    EXPECT_NE(all.find("message 2002"), std::string::npos) << all;
    EXPECT_NE(all.find("message 2033"), std::string::npos) << all;
    EXPECT_TRUE(game.Has("screensave/tour-player-menu.bmp"));
    // The room creation dialog shown, then a room of the list entered and left again.
    EXPECT_TRUE(game.Has("screensave/tour-room-create.bmp"));
    // The master's song selection opened, asked for the favourites and closed again.
    EXPECT_TRUE(game.Has("screensave/tour-song-select.bmp"));
    EXPECT_NE(all.find("message 3019"), std::string::npos) << all;
    // The demo song picked and confirmed: the choice goes out between its two markers.
    EXPECT_TRUE(game.Has("screensave/tour-song-picked.bmp"));
    const size_t choice = all.find("message 3025");
    ASSERT_NE(choice, std::string::npos) << all;
    EXPECT_NE(all.find("message 4000", choice), std::string::npos) << all;
    EXPECT_NE(all.find("message 3027", choice), std::string::npos) << all;
    EXPECT_NE(all.find(" entered\n"), std::string::npos) << all;
    EXPECT_NE(all.find("message 2048"), std::string::npos) << all;
    EXPECT_NE(all.find("two players join the room"), std::string::npos) << all;
    EXPECT_NE(all.find("room left"), std::string::npos) << all;
    EXPECT_TRUE(game.Has("screensave/tour-room.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-room-player-menu.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-room-pair-dialog.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-room-pair-motion.bmp"));
    EXPECT_NE(all.find("message 2128"), std::string::npos) << all;
}

// The mall tour: "shop1" of the hall's avatar place enters the mall, which asks for its four
// entry answers in their order; the visit's couple application is declined (the refusal reaches
// the server); a page of coats, the recommended row and a search are shot; its exit leads back to
// the hall.
TEST(Tour, TheShopTourEntersTheMallAndLeavesForTheHall) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "shop.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    size_t at = 0;
    for (const char* request : {"message 5028", "message 59004", "message 5023", "message 63442"}) {
        at = all.find(request, at);
        ASSERT_NE(at, std::string::npos) << request << "\n" << all;
    }
    // Each entry request is answered with its real layout, none dropped as unknown or malformed.
    for (const char* request : {"message 5028 ", "message 59004 ", "message 5023 ", "message 63442 "})
        EXPECT_EQ(all.find(request), std::string::npos) << request << "\n" << all;
    EXPECT_NE(all.find("message 6504"), std::string::npos) << all;
    for (const char* shot : {"shop-couple", "shop", "shop-grid", "shop-bagged", "shop-search"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The mall's try-on tour: the demo server's flash sale asked for on the phase change (59002) and
// answered, the sale's coat tried on from the panel, and the pet page, where the bargain pet's
// expression shows (the tour waits for it).
TEST(Tour, TheShopTryOnTourTriesTheFlashSaleOn) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "shop-tryon.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* request : {"message 59004", "message 59002"})
        EXPECT_NE(all.find(request), std::string::npos) << request << "\n" << all;
    EXPECT_EQ(all.find("message 59002 "), std::string::npos) << all;
    for (const char* shot : {"shop-flash", "shop-tryon", "shop-pet"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The mall's purchases behind the security password: the first coat's buy dialog, the password
// box, the bought coat's wear question and the gift dialog filled in; the demo server charged its
// own price once and the balance request after the purchase was answered.
TEST(Tour, TheShopBuyTourBuysBehindThePasswordAndFillsAGift) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "shop-buy.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"shop-buy", "shop-password", "shop-bought", "shop-gift"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    const auto count = [&all](const std::string& text) {
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("security password right"), 1u) << all;
    EXPECT_EQ(count("bought goods "), 1u) << all;
    EXPECT_EQ(count("refused"), 0u) << all;
    EXPECT_EQ(all.find("message 2086 has no answer"), std::string::npos) << all;
}

// The mall's batch tour: three coats from the shopping bag bought in one batch request, then a
// package's dialog with its contents, then the star page where a star item is tried on and
// bought for the star.
TEST(Tour, TheShopBatchTourBuysTheBagInOneRequest) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "shop-batch.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"shop-bag", "shop-batch-done", "shop-pack", "shop-star", "shop-star-bought"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    EXPECT_NE(all.find("bought 3 goods in one batch"), std::string::npos) << all;
    EXPECT_NE(all.find("message 63019"), std::string::npos) << all;
    EXPECT_EQ(all.find("refused"), std::string::npos) << all;
    EXPECT_EQ(all.find("message 63019 malformed"), std::string::npos) << all;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("is not part of this program yet"), std::string::npos);
}

// The room's dialogs tour: at home the house button's chooser and the cohabitation invitation
// (13000, agreed to), the activities dialog over the list the server sent in pieces (2089); in a
// new room the invitation dialog asks for the hall's players and invites a friend (the server
// refuses), the wings dialog asks for its wings and tasks, and the help button opens the help.
TEST(Tour, TheRoomDialogsTourInvitesAndOpensTheWings) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "room-dialogs.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* asked : {"message 13000,", "message 2088,", "message 2090,", "message 2057,", "message 7031,",
                              "message 7021,", "message 7029,"})
        EXPECT_NE(all.find(asked), std::string::npos) << asked;
    for (const char* shot : {"room-cohabit", "room-cohabit-invite", "room-activities", "room-invite",
                             "room-invite-refused", "room-wings", "room-moveup-help"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // The list of activities reached the client whole.
    EXPECT_TRUE(game.Has("ActAddPrizeFile.dat"));
    const std::string log = game.ReadFile("DefaultLog.xml");
    for (const char* dialog : {"CInviteDlg", "CChibangDlg", "CMoveUpHelpDlg"})
        EXPECT_EQ(log.find(std::string(dialog) + " is not part of this program"), std::string::npos) << dialog;
}

// The love-house tour: the listed love house entered from the hall's room list is a house room of
// the first kind whose scene shows its two pots; the tour leaves it again.
TEST(Tour, TheHouseTourEntersTheLoveHouseWithItsPots) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "house.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("room 9 entered"), std::string::npos) << all;
    EXPECT_TRUE(game.Has("screensave/tour-love-house.bmp"));
    EXPECT_NE(all.find("room left"), std::string::npos) << all;
}

// The angel well tour: the angel gifts of the first visit lead to the well and on to the dark
// angel's page; a written wish reaches the server and its award box comes up; the wish gift list,
// the way back through the angel to the well, and the dark angel's wishes.
TEST(Tour, TheAngelTourMakesAWishAndWalksTheWellsLists) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "angel.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* asked : {"message 57007,", "message 57013,", "message 57011,"})
        EXPECT_NE(all.find(asked), std::string::npos) << asked;
    for (const char* shot : {"angel-gifts", "wish-well", "dark-angel", "wish-award", "wish-gifts", "wish-gifts-page2",
                             "dark-wishes"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The rich list tour: the flight to the ranking place opens the list, a name its card with the
// VIP tab, and closing the list tells the server, which takes the player back into the hall.
TEST(Tour, TheRichListTourOpensTheListAndAPlayersCard) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "richlist.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* asked : {"message 18000,", "message 18004,", "message 18012,"})
        EXPECT_NE(all.find(asked), std::string::npos) << asked;
    for (const char* shot : {"rich-list", "rich-card", "rich-card-vip", "rich-list-closed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The ranking tour: the lobby's help opens the guide page (no site in the demo) and leads back;
// then the rich list's ranking button leads through the hall's fade into the ranking boards (the
// first page, the own row and the reward state asked for), a second page, the couple board, a
// row's profile, the reward list with a draw, and back to the hall.
TEST(Tour, TheRankingTourWalksTheBoardsAndGoesBackToTheHall) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "ranking.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* asked : {"message 18012,", "message 55000,", "message 55014,", "message 55020,", "message 55024,",
                              "message 2037,", "message 55016,", "message 55018,"})
        EXPECT_NE(all.find(asked), std::string::npos) << asked;
    // The second page is asked for after the first.
    const size_t first = all.find("message 55000,");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(all.find("message 55000,", first + 1), std::string::npos) << all;
    EXPECT_EQ(all.find("malformed"), std::string::npos) << all;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("is not part of this program"), std::string::npos);
    for (const char* shot : {"web-help", "ranking-integrate", "ranking-page2", "ranking-couple", "ranking-menu",
                             "ranking-profile", "ranking-reward", "ranking-draw", "ranking-back"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The VIP tour: the own profile's VIP link opens the VIP dialog, which asks for the own level,
// shows the offer and upgrades the own level by one after the confirmation, then asks again.
TEST(Tour, TheVipTourShowsTheOfferAndUpgradesTheOwnLevel) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "vip.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    const size_t upgrade = all.find("message 17004,");
    EXPECT_NE(upgrade, std::string::npos) << all;
    for (const char* asked : {"message 17000,", "message 17002,", "message 17010,"})
        EXPECT_LT(all.find(asked), upgrade) << asked;
    // The refresh after the upgrade, and the own record after the dialog.
    EXPECT_NE(all.find("message 17000,", upgrade), std::string::npos);
    EXPECT_NE(all.find("message 2000,", upgrade), std::string::npos);
    for (const char* shot : {"vip", "vip-page", "vip-offer", "vip-confirm", "vip-upgraded", "vip-closed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The start tour: into a waiting room as its master, the start goes out and the server's game
// start hands the room over to the dance play, where the tour's keys meet the demo chart's notes.
// Its press table gives 30 best, 12 second and 12 third grades and 13 others (six notes left to
// pass, two presses 20 ticks early, the long note let go early and its release) whatever the
// frame step, as every chosen distance sits inside its grade by more than a 33 ms step.
TEST(Tour, TheStartTourPlaysTheDemoSongWithTheSameGradesAtEveryFrameStep) {
    for (const uint32_t stepMs : {33u, 8u}) {
        SCOPED_TRACE(stepMs);
        TourGame game;
        std::string all;
        PlayWatch watch;
        EXPECT_EQ(RunDemoTour(game, "start.tour", all, stepMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
        EXPECT_NE(all.find("message 4130"), std::string::npos) << all;
        EXPECT_NE(all.find("game started in room"), std::string::npos) << all;
        EXPECT_EQ(watch.counts, (std::array<int32_t, 4>{30, 12, 12, 13}));
        // The server received every judgement, and its result is what the result screen shows,
        // row for row (the chart ends before the routine's last segment does).
        EXPECT_EQ(watch.sentTotals, watch.counts);
        const std::string received = "song over: seat 0 reported " + std::to_string(watch.sentTotals[0]) + "/" +
                                     std::to_string(watch.sentTotals[1]) + "/" + std::to_string(watch.sentTotals[2]) +
                                     "/" + std::to_string(watch.sentTotals[3]) + " in ";
        EXPECT_NE(all.find(received), std::string::npos) << all;
        std::vector<std::array<int32_t, 4>> served;
        for (size_t at = all.find("result of seat "); at != std::string::npos; at = all.find("result of seat ", at + 1)) {
            std::array<int32_t, 4> row{};
            int seat = 0;
            ASSERT_EQ(std::sscanf(all.c_str() + at, "result of seat %d: %d/%d/%d/%d", &seat, &row[0], &row[1], &row[2], &row[3]), 5);
            served.push_back(row);
        }
        EXPECT_EQ(served.size(), 6u);
        EXPECT_TRUE(std::find(served.begin(), served.end(), watch.sentTotals) != served.end());
        // The server answers for all six seats; the screen shows the seats still taken (a guest
        // of the demo room leaves before the start).
        std::vector<std::array<int32_t, 4>> shown = watch.resultRows;
        std::sort(served.begin(), served.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_GE(shown.size(), 5u);
        EXPECT_TRUE(std::includes(served.begin(), served.end(), shown.begin(), shown.end()));
        EXPECT_TRUE(std::find(shown.begin(), shown.end(), watch.sentTotals) != shown.end());
        EXPECT_EQ(all.find("reported out of order"), std::string::npos) << all;
        EXPECT_EQ(all.find("before it was danced"), std::string::npos) << all;
        EXPECT_EQ(all.find("message 4014 malformed"), std::string::npos) << all;
        // The result screen asked for the results, and "ok" led back into the room.
        EXPECT_NE(all.find("message 4016"), std::string::npos) << all;
        const auto play = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 10);
        ASSERT_NE(play, watch.statesSeen.end());
        EXPECT_NE(std::find(play, watch.statesSeen.end(), 6), watch.statesSeen.end());
        for (const char* shot : {"login", "selection", "hall", "activity", "rooms", "room-before-start", "dance-play",
                                 "dance-mid", "dance-end", "dance-result", "back-in-room"})
            EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    }
}

// The start tour keeps the dance's replay from its result screen; played back in state 18 as the
// house TV starts it, every dancer takes the routine segments and lengths the live play recorded
// for it, in order, and the combo values the play showed.
TEST(Tour, TheSavedDanceReplayPlaysTheLiveStepsBack) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "start.tour", all, kTourFrameMs), 0) << game.ReadFile("DefaultLog.xml");
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(game.Path() + "/record")) {
        const std::string name = entry.path().filename().string();
        if (name != DEMO_SONG_REPLAY_NAME && name != DEMO_ARROW_REPLAY_NAME && name.rfind("10030209", 0) != 0) saved.push_back(name);
    }
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(ReplayStateOf(saved[0]), CStateReplay::STATE_ID);
    ReplayFileData data;
    ASSERT_EQ(ReadReplayFile(saved[0], ReplayRules::Dance, data), ReplayReadResult::Read);
    std::vector<CStateReplay::TakenStep> recorded;
    size_t seats = 0;
    for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
        const std::vector<ScoreRecord>& list = data.scoreLists[static_cast<size_t>(seat)];
        seats += list.empty() ? 0 : 1;
        for (const ScoreRecord& r : list) recorded.push_back({seat, 0, r.routineSegment, r.length});
    }
    ASSERT_GE(seats, 5u);  // the own seat and the demo room's dancing guests

    std::string tour = DemoTourText("replay.tour");
    tour = tour.substr(0, tour.find("replay " + std::string(DEMO_SONG_REPLAY_NAME)));
    tour += "replay " + saved[0] + "\nstate 18 20000\nstate 16 120000\n";
    PlayWatch watch;
    EXPECT_EQ(RunDemoTourText(game, tour, all, kTourFrameMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
    auto bySeat = [](std::vector<CStateReplay::TakenStep> steps) {
        std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.seat < b.seat; });
        std::vector<std::tuple<int, int32_t, float>> rows;
        for (const auto& s : steps) rows.emplace_back(s.seat, s.routineSegment, s.seconds);
        return rows;
    };
    const auto taken = bySeat(watch.replaySteps);
    const auto expected = bySeat(recorded);
    ASSERT_FALSE(taken.empty());
    // Each seat takes its recorded steps in order (a step past the routine's end is skipped).
    for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
        std::vector<std::tuple<int, int32_t, float>> mine, theirs;
        for (const auto& row : taken)
            if (std::get<0>(row) == seat) mine.push_back(row);
        for (const auto& row : expected)
            if (std::get<0>(row) == seat) theirs.push_back(row);
        size_t matched = 0;
        for (const auto& row : theirs)
            if (matched < mine.size() && mine[matched] == row) ++matched;
        EXPECT_EQ(matched, mine.size()) << seat;
        EXPECT_GE(mine.size() + 1, theirs.size()) << seat;
    }
}

// The start tour with the master's song choice before the start: the song dialog picks the demo
// song on its all tab, the server takes it as the room's song, the guests are ready, and the
// start hands the room over to the dance play of that song, danced with the tour's grades.
TEST(Tour, TheMasterPicksTheDemoSongAndTheStartDancesIt) {
    std::string tour = DemoTourText("start.tour");
    const size_t start = tour.find("click start\n");
    ASSERT_NE(start, std::string::npos);
    tour.insert(start,
                "click songselect\nexpect musicSel_1 5000\nwait 1500\nclick musictype_0\nwait 300\n"
                "click musicSel_1\nwait 300\nclick ok\nwait 1500\nshot room-song-picked\n");
    TourGame game;
    std::string all;
    PlayWatch watch;
    EXPECT_EQ(RunDemoTourText(game, tour, all, kTourFrameMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
    const size_t picked = all.find("room song " + std::to_string(DEMO_SONG_WIRE_ID) + ",");
    ASSERT_NE(picked, std::string::npos) << all;
    const size_t started = all.find("game started in room", picked);
    EXPECT_NE(started, std::string::npos) << all;
    EXPECT_NE(all.find("message 4130", picked), std::string::npos) << all;
    EXPECT_EQ(watch.counts, (std::array<int32_t, 4>{30, 12, 12, 13}));
    EXPECT_NE(std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 10), watch.statesSeen.end());
    EXPECT_TRUE(game.Has("screensave/tour-room-song-picked.bmp"));
}

// The demo song's saved replay, started from the hall as the house TV starts it: each dancer takes
// the routine segments of its score records in order, the combos after the music start show (the
// one before it and the one of a seat the game never had do not), and the end leads back.
TEST(Tour, TheReplayTourPlaysTheDemoSongsReplayStepByStep) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    EXPECT_EQ(RunDemoTour(game, "replay.tour", all, kTourFrameMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
    const auto replay = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), CStateReplay::STATE_ID);
    ASSERT_NE(replay, watch.statesSeen.end());
    EXPECT_NE(std::find(replay, watch.statesSeen.end(), 16), watch.statesSeen.end());
    for (int seat = 0; seat < DEMO_SONG_REPLAY_DANCERS; ++seat) {
        std::vector<int32_t> taken;
        for (const CStateReplay::TakenStep& step : watch.replaySteps)
            if (step.seat == seat) {
                taken.push_back(step.routineSegment);
                EXPECT_FLOAT_EQ(step.seconds, 2.0f);
            }
        std::vector<int32_t> expected;
        for (int step = 0; step < DEMO_SONG_REPLAY_STEPS; ++step) expected.push_back(DemoSongReplaySegment(seat, step));
        EXPECT_EQ(taken, expected) << "seat " << seat;
    }
    std::vector<std::pair<int, int32_t>> combos;
    for (int seat = 0; seat < DEMO_SONG_REPLAY_DANCERS; ++seat) combos.emplace_back(seat, DemoSongReplayCombo(seat));
    EXPECT_EQ(watch.replayCombos, combos);
    for (const char* shot : {"replay-start", "replay-dance", "replay-late", "replay-back", "replay-arrow", "replay-arrow-back"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // The arrow-sequence song's replay plays in state 19 and ends in the hall.
    const auto arrow = std::find(replay, watch.statesSeen.end(), 19);
    ASSERT_NE(arrow, watch.statesSeen.end());
    EXPECT_NE(std::find(arrow, watch.statesSeen.end(), 16), watch.statesSeen.end());
}

// A short replay recorded as a video: the AVI of 800x600x32 frames at 20 a second is written under
// the date's name, the temporary file is gone, and the client goes back where it came from.
TEST(Tour, AReplayRecordedAsVideoWritesTheAvi) {
    TourGame game;
    ReplaySampleOptions o;
    o.events = 3;
    o.players = 1;
    o.date[4] = 30;
    game.WriteFile("record/" + SampleReplayName(o), MakeSampleReplayBytes(o));
    // Replays need the link: the replay tour's way into the hall, then the short one as video.
    std::string tour = DemoTourText("replay.tour");
    tour = tour.substr(0, tour.find("replay " + std::string(DEMO_SONG_REPLAY_NAME)));
    // While it records, the screen shows the recording label instead of the exit button.
    tour += "replay " + SampleReplayName(o) + " video\nstate 18 20000\nexpect label_avi\nstate 16 30000\n";
    std::string all;
    EXPECT_EQ(RunDemoTourText(game, tour, all), 0) << game.ReadFile("DefaultLog.xml");
    std::vector<std::string> videos, temps;
    for (const auto& entry : std::filesystem::directory_iterator(game.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("_temp.avi")) temps.push_back(name);
        else if (name.ends_with(".avi")) videos.push_back(name);
    }
    EXPECT_TRUE(temps.empty());
    ASSERT_EQ(videos.size(), 1u) << game.ReadFile("DefaultLog.xml");
    const std::string avi = game.ReadFile(videos[0]);
    ASSERT_GT(avi.size(), 1000u);
    EXPECT_EQ(avi.substr(0, 4), "RIFF");
    const size_t avih = avi.find("avih");
    ASSERT_NE(avih, std::string::npos);
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(avi[at])) | uint32_t(uint8_t(avi[at + 1])) << 8 | uint32_t(uint8_t(avi[at + 2])) << 16 |
               uint32_t(uint8_t(avi[at + 3])) << 24;
    };
    EXPECT_EQ(u32(avih + 8), 50000u);
    const uint32_t frames = u32(avih + 24);
    EXPECT_GT(frames, 1u);
    EXPECT_EQ(u32(avih + 40), 800u);
    EXPECT_EQ(u32(avih + 44), 600u);
    EXPECT_EQ(avi.size() > size_t(frames) * 800 * 600 * 4, true);
}

// One byte of the chart damaged: the play abandons the song with the chart check's text and the
// client goes back to the waiting room, still running.
TEST(Tour, ADamagedChartSendsThePlayBackToTheRoomWithTheCheckText) {
    TourGame game;
    std::string chart = game.ReadFile("Music/demo.sgn");
    ASSERT_GT(chart.size(), 900u);
    chart[800] = static_cast<char>(chart[800] ^ 0x5A);
    game.WriteFile("Music/demo.sgn", chart);
    std::string tour = DemoTourText("start.tour");
    const size_t start = tour.find("click start\n");
    ASSERT_NE(start, std::string::npos);
    tour = tour.substr(0, start) + "click start\nwait 15000\nstate 6 30000\nwait 1000\nshot damaged-chart\n";
    std::string all;
    PlayWatch watch;
    EXPECT_EQ(RunDemoTourText(game, tour, all, kTourFrameMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
    const auto play = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 10);
    ASSERT_NE(play, watch.statesSeen.end());
    EXPECT_NE(std::find(play, watch.statesSeen.end(), 6), watch.statesSeen.end());
    EXPECT_NE(watch.lastBoxText.find("Note文件破损["), std::string::npos) << watch.lastBoxText;
    EXPECT_EQ(watch.counts, (std::array<int32_t, 4>{}));
    EXPECT_TRUE(game.Has("screensave/tour-damaged-chart.bmp"));
}

// The new-player tour: the demo's new account builds its first avatar after the selection's help,
// and the server takes it.
TEST(Tour, ANewAccountBuildsItsFirstAvatar) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "newplayer.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("first avatar of \"newbie\": tone 3"), std::string::npos) << all;
    EXPECT_TRUE(game.Has("screensave/tour-new-player.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-tutorial-dialog.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-selection-after-new-player.bmp"));
}

// The tutorial tour: lesson 0 chosen and played on its notes; the first pass reaches the server
// and the lesson choice opens again with lesson 1.
TEST(Tour, TheTutorialTourPassesLessonZero) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "tutorial.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("message 1011"), std::string::npos) << all;
    EXPECT_NE(all.find("tutorial progress of \"demo\": 1"), std::string::npos) << all;
    EXPECT_TRUE(game.Has("screensave/tour-tutorial-lesson.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-tutorial-dialog-after-lesson.bmp"));
}

// The arrow tour: the arrow-sequence room of the list entered as its master, its song selection
// (the arrow-sequence dialog) picking the demo arrow song, its start answered with the game seed,
// the play loads, reports ready and gets its start time; the song ends on the result screen,
// whose "ok" leads back into the room and from there to the hall.
TEST(Tour, TheArrowTourPlaysTheArrowSequenceToItsResultsAndGoesBack) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    EXPECT_EQ(RunDemoTour(game, "arrow.tour", all, kTourFrameMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("arrow play started in room 7"), std::string::npos) << all;
    EXPECT_NE(all.find("message 4027"), std::string::npos) << all;
    EXPECT_NE(all.find("message 4016"), std::string::npos) << all;
    const auto play = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 13);
    ASSERT_NE(play, watch.statesSeen.end());
    const auto room = std::find(play, watch.statesSeen.end(), 6);
    ASSERT_NE(room, watch.statesSeen.end());
    EXPECT_NE(std::find(room, watch.statesSeen.end(), 16), watch.statesSeen.end());
    for (const char* shot : {"arrow-song-select", "arrow-play", "arrow-results", "arrow-back-in-room", "arrow-back-in-hall"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // "saverecord" kept the song's replay: a recording of play kind 1 beside the demo's own.
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(game.Path() + "/record")) {
        const std::string name = entry.path().filename().string();
        if (name != DEMO_SONG_REPLAY_NAME && name != DEMO_ARROW_REPLAY_NAME && name.rfind("10030209", 0) != 0) saved.push_back(name);
    }
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(ReplayStateOf(saved[0]), 19) << saved[0];

    // The saved file, played in state 19 to its end, shows the judgements the live play showed:
    // the other seats' windows and the own display, in order, whenever the second guest left.
    std::string tour = DemoTourText("replay.tour");
    tour = tour.substr(0, tour.find("replay " + std::string(DEMO_SONG_REPLAY_NAME)));
    tour += "replay " + saved[0] + "\nstate 19 20000\nwait 8000\nshot arrow-saved-replay\nstate 16 150000\n";
    PlayWatch replayWatch;
    EXPECT_EQ(RunDemoTourText(game, tour, all, kTourFrameMs, &replayWatch), 0) << game.ReadFile("DefaultLog.xml");
    const auto arrowReplay = std::find(replayWatch.statesSeen.begin(), replayWatch.statesSeen.end(), 19);
    ASSERT_NE(arrowReplay, replayWatch.statesSeen.end());
    EXPECT_NE(std::find(arrowReplay, replayWatch.statesSeen.end(), 16), replayWatch.statesSeen.end());
    EXPECT_FALSE(watch.arrowLiveShown.empty());
    EXPECT_EQ(replayWatch.arrowShown, watch.arrowLiveShown);
    // The recording holds those judgements, the other seats' (kind 29) and the own (kinds 30 and
    // 34), and no more: the server relays nobody who is not in the room.
    std::vector<QkShownJudgement> recorded;
    for (const ReplayEvent& e : watch.arrowEvents) {
        if (e.kind == 29 && e.seat != replayWatch.arrowSeat) recorded.push_back({e.seat, e.a, e.b});
        if (e.kind == 30 || e.kind == 34) recorded.push_back({replayWatch.arrowSeat, static_cast<uint8_t>(e.value), e.a});
    }
    // The tour presses no keys: the comparison covers what the demo room's play recorded.
    EXPECT_FALSE(watch.arrowEvents.empty());
    EXPECT_EQ(recorded, watch.arrowLiveShown);
    EXPECT_TRUE(game.Has("screensave/tour-arrow-saved-replay.bmp"));
}

// The duel tour: the duel room of the list, a guest its master; the player's ready brings the
// series start of two bouts, each bout's ready report the next bout's start, and the last one
// the losing team's punishment, which turns the wheel of the closing ceremony; the duel's result
// leads back into the room and from there to the hall.
TEST(Tour, TheDuelTourPlaysBothBoutsTheCeremonyAndTheWheel) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    EXPECT_EQ(RunDemoTour(game, "duel.tour", all, kTourFrameMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("duel started in room 10"), std::string::npos) << all;
    size_t bouts = 0;
    for (size_t at = all.find("duel bout over"); at != std::string::npos; at = all.find("duel bout over", at + 1)) ++bouts;
    EXPECT_EQ(bouts, 2u) << all;
    EXPECT_NE(all.find("duel over"), std::string::npos) << all;
    // The player danced the first bout: its segment reports reached the server; pressing no key,
    // it was knocked out, which ended the bout.
    EXPECT_NE(all.find("message 4014"), std::string::npos) << all;
    EXPECT_NE(all.find("duel knock-out"), std::string::npos) << all;
    const auto play = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 10);
    ASSERT_NE(play, watch.statesSeen.end());
    const auto room = std::find(play, watch.statesSeen.end(), 6);
    ASSERT_NE(room, watch.statesSeen.end());
    EXPECT_NE(std::find(room, watch.statesSeen.end(), 16), watch.statesSeen.end());
    for (const char* shot : {"duel-room", "duel-first-bout", "duel-second-bout", "duel-wheel", "duel-result",
                             "duel-back-in-room", "duel-back-in-hall"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The couple tour: the couple room of the list, two couples of a man and a woman with the player
// as master; the couple start brings the couple play, every note hit on its tick, so the own
// couple passes the love test. The love show takes the own couple's photo into "screensave\"
// beside the tour's shots; the couple form of the result leads back into the room and the hall.
TEST(Tour, TheCoupleTourDancesToTheLoveShowsPhotoAndTheResult) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    EXPECT_EQ(RunDemoTour(game, "couple.tour", all, kTourFrameMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("room 11 entered"), std::string::npos) << all;
    EXPECT_NE(all.find("message 4037"), std::string::npos) << all;
    EXPECT_NE(all.find("couple play started in room 11"), std::string::npos) << all;
    EXPECT_NE(all.find("couple song over"), std::string::npos) << all;
    // Every note best: the 64 notes and the releases of the three long notes.
    EXPECT_EQ(watch.counts, (std::array<int32_t, 4>{67, 0, 0, 0}));
    EXPECT_EQ(watch.sentTotals, watch.counts);
    const auto play = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 10);
    ASSERT_NE(play, watch.statesSeen.end());
    const auto room = std::find(play, watch.statesSeen.end(), 6);
    ASSERT_NE(room, watch.statesSeen.end());
    EXPECT_NE(std::find(room, watch.statesSeen.end(), 16), watch.statesSeen.end());
    // The photo-frame shot waits for the frame's dialog: the tour fails when it never opens.
    for (const char* shot : {"couple-room", "couple-start", "couple-dancing", "couple-love-show", "couple-photo-frame",
                             "couple-result", "couple-back-in-room", "couple-back-in-hall"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // The love show's own photo: a shot the tour did not ask for.
    size_t photos = 0;
    for (const auto& entry : std::filesystem::directory_iterator(game.Path() + "/screensave"))
        if (entry.path().filename().string().rfind("tour-", 0) != 0) ++photos;
    EXPECT_EQ(photos, 1u) << game.ReadFile("DefaultLog.xml");
}

// The partner tour against a demo server started with the partner challenge: the hall hears the
// challenge, the selection enters the partner channel, the contest lobby's partner button shows the
// team (whose sign-up is not made from there) and the lobby asks before it lets the player cancel
// the sign-up; the server puts the player in a room later.
TEST(Tour, ThePartnerChallengeLeadsFromTheHallIntoTheContestLobby) {
    TourGame game;
    std::vector<std::string> serverLines;
    std::mutex serverLinesLock;
    CDemoServer::Options options;
    options.password = "demo";
    options.caFile = game / "demo-ca.pem";
    options.partnerChallenge = true;
    // The room entry comes two link checks after the channel request: after the tour's steps.
    options.pingMs = 8000;
    options.log = [&](const std::string& line) {
        std::lock_guard<std::mutex> guard(serverLinesLock);
        serverLines.push_back(line);
    };
    CDemoServer server(options);
    TrustedCa trust(server.CaFile());
    const std::filesystem::path sourceRoot = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::ifstream tourFile(sourceRoot / "tools/lumen-demo-server/partner.tour");
    std::stringstream tour;
    tour << tourFile.rdbuf();
    ASSERT_FALSE(tour.str().empty());
    plat::ResetMessageQueue();
    CUserSettings settings;
    CSysRoot root;
    CVogGameMgr gameMgr;
    settings.m_strLoginServer = "127.0.0.1";
    settings.m_nLoginPort = server.Port();
    // This tour waits on the real clock while the main loop runs frames as fast as the build goes
    // (some 12000 a second optimised, so 120000 frames were 10 s, about what the tour needs): the
    // limit is only a backstop, the tour's own step timeouts end a run that is stuck.
    root.SetFrameLimit(3000000);
    root.SetTourFile(game.WriteTour(tour.str()));
    root.Run();
    EXPECT_EQ(root.GetExitStatus(), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_TRUE(game.Has("screensave/tour-contest-lobby.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-partner-team.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-cancel-question.bmp"));
    std::lock_guard<std::mutex> guard(serverLinesLock);
    std::string all;
    for (const std::string& line : serverLines) all += line + "\n";
    EXPECT_NE(all.find("channel 7/1 entered (partner challenge)"), std::string::npos) << all;
    EXPECT_NE(all.find("message 12025"), std::string::npos) << all;
    // The team dialog asked for the team; its sign-up is locked in the contest lobby.
    EXPECT_NE(all.find("message 12000"), std::string::npos) << all;
    EXPECT_EQ(all.find("message 12018"), std::string::npos) << all;
    // The friend list's answer asked for the stage prizes; the cancel was kept, so no 12020.
    EXPECT_NE(all.find("message 4058"), std::string::npos) << all;
    EXPECT_EQ(all.find("message 12020"), std::string::npos) << all;
}

// The contest tour against a demo server started with the contest room: the hall sends the player
// to the contest channel, the server seats the player in a contest room with its contestants and
// starts the match, and the room hands over to the contest match, which asks for its rounds.
TEST(Tour, TheContestRoomTourGoesFromTheContestLobbyIntoTheContestMatch) {
    TourGame game;
    std::string all;
    const int status = RunDemoTour(game, "contest.tour", all);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_TRUE(game.Has("screensave/tour-contest-room.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-contest-room-players.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-contest-room-walk.bmp"));
    EXPECT_NE(all.find("channel 5/1 entered (contest)"), std::string::npos) << all;
    EXPECT_NE(all.find("message 4033"), std::string::npos) << all;
    EXPECT_NE(all.find("message 4039"), std::string::npos) << all;
    EXPECT_TRUE(game.Has("screensave/tour-contest-match.bmp"));
    EXPECT_NE(all.find("message 2511"), std::string::npos) << all;
    EXPECT_NE(all.find("message 4014"), std::string::npos) << all;
}

// The item-battle contest: the demo room's match is played in play mode 5, whose countdown
// pictures and item screen the shots show; the server hands out the rounds' item tables.
TEST(Tour, TheItemContestTourPlaysTheContestAsAnItemBattle) {
    TourGame game;
    std::string all;
    const int status = RunDemoTour(game, "contest-items.tour", all);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_TRUE(game.Has("screensave/tour-contest-items-countdown.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-contest-items.bmp"));
    EXPECT_NE(all.find("message 2511"), std::string::npos) << all;
    // The round notice was answered: the round started on the item screen.
    EXPECT_NE(all.find("message 4027"), std::string::npos) << all;
}

// The stage contest: the stage channel's room seats the player beside the computer opponent and
// starts with the round targets; two rounds are played, the first continued in its statistics
// dialog, the second stopped by the dialog's countdown; the final ranking follows, and its OK
// leaves through 1009 for the contest ranking page (state 17), whose back leads to the server
// selection.
TEST(Tour, TheStageContestTourPlaysTwoRoundsToTheFinalRanking) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    const int status = RunDemoTour(game, "contest-stage.tour", all, kTourFrameMs, &watch);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("channel 6/1 entered (contest)"), std::string::npos) << all;
    // The stage room's two entry notices, then the match data and the ready report.
    EXPECT_NE(all.find("message 2048"), std::string::npos) << all;
    EXPECT_NE(all.find("message 2511"), std::string::npos) << all;
    EXPECT_NE(all.find("message 4027"), std::string::npos) << all;
    EXPECT_NE(all.find("message 4014"), std::string::npos) << all;
    // Round one continued, round two stopped; each round's result was sent once.
    size_t rounds = 0;
    for (size_t at = all.find("stage round over"); at != std::string::npos; at = all.find("stage round over", at + 1)) ++rounds;
    EXPECT_EQ(rounds, 2u) << all;
    const size_t goesOn = all.find("stage contest: the player goes on");
    const size_t stops = all.find("stage contest: the player stops");
    ASSERT_NE(goesOn, std::string::npos) << all;
    ASSERT_NE(stops, std::string::npos) << all;
    EXPECT_LT(goesOn, stops);
    EXPECT_NE(all.find("message 1009"), std::string::npos) << all;
    EXPECT_EQ(all.find("malformed"), std::string::npos) << all;
    // Contest lobby, stage room, stage contest, in this order.
    std::vector<int> path;
    for (int id : watch.statesSeen)
        if ((id == 4 || id == 8 || id == 12) && (path.empty() || path.back() != id)) path.push_back(id);
    EXPECT_EQ(path, (std::vector<int>{4, 8, 12}));
    const auto played = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 12);
    const auto page = std::find(played, watch.statesSeen.end(), 17);
    ASSERT_NE(page, watch.statesSeen.end());
    EXPECT_NE(std::find(page, watch.statesSeen.end(), 2), watch.statesSeen.end());
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("is not part of this program"), std::string::npos);
    for (const char* shot : {"contest-stage-room", "contest-stage", "contest-stage-round", "contest-stage-second",
                             "contest-stage-ranking", "contest-stage-web-notice", "contest-stage-web"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The lean tour: with lean rooms the quick entry's room is a lean room (room kind 3), whose start
// plays the lean list's song with its one check record. The lean event shows the key hint as it
// comes into view (it lies on a lane the board looks at) and asks for a turn as it passes (the
// board tells 8); of the tour's three turns (left, right, right) one lands on the target drawn at
// random, and the settled board plays its level's pair (left: level 1, 172; right: level 3, 171)
// after the key-seven opening's 170. The song goes on to its result.
TEST(Tour, TheLeanTourTurnsTheBoardOntoItsTarget) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    const int status = RunDemoTour(game, "lean.tour", all, kTourFrameMs, &watch);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("lean song started"), std::string::npos) << all;
    EXPECT_TRUE(watch.keyHintShown);
    EXPECT_EQ(watch.leanLevels, (std::vector<int32_t>{8, 1, 8, 2, 8, 3}));
    ASSERT_EQ(watch.leanPairs.size(), 2u) << ::testing::PrintToString(watch.leanPairs);
    EXPECT_EQ(watch.leanPairs[0], 170);
    EXPECT_TRUE(watch.leanPairs[1] == 172 || watch.leanPairs[1] == 171) << watch.leanPairs[1];
    EXPECT_GE(watch.leanPairPlays, 2);
    // The reported judgements stay within what was judged and the lean chart's count.
    for (size_t i = 0; i < 4; ++i) EXPECT_LE(watch.sentTotals[i], watch.counts[i]) << i;
    int32_t judged = 0;
    for (int32_t count : watch.counts) judged += count;
    EXPECT_GT(judged, 0);
    EXPECT_LE(static_cast<uint32_t>(judged), DemoLeanSongJudgements());
    for (const char* fault : {"reported out of order", "judgements counted", "malformed"})
        EXPECT_EQ(all.find(fault), std::string::npos) << fault << "\n" << all;
    const auto play = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 10);
    ASSERT_NE(play, watch.statesSeen.end());
    EXPECT_NE(std::find(play, watch.statesSeen.end(), 6), watch.statesSeen.end());
    for (const char* shot : {"lean-room", "lean-start", "lean-result", "lean-back-in-room"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The key-room tour: the room list's key room, put into the key mode by the server's mode notice,
// plays the demo song on the Zantu keys with their own board and notes. Its start is the key-mode
// start with the chart's and the music's check records; the play fills the keysound bank from the
// music container, the tour's presses are judged and reported, and the result leads back into the
// room.
TEST(Tour, TheKeyRoomTourDancesOnTheZantuKeysToItsResult) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    EXPECT_EQ(RunDemoTour(game, "keyroom.tour", all, kTourFrameMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("room 12 entered"), std::string::npos) << all;
    EXPECT_NE(all.find("key mode set in room 12"), std::string::npos) << all;
    EXPECT_NE(all.find("key-mode song started"), std::string::npos) << all;
    EXPECT_TRUE(watch.zantuBankFilled);
    EXPECT_TRUE(watch.zantuNotesLoaded);
    int32_t judged = 0;
    for (int32_t count : watch.counts) judged += count;
    EXPECT_EQ(static_cast<uint32_t>(judged), DemoSongJudgements());
    EXPECT_GT(watch.counts[0], 0);
    EXPECT_EQ(watch.sentTotals, watch.counts);
    for (const char* fault : {"reported out of order", "judgements counted", "malformed"})
        EXPECT_EQ(all.find(fault), std::string::npos) << fault << "\n" << all;
    const auto play = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 10);
    ASSERT_NE(play, watch.statesSeen.end());
    EXPECT_NE(std::find(play, watch.statesSeen.end(), 6), watch.statesSeen.end());
    for (const char* shot : {"keyroom-room", "keyroom-play-start", "keyroom-notes", "keyroom-mid", "keyroom-result", "keyroom-back-in-room"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The show-time tour: with show-time rooms the quick entry's room plays show time. The energy
// intro climbs the gauge before the notes, the notes fill it again, and the space bar starts the
// special dance of the level reached (its request is sent and the notes play themselves). The
// song goes on to its result and back into the room.
TEST(Tour, TheShowTimeTourFillsTheEnergyGaugeAndDancesTheSpecial) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    const int status = RunDemoTour(game, "showtime.tour", all, kTourFrameMs, &watch);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_NE(all.find("game started in room"), std::string::npos) << all;
    EXPECT_GT(watch.gaugeTop, 0);
    EXPECT_TRUE(watch.specialSeen);
    EXPECT_NE(all.find("message 4046"), std::string::npos) << all;
    EXPECT_EQ(watch.sentTotals, watch.counts);
    for (const char* fault : {"reported out of order", "judgements counted", "malformed"})
        EXPECT_EQ(all.find(fault), std::string::npos) << fault << "\n" << all;
    const auto play = std::find(watch.statesSeen.begin(), watch.statesSeen.end(), 10);
    ASSERT_NE(play, watch.statesSeen.end());
    EXPECT_NE(std::find(play, watch.statesSeen.end(), 6), watch.statesSeen.end());
    for (const char* shot : {"showtime-room", "showtime-intro-2", "showtime-result", "showtime-back-in-room"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The global dialogs on the demo server: the partner challenge leads into the contest lobby, whose
// "SignUp" opens the events panel (the list asked for, a match's flowers and the own gifts looked
// up); started with the world boss, the first arrival in the hall opens the boss notice, and the
// play zone's carnival panel leads into the treasure house.
TEST(Tour, TheEventsAndHallDialogToursShowTheContestPanelBossNoticeAndTreasureHouse) {
    TourGame events;
    std::string eventsLog;
    const int eventsStatus = RunDemoTour(events, "events.tour", eventsLog);
    EXPECT_EQ(eventsStatus, 0) << events.ReadFile("DefaultLog.xml");
    for (const char* shot : {"events", "events-page2", "events-flowers", "events-sign-up", "events-closed"})
        EXPECT_TRUE(events.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 61002", "message 61007", "message 61009"})
        EXPECT_NE(eventsLog.find(request), std::string::npos) << request << "\n" << eventsLog;

    TourGame hall;
    std::string hallLog;
    const int hallStatus = RunDemoTour(hall, "hall-dialogs.tour", hallLog);
    EXPECT_EQ(hallStatus, 0) << hall.ReadFile("DefaultLog.xml");
    for (const char* shot : {"boss-notice", "carnival", "treasure-house", "treasure-smash", "back-at-overview"})
        EXPECT_TRUE(hall.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // The house asked for its state and the jar was smashed.
    for (const char* request : {"message 63201", "message 63211"})
        EXPECT_NE(hallLog.find(request), std::string::npos) << request << "\n" << hallLog;
}

// The play zone's event crafts: the synthesis dialog from the carnival with the demo's items, an
// item marked and the synthesis confirmed (each box answered as soon as it shows), the refine
// hand-over and back; then the love tree picked, its prize rows and its exchange.
TEST(Tour, TheCraftsTourOpensTheSynthesisAndTheLoveTree) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "crafts.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"synthesis", "synthesis-confirm", "synthesis-done", "synthesis-refine", "synthesis-again",
                             "love-tree", "love-tree-picked", "love-tree-prizes", "love-tree-exchange", "love-tree-closed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 19000", "message 19002", "message 19004", "message 2139", "message 16000",
                                "message 16004", "message 16006", "message 16010"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The profile dialog from the lobby's player menu: the detail answer fills it, its tabs switch,
// and it closes over the lobby.
TEST(Tour, TheProfileTourOpensAPlayersProfileFromTheLobbyMenu) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "profile.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"profile", "profile-honours", "profile-closed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 2169", "message 2037", "message 5023"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The profile's pages: the own achievements, honours (one equipped), medals and zodiac; another
// player's zodiac from the lobby list; a guest's profile from the room's player menu and the mail
// window it leads to.
TEST(Tour, TheProfilePagesTourWalksThePagesAndTheWaysOut) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "profile-pages.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"profile-achievements", "profile-honours", "profile-medals", "profile-medals-zodiac",
                             "profile-medals-titles", "profile-zodiac", "profile-zodiac-other", "profile-from-room", "profile-mail"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 54120", "message 17008", "message 14002", "message 7597", "message 56000"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    const std::string clientLog = game.ReadFile("DefaultLog.xml");
    EXPECT_EQ(clientLog.find("in this program yet"), std::string::npos) << clientLog;
}

// The profile's promoter window with two students and the point exchange, another player's
// servants page and its rescue page, and the codex's two pages with a monster tamed by name.
TEST(Tour, TheProfileMoreTourWalksThePromoterServantsAndCodexPages) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "profile-more.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"profile-promoter", "profile-exchange", "profile-servants", "profile-rescue", "profile-codex",
                             "profile-codex-next", "profile-tame", "profile-tamed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 4520", "message 4526", "message 4524", "message 63401", "message 63403",
                                "message 63423", "message 12309", "message 12307"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The bangle display from a lobby player's profile: the counts answer brings the box, the first
// bangle and the gift list; the dialog pages through both categories and closes over the lobby.
TEST(Tour, TheBangleTourShowsAPlayersBanglesFromTheProfile) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "bangle.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"bangle", "bangle-next", "bangle-given", "bangle-given-next", "bangle-closed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 15032", "message 15036", "message 15034", "message 15004"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The bangle workshop from the room's button: the summary and the shop, a refused purchase behind
// the password, the collection, an engraving, a forging step through the password box and a
// present; back in the hall the activity panel counts the recipes the demo's materials make.
TEST(Tour, TheBangleWorkshopTourEngravesForgesAndPresents) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "bangle-workshop.tour", log);
    const std::string clientLog = game.ReadFile("DefaultLog.xml");
    EXPECT_EQ(status, 0) << clientLog;
    for (const char* shot : {"bangle-summary", "bangle-shop", "bangle-collection", "bangle-engrave", "bangle-forge",
                             "bangle-forged", "bangle-present", "activity-craftable"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 15022", "message 15026", "message 15000", "message 15012", "message 15014",
                                "message 15016", "message 15038", "message 15006", "message 2139"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    EXPECT_EQ(clientLog.find("CBangleSystemDlg is not part of this program"), std::string::npos) << clientLog;
}

// The star agency from the hall's carnival: the own agency's screen, a harvest onto a shelf, the
// four help pages, back to the hall; then from a waiting room's carnival into the agency again.
TEST(Tour, TheAgencyTourHarvestsReadsTheHelpAndComesFromARoom) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "agency.tour", log);
    const std::string clientLog = game.ReadFile("DefaultLog.xml");
    EXPECT_EQ(status, 0) << clientLog;
    for (const char* shot : {"agency", "agency-harvest", "agency-help-1", "agency-help-2", "agency-help-3",
                             "agency-help-4", "agency-from-room"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 63001", "message 63058", "message 63003", "message 63005", "message 63047",
                                "message 63091", "message 3005"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    EXPECT_EQ(clientLog.find("is not part of this program"), std::string::npos) << clientLog;
}

// The agency's friends: the friend bar, a visit to a friend's agency, taking its finished film,
// two helps with its stars' studies, and back to the own agency.
TEST(Tour, TheAgencyStreetTourVisitsAFriendAndHelpsItsStudies) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "agency-street.tour", log);
    const std::string clientLog = game.ReadFile("DefaultLog.xml");
    EXPECT_EQ(status, 0) << clientLog;
    for (const char* shot : {"agency-street", "agency-friend-bar", "agency-friend", "agency-friend-take", "agency-help-study",
                             "agency-help-study-done"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 2031", "message 63066", "message 63072", "message 63047", "message 63025"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    EXPECT_EQ(clientLog.find("is not part of this program"), std::string::npos) << clientLog;
}

// The agency's customer, satisfaction and daily grade dialogs from the agency's button bar.
TEST(Tour, TheAgencyDialogsTourShowsCustomersBuysSatisfactionAndGrades) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "agency-dialogs.tour", log);
    const std::string clientLog = game.ReadFile("DefaultLog.xml");
    EXPECT_EQ(status, 0) << clientLog;
    for (const char* shot : {"agency-customers", "agency-approve", "agency-approve-bought", "agency-grade", "agency-grade-standard"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 63054", "message 63092", "message 63074"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The agency's facility dialogs: a production through the shelf question and its speed-up, the
// scout's candidates with a signing, the scout's upgrade finished by a speed-up, a research, the
// rankings and a study.
TEST(Tour, TheAgencyFacilitiesTourProducesSignsAndUpgrades) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "agency-facilities.tour", log);
    const std::string clientLog = game.ReadFile("DefaultLog.xml");
    EXPECT_EQ(status, 0) << clientLog;
    for (const char* shot : {"agency-production", "agency-speedup", "agency-production-done", "agency-scout",
                             "agency-scout-signing", "agency-scout-signed", "agency-upgrade", "agency-upgrade-done", "agency-research",
                             "agency-research-done", "agency-rank", "agency-rank-last",
                             "agency-classroom", "agency-academy", "agency-record"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 63051", "message 63088", "message 63007", "message 63009", "message 63062",
                                "message 63068", "message 63031", "message 63033", "message 63084", "message 63023", "message 63041",
                                "message 63082", "message 63013"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    EXPECT_EQ(clientLog.find("is not part of this program"), std::string::npos) << clientLog;
}

// Worn items' effects from the server's records: the demo player's wings and trail bangle run on
// its own avatar in the hall panel's avatar view and in a waiting room; a channel player's profile
// over the hall shows the same items.
TEST(Tour, TheItemEffectsTourCarriesWornEffectsIntoTheLobbyAndTheRoom) {
    TourGame game;
    std::string log;
    PlayWatch watch;
    const int status = RunDemoTour(game, "item-effects.tour", log, kTourFrameMs, &watch);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"item-effects-hall", "item-effects-room"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    EXPECT_NE(log.find("message 2037"), std::string::npos) << log;
    EXPECT_TRUE(watch.lobbyItemEffects);
    EXPECT_TRUE(watch.roomItemEffects);
    // Every part of the worn items loaded.
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("part mesh cannot be loaded"), std::string::npos);
}

// The pet's haul on entering a room (the server started with it): the result dialog walks the
// three finds and closes over the room.
TEST(Tour, ThePetHaulTourWalksTheFindsOfItsResultDialog) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "haul.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"haul-first", "haul-last", "haul-closed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The visitor's invitations (the server started with them): his love house declined, his stage
// accepted, and the player joins his room.
TEST(Tour, TheInvitationTourDeclinesTheHouseAndJoinsTheStage) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "invite.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"invite-house", "invite-stage", "invited-room"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 13003", "message 3002"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The mailbox from a waiting room's mail button (the server started with three mails): the list,
// the welcome mail read and its gift saved, the bill shown with its answers, the dialog closed.
TEST(Tour, TheMailTourReadsAMailAndSavesItsGift) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "mail.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"mailbox", "mail-read", "gift-saved", "mail-bill", "mail-closed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // The mailbox asked for the list, read two mails and saved the first one's gift.
    for (const char* request : {"message 6000", "message 6002", "message 6012"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The item bag from a waiting room's tools button: the grid with an item's detail, a turned page of
// the bag and of the in-use panel, the pills alone, the bag closed; then the pet dialog from the
// room's pet button and its second pet.
TEST(Tour, TheItemBagTourPagesAndFiltersTheBagAndStepsThroughThePets) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "itembag.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"itembag", "itembag-pages", "itembag-pills", "itembag-closed", "pet", "pet-next"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // The bag asked for the wardrobe and its items when it opened, the pet dialog for the pets.
    for (const char* request : {"message 7000", "message 7017", "message 11010"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The item uses on the running client: a pill used from its cell and taken off in the in-use
// panel, the anti-kick card's take-off box and the server's unasked offer to buy it, a deletion
// and the bag space behind the security password, each reaching the demo server.
TEST(Tour, TheItemUseTourUsesTakesOffSellsDeletesAndBuysSpace) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "itemuse.tour", log);
    const std::string clientLog = game.ReadFile("DefaultLog.xml");
    EXPECT_EQ(status, 0) << clientLog;
    for (const char* shot : {"itemuse-used", "itemuse-panel", "itemuse-takeoff", "itemuse-sale", "itemuse-delete", "itemuse-space"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // The pill's use and take-off, the card's take-off and sale, the deletion and the purchase
    // behind the password; every use asked for the player record and the bag again.
    const auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    for (const char* action : {"use of 100002", "take-off of 100002", "take-off of 100897, sale offered", "sale of slot 84",
                               "deletion of 100050", "bag space bought: 56"})
        EXPECT_EQ(count(action), 1u) << action << "\n" << log;
    EXPECT_EQ(count("message 7002, 4 bytes"), 3u) << log;
    EXPECT_GE(count("message 2000, 0 bytes"), 3u) << log;
    EXPECT_EQ(count("security password right"), 2u) << log;
}

// The item bag's use windows on the running client: a title chosen, the radar put in use from the
// bag and opened by a right press on its in-use cell to find a player, a banner posted through the
// queue, wedding cards mailed (one refused), a clothing traded in, the lucky bag exchanged, the vow
// written and the growth-fruit lottery drawn, each reaching the demo server.
TEST(Tour, TheItemWindowsTourCompletesOneActionInEachWindow) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "itemwindows.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"itemwin-title", "itemwin-radar", "itemwin-banner", "itemwin-card", "itemwin-tradein",
                             "itemwin-luckybag", "itemwin-vow", "itemwin-lottery"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* action : {"message 4092, 5 bytes", "use of 100141", "message 2050, 6 bytes", "banner queue: 2 ahead",
                               "banner 100050 to demo queued", "banner report 2", "trade-in of", "lucky bag 0",
                               "vow written", "fruit draw 202093"})
        EXPECT_NE(log.find(action), std::string::npos) << action << "\n" << log;
    size_t cards = 0;
    for (size_t at = log.find("message 6004"); at != std::string::npos; at = log.find("message 6004", at + 1)) ++cards;
    EXPECT_EQ(cards, 3u) << log;
}

// The pet dialog from a waiting room's pet button: a pet rested and another carried, the cat girl
// evolved, a wardrobe piece put on her, a motion previewed and learned, and the renewal window of
// the expired dress.
TEST(Tour, ThePetCareTourActsEvolvesDressesTeachesAndRenews) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "petcare.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"petcare-evolve", "petcare-cabinet", "petcare-motion", "petcare-renew"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 11006, 5 bytes", "message 11024", "message 11004", "message 11026", "message 11014"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The options dialog from the hall's information menu: its sound, key and play pages, closed
// without saving (nothing goes to the server); then the rainbow task from the carnival panel:
// a free transform and the drawn colour's task accepted.
TEST(Tour, TheOptionsTourShowsTheOptionsAndTheRainbowTaskDialogs) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "options.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"options", "options-keys", "options-game", "options-closed", "rainbow",
                             "rainbow-transformed", "rainbow-accepted"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    EXPECT_EQ(log.find("message 2039"), std::string::npos) << log;
    for (const char* request : {"message 63300", "message 63308", "message 63314", "message 63302", "message 2086"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

TEST(Tour, AClickOnANamedControlReachesItsHandlerThroughTheInputPath) {
    TourGame game;
    const TourRun run = RunTour(game, "expect TourButton 2000\nclick TourButton\nwait 50\nclick TourButton\nwait 50\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.clicks, 2);
    // A click as the last step: its release is read before the run ends.
    TourGame last;
    const TourRun ending = RunTour(last, "expect TourButton 2000\nclick TourButton\n");
    EXPECT_EQ(ending.exitStatus, 0);
    EXPECT_EQ(ending.clicks, 1);
}

// A click on a control whose window does not take input yet (a message box while it opens) waits
// for it: pressed at once, the press would be dropped and the run would go on as if given.
TEST(Tour, AClickWaitsUntilItsControlTakesInput) {
    TourGame game;
    const TourRun run = RunTour(game, "expect TourButton 2000\nclick TourButton\nwait 50\n", 2000, 30);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.clicks, 1);
}

TEST(Tour, TypeFillsTheFocusedEditBox) {
    TourGame game;
    // The step file is UTF-8; the edit box holds GBK.
    const TourRun run = RunTour(
        game, reinterpret_cast<const char*>(u8"expect TourEdit\nclick TourEdit\ntype 舞者 one\nkey Backspace\nwait 50\n"));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.typed, "舞者 on");  // the key reached the edit box through the window
    EXPECT_EQ(run.clicks, 0);
}

TEST(Tour, EachShotWritesItsFile) {
    TourGame game;
    const TourRun run = RunTour(game, "# the logo and the dialog\nshot first\nexpect TourWindow\nshot second\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(game.Has("screensave/tour-first.bmp"));
    EXPECT_TRUE(game.Has("screensave/tour-second.bmp"));
}

// Failures end the run with exit status 1 and keep the log with the reason.
TEST(Tour, AMissingControlOrStateEndsTheRunWithStatusOne) {
    struct Case {
        const char* steps;
        const char* logged;
    };
    const Case cases[] = {
        {"expect Nowhere 100\nshot never\n", "line 1: expect Nowhere: no such control within 100 ms"},
        {"wait 10\nstate 16 100\n", "line 2: state 16: the state was 1 after 100 ms"},
        {"click Nowhere\n", "line 1: click Nowhere: no control &apos;Nowhere&apos; is on screen"},
    };
    for (const Case& c : cases) {
        TourGame game;
        plat::ResetMessageQueue();
        setenv("LUMEN_FRAMES", "5000", 1);
        setenv("LUMEN_TOUR", game.WriteTour(c.steps).c_str(), 1);
        EXPECT_EQ(ClientMain("127.0.0.1 9 0 0"), 1) << c.steps;
        ASSERT_TRUE(game.Has("DefaultLog.xml")) << c.steps;
        EXPECT_NE(game.ReadFile("DefaultLog.xml").find(c.logged), std::string::npos) << game.ReadFile("DefaultLog.xml");
        EXPECT_FALSE(game.Has("screensave/tour-never.bmp"));
    }
}

TEST(Tour, ABadStepFileIsRefusedAtStart) {
    TourGame game;
    setenv("LUMEN_FRAMES", "5000", 1);
    setenv("LUMEN_TOUR", game.WriteTour("wait 10\njump TourButton\n").c_str(), 1);
    EXPECT_EQ(ClientMain("127.0.0.1 9 0 0"), 1);
    EXPECT_NE(game.ReadFile("DefaultLog.xml").find("line 2: unknown step &quot;jump&quot;"), std::string::npos);

    // A finished tour ends a headless run by itself, long before the frame limit.
    plat::ResetMessageQueue();
    setenv("LUMEN_TOUR", game.WriteTour("wait 1\n").c_str(), 1);
    EXPECT_EQ(ClientMain("127.0.0.1 9 0 0"), 0);
    EXPECT_FALSE(game.Has("DefaultLog.xml"));

    // A frame limit that ends the run first is a failure of the tour.
    plat::ResetMessageQueue();
    setenv("LUMEN_FRAMES", "3", 1);
    setenv("LUMEN_TOUR", game.WriteTour("wait 600000\n").c_str(), 1);
    EXPECT_EQ(ClientMain("127.0.0.1 9 0 0"), 1);
}

TEST(TourScript, ReadsEveryStepAndRefusesWhatItDoesNotKnow) {
    std::vector<TourStep> steps;
    std::string error;
    ASSERT_TRUE(ParseTour("click OK\ndclick List 3\nrclick Name\npoint 10 20\nkey Return\ntype a b\n\n# note\nwait 5\n"
                          "expect Win\nexpect Win 50\nstate 16\nstate 2 70\nshot hall-1\nhit A 384\nhit Left -12 96\n"
                          "replay 100302090503.rec\nreplay a.rec video\nhold Right 800\nclickat 300 420\n",
                          steps, error))
        << error;
    ASSERT_EQ(steps.size(), 18u);
    EXPECT_EQ(steps[1].row, 3);
    EXPECT_EQ(steps[3].y, 20);
    EXPECT_EQ(steps[4].scanCode, 28);
    EXPECT_EQ(steps[4].virtualKey, 0x0D);
    EXPECT_EQ(steps[5].text, "a b");
    EXPECT_EQ(steps[6].line, 9);
    EXPECT_EQ(steps[7].ms, TourStep::DEFAULT_TIMEOUT_MS);
    EXPECT_EQ(steps[8].ms, 50u);
    EXPECT_EQ(steps[10].stateId, 2);
    EXPECT_EQ(steps[11].text, "hall-1");
    EXPECT_EQ(steps[12].kind, TourStep::Kind::Hit);
    EXPECT_EQ(steps[12].scanCode, 30);
    EXPECT_EQ(steps[12].tick, 384);
    EXPECT_EQ(steps[12].hold, 0);
    EXPECT_EQ(steps[13].scanCode, 203);
    EXPECT_EQ(steps[13].tick, -12);
    EXPECT_EQ(steps[13].hold, 96);
    EXPECT_EQ(steps[14].kind, TourStep::Kind::Replay);
    EXPECT_EQ(steps[14].text, "100302090503.rec");
    EXPECT_FALSE(steps[14].video);
    EXPECT_TRUE(steps[15].video);
    EXPECT_EQ(steps[16].kind, TourStep::Kind::Hold);
    EXPECT_EQ(steps[16].scanCode, 205);
    EXPECT_EQ(steps[16].ms, 800u);
    EXPECT_EQ(steps[17].kind, TourStep::Kind::Click);
    EXPECT_TRUE(steps[17].control.empty());
    EXPECT_EQ(steps[17].x, 300);
    EXPECT_EQ(steps[17].y, 420);
    EXPECT_EQ(DescribeStep(steps[17]), "line 20: clickat 300 420");
    // One-word key names spell a blank as "_": the shift keys that steer the lean board.
    ASSERT_TRUE(ParseTour("hit Left_Shift 576\nhold Right_Shift 10\n", steps, error)) << error;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].scanCode, 42);
    EXPECT_EQ(steps[1].scanCode, 54);
    ASSERT_TRUE(ParseTour("lose\n", steps, error)) << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, TourStep::Kind::Lose);
    EXPECT_EQ(DescribeStep(steps[0]), "line 1: lose");

    const std::pair<const char*, const char*> refused[] = {
        {"jump x", "line 1: unknown step \"jump\""},
        {"wait 1\nkey Nokey", "line 2: unknown key \"Nokey\""},
        {"shot ../up", "line 1: shot takes a name"},
        {"point 1", "line 1: point takes two coordinates"},
        {"clickat 5 x", "line 1: clickat takes two coordinates"},
        {"click", "line 1: click takes a control"},
        {"wait soon", "line 1: wait takes milliseconds"},
        {"state x", "line 1: state takes a state id"},
        {"expect A -1", "line 1: bad time-out \"-1\""},
        {"type", "line 1: type takes a text"},
        {"hit A", "line 1: hit takes a key, a chart tick"},
        {"hit Nokey 10", "line 1: unknown key \"Nokey\""},
        {"hit A soon", "line 1: bad tick \"soon\""},
        {"hit A 10 -5", "line 1: bad hold \"-5\""},
        {"hold Right", "line 1: hold takes a key and milliseconds"},
        {"hold Nokey 10", "line 1: unknown key \"Nokey\""},
        {"hold Right soon", "line 1: bad hold \"soon\""},
        {"replay ../x.rec", "line 1: replay takes"},
        {"replay a.txt", "line 1: replay takes"},
        {"replay a.rec sound", "line 1: replay takes"},
        {"lose 5", "line 1: lose takes nothing"},
    };
    for (const auto& [text, message] : refused) {
        steps.clear();
        EXPECT_FALSE(ParseTour(text, steps, error)) << text;
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << ": " << error;
        EXPECT_TRUE(steps.empty());
    }
}

}  // namespace


// --- the hall drawn by the running client on the OpenGL back end -------------------------------

namespace {

const char* const kTourHallGolden[] = {
#include "TourHallGolden.inc"
};

// A screenshot of the run (24 or 32 bits, rows bottom-up) as 0xRRGGBB rows from the top; empty
// when the file is not such a picture.
std::vector<uint32_t> TourReadShot(const std::string& path, uint32_t& width, uint32_t& height) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto word = [&](size_t at, size_t size) {
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
        return value;
    };
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return {};
    const uint32_t offset = word(10, 4), bits = word(28, 2);
    const int32_t h = static_cast<int32_t>(word(22, 4));
    width = word(18, 4);
    height = static_cast<uint32_t>(h < 0 ? -h : h);
    const uint32_t step = bits / 8, stride = (width * step + 3) & ~3u;
    if ((bits != 24 && bits != 32) || bytes.size() < offset + size_t{stride} * height) return {};
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < height; ++y) {
        const size_t row = offset + size_t{stride} * (h < 0 ? y : height - 1 - y);
        for (uint32_t x = 0; x < width; ++x) pixels.push_back(word(row + size_t{x} * step, 3));
    }
    return pixels;
}

// From the login to three seconds in the hall, the steps the tours on the OpenGL back end start with.
constexpr const char* kTourOnGlToTheHall =
    "wait 500\nexpect UserName\nclick UserName\ntype demo\nclick Password\ntype demo\nclick OK\nstate 2 20000\n"
    "expect ButtonOK\nwait 1500\nclick ButtonOK\nexpect Server0\nwait 800\nclick Server0\nclick Channel0\n"
    "click EnterRoom\nstate 16 20000\nwait 3000\n";

// Plays the tour on the OpenGL back end in SDL's offscreen driver on a stepped clock and reads
// its screenshot `shot` (800 x 600 when it was taken; empty with status and log reported when not).
std::vector<uint32_t> TourShotOnGl(TourGame& game, const std::string& tour, const std::string& shot, std::string& serverLog,
                                   PlayWatch* watch = nullptr) {
    setenv("LUMEN_VIDEO", "gl", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The window back end is chosen once a process: the runs before this one took the null one.
    plat::SelectWindowBackend(plat::WindowBackendKind::Sdl);
    const int status = RunDemoTourText(game, tour, serverLog, 20, watch);
    setenv("LUMEN_VIDEO", "null", 1);
    plat::SelectWindowBackend(plat::WindowBackendKind::Null);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels = TourReadShot(game / ("screensave/tour-" + shot + ".bmp"), width, height);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    if (status != 0 || width != 800u || height != 600u) pixels.clear();
    return pixels;
}

// The region of an 800 x 600 shot from (left, top).
std::vector<uint32_t> CropShot(const std::vector<uint32_t>& shot, uint32_t left, uint32_t top, uint32_t width,
                               uint32_t height) {
    std::vector<uint32_t> pixels;
    for (uint32_t y = top; y < top + height; ++y)
        for (uint32_t x = left; x < left + width; ++x) pixels.push_back(shot[size_t{y} * 800 + x]);
    return pixels;
}

// The region compared with its golden, sampled every ten pixels (and written out to look at when
// a golden folder is given).
template <size_t N>
void ExpectRegionMatchesGolden(const std::vector<uint32_t>& shot, uint32_t left, uint32_t top, uint32_t width,
                               uint32_t height, const char* const (&golden)[N]) {
    const std::vector<uint32_t> pixels = CropShot(shot, left, top, width, height);
    WriteGoldenPicture(pixels, width, height);
    const std::vector<std::string> drawn = GlGoldenSample(pixels, width, height, 10);
    EXPECT_EQ(GlGoldenMismatches(drawn, golden, N), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace

// The client against the demo server on the OpenGL back end in SDL's offscreen driver, on a
// stepped clock: three seconds after the switch to the hall, the 3D hall with its buildings and
// the player's actor under the hall's buttons. The render system never falls back to drawing
// the scene into its stand-in for the back buffer on this back end.
TEST(TourOnGl, TheHallDrawnByTheRunningClientMatchesTheGolden) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    const std::vector<uint32_t> pixels = TourShotOnGl(game, std::string(kTourOnGlToTheHall) + "shot hall\n", "hall", all, &watch);
    ASSERT_FALSE(pixels.empty());
    EXPECT_FALSE(watch.standInUsed);
    WriteGoldenPicture(pixels, 800, 600);
    const std::vector<std::string> drawn = GlGoldenSample(pixels, 800, 600, 10);
    EXPECT_EQ(GlGoldenMismatches(drawn, kTourHallGolden, std::size(kTourHallGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

// --- the pet dialog's cabinet drawn by the running client on the OpenGL back end ----------------

namespace {

const char* const kTourPetCabinetGolden[] = {
#include "TourPetCabinetGolden.inc"
};

// The cabinet of the pet dialog as the demo lays it out: the worn slots' buttons, the tabs and the
// first row of slots (the hall's broadcasts and chat beside it stay out of the picture).
constexpr uint32_t kPetCabinetLeft = 175, kPetCabinetTop = 360, kPetCabinetWidth = 330, kPetCabinetHeight = 140;

}  // namespace

// The pet dialog opened from the hall's dance place, the cat girl selected and the wardrobe's dress put on her:
// the cabinet's wardrobe page (the dress marked as worn, the expired one marked so), drawn by the
// running client on the OpenGL back end on a stepped clock.
TEST(Tour, ThePetCareCabinetDrawnOnGlMatchesTheGolden) {
    TourGame game;
    std::string all;
    const std::vector<uint32_t> shot = TourShotOnGl(
        game,
        std::string(kTourOnGlToTheHall) +
            "click hallrank\nexpect Apply_Pop0\nclick Apply_Pop0\nexpect lobby 15000\nexpect roomname0 15000\nwait 1500\n"
            "expect Close\nclick Close\nwait 500\nexpect Pet 20000\nwait 1000\n"
            "click Pet\nexpect PetShow1 5000\nwait 800\nclick next\nwait 300\nclick next\nwait 300\n"
            "dclick CabinetButton2\nwait 1500\nshot cabinet\n",
        "cabinet", all);
    ASSERT_FALSE(shot.empty());
    EXPECT_NE(all.find("message 11004"), std::string::npos) << all;
    ExpectRegionMatchesGolden(shot, kPetCabinetLeft, kPetCabinetTop, kPetCabinetWidth, kPetCabinetHeight, kTourPetCabinetGolden);
}

// --- the own house drawn by the running client on the OpenGL back end ---------------------------

namespace {

const char* const kTourOwnHouseGolden[] = {
#include "TourOwnHouseGolden.inc"
};

// The own avatar under its head panel (name and level), with the floor and wall behind it.
constexpr uint32_t kOwnHouseLeft = 300, kOwnHouseTop = 130, kOwnHouseWidth = 200, kOwnHouseHeight = 350;

}  // namespace

// The hall's "MyHouse" leads into the own house: the house scene, the own avatar standing in it
// and its head panel, drawn by the running client on the OpenGL back end on a stepped clock.
TEST(Tour, TheOwnHouseDrawnOnGlMatchesTheGolden) {
    TourGame game;
    std::string all;
    const std::vector<uint32_t> shot = TourShotOnGl(
        game,
        std::string(kTourOnGlToTheHall) +
            "click hallrank\nexpect Apply_Pop2\nclick Apply_Pop2\nexpect MyHouse 20000\nwait 1500\nclick MyHouse\n"
            "state 15 20000\nwait 3000\nshot ownhouse\n",
        "ownhouse", all);
    ASSERT_FALSE(shot.empty());
    ExpectRegionMatchesGolden(shot, kOwnHouseLeft, kOwnHouseTop, kOwnHouseWidth, kOwnHouseHeight, kTourOwnHouseGolden);
}

// The love house from the hall's home (the server started with "--cohabit"): entered by
// "Intohouse", a chat line over the own resident, the item bag over the house, and the carnival
// from the entertainment menu leading to the puzzle pieces.
TEST(Tour, TheLoveHouseTourEntersTheHouseChatsAndOpensTheBag) {
    TourGame game;
    std::string log;
    const int status = RunDemoTour(game, "love-house.tour", log);
    EXPECT_EQ(status, 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"love-house", "love-house-board", "love-house-bubble", "love-house-bag",
                             "love-house-carnival", "love-house-pieces"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 13005", "message 17012", "message 7017", "message 62003"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// A click on the partner's body in the love house opens the player menu beside it (the tour
// expects the menu; a click that misses the body leaves the house as it was and fails there).
TEST(Tour, TheLoveHouseTourMenuOpensOnAClickOnThePartner) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "love-house-menu.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"love-house-before-menu", "love-house-menu"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}

// The roommate board from the hall's house chooser: the demo's dozen posts, a picked post's text,
// and the player's own post published through the editor.
TEST(Tour, TheRoommateTourListsPostsAndPublishesTheOwn) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "roommate.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"roommate-search", "roommate-post"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 13012", "message 13014", "message 13016"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("CSearchRoommateDlg is not part of this program"), std::string::npos);
}

// The love house running: the own resident walks and the partner walks off, both sit on the sofa
// and stand up again, the partner's hug invitation is accepted and played, and the leave answer
// leads to the hall.
TEST(Tour, TheLoveHouseTourWalksSitsAndPlaysAPairMotion) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "love-house-walk.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"love-house-walk", "love-house-sofa", "love-house-pair"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 13025", "message 13075", "message 13077", "message 2130", "message 13022"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The partner already seated when the player comes in ("--cohabit-seated"): she is on the sofa from
// the first frame; the player sits beside her, and the exit leaves for the hall.
TEST(Tour, TheLoveHouseTourSeatedPartnerIsOnTheSofaOnEntry) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "love-house-seated.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"love-house-seated", "love-house-seated-both"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 13005", "message 13075", "message 13022"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The love house's mail button: the mailbox lists the mails the house received (the account has
// three, "--mailbox") and the welcome mail opens from the list.
TEST(Tour, TheLoveHouseTourMailboxListsTheHousesMails) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "love-house-mail.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"love-house-mailbox", "love-house-mail-read", "love-house-mail-closed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 13005", "message 6000", "message 6002"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// The own house from the hall's home: "MyHouse" leads into state 15, which asks for the VIP level,
// the mailbox, the record, the bag and the garden; the avatar walks, the plant menu opens the grow
// window with the growth log and the friends' plants, and the exit leads back to the hall.
TEST(Tour, TheOwnHouseTourWalksAndOpensTheGrowWindow) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "own-house.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"own-house", "own-house-walk", "own-house-grow"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 17008", "message 6000", "message 13092", "message 13094"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("CStateMyHouse) is not part of this program"), std::string::npos);
}

// The house dialogs: the own house's wardrobe lists its clothes, a permanent outfit goes to the
// split, whose answer brings a fresh wardrobe back, and the TV plays a saved replay (state 18).
TEST(Tour, TheHouseDialogsTourSplitsAnOutfitAndPlaysAReplay) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "house-dialogs.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"house-wardrobe", "house-split", "house-split-result", "house-music", "house-tv", "house-replay"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 7000", "message 2143", "message 3019"}) EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("is not part of this program"), std::string::npos);
}

// The waiting room's closet opens the house wardrobe, which asks for the clothes list.
TEST(Tour, TheRoomWardrobeTourOpensTheWardrobe) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "room-wardrobe.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    EXPECT_TRUE(game.Has("screensave/tour-room-wardrobe.bmp"));
    EXPECT_NE(log.find("message 7000"), std::string::npos) << log;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("is not part of this program"), std::string::npos);
}

// The family centre tour: the hall's places menu leads to state 23, which asks for the top family,
// both rankings, the own family's details, members and applicants; the search, the own page and
// the title dialog's request (7567) are answered; Escape goes back to the hall.
TEST(Tour, TheFamilyCentreTourRanksSearchesAndRunsTheOwnFamily) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "family-centre.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* asked : {"message 7539,", "message 7535,", "message 7537,", "message 7545,", "message 7549,",
                              "message 7547,", "message 7527,", "message 7567,", "message 7569,", "message 7506,",
                              "message 7500,", "message 7525,", "message 7502,"})
        EXPECT_NE(all.find(asked), std::string::npos) << asked;
    for (const char* shot : {"family-ranking", "family-search", "family-own", "family-nickname", "family-handed-over",
                             "family-founding", "family-founded"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("CStateFamilyCenter) is not part of this program"), std::string::npos);
}

// --- the love house drawn by the running client on the OpenGL back end --------------------------

namespace {

const char* const kTourLoveHouseGolden[] = {
#include "TourLoveHouseGolden.inc"
};

}  // namespace

// The love house entered from the hall's home (the server started with "--cohabit") on the OpenGL
// back end: both residents under their head panels, the help window and, on the wall, the photo
// frame holding the couple photo's picture (its background and the two posed figures).
TEST(Tour, TheLoveHouseTourDrawnOnGlMatchesTheGolden) {
    TourGame game;
    std::string all;
    const std::string tour = std::string("# server flags: --cohabit\n") + kTourOnGlToTheHall +
                             "click hallrank\nexpect Apply_Pop2\nclick Apply_Pop2\nexpect Intohouse 20000\nwait 1500\n"
                             "click Intohouse\nstate 26 20000\nwait 3000\nshot love-house\n";
    const std::vector<uint32_t> pixels = TourShotOnGl(game, tour, "love-house", all);
    ASSERT_FALSE(pixels.empty());
    WriteGoldenPicture(pixels, 800, 600);
    const std::vector<std::string> drawn = GlGoldenSample(pixels, 800, 600, 10);
    EXPECT_EQ(GlGoldenMismatches(drawn, kTourLoveHouseGolden, std::size(kTourLoveHouseGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

namespace {

const char* const kTourLoveHousePhotoGolden[] = {
#include "TourLoveHousePhotoGolden.inc"
};

// The couple photo in its frame on the love house's wall.
constexpr uint32_t kPhotoShotLeft = 560, kPhotoShotTop = 210, kPhotoShotWidth = 70, kPhotoShotHeight = 80;

std::vector<uint32_t> PhotoCrop(const std::vector<uint32_t>& shot) {
    return CropShot(shot, kPhotoShotLeft, kPhotoShotTop, kPhotoShotWidth, kPhotoShotHeight);
}

}  // namespace

// The love house on the OpenGL back end loses its device after the couple photo was drawn: the
// photo comes back from the copy kept in memory, so its frame shows the same picture as before.
TEST(Tour, TheLoveHousesCouplePhotoComesBackAfterALostDevice) {
    TourGame game;
    std::string all;
    const std::string tour = std::string("# server flags: --cohabit\n") + kTourOnGlToTheHall +
                             "click hallrank\nexpect Apply_Pop2\nclick Apply_Pop2\nexpect Intohouse 20000\nwait 1500\n"
                             "click Intohouse\nstate 26 20000\nwait 3000\nshot love-house-photo\nlose\nwait 1000\n"
                             "shot love-house-lost\n";
    const std::vector<uint32_t> after = TourShotOnGl(game, tour, "love-house-lost", all);
    ASSERT_FALSE(after.empty());
    uint32_t width = 0, height = 0;
    const std::vector<uint32_t> before = TourReadShot(game / "screensave/tour-love-house-photo.bmp", width, height);
    ASSERT_EQ(before.size(), after.size());
    const std::vector<uint32_t> photo = PhotoCrop(after);
    WriteGoldenPicture(photo, kPhotoShotWidth, kPhotoShotHeight);
    const std::vector<std::string> drawn = GlGoldenSample(photo, kPhotoShotWidth, kPhotoShotHeight, 5);
    EXPECT_EQ(GlGoldenMismatches(drawn, kTourLoveHousePhotoGolden, std::size(kTourLoveHousePhotoGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(GlGoldenSample(PhotoCrop(before), kPhotoShotWidth, kPhotoShotHeight, 5),
                                 kTourLoveHousePhotoGolden, std::size(kTourLoveHousePhotoGolden)),
              0);
}

// The love cottage in the guide chain ("--cohabit-guide"): entering the house opens the task board
// on the first guide task; each guide task is taken (13027) and submitted (13029) from the board in
// the room, and once the chain ends the board offers the task set's kinds and a watering task.
TEST(Tour, TheLoveCottageTourRunsTheGuideChainThenTheTaskSet) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "love-cottage.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"cohabit-guide", "cohabit-guide-taken", "cohabit-board", "cohabit-guide-submitted",
                             "cohabit-kinds", "cohabit-tasks"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 13031", "message 13005", "message 13027", "message 13029"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    // Three guide tasks submitted, then the task set is asked for again.
    size_t submits = 0;
    for (size_t at = log.find("message 13029"); at != std::string::npos; at = log.find("message 13029", at + 1)) ++submits;
    EXPECT_EQ(submits, 3u);
    const size_t last = log.rfind("message 13029");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(log.find("message 13031", last), std::string::npos) << log;
}

namespace {

const char* const kTourGuideTaskGolden[] = {
#include "TourGuideTaskGolden.inc"
};

}  // namespace

// The task board in guide mode over the love house on the OpenGL back end: the first guide task's
// text, its experience reward and the take button.
TEST(Tour, TheGuideTaskBoardDrawnOnGlMatchesTheGolden) {
    TourGame game;
    std::string all;
    const std::string tour = std::string("# server flags: --cohabit --cohabit-guide\n") + kTourOnGlToTheHall +
                             "click hallrank\nexpect Apply_Pop2\nclick Apply_Pop2\nexpect Intohouse 20000\nwait 1500\n"
                             "click Intohouse\nstate 26 20000\nexpect TaskAccept 10000\nwait 3000\nshot cohabit-guide\n";
    const std::vector<uint32_t> pixels = TourShotOnGl(game, tour, "cohabit-guide", all);
    ASSERT_FALSE(pixels.empty());
    WriteGoldenPicture(pixels, 800, 600);
    const std::vector<std::string> drawn = GlGoldenSample(pixels, 800, 600, 10);
    EXPECT_EQ(GlGoldenMismatches(drawn, kTourGuideTaskGolden, std::size(kTourGuideTaskGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

// The family room tour: from the own family's page into state 24, which asks for the looks, the
// players present, the notice and the family's details; a member's profile (2037) writes mail,
// whose window lists the mailbox (6000), and links to the love house he shares with another
// member (13090, 2080); the check-in (7555), the message board (7579), the notice editor and the
// badge exchange (7597) are answered; Escape tells the server the room is left (7543) and goes
// back to the hall.
TEST(Tour, TheFamilyRoomTourShowsTheRoomAndItsDialogs) {
    TourGame game;
    std::string all;
    PlayWatch watch;
    EXPECT_EQ(RunDemoTour(game, "family-room.tour", all, kTourFrameMs, &watch), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* asked : {"message 7541,", "message 7587,", "message 7585,", "message 7593,", "message 2037,",
                              "message 6000,", "message 13090,", "message 2080,", "message 7553,", "message 7555,",
                              "message 7579,", "message 7597,", "message 7543,"})
        EXPECT_NE(all.find(asked), std::string::npos) << asked;
    for (const char* shot : {"family-room", "family-room-mail", "family-room-lovehouse", "family-checkin", "family-board",
                             "family-notice", "family-badges", "family-badges-special"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // The mailbox's three mails listed; the couple's house shown with the member asked for and his
    // partner, both profiles answered.
    EXPECT_EQ(watch.familyMailRows, 3);
    EXPECT_EQ(watch.familyHouse, (std::vector<std::string>{"舞王阿杰", "舞王阿杰", "星光小雅"}));
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("CStateFamilyRoom) is not part of this program"), std::string::npos);
}

// The family shop tour: the room's decoration saved (7591), the vault's two lists (7557, 7559), the
// shop's opening requests (7587, 7589) and a purchase the player pays himself (7595, after the
// security password), then Escape to the hall.
TEST(Tour, TheFamilyShopTourDecoratesBuysAndShowsTheVault) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "family-shop.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* asked : {"message 7591,", "message 7557,", "message 7559,", "message 7589,", "message 7595,"})
        EXPECT_NE(all.find(asked), std::string::npos) << asked;
    for (const char* shot : {"family-decoration", "family-fortune", "family-shop", "family-shop-bought"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("CStateFamilyShop) is not part of this program"), std::string::npos);
}

// The garden tour: the own house's "Garden" button opens the garden, which asks for the garden,
// the bag and the friend list; a seed is sown (21008), the shop's list (21004) and a friend's
// garden (21018) are answered; closing sends 21014 and the house goes on.
TEST(Tour, TheGardenTourSowsShopsAndVisitsAFriend) {
    TourGame game;
    std::string all;
    EXPECT_EQ(RunDemoTour(game, "garden.tour", all), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* asked : {"message 21000,", "message 21002,", "message 21016,", "message 21008,", "message 21012,",
                              "message 21004,", "message 21018,", "message 21014,"})
        EXPECT_NE(all.find(asked), std::string::npos) << asked;
    for (const char* shot : {"garden", "garden-sown", "garden-shop", "garden-friend", "garden-closed"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("the garden dialog is not part of this program"), std::string::npos);
}

// --- the garden drawn by the running client on the OpenGL back end ------------------------------

namespace {

const char* const kTourGardenGolden[] = {
#include "TourGardenGolden.inc"
};

}  // namespace

// The garden opened from the own house on the OpenGL back end: its five plots (weeds on the first,
// the ripe tulip, dry land, plain land, the dead lily with insects), the reclaim and waste markers
// at the sixth and seventh plot, the levels and the tool bar.
TEST(Tour, TheGardenDrawnOnGlMatchesTheGolden) {
    TourGame game;
    std::string all;
    const std::vector<uint32_t> pixels = TourShotOnGl(
        game,
        std::string(kTourOnGlToTheHall) +
            "click hallrank\nexpect Apply_Pop2\nclick Apply_Pop2\nexpect MyHouse 20000\nwait 1500\nclick MyHouse\n"
            "state 15 20000\nwait 3000\nclick OnOpen\nwait 800\nclick Garden\nexpect BtnCloseGarden 5000\nwait 1500\n"
            "point 790 590\nwait 300\nshot garden\n",
        "garden", all);
    ASSERT_FALSE(pixels.empty());
    WriteGoldenPicture(pixels, 800, 600);
    const std::vector<std::string> drawn = GlGoldenSample(pixels, 800, 600, 10);
    EXPECT_EQ(GlGoldenMismatches(drawn, kTourGardenGolden, std::size(kTourGardenGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

// The love house's information and decoration dialogs: a hall player's profile links to his love
// house, whose information opens over the hall; in the love house the information button shows
// the shared house and its plants, the decoration button the purchase dialog.
TEST(Tour, TheLoveHouseDialogsTourShowsInformationPlantsAndDecoration) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "love-house-dialogs.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"hall-love-house-info", "love-house-info", "love-house-info-plants", "love-house-style",
                             "love-house-booth", "love-house-booth-preview", "love-house-photo"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    // The booth's pose, background and reversal, then the photo (148 bytes) and the house's data.
    for (const char* request : {"message 13090", "message 2080", "message 2037", "message 13110, 4 bytes",
                                "message 13113, 4 bytes", "message 13125, 1 bytes", "message 13116, 148 bytes",
                                "message 13020"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    EXPECT_EQ(game.ReadFile("DefaultLog.xml").find("love-house information dialog"), std::string::npos);
}

// --- the photo booth's preview drawn by the running client on the OpenGL back end ---------------

namespace {

const char* const kTourBoothPreviewGolden[] = {
#include "TourBoothPreviewGolden.inc"
};

// The preview's picture as the demo lays it out: both residents over the second background.
constexpr uint32_t kBoothPreviewLeft = 196, kBoothPreviewTop = 126, kBoothPreviewWidth = 408, kBoothPreviewHeight = 280;

}  // namespace

// The booth opened in the love house, the inviter's pose and the background changed, then the
// preview: the two posed figures drawn into the preview's own picture, shown over the background.
TEST(Tour, TheLoveHouseDialogsTourBoothPreviewDrawnOnGlMatchesTheGolden) {
    TourGame game;
    std::string all;
    const std::string tour = std::string("# server flags: --cohabit\n") + kTourOnGlToTheHall +
                             "click hallrank\nexpect Apply_Pop2\nclick Apply_Pop2\nexpect Intohouse 20000\nwait 1500\n"
                             "click Intohouse\nstate 26 20000\nwait 3000\n"
                             "click Btn_photo\nexpect btn_PosNext 5000\nwait 1500\nexpect Dialog-Close 3000\nclick Dialog-Close\n"
                             "wait 500\nclick btn_PosNext\nwait 500\nclick btn_BGNext\nwait 1500\n"
                             "click btn_Preview\nwait 1000\nshot booth-preview\n";
    const std::vector<uint32_t> shot = TourShotOnGl(game, tour, "booth-preview", all);
    ASSERT_FALSE(shot.empty());
    for (const char* request : {"message 13110, 4 bytes", "message 13113, 4 bytes"})
        EXPECT_NE(all.find(request), std::string::npos) << request << "\n" << all;
    ExpectRegionMatchesGolden(shot, kBoothPreviewLeft, kBoothPreviewTop, kBoothPreviewWidth, kBoothPreviewHeight, kTourBoothPreviewGolden);
}

// The houses against the demo server: the own house's empty pot opens the planting sheet, the
// planted flower grows by two waterings, the insect care opens the worm game, fertilising ripens
// it and the harvest question leads to the flower's fruit; the emptied pot opens the planting
// sheet. The coat put on in the wardrobe comes back in the bag answer, which dresses the avatar in
// the house again; the love house's partner opens the player menu.
TEST(Tour, TheHousePlantsTourPlantsRedressesAndOpensTheLoveHouseMenu) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "house-plants.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"house-pot-empty", "house-plant-choice", "house-pot-sprout", "house-plant-care",
                             "house-plant-watered", "house-pot-growing", "house-worm-game", "house-plant-result",
                             "house-pot-ripe", "house-plant-harvest", "house-plant-fruit", "house-pot-harvested",
                             "house-wardrobe-before", "house-wardrobe-worn", "house-redressed", "love-house-menu"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
    for (const char* request : {"message 13039, 4 bytes", "message 13043", "message 13050", "message 7002",
                                "clothes worn: ", "message 13005"})
        EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
}

// --- a plant sheet over the own house's pot, drawn on the OpenGL back end ----------------------

namespace {

const char* const kTourOwnHousePlantGolden[] = {
#include "TourOwnHousePlantGolden.inc"
};

// The care sheet and, beside it, the pot with its growing flower under the watering sign.
constexpr uint32_t kOwnPlantLeft = 100, kOwnPlantTop = 130, kOwnPlantWidth = 520, kOwnPlantHeight = 340;

}  // namespace

// The own house's care sheet opened from the pot of a flower grown by two waterings.
TEST(Tour, TheOwnHousePlantCareDrawnOnGlMatchesTheGolden) {
    TourGame game;
    std::string all;
    const std::vector<uint32_t> shot = TourShotOnGl(
        game,
        std::string(kTourOnGlToTheHall) +
            "click hallrank\nexpect Apply_Pop2\nclick Apply_Pop2\nexpect MyHouse 20000\nwait 1500\nclick MyHouse\n"
            "state 15 20000\nwait 3000\nclick helpColse\nwait 500\nclickat 152 425\nexpect planting 5000\n"
            "wait 500\nclick planting\nwait 1000\n"
            "clickat 152 425\nexpect Btn_GrowJiaoShuiQi 5000\nclick Btn_GrowJiaoShuiQi\nexpect Dialog-Close 5000\n"
            "click Dialog-Close\nwait 500\n"
            "clickat 152 425\nexpect Btn_GrowJiaoShuiQi 5000\nclick Btn_GrowJiaoShuiQi\nexpect Dialog-Close 5000\n"
            "click Dialog-Close\nwait 1000\n"
            "clickat 152 425\nexpect Btn_GrowShiFeiJi 5000\npoint 790 590\nwait 1500\nshot plantcare\n",
        "plantcare", all);
    ASSERT_FALSE(shot.empty());
    ExpectRegionMatchesGolden(shot, kOwnPlantLeft, kOwnPlantTop, kOwnPlantWidth, kOwnPlantHeight, kTourOwnHousePlantGolden);
}

// The love house's frame: the partner's item effect (--cohabit-pack) covers its panel as the house
// opens and gives it back after ten seconds.
TEST(Tour, TheLoveHouseTourPackTakesThePartnersPanelForAWhile) {
    TourGame game;
    std::string log;
    EXPECT_EQ(RunDemoTour(game, "love-house-pack.tour", log), 0) << game.ReadFile("DefaultLog.xml");
    for (const char* shot : {"love-house-pack", "love-house-pack-over"})
        EXPECT_TRUE(game.Has(std::string("screensave/tour-") + shot + ".bmp")) << shot;
}
