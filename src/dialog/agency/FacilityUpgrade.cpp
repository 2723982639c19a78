/*
 * Takes a facility's upgrade from the click to the new level. A click asks about the price, a yes
 * sends the request and restarts the countdown group, and the answer charges the star coins and
 * sets the group to the time left. The end comes either from a speed-up answer, where Complete
 * raises the level itself, or from the server's notice, which only redraws. The level is not kept
 * here but read from the shown agency record, and what differs between facilities sits in a
 * constant table.
 */
#include "dialog/agency/FacilityUpgrade.h"

#include <cstdio>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlElement.h"
#include "MsgHelpers.h"
#include "data/CountdownMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/agency/SpeedUpPanel.h"
#include "state/agency/AgencyRequests.h"
#include "state/social/SocialBox.h"
#include "system/RuntimeLog.h"

namespace {

// KindOf indexes this by facility number, so the order must match the first field. The list of
// running controls may not be empty, as Update takes its first entry.
const FacilityUpgradeKind kFacilityKinds[3] = {
    {0, agency::GROUP_SCOUT, &AgencyRecord::scoutLevel, "DetectorInfo.txt", "CurLv", "Update", "UpdateTip", {"Limit"},
     "Time", "SpeedUp", "需要花费%d星币升级星探，是否升级？", true, false},
    {1, agency::GROUP_ACADEMY, &AgencyRecord::academyLevel, "AcademyInfo.txt", "Level", "Upgrade", "UpgradeTip",
     {"Timer", "UpgradeTimer", "UpgradeSpeedUp"}, "UpgradeTimer", "UpgradeSpeedUp", "需要花费%d星币升级明星学院，是否升级？", true, true},
    {2, agency::GROUP_RESEARCH_ROOM, &AgencyRecord::researchLevel, "ResearchRoomInfo.txt", "Level", "Upgrade",
     "UpgradeTip", {"Timer", "UpgradeTimer", "UpgradeSpeedUp"}, "UpgradeTimer", "UpgradeSpeedUp", "需要花费%d星币升级研发室，是否升级？",
     false, false},
};

// Looked up at each use rather than stored, since the shown record can change. Callers must handle
// null.
AgencyRecord* UpgradeRecord() {
    CAgencyStore* store = CAgencyStore::Instance();
    return store ? store->GetShown() : nullptr;
}

CCountdownMgr* UpgradeCountdowns() { return CCountdownMgr::Instance(); }

// 359999 s gives "99:59:59", one second more "100:00:00".
std::string UpgradeClock(uint32_t seconds) {
    const uint32_t hours = seconds / 3600;
    char text[32];
    std::snprintf(text, sizeof text, hours >= 100 ? "%u:%02u:%02u" : "%02u:%02u:%02u", hours, seconds / 60 % 60, seconds % 60);
    return text;
}

void LogUpgradeStep(const std::string& why) { LOG_WARNING("CFacilityUpgrade", why); }

}  // namespace

// A number outside the table falls back to entry 0. The reference stays good for the program's
// life, which the panel relies on.
const FacilityUpgradeKind& CFacilityUpgrade::KindOf(uint32_t facility) { return kFacilityKinds[facility < 3 ? facility : 0]; }

// A missing file gives no rows. The panel then takes any level for the top one: the button is
// disabled and a click asks nothing.
CFacilityUpgrade::Rows CFacilityUpgrade::LoadRows(const FacilityUpgradeKind& kind, size_t columns) {
    std::string text;
    if (!agency_tables::ReadFile(kind.table, text)) {
        LogUpgradeStep(std::string(kind.table) + " missing");
        return {};
    }
    return agency_tables::ParseFacilityTable(text, kind.table, columns);
}

