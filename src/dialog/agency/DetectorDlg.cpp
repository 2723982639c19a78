/*
 * Runs the scout's screen from the first report to a signed star. Create sets up the controls, the
 * upgrade panel and the report countdown before it asks for a report; from then on answers come in
 * through OnMessage, and ids the dialog does not handle go on to the panel. A report is read into
 * a map of its own and swapped into m_candidates once complete, after which Redraw shows it. The
 * countdown's listener asks for the next free report, while signing and the paid report go through
 * CPaidRequest members that hold them until their answer is taken.
 */
#include "dialog/agency/DetectorDlg.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/StarRatingColour.h"
#include "data/CountdownMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "state/agency/AgencyRequests.h"
#include "state/social/SocialBox.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Columns 0 to 2 serve the upgrade panel (required level, price, duration); column 3 is the
// seconds between reports that OnRefreshAck reads.
constexpr size_t kScoutColumns = 5;
constexpr float kAvatarScale = 9.0f;
// name (at least its length), gender, six floats and four dress items.
constexpr size_t kCandidateMinBytes = 1 + 4 + 6 * 4 + 4 * 4;

std::string ScoutSlot(const char* prefix, int slot) { return prefix + std::to_string(slot); }

// Hours are not wrapped into days: 5025 s gives "01:23:45" and 360000 s gives "100:00:00".
std::string ScoutClock(uint32_t seconds) {
    const uint32_t hours = seconds / 3600;
    char text[32];
    std::snprintf(text, sizeof text, hours >= 100 ? "%u:%02u:%02u" : "%02u:%02u:%02u", hours, seconds / 60 % 60, seconds % 60);
    return text;
}

void LogScoutMessage(const plat::CMsg& msg, const std::string& why) {
    LOG_WARNING("CDetectorDlg::OnMessage", "message " + std::to_string(msg.GetID()) + " ignored: " + why);
}

// The length is bounded by the array, so a name that fills it without a terminator is still read
// within it.
std::string ScoutStarName(const CStarInfo& star) { return std::string(star.name, strnlen(star.name, sizeof(star.name))); }

}  // namespace

CDetectorDlg::CDetectorDlg() = default;

// The report group's listener is bound to this object, so the group is removed before the object
// goes. The upgrade's own group is not touched here.
CDetectorDlg::~CDetectorDlg() {
    m_rows.clear();
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) countdowns->RemoveGroup(agency::GROUP_SCOUT_REPORT, false);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// The star stays owned by m_candidates: the pointer is good only until the next report replaces
// the map. An unknown slot gives null.
const CStarInfo* CDetectorDlg::GetCandidate(int slot) const {
    auto it = m_candidates.find(slot);
    return it == m_candidates.end() ? nullptr : it->second.get();
}

void CDetectorDlg::Create() {
    // Loaded before the panel is built, which gets its own copy; the dialog keeps this one for the
    // report interval.
    m_rows = CFacilityUpgrade::LoadRows(CFacilityUpgrade::KindOf(0), kScoutColumns);
    SelectPack("Datas\\UI.bin");
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The agency screen's shelves have name labels of the same names: the dialog keeps its own
    // by pointer and leaves the names to the screen, whose street reads them.
    Ctl2D::CCtlBase* screenNames[SLOTS] = {};
    // Must run before the layout is created, while these names still lead to the screen's labels.
    for (int slot = 0; slot < SLOTS; ++slot) screenNames[slot] = FindControl(ScoutSlot("StarName_", slot));
    if (ui) ui->CreateDialogScreen(kLayout, true);
    for (int slot = 0; slot < SLOTS; ++slot) {
        // Now the name leads to the new layout's label. Its pointer is kept before the name is
        // handed back, as a later lookup by name would find the screen's label.
        m_slotNames[slot] = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(ScoutSlot("StarName_", slot)));
        if (ui && screenNames[slot] && screenNames[slot] != m_slotNames[slot])
            ui->RegisterControl(ScoutSlot("StarName_", slot), screenNames[slot]);
    }
    // The scout sends its upgrade request itself; the panel waits for its answer.
    m_pUpgrade = std::make_unique<CFacilityUpgrade>(CFacilityUpgrade::KindOf(0), m_rows,
                                                    [](const plat::CMsg& request) { SendToServer(request, 0); });
    BindClick("Close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("Update", m_pUpgrade.get(), &CFacilityUpgrade::OnUpgradeClick);
    BindClick("Submit", this, &CDetectorDlg::OnSubmit);
    for (int slot = 0; slot < SLOTS; ++slot) {
        SetControlTipText(ScoutSlot("GeYi_", slot), "影响唱片的成本与销售价格");
        SetControlTipText(ScoutSlot("YanJi_", slot), "影响电影的成本与销售价格");
        SetControlTipText(ScoutSlot("WuDao_", slot), "影响杂志的成本与销售价格");
        SetControlTipText(ScoutSlot("ChengZhang_", slot), "每次升级艺人所增加的属性总和");
        BindClick(ScoutSlot("Buy_", slot), this, &CDetectorDlg::OnSign);
    }
    m_pSpeedUp = std::make_unique<CSpeedUpPanel>(FindControl("SP"), FindControl("WinDetectorDlg"));
    m_pSpeedUp->Bind();
    BindClick("SpeedUp", this, &CDetectorDlg::OnOpenSpeedUp);
    // The window only reports the chosen row; the upgrade panel builds and sends the request.
    m_pSpeedUp->AddListener([this](int32_t row) { m_pUpgrade->OnSpeedUpRow(row); });
    HideControl("SP");
    m_pUpgrade->Open();
    // The listener is in place before the request below goes out, as the answer to it starts the
    // timer.
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) {
        countdowns->CreateGroup(agency::GROUP_SCOUT_REPORT);
        countdowns->AddListener(agency::GROUP_SCOUT_REPORT, Ctl2D::MakeDelegate(this, &CDetectorDlg::OnReportDue));
    }
    SendToServer(plat::CMsg(MSG_DETECT_REQ), 0);
}

