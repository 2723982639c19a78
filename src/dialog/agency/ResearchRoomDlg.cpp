/*
 * Shows the agency's technologies and takes one of them through research, driven by three sources:
 * the agency record's running number, the store's entry for each technology and the rows parsed
 * from TechnologyInfo.txt. RegisterHandlers has to run before CreateLayout, which builds the list
 * and the upgrade part from the tables loaded there. A confirmed research goes out through
 * m_research, and OnResearchAck then sets the running number, the coins and the countdown. One
 * speed-up panel serves both the room's upgrade and the research, with m_nSpeedUpTarget telling
 * which opened it. Entries count from 0, running numbers from 1.
 */
#include "dialog/agency/ResearchRoomDlg.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/XMLInterfacePharse.h"
#include "MsgHelpers.h"
#include "data/CountdownMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "state/agency/AgencyRequests.h"
#include "state/social/SocialBox.h"
#include "store/AgencyStore.h"
#include "system/RuntimeLog.h"

namespace {

// Indexed by the refusal code less one, so 1 picks the first text and 5 the last; the order must
// follow the codes.
constexpr const char* kResearchRefusals[] = {"研发室等级不够", "M币不足！", "该科技不存在", "不能越级",
                                             "研发尚未完成，不能再研发"};
constexpr size_t kTechnologyNameSize = 259;

// Hours take two digits up to 99 and as many as they need from 100 on: 3725 seconds give 01:02:05,
// 360000 give 100:00:00.
std::string ResearchClock(uint32_t seconds) {
    const uint32_t hours = seconds / 3600;
    char text[32];
    std::snprintf(text, sizeof text, hours >= 100 ? "%u:%02u:%02u" : "%02u:%02u:%02u", hours, seconds / 60 % 60, seconds % 60);
    return text;
}

void LogResearchStep(const std::string& why) { LOG_WARNING("CResearchRoomDlg", why); }

// May be null, so callers test it before they read or write the record.
AgencyRecord* ResearchRecord() {
    CAgencyStore* store = CAgencyStore::Instance();
    return store ? store->GetShown() : nullptr;
}

// A missing manager counts as no time left, which also keeps OnCancel and OnSpeedUpRow from
// sending.
uint32_t ResearchLeft() {
    const CCountdownMgr* countdowns = CCountdownMgr::Instance();
    return countdowns ? countdowns->RemainingSeconds(agency::GROUP_RESEARCH) : 0;
}

// Takes the font from the list's own column; a column past the end passes null instead of an
// invalid entry.
void SetResearchCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const std::string& text, uint32_t colour) {
    const auto& columns = list.GetColumns();
    const Ctl2D::ListColumn* font = static_cast<size_t>(column) < columns.size() ? &columns[static_cast<size_t>(column)] : nullptr;
    list.SetItemTextEx(row, column, text.c_str(), font, colour);
}

}  // namespace

// Cuts each line at its first blank or tab: "X5 3 200 3600" gives the name "X5" and the numbers 3,
// 200 and 3600. File order is kept, because NextRow finds a row by its position.
std::vector<TechnologyRow> CResearchRoomDlg::ParseTechnologyInfo(std::string_view text) {
    std::vector<TechnologyRow> rows;
    for (const std::string& line : agency_tables::SplitLines(text, "TechnologyInfo.txt")) {
        const size_t end = line.find_first_of(" \t");
        TechnologyRow row;
        // The minimum also covers a line without a blank, where end is npos: the name is then the
        // line up to the size limit.
        row.name = line.substr(0, std::min(end, kTechnologyNameSize));
        const std::string rest = end == std::string::npos ? std::string() : line.substr(end);
        const std::vector<std::vector<int32_t>> numbers = agency_tables::ParseFacilityTable(rest, "TechnologyInfo.txt", 3);
        // The rest of the line must yield exactly one group of three numbers, or the reads of
        // numbers[0] below would have nothing sound to index.
        if (row.name.empty() || numbers.size() != 1) {
            LogResearchStep("TechnologyInfo.txt line skipped: " + line);
            continue;
        }
        row.roomLevel = numbers[0][0];
        row.price = numbers[0][1];
        row.seconds = numbers[0][2];
        rows.push_back(std::move(row));
    }
    return rows;
}

