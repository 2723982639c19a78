// The fixed tables of the love-house information dialog: the plant texts and growth thresholds
// by plant row, the pot models by kind and stage, the level, bonus and district names and the
// harvest medal steps. Every lookup checks its position and gives "" or a harmless value outside.
#pragma once

#include <cstdint>

namespace cohabit_info {

constexpr int kPlantRows = 14;
constexpr int kMedals = 12;

// The plant row of a plant kind: kind - 1 for kinds 1 to 12, kind - 5 for 17 and 18; -1 for any
// other kind (no texts, no threshold).
int PlantRow(int kind);
const char* PlantName(int row);
const char* PlantDescription(int row);
const char* PlantIncome(int row);
// The growth a plant of the row needs, before the pot kind's scaling; 0 outside the rows.
int32_t BaseThreshold(int row);
// Percent of the base threshold a pot kind needs: 100 for the plain pot (0, and 255 before the
// house data arrived), 75 for the new pot, 50 for the royal pot, 100 for kinds with no rule.
int32_t PotPercent(uint8_t potKind);

// The pot model of a plant kind at a stage; "" for kinds and stages without one.
const char* PotMesh(int kind, int stage);

// Level 1 to 3, district 1 to 4; "" outside.
const char* LevelName(int level);
const char* LevelBonus(int level);
const char* DistrictName(int district);

// How many medals a harvest total earns (0 to 12).
int MedalsFor(uint32_t harvestTotal);

}  // namespace cohabit_info
