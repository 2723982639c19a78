/*
 * Lists the player's own stars grouped by state and lets them start or speed up a production.
 * CreateLayout binds the controls and fills the list; Update then refreshes the visible lines with
 * times from the countdown manager. A line's button opens the settings window, whose line and kind
 * stay in members until SendProduce builds the request. OnProduceAck sets the countdown, takes the
 * cost and writes the production into the star before the list is rebuilt. A line becomes a star
 * through the scroll position and the name in column 0, so a line number means something only for
 * the list as it stands now.
 */
#include "dialog/agency/ManufactureDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/XMLInterfacePharse.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/StarRatingColour.h"
#include "data/CountdownMgr.h"
#include "dialog/DialogControls.h"
#include "state/agency/AgencyRequests.h"
#include "state/agency/AgencyStreet.h"
#include "state/agency/StateDodozStar.h"
#include "state/social/SocialBox.h"
#include "store/AgencyStore.h"
#include "store/DodozStarMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// DT_VCENTER, as the speed-up offers.
constexpr uint32_t kProduceVCentre = 4;
constexpr int32_t kProduceColumns = 9;

struct ProduceStateLook {
    const char* text;
    uint32_t colour;
};
// Indexed by the star's state number, so the order is fixed. State 0 is the idle star that may
// start a production, and state 2 the producing one that the dialog tests for.
constexpr ProduceStateLook kProduceStates[4] = {{"空闲", 0xFF0096FFu},
                                                {"学习", 0xFF8EFF67u},
                                                {"录制", 0xFFFF5A00u},
                                                {"show", 0xFFFF69FAu}};
// Producing stars first, then the idle, the studying and the signing ones.
constexpr int32_t kProduceListOrder[4] = {2, 0, 1, 3};

// Indexed by the answer's result minus one. OnProduceAck compares the result with the size, so a
// new text needs no other change.
constexpr const char* kProduceRefusals[] = {"未找到该明星", "有产品未收获，收获了再生产", "非空闲不能生产", "星币不足！",
                                            "产品不对",     "时间不对",                   "公司信息错误"};

// strnlen stops at the field's size, so a name that fills the field without a terminator is still
// read within it.
std::string ProduceStarName(const CStarInfo& star) { return std::string(star.name, strnlen(star.name, sizeof(star.name))); }

// Null whenever the current state is not the agency screen, so callers test the result.
CStateDodozStar* ProduceScreen() {
    CStateMgr* states = CStateMgr::Instance();
    return states ? dynamic_cast<CStateDodozStar*>(states->GetState()) : nullptr;
}

// The CompanyInfo row of the shown agency's level; null without a record or past the table.
const CompanyRow* ProduceCompanyRow() {
    const CAgencyStore* store = CAgencyStore::Instance();
    const AgencyRecord* shown = store ? store->GetShown() : nullptr;
    const CStateDodozStar* screen = ProduceScreen();
    if (!shown || !screen) return nullptr;
    // Levels count from 1 and rows from 0: level 1 reads row 0.
    return screen->CompanyRowAt(shown->level - 1);
}

// Technologies 0 to 2 are used as the cost discounts of the three product kinds, 4 as the output
// bonus and 5 as the shelf capacity bonus. Without a store the 0 leaves costs and amounts
// unchanged.
int32_t ProduceEffect(size_t technology) {
    const CAgencyStore* store = CAgencyStore::Instance();
    return store ? store->GetEffectNumber(technology, 0) : 0;
}

Ctl2D::CCtlComboButton* ProduceCombo(const char* name) { return dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl(name)); }

// The line is a visible line, not a list row: each combo holds its buttons by line. A line past
// its buttons is skipped.
void ShowSubButton(const char* combo, int32_t line, bool show) {
    Ctl2D::CCtlComboButton* buttons = ProduceCombo(combo);
    if (!buttons || line < 0 || static_cast<size_t>(line) >= buttons->GetButtons().size()) return;
    buttons->GetButtons()[static_cast<size_t>(line)]->Show(show);
}

std::string ProgressName(int32_t line) { return "Progress" + std::to_string(line); }

