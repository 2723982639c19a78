/*
 * Runs the growing-wing dialog as a chain of requests and answers. Opening asks for the owned wing
 * kinds, that answer asks for the first wing's growth, and the growth answer stores the level and
 * task count before asking for the task states of the tab in m_bLevelTab. The state answers fill
 * m_states, level tasks first and extra tasks from LEVEL_TASKS on, and ShowTaskRows draws the part
 * at the scroll position. Paid clicks pass through a question box into a CPaidRequest, whose
 * answer reloads the shown wing. Growth must precede the level states, since m_nTaskCount decides
 * how many are read.
 */
#include "dialog/room/ChibangDlg.h"

#include <cstdio>
#include <optional>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/room/ChibangTasks.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

constexpr const char* kChibangWho = "CChibangDlg::OnMessage";
constexpr const char* kChibangEmpty = "ChibangDlg\\empty.an";
constexpr int32_t kChibangEffectId = 556;
constexpr int kChibangEffectSound = 348;
// A wing at this level has nothing left to grow: the growth answer disables the upgrade button,
// and the two task answers disable the rows without reading any states.
constexpr int32_t kChibangTopLevel = 5;

// Builds the name of a numbered control: "ServerState%d" with 2 gives "ServerState2". A name
// longer than 63 characters would be cut.
std::string ChibangName(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The format must hold %d and then %s, because the extension is passed as the second value:
// "ChibangDlg\\task%d%s" with 3 names the picture task3.an.
std::string ChibangPicture(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n, ".an");
    return name;
}

// The first frame of each picture set, in order.
std::vector<PicRecord> ChibangFrames(const char* format, int first, int last) {
    std::vector<PicRecord> frames;
    if (!g_pUIPicMgr) return frames;
    for (int n = first; n <= last; ++n) {
        std::vector<PicRecord> set;
        g_pUIPicMgr->GetPic(ChibangPicture(format, n), &set);
        // A set that yields no pictures is skipped, so the result can be shorter than the range
        // and callers test it for empty before using it.
        if (!set.empty()) frames.push_back(set.front());
    }
    return frames;
}

void ChibangTick(const std::string& name, bool ticked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(ticked);
}

void ChibangText(const std::string& name, const std::string& text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetText(text.c_str());
}

Ctl2D::CCtlScrollBar* ChibangScroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollBar")); }

void ChibangDamaged(uint16_t id, const std::string& why) {
    LOG_WARNING(kChibangWho, "message " + std::to_string(id) + " dropped: " + why);
}

void ChibangBox(int kind, const std::string& text) { OpenNoticeBox(kind, text); }

// Result texts of the completion, purchase and upgrade answers; null shows nothing.
const char* ChibangResultText(uint16_t id, int32_t result) {
    // The same number means different things by message: 1 is too little growth for an upgrade but
    // too little money for the two purchases. A successful upgrade has no text because the effect
    // and sound announce it.
    switch (result) {
    case 0: return id == CChibangDlg::MSG_UPGRADE_ACK ? nullptr : "成功";
    case 1: return id == CChibangDlg::MSG_UPGRADE_ACK ? "成长值不足" : "钱不够";
    case 2: return id == CChibangDlg::MSG_UPGRADE_ACK ? nullptr : "任务已接受或已完成";
    case 4: return "是任务刷新中，请稍候再试（0点任务刷新的时候会出现)";
    case 5: return id == CChibangDlg::MSG_BUY_EXTRA_ACK ? "此任务为VIP专属任务" : nullptr;
    default: return nullptr;
    }
}

}  // namespace

CChibangDlg::CChibangDlg() { SetEffectFlags(true, true, true); }

