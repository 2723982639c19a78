/*
 * Runs the family vault window: it fetches the donation list and the spending list, pages both
 * with one set of buttons, and sends a donation of the player's own coins. Create opens the screen
 * and requests both lists; an answer replaces its stored list only when it was read whole, then
 * RefreshPageButtons and FillList redraw. Those two work from m_nPage and m_nListKind, so both
 * must be set before the pair runs. A donation goes from the amount window through m_donation to
 * its answer, which updates the coins and asks again for the family details and the donations.
 */
#include "dialog/family/FamilyFortuneDlg.h"

#include <algorithm>
#include <cstdlib>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/EditEngine.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/SecurityPassword.h"
#include "state/family/FamilyCenterControls.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kFfdShadow = 0xFF6146C5u;
constexpr uint32_t kFfdNormal = 0xFFBB2077u, kFfdGrey = 0xFF9C93A6u, kFfdHighlight = 0xFFFFFB8Au, kFfdHighlightShadow = 0xFF9D4A2Du;

std::string FfdName(int i) { return "CBNum" + std::to_string(i); }

Ctl2D::CCtlReportList* FfdList(int kind) {
    return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(kind == CFamilyFortuneDlg::LIST_DONATIONS ? "FamDonationList" : "FamConsumeList"));
}

CPlayerInfo* FfdOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// UINT32_MAX in m_dwExtra counts as no known total, and the window then shows 0 instead of
// 4294967295.
uint32_t FfdVault() {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    return family && family->m_ownFamily.m_dwExtra != UINT32_MAX ? family->m_ownFamily.m_dwExtra : 0;
}

// The looks of a page button: normal, grey (off) and highlighted (the page shown).
void FfdLook(int i, uint32_t colour, int shadowMode, uint32_t shadow) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(FfdName(i)))) {
        button->SetColor(colour);
        button->SetShadowMode(shadowMode);
        button->m_dwShadowColor = shadow;
    }
}

// The vault's plain buttons sound on hover and keep their own click sound.
template <class T>
void FfdBind(const std::string& name, T* self, void (T::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(BindClick(name, self, method))) button->m_bHoverSoundOn = 1;
}

void FfdDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CFamilyFortuneDlg::OnMessage", "damaged answer " + std::to_string(msg.GetID()) + " dropped");
}

}  // namespace

CFamilyFortuneDlg::~CFamilyFortuneDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Cuts the first eight digits at 4, 2 and 2, so 20240315093000 becomes 2024-03-15. A shorter text,
// or one with another character among those eight, comes back unchanged. The size test must stand
// first, since begin() + 8 is valid only from eight characters on.
std::string CFamilyFortuneDlg::FormatDate(const std::string& time) {
    if (time.size() < 8 || !std::all_of(time.begin(), time.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }))
        return time;
    return time.substr(0, 4) + "-" + time.substr(4, 2) + "-" + time.substr(6, 2);
}

void CFamilyFortuneDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    ShowControl("WinFamFortune", true);
    FfdBind("BnLeaveFamFortune", this, &CFamilyFortuneDlg::OnClose);
    FfdBind("BnCloseFamFortune", this, &CFamilyFortuneDlg::OnClose);
    BindClick("CBDonation", this, &CFamilyFortuneDlg::OnDonationTab);
    BindClick("CBConsume", this, &CFamilyFortuneDlg::OnConsumeTab);
    FfdBind("BnDonation", this, &CFamilyFortuneDlg::OnDonateClick);
    FfdBind("BnConfirm_inFortune", this, &CFamilyFortuneDlg::OnConfirmDonate);
    FfdBind("BnCancel_inFortune", this, &CFamilyFortuneDlg::OnCancelDonate);
    // The page-group buttons reach the pages past the sixth.
    FfdBind("BnPrimeInFortuneDlg", this, &CFamilyFortuneDlg::OnPageGroup);
    FfdBind("BnNextInFortuneDlg", this, &CFamilyFortuneDlg::OnPageGroup);
    for (int i = 0; i < kPageButtons; ++i) BindClick(FfdName(i), this, &CFamilyFortuneDlg::OnPageButton);
    // The opening state matches the default of m_nListKind, LIST_DONATIONS; if that default
    // changes, these lines must change with it.
    FcPress("CBDonation", true);
    FcPress("CBConsume", false);
    ShowControl("WinBG_Donation", true);
    HideControl("WinBG_Consume");
    DisableControl("FamDonationList");
    DisableControl("FamConsumeList");
    HideControl("WinComeDown");
    // The OR keeps the style bits the box already has. This only limits the typing;
    // OnConfirmDonate checks the digits again.
    if (auto* amount = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Edit_HowMuch2ComeDown")))
        amount->SetStyle(amount->GetStyle() | Ctl2D::CEditEngine::kDigitsOnly);
    const CPlayerInfo* own = FfdOwn();
    m_nMyMoney = own ? own->mCoins : 0;
    SetLabelText("LabelPlayerName_inFortuneDlg", own ? own->name : "");
    SetLabelText("LabelFamName_inFortuneDlg", own ? own->familyName : "");
    SetLabelText("LabelFamCash_inFortuneDlg", std::to_string(FfdVault()));
    SetLabelText("LabelMyMoney_inFortuneDlg", std::to_string(m_nMyMoney));
    for (const char* label : {"LabelPlayerName_inFortuneDlg", "LabelFamName_inFortuneDlg", "LabelFamCash_inFortuneDlg",
                              "LabelMyMoney_inFortuneDlg"})
        SetControlShadow(label, kFfdShadow);
    m_nPage = 1;
    m_nFirstPage = 1;
    RefreshPageButtons();
    // Both lists are fetched at the start, so ShowTab can switch between them without asking the
    // server again.
    Ask(MSG_FORTUNE_REQ);
    Ask(MSG_CONSUME_REQ);
    ShowControl("FamDonationList", true);
    HideControl("FamConsumeList");
    // Only the item names: the rows of the catalogue the family data read at start.
    if (const CFamilyShopData* family = CFamilyShopData::Instance())
        for (int s = 0; s < CFamilyShopData::kSections; ++s) m_vecCatalogue[s] = family->m_sections[s];
}

// Both list requests have the same form: the message id and the family id as 32 bits, 0 without an
// own player. The wait box and the cleared reply flag last until a good answer closes the one and
// sets the other.
void CFamilyFortuneDlg::Ask(uint16_t id) {
    const CPlayerInfo* own = FfdOwn();
    CMsg request(id);
    CMsgWriteU32(request, static_cast<uint32_t>(own ? own->familyId : 0));
    SendToServer(request, 1);
    OpenNoticeBox(0, "请稍候……");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
}

void CFamilyFortuneDlg::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) Close();
}

int CFamilyFortuneDlg::RowCount() const {
    return static_cast<int>(m_nListKind == LIST_DONATIONS ? m_vecDonations.size() : m_vecConsumptions.size());
}

// Derives the whole paging from m_nPage and the rows of the current tab. With 38 rows there are
// (38 + 4) / 5 = 8 pages; on page 8 the first button is page 7, the first two buttons are on, the
// other four are grey, and the second is pressed and highlighted.
void CFamilyFortuneDlg::RefreshPageButtons() {
    const int rows = RowCount();
    const int pages = (rows + kPageRows - 1) / kPageRows;
    // The six buttons show the group of pages that holds the page shown.
    m_nFirstPage = std::max(1, (m_nPage - 1) / kPageButtons * kPageButtons + 1);
    for (int i = 0; i < kPageButtons; ++i) {
        const int page = m_nFirstPage + i;
        SetLabelText(FfdName(i), std::to_string(page));
        FcPress(FfdName(i), false);
        const bool on = rows > 0 && page <= pages;
        EnableControl(FfdName(i), on);
        if (on) FfdLook(i, kFfdNormal, 0, kFfdHighlightShadow);
        else FfdLook(i, kFfdGrey, 0, kFfdHighlightShadow);
    }
    if (rows > 0) {
        const int current = (m_nPage - 1) % kPageButtons;
        FcPress(FfdName(current), true);
        FfdLook(current, kFfdHighlight, 2, kFfdHighlightShadow);
    }
    // The back button needs a lower group. The forward one needs a page past the last button: from
    // page 1, six pages hide it (7 <= 6 fails) and seven show it.
    ShowControl("BnPrimeInFortuneDlg", m_nFirstPage > 1);
    ShowControl("BnNextInFortuneDlg", m_nFirstPage + kPageButtons <= pages);
}

