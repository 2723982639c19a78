/*
 * Drives three angel dialogs: the well, where an angel is chosen, the angel dialog, where a wish
 * is written and sent, and the gift dialog, which previews one item per row. Each Create builds
 * its layout, binds the controls and sends a request; the server's answer arrives in OnMessage, is
 * read into members and then shown. The chosen angel, the list side and the leave code live in
 * CDlgResult, so they outlast the dialog that set them. LeaveWith stores the code and closes,
 * which tells the owner what to open next.
 */
#include "dialog/angel/AngelDlgs.h"

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlNumLabel.h"
#include "DlgResult.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "system/PackTable.h"

namespace {

// Two prices for each currency, in the order of kAdCurrencies, since PickPrice finds the currency
// as index / 2. A reordered row would show the wrong currency and balance.
constexpr const char* kAdPrices[CAngelStatusDlg::kPrices] = {"1枚 12颗天使心", "10枚 120颗天使心", "1枚 1个钥匙",
                                                             "10枚 10个钥匙",  "16枚 1个金钥匙",   "160枚 10个金钥匙"};
constexpr const char* kAdCurrencies[3] = {"mmoney", "yaoshi", "jinyaoshi"};

std::string AdNumbered(const char* stem, int i) { return stem + std::to_string(i); }

Ctl2D::CCtl3StateButton* AdCheck(const std::string& name) {
    // Null both for a missing control and for one of another type; AdTicked then reads false and
    // AdTick does nothing.
    return dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
}

bool AdTicked(const std::string& name) {
    const Ctl2D::CCtl3StateButton* check = AdCheck(name);
    return check && check->IsChecked();
}

void AdTick(const std::string& name, bool ticked) {
    if (Ctl2D::CCtl3StateButton* check = AdCheck(name)) check->SetChecked(ticked);
}

void AdNumber(const std::string& name, uint32_t value) {
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) number->SetUnsignedNumber(value);
}

std::string AdBouquetTip(uint32_t bouquets) { return "天使花束：" + std::to_string(bouquets); }

void AdSendStatusRequest() { SendToServer(plat::CMsg(angel::MSG_STATUS_REQ), 1); }

const CPlayerInfo* AdOwnPlayer() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// The angel the dialogs act for: anything but the light angel counts as dark.
bool AdDark(uint8_t angel) { return angel != angel::ANGEL_LIGHT; }

}  // namespace

// ---- shared ---------------------------------------------------------------------------------

CAngelStatusDlg::CAngelStatusDlg() { SetEffectFlags(true, true, true); }

CAngelStatusDlg::~CAngelStatusDlg() {
    // Create leaves m_bScreen at 0 when there is no UI manager, so a dialog that never built its
    // layout closes no screen.
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); ui && m_bScreen) ui->CloseDialogScreen();
}

uint8_t& CAngelStatusDlg::ChosenAngel() {
    // Callers write through the returned reference, so without a CDlgResult they need some
    // storage; this static takes the value and keeps it for later calls.
    static uint8_t none = angel::ANGEL_NONE;
    CDlgResult* result = CDlgResult::Instance();
    return result ? result->m_byChoice2 : none;
}

uint8_t& CAngelStatusDlg::ListSide() {
    static uint8_t none = angel::ANGEL_NONE;
    CDlgResult* result = CDlgResult::Instance();
    return result ? result->m_byChoice1 : none;
}

int32_t& CAngelStatusDlg::Code() {
    static int32_t none = 0;
    CDlgResult* result = CDlgResult::Instance();
    return result ? result->m_nResult : none;
}

void CAngelStatusDlg::LeaveWith(int32_t code) {
    // The code goes in first because the owner reads it as soon as it sees the dialog closed.
    Code() = code;
    Close();
}

std::string CAngelStatusDlg::CoupleName() {
    const CPlayerInfo* own = AdOwnPlayer();
    // Empty without a local player as well as without a partner; callers take empty to mean no
    // couple.
    return own ? std::string(own->partnerName) : std::string();
}

std::string CAngelStatusDlg::OwnName() {
    const CPlayerInfo* own = AdOwnPlayer();
    return own ? std::string(own->name) : std::string();
}

