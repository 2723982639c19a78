/*
 * Turns rows of the dress catalogues into records that are looked up by item id. A load function
 * passes each line to a parser, which takes an id and a mesh name from it; the name alone then
 * decides the growth-level meshes, the view meshes, the slot and, for pets, the kind. The results
 * go into tables shared by the whole program, one each for pets, babies and angels. Head ornaments
 * take a parallel path, with numeric rows stored under a key that combines ornament and pet.
 */
#include "scene/CompanionDressTable.h"

#include <climits>
#include <cstdint>
#include <string_view>

#include "scene/DressLines.h"

namespace {

// Several words share a slot: "_coat" and "_one" both give 1, "_headear" and "_hair" both give 0.
// Row order matters when a name holds two of the words, since the search is for the first one.
constexpr DressWordRow kCompanionSlots[] = {
    {"_face", 9},    {"_coat", 1}, {"_one", 1},   {"_headear", 0}, {"_hair", 0},
    {"_chibang", 3}, {"_pant", 2}, {"_shoes", 5}, {"_hand", 4},
};

// The first word found gives the kind, so a word after one that it contains can never match.
// The pet kinds 9, 10, 14, 15, 23, 32 to 35, 40 and 41 carry words of our own data set.
constexpr DressWordRow kPetKinds[] = {
    {"_xiaomao", 1},       {"_xiaogou", 2},   {"_laoshu", 0},    {"_huanxiong", 3}, {"_tuzi", 4},
    {"_xiongmao", 5},      {"_xiaozhu", 6},   {"_houzi", 7},     {"_huli", 8},      {"_tuoniao", 9},
    {"_haitun", 10},       {"_shizi", 11},    {"_gonglang", 12}, {"_mulang", 13},   {"_xiaolu", 14},
    {"_songshu", 15},      {"_muyang", 16},   {"_gongyang", 17}, {"_yazi", 18},     {"all", PET_KIND_ANY},
    {"_tianshixiong", 19}, {"_maonv", 21},    {"_girl", 22},     {"_xiaoniu", 23},  {"_jczhu", 24},
    {"_gou", 25},          {"_xiaoyang", 26}, {"_dongji1", 27},  {"_dongji2", 28},  {"_dongji3", 29},
    {"_dongji4", 30},      {"_xueren", 31},   {"_chunji1", 32},  {"_chunji2", 33},  {"_chunji3", 34},
    {"_chunji4", 35},      {"_bianfu", 36},   {"_banggirl", 37}, {"_hudie", 39},    {"_konglong", 40},
    {"_xiaoxiang", 41},
};

// Tells whether the view meshes carry an extra "_" before the extension. A coat does unless its
// name also holds "all"; the second group does regardless of "all". These words have no leading
// underscore, so they match anywhere in the name.
bool CompanionViewRule(const std::string& name) {
    return (HasDressText(name, "coat") && !HasDressText(name, "all")) ||
           HasAnyDressText(name, {"headear", "shoes", "pant", "one", "hair"});
}

constexpr float COMPANION_DEGREES_TO_RADIANS = 0.017453292f;

}  // namespace

// The table is built on the first call and lives until the program ends, so loaders and readers
// share one object. The three accessors below work alike.
CCompanionDressTable& GetPetDressTable() {
    static CCompanionDressTable table;
    return table;
}

CCompanionDressTable& GetBabyDressTable() {
    static CCompanionDressTable table;
    return table;
}

CCompanionDressTable& GetAngelDressTable() {
    static CCompanionDressTable table;
    return table;
}

CPetHeadOrnamentTable& GetPetHeadOrnamentTable() {
    static CPetHeadOrnamentTable table;
    return table;
}

const PetHeadOrnament& PetHeadOrnamentFor(int32_t ornamentId, int32_t petId) {
    // Widening to 64 bits before the arithmetic keeps extreme ids from overflowing, so the range
    // check sees the true key. Ornament 1030002 on pet 1000005 gives 100 * 2 + 5 = 205. Keys are
    // unique only while the pet's number stays within 0 to 99.
    const int64_t key = 100 * (int64_t{ornamentId} - 1030000) + (int64_t{petId} - 1000000);
    if (key < INT32_MIN || key > INT32_MAX) return CPetHeadOrnamentTable::DefaultRecord();
    return GetPetHeadOrnamentTable()[static_cast<int32_t>(key)];
}

int32_t CompanionSlotOf(const std::string& name) { return FirstDressWord(name, kCompanionSlots); }

int32_t PetKindOf(const std::string& name) { return FirstDressWord(name, kPetKinds); }

