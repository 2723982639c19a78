/*
 * Shows a scrolling text log whose lines wrap to the column width and may hold small pictures.
 * Added text is cut into rows, each stored with its pictures, after which the scroll range grows
 * and the bar moves to the end. Scrolling works in pixels, not rows: m_nTopIndex is a pixel
 * offset, because rows with pictures differ in height from plain ones. Drawing and hit testing
 * both walk the row heights from the top to turn that offset into a row. Pinned rows are drawn
 * above the scrolling ones.
 */
#include "2DControl/CtlTextList.h"

#include <algorithm>
#include <string>
#include <utility>

#include "2DControl/CtlScrollBar.h"
#include "chat/ChatInputRules.h"
#include "chat/WordFilter.h"
#include "system/FontMgr.h"

namespace Ctl2D {

namespace {

constexpr uint32_t kSingleLine = 32;

// The colour cycles through the hues every 1530 ms.
uint32_t RainbowColour(uint32_t now) {
    // The cycle has six steps of 255 ms, in each of which one channel rises or falls. For example,
    // t = 300 is step 1 with g = 45, giving red 210, green 255 and blue 0.
    const uint32_t t = now % 1530;
    const uint32_t g = t % 255;
    uint32_t r = 0, gr = 0, b = 0;
    switch (t / 255) {
    case 0: r = 0xff, gr = g, b = 0; break;
    case 1: r = 0xff - g, gr = 0xff, b = 0; break;
    case 2: r = 0, gr = 0xff, b = g; break;
    case 3: r = 0, gr = 0xff - g, b = 0xff; break;
    case 4: r = g, gr = 0, b = 0xff; break;
    default: r = 0xff, gr = 0, b = 0xff - g; break;
    }
    return 0xff000000u | r << 16 | gr << 8 | b;
}

}  // namespace

CCtlTextList::CCtlTextList() {
    m_nRowHeight = 16;
    if (CFontMgr* fonts = CFontMgr::Instance()) m_hDefaultFont = fonts->GetFont("SimSun", 0, 12, 14, false);
}

CCtlTextList::~CCtlTextList() = default;

bool CCtlTextList::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent,
                          const plat::CXmlNode* element) {
    if (!SetPicture(picture, rect)) return false;
    if (element != nullptr && !CreateParts(*element)) return false;
    // The bar must exist before the row area is computed, since its width is taken off the right
    // side.
    if (!CreateScrollBar(nullptr)) return false;
    const int32_t barWidth = m_pScrollBar->m_rcDisplay.right - m_pScrollBar->m_rcDisplay.left;
    m_rcRows = plat::RECT{m_rcSource.left, m_rcSource.top, m_rcSource.right - barWidth, m_rcSource.bottom};
    m_nVisibleHeight = m_rcRows.bottom - m_rcRows.top;
    // The page size is kept at 1 or more even when the rectangle has no height.
    m_pScrollBar->SetPageSize(std::max(m_nVisibleHeight, 1));
    m_pScrollBar->SetLineStep(kLineStep);
    UpdateScrollRange();
    m_pScrollBar->AddPosListener(MakeDelegate<CCtlListCtrl>(this, &CCtlListCtrl::OnScroll));
    return AttachAnimation(picture, parent);
}

int32_t CCtlTextList::LineHeight(int32_t row) const {
    const ListRow* line = GetRow(row);
    // The height depends on the stored pictures, so a change to a row's emotes calls for a new
    // scroll range.
    return line != nullptr && !line->emotes.empty() ? kEmoteSize : m_nRowHeight;
}

int32_t CCtlTextList::ContentHeight() const {
    int32_t height = 0;
    for (int32_t i = 0; i < GetRowCount(); ++i) height += LineHeight(i);
    return height;
}

size_t CCtlTextList::EmoteCount(int32_t row) const {
    const ListRow* line = GetRow(row);
    return line != nullptr ? line->emotes.size() : 0;
}

void CCtlTextList::UpdateScrollRange() {
    if (m_pScrollBar == nullptr) return;
    // The maximum is the content that does not fit: 500 pixels of rows in a 200 pixel area give
    // 300, and content that fits gives 0.
    m_pScrollBar->SetRange(0, std::max(0, ContentHeight() - m_nVisibleHeight));
}

