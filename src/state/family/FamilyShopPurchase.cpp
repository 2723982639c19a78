// The family shop's pay window (the player pays, or the vault when the head or vice head buys),
// the purchase through the security-password guard, the family mail that is the purchase of the
// first prop, and the answers that bring the new balances.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/SecurityPassword.h"
#include "state/family/FamilyCenterControls.h"
#include "state/family/StateFamilyShop.h"
#include "store/FamilyShopData.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

namespace {

// Message ids of the requests sent from here. The purchase and the mail go out through m_buy and
// m_mail, while AskOwnership sends the other three through m_msgSend.
constexpr uint16_t kFspBuyReq = 7595, kFspMailReq = 7520, kFspShopSetReq = 7587, kFspShopInfoReq = 7589,
                   kFspDetailReq = 7545;
// Labels that show the chosen item, indexed by section minus one: section 4 writes to LBClock. The
// sixth section has no label, so callers test for section 5 or lower first.
constexpr const char* kFspChosenLabels[5] = {"LBSignIn", "LBMessageBoard", "LBAffiche", "LBClock", "LBCashBox"};

std::string FspName(const char* prefix, int i) { return prefix + std::to_string(i); }

// A control that is absent from the layout, or is not a label, is skipped, so callers need no
// check of their own.
void FspNumber(const char* name, int64_t value) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetText(std::to_string(value));
}

// A missing edit box reads as an empty string, the same as one left blank.
std::string FspEditText(const char* name) {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

void FspEmpty(const char* name) {
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name))) edit->SetText("");
}

// The player's coins after paying a price, both as read from outside: taken wide, kept in range.
int32_t FspAfterPaying(int32_t money, int32_t price) {
    // A plain int32_t subtraction could overflow, which is undefined in C++. INT32_MIN less a
    // price of 1 stays at INT32_MIN here. The result is not floored at zero: 100 coins less a
    // price of 300 gives -200.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{money} - price, INT32_MIN, INT32_MAX));
}

// Who pays, as the pay window shows it.
void FspShowPayer(uint8_t mode) {
    // Mode 1 is the vault and mode 0 the player. The two pairs of controls swap, so one balance is
    // in view at a time.
    SetLabelText("curpayment", mode == 1 ? "家族金库" : "自己支付");
    for (const char* mine : {"LB_Payment_Mine", "lblMyBill"}) ShowControl(mine, mode == 0);
    for (const char* vault : {"LB_Payment_Fams", "lblBank"}) ShowControl(vault, mode == 1);
}

}  // namespace

void CStateFamilyShop::BindPurchase() {
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Control names count slots from 1, while the handlers work with slots from 0; buynormal_1
        // is slot 0.
        FcBind(FspName("buynormal_", slot), this, &CStateFamilyShop::OnBuyClick);
        // The buy buttons click without a sound.
        if (auto* buy = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(FspName("buynormal_", slot)))) buy->m_bHoverSoundOn = 0;
    }
    FcBind("payment", this, &CStateFamilyShop::OnPaymentButton);
    FcPress("payment", false);
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("payment_list"))) {
        list->DeleteAllItems();
        // The order of the two rows matters: OnPaymentChoice stores the row number as the pay
        // mode, so row 0 must be the player and row 1 the vault.
        list->AddItem("自己支付");
        list->AddItem("家族金库");
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyShop::OnPaymentChoice));
    }
    HideControl("payment_list");
    // A starting look for the labels; OnBuyClick sets the payer again from the player's duty
    // before it shows WinPay.
    FspShowPayer(1);
    FcBind("confirmPay", this, &CStateFamilyShop::OnConfirmPay);
    FcBind("cancelPay", this, &CStateFamilyShop::OnCancelPay);
    FcBind("payClose", this, &CStateFamilyShop::OnPayClose);
    FcBind("confirmSendFM", this, &CStateFamilyShop::OnSendFamilyMail);
    FcBind("cancelSendFM", this, &CStateFamilyShop::OnCancelFamilyMail);
    FcBind("leaveSendFM", this, &CStateFamilyShop::OnCancelFamilyMail);
    // The address cannot be typed in, and OnSendFamilyMail does not read it: the request carries
    // title, text, pay mode and item id.
    DisableControl("EditFMailAddress");
    HideControl("FamilyMailBG1");
}

