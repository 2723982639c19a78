/*
 * Checks the rules for typed chat text: flood limits, target prefixes, expression codes and the
 * search for emote commands. The flood checks keep state in a CChatInputRules object and measure
 * time on the UI clock, so the order of calls and clock steps matters there. The other checks are
 * static calls on strings, though the family target also depends on the own player. Lengths and
 * offsets are in bytes, with a Chinese character counting as two, and some cases use trail bytes
 * that look like ASCII to catch a plain byte search.
 */
#include "chat/ChatInputRules.h"
#include "chat/EmoteTable.h"
#include "data/PlayerMgr.h"

#include "CtlTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The local clock driven by hand: the flood windows are measured on it.
class FloodRules : public ::testing::Test {
protected:
    // Declared before the rules, so the clock is in place when they are constructed and outlives
    // them.
    UiClock m_clock{100000};
    CChatInputRules m_rules;
};

// CheckFlood returns 0 for an accepted line, 1 for a different line sent too soon and 2 for a
// repeat sent too soon. A refusal does not restart the window: the repeat refused at 2999 ms
// passes 1 ms later.
TEST_F(FloodRules, RepeatsWaitThreeSecondsAndOtherLinesOne) {
    EXPECT_EQ(m_rules.CheckFlood("hello"), 0);
    m_clock.Step(2999);
    EXPECT_EQ(m_rules.CheckFlood("hello"), 2);
    m_clock.Step(1);
    EXPECT_EQ(m_rules.CheckFlood("hello"), 0);  // accepted: the 3000 ms window starts again
    m_clock.Step(2999);
    EXPECT_EQ(m_rules.CheckFlood("hello"), 2);

    m_clock.Step(1);
    EXPECT_EQ(m_rules.CheckFlood("again"), 0);
    m_clock.Step(999);
    EXPECT_EQ(m_rules.CheckFlood("other"), 1);  // refused, and not remembered
    // Still a repeat, because the refused "other" did not replace "again" as the last line. At 999
    // ms both limits apply, and the repeat code wins.
    EXPECT_EQ(m_rules.CheckFlood("again"), 2);
    m_clock.Step(1);
    EXPECT_EQ(m_rules.CheckFlood("other"), 0);
}

// The loudspeaker wants 3000 ms between different lines and 5000 ms before a repeat, counted from
// its own last accepted line.
TEST_F(FloodRules, LoudspeakerLinesHaveTheirOwnLongerWindows) {
    EXPECT_EQ(m_rules.CheckFlood("hi"), 0);
    EXPECT_EQ(m_rules.CheckSpeakerFlood("hi"), 0);  // the chat line does not count here
    m_clock.Step(2999);
    EXPECT_EQ(m_rules.CheckSpeakerFlood("next"), 1);
    m_clock.Step(1);
    EXPECT_EQ(m_rules.CheckSpeakerFlood("next"), 0);
    m_clock.Step(4999);
    EXPECT_EQ(m_rules.CheckSpeakerFlood("next"), 2);
    m_clock.Step(1);
    EXPECT_EQ(m_rules.CheckSpeakerFlood("next"), 0);
    EXPECT_EQ(CChatInputRules::Instance(), &m_rules);
}

