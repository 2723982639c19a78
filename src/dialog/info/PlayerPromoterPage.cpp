// The promoter and student windows of the own profile: applying, recruiting, the student list
// with its pop-up menu, the student's view of the promoter, and the study-point exchange.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlProgressBar.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "data/LevelTables.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/info/InfoPageControls.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/core/Gbk.h"
#include "state/social/SocialPromoterReplies.h"
#include "system/RuntimeLog.h"

namespace {

// Limit given to CutGbk for the names the server sends, before they reach a list or a label.
constexpr size_t kPromoterNameBytes = 19;
// Upper bound on the rows of one student list; OnStudentListAck treats a larger count as damage.
constexpr uint32_t kPromoterMaxRows = 500;
// The windows that replace one another: HidePromoterWindows hides all five before one is shown.
// "EnlistWindow" and the detail windows are not among them and are switched separately.
constexpr const char* kPromoterWindows[] = {"SpreaderApplyWindow", "AccepterApplyWindow", "SpreaderWindow", "AccepterWindow",
                                            "PointChangeWindow"};
constexpr const char* kExchangeTypes[4] = {"经验", "魅力", "MVP", "幸运"};
// The cost depends on the amount's position alone, whatever the type.
constexpr const char* kExchangeCosts[4] = {"500", "1000", "1500", "2000"};
// Indexed by type, then by amount. Type 1 with amount 2 gives 15, at the cost in the same column,
// 1500. The figures are text because they go straight into labels; IsExperienceCapped turns them
// back into numbers.
constexpr const char* kExchangeAmounts[4][4] = {
    {"500", "1000", "1500", "2000"}, {"5", "10", "15", "20"}, {"2", "4", "6", "8"}, {"2", "4", "6", "8"}};
// Levels at which experience stops until the level's task is done.
constexpr uint16_t kCappedLevels[] = {2,  4,  6,  8,  10, 12, 14, 16, 18, 21, 23, 28, 33, 38,
                                      40, 43, 48, 53, 58, 63, 68, 73, 78, 83, 88, 93, 97};

// Null while there is no player manager or no own player, so each caller has to check.
CPlayerInfo* PromoterOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void PromoterNotice(const std::string& text) { info_page::Box(1, text); }

// Code 7 is only the recruiting window's; the others read as on the social screens.
std::string PromoterRefusalText(int32_t code) {
    return code == 7 ? "您已经招募过此学员" : social::PromoterErrorText(code);
}

// The format may hold up to three %s and nothing else. Arguments it does not use are passed as
// empty strings and ignored by snprintf; a text longer than 255 bytes is cut.
std::string PromoterFill(const char* format, const char* a, const char* b = "", const char* c = "") {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

void PromoterSend(uint16_t id, int mode) { SendToServer(plat::CMsg(id), mode); }

std::string PromoterEditText(const char* name) {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

void PromoterDamaged(uint16_t id) {
    LOG_WARNING("CPlayerInformationDlg", "damaged promoter message " + std::to_string(id) + " ignored");
}

}  // namespace

// All the buttons share OnPromoterButton, which tells them apart by control name, so a name added
// to this list also needs a branch there.
void CPlayerInformationDlg::CreatePromoterPage() {
    for (const char* name : {"SpreaderApply", "AccepterApply", "Spreader", "Accepter", "PointChange", "SpreaderApplyWindow_OK",
                             "SpreaderApplyWindow_Cancel", "AccepterApplyWindow_OK", "AccepterApplyWindow_Cancel", "SAColse",
                             "AAClose", "AClose", "SClose", "PCClose", "A_MyAccepter", "A_SpreaderDetail", "A_ShowEnlist",
                             "E_Enlist", "E_Cancel", "A_quit", "PopBtn_AccepterInfo", "PopBtn_FireAccepter", "PopBtn_SpInfo",
                             "S_MySpreader", "S_AccepterDetail", "S_Quit", "PC_TypeNext", "PC_TypePrevious", "PC_CountNext",
                             "PC_CountPrevious", "PC_Change"})
        BindClick(name, this, &CPlayerInformationDlg::OnPromoterButton);
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("AccepterList")))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnAccepterListPick));
    // Sets both two-part windows to their first half. The button leading to the half already on
    // view, "A_MyAccepter" or "S_MySpreader", is hidden, as OnPromoterButton does when switching.
    for (const char* name : {"Pop_Menu", "EnlistWindow", "SpreaderDetailWindow", "A_SpreaderDetailBG", "A_MyAccepter",
                             "AccepterDetailWindow", "S_MySpreader"})
        ShowControl(name, false);
    ShowControl("A_MyAccepterBG", true);
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("MS_OnlineTime"))) {
        // The same 0 to 4 that OnPromoterInfoAck clamps the hours to.
        bar->SetRange(0, 4);
        if (Ctl2D::CCtlLabel* label = bar->GetLabel()) {
            label->SetShadowMode(2);
            label->m_dwShadowColor = 0xFF99042B;
        }
    }
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("PC_Label"))) {
        label->SetShadowMode(2);
        label->m_dwShadowColor = 0xFF6130A5;
    }
    HidePromoterButtons();
    const int state = CStateMgr::Instance() ? CStateMgr::Instance()->GetCurStateId() : 0;
    // Without a state manager the state counts as 0, so the buttons stay hidden. They also need
    // the own record, which decides which of them appear.
    if ((state == 16 || state == 6) && PromoterOwn() && IsOwnProfile()) ShowPromoterButtons();
    HidePromoterWindows();
    m_byExchangeType = 0;
    m_byExchangeAmount = 0;
    // Draws the first type and amount, "+500 经验" at a cost of 500, so the window is filled in
    // before it is first opened.
    ShowExchange("+%s %s");
}

