// The star scout: four candidate stars a report, each with its avatar, attributes and growth and a
// sign button; a free report when the interval runs out or a paid one at once; and the scout's own
// level with the shared upgrade panel.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "dialog/agency/FacilityUpgrade.h"
#include "dialog/agency/SpeedUpPanel.h"
#include "store/DodozStarMgr.h"

namespace Ctl2D {
class CCtlElement;
class CCtlLabel;
}  // namespace Ctl2D

class CDetectorDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\DetectorDlg\\DetectorDlg.xml";
    static constexpr uint16_t MSG_DETECT_REQ = 63007;
    static constexpr uint16_t MSG_DETECT_ACK = 63008;
    static constexpr uint16_t MSG_SIGN_REQ = 63009;
    static constexpr uint16_t MSG_SIGN_ACK = 63010;
    static constexpr uint16_t MSG_REFRESH_REQ = 63011;
    static constexpr uint16_t MSG_REFRESH_ACK = 63012;
    static constexpr int SLOTS = 4;
    static constexpr uint32_t SIGN_PRICE = 200;
    static constexpr const char* kPaidQuestion = "需要花费200M币，可立即查看新一轮星探的汇报情况，确定？取消？";

    CDetectorDlg();
    ~CDetectorDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;

    const CStarInfo* GetCandidate(int slot) const;
    // A slot's name label (the dialog's own, not the screen's label of that name).
    const Ctl2D::CCtlLabel* GetSlotName(int slot) const { return slot >= 0 && slot < SLOTS ? m_slotNames[slot] : nullptr; }
    CFacilityUpgrade* GetUpgrade() const { return m_pUpgrade.get(); }
    CSpeedUpPanel* GetSpeedUpPanel() const { return m_pSpeedUp.get(); }

private:
    // One candidate off the wire; false when the message is too short for it.
    static bool ReadCandidate(plat::CMsg& msg, CStarInfo& star);
    // Four candidates, read whole before any replaces the shown ones.
    static bool ReadReport(plat::CMsg& msg, std::map<int, std::unique_ptr<CStarInfo>>& report);
    void OnDetectAck(plat::CMsg& msg);
    void OnSignAck(plat::CMsg& msg);
    void OnRefreshAck(plat::CMsg& msg);
    void Redraw();
    // The sign buttons: a held star cannot be signed, and none while a signing is out.
    void EnableSignButtons();
    void OnSign(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSubmit(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOpenSpeedUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReportDue(const char* key);
    void SendRefresh(uint32_t paid);

    Ctl2D::CCtlLabel* m_slotNames[SLOTS] = {};
    std::map<int, std::unique_ptr<CStarInfo>> m_candidates;
    uint32_t m_nReportValue = 0;
    uint32_t m_nNextReport = 0;
    std::unique_ptr<CSpeedUpPanel> m_pSpeedUp;
    std::unique_ptr<CFacilityUpgrade> m_pUpgrade;
    // Columns 3 and 4 of the scout table beyond the upgrade's three.
    CFacilityUpgrade::Rows m_rows;
    std::shared_ptr<int> m_boxOwner = std::make_shared<int>(0);
    // Signing spends 200 M coins: the name of the star the player signed.
    CPaidRequest<std::string> m_sign{CPaidRequestBase::LockControls({"Buy_0", "Buy_1", "Buy_2", "Buy_3"})};
    // A report bought at once for M coins.
    CPaidRequest<bool> m_paidReport{CPaidRequestBase::LockControls({"Submit"})};
};
