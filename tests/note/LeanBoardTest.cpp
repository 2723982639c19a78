#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "GlobalRandom.h"
#include "NoteFixture.h"
#include "NoteQuadRecorder.h"
#include "Render2DEnv.h"
#include "note/NewNote.h"
#include "note/NotePlayfield.h"
#include "system/HwBufferMgrD3D.h"

namespace {

struct LeanRig {
    explicit LeanRig(int view = 0) {
        NoteRoomView room = NoteRoom(7);
        room.roomClass = 4;
        room.viewMode = view;
        engine = std::make_unique<CNewNote>(room, clock.Get());
        engine->Playfield().m_leanListeners.push_back([this](int32_t v) { told.push_back(v); });
    }
    CNotePlayfield& f() { return engine->Playfield(); }
    NoteTestClock clock{10000};
    std::unique_ptr<CNewNote> engine;
    std::vector<int32_t> told;
};

}  // namespace

TEST(LeanBoard, NextTargetNeverTheTargetOrThePosition) {
    ResetGlobalRandom();
    struct TargetCase {
        int32_t pos, target;
        std::set<int32_t> choices;
    };
    for (const TargetCase& c : std::vector<TargetCase>{{1, 1, {0, 2}}, {1, 0, {2}}, {0, 2, {1}}, {2, 2, {0, 1}}}) {
        LeanRig rig;
        rig.f().m_leanPos = c.pos, rig.f().m_leanTarget = c.target;
        std::set<int32_t> seen;
        for (int i = 0; i < 50; ++i) {
            rig.f().ApplyLeanTurn(0, true, false);
            seen.insert(rig.f().m_leanNext);
        }
        EXPECT_EQ(seen, c.choices) << c.pos << " " << c.target;
        EXPECT_EQ(rig.f().m_leanTarget, c.target);  // drawing alone applies nothing
    }
}

TEST(LeanBoard, TurnsIgnoredAtTheEdgesAndAppliedWithTheirPieces) {
    LeanRig rig;
    CNotePlayfield& f = rig.f();
    f.m_leanPos = 0;
    f.StartLeanTurn(7);
    EXPECT_EQ(f.m_boardZoomOn, 0);
    EXPECT_EQ(f.m_leanBusy, 0);  // an ignored turn leaves the key row and the board shown
    EXPECT_TRUE(rig.told.empty());
    f.m_leanPos = 1;
    f.m_leanNext = 2;
    f.ApplyLeanTurn(8, false, true);
    EXPECT_EQ(f.m_leanPos, 2);
    EXPECT_EQ(f.m_leanTarget, 2);
    EXPECT_EQ(f.m_leanSettled, 1);
    EXPECT_EQ(std::vector<int32_t>(f.m_leanPieces.begin() + 7, f.m_leanPieces.begin() + 9),
              (std::vector<int32_t>{-125, -175}));
    EXPECT_EQ(f.m_leanCentreX, 243.0f);
    EXPECT_EQ(f.m_leanRightX, 243.0f + 360);
    EXPECT_EQ(rig.told, (std::vector<int32_t>{3}));
    EXPECT_EQ(rig.engine->LaneX(0), 242);
    f.ApplyLeanTurn(8, false, true);  // past the right edge: nothing
    EXPECT_EQ(f.m_leanPos, 2);
}

