// The dress catalogues' text tables and the pet motion catalogue, each read from "Datas.bin" by
// its own loader and looked up: the first byte picks the file.
#include <string>

#include "CatalogFixture.h"
#include "DemoDress.h"
#include "DressTableWriter.h"
#include "FuzzTarget.h"
#include "scene/CompanionDressTable.h"
#include "scene/DressTable.h"
#include "scene/MotionLib.h"
#include "scene/StarDressTable.h"
#include "system/PackTable.h"

namespace {

// Writes the input's text under one of these names, runs the loader that belongs to it and then
// looks up what was loaded. The position in this list is the contract between the parts: the run
// takes the first byte modulo seven, the switch uses the result as its case, and the seeds put the
// same position in front of their text. A first byte of 9, for example, gives 2, the baby table. A
// new file needs its entry, its case and a seed kept in step.
constexpr const char* kDressTableFiles[] = {"dress.txt",     "petdress.txt",   "Baby/babydress.txt",
                                            "Baby/ZodiacAngel/angeldress.txt", "DodozStar.txt",
                                            "petheadear.txt", "petmotion.txt"};

// A catalogue that knows the star items of the seeds, for the star lists' join.
struct FuzzStarCatalog {
    RecordingCatalog catalog;
    FuzzStarCatalog() {
        CatalogRow coat;
        // The ids 30001 and 30002 are those of the "DodozStar.txt" seed, so the join finds a row
        // for each; change them together.
        coat.itemId = 30001;
        coat.name = std::string(80, 'n');
        CatalogRow hair;
        hair.itemId = 30002;
        hair.name = "发型";
        catalog.Feed({coat, hair});
    }
};

void FuzzDressTablesRun(const uint8_t* data, size_t size) {
    FuzzGameFolder();
    FuzzInput in(data, size);
    const size_t file = in.Byte() % std::size(kDressTableFiles);
    FuzzWriteFile(std::string("Datas/") + kDressTableFiles[file], in.Rest());
    switch (file) {
        case 0: {
            CItemDressTable table;
            LoadDressTableInto(table);
            for (const auto& [id, record] : table) DressSlotOf(id, record.model, record.hasVariants != 0);
            break;
        }
        case 1: case 2: case 3: {
            CCompanionDressTable table;
            // The three companion files share one table type, and only the kind passed here tells
            // them apart.
            LoadCompanionTableInto(file == 1 ? CompanionTable::Pet : file == 2 ? CompanionTable::Baby : CompanionTable::Angel,
                                   table);
            for (const auto& [id, record] : table) PetKindOf(record.models[0]);
            break;
        }
        case 4: {
            CStarDressCatalog star;
            star.Load();
            // The lists are built after Load, because the loops below walk them. The lookups then
            // go both ways: from an item id through its goods code to a name, and from a goods
            // code back to an item id.
            star.BuildItemLists(&FuzzKeep<FuzzStarCatalog>().catalog);
            for (const auto& [id, kind] : star.maleParts) star.GetItemName(star.FindGoodsCode(id));
            for (const StarItem& item : star.femaleItems) star.FindItemId(item.goodsCode);
            break;
        }
        case 5: {
            CPetHeadOrnamentTable table;
            LoadPetHeadOrnamentTableInto(table);
            break;
        }
        default: {
            CMotionLib library;
            library.LoadPetMotionTable();
            // Pets 1000120 and 1000123 appear in the "petmotion.txt" seed, while 0 does not, so
            // that seed meets both known and unknown pets.
            for (uint32_t pet : {0u, 1000120u, 1000123u})
                for (uint8_t action : {0, 9, 11}) library.GetPetMotionName(action, pet, 2, 1);
            break;
        }
    }
    // Reached from every case, since each one breaks out of the switch instead of returning.
    ResetPack();
}

FuzzSeeds FuzzDressTablesSeeds() {
    // The demo's tables, then a few lines of each kind that the demo has not.
    const auto pick = [](const std::string& file, const std::string& text) {
        // Backslashes become slashes so that a name in either style matches the list. A name that
        // is not in the list yields an empty seed.
        std::string wanted = file;
        for (char& c : wanted)
            if (c == '\\') c = '/';
        for (size_t i = 0; i < std::size(kDressTableFiles); ++i)
            if (wanted == kDressTableFiles[i]) return std::string(1, char(i)) + text;
        return std::string();
    };
    FuzzSeeds seeds;
    for (const auto& [file, text] : DemoDressTables()) seeds.push_back(pick(file, text));
    // The two lines added at the end are malformed on purpose: one has no id and the other has an
    // id but no model.
    seeds.push_back(pick("dress.txt", WriteDressTable({{1, "first_man_coat.msh"}, {2, "two_woman_hair_new_huan.msh"},
                                                        {90001, "set_new_huan.1.msh"}}) + "broken\r\n42\r\n"));
    seeds.push_back(pick("DodozStar.txt", WriteDressTable({{30001, "s_manstar_coat.msh"}, {30002, "s_womanstar_hair.msh"}})));
    seeds.push_back(pick("petmotion.txt", "1000120 001_1_wait.mot\r\n1000120 001_1_run_win.mot\n1000121\n"
                                          "  1000123\t004_1_room.mot extra\n"));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzDressTablesRun, FuzzDressTablesSeeds);

}  // namespace