int32_t CCtlTextList::CharWidth(uint32_t font, const char* text, int32_t length) const {
    CFontMgr* fonts = CFontMgr::Instance();
    int32_t width = 0;
    int32_t height = 0;
    if (fonts == nullptr || fonts->MeasureText(font != 0 ? font : m_hDefaultFont, text, length, 0, &width, &height) < 0)
        return length * 6;
    return width;
}

int32_t CCtlTextList::AddText(const char* text, uint32_t font, bool pinned) {
    return AddWrapped(text, font, pinned, false);
}

int32_t CCtlTextList::AddTextKeepFont(const char* text, uint32_t font, bool pinned) {
    return AddWrapped(text, font, pinned, true);
}

// Fills a line item by item, an item being a picture code, a two-byte character or a single byte,
// until one no longer fits. The line is then cut, stored, and the remainder goes through another
// pass. The result is the row of the first line; an empty text still adds one row.
int32_t CCtlTextList::AddWrapped(const char* text, uint32_t font, bool pinned, bool keepFont) {
    const int32_t columnWidth = !m_columns.empty() ? m_columns[0].width : m_rcRows.right - m_rcRows.left;
    std::string rest = CWordFilter::StripLineBreaks(text);
    int32_t firstRow = -1;
    // One line per pass: the rest of a wrapped text is parsed and wrapped again.
    while (true) {
        std::vector<EmoteMatch> codes;
        // Pinned rows are drawn as plain text, so their codes are left unparsed.
        if (m_bEmotes && !pinned) CChatInputRules::FindEmotes(rest, codes);
        std::vector<EmoteMatch> placed;
        size_t nextCode = 0;
        enum class Last { None, Picture, Double, Single } last = Last::None;
        size_t lastStart = 0;
        size_t firstEnd = 0;  // end of the first item: every line takes at least one
        size_t wordStart = 0;
        bool armed = true;
        bool overflow = false;
        int32_t width = 0;
        for (size_t i = 0; i < rest.size();) {
            const unsigned char c = static_cast<unsigned char>(rest[i]);
            if (c == ' ' || c == '\t') {
                // Zero means there is no word start to go back to. A blank arms the search, and
                // the next single-byte character records where its word begins.
                wordStart = 0;
                armed = true;
            } else if (c & 0x80) {
                wordStart = 0;
                // Two-byte text may break before any character, so no word start is kept for it.
                armed = false;
            } else if (armed) {
                wordStart = i;
                armed = false;
            }
            while (nextCode < codes.size() && codes[nextCode].first < static_cast<int32_t>(i)) ++nextCode;
            size_t end = i + 1;
            Last kind = Last::Single;
            int32_t w = 0;
            const bool atCode = nextCode < codes.size() && codes[nextCode].first == static_cast<int32_t>(i) &&
                                codes[nextCode].last >= codes[nextCode].first &&
                                static_cast<size_t>(codes[nextCode].last) < rest.size();
            if (atCode) {
                kind = Last::Picture;
                w = kEmoteSize;
                // The last index of a code is inclusive: a code over bytes 3 to 5 ends at 6.
                end = static_cast<size_t>(codes[nextCode].last) + 1;
            } else if ((c & 0x80) && i + 1 < rest.size()) {
                // A high byte takes the following byte with it, so a character is not split; a
                // high byte at the very end is measured alone.
                kind = Last::Double;
                end = i + 2;
                w = CharWidth(font, rest.data() + i, 2);
            } else {
                w = CharWidth(font, rest.data() + i, 1);
            }
            if (firstEnd == 0) firstEnd = end;
            width += w;
            last = kind;
            lastStart = i;
            // The check comes before the picture is created, so an item that does not fit is not
            // placed on this line.
            if (width > columnWidth) {
                overflow = true;
                break;
            }
            if (atCode) {
                EmoteMatch& code = codes[nextCode++];
                code.CreatePicture(kEmoteSize, kEmoteSize);
                placed.push_back(std::move(code));
            }
            i = end;
        }
        if (!overflow) {
            const int32_t row = AddLine(rest, font, pinned, std::move(placed));
            return firstRow < 0 ? row : firstRow;
        }
        size_t cut = lastStart;
        // A word cut by the edge moves to the next line whole. With 6 pixels per character and a
        // width of 50, "hello world" overflows at byte 8; the word starts at 6, so the line is
        // "hello " and "world" follows.
        if (last == Last::Single && wordStart > 0) cut = wordStart;
        // A column narrower than one character or picture would never make progress.
        if (cut == 0) cut = firstEnd;
        // Pictures behind the cut belong to the next line, where the new pass finds them again
        // with offsets counted from that line's start.
        std::erase_if(placed, [cut](const EmoteMatch& p) { return static_cast<size_t>(p.first) >= cut; });
        const int32_t row = AddLine(rest.substr(0, cut), font, pinned, std::move(placed));
        if (firstRow < 0) firstRow = row;
        rest.erase(0, cut);
        // Continuation lines use the default font, which 0 selects, unless the caller asked to
        // keep its own.
        if (!keepFont) font = 0;
    }
}

