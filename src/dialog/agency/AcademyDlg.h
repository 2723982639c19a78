// The star academy: idle stars picked from the agency's list study in the normal classroom (star
// coins, up to the academy's cap) or the efficient one (M coins, half as much again an hour, up to
// the top academy's cap); studying stars show their time left and what they gained, and can be
// stopped; the academy's own level has the shared upgrade panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MsgMapDlg.h"
#include "PaidRequest.h"
#include "dialog/agency/FacilityUpgrade.h"
#include "dialog/agency/SpeedUpPanel.h"

struct CStarInfo;
namespace Ctl2D {
class CCtlElement;
class CCtlReportList;
}  // namespace Ctl2D

class CAcademyDlg final : public CMsgMapDlg {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\AcademyDlg\\AcademyDlg.xml";
    static constexpr uint16_t MSG_STUDY_REQ = 63023;
    static constexpr uint16_t MSG_STUDY_ACK = 63024;
    static constexpr uint16_t MSG_STOP_REQ = 63039;
    static constexpr uint16_t MSG_STOP_ACK = 63040;
    static constexpr uint16_t MSG_STOP_ALL_REQ = 63041;
    static constexpr uint16_t MSG_STOP_ALL_ACK = 63042;
    static constexpr int32_t NORMAL = 0, EFFICIENT = 1;

    // Experience an hour for a star level's base gain and the technology's percent.
    static uint32_t GainPerHour(int32_t kind, int32_t base, int32_t technologyPercent);
    static int32_t HourLimit(int32_t kind) { return kind == EFFICIENT ? 24 : 10; }

    CAcademyDlg();
    ~CAcademyDlg() override;

    void RegisterHandlers() override;
    void CreateLayout() override;
    void Update() override;

    int32_t GetClassroomKind() const { return m_nKind; }
    int32_t GetHours() const { return m_nHours; }
    CFacilityUpgrade* GetUpgrade() const { return m_pUpgrade.get(); }

private:
    Ctl2D::CCtlReportList* List(const char* name) const;
    CStarInfo* StarOfRow(const char* list, int32_t row, int32_t column) const;
    int32_t Progress(const CStarInfo& star, uint32_t gained) const;
    void FillList();
    void FillClassroomFigures();
    void EnableClassrooms(bool enable);
    void OnSelect(Ctl2D::CCtlElement* source, int32_t row);
    void OnSelectAll(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClassroom(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHours(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStudy(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClassroomClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStop(Ctl2D::CCtlElement* source, uint32_t line);
    void OnStopAll(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOpenSpeedUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void CloseClassroom();
    void OnStudyAck(plat::CMsg& msg);
    void OnStopAck(plat::CMsg& msg);
    void OnStopAllAck(plat::CMsg& msg);
    void OnStudyEnded(plat::CMsg& msg);
    void OnUpgradeMessage(plat::CMsg& msg);
    // The stop answers' (name, experience) pairs, applied once read whole.
    void EndStudies(const std::vector<std::pair<std::string, uint32_t>>& ended);

    // What the player sent to study: the classroom, the hours and the stars of the classroom list.
    struct StudyChoice {
        int32_t kind = NORMAL;
        int32_t hours = 1;
        std::vector<std::string> names;
    };

    int32_t m_nKind = NORMAL;
    int32_t m_nHours = 1;
    int32_t m_nStopRow = -1;
    CFacilityUpgrade::Rows m_rows;
    std::unique_ptr<CSpeedUpPanel> m_pSpeedUp;
    std::unique_ptr<CFacilityUpgrade> m_pUpgrade;
    std::shared_ptr<int> m_boxOwner = std::make_shared<int>(0);
    // A study spends star coins or M coins; the classroom window stays locked until its answer.
    CPaidRequest<StudyChoice> m_study{CPaidRequestBase::LockControls({"WinClassroom"})};
};
