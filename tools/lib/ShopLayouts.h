// The item mall's generated screen "Shop\Shop.xml" with every control the mall looks up: the bar,
// the balances, the sections with their category tabs, the sub-type buttons, the grid of eight
// cells, the suit page, the featured page, the recommended row, the search, the person views and
// the flash-sale and star windows. Used by the demo game folder and the mall's tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

using ShopFile = std::pair<std::string, std::string>;  // path below the UI pack, bytes

ShopFile ShopScreenLayout();
// The layout without one control (for the missing-control test); an unknown name changes nothing.
ShopFile ShopScreenLayoutWithout(const std::string& name);

// The picture sets the mall loads ("shop\", "shopdlg\", "Item2D_Pack_In_Shop\"; "DodozCallDlg\" is the
// call card's) and its back screen "BG\BG_Shop\" with "BG_Shop.xml": plain coloured pictures, and
// the featured looks' posters with their frames; and the flash products' tooltip "Tips\ShopTip.xml".
std::vector<ShopFile> ShopPictureFiles();

// Screen centre of a control of the layout, for clicks; (0, 0) for a name it does not place.
struct ShopPoint {
    int x, y;
};
ShopPoint ShopControlCentre(const std::string& name);
