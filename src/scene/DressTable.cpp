/*
 * Builds the dress table: a line of "dress.txt" gives an id and a model name, and the rest of the
 * record is derived from these two. LoadDressTableInto hands the catalogue reader a callback,
 * which runs ReadDressTableLine and stores the record under its id. MakeItemRecord does the
 * deriving, with IsPictureViewId deciding on the view model and DressSlotOf on the slot.
 * GetDressTable hands out one shared object without a lock, so the filling must be over before
 * other threads look anything up.
 */
#include "scene/DressTable.h"

#include <string_view>

#include "scene/DressLines.h"

namespace {

// Both ends belong to the range, so a single id is written with first equal to last.
struct DressIdRange {
    int32_t first;
    int32_t last;
};

// These ranges hold 68 ids; the 11 even ids tested in IsPictureViewId bring the total to 79.
constexpr DressIdRange kPictureViewRanges[] = {
    {1421, 1432},     {2532, 2533},     {12848, 12849},   {13765, 13766},   {16419, 16419},   {16422, 16422},
    {17279, 17284},   {21539, 21540},   {23085, 23086},   {24742, 24746},   {24895, 24895},   {25083, 25086},
    {26179, 26180},   {26197, 26198},   {26203, 26206},   {30560, 30567},   {101051, 101052}, {101145, 101145},
    {101148, 101151}, {101187, 101189}, {101198, 101198}, {101241, 101241},
};

// One row of the suffix table; a row without a suffix matches the wing ids whatever the name.
struct DressSuffixRow {
    const char* suffix;
    int32_t slot;
};

// The rows in the order they are tried; the first that matches wins. The case matters
// ("_man_Bangle"), and "_woman_..." never matches a male row, since an 'o' stands before "man".
constexpr DressSuffixRow kDressSuffixes[] = {
    {"_man_face", 0},           {"_man_hair", 1},      {"_man_coat", 2},         {"_man_pant", 3},
    {"_man_shoes", 5},          {"_man_hand", 4},      {"_man_daoju", 4},        {"_man_expression", 6},
    {"_man_glass", 7},          {"_man_mask", 57},     {"_man_chibang", 8},      {nullptr, 8},
    {"_man_lingdang", 9},       {"_man_one", 50},      {"_man_set", 201},        {"_man_starface", 51},
    {"_man_tail", 58},          {"_man_pate", 59},     {"_man_shoulder", 60},    {"_man_waist", 61},
    {"_man_knee", 62},          {"_man_ring", 63},     {"_man_arm", 64},         {"_man_uparm", 65},
    {"_man_Bangle", 66},        {"_woman_face", 100},  {"_woman_hair", 101},     {"_woman_coat", 102},
    {"_woman_pant", 103},       {"_woman_shoes", 105}, {"_woman_hand", 104},     {"_woman_daoju", 104},
    {"_woman_expression", 106}, {"_woman_glass", 107}, {"_woman_mask", 157},     {"_woman_chibang", 108},
    {"_woman_lingdang", 109},   {"_woman_one", 150},   {"_woman_set", 200},      {"_woman_starface", 151},
    {"_woman_tail", 158},       {"_woman_pate", 159},  {"_woman_shoulder", 160}, {"_woman_waist", 161},
    {"_woman_knee", 162},       {"_woman_ring", 163},  {"_woman_arm", 164},      {"_woman_uparm", 165},
    {"_woman_Bangle", 166},
};

// A face with variant textures is worn as an expression.
constexpr int32_t VARIANT_FACE_SHIFT = 6;

bool IsDressWingId(int32_t id) { return id >= 17379 && id <= 17381; }

}  // namespace

CItemDressTable& GetDressTable() {
    static CItemDressTable table;
    return table;
}

bool IsPictureViewId(int32_t id) {
    for (const DressIdRange& range : kPictureViewRanges)
        if (id >= range.first && id <= range.last) return true;
    // The even ids 26284 to 26304.
    return id >= 26284 && id <= 26304 && id % 2 == 0;
}

