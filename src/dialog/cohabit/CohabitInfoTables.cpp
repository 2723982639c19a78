/*
 * Answers lookups for plant texts, growth thresholds, pot models, level, bonus and district names,
 * and medal counts out of constant arrays. A caller first turns a plant kind into a row with
 * PlantRow and passes that row to the text and threshold lookups, while PotMesh takes the kind
 * itself. Nothing here changes at run time, so calls may come in any order.
 */
#include "dialog/cohabit/CohabitInfoTables.h"

namespace {

// The plant arrays are parallel: one index means the same plant in names, incomes, texts and
// thresholds, so a new plant needs an entry at the same place in each.
const char* const kInfoPlantNames[cohabit_info::kPlantRows] = {
    "红玫瑰", "蓝色妖姬", "苹果树", "橘子树", "喇叭花树", "爱心树", "摇钱树",
    "桃子树", "新手桃树", "富贵树", "香蕉树",   "樱桃树", "许愿树", "星缘树"};

const char* const kInfoPlantIncomes[cohabit_info::kPlantRows] = {
    "玫瑰花束(手持道具)", "蓝色妖姬花束(手持道具)", "苹果汁(增加经验值)或苹果标识", "橘子汁(增加经验值)",
    "大喇叭",             "爱心棒槌(手持道具)",     "金元宝(购物打折)",             "蜜桃汁(增加魅力值)或桃子标识",
    "100游戏经验值",      "福袋",                   "香蕉标识",                     "樱桃标识",
    "心想事成卡",         "万能聚精卡"};

const char* const kInfoPlantTexts[cohabit_info::kPlantRows] = {
    "人见人爱的红玫瑰，养育成熟后可获得亮红玫瑰花束一个",
    "神秘高贵的蓝色妖姬，养育成熟后可获得蓝色妖姬花束一个",
    "香气宜人的苹果树，养育成熟后可获得苹果汁一个；\n而由神秘果树变化的苹果树更可获得可爱的苹果徽章标识",
    "讨人喜欢的橘子树，养育成熟后可获得橘子汁一个",
    "憨态可掬的喇叭树，养育成熟后可获得大喇叭一个",
    "可爱迷人的爱心树，养育成熟后可获得爱心法杖一个",
    "富贵大气的摇钱树，养育成熟后可获得金元宝一个",
    "馋涎欲滴的桃子树，养育成熟后可获得蜜桃汁一个；\n而由神秘果树变化的桃子树更可获得可爱的桃子徽章标识",
    "馋涎欲滴的桃子树，养育成熟后可获得蜜桃汁一个；\n而由神秘果树变化的桃子树更可获得可爱的桃子徽章标识",
    "金光闪耀的富贵树，养育成熟后可获得黄金叶及福袋一个",
    "由神秘果树变化而来，\n养育成熟后可获得可爱的香蕉徽章标识",
    "由神秘果树变化而来，\n养育成熟后可获得可爱的樱桃徽章标识",
    "传说中受祝福的神树，只要诚心祷告\n，即可得到天使的庇护。",
    "联系万千繁星的神树，是众多星座精\n灵在凡间的栖息地。种子种子种子"};

const int32_t kInfoThresholds[cohabit_info::kPlantRows] = {1500, 3000, 800, 500, 800, 2500, 2000,
                                                           800,  0,    300, 800, 800, 650,  800};

struct InfoPotModels {
    int kind;
    const char* stage2;
    const char* stage3;
};
// Searched by kind, not indexed by row, so the gap between 12 and 17 needs no filler entries.
// Kinds 8 and 9 share their models.
const InfoPotModels kInfoPotModels[] = {
    {1, "101005_hua02.msh", "101007_hua04.msh"},  {2, "101019_hua16.msh", "101020_hua17.msh"},
    {3, "101015_hua12.msh", "101006_hua03.msh"},  {4, "101017_hua14.msh", "101012_hua09.msh"},
    {5, "101014_hua11.msh", "101008_hua05.msh"},  {6, "101016_hua13.msh", "101011_hua08.msh"},
    {7, "101013_hua10.msh", "101009_hua06.msh"},  {8, "101018_hua15.msh", "101010_hua07.msh"},
    {9, "101018_hua15.msh", "101010_hua07.msh"},  {10, "101100_hua02.msh", "101101_hua03.msh"},
    {11, "101026_hua23.msh", "101027_hua24.msh"}, {12, "101024_hua21.msh", "101025_hua22.msh"},
    {17, "101208_hua03.msh", "101209_hua04.msh"}, {18, "101212_hua07.msh", "101213_hua08.msh"},
};

const char* const kInfoLevels[3] = {"一般公寓", "别墅", "豪华套房"};
const char* const kInfoBonuses[3] = {"5%", "10%", "15%"};
const char* const kInfoDistricts[4] = {"月光之城", "天使国度", "星光花苑", "彩虹岛"};
// Must stay in ascending order, because MedalsFor stops at the first step not reached.
const uint32_t kInfoMedalSteps[cohabit_info::kMedals] = {10,   90,   270,  590,  1090,  1810,
                                                         2790, 4070, 5690, 7690, 10110, 12990};

bool InfoRowValid(int row) { return row >= 0 && row < cohabit_info::kPlantRows; }

}  // namespace

namespace cohabit_info {

// Closes the gap between kinds 12 and 17: kind 12 gives row 11, kind 17 gives row 12 and kind 18
// gives row 13, the last one.
int PlantRow(int kind) {
    if (kind >= 1 && kind <= 12) return kind - 1;
    if (kind == 17 || kind == 18) return kind - 5;
    return -1;
}

const char* PlantName(int row) { return InfoRowValid(row) ? kInfoPlantNames[row] : ""; }
const char* PlantDescription(int row) { return InfoRowValid(row) ? kInfoPlantTexts[row] : ""; }
const char* PlantIncome(int row) { return InfoRowValid(row) ? kInfoPlantIncomes[row] : ""; }
int32_t BaseThreshold(int row) { return InfoRowValid(row) ? kInfoThresholds[row] : 0; }

int32_t PotPercent(uint8_t potKind) {
    if (potKind == 1) return 75;
    if (potKind == 2) return 50;
    return 100;
}

const char* PotMesh(int kind, int stage) {
    // Stage 1 uses one common model, with its own only for kind 10, so the table holds just stages
    // 2 and 3.
    if (stage == 1) return kind == 10 ? "101099_hua01.msh" : "101004_hua01.msh";
    if (stage != 2 && stage != 3) return "";
    for (const InfoPotModels& m : kInfoPotModels)
        if (m.kind == kind) return stage == 2 ? m.stage2 : m.stage3;
    return "";
}

const char* LevelName(int level) { return level >= 1 && level <= 3 ? kInfoLevels[level - 1] : ""; }
const char* LevelBonus(int level) { return level >= 1 && level <= 3 ? kInfoBonuses[level - 1] : ""; }
const char* DistrictName(int district) { return district >= 1 && district <= 4 ? kInfoDistricts[district - 1] : ""; }

// Counts the steps reached; a total of 300 passes 10, 90 and 270 but not 590 and gives 3. The
// bound is tested before the array is read, so a huge total ends at kMedals.
int MedalsFor(uint32_t harvestTotal) {
    int medals = 0;
    while (medals < kMedals && harvestTotal >= kInfoMedalSteps[medals]) ++medals;
    return medals;
}

}  // namespace cohabit_info