// With 3600 s in the table, a bonus of 20 and 10 s elapsed, 3600 * 100 / 120 is 3000, less 5 gives
// 2995.
uint32_t CFacilityUpgrade::Duration(uint32_t tableSeconds, int32_t bonusPercent, uint32_t elapsedSeconds) {
    // A bonus at or below -100 percent would divide by nothing: the table's time stands.
    const uint64_t divisor = bonusPercent > -100 ? static_cast<uint64_t>(int64_t{bonusPercent} + 100) : 100;
    // Computed in 64 bits, as the product passes 32 bits from 42949673 s on.
    const uint64_t duration = uint64_t{tableSeconds} * 100 / divisor;
    const uint32_t half = elapsedSeconds <= 2 ? 0 : elapsedSeconds / 2;
    // The test before the subtraction keeps it from wrapping below 0. The cap is for negative
    // bonuses, which lengthen the time: -99 makes it a hundredfold.
    return duration > half ? static_cast<uint32_t>(std::min<uint64_t>(duration - half, UINT32_MAX)) : 0;
}

// A column value of 261 (0x105) means level 5 where only the low byte counts, and 261 otherwise.
int32_t CFacilityUpgrade::RequiredLevel(const FacilityUpgradeKind& kind, int32_t column0) {
    return kind.lowByteRequirement ? (column0 & 0xFF) : column0;
}

// The kind is held by reference and must outlive the panel; the rows and the sender are its own.
CFacilityUpgrade::CFacilityUpgrade(const FacilityUpgradeKind& kind, Rows rows, Sender send)
    : m_kind(kind), m_rows(std::move(rows)), m_send(std::move(send)),
      m_upgrade(CPaidRequestBase::LockControls({kind.button})),
      m_speedUp(CPaidRequestBase::LockControls({kind.speedUpButton, "SP"})) {}

// With no record shown the level is 0, the same as for a facility not yet upgraded.
int32_t CFacilityUpgrade::Level() const {
    const AgencyRecord* record = UpgradeRecord();
    return record ? record->*m_kind.level : 0;
}

// There is no separate flag: time left on the group is what makes an upgrade running.
bool CFacilityUpgrade::IsRunning() const {
    const CCountdownMgr* countdowns = UpgradeCountdowns();
    return countdowns && countdowns->RemainingSeconds(m_kind.group) != 0;
}

// The button and the running controls take turns, so an upgrade cannot be clicked while one is
// shown running.
void CFacilityUpgrade::ShowRunning(bool running) {
    ShowControl(m_kind.button, !running);
    for (const std::string& name : m_kind.running) ShowControl(name, running);
}

void CFacilityUpgrade::ShowLevel() { SetLabelText(m_kind.levelLabel, std::to_string(Level())); }

void CFacilityUpgrade::Open() {
    ShowRunning(IsRunning());
    ShowLevel();
    RefreshTip();
}

// The row at index level describes the next step: at level 2 it is row 2, which leads to level 3.
// With 10 rows, level 10 is therefore the top.
void CFacilityUpgrade::RefreshTip() {
    const int32_t level = Level();
    // Signed, so that a negative level compares as negative.
    const auto rows = static_cast<int32_t>(m_rows.size());
    if (level >= rows || level < 0) {
        // Past the table counts as the top: nothing beyond it can be read.
        SetControlTipText(m_kind.tip, kTopLevel);
        EnableControl(m_kind.button, false);
        EnableControl(m_kind.tip, true);
    } else {
        const int32_t required = RequiredLevel(m_kind, m_rows[static_cast<size_t>(level)][0]);
        const AgencyRecord* record = UpgradeRecord();
        const bool allowed = record && record->level >= required;
        // An upgrade already asked for keeps the button until its answer.
        EnableControl(m_kind.button, allowed && !m_upgrade.IsPending());
        EnableControl(m_kind.tip, !allowed);
        if (!allowed) SetControlTipText(m_kind.tip, social::Format("当经济公司达到Lv%d时方可升级！", static_cast<int>(required)));
    }
    if (!m_kind.studyTip) return;
    // This part reads the current level's row, one below the next step's, so level 0 has none
    // while the top level does. Column 3 must exist, which tables loaded with three columns lack.
    if (level < 1 || level > rows || m_rows.empty() || m_rows.front().size() < 4) {
        LogUpgradeStep("no study limits for level " + std::to_string(level));
        return;
    }
    SetLabelText("Tip", social::Format("明星接受普通学习可修炼至Lv.%d高效学习可修满至Lv.%d",
                                       static_cast<int>(m_rows[static_cast<size_t>(level - 1)][3]),
                                       static_cast<int>(m_rows.back()[3])));
}

