// The own house's garden for the demo game folder and the garden tests: its layout
// ("StateGarden\Garden.xml") with every control the dialog looks up, its item table
// ("StateGarden\item.txt") and the names of the pictures of its set.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demo_garden {

// Goods of the demo: seeds (kind 1, one special of kind 11), the tool items and revival water.
constexpr uint32_t kRoseSeed = 201001, kTulipSeed = 201002, kLilySeed = 201003, kStarSeed = 201011;
constexpr uint32_t kFertiliser = 102061, kWeedKiller = 102064, kWeedKillerAll = 102065;
constexpr uint32_t kInsectKiller = 102066, kReviveWater = 102070;
// Flowers: the table row's id, the bag id of the flower and its bouquet's id.
constexpr uint32_t kRoseRow = 301001, kRoseFlower = 401001, kRoseBouquet = 501001;
constexpr uint32_t kTulipRow = 301002, kTulipFlower = 401002, kTulipBouquet = 501002;

// Every item id that has a row in the table.
std::vector<uint32_t> GardenItemIds();
std::vector<uint32_t> GardenSeedIds();
std::vector<uint32_t> GardenToolItemIds();
std::vector<uint32_t> GardenBouquetIds();

}  // namespace demo_garden

std::pair<std::string, std::string> GardenLayout();
// "StateGarden\item.txt": CR LF lines of id, name, description, bag id, bouquet id.
std::pair<std::string, std::string> GardenItemFile();
// The screen position of plot index 0-17 (the dialog's marker positions for 3-17).
std::pair<int, int> GardenPlotAt(int index);

// The cursors of the garden's tools ("Cursor\\*.bmp" of the data pack), one colour each.
std::vector<std::pair<std::string, std::string>> GardenCursorFiles();