// Redraws one list from the stored rows and swaps the two list controls. It reads m_nPage but not
// m_nListKind, so kind must be the list that page belongs to; the callers pass m_nListKind or the
// value just stored there.
void CFamilyFortuneDlg::FillList(int kind) {
    Ctl2D::CCtlReportList* list = FfdList(kind);
    if (list) list->DeleteAllItems();
    // Page 3 starts at index 10 and shows up to index 14, or less if the list ends sooner. The max
    // keeps the initial page 0 from turning into a huge unsigned index.
    const size_t first = static_cast<size_t>(std::max(0, m_nPage - 1)) * kPageRows;
    if (list && kind == LIST_DONATIONS)
        for (size_t i = first; i < first + kPageRows && i < m_vecDonations.size(); ++i) {
            const Donation& row = m_vecDonations[i];
            const int32_t at = list->AddItem(row.name.c_str());
            list->SetItemText(at, 1, (std::to_string(row.amount) + " M币").c_str());
            list->SetItemText(at, 2, FormatDate(row.time).c_str());
        }
    if (list && kind == LIST_CONSUMPTION)
        for (size_t i = first; i < first + kPageRows && i < m_vecConsumptions.size(); ++i) {
            const Consumption& row = m_vecConsumptions[i];
            // When FamilyShopRow finds no item, the column shows only the word for buying.
            const CFamilyShopItem* item = FamilyShopRow(m_vecCatalogue, row.item);
            const int32_t at = list->AddItem(row.name.c_str());
            list->SetItemText(at, 1, (std::string("购买") + (item ? item->name : "")).c_str());
            list->SetItemText(at, 2, (std::to_string(row.amount) + " M币").c_str());
            list->SetItemText(at, 3, FormatDate(row.time).c_str());
        }
    ShowControl("FamDonationList", kind == LIST_DONATIONS);
    ShowControl("FamConsumeList", kind == LIST_CONSUMPTION);
    // The vault total is read afresh at each redraw. This is how new family details reach the
    // label, since OnXGFamilyDetailAck draws nothing itself.
    SetLabelText("LabelFamCash_inFortuneDlg", std::to_string(FfdVault()));
}

// Tab and page are stored before the redraw because RefreshPageButtons counts the rows of
// m_nListKind. Going back to page 1 keeps the page inside the other list, which can be much
// shorter.
void CFamilyFortuneDlg::ShowTab(int kind) {
    FcPress("CBDonation", kind == LIST_DONATIONS);
    FcPress("CBConsume", kind == LIST_CONSUMPTION);
    ShowControl("WinBG_Donation", kind == LIST_DONATIONS);
    ShowControl("WinBG_Consume", kind == LIST_CONSUMPTION);
    m_nListKind = kind;
    m_nPage = 1;
    RefreshPageButtons();
    FillList(kind);
}

void CFamilyFortuneDlg::OnDonationTab(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ShowTab(LIST_DONATIONS);
}

void CFamilyFortuneDlg::OnConsumeTab(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ShowTab(LIST_CONSUMPTION);
}

// The page follows from the button's place in the group: with m_nFirstPage 7 the third button,
// index 2, gives page 9, and the group stays the same.
void CFamilyFortuneDlg::OnPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int i = 0; i < kPageButtons; ++i)
        if (FcIs(source, FfdName(i))) m_nPage = m_nFirstPage + i;
    RefreshPageButtons();
    FillList(m_nListKind);
}

