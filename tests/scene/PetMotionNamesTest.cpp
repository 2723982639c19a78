// Pet motion names by family, code, level and gender, and the pet motion catalogue.
#include "scene/MotionLib.h"

#include "platform/core/Rand.h"
#include "platform/core/Time.h"
#include "system/PackTable.h"

#include "ArchiveFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Asks a CMotionLib for pet motion file names and compares them with tables of expected strings,
// then loads a small petmotion.txt and reads the catalogue back. In the name tables an empty
// string is the expected answer where the library has no name for that code, pet and level. The
// random and timed tests steer the library through plat::srand and plat::SetTimeSource, which act
// beyond a single library, so the time source is put back at the end. The catalogue tests start an
// archive folder, remember it, load, and finish with ResetPack so that the next test does not
// inherit the folder.
struct NameCase {
    uint8_t code;
    uint32_t pet;
    uint8_t level;
    uint8_t male;
    const char* name;
};

// The levelled pets 1000120 to 1000123 build their names from parts: the id less 1000119, the
// level, and a stem picked by code. Code 14 for pet 1000121 at level 2 and gender 0 thus gives
// 002_2_mo_009_w.mot. Codes such as 14 and 15 end in _w or _m by gender, while 16 and 17 have no
// such ending. Levels 0 and 4 are tried because they lie just outside the range 1 to 3.
TEST(PetMotionNames, EachFamilyNamesItsFilesByCode) {
    // Code 0 of pet 1000310 is left out on purpose: its answer depends on the clock, so the
    // six-second test covers it.
    const NameCase cases[] = {
        // Levelled pets.
        {14, 1000121, 2, 0, "002_2_mo_009_w.mot"},
        {14, 1000120, 2, 0, "001_2_mo_011_w.mot"},
        {14, 1000120, 1, 1, "001_1_Game_mo_win_m.mot"},
        {15, 1000123, 3, 1, "004_3_mo_013_m.mot"},
        {5, 1000120, 3, 0, "001_3_mo_014_w.mot"},
        {5, 1000120, 1, 0, ""},
        {10, 1000120, 2, 0, ""},
        {10, 1000120, 3, 0, "001_3_pe_017.mot"},
        {16, 1000120, 2, 1, "001_2_mo_013.mot"},
        {16, 1000122, 3, 1, "003_3_mo_014.mot"},
        {17, 1000120, 2, 1, "001_2_mo_010.mot"},
        {17, 1000121, 2, 1, ""},
        {21, 1000120, 3, 1, ""},
        {21, 1000121, 3, 1, "002_3_mo_011.mot"},
        {22, 1000121, 1, 1, ""},
        {22, 1000123, 1, 1, "004_1_wait.mot"},
        {19, 1000122, 1, 0, "003_1_Game_mo_open_w.mot"},
        {2, 1000121, 3, 0, "002_3_run.mot"},
        {2, 1000121, 0, 0, ""},
        {2, 1000121, 4, 0, ""},
        {1, 1000120, 0, 0, "zhaocaicat_daiji02.mot"},
        {1, 1000121, 2, 0, ""},
        {0, 1000121, 1, 0, "002_1_wait.mot"},
        {23, 1000120, 1, 0, ""},
        // Single-file families.
        {0, 1000132, 0, 0, "pwait001_snowman.mot"},
        {9, 1000132, 0, 0, "pwait001_snowman.mot"},
        {19, 1000132, 0, 0, ""},
        {2, 1000133, 0, 0, "prun001_huoji.mot"},
        {19, 1000133, 0, 0, "popen002_huoji.mot"},
        {19, 1000134, 0, 0, "popen003_qie.mot"},
        {19, 1000135, 0, 0, "popen001_haitun.mot"},
        {20, 1000136, 0, 0, "pshop001_mifeng.mot"},
        {20, 1000137, 0, 0, "pwin001_xiaoxiang.mot"},
        {12, 1000140, 0, 0, "plose001_wugui.mot"},
        {0, 1000143, 0, 0, "xiaogui_daiji2.mot"},
        {14, 1000144, 0, 0, "xiaoyao_win2.mot"},
        {19, 1000143, 0, 0, "xiaogui_lose1.mot"},
        {0, 1000168, 0, 0, "pwait02_lu.mot"},
        {22, 1000168, 0, 0, "pwait01_lu.mot"},
        {5, 1000168, 0, 0, "plose02_lu.mot"},
        {19, 1000168, 0, 0, "popen01_lu.mot"},
        {19, 1000170, 0, 0, "pshop001_mtiger.mot"},
        {20, 1000171, 0, 0, "pwin003_wtiger.mot"},
        {9, 1000171, 0, 0, "plose001_wtiger.mot"},
        {9, 1000173, 0, 0, "xxwin.mot"},
        {2, 1000172, 0, 0, "klgo.mot"},
        {19, 1000201, 0, 0, "pwalk001_tuzi.mot"},
        {22, 1000204, 0, 0, "pwait001_all.mot"},
        {0, 1000202, 0, 0, "shengdanxiong_wait.mot"},
        {19, 1000202, 0, 0, "shengdanxiong_person_1.mot"},
        {19, 1000206, 0, 0, "lvchaquan_person_2.mot"},
        {9, 1000223, 0, 0, "huangchamao_win.mot"},
        {19, 1000223, 0, 0, "huangchamao_lose.mot"},
        {9, 1000231, 0, 0, "hongniao_lose.mot"},
        {2, 1000238, 0, 0, "flycw_run.mot"},
        {19, 1000238, 0, 0, "flycw_daiji.mot"},
        {7, 1000305, 0, 0, "horse_wait.mot"},
        {2, 1000307, 0, 0, "meirenyu_wait.mot"},
        {1, 1000308, 0, 0, "zhaocaicat_daiji02.mot"},
        {1, 1000309, 0, 0, ""},
        {2, 1000312, 0, 0, "1000312_chongwu_one_1_run.mot"},
        {1, 1000311, 0, 0, "1000311_chongwu_one_1_wait.mot"},
        {2, 1000310, 0, 0, "1000310_fenhongma_one_1_run.mot"},
        {3, 1000238, 0, 0, ""},
        {13, 1000202, 0, 0, ""},
        // Random-idle pets, their fixed codes.
        {2, 1000124, 0, 0, "xiaolong_000006.mot"},
        {12, 1000125, 0, 0, "xiaohu_daiji.mot"},
        {6, 1000126, 0, 0, "xiaoma_000005.mot"},
        {15, 1000127, 0, 0, "xiaoyang_000001.mot"},
        {19, 1000124, 0, 0, ""},
        // Monsters and everything else.
        {0, 1000150, 0, 0, "1000150_wait.mot"},
        {28, 1000145, 0, 0, "1000145_dance.mot"},
        {3, 1000167, 0, 0, "1000167_"},
        {0, 1000000, 1, 0, ""},
        {0, 1000217, 1, 0, ""},
        {0, 1000306, 1, 0, ""},
    };
    // One library answers all the rows, so a row added here must not depend on what was asked
    // before it.
    CMotionLib library;
    // The message casts code and level to int because a uint8_t would be printed as a character.
    for (const NameCase& c : cases)
        EXPECT_EQ(library.GetPetMotionName(c.code, c.pet, c.level, c.male), c.name)
            << int(c.code) << " " << c.pet << " level " << int(c.level);
}

