// What the global dialogs do alike to the controls of their layouts, found by name: texts,
// shadows and click handlers; and their requests to the server.
#pragma once

#include <cstdint>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/Delegate.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "platform/net/Msg.h"

// Nothing happens when the name is not a label of the layout.
void SetLabelText(const std::string& name, const std::string& text);
// Shadow mode 2 in the colour.
void SetControlShadow(const std::string& name, uint32_t colour);

// The control found (null when the name is not in the layout).
template <class T>
Ctl2D::CCtlBase* BindClick(const std::string& name, T* self, void (T::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
    Ctl2D::CCtlBase* control = FindControl(name);
    if (control) control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(self, method));
    return control;
}