void CAngelStatusDlg::BindCommon(const char* mainWindow) {
    // Kept for the purchase window's cancel buttons, which enable this window again.
    m_mainWindow = mainWindow;
    for (const char* name : {"pricesel", "couple", "getmoneyOK", "getmoneycancel", "getmoneycanceX"})
        BindClick(name, this, &CAngelStatusDlg::OnCommon);
    HideControl("WinGetMoney");
    if (auto* combo = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("priceselcombo"))) {
        combo->SetButtonCount(kPrices);
        const auto& buttons = combo->GetButtons();
        // Bounded by both counts, so neither the button list nor the price table is read past its
        // end.
        for (size_t i = 0; i < buttons.size() && i < kPrices; ++i) buttons[i]->SetText(kAdPrices[i]);
        combo->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CAngelStatusDlg::OnPricePicked));
        combo->Show(false);
    }
    SetLabelText("currprice", kAdPrices[0]);
    ShowControl("mmoney", true);
    HideControl("yaoshi");
    HideControl("jinyaoshi");
}

void CAngelStatusDlg::SetKeyCounts(uint32_t keys, uint32_t goldKeys) {
    m_nKeys = keys;
    m_nGoldKeys = goldKeys;
}

void CAngelStatusDlg::OnPricePicked(Ctl2D::CCtlElement*, uint32_t index) {
    // PickPrice indexes its tables without a check, so the range is kept here.
    if (index < static_cast<uint32_t>(kPrices)) PickPrice(static_cast<int>(index));
}

void CAngelStatusDlg::PickPrice(int index) {
    HideControl("priceselcombo");
    m_nPrice = index;
    SetLabelText("currprice", kAdPrices[index]);
    // Index 3 gives 3 / 2 = 1, so the "yaoshi" control shows, the other two hide, and the balance
    // comes from m_nKeys.
    const int currency = index / 2;
    for (int c = 0; c < 3; ++c) ShowControl(kAdCurrencies[c], c == currency);
    const uint32_t amounts[3] = {m_status.bouquets, m_nKeys, m_nGoldKeys};
    SetLabelText("myprice", std::to_string(amounts[currency]));
}

void CAngelStatusDlg::OnCommon(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    if (name == "pricesel") {
        if (Ctl2D::CCtlBase* combo = FindControl("priceselcombo")) combo->Show(!combo->IsShown());
    } else if (name == "couple") {
        const std::string couple = CoupleName();
        if (couple.empty()) {
            OpenNoticeBox(1, "你没有情侣块去找一个吧");
            return;
        }
        m_bCoupleName = m_bCoupleName ? 0 : 1;
        SetLabelText("couplename", m_bCoupleName ? couple : "");
    } else if (name == "getmoneycancel" || name == "getmoneycanceX") {
        HideControl("WinGetMoney");
        EnableControl(m_mainWindow, true);
    }
    // "getmoneyOK": the client has no bouquet purchase request.
}

// ---- the wish well --------------------------------------------------------------------------

CWishDlg::CWishDlg() = default;
CWishDlg::~CWishDlg() = default;

void CWishDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bScreen = 1;
    // CDlgResult can still hold the choices of an earlier visit, and wishpoolok would accept an
    // old angel without a new pick.
    ListSide() = angel::ANGEL_NONE;
    ChosenAngel() = angel::ANGEL_NONE;
    HideControl("WinWishSel");
    m_pCloseControl = BindClick("Wishclose", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    for (const char* name : {"AngelB", "AngelW", "EnterPool", "AngelGift", "WishListB", "poolbcheck", "poolwcheck",
                             "wishpoolok", "wishpoolcancel"})
        BindClick(name, this, &CWishDlg::OnButton);
    for (const char* name : {"poolbcheck", "poolwcheck"}) {
        AdTick(name, false);
        if (Ctl2D::CCtlBase* check = FindControl(name))
            check->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CWishDlg::OnPoolDoublePress));
    }
    BindCommon("WinWish");
    AdSendStatusRequest();
}

// Makes the two boxes act as one choice: whichever was pressed, one ends up ticked and the other
// clear. This dialog sets either the chosen angel or the list side and resets the other.
void CWishDlg::ChooseAngel(uint8_t angel) {
    ChosenAngel() = angel;
    ListSide() = angel::ANGEL_NONE;
    const bool dark = angel == angel::ANGEL_DARK;
    AdTick("poolbcheck", dark);
    AdTick("poolwcheck", !dark);
}

void CWishDlg::OnPoolDoublePress(Ctl2D::CCtlElement* source, uint32_t) {
    if (!source) return;
    ChosenAngel() = source->GetName() == "poolbcheck" ? angel::ANGEL_DARK : angel::ANGEL_LIGHT;
    ListSide() = angel::ANGEL_NONE;
    LeaveWith(2);
}