int32_t CCtlTextList::AddLine(const std::string& line, uint32_t font, bool pinned, std::vector<EmoteMatch> pictures) {
    const int32_t index = AddRow(line.c_str(), pinned);
    if (ListCell* cell = CellAt(index, 0)) {
        cell->font = font;
        cell->color = !m_columns.empty() ? m_columns[0].color : 0xff000000u;
        cell->picture = 0;
    }
    // The pictures must be stored before the range is updated, because they decide the row's
    // height.
    if (ListRow* row = GetRow(index)) row->emotes = std::move(pictures);
    UpdateScrollRange();
    // The range has to be current here, as its maximum is the position that shows the newest line.
    if (m_pScrollBar != nullptr) m_pScrollBar->SetPos(m_pScrollBar->GetMax());
    return index;
}

// Adds up row heights until they pass the point. With rows of 16, an offset of 20 and a point 15
// pixels down, 35 lies below 48 but not below 32, so the row is 2. A point past the last row gives
// the row count, which callers must treat as no row.
int32_t CCtlTextList::RowAt(int32_t, int32_t y) const {
    if (GetRowCount() == 0) return 0;
    const int32_t at = m_nTopIndex + (y - m_rcRows.top);
    int32_t sum = 0;
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        sum += LineHeight(i);
        if (at < sum) return i;
    }
    return GetRowCount();
}

void CCtlTextList::ScrollTo(int32_t offset) {
    const int32_t content = ContentHeight();
    // Stops the view at the end of the content: with 300 pixels of rows, 100 visible and an offset
    // of 250, only 50 remain, so the offset becomes 200.
    if (static_cast<uint32_t>(content - offset) < static_cast<uint32_t>(m_nVisibleHeight))
        offset = content - m_nVisibleHeight;
    m_nTopIndex = offset;
    if (m_pScrollBar != nullptr) m_pScrollBar->SetPos(offset);
}

void CCtlTextList::UpdateElement() {
    for (const auto& row : m_rows)
        for (EmoteMatch& item : row->emotes) item.picture->Update();
}

bool CCtlTextList::HandleInput(const InputEvent& input) {
    const plat::D3DXVECTOR2 local =
        ToLocal(plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input))));
    const int32_t x = static_cast<int32_t>(local.x);
    const int32_t y = static_cast<int32_t>(local.y);
    // Only the row area counts, borders included, which leaves the scroll bar's strip to the bar.
    const bool inside = m_rcRows.left <= x && x <= m_rcRows.right && m_rcRows.top <= y && y <= m_rcRows.bottom;
    UpdateHover(input, inside);
    if (!inside || !CheckFocus()) return false;
    CCtlElement* src = this;
    const int32_t row = RowAt(x, y);
    const bool exists = row < GetRowCount();
    switch (input.type) {
    case INPUT_LBUTTON_DOWN:
        if (exists) {
            SelectRow(row);
            m_choiceListeners.Fire(src, row);
        }
        break;
    case INPUT_RBUTTON_DOWN:
        if (exists) {
            SelectRow(row);
            // The capture lasts from the right press until the release below.
            SetCaptureFlag(true);
            m_rightListeners.Fire(src, row);
        }
        break;
    case INPUT_RBUTTON_UP:
        if (GetFocusElement() == src) SetCaptureFlag(false);
        break;
    case INPUT_MOUSE_MOVE:
        Listeners<CTL_EVT_HOVER>().Fire(src, 0);
        if (m_nHoverHighlight && exists) SelectRow(row);
        break;
    default:
        break;
    }
    return true;
}

