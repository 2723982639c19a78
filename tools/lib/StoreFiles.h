// Writers of the two local cache files of the global stores, field by field as the client reads
// them: the family shop catalogue and the activity prize list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FamilyShopFileItem {
    std::string name;
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::string description;
};

// Version 100 and sections numbered 1 to 6 unless the caller gives others.
std::string FamilyShopFileBytes(const std::vector<std::vector<FamilyShopFileItem>>& sections, int32_t version = 100,
                                const std::vector<int32_t>& numbers = {1, 2, 3, 4, 5, 6});

struct PrizeFilePrize {
    int32_t values[10] = {};  // values 1 to 10 in memory order
    uint8_t flag = 0;
    std::vector<std::pair<int32_t, int32_t>> pairs;
};

struct PrizeFileRecord {
    int32_t activityId = 0;
    int32_t secondValue = 0;
    std::string name, startDate, endDate;
    int32_t levelLimit = 0;
    int32_t thirdValue = 0;
    uint8_t flag = 0;
    int32_t startHour = 0, endHour = 0;
    std::string explanation;
    std::vector<PrizeFilePrize> prizes;
};

// A prize as the activities dialog reads it: the amount asked for, the male and female prize
// items (values 2 and 5) and the two exchange modes (values 8 and 10).
PrizeFilePrize ActivityPrize(int32_t amount, int32_t maleItem, int32_t femaleItem, int32_t mode1 = 0, int32_t mode2 = 0);

std::string ActPrizeFileBytes(const std::string& header, const std::vector<PrizeFileRecord>& records);

// The love-house decoration lists "CohabitHouseSet.dat": the format number, then each section's
// number, count and 41-byte entries (item id, currency, price, 32-byte name).
struct HouseSetFileEntry {
    uint32_t itemId = 0;
    uint8_t currency = 0;
    uint32_t price = 0;
    std::string name;
};
// Format 100 and sections numbered 1 to 3 unless the caller gives others.
std::string CohabitHouseSetFileBytes(const std::vector<std::vector<HouseSetFileEntry>>& sections, uint32_t format = 100,
                                     const std::vector<uint32_t>& numbers = {1, 2, 3});
// The demo's lists: two entries in the first list, five wallpapers, three house effects.
std::string DemoCohabitHouseSetFile();
