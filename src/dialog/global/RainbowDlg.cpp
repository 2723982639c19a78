/*
 * Runs the seven-colour task dialog: it draws the player's task state, sends the chosen action to
 * the server and applies the answer. The state lives in CPlayerMgr, not here; button handlers
 * mostly ask a yes/no question, then send, and the answer handlers write the new values there and
 * call RefreshAll to redraw from them. Paid actions go through request objects that Update drives
 * and the answers settle with TakeAnswer, while free ones are sent directly. The page on show
 * follows from two stored bytes, and the countdown redraws itself until it runs out.
 */
#include "dialog/global/RainbowDlg.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "platform/core/Time.h"
#include "state/social/SocialBox.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// The index is the draw kind: OnRefreshKind stores it in rainbowMode and SendRefresh sends it, so
// the order here is part of the protocol.
const char* const kRainbowKindBoxes[] = {"RainbowDlg_Free_Transform_chk", "RainbowDlg_GB_Transform_chk",
                                         "RainbowDlg_MB_Transform_chk"};
// Indexed by the page number ShowPage works out: the draw page, the two mission pages, then the
// completed page.
const char* const kRainbowPageRoots[] = {"RainbowTransformBGRoot", "RainbowMissionABGRoot", "RainbowMissionBBGRoot",
                                         "RainbowMissionCompletedBGRoot"};
// Box and button with the same index belong together: index 0 is on page 1 and index 1 on page 2.
// OnFastCheck relies on this pairing.
const char* const kRainbowFastBoxes[] = {"RainbowDlg_FastMissionA_GB_chk", "RainbowDlg_FastMissionB_GB_chk"};
const char* const kRainbowFastButtons[] = {"RainbowDlg_Mission_FastA", "RainbowDlg_Mission_FastB"};

struct RainbowFailure {
    uint16_t answer;
    int32_t result;
    const char* text;
};

// Looked up by message id and result together, since the same result means different things in
// different answers. A pair that is not listed fails without a notice.
const RainbowFailure kRainbowFailures[] = {
    {63303, -1, "任务颜色错误"},  {63303, -2, "当前没刷到这个颜色的任务"}, {63303, -3, "该任务已经接受"},
    {63303, -4, "数据库错误"},    {63305, -1, "任务颜色错误"},             {63305, -2, "当前没刷到这个颜色的任务"},
    {63305, -3, "任务未完成"},    {63305, -4, "M币不足"},                  {63305, -5, "数据库错误"},
    {63305, -6, "当前未接受到这个颜色的任务"}, {63305, -7, "当前做的不是该小任务"}, {63305, -8, "该任务已提交"},
    {63305, -9, "小任务编号不对"}, {63307, -1, "数据库错误"},              {63307, -2, "M币不足"},
    {63307, -3, "今天任务已完成"}, {63307, -4, "当前没有接任务"},          {63309, -1, "刷新失败"},
    {63309, -2, "M币不足"},       {63309, -3, "当前任务已接"},             {63309, -4, "冷却时间未到"},
    {63309, -5, "数据库错误"},    {63309, -6, "已经是最高任务"},           {63309, -7, "GB不够"},
    {63309, -8, "刷新方式不对"},  {63311, -1, "数据库错误"},               {63311, -2, "M币不足"},
    {63311, -3, "冷却时间已过"},  {63313, -1, "数据库错误"},               {63313, -2, "M币不足"},
    {63313, -3, "当前任务已接"},  {63313, -4, "颜色不对，紫色不需要保留"},
};

// The answer's result; false (and the failure's notice, when it has one) unless it is 0.
bool RainbowSucceeded(plat::CMsg& msg) {
    // Reads the result off the front of the message, so a handler must call this before reading
    // its own fields, and only once.
    int32_t result = 1;
    CMsgReadU32(msg, result);
    // A message too short to hold the result counts as a failure, without a notice.
    if (msg.IsBad()) return false;
    if (result == 0) return true;
    for (const RainbowFailure& failure : kRainbowFailures)
        if (failure.answer == msg.GetID() && failure.result == result) social::ShowBox(social::kBoxNotice, failure.text);
    return false;
}

