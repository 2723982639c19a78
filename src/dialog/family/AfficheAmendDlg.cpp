/*
 * Fills an edit box with the family's current notice and sends the edited text to the server.
 * Create loads the layout, binds the two buttons and reads the notice from the shared family
 * store. Saving sends the request and closes at once, so nothing here waits for an answer or
 * writes the store.
 */
#include "dialog/family/AfficheAmendDlg.h"

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "dialog/DialogControls.h"
#include "platform/core/Gbk.h"
#include "store/FamilyShopData.h"
#include "system/PackTable.h"

CAfficheAmendDlg::~CAfficheAmendDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CAfficheAmendDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    ShowControl("WinMain", true);
    for (auto [name, method] : {std::pair{"save", &CAfficheAmendDlg::OnSave}, std::pair{"cancel", &CAfficheAmendDlg::OnCancel}})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(BindClick(name, this, method))) {
            button->m_bHoverSoundOn = 1;
            button->m_bCommandSoundOn = 0;
        }
    // Escape cancels.
    m_pCloseControl = FindControl("cancel");
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("amendaffiche"))) {
        const CFamilyShopData* family = CFamilyShopData::Instance();
        // Without a family store the box starts empty.
        edit->SetText(family ? family->m_ownFamily.m_szAffiche : "");
        Ctl2D::SetFocusedEdit(edit);
    }
}

// Other players read the notice: banned words go out masked, and the text is cut on a character.
void CAfficheAmendDlg::OnSave(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("amendaffiche"));
    const std::string typed = edit ? edit->GetText() : std::string();
    CMsg request(MSG_NOTICE_REQ);
    // Filtering comes before cutting, so the 100-byte limit holds for the text that is sent even
    // if masking changes its length. With 99 single-byte characters followed by a two-byte one,
    // the cut leaves 99 bytes, not half a character.
    request << plat::CutGbk(CWordFilter().FilterText(typed.c_str()), kNoticeBytes);
    SendToServer(request, 0);
    Close();
}

void CAfficheAmendDlg::OnCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // A click, or Escape firing the stored close control.
    if (IsPress(code)) Close();
}
