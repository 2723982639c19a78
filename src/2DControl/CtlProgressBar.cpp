/*
 * Turns a value in a range into a cut of the foreground picture, and keeps a label on top in step
 * with it. SetPos and SetTarget only store clamped numbers; UpdateElement then adds the step, has
 * Cut trim the foreground and writes the label. The foreground's frames are held here together
 * with their uncut edges, so each cut is worked out from the full picture and not from the
 * previous cut. Whatever replaces the frames must therefore replace the saved edges as well, as
 * TakeForeFrames and SetBarFrame do.
 */
#include "2DControl/CtlProgressBar.h"

#include <cstdarg>
#include <cstdio>

#include "2DControl/CtlLabel.h"
#include "2DControl/EftAnimation.h"
#include "platform/d3dx/D3DX.h"
#include "system/TextureMgr.h"

namespace Ctl2D {

bool CCtlProgressBar::Create(const char* forePicture, const char* backPicture, const plat::RECT* rect,
                             CCtlBase* parent) {
    // The back picture comes first because the size that the foreground and the label share is
    // read from the bar's display rectangle.
    if (!SetPicture(backPicture, rect)) return false;
    const int32_t w = Width();
    const int32_t h = Height();
    const plat::RECT whole{0, 0, w, h};
    m_pFore = new CCtlStatic();
    AddChild(m_pFore);
    if (!m_pFore->Create(forePicture, &whole, nullptr, -1)) return false;
    TakeForeFrames();
    m_pLabel = new CCtlLabel();
    m_pFore->AddChild(m_pLabel);
    if (!m_pLabel->Create(nullptr, &whole, nullptr, -1)) return false;
    return AttachAnimation(backPicture, parent);
}

void CCtlProgressBar::TakeForeFrames() {
    m_frames = m_pFore->GetFrames();
    m_frameLefts.clear();
    m_frameRights.clear();
    m_frameTops.clear();
    m_frameBottoms.clear();
    // Frames without a rectangle of their own still add a 0 to each list, because Cut uses one
    // index for the frames and the four edge lists.
    for (const PicRecord& frame : m_frames) {
        m_frameLefts.push_back(frame.rectSet ? frame.left : 0);
        m_frameRights.push_back(frame.rectSet ? frame.right : 0);
        m_frameTops.push_back(frame.rectSet ? frame.top : 0);
        m_frameBottoms.push_back(frame.rectSet ? frame.bottom : 0);
    }
}

void CCtlProgressBar::SetBarFrame(const PicRecord& frame) {
    m_frames = {frame};
    m_frameLefts = {frame.rectSet ? frame.left : 0};
    m_frameRights = {frame.rectSet ? frame.right : 0};
    m_frameTops = {frame.rectSet ? frame.top : 0};
    m_frameBottoms = {frame.rectSet ? frame.bottom : 0};
    // A width of 0 makes GetBarLength fall back to the control's width.
    m_nBarLength = frame.rectSet ? frame.right - frame.left
                                 : static_cast<int32_t>(g_pTextureMgr ? g_pTextureMgr->GetImageWidth(frame.handle) : 0);
    if (m_pFore != nullptr) m_pFore->SetFrames(m_frames);
    // The new picture is cut at the next update even when the value stays.
    m_nShown = m_nMax + 1;
}

void CCtlProgressBar::SetForeAnimation(const std::string& pictureSet) {
    if (m_pFore == nullptr) return;
    if (CEftAnimation* animation = m_pFore->GetAnimation()) animation->SetAniName(pictureSet);
    TakeForeFrames();
}

bool CCtlProgressBar::HandleInput(const InputEvent& input) {
    const bool hit = HitTest(plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input))));
    UpdateHover(input, hit);
    return hit;
}

std::string CCtlProgressBar::GetText() {
    // An empty range would divide by zero, so the last percentage text is returned unchanged.
    // Otherwise the fraction is dropped: value 2 in the range 0 to 3 gives "66%".
    if (m_nMin != m_nMax) {
        const double percent = static_cast<double>(m_nValue - m_nMin) * 100.0 / static_cast<double>(m_nMax - m_nMin);
        char text[32];
        std::snprintf(text, sizeof(text), "%d%%", static_cast<int32_t>(percent));
        m_strPercent = text;
    }
    return m_strPercent;
}

