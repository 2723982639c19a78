/*
 * Looks controls of the current layout up by name to set a label's text or a shadow; unknown names
 * are passed over.
 */
#include "dialog/DialogControls.h"

#include "2DControl/CtlLabel.h"
#include "MsgHelpers.h"

void SetLabelText(const std::string& name, const std::string& text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetText(text);
}

void SetControlShadow(const std::string& name, uint32_t colour) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) {
        control->SetShadowMode(2);
        control->m_dwShadowColor = colour;
    }
}