// Parsing stops at the first character that is not a digit, so "X12Y3" gives 12. The cast to
// unsigned char matters for names with non-ASCII bytes, which isdigit must not receive as negative
// values.
uint32_t CResearchRoomDlg::LevelInName(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(name[i]))) return static_cast<uint32_t>(std::strtoul(name.c_str() + i, nullptr, 10));
    return 0;
}

std::string CResearchRoomDlg::NeededText(int32_t level) {
    return social::Format("需要%s%d级研发室", level < 10 ? " " : "", static_cast<int>(level));
}

CResearchRoomDlg::CResearchRoomDlg() = default;
CResearchRoomDlg::~CResearchRoomDlg() = default;

void CResearchRoomDlg::RegisterHandlers() {
    MapMessage(CFacilityUpgrade::MSG_UPGRADE_ACK, &CResearchRoomDlg::OnUpgradeMessage);
    MapMessage(CFacilityUpgrade::MSG_SPEED_UP_ACK, &CResearchRoomDlg::OnUpgradeMessage);
    MapMessage(agency::NOTICE_FACILITY_UPGRADED, &CResearchRoomDlg::OnUpgradeMessage);
    MapMessage(MSG_RESEARCH_ACK, &CResearchRoomDlg::OnResearchAck);
    MapMessage(MSG_RESEARCH_DONE_ACK, &CResearchRoomDlg::OnResearchSpeedUpAck);
    MapMessage(MSG_CANCEL_ACK, &CResearchRoomDlg::OnCancelAck);
    MapMessage(agency::NOTICE_RESEARCH_COMPLETED, &CResearchRoomDlg::OnResearchEnded);
    AddLockControl("WinResearchRoomDlg");
    AddLockControl("SP");
    // Both tables are read here because CreateLayout hands m_roomRows to the upgrade part and
    // fills the list from m_techRows.
    m_roomRows = CFacilityUpgrade::LoadRows(CFacilityUpgrade::KindOf(2), 3);
    std::string text;
    if (agency_tables::ReadFile("TechnologyInfo.txt", text))
        m_techRows = ParseTechnologyInfo(text);
    else
        LogResearchStep("TechnologyInfo.txt missing");
    SetEffectFlags(true, true, true);
}

Ctl2D::CCtlReportList* CResearchRoomDlg::List() const {
    return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("TechnologyList"));
}

// The entry number is not the row number: the store's entry holds the position of its row in
// m_techRows. A negative entry, a missing store or a position outside the table gives null, so
// callers may pass GetCurSel() or Running() - 1 unchecked.
const TechnologyRow* CResearchRoomDlg::NextRow(int32_t entry) const {
    const CAgencyStore* store = CAgencyStore::Instance();
    const TechEntry* tech = store && entry >= 0 ? store->GetTechEntry(static_cast<size_t>(entry)) : nullptr;
    if (!tech || tech->nextPosition < 0 || static_cast<size_t>(tech->nextPosition) >= m_techRows.size()) return nullptr;
    return &m_techRows[static_cast<size_t>(tech->nextPosition)];
}

// Goes by the next level's text, not by the table row, so an entry can have a row from NextRow and
// still count as completed.
bool CResearchRoomDlg::HasNextLevel(int32_t entry) const {
    const CAgencyStore* store = CAgencyStore::Instance();
    const TechEntry* tech = store && entry >= 0 ? store->GetTechEntry(static_cast<size_t>(entry)) : nullptr;
    return tech && tech->nextText.has_value();
}

// The technology's number from 1, or 0 when none is running; subtract 1 to get its list entry.
int32_t CResearchRoomDlg::Running() const {
    const AgencyRecord* record = ResearchRecord();
    return record ? record->researching : 0;
}

