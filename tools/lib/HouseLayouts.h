// The love house's generated screen "My3dHouse\MyCohabitHouseEx.xml" with every control the house
// looks up, and the "My3dHouse\" picture set it draws from (panel, button, empty and the task
// board's three pictures). Used by the demo game folder and the house tests alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::pair<std::string, std::string> CohabitHouseLayout();
std::vector<std::pair<std::string, std::string>> CohabitHousePictureFiles();

// The own house's screen "My3dHouse\MyHouseEx.xml" (the toolbar, the exits, the side panels, the
// help and the grow-system window with its seven log rows and five friend rows) and its plant
// menu "My3dHouse\Plant_PopMenu.xml". They draw from the same "My3dHouse\" picture set, which
// also holds the log rows' "GrowSysLogHappy.an" and "GrowSysLogUnHappy.an".
std::vector<std::pair<std::string, std::string>> MyHouseLayouts();
