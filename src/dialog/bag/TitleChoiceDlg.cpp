// The bag's title window: the titles of a title card or of the level-badge card, and the choice of
// the one shown beside the name.
#include <algorithm>
#include <string>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "chat/LevelBadge.h"
#include "data/PlayerInfo.h"
#include "data/TitleTables.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/bag/ItemDlg.h"
#include "system/RuntimeLog.h"

namespace {

// Lists the titles of a card and sends the one the player picks. Open lets the bag build the list
// of a title card and, if it cannot, tries the level badge's table; m_card keeps the card the list
// belongs to. OnChoose sends a row index or kNoTitle and closes the window, and m_waiting lets
// OnMessage take the answer. An accepted title is stored on the own player, and the user info and
// the bag are asked for again.
constexpr uint32_t kTitleGreyRow = 0xFF808080;

// Only the lookup's yes or no counts here; the category it fills in is dropped.
bool TitleIsCategoryCard(uint32_t cardId) {
    TitleCategory category{};
    return TitleCategoryOfCard(static_cast<int32_t>(cardId), category);
}

}  // namespace

void CTitleChoiceWin::Bind() {
    BindClick("ChooseChenghao", this, &CTitleChoiceWin::OnChoose);
    if (auto* window = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("WinChooseChenghao")))
        window->Listeners<Ctl2D::CTL_EVT_WHEELOWNER_PRESS>().PushBack(
            Ctl2D::MakeDelegate(this, &CTitleChoiceWin::OnWindowPress));
}

void CTitleChoiceWin::OnWindowPress(Ctl2D::CCtlElement* source) {
    // A press on the window gives the wheel to its scroll bars; one elsewhere takes it back.
    auto* window = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("WinChooseChenghao"));
    // Both a null source and another control give false, which turns the wheel off for this
    // window.
    if (window) window->EnableScrollBarWheel(source != nullptr && static_cast<Ctl2D::CCtlElement*>(window) == source);
}

void CTitleChoiceWin::Open(uint32_t itemId) {
    if (m_bag.BuildTitleList(itemId)) {
        m_card = itemId;
        return;
    }
    OpenBadgeList(itemId);
}

// Gives false for an item without a badge table or with rank 0, before the window or m_card is
// touched. Once the window is open the answer is true, even if the list control is missing.
bool CTitleChoiceWin::OpenBadgeList(uint32_t itemId) {
    const CLevelBadge badge(bag_win::Own(), static_cast<int32_t>(itemId));
    const LevelTitle* table = badge.GetTable();
    const int32_t rank = badge.GetRank();
    if (!table || rank == 0) return false;
    m_card = itemId;
    m_badgeRank = rank;
    bag_win::Open("WinChooseChenghao", true);
    DisableControl("WinItemMain");
    Ctl2D::CCtlListCtrl* rows = bag_win::List("ChooseChenghaolist");
    if (!rows) return true;
    rows->DeleteAllItems();
    // The table ends at the entry whose threshold is -1. The rank is the number of unlocked rows:
    // with rank 3, rows 0 to 2 can be chosen and those from row 3 on are grey and disabled.
    for (int32_t i = 0; table[i].threshold != -1; ++i) {
        const int32_t row = rows->AddItem(table[i].title);
        rows->SetRowName(row, table[i].description);
        rows->EnableRow(row, true);
        if (i >= rank) {
            rows->SetItemColor(row, 0, kTitleGreyRow);
            rows->EnableRow(row, false);
        }
    }
    return true;
}

// A badge's rank is worked out again from the own player, so it follows the player's state at the
// choice and not at the opening.
int32_t CTitleChoiceWin::UnlockedCount() const {
    if (TitleIsCategoryCard(m_card)) return m_bag.GetTitleUnlocked();
    return CLevelBadge(bag_win::Own(), static_cast<int32_t>(m_card)).GetRank();
}

void CTitleChoiceWin::OnChoose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    const Ctl2D::CCtlListCtrl* rows = bag_win::List("ChooseChenghaolist");
    // Only rows the list holds can be chosen.
    const int32_t unlocked = std::min(UnlockedCount(), rows ? rows->GetRowCount() : 0);
    // Starts one past the last row that can be chosen, which stands for no choice.
    int32_t chosen = unlocked;
    for (int32_t i = 0; i < unlocked; ++i) {
        const Ctl2D::ListRow* row = rows->GetRow(i);
        if (row && row->selected) {
            chosen = i;
            break;
        }
    }
    plat::CMsg request(MSG_TITLE_CHOOSE_REQ);
    request << m_card;
    // With 4 unlocked rows, row 2 sends 2, while row 0 and the untouched value 4 both send
    // kNoTitle.
    if (chosen > 0 && chosen < unlocked) request << static_cast<uint8_t>(chosen);
    else request << kNoTitle;  // "不显示" and no choice alike
    SendToServer(request, 1);
    m_waiting = true;
    bag_win::Open("WinChooseChenghao", false);
    EnableControl("WinItemMain", true);
}

void CTitleChoiceWin::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_TITLE_CHOOSE_ACK || !m_waiting) return;
    uint8_t result = 0;
    uint8_t title = 0;
    msg >> result;
    if (result == 0) msg >> title;
    if (msg.IsBad()) {
        LOG_WARNING("CTitleChoiceWin::OnMessage", "damaged title answer dropped");
        return;
    }
    m_waiting = false;
    // A refusal ends the wait but leaves the worn title as it was.
    if (result != 0) return;
    if (CPlayerInfo* own = bag_win::Own()) own->wornTitle = title;
    SendToServer(plat::CMsg(CItemDlg::MSG_USER_INFO_REQ), 1);
    bag_win::AskForBag();
}
