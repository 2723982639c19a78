/*
 * Gives callers one-line operations on named controls and hides the null checks behind them. The
 * control helpers go through FindControl, which yields null without a UI manager or a match, while
 * the animation helpers ask the manager's own effect lookup. ShowMessageBoxMsg works later than
 * the rest: it leaves a callback on the box, and the message is sent only when the player's answer
 * reaches that callback.
 */
#include "ControlLookup.h"

#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/Delegate.h"
#include "2DControl/UIEffect.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "platform/net/Msg.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

namespace {

// Names of a range are cut to what the name buffers of the layouts hold.
constexpr size_t kMaxRangeName = 63;

// A result callback that owns the message it sends when the box is confirmed.
class CSendOnConfirm final : public Ctl2D::IDelegate<int> {
public:
    explicit CSendOnConfirm(const plat::CMsg& message) : m_message(message) {}
    void Invoke(int answer) override {
        // Other answers send nothing.
        if (answer == CNoticeDlg::ANSWER_OK || answer == CNoticeDlg::ANSWER_YES || answer == CNoticeDlg::ANSWER_ACCEPT)
            SendToServer(m_message, 0);
    }
    const void* GetObject() const override { return this; }
    Ctl2D::DelegateMethod GetMethod() const override { return Ctl2D::DelegateMethod::Of(&CSendOnConfirm::Invoke); }

private:
    // Held by value, because the answer arrives after ShowMessageBoxMsg has returned and the
    // caller's message may be gone.
    plat::CMsg m_message;
};

}  // namespace

void LoadUIWindow(const char* path, bool disableMain) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // The layout comes from the UI pack, so that pack must be current before the screen is built.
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

void RestartAnimation(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr) effect->Restart();
}

void StopAnimation(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr) effect->Stop();
}

void ShowControlRange(const std::string& prefix, int first, int last, bool show) {
    // Both ends are included; a `first` above `last` touches nothing.
    for (int i = first; i <= last; ++i) {
        std::string name = prefix + std::to_string(i);
        // The cut takes digits from the end: a 62-character prefix with 12 makes 64 characters, so
        // the name looked up ends in 1.
        if (name.size() > kMaxRangeName) name.resize(kMaxRangeName);
        ShowControl(name, show);
    }
}

void HideControlRange(const std::string& prefix, int first, int last) { ShowControlRange(prefix, first, last, false); }

void SetControlTipText(const std::string& name, const std::string& text) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) control->SetTipText(text);
}

CNoticeDlg* ShowMessageBoxMsg(const std::string& text, int style, const std::string& caption,
                              const plat::CMsg& message) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return nullptr;
    CNoticeDlg* box = ui->MessageBox(style, 1, 0, false);
    ui->SetMessageBoxString(caption.empty() ? text : caption + "\r\n" + text);
    box->AddResultCallback(new CSendOnConfirm(message));
    return box;
}

void SetControlPicture(const std::string& name, const std::string& picture) {
    // The cast turns a missing control and a control of another class into the same null.
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(name));
    if (!target || !g_pUIPicMgr) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPic(picture, &frames);
    // With no frames found, the control keeps the picture it has.
    if (!frames.empty()) target->SetFrames(frames);
}

Ctl2D::CCtl3StateButton* RoomCellButton(int cell) {
    return dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("roomchk" + std::to_string(cell)));
}