// Each case asks 200 times and collects the distinct answers, which must equal the expected set
// exactly. A name outside the set fails the case, and so does a listed name that was never drawn.
TEST(PetMotionNames, RandomChoicesStayAmongTheirFiles) {
    struct RandomCase {
        uint8_t code;
        uint32_t pet;
        uint8_t level;
        // The full set of answers, where an empty string counts as one: pet 1000120 at level 3
        // gives either its wait motion or no name.
        std::set<std::string> names;
    } cases[] = {
        {0, 1000120, 3, {"001_3_wait.mot", ""}},
        {0, 1000121, 3, {"002_3_wait.mot", "002_3_person.mot"}},
        {0, 1000122, 2, {"003_2_wait.mot", "003_2_person.mot"}},
        {0, 1000123, 1, {"004_1_wait.mot", "004_1_person.mot"}},
        {0, 1000124, 0, {"xiaolong_daiji.mot", "xiaolong_000004.mot", "xiaolong_000002.mot"}},
        {0, 1000126, 0, {"xiaoma_000001.mot", "xiaoma_daiji.mot"}},
        {6, 1000129, 0, {"pwin001_ddung_lan.mot", "pwin002_ddung_lan.mot", "pwin003_ddung_lan.mot"}},
        {15, 1000169, 0, {"plose001_ddung_zi.mot", "plose002_ddung_zi.mot", "plose003_ddung_zi.mot"}},
    };
    CMotionLib library;
    // The fixed seed makes the draws repeat from run to run. It is set once for the whole table,
    // so moving or adding a case shifts the draws of those after it.
    plat::srand(11);
    for (const RandomCase& c : cases) {
        std::set<std::string> seen;
        for (int k = 0; k < 200; ++k) seen.insert(library.GetPetMotionName(c.code, c.pet, c.level, 1));
        EXPECT_EQ(seen, c.names) << int(c.code) << " " << c.pet;
    }
}

// The wait must be longer than 6000 ms, not equal to it: asked at 0, 3000, 6000 and 6001 ms after
// the first request, the library answers special, plain, plain, special.
TEST(PetMotionNames, TheSpecialIdleComesAtMostEverySixSeconds) {
    plat::ManualClock clock(100000);
    // The library reads its time through this source, so Advance moves its clock without any real
    // waiting.
    plat::SetTimeSource(clock.AsSource());
    CMotionLib library;
    const std::string special = "1000310_fenhongma_one_1_wait01.mot", plain = "1000310_fenhongma_one_1_wait.mot";
    EXPECT_EQ(library.GetPetMotionName(0, 1000310, 0, 0), special);
    clock.Advance(3000);
    EXPECT_EQ(library.GetPetMotionName(0, 1000310, 0, 0), plain);
    clock.Advance(3000);
    EXPECT_EQ(library.GetPetMotionName(0, 1000310, 0, 0), plain);
    // One millisecond past the limit is enough, which fixes the comparison as strictly greater.
    clock.Advance(1);
    EXPECT_EQ(library.GetPetMotionName(0, 1000310, 0, 0), special);
    EXPECT_EQ(library.GetPetMotionName(9, 1000310, 0, 0), plain);
    // The source refers to the local clock, so it is removed before that clock goes out of scope.
    plat::SetTimeSource({});
}

