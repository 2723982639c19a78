/*
 * Turns the chooser's answer into the next dialog: Drive steps the chooser and, once it has
 * closed, opens the invitation or the search in its place. Offer passes messages to those two and
 * leaves the chooser out.
 */
#include "state/hall/HallCohabitDialogs.h"

#include "dialog/cohabit/SearchRoommateDlg.h"
#include "dialog/invite/CohabitDlgs.h"
#include "state/hall/HallDialogSlot.h"

CHallCohabitDialogs::~CHallCohabitDialogs() { Delete(); }

void CHallCohabitDialogs::OpenChooser() {
    HallDelete(m_pChooser);
    m_pChooser = new CCreateCohabitionDlg();
}

void CHallCohabitDialogs::Drive() {
    if (m_pChooser) {
        m_pChooser->Process();
        if (m_pChooser->IsClosed()) {
            // Both answers are read before HallDelete, which frees the chooser and nulls its
            // pointer.
            const bool invite = m_pChooser->InviteChosen();
            const bool search = m_pChooser->SearchChosen();
            HallDelete(m_pChooser);
            if (invite) {
                HallDelete(m_pInvitation);
                m_pInvitation = new CCohabitInvitDlg();
            } else if (search) {
                HallDelete(m_pSearch);
                m_pSearch = new CSearchRoommateDlg();
            }
        }
    }
    // A dialog opened above gets its first Process in this same call.
    HallDrive(m_pInvitation);
    HallDrive(m_pSearch);
}

void CHallCohabitDialogs::Offer(plat::CMsg& msg) {
    for (CDlgBase* dialog : {static_cast<CDlgBase*>(m_pInvitation), static_cast<CDlgBase*>(m_pSearch)}) {
        if (!dialog) continue;
        msg.Clear();
        dialog->OnMessage(msg);
    }
}

void CHallCohabitDialogs::Delete() {
    HallDelete(m_pChooser);
    HallDelete(m_pInvitation);
    HallDelete(m_pSearch);
}