// Takes the column's font but the caller's colour, for cells such as name and state whose colour
// depends on the star.
void SetProduceCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const std::string& text, uint32_t colour) {
    const auto& columns = list.GetColumns();
    const Ctl2D::ListColumn* font = static_cast<size_t>(column) < columns.size() ? &columns[static_cast<size_t>(column)] : nullptr;
    list.SetItemTextEx(row, column, text.c_str(), font, colour);
}

// Uses the column's own colour, or opaque white when the layout has no such column.
void SetProduceCell(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const std::string& text) {
    const auto& columns = list.GetColumns();
    const uint32_t colour = static_cast<size_t>(column) < columns.size() ? columns[static_cast<size_t>(column)].color : 0xFFFFFFFFu;
    SetProduceCell(list, row, column, text, colour);
}

std::string ProduceHours(int32_t row) {
    char text[32];
    // Row 0 gives 0.5 hours and row 7 gives 4.0. SendProduce turns the same row into minutes with
    // (row + 1) * 30, so the two must change together.
    std::snprintf(text, sizeof text, "%.1f 小时", (row + 1) * 0.5);
    return text;
}

}  // namespace

CManufactureDlg::CManufactureDlg() = default;
CManufactureDlg::~CManufactureDlg() = default;

// Multiplies before dividing and rounds down once at the end: row 2 at 5 per half hour with 10
// percent gives 3 * 5 * 110 / 100 = 16.
uint32_t CManufactureDlg::OutputFor(int32_t timeRow, int32_t perHalfHour, int32_t technologyPercent) {
    // A technology text may give any percent up to the largest int: figured in 64 bits.
    const uint64_t units = uint64_t{static_cast<uint32_t>(timeRow + 1)} * static_cast<uint32_t>(perHalfHour) *
                           (100u + uint64_t{static_cast<uint32_t>(technologyPercent)}) / 100u;
    return static_cast<uint32_t>(std::min<uint64_t>(units, UINT32_MAX));
}

// For example an attribute of 12.7, an output of 100 and a discount of 10 percent cost 12 * 100 *
// 90 / 100 = 1080. A negative discount raises the price: -10 charges 110 percent.
int64_t CManufactureDlg::CostFor(float attribute, uint32_t output, int32_t discountPercent) {
    // The attribute's whole part; a star whose attribute is no usable number costs nothing here
    // (the star list drops such stars where it reads them).
    const uint64_t whole = IsUsableStarAttribute(attribute) ? static_cast<uint64_t>(attribute) : 0;
    // A discount of 100 percent or more makes it free.
    const uint64_t percent = discountPercent < 100 ? static_cast<uint64_t>(100 - int64_t{discountPercent}) : 0;
    const uint64_t full = whole * output;  // below 2^64
    // Tests by division, before the product is formed, whether it would pass the signed range. The
    // percent is checked first because a free production would otherwise divide by zero.
    if (percent != 0 && full > static_cast<uint64_t>(INT64_MAX) / percent) return INT64_MAX;
    return static_cast<int64_t>(full * percent / 100u);
}