CChibangDlg::~CChibangDlg() {
    m_effect.Stop();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CChibangDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    m_pCloseControl = BindClick("xButton", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("upButton", this, &CChibangDlg::OnUpButtonClick);
    ShowControl("upButton", true);
    BindClick("NextButton", this, &CChibangDlg::OnNextButtonClick);
    EnableControl("NextButton", true);
    BindClick("BackButton", this, &CChibangDlg::OnBackButtonClick);
    EnableControl("BackButton", true);
    BindClick("immediacyButton", this, &CChibangDlg::OnImmediacyButtonClick);
    ShowControl("immediacyButton", true);
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("experienceMap"))) {
        // The bar is full at 99, not 100, which is why OnGrowTaskAck caps the position it
        // computes.
        bar->SetRange(0, 99);
        bar->SetPos(0);
    }
    if (auto* icons = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("IcomS"))) {
        const std::vector<PicRecord> frames = ChibangFrames("ChibangDlg\\IconE%d%s", 1, 7);
        if (!frames.empty()) icons->SetFrames(frames);
        icons->SetAnimationInterval(200);
    }
    HideControl("IcomS");
    BindClick("ServerNow", this, &CChibangDlg::OnServerNowClick);
    ChibangTick("ServerNow", true);
    BindClick("ServerNow1", this, &CChibangDlg::OnServerNow1Click);
    ChibangTick("ServerNow1", false);
    if (Ctl2D::CCtlScrollBar* scroll = ChibangScroll()) {
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CChibangDlg::OnScroll));
        // Six scroll positions, 0 to 5, the same range that ShowTaskRows accepts; a change here
        // needs the same change there.
        scroll->SetRange(0, 5);
        scroll->SetPos(0);
    }
    EnableControl("ScrollBar", true);
    if (auto* viewer = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("Avt_ChiBang"))) viewer->SetViewMode(0);
    for (int row = 0; row < ROWS; ++row) {
        BindClick(ChibangName("ServerState%d", row), this, &CChibangDlg::OnTaskRowClick);
        ChibangTick(ChibangName("ServerState%d", row), false);
        if (auto* medal = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(ChibangName("accomplishM%d", row))))
            medal->SetAnimationInterval(200);
    }
    // The wing list, level and tasks are still unknown here. This request starts the chain that
    // fills them in.
    CMsg req(MSG_WING_INFO_REQ);
    SendToServer(req, 1);
}

// The controls held while a paid request is out. Paging and both tabs are among them, so the wing
// and list on screen stay those the payment was made for until its answer comes.
CPaidRequestBase::LockFn CChibangDlg::LockTaskControls() {
    std::vector<std::string> names = {"immediacyButton", "NextButton", "BackButton", "ServerNow", "ServerNow1"};
    for (int row = 0; row < ROWS; ++row) names.push_back(ChibangName("ServerState%d", row));
    return CPaidRequestBase::LockControls(std::move(names));
}

void CChibangDlg::Update() {
    m_buyExtra.Update();
    m_complete.Update();
    m_effect.SetTransform(-44, 10, 0, 0, 0, 0, -10, 4, 4);
    // The effect is ended by time, counted from the start that OnUpgradeAck stored. The flag keeps
    // Stop from being called again on later updates.
    if (m_bEffectRunning && plat::timeGetTime() - m_nEffectStart > kEffectMs) {
        m_effect.Stop();
        m_bEffectRunning = 0;
    }
}

// Gives 0 when the index lies outside the list, as it does before the first wing answer or when no
// wing is owned.
uint32_t CChibangDlg::CurrentWing() const {
    return m_nWing >= 0 && m_nWing < GetWingCount() ? m_wings[static_cast<size_t>(m_nWing)] : 0;
}

// Everything goes out with flag 1.
void CChibangDlg::SendForWing(uint16_t id, int32_t extra) {
    CMsg req(id);
    CMsgWriteU32(req, CurrentWing());
    // A negative extra is left out of the message, so the body is then the wing kind alone.
    if (extra >= 0) CMsgWriteU32(req, static_cast<uint32_t>(extra));
    SendToServer(req, 1);
}

// Takes the wing from the task and not from the screen, since the player may have paged between
// the question and the answer. The CPaidRequest keeps the task so that the answer can be matched
// to it.
void CChibangDlg::SendPaidTask(CPaidRequest<WingTask>& kind, uint16_t id, WingTask task) {
    CMsg req(id);
    CMsgWriteU32(req, task.wing);
    CMsgWriteU32(req, static_cast<uint32_t>(task.task));
    kind.Send(task, req, 1);
}

void CChibangDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_WING_INFO_ACK: OnWingInfoAck(msg); break;
    case MSG_GROW_TASK_ACK: OnGrowTaskAck(msg); break;
    case MSG_WING_LEVEL_ACK: OnWingLevelAck(msg); break;
    case MSG_TASK_LIST_ACK: OnTaskListAck(msg); break;
    case MSG_COMPLETE_ACK: OnCompleteAck(msg); break;
    case MSG_BUY_EXTRA_ACK: OnBuyExtraAck(msg); break;
    case MSG_UPGRADE_ACK: OnUpgradeAck(msg); break;
    default: break;
    }
}

// Sets only the controls. m_bLevelTab changes when the state answer arrives, so until then
// scrolling and row clicks still read the list that is actually loaded.
void CChibangDlg::ApplyTab(bool levelTab) {
    ChibangTick("ServerNow", levelTab);
    ChibangTick("ServerNow1", !levelTab);
    ShowControl("IcomS", !levelTab);
    // Completing everything at once covers level tasks only, so the button needs the level tab,
    // and it stays off while a payment is unanswered.
    EnableControl("immediacyButton", levelTab && !Paying());
}

void CChibangDlg::OnWingInfoAck(plat::CMsg& msg) {
    uint32_t count = 0;
    msg >> count;
    // Checked before the vector is sized, so a wrong count cannot cause a huge allocation. Each
    // kind takes 4 bytes: a count of 3 needs at least 12 bytes left.
    if (msg.IsBad() || count > msg.GetRemaining() / 4) return ChibangDamaged(msg.GetID(), "count past its bytes");
    std::vector<uint32_t> wings(count);
    for (uint32_t& kind : wings) msg >> kind;
    if (msg.IsBad()) return ChibangDamaged(msg.GetID(), "damaged");
    if (wings.size() > static_cast<size_t>(MAX_WINGS)) {
        LOG_WARNING(kChibangWho, "wing kinds past the sixth ignored: " + std::to_string(wings.size()));
        wings.resize(MAX_WINGS);
    }
    m_wings = wings;
    ApplyTab(true);
    // With a single wing there is nowhere to page. Otherwise the first wing is shown, so only the
    // way forward is open.
    if (m_wings.size() == 1) {
        EnableControl("NextButton", false);
        EnableControl("BackButton", false);
    } else {
        EnableControl("BackButton", false);
        EnableControl("NextButton", true);
    }
    m_nWing = 0;
    // An empty list ends here with a notice, before any request could go out for wing 0.
    if (m_wings.empty()) {
        ChibangBox(1, "你还未拥有成长翅膀");
        Close();
        return;
    }
    SendForWing(MSG_GROW_TASK_REQ);
}

void CChibangDlg::OnGrowTaskAck(plat::CMsg& msg) {
    uint32_t base = 0, level = 0, growth = 0;
    msg >> base >> level >> growth;
    if (msg.IsBad()) return ChibangDamaged(msg.GetID(), "damaged");
    // The level is looked up before anything is stored, so an answer with an unknown level leaves
    // the wing on screen as it was.
    const ChibangLevelRow* row = ChibangLevel(static_cast<int32_t>(level));
    if (!row) return ChibangDamaged(msg.GetID(), "level " + std::to_string(level) + " outside 1-5");
    m_nBaseItem = static_cast<int32_t>(base);
    m_nLevel = static_cast<int32_t>(level);
    // Must come before the top level check: it may enable immediacyButton, which the branch below
    // has to turn off again at level 5.
    ApplyTab(m_bLevelTab != 0);
    m_nTaskCount = row->tasks;
    const bool top = m_nLevel == kChibangTopLevel;
    if (top) {
        EnableControl("immediacyButton", false);
        EnableControl("upButton", false);
        EnableControl("ScrollBar", false);
    } else {
        EnableControl("upButton", true);
    }
    if (auto* viewer = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("Avt_ChiBang"))) {
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        // Without an own player the preview falls back to gender 1.
        viewer->ShowItem(ChibangWingItem(m_nBaseItem, m_nLevel), own ? own->gender : 1);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%u%s%d", growth, "/", row->growth);
    ChibangText("experienceTxt", text);
    // Computed in 64 bits so that growth times 100 cannot overflow. Growth 250 of 400 gives 62,
    // while 400 of 400 gives 100 and is capped to 99, the end of the bar.
    int64_t position = static_cast<int64_t>(growth) * 100 / row->growth;
    if (position > 99) position = 99;
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("experienceMap")))
        bar->SetPos(static_cast<int32_t>(position));
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("LevelTxt"))) label->SetNumber(m_nLevel);
    // The level and task count are now set, so the states can be asked for. The tab loaded last is
    // the one reloaded.
    SendForWing(m_bLevelTab ? MSG_WING_LEVEL_REQ : MSG_TASK_LIST_REQ);
}

