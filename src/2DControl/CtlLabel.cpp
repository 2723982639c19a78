/*
 * Draws a text in one of two ways: as a single string, or as wrapped lines with inline pictures
 * laid out when the text is set. Font setters only mark the font as stale, and UpdateElement
 * fetches it before doing anything else. The same update advances blink, pulse or marquee at most
 * once per 250 ms, by changing the colour or the text that Render draws next. Marquee keeps the
 * full text aside and uses the label's text as a moving window, so setting a text restarts it.
 */
#include "2DControl/CtlLabel.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "2DControl/CtlHost.h"
#include "chat/ChatInputRules.h"
#include "system/FontMgr.h"

namespace Ctl2D {

namespace {

// Alpha runs opaque, half, clear, half, so a full blink takes four steps, about one second at 250
// ms each.
constexpr uint32_t kBlinkColours[] = {0xFF000000, 0x80000000, 0x00000000, 0x80000000};
// The colours run to the sixth entry and back again. The end values are not repeated, so the cycle
// wraps without a pause after ten steps.
constexpr uint32_t kPulseColours[] = {0xFFFF12D7, 0xFFCC1ADE, 0xFF9922E4, 0xFF6629EB, 0xFF3331F1,
                                      0xFF0039F8, 0xFF3331F1, 0xFF6629EB, 0xFF9922E4, 0xFFCC1ADE};

constexpr int32_t kLabelEmoteSize = 24;
constexpr uint32_t kLabelSingleLine = 32;
constexpr int32_t kWaitingPictureSize = 50;
constexpr int32_t kWaitingPictureInterval = 200;
constexpr const char* kWaitingPicture = "S_Expression2.an";

// Bytes of the character at `pos`: two for a lead byte with its trail byte present.
size_t CharSize(const std::string& text, size_t pos) {
    // A lead byte that ends the text counts as one byte, so a caller adding this size never moves
    // beyond the end.
    return (static_cast<uint8_t>(text[pos]) & 0x80) != 0 && pos + 1 < text.size() ? 2 : 1;
}

}  // namespace

// Starting the tick at the current time makes the first show-mode step wait a full interval.
CCtlLabel::CCtlLabel() : m_strFace("宋体"), m_nLastTick(CtlNow()) {}

bool CCtlLabel::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, int32_t repeat) {
    // The handle is fetched before the sprite is created, so font settings made before Create are
    // already in it.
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
    // A failed measurement gets the same estimate as a missing font manager: 10 bytes count as 60
    // pixels.
    if (fonts == nullptr ||
        fonts->MeasureText(font, text.c_str(), static_cast<int32_t>(text.size()), 0, &width, &height) < 0)
        return static_cast<int32_t>(text.size()) * 6;
    return width;
}

void CCtlLabel::SetText(const std::string& text) {
    // Emote text is stored without the indent blanks, since the layout works on byte positions in
    // m_strText.
    if (m_bEmoteMode) {
        m_strText = text;
        LayOutEmotes();
    } else {
        m_strText = std::string(m_nIndent, ' ') + text;
    }
    // This has to follow the assignment above, because StartMarquee copies m_strText as the text
    // to scroll and then replaces it with blanks.
    if (m_nShowMode == kModeMarquee) StartMarquee();
}

// Breaks the text into lines no wider than the label, each emote command taking 24 pixels; a
// line takes at least one character or picture, so a label narrower than that still ends.
void CCtlLabel::LayOutEmotes() {
    m_emotes.clear();
    m_lines.clear();
    m_bWaitingPicture = 0;
    std::vector<EmoteMatch> found;
    CChatInputRules::FindEmotes(m_strText, found);
    const int32_t width = m_rcDisplay.right - m_rcDisplay.left;
    size_t next = 0;
    size_t lineStart = 0;
    int32_t lineWidth = 0;
    for (size_t i = 0; i < m_strText.size();) {
        // A command that starts inside one already laid out (a shorter one of the same bytes) is
        // not shown.
        while (next < found.size() && static_cast<size_t>(found[next].first) < i) ++next;
        const bool atEmote = next < found.size() && static_cast<size_t>(found[next].first) == i;
        // The match's last byte is inclusive, hence the extra one.
        const size_t end = atEmote ? static_cast<size_t>(found[next].last) + 1 : i + CharSize(m_strText, i);
        const int32_t step = atEmote ? kLabelEmoteSize : TextWidth(m_strText.substr(i, end - i));
        // The item that does not fit is not consumed: the loop comes back to the same byte on the
        // new line. In a label 60 wide, with 48 used, an emote makes 72, so the line is cut and
        // the emote opens the next one at 24. There i equals lineStart, which stops a second cut
        // and an endless loop.
        if (lineWidth + step > width && i > lineStart) {
            m_lines.push_back(m_strText.substr(lineStart, i - lineStart));
            lineStart = i;
            lineWidth = 0;
            continue;
        }
        if (atEmote) {
            EmoteMatch& match = found[next++];
            // Positions become relative to the line, as RenderEmotes cuts each line on its own: a
            // match at bytes 14 to 16 on a line starting at byte 10 becomes 4 to 6.
            match.first -= static_cast<int32_t>(lineStart);
            match.last -= static_cast<int32_t>(lineStart);
            match.line = static_cast<int32_t>(m_lines.size());
            match.CreatePicture(kLabelEmoteSize, kLabelEmoteSize);
            m_emotes.push_back(std::move(match));
        }
        lineWidth += step;
        i = end;
    }
    // The rest is pushed even when empty, so an empty text still has one line.
    m_lines.push_back(m_strText.substr(lineStart));
}

