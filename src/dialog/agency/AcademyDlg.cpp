/*
 * Runs the academy window, where stars are sent to study for experience. The player selects rows
 * of StarList, opens one of two classrooms, sets the hours and sends the request; the answer marks
 * the stars as studying, starts their countdowns and rebuilds the list. Stopping one star or all
 * of them ends in EndStudies, which stores the experience the server reports. Between messages
 * Update redraws the clock, gain and progress of the visible rows from the star data and the
 * countdowns. Rows hold no pointers: a star is found again by the name in its row, which is why
 * the name column matters to nearly every method. Upgrading the building is left to a
 * CFacilityUpgrade and a CSpeedUpPanel, created with the layout.
 */
#include "dialog/agency/AcademyDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "MsgHelpers.h"
#include "chat/StarRatingColour.h"
#include "data/CountdownMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "state/agency/AgencyRequests.h"
#include "state/social/SocialBox.h"
#include "store/AgencyStore.h"
#include "store/DodozStarMgr.h"
#include "system/RuntimeLog.h"

namespace {

struct AcademyStateLook {
    const char* text;
    uint32_t colour;
};
// Indexed by the star's state number, so the order is fixed: 0 idle, 1 studying, 2 recording, 3
// show.
constexpr AcademyStateLook kAcademyStates[4] = {{"空闲", 0xFF0096FFu}, {"学习", 0xFF8EFF67u}, {"录制", 0xFFFF5A00u}, {"show", 0xFFFF69FAu}};
// Studying stars first, then the idle, the signing and the producing ones.
constexpr int32_t kAcademyOrder[4] = {1, 0, 3, 2};
// Four columns are loaded for each academy level; OnClassroom reads the last one, index 3, for the
// star level cap.
constexpr size_t kAcademyColumns = 4;

// The name is a fixed array that may be filled to its last byte without a terminator, so the
// length is bounded by the array.
std::string AcademyName(const CStarInfo& star) { return std::string(star.name, strnlen(star.name, sizeof(star.name))); }

void SetAcademyCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const std::string& text, uint32_t colour) {
    const auto& columns = list.GetColumns();
    // The column's own entry supplies the font; a column beyond those defined gets null instead of
    // reading outside the list.
    const Ctl2D::ListColumn* font = static_cast<size_t>(column) < columns.size() ? &columns[static_cast<size_t>(column)] : nullptr;
    list.SetItemTextEx(row, column, text.c_str(), font, colour);
}

void SetAcademyCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const std::string& text) {
    SetAcademyCell(list, row, column, text, 0xFFFFFFFFu);
}

// 3725 seconds give 01:02:05. Hours are not split into days, and even the largest value,
// 1193046:28:15, fits the buffer.
std::string AcademyClock(uint32_t seconds) {
    const uint32_t hours = seconds / 3600;
    char text[32];
    std::snprintf(text, sizeof text, hours >= 100 ? "%u:%02u:%02u" : "%02u:%02u:%02u", hours, seconds / 60 % 60, seconds % 60);
    return text;
}

void LogAcademyStep(const std::string& why) { LOG_WARNING("CAcademyDlg", why); }

// In this dialog number 0 is the percent added to the experience gain and number 1 the percent
// added to the normal classroom's price. Without a store both are 0, which leaves the table values
// as they are.
int32_t AcademyEffect(int32_t n) {
    const CAgencyStore* store = CAgencyStore::Instance();
    return store ? store->GetEffectNumber(7, n) : 0;
}

// An hour of the normal classroom with the technology's price percent (any, up to the largest int).
uint32_t AcademyNormalPrice(int32_t tablePrice) {
    // With a percent of 20 and a table price of 500 this is 120 * 500 / 100 = 600. The first
    // operand is widened, which makes the whole product 64 bits wide.
    const uint64_t price = (uint64_t{static_cast<uint32_t>(AcademyEffect(1))} + 100u) * static_cast<uint32_t>(tablePrice) / 100u;
    return static_cast<uint32_t>(std::min<uint64_t>(price, UINT32_MAX));
}

Ctl2D::CCtlComboButton* StopButtons() { return dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("Stop")); }

}  // namespace

CAcademyDlg::CAcademyDlg() = default;
CAcademyDlg::~CAcademyDlg() = default;