// Column 1 of the next step's row is the price in the question. The checks come first, so no
// question is put that could not lead to a request.
void CFacilityUpgrade::OnUpgradeClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (m_upgrade.IsPending()) return LogUpgradeStep("an upgrade is already asked for");
    const int32_t level = Level();
    if (level < 0 || level >= static_cast<int32_t>(m_rows.size())) return LogUpgradeStep("no row for the next level");
    social::AskBox(social::kBoxYesNo, social::Format(m_kind.question, static_cast<int>(m_rows[static_cast<size_t>(level)][1])),
                   m_boxOwner, [this](int answer) { OnAnswer(answer); });
}

// The level is read again at the yes and kept with the request; OnUpgradeAck works from it. When
// an upgrade is already out the method returns before the reset, so the clock of the first request
// runs on undisturbed.
void CFacilityUpgrade::OnAnswer(int answer) {
    if (answer != social::kAnswerYes) return;
    plat::CMsg request(MSG_UPGRADE_REQ);
    request << m_kind.facility;
    // Once per confirmation: a second Yes while the first is out asks nothing.
    if (!m_upgrade.SendDirect(Level(), request, 0, [this](const plat::CMsg& msg, int) {
            if (m_send) m_send(msg);
        }))
        return LogUpgradeStep("an upgrade is already asked for");
    // Restarted now, the group's clock tells how long the answer took.
    if (CCountdownMgr* countdowns = UpgradeCountdowns()) countdowns->ResetGroup(m_kind.group);
}

// True means the id belongs to the panel, even if the message was then dropped as damaged or
// unasked for.
bool CFacilityUpgrade::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_UPGRADE_ACK: OnUpgradeAck(msg); return true;
    case MSG_SPEED_UP_ACK: OnSpeedUpAck(msg); return true;
    case agency::NOTICE_FACILITY_UPGRADED: OnUpgradedNotice(msg); return true;
    default: return false;
    }
}

void CFacilityUpgrade::OnUpgradeAck(plat::CMsg& msg) {
    const std::optional<int32_t> confirmed = m_upgrade.TakeAnswer();
    if (!confirmed) return LogUpgradeStep("message " + std::to_string(msg.GetID()) + " answers no upgrade");
    uint32_t result = 0, price = 0;
    CMsgReadU32(msg, result);
    // The price follows only a result of 0; reading it from a refusal would make that message look
    // damaged.
    if (result == 0) CMsgReadU32(msg, price);
    if (msg.IsBad()) return LogUpgradeStep("damaged message " + std::to_string(msg.GetID()) + " ignored");
    switch (result) {
    case 0: {
        // The upgrade runs from the level it was asked at (the shown record may have moved on).
        const int32_t level = *confirmed;
        if (level < 0 || level >= static_cast<int32_t>(m_rows.size())) return LogUpgradeStep("no row for the upgrade");
        // Widened before the sign is turned: negated as 32-bit unsigned, a price of 300 would add
        // 4294966996.
        if (AgencyRecord* record = UpgradeRecord()) record->AddStarCoins(-int64_t{price});
        CCountdownMgr* countdowns = UpgradeCountdowns();
        if (!countdowns) return;
        const CAgencyStore* store = CAgencyStore::Instance();
        // The time elapsed since OnAnswer reset the group has to be read here, before the new
        // countdown is set on the same group.
        const uint32_t seconds = Duration(static_cast<uint32_t>(m_rows[static_cast<size_t>(level)][2]),
                                          store ? store->GetEffectNumber(3, 0) : 0, countdowns->ElapsedSeconds(m_kind.group));
        countdowns->ResetAndSet(m_kind.group, seconds);
        ShowRunning(true);
        break;
    }
    case 1: social::ShowBox(social::kBoxNotice, "星币不足！"); break;
    case 2: social::ShowBox(social::kBoxNotice, "经纪公司等级不够！"); break;
    case 3: social::ShowBox(social::kBoxNotice, "升级尚未完成，请稍后"); break;
    default: break;
    }
}

