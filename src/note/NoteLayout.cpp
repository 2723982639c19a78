// The playfield's layout: lane positions by key mode, view and pad position, and the key row.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "note/NewNote.h"
#include "note/NoteClock.h"
#include "note/NoteEftMgr.h"
#include "note/NotePlayfield.h"
#include "system/MemReader.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/Sprite2D.h"
#include "system/TextureMgr.h"

namespace {

constexpr int32_t LAYOUT_ZANTU[7] = {8, 36, 58, 86, 118, 146, 168};
constexpr int32_t LAYOUT_CENTRED[7] = {242, 311, 380, 449, 518, 587, 656};
// The centred values less 243, the x SetLaneLayout gives the centred board, so lanes and board
// move together: 242 - 243 = -1. The six-lane pair differs by the same amount.
constexpr int32_t LAYOUT_LEFT[7] = {-1, 68, 137, 206, 275, 344, 413};
constexpr int32_t LAYOUT_MOVEUP[7] = {245, 280, 315, 350, 385, 420, 455};
constexpr int32_t LAYOUT_SIX_CENTRED[7] = {230, 276, 322, 368, 414, 460, 506};
constexpr int32_t LAYOUT_SIX_LEFT[7] = {-13, 33, 79, 125, 171, 217, 263};
constexpr int32_t LAYOUT_LEAN_UP[14] = {152, 146, 180, 184, 288, 402, 476, 512, 506, 520, 549, 628, 632, 676};
constexpr int32_t LAYOUT_LEAN_TILTED[14] = {-101, -107, -73, -59, 35, 149, 223, 269, 263, 277, 306, 385, 389, 433};

}  // namespace

// The first matching case wins, so room kind 2 overrides the key type. Key type 0 in view 1 takes
// the left lanes even when the pad is centred. With no match, the lanes and the board's x both
// stay as they were.
void CNewNote::SetLaneLayout() {
    const int32_t key = m_room.keyType, view = m_room.viewMode;
    const bool upOrDown = view == 0 || view == 2;
    const int32_t* lanes = nullptr;
    int32_t boardX = 0;
    if (m_room.roomKind == 2) {
        lanes = LAYOUT_ZANTU;
    } else if ((key == 0 || key == 2) && upOrDown && m_padCentred) {
        lanes = LAYOUT_CENTRED, boardX = 243;
    } else if (((key == 0 || key == 2) && upOrDown) || (key == 0 && view == 1) || key == 4) {
        lanes = LAYOUT_LEFT;
    } else if (key == 3) {
        lanes = LAYOUT_MOVEUP;
    } else if ((key == 5 || key == 6) && upOrDown && m_padCentred) {
        lanes = LAYOUT_SIX_CENTRED, boardX = 243;
    } else if ((key == 5 || key == 6) && (view == 1 || upOrDown)) {
        lanes = LAYOUT_SIX_LEFT;
    } else if (key == 7 && upOrDown) {
        lanes = LAYOUT_CENTRED, boardX = 243;
    } else if (key == 7 && view == 1) {
        lanes = LAYOUT_LEFT;
    }
    if (!lanes) return;  // key mode 1 or a view above 2 keeps what it had
    for (size_t i = 0; i < 7; ++i) m_laneX[i] = lanes[i];
    m_boardX = boardX;
    if (key == 7) {
        const int32_t* lean = view == 1 ? LAYOUT_LEAN_TILTED : LAYOUT_LEAN_UP;
        for (size_t i = 0; i < 14; ++i) m_leanBase[i] = lean[i];
    }
}

bool CNewNote::ClockElapsed(uint32_t* stamp, uint32_t intervalMs) { return NoteClockElapsed(m_clock, stamp, intervalMs); }

void CNewNote::DrawMoveUpKey() {
    if (m_moveUpLineShown && g_pTextureMgr) {
        const size_t lineIndex = m_moveUpFirstPic + 27;  // "MoveUp_1\\MoveUpJudgeLine.png"
        const uint32_t line = lineIndex < m_boardPics.size() ? m_boardPics[lineIndex] : 0;
        // The crop makes the picture end at row 557, where the key boxes begin, wherever it
        // starts. With a base of 300 it is drawn from row 350 and 207 rows remain. A base of 507
        // or more leaves nothing to draw.
        const plat::RECT crop{0, 0, int32_t(g_pTextureMgr->GetImageWidth(line)), 507 - m_moveUpBaseY};
        if (line && crop.bottom > 0) m_pSprite->DrawQuad(275.0f, float(m_moveUpBaseY + 50), line, &crop, 0xFFFFFFFF);
    }
    // This key type has three idle frames, from index 17 on, so the blink counts to 3 here instead
    // of flipping between two.
    const size_t index = size_t(17 + m_keyBlink);
    if (index < m_keyPictures.size())
        m_pSprite->DrawQuad(275.0f, float(m_moveUpBaseY), m_keyPictures[index], nullptr, 0xFFFFFFFF);
    if (ClockElapsed(&m_keyBlinkTime, 300)) m_keyBlink = (m_keyBlink + 1) % 3;
}

