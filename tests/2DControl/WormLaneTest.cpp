#include "2DControl/BeatupLane.h"
#include "2DControl/BeatupWorm.h"
#include "2DControl/CtlBeatupNote.h"
#include "platform/core/Rand.h"
#include "platform/core/Time.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ctl2D;

namespace {

constexpr uint32_t kKeypad7 = 71;  // lane 0
constexpr uint32_t kKeypad4 = 75;  // lane 1
constexpr uint32_t kKeypad9 = 73;  // lane 3

// What the dialog hears from the panel.
struct Listener {
    void OnHit(CCtlElement*, IBeatupLane*, const std::vector<int32_t>* list) { hits.push_back(*list); }
    void OnEscaped(CCtlElement*, IBeatupLane*, int32_t lane) { escaped.push_back(lane); }
    void OnKey(CCtlElement*, IBeatupLane*, int32_t lane) { keys.push_back(lane); }
    void OnStep(CCtlElement*, IBeatupLane*, float mean) { steps.push_back(mean); }
    std::vector<std::vector<int32_t>> hits;
    std::vector<int32_t> escaped, keys;
    std::vector<float> steps;
};

// A 400 x 300 panel: centre 200, left zone (50, 150), right zone (250, 350); columns 40 apart,
// lanes 30 apart, 10 pixels a second.
class WormLanes : public ::testing::Test {
protected:
    WormLanes() : m_clock(10000) {
        m_panel.SetOffsetL(150);
        m_panel.SetOffsetR(150);
        m_panel.SetCenterLineL(50);
        m_panel.SetCenterLineR(50);
        plat::RECT rect{0, 0, 400, 300};
        m_panel.Create(nullptr, &rect, nullptr, -1);
        m_panel.SetColumnWidth(40);
        m_panel.SetColumnHeight(30);
        m_panel.SetSpeed(10.0f);
        m_panel.HitListeners().PushBack(MakeDelegate(&m_heard, &Listener::OnHit));
        m_panel.EscapedListeners().PushBack(MakeDelegate(&m_heard, &Listener::OnEscaped));
        m_panel.KeyListeners().PushBack(MakeDelegate(&m_heard, &Listener::OnKey));
        m_panel.StepListeners().PushBack(MakeDelegate(&m_heard, &Listener::OnStep));
    }
    IBeatupLane& Engine() { return *m_panel.GetEngine(); }
    IBeatupWorm* Worm(int32_t lane, size_t index) { return (*Engine().GetLane(lane))[index]; }
    float X(int32_t lane, size_t index) {
        float x = 0, y = 0;
        Worm(lane, index)->GetPos(&x, &y);
        return x;
    }
    // Builds the grid, then starts a game as the dialog does, the frame timer primed.
    void StartGame(const std::vector<uint8_t>& grid, int32_t lanes, int32_t columns) {
        ASSERT_TRUE(m_panel.Build(grid.data(), lanes, columns));
        m_panel.ResetFrameTimer();
        m_panel.Start();
        Engine().TickFrameTimer();
    }
    void Frame(uint32_t ms) {
        m_clock.Step(ms);
        m_panel.UpdateElement();
    }
    void Key(uint32_t type, uint32_t key) { m_panel.HandleInput(KeyInput(type, key)); }

