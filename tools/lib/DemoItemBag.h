// The demo player's bag beyond the cards in use: items of every category over three pages and a
// bit, so the item bag shows its grid, its pages, its filters and its detail panel, and an item of
// each use the bag starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HallMsgWriter.h"

// The anti-kick card, in use from the start.
constexpr uint32_t kDemoAntiKickCard = 100897;

std::vector<ItemBagRecord> DemoBagItems();
// The cards in use ahead of them in the bag list: two pair-motion cards and the snowball card, each
// at its in-use kind's slot.
std::vector<ItemBagRecord> DemoInUseCards();
// The picture of a bag item in "Item2D_Pack\", which the item views show for the ids 100000 to
// 499999: the item, the name on its dress row, and what the picture shows.
struct DemoBagPicture {
    enum class Shape { Ball, Card, Portrait };
    uint32_t itemId = 0;
    std::string name;
    Shape shape = Shape::Ball;
};
// Every bag item and card in use but the effect cards, which show their effect.
std::vector<DemoBagPicture> DemoBagPictures();
