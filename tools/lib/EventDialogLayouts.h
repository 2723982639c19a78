// Generated layouts of the servant game panel ("RightsGame\RightsGame.xml") with its noble page,
// rescue page, help and voucher windows, and of the angel well's five dialogs ("angel\..."). Used
// by the demo game folder and the dialog tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> EventDialogLayouts();
// The servant game's controls, the same in the hall's panel and the profile's servants page;
// `panel` is the picture of their inner windows.
std::string RightsGameControls(const std::string& panel);
