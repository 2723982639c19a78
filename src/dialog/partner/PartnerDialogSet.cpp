/*
 * Opens one of the two partner dialogs in a slot set. Both ways of opening run the owner's hook
 * and empty the slots before the new dialog is constructed, because a partner dialog's destructor
 * closes the dialog screen and would otherwise take down its successor's.
 */
#include "dialog/partner/PartnerDialogSet.h"

#include "DlgBase.h"
#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "dialog/partner/PartnerDlg.h"
#include "dialog/partner/PartnerInfoDlg.h"

void CPartnerDialogSet::OpenForTeam() {
    const CPartnerMgr* partners = CPartnerMgr::Instance();
    // OpenTeam runs the hook itself, so returning here keeps it from running twice.
    if (partners && partners->HasTeam()) return OpenTeam();
    if (m_beforeOpen) m_beforeOpen();
    m_slots.Clear();
    m_slots.Replace(CREATE, new CPartnerDlg());
}

void CPartnerDialogSet::OpenTeam() {
    // The two share the one dialog layer.
    if (m_beforeOpen) m_beforeOpen();
    m_slots.Clear();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ClearTips();
    m_slots.Replace(TEAM, new CPartnerInfoDlg());
}

void CPartnerDialogSet::OnPartnerClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (CDlgBase::IsPress(code)) OpenForTeam();
}

void CPartnerDialogSet::OnTeamClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (CDlgBase::IsPress(code)) OpenTeam();
}

void CPartnerDialogSet::Drive() {
    m_slots.Drive([](size_t slot, CDlgBase&) {
        // The prize rows' tooltips belong to the dialog that goes now.
        if (slot == TEAM)
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ClearTips();
    });
}
