/*
 * Builds the note engine for rooms of different key types, views and pads, and checks where lanes,
 * board, judgement line and key row end up. Placement is settled in the constructor, so those
 * tests read it straight back. Drawing is checked through the render environment, which counts
 * draws and records texture calls and vertices. The timed tests run on a clock moved by hand and
 * draw one frame per step, since the key row moves its blink and flash on while it draws. Where a
 * test has a clock or a render environment, it is set up before the engine that uses it.
 */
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
#include "note/NotePlayfield.h"

TEST(NoteLayout, LanePositionsByKeyModeViewAndPad) {
    struct LayoutCase {
        int keyType, view, pad, roomKind, showTime;
        int firstX, secondX, boardX;
    };
    // Standing on the right adds 243 to the left-hand numbers and keeps the lane pitch: -1 and 68
    // become 242 and 311, still 69 apart, and -13 becomes 230 with key type 5's pitch of 46. The
    // pad does not decide the side for every key type: type 4 stays left with pad 1, and type 7
    // stands right with pad 0 in view 0.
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
    // After the leading 0 the windows never widen from left to right. The dance mat loosens key
    // type 0 from 20, 16, 10, 5 to 25, 20, 15, 6 and leaves the line at 484. The view moves the
    // line but not the windows: 484 to 482 for key type 0, 492 to 502 for key type 5.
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
        // Slot 7 must hold -1 from construction on, even in rooms whose lane limit is 5 or 2.
        EXPECT_EQ(engine.m_laneFlashTime[7], -1);
    }
}

TEST(NoteLayout, TiltedBoardWrapsEachLayerAndTheBlindItemHidesTheKeyRow) {
    GameFolder folder;
    // The pair is bound by value, so the name can be rewritten here from backslashes to the
    // forward slashes used for the folder.
    for (auto [name, bytes] : DemoNoteImageFiles()) {
        std::replace(name.begin(), name.end(), '\\', '/');
        folder.WriteFile("Datas/" + name, bytes);
    }
    Render2DEnv env;
    NoteRoomView room = NoteRoom();
    room.viewMode = 1;
    CNewNote engine(room);
    // Comes after the constructor, which has its pictures by then; the next check shows that they
    // outlive the reset.
    ResetPack();
    ASSERT_NE(engine.m_boardPics[7], 0u);  // "six_notes_board2.png" of the tilted view
    struct WrapCase {
        int32_t offset;
        uint64_t pieces;
    };
    // Both layers get the same offset, so the draws are twice the pieces: at 300 each layer takes
    // three pieces, six draws in all. At 0 and 600 two pieces a layer are enough. A negative
    // offset has to wrap as well: -100 also takes three.
    for (const WrapCase& c : std::vector<WrapCase>{{0, 2}, {600, 2}, {300, 3}, {500, 3}, {-100, 3}}) {
        engine.m_tiltScroll1 = engine.m_tiltScroll2 = c.offset;
        const uint64_t before = env.Draws();
        engine.DrawTiltedBoard(7);
        EXPECT_EQ(env.Draws() - before, 2 * c.pieces) << c.offset;
    }
    // Any existing picture will do for the keys, so a loaded board picture fills all eight slots;
    // this room's row still draws only four of them.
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
        // This inner block destroys the engine and the local clock before the time source is
        // cleared at the end of the test.
        std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
        // Takes in the start time of 20000 before the engine exists. Each later move of the manual
        // clock needs the same call before the next draw.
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
            // The draws fall at 20000, 20300, 20599, 20899 and 21199. The third comes only 299 ms
            // after the last change, so frame 2 is seen twice; the fourth is past 300 ms and wraps
            // to 0.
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
    // Item 105 narrows the key to 48 after 500 ms and to half width, 32, after 1500 ms; by 9000 ms
    // the key is back at 64. Without an item, or with item 3, the width stays 64 throughout.
    for (const ZoomCase& c : std::vector<ZoomCase>{{0, 1500, 64.0f}, {105, 1500, 32.0f}, {105, 500, 48.0f},
                                                   {105, 9000, 64.0f}, {3, 1500, 64.0f}}) {
        engine.m_itemKind = c.item;
        engine.m_itemStart = c.item ? 30000 - c.since : 0;
        const uint64_t before = env.Draws();
        engine.DrawKeyRow();
        ASSERT_EQ(env.Draws() - before, 4u);
        // The last four shared vertices are the quad of the last key drawn. A vertex of this
        // format takes six floats (position three, colour one, texture two), so v[0] and v[6] are
        // the x of its first two corners.
        const std::vector<float> v = env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, env.SharedCursor(VF_XYZ_DIFFUSE_TEX1) - 4, 4);
        EXPECT_NEAR(v[6] - v[0], c.width, 0.01f) << c.item << " " << c.since;
        // Scaled about the key's own centre: the middle stays where it was (within the half-pixel
        // shift of the quad's corners).
        const float sway = c.item == 3 ? 20.0f * std::sin(1500 * 0.025132742f - 0.5235988f) + 10.0f : 0.0f;
        // For item 3 the sway happens to be 0 at 1500 ms: the product is six full turns, the sine
        // of what is left is -0.5, and 20 * -0.5 + 10 = 0. The expected centre is therefore -1 +
        // 207 + 32 = 238 in each row.
        EXPECT_NEAR((v[6] + v[0]) * 0.5f, -1.0f + 3 * 69.0f + 32.0f + sway, 0.6f) << c.item;
    }
}