    Render2DEnv m_env;
    UiClock m_clock;
    FakeCtlHost m_host;
    CCtlBeatupWormNoteShow m_panel;
    Listener m_heard;
};

TEST_F(WormLanes, BuildPlacesLeftLanesBeforeTheLeftEdgeAndRightLanesFromTheRightEdge) {
    // Six lanes, three columns; lane 0 has worms in columns 0 and 2, lane 4 in column 1.
    std::vector<uint8_t> grid(18, 0);
    grid[0 * 3 + 0] = 1;
    grid[0 * 3 + 2] = 1;
    grid[4 * 3 + 1] = 7;
    ASSERT_TRUE(m_panel.Build(grid.data(), 6, 3));
    EXPECT_EQ(m_panel.WormsLeft(), 3);
    EXPECT_FALSE(m_panel.IsCleared());
    float x = 0, y = 0;
    Worm(0, 1)->GetPos(&x, &y);
    EXPECT_FLOAT_EQ(x, -80.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    Worm(4, 0)->GetPos(&x, &y);
    EXPECT_FLOAT_EQ(x, 440.0f);
    EXPECT_FLOAT_EQ(y, 30.0f);
    int32_t column = -1, lane = -1;
    Worm(0, 1)->GetGridPos(&column, &lane);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(lane, 0);

    // A missing grid changes nothing; a rebuild replaces the lanes.
    EXPECT_FALSE(m_panel.Build(nullptr, 6, 3));
    EXPECT_EQ(m_panel.WormsLeft(), 3);
    std::vector<uint8_t> empty(18, 0);
    ASSERT_TRUE(m_panel.Build(empty.data(), 6, 3));
    EXPECT_TRUE(m_panel.IsCleared());
}

TEST_F(WormLanes, StylesAreDrawnFromTheSharedGeneratorSeededWithTheClock) {
    // Six frames, two per style: three styles.
    m_panel.StyleFrames().assign(6, PicRecord{});
    m_panel.SetTexEachAni(2);
    std::vector<uint8_t> grid(6 * 4, 1);
    ASSERT_TRUE(m_panel.Build(grid.data(), 6, 4));
    plat::srand(plat::timeGetTime());
    for (int32_t lane = 0; lane < 6; ++lane)
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Worm(lane, i)->GetStyle(), plat::rand() % 3);

    // Fewer frames than a style needs: every worm takes the first style, nothing divides by zero.
    m_panel.StyleFrames().assign(1, PicRecord{});
    m_panel.SetTexEachAni(2);
    ASSERT_TRUE(m_panel.Build(grid.data(), 6, 4));
    EXPECT_EQ(Worm(5, 3)->GetStyle(), 0);
}

TEST_F(WormLanes, FirstStepAfterResetMovesAFullSecondAndReportsTheMeanDistance) {
    std::vector<uint8_t> grid(6, 0);
    grid[0] = 1;  // lane 0
    grid[3] = 1;  // lane 3
    ASSERT_TRUE(m_panel.Build(grid.data(), 6, 1));
    m_panel.ResetFrameTimer();
    m_panel.Start();
    Frame(16);
    EXPECT_FLOAT_EQ(X(0, 0), 10.0f);   // from 0, toward the centre
    EXPECT_FLOAT_EQ(X(3, 0), 390.0f);  // from 400
    ASSERT_EQ(m_heard.steps.size(), 1u);
    EXPECT_FLOAT_EQ(m_heard.steps[0], 10.0f);
    Frame(500);
    EXPECT_FLOAT_EQ(X(0, 0), 15.0f);
    EXPECT_FLOAT_EQ(m_heard.steps[1], 5.0f);
    EXPECT_FLOAT_EQ(Engine().GetDistanceSum(), 0.0f);
}

TEST_F(WormLanes, OnlyTheNearestCrawlingWormInTheZoneIsBeatenByALaneKey) {
    std::vector<uint8_t> grid(6 * 2, 0);
    grid[0] = grid[1] = 1;  // lane 0, two worms
    grid[1 * 2] = 1;        // lane 1, one worm, out of the zone
    StartGame(grid, 6, 2);
    Worm(0, 0)->SetPos(100.0f, 0.0f);  // inside (50, 150)
    Worm(0, 1)->SetPos(120.0f, 0.0f);
    Worm(1, 0)->SetPos(-100.0f, 30.0f);

    Key(INPUT_KEY_DOWN, kKeypad7);
    Key(INPUT_KEY_DOWN, kKeypad4);
    EXPECT_EQ(m_heard.keys, (std::vector<int32_t>{0, 1}));
    Frame(10);
    ASSERT_EQ(m_heard.hits.size(), 1u);
    EXPECT_EQ(m_heard.hits[0], (std::vector<int32_t>{0, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Worm(0, 0)->GetState(), CBeatupWorm::kBeaten);
    EXPECT_EQ(Worm(0, 1)->GetState(), CBeatupWorm::kCrawling);
    EXPECT_EQ(Worm(1, 0)->GetState(), CBeatupWorm::kCrawling);

    // The key is still held: no second hit. A new press judges the next crawling worm, skipping
    // the beaten one still in the lane.
    Frame(10);
    EXPECT_EQ(m_heard.hits.size(), 1u);
    Key(INPUT_KEY_DOWN, kKeypad7);
    Frame(10);
    ASSERT_EQ(m_heard.hits.size(), 2u);
    EXPECT_EQ(Worm(0, 1)->GetState(), CBeatupWorm::kBeaten);
}

TEST_F(WormLanes, ATapBetweenTwoStepsScoresOnceAndRightLanesUseTheirOwnKeys) {
    std::vector<uint8_t> grid(6, 0);
    grid[3] = 1;
    StartGame(grid, 6, 1);
    Worm(3, 0)->SetPos(300.0f, 0.0f);  // inside (250, 350)
    Key(INPUT_KEY_DOWN, kKeypad7);     // the other side's key does nothing here
    Frame(10);
    EXPECT_TRUE(m_heard.hits.empty());
    Key(INPUT_KEY_DOWN, kKeypad9);
    Key(INPUT_KEY_UP, kKeypad9);
    Frame(10);
    ASSERT_EQ(m_heard.hits.size(), 1u);
    EXPECT_EQ(m_heard.hits[0][0], 3);
}

TEST_F(WormLanes, WormsPastTheCentreLineEscapeAndBeatenWormsFlyOffTheScreen) {
    std::vector<uint8_t> grid(6, 0);
    grid[1] = 1;
    grid[4] = 1;
    StartGame(grid, 6, 1);
    Worm(1, 0)->SetPos(145.0f, 30.0f);
    Worm(4, 0)->SetPos(20.0f, 30.0f);  // a beaten worm of lane 4 flies right
    Worm(4, 0)->SetState(CBeatupWorm::kBeaten);
    Frame(1000);  // 10 pixels: the left worm passes the left line at 150
    EXPECT_EQ(m_heard.escaped, (std::vector<int32_t>{1}));
    EXPECT_TRUE(Engine().GetLane(1)->empty());
    ASSERT_EQ(Engine().GetLane(4)->size(), 1u);  // lane 4 flies right: x 30
    Worm(4, 0)->SetPos(795.0f, 30.0f);
    Frame(1000);
    EXPECT_TRUE(m_panel.IsCleared());
    EXPECT_EQ(m_heard.escaped.size(), 1u);

    // Nothing left: the step reports no movement instead of dividing by zero.
    std::vector<uint8_t> one(6, 0);
    one[0] = 1;
    StartGame(one, 6, 1);
    Worm(0, 0)->SetState(CBeatupWorm::kBeaten);
    Worm(0, 0)->SetPos(5.0f, 0.0f);
    Frame(1000);  // lane 0 flies up-left past 0
    EXPECT_TRUE(m_panel.IsCleared());
    Frame(10);
    EXPECT_FLOAT_EQ(m_heard.steps.back(), 0.0f);
}

TEST_F(WormLanes, ThePanelStepsOnlyWhileStartedAndVisible) {
    std::vector<uint8_t> grid(6, 0);
    grid[0] = 1;
    ASSERT_TRUE(m_panel.Build(grid.data(), 6, 1));
    m_panel.ResetFrameTimer();
    Frame(100);
    EXPECT_FLOAT_EQ(X(0, 0), 0.0f);
    m_panel.Start();
    m_panel.Show(false);
    Frame(100);
    EXPECT_FLOAT_EQ(X(0, 0), 0.0f);
    EXPECT_TRUE(m_panel.IsStarted());
    m_panel.Show(true);
    Frame(100);
    EXPECT_FLOAT_EQ(X(0, 0), 10.0f);
    m_panel.Stop();
    Frame(100);
    EXPECT_FLOAT_EQ(X(0, 0), 10.0f);
}

TEST_F(WormLanes, AnimationCountersAdvanceOnTheIntervalAndPickEachWormsFrame) {
    m_panel.StyleFrames().resize(4);
    m_panel.BeatenFrames().resize(2);
    m_panel.SetTexEachAni(2);
    m_panel.SetTexEachAniRef(1);
    m_panel.SetAniInterval(0);  // becomes 50
    EXPECT_EQ(Engine().GetAniInterval(), 50u);
    std::vector<uint8_t> grid(6, 0);
    grid[0] = 1;
    grid[1] = 1;
    StartGame(grid, 6, 1);
    Worm(0, 0)->SetStyle(1);
    Worm(1, 0)->SetStyle(1);
    Worm(1, 0)->SetState(CBeatupWorm::kBeaten);
    Worm(1, 0)->SetPos(400.0f, 30.0f);
    Frame(20);
    auto* crawling = static_cast<CBeatupWorm*>(Worm(0, 0));
    auto* beaten = static_cast<CBeatupWorm*>(Worm(1, 0));
    EXPECT_EQ(crawling->GetFrame(), &m_panel.StyleFrames()[2]);  // style 1, counter 0
    EXPECT_EQ(beaten->GetFrame(), &m_panel.BeatenFrames()[1]);
    Frame(30);
    EXPECT_EQ(crawling->GetFrame(), &m_panel.StyleFrames()[3]);
}

TEST_F(WormLanes, CrawlingWormsAreClippedToThePanelWhenDrawn) {
    const uint32_t picture = m_env.MakePicture(64, 64);
    PicRecord frame{picture, 0, 0, 40, 20, 1};
    m_panel.StyleFrames().assign(1, frame);
    std::vector<uint8_t> grid(6, 0);
    grid[0] = 1;
    StartGame(grid, 6, 1);
    Frame(1);
    auto draws = [&](float x, float y, uint32_t width) {
        m_panel.StyleFrames()[0].right = static_cast<int32_t>(width);
        Worm(0, 0)->SetPos(x, y);
        const uint64_t before = m_env.Draws();
        Worm(0, 0)->Draw();
        m_env.Batch().Flush();
        return m_env.Draws() - before;
    };
    EXPECT_EQ(draws(10.0f, 10.0f, 40), 1u);
    EXPECT_EQ(draws(-39.0f, 10.0f, 40), 1u);   // one column inside
    EXPECT_EQ(draws(-40.0f, 10.0f, 40), 0u);   // wholly left of the panel
    EXPECT_EQ(draws(-10.0f, -10.0f, 500), 0u); // covers the panel with no corner inside
    Worm(0, 0)->SetState(CBeatupWorm::kBeaten);
    EXPECT_EQ(draws(-40.0f, 10.0f, 40), 1u);   // flying worms are drawn whole
}

}  // namespace
