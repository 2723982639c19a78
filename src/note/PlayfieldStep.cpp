// One frame of the playfield: the layers in their order, the walk over the visible ticks with the
// note pictures by beat phase and note marks, the held notes from the frame their head comes into
// view until they are graded, the move-up lanes, the flashing notes and the picture-set swaps.
#include <algorithm>
#include <climits>
#include <cmath>

#include "GlobalRandom.h"
#include "note/NewNote.h"
#include "note/NoteClock.h"
#include "note/NoteEftMgr.h"
#include "note/NoteGemRows.h"
#include "note/NoteItemSlots.h"
#include "note/NotePlayfield.h"
#include "platform/d3dx/D3DX.h"
#include "sound/SoundPlayer.h"
#include "system/RenderSysD3D.h"
#include "system/FontMgr.h"
#include "system/Sprite2D.h"
#include "system/TextureMgr.h"

namespace {

// Offsets of the picture families: standard, six, seven, drum.
struct StepFamily {
    // These are added to the animation frame plus four times the lane. The standard, six and seven
    // key skins lay their pictures in blocks of lanes times four frames, 16, 24 and 28 long, so a
    // held note's body, near end and far end are the second, third and fourth block.
    int32_t phase2, phaseOdd, bonus, byte2, specialA, specialB, specialC, byte6, byte8;
    // The held-note pictures by the group the sprite routine gives them: body, near end, far end.
    int32_t groupBody, groupNear, groupFar;
};
// The rows must stay in the order of the numbers PictureFamily returns.
constexpr StepFamily kStepFamilies[4] = {
    {64, 80, 96, 144, 176, 304, 320, 208, 240, 16, 32, 48},
    {96, 120, 144, 216, 264, 264, 264, 288, 336, 24, 48, 72},
    {112, 140, 168, 252, 308, 308, 324, 308, 240, 28, 56, 84},
    {0, 0, 96, 144, 176, 304, 320, 208, 240, 12, 20, 28},
};
// Marks a tick that has no place on the screen. Real offsets are a few hundred pixels, so they
// cannot meet this value.
constexpr int32_t kStepSkipped = INT32_MIN;
constexpr uint32_t kStepSpeedItemMs = 20000;  // how long the speed item holds its speed
constexpr uint32_t kStepEffectStepMs = 200;   // one step of the hundred-step item

}  // namespace

// Draws the playfield first, then what lies over it: the opponent's board and the items.
void CNewNote::Render(bool drawEffects) {
    const bool gemsDrawn = m_pPlayfield->Render(drawEffects);
    if (!m_pSprite) return;
    if (m_room.playMode == 8) {
        // The playfield answers true when it has drawn the gem columns itself, under the effects.
        // It answers false when it left early, and they are drawn here instead. Drawing them twice
        // would also run their animation twice in one frame.
        if (!gemsDrawn) DrawGemColumns();
        DrawOpponentBoard();
    }
    m_pItems->Draw(NoteClockNow(m_clock), [this](uint32_t picture, int32_t x, int32_t y, int32_t w, int32_t h,
                                                 uint32_t colour) {
        if (!picture) return;
        plat::RECT source{0, 0, w, h};
        m_pSprite->DrawQuad(float(x), float(y), picture, &source, colour);
    });
}

// The animation step comes before the drawing and uses the same time, so the gems are shown where
// this frame has put them. Sounds and chain numbers leave through the sink during that step.
void CNewNote::DrawGemColumns() {
    if (!m_pSprite) return;
    // The gem pictures sit in the skin's first list, past the note pictures.
    const uint32_t now = NoteClockNow(m_clock);
    CNoteGemRows::Sink sink;
    sink.playEffect = [](int32_t id) {
        if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(id);
    };
    sink.chainEffect = [this](int32_t size, int32_t value) { m_pEffects->StartNumber(size, 30, value); };
    m_pGems->Animate(now, GetNoteCount(), sink);
    const std::vector<uint32_t>& pictures = m_activeNoteImages[0];
    IRenderSys* render = g_pRenderSys;
    m_pGems->Draw(now, m_room.viewMode, m_padCentred != 0, m_pPlayfield->m_boardAnimFrame % 4,
                  [this, &pictures, render](const CNoteGemRows::Quad& q) {
                      // A negative picture number asks for the backdrop, which takes separate
                      // alphas for its top and bottom edge.
                      if (q.picture < 0) {
                          // The backdrop behind a plain gem fades in as the gem comes down.
                          if (!m_bubbleBack) return;
                          const uint32_t top = q.topAlpha << 24 | 0xFFFFFFu, bottom = q.bottomAlpha << 24 | 0xFFFFFFu;
                          m_pSprite->DrawQuad4(float(q.x), float(q.y), m_bubbleBack, nullptr, top, top, bottom, bottom);
                          return;
                      }
                      if (size_t(q.picture) >= pictures.size() || !pictures[size_t(q.picture)]) return;
                      if (q.additive && render) render->SetBlendMode(RBF_SRCALPHA, RBF_ONE);
                      m_pSprite->DrawQuad(float(q.x), float(q.y), pictures[size_t(q.picture)], nullptr, 0xFFFFFFFFu);
                      // The blend mode belongs to the renderer and outlasts this quad, so ordinary
                      // alpha blending is put back; otherwise later pictures would be added to the
                      // screen as well.
                      if (q.additive && render) render->SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
                  });
}

