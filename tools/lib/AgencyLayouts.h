// Generated layouts of the star agency: the agency screen ("StateDodozStar\StateDodozStar.xml")
// with every control the screen binds, and the help dialog. Used by the demo game folder and the
// agency tests, so both speak the same control names.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::pair<std::string, std::string> AgencyScreenLayout();
std::pair<std::string, std::string> AgencyHelpLayout();
std::vector<std::pair<std::string, std::string>> AgencyLayouts();
// The speed-up window "SP" the agency's timer dialogs embed, at (x, y) inside its parent: its
// buttons "SP:Close" and "SP:SpeedUp", the five-line list "SP:CostList" and the labels
// "SP:RemainingTime" and "SP:Money".
std::string AgencySpeedUpWindow(int x, int y);

struct AgencyPoint {
    int x, y;
};
// The screen centre of a control of the two layouts, for clicks in tests and tours; (-1, -1) for
// an unknown name.
AgencyPoint AgencyControlCentre(const std::string& name);
