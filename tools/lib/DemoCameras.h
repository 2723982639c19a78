// The demo's camera pack ("Datas\Camera.bin", names below "Datas\"): every camera list the play
// and the rooms load, each naming two gentle paths around the stage.
#pragma once

#include <vector>

#include "AvatarWriter.h"

std::vector<PackEntry> DemoCameraPackFiles();
