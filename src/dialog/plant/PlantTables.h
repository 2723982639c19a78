// The fixed tables of the plant sheets: the choice list's rows (kind, name, prices, product,
// models per pot kind), growth points and names by mapped kind, stage names and models, and the
// harvest texts. Every lookup checks its position and gives 0, "" or null outside the table.
#pragma once

#include <cstdint>

namespace plant_tables {

constexpr int kListRows = 17;
constexpr int kPriceEntries = 18;  // the rows and one spare 0 entry
constexpr int kMappedKinds = 18;   // mapped kinds 1 to 18
constexpr int kPotKinds = 3;

// The choice list's row (0 to 16).
const char* NameByIndex(int index);
int32_t Price(int index);
int32_t LeafPrice(int index);
const char* ProductName(int index);
uint32_t ProductItem(int index);
const char* ListMesh(int potKind, int index);
// The kind a list row sends: index + 1 for 0 to 9, 255 for 10, index + 6 for 11 to 16.
uint8_t KindOfIndex(int index);

// By position (mapped kind - 1, 0 to 17).
int32_t GrowPoints(int position);
const char* NameByKind(int position);
// Kinds above 16 count as the kind less 4.
inline int MappedKind(int kind) { return kind > 16 ? kind - 4 : kind; }

// Stage 1 to 3; "" outside.
const char* StageName(int stage);
// The model of a plant kind (1 to 22) at a stage (1 to 3) in a pot kind (0 to 2); null outside.
const char* StageMesh(int potKind, int stage, int kind);

// The text of a harvest product (an item id, or 1 to 4 for the fruit marks); null when none.
const char* HarvestText(uint32_t product);

}  // namespace plant_tables