std::string CManufactureDlg::RemainingText(uint32_t seconds) {
    // Zero means finished but not yet collected, so it must be caught before it prints as a row of
    // zeros. Any other value is split up, as 3725 into 01:02:05.
    if (seconds == 0) return kUnharvested;
    const uint32_t hours = seconds / 3600;
    char text[32];
    std::snprintf(text, sizeof text, hours >= 100 ? "%u:%02u:%02u" : "%02u:%02u:%02u", hours, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

uint32_t CManufactureDlg::MadeSoFar(uint32_t remaining, uint32_t minutes, uint32_t output) {
    // A production the server gave no time counts as finished instead of dividing by zero.
    if (minutes == 0) return output;
    // With 1800 seconds left of 60 minutes this is 1 - 1800 / 3600 = 0.5, so an output of 101
    // shows 50.
    const double done = 1.0 - static_cast<double>(remaining) / (static_cast<double>(minutes) * 60.0);
    // A time left that is longer than the production gives a negative share. The clamp turns it
    // into 0, as converting a negative double to unsigned is undefined.
    return static_cast<uint32_t>(std::clamp(done, 0.0, 1.0) * output);
}

void CManufactureDlg::RegisterHandlers() {
    MapMessage(MSG_PRODUCE_ACK, &CManufactureDlg::OnProduceAck);
    MapMessage(agency::NOTICE_STUDY_ENDED, &CManufactureDlg::OnStudyEnded);
    MapMessage(MSG_SPEED_UP_ACK, &CManufactureDlg::OnSpeedUpAnswered);
    AddLockControl("WinManufactureDlg");
    AddLockControl("WinSettingDlg");
    AddLockControl("SP");
    SetEffectFlags(true, true, true);
}

// Looked up on each call and null when the layout has no such list, so callers test it or, like
// UpdateLine, rely on a caller that did.
Ctl2D::CCtlReportList* CManufactureDlg::StarList() const {
    return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("StarList"));
}

void CManufactureDlg::CreateLayout() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, false);
    BindClick("Close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("Previous", this, &CManufactureDlg::OnPrevious);
    BindClick("Next", this, &CManufactureDlg::OnNext);
    BindClick("SettingEnter", this, &CManufactureDlg::OnSettingEnter);
    BindClick("SettingCancel", this, &CManufactureDlg::OnSettingCancel);
    BindClick("Dropdown", this, &CManufactureDlg::OnDropdown);
    // These handlers take the number of the pressed sub-button, which they use as the visible
    // line, so they cannot go through BindClick like the plain buttons above.
    const struct {
        const char* name;
        void (CManufactureDlg::*handler)(Ctl2D::CCtlElement*, uint32_t);
    } combos[] = {{"Record", &CManufactureDlg::OnRecord},
                  {"Film", &CManufactureDlg::OnFilm},
                  {"Magazine", &CManufactureDlg::OnMagazine},
                  {"SpeedUp", &CManufactureDlg::OnSpeedUpLine}};
    for (const auto& c : combos)
        if (Ctl2D::CCtlComboButton* combo = ProduceCombo(c.name)) {
            combo->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, c.handler));
            // All start hidden. UpdateLine later shows the ones that fit the state of the star on
            // each line.
            for (Ctl2D::CCtlButton* button : combo->GetButtons()) button->Show(false);
        }
    auto* times = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("ProduceTimeList"));
    if (times) {
        times->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CManufactureDlg::OnTimeChosen));
        times->DoublePressListeners().PushBack(Ctl2D::MakeDelegate(this, &CManufactureDlg::OnTimeDoubleClick));
    }

    m_pSpeedUp = std::make_unique<CSpeedUpPanel>(FindControl("SP"), FindControl("WinManufactureDlg"));
    m_pSpeedUp->Bind();
    // The panel is owned by this dialog through m_pSpeedUp, so the listener may hold the plain
    // this pointer.
    m_pSpeedUp->AddListener([this](int32_t row) { SendSpeedUp(row); });

    Ctl2D::CCtlReportList* list = StarList();
    const int32_t lines = list ? list->GetVisibleRows() : 0;
    // Every bar the layout has, also those of lines the list cannot show.
    for (int32_t line = 0; FindControl(ProgressName(line)); ++line) HideControl(ProgressName(line));
    for (const char* name : {"ProduceTimeList", "WinSettingDlg", "SP"}) HideControl(name);
    DisableControl("Previous");
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    // Asks the star manager because the list is filled only further down. Ten stars on ten lines
    // leave Next off, eleven turn it on.
    EnableControl("Next", stars && lines < stars->GetStarCount(CDodozStarMgr::OwnName()));
    if (times) {
        times->SetVAlign(kProduceVCentre);
        times->DeleteAllItems();
        for (int32_t r = 0; r < TIME_ROWS; ++r) {
            times->InsertItem(r, "");
            SetProduceCell(*times, r, 0, ProduceHours(r));
        }
    }
    FillStarList();
    SetLabelText("Page", "1");
}

