// What the wardrobe does with its items: a double-click wears a clothes item, offers an expired
// one for renewal or opens a package of the other tab; the buy-space button buys more cells; and
// the answers to these requests and to the sale and delete that other dialogs start.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/ItemCatalog.h"
#include "data/ItemInfo.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/bag/ItemUseTexts.h"
#include "dialog/global/BannerPost.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "sound/SoundPlayer.h"
#include "system/RuntimeLog.h"

using namespace house_cabinet;

namespace {

constexpr int kCabActionSound = 232;

// Null without a player manager or own player; the callers test for it.
CPlayerInfo* CabActOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Null means either no catalogue or no such item, so callers that tell the user an item is out of
// stock check CabShopReady first. The entry belongs to the catalogue and must not be deleted.
const CItemInfo* CabShopEntry(uint32_t itemId) {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog) return nullptr;
    for (const CItemInfo* entry : catalog->items)
        if (entry && entry->itemId == itemId) return entry;
    return nullptr;
}

// The result decides between the package window and using the item at once.
const CItemSetInfo* CabPackage(uint32_t itemId) {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog) return nullptr;
    for (const CItemSetInfo* entry : catalog->setItems)
        if (entry && entry->itemId == itemId) return entry;
    return nullptr;
}

bool CabShopReady() {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    return catalog && catalog->listsBuilt;
}

// The option list a price kind offers: 0 the G-coin options, 1 the M-coin ones, else none.
const std::vector<PriceOption>* CabOptions(const CItemInfo& entry, uint8_t kind) {
    // Null, unlike an empty list, tells ShowRenewWindow that the item has a single price and no
    // choice of options.
    if (kind == 1) return &entry.optionsM;
    if (kind == 0) return &entry.optionsG;
    return nullptr;
}

Ctl2D::CCtlComboButton* CabPriceList() { return dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("price_list")); }

// Other currency codes give an empty word, so a quote then shows the bare number.
const char* CabCurrencyWord(uint8_t currency) {
    return currency == 0 ? "G币" : currency == 1 ? "M币" : currency == 4 ? "积分" : "";
}

void CabSend(uint16_t id, int flag) {
    CMsg msg(id);
    SendToServer(msg, flag);
}

void CabSendList(int flag) {
    CMsg list(CHouseCabinetDlg::MSG_ITEM_LIST_REQ);
    list << uint32_t{0};
    SendToServer(list, flag);
}

// A balance never wraps below zero on a cost the client subtracts itself.
int32_t CabSubtract(int32_t balance, uint32_t cost) {
    // Worked out in 64 bits, as the unsigned cost may exceed the int32 range. A balance of 500 and
    // a cost of 1000 leave -500, which becomes 0.
    const int64_t left = static_cast<int64_t>(balance) - static_cast<int64_t>(cost);
    return static_cast<int32_t>(std::max<int64_t>(left, 0));
}

}  // namespace

// Brings the action state back to "nothing going on": -1 stands for no row, no opened item and no
// space question. Requests already out in m_renew and m_spaceBuy are not touched.
void CHouseCabinetDlg::ResetActions() {
    m_bRenewPending = false;
    m_nRenewRow = -1;
    m_nRenewItemId = kNoItem;
    m_nChosenGoods = 0;
    m_nPriceOptions = 0;
    m_nOpenedItemId = -1;
    m_nSalePrice = 0;
    m_nSpaceState = -1;
    m_nQuotedPrice = 0;
    m_nQuotedCurrency = 0;
}

