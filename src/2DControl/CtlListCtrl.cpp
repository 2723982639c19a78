/*
 * Keeps a list of rows made of cells and draws it as a report with columns, an optional scroll bar
 * and pinned rows on top. The base class holds the rows, their selection and the top index; the
 * report class adds the geometry that turns pointer positions into row indexes and rows into
 * screen slots. The scroll bar reports its position to OnScroll, which moves the top index that
 * Render and RowAt start from. Columns should be defined before rows are added, because a row
 * takes its cell count from them at insertion.
 */
#include "2DControl/CtlListCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "2DControl/CtlScrollBar.h"
#include "2DControl/XMLInterfacePharse.h"
#include "platform/xml/Xml.h"
#include "system/FontMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"

namespace Ctl2D {

namespace {

constexpr const char* kSource = "CtlListCtrl";

uint32_t CellFont(const char* face, int32_t height, int32_t weight, bool italic) {
    CFontMgr* fonts = CFontMgr::Instance();
    // Without a font manager the handle is 0, the default font.
    return fonts != nullptr ? fonts->GetFont(face, 0, height, weight, italic) : 0;
}

}  // namespace

// --- the model ---

CCtlListCtrl::~CCtlListCtrl() = default;

// Gives null for a row or column out of range. The setters below lean on this and ignore bad
// indexes without an error.
ListCell* CCtlListCtrl::CellAt(int32_t row, int32_t column) const {
    ListRow* r = GetRow(row);
    if (r == nullptr || column < 0 || column >= static_cast<int32_t>(r->cells.size())) return nullptr;
    return &r->cells[static_cast<size_t>(column)];
}

// Rows are allocated one by one, so the pointer survives insertions and deletions of other rows
// and ends with its own row.
ListRow* CCtlListCtrl::GetRow(int32_t index) const {
    if (index < 0 || index >= GetRowCount()) return nullptr;
    return m_rows[static_cast<size_t>(index)].get();
}

int32_t CCtlListCtrl::InsertRow(int32_t index, const char* text) {
    if (text == nullptr) return -1;
    auto row = std::make_unique<ListRow>();
    // At least one cell is made, so the first text has a place even in a list without columns.
    row->cells.resize(static_cast<size_t>(std::max(m_nColumnCount, 1)));
    const uint32_t font = CellFont("宋体", 12, 400, false);
    for (ListCell& cell : row->cells) cell.font = font;
    row->cells[0].hasText = true;
    row->cells[0].text = text;
    // An index out of range means the end: with 5 rows, both -1 and 9 insert at 5. The returned
    // value is the index really used.
    if (index < 0 || index > GetRowCount()) index = GetRowCount();
    m_rows.insert(m_rows.begin() + index, std::move(row));
    return index;
}

int32_t CCtlListCtrl::AddRow(const char* text, bool pinned) {
    const int32_t index = InsertRow(GetRowCount(), text);
    if (index >= 0 && pinned) {
        ListRow* row = GetRow(index);
        row->pinned = 1;
        // The pinned list holds plain pointers to rows owned by m_rows, so rows have to leave it
        // before they are freed.
        m_pinned.push_back(row);
    }
    return index;
}

// Only the first cell takes its column's colour and font; the others keep the font given at
// insertion until they are set.
void CCtlListCtrl::ApplyColumnDefaults(int32_t index) {
    ListCell* cell = CellAt(index, 0);
    if (cell == nullptr || m_columns.empty()) return;
    cell->color = m_columns[0].color;
    cell->font = m_columns[0].font;
}

// Unlike AddRow, this also applies the column's look and updates the scroll range. Null text gives
// -1 and adds nothing.
int32_t CCtlListCtrl::AddItem(const char* text, bool pinned) {
    const int32_t index = AddRow(text, pinned);
    if (index < 0) return index;
    ApplyColumnDefaults(index);
    UpdateScrollRange();
    return index;
}

int32_t CCtlListCtrl::InsertItem(int32_t index, const char* text) {
    const int32_t at = InsertRow(index, text);
    if (at < 0) return at;
    ApplyColumnDefaults(at);
    UpdateScrollRange();
    return at;
}

bool CCtlListCtrl::DeleteItem(int32_t index) {
    ListRow* row = GetRow(index);
    if (row == nullptr) return false;
    // The pinned entry goes first, while the pointer still refers to a living row.
    std::erase(m_pinned, row);
    m_rows.erase(m_rows.begin() + index);
    return true;
}

void CCtlListCtrl::DeleteAllItems() {
    // Pinned pointers are dropped before the rows they refer to are freed.
    m_pinned.clear();
    m_rows.clear();
}

void CCtlListCtrl::SetItemData(int32_t index, void* data) {
    if (ListRow* row = GetRow(index)) row->data = data;
}

void* CCtlListCtrl::GetItemData(int32_t index) const {
    ListRow* row = GetRow(index);
    return row != nullptr ? row->data : nullptr;
}

void CCtlListCtrl::SetRowName(int32_t index, const std::string& name) {
    if (ListRow* row = GetRow(index)) row->name = name;
}

void CCtlListCtrl::EnableRow(int32_t index, bool enabled) {
    if (ListRow* row = GetRow(index)) row->enabled = enabled ? 1 : 0;
}

// False means there is no such cell. A cell without text succeeds and gives an empty string.
bool CCtlListCtrl::GetItemText(int32_t row, int32_t column, std::string& text) const {
    const ListCell* cell = CellAt(row, column);
    if (cell == nullptr) return false;
    text = cell->hasText ? cell->text : std::string();
    return true;
}

// Null text empties the cell, while a null font or a colour of 0 keeps the present one. A fully
// transparent black therefore cannot be set here, but SetItemColor accepts it.
void CCtlListCtrl::SetItemTextEx(int32_t row, int32_t column, const char* text, const ListColumn* font,
                                 uint32_t color) {
    ListCell* cell = CellAt(row, column);
    if (cell == nullptr) return;
    cell->hasText = text != nullptr;
    cell->text = text != nullptr ? text : "";
    if (color != 0) cell->color = color;
    if (font != nullptr) cell->font = font->font;
}

void CCtlListCtrl::SetItemColor(int32_t row, int32_t column, uint32_t color) {
    if (ListCell* cell = CellAt(row, column)) cell->color = color;
}

void CCtlListCtrl::SetItemFont(int32_t row, int32_t column, uint32_t font) {
    if (ListCell* cell = CellAt(row, column)) cell->font = font;
}

void CCtlListCtrl::SetItemFlag(int32_t row, int32_t column, uint8_t flag) {
    if (ListCell* cell = CellAt(row, column)) cell->flag = flag;
}

void CCtlListCtrl::SetItemStyle(int32_t row, int32_t column, uint32_t picture, int32_t left, int32_t top,
                                int32_t right, int32_t bottom, bool useSource) {
    ListCell* cell = CellAt(row, column);
    if (cell == nullptr) return;
    cell->picture = picture;
    cell->pictureName.clear();
    cell->source = {left, top, right, bottom};
    cell->useSource = useSource ? 1 : 0;
    // A cell shows either a still picture or an animated label, so setting one drops the other;
    // SetCellAniAt does the reverse.
    cell->label.reset();
}

void CCtlListCtrl::SetItemBold(int32_t row, int32_t column, bool bold) {
    ListCell* cell = CellAt(row, column);
    if (cell == nullptr || !bold) return;
    cell->font = CellFont("", m_nDefaultFontHeight, 700, m_bDefaultItalic != 0);
}

// With multiple selection this is a toggle, so a second call on the same row unselects it.
// Otherwise the row becomes the only selected one. No listener is told; that is left to the input
// handler.
void CCtlListCtrl::SelectRow(int32_t index) {
    ListRow* row = GetRow(index);
    if (row == nullptr) return;
    if (m_bMultiSelect) {
        row->selected = row->selected ? 0 : 1;
        return;
    }
    for (auto& r : m_rows) r->selected = 0;
    row->selected = 1;
}

void CCtlListCtrl::SetCurSel(int32_t index) {
    if (GetRow(index) == nullptr) return;
    SelectRow(index);
    ScrollTo(index);
}

// With several rows selected, this is the lowest index.
int32_t CCtlListCtrl::GetCurSel() const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->selected) return static_cast<int32_t>(i);
    }
    return -1;
}

