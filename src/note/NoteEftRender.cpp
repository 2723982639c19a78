// Drawing of the effect player's slots, and the tilted playfield's camera.
#include <cmath>
#include <string>

#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "system/RenderSysD3D.h"
#include "system/Sprite2D.h"
#include "system/TextureMgr.h"
#include "system/UserSettings.h"

namespace {

constexpr int EFTR_COMBO = 110;
constexpr int EFTR_FINISH = 117;
constexpr int EFTR_REPLAY_FINISH = 118;
constexpr int EFTR_ITEM_A = 135;
constexpr int EFTR_ITEM_B = 141;
constexpr int EFTR_NUMBER = 162;
// Read by frame: the picture appears at double size, shrinks to 1.0 by frame 6, swells to 1.1 and
// settles. EftrPop gives 1.0 outside the table.
constexpr float EFTR_POP[13] = {2.0f, 2.0f, 1.6f, 1.6f, 1.4f, 1.4f, 1.0f, 1.0f, 1.1f, 1.1f, 1.05f, 1.05f, 1.0f};

float EftrPop(int32_t frame) { return frame >= 0 && frame < 13 ? EFTR_POP[frame] : 1.0f; }

// White in ARGB order: alpha climbs through about 40, 50, 70 and 80 percent and is full from frame
// 14 on.
uint32_t EftrPopColor(int32_t frame) {
    if (frame <= 2) return 0x66FFFFFF;
    if (frame <= 4) return 0x7FFFFFFF;
    if (frame <= 6) return 0xB2FFFFFF;
    if (frame <= 13) return 0xCCFFFFFF;
    return 0xFFFFFFFF;
}

uint32_t EftrWidth(uint32_t picture) { return g_pTextureMgr ? g_pTextureMgr->GetImageWidth(picture) : 0; }
uint32_t EftrHeight(uint32_t picture) { return g_pTextureMgr ? g_pTextureMgr->GetImageHeight(picture) : 0; }

// An index outside the list gives 0, which the draw methods take as no picture. This also covers a
// running slot whose list was swapped for a shorter one.
uint32_t EftrPick(const std::vector<uint32_t>& list, int32_t index) {
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : 0;
}

}  // namespace

// x and y name the centre. A 100 by 40 picture at scale 2 about (400, 300) becomes 200 by 80 with
// its corner at (300, 260); the corner goes into the translation, which the scale does not touch.
void CNoteEftMgr::DrawPicture(uint32_t picture, float x, float y, float scale, uint32_t color, float shiftX) {
    if (!picture || !m_pSprite) return;
    const float w = float(EftrWidth(picture)) * scale, h = float(EftrHeight(picture)) * scale;
    plat::D3DXMATRIX m;
    plat::D3DXMatrixIdentity(&m);
    m._11 = scale;
    m._22 = scale;
    m._41 = x - w / 2 + shiftX;
    m._42 = y - h / 2;
    m_pSprite->DrawQuadTransformed(0.0f, 0.0f, picture, nullptr, color, color, color, color, &m);
}

