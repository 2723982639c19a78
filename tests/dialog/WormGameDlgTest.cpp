/*
 * Plays the worm game's dialog from its intro to its end inside a session. Running frames carry it
 * from the intro to the choice of difficulty, through a second intro and into the play; from there
 * the tests either let the lanes run or fire the lane control's own events to move, miss or clear
 * the worms. Opening the dialog takes over the key map, the music and the mini game flag, and
 * closing it has to give them back. The last test follows four games in a row to see which of them
 * are reported to the server.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/BeatupLane.h"
#include "2DControl/CtlBeatupNote.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "UiSession.h"
#include "sound/SoundPlayer.h"
#include "data/GardenStore.h"
#include "dialog/global/WormGameDlg.h"
#include "system/InputActionMap.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using namespace Ctl2D;

namespace {

// A player's click through the session alive now.
void WgPress(const std::string& name) {
    UiSession* ui = UiSession::Current();
    ASSERT_NE(ui, nullptr) << name;
    ui->Click(name);
}

// False for a control that does not exist as well as for a hidden one.
bool WgShown(const std::string& name) { return FindControl(name) != nullptr && FindControl(name)->IsShown(); }

bool WgChecked(const std::string& name) {
    auto* box = dynamic_cast<CCtl3StateButton*>(FindControl(name));
    return box != nullptr && box->IsChecked();
}

// Null when the lane control is missing; the callers use the result unchecked, so the dialog must
// be open.
CCtlBeatupNote* WgLanes() { return dynamic_cast<CCtlBeatupNote*>(FindControl("BUNote")); }

// Puts a new game dialog up as the session's overlay and offers shortcuts through it. The session
// owns the dialog, and nothing here closes it when the object goes out of scope: a test has to
// close it or let a win do so. After that dlg must not be used.
class WormGame {
public:
    WormGame(UiSession& ui, uint8_t plant, uint8_t mode) : m_ui(ui), dlg(new CWormGameDlg(plant, mode)) {
        m_ui.States().SetOverlayDialog(dlg);
        m_ui.Frame();
    }

    // The condition is tested before each frame and once more after the last. By the frame count
    // in the win test a frame is 20 ms, so the default of 200 frames is four seconds of game time.
    bool RunUntil(CallRef<bool()> done, int frames = 200) {
        for (int i = 0; i < frames && !done(); ++i) m_ui.Frame();
        return done();
    }
    // Through the intro, the difficulty, the second intro, into the play.
    void StartPlay(const char* difficulty) {
        // These assertions return from this helper alone; the calling test goes on even if the
        // play was not reached.
        ASSERT_TRUE(RunUntil([] { return WgShown("BNStartGame"); }));
        WgPress(difficulty);
        WgPress("BNStartGame");
        ASSERT_TRUE(RunUntil([&] { return dlg->GetStep() == CWormGameDlg::kStepPlaying; }));
    }
    // Every worm gone at once: the lane control reports the play finished.
    void ClearLanes() {
        // Six lanes of ten columns, all zero, which means a grid with no worm in it.
        std::vector<uint8_t> none(6 * 10, 0);
        WgLanes()->Build(none.data(), 6, 10);
    }
    void Miss(int times) {
        // The misses are spread over lanes 0 to 5 in turn. Each costs one life whichever lane it
        // comes from.
        for (int i = 0; i < times; ++i) WgLanes()->FireEscaped(nullptr, i % 6);
    }

    UiSession& m_ui;
    CWormGameDlg* dlg;
};

class WormGameTest : public ::testing::Test {
protected:
    // Settings and garden are declared before the session, so they are still there when it closes
    // its dialogs.
    CUserSettings settings;
    CGardenStore garden;
    UiSession ui;
};

TEST_F(WormGameTest, OpensWithTheIntroThenOffersTheDifficultiesAndTheBoxesActAsRadioButtons) {
    WormGame game(ui, 3, 0);
    EXPECT_EQ(CStateMgr::Instance()->m_bMiniGame, 1);
    ui.Frame();  // the intro starts
    EXPECT_FALSE(WgShown("BNStartGame"));
    EXPECT_FALSE(WgShown("win_difficult"));
    EXPECT_FALSE(WgShown("BUNote"));
    EXPECT_TRUE(FindControl("BNplayAgain")->IsDisabled());
    // Easy, difficulty 1, is the choice a new dialog starts with; normal is 2 and hard is 3.
    EXPECT_TRUE(WgChecked("BNDiffEasy"));
    ASSERT_TRUE(game.RunUntil([] { return WgShown("BNStartGame"); }));
    EXPECT_TRUE(WgShown("win_difficult"));
    EXPECT_TRUE(WgShown("win_tips"));
    EXPECT_EQ(game.dlg->GetStep(), CWormGameDlg::kStepWait);
    WgPress("BNDiffHard");
    EXPECT_EQ(game.dlg->GetDifficulty(), 3);
    EXPECT_FALSE(WgChecked("BNDiffEasy"));
    EXPECT_TRUE(WgChecked("BNDiffHard"));
    WgPress("BNDiffNomal");
    EXPECT_EQ(game.dlg->GetDifficulty(), 2);
    EXPECT_TRUE(WgChecked("BNDiffNomal"));
    EXPECT_FALSE(WgChecked("BNDiffHard"));
    // The logo's end keeps being reported; the dialog stays where the player left it.
    ui.Frames(10);
    EXPECT_EQ(game.dlg->GetStep(), CWormGameDlg::kStepWait);
}

TEST_F(WormGameTest, StartBuildsTheGridForTheDifficultyAndPlaysWithSixLives) {
    WormGame game(ui, 3, 0);
    game.StartPlay("BNDiffNomal");
    const WormGrid& grid = game.dlg->GetGrid();
    // Normal has 110 columns, easy 90. The cells are stored for six lanes, which makes 6 * 110 =
    // 660 here.
    EXPECT_EQ(grid.length, 110);
    EXPECT_EQ(grid.cells.size(), 6u * 110u);
    EXPECT_EQ(game.dlg->GetGames(), 1);
    EXPECT_TRUE(WgShown("BUNote"));
    EXPECT_TRUE(WgLanes()->IsStarted());
    EXPECT_FLOAT_EQ(WgLanes()->GetEngine()->GetSpeed(), 140.0f);
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(WgShown("LBHP" + std::to_string(i))) << i;
    EXPECT_FALSE(WgShown("win_difficult"));
    // The bar follows the progress, in whole percent, never past 99.
    ASSERT_GT(game.dlg->GetProgressMax(), 0);
    // Each column up to the last one with a worm counts 21 steps, so the full distance depends on
    // where that worm sits and not on the grid's length.
    EXPECT_EQ(game.dlg->GetProgressMax(), (20 + 1) * grid.lastColumn);
    WgLanes()->Stop();  // only the steps below move the worms now
    const float max = static_cast<float>(game.dlg->GetProgressMax());
    const float half = max / 2.0f;
    // The lanes may already have moved in the frames before Stop(), so the distance covered so far
    // is measured and added to the expected value. The percentage is cut, not rounded: with a
    // maximum of 2000 and 10 covered, a step of 1000 gives 50.5 and the bar shows 50.
    const float before = game.dlg->GetProgress();
    ASSERT_LT(before, half);
    WgLanes()->FireStep(nullptr, half);
    EXPECT_EQ(dynamic_cast<CCtlProgressBar*>(FindControl("pro_bugs"))->GetPos(),
              static_cast<int32_t>((before + half) / max * 100.0f));
    // One and a half times the whole distance: the progress stops at its maximum, and the bar at
    // 99.
    WgLanes()->FireStep(nullptr, half * 3.0f);
    EXPECT_FLOAT_EQ(game.dlg->GetProgress(), static_cast<float>(game.dlg->GetProgressMax()));
    EXPECT_EQ(dynamic_cast<CCtlProgressBar*>(FindControl("pro_bugs"))->GetPos(), 99);
}

TEST_F(WormGameTest, AnEscapedWormCostsALifeWhileTheLanesRun) {
    WormGame game(ui, 3, 0);
    game.StartPlay("BNDiffHard");
    // Nothing is fired by hand here; a worm of the running lanes has to get through. The wait ends
    // at the first loss, so exactly 5 lives shows that one worm costs one life. The pictures go
    // from the highest number down.
    ASSERT_TRUE(game.RunUntil([&] { return game.dlg->GetLives() < 6; }, 2000));
    EXPECT_EQ(game.dlg->GetLives(), 5);
    EXPECT_FALSE(WgShown("LBHP6"));
    EXPECT_TRUE(WgShown("LBHP5"));
}

TEST_F(WormGameTest, TheSixthMissLosesAndPlayAgainStartsOverOnEasy) {
    WormGame game(ui, 3, 0);
    game.StartPlay("BNDiffHard");
    // Five misses leave one life, so the game goes on with the first picture still shown. The
    // sixth ends it.
    game.Miss(5);
    ui.Frame();
    EXPECT_EQ(game.dlg->GetStep(), CWormGameDlg::kStepPlaying);
    EXPECT_TRUE(WgShown("LBHP1"));
    game.Miss(1);
    EXPECT_FALSE(WgShown("LBHP1"));
    ASSERT_TRUE(game.RunUntil([] { return WgShown("LBLose"); }, 5));
    EXPECT_FALSE(WgShown("LBWin"));
    EXPECT_FALSE(WgShown("BUNote"));
    EXPECT_FALSE(FindControl("BNplayAgain")->IsDisabled());
    EXPECT_FALSE(game.dlg->IsWon());
    // A lost game waits for the player.
    ui.Frames(300);
    EXPECT_EQ(ui.States().GetOverlayDialog(), game.dlg);
    // The choice falls back from hard to easy, yet the count of games goes on: the next start is
    // number 2, with six lives again.
    WgPress("BNplayAgain");
    EXPECT_EQ(game.dlg->GetDifficulty(), 1);
    EXPECT_TRUE(WgChecked("BNDiffEasy"));
    EXPECT_FALSE(WgChecked("BNDiffHard"));
    EXPECT_FALSE(WgShown("LBLose"));
    game.StartPlay("BNDiffEasy");
    EXPECT_EQ(game.dlg->GetGames(), 2);
    EXPECT_EQ(game.dlg->GetLives(), 6);
    EXPECT_EQ(game.dlg->GetGrid().length, 90);
}

TEST_F(WormGameTest, TheKeypadPlaysWhileOpenAndThePlayersKeysComeBackOnClose) {
    // The session's input manager owns the key map the game rebinds.
    CInputActionMap& input = *CInputActionMap::Instance();
    // Loads the player's own keys into the map. The check that they are not empty keeps the
    // comparison at the end from passing with two empty lists.
    settings.ApplyKeyBindings();
    const auto own = input.GetBindings();
    ASSERT_FALSE(own.empty());
    {
        WormGame game(ui, 3, 0);
        // The whole map is compared, order included, so none of the player's own bindings may
        // remain beside these six while the game is open.
        const std::vector<std::pair<uint32_t, uint32_t>> keypad = {{71, 71}, {75, 75}, {79, 79},
                                                                   {73, 73}, {77, 77}, {81, 81}};
        EXPECT_EQ(input.GetBindings(), keypad);
        WgPress("BNclose");
        ASSERT_TRUE(game.RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    }
    EXPECT_EQ(input.GetBindings(), own);
    EXPECT_EQ(CStateMgr::Instance()->m_bMiniGame, 0);
}

// The game stops the screen's music; closing it hands the music back to the screen's rotation
// rather than looping one piece.
TEST_F(WormGameTest, ClosingHandsTheMusicBackToTheScreensRotation) {
    CSoundPlayer sound;
    // The music starts as not off, and closing must leave it that way and ask for a restart.
    sound.m_bgmOff = false;
    {
        WormGame game(ui, 3, 0);
        ASSERT_TRUE(game.RunUntil([] { return WgShown("BNStartGame"); }));
        WgPress("BNclose");
        ASSERT_TRUE(game.RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    }
    EXPECT_FALSE(sound.m_bgmOff);
    EXPECT_TRUE(sound.m_bgmRestart);
}

// Alone, only a win is reported; together, every played game. Closing before a game or losing
// alone sends nothing, so the peer's first message is the win's report.
TEST_F(WormGameTest, ReportsGoOutOnlyForPlayedGamesAndAWinClosesByItselfFiveSecondsLater) {
    garden.houseFlag = 1;
    garden.togetherMarker = 0;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    // The first byte is the plant handed to the dialog, here 7 and in the next report 9. A report
    // from the games with plant 5 or 6 would not match either expectation.
    peer.Expect(13048).Bytes({7, 1, 0, 1, 2, 1, 0});
    peer.Expect(13048).Bytes({9, 1, 1, 0, 3, 1, 0});
    {
        WormGame unplayed(ui, 5, 1);
        ASSERT_TRUE(unplayed.RunUntil([] { return WgShown("BNStartGame"); }));
        WgPress("BNclose");
        ASSERT_TRUE(unplayed.RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    }
    {
        WormGame lost(ui, 6, 0);
        lost.StartPlay("BNDiffHard");
        lost.Miss(6);
        ASSERT_TRUE(lost.RunUntil([] { return WgShown("LBLose"); }, 5));
        WgPress("BNclose");
        ASSERT_TRUE(lost.RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    }
    {
        WormGame won(ui, 7, 0);
        won.StartPlay("BNDiffNomal");
        // An empty grid leaves nothing to wait for, so the play ends as won without a single miss.
        won.ClearLanes();
        ASSERT_TRUE(won.RunUntil([] { return WgShown("LBWin"); }, 5));
        EXPECT_TRUE(won.dlg->IsWon());
        // The dialog must still be open after 240 frames and gone within 30 more, which puts its
        // closing between 4.8 and 5.4 seconds.
        ui.Frames(240);  // 4.8 s
        EXPECT_EQ(ui.States().GetOverlayDialog(), won.dlg);
        ASSERT_TRUE(won.RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }, 30));
    }
    {
        ui.OpenMainScreen();
        WormGame together(ui, 9, 1);
        together.StartPlay("BNDiffHard");
        // A lost game again, but played together, so this one has to be reported.
        together.Miss(6);
        ASSERT_TRUE(together.RunUntil([] { return WgShown("LBLose"); }, 5));
        ASSERT_TRUE(ui.PressKey("Escape"));  // reports like the close button
        ASSERT_TRUE(together.RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    }
    // The session keeps being pumped until the peer has seen both reports; WaitDone then confirms
    // the result.
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

}  // namespace