void CResearchRoomDlg::SetRunning(int32_t technology) {
    if (AgencyRecord* record = ResearchRecord()) record->researching = technology;
}

void CResearchRoomDlg::CreateLayout() {
    LoadUIWindow(kLayout, true);
    // Must exist before the bindings below, since the Upgrade button is bound to this object's
    // address.
    m_pUpgrade = std::make_unique<CFacilityUpgrade>(CFacilityUpgrade::KindOf(2), m_roomRows,
                                                    [this](const plat::CMsg& request) { SendRequest(request, 0); });
    BindClick("Close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("Upgrade", m_pUpgrade.get(), &CFacilityUpgrade::OnUpgradeClick);
    BindClick("ResearchAndDevelopment", this, &CResearchRoomDlg::OnResearch);
    BindClick("UpgradeSpeedUp", this, &CResearchRoomDlg::OnOpenUpgradeSpeedUp);
    BindClick("SpeedUp", this, &CResearchRoomDlg::OnOpenResearchSpeedUp);
    BindClick("Cancel", this, &CResearchRoomDlg::OnCancel);
    Ctl2D::CCtlReportList* list = List();
    if (list) list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CResearchRoomDlg::OnSelect));
    // The panel takes its window and owner from the loaded layout, so this can't move above
    // LoadUIWindow.
    m_pSpeedUp = std::make_unique<CSpeedUpPanel>(FindControl("SP"), FindControl("WinResearchRoomDlg"));
    m_pSpeedUp->Bind();
    m_pSpeedUp->AddListener([this](int32_t row) { OnSpeedUpRow(row); });
    HideControl("SP");
    m_pUpgrade->Open();
    const int32_t running = Running();
    EnableControl("SpeedUp", running > 0);
    EnableControl("Cancel", running > 0);
    // Brings back a research that was already running when the dialog opens; number 3 shows entry
    // 2.
    if (running > 0)
        ShowRunning(running - 1);
    else
        ClearRunning();
    if (!list) return;
    list->DeleteAllItems();
    const CAgencyStore* store = CAgencyStore::Instance();
    const auto entries = static_cast<int32_t>(store ? store->GetTechCount() : 0);
    for (int32_t entry = 0; entry < entries; ++entry) {
        list->InsertItem(entry, "");
        FillRow(entry);
    }
    // The first row's details are filled in directly, so the labels hold values before the player
    // selects anything.
    list->SetCurSel(0);
    ShowDetails(0);
}

// Rebuilds one row from the current record and store, so callers change the running number first
// and call this afterwards.
void CResearchRoomDlg::FillRow(int32_t entry) {
    Ctl2D::CCtlReportList* list = List();
    const TechnologyRow* row = NextRow(entry);
    if (!list || entry >= list->GetRowCount()) return;
    const std::string name = row ? row->name : std::string();
    // Placeholder rows are greyed and disabled, and the early return leaves their second column
    // without a level.
    if (IsPlaceholder(entry)) {
        SetResearchCell(*list, entry, 1, name + "（敬请期待）", kGreyColour);
        list->EnableRow(entry, false);
        return;
    }
    const bool running = Running() == entry + 1;
    const bool next = HasNextLevel(entry);
    // Running wins over the other two states: with running number 3, entry 2 gets the in-research
    // mark even if it has a next level. Only an entry that is idle and has a next level gets the
    // open colour.
    const char* mark = running ? "（研发中）" : next ? "" : "（完成）";
    SetResearchCell(*list, entry, 1, name + mark, !running && next ? kOpenColour : kGreyColour);
    // Only the low byte is the level: a stored 261 (0x105) asks for room level 5.
    if (row) SetResearchCell(*list, entry, 2, NeededText(row->roomLevel & 0xFF), kOpenColour);
}