// Steps through the selection, with index as both start and result. Begin with -1: with rows 2 and
// 5 selected, the calls give 2, then 5, then false with index still 5.
bool CCtlListCtrl::GetNextSel(int32_t& index) const {
    for (int32_t i = std::max(index + 1, 0); i < GetRowCount(); ++i) {
        if (m_rows[static_cast<size_t>(i)]->selected) {
            index = i;
            return true;
        }
    }
    return false;
}

int32_t CCtlListCtrl::GetSelCount() const {
    return static_cast<int32_t>(std::count_if(m_rows.begin(), m_rows.end(), [](const auto& r) { return r->selected != 0; }));
}

void CCtlListCtrl::ClearSel() {
    for (auto& r : m_rows) r->selected = 0;
}

void CCtlListCtrl::SelectVisible(bool flag) {
    if (!m_bMultiSelect) return;
    for (int32_t i = m_nTopIndex; i < m_nTopIndex + VisibleRows(); ++i) {
        // The last page may reach beyond the rows; GetRow gives null there.
        if (ListRow* row = GetRow(i)) row->selected = flag ? 1 : 0;
    }
}

void CCtlListCtrl::UpdateScrollRange() {
    if (m_pScrollBar == nullptr) return;
    // The largest position is the one that shows the last full page: 30 rows with 10 visible give
    // 0 to 20, and 4 rows give 0, so nothing scrolls.
    m_pScrollBar->SetRange(0, std::max(0, GetRowCount() - VisibleRows()));
}