// Leave codes used here: 2 the angel, 3 the gifts, 4 the wish list, 5 the wish gift list.
// CAngelChain::FollowUp must give them the same meaning.
void CWishDlg::OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    if (name == "AngelB" || name == "AngelW") {
        ListSide() = name == "AngelB" ? angel::ANGEL_DARK : angel::ANGEL_LIGHT;
        ChosenAngel() = angel::ANGEL_NONE;
        LeaveWith(4);
    } else if (name == "EnterPool") {
        DisableControl("WinWish");
        ShowControl("WinWishSel", true);
    } else if (name == "AngelGift") {
        LeaveWith(3);
    } else if (name == "WishListB") {
        LeaveWith(5);
    } else if (name == "poolbcheck" || name == "poolwcheck") {
        ChooseAngel(name == "poolbcheck" ? angel::ANGEL_DARK : angel::ANGEL_LIGHT);
    } else if (name == "wishpoolok") {
        if (ChosenAngel() == angel::ANGEL_NONE)
            OpenNoticeBox(1, "请选择一位天使再进入许愿池");
        else
            LeaveWith(2);
    } else if (name == "wishpoolcancel") {
        EnableControl("WinWish", true);
        HideControl("WinWishSel");
        // Undoes the choice together with both ticks; with only the boxes cleared, OK would still
        // enter with the old angel.
        ChosenAngel() = angel::ANGEL_NONE;
        AdTick("poolbcheck", false);
        AdTick("poolwcheck", false);
    }
}

void CWishDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != angel::MSG_STATUS_ACK) return;
    int32_t result = -1;
    msg >> result;
    angel::Status status;
    if (msg.IsBad() || result != 0 || !angel::ReadStatus(msg, false, status)) return;
    // This answer is read without the drop rule, so the old value is carried over; assigning
    // status alone would reset it to the default.
    status.dropRule = m_status.dropRule;
    m_status = status;
    ShowStatus();
}

void CWishDlg::ShowStatus() {
    struct Side {
        const char* icons;
        const char* points;
        uint8_t level;
        uint32_t devotion;
    };
    for (const Side& s : {Side{"wishlvb", "wishpointb", m_status.darkLevel, m_status.darkDevotion},
                          Side{"wishlvw", "wishpointw", m_status.lightLevel, m_status.lightDevotion}}) {
        // A level outside 1-5 shows no icon.
        for (int i = 0; i < angel::kLevels; ++i) ShowControl(AdNumbered(s.icons, i), i + 1 == s.level);
        // Level 2 with 120 devotion needs 300, so the labels read (120/300) and 180 still to go,
        // and only icon 1 shows. The subtraction is signed 64-bit, so devotion above the threshold
        // gives a negative number and not a huge one.
        const int64_t needed = angel::DevotionNeeded(s.level);
        SetLabelText(AdNumbered(s.points, 0), "(" + std::to_string(s.devotion) + "/" + std::to_string(needed) + ")");
        SetLabelText(AdNumbered(s.points, 1), "(升级还需" + std::to_string(needed - int64_t{s.devotion}) + "点虔诚度)");
    }
    AdNumber("MyMoney", m_status.bouquets);
    SetControlTipText("WishMyMoneyTip", AdBouquetTip(m_status.bouquets));
}

// ---- the angel ------------------------------------------------------------------------------

CAngelDlg::CAngelDlg() = default;
CAngelDlg::~CAngelDlg() = default;

void CAngelDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bScreen = 1;
    HideControl("WinMakeWish");
    m_pCloseControl = BindClick("Angelreturn", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    for (const char* name : {"MakeOneWish", "AngelWishList", "AngelWishB", "AngelWishW", "couplecheck", "wishput",
                             "wishcancel"})
        BindClick(name, this, &CAngelDlg::OnButton);
    for (int i = 0; i < angel::kLevels; ++i) HideControl(AdNumbered("AngelHeart", i));
    HideControl("AngelWishB");
    HideControl("AngelWishW");
    // The angel was chosen before this dialog opened; it decides the background here and later the
    // question, the status shown and the request.
    const bool dark = AdDark(ChosenAngel());
    ShowControl("AngelbgB", dark);
    ShowControl("AngelbgW", !dark);
    SetLabelText("nickname", OwnName());
    if (CoupleName().empty()) DisableControl("couplecheck");
    BindCommon("WinAngel");
    AdSendStatusRequest();
}

void CAngelDlg::BackToAngel() {
    EnableControl("WinAngel", true);
    HideControl("WinMakeWish");
}

