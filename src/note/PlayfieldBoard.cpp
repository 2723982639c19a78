// The board under the notes: the lane background of the room's mode and view, the lane beams and
// the miss flash, the battle mode's board with its held items and item effects, the move-up, drum
// and six-key boards, the intimacy moment of couple plays, the tilted view's scrolling layers and
// the three lean boards.
#include <cmath>

#include "note/NewNote.h"
#include "note/NoteClock.h"
#include "note/NotePlayfield.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr float kBoardPi = 3.14159265f;

constexpr plat::RECT kBoardRect{0, 0, 315, 600};
constexpr plat::RECT kBattleRect{0, 0, 500, 600};

}  // namespace

// Turns a board number into a picture through kSlots. It answers 0 for a number outside 0 to 21,
// for 9 to 12 outside key type 6, and for a slot past the end of the list, so callers test for 0
// before drawing.
uint32_t CNotePlayfield::BoardPicture(int32_t index) const {
    // Where each board picture sits in the engine's picture list (key mode 6 adds four).
    static const int32_t kSlots[22] = {0, 1, 2, 3, 8, 26, 27, 28, 7, 29, 30, 31, 32, 29, 30, 31, 32, 33, 34, 35, 36, 37};
    if (index < 0 || index > 21) return 0;
    if (m_note.Room().keyType != 6 && index >= 9 && index <= 12) return 0;
    // In key type 6 the slots 29 to 32 belong to numbers 9 to 12, so numbers from 13 up move four
    // places on. Number 13 is slot 29 in the other key types and slot 33 here.
    const int32_t slot = kSlots[index] + (m_note.Room().keyType == 6 && index >= 13 ? 4 : 0);
    return size_t(slot) < m_note.m_boardPics.size() ? m_note.m_boardPics[size_t(slot)] : 0;
}

// The low byte of the room's transparency becomes the alpha over plain white, so 128 gives
// 0x80FFFFFF.
uint32_t CNotePlayfield::BoardColour() const { return uint32_t(m_note.Room().transparency & 0xFF) << 24 | 0xFFFFFFu; }

// For three seconds after m_specialPhaseStart, while m_specialPhase is set, the alpha pulses and
// the room's transparency is ignored. Outside that time this is BoardColour.
uint32_t CNotePlayfield::FlashingColour() const {
    const uint32_t elapsed = Now() - m_specialPhaseStart;
    if (!m_specialPhase || elapsed > 3000) return BoardColour();
    // A rise and fall over 256 ms: 100 ms in gives alpha 200, while 200 ms in gives 400, folded
    // back to 110. The fold keeps the value within a byte.
    uint32_t a = (elapsed % 256) * 2;
    if (a >= 256) a = 510 - a;
    return a << 24 | 0xFFFFFFu;
}

// A null matrix draws the board in place, while a matrix sends it through Strips with the same
// colour at the four corners. A picture of 0 draws nothing, so a BoardPicture result can be passed
// in unchecked.
void CNotePlayfield::DrawBoardPicture(uint32_t picture, float x, const plat::RECT& rect, uint32_t colour,
                                      const plat::D3DXMATRIX* m) {
    if (!picture) return;
    if (m) m_ops->Strips(1, x, 0.0f, picture, &rect, colour, colour, colour, colour, *m);
    else m_ops->Quad(x, 0.0f, picture, &rect, colour);
}