void CNewNote::StartKeyFlashes() {
    // A lane that became pressed since the last frame starts its key's flash (the drum: its one pad).
    std::array<int32_t, 7>& requests = m_pPlayfield->m_lanePressFlash;
    const size_t keys = m_room.keyType == 4 ? 1 : requests.size();
    for (size_t k = 0; k < keys && k < m_keyFlashOn.size(); ++k) {
        if (!requests[k]) continue;
        // Clearing the request makes one press start one flash. A new press during a flash sets it
        // back to frame 0.
        requests[k] = 0;
        m_keyFlashOn[k] = 1;
        m_keyFlashFrame[k] = 0;
        m_keyFlashTime[k] = NoteClockNow(m_clock);
    }
}

void CNewNote::StepKeyFrame(size_t k, bool flashing) {
    if (!flashing) {
        // The blink phase and its timer are shared by the idle keys, so they change picture
        // together, not one by one.
        if (ClockElapsed(&m_keyBlinkTime, 300)) m_keyBlink ^= 1;
        return;
    }
    if (!ClockElapsed(&m_keyFlashTime[k], 50)) return;
    // Five frames of at least 50 ms make a flash of about 250 ms. It ends when the count wraps to
    // 0.
    m_keyFlashFrame[k] = (m_keyFlashFrame[k] + 1) % 5;
    // The narrow-lane room keeps a held key flashing until it is let go.
    const bool held = m_room.roomKind == 2 && m_keyDown[k];
    if (m_keyFlashFrame[k] == 0 && !held) m_keyFlashOn[k] = 0;
}