void CNewNote::DrawOpponentBoard() {
    if (!m_pSprite) return;
    const std::vector<uint32_t>& pictures = m_activeNoteImages[0];
    // The opponent's board, a third of the size, with its gems and name.
    const CNoteGemRows::OpponentPlace place = CNoteGemRows::PlaceOpponent(m_room.viewMode, m_padCentred != 0);
    plat::D3DXMATRIX scale, move, frame;
    plat::D3DXMatrixScaling(&scale, 0.3f, 0.3f, 0.3f);
    plat::D3DXMatrixTranslation(&move, float(place.x), float(place.y), 0.0f);
    // Scaling comes before the move, so positions are given in full-size board pixels: (100, 200)
    // lands 30 right of and 60 below the place.
    plat::D3DXMatrixMultiply(&frame, &scale, &move);
    auto drawScaled = [this, &frame](uint32_t picture, float x, float y) {
        if (picture) m_pSprite->DrawQuadTransformed(x, y, picture, nullptr, ~0u, ~0u, ~0u, ~0u, &frame);
    };
    if (!m_boardPics.empty()) drawScaled(m_boardPics[0], 0.0f, 0.0f);
    // Its four keys at rest, where an uncentred key row of this view stands.
    const uint32_t firstKey = m_keyPictures.empty() ? 0 : m_keyPictures[0];
    const int32_t keyHeight = firstKey && g_pTextureMgr ? int32_t(g_pTextureMgr->GetImageHeight(firstKey)) : 0;
    // In view 0 the height is taken off, so the keys end at row 119 of the full-size board
    // whatever their picture. Without a texture manager the height counts as 0.
    const float keyY = float(m_room.viewMode == 0 ? 119 - keyHeight : m_judgeLineY);
    // The list holds two pictures a key and the even one is used here. A short list ends the row
    // early.
    for (size_t k = 0; k < 4 && 2 * k < m_keyPictures.size(); ++k)
        drawScaled(m_keyPictures[2 * k], float(69 * int32_t(k) - 1), keyY);
    m_pGems->DrawOpponentGems([&pictures, &drawScaled](const CNoteGemRows::Quad& q) {
        if (q.picture >= 0 && size_t(q.picture) < pictures.size()) drawScaled(pictures[size_t(q.picture)], float(q.x), float(q.y));
    });
    if (CFontMgr* fonts = CFontMgr::Instance(); fonts && !m_pGems->m_opponentName.empty()) {
        // The name does not go through the scaling matrix, so its box is in screen pixels.
        plat::RECT box{place.nameLeft, place.nameTop, place.nameRight, place.nameBottom};
        const std::string& name = m_pGems->m_opponentName;
        fonts->DrawText(m_pFont ? m_pFont : fonts->GetDefaultFont(), name.c_str(), int32_t(name.size()), &box, 0x25, 0xFFFFFFFFu,
                        0xFF000000u, 3);
    }
}

// How far the centre board stands from its resting place (0 in the tilted view, the board's
// base x in the others).
int32_t CNotePlayfield::LeanShift() const {
    // The fraction is cut off because note positions are whole pixels. DrawLaneNotes adds the
    // result to the x of plain notes on the lean board.
    return int32_t(m_leanCentreX - (View() == 1 ? 0.0f : m_leanBaseX));
}

// The result indexes kStepFamilies, and key types without a case of their own use the standard
// row.
int32_t CNotePlayfield::PictureFamily() const {
    switch (m_note.Room().keyType) {
    case 5: return 1;
    case 6: return 2;
    case 4: return 3;
    default: return 0;
    }
}