void CPlayerInformationDlg::HidePromoterButtons() {
    for (const char* name : {"Spreader", "Accepter", "SpreaderApply", "AccepterApply", "PointChange"}) ShowControl(name, false);
}

// The own record's marks as the log-in data leaves them: promoter, has a promoter (a student),
// may apply as a student.
void CPlayerInformationDlg::ShowPromoterButtons() {
    // Only shows buttons and never hides any, so call HidePromoterButtons first when the marks may
    // have changed. The promoter mark wins over the student mark: "Accepter" leads a promoter to
    // the students, "Spreader" leads a student to the promoter.
    const CPlayerInfo* own = PromoterOwn();
    if (!own) return;
    ShowControl("PointChange", true);
    if (own->promoterFlag != 0) {
        ShowControl("Accepter", true);
    } else if (own->listByteA != 0) {
        ShowControl("Spreader", true);
    } else {
        ShowControl("SpreaderApply", true);
        // A player with neither mark can always apply as a promoter, but as a student only when
        // listByteB is set.
        if (own->listByteB != 0) ShowControl("AccepterApply", true);
    }
}

void CPlayerInformationDlg::HidePromoterWindows() {
    for (const char* name : kPromoterWindows) ShowControl(name, false);
}

// The exchange window shows the chosen type, amount and cost; `amountFormat` joins the amount and
// the type.
void CPlayerInformationDlg::ShowExchange(const char* amountFormat) {
    // The mask keeps both indices within the four entries of the tables.
    const int type = m_byExchangeType & 3, amount = m_byExchangeAmount & 3;
    SetLabelText("PC_Label", kExchangeTypes[type]);
    SetLabelText("PC_PointLabel", PromoterFill(amountFormat, kExchangeAmounts[type][amount], kExchangeTypes[type]));
    SetLabelText("PC_NeedPoint", kExchangeCosts[amount]);
    // Exactly one of the four type labels is visible, the one of the chosen type.
    for (int i = 0; i < 4; ++i) ShowControl("PC_Label_" + std::to_string(i), i == type);
}

