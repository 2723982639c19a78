// The room's invitation dialog: the players standing in the channel's hall in three lists
// (everybody, friends, family) and "Invite" for the one picked on the current tab. The server
// answers only a refusal.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "dialog/invite/HallPlayerList.h"

namespace Ctl2D {
class CCtlElement;
class CCtlReportList;
class CCtlTab;
}  // namespace Ctl2D

class CInviteDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "InviteDlg\\InviteDlg.xml";
    static constexpr uint16_t MSG_INVITE_REQ = 2057;
    static constexpr uint16_t MSG_INVITE_ACK = 2119;
    static constexpr size_t kNameBytes = 16;

    CInviteDlg();
    ~CInviteDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    void OnInviteButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    const CHallPlayerList& Players() const { return m_players; }

private:
    void FillLists();
    void AddRow(Ctl2D::CCtlReportList& list, const CPlayerInfo& player);
    void OnInviteAck(plat::CMsg& msg);
    void EnableCloseButtons(bool enabled);
    // Looked up when used: a screen that replaced this one must not leave a stale pointer behind.
    static Ctl2D::CCtlReportList* List(size_t tab);

    CHallPlayerList m_players;
};