TEST(LeanBoard, ASecondTurnDuringTheWobbleAppliesAtOnce) {
    LeanRig rig;
    CNotePlayfield& f = rig.f();
    f.m_leanNext = 2;
    f.StartLeanTurn(8);
    EXPECT_EQ(f.m_leanQueued, 8);
    EXPECT_EQ(f.m_boardZoomOn, 1);
    EXPECT_EQ(rig.told, (std::vector<int32_t>{8}));
    EXPECT_EQ(f.m_leanBusy, 1);  // from the request until the turn is applied
    int frames = 0;
    while (!f.m_leanShrunk && frames < 100) f.LeanFrameStep(), ++frames;
    ASSERT_TRUE(f.m_leanShrunk);
    EXPECT_EQ(f.m_boardZoom, -0.75f);
    f.LeanFrameStep();  // inside the 200 ms pause: only the slide
    EXPECT_EQ(f.m_leanPos, 1);
    EXPECT_EQ(f.m_leanBusy, 1);
    rig.clock.Set(10000 + 200);
    f.LeanFrameStep();  // the pending turn, then the wobble
    EXPECT_EQ(f.m_leanPos, 2);
    EXPECT_EQ(f.m_boardZoomMode, 1);
    EXPECT_EQ(f.m_leanBusy, 0);
    f.StartLeanTurn(7);
    EXPECT_FLOAT_EQ(f.m_boardZoom, -0.76f);
    EXPECT_EQ(f.m_leanPos, 1);
    EXPECT_EQ(f.m_leanDirection, 7);
    EXPECT_EQ(f.m_leanBusy, 0);  // applied at once
    // The wobble runs out and the turn ends.
    for (frames = 0; f.m_boardZoomOn && frames < 1000; ++frames) f.LeanFrameStep();
    EXPECT_EQ(f.m_boardZoomOn, 0);
    EXPECT_EQ(f.m_leanQueued, 1);
}

TEST(LeanBoard, TiltedRightTurnStopsTheLeftBoardAt773) {
    LeanRig rig(1);
    CNotePlayfield& f = rig.f();
    EXPECT_EQ(f.m_leanLeftX, -276.0f);
    for (int i = 0; i < 30; ++i) f.LeanSlideStep(8);
    EXPECT_EQ(f.m_leanLeftX, -276.0f - 540);
    f.LeanSlideStep(8);
    EXPECT_EQ(f.m_leanLeftX, -773.0f);
    EXPECT_EQ(f.m_leanSlant, -200);  // the centre turning right towards target 1: -18 a step down to -200
}

TEST(LeanBoard, KeyRowOfTheSevenKeyModeHidesWhileBusy) {
    for (int view : {0, 1, 2}) {
        NoteTestClock clock;
        Render2DEnv env;
        NoteRoomView room = NoteRoom(7);
        room.roomClass = 4;
        room.viewMode = view;
        CNewNote engine(room, clock.Get());
        engine.m_keyPictures.assign(8, env.MakePicture(64, 24));
        const uint64_t before = env.Draws();
        engine.DrawKeyRow();
        EXPECT_EQ(env.Draws() - before, 4u) << view;
        engine.Playfield().m_leanBusy = 1;
        engine.DrawKeyRow();
        EXPECT_EQ(env.Draws() - before, 4u) << view;
    }
}

// The tilted seven-key row stands on the centre board and shrinks in x with it as a turn begins.
TEST(LeanBoard, TiltedKeyRowRidesTheCentreBoardAndItsZoom) {
    NoteTestClock clock;
    Render2DEnv env(true);
    NoteRoomView room = NoteRoom(7);
    room.roomClass = 4;
    room.viewMode = 1;
    CNewNote engine(room, clock.Get());
    engine.m_keyPictures.assign(8, env.MakePicture(64, 24));
    CNotePlayfield& f = engine.Playfield();
    auto row = [&] {
        env.Batch().Clear();
        engine.DrawKeyRow();
        return env.Batch().Quads();
    };
    const auto atRest = row();
    ASSERT_EQ(atRest.size(), 4u);
    f.m_leanCentreX = 100.0f;
    const auto moved = row();
    ASSERT_EQ(moved.size(), 4u);
    for (size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(moved[k].x0 - atRest[k].x0, 100.0f) << k;
    // While the turn shrinks the board the keys are drawn at once through the x scale.
    f.m_boardZoomOn = 1;
    f.m_boardZoomMode = 1;
    f.m_boardZoom = -0.5f;
    const uint64_t before = env.Draws();
    EXPECT_TRUE(row().empty());
    EXPECT_EQ(env.Draws() - before, 4u);
    const uint32_t cursor = env.SharedCursor(VF_XYZ_DIFFUSE_TEX1);
    const std::vector<float> last = env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, cursor - 4, 1);
    ASSERT_FALSE(last.empty());
    EXPECT_NEAR(last[0], 0.5f * moved[3].x0, 0.01f);
    f.m_boardZoomMode = 2;  // past the shrink the row is drawn at its own size again
    EXPECT_EQ(row().size(), 4u);
}