// True when the level is one of the capped ones and the chosen amount would bring experience up to
// the level's threshold or past it; landing exactly on it counts. It adds the chosen amount
// whatever its type, so it makes sense only for type 0, which the caller checks first.
bool CPlayerInformationDlg::IsExperienceCapped() const {
    const CPlayerInfo* own = PromoterOwn();
    if (!own) return false;
    bool capped = false;
    for (uint16_t level : kCappedLevels) capped = capped || own->level == level;
    if (!capped) return false;
    // Added in 64 bits, so the sum cannot overflow near the top of the experience range.
    const int64_t after = int64_t{own->experience} + std::atoi(kExchangeAmounts[m_byExchangeType & 3][m_byExchangeAmount & 3]);
    return after >= ExperienceThreshold(own->level);
}

// Opens a question box and passes its answer to a member function. The answer arrives after this
// call has returned, so a handler works from members such as m_strPickedAccepter, not from the
// caller's locals. When no box can be opened, the handler is not called.
void CPlayerInformationDlg::AskPromoter(const std::string& text, int answers,
                                        void (CPlayerInformationDlg::*handler)(int)) {
    CNoticeDlg* box = info_page::Box(answers, text);
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, handler](int answer) { (this->*handler)(answer); }));
}

void CPlayerInformationDlg::OnPromoterButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!CDlgBase::IsPress(code) || !source) return;
    const std::string name = source->GetName();
    // The profile window is disabled while one of the five windows is open, so each way of closing
    // one has to enable "WinPlayerInfo" again.
    auto openWindow = [this](const char* window) {
        HidePromoterWindows();
        EnableControl("WinPlayerInfo", false);
        ShowControl(window, true);
    };
    auto closeWindows = [this] {
        HidePromoterWindows();
        EnableControl("WinPlayerInfo", true);
    };
    if (name == "SpreaderApply") {
        openWindow("SpreaderApplyWindow");
    } else if (name == "AccepterApply") {
        openWindow("AccepterApplyWindow");
    } else if (name == "Spreader") {
        // This button and the next two only send a request. Their windows are opened by
        // OnPromoterInfoAck, OnStudentListAck and OnPromoterAck once the figures have arrived.
        PromoterSend(MSG_PROMOTER_INFO_REQ, 0);
    } else if (name == "Accepter") {
        PromoterSend(MSG_STUDENT_LIST_REQ, 0);
    } else if (name == "PointChange") {
        PromoterSend(MSG_STUDY_QUERY_REQ, 1);
    } else if (name == "SpreaderApplyWindow_OK") {
        PromoterSend(MSG_PROMOTER_APPLY_REQ, 1);
    } else if (name == "SpreaderApplyWindow_Cancel") {
        ShowControl("SpreaderApplyWindow", false);
        EnableControl("WinPlayerInfo", true);
    } else if (name == "AccepterApplyWindow_OK") {
        // The window stays open after sending; the MSG_APPLY_PROMOTER_ACK branch clears the name
        // and closes it.
        plat::CMsg msg(MSG_APPLY_PROMOTER_REQ);
        msg << PromoterEditText("SpreaderName");
        SendToServer(msg, 1);
    } else if (name == "AccepterApplyWindow_Cancel") {
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("SpreaderName"))) edit->SetText("");
        EnableControl("WinPlayerInfo", true);
        ShowControl("AccepterApplyWindow", false);
    } else if (name == "SAColse" || name == "AAClose" || name == "AClose" || name == "SClose" || name == "PCClose") {
        closeWindows();
    } else if (name == "A_MyAccepter" || name == "A_SpreaderDetail") {
        // Switches the promoter's window between the student list and the promoter details. The
        // current half shows its background picture and the other half its button, so the two name
        // lists must stay mirror images.
        const bool students = name == "A_MyAccepter";
        for (const char* shown : {"MyAccepterWindow", "A_MyAccepterBG", "A_SpreaderDetail"}) ShowControl(shown, students);
        for (const char* shown : {"SpreaderDetailWindow", "A_MyAccepter", "A_SpreaderDetailBG"}) ShowControl(shown, !students);
        ShowControl("EnlistWindow", false);
    } else if (name == "A_ShowEnlist") {
        // The list beneath is blocked while the recruiting window is open; "E_Cancel" and the
        // MSG_RECRUIT_STUDENT_ACK branch enable it again.
        EnableControl("AccepterWindow", false);
        info_page::ShowEnable("EnlistWindow", true, true);
    } else if (name == "E_Enlist") {
        plat::CMsg msg(MSG_RECRUIT_STUDENT_REQ);
        msg << PromoterEditText("E_AccepterName");
        SendToServer(msg, 0);
    } else if (name == "E_Cancel") {
        ShowControl("EnlistWindow", false);
        EnableControl("AccepterWindow", true);
    } else if (name == "A_quit") {
        // Blocked while the question is open; OnPromoterQuitAnswer enables it again after yes and
        // after no.
        EnableControl("AccepterWindow", false);
        AskPromoter("辞去推广员会解除与所有学员的关系，您确定要辞去推广员身份吗？", 6,
                    &CPlayerInformationDlg::OnPromoterQuitAnswer);
    } else if (name == "PopBtn_AccepterInfo") {
        m_bAccepterInfo = 1;
        ShowControl("Pop_Menu", false);
    } else if (name == "PopBtn_FireAccepter") {
        // Uses the name OnAccepterListPick stored. The menu stays open during the question and
        // closes only on a yes.
        AskPromoter(PromoterFill("是否要解除与%s的学员关系？", m_strPickedAccepter.c_str()), 6,
                    &CPlayerInformationDlg::OnDismissStudentAnswer);
    } else if (name == "PopBtn_SpInfo") {
        ShowControl("Pop_Menu", false);
    } else if (name == "S_MySpreader" || name == "S_AccepterDetail") {
        const bool promoter = name == "S_MySpreader";
        ShowControl("MySpreaderWindow", promoter);
        ShowControl("S_AccepterDetail", promoter);
        ShowControl("AccepterDetailWindow", !promoter);
        ShowControl("S_MySpreader", !promoter);
    } else if (name == "S_Quit") {
        // The promoter's name is taken from the label OnPromoterInfoAck filled; it serves only the
        // wording of the question, as the request itself carries no name.
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("S_SpreaderName"));
        const std::string promoter = label ? label->GetText() : std::string();
        AskPromoter(PromoterFill("是否要解除与%s的推广员关系？", promoter.c_str()), 6,
                    &CPlayerInformationDlg::OnStudentQuitAnswer);
    } else if (name == "PC_TypeNext" || name == "PC_TypePrevious") {
        const bool next = name == "PC_TypeNext";
        // Adding 3 modulo 4 is one step back without going negative: from 0 to 3, from 3 to 2. The
        // amount returns to the first entry, since each type has its own amounts.
        m_byExchangeType = static_cast<uint8_t>((m_byExchangeType + (next ? 1 : 3)) % 4);
        m_byExchangeAmount = 0;
        ShowExchange(next ? "+%s %s" : "+%s%s");
    } else if (name == "PC_CountNext" || name == "PC_CountPrevious") {
        // Wraps the same way through the four amounts: next after 3 is 0, previous before 0 is 3.
        m_byExchangeAmount = static_cast<uint8_t>((m_byExchangeAmount + (name == "PC_CountNext" ? 1 : 3)) % 4);
        ShowExchange("+%s%s");
    } else if (name == "PC_Change") {
        // Only experience has a cap, so the other three types go straight to the question.
        if (m_byExchangeType == 0 && IsExperienceCapped()) {
            PromoterNotice("您的经验值已达到上限，请先完成升级任务");
            return;
        }
        AskPromoter(PromoterFill("确定要花费 %s 点学习点数兑换 %s 点 %s 值吗?", kExchangeCosts[m_byExchangeAmount & 3],
                                 kExchangeAmounts[m_byExchangeType & 3][m_byExchangeAmount & 3],
                                 kExchangeTypes[m_byExchangeType & 3]),
                    6, &CPlayerInformationDlg::OnPointExchangeAnswer);
    }
}

