#include "ControlLookup.h"

#include <string>

#include "2DControl/CtlBase.h"
#include "VogUIMgr.h"
#include "system/PackTable.h"

namespace {

// Names of a range are cut to what the name buffers of the layouts hold.
constexpr size_t kMaxRangeName = 63;

}  // namespace

void LoadUIWindow(const char* path, bool disableMain) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(path, disableMain);
}

Ctl2D::CCtlBase* FindControl(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui == nullptr ? nullptr : ui->FindControl(name);
}

void ShowControl(const std::string& name, bool show) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) control->Show(show);
}

void HideControl(const std::string& name) { ShowControl(name, false); }

void EnableControl(const std::string& name, bool enable) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) control->Enable(enable);
}

void DisableControl(const std::string& name) { EnableControl(name, false); }

void ShowControlRange(const std::string& prefix, int first, int last, bool show) {
    for (int i = first; i <= last; ++i) {
        std::string name = prefix + std::to_string(i);
        if (name.size() > kMaxRangeName) name.resize(kMaxRangeName);
        ShowControl(name, show);
    }
}

void HideControlRange(const std::string& prefix, int first, int last) { ShowControlRange(prefix, first, last, false); }

void SetControlTipText(const std::string& name, const std::string& text) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) control->SetTipText(text);
}