// Builds the file name from the section and the item. Both tables and files depend on the offset:
// section 4 with m_nCurItem 2 loads FamilyShop\Clock_small\clock3.png. m_nSection must lie within
// 1 to kSections, as it indexes the table unchecked.
void CStateFamilyShop::ShowPayPicture() {
    static constexpr const char* kPictures[kSections] = {"SignIn_small\\check",   "Message_small\\message",
                                                         "Affiche_small\\affiche", "Clock_small\\clock",
                                                         "CashBox_small\\bank",    "Prop_small\\prop"};
    SelectPack("Datas\\UI.bin");
    const std::string file =
        std::string("FamilyShop\\") + kPictures[m_nSection - 1] + std::to_string(m_nCurItem + 1) + ".png";
    if (auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("LabelSawPre_inPaySawPre")); picture && g_pTextureMgr)
        picture->SetFrame(g_pTextureMgr->LoadPic(file, 1, true, false));
    // Undoes the SelectPack above, so that later loads do not go on reading from the UI pack.
    ResetPack();
}

void CStateFamilyShop::OnBuyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    int slot = -1;
    for (int s = 0; s < kSlots; ++s)
        if (FcIs(source, FspName("buynormal_", s + 1))) slot = s;
    // An empty slot has nothing to pay for.
    if (slot < 0 || !CurrentItem(Page() * kSlots + slot)) return;
    m_nChosenSlot = slot;
    // The item index runs over the whole section, not just the page: slot 2 of page 1 is item
    // kSlots + 2. It must be set before ShowPayPicture, which names its file by it.
    m_nCurItem = Page() * kSlots + slot;
    ShowPayPicture();
    const uint8_t duty = OwnDuty();
    // Head and vice head start with the vault as payer, everyone else with their own coins. The
    // mode has to be settled before FillPayWindow, which picks the balance by it.
    m_byPayMode = duty == kFamilyHead || duty == kFamilyViceHead ? 1 : 0;
    // The payer can be switched just by those two duties; for others the button and the list stay
    // disabled.
    EnableControl("payment", m_byPayMode == 1);
    EnableControl("payment_list", m_byPayMode == 1);
    FspShowPayer(m_byPayMode);
    ShowControl("WinPay", true);
    // The shop behind is switched off while the pay window is open. OnCancelPay or the outcome of
    // the purchase switches it on again.
    EnableShopWindows(false);
    FillPayWindow(slot);
}

// Fills the pay window for a slot of the current page and payer. OnPaymentChoice calls it again
// after a change of payer, so it works everything out afresh from m_byPayMode.
void CStateFamilyShop::FillPayWindow(int slot) {
    if (m_nSection != 6) EnableControl("previewBn", true);
    m_nCurItem = Page() * kSlots + slot;
    const CFamilyShopItem* row = CurrentItem(m_nCurItem);
    if (!row) return;
    if (m_nSection <= 5) {
        SetLabelText(kFspChosenLabels[m_nSection - 1], row->name);
        // OnConfirmPay takes the item to buy from this entry for sections 1 to 5, so the label and
        // the purchase speak of the same item.
        m_nChosen[m_nSection - 1] = m_nCurItem;
    }
    SetLabelText("ItemName", row->name);
    SetLabelText("CurPrice", "价格：" + std::to_string(row->price));
    const CPlayerInfo* own = Own();
    const int64_t money = m_byPayMode == 1 ? int64_t{Vault()} : int64_t{own ? own->mCoins : 0};
    // Shows what would be left after paying: 500 coins and a price of 120 give 380. Too little
    // money shows as a negative number, for instance 100 and 120 give -20; nothing is refused
    // here.
    FspNumber("M_count", money - row->price);
    for (int s = 1; s <= kSlots; ++s) FcPress(FspName("CBChoseElem_", s), s == slot + 1);
}

void CStateFamilyShop::OnPaymentButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const Ctl2D::CCtlBase* list = FindControl("payment_list");
    // Toggles the list; a list that cannot be found counts as hidden.
    ShowControl("payment_list", !(list && list->IsShown()));
}

void CStateFamilyShop::OnPaymentChoice(Ctl2D::CCtlElement*, int32_t row) {
    if (row != 0 && row != 1) return;
    // Only the head and the vice head may have the vault pay.
    const uint8_t duty = OwnDuty();
    if (row == 1 && duty != kFamilyHead && duty != kFamilyViceHead) return;
    m_byPayMode = static_cast<uint8_t>(row);
    FspShowPayer(m_byPayMode);
    // The remaining balance depends on the payer, so the window is worked out again. A slot of -1
    // means that no item has been picked yet and there is nothing to refill.
    if (m_nChosenSlot != -1) FillPayWindow(m_nChosenSlot);
    FcPress("payment", false);
    HideControl("payment_list");
}

void CStateFamilyShop::OnCancelPay(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The choice in m_nChosen is kept; cancelling just closes the window and gives the shop back.
    HideControl("WinPay");
    EnableShopWindows(true);
}