// Experience for one hour of study. A base of 200 with 20 percent gives 120 * 10 * 200 / 1000 =
// 240 in the normal classroom and 360 in the efficient one. Dividing only at the end rounds down
// once; Update uses the same formula for the time already studied.
uint32_t CAcademyDlg::GainPerHour(int32_t kind, int32_t base, int32_t technologyPercent) {
    const uint32_t f = kind == EFFICIENT ? 15 : 10;
    // A technology text may give any percent up to the largest int: figured in 64 bits.
    const uint64_t gain = (uint64_t{static_cast<uint32_t>(technologyPercent)} + 100u) * f * static_cast<uint32_t>(base) / 1000u;
    return static_cast<uint32_t>(std::min<uint64_t>(gain, UINT32_MAX));
}

void CAcademyDlg::RegisterHandlers() {
    MapMessage(CFacilityUpgrade::MSG_UPGRADE_ACK, &CAcademyDlg::OnUpgradeMessage);
    MapMessage(CFacilityUpgrade::MSG_SPEED_UP_ACK, &CAcademyDlg::OnUpgradeMessage);
    MapMessage(agency::NOTICE_FACILITY_UPGRADED, &CAcademyDlg::OnUpgradeMessage);
    MapMessage(MSG_STOP_ACK, &CAcademyDlg::OnStopAck);
    MapMessage(MSG_STOP_ALL_ACK, &CAcademyDlg::OnStopAllAck);
    MapMessage(MSG_STUDY_ACK, &CAcademyDlg::OnStudyAck);
    MapMessage(agency::NOTICE_STUDY_ENDED, &CAcademyDlg::OnStudyEnded);
    AddLockControl("WinAcademyDlg");
    AddLockControl("WinClassroom");
    AddLockControl("SP");
    // Loaded here because CreateLayout hands the rows to the upgrade helper and OnClassroom looks
    // the level cap up in them, so this method has to run before both.
    m_rows = CFacilityUpgrade::LoadRows(CFacilityUpgrade::KindOf(1), kAcademyColumns);
    SetEffectFlags(true, true, true);
}

Ctl2D::CCtlReportList* CAcademyDlg::List(const char* name) const {
    return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(name));
}

// Finds the star behind a row through the name shown in it. The caller must pass the name's
// column, 1 in StarList and 0 in ClassroomStarList. Null means a missing list or manager, a row
// out of range or a name the own player's stars do not include.
CStarInfo* CAcademyDlg::StarOfRow(const char* listName, int32_t row, int32_t column) const {
    Ctl2D::CCtlReportList* list = List(listName);
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    std::string name;
    if (!list || !stars || row < 0 || row >= list->GetRowCount() || !list->GetItemText(row, column, name)) return nullptr;
    return stars->GetStarByName(CDodozStarMgr::OwnName(), name);
}

void CAcademyDlg::CreateLayout() {
    LoadUIWindow(kLayout, true);
    // Made before the bindings below, since the Upgrade button is bound to this object's address.
    m_pUpgrade = std::make_unique<CFacilityUpgrade>(CFacilityUpgrade::KindOf(1), m_rows,
                                                    [this](const plat::CMsg& request) { SendRequest(request, 0); });
    // The cast lets BindClick deduce one type: the method belongs to CDlgBase, so the object
    // pointer has to be one as well.
    BindClick("Close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("Upgrade", m_pUpgrade.get(), &CFacilityUpgrade::OnUpgradeClick);
    BindClick("UpgradeSpeedUp", this, &CAcademyDlg::OnOpenSpeedUp);
    BindClick("Previous", this, &CAcademyDlg::OnPage);
    BindClick("Next", this, &CAcademyDlg::OnPage);
    BindClick("SelectAll", this, &CAcademyDlg::OnSelectAll);
    BindClick("StopAll", this, &CAcademyDlg::OnStopAll);
    BindClick("NormalClassroom", this, &CAcademyDlg::OnClassroom);
    BindClick("EfficientClassroom", this, &CAcademyDlg::OnClassroom);
    BindClick("TimeUp", this, &CAcademyDlg::OnHours);
    BindClick("TimeDown", this, &CAcademyDlg::OnHours);
    BindClick("Study", this, &CAcademyDlg::OnStudy);
    BindClick("ClassroomClose", this, &CAcademyDlg::OnClassroomClose);
    if (Ctl2D::CCtlComboButton* stops = StopButtons()) {
        stops->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CAcademyDlg::OnStop));
        // One stop button stands beside each visible line. All start hidden, and Update shows
        // those whose star is studying.
        for (Ctl2D::CCtlButton* button : stops->GetButtons()) button->Show(false);
    }
    Ctl2D::CCtlReportList* list = List("StarList");
    if (list) {
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CAcademyDlg::OnSelect));
        list->SetMultiSelect(true);
    }
    m_pSpeedUp = std::make_unique<CSpeedUpPanel>(FindControl("SP"), FindControl("WinAcademyDlg"));
    m_pSpeedUp->Bind();
    m_pSpeedUp->AddListener([this](int32_t row) { m_pUpgrade->OnSpeedUpRow(row); });
    HideControl("WinClassroom");
    HideControl("SP");
    m_pUpgrade->Open();
    DisableControl("Previous");
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    // Paging is only offered when the stars do not fit on one page; the list opens at its top, so
    // Previous starts disabled.
    EnableControl("Next", list && stars && stars->GetStarCount(CDodozStarMgr::OwnName()) > list->GetVisibleRows());
    FillList();
    SetLabelText("Page", "1");
}