void CAngelDlg::OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    if (name == "MakeOneWish") {
        if (AdTicked("overcheck")) {
            Confirm(true);
        } else {
            DisableControl("WinAngel");
            ShowControl("WinMakeWish", true);
        }
    } else if (name == "AngelWishList") {
        LeaveWith(5);
    } else if (name == "AngelWishB" || name == "AngelWishW") {
        LeaveWith(4);
    } else if (name == "couplecheck") {
        const std::string own = OwnName(), couple = CoupleName();
        // Both names are shown only while the box is ticked and there is a partner, for example
        // "A,B"; otherwise just the player's own.
        SetLabelText("nickname", AdTicked("couplecheck") && !couple.empty() ? own + "," + couple : own);
    } else if (name == "wishput") {
        Confirm(false);
    } else if (name == "wishcancel") {
        BackToAngel();
    }
}

void CAngelDlg::Confirm(bool quick) {
    const char* question = AdDark(ChosenAngel()) ? "许愿后将得到暗天使的回馈大礼，许愿会消耗1朵天使花束"
                                                 : "许愿后将得到光天使的回馈大礼，许愿会消耗1朵天使花束";
    CNoticeDlg* box = OpenNoticeBox(3, question);
    if (!box) return;
    // The answer arrives later through the callback, perhaps after this dialog has been deleted,
    // so m_alive goes along as the guard for the captured this.
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, quick](int answer) {
        if (answer == CNoticeDlg::ANSWER_OK) SendWish(quick);
    }));
}

void CAngelDlg::SendWish(bool quick) {
    // Stays empty for a quick wish, and also when the edit control is missing; written text passes
    // the word filter first.
    std::string text;
    if (!quick)
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("content")))
            text = CWordFilter().FilterText(edit->GetText().c_str());
    const bool silent = !quick && AdTicked("wishsilently");
    const bool couple = !quick && AdTicked("couplecheck");
    SendToServer(angel::MakeWishRequest(ChosenAngel(), quick, silent, couple, text), 0);
    if (!quick) BackToAngel();
}

void CAngelDlg::OnMessage(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (id != angel::MSG_STATUS_ACK && id != angel::MSG_WISH_ACK) return;
    int32_t result = -1;
    // Both answers begin with the result, so it is read once here. A refused wish must go on with
    // its nonzero result, because OnWishAnswer turns that into a text.
    msg >> result;
    if (msg.IsBad()) return;
    if (id == angel::MSG_WISH_ACK) {
        OnWishAnswer(result, msg);
        return;
    }
    angel::Status status;
    if (result != 0 || !angel::ReadStatus(msg, true, status)) return;
    // Read with the drop rule, so the whole status can be replaced; OnWishAnswer later needs that
    // rule for its text.
    m_status = status;
    ShowStatus();
}

void CAngelDlg::ShowStatus() {
    AdNumber("AngelMyMoney", m_status.bouquets);
    SetControlTipText("AngelMyMoneyTip", AdBouquetTip(m_status.bouquets));
    const bool dark = AdDark(ChosenAngel());
    const uint8_t level = dark ? m_status.darkLevel : m_status.lightLevel;
    const uint32_t devotion = dark ? m_status.darkDevotion : m_status.lightDevotion;
    // Level 1 with 40 devotion leaves 100 - 40 = 60.
    const int64_t left = int64_t{angel::DevotionNeeded(level)} - devotion;
    SetControlTipText("AngelHeartTip", "等级：" + std::to_string(level) + "（" + std::to_string(devotion) + "），升级需要" +
                                           std::to_string(left));
    // Hearts add up, unlike the well's single icon: level 3 shows hearts 0, 1 and 2, and level 0
    // shows none.
    for (int i = 0; i < angel::kLevels; ++i) ShowControl(AdNumbered("AngelHeart", i), i < level);
}

void CAngelDlg::OnWishAnswer(int32_t result, plat::CMsg& msg) {
    if (result != 0) {
        const std::string refusal = angel::WishRefusalText(result);
        // A result WishRefusalText doesn't know is dropped without a box; a refusal returns before
        // the status request below.
        if (!refusal.empty()) OpenNoticeBox(1, refusal);
        return;
    }
    angel::WishAnswer answer;
    if (!angel::ReadWishAnswer(msg, answer)) return;
    // The wish answer carries no drop rule, so the one from the last status is used.
    const std::string text = angel::WishAnswerText(answer, ChosenAngel(), m_status.dropRule);
    // A negative value is a reward with an amount and gets a plain notice; zero and up comes with
    // an item name and is passed to the award display.
    if (answer.value < 0) {
        OpenNoticeBox(1, text);
    } else if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(9, 0, 0, false);
        ui->ShowAngelAward(answer.value, text);
    }
    // A wish changes the bouquets and devotion on the server, so the numbers on screen are asked
    // for again; nothing is deducted locally.
    AdSendStatusRequest();
}

