/*
 * Shows the agency's customers in pages of slots, with a larger view of the chosen one. Create
 * draws empty slots, loads the level thresholds and asks the server for the list; the answer picks
 * the matching entries out of m_known into m_customers and opens page 0. From then on clicks lead
 * to SetPage or ChooseSlot, which redraw from m_customers. Slots and customers are tied by one
 * formula, number = m_nPage * SLOTS + slot, and the same number indexes the threshold rows.
 */
#include "dialog/agency/CustomerDlg.h"

#include <cstdlib>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/TableText.h"
#include "dialog/DialogControls.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "state/agency/AgencyRequests.h"
#include "state/social/SocialBox.h"
#include "store/AgencyStore.h"
#include "store/DodozStarMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kCustWaitMotion = "04000001_wait.mot";
constexpr const char* kCustProductLabels[3] = {"CD_Lab", "Film_Lab", "Magazine_Lab"};

std::string CustSlotName(const char* prefix, int n) { return prefix + std::to_string(n); }

Ctl2D::CCtlProgressBar* CustBar(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name));
}

Ctl2D::CCtlAvtShow* CustView(const std::string& name) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name)); }

void CustCheck(const std::string& name, bool checked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(checked);
}

// An empty bar: position 0 and a blank text.
void CustResetBar(Ctl2D::CCtlProgressBar* bar) {
    if (!bar) return;
    // The range keeps the threshold of the last fill, so the position goes to the bar's own
    // minimum.
    bar->SetPos(bar->GetMinimum());
    bar->SetTextF("%s", " ");
}

void CustFillBar(Ctl2D::CCtlProgressBar* bar, int32_t value, int32_t threshold) {
    if (!bar) return;
    // The range is set before the position, so the value is placed against this customer's
    // threshold and not the one shown before. A value of 30 with a threshold of 50 reads "30/50".
    bar->SetRange(0, threshold);
    bar->SetPos(value);
    bar->SetTextF("%d/%d", static_cast<int>(value), static_cast<int>(threshold));
}

// The customer's figure, shown in a view and waiting in a loop; false without an own player (the
// figures are made only for a signed-in player, as on the street) or without the figure.
bool CustShowFigure(Ctl2D::CCtlAvtShow* view, int32_t number, float offsetY) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!view || !players || !players->GetOwnPlayer()) return false;
    // The figure and its motion come from different packs. Each is selected just for its own load
    // and reset straight after, before the null check, so a failed figure does not leave its pack
    // selected.
    SelectPack("Datas\\customeravatar.bin");
    CAvatar* figure = CreateCustomerAvatar(number);
    ResetPack();
    if (!figure) return false;
    view->SetModel(figure, 0);
    view->SetModelOffset(0, offsetY, 0);
    view->SetRootScale(3.5f);
    SelectPack("Datas\\CustomerMotion.bin");
    figure->PlayHeldMotion(kCustWaitMotion, 1, 0);
    ResetPack();
    view->Show(true);
    return true;
}

}  // namespace

