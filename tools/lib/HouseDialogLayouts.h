// The generated layouts of the house dialogs in "MyHouseDlg\": the wardrobe with its renewal and
// package windows, its cell menu, the outfit split, the music player and the TV, with every control
// name the dialogs look up. Their pictures come from the "myhousedlg\" set. Used by the demo game
// folder and the tests alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> HouseDialogLayouts();

// The centre of a named control of the wardrobe on screen ({0, 0} for an unknown name).
struct HouseDialogPoint {
    int x = 0, y = 0;
};
HouseDialogPoint HouseCabinetCentre(const std::string& name);
