/*
 * Builds the notice's screen from its layout, binds OK to the base class's close handler, and
 * closes the screen again on destruction.
 */
#include "dialog/global/TheBossDlg.h"

#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"

CTheBossDlg::~CTheBossDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CTheBossDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    BindClick<CDlgBase>("TheBossDlg_Btn_OK", this, &CDlgBase::OnCloseClick);
}