void CPlayerInformationDlg::OnAccepterListPick(Ctl2D::CCtlElement* source, int32_t row) {
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(source);
    std::string name;
    // A row without text leaves the earlier pick and the menu untouched. Column 0 holds the
    // student's name, put there by AddItem in OnStudentListAck.
    if (!list || !list->GetItemText(row, 0, name)) return;
    m_strPickedAccepter = name;
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl("Pop_Menu"))) menu->PopupAtCursor();
    info_page::ShowEnable("Pop_Menu", true, true);
    ShowControl("PopBtn_AccepterInfo", true);
    ShowControl("PopBtn_FireAccepter", true);
    ShowControl("PopBtn_SpInfo", false);
}

// Sends the picked name and closes the menu. The row itself goes later, when a successful answer
// makes OnPromoterAck request the list anew.
void CPlayerInformationDlg::OnDismissStudentAnswer(int answer) {
    if (answer != CNoticeDlg::ANSWER_YES) return;
    plat::CMsg msg(MSG_DISMISS_STUDENT_REQ);
    msg << m_strPickedAccepter;
    SendToServer(msg, 0);
    ShowControl("Pop_Menu", false);
}

void CPlayerInformationDlg::OnPointExchangeAnswer(int answer) {
    if (answer != CNoticeDlg::ANSWER_YES) return;
    // Only the two positions travel, not the amount or the cost: type 2 with amount 3 is sent as 3
    // and 4. Reordering the tables at the top would therefore change what is asked for.
    plat::CMsg msg(MSG_STUDY_EXCHANGE_REQ);
    // The entries' ids are their positions plus one.
    CMsgWriteU8(msg, static_cast<uint32_t>(m_byExchangeType + 1));
    CMsgWriteU8(msg, static_cast<uint32_t>(m_byExchangeAmount + 1));
    SendToServer(msg, 0);
}

