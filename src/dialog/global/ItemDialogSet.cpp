/*
 * Owns at most one dialog per slot of m_dialogs and looks after it from opening to deletion. The
 * Open methods call the owner's hook and then fill the slot; Drive processes the open dialogs,
 * deletes those that have closed and acts on the choice that two of them leave in CDlgResult.
 * RequestClose only asks a dialog to close, and the dialog keeps its slot until Drive finds it
 * closed.
 */
#include "dialog/global/ItemDialogSet.h"

#include "DlgBase.h"
#include "DlgResult.h"
#include "data/PlayerMgr.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "2DControl/CtlElement.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/bangle/BangleSystemShowDlg.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/global/BabyInfoDlg.h"
#include "dialog/global/CertificateDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/vip/VipSystemDlg.h"

CDlgBase* NewCertificateDialog(const std::string& name, int32_t gender) {
    if (CPlayerMgr* players = CPlayerMgr::Instance()) {
        // The certificate dialog is made without arguments, so the name and kind are left in the
        // player manager before it is constructed.
        players->certificateName = name;
        players->certificateKind = gender;
    }
    return new CCertificateDlg();
}

CDlgBase* NewTargetVipDialog() { return TargetPlayerKnown() ? new CVipSystemDlg() : nullptr; }

CDlgBase* NewTargetBangleShow() { return TargetPlayerKnown() ? new CBangleSystemShowDlg() : nullptr; }

void CItemDialogSet::Replace(Which which, CDlgBase* dialog) {
    // The new dialog comes in as an argument and is therefore already built when the old one is
    // deleted here. A null argument just empties the slot.
    delete m_dialogs[which];
    m_dialogs[which] = dialog;
}

void CItemDialogSet::OpenMail(const std::string& receiver) {
    // The open mailbox goes before the new one is made.
    BeforeOpen();
    Replace(MAIL, nullptr);
    m_dialogs[MAIL] = NewMailDlg(receiver);
}

void CItemDialogSet::OpenBabyInfo() {
    // Returns before the hook runs, so asking for a dialog that is already open leaves the owner's
    // other dialogs alone.
    if (m_dialogs[BABY_INFO]) return;
    BeforeOpen();
    m_dialogs[BABY_INFO] = new CBabyInfoDlg();
}

void CItemDialogSet::OpenCertificate(const std::string& name, int32_t gender) {
    BeforeOpen();
    Replace(CERTIFICATE, NewCertificateDialog(name, gender));
}

void CItemDialogSet::OpenVip() {
    // Tested before the hook, so an unknown target neither disturbs the owner's other dialogs nor
    // empties the slot.
    if (!TargetPlayerKnown()) return;
    BeforeOpen();
    Replace(VIP, NewTargetVipDialog());
}

void CItemDialogSet::OpenBangleShow() {
    if (!TargetPlayerKnown()) return;
    BeforeOpen();
    Replace(BANGLE_SHOW, NewTargetBangleShow());
}

void CItemDialogSet::OpenLoveHouseInfo(const std::string& name) {
    BeforeOpen();
    Replace(LOVE_HOUSE, new CCohabitHouseInfoDlg(name));
}

void CItemDialogSet::OpenItemBag() {
    if (m_dialogs[ITEM_BAG]) return;
    BeforeOpen();
    m_dialogs[ITEM_BAG] = new CItemDlg();
}

void CItemDialogSet::OnItemBagClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenItemBag();
}

void CItemDialogSet::OpenPetInfo() {
    if (m_dialogs[PET_INFO]) return;
    BeforeOpen();
    m_dialogs[PET_INFO] = new CPetInfoDlg();
}

void CItemDialogSet::OnPetInfoClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenPetInfo();
}

void CItemDialogSet::Drive() {
    for (int which = 0; which < COUNT; ++which) {
        CDlgBase*& dialog = m_dialogs[which];
        if (!dialog) continue;
        dialog->Process();
        if (!dialog->IsClosed()) continue;
        delete dialog;
        dialog = nullptr;
        // A VIP dialog or a bangle display that closes with its own choice left behind opens a new
        // one, which closes the bag.
        CDlgResult* result = CDlgResult::Instance();
        if (which == VIP && result && result->m_nResult == 14) {
            // Reset first, so that one choice is not acted on twice. The new dialog lands in the
            // slot just emptied and is first processed by the next Drive, as the loop has moved
            // on.
            result->m_nResult = 0;
            Replace(ITEM_BAG, nullptr);
            OpenVip();
        } else if (which == BANGLE_SHOW && result && result->m_nResult == CBangleSystemShowDlg::CHOICE_CODE) {
            result->m_nResult = 0;
            Replace(ITEM_BAG, nullptr);
            OpenBangleShow();
        }
    }
}

void CItemDialogSet::Offer(plat::CMsg& msg) {
    for (CDlgBase* dialog : m_dialogs) {
        if (!dialog) continue;
        msg.Clear();
        dialog->OnMessage(msg);
    }
}

void CItemDialogSet::Clear() {
    for (CDlgBase*& dialog : m_dialogs) {
        delete dialog;
        dialog = nullptr;
    }
}

bool CItemDialogSet::RequestClose() {
    for (CDlgBase* dialog : m_dialogs) {
        if (!dialog) continue;
        // One dialog is asked per call, in the order of Which: with mail and VIP both open, the
        // mail dialog is asked first.
        dialog->RequestClose();
        return true;
    }
    return false;
}

bool CItemDialogSet::AnyOpen() const {
    for (const CDlgBase* dialog : m_dialogs)
        if (dialog) return true;
    return false;
}