void CStateFamilyShop::OnPayClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const Ctl2D::CCtlBase* pay = FindControl("WinPay");
    // Does the same as the cancel button, but not while the pay window is hidden, when it would
    // switch the shop windows on out of turn.
    if (code == Ctl2D::CTL_CMD_CLICK && pay && pay->IsShown()) OnCancelPay(code, nullptr, 0);
}

void CStateFamilyShop::OnConfirmPay(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Sections 1 to 5 take their id from the remembered choice, with 0 if none was made. The sixth
    // adds the item index to kMailItem, so its first prop is kMailItem itself and its third is
    // kMailItem + 2. The id stays 64 bits wide until the catalogue has confirmed it.
    const int64_t id = m_nSection <= 5 ? (m_nChosen[m_nSection - 1] < 0 ? 0 : FamilyShopItemId(m_nSection, static_cast<size_t>(m_nChosen[m_nSection - 1])))
                                       : kMailItem + int64_t{m_nCurItem};
    HideControl("WinPay");
    // Only an item the catalogue holds can be bought: never a left-over or made-up id.
    if (!FamilyShopRow(m_vecCatalogue, id)) {
        EnableShopWindows(true);
        return LOG_WARNING("CStateFamilyShop::OnConfirmPay", "no catalogue item " + std::to_string(id) + " to buy");
    }
    // The first prop is not bought here: its mail form opens blank, and OnSendFamilyMail makes the
    // purchase with the m_byPayMode chosen in this window.
    if (id == kMailItem) {
        ShowControl("WinFamMessage", true);
        EnableShopWindows(false);
        FspEmpty("EditFMailTitle");
        FspEmpty("EditFMailText");
        return;
    }
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    // A purchase confirmed while the screen fades is refused aloud, not lost without a word.
    if (ui && ui->IsFading()) {
        EnableShopWindows(true);
        return FcBox("请稍候再购买");
    }
    // The windows stay off until the answer: nothing can be bought twice meanwhile.
    const auto goods = static_cast<uint32_t>(id);
    // The goods and payer handed to Send come back from TakeAnswer when the answer arrives. If
    // Send returns false no answer is awaited, so the windows must be given back at once.
    if (!m_buy.Send({goods, m_byPayMode}, CMsg(kFspBuyReq) << goods << m_byPayMode, 1)) EnableShopWindows(true);
}

void CStateFamilyShop::LockScreenForMail(bool locked) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(!locked);
}

// Sends three requests in a row, for the owned items, the shop and the family details. The screen
// is disabled meanwhile; OnXGFamilyDetailAck enables it again.
void CStateFamilyShop::AskOwnership() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CFamilyShopData* family = CFamilyShopData::Instance();
    m_msgSend = CMsg(kFspShopSetReq);
    CMsgWriteU32(m_msgSend, family ? family->m_ownFamily.m_dwFamilyId : 0);
    SendToServer(m_msgSend, 1);
    if (ui) ui->EnableMainScreen(false);
    m_msgSend = CMsg(kFspShopInfoReq);
    SendToServer(m_msgSend, 1);
    if (ui) ui->EnableMainScreen(false);
    const CPlayerInfo* own = Own();
    m_msgSend = CMsg(kFspDetailReq);
    m_msgSend << std::string(own ? own->familyName : "");
    SendToServer(m_msgSend, 1);
    if (ui) ui->SetReplyFlag(false);
}

void CStateFamilyShop::OnXGFamilyShopBuyAck(CMsg& msg) {
    // Gives the windows back whatever the answer says; one no purchase of ours is out for (late or
    // repeated) changes nothing.
    const std::optional<std::pair<uint32_t, uint8_t>> bought = m_buy.TakeAnswer();
    int32_t result = 0;
    uint32_t id = 0;
    msg >> result;
    // The item id follows just a result of 0, so reading it after a refusal would mark a sound
    // answer as damaged.
    if (result == 0) msg >> id;
    if (msg.IsBad()) return LOG_WARNING("CStateFamilyShop::OnMessage", "damaged purchase answer dropped");
    if (!bought) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) {
        ui->CloseMessageBox();
        ui->EnableMainScreen(true);
    }
    switch (result) {
        case 0: {
            CPlayerMgr* players = CPlayerMgr::Instance();
            CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
            // The vault's new balance comes with the family details; the player's is known here.
            // Who paid is who paid when it was confirmed.
            if (const CFamilyShopItem* row = FamilyShopRow(m_vecCatalogue, id); row && bought->second == 0) {
                // With 500 coins and a price of 120, the member, the label and the player record
                // all become 380. They have to move together, since FillPayWindow reads the record
                // and later purchases subtract from the member.
                m_nMyMoney = FspAfterPaying(m_nMyMoney, row->price);
                FspNumber("MyMMoney", m_nMyMoney);
                if (own) own->mCoins = m_nMyMoney;
            }
            // The answers to these redraw the marks and the vault; a purchase that went through says
            // nothing more.
            AskOwnership();
            break;
        }
        case 1: FcBox("权限不够"); break;
        case 2: FcBox("当前家族信息错误"); break;
        case 3: FcBox("金钱不足或者购买家族签到时所需人气值不够"); break;
        case 4: FcBox("家族等级不够"); break;
        default: break;
    }
}