// Draws text runs and pictures in turn from left to right, which needs the matches in text order.
// For a code over bytes 2 to 4, bytes 0 and 1 are drawn, then the picture, then the text from byte
// 5.
void CCtlTextList::DrawLine(const ListRow& row, const plat::RECT& area, uint32_t colour) {
    const ListCell* cell = row.cells.empty() ? nullptr : &row.cells[0];
    if (cell == nullptr) return;
    const uint32_t font = cell->font != 0 ? cell->font : m_hDefaultFont;
    int32_t x = area.left;
    size_t from = 0;
    for (const EmoteMatch& item : row.emotes) {
        // The limit to the text size keeps the offsets in range if the cell's text is shorter than
        // the matches expect.
        const size_t upTo = std::min(static_cast<size_t>(item.first), cell->text.size());
        if (upTo > from) {
            const int32_t length = static_cast<int32_t>(upTo - from);
            const int32_t width = CharWidth(font, cell->text.data() + from, length);
            const plat::RECT part{x, area.top, x + width, area.bottom};
            DrawText(font, cell->text.data() + from, length, &part, kSingleLine, colour);
            x += width;
        }
        // The position is set at each draw, as it changes with scrolling and with the width of the
        // text before it.
        item.picture->m_fX = static_cast<float>(x);
        item.picture->m_fY = static_cast<float>(area.top);
        item.picture->Render(this);
        x += kEmoteSize;
        from = std::min(static_cast<size_t>(item.last) + 1, cell->text.size());
    }
    if (from < cell->text.size()) {
        const plat::RECT part{x, area.top, area.right, area.bottom};
        DrawText(font, cell->text.data() + from, static_cast<int32_t>(cell->text.size() - from), &part, kSingleLine,
                 colour);
    }
    if (cell->picture != 0 && cell->useSource) DrawQuad(static_cast<float>(x), static_cast<float>(area.top),
                                                        cell->picture, &cell->source, colour);
}

bool CCtlTextList::Render(CCtlBase* parent) {
    if (!CCtlBase::Render(parent)) return false;
    const uint32_t rainbow = RainbowColour(CtlNow());
    const int32_t columnWidth = !m_columns.empty() ? m_columns[0].width : m_rcRows.right - m_rcRows.left;
    int32_t slot = 0;
    // Each pinned row takes one slot of plain row height, and the scrolling area starts below the
    // last slot.
    for (const ListRow* row : m_pinned) {
        const plat::RECT area{m_rcRows.left, m_rcRows.top + slot * m_nRowHeight, m_rcRows.left + columnWidth,
                              m_rcRows.top + (slot + 1) * m_nRowHeight};
        const ListCell* cell = row->cells.empty() ? nullptr : &row->cells[0];
        if (cell != nullptr) {
            const uint32_t colour = cell->flag ? rainbow : cell->color;
            DrawText(cell->font != 0 ? cell->font : m_hDefaultFont, cell->text.c_str(),
                     static_cast<int32_t>(cell->text.size()), &area, kSingleLine, colour);
            if (cell->picture != 0) {
                const plat::RECT whole{0, 0, columnWidth, m_nRowHeight};
                DrawQuad(static_cast<float>(area.left), static_cast<float>(area.top), cell->picture,
                         cell->useSource ? &cell->source : &whole, colour);
            }
        }
        ++slot;
    }
    const int32_t areaTop = m_rcRows.top + static_cast<int32_t>(m_pinned.size()) * m_nRowHeight;
    int32_t sum = 0;
    int32_t i = 0;
    for (; i < GetRowCount(); ++i) {
        sum += LineHeight(i);
        if (sum > m_nTopIndex) break;
    }
    // The top of the first row with content below the offset; a row partly above the area is skipped.
    int32_t top = i < GetRowCount() ? areaTop + (sum - m_nTopIndex) - LineHeight(i) : areaTop;
    // With rows of 16 and an offset of 20, row 1 would start 4 pixels above the area, so drawing
    // begins with row 2, 12 pixels down.
    if (i < GetRowCount() && top < areaTop) top += LineHeight(i++);
    for (; i < GetRowCount(); ++i) {
        const ListRow* row = GetRow(i);
        const int32_t height = LineHeight(i);
        // Pinned rows were drawn above and take no space here.
        if (row->pinned) continue;
        // A row that would cross the bottom edge is left out whole, which also ends the drawing.
        if (top + height > m_rcRows.bottom) break;
        const plat::RECT area{m_rcRows.left, top, m_rcRows.left + columnWidth, top + height};
        const ListCell* cell = row->cells.empty() ? nullptr : &row->cells[0];
        if (cell != nullptr) DrawLine(*row, area, cell->flag ? rainbow : cell->color);
        top += height;
    }
    return true;
}

}  // namespace Ctl2D
