// Note pictures in the three board directions: the direction flip, blinking, the drum board's
// rotation, grey inactive notes, the tilted view's fade band and pieces, the darkness windows and
// the special board, tried in each view's order around the item distortions.
#include <cmath>

#include "note/NewNote.h"
#include "note/NoteClock.h"
#include "note/NotePlayfield.h"
#include "system/Sprite2D.h"
#include "system/TextureMgr.h"

// Used directly as the vertical scale factor in DrawUpOrDown: 1 keeps a note's height, 0 flattens
// it to nothing.
uint8_t g_noteStretchLevel = 0;

namespace {

constexpr float kNoteSpritePi = 3.14159265f;

// Forwards each operation to the engine's sprite, which it does not own. Operations on the sprite
// object do nothing when it is null; the strip operations are static calls and need no sprite.
class SpriteQuadOps : public INoteQuadOps {
public:
    explicit SpriteQuadOps(CSprite2D* sprite) : m_sprite(sprite) {}
    void Quad(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour) override {
        if (m_sprite) m_sprite->DrawQuad(x, y, picture, rect, colour);
    }
    void QuadColors(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1, uint32_t c2,
                    uint32_t c3) override {
        if (m_sprite) m_sprite->DrawQuad4(x, y, picture, rect, c0, c1, c2, c3);
    }
    void QuadTransformed(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1,
                         uint32_t c2, uint32_t c3, const plat::D3DXMATRIX& m) override {
        if (m_sprite) m_sprite->DrawQuadTransformed(x, y, picture, rect, c0, c1, c2, c3, &m);
    }
    void Strips(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1,
                uint32_t c2, uint32_t c3, const plat::D3DXMATRIX& m) override {
        CSprite2D::DrawPictureStrips(count, x, y, picture, rect, c0, c1, c2, c3, &m);
    }
    void StripsFade(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour,
                    float from, float to) override {
        CSprite2D::DrawPictureStripsFaded(count, x, y, picture, rect, colour, from, to);
    }
    void StripsSine(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour,
                    float amplitude, float phase, float period) override {
        CSprite2D::DrawPictureStripsWave(count, x, y, picture, rect, colour, amplitude, phase, period);
    }
    void StripsWindow(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour,
                      float low, float high, const plat::D3DXMATRIX* m) override {
        CSprite2D::DrawPictureStripsClipped(count, x, y, picture, rect, colour, 0.0f, 0.0f, low, high, m);
    }
    void PictureSize(uint32_t picture, int32_t* width, int32_t* height) override {
        *width = *height = 0;
        if (!picture || !g_pTextureMgr) return;
        *width = int32_t(g_pTextureMgr->GetImageWidth(picture));
        *height = int32_t(g_pTextureMgr->GetImageHeight(picture));
    }
    void SetOwnSize(bool on) override {
        if (m_sprite) m_sprite->m_bStretch = on ? 1 : 0;
    }

private:
    CSprite2D* m_sprite;
};

// Alpha of row r of the tilted view's fade band (rows 0..200).
uint32_t NoteBandAlpha(int32_t r) { return uint32_t(r * 255 / 200); }
// Replaces the colour's own alpha. The alpha must not exceed 255; row 100 of the band, for
// example, gives 100 * 255 / 200 = 127.
uint32_t NoteWithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | alpha << 24; }

}  // namespace

// The sprite pointer is read from the note once, here, so the note must have its sprite before the
// playfield is built and keep it as long as the playfield draws.
CNotePlayfield::CNotePlayfield(CNewNote& note)
    : m_note(note), m_spriteOps(std::make_unique<SpriteQuadOps>(note.m_pSprite.get())) {
    m_ops = m_spriteOps.get();
    const NoteRoomView& room = note.Room();
    // Both option words share one set of bits; DrawDarkness reads the upper 16 of them.
    m_noteOptions = uint32_t(room.laneOption) | uint32_t(room.laneOption2);
    m_itemSlot.fill(0);
    PlaceLeanBoards();
    m_takeItem = [this](int32_t slot) {
        if (slot < 0 || slot > 2) return;
        m_itemSlot[size_t(slot)] = 0;
        m_itemSlotShown[size_t(slot)] = 0;
    };
}

CNotePlayfield::~CNotePlayfield() {
    // The skin's picture sets hold the loaded handles; the active list only copies one of them.
    if (!g_pTextureMgr) return;
    // Each non-zero entry stands for one reference of its own, so a picture listed twice is
    // released twice. Releasing the active list as well would give back references it never took.
    for (const auto* set : {&m_noteImageSet1, &m_noteImageSet2, &m_noteImageSet3, &m_secondSkinImages})
        for (uint32_t picture : *set)
            if (picture) g_pTextureMgr->Release(picture);
}

