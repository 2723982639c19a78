/*
 * Shows one task with its rewards and sends the accept or submit request for it. Guide mode, read
 * from the shared task state, decides whether Create opens the task at once or first offers a
 * choice of kinds, and which message numbers are used. The chosen task is copied into m_shown,
 * which ShowTask draws and the requests take their id from. Server answers arrive in OnMessage,
 * which hands the result code to one handler per message; most of them end by closing the dialog,
 * but a submitted guide task can lead on to the next.
 */
#include "dialog/cohabit/CohabitTaskDlg.h"

#include <iterator>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlButton.h"
#include "VogUIMgr.h"
#include "data/LoveHouseTasks.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr float kStarIconScale = 0.8f;

// Kind buttons of the task set, by selection value 1 to 3, and the task kind each stands for.
struct CohabitTaskKindButton {
    const char* name;
    int32_t kind;
};
// The position here is the selection value minus one, so the order matters: "Type_0" is second and
// therefore selection 2. The kind is the hundreds part of a task id, so kind 5 covers ids 500 to
// 599.
constexpr CohabitTaskKindButton kCohabitKindButtons[] = {{"Type_1", 5}, {"Type_0", 6}, {"Type_3", 7}};

CTaskState* CohabitTasks() { return CPlayerMgr::Instance(); }

bool CohabitGuideMode() {
    const CTaskState* tasks = CohabitTasks();
    return tasks && tasks->guideTasksLocked != 0;
}

void CohabitSend(uint16_t id) { SendToServer(plat::CMsg(id), 1); }

void CohabitBox(const char* text) { OpenNoticeBox(1, text); }

bool CohabitPressed(uint32_t code) { return code == Ctl2D::CTL_CMD_CLICK; }

}  // namespace

// Starts with a task that has nothing to show: -1 marks an absent reward and list byte 255 matches
// neither star. State 255 is the one for which ShowTask offers the accept button.
CCohabitTaskDlg::CCohabitTaskDlg() {
    m_shown.taskId = 0;
    m_shown.values[0] = m_shown.values[1] = m_shown.values[2] = -1;
    m_shown.listByte = 255;
    m_shown.state = 255;
}