void CCtlListCtrl::OnScroll(CCtlElement*, int32_t position) {
    // The top index is stored first, so listeners that query the list see the new position.
    m_nTopIndex = position;
    FireListeners2(m_scrollListeners, this, position);
}

// --- the report list ---

CCtlReportList::CCtlReportList() = default;
CCtlReportList::~CCtlReportList() = default;

void CCtlReportList::SetRowArea(const plat::RECT& area) {
    m_rcRows = area;
    // Only whole rows count: an area 100 high with rows of 18 shows 5. SetRowHeight does the same
    // sum, so the two may be called in either order.
    if (m_nRowHeight > 0) m_nVisibleRows = (area.bottom - area.top) / m_nRowHeight;
}

void CCtlReportList::SetRowHeight(int32_t height) {
    if (height <= 0) return;  // a row of no height would divide by zero
    m_nRowHeight = height;
    m_nVisibleRows = (m_rcRows.bottom - m_rcRows.top) / height;
}

bool CCtlReportList::SetColumnCount(int32_t count) {
    // The columns can be set only once; a later call is refused and leaves them as they are.
    if (!m_columns.empty() || count <= 0) return false;
    m_nColumnCount = count;
    const uint32_t font = CellFont("宋体", 12, 400, false);
    m_columns.assign(static_cast<size_t>(count), ListColumn{font, 0xFF000000, 0, 0});
    return true;
}

bool CCtlReportList::SetColumnWidth(int32_t index, int32_t width) {
    if (index < 0 || index >= static_cast<int32_t>(m_columns.size())) return false;
    ListColumn& column = m_columns[static_cast<size_t>(index)];
    // A width of 0 marks a column not yet sized, so each width can be set only once. The
    // assignment also puts the font back to 0 and the colour to black.
    if (column.width != 0) return false;
    column = ListColumn{0, 0xFF000000, 0, width};
    return true;
}

void CCtlReportList::SetHoverPic(const char* name) {
    // Without a picture manager the flag stays off, and selected rows are drawn with the plain
    // fill.
    if (g_pUIPicMgr == nullptr || name == nullptr) return;
    m_hoverPic = g_pUIPicMgr->GetPic(name, nullptr);
    m_bHasHoverPic = 1;
}

void CCtlReportList::SetItemText(int32_t row, int32_t column, const char* text, const ListColumn* font,
                                 uint32_t color) {
    if (m_columns.empty()) ThrowError(kSource, 504, "Ctl2D::CCtlReportList::SetItemText", "m_pcolumn==Null");
    // A column out of range borrows the look of column 0, which is why an empty column list has to
    // be caught first. The cell itself is still looked up by the original number, so nothing is
    // written for a bad column.
    const size_t c = column >= 0 && static_cast<size_t>(column) < m_columns.size() ? static_cast<size_t>(column) : 0;
    if (font == nullptr) font = &m_columns[c];
    if (color == 0) color = m_columns[c].color;
    SetItemTextEx(row, column, text, font, color);
}

