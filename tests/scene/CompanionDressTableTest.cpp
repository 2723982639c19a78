// The companion tables: growth levels, view names, companion slots and pet kinds from each line,
// the head ornaments' twelve values, and the four loaders on an archive.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveFixture.h"
#include "DressTableWriter.h"
#include "scene/CompanionDressTable.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Turns lines of text into companion and ornament records, then whole archive files into tables. A
// dress line holds just an id and a model name; the level models, view names, slot and kind are
// all worked out from words inside that name. The loading tests run the same readers over an
// archive, where a damaged line is skipped and counted in the log instead of failing the load.
// They need the archive started before a loader is called, and the pack reset afterwards.
TEST(CompanionDressTable, LinesToRecords) {
    struct Case {
        std::string line;
        std::array<std::string, 4> models;
        std::string viewModel;
        std::array<std::string, 4> levelViews;
        int32_t slot;
        int32_t kind;
    };
    // models[0] is the model of a companion without levels, and models[1] to models[3] are those
    // of its levels. "abc_coat_1.msh" contains "_1.", so index 0 stays empty and the digit is
    // replaced to give "abc_coat_2.msh" and "abc_coat_3.msh". "_coat" gives slot 1 and puts an
    // underscore before the extension of the view names. Wings ("_chibang") and "_hand" have a
    // slot as well, but keep their view name unchanged.
    const Case cases[] = {
        {"1 abc_1.msh",
         {"", "abc_1.msh", "abc_2.msh", "abc_3.msh"},
         "abc_1.msh",
         {"", "abc_1.msh", "abc_2.msh", "abc_3.msh"},
         -1,
         -1},
        {"2 abc_coat_1.msh",
         {"", "abc_coat_1.msh", "abc_coat_2.msh", "abc_coat_3.msh"},
         "abc_coat_1_.msh",
         {"", "abc_coat_1_.msh", "abc_coat_2_.msh", "abc_coat_3_.msh"},
         1,
         -1},
        {"3 p_xiaogou_coat.msh", {"p_xiaogou_coat.msh", "", "", ""}, "p_xiaogou_coat_.msh", {}, 1, 2},
        // "all" keeps the coat's view name and fits every kind; "pant" still changes the view name.
        {"4 p_all_coat.msh", {"p_all_coat.msh", "", "", ""}, "p_all_coat.msh", {}, 1, 100},
        {"5 p_all_pant.msh", {"p_all_pant.msh", "", "", ""}, "p_all_pant_.msh", {}, 2, 100},
        {"6 p_xiaomao_all_coat.msh", {"p_xiaomao_all_coat.msh", "", "", ""}, "p_xiaomao_all_coat.msh", {}, 1, 1},
        // "_face" is tested before "_coat".
        {"7 p_face_coat.msh", {"p_face_coat.msh", "", "", ""}, "p_face_coat_.msh", {}, 9, -1},
        {"8 p_headear.msh", {"p_headear.msh", "", "", ""}, "p_headear_.msh", {}, 0, -1},
        {"9 p_chibang.msh", {"p_chibang.msh", "", "", ""}, "p_chibang.msh", {}, 3, -1},
        {"10 p_hand.msh", {"p_hand.msh", "", "", ""}, "p_hand.msh", {}, 4, -1},
        {"11 p_shoes.msh", {"p_shoes.msh", "", "", ""}, "p_shoes_.msh", {}, 5, -1},
        // A later level without the first: neither a single model nor levels.
        {"12 p_coat_2.msh", {"", "", "", ""}, "p_coat_2_.msh", {}, 1, -1},
        {"13 p_3.msh", {"", "", "", ""}, "p_3.msh", {}, -1, -1},
        // The level digit is that of "_1.", even with a '.' before it.
        {"14 a.b_1.msh",
         {"", "a.b_1.msh", "a.b_2.msh", "a.b_3.msh"},
         "a.b_1.msh",
         {"", "a.b_1.msh", "a.b_2.msh", "a.b_3.msh"},
         -1,
         -1},
        // "_gou" comes after "_xiaogou" and is reached by names without the longer word.
        {"15 p_gou_one.msh", {"p_gou_one.msh", "", "", ""}, "p_gou_one_.msh", {}, 1, 25},
        {"16 p_banggirl.msh", {"p_banggirl.msh", "", "", ""}, "p_banggirl.msh", {}, -1, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int32_t id = 0;
        CompanionRecord pet;
        // The flag asks for the kind to be looked up. A failed read stops the test here, since the
        // comparisons below would mean nothing on an unfilled record.
        ASSERT_TRUE(ReadCompanionLine(c.line, true, id, pet));
        EXPECT_EQ(pet.models, c.models);
        EXPECT_EQ(pet.viewModel, c.viewModel);
        EXPECT_EQ(pet.levelViewModels, c.levelViews);
        EXPECT_EQ(pet.slot, c.slot);
        EXPECT_EQ(pet.kind, c.kind);
        // The baby and angel tables never set a kind.
        CompanionRecord baby;
        ASSERT_TRUE(ReadCompanionLine(c.line, false, id, baby));
        EXPECT_EQ(baby.kind, -1);
        // The slot does not depend on the flag: "p_xiaogou_coat.msh" has slot 1 in both reads, but
        // kind 2 in the first and -1 in the second.
        EXPECT_EQ(baby.slot, c.slot);
    }
    int32_t id = 0;
    CompanionRecord record;
    // These lack the id, lack the model name, and have an id that is not a number. All three are
    // needed to cover both fields of a line.
    for (const char* line : {"x.msh", "5", "five p_coat.msh"})
        EXPECT_FALSE(ReadCompanionLine(line, true, id, record)) << line;
}

// Every pet-kind word is reached on its own: no word stands after one that it contains.
TEST(CompanionDressTable, EveryPetKindIsReachable) {
    // The kind numbers skip 20 and 38, so a kind cannot be taken from a word's position in the
    // list. "all" is the one word without a leading underscore.
    const std::pair<const char*, int32_t> kinds[] = {
        {"_laoshu", 0},    {"_xiaomao", 1},   {"_xiaogou", 2},   {"_huanxiong", 3}, {"_tuzi", 4},
        {"_xiongmao", 5},  {"_xiaozhu", 6},   {"_houzi", 7},     {"_huli", 8},      {"_tuoniao", 9},
        {"_haitun", 10},   {"_shizi", 11},    {"_gonglang", 12}, {"_mulang", 13},   {"_xiaolu", 14},
        {"_songshu", 15},  {"_muyang", 16},   {"_gongyang", 17}, {"_yazi", 18},     {"_tianshixiong", 19},
        {"_maonv", 21},    {"_girl", 22},     {"_xiaoniu", 23},  {"_jczhu", 24},    {"_gou", 25},
        {"_xiaoyang", 26}, {"_dongji1", 27},  {"_dongji2", 28},  {"_dongji3", 29},  {"_dongji4", 30},
        {"_xueren", 31},   {"_chunji1", 32},  {"_chunji2", 33},  {"_chunji3", 34},  {"_chunji4", 35},
        {"_bianfu", 36},   {"_banggirl", 37}, {"_hudie", 39},    {"_konglong", 40}, {"_xiaoxiang", 41},
        {"all", 100},
    };
    // The word is placed in the middle of a name, as in "pet_gou_coat.msh", because the lookup
    // searches the whole name. The trailing "_coat" adds no kind of its own, as the last check
    // shows.
    for (const auto& [word, kind] : kinds) EXPECT_EQ(PetKindOf(std::string("pet") + word + "_coat.msh"), kind) << word;
    EXPECT_EQ(PetKindOf("pet_coat.msh"), -1);
}

TEST(CompanionDressTable, HeadOrnamentLines) {
    PetHeadOrnament o;
    // After the key, the item and the reserved value come three groups of three numbers, and each
    // group is reordered differently. Position 1 2 3 is stored as 3, 1, 2. Rotation 10 20 30 is
    // stored as 10, -30, 20 and turned from degrees into radians. Scale 0.5 0.6 0.7 is stored as
    // 0.5, 0.7, 0.6, so the last two change places without a change of sign.
    ASSERT_TRUE(ReadPetHeadOrnamentLine("5 77 0 1 2 3 10 20 30 0.5 0.6 0.7", o));
    EXPECT_EQ(o.key, 5);
    EXPECT_EQ(o.modelItemId, 77);
    EXPECT_EQ(o.reserved, 0);
    EXPECT_FLOAT_EQ(o.position[0], 3);
    EXPECT_FLOAT_EQ(o.position[1], 1);
    EXPECT_FLOAT_EQ(o.position[2], 2);
    EXPECT_FLOAT_EQ(o.rotation[0], 10 * 0.017453292f);
    EXPECT_FLOAT_EQ(o.rotation[1], -30 * 0.017453292f);
    EXPECT_FLOAT_EQ(o.rotation[2], 20 * 0.017453292f);
    EXPECT_FLOAT_EQ(o.scale[0], 0.5f);
    EXPECT_FLOAT_EQ(o.scale[1], 0.7f);
    EXPECT_FLOAT_EQ(o.scale[2], 0.6f);
    // Leading spaces, plus signs, exponents, a missing zero before the point and text after the
    // twelfth value are accepted. The second position value, -2e1, is -20 and lands in
    // position[2].
    ASSERT_TRUE(ReadPetHeadOrnamentLine("  -3 1 2 +1.5 -2e1 .5 0 0 0 1 1 1 extra", o));
    EXPECT_EQ(o.key, -3);
    EXPECT_FLOAT_EQ(o.position[1], 1.5f);
    EXPECT_FLOAT_EQ(o.position[2], -20.0f);
    EXPECT_FLOAT_EQ(o.position[0], 0.5f);
    // A line fails when it has eleven values, when the last one or the reserved one is not a
    // number, and when it is empty or holds only words.
    for (const char* line : {"5 77 0 1 2 3 10 20 30 0.5 0.6", "5 77 0 1 2 3 10 20 30 0.5 0.6 x",
                             "5 77 x 1 2 3 10 20 30 1 1 1", "", "a b c"})
        EXPECT_FALSE(ReadPetHeadOrnamentLine(line, o)) << line;
    // An absent key: no size at all.
    CPetHeadOrnamentTable table;
    // Reading an absent key must not add it. The size is checked after the read for that reason.
    EXPECT_FLOAT_EQ(table[42].scale[0], 0.0f);
    EXPECT_EQ(table.size(), 0u);
}

class CompanionLoading : public ::testing::Test {
protected:
    // The selected pack is shared by the whole process, and each test's archive is gone by the
    // time this runs. Without the reset a later test would start with this selection.
    void TearDown() override { ResetPack(); }
};

TEST_F(CompanionLoading, EachTableReadsItsOwnFile) {
    // Two files end in a damaged line: "junk" has no fields to read, and "101 1" breaks off after
    // the item. The second repeats the key of a good line to show that it neither replaces nor
    // adds a record.
    ArchiveFixture archive(std::vector<FixtureEntry>{
        {"petdress.txt", WriteDressTable({{1040001, "p_xiaomao_coat.msh"}, {1040002, "p_all_coat.msh"}}) + "junk\r\n"},
        {"Baby\\babydress.txt", WriteDressTable({{1120001, "b_xiaomao_coat_1.msh"}})},
        {"Baby\\ZodiacAngel\\angeldress.txt", WriteDressTable({{1150002, "a_chibang.msh"}})},
        {"petheadear.txt", WriteHeadOrnamentTable({{101, 1030001, 0, {1, 2, 3, 0, 0, 0, 1, 1, 1}}}) + "101 1\r\n"},
    });
    archive.Start();
    // The log has to exist before the loaders run, because their counts of skipped lines are read
    // back from its file at the end.
    CRuntimeLog log;
    CCompanionDressTable pets, babies, angels;
    CPetHeadOrnamentTable ornaments;
    ASSERT_TRUE(LoadCompanionTableInto(CompanionTable::Pet, pets));
    ASSERT_TRUE(LoadCompanionTableInto(CompanionTable::Baby, babies));
    ASSERT_TRUE(LoadCompanionTableInto(CompanionTable::Angel, angels));
    ASSERT_TRUE(LoadPetHeadOrnamentTableInto(ornaments));
    EXPECT_EQ(pets.size(), 2u);
    EXPECT_EQ(pets[1040001].kind, 1);
    EXPECT_EQ(pets[1040002].kind, 100);
    // The file names only the first level; the third is worked out from it. The name contains
    // "_xiaomao", yet the kind stays -1, as this is the baby table.
    EXPECT_EQ(babies[1120001].models[3], "b_xiaomao_coat_3.msh");
    EXPECT_EQ(babies[1120001].kind, -1);
    EXPECT_EQ(angels[1150002].slot, 3);
    // One record is left for key 101, and it still has the item and position of the good line.
    ASSERT_EQ(ornaments.size(), 1u);
    EXPECT_EQ(ornaments[101].modelItemId, 1030001);
    EXPECT_FLOAT_EQ(ornaments[101].position[0], 3);
    const std::string logText = archive.ReadFile("DefaultLog.xml");
    EXPECT_NE(logText.find("petdress.txt: 1 damaged lines skipped"), std::string::npos) << logText;
    EXPECT_NE(logText.find("petheadear.txt: 1 damaged lines skipped"), std::string::npos) << logText;
}

TEST_F(CompanionLoading, MissingFilesLeaveEmptyTables) {
    ArchiveFixture archive(std::vector<FixtureEntry>{{"other.txt", "x"}});
    archive.Start();
    CRuntimeLog log;
    CCompanionDressTable pets;
    CPetHeadOrnamentTable ornaments;
    EXPECT_FALSE(LoadCompanionTableInto(CompanionTable::Pet, pets));
    EXPECT_FALSE(LoadPetHeadOrnamentTableInto(ornaments));
    EXPECT_TRUE(pets.empty());
    // An absent id reads as a record with neither kind nor slot. The second check for an empty
    // table proves that these reads did not insert it.
    EXPECT_EQ(pets[1040001].kind, -1);
    EXPECT_EQ(pets[1040001].slot, -1);
    EXPECT_TRUE(pets.empty());
}

}  // namespace
