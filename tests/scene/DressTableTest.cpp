// The dress table: each line of "dress.txt" to its record (view models, variants, slot codes), the
// loader on an archive, and lookups that never change the table.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ArchiveFixture.h"
#include "DressTableWriter.h"
#include "data/CatalogTables.h"
#include "scene/DressLines.h"
#include "scene/DressTable.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Matches may overlap, because the search resumes one character after the last hit and not behind
// the whole word: "aa" is counted twice in "aaa".
int DressLogOccurrences(const std::string& text, const std::string& word) {
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

TEST(DressTable, LinesToRecords) {
    struct Case {
        std::string line;
        int32_t id;
        std::string model;
        std::string viewModel;
        int32_t slot;
    };
    // The slot code comes from the sex and the part in the name. Apart from sets, a woman's part
    // lies 100 above the man's: _man_coat gives 2, _woman_pant gives 103. For coat, pant, shoes,
    // daoju and one, the view model gets an underscore before the extension; face, hair and ring
    // keep the name as it is, and so does noext_man_coat, which has no dot. Picture views use the
    // name up to the first dot, so card.b.msh gives card_.an, and a name without a dot leaves just
    // .an.
    const Case cases[] = {
        {"101 abc_man_coat.msh", 101, "abc_man_coat.msh", "abc_man_coat_.msh", 2},
        {"102 abc_woman_pant.msh", 102, "abc_woman_pant.msh", "abc_woman_pant_.msh", 103},
        {"103 w_woman_shoes.msh", 103, "w_woman_shoes.msh", "w_woman_shoes_.msh", 105},
        {"104 prop_man_daoju.msh", 104, "prop_man_daoju.msh", "prop_man_daoju_.msh", 4},
        {"105 all_woman_one.msh", 105, "all_woman_one.msh", "all_woman_one_.msh", 150},
        {"106 noext_man_coat", 106, "noext_man_coat", "noext_man_coat", 2},
        // Picture-view ids show a 2D animation, unless the name is one of the clothing kinds.
        {"1421 card.msh", 1421, "card.msh", "card_.an", -1},
        {"1432 card.b.msh", 1432, "card.b.msh", "card_.an", -1},
        {"101241 card_man_coat.msh", 101241, "card_man_coat.msh", "card_man_coat_.msh", 2},
        {"26290 picture", 26290, "picture", ".an", -1},
        {"26291 plain.msh", 26291, "plain.msh", "plain.msh", -1},
        {"1433 plain.msh", 1433, "plain.msh", "plain.msh", -1},
        // The wing ids come after the male wing row, before every female row.
        {"17380 x_woman_tail.msh", 17380, "x_woman_tail.msh", "x_woman_tail.msh", 8},
        {"17379 x_man_ring.msh", 17379, "x_man_ring.msh", "x_man_ring.msh", 8},
        {"17381 x_man_coat.msh", 17381, "x_man_coat.msh", "x_man_coat_.msh", 2},
        {"17382 x_woman_tail.msh", 17382, "x_woman_tail.msh", "x_woman_tail.msh", 158},
        {"7 b_man_Bangle.msh", 7, "b_man_Bangle.msh", "b_man_Bangle.msh", 66},
        {"8 b_man_bangle.msh", 8, "b_man_bangle.msh", "b_man_bangle.msh", -1},
        {"9 b_woman_Bangle.msh", 9, "b_woman_Bangle.msh", "b_woman_Bangle.msh", 166},
        {"10 s_man_set.msh", 10, "s_man_set.msh", "s_man_set.msh", 201},
        {"11 s_woman_set.msh", 11, "s_woman_set.msh", "s_woman_set.msh", 200},
        {"12 f_man_face.msh", 12, "f_man_face.msh", "f_man_face.msh", 0},
        {"13 f_woman_face.msh", 13, "f_woman_face.msh", "f_woman_face.msh", 100},
        {"14 f_man_face_huan.msh", 14, "f_man_face_huan.msh", "f_man_face_huan.msh", 6},
        {"15 f_woman_face_huan.msh", 15, "f_woman_face_huan.msh", "f_woman_face_huan.msh", 106},
        {"16 f_man_uparm.msh", 16, "f_man_uparm.msh", "f_man_uparm.msh", 65},
        {"17 f_woman_mask.msh", 17, "f_woman_mask.msh", "f_woman_mask.msh", 157},
        {"18 nothing.msh", 18, "nothing.msh", "nothing.msh", -1},
        // Blanks around the fields and words after the name.
        {"  -42 \t neg_man_hair.msh  more words", -42, "neg_man_hair.msh", "neg_man_hair.msh", 1},
        // "%d" stops at the first character that is no digit, and the name starts there.
        {"12abc def", 12, "abc", "abc", -1},
        {"2147483647 max.msh", 2147483647, "max.msh", "max.msh", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int32_t id = 0;
        ItemRecord record;
        // Ends the test at a line that cannot be read, since the id and the record then hold
        // nothing worth comparing.
        ASSERT_TRUE(ReadDressTableLine(c.line, id, record));
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(record.model, c.model);
        EXPECT_EQ(record.viewModel, c.viewModel);
        EXPECT_EQ(record.slot, c.slot);
        EXPECT_EQ(record.hasVariantSets, 0);
        // itemId stays 0 although the id was read, because these names have no variant sets; the
        // _new_huan record made with id 77 in the next test carries 77.
        EXPECT_EQ(record.itemId, 0);
    }
    // Refused are a line with no number in front, a number with no name behind it, a blank line, a
    // sign parted from its digits, and the two numbers one step outside the int32_t range. The
    // highest number inside that range is accepted above.
    for (const std::string line :
         {"abc def", "42", "42   ", "", "   ", "x42 y.msh", "- 5 y.msh", "2147483648 y.msh", "-2147483649 y.msh"}) {
        int32_t id = 0;
        ItemRecord record;
        EXPECT_FALSE(ReadDressTableLine(line, id, record)) << line;
    }
}

TEST(DressTable, VariantTexturesAndVariantSets) {
    // A name with "_huan." gets numbered textures, made by putting 0 to 4 before the dot and
    // changing the extension to dds. The sets stay empty without "_new_huan".
    const ItemRecord plain = MakeItemRecord(5, "abc_huan.msh");
    EXPECT_EQ(plain.hasVariants, 1);
    EXPECT_EQ(plain.hasVariantSets, 0);
    EXPECT_EQ(plain.variantTextures[0], "abc_huan0.dds");
    EXPECT_EQ(plain.variantTextures[4], "abc_huan4.dds");
    EXPECT_TRUE(plain.variantTextureSets[0].empty());

    const ItemRecord sets = MakeItemRecord(77, "abc_woman_face_new_huan.msh");
    EXPECT_EQ(sets.hasVariants, 1);
    EXPECT_EQ(sets.hasVariantSets, 1);
    EXPECT_EQ(sets.itemId, 77);
    EXPECT_EQ(sets.slot, 106);
    EXPECT_EQ(sets.variantTextures[0], "abc_woman_face_new_huan0.dds");
    EXPECT_EQ(sets.variantTextures[4], "abc_woman_face_new_huan4.dds");
    EXPECT_EQ(sets.variantTextureSets[0], "abc_woman_face_1_new_huan0.dds");
    EXPECT_EQ(sets.variantTextureSets[1], "abc_woman_face_2_new_huan0.dds");
    // The list runs through the five sets before the texture number k goes up, so the index is 5 *
    // k + set - 1: index 5 is set 1 with k = 1, and index 24 is set 5 with k = 4.
    EXPECT_EQ(sets.variantTextureSets[5], "abc_woman_face_1_new_huan1.dds");
    EXPECT_EQ(sets.variantTextureSets[24], "abc_woman_face_5_new_huan4.dds");

    // A '.' before the word: the numbered names still end in "_new_huan<k>.dds".
    const ItemRecord odd = MakeItemRecord(78, "a.b_new_huan.msh");
    EXPECT_EQ(odd.variantTextureSets[0], "a.b_1_new_huan0.dds");
    // The plain names are cut at the first dot instead: "a.b_new_huan.msh" leaves "a", and the
    // number follows straight after it.
    EXPECT_EQ(odd.variantTextures[0], "a0.dds");
    // Without "_huan." (no dot right after it) nothing varies.
    EXPECT_EQ(MakeItemRecord(79, "abc_huan_man_face.msh").hasVariants, 0);
}

TEST(DressTable, PictureViewIdsAreTheSeventyNine) {
    int count = 0;
    // Counting over the whole range catches an id added by mistake that the samples below do not
    // name, as they list 40 of the 79. The range has to reach past the highest sample, 101241.
    for (int32_t id = 0; id < 200000; ++id) count += IsPictureViewId(id) ? 1 : 0;
    EXPECT_EQ(count, 79);
    for (int32_t id :
         {1421,  1432,  2532,  2533,   12848,  12849,  13765,  13766,  16419,  16422,  17279,  17284, 21539, 21540,
          23085, 23086, 24742, 24746,  24895,  25083,  25086,  26179,  26180,  26197,  26198,  26203, 26206, 26284,
          26304, 30560, 30567, 101051, 101052, 101145, 101148, 101151, 101187, 101189, 101198, 101241})
        EXPECT_TRUE(IsPictureViewId(id)) << id;
    for (int32_t id : {1420, 1433, 16420, 16421, 26285, 26303, 26306, 101146, 101147, -1421})
        EXPECT_FALSE(IsPictureViewId(id)) << id;
}

// The one reading of the codes' sex: every "_man_" suffix gives a men's code, every "_woman_"
// suffix a women's one, and a male player is offered exactly the men's rows and rows for both.
TEST(DressTable, TheSexOfTheCodesFollowsTheSuffix) {
    const char* const parts[] = {"face",  "hair",     "coat",    "pant",     "shoes", "hand", "daoju",    "expression",
                                 "glass", "mask",     "chibang", "lingdang", "one",   "set",  "starface", "tail",
                                 "pate",  "shoulder", "waist",   "knee",     "ring",  "arm",  "uparm",    "Bangle"};
    for (const char* part : parts) {
        SCOPED_TRACE(part);
        const int32_t man = DressSlotOf(1, std::string("x_man_") + part + ".msh", false);
        const int32_t woman = DressSlotOf(1, std::string("x_woman_") + part + ".msh", false);
        // A name without a known part gives -1, which the casts below would turn into a huge
        // unsigned code, so the test stops here in that case.
        ASSERT_GE(man, 0);
        ASSERT_GE(woman, 0);
        EXPECT_EQ(DressCodeGender(static_cast<uint32_t>(man)), ROW_GENDER_MALE);
        EXPECT_EQ(DressCodeGender(static_cast<uint32_t>(woman)), ROW_GENDER_FEMALE);
        // Both sexes wear a part in the same slot.
        if (std::string(part) != "set") {
            // The remainder drops the sex and leaves the part: Bangle gives 66 and 166, both 66
            // after % 100. Sets are left out because their codes are 201 and 200, which would
            // leave 1 and 0.
            EXPECT_EQ(man % 100, woman % 100);
        }
        // The player's sex is 1 for male and 0 for female, so the two codes must give opposite
        // answers for each player.
        EXPECT_TRUE(RowFitsPlayer(DressCodeGender(static_cast<uint32_t>(man)), 1));
        EXPECT_FALSE(RowFitsPlayer(DressCodeGender(static_cast<uint32_t>(woman)), 1));
        EXPECT_TRUE(RowFitsPlayer(DressCodeGender(static_cast<uint32_t>(woman)), 0));
        EXPECT_FALSE(RowFitsPlayer(DressCodeGender(static_cast<uint32_t>(man)), 0));
    }
    EXPECT_TRUE(RowFitsPlayer(ROW_GENDER_BOTH, 1));
    EXPECT_TRUE(RowFitsPlayer(ROW_GENDER_BOTH, 0));
    EXPECT_EQ(DressCodeGender(21000), ROW_GENDER_BOTH);
}

TEST(DressTable, LookupsNeverInsert) {
    CItemDressTable table;
    table.Store(5, MakeItemRecord(5, "a_man_coat.msh"));
    EXPECT_EQ(table[5].slot, 2);
    // A miss gives a record with slot -1 and an empty model, so a caller can read it without a
    // null check. Find is the call that reports a miss as null.
    const ItemRecord& missing = table[6];
    EXPECT_EQ(missing.slot, -1);
    EXPECT_TRUE(missing.model.empty());
    EXPECT_EQ(table.Find(6), nullptr);
    EXPECT_EQ(table.size(), 1u);
    // Readers on another thread look up misses while this one reads too.
    std::thread reader([&] {
        for (int32_t id = 100; id < 2100; ++id) EXPECT_EQ(table[id].slot, -1);
    });
    // Neither range holds the stored id 5, so all 4000 lookups of the two threads are misses. If a
    // miss inserted a record, both threads would write to the table at once and its size would
    // grow past 1.
    for (int32_t id = 3000; id < 5000; ++id) EXPECT_EQ(table[id].slot, -1);
    reader.join();
    EXPECT_EQ(table.size(), 1u);
}

class DressTableLoading : public ::testing::Test {
protected:
    // The pack is state of the process and not of the fixture, so it is reset to keep one test's
    // archive from reaching the next.
    void TearDown() override { ResetPack(); }
};

TEST_F(DressTableLoading, ALaterLineReplacesAndDamagedLinesAreCountedOnce) {
    // The name has 5 + 300 + 13 = 318 characters, so with "3 " before it the line has 320, and the
    // cut at 259 falls inside the run of x. The model keeps 257 characters, and with _man_coat
    // lost the slot is -1.
    const std::string longName = "long_" + std::string(300, 'x') + "_man_coat.msh";
    std::string text =
        WriteDressTable({{1, "first_man_coat.msh"}, {2, "two_woman_hair.msh"}, {1, "second_woman_pant.msh"}});
    // The two damaged lines are "broken line", which has no number, and "42", which has no name.
    // The long line is cut but not counted as damaged, and the line after it must still load.
    text += "\r\nbroken line\r\n42\r\n" + std::to_string(3) + " " + longName + "\r\n4 after_man_shoes.msh\r\n";
    ArchiveFixture archive(std::vector<FixtureEntry>{{"dress.txt", text}});
    archive.Start();
    CRuntimeLog log;
    CItemDressTable table;
    ASSERT_TRUE(LoadDressTableInto(table));
    // Ids 1 to 4 remain. The second line for id 1 replaces the whole record, so model, slot and
    // view model change together from the coat to the pant.
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1].model, "second_woman_pant.msh");
    EXPECT_EQ(table[1].slot, 103);
    EXPECT_EQ(table[1].viewModel, "second_woman_pant_.msh");
    EXPECT_EQ(table[2].slot, 101);
    // A line over 259 characters is cut there; the rest of it is no line of its own.
    EXPECT_EQ(table[3].model.size(), 259u - 2u);
    EXPECT_EQ(table[3].slot, -1);
    EXPECT_EQ(table[4].slot, 5);
    // The log object is still alive here, so the entry has to be on disk already and cannot wait
    // for the log's destruction.
    const std::string logText = archive.ReadFile("DefaultLog.xml");
    EXPECT_EQ(DressLogOccurrences(logText, "2 damaged lines skipped"), 1) << logText;
}