void RainbowSend(uint16_t id) { SendToServer(CMsg(id), 0); }

// An answer to a paid request none of ours was out for changes nothing.
void RainbowStray(const plat::CMsg& msg) {
    LOG_WARNING("CRainbowDlg::OnMessage", "message " + std::to_string(msg.GetID()) + " answers no request of ours: dropped");
}

void RainbowTick(const std::string& name, bool ticked) {
    // A missing control, or one of another type, makes the cast null and the call does nothing.
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(ticked);
}

bool RainbowTicked(const std::string& name) {
    const auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return box && box->IsChecked();
}

void RainbowEnable(std::initializer_list<const char*> names, bool enable) {
    for (const char* name : names) EnableControl(name, enable);
}

// Shows exactly the picture of `shown` among the map's controls.
void RainbowShowOnly(const std::map<int, std::string>& pictures, int shown) {
    // A value that is no key in the map, such as -1, hides them all.
    for (const auto& [colour, name] : pictures) ShowControl(name, colour == shown);
}

}  // namespace

CRainbowDlg::CRainbowDlg() = default;

CRainbowDlg::~CRainbowDlg() {
    // The screen made in Create is closed here, so it goes away however the dialog ends. The
    // manager may already be gone by then.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Gives the time left of a wait of `minutes` begun at tick `start`, and says through `running`
// whether it still goes on. With start 1000, 5 minutes and now 61000, 240000 ms are left and the
// text is "00:4:0".
std::string CRainbowDlg::CountdownText(uint32_t start, uint32_t minutes, uint32_t now, bool& running) {
    running = false;
    char text[32];
    std::snprintf(text, sizeof text, "00:%d:%d", 0, 0);
    // A start of zero means no wait was begun, so the zero text stands.
    if (start == 0) return text;
    // Unsigned arithmetic on purpose: the tick counter wraps.
    const uint32_t period = minutes * 60000u;
    // Once the wait is over the subtraction wraps to a huge number, which fails the test below and
    // reads as stopped. Across a wrap of the counter it still holds: start 4294967000, 1 minute
    // and now 704 leave 59000 ms. Zero minutes never run, as nothing is below a period of 0.
    const uint32_t left = period + start - now;
    if (left < period) {
        running = true;
        std::snprintf(text, sizeof text, "00:%u:%u", left / 60000u, (left / 1000u) % 60u);
    }
    return text;
}

void CRainbowDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    // The layout has to exist before the lines below, which look its controls up by name.
    ui->CreateDialogScreen(kLayout, true);
    BindClick("RainbowDlg_Close", this, &CRainbowDlg::OnBtnClose);
    for (const char* box : kRainbowKindBoxes) BindClick(box, this, &CRainbowDlg::OnRefreshKind);
    BindClick("RainbowDlg_Transform", this, &CRainbowDlg::OnBtnTransform);
    BindClick("RainbowDlg_Mission_Submission", this, &CRainbowDlg::OnBtnSubmit);
    BindClick("RainbowDlg_Mission_Save", this, &CRainbowDlg::OnBtnKeep);
    BindClick("RainbowDlg_Mission_Accept", this, &CRainbowDlg::OnBtnAccept);
    BindClick("RainbowDlg_Mission_Reload", this, &CRainbowDlg::OnBtnReset);
    BindClick("RainbowDlg_Add", this, &CRainbowDlg::OnBtnSkipCoolDown);
    for (const char* box : kRainbowFastBoxes) BindClick(box, this, &CRainbowDlg::OnFastCheck);
    for (const char* button : kRainbowFastButtons) {
        BindClick(button, this, &CRainbowDlg::OnBtnFast);
        // Off until its box is ticked; OnFastCheck switches it on.
        DisableControl(button);
    }
    // Collects the cup pictures that the layout really has, for example "RainbowCup3BG" under key
    // 3. Names without a control are left out, so the drawing code can loop over the maps without
    // checking.
    for (int i = 0; i < kColours; ++i) {
        const std::string n = std::to_string(i);
        for (auto [map, name] : {std::pair{&m_cups, "RainbowCup" + n + "BG"}, std::pair{&m_nowCups, "RainbowNowCup" + n + "BG"},
                                 std::pair{&m_nextCups, "RainbowNextCup" + n + "BG"}})
            if (FindControl(name)) (*map)[i] = name;
    }
    RefreshAll();
}