void CChibangDlg::DisableRows() {
    for (int row = 0; row < ROWS; ++row) EnableControl(ChibangName("ServerState%d", row), false);
}

// Blanks a row's tick, text and pictures but leaves its check box enabled or disabled as it was;
// callers set that themselves.
void CChibangDlg::EmptyRow(int row) {
    ChibangTick(ChibangName("ServerState%d", row), false);
    ChibangText(ChibangName("AssignmentT%d", row), "");
    for (const char* part : {"Assignment%d", "accomplish%d", "accomplishM%d", "BuyLable%d"})
        SetControlPicture(ChibangName(part, row), kChibangEmpty);
}

// Zeroes the states of both tabs, not just the one about to be filled. The other tab therefore has
// to be asked for again, which each tab click does.
void CChibangDlg::ClearTaskRows() {
    m_states.fill(0);
    for (int row = 0; row < ROWS; ++row) EmptyRow(row);
}

void CChibangDlg::OnWingLevelAck(plat::CMsg& msg) {
    if (m_nLevel == kChibangTopLevel) {
        DisableRows();
        EnableControl("immediacyButton", false);
        return;
    }
    // States are read into a local array first, so a message that is too short is dropped with the
    // old rows and states still in place.
    std::array<int32_t, LEVEL_TASKS> states{};
    // The message carries no count of its own: the number of states comes from the level row of
    // the last growth answer, held to the size of the array.
    const int32_t count = m_nTaskCount < LEVEL_TASKS ? m_nTaskCount : LEVEL_TASKS;
    for (int32_t i = 0; i < count; ++i) msg >> states[static_cast<size_t>(i)];
    if (msg.IsBad()) return ChibangDamaged(msg.GetID(), "fewer task states than the level has");
    ClearTaskRows();
    m_bLevelTab = 1;
    for (int32_t i = 0; i < count; ++i) m_states[static_cast<size_t>(i)] = states[static_cast<size_t>(i)];
    EnableControl("ScrollBar", true);
    if (Ctl2D::CCtlScrollBar* scroll = ChibangScroll()) scroll->SetPos(0);
    // Drawn directly instead of relying on the scroll listener, so the rows are filled even when
    // the scroll bar is missing.
    ShowTaskRows(0);
}

void CChibangDlg::OnTaskListAck(plat::CMsg& msg) {
    std::array<int32_t, EXTRA_TASKS> states{};
    if (m_nLevel != kChibangTopLevel) {
        for (int32_t& state : states) msg >> state;
        if (msg.IsBad()) return ChibangDamaged(msg.GetID(), "damaged");
    }
    ClearTaskRows();
    m_bLevelTab = 0;
    if (m_nLevel == kChibangTopLevel) return DisableRows();
    // Extra tasks sit behind the level tasks in m_states: extra task 0 is at LEVEL_TASKS, extra
    // task 2 at LEVEL_TASKS + 2.
    for (int i = 0; i < EXTRA_TASKS; ++i) m_states[static_cast<size_t>(LEVEL_TASKS + i)] = states[static_cast<size_t>(i)];
    EnableControl("ScrollBar", true);
    if (Ctl2D::CCtlScrollBar* scroll = ChibangScroll()) scroll->SetPos(0);
    ShowTaskRows(0);
}