void CPlayerInformationDlg::OnStudentQuitAnswer(int answer) {
    if (answer == CNoticeDlg::ANSWER_YES) PromoterSend(MSG_STUDENT_QUIT_REQ, 0);
}

void CPlayerInformationDlg::OnPromoterQuitAnswer(int answer) {
    if (answer == CNoticeDlg::ANSWER_YES) PromoterSend(MSG_PROMOTER_QUIT_REQ, 1);
    // "A_quit" disabled the window before asking, so both answers have to enable it again.
    if (answer == CNoticeDlg::ANSWER_YES || answer == CNoticeDlg::ANSWER_NO) EnableControl("AccepterWindow", true);
}

// Returns false only for an id outside the promoter set, before reading a byte. A damaged message
// still returns true: it belonged here and was dropped.
bool CPlayerInformationDlg::OnPromoterAck(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    switch (id) {
    case MSG_PROMOTER_APPLY_ACK: case MSG_RECRUIT_STUDENT_ACK: case MSG_DISMISS_STUDENT_ACK: case MSG_PROMOTER_QUIT_ACK:
    case MSG_APPLY_PROMOTER_ACK: case MSG_STUDENT_QUIT_ACK: case MSG_STUDENT_LIST_ACK: case MSG_PROMOTER_INFO_ACK:
    case MSG_STUDY_EXCHANGE_ACK: case MSG_STUDY_QUERY_ACK: break;
    default: return false;
    }
    // The two answers with a longer layout go to their own readers before the result is taken from
    // the message, since each reads it itself.
    if (id == MSG_STUDENT_LIST_ACK) {
        OnStudentListAck(msg);
        return true;
    }
    if (id == MSG_PROMOTER_INFO_ACK) {
        OnPromoterInfoAck(msg);
        return true;
    }
    int32_t result = 0;
    uint32_t points = 0;
    msg >> result;
    // The points follow only a zero result, so reading them after a refusal would mark a valid
    // message as bad.
    if (result == 0 && (id == MSG_STUDY_EXCHANGE_ACK || id == MSG_STUDY_QUERY_ACK)) msg >> points;
    if (msg.IsBad()) {
        PromoterDamaged(id);
        return true;
    }
    CPlayerInfo* own = PromoterOwn();
    // Hiding comes first because ShowPromoterButtons only adds; without it a button of the former
    // role would stay beside the new one.
    auto redrawButtons = [this] {
        HidePromoterButtons();
        ShowPromoterButtons();
    };
    switch (id) {
    case MSG_PROMOTER_APPLY_ACK:
        PromoterNotice(result == 0 ? "恭喜您成为云梭推广员，可在大厅玩家列表中招募您的学员" : "推广员申请失败");
        HidePromoterWindows();
        EnableControl("WinPlayerInfo", true);
        redrawButtons();
        break;
    case MSG_RECRUIT_STUDENT_ACK:
        PromoterNotice(result == 0 ? "招募请求已发送，等待对方答复" : PromoterRefusalText(result));
        ShowControl("EnlistWindow", false);
        EnableControl("AccepterWindow", true);
        break;
    case MSG_DISMISS_STUDENT_ACK:
        PromoterNotice(result == 0 ? "开除学员成功" : "开除学员失败");
        // The list is not edited in place: it is asked for again and OnStudentListAck rebuilds it.
        // After a failure it stays as it was.
        if (result == 0) PromoterSend(MSG_STUDENT_LIST_REQ, 0);
        break;
    case MSG_PROMOTER_QUIT_ACK:
        PromoterNotice(result == 0 ? "推广员辞职成功" : "推广员辞职失败");
        HidePromoterWindows();
        EnableControl("WinPlayerInfo", true);
        redrawButtons();
        break;
    case MSG_APPLY_PROMOTER_ACK:
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("SpreaderName"))) edit->SetText("");
        PromoterNotice(result == 0 ? "学员申请已经发送，请等待推广员回应" : PromoterRefusalText(result));
        HidePromoterWindows();
        EnableControl("WinPlayerInfo", true);
        break;
    case MSG_STUDENT_QUIT_ACK:
        // Cleared before redrawButtons, which reads this mark. For a player who is not a promoter
        // the redraw then offers "SpreaderApply" in place of "Spreader".
        if (result == 0 && own) own->listByteA = 0;
        PromoterNotice(result == 0 ? "学员辞职成功" : "学员辞职失败");
        redrawButtons();
        break;
    case MSG_STUDY_EXCHANGE_ACK:
        if (result != 0) {
            PromoterNotice("学习点数兑换失败！");
            break;
        }
        // Entry 4 is the student's point total, the same one OnPromoterInfoAck stores. The
        // exchange window stays open, so only its label needs the new figure.
        m_studyFigures[4] = points;
        SetLabelText("PC_CntPoint", std::to_string(points));
        break;
    case MSG_STUDY_QUERY_ACK:
        // Code 1 gets a notice; other refusals end silently. In neither case does the window open.
        if (result == 1) PromoterNotice("学习点数查询失败！");
        if (result != 0) break;
        m_studyFigures[4] = points;
        HidePromoterWindows();
        EnableControl("WinPlayerInfo", false);
        ShowControl("PointChangeWindow", true);
        SetLabelText("PC_CntPoint", std::to_string(points));
        break;
    default: break;
    }
    return true;
}