// Builds the lock over the task's action controls for a paid request. The close button is not
// among them, so the player can leave while an answer is awaited.
CPaidRequestBase::LockFn CRainbowDlg::LockTaskButtons() {
    std::vector<std::string> names = {"RainbowDlg_Transform",     "RainbowDlg_Mission_Submission", "RainbowDlg_Mission_Save",
                                      "RainbowDlg_Mission_Accept", "RainbowDlg_Mission_Reload",     "RainbowDlg_Add"};
    for (const char* box : kRainbowKindBoxes) names.emplace_back(box);
    for (const char* box : kRainbowFastBoxes) names.emplace_back(box);
    for (const char* button : kRainbowFastButtons) names.emplace_back(button);
    return CPaidRequestBase::LockControls(std::move(names));
}

// True while a paid request waits for its answer. Accepting, a free draw and a plain submission do
// not count, as they bypass these objects. A new paid request must be added both here and in
// Update.
bool CRainbowDlg::Paying() {
    return m_refresh.IsPending() || m_fastSubmit.IsPending() || m_reset.IsPending() || m_cool.IsPending() || m_keep.IsPending();
}

void CRainbowDlg::Update() {
    for (CPaidRequestBase* paid : std::initializer_list<CPaidRequestBase*>{&m_refresh, &m_fastSubmit, &m_reset, &m_cool, &m_keep})
        paid->Update();
    // ShowCountdown clears the flag when the time is up, so the label gets its final zero text
    // once and is then left alone.
    if (m_bCountdown) ShowCountdown();
}

// Redraws from the player data alone, so handlers must store their new values before calling it.
// The chance labels are not included; they change when a draw kind is picked.
void CRainbowDlg::RefreshAll() {
    ShowCups();
    ShowNextCups();
    ShowPage();
    ShowCountdown();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (auto* red = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("RainbowDlgRedTimesBG")); red && players)
        red->SetTextF("%d", players->rainbowValue);
}

void CRainbowDlg::ShowCups() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // Cups fill up to the current colour: with colour 2, cups 0, 1 and 2 show and the rest are
    // hidden. Without player data -1 hides every one.
    const int colour = players ? players->rainbowColour : -1;
    for (const auto& [index, name] : m_cups) ShowControl(name, index <= colour);
}

void CRainbowDlg::ShowNextCups() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // Blanked first, so that no old reward text remains when there is no player data or no next
    // colour.
    SetLabelText("RainbowNowCupMission", "");
    SetLabelText("RainbowNextCupMission", "");
    if (!players) return;
    const int colour = players->rainbowColour;
    RainbowShowOnly(m_nowCups, colour);
    SetLabelText("RainbowNowCupMission", players->GetColourRewardText(colour));
    // No colour follows the last one.
    RainbowShowOnly(m_nextCups, colour + 1 < kColours ? colour + 1 : -1);
    if (colour + 1 < kColours) SetLabelText("RainbowNextCupMission", players->GetColourRewardText(colour + 1));
}

