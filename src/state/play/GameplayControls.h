// Finding and placing the play screen's controls by name, for the files that build the screen.
#pragma once

#include <initializer_list>
#include <string>

#include "ControlLookup.h"

namespace Ctl2D {
class CCtlBase;
}

// Raises the load error of a control the play layout lacks.
[[noreturn]] void GameplayLayoutLacks(const std::string& name);

// A control the layout of this sub-mode must have.
template <class T = Ctl2D::CCtlBase>
T* GameplayNeedControl(const std::string& name) {
    T* control = dynamic_cast<T*>(FindControl(name));
    if (!control) GameplayLayoutLacks(name);
    return control;
}

// A numbered control's name: `format` with `n`.
std::string GameplayControlName(const char* format, int n);
// Moves a control by (dx, dy); nothing for null.
void GameplayMoveControl(Ctl2D::CCtlBase* control, float dx, float dy);
// Starts a banner of the layout from its first frame and turns its discs from their start
// angle; what the layout lacks is skipped.
void GameplayStartBanner(const char* banner, std::initializer_list<const char*> discs);
