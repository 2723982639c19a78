/*
 * Answers the plant sheets' lookups from constant arrays, with no state and no setup, so calls can
 * come in any order. Three numberings meet here: list rows from 0, plant kinds from 1 to 22, and
 * mapped kinds, which are used less one as a position. KindOfIndex turns a row into a kind and
 * MappedKind folds that kind for the growth points and names, while StageMesh takes the kind
 * unfolded. The strings handed out are literals, so a caller may keep the pointer and must not
 * free it.
 */
#include "dialog/plant/PlantTables.h"

namespace {

// One row of the choice list. A row's position is what KindOfIndex translates, so moving a row
// also changes the kind it stands for.
struct PlantRow {
    const char* name;
    int32_t price;
    // Can be -1, as in row 8, so a reader must not take it for an amount without checking.
    int32_t leafPrice;
    const char* product;
    // 0 where the product has no item id, as in rows 8 and 10; their product name is still filled.
    uint32_t productItem;
    // Indexed by pot kind. A mesh may repeat across pot kinds or rows: row 8 uses the same three
    // as row 7.
    const char* meshes[plant_tables::kPotKinds];
};

// The 18th price entry (0) belongs to no row.
const PlantRow kPlantRows[plant_tables::kListRows] = {
    {"红玫瑰", 500, 250, "红玫瑰花束", 12839, {"101007_hua04.msh", "101058_hua04.msh", "101080_hua04.msh"}},
    {"蓝色妖姬", 1200, 600, "蓝玫瑰花束", 12837, {"101020_hua17.msh", "101071_hua17.msh", "101093_hua17.msh"}},
    {"苹果树", 80, 40, "苹果汁", 101000, {"101006_hua03.msh", "101057_hua03.msh", "101079_hua03.msh"}},
    {"橘子树", 80, 40, "橘子汁", 101001, {"101012_hua09.msh", "101063_hua09.msh", "101085_hua09.msh"}},
    {"喇叭花树", 120, 60, "大喇叭", 100140, {"101008_hua05.msh", "101059_hua05.msh", "101081_hua05.msh"}},
    {"爱心树", 900, 450, "心形法杖", 15320, {"101011_hua08.msh", "101062_hua08.msh", "101084_hua08.msh"}},
    {"摇钱树", 800, 400, "金元宝", 101003, {"101009_hua06.msh", "101060_hua06.msh", "101082_hua06.msh"}},
    {"桃子树", 200, 100, "蜜桃汁", 101002, {"101010_hua07.msh", "101061_hua07.msh", "101083_hua07.msh"}},
    {"新手桃树", 0, -1, "100游戏经验值", 0, {"101010_hua07.msh", "101061_hua07.msh", "101083_hua07.msh"}},
    {"富贵树", 300, 300, "福袋", 101115, {"101101_hua03.msh", "101104_hua06.msh", "101107_hua09.msh"}},
    {"神秘果树", 200, 100, "水果标识", 0, {"101021_hua18.msh", "101072_hua18.msh", "101094_hua18.msh"}},
    {"许愿树", 10000, 400, "心想事成卡", 101202, {"101207_hua02.msh", "101210_hua05.msh", "101209_hua04.msh"}},
    {"星缘树", 10000, 450, "万能聚精卡", 101203, {"101211_hua06.msh", "101211_hua06.msh", "101213_hua08.msh"}},
    {"一品梅", 500, 0, "一品梅果实", 202093, {"101229_hua02.msh", "101229_hua02.msh", "101229_hua02.msh"}},
    {"三色堇", 200, 0, "三色堇果实", 202094, {"101231_hua04.msh", "101231_hua04.msh", "101231_hua04.msh"}},
    {"五色菊", 500, 0, "五色菊果实", 202095, {"101233_hua06.msh", "101233_hua06.msh", "101233_hua06.msh"}},
    {"七色花", 900, 0, "七色花果实", 202096, {"101235_hua08.msh", "101235_hua08.msh", "101235_hua08.msh"}},
};

// Position 8 is a real entry of 0, so a caller that divides by the growth points has to guard
// against 0 even for a valid position.
const int32_t kPlantGrowPoints[plant_tables::kMappedKinds] = {1500, 3000, 800, 500, 800, 2500, 2000, 800, 0,
                                                               300,  800,  800, 650, 800, 100, 200,  400, 800};
// Same order as kPlantGrowPoints, so the two must be changed together. Positions 10 and 11 name
// kinds 11 and 12, which KindOfIndex does not produce for a list row.
const char* const kPlantKindNames[plant_tables::kMappedKinds] = {
    "红玫瑰", "蓝色妖姬", "苹果树", "橘子树", "喇叭花树", "爱心树", "摇钱树", "桃子树", "新手桃树",
    "富贵树", "香蕉树",   "樱桃树", "许愿树", "星缘树",   "一品梅", "三色堇", "五色菊", "七色花"};
const char* const kPlantStageNames[3] = {"萌芽期", "成长期", "成熟期"};

// Stage 1 looks the same for all kinds but 10, so one mesh per pot kind is enough here.
const char* const kPlantSeedlings[plant_tables::kPotKinds] = {"101004_hua01.msh", "101055_hua01.msh", "101077_hua01.msh"};
const char* const kPlantKind10Seedlings[plant_tables::kPotKinds] = {"101099_hua01.msh", "101102_hua04.msh",
                                                                    "101105_hua07.msh"};
// Kinds 1 to 22: pot kind 0 stages 2 and 3, pot kind 1 stages 2 and 3, pot kind 2 stages 2 and 3.
const char* const kPlantGrownMeshes[22][6] = {
    {"101005_hua02.msh", "101007_hua04.msh", "101056_hua02.msh", "101058_hua04.msh", "101078_hua02.msh", "101080_hua04.msh"},
    {"101019_hua16.msh", "101020_hua17.msh", "101070_hua16.msh", "101071_hua17.msh", "101092_hua16.msh", "101093_hua17.msh"},
    {"101015_hua12.msh", "101006_hua03.msh", "101073_hua19.msh", "101057_hua03.msh", "101095_hua19.msh", "101079_hua03.msh"},
    {"101017_hua14.msh", "101012_hua09.msh", "101068_hua14.msh", "101063_hua09.msh", "101090_hua14.msh", "101085_hua09.msh"},
    {"101014_hua11.msh", "101008_hua05.msh", "101065_hua11.msh", "101059_hua05.msh", "101087_hua11.msh", "101081_hua05.msh"},
    {"101016_hua13.msh", "101011_hua08.msh", "101067_hua13.msh", "101062_hua08.msh", "101089_hua13.msh", "101084_hua08.msh"},
    {"101013_hua10.msh", "101009_hua06.msh", "101064_hua10.msh", "101060_hua06.msh", "101086_hua10.msh", "101082_hua06.msh"},
    {"101018_hua15.msh", "101010_hua07.msh", "101069_hua15.msh", "101061_hua07.msh", "101091_hua15.msh", "101083_hua07.msh"},
    {"101018_hua15.msh", "101010_hua07.msh", "101069_hua15.msh", "101061_hua07.msh", "101091_hua15.msh", "101083_hua07.msh"},
    {"101100_hua02.msh", "101101_hua03.msh", "101103_hua05.msh", "101104_hua06.msh", "101106_hua08.msh", "101107_hua09.msh"},
    {"101026_hua23.msh", "101027_hua24.msh", "101075_hua21.msh", "101076_hua22.msh", "101097_hua21.msh", "101098_hua22.msh"},
    {"101024_hua21.msh", "101025_hua22.msh", "101066_hua12.msh", "101074_hua20.msh", "101088_hua12.msh", "101096_hua20.msh"},
    {"101228_hua01.msh", "101229_hua02.msh", "101229_hua02.msh", "101229_hua02.msh", "101229_hua02.msh", "101229_hua02.msh"},
    {"101230_hua03.msh", "101231_hua04.msh", "101231_hua04.msh", "101231_hua04.msh", "101231_hua04.msh", "101231_hua04.msh"},
    {"101232_hua05.msh", "101233_hua06.msh", "101233_hua06.msh", "101233_hua06.msh", "101233_hua06.msh", "101233_hua06.msh"},
    {"101234_hua07.msh", "101235_hua08.msh", "101235_hua08.msh", "101235_hua08.msh", "101235_hua08.msh", "101235_hua08.msh"},
    {"101206_hua01.msh", "101207_hua02.msh", "101214_hua09.msh", "101215_hua10.msh", "101208_hua03.msh", "101209_hua04.msh"},
    {"101210_hua05.msh", "101211_hua06.msh", "101216_hua11.msh", "101217_hua12.msh", "101212_hua07.msh", "101213_hua08.msh"},
    {"101228_hua01.msh", "101229_hua02.msh", "101229_hua02.msh", "101229_hua02.msh", "101229_hua02.msh", "101229_hua02.msh"},
    {"101230_hua03.msh", "101231_hua04.msh", "101231_hua04.msh", "101231_hua04.msh", "101231_hua04.msh", "101231_hua04.msh"},
    {"101232_hua05.msh", "101233_hua06.msh", "101233_hua06.msh", "101233_hua06.msh", "101233_hua06.msh", "101233_hua06.msh"},
    {"101234_hua07.msh", "101235_hua08.msh", "101235_hua08.msh", "101235_hua08.msh", "101235_hua08.msh", "101235_hua08.msh"},
};

// Pairs a product number with its display text. Small numbers and item ids share the one field, so
// a new entry must not reuse a number already present: the search stops at the first match.
struct PlantHarvest {
    uint32_t product;
    const char* text;
};
const PlantHarvest kPlantHarvestTexts[] = {
    {12839, "玫瑰花束手（7天）"}, {12837, "蓝色妖姬束手（7天）"}, {101000, "苹果汁（1个）"},
    {101001, "橘子汁（1个）"},    {100140, "大喇叭（1个）"},      {15320, "爱心棒槌（7天)"},
    {101003, "金元宝（1次）"},    {101002, "水蜜桃汁（1个）"},    {101115, "福袋"},
    {1, "苹果头顶标识"},          {2, "桃子头顶标识"},            {3, "香蕉头顶标识"},
    {4, "樱桃头顶标识"},          {101202, "心想事成卡"},         {101203, "万能聚精卡"},
    {202093, "一品梅果实"},       {202094, "三色堇果实"},         {202095, "五色菊果实"},
    {202096, "七色花果实"},
};

// Shared guard of the row lookups; it must pass before kPlantRows is indexed, since a negative or
// too large index would read outside the array.
bool PlantRowValid(int index) { return index >= 0 && index < plant_tables::kListRows; }

}  // namespace

