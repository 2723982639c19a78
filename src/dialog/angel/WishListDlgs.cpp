/*
 * Runs a list with a five-button page bar for two dialogs that differ in control names, page size
 * and request. Create leads to BuildList, which lays out the controls and asks for page 0. A press
 * goes through OnMove to the page bar, and if the page changed, ShowPage writes its rows from the
 * cache or sends a request. OnMessage puts an answer's rows in the cache and draws them only if
 * their page is still the current one.
 */
#include "dialog/angel/WishListDlgs.h"

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "DlgResult.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"

namespace {

std::string WlNumbered(const char* stem, int i) { return stem + std::to_string(i); }

}  // namespace

CWishPagedDlg::CWishPagedDlg(const Names& names, int pageSize, uint16_t answerId)
    : m_names(names), m_answerId(answerId), m_bar(pageSize) {
    SetEffectFlags(true, true, true);
}

CWishPagedDlg::~CWishPagedDlg() {
    // m_bScreen is set only once BuildList has created the screen, so a dialog that never got that
    // far does not close a screen it did not open.
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); ui && m_bScreen) ui->CloseDialogScreen();
}

// Called from the derived Create and not from the constructor, because the Ask at the end calls
// the pure virtual PageRequest.
void CWishPagedDlg::BuildList() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(m_names.layout, true);
    m_bScreen = 1;
    for (const char* name : {m_names.previous, m_names.next, m_names.first, m_names.last})
        BindClick(name, this, &CWishPagedDlg::OnMove);
    for (int i = 0; i < angel::PageBar::kButtons; ++i) {
        const std::string name = WlNumbered(m_names.pageButton, i);
        BindClick(name, this, &CWishPagedDlg::OnMove);
        if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) {
            button->SetChecked(false);
            button->SetColor(kNormalColour);
            button->SetText(std::to_string(i + 1));
        }
        SetControlShadow(name, kEffectColour);
    }
    // The first marks are set by hand: with the total still 0, Pages() is 0 and MarkButtons would
    // paint all five buttons as past the end.
    if (auto* first = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(WlNumbered(m_names.pageButton, 0)))) {
        first->SetChecked(true);
        first->SetColor(kSelectedColour);
    }
    Ask(true);
}

void CWishPagedDlg::Ask(bool first) {
    m_asked.push_back(m_bar.CurrentPage());
    SendToServer(PageRequest(first, static_cast<uint32_t>(m_bar.CurrentPage())), 0);
}

void CWishPagedDlg::OnMove(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    bool moved = false;
    if (name == m_names.previous) {
        moved = m_bar.Previous();
    } else if (name == m_names.next) {
        moved = m_bar.Next();
    } else if (name == m_names.first) {
        moved = m_bar.First();
    } else if (name == m_names.last) {
        moved = m_bar.Last();
    } else {
        for (int i = 0; i < angel::PageBar::kButtons; ++i)
            if (name == WlNumbered(m_names.pageButton, i)) moved = m_bar.Select(i);
    }
    // A check button ticks itself on the press: the marks are redrawn either way.
    MarkButtons();
    if (moved) ShowPage();
}

void CWishPagedDlg::MarkButtons() {
    for (int i = 0; i < angel::PageBar::kButtons; ++i) {
        auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(WlNumbered(m_names.pageButton, i)));
        if (!button) continue;
        const bool selected = i == m_bar.Selected();
        button->SetText(std::to_string(m_bar.Base() + i + 1));
        button->SetChecked(selected);
        // The past-the-end colour wins over the selected one. With 15 wishes at seven a page,
        // Pages() is (15 + 6) / 7 = 3, so on base 0 the buttons for pages 4 and 5 turn grey.
        button->SetColor(m_bar.Beyond(i) ? kBeyondColour : selected ? kSelectedColour : kNormalColour);
    }
}