// Percent of the way from the star's level to the next, counting gained on top of the stored
// experience. With level limits 1000 and 1500, an experience of 1100 and 150 gained, it is 250 *
// 100 / 500 = 50.
int32_t CAcademyDlg::Progress(const CStarInfo& star, uint32_t gained) const {
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return 0;
    const auto level = static_cast<int32_t>(star.level);
    // At the last row of the table there is no next level to measure against, so a fixed 99 is
    // shown.
    if (level >= stars->GetLevelRowCount()) return 99;
    const int64_t from = stars->GetLevelExp(level);
    const int64_t span = int64_t{stars->GetLevelExp(level + 1)} - from;
    // A level table without a step to the next level shows no progress rather than dividing by it.
    if (span <= 0) return 0;
    const int64_t progress = (int64_t{star.experience} + gained - from) * 100 / span;
    // Experience below the level's start would come out negative, and a gain that passes the next
    // level would exceed 100; both are held at the ends.
    return static_cast<int32_t>(std::clamp<int64_t>(progress, 0, 100));
}

void CAcademyDlg::FillList() {
    Ctl2D::CCtlReportList* list = List("StarList");
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!list) return;
    // Emptied before the manager is checked, so without star data the list is blank rather than
    // out of date.
    list->DeleteAllItems();
    if (!stars) return;
    const std::string own = CDodozStarMgr::OwnName();
    int32_t row = 0;
    for (int32_t state : kAcademyOrder) {
        CStarInfo* star = nullptr;
        // The walk starts from null and continues from the star last returned. The guard allows
        // one call more than there are stars, enough for the call that finds no further one, and
        // so puts a limit on the loop.
        for (int32_t guard = stars->GetStarCount(own); guard >= 0 && stars->NextStarOfState(own, state, star) && star; --guard) {
            list->InsertItem(row, "");
            SetAcademyCell(*list, row, 1, AcademyName(*star), StarRatingColour(star->bonus[0], star->bonus[1], star->bonus[2]));
            SetAcademyCell(*list, row, 2, "Lv." + std::to_string(star->level));
            SetAcademyCell(*list, row, 3, kAcademyStates[state].text, kAcademyStates[state].colour);
            SetAcademyCell(*list, row, 4, std::to_string(Progress(*star, 0)) + "%");
            SetAcademyCell(*list, row, 5, state == 1 ? std::to_string(star->activity[0]) + "小时" : "---");
            // Columns 6 and 7 are the time left and the experience gained; Update overwrites the
            // dashes for studying stars in view.
            SetAcademyCell(*list, row, 6, "---");
            SetAcademyCell(*list, row, 7, "---");
            ++row;
        }
    }
    EnableControl("StopAll", stars->CountStarsInState(own, 1) > 0);
    // The rebuilt rows carry no selection, so the classrooms stay closed until the player selects
    // again.
    EnableClassrooms(false);
}

void CAcademyDlg::EnableClassrooms(bool enable) {
    EnableControl("NormalClassroom", enable);
    EnableControl("EfficientClassroom", enable);
}

void CAcademyDlg::OnSelect(Ctl2D::CCtlElement*, int32_t) {
    Ctl2D::CCtlReportList* list = List("StarList");
    EnableClassrooms(list && list->GetSelCount() > 0);
}

