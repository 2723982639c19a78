/*
 * Shows two rankings, by level and by sales, one page at a time. A tab, Refresh or Next sends a
 * request through Ask; OnRankAck reads the whole answer, puts the rows into the star manager and
 * redraws. Previous sends nothing and draws from the rows stored there. m_nList and m_nPage select
 * what is shown and must be set before Ask, as the answer's row count is worked out from m_nPage.
 */
#include "dialog/agency/RankDlg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "state/social/SocialBox.h"
#include "store/DodozStarMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Name, position, value byte and number: at least 1 + 4 + 1 + 4 bytes.
constexpr size_t kRankEntryMinBytes = 10;
constexpr size_t kRankNameSize = 64;

struct RankEntry {
    std::string name;
    uint32_t position = 0;
    uint8_t value = 0;
    uint32_t number = 0;
};

// The numbers are read without a test after each, as the message remembers a failed read and the
// one check at the end covers them all.
bool ReadRankEntry(plat::CMsg& msg, RankEntry& entry) {
    if (!CMsgReadText(msg, entry.name, kRankNameSize)) return false;
    CMsgReadU32(msg, entry.position);
    CMsgReadU8(msg, entry.value);
    CMsgReadU32(msg, entry.number);
    return !msg.IsBad();
}

std::string RankLine(const char* prefix, int32_t line) { return prefix + std::to_string(line); }

void SetRankCheck(const char* name, bool checked) {
    if (auto* tab = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) tab->SetChecked(checked);
}

}  // namespace

CRankDlg::~CRankDlg() = default;

void CRankDlg::RegisterHandlers() { SetEffectFlags(true, true, true); }

void CRankDlg::CreateLayout() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, false);
    // These stay hidden until an answer arrives: RefreshPageControls shows the page label, and
    // ShowPage the own line if the player is not listed.
    for (const char* name : {"Lab_RankPage", "Lab_RankList_NoName_No", "Lab_RankList_NoName_Name", "Lab_RankList_NoName_Money"})
        HideControl(name);
    BindClick("Btn_RankLevel", this, &CRankDlg::OnLevelTab);
    BindClick("Btn_RankSell", this, &CRankDlg::OnSalesTab);
    BindClick("Btn_RankRef", this, &CRankDlg::OnRefresh);
    BindClick("Btn_RankPrePage", this, &CRankDlg::OnPrevious);
    BindClick("Btn_RankNextPage", this, &CRankDlg::OnNext);
    BindClick("Btn_RankCancel", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    for (const char* name : {"Btn_RankAll", "Btn_RankMonth", "Btn_RankWeek", "Btn_RankDay", "Btn_RankFriends"}) HideControl(name);
    m_nList = LIST_LEVEL;
    Ask(0);
    SetRankCheck("Btn_RankLevel", true);
}

// The list comes from the message id, not from the chosen tab, so a late answer for the other tab
// is stored under its own ranking.
void CRankDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_LEVEL_RANK_ACK) OnRankAck(msg, LIST_LEVEL);
    if (msg.GetID() == MSG_SALES_RANK_ACK) OnRankAck(msg, LIST_SALES);
}

void CRankDlg::Ask(int32_t page) {
    plat::CMsg request(m_nList == LIST_LEVEL ? MSG_LEVEL_RANK_REQ : MSG_SALES_RANK_REQ);
    request << static_cast<uint32_t>(page);
    SendToServer(request, 0);
}

// Reads everything into local entries first and stores only when all of them are complete, so a
// damaged answer leaves the stored ranking as it was.
void CRankDlg::OnRankAck(plat::CMsg& msg, int32_t list) {
    uint32_t result = 0, total = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad() || result != 0) return;
    CMsgReadU32(msg, total);
    RankEntry own;
    // The player's own entry comes ahead of the rows of the page.
    if (msg.IsBad() || !ReadRankEntry(msg, own)) {
        LOG_WARNING("CRankDlg::OnRankAck", "damaged message " + std::to_string(msg.GetID()) + " ignored");
        return;
    }
    // The rows of the page asked for: ten, the last page the rest.
    const int32_t pages = total == 0 ? 0 : static_cast<int32_t>((total - 1) / LINES + 1);
    int32_t rows = LINES;
    // A total of 23 makes three pages, and the third (m_nPage 2) has 23 % 10 = 3 rows. A total of
    // 20 has remainder 0 and ends on a full page.
    if (m_nPage + 1 == pages) rows = static_cast<int32_t>(total % LINES == 0 ? LINES : total % LINES);
    if (pages == 0) rows = 0;
    // Ten rows need at least 10 * 10 = 100 bytes, so a message with fewer left is refused before
    // any row is read.
    if (static_cast<uint64_t>(rows) * kRankEntryMinBytes > msg.GetRemaining()) {
        LOG_WARNING("CRankDlg::OnRankAck", "message " + std::to_string(msg.GetID()) + " refused: rows past its bytes");
        return;
    }
    std::vector<RankEntry> entries(static_cast<size_t>(rows));
    for (RankEntry& entry : entries)
        if (!ReadRankEntry(msg, entry)) {
            LOG_WARNING("CRankDlg::OnRankAck", "message " + std::to_string(msg.GetID()) + " refused: rows past its bytes");
            return;
        }
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    // Held at INT32_MAX, so a large unsigned total does not turn negative.
    stars->SetRankTotal(list, static_cast<int32_t>(std::min<uint32_t>(total, INT32_MAX)));
    stars->SetOwnRankRow(list, own.value, std::to_string(own.position), own.name, std::to_string(own.number));
    for (const RankEntry& entry : entries)
        stars->AddRankRow(list, entry.value, static_cast<int32_t>(std::min<uint32_t>(entry.position, INT32_MAX)), entry.name,
                          std::to_string(entry.number));
    RefreshPageControls();
    ShowPage();
}

