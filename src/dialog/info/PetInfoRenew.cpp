// Renewing expired pet clothes from the shop's price options with a preview of the balance left,
// the server's renewal and sale quotes, selling a pet item and the enlarged storage spaces.
#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "data/ItemCatalog.h"
#include "data/ItemInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/info/PetInfoParts.h"
#include "platform/core/Time.h"
#include "system/RuntimeLog.h"

namespace {

// Renews expired pet clothes, sells pet items and applies enlarged storage spaces. StartRenewal
// notes the chosen piece and opens the window on its catalogue entry, where ChoosePrice keeps the
// record id that the renew button sends. Server quotes arrive in OnItemQuote, and m_bRenewQuote
// tells it which of two message layouts to read. A quote confirmed there goes out through the same
// m_renew as the window's request, so both end in OnRenewItemAck.
constexpr float kRenewDiscount = 8.8f;

Ctl2D::CCtlComboButton* RenewPriceList() { return dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("price_list")); }

// The result points into the entry and lives no longer than it. Null means the currency has no
// option list, and OpenRenewWindow then offers the entry itself at its single price.
const std::vector<PriceOption>* RenewOptions(const CItemInfo& entry) {
    if (entry.currency == 1) return &entry.optionsM;
    if (entry.currency == 0) return &entry.optionsG;
    return nullptr;
}

// The balance after paying the option's price with the renewal discount.
void RenewPreview(const CItemInfo& entry, const PriceOption& option) {
    const CPlayerInfo* own = pet_info::Own();
    if (!own) return;
    const bool m = entry.currency == 1;
    const int64_t balance = m ? own->mCoins : own->gCoins;
    // The 0.88 here and kRenewDiscount in the price texts express the same discount, so change
    // them together. The cast drops the fraction: 1000 coins less a price of 99 gives 912.88 and
    // shows 912. A balance that is too small shows as a negative number; the figure is display
    // only and blocks nothing.
    const auto left = static_cast<int64_t>(static_cast<double>(balance) - static_cast<double>(option.price) * 0.88);
    SetLabelText(m ? "M_count" : "G_count", std::to_string(left) + (m ? " M" : " G"));
}

}  // namespace

// An unknown currency gives an empty word, so the quote still shows its amount, just without a
// unit.
const char* CPetInfoDlg::QuoteCurrency(uint8_t currency) {
    return currency == 0 ? "G币" : currency == 1 ? "M币" : currency == 4 ? "积分" : "";
}

void CPetInfoDlg::CreateRenewal() {
    HideControl("RenewWin");
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarItem"))) view->SetViewMode(0);
    if (Ctl2D::CCtlComboButton* list = RenewPriceList()) {
        list->Show(false);
        // PushBack adds a listener, so this belongs to the one-time creation; running it again
        // would handle each choice twice.
        list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CPetInfoDlg::OnPriceChosen));
    }
    for (const char* name : {"price", "renew", "notrenew"}) BindClick(name, this, &CPetInfoDlg::OnRenewClick);
}

void CPetInfoDlg::StartRenewal(int slot) {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    // Checked before any state changes, so a refused start leaves the quote flag and the
    // remembered piece as they were.
    if (!catalog || !catalog->listsBuilt) return pet_info::Notice("商品列表尚未下载完毕,请稍候再续费");
    m_bRenewQuote = true;
    m_nRenewQuoteStart = plat::timeGetTime();
    m_nRenewIndex = std::max(m_nOffsets[TAB_CLOTH], 0) + slot;
    // Cleared before the range check: if the slot lies past the wardrobe's end, the id stays 0 and
    // a later quote can't renew the piece of an earlier double-click.
    m_nRenewItemId = 0;
    if (m_nRenewIndex >= static_cast<int32_t>(m_wardrobe.size())) return;
    const uint32_t itemId = m_wardrobe[static_cast<size_t>(m_nRenewIndex)].itemId;
    // The piece double-clicked is the one a later quote renews, whatever bag has come meanwhile.
    m_nRenewItemId = itemId;
    for (const CItemInfo* entry : catalog->items)
        if (entry && entry->itemId == itemId) return OpenRenewWindow(*entry);
    pet_info::Notice("对不起，该商品暂时缺货，无法续买");
}

