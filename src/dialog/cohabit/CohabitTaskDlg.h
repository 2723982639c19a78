// The love cottage's task board: one task at a time with its text and rewards, accepted and later
// submitted. In guide mode it shows the current guide task and, after each submitted one, builds
// the next; otherwise the player first picks one of the three task kinds of the task set.
#pragma once

#include <cstdint>
#include <memory>

#include "DlgBase.h"
#include "data/TaskState.h"

namespace Ctl2D {
class CCtlElement;
}

class CCohabitTaskDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "CohabitDlg\\CohabitCreateDlg\\CohabitTaskDlg.xml";
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_GUIDE_TASK_REQ = 13020;
    static constexpr uint16_t MSG_GUIDE_ACCEPT_REQ = 13027;
    static constexpr uint16_t MSG_GUIDE_ACCEPT_ACK = 13028;
    static constexpr uint16_t MSG_GUIDE_SUBMIT_REQ = 13029;
    static constexpr uint16_t MSG_GUIDE_SUBMIT_ACK = 13030;
    static constexpr uint16_t MSG_TASK_SET_REQ = 13031;
    static constexpr uint16_t MSG_TASK_LIST_REQ = 13033;
    static constexpr uint16_t MSG_TASK_ACCEPT_REQ = 13035;
    static constexpr uint16_t MSG_TASK_ACCEPT_ACK = 13036;
    static constexpr uint16_t MSG_TASK_SUBMIT_REQ = 13037;
    static constexpr uint16_t MSG_TASK_SUBMIT_ACK = 13038;
    // The task star rewards.
    static constexpr uint8_t STAR_ZEM = 0;
    static constexpr uint8_t STAR_CUPID = 1;

    CCohabitTaskDlg();
    ~CCohabitTaskDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    // The kind choice's selection: 1 "Type_1" (plant tasks), 2 "Type_0" (wins), 3 "Type_3" (watering).
    int GetSelection() const { return m_nSelection; }
    const GuideTask& GetShownTask() const { return m_shown; }

    void OnAccept(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSubmit(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTypeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    void RefreshTaskList();
    void ShowTask();
    void SendTaskRequest(uint16_t guideId, uint16_t taskId);
    void OnGuideAcceptAck(int32_t result);
    void OnGuideSubmitAck(int32_t result);
    void OnTaskAcceptAck(int32_t result);
    void OnTaskSubmitAck(int32_t result);
    void OnNextGuide(int answer);
    void SetListedState(uint8_t state);

    GuideTask m_shown;
    int m_nSelection = 3;
    // Answer callbacks of the boxes this dialog opens do nothing once it is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