// Looks at the note's marks in a fixed order and falls back on the beat phase. With a note index
// of -1 it skips the marks, and DrawLaneNotes compares against that answer to learn whether a note
// is plain.
int32_t CNotePlayfield::PictureFor(int32_t lane, int32_t tickInMeasure, uint32_t event, int32_t noteIndex) const {
    (void)event;
    const StepFamily& f = kStepFamilies[PictureFamily()];
    const NoteRoomView& room = m_note.Room();
    // Four animation frames a lane: lane 2 at frame 3 gives 11.
    const int32_t b = m_animFrame + 4 * lane;
    const NoteRecord* record =
        noteIndex >= 0 && size_t(noteIndex) < m_note.m_noteRecords.size() ? &m_note.m_noteRecords[size_t(noteIndex)] : nullptr;
    if (record) {
        const auto& r = record->bytes;
        const bool autoPics = m_imageSet == 1;
        // With image set 1 most marks share two offsets, and these trade places between view 0 and
        // the other views.
        const int32_t autoSpecial = View() == 0 ? 160 : 112, autoC = View() == 0 ? 112 : 160;
        // The first mark counts only while the second is clear. With both set, the search goes on
        // to the later marks.
        if (r[0] && !r[1]) return b + f.bonus;
        if (r[2]) {
            if (room.playMode == 6) {
                if (room.roomKind == 2) return b + (lane == 1 || lane == 4 ? 288 : 240);
                return b + 160;
            }
            return b + f.byte2;
        }
        if (r[3]) return b + (autoPics ? autoSpecial : f.specialA);
        if (r[4]) return b + (autoPics ? autoSpecial : f.specialB);
        if (r[5]) return b + (autoPics ? autoC : f.specialC);
        // This mark shuts out the ones in the else branch. Styles 1 to 3 give offsets 256, 272 and
        // 288, and another style leaves the note with its beat picture.
        if (r[7]) {
            if (autoPics) return b + autoSpecial;
            if (PictureFamily() == 1) return b + 288;
            if (PictureFamily() == 2) return b + 308;
            if (m_specialDStyle >= 1 && m_specialDStyle <= 3) return b + 240 + 16 * m_specialDStyle;
        } else {
            if (r[6]) return b + (autoPics ? autoSpecial : f.byte6);
            if (r[8] == 1) return b + f.byte8;
            // This index does not depend on the lane: a value of 1 gives 192 plus the animation
            // frame.
            if (r[9]) return 188 + 4 * int32_t(r[9]) + m_animFrame;
        }
    }
    // A phase lasts 12 ticks, so a measure of 192 has sixteen. Tick 48 is phase 0, tick 24 is
    // phase 2, and ticks 12 and 36 are the odd ones. The drum row has 0 for both offsets, so its
    // plain notes look the same on every phase.
    const int32_t phase = (tickInMeasure / 12) % 4;
    if (phase == 0) return b;
    return b + (phase == 2 ? f.phase2 : f.phaseOdd);
}

void CNotePlayfield::DrawNotePicture(int32_t index, int32_t x, int32_t y, plat::RECT* rect, int32_t lane,
                                     uint32_t colour) {
    (void)lane;
    DrawSkinPicture(index, x, y, rect, 1, colour, -10000);
}

// DrawLaneNotes calls this once it is past its early returns and before it picks pictures, so a
// mark cleared here is already gone from the same frame. In each pair of blocks the ending comes
// before the start, so an item beginning on the frame an old one runs out is not stopped at once.
void CNotePlayfield::RunItemTimers() {
    const uint32_t now = Now();
    // The speed item: a random speed two levels away for 20 s, then the speed of before.
    CNoteItemSlots& items = m_note.Items();
    // If a new speed item waits on the same frame, the earlier speed is restored before the next
    // random one is chosen.
    if (items.m_speedItemActive && now - items.m_speedItemTimer >= kStepSpeedItemMs) {
        m_note.m_play.RestoreSpeed();
        items.m_speedItemActive = 0;
    }
    if (items.m_speedItemPending) {
        items.m_speedItemPending = 0;
        m_note.m_play.RandomSpeed(GlobalRandom());
        items.m_speedItemActive = 1;
        items.m_speedItemTimer = now;
    }
    // The sequencer's hundred-step item: the notes flash, one step every 200 ms, for its hundred
    // steps (twenty seconds, as long as the other items). The steps follow the clock, not the notes
    // drawn, so the effect ends on time even while no note is on screen.
    if (items.m_stepEffect) {
        if (items.m_stepEffectTimer == 0) {
            // A timer of 0 means the effect has not begun, so a clock that reads 0 is stored as 1.
            items.m_stepEffectTimer = now ? now : 1;
            m_flashingNotes = 1;
            m_flashStep = 0;
            m_flashCount = 0;
            m_flashTime = now;
        }
        // Catches up after a slow frame: 650 ms make three steps, and the remaining 50 ms count
        // towards the next one because the timer moves by whole steps and is not set to now.
        while (items.m_stepEffectCount < 100 && now - items.m_stepEffectTimer >= kStepEffectStepMs) {
            items.m_stepEffectTimer += kStepEffectStepMs;
            ++items.m_stepEffectCount;
        }
        items.EndStepEffect();
        // EndStepEffect is asked on each frame, and the flashing stops once it has left the effect
        // flag at 0.
        if (!items.m_stepEffect) m_flashingNotes = 0;
    }
    CNoteEftMgr* effects = m_note.Effects();
    // A time of 0 means the group is not running. It is cleared even when there is no effect
    // manager to stop.
    if (m_groupATime != 0 && now - m_groupATime >= 20000) {
        if (effects) effects->StopItemsA();
        m_groupATime = 0;
    }
    const int32_t roomKind = m_note.Room().roomKind;
    // Without an effect manager the request stays pending and is taken up on a later frame.
    if (m_groupAPending && effects) {
        m_groupAPending = 0;
        m_groupATime = now;
        // The table below holds places relative to the board, and this shift moves them down for
        // the other views and 60 rows up in room kind 2 for view 0.
        const float v = View() == 0 ? (roomKind == 2 ? -60.0f : 0.0f) : (roomKind == 2 ? 260.0f : 200.0f);
        const float bx = float(m_note.m_boardX);
        static const float kGroupA[5][2] = {{174, 197}, {9, 88}, {39, 112}, {21, 180}, {117, 96}};
        for (int32_t i = 0; i < 5; ++i) effects->StartItemA(bx + kGroupA[i][0], kGroupA[i][1] + v, 250, i);
    }
    if (m_groupBTime != 0 && now - m_groupBTime >= 20000) {
        if (effects) effects->StopItemsB();
        m_groupBTime = 0;
    }
    if (m_groupBPending && effects) {
        m_groupBPending = 0;
        m_groupBTime = now;
        const float y = View() == 0 ? 150.0f : 80.0f;
        // The fifteen items start at one point and differ only in the number handed over.
        for (int32_t i = 0; i < 15; ++i) effects->StartItemB(float(m_note.m_boardX + 1), y, 250, i);
    }
    if (m_bonusItemTime != 0 && now - m_bonusItemTime >= 20000) {
        m_bonusItemTime = 0;
        // Clears the mark that PictureFor reads first, so the notes go back to their other
        // pictures.
        for (NoteRecord& record : m_note.m_noteRecords) record.bytes[0] = 0;
    }
}