void CRainbowDlg::ShowPage() {
    // All pages are hidden first, so a state that matches none leaves no stale page up.
    for (const char* root : kRainbowPageRoots) HideControl(root);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players) return;
    // rainbowByteB 0 gives the draw page; 1 gives page 1 plus rainbowByteD, so a rainbowByteD of 2
    // leads to page 3, the completed one. Other values of rainbowByteB give -1.
    const int page = players->rainbowByteB == 0 ? 0 : players->rainbowByteB == 1 ? 1 + players->rainbowByteD : -1;
    // Guards the array index below, since the bytes could add up to more than the last page.
    if (page < 0 || page > 3) return;
    ShowControl(kRainbowPageRoots[page], true);
    // A paid request out keeps the task's buttons locked; its answer gives them back.
    const bool live = !Paying();
    char cost[32];
    std::snprintf(cost, sizeof cost, "%dM", players->rainbowFastCost);
    switch (page) {
    case 0:
        for (const char* box : kRainbowKindBoxes) RainbowTick(box, false);
        // No kind is ticked on a fresh draw page, so the draw button stays off until OnRefreshKind
        // turns it on.
        RainbowEnable({"RainbowDlg_Transform", "RainbowDlg_Mission_Submission"}, false);
        RainbowEnable({"RainbowDlg_Mission_Save", "RainbowDlg_Mission_Accept", "RainbowDlg_Mission_Reload"}, live);
        break;
    case 1: {
        std::string text;
        players->GetMissionText(players->rainbowMission, text);
        // rainbowMission counts from zero; the player sees it from one, so 0 is shown as "1".
        SetLabelText("RainbowMissionNumBG", std::to_string(players->rainbowMission + 1));
        if (auto* mission = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("RainbowMissionBG"))) mission->SetSingleLine(false);
        SetLabelText("RainbowMissionBG", text);
        SetLabelText("RainbowHortationBG", players->GetSingleRewardText(players->rainbowMission));
        // The fast flag follows its box: a box shown unticked never sends a paid fast completion.
        RainbowTick(kRainbowFastBoxes[0], false);
        m_bFast = 0;
        EnableControl(kRainbowFastButtons[0], false);
        SetLabelText("RainbowFastCostABG", cost);
        RainbowEnable({"RainbowDlg_Mission_Submission", "RainbowDlg_Mission_Save", "RainbowDlg_Mission_Accept"}, false);
        EnableControl("RainbowDlg_Mission_Reload", live);
        break;
    }
    // Unlike page 1, this page has submission enabled, unless a payment is out.
    case 2:
        RainbowTick(kRainbowFastBoxes[1], false);
        m_bFast = 0;
        EnableControl(kRainbowFastButtons[1], false);
        SetLabelText("RainbowFastCostBBG", cost);
        RainbowEnable({"RainbowDlg_Mission_Submission", "RainbowDlg_Mission_Reload"}, live);
        RainbowEnable({"RainbowDlg_Mission_Save", "RainbowDlg_Mission_Accept"}, false);
        break;
    // The completed page has nothing left to act on, so the four task buttons are off.
    default:
        RainbowEnable({"RainbowDlg_Mission_Submission", "RainbowDlg_Mission_Save", "RainbowDlg_Mission_Accept",
                       "RainbowDlg_Mission_Reload"},
                      false);
        break;
    }
}

// Writes the label and also decides through m_bCountdown whether Update keeps calling here. It
// must therefore run after each change of the time limit, or a new countdown would stand still.
void CRainbowDlg::ShowCountdown() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    bool running = false;
    const std::string text =
        players ? CountdownText(players->rainbowStartTime, static_cast<uint32_t>(players->rainbowTimeLimit),
                                plat::timeGetTime(), running)
                : CountdownText(0, 0, 0, running);
    SetLabelText("RainbowTimeBG", text);
    m_bCountdown = running ? 1 : 0;
}

void CRainbowDlg::ShowChance() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    int32_t base = 0, bonus = 0;
    if (!players || !players->GetColourModeValues(base, bonus)) return;
    // The two labels form one text, so neither is written unless both exist. Base 20 with bonus 5
    // reads "20%+" and "5%"; with no bonus it reads "20%" and an empty label.
    if (!FindControl("RainbowBaseBG") || !FindControl("RainbowBaseAddBG")) return;
    SetLabelText("RainbowBaseBG", social::Format("%d%%", base) + (bonus > 0 ? "+" : ""));
    SetLabelText("RainbowBaseAddBG", bonus < 1 ? std::string() : social::Format("%d%%", bonus));
}