void CChibangDlg::OnScroll(Ctl2D::CCtlElement*, int32_t position) { ShowTaskRows(position); }

// Row r shows task position + r of the loaded tab, so at position 3 the third row shows task index
// 5. Rows past the last task are blanked and disabled. Ticks are cleared on each drawing, because
// after a scroll the same row stands for another task.
void CChibangDlg::ShowTaskRows(int32_t position) {
    if (position < 0 || position > 5) return;
    std::vector<PicRecord> medal;
    for (int row = 0; row < ROWS; ++row) {
        const int32_t t = position + row;
        const int32_t limit = m_bLevelTab ? m_nTaskCount : EXTRA_TASKS;
        const std::string box = ChibangName("ServerState%d", row);
        if (t >= limit) {
            EmptyRow(row);
            EnableControl(box, false);
            continue;
        }
        const int32_t state = m_states[static_cast<size_t>(m_bLevelTab ? t : LEVEL_TASKS + t)];
        // A paid request out keeps the rows locked; its answer gives them back.
        EnableControl(box, !Paying());
        ChibangTick(box, false);
        const int32_t wingKind = static_cast<int32_t>(CurrentWing());
        // Task texts are numbered from 1 for level tasks and from 11 for extra tasks: index 2 asks
        // for text 3 on the level tab and 13 on the extra tab.
        ChibangText(ChibangName("AssignmentT%d", row),
                    ChibangTaskText(m_nLevel, wingKind, m_bLevelTab ? t + 1 : 11 + t));
        SetControlPicture(ChibangName("Assignment%d", row), ChibangPicture("ChibangDlg\\task%d%s", t + 1));
        const std::string medalName = ChibangName("accomplishM%d", row);
        // State 2 is a finished task and gets the finished mark and the animated medal. The medal
        // frames are loaded at the first finished row and reused for the rest of this drawing.
        if (state == 2) {
            SetControlPicture(ChibangName("accomplish%d", row), "ChibangDlg\\accomplish.an");
            if (medal.empty()) medal = ChibangFrames("ChibangDlg\\Icon%d%s", 1, 8);
            if (auto* control = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(medalName)); control && !medal.empty())
                control->SetFrames(medal);
        } else {
            SetControlPicture(ChibangName("accomplish%d", row), kChibangEmpty);
            SetControlPicture(medalName, kChibangEmpty);
        }
        // Only extra tasks can be bought, and state 1 marks one that is bought but not finished.
        // On the level tab this picture stays empty from ClearTaskRows.
        if (!m_bLevelTab)
            SetControlPicture(ChibangName("BuyLable%d", row), state == 1 ? "ChibangDlg\\Buy.an" : kChibangEmpty);
    }
}

// Turning the page goes through the same chain as opening: the growth answer of the new wing sets
// its level and task count and then asks for its states.
void CChibangDlg::Page() {
    ChibangTick("ServerNow1", false);
    HideControl("IcomS");
    ChibangTick("ServerNow", true);
    SendForWing(MSG_GROW_TASK_REQ);
}

void CChibangDlg::OnNextButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // With no wings the last index is -1, so the test also stops the click on an empty list.
    if (code != Ctl2D::CTL_CMD_CLICK || m_nWing >= GetWingCount() - 1) return;
    ++m_nWing;
    // With three wings, going from index 1 to 2 reaches the end and disables NextButton;
    // BackButton is enabled because there is now a wing before this one.
    if (m_nWing == GetWingCount() - 1) EnableControl("NextButton", false);
    EnableControl("BackButton", true);
    Page();
}

void CChibangDlg::OnBackButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_nWing <= 0) return;
    --m_nWing;
    if (m_nWing == 0) EnableControl("BackButton", false);
    EnableControl("NextButton", true);
    Page();
}

