#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "UiSession.h"
#include "data/GardenStore.h"
#include "dialog/plant/PlantGameDlg.h"
#include "dialog/plant/PlantSheet.h"
#include "sound/SoundPlayer.h"
#include "CallRef.h"

using namespace dialog_controls;

namespace {

class PlantGameTest : public ::testing::Test {
protected:
    PlantGameTest() {
        ui.Connect(peer);
        ui.Mgr().CreateMainScreen("Test\\MainProbe.xml");
    }

    void Open(uint8_t pot, uint8_t together) {
        game = new CPlantGameDlg(pot, together);
        ui.States().SetOverlayDialog(game);
        RunUntilOpened(*game, ui);
    }
    bool RunUntil(CallRef<bool()> done, uint32_t ms, int frames = 2000) {
        for (int i = 0; i < frames && !done(); ++i) ui.Frame(ms);
        return done();
    }
    // The space bar held down or let go at the keyboard.
    void Key(bool down) { ASSERT_TRUE(ui.HoldKey("Space", down)); }
    // The pot slides off: the round is lost.
    void Miss() {
        const uint32_t rounds = game->GetRounds();
        ASSERT_TRUE(RunUntil([&] { return game->GetRounds() != rounds || game->GetPhase() == CPlantGameDlg::kOver; }, 100));
    }
    // Presses when the landing point is `ahead` pixels right of the mark and waits for the press
    // to land (a little further on).
    void PressAt(float ahead) {
        ASSERT_TRUE(RunUntil([&] { return game->GetPhase() == CPlantGameDlg::kSlide; }, 20));
        ASSERT_TRUE(RunUntil([&] { return game->GetLandingX() - game->GetTargetX() <= ahead + 40.0f; }, 50));
        ASSERT_TRUE(RunUntil([&] { return game->GetLandingX() - game->GetTargetX() <= ahead; }, 5));
        Key(true);
        ui.Frames(10, 10);
    }
    // Holds until the growth value reaches `value`, then lets go.
    void ReleaseAt(float value) {
        ASSERT_EQ(game->GetPhase(), CPlantGameDlg::kGrow);
        ASSERT_TRUE(RunUntil([&] { return game->GetGrowValue() >= value - 3.0f; }, 50));
        ASSERT_TRUE(RunUntil([&] { return game->GetGrowValue() >= value; }, 5));
        Key(false);
    }
    void Succeed() {
        const uint32_t rounds = game->GetRounds();
        PressAt(game->GetSpeed() >= 50 ? 16.0f : 6.0f);
        ReleaseAt(100.0f);
        ASSERT_TRUE(RunUntil([&] { return game->GetRounds() != rounds || game->GetPhase() == CPlantGameDlg::kOver; }, 50));
    }

    CGardenStore garden;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    // A screen under the dialogs, as the running client always has: Escape reaches the dialogs through it.
    UiSession ui{{{"Test\\MainProbe.xml", ScreenXml(WindowElement("MainProbe", 0, 0, 100, 100))}}};
    CPlantGameDlg* game = nullptr;
};

// Each round costs a life and five pots lost in a row end the game; alone, the lost game is not
// reported even through the close button. Escape never leaves the game. Together, the close
// button always reports, and the together marker is cleared.
// The game stops the screen's music while it runs; closing it hands the music back to the
// screen's rotation rather than looping one piece.
TEST_F(PlantGameTest, TheMusicStopsWhileItRunsAndGoesBackToTheScreensRotation) {
    CSoundPlayer sound;
    sound.m_bgmOff = false;
    Open(0, 1);
    EXPECT_TRUE(sound.m_bgmOff);
    ui.States().SetOverlayDialog(nullptr);  // deletes the game
    game = nullptr;
    EXPECT_FALSE(sound.m_bgmOff);
    EXPECT_TRUE(sound.m_bgmRestart);
}

// The game opens with all three opening effects, the turn among them (its sound).
TEST_F(PlantGameTest, TheGameOpensWithAllThreeOpeningEffects) {
    Open(1, 0);
    EXPECT_EQ(game->GetSound(), CDlgBase::kSoundRotation);
}

TEST_F(PlantGameTest, FiveLostPotsEndTheGameAndOnlyAGameRaisedTogetherReportsALoss) {
    garden.togetherMarker = 1;
    peer.Expect(plant_sheet::MSG_PLANT_RAISE_REQ).Bytes({9, 2, 1, 0, 1, 0, 1});
    Open(3, 0);
    EXPECT_EQ(CStateMgr::Instance()->m_bMiniGame, 1);
    EXPECT_FALSE(Enabled("BNplayAgain"));
    Press("hard");
    EXPECT_EQ(game->GetSpeed(), 50u);
    EXPECT_EQ(game->GetDifficulty(), 3);
    Press("start");
    EXPECT_FALSE(Shown("winnormal"));
    EXPECT_TRUE(Shown("wingame"));
    EXPECT_EQ(game->GetLives(), 4u);
    EXPECT_TRUE(Shown("life4"));  // the marks show the lives before the round took one
    for (uint32_t miss = 1; miss <= 5; ++miss) {
        Miss();
        EXPECT_EQ(game->GetRounds(), miss < 5 ? miss + 1 : 5u);  // the next round has begun
        EXPECT_EQ(game->GetLives(), miss < 5 ? 4 - miss : 0u);
    }
    EXPECT_EQ(game->GetPhase(), CPlantGameDlg::kOver);
    EXPECT_EQ(game->GetResult(), 0);
    EXPECT_TRUE(Shown("Lose"));
    EXPECT_TRUE(Enabled("BNplayAgain"));
    for (int life = 0; life < 5; ++life) EXPECT_FALSE(Shown("life" + std::to_string(life)));
    ASSERT_TRUE(ui.PressKey("Escape"));
    ui.Frames(3);
    EXPECT_EQ(ui.States().GetOverlayDialog(), game);
    Press("BNplayAgain");
    EXPECT_TRUE(Shown("winnormal"));
    EXPECT_EQ(game->GetRounds(), 0u);
    Press("BNclose");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }, 20, 100));
    EXPECT_EQ(CStateMgr::Instance()->m_bMiniGame, 0);
    garden.togetherMarker = 1;
    Open(9, 1);
    Press("BNclose");
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(garden.togetherMarker, 0u);
}

