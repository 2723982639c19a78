// The garden data the house screens receive from the server, kept between their openings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GardenRecord {
    uint8_t kind = 0;
    int32_t value = 0;
    uint8_t needs[4] = {255, 255, 255, 255};
    uint8_t flag = 0;
    uint8_t stage = 0;  // the plant's growth: 1 seedling, 2 growing, 3 ripe
};

// A plant of the love house's pots as the social screens keep the plant list (13042).
struct GardenPlant {
    uint8_t present = 0;
    uint8_t kind = 0;
    uint8_t secondByte = 0;
    uint32_t value = 0;
    uint8_t needs[4] = {};
    uint8_t needsNothing = 0;  // all four needs are 0
};

struct GrowthLogEntry {
    std::string actorName;
    std::string flowerName;
    uint8_t happy = 0;
    std::string detailText;
};

struct GardenListEntry {
    char name[16] = {};
    int32_t value = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
};

class CGardenStore {
public:
    CGardenStore();
    ~CGardenStore();
    CGardenStore(const CGardenStore&) = delete;
    CGardenStore& operator=(const CGardenStore&) = delete;

    static CGardenStore* Instance();

    void SetLogPage(uint8_t page, uint8_t pageCount);
    void GetLogPage(uint8_t& page, uint8_t& pageCount) const;
    void SetListPage(uint8_t page, uint8_t pageCount);
    void GetListPage(uint8_t& page, uint8_t& pageCount) const;

    void AddLogEntry(const std::string& actor, uint8_t seedKind, uint8_t happy, const std::string& detail);
    // False (outputs untouched) when there is no entry `index`.
    bool GetLogEntry(size_t index, std::string& actor, std::string& flower, uint8_t& happy, std::string& detail) const;
    // A name longer than 15 bytes is cut on a character boundary.
    void AddListEntry(const std::string& name, int32_t value, uint8_t flagA, uint8_t flagB);
    bool GetListEntry(size_t index, std::string& name, int32_t& value, uint8_t& flagA, uint8_t& flagB) const;

    // The flower name of a seed kind; empty for kinds without one.
    static const char* FlowerName(uint8_t seedKind);

    static constexpr int kPots = 6;
    void ClearPlants() {
        for (GardenPlant& plant : plants) plant = GardenPlant{};
    }
    // The pots by index (the list's 1-based slot minus 1), the list's last plant byte and its
    // closing byte.
    GardenPlant plants[kPots];
    uint8_t lastPlantByte = 0;
    uint8_t plantListByte = 0;

    GardenRecord currentGarden;
    uint8_t potStyle = 0;  // 0 plain pots, 1 new pots, 2 royal pots
    int32_t gardenValueA = 0;
    uint8_t gardenFlag = 0;
    int32_t gardenValueB = 0;
    uint8_t logPage = 0, logPageCount = 0;
    std::vector<GrowthLogEntry> growthLog;
    uint8_t listPage = 0, listPageCount = 0;
    std::vector<GardenListEntry> gardenList;
    // The raising context the plant requests carry: 1 while the own house runs, and the marker the
    // own house's together care sets.
    uint32_t houseFlag = 0;
    uint32_t togetherMarker = 0;
    // The kettle and fertiliser flags a watering request from the love-house room carries.
    uint8_t careTools[2] = {};
    // The own house's pot: how wet the earth is and the seeds owned of the four flowers.
    uint8_t wetness = 0;
    uint32_t flowerSeeds[4] = {};
};