// Moves to the first page of the neighbouring group, from which RefreshPageButtons derives
// m_nFirstPage. From page 9 the back button leads to page 1 and, with at least 13 pages, the
// forward button leads to page 13. Where there is no such group the page stays.
void CFamilyFortuneDlg::OnPageGroup(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const int pages = (RowCount() + kPageRows - 1) / kPageRows;
    if (FcIs(source, "BnPrimeInFortuneDlg") && m_nFirstPage > 1) m_nPage = m_nFirstPage - kPageButtons;
    if (FcIs(source, "BnNextInFortuneDlg") && m_nFirstPage + kPageButtons <= pages) m_nPage = m_nFirstPage + kPageButtons;
    RefreshPageButtons();
    FillList(m_nListKind);
}

// The vault window stays disabled under the amount window until OnCancelDonate or a successful
// answer enables it again.
void CFamilyFortuneDlg::OnDonateClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ShowControl("WinComeDown", true);
    DisableControl("WinFamFortune");
    EnableControl("WinComeDown", true);
    if (auto* amount = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Edit_HowMuch2ComeDown"))) amount->SetText("");
    const CPlayerInfo* own = FfdOwn();
    m_nMyMoney = own ? own->mCoins : 0;
    SetLabelText("LabelMyMoney_inFortuneDlg", std::to_string(m_nMyMoney));
}

void CFamilyFortuneDlg::OnCancelDonate(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    HideControl("WinComeDown");
    EnableControl("WinFamFortune", true);
}

// An accepted amount is 1 to 999999999 and so fits a uint32_t. Any other input becomes 0 and gets
// the box about the minimum of 1, with no request sent.
void CFamilyFortuneDlg::OnConfirmDonate(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    auto* box = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Edit_HowMuch2ComeDown"));
    const std::string typed = box ? box->GetText() : std::string();
    // Digits only; more than nine of them is no amount anyone holds.
    const bool digits = !typed.empty() && typed.size() <= 9 &&
                        std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
    const uint32_t amount = digits ? static_cast<uint32_t>(std::strtoul(typed.c_str(), nullptr, 10)) : 0;
    if (amount == 0) return FcBox("最少捐款1M币");
    m_nAmount = amount;
    const CPlayerInfo* own = FfdOwn();
    CMsg request(MSG_DONATE_REQ);
    CMsgWriteU32(request, static_cast<uint32_t>(own ? own->familyId : 0));
    CMsgWriteU32(request, amount);
    if (!m_donation.Send(amount, request, 1)) return;
    // The wait box stands for a donation on its way; one the password box holds has nothing to
    // wait for until it goes (its cancel then leaves no box behind).
    if (!CSecurityPassword::GetInstance()->HasHeldRequest()) OpenNoticeBox(0, "请稍候……");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
}

void CFamilyFortuneDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_FORTUNE_ACK: OnXGFamilyFortuneAck(msg); break;
        case MSG_CONSUME_ACK: OnXGFamilyConsumeListAck(msg); break;
        case MSG_DONATE_ACK: OnXGFamilyDonateAck(msg); break;
        case MSG_DETAIL_ACK: OnXGFamilyDetailAck(msg); break;
        default: break;
    }
}

// The rows go into a local vector and reach m_vecDonations only after all checks, so a broken
// answer leaves the old list in place. The unused number, the count and the rows are read only
// with result 0.
void CFamilyFortuneDlg::OnXGFamilyFortuneAck(plat::CMsg& msg) {
    int32_t result = 0, count = 0;
    uint32_t unused = 0;
    msg >> result;
    std::vector<Donation> rows;
    if (result == 0) {
        msg >> unused >> count;
        if (!msg.IsBad() && count >= 0 && count <= kMaxRows)
            for (int32_t i = 0; i < count && !msg.IsBad(); ++i) {
                Donation row;
                // A text that CMsgReadText refuses ends the loop early; the comparison with count
                // below then rejects the whole answer.
                if (!CMsgReadText(msg, row.name, 19)) break;
                msg >> row.amount;
                if (!CMsgReadText(msg, row.time, 15)) break;
                rows.push_back(std::move(row));
            }
    }
    // With a result other than 0 nothing more was read and count is still 0, so only IsBad can
    // reject the answer. With result 0, a count of 12 and only 11 complete rows is damage.
    if (msg.IsBad() || count < 0 || count > kMaxRows || (result == 0 && static_cast<int32_t>(rows.size()) != count))
        return FfdDamaged(msg);
    if (result == -1) return FcBox("数据库错误");
    if (result != 0) return;
    m_vecDonations = std::move(rows);
    // This redraws the open tab, which may be the other one; the new donations then appear when
    // ShowTab switches to them.
    RefreshPageButtons();
    FillList(m_nListKind);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseMessageBox();
        ui->SetReplyFlag(true);
    }
}