// The waiting picture stands alone: the pictures of an earlier text would otherwise be drawn in
// its place.
void CCtlLabel::ShowWaitingPicture() {
    if (!m_bEmoteMode) return;
    m_emotes.clear();
    m_lines.clear();
    EmoteMatch waiting;
    waiting.file = kWaitingPicture;
    waiting.interval = kWaitingPictureInterval;
    waiting.CreatePicture(kWaitingPictureSize, kWaitingPictureSize);
    m_emotes.push_back(std::move(waiting));
    // The flag makes RenderEmotes draw just the first picture; LayOutEmotes clears it when the
    // next text is set.
    m_bWaitingPicture = 1;
}

void CCtlLabel::SetTextF(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // The buffer holds 255 bytes of text; anything longer is cut before SetText sees it.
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

// Sets up a scroll from the right edge: the current text becomes the source, and the shown text
// becomes a run of blanks at least as wide as the label. With 6-pixel blanks and a width of 60
// that is 10 blanks. There is at least one blank even for a label of no width, so the window is
// not empty.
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
    // The pad blank is the last byte of the window. Taking it off adds its byte to the room: one
    // byte freed on the left plus the pad makes two, enough for the double-byte character that was
    // waiting.
    if (m_bMarqueePad) {
        m_strText.pop_back();
        ++need;
        m_bMarqueePad = 0;
    }
    size_t pos = static_cast<size_t>(m_nMarqueePos);
    while (need > 0 && pos < m_strMarqueeSrc.size()) {
        const size_t size = CharSize(m_strMarqueeSrc, pos);
        // The position is not advanced here, so the same character is tried again on the next
        // step.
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
    // The tail counts blanks fed in after the source has run out. Once it reaches the window's
    // size, the last character has left on the left and the scroll starts over. With 10 blanks and
    // the source "ab", two steps bring in the letters and ten more push them out, so the twelfth
    // step restarts.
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
        // The step counter is shared with the pulse and is not reset on a mode change, so the
        // remainder keeps it inside this shorter table: step 7 left by a pulse reads entry 3.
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
        // Black is set again on each step, so a colour given by SetColor lasts until the next one
        // at most.
        m_dwColor = 0xFF000000;
        break;
    default:
        break;
    }
}

void CCtlLabel::UpdateElement() {
    // The font comes first, so what follows in this update already works with the new handle.
    if (m_bFontDirty) FetchFont();
    CCtlStatic::UpdateElement();
    if (m_bEmoteMode)
        for (EmoteMatch& match : m_emotes)
            if (match.picture) match.picture->Update();
    const uint32_t now = CtlNow();
    // Emote pictures above advance on each call; only the show modes wait. The tick is set to the
    // present time, so a long gap causes one step and not several.
    if (now - m_nLastTick < kStepMs) return;
    m_nLastTick = now;
    StepShowMode();
}

bool CCtlLabel::Render(CCtlBase* parent) {
    if (!CCtlBase::Render(parent)) return false;
    // Drawing coordinates are relative to the label, so the rectangle starts at 0, 0. A back
    // colour of 0 means no fill.
    const plat::RECT rect{0, 0, m_rcDisplay.right - m_rcDisplay.left, m_rcDisplay.bottom - m_rcDisplay.top};
    if (m_dwBackColor != 0) FillRect(&rect, m_dwBackColor);
    if (m_bEmoteMode) {
        RenderEmotes(rect);
    } else if (!m_strText.empty()) {
        DrawText(m_hFont, m_strText.c_str(), static_cast<int32_t>(m_strText.size()), &rect, GetFormat(), m_dwColor);
    }
    return true;
}

