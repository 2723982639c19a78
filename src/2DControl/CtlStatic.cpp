/*
 * Runs a window's background animation and its share of the input. The creators set or expect the
 * picture, build the animation from the picture name and join the parent last, so a failed
 * creation adds no child. Key, wheel and move listeners are told before the hit test; presses need
 * a hit. The animation pointer may be null, which the frame and interval methods accept.
 */
#include "2DControl/CtlStatic.h"

#include "2DControl/CtlHost.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/EftAnimation.h"
#include "system/RuntimeLog.h"

namespace Ctl2D {

bool CCtlStatic::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, int32_t repeat) {
    if (!SetPicture(picture, rect)) return false;
    if (picture != nullptr && !BuildAnimation(picture, repeat)) return false;
    if (parent != nullptr) parent->AddChild(this);
    return true;
}

bool CCtlStatic::AttachAnimation(const char* picture, CCtlBase* parent) {
    if (m_pAnimation != nullptr) {
        // The effect list owns the animation, so the pointer must leave the list before the
        // delete, or the list would delete it a second time.
        m_effects.remove(m_pAnimation);
        delete m_pAnimation;
        m_pAnimation = nullptr;
    }
    if (!BuildAnimation(picture, -1)) return false;
    if (parent != nullptr) parent->AddChild(this);
    return true;
}

bool CCtlStatic::BuildAnimation(const char* picture, int32_t repeat) {
    // An interval of 0 means unset: 0 gives 50 ms per frame, while 80 stays 80.
    const uint32_t interval = m_nDefaultInterval != 0 ? m_nDefaultInterval : kDefaultFrameMs;
    try {
        m_pAnimation = new CEftAnimation(this, interval, picture != nullptr ? picture : "", 0, repeat);
    } catch (const CVogException&) {
        // The constructor threw before the assignment, so m_pAnimation keeps the value it had.
        return false;
    }
    return true;
}

void CCtlStatic::SetFrame(const PicRecord& frame) {
    if (m_pAnimation != nullptr) m_pAnimation->SetFrame(frame);
}

std::vector<PicRecord> CCtlStatic::GetFrames() const {
    return m_pAnimation != nullptr ? m_pAnimation->GetFrames() : std::vector<PicRecord>{};
}

void CCtlStatic::SetFrames(const std::vector<PicRecord>& frames) {
    if (m_pAnimation != nullptr) m_pAnimation->SetFrames(frames);
}

void CCtlStatic::SetAnimationInterval(uint32_t milliseconds) {
    if (m_pAnimation != nullptr) m_pAnimation->SetInterval(milliseconds);
}

void CCtlStatic::RestartAnimation() {
    if (m_pAnimation != nullptr) m_pAnimation->Restart();
}

bool CCtlStatic::HandleInput(const InputEvent& input) {
    CCtlElement* src = this;
    switch (input.type) {
    case INPUT_KEY_DOWN:
        FireListeners3(Listeners<CTL_EVT_KEYDOWN>(), input.param1, input.param2, src);
        // Keys skip the hit test and are reported as not handled.
        return false;
    case INPUT_KEY_UP:
        FireListeners3(Listeners<CTL_EVT_KEYUP>(), input.param1, input.param2, src);
        return false;
    case INPUT_WHEEL:
        // The cast keeps the sign; one notch is 120, so 240 gives 2, -120 gives -1 and 60 gives 0.
        FireListeners2(Listeners<CTL_EVT_WHEEL>(), src, static_cast<int32_t>(input.param2) / 120);
        break;
    case INPUT_MOUSE_MOVE:
        FireListeners3(Listeners<CTL_EVT_MOVE>(), src, InputX(input), InputY(input));
        break;
    default:
        break;
    }
    const bool hit = HitTest(plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input))));
    UpdateHover(input, hit);
    if (!hit) return false;
    if (input.type == INPUT_LBUTTON_DOWN) {
        ICtlHost* host = GetCtlHost();
        // A press already taken is not reported to these listeners, but the wheel-owner press
        // below is still sent.
        if (host == nullptr || !host->IsPressTaken())
            FireListeners3(Listeners<CTL_EVT_STATIC_LPRESS>(), src, InputX(input), InputY(input));
        if (m_bWheelForward && !m_scrollBars.empty()) CallEachListener(Listeners<CTL_EVT_WHEELOWNER_PRESS>(), src);
    }
    return CheckFocus();
}

void CCtlStatic::EnableScrollBarWheel(bool enable) {
    if (!m_bWheelForward) return;
    for (CCtlScrollBar* bar : m_scrollBars) bar->EnableWheel(enable);
}

}  // namespace Ctl2D