// Draws the layers from back to front and answers true only when it has drawn the gem columns. The
// early exits answer false, which leaves the gems to CNewNote::Render.
bool CNotePlayfield::Render(bool drawEffects) {
    CNoteEftMgr* effects = m_note.Effects();
    const NoteRoomView& room = m_note.Room();
    auto drawLocked = [&] {
        if (drawEffects && effects && effects->State() != 4) effects->Render(m_note.m_itemKind, m_note.m_itemStart);
    };
    // A hidden playfield still shows the effects: in state 2 when the input is free, and through
    // drawLocked when it is locked, whatever the playfield's state.
    if (m_hidePlayfield) {
        if (m_note.m_state == 2 && !m_inputLocked) {
            if (drawEffects && effects) effects->Render(m_note.m_itemKind, m_note.m_itemStart);
        } else if (m_inputLocked) {
            drawLocked();
        }
        return false;
    }
    if (m_note.m_state != 2) return false;
    if (m_inputLocked) {
        drawLocked();
        return false;
    }
    const bool tilted = View() == 1;
    // The tilted projection covers the board, the keys and the notes. It must be undone before the
    // gem columns and the effects, which are placed in flat screen pixels.
    if (tilted && effects) effects->SetupPlayfield3D();
    if (room.roomKind == 2) {
        // This board draws the notes itself, between its back and front pictures. That is why the
        // key row branch below skips DrawLaneNotes for room kind 2; a second walk would draw the
        // notes over the front board.
        DrawZantuBoard();
    } else {
        DrawBoard(room.keyType);
    }
    if (room.keyType == 3) {
        // In this mode the notes go under the key row, while the other key types draw the row
        // first and the notes over it.
        DrawMoveUpLanes();
        m_note.DrawKeyRow();
        m_note.DrawMoveUpKeyBoxes();
    } else {
        m_note.DrawKeyRow();
        if (room.roomKind != 2) DrawLaneNotes(false);
    }
    if (tilted && effects) effects->SetupPlayfieldOrtho();
    // The gem columns lie under the effects, so a chain's score shows over them.
    const bool gems = room.playMode == 8;
    if (gems) m_note.DrawGemColumns();
    if (drawEffects && effects) effects->Render(m_note.m_itemKind, m_note.m_itemStart);
    const size_t lanes = room.keyType == 4 ? 1 : 7;
    for (size_t i = 0; i < lanes; ++i) {
        // Raises the flash on the first frame of a press. The seen mark blocks it while the lane
        // stays down, and the release clears the mark for the next press.
        if (m_lanePressed[i] == 1) {
            if (m_lanePressSeen[i] == 0) m_lanePressFlash[i] = 1, m_lanePressSeen[i] = 1;
        } else {
            m_lanePressSeen[i] = 0;
        }
    }
    return gems;
}

void CNotePlayfield::DrawZantuBoard() {
    // The back board, the lane line pictures, the notes, the front board and the pressed lanes.
    const uint32_t now = Now();
    uint32_t colour = 0xFFFFFFFFu;
    if (m_imageSet == 1 && now - m_autoPlayStart <= 3000) {
        // The same fold as the board's pulse: 200 ms in, 400 becomes 110. It runs for three
        // seconds after m_autoPlayStart.
        uint32_t a = 2 * ((now - m_autoPlayStart) % 256);
        if (a > 255) a = 510 - a;
        colour = a << 24 | 0xFFFFFFu;
    }
    const plat::RECT board{0, 0, 236, 600};
    const float boardX = float(m_note.m_boardX);
    if (uint32_t back = BoardPicture(9)) m_ops->Quad(boardX, 0.0f, back, &board, colour);
    const plat::RECT line{0, 0, 192, 64};
    // The two line pictures change places every 200 ms.
    if (uint32_t pic = BoardPicture(now % 400 < 200 ? 11 : 12)) m_ops->Quad(7.0f, 427.0f, pic, &line, 0xFFFFFFFFu);
    DrawLaneNotes(false);
    if (uint32_t front = BoardPicture(10)) m_ops->Quad(boardX, 0.0f, front, &board, colour);
    ExpireFlashes();
    const auto& pics = m_note.m_boardPics;
    // The pressed-lane pictures are the last seven of the list, so they are counted back from its
    // end.
    const size_t lanes = pics.size() >= 7 ? pics.size() - 7 : 0;
    for (size_t i = 0; i < 7 && lanes + i < pics.size(); ++i)
        if (m_note.m_keyDown[i] && pics[lanes + i])
            m_ops->Quad(float(m_note.m_laneX[i]), 0.0f, pics[lanes + i], nullptr, 0xFFFFFFFFu);
    DrawShields();
}