void CNotePlayfield::DrawLaneBeams(const plat::D3DXMATRIX* m) {
    const auto& pics = m_note.m_boardPics;
    const bool zantu = m_note.Room().roomKind == 2;
    // The four click pictures are the last ones of the list, so they are counted back from its
    // end. Whatever is appended to the list must keep them there.
    const size_t clicks = pics.size() >= 4 ? pics.size() - 4 : 0;
    // The beam is 558 rows high, so a start at row 42 ends it at row 600 in view 0. The other
    // views start it at the top.
    const float y = View() == 0 ? 42.0f : 0.0f;
    const plat::RECT rect{0, 0, 67, 558};
    const uint32_t colour = 0xB2FFFFFFu;
    // Entry 7 of the flash times stands for the miss flash, with -1 for idle. While it runs, the
    // four lanes share picture 4 and their own clicks are not shown, and this holds in room kind 2
    // as well.
    const bool miss = m_note.m_laneFlashTime[7] != -1;
    for (int32_t i = 0; i < 4; ++i) {
        uint32_t picture = 0;
        if (miss) picture = pics.size() > 4 ? pics[4] : 0;
        else if (m_note.m_laneFlashTime[size_t(i)] != -1 && !zantu) picture = pics[clicks + size_t(i)];
        if (!picture) continue;
        // The lanes are 69 pixels apart and the beam is 67 wide, which leaves a gap of two. Lane 3
        // starts 222 pixels right of the board's edge.
        const float x = float(m_note.m_boardX + 15 + 69 * i);
        if (m) m_ops->Strips(1, x, y, picture, &rect, colour, colour, colour, colour, *m);
        else m_ops->Quad(x, y, picture, &rect, colour);
    }
}

// Puts a flash back to -1 once it is more than 200 ms old. It draws nothing, so board paths that
// leave out the beams call it too, and a flash does not wait there to appear late. The unsigned
// difference stays right when the millisecond clock wraps.
void CNotePlayfield::ExpireFlashes() {
    const uint32_t now = Now();
    for (int32_t& time : m_note.m_laneFlashTime)
        if (time != -1 && now - uint32_t(time) >= 201) time = -1;
}

// Answers true when it has drawn the board itself, and the caller must then not draw another. It
// also tracks the start and end of the moment for the listeners, so it has to run on frames
// outside the moment too.
bool CNotePlayfield::IntimacyStep(int32_t view) {
    const NoteRoomView& room = m_note.Room();
    if (room.keyType != 0 || (room.playMode != 0 && room.playMode != 11) || room.showTime != 0 ||
        room.roomClass != 0 || m_familyRoomFlag != 0)
        return false;
    // The floor of 1 keeps the division below from dividing by zero.
    const int32_t p = m_note.m_play.m_pixelsPerTick > 0 ? m_note.m_play.m_pixelsPerTick : 1;
    // This is the first visible tick as DrawLaneNotes works it out, cut down to its measure. At
    // position 2000 with 2 pixels a tick it is tick 1976, which lies in measure 10.
    const int32_t measure = int32_t(std::ceil(m_note.m_position - 48.0f / float(p) - 0.5f)) / 192;
    const uint32_t fifth = uint32_t(m_note.GetMeasureCount()) / 5;
    // Both bounds are exclusive. A song of 100 measures has a fifth of 20, so the moment covers
    // measures 21 to 29.
    if (m_intimacyPlay == 1 && int64_t(fifth) < measure && int64_t(measure) < int64_t(fifth) + 10) {
        // The moment lasts many frames, and this flag keeps the sound to the first of them.
        if (!m_intimacySoundPlayed) {
            if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(340, 0, 0);
            m_intimacySoundPlayed = true;
        }
        if (view == 1) m_note.DrawTiltedBoard(1);
        else DrawBoardPicture(BoardPicture(view == 0 ? 0 : 7), float(m_note.m_boardX), kBoardRect, FlashingColour(),
                              nullptr);
        // The listeners hear about the change and not about the frames between. They are handed
        // the address of the flag, so it must hold its new value before they are called.
        if (!m_intimacyActive) {
            m_intimacyActive = true;
            for (auto& listener : m_intimacyListeners) listener(&m_intimacyActive);
        }
        return true;
    }
    if (m_intimacyActive) {
        m_intimacyActive = false;
        for (auto& listener : m_intimacyListeners) listener(&m_intimacyActive);
    }
    return false;
}