void CRainbowDlg::OnBtnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Sent before Close, so the balance is asked for on leaving by this button.
    SendToServer(CMsg(MSG_BALANCE_REQ), 1);
    Close();
}

void CRainbowDlg::OnRefreshKind(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!IsPress(code) || !source || !players) return;
    // Makes the three boxes act as a radio group: the clicked one is ticked even if it was
    // already, and the others are unticked. The choice goes into the player data, where the
    // question and the sending both read it.
    for (int kind = 0; kind < 3; ++kind) {
        const bool chosen = source->GetName() == kRainbowKindBoxes[kind];
        RainbowTick(kRainbowKindBoxes[kind], chosen);
        if (chosen) players->rainbowMode = kind;
    }
    EnableControl("RainbowDlg_Transform", true);
    ShowChance();
}

void CRainbowDlg::Ask(const std::string& text, void (CRainbowDlg::*send)()) {
    Ask(text, [this, send] { (this->*send)(); });
}

void CRainbowDlg::Ask(const std::string& text, std::function<void()> send) {
    // The answer comes later and `send` holds a bare pointer to this dialog, which is why m_alive
    // goes along with the question. Any answer other than yes sends nothing.
    social::AskBox(social::kBoxYesNo, text, m_alive, [send = std::move(send)](int answer) {
        if (answer == social::kAnswerYes) send();
    });
}

void CRainbowDlg::OnBtnTransform(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!IsPress(code) || !players) return;
    int32_t cost = 0;
    // The price is only for the question's text; the request itself carries just the kind.
    const bool priced = players->GetColourModeExtra(cost);
    std::string text;
    if (players->rainbowMode == 0) text = "免费的七彩变幻任务,是否继续?";
    else if (priced && players->rainbowMode == 1) text = social::Format("七彩变幻任务需要花费%dG币,是否继续?", cost);
    else if (priced && players->rainbowMode == 2) text = social::Format("七彩变幻任务需要花费%dM币,是否继续?", cost);
    Ask(text, &CRainbowDlg::SendRefresh);
}

void CRainbowDlg::SendRefresh() {
    // The player data is looked up and checked again, because time has passed since the question
    // was put.
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players || players->rainbowMode < 0 || players->rainbowMode > 3) return;
    const auto mode = static_cast<uint32_t>(players->rainbowMode);
    CMsg request(MSG_REFRESH_REQ);
    request << mode;
    // A free draw spends nothing; a draw for G or M coins goes once, through the password.
    if (mode == 0) SendToServer(request, 0);
    else m_refresh.Send(mode, request, 0);
}

void CRainbowDlg::OnBtnAccept(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // A colour outside the range is never sent. Nothing changes locally here; OnAcceptAck moves to
    // the mission page once the server agrees.
    if (!IsPress(code) || !players || players->rainbowColour >= kColours) return;
    CMsg request(MSG_ACCEPT_REQ);
    request << players->rainbowColour;
    SendToServer(request, 0);
}

void CRainbowDlg::OnBtnSubmit(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // The answer submits as the question was asked: fast only when the fast flag was set then.
    const bool fast = m_bFast != 0;
    if (IsPress(code)) Ask("提交该任务,是否继续?", [this, fast] { OnSubmitConfirm(fast); });
}

void CRainbowDlg::OnFastCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // The flag is copied from the box's state rather than flipped, so the two cannot drift apart.
    const bool ticked = RainbowTicked(source->GetName());
    m_bFast = ticked ? 1 : 0;
    EnableControl(source->GetName() == kRainbowFastBoxes[0] ? kRainbowFastButtons[0] : kRainbowFastButtons[1], ticked);
}

void CRainbowDlg::OnBtnFast(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // Taken now for the same reason as in OnBtnSubmit: a redraw while the question is open resets
    // m_bFast.
    const bool fast = m_bFast != 0;
    if (IsPress(code)) Ask("快速完成了20环任务，您可以提交任务一次获得所有的奖励", [this, fast] { OnSubmitConfirm(fast); });
}

