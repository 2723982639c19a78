/*
 * Loads the photo frame layout, hides its three windows and shows the one chosen at construction;
 * destruction closes the dialog screen.
 */
#include "dialog/result/PhotoFrameDlg.h"

#include "2DControl/CtlBase.h"
#include "VogUIMgr.h"
#include "system/PackTable.h"

CPhotoFrameDlg::CPhotoFrameDlg(int32_t frame) : m_nFrame(frame) {}

CPhotoFrameDlg::~CPhotoFrameDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CPhotoFrameDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    // The play behind the frame stays as bright as it is.
    ui->ShowDialogBackdrop(false);
    for (int i = 0; i < FRAMES; ++i) {
        // Control numbers start at 1, so frame 0 is number 1.
        Ctl2D::CCtlBase* window = ui->FindControlN("PhotoWin", i + 1);
        m_frames[static_cast<size_t>(i)] = window;
        if (window) window->Show(false);
    }
    // A frame outside 0 to 2 gives null and nothing is shown.
    if (Ctl2D::CCtlBase* shown = GetFrameWindow(m_nFrame)) shown->Show(true);
}