// Chooses the number of keys, the first x, the step and the y from the key type and view, then
// draws each key's idle or flash picture. The drum and move-up types draw their own key and return
// early.
void CNewNote::DrawKeyRow() {
    if (!m_pSprite) return;
    // Runs before the row can be hidden, so requests are taken and cleared even while the blind
    // item is on.
    StartKeyFlashes();
    if (m_itemKind == 6) return;  // the blind item hides the key row
    const int32_t key = m_room.keyType, view = m_room.viewMode;
    int32_t keys = 0, firstX = 0, step = 0;
    plat::D3DXMATRIX keyZoom;
    bool zoomed = false;
    int32_t y = m_judgeLineY;
    const uint32_t first = m_keyPictures.empty() ? 0 : m_keyPictures[0];
    const int32_t h = first && g_pTextureMgr ? int32_t(g_pTextureMgr->GetImageHeight(first)) : 0;
    static const int32_t kZantuX[7] = {6, 36, 47, 86, 117, 146, 157};
    if (m_room.roomKind == 2) {
        keys = 7;
    } else if (key == 0 || key == 2) {
        keys = 4, step = 69;
        // The row lines up with the lane tables: key 2 of a centred row is at 242 + 2 x 69 = 380,
        // the third value of LAYOUT_CENTRED.
        firstX = (key == 2 || view != 1) && m_padCentred ? 242 : -1;
        // Subtracting the height fixes the bottom edge at row 119: a picture 100 high is drawn
        // from row 19.
        if (key == 2 || view == 0) y = 119 - h;
    } else if (key == 5 || key == 6) {
        keys = 6, step = 46;
        firstX = view != 1 && m_padCentred ? 230 : -13;
        if (view == 0) y = 111 - h;
    } else if (key == 4) {
        // The loose judgement shows the pad's second set: flashes five, idle frames two pictures on.
        const bool flash = m_keyFlashOn[0] != 0, loose = m_judgeBook.Loose();
        const size_t index = flash ? size_t(m_keyFlashFrame[0]) + (loose ? 5 : 0) : size_t(m_keyBlink) + (loose ? 2 : 0);
        const std::vector<uint32_t>& pictures = flash ? m_keyFlashPictures : m_keyPictures;
        const uint32_t picture = index < pictures.size() ? pictures[index] : 0;
        plat::D3DXMATRIX rotation, translation, m;
        plat::D3DXMatrixRotationZ(&rotation, -3.14159265f / 2);
        plat::D3DXMatrixTranslation(&translation, -20.0f, 500.0f, 0.0f);
        // The turn comes first, then the shift, so a point (x, y) goes to (y - 20, 500 - x). The
        // picture's bottom edge at y = 169 therefore lands at x = 149, whatever its height; the
        // reverse order would swing the shift round as well.
        plat::D3DXMatrixMultiply(&m, &rotation, &translation);
        if (picture)
            m_pSprite->DrawQuadTransformed(-51.0f, float(169 - h), picture, nullptr, 0xFFFFFFFF, 0xFFFFFFFF,
                                           0xFFFFFFFF, 0xFFFFFFFF, &m);
        StepKeyFrame(0, flash);
        return;
    } else if (key == 3) {
        DrawMoveUpKey();
        return;
    } else if (key == 7) {
        if (m_pPlayfield && m_pPlayfield->m_leanBusy) return;  // hidden while the lean board turns
        keys = 4, step = 69;
        // The tilted row rides on the centre board and shrinks with it while a turn begins.
        firstX = view == 1 ? (m_pPlayfield ? int32_t(m_pPlayfield->m_leanCentreX) : 0) - 1 : 242;
        y = view == 0 ? 119 - h : view == 1 ? 484 : m_judgeLineY;
        if (view == 1 && m_pPlayfield && m_pPlayfield->m_boardZoomOn && m_pPlayfield->m_boardZoomMode == 1) {
            // Scales about x = 0, so the keys move as well as narrow: with a zoom of -0.25, x =
            // 200 goes to 150.
            plat::D3DXMatrixScaling(&keyZoom, 1.0f + m_pPlayfield->m_boardZoom, 1.0f, 1.0f);
            zoomed = true;
        }
    } else {
        return;  // key mode 1 has no key row
    }
    // The swaying items move the keys of the four-key modes while they run.
    float sway = 0.0f;
    const int32_t item = m_itemKind;
    if ((key == 0 || key == 2) && m_itemStart != 0 && (item == 3 || (key == 0 && (item == 101 || item == 107)))) {
        const uint32_t t = NoteClockNow(m_clock) - m_itemStart;
        // One swing takes about 250 ms and reaches 20 pixels to either side. The phase starts at
        // -30 degrees, where the sine gives -10; the extra 10 of an uncentred pad cancels that, so
        // its row starts in place and sways between -10 and 30.
        sway = 20.0f * std::sin(float(t) * 0.025132742f - 0.5235988f) + (m_padCentred ? 0.0f : 10.0f);
    }
    // The zoom item scales each key of the four-key row about its centre at mid-screen height.
    const bool itemZoom = key == 0 && m_itemStart != 0 && item == 105 && m_room.roomKind != 2;
    const float itemScale = itemZoom ? NoteZoomScale(NoteClockNow(m_clock) - m_itemStart) : 1.0f;
    auto drawKey = [&](float x, uint32_t picture) {
        if (itemZoom) {
            // The centre depends on the key's own x and picture width, so the matrix is built anew
            // for each key.
            const float cx = x + (g_pTextureMgr ? float(g_pTextureMgr->GetImageWidth(picture)) : 0.0f) * 0.5f;
            keyZoom = NoteThrough(cx, 300.0f, NoteScale(itemScale, itemScale, itemScale), cx, 300.0f);
            zoomed = true;
        }
        if (zoomed)
            m_pSprite->DrawQuadTransformed(x, float(y), picture, nullptr, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                           &keyZoom);
        else
            m_pSprite->DrawQuad(x, float(y), picture, nullptr, 0xFFFFFFFF);
    };
    for (int32_t k = 0; k < keys; ++k) {
        const size_t kk = size_t(k);
        const float x = float(m_room.roomKind == 2 ? kZantuX[k] : firstX + step * k) + sway;
        const bool flashing = m_keyFlashOn[kk] != 0;
        // Each key has five flash pictures but only two idle ones: key 3 uses 17 for flash frame 2
        // and 7 for blink 1.
        const size_t index = flashing ? size_t(5 * k + m_keyFlashFrame[kk]) : size_t(2 * k + m_keyBlink);
        const std::vector<uint32_t>& pictures = flashing ? m_keyFlashPictures : m_keyPictures;
        if (index < pictures.size()) drawKey(x, pictures[index]);
        // Stepping after the draw lets the chosen frame reach the screen before the next one
        // replaces it.
        StepKeyFrame(kk, flashing);
    }
}