int32_t DressSlotOf(int32_t id, const std::string& name, bool hasVariants) {
    for (const DressSuffixRow& row : kDressSuffixes) {
        // The row without a suffix stands after "_man_chibang" and before the female rows, so a
        // wing id named with "_woman_chibang" takes slot 8 and does not reach 108. Moving that row
        // changes such results.
        const bool matches = row.suffix ? HasDressText(name, row.suffix) : IsDressWingId(id);
        if (!matches) continue;
        const bool face = row.slot == 0 || row.slot == 100;
        // Adding 6 turns slot 0 into 6 and 100 into 106, the slots of the two expression rows.
        return face && hasVariants ? row.slot + VARIANT_FACE_SHIFT : row.slot;
    }
    return -1;
}

ItemRecord MakeItemRecord(int32_t id, const std::string& name) {
    ItemRecord record;
    record.model = name;
    record.viewModel = name;
    // The part names are tested first, so a picture-view id whose name holds one of them does not
    // get the ".an" name.
    if (HasAnyDressText(name, {"_coat", "_pant", "_shoes", "_one", "_daoju"})) {
        record.viewModel = InsertBeforeFirstDot(name, "_");
    } else if (IsPictureViewId(id)) {
        // Without a dot the result is the bare ".an", with nothing of the name in it.
        record.viewModel =
            name.find('.') == std::string::npos ? std::string(".an") : std::string(BeforeFirstDot(name)) + "_.an";
    }
    if (HasDressText(name, "_huan.")) {
        record.hasVariants = 1;
        const std::string stem(BeforeFirstDot(name));
        // One digit is appended per variant, so VARIANTS may not grow past 9 without changing how
        // these names and the sets below are built.
        for (int k = 0; k < ItemRecord::VARIANTS; ++k) record.variantTextures[k] = stem + char('0' + k) + ".dds";
    }
    constexpr std::string_view kNewHuan = "_new_huan";
    const size_t newHuan = name.find("_new_huan.");
    if (newHuan != std::string::npos) {
        record.hasVariantSets = 1;
        record.itemId = id;
        // The number goes in front of the "_new_huan" that ends the stem; cutting at that word
        // rather than at the first '.' keeps an odd name (a '.' earlier on) well formed.
        const std::string head = name.substr(0, newHuan);
        // For "a_new_huan.msh", k = 2 and n = 3 give "a_3_new_huan2.dds" at index 2 * 5 + 3 - 1 =
        // 12. The indexes run from 0 to 24 and fill the array without gaps.
        for (int k = 0; k < ItemRecord::VARIANTS; ++k)
            for (int n = 1; n <= ItemRecord::VARIANTS; ++n)
                record.variantTextureSets[k * ItemRecord::VARIANTS + n - 1] =
                    head + '_' + char('0' + n) + std::string(kNewHuan) + char('0' + k) + ".dds";
    }
    // Must come after both flags are set, as either one moves a face to the expression slot.
    record.slot = DressSlotOf(id, name, record.hasVariants || record.hasVariantSets);
    return record;
}

bool ReadDressTableLine(const std::string& line, int32_t& id, ItemRecord& record) {
    std::string name;
    if (!ScanDressLine(line, id, name)) return false;
    record = MakeItemRecord(id, name);
    return true;
}

bool LoadDressTableInto(CItemDressTable& table) {
    return ReadDressCatalog("dress.txt", "LoadDressTable", [&table](const std::string& line) {
        int32_t id = 0;
        ItemRecord record;
        if (!ReadDressTableLine(line, id, record)) return false;
        // Nothing clears the table first: a repeated id takes its last line, and a second load
        // writes over the entries of the first.
        table.Store(id, record);
        return true;
    });
}

bool LoadDressTable() { return LoadDressTableInto(GetDressTable()); }
