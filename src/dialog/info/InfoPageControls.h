// Small control operations the profile dialog's pages share: check boxes, show and enable
// together, one-text message boxes, and pictures in an icon view.
#pragma once

#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"

namespace info_page {

inline void SetChecked(const std::string& name, bool checked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(checked);
}

inline bool IsChecked(const std::string& name) {
    auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return box && box->IsChecked();
}

inline void ShowEnable(const std::string& name, bool show, bool enable) {
    ShowControl(name, show);
    EnableControl(name, enable);
}

// The message box of `kind` with the text; null when there is no UI.
inline CNoticeDlg* Box(int kind, const std::string& text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return nullptr;
    CNoticeDlg* box = ui->MessageBox(kind, 0, 0, false);
    ui->SetMessageBoxString(text);
    return box;
}

// The icon view shows the picture of the folder; an empty name only removes one.
inline void ViewPicture(const std::string& name, const char* folder, const std::string& picture) {
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name));
    if (!view) return;
    view->SetPictureFolder(folder);
    view->ShowPicture(picture);
}

}  // namespace info_page