namespace plant_tables {

const char* NameByIndex(int index) { return PlantRowValid(index) ? kPlantRows[index].name : ""; }
// 0 is also the price of row 8, so it does not by itself tell that the index was outside the list.
int32_t Price(int index) { return PlantRowValid(index) ? kPlantRows[index].price : 0; }
int32_t LeafPrice(int index) { return PlantRowValid(index) ? kPlantRows[index].leafPrice : 0; }
const char* ProductName(int index) { return PlantRowValid(index) ? kPlantRows[index].product : ""; }
// For rows 8 and 10 this gives 0, which HarvestText has no entry for, so their text cannot be
// found through this id.
uint32_t ProductItem(int index) { return PlantRowValid(index) ? kPlantRows[index].productItem : 0; }

const char* ListMesh(int potKind, int index) {
    if (!PlantRowValid(index) || potKind < 0 || potKind >= kPotKinds) return nullptr;
    return kPlantRows[index].meshes[potKind];
}

// Kinds 11 to 16 are skipped, so the later rows land on 17 to 22. Row 11 gives kind 17, MappedKind
// makes that 13, and position 12 then holds its 650 growth points. Row 10's 255 is a marker with
// no table entry behind it: mapped it becomes 251, for which GrowPoints gives 0 and NameByKind "".
// An index outside the list gives 0, which is no kind.
uint8_t KindOfIndex(int index) {
    if (index >= 0 && index <= 9) return static_cast<uint8_t>(index + 1);
    if (index == 10) return 255;
    if (index >= 11 && index < kListRows) return static_cast<uint8_t>(index + 6);
    return 0;
}

int32_t GrowPoints(int position) { return position >= 0 && position < kMappedKinds ? kPlantGrowPoints[position] : 0; }
const char* NameByKind(int position) { return position >= 0 && position < kMappedKinds ? kPlantKindNames[position] : ""; }
const char* StageName(int stage) { return stage >= 1 && stage <= 3 ? kPlantStageNames[stage - 1] : ""; }

const char* StageMesh(int potKind, int stage, int kind) {
    if (potKind < 0 || potKind >= kPotKinds || stage < 1 || stage > 3 || kind < 1 || kind > 22) return nullptr;
    // Has to come before the grown table, which starts at stage 2: stage 1 would give a column of
    // -1 there for pot kind 0.
    if (stage == 1) return kind == 10 ? kPlantKind10Seedlings[potKind] : kPlantSeedlings[potKind];
    // Two columns per pot kind, stage 2 then stage 3. Kind 6 at stage 3 in pot kind 1 reads row 5,
    // column 1 * 2 + 1 = 3, which is 101062_hua08.msh.
    return kPlantGrownMeshes[kind - 1][potKind * 2 + (stage - 2)];
}

const char* HarvestText(uint32_t product) {
    for (const PlantHarvest& h : kPlantHarvestTexts)
        if (h.product == product) return h.text;
    // Null rather than "" as the name lookups give, so the caller must test it before using it as
    // text.
    return nullptr;
}

}  // namespace plant_tables
