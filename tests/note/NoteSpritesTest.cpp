/*
 * Checks how the playfield turns one note sprite into quad calls under different view directions,
 * note options, board types and item distortions. A rig builds an engine on a settable clock and
 * puts a recorder in place of the quad output, so a test can set state on the engine or playfield,
 * draw, and read back the operation, position, rectangle, colours or matrix. The distortion curves
 * are checked first as plain functions of elapsed time and then through the draws that use them.
 * Item state and clock have to be set before the draw, since the distortion is worked out from
 * both at that moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "NoteFixture.h"
#include "NoteQuadRecorder.h"
#include "note/NewNote.h"
#include "note/NotePlayfield.h"

namespace {

constexpr uint32_t kPic = 7;

// The engine is declared last, so it is destroyed before the clock and recorder it was handed.
struct SpriteRig {
    explicit SpriteRig(int view, int keyType = 0, int pad = 0) {
        NoteRoomView room = NoteRoom(keyType);
        room.viewMode = view;
        room.notesPadPos = pad;
        engine = std::make_unique<CNewNote>(room, clock.Get());
        field().SetQuadOps(&rec);
        // Same size as the rectangle Draw() passes. Many expected numbers rest on the height of
        // 50, such as the flipped row 600 - 0 - 50 = 550 in the up view.
        rec.sizes[kPic] = {64, 50};
    }
    CNotePlayfield& field() { return engine->Playfield(); }
    void Draw(float x, float y, int32_t active = 1, uint32_t colour = 0xFFFFFFFFu) {
        plat::RECT r{0, 0, 64, 50};
        field().DrawNoteSprite(x, y, kPic, &r, false, false, false, -10000, active, colour);
    }
    // A start of 5000 keeps the start time away from 0, which some kinds take as not started; the
    // clock then stands elapsed ms after it.
    void Item(int32_t kind, uint32_t elapsed) {
        engine->m_itemKind = kind;
        engine->m_itemStart = 5000;
        clock.Set(5000 + elapsed);
    }
    NoteTestClock clock;
    NoteQuadRecorder rec;
    std::unique_ptr<CNewNote> engine;
};

uint32_t Alpha(uint32_t c) { return c >> 24; }

}  // namespace

TEST(NoteSprites, DirectionsAndTiltedFadeBand) {
    {  // up view flips, down view does not
        SpriteRig up(0), down(2);
        up.Draw(10, 0);
        down.Draw(10, 0);
        ASSERT_EQ(up.rec.calls.size(), 1u);
        EXPECT_EQ(up.rec.calls[0].y, 550.0f);
        EXPECT_EQ(down.rec.calls[0].y, 0.0f);
        EXPECT_EQ(down.rec.calls[0].op, NoteQuadCall::Quad);
    }
    struct TiltCase {
        float y;
        std::vector<NoteQuadCall::Op> ops;
        std::vector<float> ys;
        std::vector<int32_t> rectTops;
        std::vector<uint32_t> alphas;  // top and bottom alpha per piece
    };
    // In the tilted view alpha grows with the screen row as row x 255 / 200, cut to a whole
    // number, and is full from row 200 on. At y -30 the 30 rows above the screen are cut off,
    // leaving rows 0 to 20 with alpha 0 to 25. At y 180 the note splits at row 200: the first 20
    // rows fade from 229 to 255 and the rest is a plain quad.
    const std::vector<TiltCase> cases = {
        {-51, {}, {}, {}, {}},
        {-30, {NoteQuadCall::QuadColors}, {0}, {30}, {0, 25}},
        {180, {NoteQuadCall::QuadColors, NoteQuadCall::Quad}, {180, 200}, {0, 20}, {229, 255, 255, 255}},
        {200, {NoteQuadCall::Quad}, {200}, {0}, {255, 255}},
    };
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(c.y);
        SpriteRig rig(1);
        rig.Draw(10, c.y);
        ASSERT_EQ(rig.rec.calls.size(), c.ops.size());
        for (size_t i = 0; i < c.ops.size(); ++i) {
            EXPECT_EQ(rig.rec.calls[i].op, c.ops[i]);
            EXPECT_EQ(rig.rec.calls[i].y, c.ys[i]);
            EXPECT_EQ(rig.rec.calls[i].rect.top, c.rectTops[i]);
            EXPECT_EQ(Alpha(rig.rec.calls[i].c0), c.alphas[2 * i]);
            EXPECT_EQ(Alpha(rig.rec.calls[i].c2), c.alphas[2 * i + 1]);
        }
    }
}

TEST(NoteSprites, BlinkGreyDrumAndDarknessWindows) {
    struct BlinkCase {
        uint32_t now;
        int32_t active;
        uint32_t colour;
    };
    // The green channel carries the blink: 0 at 0 ms (red), 255 at 510 ms (yellow) and 0 again at
    // 1020 ms. An inactive note is grey even at the blink's peak.
    for (const BlinkCase& c : std::vector<BlinkCase>{{510, 1, 0xFFFFFF00u}, {0, 1, 0xFFFF0000u},
                                                     {1020, 1, 0xFFFF0000u}, {510, 0, 0xFF808080u}}) {
        SpriteRig rig(2);
        rig.field().m_blinkNotes = 1;
        rig.clock.Set(c.now);
        rig.Draw(10, 100, c.active);
        ASSERT_EQ(rig.rec.calls.size(), 1u);
        EXPECT_EQ(rig.rec.calls[0].c0, c.colour) << c.now;
    }
    {  // the drum board rotates and ignores distortions and darkness
        // Both the item and the option would change the draw on an ordinary board, so a single
        // transformed quad shows that neither took part.
        SpriteRig rig(2, 4);
        rig.Item(3, 100);
        rig.field().m_noteOptions = 65536;
        rig.Draw(0, 0);
        ASSERT_EQ(rig.rec.calls.size(), 1u);
        EXPECT_EQ(rig.rec.calls[0].op, NoteQuadCall::QuadTransformed);
        // the corner (0, 0) lands on (-20, 500)
        EXPECT_NEAR(rig.rec.calls[0].m._41, -20.0f, 1e-4f);
        EXPECT_NEAR(rig.rec.calls[0].m._42, 500.0f, 1e-4f);
    }
    struct DarkCase {
        int view;
        uint32_t options;
        size_t calls;
        float low, high;
    };
    // Each window is the pair of screen rows handed to StripsWindow for a note drawn at 300, which
    // the up view flips to 250. A call count of 0 means the options hide the note completely, as
    // two options together do here instead of merging their windows. A low of -1 marks a plain
    // draw.
    const std::vector<DarkCase> dark = {
        {0, 65536, 1, 250, 600},     {2, 65536, 1, 0, 350},   {1, 65536, 1, 0, 425},
        {0, 1048576, 1, 0, 300},     {2, 1048576, 1, 250, 482}, {1, 1048576, 1, 275, 600},
        {0, 16777216, 1, 200, 450},  {2, 16777216, 1, 150, 350}, {1, 16777216, 1, 225, 425},
        {2, 65536 | 1048576, 0, 0, 0}, {0, 0x20000, 0, 0, 0},  {2, 0xFFFF, 1, -1, -1},
    };
    for (const DarkCase& c : dark) {
        SCOPED_TRACE(testing::Message() << c.view << " " << c.options);
        SpriteRig rig(c.view);
        rig.field().m_noteOptions = c.options;
        rig.Draw(10, 300);
        ASSERT_EQ(rig.rec.calls.size(), c.calls);
        if (c.calls == 0) continue;
        if (c.low < 0) {  // only the low bits: plain draw
            EXPECT_EQ(rig.rec.calls[0].op, NoteQuadCall::Quad);
            continue;
        }
        EXPECT_EQ(rig.rec.calls[0].op, NoteQuadCall::StripsWindow);
        EXPECT_EQ(rig.rec.calls[0].a, c.low);
        EXPECT_EQ(rig.rec.calls[0].b, c.high);
    }
    {  // the tilted view's window draws the whole note with its own colour
        SpriteRig rig(1);
        rig.field().m_noteOptions = 65536;
        // Rows 150 to 200 lie inside the tilted fade band, so without the option this note would
        // be drawn with a fading alpha.
        rig.Draw(10, 150);
        ASSERT_EQ(rig.rec.calls.size(), 1u);
        EXPECT_EQ(rig.rec.calls[0].c0, 0xFFFFFFFFu);
        EXPECT_EQ(rig.rec.calls[0].rect.bottom, 50);
    }
    {  // a view outside 0..2 draws nothing; picture 0 draws nothing
        SpriteRig rig(3);
        rig.Draw(10, 100);
        rig.field().DrawNoteSprite(0, 0, 0, nullptr, false, false, false, -10000, 1, 0xFFFFFFFFu);
        EXPECT_TRUE(rig.rec.calls.empty());
    }
}

TEST(NoteSprites, SpecialBoardConsumesItsOneShotOnlyWhenItDraws) {
    NoteRoomView room = NoteRoom(7);
    room.roomClass = 4;
    NoteTestClock clock;
    CNewNote engine(room, clock.Get());
    NoteQuadRecorder rec;
    engine.Playfield().SetQuadOps(&rec);
    CNotePlayfield& f = engine.Playfield();
    plat::RECT r{0, 0, 64, 32};
    // The flag is spent by the first draw that reaches the special board's own path. An item
    // distortion is handled earlier, so it must leave the flag for a later note.
    f.m_boardSpecialDraw = 1;
    engine.m_itemKind = 3;  // Pan draws first and leaves the one-shot
    engine.m_itemStart = 1;
    f.DrawNoteSprite(100, 100, kPic, &r, false, false, false, -10000, 1, 0xFFFFFFFFu);
    EXPECT_EQ(f.m_boardSpecialDraw, 1);
    engine.m_itemKind = 0;
    f.DrawNoteSprite(100, 100, kPic, &r, false, false, false, -10000, 1, 0xFFFFFFFFu);
    EXPECT_EQ(f.m_boardSpecialDraw, 0);
    EXPECT_EQ(rec.calls.back().op, NoteQuadCall::Quad);
    // Without the one-shot: half size about the centre, bodies at full height.
    f.DrawNoteSprite(100, 100, kPic, &r, false, false, false, -10000, 1, 0xFFFFFFFFu);
    EXPECT_EQ(rec.calls.back().op, NoteQuadCall::Strips);
    EXPECT_FLOAT_EQ(rec.calls.back().m._11, 0.5f);
    EXPECT_FLOAT_EQ(rec.calls.back().m._22, 0.5f);
    // With this flag on, a held-note body (the first bool) keeps its full height; otherwise
    // shortened bodies would leave gaps along a held note.
    f.m_boardBodyDraw = 1;
    f.DrawNoteSprite(100, 100, kPic, &r, true, false, false, -10000, 1, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(rec.calls.back().m._22, 1.0f);
}

TEST(NoteDistort, CurvesOfVortexZoomAndSway) {
    // The angle changes sign between 200 and 300 ms, and 600 ms gives the same value as 100 ms.
    const std::vector<std::pair<uint32_t, float>> vortex = {{100, 0.6283f}, {200, 0.3142f}, {300, -0.3142f}, {600, 0.6283f}};
    for (auto [t, angle] : vortex) EXPECT_NEAR(NoteVortexAngle(t), angle, 1e-3f) << t;
    // The samples fit a 4000 ms cycle: 4500 ms gives the 0.75 of 500 ms, and 8000 ms is back at
    // full size.
    const std::vector<std::pair<uint32_t, float>> zoom = {{500, 0.75f}, {1500, 0.5f}, {2500, 0.75f}, {3500, 1.0f},
                                                          {4500, 0.75f}, {8000, 1.0f}};
    for (auto [t, z] : zoom) EXPECT_NEAR(NoteZoomScale(t), z, 1e-5f) << t;
    for (bool plusTen : {true, false}) {
        float lo = 1e9f, hi = -1e9f;
        // Whole milliseconds can step past the exact peak, hence the tolerance of 0.1 below. The
        // flag moves the range from -20..20 to -10..30 without changing its width.
        for (uint32_t t = 0; t < 250; ++t) lo = std::min(lo, NoteSway(t, plusTen)), hi = std::max(hi, NoteSway(t, plusTen));
        EXPECT_NEAR(lo, plusTen ? -10.0f : -20.0f, 0.1f);
        EXPECT_NEAR(hi, plusTen ? 30.0f : 20.0f, 0.1f);
    }
}

TEST(NoteDistort, KindsDrawThroughTheirTransformOrFallThrough) {
    {  // Pan by pad position: through a translation of the sway
        // Pad position 0 uses the sway shifted by ten and position 1 the symmetric one. The drawn
        // x values, 10 and 253, suit each pad.
        SpriteRig left(2, 0, 0), centred(2, 0, 1);
        left.Item(3, 0);
        centred.Item(3, 0);
        left.Draw(10, 100);
        centred.Draw(253, 100);
        EXPECT_NEAR(left.rec.calls[0].m._41, NoteSway(0, true), 1e-4f);
        EXPECT_NEAR(centred.rec.calls[0].m._41, NoteSway(0, false), 1e-4f);
    }
    struct FlashCase {
        uint32_t t;
        uint32_t alpha;
    };
    // Alpha is 0 at the start, full at 500 ms and nearly gone at 999 ms.
    for (const FlashCase& c : std::vector<FlashCase>{{500, 255}, {0, 0}, {999, 1}}) {
        SpriteRig rig(2);
        rig.Item(5, c.t);
        rig.Draw(10, 100);
        EXPECT_EQ(Alpha(rig.rec.calls[0].c0), c.alpha) << c.t;
    }
    {  // ChaosSpeed: lane 1 stays, notes at or above row 100 stay, lane 3 doubles beyond row 100
        struct ChaosCase {
            float x, y, shift;
        };
        // With the pad at the left, lane x is -1 + 69 x lane, so 68 is lane 1 and 206 is lane 3.
        // Row 300 is 200 rows beyond row 100: lane 3 moves down by those 200 and lane 0 by half of
        // them.
        for (const ChaosCase& c : std::vector<ChaosCase>{{68, 300, 0}, {206, 90, 0}, {206, 300, 200}, {-1, 300, 100}}) {
            SpriteRig rig(2);
            rig.Item(10, 10);
            rig.Draw(c.x, c.y);
            ASSERT_EQ(rig.rec.calls[0].op, NoteQuadCall::Strips);
            EXPECT_NEAR(rig.rec.calls[0].m._42, c.shift, 1e-3f) << c.x << " " << c.y;
        }
    }
    {  // Tilt: the up view leaves a note above row 27 to the plain draw, and never shifts lane 0
        SpriteRig high(0), lane0(2), lane3(2);
        high.Item(11, 0);
        high.engine->m_itemStart = 0;  // Tilt needs no start time
        high.Draw(206, 600 - 20 - 50);  // flipped to y 20
        EXPECT_EQ(high.rec.calls[0].op, NoteQuadCall::Quad);
        lane0.Item(11, 0);
        lane0.Draw(-1, 100);
        EXPECT_EQ(lane0.rec.calls[0].m._41, 0.0f);
        lane3.Item(11, 0);
        lane3.Draw(206, 100);
        // The shift is the lane number times the distance left below the note, over 7: (600 - 50 -
        // 100) x 3 / 7 is about 193 to the left. Lane 0 multiplies by 0 and stays.
        EXPECT_NEAR(lane3.rec.calls[0].m._41, -(600.0f - 50 - 100) * 3 / 7, 1e-3f);
    }
    {  // Vortex and Squash leave held-note pieces to the plain draw; Vortex runs only with a start time
        // The held piece is drawn first and the single note second, with the same item running, so
        // the difference comes from the held flag and its taller rectangle.
        for (int32_t kind : {2, 106}) {
            SpriteRig rig(2);
            rig.Item(kind, 100);
            plat::RECT r{0, 0, 64, 200};
            rig.field().DrawNoteSprite(10, 100, kPic, &r, true, false, false, -10000, 1, 0xFFFFFFFFu);
            rig.Draw(10, 100);
            ASSERT_EQ(rig.rec.calls.size(), 2u);
            EXPECT_EQ(rig.rec.calls[0].op, NoteQuadCall::Quad);
            EXPECT_EQ(rig.rec.calls[1].op, NoteQuadCall::Strips);
        }
        SpriteRig untimed(2);
        // Item() is bypassed because it would set a start time.
        untimed.engine->m_itemKind = 2;
        untimed.Draw(10, 100);
        EXPECT_EQ(untimed.rec.calls[0].op, NoteQuadCall::Quad);
    }
    {  // hiding kinds fade about rows 200-300 and 300-400; a body refits its rectangle
        SpriteRig upper(2), lower(2), body(2);
        upper.Item(8, 10);
        lower.Item(9, 10);
        upper.Draw(10, 100);
        lower.Draw(10, 100);
        EXPECT_EQ(upper.rec.calls[0].op, NoteQuadCall::StripsFade);
        EXPECT_EQ(upper.rec.calls[0].b, 200.0f);
        EXPECT_EQ(lower.rec.calls[0].b, 400.0f);
        body.Item(10, 10);
        plat::RECT r{0, 0, 64, 130};
        body.field().DrawNoteSprite(206, 200, kPic, &r, true, false, false, -10000, 1, 0xFFFFFFFFu);
        // lane 3: top 200 + 60 = 260, bottom (200 + 130 - 139) x 2 + 139 = 521: 261 rows
        EXPECT_EQ(r.bottom - r.top, 261);
        // The draw writes through the caller's rectangle. The top is 50 - 11 = 39, so the bottom
        // is 39 + 261 = 300, a whole number of 50-row pictures, and the body pattern ends on a
        // picture edge.
        EXPECT_EQ(r.top, 50 - 261 % 50);
    }
}
