#include "state/hall/HallCohabitDialogs.h"

#include "dialog/invite/CohabitDlgs.h"
#include "state/hall/HallDialogSlot.h"
#include "system/RuntimeLog.h"

CHallCohabitDialogs::~CHallCohabitDialogs() { Delete(); }

void CHallCohabitDialogs::OpenChooser() {
    HallDelete(m_pChooser);
    m_pChooser = new CCreateCohabitionDlg();
}

void CHallCohabitDialogs::Drive() {
    if (m_pChooser) {
        m_pChooser->Process();
        if (m_pChooser->IsClosed()) {
            const bool invite = m_pChooser->InviteChosen();
            const bool search = m_pChooser->SearchChosen();
            HallDelete(m_pChooser);
            if (invite) {
                HallDelete(m_pInvitation);
                m_pInvitation = new CCohabitInvitDlg();
            } else if (search && !m_bSearchLogged) {
                m_bSearchLogged = 1;
                LOG_WARNING("CStateCommunityHall", "CSearchRoommateDlg is not part of this program");
            }
        }
    }
    HallDrive(m_pInvitation);
}

void CHallCohabitDialogs::Offer(plat::CMsg& msg) {
    if (!m_pInvitation) return;
    msg.Clear();
    m_pInvitation->OnMessage(msg);
}

void CHallCohabitDialogs::Delete() {
    HallDelete(m_pChooser);
    HallDelete(m_pInvitation);
}