std::vector<CustomerInfoRow> ParseCustomerInfo(std::string_view text) {
    std::vector<CustomerInfoRow> rows;
    for (const std::string& line : agency_tables::SplitLines(text, "CustomerInfo.txt")) {
        const std::vector<std::string_view> fields = SplitBlankFields(line);
        CustomerInfoRow row;
        // The field count is tested first, because the conversions index fields 0 to 2. A short or
        // non-numeric line is logged and dropped, while fields after the third are ignored.
        if (fields.size() < 3 || !ParseTableInt(fields[0], row.level1) || !ParseTableInt(fields[1], row.level2) ||
            !ParseTableInt(fields[2], row.level3)) {
            LOG_WARNING("agency_tables", "CustomerInfo.txt: line skipped: " + line.substr(0, 40));
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}

CCustomerDlg::CCustomerDlg(const std::map<int32_t, AgencyCustomer>& known) : m_known(known) {}

CCustomerDlg::~CCustomerDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// The customer number is the zero-based row index. Level 4 has no column of its own and shares
// level 3's: for a row of 10, 20, 30, level 2 gives 20 and levels 3 and 4 both give 30. On false
// the threshold is left untouched, so callers must test the result.
bool CCustomerDlg::Threshold(const std::vector<CustomerInfoRow>& rows, int32_t number, int32_t level, int32_t& threshold) {
    if (level < 1 || level > 4 || number < 0 || static_cast<size_t>(number) >= rows.size()) return false;
    const CustomerInfoRow& row = rows[static_cast<size_t>(number)];
    threshold = level == 1 ? row.level1 : level == 2 ? row.level2 : row.level3;
    return true;
}

void CCustomerDlg::Create() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, false);
    for (const char* name : {"Close", "Pre_Btn", "Next_Btn"}) BindClick(name, this, &CCustomerDlg::OnClick);
    for (int n = 0; n < PAGES; ++n) BindClick(CustSlotName("Page_", n), this, &CCustomerDlg::OnClick);
    for (int n = 0; n < SLOTS; ++n) {
        BindClick(CustSlotName("Customer_Btn_", n), this, &CCustomerDlg::OnClick);
        if (Ctl2D::CCtlProgressBar* bar = CustBar(CustSlotName("Pro_CustomerLv_", n)))
            if (bar->GetLabel()) bar->GetLabel()->SetColor(0xFFFFFFFF);
    }
    if (Ctl2D::CCtlProgressBar* bar = CustBar("Pro_CustomerLevel"))
        if (bar->GetLabel()) bar->GetLabel()->SetColor(0xFFFFFFFF);
    SetLabelText("Lab_CustomerName", "");
    CustCheck("Customer_Btn_0", true);
    CustCheck("Page_0", true);
    for (const char* name : kCustProductLabels) HideControl(name);
    // Until the list arrives every slot is empty.
    ShowPage();
    std::string text;
    // If the file cannot be read the list stays empty; Threshold then fails for any number and the
    // bars stay blank, while the rest of the dialog still works.
    m_thresholds.clear();
    if (agency_tables::ReadFile("CustomerInfo.txt", text)) m_thresholds = ParseCustomerInfo(text);
    // Sent last, when the controls and thresholds that the answer relies on are in place.
    agency::SendPlain(agency::MSG_CUSTOMER_REQ, 1);
}

void CCustomerDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_CUSTOMER_ACK) OnCustomerAck(msg);
}

void CCustomerDlg::OnCustomerAck(plat::CMsg& msg) {
    uint32_t result = 0, count = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return;
    if (result != 0) return social::ShowBox(social::kBoxNotice, "未知错误");
    CMsgReadU32(msg, count);
    // The screen has read (and checked) the same list; only the numbers are needed here.
    if (msg.IsBad() || count > msg.GetRemaining() / 12) {
        LOG_WARNING("CCustomerDlg::OnMessage", "damaged customer list ignored");
        return;
    }
    std::vector<int32_t> numbers;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t number = 0, value = 0, level = 0;
        CMsgReadU32(msg, number);
        // Value and level are read just to step to the next entry; the figures shown come from
        // m_known.
        CMsgReadU32(msg, value);
        CMsgReadU32(msg, level);
        numbers.push_back(static_cast<int32_t>(number));
    }
    // The numbers are gathered first, so a message that breaks off midway leaves the customers
    // already shown in place.
    if (msg.IsBad()) return;
    m_nCount = static_cast<int32_t>(count);
    m_customers.clear();
    for (int32_t number : numbers) {
        // A number that m_known does not hold is dropped and its slot stays empty. Repeated
        // numbers fall on the same key, whereas m_nCount keeps the count as sent.
        auto it = m_known.find(number);
        if (it != m_known.end()) m_customers[number] = it->second;
    }
    SetPage(0);
}

// Null means an empty slot. The pointer leads into m_customers, so it must not be kept past the
// next list, which clears that map.
const AgencyCustomer* CCustomerDlg::CustomerAt(int32_t number) const {
    auto it = m_customers.find(number);
    return it != m_customers.end() && it->second.number == number ? &it->second : nullptr;
}

void CCustomerDlg::OnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    if (name == "Close") {
        Close();
    } else if (name == "Pre_Btn") {
        if (m_nPage > 0) SetPage(m_nPage - 1);
    } else if (name == "Next_Btn") {
        // Paging stops at the first and last page and does not wrap round.
        if (m_nPage < PAGES - 1) SetPage(m_nPage + 1);
    } else if (name.rfind("Page_", 0) == 0) {
        // The offsets 5 here and 13 below are the lengths of the prefixes, leaving the digits:
        // "Page_2" gives 2. A renamed control needs its prefix and offset changed together.
        const int page = std::atoi(name.c_str() + 5);
        if (page >= 0 && page < PAGES) SetPage(page);
    } else if (name.rfind("Customer_Btn_", 0) == 0) {
        const int slot = std::atoi(name.c_str() + 13);
        if (slot >= 0 && slot < SLOTS) ChooseSlot(slot);
    }
}

