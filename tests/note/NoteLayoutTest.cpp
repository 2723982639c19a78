#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "DemoSong.h"
#include "GameFolder.h"
#include "NoteFixture.h"
#include "NoteQuadRecorder.h"
#include "Render2DEnv.h"
#include "platform/core/Time.h"
#include "platform/timer/Timer.h"
#include "system/HwBufferMgrD3D.h"
#include "system/PackTable.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"

TEST(NoteLayout, LanePositionsByKeyModeViewAndPad) {
    struct LayoutCase {
        int keyType, view, pad, roomKind, showTime;
        int firstX, secondX, boardX;
    };
    const std::vector<LayoutCase> cases = {
        {0, 0, 1, 0, 0, 242, 311, 243},  {0, 2, 1, 0, 0, 242, 311, 243}, {0, 0, 0, 0, 0, -1, 68, 0},
        {0, 1, 1, 0, 0, -1, 68, 0},      // the tilted view ignores the pad
        {0, 0, 1, 0, 1, -1, 68, 0},      // ShowTime forces the pad to the left
        {2, 0, 1, 0, 0, 242, 311, 243},  {4, 0, 1, 0, 0, -1, 68, 0},    {3, 0, 1, 0, 0, 245, 280, 0},
        {5, 0, 1, 0, 0, 230, 276, 243},  {5, 1, 1, 0, 0, -13, 33, 0},   {6, 2, 0, 0, 0, -13, 33, 0},
        {7, 0, 0, 0, 0, 242, 311, 243},  {7, 1, 0, 0, 0, -1, 68, 0},    {0, 0, 1, 2, 0, 8, 36, 0},
        {1, 0, 1, 0, 0, 0, 0, 0},        // key mode 1 leaves the layout as it was
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.keyType << " view " << c.view << " pad " << c.pad);
        NoteRoomView room = NoteRoom(c.keyType);
        room.viewMode = c.view;
        room.notesPadPos = c.pad;
        room.roomKind = c.roomKind;
        room.showTime = c.showTime;
        CNewNote engine(room);
        EXPECT_EQ(engine.LaneX(0), c.firstX);
        EXPECT_EQ(engine.LaneX(1), c.secondX);
        EXPECT_EQ(engine.BoardX(), c.boardX);
    }
}

TEST(NoteLayout, JudgementLineWindowsAndLaneLimit) {
    struct LineCase {
        int keyType, view, roomKind;
        bool mat;
        int lineY;
        std::array<int32_t, 5> windows;
        int laneLimit;
    };
    const std::vector<LineCase> cases = {
        {0, 0, 0, false, 484, {0, 20, 16, 10, 5}, 5}, {0, 2, 0, false, 482, {0, 20, 16, 10, 5}, 5},
        {0, 0, 0, true, 484, {0, 25, 20, 15, 6}, 5},  {5, 0, 0, false, 492, {0, 20, 16, 10, 5}, 7},
        {5, 2, 0, false, 502, {0, 20, 16, 10, 5}, 7}, {4, 0, 0, false, 484, {0, 23, 19, 13, 5}, 2},
        {0, 0, 2, false, 497, {0, 25, 25, 18, 6}, 5}, {6, 1, 0, false, 484, {0, 20, 16, 10, 5}, 8},
        {3, 0, 0, false, 484, {0, 20, 16, 10, 5}, 8},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.keyType << " view " << c.view);
        NoteRoomView room = NoteRoom(c.keyType);
        room.viewMode = c.view;
        room.roomKind = c.roomKind;
        room.danceMat = c.mat;
        CNewNote engine(room);
        EXPECT_EQ(engine.JudgeLineY(), c.lineY);
        EXPECT_EQ(engine.JudgeWindows(), c.windows);
        EXPECT_EQ(engine.m_laneLimit, c.laneLimit);
        EXPECT_EQ(engine.Effects()->State(), CNoteEftMgr::STATE_IDLE);
        EXPECT_EQ(engine.m_laneFlashTime[7], -1);
    }
}