void CNotePlayfield::SetQuadOps(INoteQuadOps* ops) { m_ops = ops ? ops : m_spriteOps.get(); }

uint32_t CNotePlayfield::Now() const { return NoteClockNow(m_note.m_clock); }

int32_t CNotePlayfield::View() const { return m_note.Room().viewMode; }

bool CNotePlayfield::SpecialBoard() const { return m_note.Room().roomClass == 4 && m_note.Room().keyType == 7; }

void CNotePlayfield::DrawSkinPicture(int32_t index, int32_t x, int32_t y, plat::RECT* rect, int32_t active,
                                     uint32_t colour, int32_t yLimit) {
    DrawSkin(index, x, y, rect, active, colour, yLimit, false);
}

void CNotePlayfield::DrawSkinPictureWhite(int32_t index, int32_t x, int32_t y, plat::RECT* rect, int32_t active,
                                          int32_t yLimit) {
    DrawSkin(index, x, y, rect, active, 0xFFFFFFFFu, yLimit, true);
}

void CNotePlayfield::DrawSkin(int32_t index, int32_t x, int32_t y, plat::RECT* rect, int32_t active, uint32_t colour,
                              int32_t yLimit, bool white) {
    if (index < 0) return;
    const int32_t key = m_note.Room().keyType;
    // Three groups follow each other from bodyFrom: body, near end, far end. With key type 4 they
    // are 12 to 19, 20 to 27 and 28 to 35; with 5 or 6 they begin at 24, 48 and 72; otherwise at
    // 16, 32 and 48.
    int32_t bodyFrom = 16, groupSize = 16;
    if (key == 4) bodyFrom = 12, groupSize = 8;
    else if (key == 5 || key == 6) bodyFrom = 24, groupSize = 24;
    const bool isBody = index >= bodyFrom && index < bodyFrom + groupSize;
    const bool isNear = index >= bodyFrom + groupSize && index < bodyFrom + 2 * groupSize;
    const bool isFar = index >= bodyFrom + 2 * groupSize && index < bodyFrom + 3 * groupSize;
    const std::vector<uint32_t>* table = &m_activeNoteImages;
    int64_t at = index;
    // The special index itself stays in the active table, and the second table begins just after
    // it: with a special index of 0, index 17 reads entry 16. White draws below 16 stay in the
    // active table too. The group flags above come from the original index, whichever table is
    // used.
    if (SpecialBoard() && index != m_specialSkinIndex && (!white || index >= 16)) {
        table = &m_secondSkinImages;
        at = int64_t(index) - m_specialSkinIndex - 1;
    }
    // An index outside the table becomes picture 0, which DrawNoteSprite ignores.
    const uint32_t picture = at >= 0 && size_t(at) < table->size() ? (*table)[size_t(at)] : 0;
    DrawNoteSprite(float(x), float(y), picture, rect, isBody, isNear, isFar, yLimit, active, colour);
}

void CNotePlayfield::DrawNoteSprite(float x, float y, uint32_t picture, plat::RECT* rect, bool isBody,
                                    bool isNearEnd, bool isFarEnd, int32_t yLimit, int32_t active, uint32_t colour) {
    if (picture == 0) return;
    SpriteCall call{};
    call.picture = picture;
    call.isBody = isBody, call.isNearEnd = isNearEnd, call.isFarEnd = isFarEnd;
    call.yLimit = yLimit;
    m_ops->PictureSize(picture, &call.w, &call.hImage);
    // Stands in for a missing rect. It must live until the end of the call, since call.rect may
    // point to it and a body refit writes through that pointer.
    plat::RECT whole{0, 0, call.w, call.hImage};
    call.rect = rect ? rect : &whole;
    const float origin = m_note.m_padCentred == 1 ? 243.0f : 0.0f;
    // The factor is 1/69, the lane width: x of -1, 68, 137 and 206 give lanes 0 to 3 when the
    // origin is 0. The added half keeps rounding errors from dropping a note into the lane before.
    call.lane = int32_t((x - origin + 1.0f + 0.5f) * 0.014492754f);
    call.h = float(call.rect->bottom - call.rect->top);
    call.view = View();
    // Outside views 1 and 2 the board runs the other way, so y is mirrored in a height of 600: a
    // 20 high note at 500 goes to 80. This comes before the centre is worked out, which must use
    // the final y.
    if (call.view != 1 && call.view != 2) y = 600.0f - y - call.h;
    call.x = x, call.y = y;
    call.cx = x + float(call.w) / 2.0f, call.cy = y + float(call.hImage) / 2.0f;
    call.dt = Now() - m_note.m_itemStart;
    if (m_blinkNotes) {
        // A triangle wave over 1020 ms: d climbs from 0 to 255, then folds back, 256 becoming 254.
        // As a mask it removes blue, keeps red and alpha and limits green, so white pulses between
        // red and yellow.
        uint32_t d = (Now() % 1020) / 2;
        if (d > 255) d = 510 - d;
        colour &= 0xFFFF0000u | d << 8;
    }
    if (m_note.Room().keyType == 4) {
        // A quarter turn followed by a shift takes a point (x, y) to (y - 20, 500 - x), so (100,
        // 300) lands on (280, 400). Such notes return here, before the grey colour, the
        // distortions and the darkness windows.
        plat::D3DXMATRIX rotation, translation, m;
        plat::D3DXMatrixRotationZ(&rotation, -kNoteSpritePi / 2);
        plat::D3DXMatrixTranslation(&translation, -20.0f, 500.0f, 0.0f);
        plat::D3DXMatrixMultiply(&m, &rotation, &translation);
        m_ops->QuadTransformed(x, y, picture, call.rect, colour, colour, colour, colour, m);
        return;
    }
    // Replaces the whole colour, blinking and alpha included, so it has to follow the blink step.
    if (active == 0) colour = 0xFF808080u;
    call.colour = colour;
    if (call.view == 0 || call.view == 2) DrawUpOrDown(call);
    else if (call.view == 1) DrawTilted(call);
}