CCohabitTaskDlg::~CCohabitTaskDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CCohabitTaskDlg::Create() {
    m_bClosed = 0;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    HideControl("WinCohabitTask");
    // The reward controls, both action buttons, the kind list and its buttons start hidden;
    // ShowTask and RefreshTaskList reveal just what applies.
    for (const char* name : {"IconExp", "TaskExp", "IconMoneyG", "TaskMoneyG", "AvtItem", "TaskItem", "IconZemStar",
                             "IconCupidStar", "TaskStar", "TaskAccept", "TaskSubmit", "WinTaskList", "Nike_3", "Nike_1",
                             "Nike_0"})
        HideControl(name);
    BindClick("TaskAccept", this, &CCohabitTaskDlg::OnAccept);
    BindClick("TaskSubmit", this, &CCohabitTaskDlg::OnSubmit);
    // The cast makes the object and the method pointer name the same class, as OnCloseClick
    // belongs to the base.
    m_pCloseControl = BindClick("TaskDlgClose", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("TaskListClose", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("TaskListOk", this, &CCohabitTaskDlg::OnListOk);
    // The star icons are drawn smaller than their pictures.
    for (const char* name : {"IconZemStar", "IconCupidStar"})
        if (auto* icon = dynamic_cast<Ctl2D::CCtlBase*>(FindControl(name))) icon->m_fScaleX = icon->m_fScaleY = kStarIconScale;
    for (const CohabitTaskKindButton& button : kCohabitKindButtons) {
        // A kind the task set lacks keeps the look its layout gives it.
        BindClick(button.name, this, &CCohabitTaskDlg::OnTypeClick);
        if (auto* b = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(button.name)))
            b->SetChecked(std::string(button.name) == "Type_3");
    }
    // Matches the "Type_3" button checked in the loop above, so pressing OK without choosing acts
    // on what the player sees.
    m_nSelection = 3;
    RefreshTaskList();
}

// In guide mode the first entry of the task map becomes the shown task. Otherwise the list window
// opens with just the kind buttons for which the map holds a task: an id of 612 gives 612 / 100 =
// 6 and reveals "Type_0".
void CCohabitTaskDlg::RefreshTaskList() {
    const CTaskState* tasks = CohabitTasks();
    if (CohabitGuideMode()) {
        ShowControl("WinCohabitTask", true);
        if (tasks && !tasks->guideTasks.empty()) m_shown = tasks->guideTasks.begin()->second;
        ShowTask();
        return;
    }
    ShowControl("WinTaskList", true);
    if (!tasks) return;
    for (const auto& [id, task] : tasks->guideTasks)
        for (const CohabitTaskKindButton& button : kCohabitKindButtons)
            if (id / 100 == button.kind) ShowControl(button.name, true);
}

// Draws m_shown from scratch. Everything a previous task may have left visible is hidden first,
// since the steps below only ever show controls.
void CCohabitTaskDlg::ShowTask() {
    for (const char* name : {"TaskAccept", "TaskSubmit"}) {
        HideControl(name);
        DisableControl(name);
    }
    for (const char* name : {"IconExp", "IconMoneyG", "AvtItem", "IconZemStar", "IconCupidStar", "TaskExp",
                             "TaskMoneyG", "TaskItem", "TaskStar"})
        HideControl(name);
    ShowControl("WinCohabitTask", true);
    HideControl("WinTaskList");
    SetLabelText("TaskInfo", m_shown.text);
    // State 255 is not yet accepted and 1 is ready to submit. Others, such as the 0 set after
    // accepting and the 2 set after submitting, get no button.
    const char* button = m_shown.state == 1 ? "TaskSubmit" : m_shown.state == 255 ? "TaskAccept" : nullptr;
    if (button) {
        ShowControl(button, true);
        EnableControl(button, true);
    }
    if (m_shown.values[0] != -1) {
        ShowControl("IconExp", true);
        SetLabelText("TaskExp", std::to_string(m_shown.values[0]) + " 经验值");
        ShowControl("TaskExp", true);
    }
    if (m_shown.values[1] != -1) {
        ShowControl("IconMoneyG", true);
        SetLabelText("TaskMoneyG", std::to_string(m_shown.values[1]) + " G");
        ShowControl("TaskMoneyG", true);
    }
    // The third value is an item id, not an amount, so it is drawn as a picture for the player's
    // own gender, or gender 1 when there is no own record.
    if (m_shown.values[2] != -1) {
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtItem")))
            view->ShowItem(m_shown.values[2], own ? own->gender : 1);
        ShowControl("AvtItem", true);
    }
    if (m_shown.listByte == STAR_ZEM || m_shown.listByte == STAR_CUPID) {
        const bool zem = m_shown.listByte == STAR_ZEM;
        ShowControl(zem ? "IconZemStar" : "IconCupidStar", true);
        SetLabelText("TaskStar", zem ? "云梭之星 x 1" : "丘比之心 x 1");
        ShowControl("TaskStar", true);
    }
}

// Makes the three buttons act as one choice: each click checks the button whose name matches the
// source and unchecks the others.
void CCohabitTaskDlg::OnTypeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!CohabitPressed(code) || !source) return;
    for (size_t i = 0; i < std::size(kCohabitKindButtons); ++i) {
        auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(kCohabitKindButtons[i].name));
        const bool clicked = source->GetName() == kCohabitKindButtons[i].name;
        if (button) button->SetChecked(clicked);
        if (clicked) m_nSelection = static_cast<int>(i) + 1;
    }
}

void CCohabitTaskDlg::OnListOk(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CohabitPressed(code)) return;
    const CTaskState* tasks = CohabitTasks();
    if (!tasks || m_nSelection < 1 || m_nSelection > 3) return;
    // Without a task of the chosen kind the choice stays: there is nothing to take or submit.
    const int32_t kind = kCohabitKindButtons[m_nSelection - 1].kind;
    // Takes the first task met whose id falls in the kind's hundred and copies it, so later
    // changes to the map do not alter what is shown.
    for (const auto& [id, task] : tasks->guideTasks) {
        if (id / 100 != kind) continue;
        m_shown = task;
        ShowTask();
        return;
    }
}

// Both pairs of requests carry the same body, the shown task's id as 32 bits; only the message
// number depends on the mode, which is read at the moment of sending.
void CCohabitTaskDlg::SendTaskRequest(uint16_t guideId, uint16_t taskId) {
    plat::CMsg request(CohabitGuideMode() ? guideId : taskId);
    request << static_cast<uint32_t>(m_shown.taskId);
    SendToServer(request, 1);
}

void CCohabitTaskDlg::OnAccept(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (CohabitPressed(code)) SendTaskRequest(MSG_GUIDE_ACCEPT_REQ, MSG_TASK_ACCEPT_REQ);
}

void CCohabitTaskDlg::OnSubmit(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (CohabitPressed(code)) SendTaskRequest(MSG_GUIDE_SUBMIT_REQ, MSG_TASK_SUBMIT_REQ);
}

