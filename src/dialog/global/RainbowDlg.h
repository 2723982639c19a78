// The rainbow task dialog: the seven colour cups, the transform page where a colour is drawn
// (free, for G coins or for M coins), the two mission pages of the twenty sub-tasks with the paid
// fast completion, the completed page and the cool-down countdown. The task itself lives in the
// player manager; the dialog shows it, sends the requests and stores the answers there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "platform/net/Msg.h"

class CRainbowDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "RainbowDlg\\RainbowDlg.xml";
    enum : uint16_t {
        MSG_INFO_REQ = 63300,
        MSG_ACCEPT_REQ = 63302,
        MSG_ACCEPT_ACK = 63303,
        MSG_SUBMIT_REQ = 63304,
        MSG_SUBMIT_ACK = 63305,
        MSG_RESET_REQ = 63306,
        MSG_RESET_ACK = 63307,
        MSG_REFRESH_REQ = 63308,
        MSG_REFRESH_ACK = 63309,
        MSG_COOL_REQ = 63310,
        MSG_COOL_ACK = 63311,
        MSG_KEEP_REQ = 63312,
        MSG_KEEP_ACK = 63313,
        MSG_TASK_INFO_REQ = 63314,
        MSG_TASK_INFO_ACK = 63315,
        MSG_BALANCE_REQ = 2086,
    };
    static constexpr int kColours = 7;
    static constexpr uint8_t kSubTasks = 20;

    CRainbowDlg();
    ~CRainbowDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    // "00:m:s" of the cool-down left at `now`; `running` tells whether it still counts.
    static std::string CountdownText(uint32_t start, uint32_t minutes, uint32_t now, bool& running);
    bool IsCountdownRunning() const { return m_bCountdown != 0; }

private:
    void OnBtnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRefreshKind(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnTransform(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnSubmit(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnKeep(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnAccept(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnReset(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnSkipCoolDown(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFastCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnFast(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSubmitConfirm(bool fast);

    void RefreshAll();
    void ShowCups();
    void ShowNextCups();
    void ShowPage();
    void ShowCountdown();
    void ShowChance();
    // A yes/no question; `send` runs on "yes" while the dialog lives.
    void Ask(const std::string& text, void (CRainbowDlg::*send)());
    void Ask(const std::string& text, std::function<void()> send);
    void SendRefresh();
    void SendKeep();
    void SendReset();
    void SendCool();

    void OnAcceptAck(plat::CMsg& msg);
    void OnSubmitAck(plat::CMsg& msg);
    void OnResetAck(plat::CMsg& msg);
    void OnRefreshAck(plat::CMsg& msg);
    void OnCoolAck(plat::CMsg& msg);
    void OnKeepAck(plat::CMsg& msg);
    void OnTaskInfoAck(plat::CMsg& msg);

    uint8_t m_bFast = 0;
    uint8_t m_bCountdown = 0;
    // Colour index to the name of its cup, current-cup and next-cup picture; a colour the layout
    // has no control for is left out.
    std::map<int, std::string> m_cups;
    std::map<int, std::string> m_nowCups;
    std::map<int, std::string> m_nextCups;
    // The paid requests (M or G coins): each sent once through the security password, the task's
    // buttons locked until its answer. The draw keeps the pay mode it was confirmed for.
    static CPaidRequestBase::LockFn LockTaskButtons();
    bool Paying();
    CPaidRequest<uint32_t> m_refresh{LockTaskButtons()};
    CPaidRequest<uint8_t> m_fastSubmit{LockTaskButtons()};
    CPaidRequest<bool> m_reset{LockTaskButtons()};
    CPaidRequest<bool> m_cool{LockTaskButtons()};
    CPaidRequest<bool> m_keep{LockTaskButtons()};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