void CAcademyDlg::OnSelectAll(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    Ctl2D::CCtlReportList* list = List("StarList");
    if (code != Ctl2D::CTL_CMD_CLICK || !list) return;
    // Selects the rows of the current page only, not every star in the list.
    list->SelectVisible(true);
    EnableClassrooms(true);
}

void CAcademyDlg::OnPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    Ctl2D::CCtlReportList* list = List("StarList");
    if (code != Ctl2D::CTL_CMD_CLICK || !list || !source) return;
    const bool next = source->GetName() == "Next";
    // At least 1, because the page number below is found by dividing by it.
    const int32_t lines = std::max(1, list->GetVisibleRows());
    // Cleared before scrolling, while the rows of the old page are still the visible ones that
    // this call reaches.
    list->SelectVisible(false);
    const int32_t top = next ? list->GetTopIndex() + lines : std::max(0, list->GetTopIndex() - lines);
    if (next && top >= list->GetRowCount()) return;
    list->ScrollTo(top);
    // With 8 visible rows and 20 stars, Next moves the top to 8 and then 16, shown as pages 2 and
    // 3; at 16 the button goes off because 24 is past the end.
    SetLabelText("Page", std::to_string(top / lines + 1));
    EnableControl(next ? "Previous" : "Next", true);
    if (next) EnableControl("Next", top + lines < list->GetRowCount());
    if (!next) EnableControl("Previous", top > 0);
    EnableClassrooms(false);
}

// Copies the selected idle stars into the classroom list and opens the window. It can give up
// midway with a message; the window then stays hidden, and the rows already added are cleared at
// the next opening.
void CAcademyDlg::OnClassroom(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    Ctl2D::CCtlReportList* list = List("StarList");
    Ctl2D::CCtlReportList* room = List("ClassroomStarList");
    if (code != Ctl2D::CTL_CMD_CLICK || !list || !room || !source) return;
    m_nKind = source->GetName() == "EfficientClassroom" ? EFFICIENT : NORMAL;
    room->DeleteAllItems();
    const int32_t level = m_pUpgrade ? m_pUpgrade->Level() : 0;
    // The level is used as index level - 1 below, so 0, which also stands for a missing upgrade
    // helper, has to stop here.
    if (level < 1 || level > static_cast<int32_t>(m_rows.size())) return LogAcademyStep("no cap for academy level " + std::to_string(level));
    // Only the low byte of this column is the highest star level the academy teaches.
    const int32_t cap = m_rows[static_cast<size_t>(level - 1)][3] & 0xFF;
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const int64_t capExperience = stars ? stars->GetLevelExp(cap) : 0;
    int32_t added = 0;
    // GetNextSel moves row on to the next selected one; starting at -1 lets row 0 be found.
    for (int32_t row = -1; list->GetNextSel(row);) {
        const CStarInfo* star = StarOfRow("StarList", row, 1);
        // Stars that are busy are left out without a message; one appears only if no idle star
        // remains.
        if (!star || star->state != 0) continue;
        // At the highest academy level a star beyond the cap is refused in both classrooms. Below
        // it, only the normal classroom refuses, by the test that follows. Experience exactly at
        // the cap's limit still passes.
        if (level == static_cast<int32_t>(m_rows.size()) && star->experience > capExperience) {
            social::ShowBox(social::kBoxNotice, social::Format("有明星已经修满学业了，请选择那些未能晋升%d级的明星进行修炼", static_cast<int>(cap)));
            return;
        }
        if (m_nKind == NORMAL && star->experience > capExperience) {
            social::ShowBox(social::kBoxNotice, social::Format("当前学院只有那些没实力晋升%d级的明星才可以学习哦", static_cast<int>(cap)));
            return;
        }
        room->InsertItem(added, "");
        SetAcademyCell(*room, added, 0, AcademyName(*star), StarRatingColour(star->bonus[0], star->bonus[1], star->bonus[2]));
        SetAcademyCell(*room, added, 1, "Lv." + std::to_string(star->level));
        ++added;
    }
    if (added == 0) {
        social::ShowBox(social::kBoxNotice, "只有选择了空闲的明星才可以学习哦");
        return;
    }
    // Set before the figures are filled, because they are multiplied by it and a previous opening
    // may have left another number.
    m_nHours = 1;
    FillClassroomFigures();
    const CAgencyStore* store = CAgencyStore::Instance();
    SetLabelText("Money", std::to_string(store && store->GetShown() ? store->GetShown()->starCoins : 0));
    // The main window stays disabled while the classroom is open, so the selection behind it
    // cannot change; CloseClassroom enables it again.
    DisableControl("WinAcademyDlg");
    ShowControl("WinClassroom", true);
}