bool CCtlReportList::SetCellAniAt(int32_t row, int32_t column, const char* picture, int32_t dx, int32_t dy) {
    ListCell* cell = CellAt(row, column);
    if (cell == nullptr || picture == nullptr) return false;
    SelectPack("Datas\\UI.bin");
    cell->picture = 0;
    int32_t left = m_rcRows.left;
    // The left edge is the sum of the widths before this column: with widths 40 and 60, column 2
    // starts 100 pixels in.
    for (int32_t c = 0; c < column && static_cast<size_t>(c) < m_columns.size(); ++c) left += m_columns[static_cast<size_t>(c)].width;
    const int32_t width = static_cast<size_t>(column) < m_columns.size() ? m_columns[static_cast<size_t>(column)].width : 0;
    // The label is placed as if its row were in the first slot; DrawRow adds the real slot's
    // offset when drawing.
    const plat::RECT rect{left + dx, m_rcRows.top + dy, left + dx + width, m_rcRows.top + dy + m_nRowHeight};
    auto label = std::make_unique<CCtlLabel>();
    if (!label->Create(picture, &rect, nullptr, -1)) {
        // The still picture is already cleared here, so a failed load leaves the cell with neither
        // picture nor label.
        cell->label.reset();
        return false;
    }
    cell->label = std::move(label);
    return true;
}

// The area's border counts as outside and gives -1. With top 20, height 18 and top index 3, y 60
// gives 40 / 18 = 2, so row 5. The result can lie beyond the last row, so callers have to go
// through GetRow.
int32_t CCtlReportList::RowAt(int32_t x, int32_t y) const {
    if (x <= m_rcRows.left || x >= m_rcRows.right || y <= m_rcRows.top || y >= m_rcRows.bottom) return -1;
    return (y - m_rcRows.top) / m_nRowHeight + m_nTopIndex;
}

void CCtlReportList::ScrollTo(int32_t index) {
    const int32_t rows = GetRowCount();
    // The row goes to the top unless that would leave empty slots below. With 30 rows and 10
    // visible, index 7 becomes the top, while 25 leaves only 5 rows and is pulled back to 20.
    m_nTopIndex = rows - index < m_nVisibleRows ? std::max(0, rows - m_nVisibleRows) : index;
    if (m_pScrollBar != nullptr) m_pScrollBar->SetPos(m_nTopIndex);
}

bool CCtlReportList::HandleInput(const InputEvent& input) {
    const plat::D3DXVECTOR2 local = ToLocal(plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input))));
    const int32_t x = static_cast<int32_t>(local.x);
    const int32_t y = static_cast<int32_t>(local.y);
    const bool inside = IsShown() && x >= m_rcRows.left && x < m_rcRows.right && y >= m_rcRows.top && y < m_rcRows.bottom;
    // Hover is tracked before the early return, so the tip also learns that the pointer has left.
    UpdateHover(input, inside);
    if (!inside || !CheckFocus()) return false;
    const int32_t index = RowAt(x, y);
    ListRow* row = GetRow(index);
    switch (input.type) {
    case INPUT_LBUTTON_DOWN:
        // A press on the empty space under the rows is used up. One on a disabled row is passed on
        // and selects nothing.
        if (row == nullptr) return true;
        if (!row->enabled) return false;
        SelectRow(index);
        FireListeners2(m_choiceListeners, this, index);
        return true;
    case INPUT_RBUTTON_DOWN:
        if (row == nullptr) return true;
        if (!row->enabled) return false;
        // Right-press listeners run before the selection changes and so still see the old one;
        // choice listeners run after it. SelectRow looks the row up again by index, so it does not
        // depend on the pointer taken before the listeners ran.
        FireListeners2(m_rightListeners, this, index);
        SelectRow(index);
        FireListeners2(m_choiceListeners, this, index);
        return true;
    case INPUT_LBUTTON_DBLCLK:
        // With double presses turned off, the double click is used up without any effect.
        if (!m_bDoublePress || row == nullptr) return true;
        if (!row->enabled) return false;
        SelectRow(index);
        FireListeners2(m_doubleListeners, this, index);
        return true;
    case INPUT_MOUSE_MOVE:
        if (row != nullptr) {
            if (CCtlBase* tip = GetTip()) {
                ShowTip(true);
                // One tip serves all rows: its text is replaced by the name of the row under the
                // pointer, provided the tip is itself a label.
                if (auto* label = dynamic_cast<CCtlLabel*>(tip)) label->SetText(row->name);
            }
            // Selection follows the pointer here, but the choice listeners are not called.
            if (m_bHoverLight) SelectRow(index);
        } else {
            ShowTip(false);
        }
        return true;
    default:
        return true;
    }
}

