/*
 * Shows the help screen and, on OK, goes on to the security password question. Create hides the
 * second picture and both page buttons; OnPageClick, bound to those buttons, swaps the two
 * pictures.
 */
#include "dialog/global/LobbyselHelpDlg.h"

#include <string>

#include "2DControl/CtlBase.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/SecurityPassword.h"
#include "system/PackTable.h"

CLobbyselHelpDlg::CLobbyselHelpDlg() { SetEffectFlags(true, true, true); }

CLobbyselHelpDlg::~CLobbyselHelpDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CLobbyselHelpDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    m_pCloseControl = BindClick("ButtonOK", this, &CLobbyselHelpDlg::OnOK);
    HideControl("CheckMoveUpHelp");
    HideControl("Pic2");
    for (const char* page : {"Pic1Btn", "Pic2Btn"}) {
        BindClick(page, this, &CLobbyselHelpDlg::OnPageClick);
        HideControl(page);
    }
}

void CLobbyselHelpDlg::OnOK(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    Close();
    // The question whether to switch the password check on waited for the help.
    CSecurityPassword* security = CSecurityPassword::GetInstance();
    // The pending mark is set before PromptEnable runs. Only this handler raises the question;
    // RequestClose just closes the dialog.
    security->m_bAskPending = 1;
    security->PromptEnable();
}

void CLobbyselHelpDlg::OnPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || source == nullptr) return;
    // Any bound button other than Pic1Btn selects the second picture, so each click leaves exactly
    // one of the two shown.
    const bool first = source->GetName() == "Pic1Btn";
    ShowControl("Pic1", first);
    ShowControl("Pic2", !first);
}