void CCohabitTaskDlg::OnMessage(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    // Other messages are left before anything is read from them, as their bodies need not start
    // with a result code.
    if (id != MSG_GUIDE_ACCEPT_ACK && id != MSG_GUIDE_SUBMIT_ACK && id != MSG_TASK_ACCEPT_ACK &&
        id != MSG_TASK_SUBMIT_ACK)
        return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CCohabitTaskDlg::OnMessage", "damaged message " + std::to_string(id) + " dropped");
        return;
    }
    switch (id) {
    case MSG_GUIDE_ACCEPT_ACK: return OnGuideAcceptAck(result);
    case MSG_GUIDE_SUBMIT_ACK: return OnGuideSubmitAck(result);
    case MSG_TASK_ACCEPT_ACK: return OnTaskAcceptAck(result);
    // The filter above leaves only MSG_TASK_SUBMIT_ACK for this branch.
    default: return OnTaskSubmitAck(result);
    }
}

// Writes to the entry in the shared task state, because m_shown is a separate copy that goes away
// with the dialog. A task no longer listed is ignored.
void CCohabitTaskDlg::SetListedState(uint8_t state) {
    CTaskState* tasks = CohabitTasks();
    if (!tasks) return;
    auto it = tasks->guideTasks.find(m_shown.taskId);
    if (it != tasks->guideTasks.end()) it->second.state = state;
}

// The dialog closes whatever the result is; a code without a text here just closes it with no
// notice.
void CCohabitTaskDlg::OnGuideAcceptAck(int32_t result) {
    if (result == 0) {
        CohabitBox("引导接受成功");
        SetListedState(0);
    } else if (result == -1) {
        CohabitBox("引导任务编号不对");
    } else if (result == -2) {
        CohabitBox("任务未完成，不能接受新任务");
    }
    RequestClose();
}

// Result 1 reports failure and closes, 0 goes on, and any other code leaves the dialog as it is.
void CCohabitTaskDlg::OnGuideSubmitAck(int32_t result) {
    if (result == 1) {
        CohabitBox("引导任务提交失败");
        RequestClose();
        return;
    }
    if (result != 0) return;
    SetListedState(2);
    // The last guide task's id equals the number of guide tasks. Clearing the flag ends guide
    // mode, so the ordinary task set is requested to take its place.
    if (m_shown.taskId == CohabitTaskTable::GUIDE_TASKS) {
        CohabitBox("引导任务全部完成");
        if (CTaskState* tasks = CohabitTasks()) tasks->guideTasksLocked = 0;
        CohabitSend(MSG_TASK_SET_REQ);
        CohabitSend(MSG_GUIDE_TASK_REQ);
        CohabitSend(MSG_USER_INFO_REQ);
        RequestClose();
        return;
    }
    // The next task is built only once the player has dismissed this box, and the task window
    // stays hidden until then. The guard covers a dialog destroyed while the box is still open.
    if (CNoticeDlg* box = OpenNoticeBox(1, "引导任务提交成功"))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnNextGuide(answer); }));
    CohabitSend(MSG_USER_INFO_REQ);
    HideControl("WinCohabitTask");
}

// The table is indexed from 0 while task ids start at 1, so the id just finished is also the index
// of the next entry: after task 3, Guide(3) is stored under id 4. The map is cleared first so that
// RefreshTaskList, which takes the first entry, finds the new one.
void CCohabitTaskDlg::OnNextGuide(int answer) {
    if (answer != CNoticeDlg::ANSWER_CLOSE || !CohabitGuideMode()) return;
    const int32_t done = m_shown.taskId;
    const GuideTask* next = done >= 1 ? CohabitTaskTable::Guide(done) : nullptr;
    CTaskState* tasks = CohabitTasks();
    if (!next || !tasks) return;
    tasks->guideTasks.clear();
    tasks->guideTasks[done + 1] = *next;
    RefreshTaskList();
    ShowTask();
}

// Success asks for the task list again instead of editing the local one; the dialog closes in
// either case.
void CCohabitTaskDlg::OnTaskAcceptAck(int32_t result) {
    if (result == 0) {
        CohabitBox("任务接受成功");
        CohabitSend(MSG_TASK_LIST_REQ);
    } else if (result == 1) {
        CohabitBox("任务接受失败");
    }
    RequestClose();
}

// Also refreshes the user data, which an accepted task does not do.
void CCohabitTaskDlg::OnTaskSubmitAck(int32_t result) {
    if (result == 0) {
        CohabitBox("任务提交成功");
        CohabitSend(MSG_TASK_LIST_REQ);
        CohabitSend(MSG_USER_INFO_REQ);
    } else if (result == 1) {
        CohabitBox("任务提交失败");
    }
    RequestClose();
}
