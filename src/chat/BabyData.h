// What the server reports about the player's pet children: two baby records, the one the player
// carries, and the baby items split into outfits and other items. The baby information dialog
// reads the fields; this object only takes messages.
#pragma once

#include <cstdint>
#include <vector>

#include "data/BagItem.h"

namespace plat {
class CMsg;
}

struct BabyRecord {
    static constexpr int PART_SLOTS = 13;

    char name[16] = {};
    int32_t id = -1;
    int32_t modelItemId = 0;  // 1100000 boy, 1100001 girl: the body the baby avatar is built on
    uint8_t spareByte = 0;
    uint8_t level = 0;
    uint16_t experience = 0;
    uint8_t charm = 0;
    uint8_t stamina = 0;
    uint8_t carried = 0;
    uint8_t state = 0;
    uint8_t firstParentValue = 0;
    uint8_t secondParentValue = 0;
    int32_t partIdsA[PART_SLOTS];
    int32_t partIdsB[PART_SLOTS];

    BabyRecord() { Reset(); }
    void Reset();
};

class CBabyData {
public:
    static constexpr int BABIES = 2;

    CBabyData();
    ~CBabyData();
    CBabyData(const CBabyData&) = delete;
    CBabyData& operator=(const CBabyData&) = delete;

    static CBabyData* Instance();

    // 11501 and 11513; other ids are ignored.
    void OnMessage(plat::CMsg& msg);

    BabyRecord babies[BABIES];
    std::vector<CBagItem> babyItems;    // ids from 1120000 up, but for the two counted ones
    std::vector<CBagItem> outfitItems;  // ids 1110000 to 1119999
    int32_t carriedIndex = 2;
    // Two baby items the server counts rather than lists.
    uint16_t itemCount1120001 = 0;
    uint16_t itemCount1120002 = 0;

private:
    void OnBabyInfo(plat::CMsg& msg);
    void OnBabyItems(plat::CMsg& msg);
};