void CCtlLabel::RenderEmotes(const plat::RECT& rect) {
    if (m_bWaitingPicture) {
        if (!m_emotes.empty() && m_emotes.front().picture) {
            m_emotes.front().picture->m_fX = static_cast<float>(rect.left);
            m_emotes.front().picture->m_fY = static_cast<float>(rect.top);
            m_emotes.front().picture->Render(this);
        }
        return;
    }
    int32_t lineHeight = m_nFontHeight;
    int32_t measured = 0;
    // Lines without pictures use the measured height of one wide character, or the font height if
    // measuring fails.
    CFontMgr* fonts = CFontMgr::Instance();
    if (fonts != nullptr && fonts->MeasureText(m_hFont, "国", 2, 0, &measured, &lineHeight) < 0)
        lineHeight = m_nFontHeight;
    // The pictures are stored in line order, so a change of line number marks a new picture line.
    // With a line height of 12 and three such lines, y starts at -(24 - 12) * 2 / 2 = -12.
    int32_t pictureLines = 0;
    for (size_t k = 0; k < m_emotes.size(); ++k)
        if (k == 0 || m_emotes[k].line != m_emotes[k - 1].line) ++pictureLines;
    // A block of picture lines stays centred on the label's first line.
    int32_t y = rect.top - (kLabelEmoteSize - lineHeight) * (pictureLines - 1) / 2;
    size_t item = 0;
    for (size_t index = 0; index < m_lines.size(); ++index) {
        const std::string& line = m_lines[index];
        const int32_t lineIndex = static_cast<int32_t>(index);
        // A line without pictures follows the label's alignment and takes one text line of height.
        // Lines with pictures start at the left edge and take 24 pixels.
        if (item >= m_emotes.size() || m_emotes[item].line != lineIndex) {
            const plat::RECT area{rect.left, y, rect.right, y + lineHeight};
            if (!line.empty())
                DrawText(m_hFont, line.c_str(), static_cast<int32_t>(line.size()), &area, m_nAlign | kLabelSingleLine,
                         m_dwColor);
            y += lineHeight;
            continue;
        }
        int32_t x = rect.left;
        size_t from = 0;
        // The item index moves on across lines and never back, which relies on the emotes being in
        // text order.
        for (; item < m_emotes.size() && m_emotes[item].line == lineIndex; ++item) {
            const EmoteMatch& match = m_emotes[item];
            const size_t upTo = std::min(static_cast<size_t>(match.first), line.size());
            if (upTo > from) {
                const std::string part = line.substr(from, upTo - from);
                const int32_t w = TextWidth(part);
                const plat::RECT area{x, y, x + w, y + kLabelEmoteSize};
                DrawText(m_hFont, part.c_str(), static_cast<int32_t>(part.size()), &area, kLabelSingleLine, m_dwColor);
                x += w;
            }
            if (match.picture) {
                match.picture->m_fX = static_cast<float>(x);
                match.picture->m_fY = static_cast<float>(y);
                match.picture->Render(this);
            }
            // Room is kept even when the picture is missing, matching the 24 pixels the layout
            // counted.
            x += kLabelEmoteSize;
            from = std::min(static_cast<size_t>(match.last) + 1, line.size());
        }
        if (from < line.size()) {
            const plat::RECT area{x, y, rect.right, y + kLabelEmoteSize};
            DrawText(m_hFont, line.c_str() + from, static_cast<int32_t>(line.size() - from), &area, kLabelSingleLine,
                     m_dwColor);
        }
        y += kLabelEmoteSize;
    }
}

bool CCtlLabel::HandleInput(const InputEvent& input) {
    CCtlStatic::HandleInput(input);
    const bool hit = HitTest(plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input))));
    UpdateHover(input, hit);
    // The press is marked as taken although the method returns false, so others can tell that a
    // label was hit.
    if (hit && input.type == INPUT_LBUTTON_DOWN) {
        if (ICtlHost* host = GetCtlHost()) host->SetPressTaken(true);
    }
    // Always let the input reach the controls behind the label.
    return false;
}

bool CCtlLabel2::Create(const char*, const plat::RECT* rect, CCtlBase* parent) {
    // The first argument is not used. The label's own Create is bypassed, and with it the font
    // lookup, since this kind draws no text.
    return CCtlStatic::Create(nullptr, rect, parent, -1);
}

}  // namespace Ctl2D
