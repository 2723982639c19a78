// The growth-wings dialog: pages through the player's wings (up to six), shows the wing at its
// level on a viewer, the growth bar and the level's tasks or the three bought tasks, and sends
// the player's task purchases, completions and the upgrade. The server keeps all wing data.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "scene/3DEft.h"

namespace Ctl2D {
class CCtlElement;
}  // namespace Ctl2D

class CChibangDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "ChibangDlg\\ChinbangDlg.xml";
    static constexpr uint16_t MSG_USE_ITEM_REQ = 7000;
    static constexpr uint16_t MSG_GROW_TASK_REQ = 7021, MSG_GROW_TASK_ACK = 7022;
    static constexpr uint16_t MSG_COMPLETE_REQ = 7023, MSG_COMPLETE_ACK = 7024;
    static constexpr uint16_t MSG_BUY_EXTRA_REQ = 7025, MSG_BUY_EXTRA_ACK = 7026;
    static constexpr uint16_t MSG_UPGRADE_REQ = 7027, MSG_UPGRADE_ACK = 7028;
    static constexpr uint16_t MSG_TASK_LIST_REQ = 7029, MSG_TASK_LIST_ACK = 7030;
    static constexpr uint16_t MSG_WING_INFO_REQ = 7031, MSG_WING_INFO_ACK = 7032;
    static constexpr uint16_t MSG_WING_LEVEL_REQ = 7033, MSG_WING_LEVEL_ACK = 7034;
    static constexpr int MAX_WINGS = 6;
    static constexpr int ROWS = 5;
    static constexpr int LEVEL_TASKS = 10;
    static constexpr int EXTRA_TASKS = 3;
    static constexpr int32_t ALL_TASKS = 13;
    static constexpr uint32_t kEffectMs = 1500;

    CChibangDlg();
    ~CChibangDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    void OnNextButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBackButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnServerNowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnServerNow1Click(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTaskRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnImmediacyButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnUpButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);

    // The rows for scroll position p (0-5; others are ignored).
    void ShowTaskRows(int32_t position);

    bool OnLevelTab() const { return m_bLevelTab != 0; }
    int32_t GetLevel() const { return m_nLevel; }
    int32_t GetWingIndex() const { return m_nWing; }
    int32_t GetWingCount() const { return static_cast<int32_t>(m_wings.size()); }
    int32_t GetTaskCount() const { return m_nTaskCount; }
    int32_t GetSelectedTask() const { return m_nSelected; }
    bool IsEffectRunning() const { return m_bEffectRunning != 0; }

private:
    void OnWingInfoAck(plat::CMsg& msg);
    void OnGrowTaskAck(plat::CMsg& msg);
    void OnWingLevelAck(plat::CMsg& msg);
    void OnTaskListAck(plat::CMsg& msg);
    void OnCompleteAck(plat::CMsg& msg);
    void OnBuyExtraAck(plat::CMsg& msg);
    void OnUpgradeAck(plat::CMsg& msg);
    void SendForWing(uint16_t id, int32_t extra = -1);
    // A paid task request for the wing shown: bought (7025) or completed (7023) once, through the
    // security password, the rows and the page turn locked until its answer.
    struct WingTask;
    void SendPaidTask(CPaidRequest<WingTask>& kind, uint16_t id, WingTask task);
    // The answers to the questions: `asked` is the wing and the task the question named.
    void OnBuyTaskAnswer(int answer, WingTask asked);
    void OnCompleteTaskAnswer(int answer, WingTask asked);
    void OnCompleteAllAnswer(int answer, WingTask asked);
    bool Paying() { return m_buyExtra.IsPending() || m_complete.IsPending(); }
    void ApplyTab(bool levelTab);
    void ClearTaskRows();
    void EmptyRow(int row);
    void DisableRows();
    void Page();
    uint32_t CurrentWing() const;

    uint8_t m_bLevelTab = 1;
    int32_t m_nLevel = 0;
    int32_t m_nWing = 0;
    int32_t m_nSelected = 0;
    int32_t m_nTaskCount = 0;
    int32_t m_nBaseItem = 0;
    std::array<int32_t, LEVEL_TASKS + EXTRA_TASKS> m_states{};
    std::vector<uint32_t> m_wings;
    C3DEft m_effect;
    uint8_t m_bEffectRunning = 0;
    uint32_t m_nEffectStart = 0;
    // What a paid task request was confirmed for: the wing and the task.
    struct WingTask {
        uint32_t wing;
        int32_t task;
    };
    static CPaidRequestBase::LockFn LockTaskControls();
    CPaidRequest<WingTask> m_buyExtra{LockTaskControls()};
    CPaidRequest<WingTask> m_complete{LockTaskControls()};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