void CAcademyDlg::FillClassroomFigures() {
    Ctl2D::CCtlReportList* room = List("ClassroomStarList");
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    SetLabelText("StudyTime", std::to_string(m_nHours));
    if (!room || !stars) return;
    for (int32_t row = 0; row < room->GetRowCount(); ++row) {
        const CStarInfo* star = StarOfRow("ClassroomStarList", row, 0);
        if (!star) continue;
        int32_t experience = 0, base = 0, normalPrice = 0, efficientPrice = 0;
        stars->GetLevelRow(static_cast<int32_t>(star->level), experience, base, normalPrice, efficientPrice);
        const uint32_t gain = GainPerHour(m_nKind, base, AcademyEffect(0));
        // The technology percent applies to the normal price only; the efficient price is taken
        // from the level table as it is.
        const uint32_t price = m_nKind == EFFICIENT ? static_cast<uint32_t>(efficientPrice) : AcademyNormalPrice(normalPrice);
        SetAcademyCell(*room, row, 2, std::to_string(gain * static_cast<uint32_t>(m_nHours)));
        SetAcademyCell(*room, row, 3, std::to_string(price * static_cast<uint32_t>(m_nHours)));
    }
}

void CAcademyDlg::OnHours(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    // The hours stay between 1 and the limit of the chosen classroom. At either end the value does
    // not change and the refill is skipped.
    const int32_t hours = source->GetName() == "TimeUp" ? std::min(m_nHours + 1, HourLimit(m_nKind)) : std::max(m_nHours - 1, 1);
    if (hours == m_nHours) return;
    m_nHours = hours;
    FillClassroomFigures();
}

// Sends kind, hours, number of names and then the names. The same data goes along as a
// StudyChoice, so the answer can be applied to the stars that were sent, independently of the
// lists on screen.
void CAcademyDlg::OnStudy(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    Ctl2D::CCtlReportList* room = List("ClassroomStarList");
    if (code != Ctl2D::CTL_CMD_CLICK || !room) return;
    StudyChoice choice{m_nKind, m_nHours, {}};
    for (int32_t row = 0; row < room->GetRowCount(); ++row) {
        std::string name;
        room->GetItemText(row, 0, name);
        choice.names.push_back(std::move(name));
    }
    plat::CMsg request(MSG_STUDY_REQ);
    request << static_cast<uint32_t>(choice.kind) << static_cast<uint32_t>(choice.hours) << static_cast<uint32_t>(choice.names.size());
    for (const std::string& name : choice.names) request << name;
    // Either classroom spends money: once, through the security password.
    if (!m_study.Send(std::move(choice), request, 0)) return;
    // Restarts the group's clock at the moment of sending; OnStudyAck reads the seconds passed
    // since then when it works out the study time left.
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) countdowns->ResetGroup(agency::GROUP_STUDY);
}

void CAcademyDlg::CloseClassroom() {
    HideControl("WinClassroom");
    EnableControl("WinAcademyDlg", true);
}

void CAcademyDlg::OnClassroomClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) CloseClassroom();
}