// Moves the two layer offsets in opposite directions by a step that grows with the song's BPM and
// the play speed. DrawBoard calls it before it picks a board, so the tilted boards that scroll
// share one pace.
void CNotePlayfield::AdvanceScroll() {
    if (!NoteClockElapsed(m_note.m_clock, &m_scrollTimer, 30)) return;
    const float d = m_note.m_header.Bpm() * m_note.m_play.GetSpeed();
    int32_t& s1 = m_note.m_tiltScroll1;
    int32_t& s2 = m_note.m_tiltScroll2;
    // The cast drops the fraction: BPM 125 at speed 2 gives 250, a step of 3.125, and the layers
    // move 3 rows. A product under 80 gives less than one row and moves nothing.
    s1 += int32_t(d * -0.0125f);
    // After a step this offset lies in 1 to 600 and the other in 0 to 599. DrawScrollLayer takes
    // 600 as 0, so the two ranges draw alike.
    if (s1 <= 0) s1 = 600;
    s2 += int32_t(d * 0.0125f);
    if (s2 >= 600) s2 = 0;
}

// Treats the picture as a loop of 600 rows with source row "offset" at the top of the screen. The
// loop is cut where it wraps and where the fade ends at row 200, giving up to three pieces. A
// width of zero or more replaces the picture's own.
void CNotePlayfield::DrawScrollLayer(uint32_t picture, int32_t offset, float x, const plat::D3DXMATRIX* m,
                                     int32_t width) {
    if (!picture) return;
    int32_t w = 0, h = 0;
    m_ops->PictureSize(picture, &w, &h);
    if (width >= 0) w = width;
    const uint32_t t = uint32_t(m_note.Room().transparency & 0xFF);
    const uint32_t board = (t * 255 / 256) << 24 | 0xFFFFFFu;
    // Brings the offset into 0 to 599, for negative values as well: -1 becomes 599 and 600 becomes
    // 0.
    const int32_t s = ((offset % 600) + 600) % 600;
    auto piece = [&](int32_t from, int32_t to, float y, uint32_t top, uint32_t bottom) {
        // Some offsets leave a piece without rows; with an offset of 0 the wrapped piece is empty.
        if (to <= from) return;
        const plat::RECT rect{0, from, w, to};
        if (m) m_ops->Strips(1, x, y, picture, &rect, top, top, bottom, bottom, *m);
        else if (top == bottom) m_ops->Quad(x, y, picture, &rect, top);
        else m_ops->QuadColors(x, y, picture, &rect, top, top, bottom, bottom);
    };
    // Here the wrap falls below the fade. With s at 100, source rows 100 to 300 fade in at the
    // top, 300 to 600 follow from row 200, and rows 0 to 100 fill the screen from row 500.
    if (600 - s >= 200) {
        piece(0, s, float(600 - s), board, board);
        piece(s + 200, 600, 200.0f, board, board);
        piece(s, s + 200, 0.0f, 0x00FFFFFFu, board);
    } else {
        // Here the wrap falls inside the fade, so both pieces must meet at the same alpha or a
        // seam shows. With s at 500 and a transparency of 255 they meet at screen row 100 with
        // alpha 126, on the way from 0 to 254.
        const uint32_t a = (uint32_t((600 - s) * 255 / 200) * t) / 256;
        const uint32_t faded = a << 24 | 0xFFFFFFu;
        piece(s - 400, s, 200.0f, board, board);
        piece(0, s - 400, float(600 - s), faded, board);
        piece(s, 600, 0.0f, 0x00FFFFFFu, faded);
    }
}

