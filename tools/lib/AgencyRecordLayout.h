// Generated layout of the agency's star record dialog, with every control the dialog looks up;
// used by the demo game folder, the agency tests and the tours.
#pragma once

#include <string>
#include <utility>

// "DodozStarDialog\RecordDlg\RecordDlg.xml": the star's 3D view with its paging, labels and level
// bar, the level-up and contract buttons, the nine part views with the four take-off buttons, the
// ten part tabs and the wardrobe page of eight items with its paging.
std::pair<std::string, std::string> AgencyRecordLayout();

namespace agency_record_layout {
// The dialog's window on the screen.
constexpr int kWindowX = 40, kWindowY = 50, kWindowW = 720, kWindowH = 480;
}  // namespace agency_record_layout