// Without a countdown manager the clock shows 00:00:00. The two paid requests are updated here
// along with the panel.
void CDetectorDlg::Update() {
    const CCountdownMgr* countdowns = CCountdownMgr::Instance();
    SetLabelText("NextTime", ScoutClock(countdowns ? countdowns->RemainingSeconds(agency::GROUP_SCOUT_REPORT) : 0));
    if (m_pUpgrade) m_pUpgrade->Update(m_pSpeedUp.get());
    m_sign.Update();
    m_paidReport.Update();
}

void CDetectorDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_DETECT_ACK: OnDetectAck(msg); break;
    case MSG_SIGN_ACK: OnSignAck(msg); break;
    case MSG_REFRESH_ACK: OnRefreshAck(msg); break;
    default:
        if (m_pUpgrade) m_pUpgrade->OnMessage(msg);
        break;
    }
}

// The copy of the name adds no terminator, so callers pass a newly made star: in a used one the
// tail of a longer name would remain.
bool CDetectorDlg::ReadCandidate(plat::CMsg& msg, CStarInfo& star) {
    std::string name;
    if (!CMsgReadText(msg, name, CStarInfo::NAME_SIZE - 1)) return false;
    std::memcpy(star.name, name.data(), name.size());
    CMsgReadU32(msg, star.gender);
    // Attribute and bonus alternate on the wire, three pairs in all. Each float travels as its 32
    // bits, so the bits are reinterpreted, not converted: 0x3F800000 becomes 1.0.
    for (int k = 0; k < 3; ++k) {
        uint32_t attribute = 0, bonus = 0;
        CMsgReadU32(msg, attribute);
        CMsgReadU32(msg, bonus);
        star.attributes[k] = std::bit_cast<float>(attribute);
        star.bonus[k] = std::bit_cast<float>(bonus);
    }
    // The four items fill dress slots 1, 2, 3 and 5; slot 4 is not in the message. OnSignAck takes
    // the items from the same four slots.
    for (int slot : {1, 2, 3, 5}) CMsgReadU32(msg, star.dress[slot]);
    return !msg.IsBad();
}

// The size test turns down a message under 4 * 45 = 180 bytes before anything is built. Longer
// names need more than that, so each candidate is still checked. On false the map may be partly
// filled and the caller drops it.
bool CDetectorDlg::ReadReport(plat::CMsg& msg, std::map<int, std::unique_ptr<CStarInfo>>& report) {
    if (msg.GetRemaining() < SLOTS * kCandidateMinBytes) return false;
    for (int slot = 0; slot < SLOTS; ++slot) {
        auto star = std::make_unique<CStarInfo>();
        if (!ReadCandidate(msg, *star)) return false;
        report[slot] = std::move(star);
    }
    return true;
}

