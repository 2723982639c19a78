// Small generated layouts of the global dialogs (message box, quit confirmation, layer-11 notice,
// activity panel, security password)
// with every control name the dialogs look up, for the demo game folder and the dialog tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

// (path below the UI pack, layout text) of each dialog layout.
std::vector<std::pair<std::string, std::string>> GlobalDialogLayouts();

// Where the generated layouts put the answer buttons of the plain message window, for clicks.
struct LayoutPoint {
    int x, y;
};
LayoutPoint NoticeButtonCentre(const std::string& name);