void CCtlProgressBar::SetTextF(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer results are cut to 1023 characters. The stored text takes precedence over the
    // percentage in UpdateElement for as long as it is not empty.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_strCustom = text;
}

void CCtlProgressBar::SetLabelText(const std::string& text) {
    if (m_pLabel != nullptr) m_pLabel->SetText(text);
    m_bTextFixed = 1;
}

void CCtlProgressBar::SetTarget(int32_t value) {
    // The value itself stays where it is and walks to the target by one step per update, so the
    // step's sign has to point towards the target.
    m_nTarget = value < m_nMin ? m_nMin : (value > m_nMax ? m_nMax : value);
    m_bTargetMode = 1;
}

void CCtlProgressBar::SetPos(int32_t value) {
    m_nValue = value < m_nMin ? m_nMin : (value > m_nMax ? m_nMax : value);
    // A direct position ends a walk to a target and lets the percentage replace a text given to
    // SetLabelText.
    m_bTargetMode = 0;
    m_bTextFixed = 0;
}

void CCtlProgressBar::UpdateElement() {
    CCtlStatic::UpdateElement();
    bool cut = false;
    if (m_bTargetMode) {
        if (m_nValue == m_nTarget) {
            m_bDone = 1;
        } else {
            m_bDone = 0;
            m_nValue += m_nStep;
            // Stops an overshoot at the target. Direction 4 counts down and the others count up:
            // from 95 with step 10 and target 100 the value becomes 105 and is set back to 100.
            if (m_nDirection == 4 ? m_nValue < m_nTarget : m_nValue > m_nTarget) m_nValue = m_nTarget;
            cut = m_nMin != m_nMax;
        }
    } else {
        m_nValue += m_nStep;
        // With a step of 0 and an unchanged value the update ends here, before the cut and the
        // label.
        if (m_nValue == m_nShown) return;
        if (m_nValue > m_nMax) m_nValue = m_nMax;
        // Cut divides by the range, so an empty range must not reach it.
        cut = m_nMin != m_nMax;
    }
    if (cut) {
        Cut(m_bTargetMode != 0);
        m_nShown = m_nValue;
        if (m_pFore != nullptr) {
            // The foreground is a control with its own colour and alpha, so it takes over the
            // bar's at each cut.
            m_pFore->m_fR = m_fR;
            m_pFore->m_fG = m_fG;
            m_pFore->m_fB = m_fB;
            m_pFore->m_fA = m_fA;
        }
    }
    if (m_pLabel == nullptr) return;
    if (!m_strCustom.empty())
        m_pLabel->SetText(m_strCustom);
    else if (!m_bTextFixed && m_nMin != m_nMax)
        m_pLabel->SetText(GetText());
}