// Both tabs share the same cell buttons, so the cell number is added to the first index of the
// tab's page and then checked against that tab's list.
void CHouseCabinetDlg::OnCellDoubleClick(Ctl2D::CCtlElement* source, uint32_t) {
    if (!source) return;
    const std::string name = source->GetName();
    // The length test comes first so that name[13] exists. "CabinetButton3" gives cell 2; with
    // m_nClothesFirst at 9 that is index 11.
    if (name.size() != 14 || name.compare(0, 13, "CabinetButton") != 0 || name[13] < '1' || name[13] > '9') return;
    const int cell = name[13] - '1';
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kCabActionSound);
    const size_t shownIndex = static_cast<size_t>(m_nClothesFirst + cell);
    const bool goldLeaf = m_shown.empty() || (shownIndex < m_shown.size() && m_shown[shownIndex].currency == 6);
    if (m_bClothesTab) {
        if (shownIndex >= m_shown.size()) return;
        const CBagItem& record = m_shown[shownIndex];
        // An outfit that has not expired needs no window; the server is asked to use it and
        // OnItemBag2Ack handles the outcome.
        if (record.expired == 0) {
            CMsg use(MSG_USE_ITEM_REQ);
            use << record.itemId;
            SendToServer(use, 1);
            return;
        }
        if (!CabShopReady()) {
            OpenNoticeBox(1, "商品列表尚未下载完毕,请稍候再续费");
            return;
        }
        // Makes OnItemRenewAck read its next answer as a renewal quote instead of a sale quote,
        // and keeps the row that OnRenewAnswer will use.
        m_bRenewPending = true;
        m_nRenewRow = static_cast<int32_t>(shownIndex);
        if (const CItemInfo* entry = CabShopEntry(record.itemId)) ShowRenewWindow(*entry, goldLeaf);
        else OpenNoticeBox(1, "对不起，该商品暂时缺货，无法续买");
        return;
    }
    const size_t otherIndex = static_cast<size_t>(m_nOtherFirst + cell);
    if (otherIndex >= m_other.size()) return;
    const CBagItem& record = m_other[otherIndex];
    if (record.expired != 0) return;
    // Has to come before CabPackage: without the lists a package would not be found and would be
    // used at once, without its window.
    if (!CabShopReady()) {
        OpenNoticeBox(1, "商品列表尚未下载完毕,请稍候再续费");
        return;
    }
    // Remembered for OnOpenClick, which sends it after the user has seen the contents.
    m_nOpenedItemId = record.itemId;
    if (const CItemSetInfo* package = CabPackage(record.itemId)) {
        ShowPackageWindow(*package);
        return;
    }
    CMsg use(MSG_USE_ITEM_REQ);
    use << record.itemId;
    SendToServer(use, 1);
}

// --- renewal ---------------------------------------------------------------------------------

void CHouseCabinetDlg::ShowRenewWindow(const CItemInfo& entry, bool goldLeaf) {
    // The two backgrounds exclude each other: "back2" goes with prices in gold leaves, "back1"
    // with the rest.
    ShowControl("back2", goldLeaf);
    ShowControl("back1", !goldLeaf);
    SetLabelText("CurPrice", "");
    SetLabelText("ItemName", "");
    m_nRenewItemId = kNoItem;
    m_nPriceOptions = 0;
    // Shown again each time because an earlier item without options may have hidden it.
    ShowControl("price", true);
    ShowControl("RenewWin", true);
    // The main window is both disabled and hidden; BackToMainWindow undoes both, and each way out
    // of this window must call it.
    DisableControl("HouseCabinetWin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ClearTips();
    HideControl("HouseCabinetWin");
    const CPlayerInfo* own = CabActOwn();
    const int32_t gCoins = own ? own->gCoins : 0, mCoins = own ? own->mCoins : 0, leaves = own ? own->goldLeaves : 0;
    SetLabelText("G_count", goldLeaf ? std::to_string(leaves) + " 金叶子" : std::to_string(gCoins) + " G");
    SetLabelText("M_count", std::to_string(mCoins) + " M");
    SetLabelText("ItemName", entry.name);
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarItem")))
        view->ShowItem(static_cast<int32_t>(entry.itemId), own && own->gender == 1 ? 1 : 0);
    m_nRenewItemId = entry.itemId;
    m_nRenewPriceKind = entry.currency;
    Ctl2D::CCtlComboButton* list = CabPriceList();
    if (const std::vector<PriceOption>* options = CabOptions(entry, entry.currency)) {
        m_nPriceOptions = static_cast<int32_t>(options->size());
        if (list) list->SetButtonCount(m_nPriceOptions);
        for (int n = 0; n < m_nPriceOptions; ++n) {
            const std::string text = entry.GetPriceText(n, kRenewDiscount);
            // The control may hold fewer buttons than asked for, so the index is checked before
            // use.
            if (list && static_cast<size_t>(n) < list->GetButtons().size()) list->GetButtons()[static_cast<size_t>(n)]->SetText(text.c_str());
            // The first option is chosen in advance, so "renew" has a goods number even if the
            // user never opens the list.
            if (n == 0) {
                m_nChosenGoods = (*options)[0].recordId;
                SetLabelText("CurPrice", text);
            }
        }
    } else {
        // No options for this currency: the item's own record is what gets bought, -1 asks for its
        // own price, and the list is emptied.
        m_nChosenGoods = entry.recordId;
        SetLabelText("CurPrice", entry.GetPriceText(-1, kRenewDiscount));
        HideControl("price");
        if (list) list->SetButtonCount(0);
    }
}

void CHouseCabinetDlg::OnPriceClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (Ctl2D::CCtlBase* list = FindControl("price_list")) list->Show(!list->IsShown());
}

