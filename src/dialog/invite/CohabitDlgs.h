// Starting a shared love house from the hall: the chooser (invite a housemate, search for
// roommates, close) and the invitation, which lists the players in the hall on four tabs
// (everybody, friends, family, the own partner), takes a house type 1-3 and, once confirmed,
// sends the invitation. The server's answer goes to the hall.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "DlgBase.h"
#include "dialog/invite/HallPlayerList.h"

namespace Ctl2D {
class CCtlElement;
class CCtlReportList;
}  // namespace Ctl2D

class CCreateCohabitionDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "CohabitDlg\\CohabitCreateDlg\\createcohabition.xml";

    CCreateCohabitionDlg();
    ~CCreateCohabitionDlg() override;

    void Create() override;

    void OnInviteButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCollectButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    bool InviteChosen() const { return m_bInvite != 0; }
    bool SearchChosen() const { return m_bSearch != 0; }

private:
    uint8_t m_bInvite = 0;
    uint8_t m_bSearch = 0;
};

class CCohabitInvitDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "CohabitDlg\\CohabitInvitDlg\\CohabitInvitDlg.xml";
    static constexpr uint16_t MSG_COHABIT_CREATE_REQ = 13000;
    static constexpr int TABS = 4;

    CCohabitInvitDlg();
    ~CCohabitInvitDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

    void OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHouseTypeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRowClick(Ctl2D::CCtlElement* source, int32_t row);
    void OnRowEvent(Ctl2D::CCtlElement* source, int32_t row);
    void OnInviteAnswer(int answer);

    const std::string& GetTarget() const { return m_strTarget; }
    int32_t GetHouseType() const { return m_nHouseType; }
    // The ticked tab (0 everybody, 1 friends, 2 family, 3 partner), -1 for none.
    int32_t GetTab() const;

private:
    void FillLists();
    void AddRow(Ctl2D::CCtlReportList& list, const CPlayerInfo& player);
    void ShowTab(int32_t tab);
    Ctl2D::CCtlReportList* TickedList() const;
    // Looked up when used: a screen that replaced this one must not leave a stale pointer behind.
    static Ctl2D::CCtlReportList* List(int32_t tab);

    std::string m_strTarget;
    int32_t m_nHouseType = 1;
    CHallPlayerList m_players;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
