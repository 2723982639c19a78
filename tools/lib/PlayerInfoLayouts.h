// Generated layouts and pictures of the profile dialog: the main layout with its header, views,
// page tabs, statistics page and worn-item bag, and its pop-up menu. Used by the demo game folder
// and the dialog tests, so both speak the same control names.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DemoActors.h"

using PlayerInfoFile = std::pair<std::string, std::string>;  // path below the UI pack, layout text

std::vector<PlayerInfoFile> PlayerInfoLayouts();
// The set "PlayerInformationDlg\": panels, buttons, bars and the header's pictures.
DemoPicSetPart PlayerInfoPictures(uint32_t firstPicture);
// Screen centre of a control the tours click; (0, 0) for any other name.
struct PlayerInfoPoint {
    int x, y;
};
PlayerInfoPoint PlayerInfoControlCentre(const std::string& name);