void CCtlReportList::DrawAlignedPicture(const plat::RECT& rect, uint32_t picture, const plat::RECT* source,
                                        int32_t width, int32_t height) {
    int32_t x = rect.left;
    int32_t y = rect.top;
    // Bit 2 aligns right and bit 1 centres, with right winning if both are set; neither means
    // left. In a cell from 100 to 160, a picture 20 wide starts at 140 or 120. One wider than the
    // cell is centred too and hangs over both sides: 80 wide starts at 90. Bits 8 and 4 do the
    // same for bottom and middle.
    if (m_nPicAlign & 2)
        x = rect.right - width;
    else if (m_nPicAlign & 1)
        x = rect.left + (rect.right - rect.left - width) / 2;
    if (m_nPicVAlign & 8)
        y = rect.bottom - height;
    else if (m_nPicVAlign & 4)
        y = rect.top + (rect.bottom - rect.top - height) / 2;
    DrawQuad(static_cast<float>(x), static_cast<float>(y), picture, source, m_dwColor);
}

// The slot is the position on screen, not the row's index. Drawing goes from back to front:
// selection, then for each cell its label, picture and text.
void CCtlReportList::DrawRow(const ListRow& row, int32_t slot) {
    const int32_t top = m_rcRows.top + slot * m_nRowHeight;
    if (row.selected) {
        const plat::RECT full{m_rcRows.left, top, m_rcRows.right, top + m_nRowHeight};
        if (m_bHasHoverPic) {
            const plat::RECT source{m_hoverPic.left, m_hoverPic.top, m_hoverPic.right, m_hoverPic.bottom};
            DrawAlignedPicture(full, m_hoverPic.handle, &source, source.right - source.left,
                               source.bottom - source.top);
        } else {
            FillRect(&full, 0xFF0000C8);
        }
    }
    int32_t left = m_rcRows.left;
    for (size_t c = 0; c < row.cells.size(); ++c) {
        // A cell without a column takes the full width, which lets a list without columns show its
        // single cell.
        const int32_t width = c < m_columns.size() ? m_columns[c].width : m_rcRows.right - m_rcRows.left;
        const ListCell& cell = row.cells[c];
        const plat::RECT rect{left, top, left + width, top + m_nRowHeight};
        if (cell.label != nullptr) {
            // The offset is added for this drawing only and then taken back. Without restoring it,
            // the label would slide further down on each frame. Slot 3 with rows of 18 adds 54.
            const float y = cell.label->m_fY;
            cell.label->m_fY = y + static_cast<float>(slot * m_nRowHeight);
            cell.label->Update();
            cell.label->Render(this);
            cell.label->m_fY = y;
        }
        if (cell.picture != 0) {
            const plat::RECT* source = cell.useSource ? &cell.source : nullptr;
            // Alignment needs the drawn size: that of the source part if one is used, otherwise
            // that of the whole image.
            const int32_t w = source ? source->right - source->left
                                     : static_cast<int32_t>(g_pTextureMgr ? g_pTextureMgr->GetImageWidth(cell.picture) : 0);
            const int32_t h = source ? source->bottom - source->top
                                     : static_cast<int32_t>(g_pTextureMgr ? g_pTextureMgr->GetImageHeight(cell.picture) : 0);
            DrawAlignedPicture(rect, cell.picture, source, w, h);
        }
        if (cell.hasText && !cell.text.empty())
            DrawText(cell.font, cell.text.c_str(), static_cast<int32_t>(cell.text.size()), &rect, GetTextFormat(), cell.color);
        left += width;
    }
}

bool CCtlReportList::Render(CCtlBase* parent) {
    if (!CCtlBase::Render(parent)) return false;
    int32_t slot = 0;
    // Pinned rows take the first slots and do not scroll. With 2 pinned, 10 visible and a top
    // index of 3, slots 0 and 1 are pinned and the other eight show the fourth to eleventh
    // unpinned rows.
    for (ListRow* row : m_pinned) {
        if (slot >= m_nVisibleRows) return true;
        DrawRow(*row, slot++);
    }
    int32_t skipped = 0;
    for (const auto& row : m_rows) {
        if (slot >= m_nVisibleRows) break;
        // This test comes before the count, so pinned rows do not use up the scroll offset.
        if (row->pinned) continue;
        if (skipped++ < m_nTopIndex) continue;
        DrawRow(*row, slot++);
    }
    return true;
}

