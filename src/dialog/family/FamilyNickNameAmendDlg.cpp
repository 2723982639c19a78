/*
 * Shows a window with one text box and sends the typed title for m_member to the server. The
 * constructor loads the pictures and the destructor unloads them, Create builds the screen and
 * binds the two buttons, and either button closes the dialog; no answer is handled here.
 */
#include "dialog/family/FamilyNickNameAmendDlg.h"

#include <utility>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

CFamilyNickNameAmendDlg::CFamilyNickNameAmendDlg(std::string member) : m_member(std::move(member)) {
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics(kPictures, 0);
}

CFamilyNickNameAmendDlg::~CFamilyNickNameAmendDlg() {
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(kPictures);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CFamilyNickNameAmendDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    ShowControl("WinMain", true);
    for (auto [name, method] : {std::pair{"save", &CFamilyNickNameAmendDlg::OnSave},
                                std::pair{"cancel", &CFamilyNickNameAmendDlg::OnCancel}})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(BindClick(name, this, method))) {
            button->m_bHoverSoundOn = 1;
            button->m_bCommandSoundOn = 0;
        }
    // The box starts empty and focused, so typing can begin without a click.
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("amend"))) {
        edit->SetText("");
        Ctl2D::SetFocusedEdit(edit);
    }
}

// The title goes as typed: its length is the server's rule, which answers a wrong one.
void CFamilyNickNameAmendDlg::OnSave(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("amend"));
    // The member goes before the title, and a missing box sends an empty title. The text is read
    // before Close ends the dialog.
    CMsg request(MSG_TITLE_REQ);
    request << m_member << (edit ? edit->GetText() : std::string());
    SendToServer(request, 0);
    Close();
}

void CFamilyNickNameAmendDlg::OnCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) Close();
}