void CChibangDlg::OnServerNowClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ApplyTab(true);
    SendForWing(MSG_WING_LEVEL_REQ);
}

void CChibangDlg::OnServerNow1Click(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ApplyTab(false);
    SendForWing(MSG_TASK_LIST_REQ);
}

// The clicked row is found by comparing control names, and the same loop clears the other ticks so
// that the boxes act as a single choice. The task's state then picks the question: buy an unbought
// extra task, report a finished one, or pay to complete it.
void CChibangDlg::OnTaskRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    int clicked = -1;
    for (int row = 0; row < ROWS; ++row) {
        const bool mine = source->GetName() == ChibangName("ServerState%d", row);
        ChibangTick(ChibangName("ServerState%d", row), mine);
        if (mine) clicked = row;
    }
    if (clicked < 0) return;
    const Ctl2D::CCtlScrollBar* scroll = ChibangScroll();
    // Turns the row into a task index: with the scroll bar at 4, a click on the second row selects
    // task 5.
    m_nSelected = (scroll ? scroll->GetPos() : 0) + clicked;
    const int32_t limit = m_bLevelTab ? m_nTaskCount : EXTRA_TASKS;
    // The index is checked against the loaded tab before it is used on m_states below.
    if (m_nSelected < 0 || m_nSelected >= limit || m_nSelected >= LEVEL_TASKS) {
        LOG_WARNING("CChibangDlg::OnTaskRowClick", "task " + std::to_string(m_nSelected) + " past the tasks shown");
        return;
    }
    const int32_t state = m_states[static_cast<size_t>(m_bLevelTab ? m_nSelected : LEVEL_TASKS + m_nSelected)];
    // The answer sends what the question named, whatever the tab or the wing shown by then.
    const uint32_t wing = CurrentWing();
    char question[128];
    if (!m_bLevelTab && state == 0) {
        std::snprintf(question, sizeof question, "是否花费%d%s", ChibangBuyPrice(m_nLevel), "M币购买任务");
        // A purchase names the extra task by its plain index from 0, unlike the completion request
        // below, which counts extra tasks from 10.
        const WingTask asked{wing, m_nSelected};
        if (CNoticeDlg* box = OpenNoticeBox(3, question))
            box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, asked](int answer) { OnBuyTaskAnswer(answer, asked); }));
        return;
    }
    if (state == 2) return ChibangBox(1, "你已经完成该任务");
    std::snprintf(question, sizeof question, "是否花费%d%s", ChibangCompletePrice(m_nLevel), "M币完成此任务");
    // Completion uses one numbering for both tabs, with extra tasks moved up by 10: extra index 2
    // is sent as 12, level index 2 as 2.
    const WingTask asked{wing, m_bLevelTab ? m_nSelected : m_nSelected + 10};
    if (CNoticeDlg* box = OpenNoticeBox(3, question))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, asked](int answer) { OnCompleteTaskAnswer(answer, asked); }));
}

// Nothing has been sent before this point, so an answer other than OK simply drops the purchase.
void CChibangDlg::OnBuyTaskAnswer(int answer, WingTask asked) {
    if (answer == CNoticeDlg::ANSWER_OK) SendPaidTask(m_buyExtra, MSG_BUY_EXTRA_REQ, asked);
}

void CChibangDlg::OnCompleteTaskAnswer(int answer, WingTask asked) {
    if (answer == CNoticeDlg::ANSWER_OK) SendPaidTask(m_complete, MSG_COMPLETE_REQ, asked);
}

void CChibangDlg::OnImmediacyButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    int32_t sum = 0;
    // Adds the level's price for each level task in state 1, so three such tasks cost three times
    // the single price. Extra tasks are not counted, as the question tells the player.
    for (int32_t t = 0; t < m_nTaskCount && t < LEVEL_TASKS; ++t)
        if (m_states[static_cast<size_t>(t)] == 1) sum += ChibangCompletePrice(m_nLevel);
    if (sum == 0) return ChibangBox(0, "任务已经全部完成");
    char question[160];
    std::snprintf(question, sizeof question, "一共需要%d%s", sum, "M币,是否全部完成(额外任务除外)");
    // The whole batch goes out as one completion request, with ALL_TASKS in place of a task
    // number.
    const WingTask asked{CurrentWing(), ALL_TASKS};
    if (CNoticeDlg* box = OpenNoticeBox(3, question))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, asked](int answer) { OnCompleteAllAnswer(answer, asked); }));
}

