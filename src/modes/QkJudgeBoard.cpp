/*
 * Turns the current key candidates, the player's input and a bar fraction into textured quads, all
 * sent through one IQkBoardOps. Loading pairs picture names with handle slots, and a slot left at
 * 0 draws nothing. Two flags tie the drawing calls together, so their order within a frame
 * matters. Rows raises m_bBright and DrawJudgeBar clears it, so gauges and banners come out bright
 * only between the two; DrawKeyMode sets the flag that EightDirections reads when key pictures are
 * picked. Beat effects follow the bar fraction, while arrow animation follows the millisecond
 * clock.
 */
#include "modes/QkJudgeBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/d3dx/D3DX.h"
#include "platform/timer/Timer.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/RenderSysD3D.h"
#include "system/Sprite2D.h"
#include "system/SpriteBatch.h"
#include "system/TextureMgr.h"

namespace {

constexpr uint32_t kQkWhite = 0xFFFFFFFFu;
// White at alpha 127 of 255: the top byte is alpha, so the picture keeps its own colours and is
// drawn about half transparent.
constexpr uint32_t kQkHalf = 0x7FFFFFFFu;
// One animation frame per 45 ms.
constexpr float kQkFramesPerMs = 0.022222223f;

// The format must hold exactly one integer conversion. snprintf cuts a name longer than 95
// characters instead of overrunning the buffer.
std::string QkPicName(const char* format, int a) {
    char name[96];
    std::snprintf(name, sizeof name, format, a);
    return name;
}

std::string QkPicName(const char* format, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// 10 - d for the directions 1..9 other than 5; 5 and 0 give 0.
int32_t QkMirror(int32_t d) { return d >= 1 && d <= 9 && d != 5 ? 10 - d : 0; }

// An index outside the family gives handle 0, which Pic skips, so an odd key code leaves a gap in
// the row instead of reading past the array.
template <class A>
uint32_t QkAt(const A& family, int32_t d) {
    return d >= 0 && d < int32_t(family.size()) ? family[size_t(d)] : 0;
}

// In families whose frames count from 1, entry 0 is never loaded, so f = 0 also gives an empty
// picture.
template <class A>
uint32_t QkAt(const A& family, int32_t d, int32_t f) {
    if (d < 0 || d >= int32_t(family.size())) return 0;
    const auto& frames = family[size_t(d)];
    return f >= 0 && f < int32_t(frames.size()) ? frames[size_t(f)] : 0;
}

class QkSpriteBoardOps : public IQkBoardOps {
public:
    explicit QkSpriteBoardOps(CSprite2DEx* sprite) : m_sprite(sprite) {}

    // Position and scale go into the sprite's transform, and the quad itself is drawn at its local
    // origin. All six fields are written on each call, so the scale of one picture can't carry
    // over to the next.
    void Quad(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour, float sx, float sy,
              float px, float py) override {
        if (m_sprite == nullptr) return;
        m_sprite->m_fX = x;
        m_sprite->m_fY = y;
        m_sprite->m_fScaleX = sx;
        m_sprite->m_fScaleY = sy;
        m_sprite->m_fScalePivotX = px;
        m_sprite->m_fScalePivotY = py;
        m_sprite->UpdateTransform();
        m_sprite->DrawQuad(0.0f, 0.0f, picture, rect, colour);
    }
    void Additive(bool on) override {
        // Additive mode adds the source, weighted by its alpha, to what is already on screen.
        // Switching it off returns to the same alpha blend that Begin2D sets.
        if (g_pRenderSys) g_pRenderSys->SetBlendMode(RBF_SRCALPHA, on ? RBF_ONE : RBF_INVSRCALPHA);
    }
    void Begin2D() override {
        if (CSpriteBatch* batch = GetSpriteBatch()) batch->SetQueued(0);
        if (g_pRenderSys == nullptr) return;
        plat::D3DXMATRIX identity;
        plat::D3DXMatrixIdentity(&identity);
        g_pRenderSys->SetViewTransform(&identity);
        uint32_t width = 800, height = 600;
        GetUiScreenSize(&width, &height);
        plat::D3DXMATRIX ortho;
        // Left 0, right width, bottom height and top 0 put the origin in the upper left corner
        // with y growing downwards, one unit per pixel. The board's fixed coordinates rely on
        // this.
        plat::D3DXMatrixOrthoOffCenterLH(&ortho, 0.0f, float(width), float(height), 0.0f, 0.0f, 1024.0f);
        g_pRenderSys->SetProjectionTransform(&ortho);
        g_pRenderSys->SetLighting(0);
        g_pRenderSys->SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
        g_pRenderSys->SetAlphaTest(RCF_ALWAYS, 0);
    }
    void End2D() override {
        // Flushing comes before the state changes, so that quads still held by the batch aren't
        // drawn with lighting on and blending replaced.
        if (CSpriteBatch* batch = GetSpriteBatch()) batch->Flush();
        if (g_pRenderSys == nullptr) return;
        // These are fixed values, not the ones in force before Begin2D; the matrices and the alpha
        // test stay as Begin2D left them.
        g_pRenderSys->SetLighting(1);
        g_pRenderSys->SetBlendMode(RBF_ONE, RBF_ZERO);
    }
    void PictureSize(uint32_t picture, int32_t* width, int32_t* height) override {
        *width = *height = 0;
        if (picture == 0 || g_pTextureMgr == nullptr) return;
        *width = int32_t(g_pTextureMgr->GetImageWidth(picture));
        *height = int32_t(g_pTextureMgr->GetImageHeight(picture));
    }

private:
    CSprite2DEx* m_sprite;
};

}  // namespace

// Pulse and quarter are offset by half a step: the pulse peaks in the middle of each quarter
// number, and the number changes where the pulse is 0. A fraction of 0 gives p = 0.75, pulse 1 and
// quarter 3; a fraction of 0.125 gives p = 0.875, pulse 0 and quarter 0.
QkBarPulse QkBarPulse::Of(float barFraction) {
    QkBarPulse out;
    // NaN or infinity would run through the arithmetic below and make the conversion to an integer
    // undefined.
    if (!std::isfinite(barFraction)) barFraction = 0.0f;
    const float shifted = barFraction + 0.75f;
    // Subtracting the floor keeps p from 0 up to 1 for negative fractions too: -1 gives -0.25,
    // then 0.75.
    out.p = shifted - std::floor(shifted);
    const float u = std::fabs(4.0f * std::fmod(out.p, 0.25f) - 0.5f) * 2.0f;
    // k is about 4.32, chosen so that u = 0.5 gives e = 0.05. The pulse is then 1 - 0.95 cubed,
    // about 0.14, so the light falls off quickly on both sides of a peak.
    static const float k = -1.4427f * std::log(0.05f);
    const float e = std::pow(u, k);
    const float rest = 1.0f - e;
    out.pulse = 1.0f - rest * rest * rest;
    // Adding a half rounds to the nearest boundary, and the modulo wraps the end to the start: p =
    // 0.9 gives 4.1, then 0.1, so quarter 0.
    out.quarter = int32_t(std::fmod(4.0f * out.p + 0.5f, 4.0f));
    return out;
}

// The single list of names and slots, used both for loading and for PictureNames, so the two can't
// drift apart. A new picture needs a slot in Pictures and a visit here.
void CQkJudgeBoard::VisitPictures(Pictures& pics, const std::function<void(const std::string&, uint32_t&)>& visit) {
    visit("JudgeBar.dds", pics.judgeBar);
    visit("JudgeLight.dds", pics.judgeLight);
    visit("JudgeBall.dds", pics.judgeBall);
    // The order fixes the first index of row and longRow: RowBackground takes 0 as the base and 1
    // or 2 as the additive layer.
    const char* rowKinds[3] = {"Normal", "Color", "Light"};
    for (int k = 0; k < 3; ++k)
        for (int h = 0; h < 2; ++h) {
            visit(QkPicName((std::string("SkillBoard_") + rowKinds[k] + "%d.dds").c_str(), h), pics.row[size_t(k)][size_t(h)]);
            visit(QkPicName((std::string("SkillBoard11_") + rowKinds[k] + "%d.dds").c_str(), h),
                  pics.longRow[size_t(k)][size_t(h)]);
        }
    for (int d = 0; d < DIRECTIONS; ++d) {
        const size_t di = size_t(d);
        // Frames are stored under their own number from 1, so lookups add one to a count that
        // starts at 0.
        for (int f = 1; f <= 8; ++f) {
            visit(QkPicName("notes\\normal_%d%d.dds", d, f), pics.normal[di][size_t(f)]);
            visit(QkPicName("notes\\normal_c%d%d.dds", d, f), pics.normalC[di][size_t(f)]);
            visit(QkPicName("notes\\hit_%d%d.dds", d, f), pics.hit[di][size_t(f)]);
            // The 8 is part of the name and comes before direction and frame: direction 4, frame 2
            // is hit_842.dds.
            visit(QkPicName("notes\\hit_8%d%d.dds", d, f), pics.hit8[di][size_t(f)]);
        }
        for (int f = 1; f <= 7; ++f) {
            visit(QkPicName("notes\\push_%d%d.dds", d, f), pics.push[di][size_t(f)]);
            visit(QkPicName("notes\\push_8%d%d.dds", d, f), pics.push8[di][size_t(f)]);
            visit(QkPicName("notes\\push_c%d%d.dds", d, f), pics.pushC[di][size_t(f)]);
            visit(QkPicName("notes\\push_c8%d%d.dds", d, f), pics.pushC8[di][size_t(f)]);
        }
        visit(QkPicName("PetNotes\\PetNormalNormal%d.png", d), pics.petNormal[di]);
        visit(QkPicName("PetNotes\\PetNormalHit%d.png", d), pics.petHit[di]);
        visit(QkPicName("PetNotes\\PetHardNormal%d.png", d), pics.letterNormal[di]);
        visit(QkPicName("PetNotes\\PetHardHit%d.png", d), pics.letterHit[di]);
        // These frames start at 0, unlike the push pictures above, which is why KeyPicture passes
        // L here and L + 1 there.
        for (int f = 0; f <= 6; ++f) {
            visit(QkPicName("PetNotes\\PetNormalPush%d%d.png", d, f), pics.petPush[di][size_t(f)]);
            visit(QkPicName("PetNotes\\PetHardPush%d%d.png", d, f), pics.letterPush[di][size_t(f)]);
        }
    }
    visit("finish move.dds", pics.finish);
    visit("free_style.dds", pics.freeStyle);
    visit("Level.dds", pics.level);
    visit("PETROUND.png", pics.petRound);
    for (int n = 1; n <= 11; ++n) visit(QkPicName("Level_%d.dds", n), pics.levelDigit[size_t(n)]);
    visit("ready.dds", pics.ready);
    visit("start.dds", pics.start);
    for (int n = 1; n <= 3; ++n) visit(QkPicName("start_%d.dds", n), pics.startDigit[size_t(n)]);
    visit("crazy\\level10count_ready.dds", pics.crazyReady);
    visit("crazy\\level10count_start.dds", pics.crazyStart);
    for (int n = 1; n <= 3; ++n) visit(QkPicName("crazy\\level10count_font%d.dds", n), pics.crazyDigit[size_t(n)]);
    visit("crazy\\crazydancetime.dds", pics.crazyTime);
    visit("4key.png", pics.key4);
    visit("8key.png", pics.key8);
    visit("chance.png", pics.chance);
}

std::vector<std::string> CQkJudgeBoard::PictureNames() {
    // The slots are thrown away and only the names kept, so this needs neither a board nor a
    // texture manager.
    Pictures scratch;
    std::vector<std::string> names;
    VisitPictures(scratch, [&](const std::string& name, uint32_t&) { names.push_back(name); });
    return names;
}

CQkJudgeBoard::CQkJudgeBoard(const Loader& loader) {
    m_input.Init();
    // The sprite needs the program's sprite batch; a board without one draws only into a recorder.
    if (GetSpriteBatch() != nullptr) m_sprite = std::make_unique<CSprite2DEx>();
    // The sprite may be null here; the ops then drop quads but still pass on blend and state
    // calls.
    m_spriteOps = std::make_unique<QkSpriteBoardOps>(m_sprite.get());
    m_ops = m_spriteOps.get();
    Load(loader);
}

CQkJudgeBoard::~CQkJudgeBoard() {
    // Only handles that Load took from the texture manager are released; those from a caller's
    // loader are never recorded and stay the caller's business.
    if (g_pTextureMgr != nullptr)
        for (uint32_t handle : m_loaded) g_pTextureMgr->Release(handle);
}

void CQkJudgeBoard::Load(const Loader& loader) {
    if (loader) {
        VisitPictures(m_pics, [&](const std::string& name, uint32_t& slot) { slot = loader(name); });
        return;
    }
    if (g_pTextureMgr == nullptr) return;
    SelectPack(PACK);
    VisitPictures(m_pics, [&](const std::string& name, uint32_t& slot) {
        slot = g_pTextureMgr->Load(name, 1, true, false);
        // A failed load leaves the slot at 0, which simply isn't drawn, and adds nothing to
        // release.
        if (slot != 0) m_loaded.push_back(slot);
    });
}

// The board doesn't own the ops it is given, so they must outlive their use here or be replaced by
// passing null first.
void CQkJudgeBoard::SetOps(IQkBoardOps* ops) { m_ops = ops != nullptr ? ops : m_spriteOps.get(); }

// Without a clock or a local-time service the time is 0, and the animations stand still.
uint32_t CQkJudgeBoard::Now() const {
    if (m_pClock != nullptr) return m_pClock->GetTime();
    const CInstanceMgr* instance = CInstanceMgr::Instance();
    const plat::ILocalTime* local = instance != nullptr ? instance->GetLocalTime() : nullptr;
    return local != nullptr ? local->GetTime() : 0;
}

// The listed sub-modes are fixed to eight directions. The others follow the last DrawKeyMode call,
// so calling it after the rows changes the key pictures only in the next frame.
bool CQkJudgeBoard::EightDirections() const {
    switch (m_nSubMode) {
    case 3:
    case 4:
    case 6:
    case 103:
    case 104:
    case 108: return true;
    default: return m_bEightKeyShown != 0;
    }
}

// Both are copied, so later changes to the caller's records don't show until the next call.
void CQkJudgeBoard::SetState(const std::vector<QkSeqRecord>& candidates, const QkSeqRecord& input) {
    m_candidates = candidates;
    m_input = input;
}

// Returns the first candidate that starts with the keys entered so far: input 4, 6 against {4, 8,
// 6} and {4, 6, 2} gives 1. Index 0 also stands for no match, and an empty input fits the first
// candidate.
uint8_t CQkJudgeBoard::FindMatchingCandidate() const {
    // The clamp keeps the comparison inside the key arrays whatever count the record holds.
    const int32_t k = std::clamp(m_input.count, 0, QkSeqRecord::MAX_KEYS);
    for (size_t j = 0; j < m_candidates.size(); ++j) {
        const QkSeqRecord& c = m_candidates[j];
        if (c.count < k) continue;
        if (std::equal(m_input.keys, m_input.keys + k, c.keys)) return static_cast<uint8_t>(j);
    }
    return 0;
}

void CQkJudgeBoard::Pic(float x, float y, uint32_t picture, uint32_t colour) {
    if (picture != 0) m_ops->Quad(x, y, picture, nullptr, colour, 1.0f, 1.0f, 0.0f, 0.0f);
}

void CQkJudgeBoard::PicScaled(float x, float y, uint32_t picture, uint32_t colour, float scale) {
    if (picture != 0) m_ops->Quad(x, y, picture, nullptr, colour, scale, scale, 0.0f, 0.0f);
}

// The cut keeps the top of the picture, so a growing fill reveals it downwards: a height of 64
// with fill 0.25 draws the upper 16 lines at their normal place.
void CQkJudgeBoard::PicCut(float x, float y, uint32_t picture, uint32_t colour, float fill, float scale) {
    if (picture == 0) return;
    int32_t w = 0, h = 0;
    m_ops->PictureSize(picture, &w, &h);
    const plat::RECT rect{0, 0, w, int32_t(float(h) * std::clamp(fill, 0.0f, 1.0f))};
    m_ops->Quad(x, y, picture, &rect, colour, scale, scale, 0.0f, 0.0f);
}

void CQkJudgeBoard::DrawJudgeBar(float fraction) {
    const QkBarPulse bar = QkBarPulse::Of(fraction);
    const uint32_t colour = m_bBright ? kQkWhite : kQkHalf;
    Pic(391.0f, 356.0f, m_pics.judgeBar, colour);
    // The ball covers 136 pixels as p goes from 0 to 1, in whole pixels: p = 0.5 puts it at 459.
    Pic(391.0f + float(int32_t(136.0f * bar.p)), 356.0f, m_pics.judgeBall, colour);
    // The floor of 0.2 keeps the light at alpha 51 or more between pulses.
    const uint32_t alpha = uint32_t(255.0f * std::max(0.2f, bar.pulse));
    const uint32_t light = alpha << 24 | 0x00FFFFFFu;
    if (m_pics.judgeLight != 0) {
        // In quarter 3, the one around fraction 0, the light also widens to as much as 1.75 times.
        // The pivot at its centre makes it grow equally to both sides.
        if (bar.quarter == 3) {
            int32_t w = 0, h = 0;
            m_ops->PictureSize(m_pics.judgeLight, &w, &h);
            m_ops->Quad(445.0f, 364.0f, m_pics.judgeLight, nullptr, light, 1.0f + 0.75f * bar.pulse, 1.0f,
                        float(w) * 0.5f, float(h) * 0.5f);
        } else {
            Pic(445.0f, 364.0f, m_pics.judgeLight, light);
        }
    }
    // Brightness lasts until this point only; the next Rows call has to raise it again.
    m_bBright = 0;
}

// Each row is a left and a right half. The base is drawn with the normal blend, the coloured layer
// is added on top, and the normal blend is restored for the keys that follow. Rows are 52 pixels
// apart, so row 2 stands at 475.
void CQkJudgeBoard::RowBackground(int32_t row, bool longRow, uint32_t colour, bool light) {
    const auto& pics = longRow ? m_pics.longRow : m_pics.row;
    const float y = float(371 + 52 * row);
    Pic(247.0f, y, pics[0][0], kQkWhite);
    Pic(503.0f, y, pics[0][1], kQkWhite);
    m_ops->Additive(true);
    const auto& layer = pics[light ? 2 : 1];
    Pic(244.0f, y, layer[0], colour);
    Pic(500.0f, y, layer[1], colour);
    m_ops->Additive(false);
}

// Picks the picture for key t by state: waiting, just pressed, or held as hit. A key counts as
// pressed when the input has reached it and its candidate is still matched, so unmatched
// candidates keep their waiting look.
uint32_t CQkJudgeBoard::KeyPicture(const QkSeqRecord& candidate, int32_t t, bool longRows) const {
    const uint32_t now = Now();
    const int32_t d = candidate.keys[t];
    const uint32_t m = 1u << t;
    const bool marked = (candidate.markMask & m) != 0;
    // Letter keys carry codes 10 above their direction, hence d - 10 below: 14 looks up entry 4.
    // Long rows ignore both the letter and the pet masks.
    const bool wasd = !longRows && (candidate.wasdMask & m) != 0;
    const bool pet = !longRows && (candidate.petMask & m) != 0;
    const bool eight = EightDirections();
    if (t < m_input.count && candidate.matched) {
        // Frames since this key was pressed: 100 ms gives 2. The first seven, about 315 ms, play
        // the push animation once.
        const int32_t L = int32_t(float(now - m_input.times[t]) * kQkFramesPerMs);
        if (L < 7) {
            // Eight directions take priority over letter and pet pictures.
            if (eight) return marked ? QkAt(m_pics.pushC8, QkMirror(d), L + 1) : QkAt(m_pics.push8, d, L + 1);
            if (marked) return QkAt(m_pics.pushC, QkMirror(d), L + 1);
            if (wasd) return QkAt(m_pics.letterPush, d - 10, L);
            if (pet) return QkAt(m_pics.petPush, d, L);
            return QkAt(m_pics.push, d, L + 1);
        }
        // Sixteen counts halved give 0 to 7, so each hit picture stays for two counts, about 90
        // ms, and the loop repeats.
        const int32_t g = (L % 16) / 2;
        // The mark no longer matters from here on: a key looked up by its mirrored direction until
        // now uses its own.
        if (eight) return QkAt(m_pics.hit8, d, g + 1);
        if (wasd) return QkAt(m_pics.letterHit, d - 10);
        if (pet) return QkAt(m_pics.petHit, d);
        return QkAt(m_pics.hit, d, g + 1);
    }
    // Waiting keys run on the shared clock, not on a start time of their own, so they all animate
    // in step. At 1000 ms the count is 22, which wraps to 6 and gives frame 4.
    const int32_t g = (int32_t(float(now) * kQkFramesPerMs) % 16) / 2;
    if (marked) return QkAt(m_pics.normalC, QkMirror(d), g + 1);
    if (wasd) return QkAt(m_pics.letterNormal, d - 10);
    if (pet) return QkAt(m_pics.petNormal, d);
    return QkAt(m_pics.normal, d, g + 1);
}

void CQkJudgeBoard::Rows(float fraction, int32_t rows, uint8_t finish, bool longRows) {
    // Raised even when there is no row to draw, because the gauges and the judge bar drawn later
    // read it.
    m_bBright = 1;
    const QkBarPulse bar = QkBarPulse::Of(fraction);
    const uint32_t now = Now();
    const uint32_t a = uint32_t(int32_t(255.0f * bar.pulse)) << 24;
    // With finish set, the colour steps every 100 ms by the clock instead of following the bar:
    // 1250 ms gives 12 % 4 = 0.
    int32_t quarter = finish ? int32_t((now / 100) % 4) : bar.quarter;
    uint32_t colour = 0;
    bool light = false;
    if (!finish) {
        static const uint32_t kRgb[4] = {0x000054u, 0x540000u, 0x005400u, 0xFFFFFFu};
        colour = a | kRgb[quarter];
        light = quarter == 3;
    } else {
        // Steps 0 and 2 have a steady alpha of 200, while the red steps between them fade with the
        // bar pulse.
        colour = quarter == 0 ? 0xC8000054u : quarter == 2 ? 0xC8005400u : (a | 0xFF0000u);
    }
    const int32_t empty = std::clamp(rows, 0, 3);
    // These rows use the ordinary artwork even for long rows; the long one appears only for
    // candidates beyond this count.
    for (int32_t r = 0; r < empty; ++r) RowBackground(r, false, colour, light);
    uint32_t keyColour = kQkWhite;
    if (!m_candidates.empty()) {
        // The first candidate's times[0] starts one fade-in shared by all rows: after 125 ms the
        // alpha is 63, and from 500 ms on the keys are opaque.
        const uint32_t s = now - m_candidates[0].times[0];
        if (s < 500) keyColour = (255u * s / 500u) << 24 | 0x00FFFFFFu;
    }
    const size_t shown = std::min<size_t>(m_candidates.size(), 3);
    for (size_t j = 0; j < shown; ++j) {
        const int32_t row = int32_t(j);
        // Rows below this index already have a background; drawing it again would add the glow
        // twice.
        if (row >= empty) RowBackground(row, longRows, colour, light);
        const QkSeqRecord& c = m_candidates[j];
        const int32_t count = std::clamp(c.count, 0, QkSeqRecord::MAX_KEYS);
        // Centres the 34-pixel key cells on 387, or on 423 for long rows: four keys run from 319
        // to 455.
        const int32_t x0 = (longRows ? 423 : 387) - 17 * count;
        for (int32_t t = 0; t < count; ++t)
            Pic(float(x0 + 34 * t), float(373 + 52 * row), KeyPicture(c, t, longRows), keyColour);
    }
}

void CQkJudgeBoard::DrawRows(float fraction, int32_t rows, uint8_t finish) { Rows(fraction, rows, finish, false); }

void CQkJudgeBoard::DrawLongRows(int32_t level, float fraction, int32_t rows, uint8_t finish) {
    // Below level 10 nothing is drawn and m_bBright isn't raised either.
    if (level >= 10) Rows(fraction, rows, finish, true);
}

void CQkJudgeBoard::Gauge(float x, float y, uint32_t label, float digitX, float digitY, uint32_t digit, float fill) {
    const uint32_t dim = m_bBright ? 0x80C8C8C8u : 0x5C808080u;
    const uint32_t glow = m_bBright ? 0xC8808080u : 0x1E808080u;
    Pic(x, y, label, dim);
    m_ops->Additive(true);
    PicCut(x, y, label, glow, std::min(1.0f, 4.0f * fill / 3.0f));
    m_ops->Additive(false);
    if (digit == 0) return;
    Pic(digitX, digitY, digit, dim);
    m_ops->Additive(true);
    PicCut(digitX, digitY, digit, glow, std::max(0.0f, 4.0f * (fill - 0.75f)));
    m_ops->Additive(false);
}

void CQkJudgeBoard::FreeStyleGauge(float fill) {
    PicScaled(294.0f, 354.0f, m_pics.freeStyle, m_bBright ? 0x3CE6E6E6u : 0x5C808080u, 1.2f);
    m_ops->Additive(true);
    const uint32_t copy = m_bBright ? 0x3CE6E6E6u : 0x1E808080u;
    // Four added copies, each shifted two pixels along one axis, overlap into a thickened glow
    // that is cut to the fill.
    static const float kOffsets[4][2] = {{296.0f, 354.0f}, {292.0f, 354.0f}, {294.0f, 356.0f}, {294.0f, 352.0f}};
    for (const auto& at : kOffsets) PicCut(at[0], at[1], m_pics.freeStyle, copy, fill, 1.2f);
    m_ops->Additive(false);
}

// Finish wins over free style, and free style over the level gauge, so just one of them is drawn.
// A level outside 1 to 11 shows the label without a digit.
void CQkJudgeBoard::DrawLevel(uint8_t freeStyle, int32_t level, float freeFill, uint8_t finish, float levelFill) {
    if (finish) {
        PicScaled(294.0f, 362.0f, m_pics.finish, m_bBright ? kQkWhite : kQkHalf, 1.2f);
    } else if (freeStyle) {
        FreeStyleGauge(freeFill);
    } else {
        Gauge(282.0f, 355.0f, m_pics.level, 331.0f, 346.0f, Digit(level), levelFill);
    }
}

void CQkJudgeBoard::DrawFreeLevel(int32_t level, float freeFill, uint8_t finish) {
    if (finish) {
        PicScaled(294.0f, 354.0f, m_pics.finish, m_bBright ? kQkWhite : kQkHalf, 1.2f);
        return;
    }
    FreeStyleGauge(freeFill);
    const uint32_t colour = m_bBright ? kQkWhite : kQkHalf;
    // The level stands 20 pixels higher than in DrawLevel, leaving room for the free-style gauge
    // below it.
    Pic(282.0f, 335.0f, m_pics.level, colour);
    Pic(331.0f, 326.0f, Digit(level), colour);
}

void CQkJudgeBoard::DrawPetRound(int32_t round, float fill) {
    // Rounds outside 1 to 9 pass digit 0, and Gauge then stops after the label.
    Gauge(262.0f, 355.0f, m_pics.petRound, 348.0f, 346.0f, round >= 1 && round <= 9 ? Digit(round) : 0, fill);
}

// Besides drawing, this sets the flag that EightDirections reads. The white icon names the key
// mode in force and the faded one names the other; an unknown kind changes nothing.
void CQkJudgeBoard::DrawKeyMode(int32_t kind) {
    switch (kind) {
    case 0: Pic(546.0f, 372.0f, m_pics.key4, kQkWhite), m_bEightKeyShown = 0; break;
    case 1: Pic(546.0f, 372.0f, m_pics.key8, kQkHalf), m_bEightKeyShown = 0; break;
    case 2: Pic(546.0f, 374.0f, m_pics.key8, kQkWhite), m_bEightKeyShown = 1; break;
    case 3: Pic(546.0f, 372.0f, m_pics.key4, kQkHalf), m_bEightKeyShown = 1; break;
    default: break;
    }
}

void CQkJudgeBoard::DrawChance(int32_t kind) {
    if (kind == 1) Pic(546.0f, 428.0f, m_pics.chance, kQkHalf);
    if (kind == 2) Pic(546.0f, 428.0f, m_pics.chance, kQkWhite);
}

void CQkJudgeBoard::DrawReady(float) { Pic(270.0f, 290.0f, m_pics.ready, kQkWhite); }
void CQkJudgeBoard::DrawStart(float) { Pic(270.0f, 290.0f, m_pics.start, kQkWhite); }

void CQkJudgeBoard::DrawCountdown(float fraction) {
    const int32_t q = QkBarPulse::Of(fraction).quarter;
    // Quarters 0, 1 and 2 show 3, 2 and 1, and quarter 3 shows nothing, which also keeps the index
    // within the loaded digits.
    if (q < 3) Pic(337.0f, 210.0f, m_pics.startDigit[size_t(3 - q)], kQkWhite);
}

void CQkJudgeBoard::DrawCrazyReady(float) { Pic(270.0f, 226.0f, m_pics.crazyReady, kQkWhite); }
void CQkJudgeBoard::DrawCrazyStart(float) { Pic(270.0f, 226.0f, m_pics.crazyStart, kQkWhite); }

void CQkJudgeBoard::DrawCrazyCountdown(float fraction) {
    const int32_t q = QkBarPulse::Of(fraction).quarter;
    if (q < 3) Pic(337.0f, 210.0f, m_pics.crazyDigit[size_t(3 - q)], kQkWhite);
}

void CQkJudgeBoard::DrawCrazyTime(float) { Pic(170.0f, 10.0f, m_pics.crazyTime, kQkWhite); }

// The draw methods don't call this themselves, so the caller puts them between Begin2D and End2D.
void CQkJudgeBoard::Begin2D() { m_ops->Begin2D(); }
void CQkJudgeBoard::End2D() { m_ops->End2D(); }