// Fills the labels for one entry and decides what its research button may do. The button and its
// tip are shown only when nothing is running and a next level exists; then the room level decides
// which of the two is enabled. An entry without a row is logged and leaves the labels as they
// were.
void CResearchRoomDlg::ShowDetails(int32_t entry) {
    const CAgencyStore* store = CAgencyStore::Instance();
    const TechEntry* tech = store && entry >= 0 ? store->GetTechEntry(static_cast<size_t>(entry)) : nullptr;
    const TechnologyRow* row = NextRow(entry);
    if (!tech || !row) return LogResearchStep("no technology row for entry " + std::to_string(entry));
    const std::optional<std::string>* current = store->GetCurrentEffect(static_cast<size_t>(entry));
    // The next level's text comes first; a completed technology falls back to its current effect,
    // and to an empty text without one.
    SetLabelText("Description", tech->nextText ? *tech->nextText : current && *current ? **current : std::string());
    SetLabelText("Money", social::Format("%s%d%s", "＄", static_cast<int>(row->price), "（M币）"));
    SetLabelText("Time", ResearchClock(static_cast<uint32_t>(std::max(row->seconds, 0))));
    const bool available = Running() == 0 && tech->nextText.has_value();
    ShowControl("ResearchAndDevelopment", available);
    ShowControl("RDTip", available);
    if (!available) return;
    const AgencyRecord* record = ResearchRecord();
    const int32_t needed = row->roomLevel & 0xFF;
    // Without a record the room level is unknown, and research is refused rather than allowed.
    const bool allowed = record && record->researchLevel >= needed;
    // Not while a research is out: its answer gives the button back.
    EnableControl("ResearchAndDevelopment", allowed && !m_research.IsPending());
    EnableControl("RDTip", !allowed);
    if (!allowed) SetControlTipText("RDTip", social::Format("需要研发室到达Lv%d，才可升级！", static_cast<int>(needed)));
}

void CResearchRoomDlg::OnSelect(Ctl2D::CCtlElement*, int32_t row) { ShowDetails(row); }

// Pictures are numbered by the entry from 0, so running number 4 shows Technology3.an.
void CResearchRoomDlg::ShowRunning(int32_t entry) {
    Ctl2D::SetCurrentPicFolder(kPictureFolder);
    SetControlPicture("Icon", std::string(kPictureFolder) + "Technology" + std::to_string(entry) + ".an");
    const TechnologyRow* row = NextRow(entry);
    SetLabelText("TechnologyName", row ? row->name : std::string());
}

// Clears only the display; the running number in the record stays, and a caller that ends the
// research has to reset it.
void CResearchRoomDlg::ClearRunning() {
    Ctl2D::SetCurrentPicFolder(kPictureFolder);
    SetControlPicture("Icon", std::string(kPictureFolder) + "empty.an");
    SetLabelText("TechnologyName", "");
    SetLabelText("RemainingTime", "");
    DisableControl("SpeedUp");
    DisableControl("Cancel");
}

void CResearchRoomDlg::OnResearch(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    Ctl2D::CCtlReportList* list = List();
    if (code != Ctl2D::CTL_CMD_CLICK || !list) return;
    // The entry is captured by the answer below, so a selection changed while the box is open does
    // not change what is bought.
    const int32_t entry = list->GetCurSel();
    const TechnologyRow* row = NextRow(entry);
    if (!row) return LogResearchStep("no technology chosen");
    social::AskBox(social::kBoxYesNo, social::Format("需要花费%dM币进行研发，是否研发？", static_cast<int>(row->price)), m_boxOwner,
                   [this, entry](int answer) {
                       // Looked up again rather than captured, as the tables behind the pointer
                       // may differ by the time the player answers.
                       const TechnologyRow* chosen = NextRow(entry);
                       if (answer != social::kAnswerYes || !chosen) return;
                       plat::CMsg request(MSG_RESEARCH_REQ);
                       // The request carries the number from 1 and the level read out of the name:
                       // entry 2 with a row named "X4" sends 3 and 4.
                       request << static_cast<uint32_t>(entry + 1) << LevelInName(chosen->name);
                       // It spends M coins: once, through the security password.
                       if (!m_research.Send(entry, request, 0)) return;
                       // Reached only when the request was sent. The group starts afresh here
                       // because OnResearchAck passes its elapsed seconds on to Duration.
                       if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) countdowns->ResetGroup(agency::GROUP_RESEARCH);
                   });
}