void CRankDlg::RefreshPageControls() {
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    // Read anew each time, because both a new answer and a change of tab can alter the count.
    m_nPageCount = stars ? stars->GetRankPageCount(m_nList) : 0;
    // Pages count from 0 inside and from 1 on the label: m_nPage 0 of five pages shows 1/5.
    SetLabelText("Lab_RankPage", social::Format("%d/%d", static_cast<int>(m_nPage + 1), static_cast<int>(m_nPageCount)));
    ShowControl("Lab_RankPage", true);
    DisableControl("Btn_RankPrePage");
    DisableControl("Btn_RankNextPage");
    EnableControl("Btn_RankNextPage", m_nPage + 1 < m_nPageCount);
    EnableControl("Btn_RankPrePage", m_nPage != 0);
}

void CRankDlg::ShowPage() {
    for (const char* medal : {"Lab_RankNo0", "Lab_RankNo1", "Lab_RankNo2"}) HideControl(medal);
    // Every line is emptied first, so a short last page does not keep rows of the page before.
    for (int32_t line = 0; line < LINES; ++line)
        for (const char* prefix : {"Lab_RankList_No_", "Lab_RankList_Name_", "Lab_RankList_Money_"}) {
            SetLabelText(RankLine(prefix, line), "");
            HideControl(RankLine(prefix, line));
        }
    ShowControl("Lab_RankLevelTitle", m_nList == LIST_LEVEL);
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    const int32_t total = stars->GetRankTotal(m_nList);
    const int32_t first = m_nPage * LINES;
    for (int32_t position = first; position < std::min(first + LINES, total); ++position) {
        const int32_t line = position - first;
        CAgencyRankRow row;
        // A row the store does not have leaves its line blank and the rest of the page is still
        // drawn.
        if (!stars->GetRankRow(m_nList, position, row)) continue;
        SetLabelText(RankLine("Lab_RankList_No_", line), row.position);
        ShowControl(RankLine("Lab_RankList_No_", line), true);
        // Compared as text because the stored row keeps its position as text. Position "1" shows
        // medal 0 and hides number label 0, which takes the first position to stand on the first
        // line.
        const int medal = row.position == "1" ? 0 : row.position == "2" ? 1 : row.position == "3" ? 2 : -1;
        if (medal >= 0) {
            ShowControl(RankLine("Lab_RankNo", medal), true);
            HideControl(RankLine("Lab_RankList_No_", medal));
        }
        if (auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(RankLine("Lab_RankList_Name_", line)))) {
            name->SetFontHeight(15);
            name->SetText(row.name);
            name->Show(true);
        }
        SetLabelText(RankLine("Lab_RankList_Money_", line),
                     m_nList == LIST_SALES ? "$ " + row.valueText : row.valueText + " 级");
        ShowControl(RankLine("Lab_RankList_Money_", line), true);
    }
    // The extra line appears only while the store reports the player as unlisted in this ranking.
    // The loop at the end also hides it again after a change to a tab where the player is listed.
    const bool unlisted = stars->IsOwnRankUnlisted(m_nList);
    CAgencyRankRow own;
    if (unlisted && stars->GetOwnRankRow(m_nList, own)) {
        SetLabelText("Lab_RankList_NoName_No", own.position);
        SetLabelText("Lab_RankList_NoName_Name", own.name);
        SetLabelText("Lab_RankList_NoName_Money", m_nList == LIST_SALES ? "$ " + own.valueText : own.valueText + " 级");
    }
    for (const char* name : {"Lab_RankList_NoName_No", "Lab_RankList_NoName_Name", "Lab_RankList_NoName_Money"})
        ShowControl(name, unlisted);
}

void CRankDlg::SelectTab(int32_t list) {
    SetRankCheck("Btn_RankLevel", false);
    SetRankCheck("Btn_RankSell", false);
    SetRankCheck(list == LIST_LEVEL ? "Btn_RankLevel" : "Btn_RankSell", true);
    m_nList = list;
    // Back to the first page, since the page reached in one ranking may not exist in the other.
    m_nPage = 0;
    // The old rows stay on the screen until the answer arrives and OnRankAck draws the new ones.
    Ask(0);
}

void CRankDlg::OnLevelTab(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SelectTab(LIST_LEVEL);
}

void CRankDlg::OnSalesTab(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SelectTab(LIST_SALES);
}

void CRankDlg::OnRefresh(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    m_nPage = 0;
    Ask(0);
}

// Needs no request, as the pages before this one were stored when Next or a tab asked for them.
void CRankDlg::OnPrevious(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_nPage <= 0) return;
    --m_nPage;
    RefreshPageControls();
    ShowPage();
}

void CRankDlg::OnNext(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // The last page has nothing after it.
    if (code != Ctl2D::CTL_CMD_CLICK || m_nPage + 1 >= m_nPageCount) return;
    ++m_nPage;
    // The page number and buttons move on at once, so a second click is tested against the new
    // page. The rows follow with the answer.
    RefreshPageControls();
    Ask(m_nPage);
}
