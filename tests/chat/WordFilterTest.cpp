/*
 * Checks the replacement of banned words by asterisks and the removal of line breaks. The word
 * list is static, so a load replaces the words for every filter object, and a test has to load its
 * list before it filters. The list comes from text passed in or, with no argument, from the game
 * pack.
 */
#include "chat/WordFilter.h"

#include "ArchiveFixture.h"
#include "system/PackTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test loads its own list; the shared list is emptied afterwards.
class WordFilters : public ::testing::Test {
protected:
    ~WordFilters() override { CWordFilter::LoadWordList(std::string()); }
    CWordFilter m_filter;
};

TEST_F(WordFilters, BannedWordsBecomeOneAsteriskPerCharacter) {
    // The blank line is not counted and "end" stops the reading, which leaves two words. Each
    // Chinese character gives one asterisk, not one per byte.
    CWordFilter::LoadWordList("坏蛋\r\nbad\r\n\r\nend\r\nlater\r\n");
    EXPECT_EQ(CWordFilter::CountWords(), 2u);
    struct Case {
        const char* text;
        std::string filtered;
    };
    const Case cases[] = {
        {"你是坏蛋", "你是**"},
        {"bad and bad", "*** and ***"},
        {"badminton", "***minton"},  // no word boundaries
        {"BAD", "BAD"},              // no case folding
        {"later", "later"},          // after "end": never used
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(m_filter.FilterText(c.text), c.filtered) << (c.text ? c.text : "(null)");
}

TEST_F(WordFilters, LaterWordsSeeEarlierReplacementsAndAsteriskWordsAreSkipped) {
    // "**" would match its own replacement for ever; "a*" finds the asterisks "ab" left.
    CWordFilter::LoadWordList("**\r\nab\r\na*\r\nover\r\n");
    EXPECT_EQ(m_filter.FilterText("xab ab"), "x** **");
    // An asterisk after the first character does not rule a word out: "a*" matches here and leaves
    // the "b".
    EXPECT_EQ(m_filter.FilterText("a*b"), "**b");
    std::u16string wide = u"zab";
    m_filter.FilterWide(wide);
    EXPECT_EQ(wide, u"z**");
    EXPECT_EQ(CWordFilter::MakeReplacement(3), u"***");
}

TEST_F(WordFilters, ListsWithoutAnEndUseEveryWordAndLongLinesAreCut) {
    // A line is cut to 259 characters and its rest is dropped, not taken as another word, so the
    // count stays at 3. Of the 300 letters 259 are replaced; the 41 left are too few to match
    // again.
    const std::string longWord(300, 'w');
    CWordFilter::LoadWordList("one\r\n" + longWord + "\r\ntwo");  // last line without a line end
    EXPECT_EQ(CWordFilter::CountWords(), 3u);
    EXPECT_EQ(m_filter.FilterText("two one"), "*** ***");
    EXPECT_EQ(m_filter.FilterText(longWord.c_str()), std::string(259, '*') + std::string(41, 'w'));
}

TEST_F(WordFilters, TheListComesFromTheGamePack) {
    {
        ArchiveFixture archive(std::vector<FixtureEntry>{{"shitfiter.txt", "猪头\r\nend\r\n"}});
        archive.Start();
        CWordFilter::LoadWordList();
        ResetPack();
    }
    EXPECT_EQ(CWordFilter::CountWords(), 1u);
    EXPECT_EQ(m_filter.FilterText("大猪头"), "大**");
    {
        // With no list file in the pack, the load empties the list left from the first pack
        // instead of keeping it.
        ArchiveFixture archive(std::vector<FixtureEntry>{{"other.txt", "x"}});
        archive.Start();
        CWordFilter::LoadWordList();
        ResetPack();
    }
    EXPECT_EQ(CWordFilter::CountWords(), 0u);
    EXPECT_EQ(m_filter.FilterText("大猪头"), "大猪头");
}

TEST(LineBreaks, CarriageReturnsAndLineFeedsAreRemoved) {
    struct Case {
        const char* text;
        std::string stripped;
    };
    const Case cases[] = {
        {"a\r\nb", "ab"},
        {"\n\n", ""},
        {"一\r二\n三", "一二三"},
        {"no breaks", "no breaks"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWordFilter::StripLineBreaks(c.text), c.stripped) << (c.text ? c.text : "(null)");
}

}  // namespace