// ---- the angel gifts ------------------------------------------------------------------------

CAngelGiftDlg::CAngelGiftDlg() { SetEffectFlags(true, true, true); }

CAngelGiftDlg::~CAngelGiftDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); ui && m_bScreen) ui->CloseDialogScreen();
}

void CAngelGiftDlg::Activate() {
    for (Ctl2D::CCtlAvtShow* view : m_views)
        if (view) view->Show(true);
}

void CAngelGiftDlg::Deactivate() {
    for (Ctl2D::CCtlAvtShow* view : m_views)
        if (view) view->Show(false);
}

void CAngelGiftDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bScreen = 1;
    m_pCloseControl = BindClick("GiftOK", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    for (int i = 0; i < angel::kGiftRows; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Row i's view and button share the index, which OnHover uses to get from button to view.
        // Either may be null if the layout lacks it.
        m_views[k] = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(AdNumbered("Avatar", i)));
        m_buttons[k] = FindControl(AdNumbered("AvatarButton", i));
        if (m_buttons[k])
            m_buttons[k]->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(Ctl2D::MakeDelegate(this, &CAngelGiftDlg::OnHover));
    }
    SendToServer(plat::CMsg(angel::MSG_GIFT_LIST_REQ), 0);
}

// Gender 1 gets the male item; other values, and a missing local player, get the female one. A row
// outside the range gives 0.
uint32_t CAngelGiftDlg::ItemOfRow(int row) const {
    if (row < 0 || row >= angel::kGiftRows) return 0;
    const CPlayerInfo* own = AdOwnPlayer();
    const angel::GiftRow& r = m_rows[static_cast<size_t>(row)];
    return own && own->gender == 1 ? r.male : r.female;
}

void CAngelGiftDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != angel::MSG_GIFT_LIST_ACK) return;
    angel::GiftList rows;
    if (!angel::ReadGiftList(msg, rows)) return;
    // Stored before the loop because ItemOfRow reads m_rows; a list that fails to read leaves the
    // old rows and views as they are.
    m_rows = rows;
    const CItemCatalog* catalog = CItemCatalog::Instance();
    const CPlayerInfo* own = AdOwnPlayer();
    // Must follow the same rule as ItemOfRow, or the view would get an item for the other gender.
    const uint8_t gender = own && own->gender == 1 ? 1 : 0;
    for (int i = 0; i < angel::kGiftRows; ++i) {
        const size_t k = static_cast<size_t>(i);
        const uint32_t item = ItemOfRow(i);
        CatalogStarItem found;
        const std::string name = catalog && catalog->FindStarItem(item, found) ? found.name : std::string();
        if (m_buttons[k]) {
            m_buttons[k]->SetTipText(name);
            // A gift without a name in the catalogue has no tooltip.
            if (name.empty()) m_buttons[k]->SetTip(nullptr);
        }
        if (m_views[k]) m_views[k]->ShowItem(static_cast<int32_t>(item), gender);
    }
}

void CAngelGiftDlg::OnHover(Ctl2D::CCtlElement* source, uint32_t state) {
    int row = -1;
    for (int i = 0; i < angel::kGiftRows; ++i)
        if (source && m_buttons[static_cast<size_t>(i)] == source) row = i;
    if (row < 0) return;
    Ctl2D::CCtlAvtShow* view = m_views[static_cast<size_t>(row)];
    if (!view) return;
    // The buttons report an enter with 0 and a leave with 1; a view grows once per stay.
    uint8_t& grown = m_grown[static_cast<size_t>(row)];
    // The flag pairs each growth with one shrink: a repeated enter, or a leave without an enter,
    // would otherwise shift the scale by 0.07 each time.
    if (state == 0 && !grown) {
        grown = 1;
        view->m_fScaleX += kHoverGrowth;
        view->m_fScaleY += kHoverGrowth;
        if (ItemOfRow(row) < 100000) view->StartTimer(10);
    } else if (state != 0 && grown) {
        grown = 0;
        view->m_fScaleX -= kHoverGrowth;
        view->m_fScaleY -= kHoverGrowth;
        view->SetYaw(0);
        view->StopTimer();
    }
}
