// The demo player's bag beyond the cards in use (a page and a half of items of every category, so
// the item bag shows its grid, its pages, its filters and its detail panel).
#pragma once

#include <vector>

#include "HallMsgWriter.h"

std::vector<ItemBagRecord> DemoBagItems();