// The result comes first, and only a 0 is followed by the value, the seconds to the next report
// and the candidates. Members change after the whole message has been read, so a damaged one
// leaves the shown report and its timer as they were.
void CDetectorDlg::OnDetectAck(plat::CMsg& msg) {
    uint32_t result = 0, value = 0, next = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogScoutMessage(msg, "damaged");
    if (result != 0) {
        social::ShowBox(social::kBoxNotice, result == UINT32_MAX ? "M币不足！" : result == 1 ? "明星已满" : "未知错误");
        return;
    }
    CMsgReadU32(msg, value);
    CMsgReadU32(msg, next);
    std::map<int, std::unique_ptr<CStarInfo>> report;
    if (msg.IsBad() || !ReadReport(msg, report)) return LogScoutMessage(msg, "damaged");
    m_nReportValue = value;
    m_nNextReport = next;
    m_candidates = std::move(report);
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) countdowns->ResetAndSet(agency::GROUP_SCOUT_REPORT, next);
    Redraw();
}

// Taking the answer comes before any parsing, so even a damaged message releases the paid request.
void CDetectorDlg::OnRefreshAck(plat::CMsg& msg) {
    // The free and the paid report share the answer: either ends a paid one that is out.
    m_paidReport.TakeAnswer();
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogScoutMessage(msg, "damaged");
    CCountdownMgr* countdowns = CCountdownMgr::Instance();
    // Result 2 brings no stars, only seconds to wait: the timer is set to them and the shown
    // candidates stay.
    if (result == 2) {
        uint32_t seconds = 0;
        CMsgReadU32(msg, seconds);
        if (msg.IsBad()) return LogScoutMessage(msg, "damaged");
        if (countdowns) countdowns->ResetAndSet(agency::GROUP_SCOUT_REPORT, seconds);
        return;
    }
    if (result != 0) {
        social::ShowBox(social::kBoxNotice, result == 1 ? "M币不足！" : "未知错误");
        return;
    }
    std::map<int, std::unique_ptr<CStarInfo>> report;
    if (!ReadReport(msg, report)) return LogScoutMessage(msg, "damaged");
    m_candidates = std::move(report);
    // Unlike the first report's answer, this one carries no interval, so it comes from the table.
    // Rows count from 0: level 3 reads row 2, column 3.
    const int32_t level = m_pUpgrade ? m_pUpgrade->Level() : 0;
    if (countdowns) {
        countdowns->RemoveMainTimer(agency::GROUP_SCOUT_REPORT);
        // The interval of the current level; a level outside the table leaves the report timer off.
        if (level >= 1 && level <= static_cast<int32_t>(m_rows.size()))
            countdowns->ResetAndSet(agency::GROUP_SCOUT_REPORT, static_cast<uint32_t>(m_rows[static_cast<size_t>(level - 1)][3]));
        else
            LogScoutMessage(msg, "no report interval for scout level " + std::to_string(level));
    }
    Redraw();
}

// Handles a signing in steps that each may drop it: a request must be out, the message whole, the
// attributes usable and the name the one the player chose. Only then is the star stored and the
// price taken.
void CDetectorDlg::OnSignAck(plat::CMsg& msg) {
    const std::optional<std::string> confirmed = m_sign.TakeAnswer();
    if (!confirmed) return LogScoutMessage(msg, "no signing is out");
    // With the answer taken nothing is pending, so the buttons come back here, ahead of the
    // returns below that never reach Redraw.
    EnableSignButtons();
    uint32_t result = 0, starId = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogScoutMessage(msg, "damaged");
    if (result != 0) {
        social::ShowBox(social::kBoxNotice, result == 1 ? "M币不足！" : result == 2 ? "明星到达上限" : "未知错误");
        return;
    }
    auto star = std::make_unique<CStarInfo>();
    const bool read = ReadCandidate(msg, *star);
    // The star's id follows the candidate's fields, so it has to be read after them.
    CMsgReadU32(msg, starId);
    if (!read || msg.IsBad()) return LogScoutMessage(msg, "damaged");
    // The production's cost takes an attribute's integer part: one out of range keeps the star out.
    if (!std::all_of(std::begin(star->attributes), std::end(star->attributes), IsUsableStarAttribute))
        return LogScoutMessage(msg, "with an attribute out of range");
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    star->starId = starId;
    star->level = 1;
    star->experience = 0;
    star->state = 0;
    // Copied now because the star is moved into the store before the name is shown in the box.
    const std::string name = ScoutStarName(*star);
    if (name != *confirmed) return LogScoutMessage(msg, "signs " + name + ", not the star signed");
    // Pairs of item kind and dress slot: kinds 0 to 2 sit one slot higher, kind 3 in slot 5.
    const int32_t kinds[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 5}};
    for (const auto& [kind, slot] : kinds) stars->PutStarItem(*star, CStarItem{kind, star->dress[slot], 1, 7});
    stars->AddStar(CDodozStarMgr::OwnName(), std::move(star));
    // Drawn after the star is added, so that the lookup by name finds it and its sign button goes
    // off.
    Redraw();
    social::ShowBox(social::kBoxNotice, social::Format("恭喜你，成功签约艺人：%s", name.c_str()));
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // The answer carries no balance, so the price is taken off locally: 500 becomes 300, while 150
    // is left as it is rather than going to -50.
    if (own && own->mCoins >= static_cast<int32_t>(SIGN_PRICE)) players->SetOwnCoins(own->mCoins - static_cast<int32_t>(SIGN_PRICE));
}