void CAcademyDlg::OnStudyAck(plat::CMsg& msg) {
    const std::optional<StudyChoice> confirmed = m_study.TakeAnswer();
    // Without a study waiting for its answer there are no names or hours to apply, so the message
    // is only logged.
    if (!confirmed) return LogAcademyStep("message " + std::to_string(msg.GetID()) + " answers no study");
    uint32_t result = 0, kind = 0, price = 0, coins = 0;
    CMsgReadU32(msg, result);
    // The price, the kind and the coins follow only a result of 0; reading them after a refusal
    // would mark the message as bad.
    if (result == 0) {
        CMsgReadU32(msg, kind);
        CMsgReadU32(msg, price);
        CMsgReadU32(msg, coins);
    }
    if (msg.IsBad()) {
        CloseClassroom();
        return LogAcademyStep("damaged message " + std::to_string(msg.GetID()) + " ignored");
    }
    if (result == 0) {
        if (CAgencyStore* store = CAgencyStore::Instance())
            if (AgencyRecord* shown = store->GetShown()) shown->AddStarCoins(-int64_t{price});
        if (CPlayerMgr* players = CPlayerMgr::Instance()) players->SetOwnCoins(static_cast<int32_t>(coins));
        CCountdownMgr* countdowns = CCountdownMgr::Instance();
        // Read before the reset on the next line, which would clear the elapsed time.
        const uint32_t elapsed = countdowns ? countdowns->ElapsedSeconds(agency::GROUP_STUDY) : 0;
        if (countdowns) countdowns->ResetGroup(agency::GROUP_STUDY);
        const uint32_t seconds = CFacilityUpgrade::Duration(static_cast<uint32_t>(confirmed->hours) * 3600, 0, elapsed);
        CDodozStarMgr* stars = CDodozStarMgr::Instance();
        const std::string own = CDodozStarMgr::OwnName();
        // The stars sent to study, whatever the classroom shows by now.
        for (const std::string& name : confirmed->names) {
            CStarInfo* star = stars ? stars->GetStarByName(own, name) : nullptr;
            if (!star) continue;
            // Update works from these fields: entry 0 holds the hours booked, entry 1 the kind the
            // server confirmed. They are filled before the state changes to studying.
            star->activity[0] = static_cast<uint32_t>(confirmed->hours);
            star->activity[1] = kind;
            star->activity[5] = seconds;
            stars->SetStarState(own, name, 1);
            if (countdowns) countdowns->SetTimer(agency::GROUP_STUDY, name, seconds);
        }
        FillList();
    } else if (result == 1) {
        social::ShowBox(social::kBoxNotice, "学习类型不对");
    } else if (result == 2) {
        // The normal classroom is paid in star coins and the efficient one in M币, so the kind that
        // was sent decides which shortage is named.
        social::ShowBox(social::kBoxNotice, confirmed->kind == NORMAL ? "星币不足！" : "M币不足！");
    }
    CloseClassroom();
}

void CAcademyDlg::OnStop(Ctl2D::CCtlElement*, uint32_t line) {
    Ctl2D::CCtlComboButton* stops = StopButtons();
    Ctl2D::CCtlReportList* list = List("StarList");
    if (!stops || !list || line >= stops->GetButtons().size() || !stops->GetButtons()[line]->IsShown()) return;
    m_nStopRow = static_cast<int32_t>(line) + list->GetTopIndex();
    social::AskBox(social::kBoxYesNo, "停止学习只能获得当前所花时间修炼得到的经验，是否停止？", m_boxOwner, [this](int answer) {
        const CStarInfo* star = answer == social::kAnswerYes ? StarOfRow("StarList", m_nStopRow, 1) : nullptr;
        if (!star) return;
        const std::string name = AcademyName(*star);
        const CCountdownMgr* countdowns = CCountdownMgr::Instance();
        // The question may stay open for a while; if the study has run out by then, there is
        // nothing left to stop and no request is sent.
        if (!countdowns || countdowns->RemainingSecondsOf(agency::GROUP_STUDY, name) == 0) return;
        plat::CMsg request(MSG_STOP_REQ);
        request << name;
        SendRequest(request, 0);
    });
}

void CAcademyDlg::OnStopAll(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    social::AskBox(social::kBoxYesNo, "所有学习中的明星都将停下，是否停止？", m_boxOwner, [this](int answer) {
        if (answer == social::kAnswerYes) SendRequest(plat::CMsg(MSG_STOP_ALL_REQ), 0);
    });
}

// Returns each named star to idle. The number is the star's new total experience, so it replaces
// the old one and is not added to it. A timer is removed even when its star is not found, and the
// list is rebuilt once after the last one.
void CAcademyDlg::EndStudies(const std::vector<std::pair<std::string, uint32_t>>& ended) {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    CCountdownMgr* countdowns = CCountdownMgr::Instance();
    const std::string own = CDodozStarMgr::OwnName();
    for (const auto& [name, experience] : ended) {
        if (CStarInfo* star = stars ? stars->GetStarByName(own, name) : nullptr) {
            star->experience = experience;
            star->activity[5] = 0;
            stars->SetStarState(own, name, 0);
        }
        if (countdowns) countdowns->RemoveTimer(agency::GROUP_STUDY, name);
    }
    FillList();
}