void CNotePlayfield::DrawUpOrDown(SpriteCall& call) {
    const Piece whole{call.x, call.y, *call.rect, call.colour, call.colour, false};
    plat::D3DXMATRIX stretch;
    const plat::D3DXMATRIX* ms = nullptr;
    if (m_stretchNext) {
        // Scaling about the picture's middle row keeps the note in place: at level 2 a 20 high
        // picture at y 100 covers 90 to 130. The x of 300 has no effect because x is scaled by 1.
        const float mid = call.y + float(call.hImage) / 2.0f;
        stretch = NoteThrough(300.0f, mid, NoteScale(1.0f, float(g_noteStretchLevel), 1.0f), 300.0f, mid);
        ms = &stretch;
    }
    // Each attempt returns true once it has dealt with the note, so the order here is the order of
    // precedence.
    if (call.view == 0) {
        if (Distort(call, whole, DistortGroup::All)) return;
        if (DrawSpecialBoard(call)) return;
        if (DrawDarkness(call, ms)) return;
        m_ops->Quad(call.x, call.y, call.picture, call.rect, call.colour);
        return;
    }
    // In view 2 the first distortion group wins over darkness, while the second is tried only when
    // no darkness option is set. A stretched note is drawn before the special board gets its turn.
    if (Distort(call, whole, DistortGroup::First)) return;
    if (DrawDarkness(call, ms)) return;
    if (Distort(call, whole, DistortGroup::Second)) return;
    if (ms) {
        m_ops->Strips(1, call.x, call.y, call.picture, call.rect, call.colour, call.colour, call.colour, call.colour,
                      *ms);
        return;
    }
    if (DrawSpecialBoard(call)) return;
    m_ops->Quad(call.x, call.y, call.picture, call.rect, call.colour);
}