// A press far from the mark judges nothing; one 16 to 79 pixels off shows the bad figure; one
// within 15 pixels with the key held grows the flower. Released full it succeeds and gives the
// round's life back; released early it shows the short bar.
TEST_F(PlantGameTest, LandingsAreJudgedByTheirDistanceAndReleasesByTheFlowersGrowth) {
    Open(3, 0);
    Press("start");
    PressAt(130.0f);
    EXPECT_FALSE(game->IsJudged());
    EXPECT_FALSE(Shown("LabelGamestart"));
    Key(false);
    PressAt(40.0f);
    EXPECT_TRUE(game->IsJudged());
    EXPECT_EQ(game->GetPhase(), CPlantGameDlg::kSlide);
    const std::string lane = std::to_string(game->GetLane());
    EXPECT_TRUE(Shown("Bad" + lane));
    EXPECT_FALSE(Shown("flowerstart" + lane));
    Key(false);
    Miss();
    EXPECT_EQ(game->GetLives(), 3u);  // the bad round's life is gone, the next round took one

    PressAt(6.0f);
    ASSERT_EQ(game->GetPhase(), CPlantGameDlg::kGrow);
    EXPECT_TRUE(game->IsPerfectLanding());
    EXPECT_TRUE(Shown("Flower_progress" + std::to_string(game->GetLane())));
    ReleaseAt(100.0f);
    EXPECT_EQ(game->GetPhase(), CPlantGameDlg::kLeave);
    EXPECT_EQ(game->GetSuccesses(0) + game->GetSuccesses(1), 1u);
    EXPECT_EQ(game->GetLives(), 4u);
    EXPECT_TRUE(Shown("perfect" + std::to_string(game->GetLane())));
    Miss();  // the flower leaves; the next round starts

    PressAt(6.0f);
    ASSERT_EQ(game->GetPhase(), CPlantGameDlg::kGrow);
    ReleaseAt(96.0f);
    EXPECT_EQ(game->GetSuccesses(0) + game->GetSuccesses(1), 1u);
    EXPECT_TRUE(Shown("Notfull_progress" + std::to_string(game->GetLane())));
    EXPECT_EQ(game->GetLives(), 3u);
    Miss();

    // Held on, the flower overgrows at 105 and fails by itself.
    PressAt(6.0f);
    ASSERT_EQ(game->GetPhase(), CPlantGameDlg::kGrow);
    ASSERT_TRUE(RunUntil([&] { return game->GetPhase() != CPlantGameDlg::kGrow; }, 50));
    EXPECT_EQ(game->GetPhase(), CPlantGameDlg::kLeave);
    EXPECT_TRUE(Shown("Full" + std::to_string(game->GetLane())));
    EXPECT_EQ(game->GetSuccesses(0) + game->GetSuccesses(1), 1u);
}

// Seven successes in twelve rounds win even when the twelfth round's miss takes the last life;
// the won game reports itself and closes five seconds after the last round.
TEST_F(PlantGameTest, SevenSuccessesInTwelveRoundsWinAndReportFiveSecondsLater) {
    garden.houseFlag = 1;
    peer.Expect(plant_sheet::MSG_PLANT_RAISE_REQ).Bytes({4, 2, 0, 1, 3, 1, 0});
    Open(4, 0);
    Press("hard");
    Press("start");
    for (int i = 0; i < 7; ++i) Succeed();
    ASSERT_EQ(game->GetSuccesses(0) + game->GetSuccesses(1), 7u);
    for (int i = 0; i < 5; ++i) Miss();
    EXPECT_EQ(game->GetRounds(), 12u);
    EXPECT_EQ(game->GetLives(), 0u);
    EXPECT_EQ(game->GetPhase(), CPlantGameDlg::kOver);
    EXPECT_EQ(game->GetResult(), 1);
    EXPECT_TRUE(Shown("Win"));
    EXPECT_FALSE(Enabled("BNplayAgain"));
    EXPECT_TRUE(game->IsResultPending());
    ui.Frames(45, 100);  // 4.5 s
    EXPECT_EQ(ui.States().GetOverlayDialog(), game);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }, 100, 30));
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

}  // namespace