void CNoteEftMgr::DrawSlot(int32_t i, int32_t itemKind, uint32_t itemStart) {
    const Slot& s = m_slots[size_t(i)];
    const std::vector<uint32_t>& list = m_lists[size_t(s.list)];
    const bool laneless = m_room.keyType == 3 || m_room.keyType == 4;
    // Lane 2 with 5 frames per lane at frame 3 takes picture 2 * 5 + 3 = 13.
    const uint32_t picture = EftrPick(list, laneless ? s.frame : s.lane * s.framesPerLane + s.frame);
    float scale = 1.0f;
    uint32_t color = 0xFFFFFFFF;
    float y = s.y;
    if (i >= 111 && i <= 114) {
        scale = EftrPop(s.frame) * 0.8f;
        color = EftrPopColor(s.frame);
        if (m_room.keyType == 6) y += m_room.laneOption2 == 0x1000000 ? -45.0f : 135.0f;
    }
    if (m_room.keyType == 4 && (s.list == 2 || s.list == 13)) scale *= 2.0f;
    if (m_room.roomKind == 2) y += s.list == 2 ? -30.0f : (s.list == 13 ? 8.0f : 0.0f);
    float shift = 0.0f;
    const uint32_t t = Now() - itemStart;
    // A full swing takes 250 ms, since 2 pi / 0.025132742 is 250. At t = 0 the sine is -0.5, so
    // the shift starts at 0; it ranges from -10 to 30.
    if (itemKind == 3 || itemKind == 101) shift = std::sin(float(t) * 0.025132742f - 0.5235988f) * 20.0f + 10.0f;
    if (itemKind == 105) {
        float a;
        // In steps of one second the alpha falls from full to half, holds, rises, holds at full,
        // then falls, holds and rises once more; from 7000 ms it stays full. At t = 500, a is
        // 0.25, flipped to 0.75 below, which gives alpha 191.
        if (t < 1000 || (t >= 4000 && t < 5000)) a = float(t % 2000) * 0.0005f;
        else if ((t >= 2000 && t < 3000) || (t >= 6000 && t < 7000)) a = float((t + 1000) % 2000) * 0.0005f;
        else a = (t < 2000 || (t >= 5000 && t < 6000)) ? 0.5f : 1.0f;
        if (a < 0.5f) a = 1.0f - a;
        // Replaces the alpha, including the one from EftrPopColor, and keeps the colour.
        color = (uint32_t(a * 255.0f) << 24) | (color & 0xFFFFFF);
    }
    DrawPicture(picture, s.x, y, scale, color, shift);
}

void CNoteEftMgr::Render(int32_t itemKind, uint32_t itemStart) {
    if (!m_pSprite) return;
    for (int32_t k = 0; k < 5; ++k) {
        const Slot& s = m_slots[size_t(EFTR_ITEM_A + k)];
        if (s.active) DrawPicture(EftrPick(m_lists[4], k), s.x, s.y, m_itemScale[size_t(k)], 0xFFFFFFFF, 0.0f);
    }
    // One B item shows at a time. The cycle moves on whether or not the next slot is active, so
    // idle items leave a gap.
    if (Elapsed(&m_itemCycleStart, 150)) m_itemCycle = uint8_t(m_itemCycle >= 14 ? 0 : m_itemCycle + 1);
    const Slot& cycled = m_slots[size_t(EFTR_ITEM_B + m_itemCycle)];
    if (cycled.active)
        DrawPicture(EftrPick(m_lists[5], m_itemCycle), cycled.x, cycled.y, m_itemDrawScale[m_itemCycle], 0xFFFFFFFF, 0.0f);

    IRenderSys* render = g_pRenderSys;
    const bool tilted = m_room.viewMode == 1;
    for (int32_t i = 0; i < 168; ++i) {
        const Slot& s = m_slots[size_t(i)];
        // The combo and the endings have their own draw calls after the loop. Because of the last
        // test, nothing above slot 134 is drawn here.
        if (!s.active || i == EFTR_COMBO || i == EFTR_FINISH || i == EFTR_REPLAY_FINISH || i >= EFTR_ITEM_A) continue;
        if (m_holdFrozen && i >= 101 && i <= 107) continue;
        if (render) {
            if (m_room.keyType == 6) render->SetBlendMode(4, 1);
            else if (i < 109) render->SetBlendMode(1, 1);
            else render->SetBlendMode(4, 5);
        }
        // Hits, holds and the release flash lie on the tilted board. The flat viewport and
        // projection must come back straight after the slot, since the other slots and the draws
        // after the loop use screen coordinates.
        if (tilted && i < 110) {
            SetPlayfieldViewport();
            SetupPlayfield3D();
        }
        DrawSlot(i, itemKind, itemStart);
        if (tilted && i < 110) {
            SetFullViewport();
            SetupPlayfieldOrtho();
        }
        if (render) render->SetBlendMode(4, 5);
    }
    DrawEnding();
    DrawNumber();
    DrawCombo();
}

