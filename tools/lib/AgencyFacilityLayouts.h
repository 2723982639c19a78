// Generated layouts of the agency's facility dialogs (production first), with every control the
// dialogs look up. Used by the demo game folder, the agency tests and the tours, so all speak the
// same control names and places.
#pragma once

#include <string>
#include <utility>

// "DodozStarDialog\ManufactureDlg\ManufactureDlg.xml": the star list with five lines, the
// per-line buttons "Record", "Film", "Magazine" and "SpeedUp", the bars "Progress0" to "Progress4",
// the settings window and the speed-up window "SP".
std::pair<std::string, std::string> AgencyManufactureLayout();

// "DodozStarDialog\DetectorDlg\DetectorDlg.xml": four candidate slots ("Show_%d", "StarName_%d",
// "GeYi_%d", "YanJi_%d", "WuDao_%d", "ChengZhang_%d", "Buy_%d"), the upgrade panel ("CurLv",
// "Update", "UpdateTip", "Limit" with "Time" and "SpeedUp"), "Submit", "NextTime" and "SP".
std::pair<std::string, std::string> AgencyDetectorLayout();

// "DodozStarDialog\ResearchRoomDlg\ResearchRoomDlg.xml": "TechnologyList", the details, the running
// research with "SpeedUp" and "Cancel", the upgrade panel ("Level", "Upgrade", "UpgradeTip",
// "Timer", "UpgradeTimer", "UpgradeSpeedUp") and "SP".
std::pair<std::string, std::string> AgencyResearchRoomLayout();

// "DodozStarDialog\RankDlg\RankDlg.xml": the two tabs, ten lines of position, name and value, the
// medals, the own entry, paging, refresh and close.
std::pair<std::string, std::string> AgencyRankLayout();

// "DodozStarDialog\AcademyDlg\AcademyDlg.xml": "StarList" with its "Stop" row buttons, paging, the
// two classrooms, the classroom window and the upgrade panel with "Tip".
std::pair<std::string, std::string> AgencyAcademyLayout();

// "Tips\AgencyTip.xml": the tooltip of the facilities' upgrade tips.
std::pair<std::string, std::string> AgencyTipLayout();

namespace agency_facility_layout {
// The production dialog's main window and its star list, on the screen.
constexpr int kManufactureX = 40, kManufactureY = 60;
constexpr int kStarListX = 10, kStarListY = 44, kStarRowHeight = 30, kStarLines = 5;
// The per-line buttons, inside the main window.
constexpr int kLineButtonX[3] = {566, 614, 662};
constexpr int kLineButtonW = 46, kLineButtonH = 22;
// The screen point of line `line`'s button `k` (0 record, 1 film, 2 magazine or speed-up).
inline int LineButtonScreenX(int k) { return kManufactureX + kLineButtonX[k] + kLineButtonW / 2; }
inline int LineButtonScreenY(int line) {
    return kManufactureY + kStarListY + 4 + line * kStarRowHeight + kLineButtonH / 2;
}
}  // namespace agency_facility_layout