// The row area and row height need to be set before this call, since the scroll bar is placed
// beside the row area and its page size is the number of visible rows.
bool CCtlReportList::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent,
                            const plat::CXmlNode* element) {
    if (!SetPicture(picture, rect)) return false;
    if (element != nullptr && !CreateParts(*element)) return false;
    if (m_pScrollBar != nullptr) {
        m_pScrollBar->SetPageSize(std::max(m_nVisibleRows, 1));
        UpdateScrollRange();
        // The listener is added last, so the set-up calls above cannot reach OnScroll.
        m_pScrollBar->AddPosListener(MakeDelegate<CCtlListCtrl>(this, &CCtlListCtrl::OnScroll));
    }
    return AttachAnimation(picture, parent);
}

bool CCtlReportList::CreateParts(const plat::CXmlNode& element) {
    for (plat::CXmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        const std::string name = child.Name();
        // Elements with other names are skipped; the first part that fails ends the whole
        // creation.
        if (name == "ScrollBar" && !CreateScrollBar(&child)) return false;
        if (name == "Columns" && !DefineColumn(child)) return false;
    }
    return true;
}

bool CCtlReportList::CreateScrollBar(const plat::CXmlNode* node) {
    // A list has one bar, so asking again succeeds and keeps the first.
    if (m_pScrollBar != nullptr) return true;
    static constexpr const char* kFunction = "Ctl2D::CCtlReportList::CreateScrollBar";
    std::string background;
    int32_t offsetUL = 0;
    int32_t offsetDR = 0;
    bool arrows = true;
    CtlPartList parts;
    if (node != nullptr) {
        const CXMLInterfacePharse reader;
        reader.ReadPicture(*node, "background", background);
        // The mere presence of the attribute turns the arrows off, whatever its value.
        arrows = !node->HasAttribute("need2bt");
        reader.ReadInt(*node, "offsetUL", offsetUL, kFunction, "xml error at offset=\"%s\"");
        reader.ReadInt(*node, "offsetDR", offsetDR, kFunction, "xml error at offset=\"%s\"");
        parts = ReadBarParts(*node);
    }
    const int32_t width = m_rcDisplay.right - m_rcDisplay.left;
    // The offsets shorten the bar at its ends: rows from 20 to 220 with offsets 5 and 10 give a
    // bar from 25 to 210.
    const plat::RECT rect{m_rcRows.right + 1, m_rcRows.top + offsetUL, m_rcRows.left + width + 1,
                          m_rcRows.bottom - offsetDR};
    auto* bar = new CCtlScrollBarV;
    if (!bar->Create(background.empty() ? nullptr : background.c_str(), &rect, this, &parts, arrows)) {
        // The member is still null here, so the list goes on working as one without a bar.
        delete bar;
        return false;
    }
    m_pScrollBar = bar;
    return true;
}

bool CCtlReportList::DefineColumn(const plat::CXmlNode& node) {
    static constexpr const char* kFunction = "Ctl2D::CCtlReportList::DefineColumn";
    const CXMLInterfacePharse reader;
    int32_t count = 0;
    if (!reader.ReadInt(node, "count", count, kFunction))
        ThrowError(kSource, 1007, kFunction, "xml error at count must be specified");
    // If columns already exist their number stays, and the loop below overwrites them from the
    // first one on.
    SetColumnCount(count);
    size_t index = 0;
    // Surplus column elements are ignored. If there are too few, the remaining columns keep width
    // 0 and can still be sized with SetColumnWidth.
    for (plat::CXmlNode child = node.FirstChild(); child && index < m_columns.size(); child = child.NextSibling()) {
        if (child.Name() != "Column") continue;
        int32_t width = 0;
        if (!reader.ReadInt(child, "width", width, kFunction))
            ThrowError(kSource, 0, kFunction, "xml error at width must be specified");
        uint32_t color = 0xFF000000;
        reader.ReadColour(child, "color", color);
        std::string face = "宋体";
        reader.ReadText(child, "font", face);
        // A missing height is taken from the previous column, while face, colour, bold and italic
        // start afresh for each one.
        int32_t height = m_nDefaultFontHeight;
        reader.ReadInt(child, "fontheight", height, kFunction);
        bool bold = false;
        reader.ReadBool(child, "bold", bold, kFunction);
        bool italic = false;
        reader.ReadBool(child, "italic", italic, kFunction);
        // After the loop these hold the last column's values; SetItemBold builds its font from the
        // height and italic flag.
        m_nDefaultFontHeight = height;
        m_nDefaultFontWeight = bold ? 700 : 400;
        m_bDefaultItalic = italic ? 1 : 0;
        m_columns[index++] = ListColumn{CellFont(face.c_str(), height, m_nDefaultFontWeight, italic), color, 0, width};
    }
    return true;
}

}  // namespace Ctl2D
