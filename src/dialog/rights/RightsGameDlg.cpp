/*
 * Opens the servant game panel: it creates the screen from the layout, binds the game's controls
 * to it and asks the server for the game info, whose answer reaches m_game through OnMessage.
 */
#include "dialog/rights/RightsGameDlg.h"

#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"

CRightsGameDlg::CRightsGameDlg() { SetEffectFlags(true, true, false); }

CRightsGameDlg::~CRightsGameDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CRightsGameDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Without a UI manager nothing is bound and no request is sent.
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_pCloseControl = BindClick("CloseBT", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    m_game.Bind();
    SendToServer(plat::CMsg(rights_game::MSG_INFO_REQ), 0);
}