// Applies the answer to a confirmed research. The pending request is taken before anything is
// read, so a refused or damaged answer also ends the wait and redoDetails can enable the button
// again.
void CResearchRoomDlg::OnResearchAck(plat::CMsg& msg) {
    const std::optional<int32_t> confirmed = m_research.TakeAnswer();
    if (!confirmed) return LogResearchStep("message " + std::to_string(msg.GetID()) + " answers no research");
    // The button comes back as the selected row allows once the answer is applied.
    Ctl2D::CCtlReportList* shownList = List();
    const auto redoDetails = [&] {
        if (shownList) ShowDetails(shownList->GetCurSel());
    };
    uint32_t result = 0, technology = 0, coins = 0;
    CMsgReadU32(msg, result);
    // A refusal is read as the result alone; the technology and the coins belong to a success.
    if (result == 0) {
        CMsgReadU32(msg, technology);
        CMsgReadU32(msg, coins);
    }
    if (msg.IsBad()) {
        redoDetails();
        return LogResearchStep("damaged message " + std::to_string(msg.GetID()) + " ignored");
    }
    if (result != 0) {
        redoDetails();
        // Codes above 5 have no text and show no box.
        if (result <= std::size(kResearchRefusals)) social::ShowBox(social::kBoxNotice, kResearchRefusals[result - 1]);
        return;
    }
    const auto entry = static_cast<int32_t>(technology) - 1;
    const TechnologyRow* row = NextRow(entry);
    // Number 0 would become entry -1, and a technology other than the confirmed one must not touch
    // the running number, the coins or the countdown.
    if (technology == 0 || !row || entry != *confirmed) {
        redoDetails();
        return LogResearchStep("technology " + std::to_string(technology) + " is not the one confirmed");
    }
    // Set before FillRow below, which reads it to choose the in-research mark.
    SetRunning(static_cast<int32_t>(technology));
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->SetOwnCoins(static_cast<int32_t>(coins));
    // The elapsed seconds have to be read before ResetAndSet starts the group over.
    const uint32_t seconds = CFacilityUpgrade::Duration(static_cast<uint32_t>(std::max(row->seconds, 0)), 0,
                                                        CCountdownMgr::Instance() ? CCountdownMgr::Instance()->ElapsedSeconds(agency::GROUP_RESEARCH) : 0);
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) countdowns->ResetAndSet(agency::GROUP_RESEARCH, seconds);
    ShowRunning(entry);
    SetLabelText("RemainingTime", ResearchClock(seconds));
    FillRow(entry);
    Ctl2D::CCtlReportList* list = List();
    if (list && list->GetCurSel() == entry) HideControl("ResearchAndDevelopment");
    // Both stay locked while a paid speed-up awaits its answer; OnResearchSpeedUpAck sets them
    // then.
    EnableControl("SpeedUp", !m_researchSpeedUp.IsPending());
    EnableControl("Cancel", !m_researchSpeedUp.IsPending());
}

void CResearchRoomDlg::OnCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    social::AskBox(social::kBoxYesNo, "是否取消该物品的研发？", m_boxOwner, [this](int answer) {
        // The time is checked when the player answers, not at the click, since the research may
        // end while the box is open.
        if (answer == social::kAnswerYes && ResearchLeft() != 0) SendRequest(plat::CMsg(MSG_CANCEL_REQ), 0);
    });
}