void CHouseCabinetDlg::OnPriceChoose(Ctl2D::CCtlElement*, uint32_t option) {
    // m_nPriceOptions is the count from when the window opened. The item is then looked up again
    // and the option checked against the list found now, so a changed catalogue cannot be read
    // past its end.
    if (option >= static_cast<uint32_t>(m_nPriceOptions)) return;
    const CItemInfo* entry = CabShopEntry(m_nRenewItemId);
    const std::vector<PriceOption>* options = entry ? CabOptions(*entry, m_nRenewPriceKind) : nullptr;
    if (options && option < options->size()) {
        m_nChosenGoods = (*options)[option].recordId;
        SetLabelText("CurPrice", entry->GetPriceText(static_cast<int>(option), kRenewDiscount));
    }
    HideControl("price_list");
}

void CHouseCabinetDlg::OnRenewClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    CMsg renew(MSG_RENEW_ITEM_REQ);
    renew << m_nChosenGoods;
    // m_renew keeps the item id with the request; OnRenewItemAck compares the answer's item with
    // it.
    m_renew.Send(m_nRenewItemId, renew, 1);
}

void CHouseCabinetDlg::BackToMainWindow() {
    ShowControl("HouseCabinetWin", true);
    EnableControl("HouseCabinetWin", true);
}

void CHouseCabinetDlg::OnNotRenewClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("RenewWin");
    BackToMainWindow();
}

// One message serves two quotes. After result and name, a renewal has a skipped 32-bit value,
// days, currency and price, while a sale has the price first and three skipped values. The bytes
// do not tell them apart, so m_bRenewPending must be right before the answer arrives.
void CHouseCabinetDlg::OnItemRenewAck(plat::CMsg& msg) {
    int32_t result = 0;
    std::string name;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    msg >> name;
    if (m_bRenewPending) {
        uint32_t unused = 0, price = 0;
        uint16_t days = 0;
        uint8_t currency = 0;
        msg >> unused >> days >> currency >> price;
        if (msg.IsBad()) return LOG_WARNING("CHouseCabinetDlg::OnItemRenewAck", "damaged renewal quote dropped");
        // Cleared only after the whole quote was read, so the next quote is taken as a sale.
        m_bRenewPending = false;
        m_nQuotedPrice = price;
        m_nQuotedCurrency = currency;
        // A price of 0 means the item cannot be renewed, not that it is free.
        if (price == 0) {
            OpenNoticeBox(1, "该物品不能续费");
            m_nRenewRow = -1;
            return;
        }
        // With price 300, currency 1 and 7 days the text offers the item for 300M币 for another 7天.
        const std::string text = "该物品已到期，花费" + std::to_string(price) + CabCurrencyWord(currency) + "可继续使用" +
                                 std::to_string(days) + "天";
        // The answer arrives after this method has returned and the lambda holds a bare `this`, so
        // it is tied to m_alive in case the dialog is gone by then.
        if (CNoticeDlg* box = OpenNoticeBox(3, text))
            box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnRenewAnswer(answer); }));
        return;
    }
    uint32_t price = 0, unusedWide = 0;
    uint16_t unusedShort = 0;
    uint8_t unusedByte = 0;
    msg >> price >> unusedShort >> unusedByte >> unusedWide;
    if (msg.IsBad()) return LOG_WARNING("CHouseCabinetDlg::OnItemRenewAck", "damaged sale quote dropped");
    // Kept until the sale is answered: OnSaleAnswer drops it on a refusal, and OnSellItemAck
    // credits it.
    m_nSalePrice = price;
    if (CNoticeDlg* box = OpenNoticeBox(3, name + "出售价格：" + std::to_string(price) + "G币"))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnSaleAnswer(answer); }));
}

