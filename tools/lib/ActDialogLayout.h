// The generated layout of the activities dialog ("ActDlg\ActDlg.xml"): the selection window, the
// activity window with its prize list, prize result, letters and sports windows. Used by the
// demo game folder and the dialog tests alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::pair<std::string, std::string> ActDialogLayout();

// A window of the dialog and its size: its frame picture "<window>.an" is as large.
struct ActPanel {
    const char* window;
    int w, h;
};
std::vector<ActPanel> ActDialogPanels();
