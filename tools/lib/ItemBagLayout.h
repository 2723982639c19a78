// The generated layout of the item bag ("ItemDlg\ItemDlg.xml") with every control name the dialog
// looks up, for the demo game folder and the tests.
#pragma once

#include <string>
#include <utility>

// (path below the UI pack, layout text).
std::pair<std::string, std::string> ItemBagLayout();

// The screen centre of a control of the item bag, for clicks (0, 0 for a name it has not).
struct ItemBagPoint {
    int x, y;
};
ItemBagPoint ItemBagControlCentre(const std::string& name);