// The shields held in the Zantu key mode, one icon each down the board's right edge.
void CNotePlayfield::DrawShields() {
    const uint32_t picture = m_note.m_medicinePicture;
    if (!picture) return;
    const plat::RECT icon{0, 0, 28, 28};
    // At most five icons are drawn, at rows 3, 34, 65, 96 and 127, so further shields are held but
    // not shown.
    const int32_t shields = std::min<int32_t>(m_note.JudgeBook().m_shields, 5);
    for (int32_t i = 0; i < shields; ++i) m_ops->Quad(203.0f, float(3 + 31 * i), picture, &icon, 0xFFFFFFFFu);
}

// Works out the visible ticks, gives each a height, then walks them and draws their notes; held
// notes are gathered on the way and drawn at the end. With 2 pixels a tick, position 1000 and the
// judge line at 500, the walk covers ticks 976 to 1249. Tick 976 is drawn at y 542, tick 1000 at
// 494 and tick 1249 at -4.
void CNotePlayfield::DrawLaneNotes(bool flag) {
    const int32_t p = m_note.m_play.m_pixelsPerTick;
    if (p <= 0) return;
    const int32_t J = m_note.m_judgeLineY;
    const float pf = float(p);
    const float pos = m_note.m_position;
    // The first tick lies 48 pixels behind the song's position, so a note stays on screen for a
    // while after its moment.
    const int32_t H = int32_t(std::ceil(pos - 48.0f / pf - 0.5f));
    int32_t A = int32_t(float(H) + float(J) / pf + 48.0f / pf);
    // The drum lane looks 50 ticks further ahead.
    if (m_note.Room().keyType == 4) A += 50;
    const int32_t y0 = int32_t(std::ceil(pf * (float(H) - pos) - 0.5f)) + 6;
    m_currentMeasure = H / 192;
    const int32_t endTick = m_note.m_play.m_endTick;
    m_walkedTicks = 0;
    // Before the song's first tick is near or after its end nothing is drawn, and the animation
    // and item timers below do not run either.
    if (A < 0 || H >= endTick) return;
    A = std::min(A, endTick);
    const uint32_t now = Now();
    if (NoteClockElapsed(m_note.m_clock, &m_animTime, m_note.Room().keyType == 6 ? 100 : 200))
        m_animFrame = (m_animFrame + 1) % 4;
    m_reverseMode = m_note.Room().keyType == 2 ? 1 : 0;
    if (m_reverseMode && NoteClockElapsed(m_note.m_clock, &m_reverseTime, 100))
        m_reverseFrame = (m_reverseFrame + 1) % 8;
    RunItemTimers();
    // Offsets upward from the first visible tick; the missing part of a short measure takes no
    // screen space.
    m_walkOffsets.assign(size_t(std::max(0, A - H)), kStepSkipped);
    int32_t skipped = 0;
    float fraction = 0.0f;
    for (int32_t t = H; t < A; ++t) {
        if (t < 0) continue;
        const int32_t tick = t % 192;
        if (tick == 0) {
            fraction = 0.0f;
            const NotePackage* bar = m_note.Package(t / 192, 0);
            if (bar && bar->count > 0 && !bar->events.empty()) {
                // The first event of column 0 holds the measure's length as a fraction, stored as
                // a float. Values outside 0 to 1 are ignored, and 0 stands for a full measure.
                const float f = NoteEventFloat(bar->events[0]);
                if (f > 0.0f && f <= 1.0f) fraction = f;
            }
        } else if (fraction != 0.0f && float(tick) >= fraction * 192.0f) {
            // With a fraction of 0.75, ticks 144 to 191 are left out and everything after them
            // moves 48 ticks' worth of pixels closer.
            ++skipped;
            continue;
        }
        m_walkOffsets[size_t(t - H)] = (t - H - skipped) * p + y0;
    }
    // Walks from the latest tick to the earliest, so notes nearer the judge line are drawn over
    // those behind. m_laneY is overwritten on the way and ends with the lowest note of the lane.
    for (int32_t t = A - 1; t >= H; --t) {
        if (t < 0) continue;
        const int32_t d = m_walkOffsets[size_t(t - H)];
        if (d == kStepSkipped) continue;
        ++m_walkedTicks;
        const int32_t measure = t / 192, tick = t % 192;
        if (tick == 0 && d > 2) m_laneY[0] = J - d + 3;
        // Lanes begin at column 2, so column c belongs to lane c - 2.
        for (int32_t c = 2; c <= int32_t(m_note.m_laneLimit) && c < 2 + CHART_LANES; ++c) {
            const NotePackage* pkg = m_note.Package(measure, c);
            // A package spreads its events evenly over the measure, and a tick between two of them
            // has none. With a spacing of 12, tick 36 is event 3.
            if (!pkg || pkg->count == 0 || tick % pkg->Spacing() != 0) continue;
            const size_t place = size_t(tick / pkg->Spacing());
            if (place >= pkg->events.size()) continue;
            const uint32_t event = pkg->events[place];
            if (event == 0) continue;
            const int32_t lane = c - 2;
            const int32_t x = m_note.m_laneX[size_t(lane)];
            const int32_t y = J - d;
            // The event stays in view for many frames, and without the six seconds it would turn
            // the board again on each of them.
            if (SpecialBoard() && event == 501 && now - m_leanEventTime >= 6000) {
                // The lean event coming into view draws the next target ahead of its turn.
                m_leanEventTime = now;
                ApplyLeanTurn(0, true, false);
                for (auto& listener : m_leanStateListeners) listener(GetLeanState());
            }
            if (SpecialBoard() && event == 502 && t != m_leanResetTick) {
                // The reset event coming into view ends the lean section: once per event.
                m_leanResetTick = t;
                ResetLean();
            }
            if (m_note.Room().keyType == 6 && tick == 0) {
                DrawSkinPicture(m_measureLinePicture, 9, J - d + 7, nullptr, 1, 0xFFFFFFFFu, -10000);
                // Pictures 336 to 339 take turns, moving on with each line drawn.
                m_measureLinePicture = m_measureLinePicture >= 339 ? 336 : m_measureLinePicture + 1;
            }
            const uint32_t kind = NoteEventKind(event);
            const int32_t noteIndex = pkg->Value(NoteValue::NoteIndex, place);
            if (kind == 2) {
                int32_t lead = 0, span = 0;
                m_note.LongNoteSpan(measure, c, tick, event, lead, span);
                if (span != 0) {
                    // Lane, measure and start tick identify a held note. The walk meets its head
                    // on many frames, and this search keeps it from being added again.
                    auto it = std::find_if(m_longNotes.begin(), m_longNotes.end(), [&](const PlayfieldLongNote& n) {
                        return n.lane == lane && n.measure == measure && n.startTick == t;
                    });
                    if (it == m_longNotes.end()) {
                        PlayfieldLongNote n;
                        n.lane = lane, n.event = event, n.measure = measure, n.slot = int32_t(place);
                        n.startTick = t, n.endTick = t + span, n.pixelLength = float(span * p);
                        n.drumPad = pkg->Value(NoteValue::DrumPad, place);
                        // A big drum roll is closed: held, it leaves once it has passed the screen.
                        if (m_note.Room().keyType == 4) n.closed = pkg->Value(NoteValue::DrumBig, place);
                        m_longNotes.push_back(n);
                        // push_back can move the vector's storage, so the iterator is fetched
                        // anew.
                        it = m_longNotes.end() - 1;
                    }
                    it->headY = float(y);
                    // The span is laid upwards from the head: at y 494 with 48 ticks of 2 pixels,
                    // the bottom is 438 and the top 398. DrawLongNotes sets the head and the top
                    // again later in the same frame.
                    it->bottomY = it->headY - float(span * p) + 40.0f;
                    it->topY = it->bottomY - 40.0f;
                    // The head is not drawn as a single note; DrawLongNotes draws its pieces after
                    // the walk.
                    continue;
                }
            }
            const NotePackage* track = m_note.LaneTrack(measure, lane);
            if (track && track->count > 0) {
                const size_t at = size_t(tick / track->Spacing());
                // A 4 in the lane's track keeps the note off the screen, and m_laneY then does not
                // count it.
                if (at < track->events.size() && track->events[at] == 4) continue;
            }
            m_laneY[size_t(lane)] = y;
            // Kind 3, and kind 2 without a span, draw nothing here. Their first mark is cleared,
            // so it cannot linger on a note that is not shown.
            if (kind == 3 || kind == 2) {
                if (noteIndex >= 0 && size_t(noteIndex) < m_note.m_noteRecords.size())
                    m_note.m_noteRecords[size_t(noteIndex)].bytes[0] = 0;
                continue;
            }
            const int32_t picture = PictureFor(lane, tick, event, noteIndex);
            // Only a note with its plain picture gets the mark, which is why the picture is
            // compared with the one for index -1. Flashing notes go without it.
            if (!m_flashingNotes && m_note.Room().keyType == 2 && picture == PictureFor(lane, tick, event, -1) &&
                m_note.IsReversed(t, c)) {
                // A note played on the mirrored key carries its mark underneath.
                static const int32_t kReverseMarkBase[3] = {112, 168, 196}, kReverseMarkStep[3] = {4, 4, 3};
                const int32_t family = PictureFamily();
                if (family < 3)
                    DrawNotePicture(kReverseMarkBase[family] + kReverseMarkStep[family] * lane + m_reverseFrame, x, y,
                                    nullptr, lane, 0xFFFFFFFFu);
            }
            if (m_flashingNotes) {
                DrawFlashingNote(picture, x, y);
            } else {
                // On the lean board the plain notes travel with the centre board.
                const bool plain = picture == PictureFor(lane, tick, event, -1);
                DrawNotePicture(picture, plain && SpecialBoard() ? x + LeanShift() : x, y, nullptr, lane, 0xFFFFFFFFu);
            }
        }
    }
    // The held notes come last and lie over the single ones. They get the same first tick and
    // first height, so both kinds share one scale.
    DrawLongNotes(flag, H, y0);
}

