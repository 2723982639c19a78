/*
 * Gives a button the motion and dragging of one bubble in a stack, with a child label for its
 * text. UpdateElement drives the motion in steps: a bubble with a leader eases towards a place
 * above it, and one without eases to its home and, when newest, climbs from there in slow rises.
 * HandleDrag sets the pushed flag on a press, and the motion stands still until that flag clears.
 * Create reads the size, folder and font settings, so these come first, and the text calls do
 * nothing before it has made the label.
 */
#include "2DControl/CtlBubbleButton.h"

#include <cmath>

#include "2DControl/CtlHost.h"

namespace Ctl2D {

namespace {

// Text rectangles inside the bubble pictures, by size.
constexpr plat::RECT kBubbleTextRects[CCtlBubbleButton::kSizes] = {
    {63, 48, 109, 64}, {59, 48, 114, 64}, {54, 48, 118, 64}, {50, 48, 122, 64}, {45, 48, 127, 64}, {42, 48, 132, 64},
    {37, 48, 137, 64}, {32, 46, 141, 62}, {39, 41, 134, 73}, {29, 40, 144, 72}, {19, 40, 156, 72},
};
constexpr int32_t kBubbleLineHeight = 16;

plat::D3DXVECTOR2 BubblePoint(const InputEvent& input) {
    return plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input)));
}

}  // namespace

plat::RECT CCtlBubbleButton::TextRect(int32_t size) {
    if (size < 0 || size >= kSizes) size = 0;
    return kBubbleTextRects[size];
}

// Whole lines only: size 7 is 62 - 46 = 16 high and holds one line, size 8 is 73 - 41 = 32 high
// and holds two.
int32_t CCtlBubbleButton::TextLines(int32_t size) {
    const plat::RECT rect = TextRect(size);
    return (rect.bottom - rect.top) / kBubbleLineHeight;
}

// Sizes above 7 keep extra distance: at a display height of 100, size 7 gives 35 and size 10 gives
// 35 + 30 = 65.
float CCtlBubbleButton::FollowOffset() const {
    const float height = static_cast<float>(m_rcDisplay.bottom - m_rcDisplay.top);
    return 0.35f * height + (m_nSize > 7 ? 10.0f * static_cast<float>(m_nSize - 7) : 0.0f);
}

bool CCtlBubbleButton::Create(const char* normal, const char* hover, const char* pushed, const char* focus,
                              const plat::RECT* rect, const char* mask, CCtlBase* parent) {
    if (!CCtlButton::Create(normal, hover, pushed, hover, focus, rect, mask, parent, 1)) return false;
    auto* text = new CCtlLabel();
    text->SetEmoteMode(true);
    text->SetFontName(m_strFace);
    text->SetFontHeight(m_nFontHeight);
    if (m_nFontWeight >= 700) text->SetBold();
    text->SetItalic(m_bItalic != 0);
    text->SetSingleLine(false);
    const plat::RECT textRect = TextRect(m_nSize);
    const std::string empty = m_strFolder + "empty.an";
    // On failure only the label is deleted here; the bubble itself is left to the caller, which
    // detaches and deletes it as CCtlChatBubble::NewBubble does.
    if (!text->Create(empty.c_str(), &textRect, this, -1)) {
        delete text;
        return false;
    }
    m_pText = text;
    m_nMotionTick = m_nRiseTick = CtlNow();
    return true;
}

void CCtlBubbleButton::ShowBubbleWaitingPicture() {
    if (m_pText) m_pText->ShowWaitingPicture();
}

void CCtlBubbleButton::SetBubbleText(const std::string& text) {
    if (m_pText) m_pText->SetText(text);
}

void CCtlBubbleButton::SetBubbleNumber(int32_t number) {
    if (m_pText) m_pText->SetNumber(number);
}

void CCtlBubbleButton::SetBubbleTextColor(uint32_t colour) {
    if (m_pText) m_pText->SetColor(colour);
}

bool CCtlBubbleButton::IsBubbleTextEmpty() const { return m_pText == nullptr || m_pText->GetText().empty(); }