// Adds blank rows until the index exists, then fills the columns; m_names.columns must not exceed
// the three texts of a WishRow.
void CWishPagedDlg::WriteRow(int row, const angel::WishRow& texts) {
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(m_names.list));
    if (!list) return;
    while (list->GetRowCount() <= row) list->AddItem("");
    for (int c = 0; c < m_names.columns; ++c) list->SetItemTextEx(row, c, texts.text[c].c_str(), nullptr, 0);
}

// Cache keys are row numbers over the whole list: at seven a page, page index 2 covers keys 14 to
// 20. Testing the first key is enough, as OnMessage stores a full page at a time. On a miss the
// old rows stay on screen until the answer comes.
void CWishPagedDlg::ShowPage() {
    const int64_t first = int64_t{m_bar.CurrentPage()} * m_bar.PageSize();
    if (m_cache.find(first) == m_cache.end()) {
        Ask(false);
        return;
    }
    for (int i = 0; i < m_bar.PageSize(); ++i) {
        const auto row = m_cache.find(first + i);
        WriteRow(i, row == m_cache.end() ? angel::WishRow{} : row->second);
    }
}

void CWishPagedDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != m_answerId) return;
    int32_t result = -1;
    msg >> result;
    angel::WishPage page;
    if (msg.IsBad() || result != 0 ||
        !angel::ReadWishPage(msg, m_answerId == angel::MSG_WISH_LIST_ACK, static_cast<size_t>(m_bar.PageSize()), page))
        return;
    m_bar.SetTotal(page.total);
    // The answers carry no page number: each is the page of the oldest request still unanswered,
    // so a player who moves on before an answer arrives does not get it filed under the new page.
    int filed = m_bar.CurrentPage();
    if (!m_asked.empty()) {
        filed = m_asked.front();
        m_asked.pop_front();
    }
    const int64_t first = int64_t{filed} * m_bar.PageSize();
    for (int i = 0; i < m_bar.PageSize(); ++i) {
        const size_t k = static_cast<size_t>(i);
        // A short page is filled up with blank rows, which wipe the texts of the page shown
        // before: the last page of 15 wishes brings one row and six blanks.
        const angel::WishRow row = k < page.rows.size() ? page.rows[k] : angel::WishRow{};
        m_cache[first + i] = row;
        if (filed == m_bar.CurrentPage()) WriteRow(i, row);
    }
    // The bar's greyed buttons follow the new total.
    MarkButtons();
}

// ---- the wish list --------------------------------------------------------------------------

CWishListDlg::CWishListDlg()
    : CWishPagedDlg({kLayout, "WishReportList", "WishNum", "WishListPre", "WishListNext", "WishListL", "WishListR", 2},
                    kPageSize, angel::MSG_WISH_LIST_ACK) {}

void CWishListDlg::Create() {
    const CDlgResult* result = CDlgResult::Instance();
    // Set before BuildList, which already sends the first request with this side. Both choice
    // bytes must be non-zero for 1, and the value 2 counts as non-zero; no result object gives 0.
    m_side = result && result->m_byChoice2 != 0 && result->m_byChoice1 != 0 ? 1 : 0;
    BuildList();
    m_pCloseControl = BindClick("WishListCancel", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("WishListX", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    ShowControl("WishListBbg", m_side == 1);
    ShowControl("WishListWbg", m_side == 0);
}

plat::CMsg CWishListDlg::PageRequest(bool first, uint32_t page) const {
    return angel::WishListRequest(m_side, first, page);
}

// ---- the wish gift list ---------------------------------------------------------------------

CWishGiftListDlg::CWishGiftListDlg()
    : CWishPagedDlg({kLayout, "WishGiftReportList", "WishGiftNum", "WishGiftListPre", "WishGiftListNext",
                     "WishGiftListL", "WishGiftListR", 3},
                    kPageSize, angel::MSG_WISH_GIFT_ACK) {}

void CWishGiftListDlg::Create() {
    BuildList();
    m_pCloseControl = BindClick("WishGiftListClose", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
}

plat::CMsg CWishGiftListDlg::PageRequest(bool first, uint32_t page) const {
    return angel::WishGiftRequest(first, page);
}
