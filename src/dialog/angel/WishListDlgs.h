// The angel well's two paged lists: the wishes made to one angel (seven rows a page) and the wish
// gifts (ten rows a page). The server sends them page by page; a page seen once is kept and
// never asked for again while the dialog lives.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "DlgBase.h"
#include "dialog/angel/AngelMsgs.h"

namespace Ctl2D {
class CCtlElement;
}

class CWishPagedDlg : public CDlgBase {
public:
    static constexpr uint32_t kSelectedColour = 0xFFFF7E00;
    static constexpr uint32_t kNormalColour = 0xFFFFFCA5;
    static constexpr uint32_t kBeyondColour = 0xFFC4C4C4;
    static constexpr uint32_t kEffectColour = 0xFF5E242A;

    ~CWishPagedDlg() override;

    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    const angel::PageBar& GetBar() const { return m_bar; }
    size_t CachedRows() const { return m_cache.size(); }

protected:
    struct Names {
        const char* layout;
        const char* list;
        const char* pageButton;  // printf-free stem: the stem followed by 0-4
        const char* previous;
        const char* next;
        const char* first;
        const char* last;
        int columns;             // texts shown, from text 0
    };
    CWishPagedDlg(const Names& names, int pageSize, uint16_t answerId);

    // Builds the layout and the page bar and binds the list's controls.
    void BuildList();
    virtual plat::CMsg PageRequest(bool first, uint32_t page) const = 0;

private:
    void Ask(bool first);
    void OnMove(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void MarkButtons();
    void ShowPage();
    void WriteRow(int row, const angel::WishRow& texts);

    Names m_names;
    uint16_t m_answerId;
    angel::PageBar m_bar;
    std::map<int64_t, angel::WishRow> m_cache;
    uint8_t m_bScreen = 0;
    std::deque<int> m_asked;  // pages asked for and not answered yet, oldest first
};

class CWishListDlg final : public CWishPagedDlg {
public:
    static constexpr const char* kLayout = "angel\\WishList.xml";
    static constexpr int kPageSize = 7;

    CWishListDlg();
    void Create() override;
    // 1 for the dark angel's wishes, 0 for the light angel's.
    uint8_t GetSide() const { return m_side; }

private:
    plat::CMsg PageRequest(bool first, uint32_t page) const override;
    uint8_t m_side = 0;
};

class CWishGiftListDlg final : public CWishPagedDlg {
public:
    static constexpr const char* kLayout = "angel\\WishGiftList.xml";
    static constexpr int kPageSize = 10;

    CWishGiftListDlg();
    void Create() override;

private:
    plat::CMsg PageRequest(bool first, uint32_t page) const override;
};
