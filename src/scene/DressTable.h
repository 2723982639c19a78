// The dress catalogues turn item ids into what the 3D side shows: the dress table of wearable
// items ("dress.txt") here, the companion and star tables beside it. Each is filled once by the
// game manager's start-up and only read afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

// An ordered map from item id to record. A lookup never inserts: an id that no line defined
// answers a default record and leaves the table as it is, so any thread may look up once the
// start-up has filled it.
template <class Record>
class CDressTable {
public:
    using Map = std::map<int32_t, Record>;

    const Record& operator[](int32_t id) const {
        const Record* record = Find(id);
        return record ? *record : DefaultRecord();
    }
    // Null for an id that no line defined.
    const Record* Find(int32_t id) const {
        auto found = m_records.find(id);
        return found == m_records.end() ? nullptr : &found->second;
    }
    // A later record of the same id replaces the earlier one wholly.
    void Store(int32_t id, const Record& record) { m_records[id] = record; }
    void Clear() { m_records.clear(); }

    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    typename Map::const_iterator begin() const { return m_records.begin(); }
    typename Map::const_iterator end() const { return m_records.end(); }

    static const Record& DefaultRecord() {
        static const Record record{};
        return record;
    }

private:
    Map m_records;
};

struct ItemRecord {
    static constexpr int VARIANTS = 5;

    std::string model;
    // The mesh, or for the picture-view ids the ".an" animation the avatar view shows instead.
    std::string viewModel;
    // Part slot code: "_man_" parts below 100, "_woman_" parts 100 to 199, sets 201 and 200.
    int32_t slot = -1;
    uint8_t hasVariants = 0;
    std::array<std::string, VARIANTS> variantTextures;
    uint8_t hasVariantSets = 0;
    int32_t itemId = 0;  // only for "_new_huan." lines
    // Variant k, texture number n (1 to 5) at k * 5 + n - 1.
    std::array<std::string, VARIANTS * VARIANTS> variantTextureSets;
};

using CItemDressTable = CDressTable<ItemRecord>;

// The one dress table, alive from program start to exit.
CItemDressTable& GetDressTable();
// Fills the dress table from "dress.txt"; false, leaving it as it was, when the file does not open.
bool LoadDressTable();
// The same into any table (the start-up uses the global one).
bool LoadDressTableInto(CItemDressTable& table);

// The record one line of "dress.txt" gives; false for a line that is not "%d %s".
bool ReadDressTableLine(const std::string& line, int32_t& id, ItemRecord& record);
ItemRecord MakeItemRecord(int32_t id, const std::string& name);
// The 79 items whose avatar view shows a 2D animation instead of a model.
bool IsPictureViewId(int32_t id);
// The part slot code of a name (-1 when no suffix applies).
int32_t DressSlotOf(int32_t id, const std::string& name, bool hasVariants);
