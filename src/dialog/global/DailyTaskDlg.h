// One daily task, opened from the hall's task markers: its text and fixed rewards, accepting it
// and, once it is done, handing it in for a star or a heart. Small enough to live in its header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlElement.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"

// Create draws the task as not yet accepted, and Update then follows the player manager's record
// and swaps the buttons. The buttons only send requests; OnMessage acts on the answers. A
// successful accept closes the window, whereas a successful hand-in turns it into a notice that
// stays until its OK button is clicked.
class CDailyTaskDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "DailyTaskDlg\\DailyTaskDlg.xml";
    static constexpr uint16_t MSG_DAILY_TASK_REQ = 12102;
    static constexpr uint16_t MSG_ACCEPT_REQ = 12104, MSG_ACCEPT_ACK = 12105;
    static constexpr uint16_t MSG_SUBMIT_REQ = 12106, MSG_SUBMIT_ACK = 12107;
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;

    explicit CDailyTaskDlg(int32_t taskId) : m_nTaskId(taskId) { SetEffectFlags(true, true, true); }
    ~CDailyTaskDlg() override {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    }

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    int32_t GetTaskId() const { return m_nTaskId; }
    // What a handed-in task gave: the task currency of the reward kind (1 hearts, else stars).
    static const char* RewardName(uint8_t kind) { return kind == 1 ? "丘比之心" : "云梭之星"; }

private:
    // The player manager's record of the task, or null when its hundred names none.
    const TaskSlot* Record() const {
        CPlayerMgr* players = CPlayerMgr::Instance();
        return players && m_nTaskId >= 0 ? players->SlotOf(m_nTaskId) : nullptr;
    }
    // Gives 1 (hearts) only for rank task state 1 and 0 (stars) otherwise, also without a player
    // manager. Create uses it to announce the reward; after a hand-in the kind in the server's
    // answer counts instead.
    static uint8_t RewardKind() {
        const CPlayerMgr* players = CPlayerMgr::Instance();
        return players && players->rankTaskState == 1 ? 1 : 0;
    }
    static void Box(const char* text) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxString(text);
        }
    }
    // Accepting and handing in share one payload, the task id as 32 bits, and differ only in the
    // message id.
    void SendTask(uint16_t id) {
        plat::CMsg msg(id);
        msg << static_cast<uint32_t>(m_nTaskId);
        SendToServer(msg, 0);
    }
    void OnAccept(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (code == Ctl2D::CTL_CMD_CLICK) SendTask(MSG_ACCEPT_REQ);
    }
    void OnSubmit(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (code == Ctl2D::CTL_CMD_CLICK) SendTask(MSG_SUBMIT_REQ);
    }
    void OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (code == Ctl2D::CTL_CMD_CLICK) Close();
    }

    int32_t m_nTaskId;
};

inline void CDailyTaskDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ShowControl("WinDailyTask", true);
    const TaskSlot* record = Record();
    // A slot whose task id is -1 holds no task, so the layout's own text is left standing.
    if (record && record->taskId != -1) SetLabelText("TaskContent", record->taskText);
    SetLabelText("TaskWinExp", "75 经验值");
    SetLabelText("TaskWinMoneyG", "100 G币");
    const uint8_t kind = RewardKind();
    // Kind 1 reads "丘比之心 X 1", kind 0 "云梭之星 X 1". The two loops below show the matching picture in
    // both the task and the notice window and hide the other.
    SetLabelText("TaskWinItemNum", std::string(RewardName(kind)) + " X 1");
    for (const char* star : {"TaskZemstar", "NoticeZemstar"}) ShowControl(star, kind == 0);
    for (const char* heart : {"TaskCupidstar", "NoticeCupidstar"}) ShowControl(heart, kind == 1);
    // The reward pictures are drawn at four fifths of their size.
    for (const char* name : {"TaskZemstar", "NoticeZemstar", "TaskCupidstar", "NoticeCupidstar"})
        if (auto* picture = dynamic_cast<Ctl2D::CCtlBase*>(FindControl(name))) picture->m_fScaleX = picture->m_fScaleY = 0.8f;
    ShowControl("AcceptTask", true);
    BindClick("AcceptTask", this, &CDailyTaskDlg::OnAccept);
    // The hand-in button starts hidden and disabled but is bound already, so Update only has to
    // show and enable it.
    HideControl("SubmitTask");
    DisableControl("SubmitTask");
    BindClick("SubmitTask", this, &CDailyTaskDlg::OnSubmit);
    ShowControl("CloseDailyTaskDlg", true);
    BindClick("CloseDailyTaskDlg", this, &CDailyTaskDlg::OnClose);
    // The notice window waits hidden until a hand-in succeeds. Its OK button closes the whole
    // dialog, just like the close button.
    HideControl("WinNotice");
    SetLabelText("NoticeInfo", "");
    ShowControl("NoticeOK", true);
    BindClick("NoticeOK", this, &CDailyTaskDlg::OnClose);
}

// Does nothing until the record says accepted, which keeps the accept button up. Afterwards it
// sets the same control states on every call, so repeated calls do no harm and a change of
// doneState to 1 enables the button on the next one.
inline void CDailyTaskDlg::Update() {
    const TaskSlot* record = Record();
    if (!record || !record->accepted) return;
    // An accepted task shows its hand-in button, greyed until the task is done.
    HideControl("AcceptTask");
    ShowControl("SubmitTask", true);
    EnableControl("SubmitTask", record->doneState == 1);
}

inline void CDailyTaskDlg::OnMessage(plat::CMsg& msg) {
    int32_t result = 0;
    if (msg.GetID() == MSG_ACCEPT_ACK) {
        msg >> result;
        // Results 0 and 1 show the same text, but only 0 goes on to request the daily tasks again
        // and close the window.
        if (msg.IsBad() || (result != 0 && result != 1)) return;
        Box("任务已接受");
        if (result != 0) return;
        SendToServer(plat::CMsg(MSG_DAILY_TASK_REQ), 0);
        Close();
    } else if (msg.GetID() == MSG_SUBMIT_ACK) {
        uint8_t kind = 0;
        // The reward kind is read along with the result, so an answer without that byte is dropped
        // even when it reports a refusal.
        msg >> result >> kind;
        if (msg.IsBad()) return;
        if (result == 1) return Box("任务未完成");
        if (result == 2) return Box("任务已经完成，不能重复接受．");
        if (result != 0) return;
        // Result 0 swaps the task window for the notice, which names the reward the server sent.
        // The two requests after it fetch the tasks and the user info again, since a hand-in
        // changes both.
        HideControl("WinDailyTask");
        ShowControl("WinNotice", true);
        char text[128];
        std::snprintf(text, sizeof text, "任务完成,获得物品【%s】,请到兑换界面查看.", RewardName(kind));
        SetLabelText("NoticeInfo", text);
        SendToServer(plat::CMsg(MSG_DAILY_TASK_REQ), 0);
        SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
    }
}