TEST(ChatTargets, PrefixesChooseFamilyWhisperOrChannel) {
    struct Case {
        std::string line;
        uint8_t mode;
        std::string target;
        std::string rest;
    };
    // Sixteen bytes is the longest name that fits: bracket, name, bracket and blank make 19 bytes.
    // With 17 the blank is the 20th byte, so the line stays whole and goes to the channel.
    const std::string name16(16, 'n');
    const std::string name17(17, 'n');
    // In the case that uses it, this trail byte is followed by a blank within the first 19 bytes.
    // Taken for a bracket, it would stretch the name "ab" up to that point.
    const std::string bracketTrail = "\x81\x5d";  // a double-byte character whose trail byte is ']'
    const Case cases[] = {
        {"/家族 你好", 2, "", "你好"},
        {"/家族 ", 2, "", ""},
        {"/家族", 0, "", "/家族"},  // 5 bytes: too short for the prefix
        {"[bob] hi", 1, "bob", "hi"},
        {"[" + name16 + "] text", 1, name16, "text"},
        {"[" + name17 + "] text", 0, "", "[" + name17 + "] text"},
        // The rightmost closing bracket and blank within the first 19 bytes ends the name.
        {"[a] [b] text", 1, "a] [b", "text"},
        {"[ab]nospace", 0, "", "[ab]nospace"},
        {"[] x", 0, "", "[] x"},
        {"[张三] 你好", 1, "张三", "你好"},
        {"[ab] c" + bracketTrail + " d", 1, "ab", "c" + bracketTrail + " d"},
        {"plain", 0, "", "plain"},
        {"", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        // A leftover value shows that the target is cleared even when the line has no prefix.
        std::string target = "stale";
        EXPECT_EQ(CChatInputRules::ParseTarget(line, target), c.mode);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(line, c.rest);
    }
}

// The family prefix addresses the own player's family, when the player belongs to one.
TEST(ChatTargets, FamilyTargetIsTheOwnFamily) {
    CPlayerMgr players;
    CPlayerInfo own;
    std::strcpy(own.name, "me");
    std::strcpy(own.familyName, "fam");
    players.AddPlayer(own, true, true);
    // The family name stays set in both cases and only the flag changes. Without membership the
    // prefix is still removed and the mode is still family, but the target is empty.
    const std::pair<uint8_t, std::string> cases[] = {{1, "fam"}, {0, ""}};
    for (const auto& [memberFlag, target] : cases) {
        players.GetOwnPlayer()->familyByteB = memberFlag;
        std::string line = "/家族 hi";
        std::string got = "stale";
        EXPECT_EQ(CChatInputRules::ParseTarget(line, got), CChatInputRules::kModeFamily);
        EXPECT_EQ(got, target) << int{memberFlag};
        EXPECT_EQ(line, "hi");
    }
}

TEST(ExpressionCodes, OnlyWholeFiveByteCodesMatch) {
    // The index is the code's number less one, and 255 means no match. Case and length must agree
    // exactly, so a trailing blank is enough to fail.
    const std::pair<std::string, int32_t> monkeys[] = {
        {"/yo01", 0}, {"/yo09", 8}, {"/yo10", 9}, {"/yo24", 23}, {"/yo25", 255},
        {"/yo1", 255}, {"/yo01 ", 255}, {"/YO01", 255}, {"/hk01", 255}};
    for (const auto& [line, index] : monkeys) EXPECT_EQ(CChatInputRules::MatchMonkeyCode(line), index) << line;
    const std::pair<std::string, int32_t> characters[] = {{"/hk01", 0}, {"/hk06", 5}, {"/hk07", 255}, {"/yo01", 255}};
    for (const auto& [line, index] : characters) EXPECT_EQ(CChatInputRules::MatchCharacterCode(line), index) << line;
}

// The emote panel's tip texts: the commands of the normal, monkey and character emotes.
TEST(ExpressionCodes, TipTextsAreTheCommands) {
    EXPECT_EQ(CChatInputRules::GetEmoteCount(), 72u);
    std::string command = "stale";
    CChatInputRules::GetEmoteCommand(0, command);
    EXPECT_EQ(command, "/开始");
    CChatInputRules::GetEmoteCommand(71, command);
    EXPECT_EQ(command, "/手机");
    // Valid indexes run from 0 to 71; outside them the old text is cleared, not kept.
    CChatInputRules::GetEmoteCommand(72, command);
    EXPECT_EQ(command, "");
    CChatInputRules::GetEmoteCommand(-1, command);
    EXPECT_EQ(command, "");
    EXPECT_EQ(CChatInputRules::GetMonkeyCode(3 * 6 + 5), "/yo24");
    EXPECT_EQ(CChatInputRules::GetCharacterCode(0), "/hk01");
}

// Both ends are inclusive byte offsets: "/go" at the start of a text is 0..2.
struct Found {
    std::string file;
    int32_t first, last;
};

std::vector<Found> Find(const std::string& text) {
    std::vector<EmoteMatch> matches;
    matches.emplace_back();  // an old entry is dropped
    CChatInputRules::FindEmotes(text, matches);
    std::vector<Found> found;
    for (const EmoteMatch& m : matches) {
        EXPECT_EQ(m.interval, 200);
        found.push_back({m.file, m.first, m.last});
    }
    return found;
}

bool operator==(const Found& a, const Found& b) { return a.file == b.file && a.first == b.first && a.last == b.last; }

// GoogleTest finds this by argument-dependent lookup and uses it to print a Found when a
// comparison fails.
void PrintTo(const Found& f, std::ostream* os) { *os << f.file << "@" << f.first << ".." << f.last; }

TEST(EmoteSearch, CommandsAreFoundInTextOrderWithTheirPictures) {
    struct Case {
        std::string text;
        std::vector<Found> found;
    };
    // Trail bytes that look like letters: 'g' and 'o' after the lead byte 0x81.
    const std::string trailG = "\x81g";
    const std::string trailO = "\x81o";
    // Unlike the expression codes, commands match in any letter case. In "/赞/开始" the first command
    // takes bytes 0 to 2 and the second, five bytes long, 3 to 7.
    const Case cases[] = {
        {"hello", {}},
        {"", {}},
        {"/go", {{"S_Expression3.an", 0, 2}}},
        {"a/Go b/GO", {{"S_Expression3.an", 1, 3}, {"S_Expression3.an", 6, 8}}},
        {"/赞/开始", {{"S_Expression51.an", 0, 2}, {"S_Expression2.an", 3, 7}}},
        {"/?/!", {{"S_Expression15.an", 0, 1}, {"S_Expression21.an", 2, 3}}},
        {"/开始/开始", {{"S_Expression2.an", 0, 4}, {"S_Expression2.an", 5, 9}}},
        {trailG + "/go" + trailO, {{"S_Expression3.an", 2, 4}}},
        {"/" + trailG + trailO, {}},
        // A shorter command inside a longer one matches at the same place, in table order.
        {"x/爱你哦", {{"S_Expression61.an", 1, 3}, {"S_Expression65.an", 1, 7}}},
        {"/晕倒", {{"S_Expression19.an", 0, 2}, {"S_Expression55.an", 0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Find(c.text), c.found);
    }
}

TEST(EmoteSearch, EveryCommandOfTheTableIsFound) {
    for (int32_t i = 0; i < 72; ++i) {
        std::string command;
        CChatInputRules::GetEmoteCommand(i, command);
        std::vector<EmoteMatch> matches;
        CChatInputRules::FindEmotes("<" + command + ">", matches);
        bool found = false;
        // Shorter commands inside this one may match as well, so one fitting entry is enough. The
        // leading "<" puts the start at 1, which makes the last byte's offset equal to the
        // command's length.
        for (const EmoteMatch& m : matches)
            found |= m.first == 1 && m.last == static_cast<int32_t>(command.size()) &&
                     m.file == EmoteTable()[static_cast<size_t>(i)].smallPicture;
        EXPECT_TRUE(found) << i;
    }
    EXPECT_EQ(EmoteMatch().interval, 50);
}

}  // namespace