void CRainbowDlg::OnSubmitConfirm(bool fast) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players || players->rainbowColour >= kColours) return;
    CMsg request(MSG_SUBMIT_REQ);
    // A fast completion covers the whole chain, so its sub-task field is 0. For colour 2 and
    // sub-task 4 the fields are 2, 1, 0 when fast and 2, 0, 4 when plain.
    request << players->rainbowColour << static_cast<uint8_t>(fast ? 1 : 0)
            << static_cast<uint8_t>(fast ? 0 : players->rainbowMission);
    // The fast completion is paid in M coins; a plain submission spends nothing.
    if (fast) m_fastSubmit.Send(players->rainbowColour, request, 0);
    else SendToServer(request, 0);
}

void CRainbowDlg::OnBtnKeep(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!IsPress(code) || !players) return;
    // The cost comes from the player data for display; SendKeep sends a request without any
    // fields.
    Ask(social::Format("是否愿意花费%dM币保留当前进度？第二天可以从保留处继续变幻任务直到红色为止哦！", players->rainbowKeepCost),
        &CRainbowDlg::SendKeep);
}

void CRainbowDlg::OnBtnReset(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!IsPress(code) || !players) return;
    Ask(social::Format("重置任务需要花费%dM币,是否继续?", players->rainbowResetCost), &CRainbowDlg::SendReset);
}

void CRainbowDlg::OnBtnSkipCoolDown(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!IsPress(code) || !players) return;
    Ask(social::Format("是否花费%dM币跳过等待时间？", players->rainbowCostD), &CRainbowDlg::SendCool);
}

// These three only send. Their effect on the player data, if any, is applied when the matching
// answer arrives.
void CRainbowDlg::SendKeep() { m_keep.Send(true, CMsg(MSG_KEEP_REQ), 0); }
void CRainbowDlg::SendReset() { m_reset.Send(true, CMsg(MSG_RESET_REQ), 0); }
void CRainbowDlg::SendCool() { m_cool.Send(true, CMsg(MSG_COOL_REQ), 0); }

void CRainbowDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_ACCEPT_ACK: OnAcceptAck(msg); break;
    case MSG_SUBMIT_ACK: OnSubmitAck(msg); break;
    case MSG_RESET_ACK: OnResetAck(msg); break;
    case MSG_REFRESH_ACK: OnRefreshAck(msg); break;
    case MSG_COOL_ACK: OnCoolAck(msg); break;
    case MSG_KEEP_ACK: OnKeepAck(msg); break;
    case MSG_TASK_INFO_ACK: OnTaskInfoAck(msg); break;
    default: break;
    }
}

void CRainbowDlg::OnAcceptAck(plat::CMsg& msg) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    uint8_t colour = 0;
    if (!RainbowSucceeded(msg)) return;
    CMsgReadU8(msg, colour);
    if (msg.IsBad() || !players) return;
    // Stored only after the whole message was read well, so a damaged answer leaves the task as it
    // was. The chain starts at its first sub-task.
    players->rainbowColour = colour;
    players->rainbowByteB = 1;
    players->rainbowMission = 0;
    RefreshAll();
    social::ShowBox(social::kBoxNotice, "接受任务成功");
}