// The two requests are updated ahead of the returns, so they go on even when the countdown group
// does not exist.
void CFacilityUpgrade::Update(CSpeedUpPanel* panel) {
    m_upgrade.Update();
    m_speedUp.Update();
    const CCountdownMgr* countdowns = UpgradeCountdowns();
    if (!countdowns || !countdowns->HasGroup(m_kind.group)) return;
    const uint32_t remaining = countdowns->RemainingSeconds(m_kind.group);
    // The countdown text is written only while the first running control is visible.
    const Ctl2D::CCtlBase* shownWhenRunning = FindControl(m_kind.running.front());
    if (shownWhenRunning && shownWhenRunning->IsShown()) SetLabelText(m_kind.countdownLabel, UpgradeClock(remaining));
    if (panel && panel->IsShown()) panel->Update(remaining);
}

void CFacilityUpgrade::OnSpeedUpRow(int32_t row) {
    // No offer chosen asks for nothing rather than for an offer the server does not know.
    if (row < 0) return LogUpgradeStep("no speed-up offer chosen");
    const CCountdownMgr* countdowns = UpgradeCountdowns();
    // With no time left there is nothing to speed up, so nothing is sent.
    if (!countdowns || countdowns->RemainingSeconds(m_kind.group) == 0) return;
    plat::CMsg request(MSG_SPEED_UP_REQ);
    // Rows count from 0 and the server's offers from 1: row 0 asks for offer 1.
    request << m_kind.facility << static_cast<uint32_t>(row + 1);
    // Once, through the security password.
    m_speedUp.Send(m_kind.facility, request, 0);
}

// Success with seconds left shortens the countdown and returns. Success with 0 seconds and result
// 1, already finished, both go on to Complete; other results leave the upgrade running.
void CFacilityUpgrade::OnSpeedUpAck(plat::CMsg& msg) {
    if (!m_speedUp.TakeAnswer()) return LogUpgradeStep("message " + std::to_string(msg.GetID()) + " answers no speed-up");
    uint32_t result = 0, coins = 0, seconds = 0;
    CMsgReadU32(msg, result);
    if (result == 0) {
        CMsgReadU32(msg, coins);
        CMsgReadU32(msg, seconds);
    }
    if (msg.IsBad()) return LogUpgradeStep("damaged message " + std::to_string(msg.GetID()) + " ignored");
    if (result == 0) {
        // The message carries the new balance, so it is set, not subtracted as the star coins are.
        if (CPlayerMgr* players = CPlayerMgr::Instance()) players->SetOwnCoins(static_cast<int32_t>(coins));
        if (seconds != 0) {
            if (CCountdownMgr* countdowns = UpgradeCountdowns()) countdowns->ResetAndSet(m_kind.group, seconds);
            return;
        }
    } else if (result == 1) {
        social::ShowBox(social::kBoxNotice, "升级已完成");
    } else {
        if (result == 2) social::ShowBox(social::kBoxNotice, "M币不足！");
        return;
    }
    Complete();
}

// The level is raised before the label and tip are redrawn, as both read it from the record.
void CFacilityUpgrade::Complete() {
    if (CCountdownMgr* countdowns = UpgradeCountdowns()) countdowns->RemoveMainTimer(m_kind.group);
    if (AgencyRecord* record = UpgradeRecord()) record->*m_kind.level += 1;
    ShowLevel();
    RefreshTip();
    ShowRunning(false);
}

// Notices for other facilities are skipped. The level is not raised here, unlike in Complete: the
// record is shown as it stands.
void CFacilityUpgrade::OnUpgradedNotice(plat::CMsg& msg) {
    uint32_t facility = 0;
    CMsgReadU32(msg, facility);
    if (msg.IsBad() || facility != m_kind.facility) return;
    ShowLevel();
    RefreshTip();
    ShowRunning(false);
}