// Takes the same steps as the donation answer, but a row has an item id before its amount and a
// time text of up to 19 bytes.
void CFamilyFortuneDlg::OnXGFamilyConsumeListAck(plat::CMsg& msg) {
    int32_t result = 0, count = 0;
    uint32_t unused = 0;
    msg >> result;
    std::vector<Consumption> rows;
    if (result == 0) {
        msg >> unused >> count;
        if (!msg.IsBad() && count >= 0 && count <= kMaxRows)
            for (int32_t i = 0; i < count && !msg.IsBad(); ++i) {
                Consumption row;
                if (!CMsgReadText(msg, row.name, 19)) break;
                msg >> row.item >> row.amount;
                if (!CMsgReadText(msg, row.time, 19)) break;
                rows.push_back(std::move(row));
            }
    }
    if (msg.IsBad() || count < 0 || count > kMaxRows || (result == 0 && static_cast<int32_t>(rows.size()) != count))
        return FfdDamaged(msg);
    if (result == -1) return FcBox("数据库错误");
    if (result != 0) return;
    m_vecConsumptions = std::move(rows);
    RefreshPageButtons();
    FillList(m_nListKind);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseMessageBox();
        ui->SetReplyFlag(true);
    }
}

void CFamilyFortuneDlg::OnXGFamilyDonateAck(plat::CMsg& msg) {
    // Gives OK back whatever the answer says; one no donation of ours is out for changes nothing.
    const bool donated = m_donation.TakeAnswer().has_value();
    int32_t result = 0;
    uint32_t balance = 0;
    msg >> result;
    // The balance is read only with result 0, so a refusal is not taken for damage because it
    // lacks one.
    if (result == 0) msg >> balance;
    if (msg.IsBad()) return FfdDamaged(msg);
    if (!donated) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseMessageBox();
        ui->EnableMainScreen(true);
        ui->SetReplyFlag(true);
    }
    switch (result) {
        case 0: {
            HideControl("WinComeDown");
            EnableControl("WinFamFortune", true);
            // The coins are kept as a signed number: a balance of 3000000000 is capped at
            // 2147483647 instead of turning negative.
            m_nMyMoney = static_cast<int32_t>(std::min<uint32_t>(balance, INT32_MAX));
            CPlayerInfo* own = FfdOwn();
            if (own) own->mCoins = m_nMyMoney;
            SetLabelText("LabelMyMoney_inFortuneDlg", std::to_string(m_nMyMoney));
            // The details are requested before the list. If the answers come in that order, the
            // redraw after the list answer already shows the new vault total.
            CMsg detail(MSG_DETAIL_REQ);
            detail << std::string(own ? own->familyName : "");
            SendToServer(detail, 1);
            // The wait box of the list request takes the place of the success box.
            FcBox("捐献成功");
            Ask(MSG_FORTUNE_REQ);
            break;
        }
        case -1: FcBox("数据库错误"); break;
        case -2: FcBox("对不起，你拥有的M币不够"); break;
        case -3: FcBox("不是本家族成员或职能不符"); break;
        default: break;
    }
}

void CFamilyFortuneDlg::OnXGFamilyDetailAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    CFamilyInfo read;
    if (!ReadFamilyDetail(msg, read)) return FfdDamaged(msg);
    const CPlayerInfo* own = FfdOwn();
    CFamilyShopData* family = CFamilyShopData::Instance();
    // Details of a family other than the player's own are dropped, because m_ownFamily supplies
    // the total shown for the player's vault.
    if (!own || !family || read.m_dwFamilyId != static_cast<uint32_t>(own->familyId)) return;
    family->m_ownFamily.TakeDetails(read);
}