// Shows the note at full, about half and no alpha in turn. The step and its timer are shared by
// the flashing notes, so the note that finds the 200 ms over moves the step on for those drawn
// after it.
void CNotePlayfield::DrawFlashingNote(int32_t index, int32_t x, int32_t y) {
    static const uint32_t kFlashColours[3] = {0xFFFFFFFFu, 0x82FFFFFFu, 0x00FFFFFFu};
    DrawSkinPicture(index, x, y, nullptr, 1, kFlashColours[m_flashStep % 3], -10000);
    if (NoteClockElapsed(m_note.m_clock, &m_flashTime, 200)) {
        m_flashStep = (m_flashStep + 1) % 3;
        // A hundred steps of 200 ms make twenty seconds. RunItemTimers can end the flashing as
        // well.
        if (++m_flashCount >= 100) m_flashingNotes = 0, m_flashCount = 0;
    }
}

// Copies the state of each held note from the lane judge, drops the finished ones and draws the
// rest as body, near end and far end. Heights are worked out afresh from the ticks on every call.
void CNotePlayfield::DrawLongNotes(bool flag, int32_t firstTick, int32_t firstY) {
    (void)flag;
    const int32_t p = m_note.m_play.m_pixelsPerTick;
    if (p <= 0) return;
    const int32_t J = m_note.m_judgeLineY;
    const StepFamily& f = kStepFamilies[PictureFamily()];
    const int32_t key = m_note.Room().keyType;
    // While it is held, the near end stays at this height and the body shortens towards it as the
    // far end comes down.
    const int32_t pinnedY = key == 6 ? J - 1 : (View() == 0 ? J + 6 : J + 12);
    const CNoteLaneJudge* judge = m_note.LaneJudge();
    for (size_t i = 0; i < m_longNotes.size();) {
        PlayfieldLongNote& n = m_longNotes[i];
        if (judge) {
            // Lane and start tick link the two lists. A note without a partner in the judge's list
            // keeps the state it had.
            for (const NoteLongNote& hold : judge->m_longNotes)
                if (hold.lane == n.lane && hold.startTick == n.startTick) n.state = hold.state;
        }
        const int32_t headY = J - ((n.startTick - firstTick) * p + firstY);
        const int32_t tailY = J - ((n.endTick - firstTick) * p + firstY);
        int32_t nearY = headY;
        bool remove = false;
        // States 1 and 5 take the note off at once. In state 2 it stays, even past the screen,
        // unless it is a closed drum roll. In the other states it goes when its tail has passed
        // row 600.
        switch (n.state) {
        case 1: case 5: remove = true; break;
        case 2:
            nearY = pinnedY;
            if (key == 4 && n.closed && tailY > 600) remove = true;
            break;
        default:
            if (tailY > 600) remove = true;
            break;
        }
        if (remove) {
            // The next note slides into this place, so the index does not move on. The reference n
            // is no longer valid after this call.
            m_longNotes.erase(m_longNotes.begin() + std::ptrdiff_t(i));
            continue;
        }
        n.headY = float(nearY);
        n.topY = float(tailY);
        const int32_t active = n.state == 3 || n.state == 4 ? 0 : 1;
        // The drum has a single lane, so its pictures are chosen by the pad.
        const int32_t b = m_animFrame + 4 * (key == 4 ? n.drumPad : n.lane);
        const int32_t x = m_note.m_laneX[size_t(n.lane)];
        // The six- and seven-key skins end a held note with the plain picture; seven keys lay their
        // lane line over it.
        const int32_t family = PictureFamily();
        const bool plainEnd = family == 1 || family == 2;
        const size_t headIndex = size_t(plainEnd ? b : b + f.groupNear);
        const uint32_t headPicture = headIndex < m_activeNoteImages.size() ? m_activeNoteImages[headIndex] : 0;
        int32_t w = 0, h = 0;
        m_ops->PictureSize(headPicture, &w, &h);
        // The Zantu lanes are narrower than the pictures: the body keeps to the lane's width and
        // the head sits 32 pixels higher.
        const bool zantu = m_note.Room().roomKind == 2;
        if (zantu) w = n.lane == 1 || n.lane == 5 ? 22 : (n.lane == 3 ? 32 : 28);
        const int32_t nearDrawY = zantu ? nearY - 32 : nearY;
        // The body runs from the middle of one end picture to the middle of the other, so its cut
        // edges lie under them. With the tail at 100, the near end at 494 and a height of 40, it
        // covers rows 120 to 514.
        const int32_t bodyTop = tailY + h / 2, bodyBottom = nearY + h / 2;
        // On the lean board each piece takes the special board's full-size draw once.
        const bool special = SpecialBoard();
        // When the far end has reached the near one there is no body left, but the end pictures
        // are still drawn.
        if (bodyBottom > bodyTop) {
            plat::RECT body{0, 0, w, bodyBottom - bodyTop};
            if (special) m_boardSpecialDraw = 1, m_boardBodyDraw = 1;
            DrawSkinPictureWhite(b + f.groupBody, x, bodyTop, &body, active, -10000);
            m_boardBodyDraw = 0;
        }
        if (special) m_boardSpecialDraw = 1;
        DrawSkinPictureWhite(plainEnd ? b : b + f.groupNear, x, nearDrawY, nullptr, active, n.state == 2 ? nearDrawY : -10000);
        if (family == 2) {
            // The lane line is drawn at the height the player chose with the view keys.
            m_stretchNext = 1;
            DrawSkinPictureWhite(340 + b, x, nearY, nullptr, active, -10000);
            m_stretchNext = 0;
        }
        if (special) m_boardSpecialDraw = 1;
        DrawSkinPictureWhite(b + f.groupFar, x, tailY, nullptr, active, -10000);
        ++i;
    }
}