void CNoteEftMgr::DrawEnding() {
    // Relies on Render having tested m_pSprite, which is used below without a check.
    const int32_t slot = m_slots[EFTR_FINISH].active ? EFTR_FINISH : (m_slots[EFTR_REPLAY_FINISH].active ? EFTR_REPLAY_FINISH : -1);
    if (slot < 0) return;
    const Slot& s = m_slots[size_t(slot)];
    const uint32_t picture = EftrPick(m_lists[size_t(s.list)], s.frame);
    if (!picture) return;
    const int32_t w = int32_t(EftrWidth(picture)), h = int32_t(EftrHeight(picture));
    const std::array<int32_t, 50> xs = EndingSweep(w);
    const int32_t left = xs[size_t(std::min(m_endingTicks, 49))] - w;
    m_pSprite->DrawQuad(float(left), float(300 - h / 2), picture, nullptr, 0xFFFFFFFF);
}

void CNoteEftMgr::DrawNumber() {
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t slot = EFTR_NUMBER + 2 * k;
        const Slot& s = m_slots[size_t(slot)];
        if (!s.active) continue;
        // Moves right by 40 a frame and rests at 240 from frame 6 on.
        const float slide = s.frame < 7 ? 40.0f * float(s.frame) : 240.0f;
        const uint32_t picture = EftrPick(m_lists[size_t(s.list)], s.frame);
        if (picture)
            m_pSprite->DrawQuad(s.x - float(EftrWidth(picture)) / 2 + slide, s.y - float(EftrHeight(picture)) / 2,
                                picture, nullptr, 0xFFFFFFFF);
        const std::string digits = std::to_string(m_numberValue < 0 ? 0 : m_numberValue);
        const int32_t count = std::min<int32_t>(int32_t(digits.size()), 4);
        const int32_t base[3] = {170, 170, 170}, grow[3] = {10, 15, 18}, steps[3] = {24, 30, 36};
        // x is the centre of the last digit, and drawing runs leftwards. For kind 0 and value 123,
        // with no centring or slide, it is 170 + 10 * 2 = 190, giving 190, 166 and 142. The cap of
        // 4 affects just this start; longer numbers go on to the left.
        float x = float(base[k] + grow[k] * (count - 1) + (m_padCentre ? 243 : 0)) + slide;
        for (int32_t d = int32_t(digits.size()) - 1; d >= 0; --d, x -= float(steps[k]))
            DrawPicture(EftrPick(m_lists[size_t(s.list + 1)], digits[size_t(d)] - '0'), x, 346.0f, 1.0f, 0xFFFFFFFF, 0.0f);
    }
}

void CNoteEftMgr::DrawCombo() {
    const Slot& s = m_slots[EFTR_COMBO];
    if (!s.active) return;
    const float scale = EftrPop(s.frame) * (m_room.roomKind == 2 ? 0.55f : 0.8f);
    DrawPicture(EftrPick(m_lists[11], s.frame), s.x, s.y, scale, 0xFFFFFFFF, 0.0f);
    const std::string digits = std::to_string(m_comboValue < 0 ? 0 : m_comboValue);
    const int32_t count = std::min<int32_t>(int32_t(digits.size()), 4);
    static const int32_t starts[4] = {170, 190, 215, 240};
    // Value 57 has two digits, so the last is at 190 and the first at 140, before the shifts
    // below.
    float x = float(starts[count - 1]);
    // The shifts match the word's places in ShowCombo: 170 - 102 = 68 and 413 - 170 = 243.
    if (m_room.roomKind == 2) x -= 68.0f;
    else if (m_padCentre) x += 243.0f;
    float y = 346.0f;
    if (m_room.keyType == 3) y = 376.0f;
    else if (m_room.keyType == 4) y -= 35.0f;
    else if (m_room.keyType == 6 && !m_padCentre) y = m_room.laneOption2 == 0x1000000 ? 26.0f : 266.0f;
    for (int32_t d = int32_t(digits.size()) - 1; d >= 0; --d, x -= 50.0f)
        DrawPicture(EftrPick(m_lists[12], digits[size_t(d)] - '0'), x, y, scale, 0xFFFFFFFF, 0.0f);
}