void CPlayerInformationDlg::OnStudentListAck(plat::CMsg& msg) {
    int32_t result = 0;
    uint32_t number = 0, count = 0;
    msg >> result;
    // An unreadable result is not taken for a refusal: it falls through to the damage check below.
    if (!msg.IsBad() && result != 0) {
        PromoterNotice("学员员信息查询失败");
        return;
    }
    // `count` is the number of rows that follow, while `number` is only stored and displayed. With
    // 100 bytes left, at most 50 rows are believed.
    msg >> number >> count;
    // Each row holds two strings of a byte at least: a count past the bytes is damage.
    if (msg.IsBad() || count > kPromoterMaxRows || msg.GetRemaining() / 2 < count) return PromoterDamaged(msg.GetID());
    std::vector<std::pair<std::string, std::string>> rows;
    for (uint32_t i = 0; i < count && !msg.IsBad(); ++i) {
        std::string first, second;
        msg >> first >> second;
        rows.emplace_back(plat::CutGbk(first, kPromoterNameBytes), plat::CutGbk(second, kPromoterNameBytes));
    }
    // Rows are gathered in a local list first, so a message that breaks off midway leaves the old
    // list and figures on screen.
    if (msg.IsBad()) return PromoterDamaged(msg.GetID());
    m_studyFigures[0] = number;
    m_studyFigures[1] = count;
    SetLabelText("AccepterCount", std::to_string(count));
    SetLabelText("MCount", std::to_string(number));
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("AccepterList"))) {
        list->DeleteAllItems();
        for (const auto& row : rows) {
            // The name goes into column 0 as well as column 1; OnAccepterListPick reads it back
            // from column 0. The second string of the row goes into column 2.
            const int32_t index = list->AddItem(row.first.c_str());
            list->SetItemTextEx(index, 1, row.first.c_str(), nullptr, 0);
            list->SetItemTextEx(index, 2, row.second.c_str(), nullptr, 0);
        }
    }
    // Also runs when the list is reloaded after a dismissal, so the window is brought up again
    // with the new rows.
    HidePromoterWindows();
    EnableControl("WinPlayerInfo", false);
    ShowControl("AccepterWindow", true);
    ShowControl("MyAccepterWindow", true);
}