// Rebuilds the list in one pass for each state of kProduceListOrder, with row running on across
// the passes so that the groups follow each other. It has to run again whenever a star changes
// state, because UpdateLine never moves rows.
void CManufactureDlg::FillStarList() {
    Ctl2D::SetCurrentPicFolder(kPictureFolder);
    Ctl2D::CCtlReportList* list = StarList();
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!list) return;
    list->DeleteAllItems();
    // Also done before the early return, so an emptied list does not keep the scroll range of its
    // old rows.
    list->UpdateScrollRange();
    if (!stars) return;
    const std::string own = CDodozStarMgr::OwnName();
    int32_t row = 0;
    for (int32_t state : kProduceListOrder) {
        // Null asks for the first star of the state; each call then moves the pointer to the next
        // one.
        CStarInfo* star = nullptr;
        // The walk ends by itself after the state's last star; the bound keeps a broken index finite.
        for (int32_t guard = stars->GetStarCount(own); guard >= 0 && stars->NextStarOfState(own, state, star); --guard) {
            if (!star) break;
            list->InsertItem(row, "");
            // This cell is also the row's key: StarOfRow reads the text back to find the star, so
            // it must stay exactly the name.
            SetProduceCell(*list, row, 0, ProduceStarName(*star), StarRatingColour(star->bonus[0], star->bonus[1], star->bonus[2]));
            SetProduceCell(*list, row, 1, "Lv." + std::to_string(star->level));
            if (state >= 0 && state < 4) SetProduceCell(*list, row, 2, kProduceStates[state].text, kProduceStates[state].colour);
            // Entries 8 to 10 count the units on the shelves for kinds 1 to 3; OnSettingEnter
            // reads the same entries as 7 + kind.
            for (int k = 0; k < 3; ++k) SetProduceCell(*list, row, 3 + k, std::to_string(star->activity[8 + k]));
            const uint32_t kind = star->activity[3];
            // A producing star gets only its two pictures here, since UpdateLine writes the text
            // of columns 7 and 8. An idle star leaves them blank, and the two other states get
            // dashes.
            if (state == 2) {
                const std::string folder = kPictureFolder;
                list->SetCellAniAt(row, 6, (folder + "Product" + std::to_string(kind) + ".an").c_str(), 9, -1);
                list->SetCellAniAt(row, 7, (folder + "Word" + std::to_string(kind) + ".an").c_str(), 12, -7);
            } else if (state != 0) {
                SetProduceCell(*list, row, 7, "---        ---");
                SetProduceCell(*list, row, 8, "            ---");
            }
            ++row;
        }
    }
    list->UpdateScrollRange();
}

// Finds the star anew by the name in column 0, so no pointer is kept from the time the row was
// filled. The bounds check also covers lines below the last star.
CStarInfo* CManufactureDlg::StarOfRow(int32_t row) const {
    Ctl2D::CCtlReportList* list = StarList();
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!list || !stars || row < 0 || row >= list->GetRowCount()) return nullptr;
    std::string name;
    if (!list->GetItemText(row, 0, name)) return nullptr;
    return stars->GetStarByName(CDodozStarMgr::OwnName(), name);
}

// Adds the scroll position, so the same line gives another star after paging.
CStarInfo* CManufactureDlg::StarOfLine(int32_t line) const {
    Ctl2D::CCtlReportList* list = StarList();
    return list ? StarOfRow(list->GetTopIndex() + line) : nullptr;
}

void CManufactureDlg::Update() {
    if (!IsCreated()) return;
    m_speedUp.Update();
    Ctl2D::SetCurrentPicFolder(kPictureFolder);
    Ctl2D::CCtlReportList* list = StarList();
    const int32_t lines = list ? list->GetVisibleRows() : 0;
    for (int32_t line = 0; line < lines; ++line) UpdateLine(line);
    if (m_pSpeedUp && m_pSpeedUp->IsShown()) {
        const CCountdownMgr* countdowns = CCountdownMgr::Instance();
        const std::string key = agency::ProductionKey(CDodozStarMgr::OwnName(), m_nSpeedUpStarId);
        // A missing countdown manager is passed on as no time left.
        m_pSpeedUp->Update(countdowns ? countdowns->RemainingSecondsOf(agency::GROUP_PRODUCTION, key) : 0);
    }
}