void CCtlProgressBar::Cut(bool targetMode) {
    if (m_pFore == nullptr) return;
    const int64_t w = GetBarLength();
    const int64_t h = Height();
    const int64_t d = static_cast<int64_t>(m_nMax) - m_nMin;
    // The products are formed in 64 bits because value times length can exceed 32. For a range of
    // 0 to 200, value 50 and length 120, fill is 30 and rest is 90.
    const int32_t fill = static_cast<int32_t>((static_cast<int64_t>(m_nValue) - m_nMin) * w / d);
    const int32_t rest = static_cast<int32_t>((static_cast<int64_t>(m_nMax) - m_nValue) * w / d);
    const int32_t filledH = static_cast<int32_t>((static_cast<int64_t>(m_nValue) - m_nMin) * h / d);
    const int32_t restH = static_cast<int32_t>((static_cast<int64_t>(m_nMax) - m_nValue) * h / d);
    const int32_t W = static_cast<int32_t>(w);
    const int32_t H = static_cast<int32_t>(h);

    bool framesChanged = false;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        PicRecord& frame = m_frames[i];
        // A frame with no rectangle has no edges to trim; if the first frame is such a one, the
        // control's source rectangle is cut further down.
        if (!frame.rectSet) continue;
        switch (m_nDirection) {
        case 0:
            if (!targetMode) frame.right = m_frameLefts[i] + fill, framesChanged = true;
            break;
        case 1:
            if (!targetMode) frame.left = m_frameLefts[i] + rest, framesChanged = true;
            break;
        case 2:
            if (!targetMode) frame.right = m_frameRights[i] - rest, framesChanged = true;
            break;
        case 3:
            frame.top = m_frameTops[i] + restH;
            framesChanged = true;
            break;
        default:
            break;
        }
    }
    const bool ownRect = !m_frames.empty() && m_frames[0].rectSet;
    if (framesChanged) m_pFore->SetFrames(m_frames);
    if (!ownRect) {
        switch (m_nDirection) {
        case 0: m_pFore->SetSourceRect(0, 0, fill, H); break;
        case 1: m_pFore->SetSourceRect(rest, 0, W, H); break;
        case 2: m_pFore->SetSourceRect(-rest, 0, W - rest, H); break;
        case 3: m_pFore->SetSourceRect(0, filledH, W, H); break;
        case 4:
            if (targetMode) m_pFore->SetSourceRect(0, 0, W, restH);
            break;
        default: break;
        }
        return;
    }
    // Trimming the right or the top edge alone would leave the picture at its old origin. Moving
    // the control by the same amount keeps the right end in place for direction 2 and the bottom
    // for direction 3.
    if (m_nDirection == 2 && !targetMode)
        m_pFore->m_fX = static_cast<float>(m_frameRights[0] - m_frames[0].right);
    else if (m_nDirection == 3)
        m_pFore->m_fY = static_cast<float>(m_frames[0].top - m_frameTops[0]);
}

void CCtlProgressBar::PlayHeadEffect(int32_t effectId, int32_t optionCheck, int32_t renderMode) {
    const int32_t w = Width();
    const int32_t h = Height();
    const int32_t range = m_nMax - m_nMin;
    // An empty range has no end of the fill to show.
    if (range <= 0 || w <= 0 || h <= 0) return;
    plat::D3DXMATRIX view, projection;
    const plat::D3DXVECTOR3 eye(0, 0, -1000), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The projection is as wide as the bar in pixels, so an x offset of 1 is one pixel and 0 is
    // the bar's middle.
    plat::D3DXMatrixOrthoLH(&projection, static_cast<float>(w), static_cast<float>(h), 800.0f, 1200.0f);
    m_headEffect.Play(effectId, optionCheck, renderMode, 1, &view, &projection, nullptr);

    const int32_t half = range / 2;
    const int32_t unit = w / range;
    // With a range of 0 to 100, width 200 and value 75, this gives (75 - 50) * 100 / 50 = 50
    // pixels right of the middle, and the last branch below takes off one unit of 2. A range of 1
    // has a half of 0, so the effect then starts from the middle.
    int32_t x = half != 0 ? (m_nValue - m_nMax / 2) * (w / 2) / half : 0;
    int32_t widen = 0;
    // At either end the effect is pulled inwards and the viewport widened on both sides, which
    // leaves it room beyond the bar's edge. With a unit of 2, the minimum shifts it by 12 pixels
    // and widens each side by 8.
    if (m_nValue == m_nMin) {
        x += unit * 6;
        widen = 4 * unit;
    } else if (m_nValue == m_nMax) {
        x -= unit * 9;
        widen = 4 * unit;
    } else {
        x -= unit;
    }
    m_headEffect.SetTransform(static_cast<float>(x), 0, 0, 0, 0, 0, 1, 1, 1);
    const plat::RECT bar = LocalRectToScreen(plat::RECT{0, 0, w, h});
    m_headEffect.SetViewport(bar.left - widen, bar.top, bar.right + widen, bar.bottom);
}

}  // namespace Ctl2D
