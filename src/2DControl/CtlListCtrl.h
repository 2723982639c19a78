// The row-and-column model of the lists (rows of cells, columns, single or multiple selection,
// pinned rows, a top index) and the report list that draws it as a grid with a vertical scroll
// bar, a highlight and a tooltip per row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "chat/EmoteMatch.h"
#include "system/TextureMgr.h"

namespace plat {
class CXmlNode;
}

namespace Ctl2D {

class CCtlScrollBarV;

struct ListColumn {
    uint32_t font = 0;
    uint32_t color = 0xFF000000;
    uint32_t reserved = 0;
    int32_t width = 0;  // 0: not defined yet
};

struct ListCell {
    bool hasText = false;
    std::string text;
    uint32_t font = 0;
    uint32_t color = 0xFFFFFFFF;
    uint32_t picture = 0;
    std::string pictureName;  // the picture set's name when a screen chose the picture by name
    plat::RECT source{};
    uint8_t useSource = 0;
    std::unique_ptr<CCtlLabel> label;
    uint8_t flag = 0;
};

struct ListRow {
    void* data = nullptr;
    uint8_t selected = 0;
    uint8_t pinned = 0;
    uint8_t enabled = 1;
    std::vector<EmoteMatch> emotes;  // the text list's inline pictures, in text order
    std::string name;
    std::vector<ListCell> cells;
};

using RowListeners = CListenerVector<CCtlElement*, int32_t>;  // list, row or top index

class CCtlListCtrl : public CCtlStatic {
public:
    CCtlListCtrl() = default;
    ~CCtlListCtrl() override;

    int32_t GetType() const override { return 4; }
    bool HandleInput(const InputEvent&) override { return true; }
    void UpdateElement() override {}

    virtual int32_t RowAt(int32_t x, int32_t y) const = 0;
    virtual void ScrollTo(int32_t index) { m_nTopIndex = index; }
    virtual int32_t GetTopIndex() const { return m_nTopIndex; }
    virtual void SetItemFont(int32_t row, int32_t column, uint32_t font);

    int32_t AddRow(const char* text, bool pinned);
    int32_t AddItem(const char* text, bool pinned = false);
    int32_t InsertRow(int32_t index, const char* text);
    int32_t InsertItem(int32_t index, const char* text);
    bool DeleteItem(int32_t index);
    void DeleteAllItems();
    ListRow* GetRow(int32_t index) const;
    int32_t GetRowCount() const { return static_cast<int32_t>(m_rows.size()); }
    void SetItemData(int32_t index, void* data);
    void* GetItemData(int32_t index) const;
    void SetRowName(int32_t index, const std::string& name);
    void EnableRow(int32_t index, bool enabled);
    bool GetItemText(int32_t row, int32_t column, std::string& text) const;
    void SetItemTextEx(int32_t row, int32_t column, const char* text, const ListColumn* font, uint32_t color);
    void SetItemColor(int32_t row, int32_t column, uint32_t color);
    void SetItemFlag(int32_t row, int32_t column, uint8_t flag);
    void SetItemStyle(int32_t row, int32_t column, uint32_t picture, int32_t left, int32_t top, int32_t right,
                      int32_t bottom, bool useSource);
    void SetItemBold(int32_t row, int32_t column, bool bold);

    void SetCurSel(int32_t index);
    int32_t GetCurSel() const;
    bool GetNextSel(int32_t& index) const;
    int32_t GetSelCount() const;
    void ClearSel();
    void SelectVisible(bool flag);
    void SetMultiSelect(bool multi) { m_bMultiSelect = multi ? 1 : 0; }

    void UpdateScrollRange();
    void OnScroll(CCtlElement* source, int32_t position);

    RowListeners& ChoiceListeners() { return m_choiceListeners; }
    RowListeners& RightPressListeners() { return m_rightListeners; }
    RowListeners& DoublePressListeners() { return m_doubleListeners; }
    RowListeners& ScrollListeners() { return m_scrollListeners; }
    const plat::RECT& GetRowArea() const { return m_rcRows; }
    CCtlScrollBarV* GetScrollBar() const { return m_pScrollBar; }

protected:
    ListCell* CellAt(int32_t row, int32_t column) const;
    // Selects the row (toggles it with multi select).
    void SelectRow(int32_t index);
    virtual int32_t VisibleRows() const { return 0; }
    void ApplyColumnDefaults(int32_t index);