void CPlayerInformationDlg::OnPromoterInfoAck(plat::CMsg& msg) {
    int32_t result = 0;
    uint32_t yesterdayPoints = 0, yesterdayHours = 0, total = 0, studentPoints = 0;
    std::string promoter;
    msg >> result;
    if (!msg.IsBad() && result != 0) {
        // A refusal also drops the student mark, so for a player who is not a promoter the next
        // ShowPromoterButtons no longer offers "Spreader".
        if (CPlayerInfo* own = PromoterOwn()) own->listByteA = 0;
        PromoterNotice("推广员信息查询失败");
        return;
    }
    msg >> yesterdayPoints >> yesterdayHours >> total >> promoter >> studentPoints;
    if (msg.IsBad()) return PromoterDamaged(msg.GetID());
    // Members and labels are touched only once all five values have been read whole. Entries 0 and
    // 1 belong to the student list, 2 to 4 to this answer.
    m_studyFigures[2] = yesterdayPoints;
    m_studyFigures[3] = yesterdayHours;
    m_studyFigures[4] = total;
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("MS_OnlineTime"))) {
        const int32_t hours = static_cast<int32_t>(yesterdayHours);
        // Clamped to the bar's range: 6 hours fill it like 4, and a value too large for a signed
        // 32-bit number turns negative and shows as 0. The bar's text is the points, while
        // "S_YesterdayHours" shows the hours unclamped.
        bar->SetPos(hours < 0 ? 0 : hours > 4 ? 4 : hours);
        bar->SetLabelText(std::to_string(yesterdayPoints));
    }
    SetLabelText("S_TotalPoint", std::to_string(total));
    SetLabelText("S_YesterdayPoint", std::to_string(yesterdayPoints));
    SetLabelText("S_YesterdayHours", std::to_string(yesterdayHours));
    SetLabelText("S_AccepterPoint", std::to_string(studentPoints));
    SetLabelText("S_SpreaderName", plat::CutGbk(promoter, kPromoterNameBytes));
    HidePromoterWindows();
    EnableControl("WinPlayerInfo", false);
    ShowControl("SpreaderWindow", true);
}