void CPetInfoDlg::OpenRenewWindow(const CItemInfo& entry) {
    SetLabelText("CurPrice", "");
    SetLabelText("ItemName", "");
    // The old entry and count are dropped before the window is filled, so nothing of an earlier
    // piece can be chosen meanwhile.
    m_pRenewEntry = nullptr;
    m_nRenewOptions = 0;
    ShowControl("RenewWin", true);
    // The main window is disabled and hidden while the renewal window is up; CloseRenewWindow
    // undoes both and has to be the way out.
    DisableControl("PetInfo");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ClearTips();
    HideControl("PetInfo");
    SetLabelText("ItemName", entry.name);
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarItem")))
        view->ShowItem(static_cast<int32_t>(entry.itemId), 1);
    // Must be set before ChoosePrice(0) below, which reads the entry from this member and does
    // nothing while it is null.
    m_pRenewEntry = &entry;
    Ctl2D::CCtlComboButton* list = RenewPriceList();
    if (const std::vector<PriceOption>* options = RenewOptions(entry)) {
        m_nRenewOptions = static_cast<int32_t>(options->size());
        if (list) list->SetButtonCount(m_nRenewOptions);
        for (int n = 0; n < m_nRenewOptions; ++n)
            if (list && static_cast<size_t>(n) < list->GetButtons().size()) {
                Ctl2D::CCtlButton* button = list->GetButtons()[static_cast<size_t>(n)];
                button->SetText(entry.GetPriceText(n, kRenewDiscount).c_str());
                button->SetShadowMode(2);
                button->m_dwShadowColor = 0xFF593E0A;
            }
        // The first option is chosen at once, so the price, the balance left and the id to send
        // are filled in before the player opens the list.
        if (m_nRenewOptions > 0) ChoosePrice(0);
        ShowControl("price", true);
    } else {
        // Without options the entry's own record id is what gets renewed, and -1 asks for its
        // price text instead of an option's.
        m_nRenewOption = entry.recordId;
        SetLabelText("CurPrice", entry.GetPriceText(-1, kRenewDiscount));
        HideControl("price");
        if (list) list->SetButtonCount(0);
    }
}

// Keeps the three results of a choice in step: the record id to send, the price shown and the
// balance preview. An option out of range changes none of them.
void CPetInfoDlg::ChoosePrice(int option) {
    const std::vector<PriceOption>* options = m_pRenewEntry ? RenewOptions(*m_pRenewEntry) : nullptr;
    if (!options || option < 0 || static_cast<size_t>(option) >= options->size()) return;
    const PriceOption& chosen = (*options)[static_cast<size_t>(option)];
    m_nRenewOption = chosen.recordId;
    SetLabelText("CurPrice", m_pRenewEntry->GetPriceText(option, kRenewDiscount));
    RenewPreview(*m_pRenewEntry, chosen);
}

// The count is 0 once the window is closed, so a late choice is refused here.
void CPetInfoDlg::OnPriceChosen(Ctl2D::CCtlElement*, uint32_t index) {
    if (index >= static_cast<uint32_t>(m_nRenewOptions)) return;
    ChoosePrice(static_cast<int>(index));
    HideControl("price_list");
}

// The catalogue entry is not kept past the window: the catalogue may rebuild its rows meanwhile.
void CPetInfoDlg::CloseRenewWindow() {
    m_pRenewEntry = nullptr;
    m_nRenewOptions = 0;
    HideControl("RenewWin");
    ShowControl("PetInfo", true);
    EnableControl("PetInfo", true);
}

void CPetInfoDlg::OnRenewClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    if (name == "price") {
        if (Ctl2D::CCtlBase* list = FindControl("price_list")) list->Show(!list->IsShown());
    } else if (name == "renew") {
        // The window stays open after sending; OnRenewItemAck closes it when the answer comes.
        m_renew.Send(m_nRenewOption, plat::CMsg(MSG_RENEW_ITEM_REQ) << m_nRenewOption, 1);
    } else if (name == "notrenew") {
        CloseRenewWindow();
    }
}

void CPetInfoDlg::OnRenewItemAck(plat::CMsg& msg) {
    // A renewal answer no renewal of ours is out for leaves the window as it is.
    if (!m_renew.TakeAnswer()) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 0) {
        pet_info::Send(MSG_PET_BAG_REQ);
        pet_info::Send(MSG_BALANCE_REQ);
    } else {
        static const char* const kTexts[] = {"商城数据错误", "没有该物品的信息", "G币/M币不足，续费失败：", "该商品没有过期"};
        // Results -1 to -4 map to entries 0 to 3, so -3 gives the text about too few coins. The
        // range test keeps other codes from reading outside the table.
        pet_info::Notice(result <= -1 && result >= -4 ? kTexts[-result - 1] : "");
    }
    CloseRenewWindow();
}