void CNotePlayfield::DrawBattleTilted() {
    const uint32_t layers[2] = {BoardPicture(1), BoardPicture(2)};
    const int32_t offsets[2] = {m_note.m_tiltScroll1, m_note.m_tiltScroll2};
    // The battle board is wider: its first layer spans the width of "notes_board5.png".
    int32_t widths[2] = {0, 0}, layerHeight = 0;
    m_ops->PictureSize(BoardPicture(6), &widths[0], &layerHeight);
    // When the wide board measures zero, the first layer falls back on its own width.
    if (widths[0] == 0) m_ops->PictureSize(layers[0], &widths[0], &layerHeight);
    m_ops->PictureSize(layers[1], &widths[1], &layerHeight);
    const int32_t kind = m_note.m_itemKind;
    // A start time of 0 means no item is running, and the elapsed time below then has no meaning.
    // The pan and zoom flags both depend on this test.
    const bool timed = m_note.m_itemStart != 0;
    const bool pan = timed && (kind == 3 || kind == 101 || kind == 107);
    const bool zoom = timed && kind == 105;
    const uint32_t dt = Now() - m_note.m_itemStart;
    for (int i = 0; i < 2; ++i) {
        plat::D3DXMATRIX m;
        const plat::D3DXMATRIX* through = nullptr;
        if (pan) {
            m = NoteTranslate(NoteSway(dt, true), 0.0f), through = &m;
        } else if (zoom) {
            int32_t w = 0, h = 0;
            m_ops->PictureSize(layers[i], &w, &h);
            const float z = NoteZoomScale(dt);
            // The zoom goes through the middle of the layer's own picture and row 300, half the
            // screen's height, so the measured width is used here and not the widened one.
            m = NoteThrough(float(m_note.m_boardX) + float(w) / 2.0f, 300.0f, NoteScale(1.0f, z, z), float(m_note.m_boardX) + float(w) / 2.0f, 300.0f), through = &m;
        }
        const int32_t w = widths[i];
        if (!SpecialBoard()) {
            DrawScrollLayer(layers[i], offsets[i], 0.0f, through, w);
            continue;
        }
        // While an item moves the board, the same layer picture stands at the three lean places
        // and the hidden flags are not read. Without a matrix the side boards have pictures of
        // their own and can be hidden.
        if (through) {
            DrawScrollLayer(layers[i], offsets[i], m_leanCentreX, through, w);
            DrawScrollLayer(layers[i], offsets[i], m_leanLeftX, through, w);
            DrawScrollLayer(layers[i], offsets[i], m_leanRightX, through, w);
            continue;
        }
        if (!m_leanHidden[1]) DrawScrollLayer(layers[i], offsets[i], m_leanCentreX, nullptr, w);
        if (!m_leanHidden[0]) DrawScrollLayer(BoardPicture(0), offsets[i], m_leanLeftX, nullptr, w);
        if (!m_leanHidden[2]) DrawScrollLayer(BoardPicture(4), offsets[i], m_leanRightX, nullptr, w);
    }
}

// Draws up to three held items and also notices when one has run out. Since that test lives in the
// drawing, it runs just on frames where a board path calls this.
void CNotePlayfield::DrawHeldItems(int32_t view, const plat::D3DXMATRIX* m) {
    const uint32_t now = Now();
    const float y0 = view == 0 ? 45.0f : 407.0f;
    const plat::RECT rect{0, 0, 50, 50};
    for (size_t i = 0; i < 3; ++i) {
        const int32_t id = m_itemSlot[i];
        if (!m_itemSlotShown[i] || id == 0) continue;
        const uint32_t age = now - m_itemSlotTime[i];
        // At twenty seconds the slot is handed to m_takeItem instead of being drawn. Nothing is
        // cleared here, so a slot that stays filled is handed over again on the next frame.
        if (age >= 20000) {
            if (m_takeItem) m_takeItem(int32_t(i));
            continue;
        }
        // Item 1 is entry 10 of the list and item 15 is entry 24. Ids outside 1 to 15 get no
        // picture.
        const size_t slot = 9 + size_t(id);
        const uint32_t picture = id > 0 && id < 16 && slot < m_note.m_boardPics.size() ? m_note.m_boardPics[slot] : 0;
        if (!picture) continue;
        uint32_t colour = 0xFFFFFFFFu;
        // For its last five seconds the icon pulses once in 1020 ms. At an age of 15300 ms the
        // alpha is 0, and at 15810 ms it is back at 255.
        if (age >= 15000) {
            uint32_t a = (age % 1020) / 2;
            if (a > 255) a = 510 - a;
            colour = a << 24 | 0xFFFFFFu;
        }
        const float x = float(m_note.m_boardX + 292), y = y0 + 49.0f * float(i);
        if (m) m_ops->Strips(1, x, y, picture, &rect, colour, colour, colour, colour, *m);
        else m_ops->Quad(x, y, picture, &rect, colour);
    }
}