CompanionRecord MakeCompanionRecord(const std::string& name, bool withKind) {
    CompanionRecord record;
    record.viewModel = name;
    const size_t level = name.find("_1.");
    // A name ending in "_2." or "_3." style gets no mesh in any entry, because levels are derived
    // from a "_1." name alone; only its view name is kept.
    if (level == std::string::npos && !HasAnyDressText(name, {"_2.", "_3."})) record.models[0] = name;
    if (level != std::string::npos) {
        for (int n = 1; n < CompanionRecord::LEVELS; ++n) {
            // The level digit is the one of "_1."; with the usual names that is the character just
            // before the first '.', and an odd name (an earlier '.') keeps its shape.
            std::string levelName = name;
            // From "a_coat_1.x" this makes "a_coat_1.x", "a_coat_2.x" and "a_coat_3.x" for entries
            // 1 to 3; the view rule below then turns the view copies into "a_coat_1_.x" and so on.
            levelName[level + 1] = char('0' + n);
            record.models[n] = levelName;
            record.levelViewModels[n] = levelName;
        }
    }
    if (CompanionViewRule(name)) {
        record.viewModel = InsertBeforeFirstDot(record.viewModel, "_");
        // Unused levels are skipped so that an empty entry still means there is no such level.
        for (int n = 1; n < CompanionRecord::LEVELS; ++n)
            if (!record.levelViewModels[n].empty())
                record.levelViewModels[n] = InsertBeforeFirstDot(record.levelViewModels[n], "_");
    }
    record.slot = CompanionSlotOf(name);
    if (withKind) record.kind = PetKindOf(name);
    return record;
}

// The record is replaced only when the line parses; on false it keeps what the caller had in it.
bool ReadCompanionLine(const std::string& line, bool withKind, int32_t& id, CompanionRecord& record) {
    std::string name;
    if (!ScanDressLine(line, id, name)) return false;
    record = MakeCompanionRecord(name, withKind);
    return true;
}

bool LoadCompanionTableInto(CompanionTable which, CCompanionDressTable& table) {
    const char* file = which == CompanionTable::Pet    ? "petdress.txt"
                       : which == CompanionTable::Baby ? "Baby\\babydress.txt"
                                                       : "Baby\\ZodiacAngel\\angeldress.txt";
    const char* function = which == CompanionTable::Pet    ? "LoadPetDressTable"
                           : which == CompanionTable::Baby ? "LoadBabyDressTable"
                                                           : "LoadAngelDressTable";
    const bool withKind = which == CompanionTable::Pet;
    return ReadDressCatalog(file, function, [&](const std::string& line) {
        int32_t id = 0;
        CompanionRecord record;
        if (!ReadCompanionLine(line, withKind, id, record)) return false;
        table.Store(id, record);
        return true;
    });
}

bool LoadPetDressTable() { return LoadCompanionTableInto(CompanionTable::Pet, GetPetDressTable()); }
bool LoadBabyDressTable() { return LoadCompanionTableInto(CompanionTable::Baby, GetBabyDressTable()); }
bool LoadAngelDressTable() { return LoadCompanionTableInto(CompanionTable::Angel, GetAngelDressTable()); }

// Values are gathered in locals first, so a short line leaves the ornament untouched. The axes are
// reordered on the way: file values 4 to 6 of 1 2 3 become position (3, 1, 2), while rotation and
// scale swap their second and third values. The second rotation axis is also negated, so values 7
// to 9 of 90 0 180 become about (1.571, -3.142, 0) radians.
bool ReadPetHeadOrnamentLine(const std::string& line, PetHeadOrnament& ornament) {
    // Numbered as in the file: values 1 to 3 are whole numbers, 4 to 12 decimals.
    int32_t whole[4] = {};
    float value[13] = {};
    size_t pos = 0;
    for (int i = 1; i <= 3; ++i)
        if (!ScanDressInt(line, pos, whole[i])) return false;
    for (int i = 4; i <= 12; ++i)
        if (!ScanDressFloat(line, pos, value[i])) return false;
    ornament.key = whole[1];
    ornament.modelItemId = whole[2];
    ornament.reserved = whole[3];
    ornament.position[0] = value[6];
    ornament.position[1] = value[4];
    ornament.position[2] = value[5];
    ornament.rotation[0] = value[7] * COMPANION_DEGREES_TO_RADIANS;
    ornament.rotation[1] = -(value[9] * COMPANION_DEGREES_TO_RADIANS);
    ornament.rotation[2] = value[8] * COMPANION_DEGREES_TO_RADIANS;
    ornament.scale[0] = value[10];
    ornament.scale[1] = value[12];
    ornament.scale[2] = value[11];
    return true;
}

bool LoadPetHeadOrnamentTableInto(CPetHeadOrnamentTable& table) {
    return ReadDressCatalog("petheadear.txt", "LoadPetHeadOrnamentTable", [&table](const std::string& line) {
        PetHeadOrnament ornament;
        if (!ReadPetHeadOrnamentLine(line, ornament)) return false;
        table.Store(ornament.key, ornament);
        return true;
    });
}

bool LoadPetHeadOrnamentTable() { return LoadPetHeadOrnamentTableInto(GetPetHeadOrnamentTable()); }
