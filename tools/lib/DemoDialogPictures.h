// The demo folder's pictures of the global dialogs: the treasure house's jars, prizes, badges and
// rule marker, the flower contest's match and gift states, and the worm game's worms and markers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DemoActors.h"

// The pictures and animations of one UI picture set (its lower-case name, "treasurehouse\"),
// numbered from `firstPicture`; empty for sets without any.
DemoPicSetPart DemoDialogPictures(const std::string& lowerSet, uint32_t firstPicture);
// The pictures of the demo pet's haul finds in "Item2D_Pack\", each named by its item id first (the
// pet dress table's rows name them).
std::vector<std::string> DemoHaulPictures();
// The pictures of the demo pet bag's food and cards, named as the pet dress table names them.
std::vector<std::string> DemoPetItemPictures();
// The sets among them that start-up does not load itself.
const char* const* DemoDialogExtraSets(size_t* count);