// The item effects come first because they replace the whole drawing of the board. Kinds 101, 107
// and 105 leave out the held items and the beams but still age the flashes, so these do not show
// up afterwards.
void CNotePlayfield::DrawBattleBoard(int32_t view) {
    const bool hunt = m_note.Room().roomClass == 2;
    const uint32_t picture = BoardPicture(view == 0 ? (hunt ? 0 : 4) : (hunt ? 7 : 6));
    const uint32_t c = BoardColour();
    const float x = float(m_note.m_boardX);
    const int32_t kind = m_note.m_itemKind;
    const uint32_t dt = Now() - m_note.m_itemStart;
    if (m_note.m_itemStart != 0) {
        const plat::D3DXMATRIX pan = NoteTranslate(NoteSway(dt, true), 0.0f);
        if (kind == 101 || kind == 107) {
            DrawBoardPicture(picture, x, kBattleRect, c, &pan);
            ExpireFlashes();
            return;
        }
        if (kind == 105) {
            int32_t w = 0, h = 0;
            m_ops->PictureSize(picture, &w, &h);
            const float z = NoteZoomScale(dt);
            const plat::D3DXMATRIX zoom = NoteThrough(x + float(w) / 2.0f, 300.0f, NoteScale(1.0f, z, z), x + float(w) / 2.0f, 300.0f);
            DrawBoardPicture(picture, x, kBattleRect, c, &zoom);
            ExpireFlashes();
            return;
        }
        // The board, the items and the beams take the same matrix, so they sway as one piece.
        if (kind == 3) {
            DrawBoardPicture(picture, x, kBattleRect, c, &pan);
            DrawHeldItems(view, &pan);
            DrawLaneBeams(&pan);
            ExpireFlashes();
            return;
        }
    }
    if (SpecialBoard()) {
        if (!m_leanHidden[1]) DrawBoardPicture(picture, m_leanCentreX, kBattleRect, c, nullptr);
        if (!m_leanHidden[0]) DrawBoardPicture(picture, m_leanLeftX, kBattleRect, c, nullptr);
        if (!m_leanHidden[2]) DrawBoardPicture(picture, m_leanRightX, kBattleRect, c, nullptr);
    } else {
        DrawBoardPicture(picture, x, kBattleRect, c, nullptr);
    }
    DrawHeldItems(view, nullptr);
    DrawLaneBeams(nullptr);
    ExpireFlashes();
}