// Switches to the avatar pack for the star views and back to the UI pack at the end; an early
// return in between would leave the wrong pack selected.
void CDetectorDlg::Redraw() {
    SelectPack("Datas\\DodozStarAvatar.bin");
    if (m_pUpgrade) SetLabelText("CurLv", std::to_string(m_pUpgrade->Level()));
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    for (const auto& [slot, star] : m_candidates) {
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(ScoutSlot("Show_", slot)))) {
            if (stars) stars->ShowStarAvatar(*view, *star);
            // Framed as the other star views of the agency are.
            view->SetModelOffset(0, -190, 0);
            view->SetRootScale(kAvatarScale);
        }
        const std::string name = ScoutStarName(*star);
        // The label is reached by pointer because its name belongs to the screen's label. The slot
        // is checked as it indexes a fixed array.
        if (Ctl2D::CCtlLabel* label = slot >= 0 && slot < SLOTS ? m_slotNames[slot] : nullptr) {
            label->SetText(name);
            label->SetColor(StarRatingColour(star->bonus[0], star->bonus[1], star->bonus[2]));
        }
        const char* labels[3] = {"GeYi_", "YanJi_", "WuDao_"};
        for (int k = 0; k < 3; ++k) SetLabelText(ScoutSlot(labels[k], slot), social::Format("%.1f", star->attributes[k]));
        // Growth is the sum of the three bonuses: 1.5, 2.0 and 0.5 show as 4.0.
        SetLabelText(ScoutSlot("ChengZhang_", slot),
                     social::Format("%.1f", static_cast<double>(star->bonus[2] + star->bonus[1] + star->bonus[0])));
    }
    EnableSignButtons();
    SelectPack("Datas\\UI.bin");
}

// A star counts as held when the player's own list has one of that name. Without the star store
// that cannot be told, and only a pending signing disables the buttons.
void CDetectorDlg::EnableSignButtons() {
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const std::string own = CDodozStarMgr::OwnName();
    const bool signing = m_sign.IsPending();
    for (const auto& [slot, star] : m_candidates)
        EnableControl(ScoutSlot("Buy_", slot), !signing && (!stars || !stars->GetStarByName(own, ScoutStarName(*star))));
}

// One handler serves the four buttons and takes the slot from the control's name: "Buy_2" gives 2.
// A slot with no candidate sends nothing.
void CDetectorDlg::OnSign(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const std::string name = source->GetName();
    const std::string prefix = "Buy_";
    if (name.compare(0, prefix.size(), prefix) != 0) return;
    const CStarInfo* star = GetCandidate(std::atoi(name.c_str() + prefix.size()));
    if (!star) return;
    // The request names the star, not its slot, and the same name is kept with it for OnSignAck to
    // compare.
    const std::string starName = ScoutStarName(*star);
    plat::CMsg request(MSG_SIGN_REQ);
    request << starName;
    // It spends M coins: once, through the security password.
    m_sign.Send(starName, request, 1);
}

// Nothing is sent until the player says yes. The callback uses this dialog, so the question is
// given m_boxOwner, which the dialog holds.
void CDetectorDlg::OnSubmit(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    social::AskBox(social::kBoxYesNo, kPaidQuestion, m_boxOwner, [this](int answer) {
        if (answer == social::kAnswerYes) SendRefresh(1);
    });
}

void CDetectorDlg::OnOpenSpeedUp(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && m_pSpeedUp) m_pSpeedUp->Open();
}

// Does not restart the timer: OnRefreshAck does so when the answer arrives.
void CDetectorDlg::OnReportDue(const char*) { SendRefresh(0); }

// Both kinds use one message and differ only in the flag, 0 for free and 1 for paid.
void CDetectorDlg::SendRefresh(uint32_t paid) {
    plat::CMsg request(MSG_REFRESH_REQ);
    request << paid;
    // A paid report spends M coins: once, through the security password.
    if (paid != 0) {
        m_paidReport.Send(true, request, 1);
        return;
    }
    SendToServer(request, 1);
}
