// The love house's generated screen "My3dHouse\MyCohabitHouseEx.xml" with every control the house
// looks up, and the "My3dHouse\" picture set it draws from (panel, button, empty and the task
// board's three pictures). Used by the demo game folder and the house tests alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::pair<std::string, std::string> CohabitHouseLayout();
std::vector<std::pair<std::string, std::string>> CohabitHousePictureFiles();