// A lane pressed since the last frame starts its key's flash: each of its five frames is drawn
// until 50 ms have passed since the last change, then the idle frames come back. The narrow-lane room keeps a held key flashing; the drum flashes its one pad,
// from its second set of pictures under the loose judgement.
TEST(NoteLayout, APressFlashesItsKeyForFiveFramesThenItRests) {
    struct FlashCase {
        const char* what;
        int32_t keyType, roomKind;
        bool held, loose;
        size_t key;                  // the key whose pictures are followed
        std::vector<int32_t> shown;  // per 50 ms frame: flash picture, or -1 - idle picture
    };
    // Flash pictures come five to a key and idle ones two, so key 1 flashes with 5 to 9 and rests
    // on idle picture 2, written as -1 - 2 = -3. The first picture shows at 20000 and 20050, the
    // fifth at 20250, and rest or a restart follows at 20300.
    const std::vector<FlashCase> cases = {
        {"four keys", 0, 0, false, false, 1, {5, 5, 6, 7, 8, 9, -3, -3}},
        {"narrow lanes, key held", 0, 2, true, false, 1, {5, 5, 6, 7, 8, 9, 5, 6}},
        {"narrow lanes, key let go", 0, 2, false, false, 1, {5, 5, 6, 7, 8, 9, -3, -3}},
        {"drum pad", 4, 0, false, false, 0, {0, 0, 1, 2, 3, 4, -1, -1}},
        {"drum pad, loose judgement", 4, 0, false, true, 0, {5, 5, 6, 7, 8, 9, -3, -3}},
    };
    for (const FlashCase& c : cases) {
        SCOPED_TRACE(c.what);
        NoteTestClock clock(20000);
        Render2DEnv env;
        NoteRoomView room = NoteRoom(c.keyType);
        room.roomKind = c.roomKind;
        CNewNote engine(room, clock.Get());
        for (int i = 0; i < 14; ++i) engine.m_keyPictures.push_back(env.MakePicture(16, 8));
        for (int i = 0; i < 35; ++i) engine.m_keyFlashPictures.push_back(env.MakePicture(16, 8));
        if (c.loose) engine.JudgeBook().SetLooseJudge();
        engine.m_keyDown[c.key] = c.held ? 1 : 0;
        // The last frame is drawn at 20350, so the idle blink cannot change the picture under
        // test.
        engine.m_keyBlink = 0;
        engine.m_keyBlinkTime = 20100;  // the idle frames stay on frame 0 until 20400
        std::array<int32_t, 7>& requests = engine.Playfield().m_lanePressFlash;
        // All seven lanes ask for a flash, so the checks at the end can tell which requests the
        // row took.
        requests.fill(1);
        std::vector<int32_t> shown;
        for (size_t frame = 0; frame < c.shown.size(); ++frame) {
            clock.Set(20000 + 50 * uint32_t(frame));
            const size_t first = env.Sys().calls.size();
            engine.DrawKeyRow();
            std::vector<uint32_t> bound;
            for (size_t i = first; i < env.Sys().calls.size(); ++i)
                if (env.Sys().calls[i].kind == RenderCall::Texture) bound.push_back(env.Sys().calls[i].value);
            // The n-th texture bound in this frame is taken for the n-th key, which holds only
            // while the row binds one texture per key in lane order.
            const size_t drawnKey = c.keyType == 4 ? 0 : c.key;
            ASSERT_GT(bound.size(), drawnKey);
            const uint32_t picture = bound[drawnKey];
            const auto& flashes = engine.m_keyFlashPictures;
            const auto& idle = engine.m_keyPictures;
            if (auto f = std::find(flashes.begin(), flashes.end(), picture); f != flashes.end())
                shown.push_back(int32_t(f - flashes.begin()));
            else
                shown.push_back(-1 - int32_t(std::find(idle.begin(), idle.end(), picture) - idle.begin()));
        }
        EXPECT_EQ(shown, c.shown);
        // The requests are taken once; the drum's pad answers only to its own lane.
        EXPECT_EQ(requests[0], 0);
        EXPECT_EQ(requests[1], c.keyType == 4 ? 1 : 0);
    }
}

TEST(NoteLayout, SkinPictureSizesByLaneFlagAndIndex) {
    Render2DEnv env;
    CNewNote engine(NoteRoom(0));
    // Each picture has its own size, so the size tells which one was read: 14 by 9 can only be
    // picture 4.
    for (uint32_t i = 0; i < 24; ++i) engine.m_activeNoteImages[0].push_back(env.MakePicture(10 + i, 5 + i));
    // Lane 1 reads picture 4 without the flag and 17 with it. Lane 6 would need picture 24, one
    // past the last, and gets 0 by 0. An index of 2 is used directly, whatever the lane and flag.
    struct SizeCase {
        int32_t lane;
        bool flag;
        int32_t index;
        int32_t width, height;
    };
    // Index -1: 4 x lane without the flag, lane + 16 with it; a picture the skin lacks has no size.
    for (const SizeCase& c : std::vector<SizeCase>{
             {1, false, -1, 14, 9}, {1, true, -1, 27, 22}, {3, true, 2, 12, 7}, {5, false, -1, 30, 25},
             {6, false, -1, 0, 0}, {0, true, 40, 0, 0}, {0, false, -2, 0, 0}}) {
        // Starts with values no row expects, so a missing picture must write zeros and not just
        // leave the rectangle alone.
        plat::RECT r{9, 9, 9, 9};
        engine.GetSkinPictureSize(c.lane, c.flag, &r, c.index);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, c.width) << c.lane << " " << c.flag << " " << c.index;
        EXPECT_EQ(r.bottom, c.height) << c.lane << " " << c.flag << " " << c.index;
    }
    plat::RECT r{};
    int32_t count = 0;
    // Here 17 is the picture index itself, hence the width of 10 + 17 = 27.
    engine.GetSkinPictureRect(17, &r, &count);
    EXPECT_EQ(r.right, 27);
    EXPECT_EQ(count, 11);
}
