// What the garden's files do alike to the controls of its layout, found by name.
#pragma once

#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"

namespace garden_controls {

inline std::string GdN(const std::string& prefix, int n) { return prefix + std::to_string(n); }

inline bool GdShown(const std::string& name) {
    Ctl2D::CCtlBase* control = FindControl(name);
    return control && control->IsShown();
}

inline void GdShowEnable(const std::string& name, bool show, bool enable) {
    ShowControl(name, show);
    EnableControl(name, enable);
}

// Text shown as it is, never as a format.
inline void GdText(const std::string& name, const std::string& text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetText(text);
}

inline void GdNumber(const std::string& name, int32_t value) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetNumber(value);
}

inline std::string GdTextOf(const std::string& name) {
    Ctl2D::CCtlBase* control = FindControl(name);
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(control)) return edit->GetText();
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(control)) return label->GetText();
    return "";
}

// The pressed look a tab, category or row keeps until another of its group is pressed.
inline void GdHold(const std::string& name, bool held) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(held);
}

inline bool GdHeld(const std::string& name) {
    auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return button && button->IsChecked();
}

inline Ctl2D::CCtlScrollBar* GdScroll(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl(name));
}

// The 1-based row of `source` among prefix1..prefixN; 0 when it is none of them.
inline int GdRowOf(const Ctl2D::CCtlElement* source, const char* prefix, int count) {
    if (!source) return 0;
    for (int i = 1; i <= count; ++i)
        if (source->GetName() == GdN(prefix, i)) return i;
    return 0;
}

}  // namespace garden_controls