// Needs the list to exist. Update keeps to this by calling it only for lines below the visible row
// count, which is 0 without a list.
void CManufactureDlg::UpdateLine(int32_t line) {
    Ctl2D::CCtlReportList* list = StarList();
    const int32_t row = list->GetTopIndex() + line;
    // On a last page that is not full, these lines may still show the buttons and bar of the page
    // before, so they are hidden here.
    if (row >= list->GetRowCount()) {
        for (const char* combo : {"Record", "Film", "Magazine", "SpeedUp"}) ShowSubButton(combo, line, false);
        HideControl(ProgressName(line));
        return;
    }
    const CStarInfo* star = StarOfRow(row);
    if (!star) return;
    const bool producing = star->state == 2;
    // The running production sits in activity[2] to [5] as minutes, kind, output and seconds, in
    // the order OnProduceAck stores them. The time left comes from the countdown instead, because
    // activity[5] is not counted down here.
    if (producing) {
        const CCountdownMgr* countdowns = CCountdownMgr::Instance();
        const std::string key = agency::ProductionKey(CDodozStarMgr::OwnName(), star->starId);
        const uint32_t remaining = countdowns ? countdowns->RemainingSecondsOf(agency::GROUP_PRODUCTION, key) : 0;
        const uint32_t minutes = star->activity[2];
        SetProduceCell(*list, row, 7, RemainingText(remaining));
        SetProduceCell(*list, row, 8, "+" + std::to_string(MadeSoFar(remaining, minutes, star->activity[4])));
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(ProgressName(line)))) {
            // Each product kind has its own bar picture, set when the line's kind changes; the bar
            // then cuts the new picture to its position on its next update.
            const uint32_t kind = star->activity[3];
            const auto at = static_cast<size_t>(line);
            // Grows as lines are first used, so the vector needs no size from the layout.
            if (m_barKinds.size() <= at) m_barKinds.resize(at + 1, 0);
            // The comparison sets a new animation only on a change instead of on every update. A
            // kind outside 1 to 3 keeps the picture the bar already has.
            if (kind >= 1 && kind <= 3 && m_barKinds[at] != kind) {
                m_barKinds[at] = kind;
                bar->SetForeAnimation(std::string(kPictureFolder) + "Progress" + std::to_string(kind) + ".an");
                // The shown value only has to differ from the position, so that the bar finds
                // something to bring up to date: position 40 gives 0, position 0 gives 1.
                bar->SetShownValue(bar->GetPos() != 0 ? 0 : 1);
            }
            // Multiplied in 64 bits and capped, as the minutes come from the server and the bar
            // takes signed numbers.
            const int32_t total = static_cast<int32_t>(std::min<uint64_t>(uint64_t(minutes) * 60, INT32_MAX));
            bar->SetRange(0, total);
            // The position is the time already spent: 60 minutes with 900 seconds left give 3600 -
            // 900 = 2700. A time left that exceeds the total stays at 0.
            bar->SetPos(std::clamp(total - static_cast<int32_t>(std::min<uint32_t>(remaining, INT32_MAX)), 0, total));
        }
    }
    // Written again on each update, so changed shelf counts show without rebuilding the list.
    for (int k = 0; k < 3; ++k) SetProduceCell(*list, row, 3 + k, std::to_string(star->activity[8 + k]));
    for (const char* combo : {"Record", "Film", "Magazine"}) ShowSubButton(combo, line, star->state == 0);
    // The seconds stored with the production must not be zero, so one that was given no time
    // offers no speed-up.
    ShowSubButton("SpeedUp", line, producing && star->activity[5] != 0);
    ShowControl(ProgressName(line), producing);
}

void CManufactureDlg::OnPrevious(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    Ctl2D::CCtlReportList* list = StarList();
    if (code != Ctl2D::CTL_CMD_CLICK || !list) return;
    // Held at row 0, so a step back from row 3 with ten visible lines still lands on the first
    // row.
    const int32_t top = std::max(0, list->GetTopIndex() - list->GetVisibleRows());
    list->ScrollTo(top);
    EnableControl("Next", true);
    EnableControl("Previous", top != 0);
    // At least 1, so a list without visible rows does not divide by zero. With ten lines, row 20
    // is page 20 / 10 + 1 = 3.
    const int32_t lines = std::max(1, list->GetVisibleRows());
    SetLabelText("Page", std::to_string(top / lines + 1));
}

void CManufactureDlg::OnNext(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    Ctl2D::CCtlReportList* list = StarList();
    if (code != Ctl2D::CTL_CMD_CLICK || !list) return;
    const int32_t top = list->GetTopIndex() + list->GetVisibleRows();
    // Stops when the next page would begin past the last row: 20 rows, ten lines and a top of 10
    // give 20, so nothing moves.
    if (top >= list->GetRowCount()) return;
    list->ScrollTo(top);
    EnableControl("Previous", true);
    // The same test as above, one page further on, so Next goes off as soon as the last row is in
    // view.
    EnableControl("Next", top + list->GetVisibleRows() < list->GetRowCount());
    const int32_t lines = std::max(1, list->GetVisibleRows());
    SetLabelText("Page", std::to_string(top / lines + 1));
}