void CCtlBubbleButton::SetBubbleAlign(uint32_t align, uint32_t valign) {
    if (m_pText == nullptr) return;
    m_pText->SetAlign(align);
    m_pText->SetVAlign(valign);
}

void CCtlBubbleButton::SetBubbleSingleLine(bool single) {
    if (m_pText) m_pText->SetSingleLine(single);
}

void CCtlBubbleButton::UpdateElement() {
    const uint32_t now = CtlNow();
    // Position 0 is the newest bubble. The clock counts from the start of the last rise, and the
    // unsigned difference stays right when the tick wraps.
    if (m_nPosition == 0 && m_bSettled && !m_bRising && now - m_nRiseTick >= kRiseTestMs) {
        m_nRiseTick = now;
        m_bRising = 1;
        m_fRise = kRiseDistance;
    }
    if (now - m_nMotionTick >= kMotionStepMs) {
        m_nMotionTick = now;
        if (!m_bPushed) MotionStep();
    }
    CCtlButton::UpdateElement();
}

void CCtlBubbleButton::MotionStep() {
    if (m_pLeader != nullptr) {
        const float targetY = m_pLeader->m_fY - FollowOffset();
        // Each step covers a third of what is left, so a gap of 90 shrinks to 60 and then 40.
        m_fX += (m_pLeader->m_fX - m_fX) / 3.0f;
        m_fY += (targetY - m_fY) / 3.0f;
        return;
    }
    if (!m_bRising) {
        m_fX += (m_fHomeX - m_fX) / 3.0f;
        m_fY += (m_fHomeY - m_fY) / 3.0f;
        m_bSettled = std::fabs(m_fHomeY - m_fY) <= 1.0f ? 1 : 0;
        return;
    }
    // With a rise of -10 a step is -0.625, so sixteen steps complete it.
    m_fY += m_fRise / 16.0f;
    if (std::fabs(m_fHomeY + m_fRise - m_fY) < 0.1f) {
        // The height reached becomes the new home, so the next rise starts from here instead of
        // falling back.
        m_fHomeY = m_fY;
        m_bRising = 0;
        m_fRise = 0.0f;
    }
}

bool CCtlBubbleButton::HandleDrag(const InputEvent& input) {
    const plat::D3DXVECTOR2 point = BubblePoint(input);
    const bool inside = IsInside(point);
    UpdateHover(input, inside);
    if (!(CheckFocus() && (GetCaptureFlag() || inside))) {
        m_bHovered = 0;
        m_bPushed = 0;
        return false;
    }
    switch (input.type) {
    case INPUT_LBUTTON_DOWN:
        if (!inside) return true;
        // Dropping both flags makes a released bubble ease back to its home and settle before it
        // can rise again.
        m_bRising = 0;
        m_bSettled = 0;
        m_bHovered = 0;
        m_bPushed = 1;
        FireListeners2(Listeners<CTL_EVT_LPRESS>(), this, 0);
        SetCaptureFlag(true);
        // Keeping the grab offset stops the bubble jumping to the pointer: grabbed at 110 with its
        // left at 100, it stands at 120 when the pointer reaches 130.
        m_fGrabX = point.x - m_fX;
        m_fGrabY = point.y - m_fY;
        if (ICtlHost* host = GetCtlHost()) host->SetPressTaken(true);
        return true;
    case INPUT_LBUTTON_UP:
        if (m_bPushed) {
            m_bPushed = 0;
            if (GetFocusElement() == this) SetCaptureFlag(false);
            if (inside) FireListeners3(Listeners<CTL_EVT_COMMAND>(), CTL_CMD_CLICK, this, m_nPosition);
        }
        return AfterRelease(inside);
    case INPUT_MOUSE_MOVE:
        if (m_bPushed) {
            m_fX = point.x - m_fGrabX;
            m_fY = point.y - m_fGrabY;
            return true;
        }
        return EnterMove(false);
    default:
        return OtherPointerInput(input, inside);
    }
}

}  // namespace Ctl2D