TEST(NoteLayout, TiltedBoardWrapsEachLayerAndTheBlindItemHidesTheKeyRow) {
    GameFolder folder;
    for (auto [name, bytes] : DemoNoteImageFiles()) {
        std::replace(name.begin(), name.end(), '\\', '/');
        folder.WriteFile("Datas/" + name, bytes);
    }
    Render2DEnv env;
    NoteRoomView room = NoteRoom();
    room.viewMode = 1;
    CNewNote engine(room);
    ResetPack();
    ASSERT_NE(engine.m_boardPics[7], 0u);  // "six_notes_board2.png" of the tilted view
    struct WrapCase {
        int32_t offset;
        uint64_t pieces;
    };
    for (const WrapCase& c : std::vector<WrapCase>{{0, 2}, {600, 2}, {300, 3}, {500, 3}, {-100, 3}}) {
        engine.m_tiltScroll1 = engine.m_tiltScroll2 = c.offset;
        const uint64_t before = env.Draws();
        engine.DrawTiltedBoard(7);
        EXPECT_EQ(env.Draws() - before, 2 * c.pieces) << c.offset;
    }
    engine.m_keyPictures.assign(8, engine.m_boardPics[3]);
    uint64_t before = env.Draws();
    engine.DrawKeyRow();
    EXPECT_EQ(env.Draws() - before, 4u);
    engine.m_itemKind = 6;
    before = env.Draws();
    engine.DrawKeyRow();
    EXPECT_EQ(env.Draws(), before);
}

TEST(NoteLayout, MoveUpKeyCyclesThreeFramesEvery300Ms) {
    plat::ManualClock clock(20000);
    plat::SetTimeSource(clock.AsSource());
    {
        std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
        local->Advance();
        Render2DEnv env;
        CNewNote engine(NoteRoom(3), local.get());
        for (int i = 0; i < 20; ++i) engine.m_keyPictures.push_back(env.MakePicture(16, 16));
        std::vector<int32_t> frames;
        for (int i = 0; i < 5; ++i) {
            const uint64_t before = env.Draws();
            engine.DrawKeyRow();
            EXPECT_EQ(env.Draws() - before, 1u);
            frames.push_back(engine.m_keyBlink);
            clock.Advance(i == 1 ? 299 : 300);
            local->Advance();
        }
        EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 2, 0, 1}));
    }
    plat::SetTimeSource({});
}

TEST(NoteLayout, TheZoomItemScalesEachKeyOfTheFourKeyRowAboutItsCentre) {
    NoteTestClock clock(30000);
    Render2DEnv env;
    CNewNote engine(NoteRoom(0), clock.Get());
    engine.m_keyPictures.assign(8, env.MakePicture(64, 24));
    struct ZoomCase {
        int32_t item;
        uint32_t since;  // ms since the item began
        float width;     // of the last key on screen
    };
    for (const ZoomCase& c : std::vector<ZoomCase>{{0, 1500, 64.0f}, {105, 1500, 32.0f}, {105, 500, 48.0f},
                                                   {105, 9000, 64.0f}, {3, 1500, 64.0f}}) {
        engine.m_itemKind = c.item;
        engine.m_itemStart = c.item ? 30000 - c.since : 0;
        const uint64_t before = env.Draws();
        engine.DrawKeyRow();
        ASSERT_EQ(env.Draws() - before, 4u);
        const std::vector<float> v = env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, env.SharedCursor(VF_XYZ_DIFFUSE_TEX1) - 4, 4);
        EXPECT_NEAR(v[6] - v[0], c.width, 0.01f) << c.item << " " << c.since;
        // Scaled about the key's own centre: the middle stays where it was (within the half-pixel
        // shift of the quad's corners).
        const float sway = c.item == 3 ? 20.0f * std::sin(1500 * 0.025132742f - 0.5235988f) + 10.0f : 0.0f;
        EXPECT_NEAR((v[6] + v[0]) * 0.5f, -1.0f + 3 * 69.0f + 32.0f + sway, 0.6f) << c.item;
    }
}