// Shares m_complete and the message id with the completion of a single task, so OnCompleteAck
// handles the answers of both.
void CChibangDlg::OnCompleteAllAnswer(int answer, WingTask asked) {
    if (answer == CNoticeDlg::ANSWER_OK) SendPaidTask(m_complete, MSG_COMPLETE_REQ, asked);
}

void CChibangDlg::OnUpButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SendForWing(MSG_UPGRADE_REQ);
}

void CChibangDlg::OnCompleteAck(plat::CMsg& msg) {
    // Taken before the body is read, so that a damaged answer still ends the pending request. An
    // answer with no request behind it is logged and changes nothing.
    const std::optional<WingTask> task = m_complete.TakeAnswer();
    if (!task) return ChibangDamaged(msg.GetID(), "answers no completion of ours");
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return ChibangDamaged(msg.GetID(), "damaged");
    if (const char* text = ChibangResultText(msg.GetID(), result)) ChibangBox(1, text);
    // The page turn was locked: the wing shown is the one paid for.
    if (task->wing == CurrentWing()) SendForWing(MSG_GROW_TASK_REQ);
}

void CChibangDlg::OnBuyExtraAck(plat::CMsg& msg) {
    const std::optional<WingTask> task = m_buyExtra.TakeAnswer();
    if (!task) return ChibangDamaged(msg.GetID(), "answers no task purchase of ours");
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return ChibangDamaged(msg.GetID(), "damaged");
    if (const char* text = ChibangResultText(msg.GetID(), result)) ChibangBox(1, text);
    // A purchase changes only the extra tasks, so their list is reloaded without going through the
    // growth request, as a completion does.
    if (task->wing == CurrentWing()) SendForWing(MSG_TASK_LIST_REQ);
}

void CChibangDlg::OnUpgradeAck(plat::CMsg& msg) {
    int32_t result = 0;
    uint32_t base = 0;
    msg >> result;
    // The base item is read only on success; a refusal is judged by its result alone.
    if (!msg.IsBad() && result == 0) msg >> base;
    if (msg.IsBad()) return ChibangDamaged(msg.GetID(), "damaged");
    int32_t newItem = 0;
    if (result == 0) {
        // Stops an effect still running from an earlier upgrade before starting the new one. The
        // flag and start time set below let Update end it.
        m_effect.Stop();
        m_effect.Play(kChibangEffectId, 2, 2);
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kChibangEffectSound);
        m_bEffectRunning = 1;
        m_nEffectStart = plat::timeGetTime();
        // m_nLevel still holds the old level until the next growth answer, hence the + 1: an
        // upgrade from level 2 gives the level 3 item.
        newItem = ChibangWingItem(static_cast<int32_t>(base), m_nLevel + 1);
    } else if (const char* text = ChibangResultText(msg.GetID(), result)) {
        ChibangBox(1, text);
    }
    ChibangTick("ServerNow", true);
    ChibangTick("ServerNow1", false);
    HideControl("IcomS");
    if (newItem != 0) {
        // The new wing is entered in the own player's worn items at index 8 at once, and the
        // request below asks the server to put it on. A refused upgrade leaves newItem at 0 and
        // skips both.
        if (CPlayerMgr* players = CPlayerMgr::Instance())
            if (CPlayerInfo* own = players->GetOwnPlayer()) own->wornItems[8] = newItem;
        CMsg use(MSG_USE_ITEM_REQ);
        CMsgWriteU32(use, static_cast<uint32_t>(newItem));
        SendToServer(use, 1);
    }
    // Sent after a refusal as well, so level, growth and tasks on screen are brought back to what
    // the server holds.
    SendForWing(MSG_GROW_TASK_REQ);
}