void CNotePlayfield::DrawLeanBoards() {
    const uint32_t c = FlashingColour();
    const uint32_t shadow = BoardPicture(21);
    const plat::RECT rect = kBoardRect;
    // The centre board is left out while m_leanBusy is set, though the side boards are still
    // drawn.
    if (!m_leanHidden[1] && !m_leanBusy) {
        const uint32_t centre = BoardPicture(m_leanPictures[1]);
        if (m_boardZoomOn) {
            const plat::D3DXMATRIX zoom = NoteScale(1.0f + m_boardZoom, 1.0f, 1.0f);
            if (centre) m_ops->Strips(1, m_leanZoomOffset + m_leanCentreX, 0.0f, centre, &rect, c, c, c, c, zoom);
        } else {
            DrawBoardPicture(centre, float(m_note.m_boardX), rect, c, nullptr);
            // The centre board carries a shadow until the turn has settled. The zoomed draw above
            // has none.
            if (!m_leanSettled) DrawBoardPicture(shadow, float(m_note.m_boardX), rect, c, nullptr);
        }
    }
    // A quarter of the 315 pixel board is just under 79 pixels.
    const plat::D3DXMATRIX quarter = NoteScale(0.25f, 1.0f, 1.0f);
    const int32_t pos = m_leanPos, target = m_leanTarget;
    auto side = [&](int32_t which, float x, bool hideShadow, float hide) {
        if (m_leanHidden[size_t(which)]) return;
        const uint32_t picture = BoardPicture(m_leanPictures[size_t(which)]);
        if (picture) m_ops->Strips(1, x, 0.0f, picture, &rect, c, c, c, c, quarter);
        if (shadow) m_ops->Strips(1, x, hideShadow ? hide : 0.0f, shadow, &rect, c, c, c, c, quarter);
    };
    // The left shadow shifts for a turn from 0 to 1 and for turns from 1 or 2 to 0. The right one
    // mirrors this: 2 to 1, and 0 or 1 to 2. DrawLeanTilted uses the same two conditions, so a
    // change belongs in both.
    side(0, m_leanLeftX, (pos == 0 && target == 1) || ((pos == 1 || pos == 2) && target == 0), m_leanHideLeft);
    side(2, m_leanRightX, ((pos == 0 || pos == 1) && target == 2) || (pos == 2 && target == 1), m_leanHideRight);
}

void CNotePlayfield::DrawLeanTilted() {
    // The turn steps first, then the centre board's scrolling layers (scaled while turning) and
    // the side boards at a quarter width with their shadows, from row 200.
    LeanFrameStep();
    const plat::D3DXMATRIX zoom = NoteScale(1.0f + m_boardZoom, 1.0f, 1.0f);
    const plat::D3DXMATRIX* centreThrough = m_boardZoomOn ? &zoom : nullptr;
    if (!m_leanHidden[1]) {
        DrawScrollLayer(BoardPicture(1), m_note.m_tiltScroll1, m_leanCentreX, centreThrough);
        DrawScrollLayer(BoardPicture(2), m_note.m_tiltScroll2, m_leanCentreX, centreThrough);
    }
    // The same scaling as in DrawScrollLayer, so the side boards match the centre layers: a
    // transparency of 255 gives alpha 254.
    const uint32_t c = uint32_t(m_note.Room().transparency & 0xFF) * 255 / 256 << 24 | 0xFFFFFFu;
    const plat::D3DXMATRIX quarter = NoteScale(0.25f, 1.0f, 1.0f);
    const uint32_t shadow = BoardPicture(21);
    const int32_t pos = m_leanPos, target = m_leanTarget;
    auto side = [&](size_t which, float x, bool towards, float hide) {
        if (m_leanHidden[which]) return;
        if (uint32_t picture = BoardPicture(m_leanPictures[which]))
            m_ops->Strips(1, x, 200.0f, picture, &kBoardRect, c, c, c, c, quarter);
        if (shadow) m_ops->Strips(1, x, towards ? 200.0f + hide : 200.0f, shadow, &kBoardRect, c, c, c, c, quarter);
    };
    side(0, m_leanLeftX, (pos == 0 && target == 1) || ((pos == 1 || pos == 2) && target == 0), m_leanHideLeft);
    side(2, m_leanRightX, ((pos == 0 || pos == 1) && target == 2) || (pos == 2 && target == 1), m_leanHideRight);
}