// The page is not checked here, so callers pass 0 to PAGES - 1. It redraws even for the current
// page, which puts its box back to checked, and the choice returns to slot 0.
void CCustomerDlg::SetPage(int32_t page) {
    m_nPage = page;
    for (int n = 0; n < PAGES; ++n) CustCheck(CustSlotName("Page_", n), n == page);
    CustCheck("Customer_Btn_0", true);
    ShowPage();
    ChooseSlot(0);
}

void CCustomerDlg::ShowPage() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players || !players->GetOwnPlayer()) return;
    for (int n = 0; n < SLOTS; ++n) {
        // Numbers run on across pages: slot 0 of page 1 is customer number SLOTS.
        const int32_t number = m_nPage * SLOTS + n;
        Ctl2D::CCtlAvtShow* view = CustView(CustSlotName("Customer_", n));
        // Cleared before the customer is looked up, so the previous page's figure cannot remain
        // when the slot is empty or the new figure fails to build.
        if (view) view->ClearModels();
        if (CustomerAt(number)) {
            // A figure that cannot be built leaves the slot blank but still choosable.
            CustShowFigure(view, number, 0);
            HideControl(CustSlotName("CustomerPic_", n));
            EnableControl(CustSlotName("Customer_Btn_", n), true);
            continue;
        }
        SetControlPicture(CustSlotName("CustomerPic_", n), kEmptySlotPicture);
        ShowControl(CustSlotName("CustomerPic_", n), true);
        if (view) view->Show(false);
        DisableControl(CustSlotName("Customer_Btn_", n));
    }
}

void CCustomerDlg::RefreshSlotBars() {
    for (int n = 0; n < SLOTS; ++n) {
        SetLabelText(CustSlotName("CustomerLv_", n), "");
        Ctl2D::CCtlProgressBar* bar = CustBar(CustSlotName("Pro_CustomerLv_", n));
        // Blanked first and filled only if there is both a customer and a threshold, so nothing
        // from the previous page lingers.
        CustResetBar(bar);
        const int32_t number = m_nPage * SLOTS + n;
        const AgencyCustomer* customer = CustomerAt(number);
        int32_t threshold = 0;
        if (customer && customer->number != -1 && Threshold(m_thresholds, number, customer->level, threshold))
            CustFillBar(bar, customer->value, threshold);
    }
}

void CCustomerDlg::ChooseSlot(int32_t slot) {
    // Hidden first because the level checks below only show labels; without this, a level 1
    // customer chosen after a level 4 one would keep the film and magazine labels.
    for (const char* name : kCustProductLabels) HideControl(name);
    RefreshSlotBars();
    // Each box is set again, so the slots act as a radio group and a press on the checked one
    // leaves it checked.
    for (int n = 0; n < SLOTS; ++n) CustCheck(CustSlotName("Customer_Btn_", n), n == slot);
    m_nSlot = slot;
    const int32_t number = m_nPage * SLOTS + slot;
    const AgencyCustomer* customer = CustomerAt(number);
    Ctl2D::CCtlAvtShow* large = CustView("Customer_Avt");
    if (!customer) {
        if (large) large->ClearModels();
        return;
    }
    CustShowFigure(large, number, 50);
    // A customer without a name must not keep the previous one's.
    SetLabelText("Lab_CustomerName", "");
    SetLabelText("PlayerLevel", "LV " + std::to_string(customer->level));
    Ctl2D::CCtlProgressBar* bar = CustBar("Pro_CustomerLevel");
    int32_t threshold = 0;
    if (Threshold(m_thresholds, number, customer->level, threshold))
        CustFillBar(bar, customer->value, threshold);
    else
        CustResetBar(bar);
    // Levels 1 and 2 buy records; 3 films as well; 4 magazines too.
    const int32_t level = customer->level;
    if (level >= 1 && level <= 4) ShowControl("CD_Lab", true);
    if (level >= 3 && level <= 4) ShowControl("Film_Lab", true);
    if (level == 4) ShowControl("Magazine_Lab", true);
    std::string name;
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (stars && stars->GetCustomerName(number, name)) SetLabelText("Lab_CustomerName", name);
}