void CNewNote::DrawWrappedLayer(uint32_t picture, int32_t offset, uint32_t colour) {
    if (!picture || !m_pSprite || !g_pTextureMgr) return;
    const int32_t width = int32_t(g_pTextureMgr->GetImageWidth(picture));
    // The second remainder brings negative offsets into 0 to 599: -50 becomes 550.
    const int32_t off = ((offset % 600) + 600) % 600;
    // Screen rows cut where the texture wraps and where the fade ends.
    std::vector<int32_t> cuts = {0, 200, 600};
    // With off = 100 the cuts are 0, 200, 500 and 600: the strips read texture rows 100 to 300,
    // 300 to 600, then 0 to 100. No strip crosses the wrap.
    if (off != 0) cuts.push_back(600 - off);
    std::sort(cuts.begin(), cuts.end());
    // An offset of 400 puts the wrap at row 200, which is already a cut; without this there would
    // be an empty strip.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const size_t n = cuts.size() - 1;
    const uint32_t alpha = colour >> 24;
    for (size_t i = 0; i < n; ++i) {
        const int32_t top = cuts[i], bottom = cuts[i + 1];
        const int32_t row = (top + off) % 600;
        const plat::RECT source{0, row, width, row + (bottom - top)};
        if (top < 200) {
            // Fades in from transparent at the top of the screen to the board colour at row 200.
            auto fade = [alpha](int32_t y) { return (uint32_t(alpha * uint32_t(y) / 200) << 24) | 0xFFFFFFu; };
            // The fade is worked out per edge, so it stays continuous over a cut inside the top
            // 200 rows. With alpha 200, an edge at row 100 gets 100.
            m_pSprite->DrawQuad4(float(m_boardX), float(top), picture, &source, fade(top), fade(top), fade(bottom),
                                 fade(bottom));
        } else {
            m_pSprite->DrawQuad(float(m_boardX), float(top), picture, &source, colour);
        }
    }
}

void CNewNote::DrawTiltedBoard(int32_t boardIndex) {
    // Maps a transparency of 256 to alpha 255, and 128 to 127, so the value fits the top byte.
    const uint32_t colour = (uint32_t(m_room.transparency) * 255 / 256) << 24 | 0xFFFFFFu;
    const uint32_t layer1 = boardIndex >= 0 && size_t(boardIndex) < m_boardPics.size() ? m_boardPics[size_t(boardIndex)] : 0;
    DrawWrappedLayer(layer1, m_tiltScroll1, colour);
    DrawWrappedLayer(m_boardPics.size() > 2 ? m_boardPics[2] : 0, m_tiltScroll2, colour);
}

void CNewNote::GetSkinPictureSize(int32_t lane, bool flag, plat::RECT* out, int32_t index) const {
    // An index other than -1 overrides the lane and flag. Otherwise lane 2 gives picture 18 with
    // the flag and 8 without.
    if (index == -1) index = flag ? lane + 16 : 4 * lane;
    GetSkinPictureRect(index, out, nullptr);
}

void CNewNote::GetSkinPictureRect(int32_t index, plat::RECT* out, int32_t* count) const {
    // The count is set before any check, so it is 11 even when the picture is missing and the
    // rectangle stays empty.
    if (count) *count = 11;
    if (!out) return;
    const std::vector<uint32_t>& pictures = m_activeNoteImages[0];
    const uint32_t picture = index >= 0 && size_t(index) < pictures.size() ? pictures[size_t(index)] : 0;
    *out = {0, 0, 0, 0};
    if (!picture || !g_pTextureMgr) return;
    out->right = int32_t(g_pTextureMgr->GetImageWidth(picture));
    out->bottom = int32_t(g_pTextureMgr->GetImageHeight(picture));
}

void CNewNote::DrawMoveUpKeyBoxes() {
    if (!m_moveUpBoxesShown || !m_pSprite || m_room.keyType != 3) return;
    auto pic = [this](size_t i) { return m_moveUpFirstPic + i < m_boardPics.size() ? m_boardPics[m_moveUpFirstPic + i] : 0u; };
    static const int32_t kBoxX[6] = {276, 313, 348, 383, 418, 453};
    // Pictures come in pairs, idle then pressed: key 4 held down uses picture 9.
    for (size_t i = 0; i < 6; ++i)
        m_pSprite->DrawQuad(float(kBoxX[i]), 557.0f, pic(i * 2 + (m_keyDown[i] ? 1 : 0)), nullptr, 0xFFFFFFFF);
    static const std::pair<int32_t, size_t> kLabels[5] = {{308, 0}, {448, 0}, {343, 1}, {413, 1}, {378, 2}};
    for (const auto& [x, label] : kLabels) m_pSprite->DrawQuad(float(x), 557.0f, pic(12 + label), nullptr, 0xFFFFFFFF);
    if (m_moveUpLevel >= 1 && m_moveUpLevel <= 3) {
        const uint32_t now = NoteClockNow(m_clock);
        // The two frames share a 500 ms cycle, 250 ms each. Every level has its own pair, so level
        // 3 uses pictures 19 and 20.
        const size_t frame = now % 500 < 250 ? 0 : 1;
        m_pSprite->DrawQuad(488.0f, 335.0f, pic(15 + size_t(m_moveUpLevel - 1) * 2 + frame), nullptr, 0xFFFFFFFF);
    }
}
