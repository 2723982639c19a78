// The generated layout of the item bag ("ItemDlg\ItemDlg.xml") with every control name the dialog
// looks up, for the demo game folder and the tests.
#pragma once

#include <string>
#include <utility>

// (path below the UI pack, layout text).
std::pair<std::string, std::string> ItemBagLayout();