    std::vector<std::unique_ptr<ListRow>> m_rows;
    std::vector<ListRow*> m_pinned;
    int32_t m_nTopIndex = 0;
    int32_t m_nColumnCount = 1;
    uint8_t m_bMultiSelect = 0;
    plat::RECT m_rcRows{};
    RowListeners m_choiceListeners;
    RowListeners m_rightListeners;
    RowListeners m_doubleListeners;
    RowListeners m_scrollListeners;
    std::vector<ListColumn> m_columns;  // empty until the column count is set
    CCtlScrollBarV* m_pScrollBar = nullptr;  // a child control
    int32_t m_nDefaultFontHeight = 12;
    int32_t m_nDefaultFontWeight = 400;
    uint8_t m_bDefaultItalic = 0;
};

class CCtlReportList : public CCtlListCtrl {
public:
    CCtlReportList();
    ~CCtlReportList() override;

    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override { CCtlElement::UpdateElement(); }
    bool Render(CCtlBase* parent) override;
    using CCtlBase::Render;
    int32_t RowAt(int32_t x, int32_t y) const override;
    void ScrollTo(int32_t index) override;

    // Reads the element's ScrollBar and Columns children when one is given.
    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const plat::CXmlNode* element);
    bool CreateParts(const plat::CXmlNode& element);
    bool CreateScrollBar(const plat::CXmlNode* node);
    bool DefineColumn(const plat::CXmlNode& node);

    void SetRowArea(const plat::RECT& area);
    void SetRowHeight(int32_t height);
    int32_t GetRowHeight() const { return m_nRowHeight; }
    int32_t GetVisibleRows() const { return m_nVisibleRows; }
    bool SetColumnCount(int32_t count);
    bool SetColumnWidth(int32_t index, int32_t width);
    const std::vector<ListColumn>& GetColumns() const { return m_columns; }
    void SetHoverPic(const char* name);
    void SetHoverLight(bool on) { m_bHoverLight = on ? 1 : 0; }
    void SetAlign(uint32_t align) { m_nAlign = align; }
    void SetVAlign(uint32_t valign) { m_nVAlign = valign; }
    // Where hover and cell pictures sit: horizontal 1 centre, 2 right; vertical 4 centre, 8 bottom.
    void SetPicAlign(uint32_t align, uint32_t valign) {
        m_nPicAlign = align;
        m_nPicVAlign = valign;
    }
    void SetDoublePress(bool on) { m_bDoublePress = on ? 1 : 0; }
    uint32_t GetTextFormat() const { return m_nVAlign | m_nAlign | 32; }
    // Replaces the cell's picture by a looping label of the UI picture set, in the cell's place on
    // the first display row, moved by (dx, dy).
    bool SetCellAniAt(int32_t row, int32_t column, const char* picture, int32_t dx, int32_t dy);
    bool SetCellAni(int32_t row, int32_t column, const char* picture) { return SetCellAniAt(row, column, picture, 0, 0); }
    // Fills in the column's font and colour for the missing ones; raises when there are no columns.
    void SetItemText(int32_t row, int32_t column, const char* text, const ListColumn* font = nullptr,
                     uint32_t color = 0);

protected:
    int32_t VisibleRows() const override { return m_nVisibleRows; }
    void DrawRow(const ListRow& row, int32_t slot);
    // Draws a picture of that size in the rectangle, placed by the picture alignment.
    void DrawAlignedPicture(const plat::RECT& rect, uint32_t picture, const plat::RECT* source, int32_t width,
                            int32_t height);

    uint8_t m_bHoverLight = 0;
    uint8_t m_bHasHoverPic = 0;
    PicRecord m_hoverPic{};
    int32_t m_nRowHeight = 16;
    int32_t m_nVisibleRows = 0;
    uint32_t m_nAlign = 1;
    uint32_t m_nVAlign = 4;
    uint32_t m_nPicAlign = 0;
    uint32_t m_nPicVAlign = 0;
    uint8_t m_bDoublePress = 1;
};

}  // namespace Ctl2D