void CNotePlayfield::DrawTilted(SpriteCall& call) {
    const int32_t top = int32_t(call.y), bottom = int32_t(call.y + call.h);
    if (bottom < 0) return;
    // A copy, so that the pieces keep the source rows of the undistorted note even if a body refit
    // rewrites call.rect.
    const plat::RECT r = *call.rect;
    const uint32_t c = call.colour, ownAlpha = c >> 24;
    // From row 200 down there is no fade, so the note is drawn in one piece with its own alpha.
    if (top >= 200) {
        const Piece whole{call.x, call.y, r, c, c, false};
        if (Distort(call, whole, DistortGroup::All)) return;
        if (DrawSpecialBoard(call)) return;
        if (DrawDarkness(call, nullptr)) return;
        m_ops->Quad(call.x, call.y, call.picture, call.rect, c);
        return;
    }
    Piece pieces[2];
    int n = 0;
    if (bottom < 200) {
        // Rows above the screen are cut from the source: at y -30 the piece begins 30 rows into
        // the picture and is drawn from row 0 with alpha 0.
        if (call.y < 0)
            pieces[n++] = {call.x, 0.0f, {r.left, r.top - top, r.right, r.bottom}, NoteWithAlpha(c, 0),
                           NoteWithAlpha(c, NoteBandAlpha(bottom)), true};
        else
            pieces[n++] = {call.x, call.y, r, NoteWithAlpha(c, NoteBandAlpha(top)),
                           NoteWithAlpha(c, NoteBandAlpha(bottom)), true};
    } else {
        // The note crosses row 200 and is split there. At y 150 with height 100, source rows 0 to
        // 50 fade from alpha 191 to the note's own alpha, and rows 50 to 100 are drawn plainly
        // from row 200.
        if (call.y < 0)
            pieces[n++] = {call.x, 0.0f, {r.left, r.top - top, r.right, r.top - top + 200}, NoteWithAlpha(c, 0),
                           NoteWithAlpha(c, ownAlpha), true};
        else
            pieces[n++] = {call.x, call.y, {r.left, r.top, r.right, r.top - top + 200},
                           NoteWithAlpha(c, NoteBandAlpha(top)), NoteWithAlpha(c, ownAlpha), true};
        pieces[n++] = {call.x, 200.0f, {r.left, r.top - top + 200, r.right, r.bottom}, c, c, false};
    }
    for (int i = 0; i < n; ++i) {
        Piece& p = pieces[i];
        // A distortion covers one piece, so the loop goes on to the next. The special board and
        // darkness draw from the whole call, so they end the loop; going on would draw the note a
        // second time.
        if (Distort(call, p, DistortGroup::All)) continue;
        if (DrawSpecialBoard(call)) return;
        if (DrawDarkness(call, nullptr)) return;
        if (p.inBand)
            m_ops->QuadColors(p.x, p.y, call.picture, &p.rect, p.top, p.top, p.bottom, p.bottom);
        else
            m_ops->Quad(p.x, p.y, call.picture, &p.rect, c);
    }
}

bool CNotePlayfield::DrawSpecialBoard(SpriteCall& call) {
    if (!SpecialBoard()) return false;
    const uint32_t c = call.colour;
    if (m_boardSpecialDraw == 1) {
        if (m_boardZoomOn != 0 && m_boardZoomMode == 1) {
            float x = call.x;
            // The four lane positions are pulled inwards before zooming, -1 to 59 and 206 to 166
            // for example, and the scaling is then centred on the shifted picture.
            switch (int32_t(x)) {
            case -1: case 68: x += 60.0f; break;
            case 137: case 206: x -= 40.0f; break;
            default: break;
            }
            const float z = 1.0f + m_boardZoom;
            const float cx = x + float(call.w) / 2.0f;
            m_ops->Strips(1, x, call.y, call.picture, call.rect, c, c, c, c,
                          NoteThrough(cx, call.cy, NoteScale(z, z, 1.0f), cx, call.cy));
        } else {
            m_ops->Quad(call.x, call.y, call.picture, call.rect, c);
        }
        // The request holds for one draw; without a new one the next note takes the reduced form
        // below.
        m_boardSpecialDraw = 0;
        return true;
    }
    const float b = m_boardBodyDraw != 0 ? 1.0f : 0.5f;
    // Shrinks about the picture's centre: one 60 wide at x 100 covers 115 to 145. The height is
    // halved too unless m_boardBodyDraw is set.
    m_ops->Strips(1, call.x, call.y, call.picture, call.rect, c, c, c, c,
                  NoteThrough(call.cx, call.cy, NoteScale(0.5f, b, 1.0f), call.cx, call.cy));
    return true;
}

bool CNotePlayfield::DrawDarkness(SpriteCall& call, const plat::D3DXMATRIX* stretch) {
    const uint32_t options = m_noteOptions & 0xFFFF0000u;
    // False lets the caller try its next way of drawing; every other path claims the note.
    if (options == 0) return false;
    float low = 0, high = 0;
    const int32_t v = call.view;
    // Each option is matched as a single exact bit. Here view 0 keeps rows 250 to 600, the mirror
    // image of view 2's 0 to 350, because view 0 flips y.
    if (options == 65536u) {
        low = 0, high = v == 0 ? 600.0f : v == 2 ? 350.0f : 425.0f;
        if (v == 0) low = 250;
    } else if (options == 1048576u) {
        if (v == 0) low = 0, high = 300;
        else if (v == 2) low = 250, high = float(m_note.m_judgeLineY);
        else low = 275, high = 600;
    } else if (options == 16777216u) {
        if (v == 0) low = 200, high = 450;
        else if (v == 2) low = 150, high = 350;
        else low = 225, high = 425;
    } else {
        return true;  // more than one darkness bit, or another bit: nothing is drawn
    }
    m_ops->StripsWindow(0, call.x, call.y, call.picture, call.rect, call.colour, low, high, stretch);
    return true;
}