// The quote's layout follows the renewal-quote flag: the answer clears it, and so does a time-out,
// so that a later sale quote is read as one.
void CPetInfoDlg::OnItemQuote(plat::CMsg& msg) {
    const bool renewal = m_bRenewQuote;
    // Cleared before anything is read, so a refused or damaged answer uses the flag up too and the
    // next quote is read as a sale.
    m_bRenewQuote = false;
    int32_t result = 0;
    std::string name;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    msg >> name;
    if (renewal) {
        uint32_t unused = 0, price = 0;
        int16_t days = 0;
        uint8_t currency = 0;
        msg >> unused >> days >> currency >> price;
        if (msg.IsBad()) return LOG_WARNING("CPetInfoDlg::OnItemQuote", "damaged renewal quote");
        // A price of 0 is the server's way of saying the piece can't be renewed, so the remembered
        // piece is forgotten and no question is asked.
        if (price == 0) {
            m_nRenewIndex = -1;
            m_nRenewItemId = 0;
            return pet_info::Notice("该物品不能续费");
        }
        m_nQuotedRenewPrice = price;
        m_nQuotedCurrency = currency;
        char text[160];
        // For example, price 88, currency 1 and 30 days read “花费88M币可继续使用30天”.
        std::snprintf(text, sizeof text, "该物品已到期，花费%u%s可继续使用%d天", price, QuoteCurrency(currency), days);
        CNoticeDlg* box = OpenNoticeBox(3, text);
        if (box)
            box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) {
                if (answer != CNoticeDlg::ANSWER_OK) {
                    m_nQuotedRenewPrice = 0;
                    return;
                }
                // The answer may come much later, so the tab and the remembered piece are tested
                // now and not when the quote arrived. An id of 0 means no piece is remembered.
                if (m_tab != TAB_CLOTH || m_nRenewIndex < 0 || m_nRenewItemId == 0) return;
                const uint32_t itemId = m_nRenewItemId;
                m_renew.Send(itemId, plat::CMsg(MSG_RENEW_ITEM_REQ) << itemId, 1);
                SelectCabinetSlot(-1);
            }));
        return;
    }
    uint32_t price = 0, unusedWide = 0;
    uint16_t unusedShort = 0;
    uint8_t unusedByte = 0;
    // A sale quote has the price first, where a renewal quote has it last; read with the wrong
    // layout, the fields would shift.
    msg >> price >> unusedShort >> unusedByte >> unusedWide;
    if (msg.IsBad()) return LOG_WARNING("CPetInfoDlg::OnItemQuote", "damaged sale quote");
    m_nQuotedSalePrice = price;
    m_quotedSaleName = name;
    CNoticeDlg* box = OpenNoticeBox(3, name + "出售价格：" + std::to_string(price) + "G币");
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) {
            if (answer != CNoticeDlg::ANSWER_OK) {
                m_nQuotedSalePrice = 0;
                return;
            }
            // The quote names its item only by name: the first pet bag entry of that name is sold.
            for (const CBagItem& entry : m_bag)
                if (m_quotedSaleName == entry.name) {
                    plat::CMsg sell(MSG_PET_ITEM_SELL_REQ);
                    sell << entry.itemId;
                    SendToServer(sell, 1);
                    // Stops at the first match, so of several entries with the same name only one
                    // is sold.
                    break;
                }
            SelectCabinetSlot(-1);
        }));
}

void CPetInfoDlg::OnSpace2Ack(plat::CMsg& msg) {
    uint16_t unused = 0;
    // Starts as a failure, so only a result actually read as 0 asks for the bag again.
    int32_t result = -1;
    msg >> unused >> result;
    if (!msg.IsBad() && result == 0) pet_info::Send(MSG_PET_BAG_REQ);
}

void CPetInfoDlg::OnSpaceAck(plat::CMsg& msg) {
    uint32_t kind = 0;
    int32_t result = 0;
    msg >> kind >> result;
    if (msg.IsBad()) return;
    if (result == -2) return pet_info::Notice("已达到最大空间 ");
    if (result != 0) return;
    uint32_t cost = 0, slots = 0;
    msg >> cost >> slots;
    if (msg.IsBad()) return LOG_WARNING("CPetInfoDlg::OnSpaceAck", "damaged space answer");
    // The count arrives unsigned and is capped to fit the signed limit; an uncapped 4294967295
    // would turn into -1.
    const auto limit = static_cast<int32_t>(std::min<uint32_t>(slots, 0x7FFFFFFF));
    m_nScrollLimit = limit;
    char text[64];
    std::snprintf(text, sizeof text, "空间扩充至%d栏 ", limit);
    pet_info::Notice(text);
    // Four entries stay in view at the end of the range: 20 slots scroll from 0 to 16, and fewer
    // than four give an empty range, not a negative one.
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("pet_scroll"))) scroll->SetRange(0, std::max(limit - 4, 0));
    CPlayerInfo* own = pet_info::Own();
    if (!own) return;
    // Each known kind has its own counter in the player's record: 1200 goes to index 1, for
    // instance. Another kind gives -1 and updates no counter, though its cost is still deducted
    // below.
    const int counter = kind == 1100 ? 0 : kind == 1200 ? 1 : kind == 1300 ? 2 : kind == 1000 ? 3 : -1;
    // The counter is a single byte, so 300 slots are stored as 255 instead of wrapping to 44.
    if (counter >= 0) own->petSpaces[counter] = static_cast<uint8_t>(std::min<uint32_t>(slots, 255));
    // The cost is taken off the local balance here, as no new balance is requested. The capped
    // cost and the 64-bit subtraction keep the result in range for any balance that is not
    // negative.
    own->gCoins = static_cast<int32_t>(static_cast<int64_t>(own->gCoins) - static_cast<int64_t>(std::min<uint32_t>(cost, 0x7FFFFFFF)));
}