void CStateFamilyShop::OnSendFamilyMail(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CWordFilter filter;
    const std::string title = FspEditText("EditFMailTitle");
    // A title the filter would alter is refused and the form stays open, whereas the text is sent
    // in its filtered form without a notice.
    if (filter.FilterText(title.c_str()) != title) return FcBox("邮件主题包含非法字符，请重新输入");
    const std::string text = filter.FilterText(FspEditText("EditFMailText").c_str());
    // The payer is kept with the request, because the answer does not say who paid and m_byPayMode
    // may change before it comes.
    if (!m_mail.Send(m_byPayMode, CMsg(kFspMailReq) << title << text << m_byPayMode << static_cast<uint32_t>(kMailItem), 1))
        return;
    // The wait box stands for a mail on its way; one the password box holds has nothing to wait for
    // until it goes (its cancel then leaves no box behind).
    if (!CSecurityPassword::GetInstance()->HasHeldRequest()) OpenNoticeBox(0, "请稍候……");
}

void CStateFamilyShop::OnCancelFamilyMail(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The typed text stays in the hidden fields; OnConfirmPay empties them when the form is next
    // opened.
    HideControl("WinFamMessage");
    EnableShopWindows(true);
}

void CStateFamilyShop::OnXGFamilyMailAck(CMsg& msg) {
    const std::optional<uint8_t> mailed = m_mail.TakeAnswer();
    int32_t result = 0;
    uint32_t unused = 0, vault = 0;
    // The second number is read just to reach the vault balance behind it.
    msg >> result >> unused >> vault;
    if (!mailed) {
        if (msg.IsBad()) LOG_WARNING("CStateFamilyShop::OnMessage", "damaged family mail answer dropped");
        return;
    }
    // The wait box goes with the answer, whatever it says.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
    if (msg.IsBad()) return LOG_WARNING("CStateFamilyShop::OnMessage", "damaged family mail answer dropped");
    if (result == -1) return FcBox("金钱不足");
    if (result == -3) return FcBox("家族普通成员不能够使用家族金库中的M币");
    // Refusals return before the form is hidden, so the player keeps the typed mail and can try
    // again. Other negative results do this without a notice.
    if (result < 0) return;
    FcBox("邮件已发送");
    HideControl("WinFamMessage");
    EnableShopWindows(true);
    FspEmpty("EditFMailTitle");
    FspEmpty("EditFMailText");
    // When the vault paid, the answer carries its new balance, which goes to the label and the
    // family data. When the player paid, the new balance is worked out below from the price.
    if (*mailed == 1) {
        FspNumber("FamilyMMoney", vault);
        if (CFamilyShopData* family = CFamilyShopData::Instance()) family->m_ownFamily.m_dwExtra = vault;
        return;
    }
    // Entry 5 is the sixth section, whose first item is the mail. With no catalogue for it there
    // is no price to subtract.
    if (m_vecCatalogue[5].empty()) return;
    m_nMyMoney = FspAfterPaying(m_nMyMoney, m_vecCatalogue[5].front().price);
    FspNumber("MyMMoney", m_nMyMoney);
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr) own->mCoins = m_nMyMoney;
}

void CStateFamilyShop::OnXGFamilyDetailAck(CMsg& msg) {
    // Done before the result is read, so that a refused or damaged answer does not leave the
    // screen disabled.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    CFamilyInfo read;
    // Read into a local first, so a damaged answer leaves the stored family as it was.
    if (!ReadFamilyDetail(msg, read)) return LOG_WARNING("CStateFamilyShop::OnMessage", "damaged family details dropped");
    const CPlayerInfo* own = Own();
    CFamilyShopData* family = CFamilyShopData::Instance();
    // Details of another family than the player's present one are dropped, for instance when the
    // membership changed while the answer was on its way.
    if (!own || !family || read.m_dwFamilyId != static_cast<uint32_t>(own->familyId)) return;
    family->m_ownFamily.TakeDetails(read);
    // Someone who is not yet a formal member sees 0 instead of the vault balance.
    FspNumber("FamilyMMoney", OwnIsFormal() ? Vault() : 0);
}
