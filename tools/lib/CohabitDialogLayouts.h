// The love-house dialogs' layouts: the house information dialog
// ("CohabitDlg\CohabitHouseInfoDlg\MyCohabitHouseInfo.xml") and the decoration dialog
// ("CohabitHouseSetDlg\Cohabitation.xml") and the photo booth ("PhotoSticker\PhotoSticker.xml"),
// with every control name the dialogs look up. Their
// pictures ("panel.an", "button.an", ...) come from the folder of each layout.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> CohabitDialogLayouts();
