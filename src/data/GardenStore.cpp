/*
 * Takes in growth-log and garden-list rows and hands them back by index, through one program-wide
 * pointer to the newest store. The page setters only record numbers: they neither pick nor clear
 * rows. Adding appends, so rows of an earlier page stay in front until the caller empties the
 * vectors.
 */
#include "data/GardenStore.h"

#include "data/RoomWire.h"

namespace {
CGardenStore* g_pGardenStore = nullptr;
}

CGardenStore::CGardenStore() { g_pGardenStore = this; }

CGardenStore::~CGardenStore() {
    // A store built later has taken the pointer over, and the end of an older one must not hide
    // it.
    if (g_pGardenStore == this) g_pGardenStore = nullptr;
}

CGardenStore* CGardenStore::Instance() { return g_pGardenStore; }

void CGardenStore::SetLogPage(uint8_t page, uint8_t pageCount) {
    logPage = page;
    logPageCount = pageCount;
}

void CGardenStore::GetLogPage(uint8_t& page, uint8_t& pageCount) const {
    page = logPage;
    pageCount = logPageCount;
}

void CGardenStore::SetListPage(uint8_t page, uint8_t pageCount) {
    listPage = page;
    listPageCount = pageCount;
}

void CGardenStore::GetListPage(uint8_t& page, uint8_t& pageCount) const {
    page = listPage;
    pageCount = listPageCount;
}

const char* CGardenStore::FlowerName(uint8_t seedKind) {
    switch (seedKind) {
        case 19: return "一品梅";
        case 20: return "三色堇";
        case 21: return "五色菊";
        case 22: return "七色花";
        default: return "";
    }
}

void CGardenStore::AddLogEntry(const std::string& actor, uint8_t seedKind, uint8_t happy, const std::string& detail) {
    // The flower name is looked up now and kept as text, so kind 20 stores "三色堇" and kind 5 an
    // empty name.
    growthLog.push_back(GrowthLogEntry{actor, FlowerName(seedKind), happy, detail});
}

bool CGardenStore::GetLogEntry(size_t index, std::string& actor, std::string& flower, uint8_t& happy,
                               std::string& detail) const {
    if (index >= growthLog.size()) return false;
    const GrowthLogEntry& entry = growthLog[index];
    actor = entry.actorName;
    flower = entry.flowerName;
    happy = entry.happy;
    detail = entry.detailText;
    return true;
}

void CGardenStore::AddListEntry(const std::string& name, int32_t value, uint8_t flagA, uint8_t flagB) {
    GardenListEntry entry;
    CopyTextCut(entry.name, sizeof(entry.name), name);
    entry.value = value;
    // Just the exact value 1 counts as set; 2 or 255 is stored as 0.
    entry.flagA = flagA == 1 ? 1 : 0;
    entry.flagB = flagB == 1 ? 1 : 0;
    gardenList.push_back(entry);
}

bool CGardenStore::GetListEntry(size_t index, std::string& name, int32_t& value, uint8_t& flagA, uint8_t& flagB) const {
    // As with the log, an index past the end returns before an output is written.
    if (index >= gardenList.size()) return false;
    const GardenListEntry& entry = gardenList[index];
    name = entry.name;
    value = entry.value;
    flagA = entry.flagA;
    flagB = entry.flagB;
    return true;
}
