// The item distortions of the notes: each kind's condition, its transform or colour rule, and the
// sprite operation that draws it. Every value comes from the call and the time since the item
// began; nothing is kept between calls.
#include <cmath>

#include "note/NewNote.h"
#include "note/NotePlayfield.h"

namespace {

constexpr float kDistortPi = 3.14159265f;

bool DistortFirstGroup(int32_t kind) { return (kind >= 2 && kind <= 11 && kind != 6); }
bool DistortSecondGroup(int32_t kind) { return kind == 101 || kind == 102 || (kind >= 104 && kind <= 107); }

}  // namespace

plat::D3DXMATRIX NoteTranslate(float x, float y) {
    plat::D3DXMATRIX m;
    plat::D3DXMatrixTranslation(&m, x, y, 0.0f);
    return m;
}

// Moves the from point to the origin, applies middle, then moves the origin to the to point. Equal
// points turn or scale in place; different ones also shift the piece.
plat::D3DXMATRIX NoteThrough(float fromX, float fromY, const plat::D3DXMATRIX& middle, float toX, float toY) {
    plat::D3DXMATRIX a = NoteTranslate(-fromX, -fromY), b = NoteTranslate(toX, toY), t, m;
    plat::D3DXMatrixMultiply(&t, &a, &middle);
    plat::D3DXMatrixMultiply(&m, &t, &b);
    return m;
}

plat::D3DXMATRIX NoteScale(float x, float y, float z) {
    plat::D3DXMATRIX s;
    plat::D3DXMatrixScaling(&s, x, y, z);
    return s;
}

// Shrinks from 1 to 0.5 in the first second, stays there for one, grows back in the third and
// rests at 1 in the fourth; 4000 to 7000 repeats the first three, and 1 holds afterwards. At 500,
// z is 0.25 and the fold makes it 0.75.
float NoteZoomScale(uint32_t dt) {
    float z;
    if (dt < 1000 || (dt >= 4000 && dt < 5000)) z = float(dt % 2000) * 0.0005f;
    else if ((dt >= 2000 && dt < 3000) || (dt >= 6000 && dt < 7000)) z = float((dt + 1000) % 2000) * 0.0005f;
    else if ((dt >= 1000 && dt < 2000) || (dt >= 5000 && dt < 6000)) z = 0.5f;
    else z = 1.0f;
    if (z < 0.5f) z = 1.0f - z;
    return z;
}

// One turn a second, folded so that the picture rocks between -45 and 45 degrees without a jump.
// At 250 ms a is 90 degrees and the result 0. The last eighth returns a itself, which as a
// rotation equals a small negative angle.
float NoteVortexAngle(uint32_t dt) {
    const float a = float(dt % 1000) * 0.0062831854f;
    if (a >= kDistortPi / 4 && a < 3 * kDistortPi / 4) return kDistortPi / 2 - a;
    if (a >= 3 * kDistortPi / 4 && a < 5 * kDistortPi / 4) return a - kDistortPi;
    if (a >= 5 * kDistortPi / 4 && a < 7 * kDistortPi / 4) return 3 * kDistortPi / 2 - a;
    return a;
}

// One swing of 20 pixels to each side takes 250 ms. At dt 0 the phase gives -10, so plusTen starts
// the swing at 0 and moves its range to -10 to 30.
float NoteSway(uint32_t dt, bool plusTen) {
    return 20.0f * std::sin(float(dt) * 0.025132742f - 0.5235988f) + (plusTen ? 10.0f : 0.0f);
}

void CNotePlayfield::StripThrough(const Piece& piece, uint32_t picture, const plat::D3DXMATRIX& m) {
    m_ops->Strips(1, piece.x, piece.y, picture, &piece.rect, piece.top, piece.top, piece.bottom, piece.bottom, m);
}

// Sets the call's rectangle to the new length and draws nothing. The top is chosen so that the
// bottom falls on a multiple of the picture height: with hImage 64 and a body from 100 to 300, 200
// % 64 = 8 gives top 56 and bottom 256.
void CNotePlayfield::RefitBody(SpriteCall& call, float newTop, float newBottom) {
    if (call.hImage <= 0) return;
    const uint32_t len = uint32_t(int32_t(newBottom - newTop));
    const int32_t top = call.hImage - int32_t(len % uint32_t(call.hImage));
    call.rect->top = top;
    call.rect->bottom = top + int32_t(newBottom) - int32_t(newTop);
}

