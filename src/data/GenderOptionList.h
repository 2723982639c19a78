// The fixed list of exchange awards, split into what a male and what a female player may pick.
#pragma once

#include <cstdint>
#include <vector>

struct AwardRecord {
    uint8_t number = 0;  // sent to the server when the player picks the award
    char name[43] = {};
    int32_t itemId = 0;
    int16_t daysValid = -1;  // -1: not limited in time
    int16_t uses = -1;       // -1: none
    uint8_t costA = 0;
    uint8_t costB = 0;
    uint8_t gender = 0;  // 0 female, 1 male, 2 both
};

class CGenderOptionList {
public:
    CGenderOptionList();
    ~CGenderOptionList();
    CGenderOptionList(const CGenderOptionList&) = delete;
    CGenderOptionList& operator=(const CGenderOptionList&) = delete;

    static CGenderOptionList* Instance();

    // The exchange dialog's half: male awards without an own record or for a male player.
    const std::vector<AwardRecord>& AwardsFor(bool hasOwnPlayer, bool ownPlayerMale) const {
        return !hasOwnPlayer || ownPlayerMale ? maleAwards : femaleAwards;
    }

    std::vector<AwardRecord> maleAwards;
    std::vector<AwardRecord> femaleAwards;
};
