/*
 * Runs the hover and tooltip timing shared by the controls, and keeps the one focus element, the
 * capture flag and the host pointer. Input handlers pass their hit-test result to UpdateHover,
 * which records where and since when the pointer rests; UpdateElement later turns that into
 * showing or clearing the tip through the host. While the capture flag is set, focus cannot move
 * and other elements get no hover.
 */
#include "2DControl/CtlElement.h"

#include <cstdarg>
#include <cstdio>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlHost.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTipWindow.h"
#include "platform/core/Time.h"
#include "system/InstanceMgr.h"

namespace Ctl2D {

namespace {

CCtlElement* g_pFocusElement = nullptr;
bool g_bCapture = false;
ICtlHost* g_pHost = nullptr;

}  // namespace

void SetCtlHost(ICtlHost* host) { g_pHost = host; }
ICtlHost* GetCtlHost() { return g_pHost; }

CCtlElement* GetFocusElement() { return g_pFocusElement; }

void SetFocusElement(CCtlElement* element) {
    if (!g_bCapture) g_pFocusElement = element;
}

bool GetCaptureFlag() { return g_bCapture; }
void SetCaptureFlag(bool captured) { g_bCapture = captured; }

// The platform clock stands in while the instance or its local time does not exist yet.
uint32_t CtlNow() {
    CInstanceMgr* instance = CInstanceMgr::Instance();
    if (instance != nullptr && instance->GetLocalTime() != nullptr) return instance->GetLocalTime()->GetTime();
    return plat::timeGetTime();
}

CCtlElement::~CCtlElement() {
    // A shown tip sits on the host's tip layer: take it off before it goes.
    if (m_bTipShown && g_pHost != nullptr) g_pHost->ClearTips();
    delete m_pTip;
    m_pTip = nullptr;
    // The global must not outlive the element. Capture goes with it, or SetFocusElement would
    // refuse every later element.
    if (g_pFocusElement == this) {
        g_pFocusElement = nullptr;
        g_bCapture = false;
    }
    std::apply([](auto&... lists) { (FreeListenerVector(lists), ...); }, m_events);
}

void CCtlElement::ReleaseCaptureIfFocus() {
    if (g_bCapture && g_pFocusElement == this) g_bCapture = false;
}

void CCtlElement::Show(bool visible) {
    if (!visible) ReleaseCaptureIfFocus();
    m_bPrevVisible = m_bVisible;
    m_bVisible = visible ? 1 : 0;
}

void CCtlElement::Enable(bool enabled) {
    if (!enabled) ReleaseCaptureIfFocus();
    m_bPrevDisabled = m_bDisabled;
    m_bDisabled = enabled ? 0 : 1;
    // Time hovered before the switch does not count; the delay starts again at the next
    // UpdateHover hit.
    m_nHoverStart = kNoHover;
}

bool CCtlElement::SetTip(CCtlBase* tip) {
    // Passing the current tip again must change nothing, otherwise the window being set would be
    // deleted.
    if (m_pTip != tip) {
        if (m_bTipShown && g_pHost != nullptr) g_pHost->ClearTips();
        m_bTipShown = 0;
        delete m_pTip;
        m_pTip = tip;
    }
    return tip != nullptr;
}

void CCtlElement::ShowTip(bool visible) {
    if (m_pTip != nullptr) m_pTip->Show(visible);
}

void CCtlElement::UpdateHover(const InputEvent& input, bool hit) {
    // Input arriving while the tip is up only drops the hover; the next UpdateElement then clears
    // the tip.
    if (m_bHover && m_bTipShown) {
        m_bHover = 0;
        return;
    }
    if (g_bCapture && g_pFocusElement != this) {
        m_bHover = 0;
        return;
    }
    m_bHover = hit ? 1 : 0;
    if (!hit || m_pTip == nullptr) return;
    float px = static_cast<float>(InputX(input));
    float py = static_cast<float>(InputY(input));
    float w = static_cast<float>(m_pTip->m_rcDisplay.right - m_pTip->m_rcDisplay.left);
    float h = static_cast<float>(m_pTip->m_rcDisplay.bottom - m_pTip->m_rcDisplay.top);
    // The tip flips left at the screen's edge and below the pointer at its top: with px 750 and w
    // 100, 850 passes 800, so x is 650; with py 30 and h 40, y stays 30.
    m_fTipX = px + w >= kScreenWidth ? px - w : px;
    m_fTipY = py - h < 0.0f ? py : py - h;
    m_nHoverStart = CtlNow();
}

void CCtlElement::UpdateElement() {
    if (m_pTip == nullptr) return;
    if (IsDisabled()) {
        m_nHoverStart = kNoHover;
        if (m_bTipShown) {
            if (g_pHost != nullptr) g_pHost->ClearTips();
            m_bTipShown = 0;
        }
        return;
    }
    if (m_bHover) {
        // The unsigned difference stays right when the clock wraps. Each hit restarts the time, so
        // the pointer has to rest for more than 500 ms.
        if (m_nHoverStart != kNoHover && CtlNow() - m_nHoverStart > kTipDelayMs && !m_bTipShown) {
            if (g_pHost != nullptr) g_pHost->ShowTip(m_fTipX, m_fTipY, m_pTip);
            m_bTipShown = 1;
        }
    } else if (m_bTipShown) {
        if (g_pHost != nullptr) g_pHost->ClearTips();
        m_bTipShown = 0;
    }
}

namespace {

// A missing tip, or one of another window kind, gives null, and the callers then do nothing.
CCtlLabel* TipLabelOf(CCtlBase* tip) {
    auto* window = dynamic_cast<CCtlTipWindow*>(tip);
    return window ? window->GetTextLabel() : nullptr;
}

}  // namespace

void CCtlElement::SetTipText(const std::string& text) {
    if (CCtlLabel* label = TipLabelOf(m_pTip)) label->SetText(text);
}

void CCtlElement::SetTipTextF(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 255 bytes plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    SetTipText(buffer);
}

void CCtlElement::SetTipColor(uint32_t argb) {
    if (CCtlLabel* label = TipLabelOf(m_pTip)) label->SetColor(argb);
}

}  // namespace Ctl2D