// True means the piece was drawn here; false means it was not. First and Second limit the call to
// that group's kinds, and another group value accepts both.
bool CNotePlayfield::Distort(SpriteCall& call, const Piece& piece, DistortGroup group) {
    const int32_t kind = m_note.m_itemKind;
    const bool first = DistortFirstGroup(kind), second = DistortSecondGroup(kind);
    if ((group == DistortGroup::First && !first) || (group == DistortGroup::Second && !second) || (!first && !second))
        return false;
    const bool timed = m_note.m_itemStart != 0;
    // Wave and Tilt depend on position alone, so they also run with a start time of 0.
    if (kind != 7 && kind != 11 && !timed) return false;
    const bool plain = !call.isBody && !call.isNearEnd && !call.isFarEnd;
    const float x = call.x, y = call.y, h = call.h;
    const float w2 = float(call.w) / 2.0f, h2 = float(call.hImage) / 2.0f;
    const uint32_t dt = call.dt;
    // Rises from 0 to 1 and falls back every second, with the peak at 500.
    const float q = std::sin(float(dt % 1000) * 0.0031415927f);
    const uint32_t c = call.colour;
    switch (kind) {
    case 2: {  // Vortex
        if (!plain) return false;
        plat::D3DXMATRIX r;
        plat::D3DXMatrixRotationZ(&r, NoteVortexAngle(dt));
        StripThrough(piece, call.picture, NoteThrough(call.cx, call.cy, r, call.cx, call.cy));
        return true;
    }
    case 3: case 101:  // Pan, PanB
        StripThrough(piece, call.picture, NoteTranslate(NoteSway(dt, m_note.m_padCentred == 0), 0.0f));
        return true;
    case 107: {  // DiagonalSway
        const float v = NoteSway(dt, m_note.m_padCentred == 0);
        StripThrough(piece, call.picture, NoteTranslate(v, v));
        return true;
    }
    case 4: {  // VariableSpeed
        if (!call.isBody) {
            StripThrough(piece, call.picture, NoteTranslate(0.0f, 20.0f * std::sin((y - 27.0f) * 0.03141593f)));
            return true;
        }
        // Top and bottom take their own offsets, so the body changes length: y 117 and h 100 move
        // the top to 137 and the bottom from 217 to 197, leaving 60.
        const float d = 20.0f * std::sin((y - 67.0f) * 0.03141593f);
        const float e = y + h - 67.0f;
        StripThrough(piece, call.picture, NoteTranslate(0.0f, d));
        RefitBody(call, y + d, e + 20.0f * std::sin(e * 0.03141593f) + 67.0f);
        return true;
    }
    case 5: {  // Flash
        // A triangle over one second: 250 gives 127, 500 gives 255, and 750 gives 382, folded to
        // 128. The AND below keeps the colour and, when c has alpha 255, sets alpha to a.
        uint32_t a = (dt % 1000) * 510 / 1000;
        if (a > 255) a = 510 - a;
        m_ops->Quad(piece.x, piece.y, call.picture, &piece.rect, c & (a << 24 | 0xFFFFFFu));
        return true;
    }
    case 7:  // Wave
        if (call.isBody) {
            m_ops->StripsSine(0, piece.x, piece.y, call.picture, &piece.rect, c, 30.0f, -67.0f, 200.0f);
        } else {
            StripThrough(piece, call.picture, NoteTranslate(30.0f * std::sin((y - 27.0f) * 0.015707964f), 0.0f));
        }
        return true;
    case 8: case 9:  // UpperHide, LowerHide
        m_ops->StripsFade(0, piece.x, piece.y, call.picture, &piece.rect, c, 300.0f, kind == 8 ? 200.0f : 400.0f);
        return true;
    case 10: case 104: {  // ChaosSpeed, ChaosSpeedB
        const int32_t lane = call.lane;
        const float k1 = lane == 0 ? 0.5f : lane == 1 ? 0.0f : lane == 2 ? 0.3f : 1.0f;
        // For lanes 0 to 3 this is 1 + k1, so both ends of a body move by the same factor. A plain
        // lane 0 note at y 200 is 100 past its start line and moves to 250.
        const float k2 = lane == 0 ? 1.5f : lane == 2 ? 1.3f : lane == 3 ? 2.0f : 1.0f;
        plat::D3DXMATRIX m;
        plat::D3DXMatrixIdentity(&m);
        if (!call.isBody) {
            const float d = y - 100.0f;
            if (d > 0) m = NoteTranslate(0.0f, d * k1);
            StripThrough(piece, call.picture, m);
            return true;
        }
        const float d = y - 140.0f;
        float newTop = y;
        if (d > 0) m = NoteTranslate(0.0f, d * k1), newTop = y + d * k1;
        float e = y + h - 139.0f;
        if (e > 0) e *= k2;
        StripThrough(piece, call.picture, m);
        RefitBody(call, newTop, e + 139.0f);
        return true;
    }
    case 11: {  // Tilt
        if (call.view == 0 && y < 27.0f) return false;
        const int32_t lane = call.lane;
        // Lane 0 has slope 0 and stays straight. A plain lane 3 note in view 0 at y 237 shifts
        // (237 - 27) * 3 / 7 = 90 pixels to the left.
        const float f = lane >= 0 && lane <= 3 ? float(lane) / 7.0f : 0.0f;
        float shift = 0.0f;
        if (call.view == 0) {
            if (plain || call.isNearEnd) shift = (y - 27.0f) * f;
            else if (call.isBody) shift = y - 106.0f > 0 ? (y - 106.0f) * f : 0.0f;
            else if (call.yLimit != -10000 && 493 - call.yLimit > 0) shift = float(493 - call.yLimit) * f;
        } else {
            // Outside view 0 the distance is taken from 600 up to the piece's lower edge, so the
            // shift grows towards the top.
            const float g = 600.0f - h - y;
            static const float kTiltBodyCut[4] = {0.0f, 10.0f, 13.0f, 15.0f};
            if (plain || call.isNearEnd) {
                shift = g * f;
            } else if (call.isBody) {
                if (lane >= 1 && lane <= 3) {
                    const float s = g * f - kTiltBodyCut[lane];
                    if (s > 0) shift = s;
                }
            } else if (call.yLimit != -10000 && 493 - call.yLimit > 0) {
                const float d = float(493 - call.yLimit);
                if (lane >= 1 && lane <= 3) shift = (600.0f - h - d) * f - kTiltBodyCut[lane];
                else if (lane >= 4) shift = d;
            }
        }
        StripThrough(piece, call.picture, NoteTranslate(-shift, 0.0f));
        return true;
    }
    case 102: {  // Pulse
        if (call.isBody) {
            const float d = 20.0f * std::sin((y - 67.0f) * 0.03141593f);
            const float e = y + h - 67.0f;
            // The sway of VariableSpeed enters through the target point, so scaling and shifting
            // share one matrix. A body is scaled in width only; its length is left to RefitBody.
            StripThrough(piece, call.picture,
                         NoteThrough(call.cx, call.cy, NoteScale(q, 1.0f, 1.0f), x + w2, y + d + h2));
            RefitBody(call, y + d, e + 20.0f * std::sin(e * 0.03141593f) + 67.0f);
            return true;
        }
        StripThrough(piece, call.picture,
                     NoteThrough(call.cx, call.cy, NoteScale(q, q, q), x + w2,
                                  y + h2 + 20.0f * std::sin((y - 27.0f) * 0.03141593f)));
        return true;
    }
    case 105: {  // Zoom
        const float z = NoteZoomScale(dt);
        // The pivot is the piece's own centre in x but the line y 300 for all pieces, so they draw
        // together: at z 0.5, y 500 comes to 400.
        StripThrough(piece, call.picture, NoteThrough(x + w2, 300.0f, NoteScale(z, z, z), x + w2, 300.0f));
        return true;
    }
    case 106:  // Squash
        if (!plain) return false;
        StripThrough(piece, call.picture,
                     NoteThrough(call.cx, call.cy, NoteScale(1.0f, q, 1.0f), call.cx, call.cy));
        return true;
    default:
        return false;
    }
}
