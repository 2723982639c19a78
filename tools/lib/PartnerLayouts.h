// Generated layouts and pictures of the partner team dialogs: the creation dialog, the team
// dialog with its invitation window and prize page, and the prize rows' tooltip. Used by the demo
// game folder and the dialog tests, so both speak the same control names.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DemoActors.h"

using PartnerFile = std::pair<std::string, std::string>;  // path below the UI pack, layout text

std::vector<PartnerFile> PartnerLayouts();
// The pictures of the partner set ("partner\"): panels, buttons, the gem frames by requirement
// kind and the level emblems; numbered from `firstPicture`.
DemoPicSetPart PartnerPictures(uint32_t firstPicture);