TEST_F(DressTableLoading, AMissingFileLeavesTheTableAsItWas) {
    // The archive opens and holds an entry, so what fails is the lookup of dress.txt and not the
    // pack itself.
    ArchiveFixture archive(std::vector<FixtureEntry>{{"other.txt", "1 a.msh\r\n"}});
    archive.Start();
    CRuntimeLog log;
    CItemDressTable table;
    table.Store(9, MakeItemRecord(9, "kept_man_coat.msh"));
    EXPECT_FALSE(LoadDressTableInto(table));
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table[9].slot, 2);
    EXPECT_NE(archive.ReadFile("DefaultLog.xml").find("dress.txt not found"), std::string::npos);
}

TEST(DressLines, FileNamesThatLeaveThePackAreRefused) {
    for (const char* name : {"a.msh", "Avatar\\a_man_coat.msh", "a.b.msh"}) EXPECT_TRUE(IsPlainPackName(name)) << name;
    // Refused are the empty name, a step to the parent folder at the start or in the middle, a
    // leading slash of either kind, a drive letter and an embedded null. The last one needs its
    // length of 7 given, since as a C string it would end after the "a" and pass for a plain name.
    for (const std::string& name : std::vector<std::string>{"", "..\\a.msh", "Avatar\\..\\..\\a.msh", "\\etc\\a.msh",
                                                            "/etc/a.msh", "C:\\a.msh", std::string("a\0b.msh", 7)})
        EXPECT_FALSE(IsPlainPackName(name)) << name;
}

}  // namespace