// The click handlers ask this first, so a press counts only while the button is shown, that is,
// while the star's state allows it.
bool CManufactureDlg::SubButtonShown(const char* combo, uint32_t line) const {
    Ctl2D::CCtlComboButton* buttons = ProduceCombo(combo);
    return buttons && line < buttons->GetButtons().size() && buttons->GetButtons()[line]->IsShown();
}

void CManufactureDlg::OnRecord(Ctl2D::CCtlElement*, uint32_t line) {
    if (SubButtonShown("Record", line)) OpenSettings(static_cast<int32_t>(line), 1);
}

void CManufactureDlg::OnFilm(Ctl2D::CCtlElement*, uint32_t line) {
    if (SubButtonShown("Film", line)) OpenSettings(static_cast<int32_t>(line), 2);
}

void CManufactureDlg::OnMagazine(Ctl2D::CCtlElement* source, uint32_t line) {
    // The magazine and speed-up buttons share the last place of a line.
    if (SubButtonShown("Magazine", line))
        OpenSettings(static_cast<int32_t>(line), 3);
    else
        OnSpeedUpLine(source, line);
}

void CManufactureDlg::OnSpeedUpLine(Ctl2D::CCtlElement*, uint32_t line) {
    if (!SubButtonShown("SpeedUp", line)) return;
    const CStarInfo* star = StarOfLine(static_cast<int32_t>(line));
    if (!star || !m_pSpeedUp) return;
    // Kept as an id, not a line: Update and SendSpeedUp build the countdown key from it, so the
    // panel stays with its star when the list is rebuilt.
    m_nSpeedUpStarId = star->starId;
    m_pSpeedUp->Open();
}

// The kind is 1 for a record, 2 for a film and 3 for a magazine. The same number picks the
// attribute, the discount technology, the word picture and the value sent to the server.
void CManufactureDlg::OpenSettings(int32_t line, int32_t kind) {
    Ctl2D::SetCurrentPicFolder(kPictureFolder);
    // Line and kind are stored before the figures are worked out, because OnProduceTimeChanged
    // reads them from these members.
    m_nSettingLine = line;
    m_nCostKind = m_nValueKind = kind;
    m_nDiscountTechnology = kind - 1;
    SetControlPicture("Product", std::string(kPictureFolder) + "Word" + std::to_string(kind) + ".an");
    if (auto* times = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("ProduceTimeList"))) times->SetCurSel(0);
    HideControl("ProduceTimeList");
    // Fills the labels for the first row, so the window does not open with the figures of the star
    // shown before.
    OnProduceTimeChanged(0);
    SetSettingsGroup(true);
    ShowControl("WinSettingDlg", true);
    // CloseSettings is the counterpart that enables the main window again.
    DisableControl("WinManufactureDlg");
}

void CManufactureDlg::OnDropdown(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const Ctl2D::CCtlBase* times = FindControl("ProduceTimeList");
    if (times) ShowControl("ProduceTimeList", !times->IsShown());
}

void CManufactureDlg::OnTimeChosen(Ctl2D::CCtlElement*, int32_t row) { OnProduceTimeChanged(row); }

// Only folds the list away; the figures follow the choice through OnTimeChosen.
void CManufactureDlg::OnTimeDoubleClick(Ctl2D::CCtlElement*, int32_t) { HideControl("ProduceTimeList"); }

