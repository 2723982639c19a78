#include "2DControl/CtlLabel.h"

#include <cstdarg>
#include <cstdio>

#include "2DControl/CtlHost.h"
#include "system/FontMgr.h"

namespace Ctl2D {

namespace {

constexpr uint32_t kBlinkColours[] = {0xFF000000, 0x80000000, 0x00000000, 0x80000000};
constexpr uint32_t kPulseColours[] = {0xFFFF12D7, 0xFFCC1ADE, 0xFF9922E4, 0xFF6629EB, 0xFF3331F1,
                                      0xFF0039F8, 0xFF3331F1, 0xFF6629EB, 0xFF9922E4, 0xFFCC1ADE};

// Bytes of the character at `pos`: two for a lead byte with its trail byte present.
size_t CharSize(const std::string& text, size_t pos) {
    return (static_cast<uint8_t>(text[pos]) & 0x80) != 0 && pos + 1 < text.size() ? 2 : 1;
}

}  // namespace

CCtlLabel::CCtlLabel() : m_strFace("宋体"), m_nLastTick(CtlNow()) {}

bool CCtlLabel::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, int32_t repeat) {
    FetchFont();
    return CCtlStatic::Create(picture, rect, parent, repeat);
}

void CCtlLabel::FetchFont() {
    if (CFontMgr* fonts = CFontMgr::Instance())
        m_hFont = fonts->GetFont(m_strFace.c_str(), 0, m_nFontHeight, m_nFontWeight, m_bItalic != 0);
    m_bFontDirty = 0;
}

int32_t CCtlLabel::TextWidth(const std::string& text) const { return TextWidthOf(m_hFont, text); }

int32_t TextWidthOf(uint32_t font, const std::string& text) {
    int32_t width = 0;
    int32_t height = 0;
    CFontMgr* fonts = CFontMgr::Instance();
    if (fonts == nullptr ||
        fonts->MeasureText(font, text.c_str(), static_cast<int32_t>(text.size()), 0, &width, &height) < 0)
        return static_cast<int32_t>(text.size()) * 6;
    return width;
}

void CCtlLabel::SetText(const std::string& text) {
    m_strText = std::string(m_nIndent, ' ') + text;
    if (m_nShowMode == kModeMarquee) StartMarquee();
}

void CCtlLabel::SetTextF(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    SetText(buffer);
}

void CCtlLabel::SetNumber(int32_t number) { SetText(std::to_string(number)); }

void CCtlLabel::SetFontName(const std::string& face) {
    if (face == m_strFace) return;
    m_strFace = face;
    m_bFontDirty = 1;
}

void CCtlLabel::SetFontHeight(int32_t height) {
    if (height == m_nFontHeight) return;
    m_nFontHeight = height;
    m_bFontDirty = 1;
}

void CCtlLabel::SetBold() {
    if (m_nFontWeight == 700) return;
    m_nFontWeight = 700;
    m_bFontDirty = 1;
}

void CCtlLabel::SetItalic(bool italic) {
    if ((m_bItalic != 0) == italic) return;
    m_bItalic = italic ? 1 : 0;
    m_bFontDirty = 1;
}

void CCtlLabel::SetShowMode(uint8_t mode) {
    if (mode == kModeMarquee) StartMarquee();
    m_nShowMode = mode;
}

void CCtlLabel::StartMarquee() {
    m_bMarqueePad = 0;
    m_nMarqueePos = 0;
    m_nMarqueeTail = 0;
    m_strMarqueeSrc = m_strText;
    const int32_t width = m_rcDisplay.right - m_rcDisplay.left;
    std::string blanks(1, ' ');
    while (TextWidth(blanks) < width) blanks += ' ';
    m_strMarqueeBlanks = blanks;
    m_strText = blanks;
}

// One character leaves on the left and the same number of bytes comes in on the right, so the
// shown text keeps the width of the blanks. Where a double-byte character would only half fit, a
// pad blank stands in for its first byte until the next step makes room for it whole.
void CCtlLabel::StepMarquee() {
    if (m_strText.empty()) return;
    const size_t removed = CharSize(m_strText, 0);
    m_strText.erase(0, removed);
    size_t need = removed;
    if (m_bMarqueePad) {
        m_strText.pop_back();
        ++need;
        m_bMarqueePad = 0;
    }
    size_t pos = static_cast<size_t>(m_nMarqueePos);
    while (need > 0 && pos < m_strMarqueeSrc.size()) {
        const size_t size = CharSize(m_strMarqueeSrc, pos);
        if (size > need) {
            m_strText += ' ';
            m_bMarqueePad = 1;
            need = 0;
            break;
        }
        m_strText.append(m_strMarqueeSrc, pos, size);
        pos += size;
        need -= size;
    }
    m_nMarqueePos = static_cast<int32_t>(pos);
    if (need == 0) return;
    m_nMarqueeTail += static_cast<int32_t>(need);
    m_strText.append(need, ' ');
    if (m_nMarqueeTail >= static_cast<int32_t>(m_strMarqueeBlanks.size())) {
        m_nMarqueeTail = 0;
        m_nMarqueePos = 0;
        m_strText = m_strMarqueeBlanks;
    }
}

void CCtlLabel::StepShowMode() {
    switch (m_nShowMode) {
    case kModeBlink:
        m_dwColor = kBlinkColours[m_nStep % 4];
        m_nStep = (m_nStep + 1) % 4;
        break;
    case kModePulse:
        m_dwColor = kPulseColours[m_nStep % 10];
        m_nStep = (m_nStep + 1) % 10;
        break;
    case kModeMarquee:
        StepMarquee();
        break;
    case kModeReset:
        m_dwColor = 0xFF000000;
        break;
    default:
        break;
    }
}

void CCtlLabel::UpdateElement() {
    if (m_bFontDirty) FetchFont();
    CCtlStatic::UpdateElement();
    const uint32_t now = CtlNow();
    if (now - m_nLastTick < kStepMs) return;
    m_nLastTick = now;
    StepShowMode();
}

bool CCtlLabel::Render(CCtlBase* parent) {
    if (!CCtlBase::Render(parent)) return false;
    const plat::RECT rect{0, 0, m_rcDisplay.right - m_rcDisplay.left, m_rcDisplay.bottom - m_rcDisplay.top};
    if (m_dwBackColor != 0) FillRect(&rect, m_dwBackColor);
    if (!m_strText.empty())
        DrawText(m_hFont, m_strText.c_str(), static_cast<int32_t>(m_strText.size()), &rect, GetFormat(), m_dwColor);
    return true;
}

bool CCtlLabel::HandleInput(const InputEvent& input) {
    CCtlStatic::HandleInput(input);
    const bool hit = HitTest(plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input))));
    UpdateHover(input, hit);
    if (hit && input.type == INPUT_LBUTTON_DOWN) {
        if (ICtlHost* host = GetCtlHost()) host->SetPressTaken(true);
    }
    // Always let the input reach the controls behind the label.
    return false;
}

bool CCtlLabel2::Create(const char*, const plat::RECT* rect, CCtlBase* parent) {
    return CCtlStatic::Create(nullptr, rect, parent, -1);
}

}  // namespace Ctl2D
