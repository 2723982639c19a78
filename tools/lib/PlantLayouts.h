// The plant sheets' layouts: the choice sheet, the care sheet and the four result sheets in the
// love house's folder "Plant\" and the own house's "MyHousePlant\" (with the seed box, the pay
// labels and the tools), and the plant mini-game "MiniGame\PlantGameDlg.xml". Their pictures
// ("panel.an", "button.an", "bar.an", ...) come from the folder of each layout.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> PlantSheetLayouts();