void CManufactureDlg::OnProduceTimeChanged(int32_t row) {
    // A row of -1, meaning no choice, leaves the last figures standing.
    if (row < 0 || row >= TIME_ROWS) return;
    SetLabelText("ProduceTime", ProduceHours(row));
    const CompanyRow* company = ProduceCompanyRow();
    // Column 3 of the company row is the output per half hour. Without a row the output is 0, and
    // cost and profit become 0 with it.
    const uint32_t output = company ? OutputFor(row, company->columns[3], ProduceEffect(4)) : 0;
    SetLabelText("ProduceOutput", std::to_string(output));
    const CStarInfo* star = StarOfLine(m_nSettingLine);
    if (!star) return;
    // Kinds count from 1 and attributes from 0, so a record is priced by attributes[0].
    SetLabelText("ProduceCost", std::to_string(CostFor(star->attributes[m_nCostKind - 1], output,
                                                        ProduceEffect(static_cast<size_t>(m_nDiscountTechnology)))) + "星币");
    // Widened before the multiplication, so a high price times a large output is not cut to 32
    // bits.
    const int64_t value = int64_t{agency_street::AgencyPriceOf(star->attributes[m_nValueKind - 1])} * output;
    SetLabelText("ProduceProfit", std::to_string(value) + "星币");
}

// Decides whether the player must confirm first. With none of the product on a shelf and no shelf
// free, it warns that nothing could be kept; otherwise it compares the capacity with the units
// there plus the new ones. When there is nothing to ask, SendProduce is called as if the answer
// were yes.
void CManufactureDlg::OnSettingEnter(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CStarInfo* star = StarOfLine(m_nSettingLine);
    if (!star) return;
    const uint32_t onShelves = star->activity[7 + m_nCostKind];
    const CStateDodozStar* screen = ProduceScreen();
    // Without the agency screen the shelves count as full, which leads to the question rather than
    // to sending at once.
    const bool freeShelf = screen && screen->GetOccupiedShelves() < screen->GetShelfCount();
    // Goes along with the callback because that holds a plain this pointer, and a question may
    // still be open when the dialog is destroyed.
    const std::weak_ptr<void> owner = m_boxOwner;
    const auto answer = [this](int code) { SendProduce(code); };
    if (onShelves == 0 && !freeShelf) {
        social::AskBox(social::kBoxYesNo, kNoShelfQuestion, owner, answer);
        return;
    }
    const CompanyRow* company = ProduceCompanyRow();
    // Column 1 is the capacity, raised by the percent of technology 5: 200 with 10 percent gives
    // 220.
    const uint32_t capacity =
        company ? static_cast<uint32_t>(std::min<uint64_t>(uint64_t{static_cast<uint32_t>(company->columns[1])} *
                                                               (100u + uint64_t{static_cast<uint32_t>(ProduceEffect(5))}) / 100u,
                                                           UINT32_MAX))
                : 0;
    std::string shown;
    // Read back from the label, so the check uses the figure the player sees. A missing or empty
    // label counts as 0.
    if (const auto* label = dynamic_cast<const Ctl2D::CCtlLabel*>(FindControl("ProduceOutput"))) shown = label->GetText();
    const uint64_t needed = std::strtoull(shown.c_str(), nullptr, 10) + onShelves;
    // An exact fit asks nothing: 120 on the shelves and 100 new units need 220, which a capacity
    // of 220 holds.
    if (capacity < needed)
        social::AskBox(social::kBoxYesNo, kCapacityQuestion, owner, answer);
    else
        SendProduce(social::kAnswerYes);
}

void CManufactureDlg::SetSettingsGroup(bool on) {
    // The settings window's group: while it is open the wheel goes to its time list's scroll bar.
    auto* settings = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("WinSettingDlg"));
    if (!settings) return;
    // Opening and closing run in opposite order, so the scroll bar's wheel setting is changed
    // while forwarding is on.
    if (on) settings->SetWheelForward(true);
    settings->EnableScrollBarWheel(on);
    if (!on) settings->SetWheelForward(false);
}

void CManufactureDlg::CloseSettings() {
    SetSettingsGroup(false);
    if (auto* times = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("ProduceTimeList"))) times->SetCurSel(0);
    HideControl("ProduceTimeList");
    HideControl("WinSettingDlg");
    EnableControl("WinManufactureDlg", true);
}

void CManufactureDlg::OnSettingCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) CloseSettings();
}

