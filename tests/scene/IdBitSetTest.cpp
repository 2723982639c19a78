// The walk mask: its file read word by word, refused whole when damaged, and the walk test at
// and beyond its edges.
#include "scene/IdBitSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "SceneWriter.h"
#include "system/PackTable.h"

namespace {

bool LoadMask(CIdBitSet& mask, const std::string& bytes, std::string* why = nullptr) {
    return mask.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why);
}

TEST(WalkMask, ANewMaskHasOneClearBit) {
    CIdBitSet mask;
    EXPECT_EQ(mask.GetBitCount(), 1);
    EXPECT_EQ(mask.GetWordCount(), 1u);
    EXPECT_FALSE(mask.IsWalkable(0));
    EXPECT_EQ(mask.CountWalkable(), 0);
}

TEST(WalkMask, ReadsItsWordsAndTestsCellsWithinTheBitCount) {
    CIdBitSet mask;
    // 40 cells over two words: cells 0, 31, 32, 39 and 40 (beyond the count) set.
    ASSERT_TRUE(LoadMask(mask, SceneRawMaskFile(40, {0x80000001u, 0x00000181u})));
    EXPECT_TRUE(mask.HasOwnedWords());
    struct Case {
        int32_t cell;
        bool walkable;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {31, true}, {32, true}, {39, true}, {40, false}, {95, false}};
    for (const Case& c : cases) EXPECT_EQ(mask.IsWalkable(c.cell), c.walkable) << c.cell;
    EXPECT_EQ(mask.CountWalkable(), 4);

    // One word is kept inline; a reload drops the owned array.
    ASSERT_TRUE(LoadMask(mask, SceneRawMaskFile(3, {0x6u})));
    EXPECT_FALSE(mask.HasOwnedWords());
    EXPECT_EQ(mask.GetWord(0), 0x6u);
    EXPECT_FALSE(mask.IsWalkable(0));
    EXPECT_TRUE(mask.IsWalkable(2));
    EXPECT_FALSE(mask.IsWalkable(3));  // beyond three bits though the word has more set
}

TEST(WalkMask, RefusesDamagedFilesWhole) {
    const std::string good = SceneRawMaskFile(64, {0xFFFFFFFFu, 0xFFFFFFFFu});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short header", good.substr(0, 11)},
        {"words beyond the file", good.substr(0, good.size() - 1)},
        {"more bits than words", SceneRawMaskFile(65, {0xFFFFFFFFu, 0xFFFFFFFFu})},
        {"negative bit count", SceneRawMaskFile(-5, {0xFFFFFFFFu})},
    };
    for (const Case& c : cases) {
        CIdBitSet mask;
        ASSERT_TRUE(LoadMask(mask, SceneRawMaskFile(8, {0xFFu})));
        std::string why;
        EXPECT_FALSE(LoadMask(mask, c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        // A refused image leaves the set as it was.
        EXPECT_EQ(mask.CountWalkable(), 8) << c.what;
    }
    // Rewriting the word count of the good file to a huge number is refused before any allocation.
    std::string huge = good;
    huge[4] = huge[5] = huge[6] = huge[7] = '\xFF';
    CIdBitSet mask;
    EXPECT_FALSE(LoadMask(mask, huge));
}

TEST(WalkMask, FilesComeFromTheSelectedPackAndADamagedOneLeavesNothingWalkable) {
    ArchiveFixture folder({{"Scene\\scn0052\\mask.msk", SceneRawMaskFile(40, {0xFFFFFFFFu, 0xFFu})},
                           {"Scene\\scn0052\\bad.msk", SceneRawMaskFile(100, {0xFFFFFFFFu})}});
    folder.Start();
    SelectPack("Datas\\Scene\\scn0052.bin");
    CIdBitSet mask;
    EXPECT_FALSE(mask.LoadFromFile("none.msk"));
    EXPECT_EQ(mask.GetBitCount(), 1);
    ASSERT_TRUE(mask.LoadFromFile("mask.msk"));
    EXPECT_EQ(mask.CountWalkable(), 40);
    EXPECT_FALSE(mask.LoadFromFile("bad.msk"));
    EXPECT_EQ(mask.GetBitCount(), 1);
    EXPECT_EQ(mask.CountWalkable(), 0);
    ResetPack();
}

}  // namespace