// Draws two measures at one pixel a tick, whatever the play speed. The notes stand still within a
// window, and m_moveUpBaseY moves up a row with each tick of the song.
void CNotePlayfield::DrawMoveUpLanes() {
    if (NoteClockElapsed(m_note.m_clock, &m_animTime, 200)) m_animFrame = (m_animFrame + 1) % 4;
    const int32_t c = int32_t(m_note.m_position);
    const int32_t m = c / 192, m0 = m * 192;
    auto hasMark = [this](int32_t measure) {
        const NotePackage* pkg = m_note.Package(measure, 8);
        if (!pkg || pkg->count == 0) return false;
        // The event three quarters into column 8, at tick 144, marks a measure that belongs to a
        // move-up section.
        const size_t at = size_t(3 * pkg->count / 4);
        return at < pkg->events.size() && pkg->events[at] != 0;
    };
    const bool here = hasMark(m), next = hasMark(m + 1);
    // Without a mark in this measure or the next, nothing is drawn and the line's fields keep
    // their old values.
    if (!here && !next) return;
    int32_t from = m0, to = m0 + 385;
    // The window is the previous and current measure once the song is past tick 95 here, or when
    // the next measure has no mark. Otherwise it is the current and the next. At tick 1000 with a
    // mark in measure 5 alone, it starts at 768.
    if (here && (!next || c % 192 > 95)) from = m0 - 192, to = m0 + 193;
    const int32_t rel = c - from;
    // The line shows from 145 to 355 ticks into the window. At 232 ticks in, its base stands at y
    // 421.
    m_note.m_moveUpLineShown = rel > 144 && rel < 356 ? 1 : 0;
    m_note.m_moveUpBaseY = from - c + 192 + 461;
    for (int32_t t = to - 1; t >= from; --t) {
        if (t < 0) continue;
        const int32_t measure = t / 192, tick = t % 192;
        for (int32_t lane = 0; lane < 7; ++lane) {
            const NotePackage* pkg = m_note.Package(measure, lane + 2);
            if (!pkg || pkg->count == 0 || tick % pkg->Spacing() != 0) continue;
            const size_t place = size_t(tick / pkg->Spacing());
            if (place >= pkg->events.size() || pkg->events[place] == 0) continue;
            // This event is the section's mark and not a note to play.
            if (lane == 6 && tick == 144) continue;
            const NotePackage* track = m_note.LaneTrack(measure, lane);
            if (track && track->count > 0) {
                const size_t at = size_t(tick / track->Spacing());
                // Here values of 3 and above hide the note, while DrawLaneNotes hides it for 4
                // alone.
                if (at < track->events.size() && track->events[at] >= 3) continue;
            }
            // The window's first tick stands at y 628 and its last, 384 ticks on, at 244.
            const int32_t y = (from - to + 629) + (to - 1 - t);
            DrawSkinPicture(m_animFrame + (lane == 1 || lane == 4 ? 4 : 0), m_note.m_laneX[size_t(lane)], y, nullptr, 1,
                            0xFFFFFFFFu, -10000);
        }
    }
}

// Replaces one of the stored picture lists. Set numbers other than 2, 3 and 4 go to the first
// list.
void CNotePlayfield::TakeSkinSet(int set, const std::vector<uint32_t>& pictures) {
    std::vector<uint32_t>& target = set == 2   ? m_noteImageSet2
                                    : set == 3 ? m_noteImageSet3
                                    : set == 4 ? m_secondSkinImages
                                               : m_noteImageSet1;
    // A stored list holds one reference for each picture in it, so the old ones are given back and
    // the new ones counted.
    if (g_pTextureMgr) {
        for (uint32_t picture : target)
            if (picture) g_pTextureMgr->Release(picture);
        for (uint32_t picture : pictures)
            if (picture) g_pTextureMgr->AddRef(picture);
    }
    target = pictures;
    // The active list is a copy without references of its own. While set 1 is in use it must
    // follow the change, or it would go on naming pictures released above.
    if (set == 1 && m_imageSet == 0) m_activeNoteImages = m_noteImageSet1;
}