plat::D3DXMATRIX CNoteEftMgr::PlayfieldView() const {
    const bool lean = m_room.roomClass == 4 && m_room.keyType == 7 && m_room.viewMode == 1;
    const float dx = lean ? m_offsets[3] + m_offsets[4] : 0.0f;
    // Eye and target share the same x, so the offset slides the camera sideways without turning
    // it.
    plat::D3DXVECTOR3 eye(155.0f + dx, 564.5f, -450.0f), at(155.0f + dx, -217.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    plat::D3DXMATRIX view;
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    return view;
}

plat::D3DXMATRIX CNoteEftMgr::PlayfieldProjection() const {
    const bool lean = m_room.roomClass == 4 && m_room.keyType == 7 && m_room.viewMode == 1;
    plat::D3DXMATRIX projection;
    // 2.0943952 radians is a vertical angle of 120 degrees.
    plat::D3DXMatrixPerspectiveFovLH(&projection, 2.0943952f, lean ? 0.74f : 0.5f, 1.0f, 20240.0f);
    // Screen y grows downwards.
    projection._21 = -projection._21;
    // D3DX leaves 0 in the other three entries of this row, so this is the one that flips the
    // image.
    projection._22 = -projection._22;
    projection._23 = -projection._23;
    projection._24 = -projection._24;
    return projection;
}

void CNoteEftMgr::SetupPlayfield3D() {
    if (!g_pRenderSys) return;
    const plat::D3DXMATRIX view = PlayfieldView(), projection = PlayfieldProjection();
    g_pRenderSys->SetViewTransform(&view);
    g_pRenderSys->SetProjectionTransform(&projection);
    g_pRenderSys->SetCullMode(2);
}

void CNoteEftMgr::SetupPlayfieldOrtho() {
    if (!g_pRenderSys) return;
    plat::D3DXMATRIX view, projection;
    plat::D3DXMatrixIdentity(&view);
    // Bottom 600 and top 0 put the origin at the top left, so slot positions can be given directly
    // in 800 by 600 screen units.
    plat::D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, 800.0f, 600.0f, 0.0f, -1024.0f, 1024.0f);
    g_pRenderSys->SetViewTransform(&view);
    g_pRenderSys->SetProjectionTransform(&projection);
    g_pRenderSys->SetCullMode(0);
}

void CNoteEftMgr::SetPlayfieldViewport() {
    if (!g_pRenderSys) return;
    const bool lean = m_room.roomClass == 4 && m_room.keyType == 7 && m_room.viewMode == 1;
    plat::D3DVIEWPORT9 vp{};
    // The narrow view spans 135 to 685; the other one uses the whole width.
    vp.X = lean ? 0 : 135;
    vp.Y = 0;
    vp.Width = lean ? 800 : 550;
    vp.Height = 600;
    vp.MinZ = 0.0f;
    vp.MaxZ = 1.0f;
    g_pRenderSys->SetViewport(&vp);
}

void CNoteEftMgr::SetFullViewport() {
    if (!g_pRenderSys) return;
    // Zero-initialised, so X, Y and MinZ are 0 without being set.
    plat::D3DVIEWPORT9 vp{};
    vp.Width = 800;
    vp.Height = 600;
    vp.MaxZ = 1.0f;
    g_pRenderSys->SetViewport(&vp);
}
