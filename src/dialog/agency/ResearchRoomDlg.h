// The research room: the agency's technologies with the room level each next level needs, one
// research at a time for M coins with its countdown, speed-up and cancel, and the room's own level
// with the shared upgrade panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MsgMapDlg.h"
#include "PaidRequest.h"
#include "dialog/agency/FacilityUpgrade.h"
#include "dialog/agency/SpeedUpPanel.h"

namespace Ctl2D {
class CCtlElement;
class CCtlReportList;
}  // namespace Ctl2D

// One technology level of "TechnologyInfo.txt".
struct TechnologyRow {
    std::string name;
    int32_t roomLevel = 0;  // its low byte is the level needed
    int32_t price = 0;      // M coins
    int32_t seconds = 0;
};

class CResearchRoomDlg final : public CMsgMapDlg {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\ResearchRoomDlg\\ResearchRoomDlg.xml";
    static constexpr const char* kPictureFolder = "DodozStarDialog\\ResearchRoomDlg\\";
    static constexpr uint16_t MSG_RESEARCH_REQ = 63031;
    static constexpr uint16_t MSG_RESEARCH_ACK = 63032;
    static constexpr uint16_t MSG_RESEARCH_SPEED_UP_REQ = 63033;
    static constexpr uint16_t MSG_RESEARCH_DONE_ACK = 63034;
    static constexpr uint16_t MSG_CANCEL_REQ = 63078;
    static constexpr uint16_t MSG_CANCEL_ACK = 63079;
    static constexpr uint32_t kOpenColour = 0xFF7D4E1Du;
    static constexpr uint32_t kGreyColour = 0xFFC0C0C0u;

    // "TechnologyInfo.txt": name, room level, price, seconds a line; bad lines are logged and left out.
    static std::vector<TechnologyRow> ParseTechnologyInfo(std::string_view text);
    // The first decimal number in a row name (0 without one).
    static uint32_t LevelInName(const std::string& name);
    // Column 2: "需要 5级研发室" below 10, "需要12级研发室" from 10.
    static std::string NeededText(int32_t level);

    CResearchRoomDlg();
    ~CResearchRoomDlg() override;

    void RegisterHandlers() override;
    void CreateLayout() override;
    void Update() override;

    CFacilityUpgrade* GetUpgrade() const { return m_pUpgrade.get(); }
    uint8_t GetSpeedUpTarget() const { return m_nSpeedUpTarget; }

private:
    Ctl2D::CCtlReportList* List() const;
    // The next-level row of technology entry `entry` (from 0); null past the tables.
    const TechnologyRow* NextRow(int32_t entry) const;
    bool HasNextLevel(int32_t entry) const;
    static bool IsPlaceholder(int32_t entry) { return entry == 6 || entry == 8; }
    void FillRow(int32_t entry);
    void ShowDetails(int32_t entry);
    void ClearRunning();
    void ShowRunning(int32_t entry);
    int32_t Running() const;
    void SetRunning(int32_t technology);
    void OnSelect(Ctl2D::CCtlElement* source, int32_t row);
    void OnResearch(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOpenUpgradeSpeedUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOpenResearchSpeedUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSpeedUpRow(int32_t row);
    void OnResearchAck(plat::CMsg& msg);
    void OnCancelAck(plat::CMsg& msg);
    void OnResearchEnded(plat::CMsg& msg);
    void OnUpgradeMessage(plat::CMsg& msg);
    void OnResearchSpeedUpAck(plat::CMsg& msg);

    CFacilityUpgrade::Rows m_roomRows;
    std::vector<TechnologyRow> m_techRows;
    std::unique_ptr<CSpeedUpPanel> m_pSpeedUp;
    std::unique_ptr<CFacilityUpgrade> m_pUpgrade;
    uint8_t m_nSpeedUpTarget = 0;
    std::shared_ptr<int> m_boxOwner = std::make_shared<int>(0);
    // Both spend M coins: a research, for the list entry the player confirmed, and its speed-up.
    CPaidRequest<int32_t> m_research{CPaidRequestBase::LockControls({"ResearchAndDevelopment"})};
    CPaidRequest<bool> m_researchSpeedUp{CPaidRequestBase::LockControls({"SpeedUp", "Cancel"})};
};