void CHouseCabinetDlg::OnRenewAnswer(int answer) {
    if (answer != CNoticeDlg::ANSWER_OK && answer != CNoticeDlg::ANSWER_YES) {
        m_nQuotedPrice = 0;
        return;
    }
    // The list or tab may have changed while the box was open, so the row is checked again before
    // its record is used.
    if (m_bClothesTab && m_nRenewRow >= 0 && static_cast<size_t>(m_nRenewRow) < m_shown.size()) {
        const CBagItem& record = m_shown[static_cast<size_t>(m_nRenewRow)];
        CMsg renew(MSG_RENEW_ITEM_REQ);
        renew << record.bagSlot;
        m_renew.Send(record.itemId, renew, 1);
    }
    SelectCells(-1);
}

void CHouseCabinetDlg::OnRenewItemAck(plat::CMsg& msg) {
    // Only the answer to a renewal of ours: a late or repeated one renews nothing shown.
    const std::optional<uint32_t> asked = m_renew.TakeAnswer();
    if (!asked) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LOG_WARNING("CHouseCabinetDlg::OnRenewItemAck", "damaged renewal answer dropped");
    if (result != 0) {
        static const char* const kTexts[] = {"商城数据错误", "没有该物品的信息", "G币/M币不足，续费失败：", "该商品没有过期"};
        // Results -1 to -4 map to entries 0 to 3, so -3 gives the text about too little money.
        // Other codes show an empty notice.
        OpenNoticeBox(1, result <= -1 && result >= -4 ? kTexts[-result - 1] : "");
    } else {
        uint32_t fame = 0, itemId = 0;
        msg >> fame >> itemId;
        if (msg.IsBad()) return LOG_WARNING("CHouseCabinetDlg::OnRenewItemAck", "damaged renewal answer dropped");
        // The item the renewal was confirmed for, wherever a list that came meanwhile put it.
        if (itemId == *asked) {
            // Nothing is changed locally after a renewal; the list, the bag and the balance are
            // all asked for anew.
            CabSendList(0);
            CabSend(MSG_ITEM_BAG_REQ, 0);
            CabSend(MSG_BALANCE_REQ, 0);
            std::string text = "续费成功";
            // Read as unsigned but judged as signed, so a value past the int32 range counts as
            // negative and adds no line.
            if (static_cast<int32_t>(fame) >= 1) text += "\n(本次续费使您获得" + std::to_string(fame) + "知名度)";
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->MessageBox(1, 1, 0, true);
                ui->SetMessageBoxString(text);
            }
        }
    }
    // Reached on success, on refusal and for another item's answer alike; only a damaged or
    // unexpected answer leaves the window as it is.
    HideControl("RenewWin");
    BackToMainWindow();
}

// --- packages --------------------------------------------------------------------------------

void CHouseCabinetDlg::ShowPackageWindow(const CItemSetInfo& package) {
    ShowControl("OpenWin", true);
    DisableControl("HouseCabinetWin");
    HideControl("HouseCabinetWin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ClearTips();
    const CPlayerInfo* own = CabActOwn();
    for (int k = 0; k < CItemSetInfo::PIECE_COUNT; ++k) {
        const std::string n = std::to_string(k + 1);
        auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarItem" + n));
        if (view) {
            // The window is reused, so the previous package's picture, item and count are wiped
            // before the new piece is set.
            view->ShowPicture("");
            view->ShowItem(static_cast<int32_t>(kNoItem), 1);
        }
        SetLabelText("num_" + n, "");
        const CItemInfo& piece = package.pieces[k];
        if (view) view->ShowItem(static_cast<int32_t>(piece.itemId), own && own->gender == 1 ? 1 : 0);
        // Two ids mark an empty place, kNoItem and 0xFFFFFFFF, and a count of -1 means there is no
        // count to show.
        if (piece.itemId != kNoItem && piece.itemId != 0xFFFFFFFFu && piece.count != -1) {
            SetLabelText("num_" + n, "x " + std::to_string(piece.count));
            ShowControl("num_" + n, true);
        }
    }
}

void CHouseCabinetDlg::OnOpenClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Negative means no item was chosen. The window closes without waiting; OnItemBag2Ack reports
    // the outcome.
    if (m_nOpenedItemId >= 0) {
        CMsg use(MSG_USE_ITEM_REQ);
        use << static_cast<uint32_t>(m_nOpenedItemId);
        SendToServer(use, 1);
    }
    HideControl("OpenWin");
    BackToMainWindow();
}

