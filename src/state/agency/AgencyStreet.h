// The street of the agency screen as numbers: how many customers walk and how fast by the agency's
// customer base, the street's paths and signing places, and what a product sells for.
#pragma once

#include <cstdint>

namespace agency_street {

constexpr int PATHS = 8;
constexpr int SIGNING_PLACES = 4;
// The middle point of every path: the shop, where customers buy.
constexpr float MIDDLE_X = 0, MIDDLE_Z = 100;
// The signing area after the shop, where the street stars stand: x near 80 or -80, z near 20.
// Every path leaves the shop diagonally, so each walker passes (80, 20) or (-80, 20); at z -30 no
// walker is ever near x 80 and nobody could be signed for.
constexpr float SIGNING_X = 80, SIGNING_Z = 20;
// Units a leg advances per millisecond at speed 1.
constexpr float STEP_PER_MS = 0.004f;

struct Point {
    float x, y, z;
};
struct Path {
    Point start, middle, end;
};
const Path& PathOf(int path);
const Point& SigningPlace(int place);

struct WalkerPace {
    int32_t count;
    float speed;
};
// The walkers and their speed for a customer base; false from 320 on, which changes neither.
bool PaceFor(int32_t customerBase, WalkerPace& pace);

// Star coins a product sells for, from the star's attribute for its kind.
int32_t AgencyPriceOf(float attribute);

}  // namespace agency_street
