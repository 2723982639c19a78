// The scrolling text panel of chats and notices: lines wrapped at the first column's width, emote
// codes shown as small animated pictures inside them, pinned lines at the top, and scrolling by
// pixels. It keeps the report list's rows, columns and scroll bar.
#pragma once

#include <cstdint>
#include <vector>

#include "2DControl/CtlListCtrl.h"

namespace Ctl2D {

class CCtlTextList : public CCtlReportList {
public:
    static constexpr int32_t kEmoteSize = 24;
    static constexpr int32_t kLineStep = 16;

    CCtlTextList();
    ~CCtlTextList() override;

    int32_t GetType() const override { return 8; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    using CCtlReportList::Render;
    bool Render(CCtlBase* parent) override;
    int32_t RowAt(int32_t x, int32_t y) const override;
    void ScrollTo(int32_t offset) override;
    void SetItemFont(int32_t, int32_t, uint32_t) override {}

    // The text area and its scroll bar: the element's ScrollBar and Columns children when given.
    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const plat::CXmlNode* element);
    int32_t AddText(const char* text, uint32_t font, bool pinned);
    int32_t AddTextKeepFont(const char* text, uint32_t font, bool pinned);
    void UpdateScrollRange();

    void SetEmotes(bool on) { m_bEmotes = on ? 1 : 0; }
    void SetHoverHighlight(bool on) { m_nHoverHighlight = on ? 1 : 0; }
    void SetVisibleHeight(int32_t height) { m_nVisibleHeight = height; }
    int32_t GetScrollOffset() const { return m_nTopIndex; }
    int32_t LineHeight(int32_t row) const;
    int32_t ContentHeight() const;
    size_t EmoteCount(int32_t row) const;
    uint32_t GetDefaultFont() const { return m_hDefaultFont; }

private:
    int32_t AddWrapped(const char* text, uint32_t font, bool pinned, bool keepFont);
    int32_t AddLine(const std::string& line, uint32_t font, bool pinned, std::vector<EmoteMatch> pictures);
    int32_t CharWidth(uint32_t font, const char* text, int32_t length) const;
    void DrawLine(const ListRow& row, const plat::RECT& area, uint32_t colour);

    int32_t m_nHoverHighlight = 0;
    int32_t m_nVisibleHeight = 0;
    uint8_t m_bEmotes = 0;
    uint32_t m_hDefaultFont = 0;
};

}  // namespace Ctl2D