void CResearchRoomDlg::OnCancelAck(plat::CMsg& msg) {
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogResearchStep("damaged message " + std::to_string(msg.GetID()) + " ignored");
    if (result != 0) return;
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) countdowns->RemoveMainTimer(agency::GROUP_RESEARCH);
    ClearRunning();
    // Read before SetRunning(0), which would lose the entry to redraw. Both redraws come after it,
    // so the row drops its mark and the research button can return.
    const int32_t entry = Running() - 1;
    SetRunning(0);
    FillRow(entry);
    Ctl2D::CCtlReportList* list = List();
    if (list && entry >= 0 && list->GetCurSel() == entry) ShowDetails(entry);
}

// The notice's index counts from 0, unlike the number in OnResearchAck, so nothing is subtracted.
// The running number is not changed here; FillRow shows the row as the record stands.
void CResearchRoomDlg::OnResearchEnded(plat::CMsg& msg) {
    uint32_t index = 0;
    CMsgReadU32(msg, index);
    if (msg.IsBad()) return LogResearchStep("damaged notice");
    ClearRunning();
    const auto entry = static_cast<int32_t>(index);
    FillRow(entry);
    Ctl2D::CCtlReportList* list = List();
    if (list && list->GetCurSel() == entry) ShowDetails(entry);
}

void CResearchRoomDlg::OnOpenUpgradeSpeedUp(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !m_pSpeedUp) return;
    m_nSpeedUpTarget = 1;
    m_pSpeedUp->Open();
}

void CResearchRoomDlg::OnOpenResearchSpeedUp(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !m_pSpeedUp) return;
    m_nSpeedUpTarget = 2;
    m_pSpeedUp->Open();
}

// Called by the panel with the chosen row, or -1 when it has no list. The saved target sends the
// row either to the room's upgrade or to a research request.
void CResearchRoomDlg::OnSpeedUpRow(int32_t row) {
    if (row < 0) return LogResearchStep("no speed-up offer chosen");
    if (m_nSpeedUpTarget == 1) {
        m_pUpgrade->OnSpeedUpRow(row);
    } else if (m_nSpeedUpTarget == 2 && ResearchLeft() != 0) {
        plat::CMsg request(MSG_RESEARCH_SPEED_UP_REQ);
        // Offers count from 1 in the request, so row 0, finishing at once, is sent as 1.
        request << static_cast<uint32_t>(row + 1);
        // It spends M coins: once, through the security password; the screen handles its answer.
        m_researchSpeedUp.Send(true, request, 0);
    }
}

void CResearchRoomDlg::OnUpgradeMessage(plat::CMsg& msg) {
    // The upgrade part exists only from CreateLayout on; a message that comes earlier is dropped.
    if (m_pUpgrade) m_pUpgrade->OnMessage(msg);
}

void CResearchRoomDlg::OnResearchSpeedUpAck(plat::CMsg&) {
    if (!m_researchSpeedUp.TakeAnswer()) return;
    // The screen has applied it: a research it finished leaves nothing to speed up or cancel.
    EnableControl("SpeedUp", Running() > 0);
    EnableControl("Cancel", Running() > 0);
}

// Refreshes both paid requests and the time labels, and does nothing until the layout exists.
void CResearchRoomDlg::Update() {
    if (!IsCreated()) return;
    m_research.Update();
    m_researchSpeedUp.Update();
    if (Running() > 0) SetLabelText("RemainingTime", ResearchClock(ResearchLeft()));
    const CCountdownMgr* countdowns = CCountdownMgr::Instance();
    // The panel's time is the upgrade's or the research's, as the button that opened it.
    if (m_pUpgrade) m_pUpgrade->Update(m_nSpeedUpTarget == 1 ? m_pSpeedUp.get() : nullptr);
    // Only one of the two feeds the panel at a time, otherwise the upgrade and the research would
    // overwrite each other's time and price.
    if (m_nSpeedUpTarget == 2 && m_pSpeedUp && m_pSpeedUp->IsShown() && countdowns) m_pSpeedUp->Update(ResearchLeft());
}
