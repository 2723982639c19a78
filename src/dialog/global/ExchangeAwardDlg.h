// The award exchange: the player's accepted daily tasks with a hand-in button each, the stars and
// hearts the tasks gave, and the award list of the player's gender four at a time, each award
// exchanged for stars and hearts and sent by mail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "data/GenderOptionList.h"
#include "data/TaskState.h"

namespace Ctl2D {
class CCtlElement;
}

class CExchangeAwardDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "DailyTaskDlg\\ExchangeAward.xml";
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000, MSG_USER_INFO_ACK = 2001;
    static constexpr uint16_t MSG_DAILY_TASK_REQ = 12102;
    static constexpr uint16_t MSG_SUBMIT_REQ = 12106, MSG_SUBMIT_ACK = 12107;
    static constexpr uint16_t MSG_EXCHANGE_REQ = 12108, MSG_EXCHANGE_ACK = 12109;
    static constexpr int TASK_ROWS = 3;
    static constexpr int SLOTS = 4;
    // A task text this long scrolls in its row.
    static constexpr size_t LONG_TASK_TEXT = 42;

    CExchangeAwardDlg();
    ~CExchangeAwardDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    // The scroll bar's last position for a list of `count` awards (two awards a step).
    static int32_t ScrollEnd(size_t count);
    // The validity text of an award: days, or else uses.
    static std::string ValidityText(const AwardRecord& award);

    const std::vector<AwardRecord>& GetAwards() const { return m_awards; }
    int32_t GetPosition() const { return m_nPosition; }
    // Fills the four slots from list position `position` (the scroll bar's report).
    void ShowAwards(int32_t position);

private:
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnTaskSubmit(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnExchange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStyleButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStylePicked(Ctl2D::CCtlElement* source, int32_t row);
    void OnNoticeOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSubmitAck(plat::CMsg& msg);
    void OnExchangeAck(plat::CMsg& msg);
    void ShowTaskRows();
    void ShowCounts();

    std::vector<AwardRecord> m_awards;
    std::vector<TaskSlot> m_tasks;  // the accepted ones, in record order
    int32_t m_nPosition = 0;
    int m_nSubmittedRow = -1;
};
