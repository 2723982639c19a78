// The fold-out side panels both houses share ("uidisplay" folds them in, "uihide" out).
#pragma once

#include <cstdint>

namespace house_ui {

// Folds the panels out when `hidden` is set, in otherwise, with the matching sound and button,
// and flips `hidden`.
void ToggleSidePanels(uint8_t& hidden);

}  // namespace house_ui
