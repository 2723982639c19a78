// What the dialog tests do to a dialog's controls by name: press them, look at them, read them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "UiSession.h"

namespace dialog_controls {

// A player's click on the control, through the session alive now (UiSession::Click).
inline void Press(const std::string& name) {
    UiSession* ui = UiSession::Current();
    ASSERT_NE(ui, nullptr) << "no UI session to click " << name << " in";
    ui->Click(name);
}

inline bool Enabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
inline bool Shown(const std::string& name) { return FindControl(name) && FindControl(name)->IsShown(); }

// A label's text; "<none>" when the layout has no such label.
inline std::string Text(const std::string& name) {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<none>";
}

// Steps the dialog and the session's frames until the dialog has opened (at most 50 frames).
template <class Session>
void RunUntilOpened(CDlgBase& dialog, Session& ui) {
    dialog.Process();
    for (int i = 0; i < 50 && !dialog.IsOpened(); ++i) {
        dialog.Process();
        ui.Frame();
    }
}

// Steps the dialog and the session's frames until the dialog has closed (its closing effects run
// first; at most 50 frames); true once closed.
template <class Session>
bool RunUntilClosed(CDlgBase& dialog, Session& ui) {
    for (int i = 0; i < 50 && !dialog.IsClosed(); ++i) {
        dialog.Process();
        ui.Frame();
    }
    return dialog.IsClosed();
}

}  // namespace dialog_controls