// The order of the tests decides the board: play mode 5 goes before the key mode, and the key
// modes 3 to 6 go before the room class. What gets past them is split by view.
void CNotePlayfield::DrawBoard(int32_t keyMode) {
    const NoteRoomView& room = m_note.Room();
    const int32_t view = View();
    if (view == 1) AdvanceScroll();
    if (room.playMode == 5) {
        if (view == 1) DrawBattleTilted();
        else if (view == 0 || view == 2) DrawBattleBoard(view);
        return;
    }
    const float boardX = float(m_note.m_boardX);
    const uint32_t c = BoardColour();
    if (keyMode == 3) {
        if (!m_note.m_moveUpBoxesShown) return;
        if (uint32_t board = BoardPicture(5)) m_ops->Quad(275.0f, 339.0f, board, nullptr, c);
        const size_t skin = size_t(160 + m_boardAnimFrame);
        if (skin < m_activeNoteImages.size() && m_activeNoteImages[skin])
            m_ops->Quad(275.0f, 328.0f, m_activeNoteImages[skin], nullptr, 0xFFFFFFFFu);
        // The six pressed-key pictures start 21 places after m_moveUpFirstPic. They stand 35
        // pixels apart, so the sixth is at x 453.
        const size_t keyDown = m_note.m_moveUpFirstPic + 21;
        for (size_t i = 0; i < 6; ++i) {
            if (!m_note.m_keyDown[i] || keyDown + i >= m_note.m_boardPics.size()) continue;
            if (uint32_t pic = m_note.m_boardPics[keyDown + i])
                m_ops->Quad(278.0f + 35.0f * float(i), 347.0f, pic, nullptr, 0xFFFFFFFFu);
        }
        return;
    }
    if (keyMode == 4) {
        plat::D3DXMATRIX rotation, translation, m;
        plat::D3DXMatrixRotationZ(&rotation, -kBoardPi / 2);
        plat::D3DXMatrixTranslation(&translation, -20.0f, 500.0f, 0.0f);
        // The rotation must come first in the product, or the shift would be turned as well. The
        // result takes a point (x, y) to (y - 20, 500 - x), which lays the 900 row strip along the
        // screen.
        plat::D3DXMatrixMultiply(&m, &rotation, &translation);
        m_ops->SetOwnSize(true);
        const size_t slot = m_looseJudge ? 6 : 5;
        const uint32_t drum = slot < m_note.m_boardPics.size() ? m_note.m_boardPics[slot] : 0;
        const plat::RECT rect{0, 0, 100, 900};
        if (drum) m_ops->QuadTransformed(boardX, 69.0f, drum, &rect, c, c, c, c, m);
        return;
    }
    if (keyMode == 5 || keyMode == 6) {
        if (view == 1) {
            m_note.DrawTiltedBoard(7);  // "six_notes_board2.png"
        } else if (view == 0 || view == 2) {
            DrawBoardPicture(BoardPicture(view == 2 ? 7 : 8), boardX, kBoardRect, FlashingColour(), nullptr);
            ExpireFlashes();
        }
        return;
    }
    if (view == 1) {
        if (room.roomClass == 1 || room.roomClass == 3) {
            // The added 4 is the shift BoardPicture makes for key type 6, repeated here because
            // this call bypasses that table.
            m_note.DrawTiltedBoard(31 + (room.keyType == 6 ? 4 : 0));  // the second "notes_board2.png"
            return;
        }
        if (SpecialBoard()) {
            DrawLeanTilted();
            return;
        }
        if (IntimacyStep(view)) return;
        m_note.DrawTiltedBoard(1);
        return;
    }
    if (view != 0 && view != 2) return;
    // The flat views take their lean step here and the tilted lean board takes it in
    // DrawLeanTilted, so a frame steps the turn once. A second call on one of these paths would
    // add a step.
    LeanFrameStep();
    const bool up = view == 0;
    if (room.roomClass == 1 || room.roomClass == 3) {
        DrawBoardPicture(BoardPicture(up ? 13 : 14), boardX, kBoardRect, FlashingColour(), nullptr);
    } else if (room.roomClass == 2) {
        DrawBoardPicture(BoardPicture(up ? 16 : 17), boardX, kBoardRect, FlashingColour(), nullptr);
    } else if (SpecialBoard()) {
        DrawLeanBoards();
    } else {
        // When the moment has drawn its board, the lane beams are left out as well.
        if (IntimacyStep(view)) return;
        DrawBoardPicture(BoardPicture(up ? 0 : 7), boardX, kBoardRect, FlashingColour(), nullptr);
    }
    DrawLaneBeams(nullptr);
    ExpireFlashes();
}
