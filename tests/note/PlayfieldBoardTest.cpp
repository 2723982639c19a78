/*
 * Checks what the playfield draws for the board behind the notes: pictures, lane beams, item
 * icons, scrolling layers, side boards and shadows, by view, key type and play mode. Board
 * pictures get handles from their slot numbers, so a recorded call tells which picture was used
 * and in what order. Drawing also changes state, since it expires flashes, takes old items,
 * advances the scroll and tells listeners, so the tests look at engine and playfield fields after
 * the draw as well. Time comes from a clock that stands at 50000 ms until a test moves it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "NoteFixture.h"
#include "NoteQuadRecorder.h"
#include "note/NewNote.h"
#include "note/NotePlayfield.h"

namespace {

// An engine whose board pictures are handles 100 + slot, drawing into a recorder.
struct BoardRig {
    // Handles are put in after construction, replacing whatever the engine loaded, so that the
    // tests need no picture files.
    explicit BoardRig(NoteRoomView room) {
        engine = std::make_unique<CNewNote>(room, clock.Get());
        for (size_t i = 0; i < engine->m_boardPics.size(); ++i) engine->m_boardPics[i] = uint32_t(100 + i);
        engine->Playfield().SetQuadOps(&rec);
    }
    CNotePlayfield& field() { return engine->Playfield(); }
    // The four lane beam pictures fill the last slots of the table, so their handles are counted
    // back from its end and follow its size.
    uint32_t Click(int lane) const { return uint32_t(100 + engine->m_boardPics.size() - 4 + size_t(lane)); }
    void SetMeasures(int32_t n) {
        const int32_t v = n;
        // The measure count sits in the raw header bytes at offset 52; memcpy writes it without an
        // alignment or aliasing problem.
        std::memcpy(&engine->m_header.bytes[52], &v, 4);
    }
    NoteTestClock clock{50000};
    NoteQuadRecorder rec;
    std::unique_ptr<CNewNote> engine;
};

NoteRoomView BoardRoom(int view, int keyType = 0, int playMode = 0) {
    NoteRoomView room = NoteRoom(keyType);
    room.viewMode = view;
    room.playMode = playMode;
    return room;
}

}  // namespace

TEST(PlayfieldBoard, LaneBeamsMissFlashAndExpiry) {
    struct FlashCase {
        uint32_t age;
        bool kept;
    };
    // A flash aged 201 ms is still drawn in the frame that finds it expired, and is then set to
    // -1. Exactly 200 ms is still kept.
    for (const FlashCase& c : std::vector<FlashCase>{{200, true}, {201, false}}) {
        BoardRig rig(BoardRoom(0));
        rig.engine->m_laneFlashTime[1] = int32_t(50000 - c.age);
        rig.field().DrawBoard(0);
        const auto beams = rig.rec.Of(rig.Click(1));
        ASSERT_EQ(beams.size(), 1u) << c.age;
        EXPECT_EQ(beams[0].x, float(rig.engine->m_boardX + 15 + 69));
        EXPECT_EQ(beams[0].y, 42.0f);
        EXPECT_EQ(beams[0].c0, 0xB2FFFFFFu);
        EXPECT_EQ(rig.engine->m_laneFlashTime[1] != -1, c.kept) << c.age;
    }
    BoardRig miss(BoardRoom(2));
    miss.engine->m_laneFlashTime[0] = 49990;
    // Entry 7 is the miss flash. It outranks the fresh flash of lane 0, whose own beam is then not
    // drawn.
    miss.engine->m_laneFlashTime[7] = 49990;
    miss.field().DrawBoard(0);
    EXPECT_EQ(miss.rec.Of(104).size(), 4u);  // the miss beam on every lane
    EXPECT_TRUE(miss.rec.Of(miss.Click(0)).empty());
    EXPECT_EQ(miss.rec.Of(104)[0].y, 0.0f);
    EXPECT_EQ(miss.rec.Of(100 + 28).size(), 1u);  // "notes_board7.png" of the down view
    // The move-up mode without its boxes draws nothing and leaves the flashes.
    BoardRig moveUp(BoardRoom(0, 3));
    // A time of 1 is long expired, so finding it unchanged shows that the draw returned before the
    // expiry step.
    moveUp.engine->m_laneFlashTime[0] = 1;
    moveUp.field().DrawBoard(3);
    EXPECT_TRUE(moveUp.rec.calls.empty());
    EXPECT_EQ(moveUp.engine->m_laneFlashTime[0], 1);
}

TEST(PlayfieldBoard, FlashingBoardAlphaDuringTheSpecialPhase) {
    struct AlphaCase {
        uint32_t elapsed;
        uint32_t alpha;
    };
    // Alpha climbs by 2 a millisecond and falls again in a 256 ms cycle: 3000 ms is 184 into it,
    // giving 510 - 368 = 142. From 3001 ms the phase is over and the room's transparency of 200
    // applies.
    for (const AlphaCase& c : std::vector<AlphaCase>{{0, 0}, {127, 254}, {128, 254}, {3000, 142}, {3001, 200}}) {
        NoteRoomView room = BoardRoom(0);
        room.transparency = 200;
        BoardRig rig(room);
        rig.field().m_specialPhase = true;
        rig.field().m_specialPhaseStart = 50000 - c.elapsed;
        rig.field().DrawBoard(0);
        const auto board = rig.rec.Of(100);
        ASSERT_EQ(board.size(), 1u);
        EXPECT_EQ(board[0].c0 >> 24, c.alpha) << c.elapsed;
        EXPECT_EQ(board[0].rect.right, 315);
    }
}

TEST(PlayfieldBoard, IntimacyMomentFromMeasure21To29OfAHundred) {
    BoardRig rig(BoardRoom(0));
    rig.SetMeasures(100);
    rig.field().m_intimacyPlay = 1;
    std::vector<bool> told;
    rig.field().m_intimacyListeners.push_back([&](const bool* on) { told.push_back(*on); });
    // The clock does not move in this test, so this flash stays 1 ms old and a missing beam can
    // only come from the moment itself.
    rig.engine->m_laneFlashTime[0] = 49999;
    for (int32_t measure : {20, 21, 25, 29, 30, 31}) {
        rig.rec.calls.clear();
        // A measure is 192 ticks. The moment is judged 24 ticks behind the position, so the extra
        // 30 leaves 6 ticks inside the intended measure.
        rig.engine->m_position = float(measure * 192 + 30);  // 24 ticks behind is still this measure
        rig.field().DrawBoard(0);
        const bool on = measure >= 21 && measure <= 29;
        EXPECT_EQ(rig.field().m_intimacyActive, on) << measure;
        EXPECT_EQ(rig.rec.Of(100).size(), 1u);
        EXPECT_EQ(rig.rec.Of(rig.Click(0)).empty(), on) << "no beams while the moment is on";
    }
    // Listeners hear about changes only: once on entering measure 21 and once at 30, not on each
    // frame.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_TRUE(rig.field().m_intimacySoundPlayed);
}

TEST(PlayfieldBoard, BattleItemsBlinkAndAreTakenAt20Seconds) {
    for (uint32_t age : {15000u, 19999u, 20000u}) {
        BoardRig rig(BoardRoom(0, 0, 5));
        rig.field().m_itemSlot[1] = 3;
        rig.field().m_itemSlotShown[1] = 1;
        rig.field().m_itemSlotTime[1] = 50000 - age;
        rig.field().DrawBoard(0);
        // Item pictures start at slot 9 and are indexed by the item number, here 3.
        const auto item = rig.rec.Of(100 + 9 + 3);
        EXPECT_EQ(rig.rec.Of(108).size(), 1u);  // "notes_board4.png"
        if (age >= 20000) {
            EXPECT_TRUE(item.empty());
            EXPECT_EQ(rig.field().m_itemSlot[1], 0);
            continue;
        }
        ASSERT_EQ(item.size(), 1u);
        EXPECT_EQ(item[0].x, float(rig.engine->m_boardX + 292));
        EXPECT_EQ(item[0].y, 45.0f + 49.0f);
        // The blink takes 1020 ms. At age 15000 the remainder is 720, half of it 360, and the
        // alpha 510 - 360 = 150.
        uint32_t a = (age % 1020) / 2;
        if (a > 255) a = 510 - a;
        EXPECT_EQ(item[0].c0 >> 24, a) << age;
    }
    BoardRig panB(BoardRoom(2, 0, 5));
    // A shown item and a fresh lane flash are both set up, so the single recorded call proves that
    // this running item suppresses them.
    panB.field().m_itemSlot[0] = 2;
    panB.field().m_itemSlotShown[0] = 1;
    panB.field().m_itemSlotTime[0] = 49000;
    panB.engine->m_laneFlashTime[0] = 49990;
    panB.engine->m_itemKind = 101;
    panB.engine->m_itemStart = 49000;
    panB.field().DrawBoard(0);
    ASSERT_EQ(panB.rec.calls.size(), 1u);  // the board only
    EXPECT_EQ(panB.rec.calls[0].op, NoteQuadCall::Strips);
    EXPECT_EQ(panB.rec.calls[0].rect.right, 500);
}

TEST(PlayfieldBoard, ScrollStepsWrapsAndPieceLayouts) {
    NoteRoomView room = BoardRoom(1, 0, 5);
    room.transparency = 255;
    BoardRig rig(room);
    const float bpm = 150.0f;
    std::memcpy(&rig.engine->m_header.bytes[16], &bpm, 4);
    rig.engine->PlayClock().m_speed = 2.0f;
    // The layers scroll in opposite directions by 3 rows a step. The first counts down and jumps
    // from 0 to 600, the second counts up and jumps from 600 to 0, so both wrap on the very first
    // draw.
    rig.engine->m_tiltScroll1 = 3;
    rig.engine->m_tiltScroll2 = 597;
    rig.field().DrawBoard(0);
    EXPECT_EQ(rig.engine->m_tiltScroll1, 600);
    EXPECT_EQ(rig.engine->m_tiltScroll2, 0);
    rig.clock.Set(50029);
    rig.field().DrawBoard(0);
    EXPECT_EQ(rig.engine->m_tiltScroll1, 600);  // 30 ms not yet passed
    rig.clock.Set(50030);
    rig.field().DrawBoard(0);
    EXPECT_EQ(rig.engine->m_tiltScroll1, 597);
    EXPECT_EQ(rig.engine->m_tiltScroll2, 3);

    struct LayoutCase {
        int32_t s;
        std::vector<std::vector<int32_t>> pieces;  // rows from, rows to, screen y, top alpha, bottom alpha
    };
    // Screen row y shows picture row (y + s) modulo 600. The layer is cut where the picture wraps
    // and at screen row 200, above which it fades out. For s = 401 the wrap falls at row 199,
    // which leaves a piece one row high with alpha 252 to 254.
    const std::vector<LayoutCase> layouts = {
        {400, {{0, 400, 200, 254, 254}, {400, 600, 0, 0, 254}}},
        {401, {{1, 401, 200, 254, 254}, {0, 1, 199, 252, 254}, {401, 600, 0, 0, 252}}},
        {100, {{0, 100, 500, 254, 254}, {300, 600, 200, 254, 254}, {100, 300, 0, 0, 254}}},
    };
    for (const LayoutCase& c : layouts) {
        SCOPED_TRACE(c.s);
        rig.rec.calls.clear();
        rig.engine->m_tiltScroll1 = c.s;
        // Only 1 ms after the last step, so the draw uses the scroll value set above unchanged.
        rig.clock.Set(50031);  // no scroll step
        rig.field().DrawBoard(0);
        const auto layer = rig.rec.Of(101);  // "notes_board2.png"
        ASSERT_EQ(layer.size(), c.pieces.size());
        for (size_t i = 0; i < layer.size(); ++i) {
            EXPECT_EQ(layer[i].rect.top, c.pieces[i][0]);
            EXPECT_EQ(layer[i].rect.bottom, c.pieces[i][1]);
            EXPECT_EQ(layer[i].y, float(c.pieces[i][2]));
            EXPECT_EQ(layer[i].c0 >> 24, uint32_t(c.pieces[i][3]));
            EXPECT_EQ(layer[i].c2 >> 24, uint32_t(c.pieces[i][4]));
        }
    }
}

TEST(PlayfieldBoard, BattleTiltedFirstLayerSpansTheWideBoard) {
    // The first layer's picture is 315 wide but must be drawn 500 wide to cover the battle board;
    // the second keeps its own width of 300.
    BoardRig rig(BoardRoom(1, 0, 5));
    rig.rec.sizes[101] = {315, 600};  // "notes_board2.png"
    rig.rec.sizes[102] = {300, 600};  // "notes_board3.png"
    rig.rec.sizes[127] = {500, 600};  // "notes_board5.png"
    rig.engine->m_tiltScroll1 = 100;
    rig.engine->m_tiltScroll2 = 100;
    rig.field().DrawBoard(0);
    for (const auto& [picture, width] : std::vector<std::pair<uint32_t, int32_t>>{{101, 500}, {102, 300}}) {
        const auto layer = rig.rec.Of(picture);
        ASSERT_EQ(layer.size(), 3u) << picture;
        for (const auto& piece : layer) EXPECT_EQ(piece.rect.right, width) << picture;
    }
}

TEST(PlayfieldBoard, DrumAndSixKeyBoards) {
    BoardRig drum(BoardRoom(0, 4));
    drum.field().DrawBoard(4);
    ASSERT_EQ(drum.rec.calls.size(), 1u);
    EXPECT_EQ(drum.rec.calls[0].op, NoteQuadCall::QuadTransformed);
    EXPECT_EQ(drum.rec.calls[0].picture, 105u);
    EXPECT_EQ(drum.rec.calls[0].rect.bottom, 900);
    EXPECT_TRUE(drum.rec.ownSize);
    drum.field().m_looseJudge = true;
    drum.field().DrawBoard(4);
    EXPECT_EQ(drum.rec.calls.back().picture, 106u);

    BoardRig six(BoardRoom(0, 6));
    // Long expired: this board draws no beam for it, yet must still clear it.
    six.engine->m_laneFlashTime[2] = 1;
    six.field().DrawBoard(6);
    ASSERT_EQ(six.rec.calls.size(), 1u);
    EXPECT_EQ(six.rec.calls[0].picture, 107u);  // "notes_board6.png" of the up view
    EXPECT_EQ(six.engine->m_laneFlashTime[2], -1);
}

TEST(PlayfieldBoard, LeanBoardsHideSidesAndShadows) {
    NoteRoomView room = BoardRoom(0, 7);
    room.roomClass = 4;
    BoardRig rig(room);
    CNotePlayfield& f = rig.field();
    // A finished move to the left position with a hide still pending; the next draw settles it and
    // sets the hide offsets.
    f.m_leanPos = 1, f.m_leanTarget = 0, f.m_leanSettled = 0, f.m_leanHidePending = 1;
    f.DrawBoard(7);
    EXPECT_EQ(f.m_leanHideLeft, -10000.0f);
    EXPECT_EQ(f.m_leanHideRight, 0.0f);
    EXPECT_EQ(rig.rec.Of(134).size(), 1u);  // the left board stays
    const auto shadows = rig.rec.Of(137);   // centre, left and right shadows
    ASSERT_EQ(shadows.size(), 3u);
    // The left shadow is not skipped but pushed far off the screen, which is why three shadow
    // calls are still recorded.
    EXPECT_EQ(shadows[1].y, -10000.0f);
    EXPECT_EQ(shadows[2].y, 0.0f);
    EXPECT_FLOAT_EQ(shadows[1].m._11, 0.25f);
    rig.rec.calls.clear();
    // Unlike the offsets, this flag drops the side board and its shadow from the draw altogether.
    f.m_leanHidden[2] = 1;
    f.DrawBoard(7);
    EXPECT_TRUE(rig.rec.Of(136).empty());
    EXPECT_EQ(rig.rec.Of(137).size(), 2u);
}

TEST(PlayfieldBoard, ZantuBoardDrawsBackLinesFrontAndPressedLanes) {
    NoteRoomView room = BoardRoom(0, 6);
    room.roomKind = 2;
    BoardRig rig(room);
    rig.engine->m_state = 2;
    rig.engine->m_keyDown[3] = 1;
    rig.engine->m_laneFlashTime[2] = 1;
    rig.engine->Render(false);
    std::vector<uint32_t> order;
    for (const NoteQuadCall& c : rig.rec.calls) order.push_back(c.picture);
    // This board has seven lane pictures at the end of the table, so the rig's Click(), which
    // counts back four, does not fit.
    const uint32_t lane3 = uint32_t(100 + rig.engine->m_boardPics.size() - 7 + 3);
    // 50000 ms into a 400 ms cycle: the first line picture.
    EXPECT_EQ(order, (std::vector<uint32_t>{129, 131, 130, lane3}));
    EXPECT_EQ(rig.rec.calls[0].rect.right, 236);
    EXPECT_EQ(rig.rec.calls[3].x, float(rig.engine->LaneX(3)));
    // The pressed key lights the lane here, not the flash, but the old flash is still cleared.
    EXPECT_EQ(rig.engine->m_laneFlashTime[2], -1);
}

TEST(PlayfieldBoard, TiltedLeanBoardRunsTheTurnAndDrawsItsSides) {
    NoteRoomView room = BoardRoom(1, 7);
    room.roomClass = 4;
    BoardRig rig(room);
    CNotePlayfield& f = rig.field();
    // The turn's goal has to be in place before the turn is started.
    f.m_leanNext = 2;
    f.StartLeanTurn(8);
    rig.field().DrawBoard(7);
    EXPECT_LT(f.m_boardZoom, 0.0f);  // the shrink has begun
    const auto centre = rig.rec.Of(101);
    ASSERT_FALSE(centre.empty());
    EXPECT_EQ(centre[0].op, NoteQuadCall::Strips);  // scaled while turning
    const auto left = rig.rec.Of(134);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].y, 200.0f);
    // Side boards are drawn at a quarter of their size, starting at row 200 where the tilted fade
    // band ends.
    EXPECT_FLOAT_EQ(left[0].m._11, 0.25f);
    EXPECT_EQ(rig.rec.Of(137).size(), 2u);  // a shadow under each side board
}
