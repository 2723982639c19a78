// Buying the agency's satisfaction with M coins: three offers, one chosen, and a button that asks
// for confirmation before the purchase goes out. The screen handles the server's answer.
#pragma once

#include <cstdint>
#include <memory>

#include "MsgMapDlg.h"
#include "PaidRequest.h"

namespace Ctl2D {
class CCtlElement;
}

class CApproveDlg final : public CMsgMapDlg {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\ApproveDlg\\ApproveDlg.xml";
    static constexpr uint16_t MSG_SATISFY2_REQ = 63092;
    static constexpr uint16_t MSG_SATISFY2_ACK = 63093;
    static constexpr int OFFERS = 3;

    ~CApproveDlg() override = default;

    void RegisterHandlers() override;
    void CreateLayout() override;
    void Update() override;

    uint32_t GetChoice() const { return m_nChoice; }

private:
    void OnOffer(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAccept(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The screen applies the answer; here it only ends the wait.
    void OnPurchaseAnswered(plat::CMsg& msg);

    uint32_t m_nChoice = 0;
    // The confirmation answers only while the dialog lives.
    std::shared_ptr<int> m_boxOwner = std::make_shared<int>(0);
    // The purchase spends M coins: the offer confirmed, Accept locked until the answer.
    CPaidRequest<uint8_t> m_purchase{CPaidRequestBase::LockControls({"Btn_ApproveAccept"})};
};