void CAcademyDlg::OnStopAck(plat::CMsg& msg) {
    uint32_t result = 0, experience = 0;
    std::string name;
    CMsgReadU32(msg, result);
    if (msg.IsBad() || result != 0) return;
    // The length limit leaves one byte of the star's name array for the terminator.
    if (!CMsgReadText(msg, name, CStarInfo::NAME_SIZE - 1)) return LogAcademyStep("damaged message 63040 ignored");
    CMsgReadU32(msg, experience);
    if (msg.IsBad()) return LogAcademyStep("damaged message 63040 ignored");
    EndStudies({{name, experience}});
}

void CAcademyDlg::OnStopAllAck(plat::CMsg& msg) {
    uint32_t result = 0, count = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad() || result != 0) return;
    CMsgReadU32(msg, count);
    // Each pair needs at least a name's length and four bytes.
    if (msg.IsBad() || uint64_t{count} * 5 > msg.GetRemaining()) return LogAcademyStep("damaged message 63042 ignored");
    // Sized only after the count was checked against the bytes that remain, so a wrong count
    // cannot ask for more entries than the message could hold.
    std::vector<std::pair<std::string, uint32_t>> ended(count);
    for (auto& [name, experience] : ended) {
        if (!CMsgReadText(msg, name, CStarInfo::NAME_SIZE - 1)) return LogAcademyStep("damaged message 63042 ignored");
        CMsgReadU32(msg, experience);
    }
    if (msg.IsBad()) return LogAcademyStep("damaged message 63042 ignored");
    // Reached only when every pair was read whole: a damaged message changes no star at all.
    EndStudies(ended);
}

// Reads nothing from the notice; the list is rebuilt from the star manager's present states.
void CAcademyDlg::OnStudyEnded(plat::CMsg&) { FillList(); }

void CAcademyDlg::OnUpgradeMessage(plat::CMsg& msg) {
    // The helper exists only once the layout has been created, while the messages are mapped
    // before that.
    if (m_pUpgrade) m_pUpgrade->OnMessage(msg);
}

void CAcademyDlg::OnOpenSpeedUp(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && m_pSpeedUp) m_pSpeedUp->Open();
}

void CAcademyDlg::Update() {
    if (!IsCreated()) return;
    m_study.Update();
    Ctl2D::CCtlReportList* list = List("StarList");
    Ctl2D::CCtlComboButton* stops = StopButtons();
    const CCountdownMgr* countdowns = CCountdownMgr::Instance();
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const int32_t lines = list ? list->GetVisibleRows() : 0;
    for (int32_t line = 0; list && stars && line < lines; ++line) {
        const int32_t row = list->GetTopIndex() + line;
        const CStarInfo* star = row < list->GetRowCount() ? StarOfRow("StarList", row, 1) : nullptr;
        const bool studying = star && star->state == 1;
        // Rows past the end have no star, so their buttons are hidden here as well.
        if (stops && static_cast<size_t>(line) < stops->GetButtons().size()) stops->GetButtons()[static_cast<size_t>(line)]->Show(studying);
        if (!studying) continue;
        const std::string name = AcademyName(*star);
        const uint32_t left = countdowns ? countdowns->RemainingSecondsOf(agency::GROUP_STUDY, name) : 0;
        const uint64_t total = uint64_t{star->activity[0]} * 3600;
        // With 2 hours booked and 5400 seconds left, 7200 - 5400 = 1800 have been studied. A
        // countdown longer than the booking counts as 0 instead of wrapping.
        const uint32_t studied = total > left ? static_cast<uint32_t>(total - left) : 0;
        const uint32_t f = star->activity[1] == 1 ? 15 : 10;
        // Any gain and technology percent a table gives, for any time studied: figured in double
        // and capped, never a wrapped figure.
        const double base = static_cast<uint32_t>(stars->GetLevelValue3(static_cast<int32_t>(star->level)));
        // GainPerHour's formula by the second, hence 1000 * 3600 as divisor. Base 200, factor 10,
        // 20 percent and 1800 seconds give 120, half of that hour's 240.
        const double exact = base * f * (static_cast<double>(static_cast<uint32_t>(AcademyEffect(0))) + 100.0) * studied / 3600000.0;
        // Compared before the conversion, since turning a double too large for the type into an
        // integer is undefined.
        const uint32_t gained = exact >= static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(exact);
        SetAcademyCell(*list, row, 6, AcademyClock(left));
        SetAcademyCell(*list, row, 4, std::to_string(Progress(*star, gained)) + "%");
        SetAcademyCell(*list, row, 7, std::to_string(gained));
    }
    if (m_pUpgrade) m_pUpgrade->Update(m_pSpeedUp.get());
}
