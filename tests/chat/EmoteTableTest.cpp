/*
 * Checks the fixed emote and bubble tables and the stripping of commands from UTF-16 text. The
 * literals are GBK, so Wide converts both the input and the expected text before they are
 * compared. StripCommands changes the string it is given.
 */
#include "chat/EmoteTable.h"

#include "platform/core/Gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Wide(const std::string& gbk) { return plat::GbkToUtf16(gbk); }

TEST(EmoteTables, RowsPairCommandsWithNumberedPictures) {
    const auto& rows = EmoteTable();
    ASSERT_EQ(rows.size(), 72u);
    EXPECT_EQ(rows[0].command, "/开始");
    EXPECT_EQ(rows[0].smallPicture, "S_Expression2.an");
    EXPECT_EQ(rows[0].largePicture, "L_Expression2.an");
    // Picture numbers do not follow the row index: row 0 has number 2, row 16 number 1 and row 71
    // number 72. The number must be read from the row.
    EXPECT_EQ(rows[16].smallPicture, "S_Expression1.an");
    EXPECT_EQ(rows[71].command, "/手机");
    EXPECT_EQ(rows[71].smallPicture, "S_Expression72.an");
    for (const EmoteRow& row : rows) EXPECT_EQ(row.interval, 200) << row.smallPicture;
}

TEST(EmoteTables, StrippingRemovesTheNewerCommandsInTableOrder) {
    const EmoteCommandTable table;
    // The 24 removable commands are the last rows of the emote table.
    for (size_t i = 0; i < EmoteCommandTable::kCount; ++i)
        EXPECT_EQ(table.GetCommand(i), Wide(EmoteTable()[48 + i].command)) << i;

    struct Case {
        std::string text, stripped;
    };
    const Case cases[] = {
        {"/怒/气球/赞/手机", ""},
        {"/爱你哦", "你哦"},  // "/爱" goes first and takes the start of "/爱你哦"
        {"/爱/爱", ""},
        {"a/怒b/怒c", "abc"},
        {"/开始 /GO", "/开始 /GO"},  // older commands stay
        {"/鱼/鱼/", "/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::u16string text = Wide(c.text);
        table.StripCommands(text);
        EXPECT_EQ(text, Wide(c.stripped)) << c.text;
    }
}

TEST(EmoteTables, BubblePicturesByTableAndStyle) {
    // The picture number is the style plus one, so style 10 gives 11. Tables run from 1 to 5 and
    // styles from 0 to 10; outside them the name is empty.
    EXPECT_EQ(BubblePicture(1, 0), "N1.an");
    EXPECT_EQ(BubblePicture(2, 10), "11.an");
    EXPECT_EQ(BubblePicture(3, 4), "5.an");
    EXPECT_EQ(BubblePicture(4, 2), "3.msk");
    EXPECT_EQ(BubblePicture(5, 10), "T11.an");
    EXPECT_EQ(BubblePicture(0, 0), "");
    EXPECT_EQ(BubblePicture(6, 0), "");
    EXPECT_EQ(BubblePicture(1, 11), "");
    EXPECT_EQ(BubblePicture(1, -1), "");
}

}  // namespace