void CRainbowDlg::OnSubmitAck(plat::CMsg& msg) {
    // Settled before anything else, so a failed answer also ends the wait and ShowPage no longer
    // sees a payment out. The return value is ignored because plain submissions, which are not
    // awaited, get this same answer.
    m_fastSubmit.TakeAnswer();
    CPlayerMgr* players = CPlayerMgr::Instance();
    uint8_t colour = 0, fast = 0, mission = 0;
    if (!RainbowSucceeded(msg)) return;
    CMsgReadU8(msg, colour);
    CMsgReadU8(msg, fast);
    CMsgReadU8(msg, mission);
    if (msg.IsBad() || !players) return;
    players->rainbowColour = colour;
    players->rainbowMission = mission;
    // A fast completion or a last sub-task selects the completed page for the redraw that follows.
    players->rainbowByteD = fast == 1 || mission == kSubTasks ? 2 : 0;
    RefreshAll();
    // The completed page stays drawn; what is stored sets the next drawing.
    if (fast == 1) {
        // Put back to the last valid index after the redraw, the index counting from zero.
        players->rainbowMission = kSubTasks - 1;
        players->rainbowByteD = 2;
        social::ShowBox(social::kBoxNotice, "快速完成了20环任务，您可以提交任务一次获得所有的奖励");
    } else {
        // A finished chain keeps its completed page; dropping back to the first mission page
        // would offer a twenty-first sub-task on the next redraw.
        players->rainbowByteD = mission == kSubTasks ? 2 : 0;
        social::ShowBox(social::kBoxNotice, "提交任务成功");
    }
}

void CRainbowDlg::OnResetAck(plat::CMsg& msg) {
    // Resetting is always paid, so an answer nobody waits for is dropped before it can wipe the
    // task.
    if (!m_reset.TakeAnswer()) return RainbowStray(msg);
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!RainbowSucceeded(msg) || !players) return;
    players->rainbowTimeLimit = 0;
    players->rainbowColour = 0;
    players->rainbowMission = 0;
    players->rainbowByteD = 0;
    // Zero here brings RefreshAll back to the draw page, and the zero time limit above stops the
    // countdown.
    players->rainbowByteB = 0;
    RefreshAll();
    social::ShowBox(social::kBoxNotice, "重置任务任务成功");
}

void CRainbowDlg::OnRefreshAck(plat::CMsg& msg) {
    // A free draw is not awaited: its answer is applied as it comes.
    m_refresh.TakeAnswer();
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (RainbowSucceeded(msg)) {
        uint8_t kind = 0, colour = 0;
        uint32_t bonus = 0, minutes = 0;
        CMsgReadU8(msg, kind);
        CMsgReadU8(msg, colour);
        CMsgReadU32(msg, bonus);
        CMsgReadU32(msg, minutes);
        // All fields are read before any is stored, so a short message changes nothing.
        if (!msg.IsBad() && players) {
            players->rainbowMode = kind;
            players->rainbowColour = colour;
            players->rainbowBase = static_cast<int32_t>(bonus);
            players->rainbowTimeLimit = static_cast<int32_t>(minutes);
            RefreshAll();
            social::ShowBox(social::kBoxNotice, "七彩变幻成功");
        }
    }
    // Asked for after a failure too, so that the wait shown comes from the server either way.
    RainbowSend(MSG_TASK_INFO_REQ);
}

void CRainbowDlg::OnCoolAck(plat::CMsg& msg) {
    if (!m_cool.TakeAnswer()) return RainbowStray(msg);
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!RainbowSucceeded(msg) || !players) return;
    // With a limit of 0 the countdown reads as stopped, and RefreshAll shows the zero text.
    players->rainbowTimeLimit = 0;
    RefreshAll();
    social::ShowBox(social::kBoxNotice, "冷却时间已清除");
}

void CRainbowDlg::OnKeepAck(plat::CMsg& msg) {
    if (!m_keep.TakeAnswer()) return RainbowStray(msg);
    if (!RainbowSucceeded(msg)) return;
    // No player data changes here; the redraw gives the page its buttons back now that the request
    // is settled.
    RefreshAll();
    social::ShowBox(social::kBoxNotice, "保留进度成功！");
}

void CRainbowDlg::OnTaskInfoAck(plat::CMsg& msg) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    uint32_t minutes = 0;
    // This answer has no result in front; its first field is already the minutes, so
    // RainbowSucceeded must not be used on it.
    CMsgReadU32(msg, minutes);
    if (msg.IsBad() || !players) return;
    players->rainbowTimeLimit = static_cast<int32_t>(minutes);
    // Restarts the countdown if time is left. The rest of the page does not depend on the limit
    // and is not redrawn.
    ShowCountdown();
}