void CHouseCabinetDlg::OnNotOpenClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("OpenWin");
    BackToMainWindow();
}

// --- use answer ------------------------------------------------------------------------------

void CHouseCabinetDlg::OnItemBag2Ack(plat::CMsg& msg) {
    // Zero refreshes the lists, -1 stays silent, -4 and -19 have message boxes of their own, and
    // the other results become a notice text.
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LOG_WARNING("CHouseCabinetDlg::OnItemBag2Ack", "damaged use answer dropped");
    if (result == 0) {
        // The records that follow are not used here.
        CabSendList(0);
        CabSend(MSG_ITEM_BAG_REQ, 0);
        return;
    }
    if (result == -1) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (result == -4 || result == -19) {
        if (ui) ui->MessageBox(result == -4 ? 17 : 18, 1, 0, false);
        return;
    }
    // The bag's texts, and the ring refusal only the wardrobe gives.
    const char* text = result > 0 ? item_use_texts::ActionMailNotice(result) : item_use_texts::ActionRefusal(result);
    // Set after the shared lookup so that it replaces whatever text the bag has for -8.
    if (result == -8) text = "佩戴情侣戒指失败，请检查您是否满足佩带该戒指的条件";
    OpenNoticeBox(1, text ? text : "");
    // These three results show their notice and also fetch the bag again; other positive results
    // only show the notice.
    if (result >= 11 && result <= 13) CabSend(MSG_ITEM_BAG_REQ, 1);
}

// --- space -----------------------------------------------------------------------------------

void CHouseCabinetDlg::OnBuySpaceClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // 0 marks the question as open; OnBuySpaceAnswer buys only in this state.
    m_nSpaceState = 0;
    if (CNoticeDlg* box = OpenNoticeBox(3, "是否花费1000G币扩充空间？"))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnBuySpaceAnswer(answer); }));
}

void CHouseCabinetDlg::OnBuySpaceAnswer(int answer) {
    if ((answer == CNoticeDlg::ANSWER_OK || answer == CNoticeDlg::ANSWER_YES) && m_nSpaceState == 0) {
        CMsg buy(MSG_BUY_SPACE_REQ);
        buy << kWardrobeSpaceKind;
        m_spaceBuy.Send(kWardrobeSpaceKind, buy, 1);
    }
    // Reset on a yes and a no alike, so one question leads to at most one purchase.
    m_nSpaceState = -1;
}

void CHouseCabinetDlg::OnBuySpaceAck(plat::CMsg& msg) {
    // Gives "other_all_coat" back; the capacity the server reports holds whoever bought it.
    m_spaceBuy.TakeAnswer();
    uint32_t kind = 0, cost = 0, capacity = 0;
    int32_t result = 0;
    // Cost and capacity are read only after a success, so a refusal is not treated as damaged for
    // lacking them.
    msg >> kind >> result;
    if (msg.IsBad()) return LOG_WARNING("CHouseCabinetDlg::OnBuySpaceAck", "damaged space answer dropped");
    if (result != 0) {
        OpenNoticeBox(1, "G币不足或空间已达到最大数量，购买空间失败");
        return;
    }
    msg >> cost >> capacity;
    if (msg.IsBad()) return LOG_WARNING("CHouseCabinetDlg::OnBuySpaceAck", "damaged space answer dropped");
    CPlayerInfo* own = CabActOwn();
    // The player's capacity is a 16-bit field, so the value is held at 65535; 70000 would
    // otherwise wrap to 4464.
    const auto cells = static_cast<int32_t>(std::min<uint32_t>(capacity, 0xFFFF));
    std::string text = "花费 " + std::to_string(cost) + " G币\r\n";
    // Only the wardrobe's own space changes the wardrobe's capacity.
    if (kind == kWardrobeSpaceKind) {
        if (own) own->clothesCapacity = static_cast<uint16_t>(cells);
        // More cells can mean more pages, so the count and both page labels are redone while the
        // current page stays.
        m_nClothesPages = ClothesPageCount(cells);
        SetLabelText("WearTotalPage", std::to_string(m_nClothesPages));
        WritePageLabels(m_nClothesPage, m_nClothesPages);
        text += "服装空间增加到" + std::to_string(cells) + "格";
    } else {
        char line[64];
        std::snprintf(line, sizeof line, "衣柜容量已扩充至%d格", cells);
        text += line;
    }
    OpenNoticeBox(1, text);
    if (own) {
        // The answer gives the cost, not the new balance, so the client subtracts it itself.
        own->gCoins = CabSubtract(own->gCoins, cost);
        SetLabelText("Money_G", std::to_string(own->gCoins));
    }
}

