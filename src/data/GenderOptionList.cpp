/*
 * Turns a constant award table into two ready lists, one per gender, when the object is built. The
 * lists hold their own copies, so a screen reads them through the instance pointer without
 * filtering again. Table order becomes list order, which is not the order of the award numbers.
 */
#include "data/GenderOptionList.h"

#include <cstdio>

namespace {

CGenderOptionList* g_pGenderOptionList = nullptr;

struct AwardRow {
    uint8_t number;
    int32_t itemId;
    int16_t daysValid, uses;
    uint8_t costA, costB, gender;
};

// In each row exactly one of days and uses is -1, so an award is limited either by time or by
// uses. The male list starts 1, 2, 3, 4, 7, 8, 9, 10 and then goes on with the shared awards 5 and
// 6.
constexpr AwardRow AWARD_TABLE[] = {
    {1, 14046, 7, -1, 10, 10, 1},      {2, 9295, 7, -1, 15, 10, 1},       {3, 14071, 7, -1, 10, 15, 1},
    {4, 13731, 7, -1, 15, 10, 1},      {7, 8496, 14, -1, 25, 30, 1},      {8, 12967, 14, -1, 30, 25, 1},
    {9, 12829, 30, -1, 15, 15, 1},     {10, 11104, 30, -1, 30, 50, 1},    {13, 14068, 7, -1, 15, 10, 0},
    {14, 12991, 7, -1, 10, 15, 0},     {15, 13742, 7, -1, 10, 10, 0},     {16, 14080, 7, -1, 15, 10, 0},
    {17, 8493, 14, -1, 25, 30, 0},     {18, 12973, 14, -1, 30, 25, 0},    {19, 12828, 30, -1, 15, 15, 0},
    {20, 11105, 30, -1, 30, 50, 0},    {5, 100953, 7, -1, 15, 15, 2},     {6, 100960, -1, 5, 15, 25, 2},
    {11, 1000126, 30, -1, 50, 50, 2},  {12, 1000128, 30, -1, 80, 80, 2},  {21, 1090003, -1, 10, 1, 0, 2},
    {22, 15524, 3, -1, 2, 1, 1},       {23, 15615, 3, -1, 3, 3, 1},       {24, 15383, 3, -1, 3, 4, 1},
    {25, 15367, 3, -1, 5, 5, 1},       {26, 15433, 7, -1, 10, 10, 1},     {27, 100985, 14, -1, 10, 10, 2},
    {28, 14443, 14, -1, 15, 10, 1},    {29, 15435, 7, -1, 20, 15, 1},     {30, 14448, 7, -1, 15, 20, 1},
    {31, 1000141, 30, -1, 30, 30, 2},  {32, 1000131, 30, -1, 60, 60, 2},  {33, 15476, 3, -1, 2, 1, 0},
    {34, 15627, 3, -1, 3, 3, 0},       {35, 15379, 3, -1, 3, 4, 0},       {36, 15370, 3, -1, 5, 5, 0},
    {37, 15434, 7, -1, 10, 10, 0},     {38, 14437, 14, -1, 15, 10, 0},    {39, 15436, 7, -1, 20, 15, 0},
    {40, 14452, 7, -1, 15, 20, 0},     {41, 101188, -1, 1, 3, 3, 2},      {42, 101189, -1, 1, 5, 5, 2},
};

}  // namespace

CGenderOptionList::CGenderOptionList() {
    g_pGenderOptionList = this;
    for (const AwardRow& row : AWARD_TABLE) {
        AwardRecord award;
        award.number = row.number;
        // The shop's own names come from the catalogue; these only tell the awards apart.
        std::snprintf(award.name, sizeof(award.name), "兑换奖品%u", unsigned(row.number));
        award.itemId = row.itemId;
        award.daysValid = row.daysValid;
        award.uses = row.uses;
        award.costA = row.costA;
        award.costB = row.costB;
        award.gender = row.gender;
        // Gender 2 passes both tests, so the award is copied into both lists: award 5 appears
        // twice, award 13 just for female players.
        if (row.gender == 0 || row.gender == 2) femaleAwards.push_back(award);
        if (row.gender == 1 || row.gender == 2) maleAwards.push_back(award);
    }
}

CGenderOptionList::~CGenderOptionList() {
    // Cleared only while it still names this object, because a newer list may have replaced it.
    if (g_pGenderOptionList == this) g_pGenderOptionList = nullptr;
}

CGenderOptionList* CGenderOptionList::Instance() { return g_pGenderOptionList; }