TEST(PetMotionNames, GameMotionsOfTheLevelledPetsOnly) {
    // The empty rows change one condition at a time: code 0, a pet outside the levelled four,
    // level 0, and code 11 at level 2, which has a name at level 3.
    const NameCase cases[] = {
        {9, 1000120, 1, 1, "001_1_Game_pe_open_m.mot"}, {9, 1000121, 2, 0, "002_2_pe_008_w.mot"},
        {14, 1000120, 3, 0, "001_3_pe_011_w.mot"},      {14, 1000123, 2, 1, "004_2_pe_009_m.mot"},
        {15, 1000122, 1, 0, "003_1_Game_pe_lose_w.mot"}, {15, 1000120, 2, 0, "001_2_pe_014_w.mot"},
        {11, 1000120, 3, 1, "001_3_pe_016_m.mot"},      {11, 1000120, 2, 1, ""},
        {0, 1000120, 1, 1, ""},                          {9, 1000124, 1, 1, ""},
        {9, 1000120, 0, 1, ""},
    };
    CMotionLib library;
    for (const NameCase& c : cases)
        EXPECT_EQ(library.GetPetGameMotionName(c.code, c.pet, c.level, c.male), c.name) << int(c.code) << " " << c.pet;
}

TEST(PetMotionCatalogue, LinesOfPetAndFileFillTheLevelledLists) {
    // Each line tries one parsing case: both line endings, a line with no file name, an id that is
    // not a number, a name with no dot, leading blanks, a tab as separator, and extra words after
    // the name.
    ArchiveFixture folder(std::vector<FixtureEntry>{{"petmotion.txt",
                            "1000120 001_1_wait.mot\r\n"
                            "1000120 001_1_run_win.mot\n"
                            "1000120 001_2_wait.mot\n"  // no "_1": the pet is known, nothing listed
                            "1000121\n"
                            "abc 002_1_wait.mot\n"
                            "1000122 003_1_shop\n"  // no dot
                            "  1000123\t004_1_room.mot extra words\n"
                            "\n"}});
    folder.Start();
    RememberStartFolder();
    CMotionLib library;
    ASSERT_TRUE(library.LoadPetMotionTable());
    const CMotionLib::PetCatalogueEntry* pet = library.GetPetCatalogueEntry(1000120);
    ASSERT_NE(pet, nullptr);
    // Categories: wait 0, walk 1, run 2, open 3, lose 4, win 5, shop 6, room 7.
    EXPECT_EQ((*pet)[0][0], (std::vector<std::string>{"001_1_wait.mot"}));
    // One listed level 1 file fills all three levels: the character before the dot is replaced by
    // the level, so wait becomes wai2 and wai3.
    EXPECT_EQ((*pet)[0][1], (std::vector<std::string>{"001_1_wai2.mot"}));
    EXPECT_EQ((*pet)[0][2], (std::vector<std::string>{"001_1_wai3.mot"}));
    // A name holding two category words is filed under both, so 001_1_run_win.mot appears in run
    // (2) here and in win (5) below.
    EXPECT_EQ((*pet)[2][0], (std::vector<std::string>{"001_1_run_win.mot"}));
    EXPECT_EQ((*pet)[5][2], (std::vector<std::string>{"001_1_run_wi3.mot"}));
    EXPECT_TRUE((*pet)[1][0].empty());
    // A pet whose line yields no usable file gets no entry at all, so callers have to check for
    // null before indexing.
    EXPECT_EQ(library.GetPetCatalogueEntry(1000121), nullptr);
    EXPECT_EQ(library.GetPetCatalogueEntry(1000122), nullptr);
    ASSERT_NE(library.GetPetCatalogueEntry(1000123), nullptr);
    // The leading blanks, the tab and the trailing words are all dropped, leaving 004_1_room.mot
    // for category 7.
    EXPECT_EQ((*library.GetPetCatalogueEntry(1000123))[7][1], (std::vector<std::string>{"004_1_roo2.mot"}));
    ResetPack();
}

TEST(PetMotionCatalogue, AMissingFileReadsNothing) {
    // The folder holds a well-formed line under another file name, so the failure comes from the
    // missing petmotion.txt and not from bad content.
    ArchiveFixture folder(std::vector<FixtureEntry>{{"other.txt", "1000120 001_1_wait.mot\n"}});
    folder.Start();
    RememberStartFolder();
    CMotionLib library;
    EXPECT_FALSE(library.LoadPetMotionTable());
    EXPECT_EQ(library.GetPetCatalogueEntry(1000120), nullptr);
    ResetPack();
}

}  // namespace
