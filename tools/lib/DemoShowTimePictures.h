// The show-time room's tilted energy meter: "gameplay\PlayShowTime\energy_lean\empty.png" and the
// fill pictures "1.png" to "15.png" the play shows as the power rises (paths inside the UI pack).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int DEMO_ENERGY_LEAN_PICTURES = 15;
constexpr unsigned DEMO_ENERGY_LEAN_SIDE = 60;  // the "Energylean" window is 60 x 60

std::vector<std::pair<std::string, std::string>> DemoEnergyLeanPictures();
// The pixels of fill picture `level` (0 the empty meter).
std::vector<uint32_t> DemoEnergyLeanPixels(int level);
