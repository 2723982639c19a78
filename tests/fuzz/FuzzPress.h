// The fuzz targets' click: the command fired straight at a control found by its layout name. The
// targets run without the window and input devices a player's click comes through, so this stands
// in for it (a name the screen lacks does nothing).
#pragma once

#include <string>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"

inline void FuzzPress(const std::string& name) {
    if (Ctl2D::CCtlBase* control = FindControl(name))
        control->Listeners<Ctl2D::CTL_EVT_COMMAND>().Fire(Ctl2D::CTL_CMD_CLICK, control, 0);
}
