// The honour catalogue from "HonourInfo.txt" and, per player name, the honour lists that the
// server fills on request. The player manager owns one and hands it the two honour answers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat {
class CMsg;
}

struct HonourTexts {
    std::string first;
    std::string second;
};

struct HonourEntry {
    int32_t id = 0;
    int32_t value = 0;  // progress in per cent
    uint8_t flag = 0;   // 1: equipped
};

struct HonourLists {
    std::vector<HonourEntry> allHonours;
    std::vector<HonourEntry> equippedHonours;
    std::vector<HonourEntry> completedHonours;
};

class CHonourTable {
public:
    static constexpr uint16_t MSG_PLAYER_LOOKUP_ACK = 14001;
    static constexpr uint16_t MSG_PLAYER_LOOKUP2_ACK = 14004;

    // Reloads the catalogue from the pack "Datas.bin"; a missing file leaves it as it was (false).
    bool LoadHonourInfo();
    // The same from the text of the file; damaged lines are skipped.
    void ParseHonourInfo(const std::vector<std::string>& lines);
    void ClearHonourInfo() { honourTexts.clear(); }
    void AddHonourInfo(int32_t id, const std::string& first, const std::string& second);
    void AddHonourId(int32_t honourId, int32_t groupId);
    bool GetHonourInfo(int32_t id, std::string& first, std::string& second) const;

    void InitHonourLists(const std::string& name);
    void AddHonourEntry(const std::string& name, int32_t id, int32_t value, uint8_t flag);
    void UpdateHonourProgress(const std::string& name, int32_t honourId, int32_t groupId, int32_t percent,
                              uint8_t flag);
    bool SetEquippedHonour(const std::string& name, int32_t honourId, uint8_t flag);

    bool GetHonourListSizes(const std::string& name, uint32_t& equipped, uint32_t& all) const;
    bool GetEquippedCount(const std::string& name, uint32_t& count) const;
    bool GetCompletedCount(const std::string& name, uint32_t& count) const;
    // list: 0 all, 1 equipped, 2 completed.
    bool GetHonourEntry(const std::string& name, int32_t index, int list, int32_t& id, int32_t& value) const;
    // list: 0 all, 1 equipped.
    bool FindHonourValue(const std::string& name, int list, int32_t id, int32_t& value) const;
    bool GetHonourSlotCount(const std::string& name, uint8_t& count) const;
    // Honours of which at most one is equipped.
    static bool IsGroupAItem(int32_t honourId);
    // Progress of `target` as a whole per cent, as the lookup answer is shown.
    static int32_t HonourPercent(int32_t progress, int32_t target);

    // XGPlayerLookupAck and XGPlayerLookup2Ack. A short or damaged message changes nothing.
    void OnPlayerLookupAck(plat::CMsg& msg);
    void OnPlayerLookup2Ack(plat::CMsg& msg);

    std::map<int32_t, HonourTexts> honourTexts;
    std::vector<int32_t> honourGroupIds;
    std::map<int32_t, int32_t> honourGroupOf;
    std::map<std::string, HonourLists> honourLists;
    std::map<std::string, uint8_t> honourSlotCounts;
    uint8_t honourChanged = 0;

private:
    const HonourLists* FindLists(const std::string& name) const;
    HonourLists* FindLists(const std::string& name);
};