// May run long after Enter was pressed, when a question is answered, so star and time are looked
// up afresh and a star that is gone ends it quietly.
void CManufactureDlg::SendProduce(int answer) {
    if (answer != social::kAnswerYes) return;
    const CStarInfo* star = StarOfLine(m_nSettingLine);
    if (!star) return;
    const auto* times = dynamic_cast<const Ctl2D::CCtlReportList*>(FindControl("ProduceTimeList"));
    const int32_t row = times ? times->GetCurSel() : -1;
    // A production of no time would only be refused: nothing goes out without a chosen row.
    if (row < 0 || row >= TIME_ROWS) {
        LOG_WARNING("CManufactureDlg::SendProduce", "no production time chosen");
        return;
    }
    const uint32_t starId = star->starId;
    // Puts the time list back to row 0, so the row and the star id must be read before this call.
    CloseSettings();
    plat::CMsg request(MSG_PRODUCE_REQ);
    // The request carries star id, kind and minutes in this order. Row 0 sends 30 minutes and row
    // 7 sends 240.
    request << starId << static_cast<uint32_t>(m_nCostKind) << static_cast<uint32_t>((row + 1) * 30);
    SendRequest(request, 0);
}

void CManufactureDlg::SendSpeedUp(int32_t row) {
    if (row < 0 || row >= CSpeedUpPanel::OFFERS) {
        LOG_WARNING("CManufactureDlg::SendSpeedUp", "no speed-up offer chosen");
        return;
    }
    const CCountdownMgr* countdowns = CCountdownMgr::Instance();
    const std::string key = agency::ProductionKey(CDodozStarMgr::OwnName(), m_nSpeedUpStarId);
    // The production may have run out while the panel was open; then there is no time left to buy
    // and nothing is sent.
    if (!countdowns || countdowns->RemainingSecondsOf(agency::GROUP_PRODUCTION, key) == 0) return;
    plat::CMsg request(MSG_SPEED_UP_REQ);
    request << m_nSpeedUpStarId << static_cast<uint32_t>(row);
    // It spends M coins: once, through the security password; the screen handles its answer.
    m_speedUp.Send(m_nSpeedUpStarId, request, 0);
}

// Only tells the paid request that its answer has come; the message itself is not read here.
void CManufactureDlg::OnSpeedUpAnswered(plat::CMsg&) { m_speedUp.TakeAnswer(); }

void CManufactureDlg::OnStudyEnded(plat::CMsg&) { FillStarList(); }

void CManufactureDlg::OnProduceAck(plat::CMsg& msg) {
    uint32_t result = 0;
    uint32_t fields[6] = {};  // star id, kind, output, cost, minutes, seconds
    CMsgReadU32(msg, result);
    // The six fields are read only after a result of 0; a refusal is taken to end with its number.
    if (result == 0)
        for (uint32_t& f : fields) CMsgReadU32(msg, f);
    // Tested once after all the reads and before anything is changed, so a message that is too
    // short leaves countdown, coins and star as they were.
    if (msg.IsBad()) {
        LOG_WARNING("CManufactureDlg::OnProduceAck", "damaged message " + std::to_string(msg.GetID()) + " ignored");
        return;
    }
    if (result != 0) {
        // Results 1 to 7 have a text, so result 4 shows the fourth. A higher number is dropped
        // without a box.
        if (result <= std::size(kProduceRefusals)) social::ShowBox(social::kBoxNotice, kProduceRefusals[result - 1]);
        return;
    }
    const auto [starId, kind, output, cost, minutes, seconds] = fields;
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) {
        const std::string key = agency::ProductionKey(CDodozStarMgr::OwnName(), starId);
        countdowns->ResetGroup(agency::GROUP_PRODUCTION);
        countdowns->SetTimer(agency::GROUP_PRODUCTION, key, seconds);
    }
    // Takes the cost the server names, not the one the window worked out. It is widened before the
    // minus sign because it is unsigned.
    if (CAgencyStore* store = CAgencyStore::Instance())
        if (AgencyRecord* shown = store->GetShown()) shown->AddStarCoins(-int64_t{cost});
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    CStarInfo* star = stars ? stars->FindStarById(starId) : nullptr;
    // The countdown and the coins are already up to date here; a star that is not found only
    // misses its own record.
    if (!star) return;
    // The fields and the state are written before the list is rebuilt, since FillStarList takes
    // the product picture from activity[3] and the group from the state.
    star->activity[2] = minutes;
    star->activity[3] = kind;
    star->activity[4] = output;
    star->activity[5] = seconds;
    stars->SetStarStateById(starId, 2);
    FillStarList();
}