// --- sale and delete -------------------------------------------------------------------------

void CHouseCabinetDlg::OnSaleAnswer(int answer) {
    if (answer != CNoticeDlg::ANSWER_OK && answer != CNoticeDlg::ANSWER_YES) {
        m_nSalePrice = 0;
        return;
    }
    // The sale uses the current selection, not a row stored with the quote, so it is checked
    // against the list shown now.
    if (m_bClothesTab && m_nClothesSelected >= 0 && static_cast<size_t>(m_nClothesSelected) < m_shown.size()) {
        CMsg sell(MSG_SELL_ITEM_REQ);
        sell << m_shown[static_cast<size_t>(m_nClothesSelected)].bagSlot;
        SendToServer(sell, 1);
        // The selection goes as soon as the request is out, but m_nSalePrice stays for
        // OnSellItemAck to credit.
        m_nClothesSelected = -1;
    }
    SelectCells(-1);
}

// The sold record is found by its bag slot, first among the clothes and then in the other tab, and
// at most one record is removed.
void CHouseCabinetDlg::OnSellItemAck(plat::CMsg& msg) {
    uint16_t slot = 0;
    int32_t result = 0;
    msg >> slot >> result;
    if (msg.IsBad()) return LOG_WARNING("CHouseCabinetDlg::OnSellItemAck", "damaged sale answer dropped");
    if (result != 0) return;
    auto matches = [slot](const CBagItem& record) { return record.bagSlot == slot; };
    bool fromClothes = false, fromOther = false;
    if (auto found = std::find_if(m_clothes.begin(), m_clothes.end(), matches); found != m_clothes.end()) {
        m_clothes.erase(found);
        fromClothes = true;
    } else if (auto other = std::find_if(m_other.begin(), m_other.end(), matches); other != m_other.end()) {
        m_other.erase(other);
        fromOther = true;
    }
    // A sale that matched no record of the wardrobe credits nothing.
    if (fromClothes || fromOther)
        if (CPlayerInfo* own = CabActOwn()) {
            // Added in 64 bits and capped: 2147483000 plus 1000 would pass the int32 limit, so the
            // balance stops at 2147483647.
            own->gCoins = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(own->gCoins) + m_nSalePrice, INT32_MAX));
            SetLabelText("Money_G", std::to_string(own->gCoins));
        }
    // Spent once, so a repeated answer cannot credit the same price again.
    m_nSalePrice = 0;
    // The page is redrawn only when the visible tab lost a record; a change in the hidden tab
    // needs no redraw here.
    if ((fromClothes && m_bClothesTab) || (fromOther && !m_bClothesTab)) {
        ClearPage();
        FillCurrentTab();
    }
}

void CHouseCabinetDlg::OnItemDeleteAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LOG_WARNING("CHouseCabinetDlg::OnItemDeleteAck", "damaged delete answer dropped");
    // Wedding items cannot be deleted and get a notice; other failures end without one.
    if (result == -1) {
        OpenNoticeBox(1, "该道具为结婚道具不可删除");
        return;
    }
    if (result != 0) return;
    // The record is not erased here; the server's new list replaces the contents.
    CabSendList(1);
    // The selection is an index into the whole list, so the remainder by kCells plus 1 gives the
    // button on its page. The button must be found before the selection is reset below.
    if (m_nClothesSelected >= 0)
        if (auto* cell = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("CabinetButton" + std::to_string(m_nClothesSelected % kCells + 1))))
            cell->SetChecked(false);
    // With nothing selected there is nothing to delete, so the button goes off together with the
    // selection.
    DisableControl("DeleteCostume");
    m_nClothesSelected = -1;
}
