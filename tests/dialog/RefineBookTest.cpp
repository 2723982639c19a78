// The alchemy tables, recipe flags, stone slots, success percentage and count updates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/refine/RefineBook.h"
#include "platform/net/Msg.h"

namespace {

// Builds the list in the layout ReadList takes: a progress byte, a byte with the number of pairs,
// then kind and count as one byte each.
plat::CMsg RbtList(uint8_t progress, const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
    plat::CMsg msg(2140);
    msg << progress << static_cast<uint8_t>(pairs.size());
    for (auto [kind, count] : pairs) msg << kind << count;
    // Must follow the last write and precede the read; the bytes written survive it, since
    // ReadList still gets every pair.
    msg.Clear();
    return msg;
}

// Every requirement of recipe 0 owned `factor` times, less `shortBy` of 菊花蜜.
CRefineBook RbtBookForRecipe0(int factor, int shortBy = 0) {
    CRefineBook book;
    // Counts are sent as bytes, so without shortBy the factor can be at most 8: 30 * 8 = 240 fits,
    // while 30 * 9 = 270 would wrap to 14.
    plat::CMsg msg = RbtList(3, {{7, static_cast<uint8_t>(8 * factor)},
                                    {2, static_cast<uint8_t>(30 * factor - shortBy)},
                                    {15, static_cast<uint8_t>(15 * factor)},
                                    {26, static_cast<uint8_t>(3 * factor)}});
    // EXPECT rather than ASSERT, because ASSERT macros need a function that returns void. The flag
    // selects the gender's items; false gives the female ones.
    EXPECT_TRUE(book.ReadList(msg, true));
    return book;
}

TEST(RefineBookTest, TheListSetsCountsAndAShortListChangesNothing) {
    CRefineBook book;
    // Kind 3 comes twice and kind 255 is among the pairs, yet the read has to succeed.
    plat::CMsg msg = RbtList(7, {{3, 9}, {255, 4}, {3, 2}, {40, 1}, {20, 5}});
    ASSERT_TRUE(book.ReadList(msg, false));
    EXPECT_EQ(book.GetProgress(), 7);
    EXPECT_EQ(book.Material(3).count, 2);  // the last pair of a kind wins
    // Kind 20 of the list ends up in the stone records, which is why the groups below must not
    // contain it.
    EXPECT_EQ(book.StoneRecord(CRefineBook::STONE_LOW).count, 5);
    EXPECT_EQ(book.Recipe(0).item, 23300u);  // the female item
    EXPECT_EQ(book.Recipe(48).name, "蘑菇滴滴");

    // Announces three pairs but carries only one, (3, 50). Count and progress must stay 2 and 7,
    // so nothing may be stored before the whole list has proved readable.
    plat::CMsg cut(2140);
    cut << uint8_t{1} << uint8_t{3} << uint8_t{3} << uint8_t{50};
    cut.Clear();
    EXPECT_FALSE(book.ReadList(cut, false));
    EXPECT_EQ(book.Material(3).count, 2);
    EXPECT_EQ(book.GetProgress(), 7);

    // Groups hold no stones and sort by grade, then by owned count.
    for (int group = 1; group <= 3; ++group)
        for (int kind : book.Group(group)) EXPECT_TRUE(kind < 20 || kind > 24) << kind;
    const std::vector<int>& first = book.Group(1);
    // Stops the test on a wrong size, since first[3] and first[4] are indexed next.
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(book.Material(first[3]).grade, 1);
    EXPECT_EQ(first[3], 4);  // 黑松露 (0 owned) before 牛奶 (2 owned)
    EXPECT_EQ(first[4], 3);
    EXPECT_EQ(book.Group(3).size(), 8u);
}

TEST(RefineBookTest, RecipeFlagsAndMultiplesFollowTheOwnedCounts) {
    CRefineBook empty;
    empty.Reset(true);
    // Called explicitly after Reset; the books from RbtBookForRecipe0 get their flags through
    // ReadList alone.
    empty.UpdateAllFlags();
    for (int r = 0; r < CRefineBook::kRecipes; ++r) {
        EXPECT_FALSE(empty.Recipe(r).someOwned) << r;
        EXPECT_FALSE(empty.Recipe(r).allEnough) << r;
    }
    // 29 of kind 2 against the 30 needed: one unit short clears allEnough but not someOwned.
    CRefineBook shortOne = RbtBookForRecipe0(1, 1);
    EXPECT_TRUE(shortOne.Recipe(0).someOwned);
    EXPECT_FALSE(shortOne.Recipe(0).allEnough);

    CRefineBook triple = RbtBookForRecipe0(3);
    EXPECT_TRUE(triple.Recipe(0).allEnough);
    EXPECT_TRUE(triple.EnoughForMultiple(0, 3));
    // Holds 3 * 30 - 1 = 89 of kind 2, which covers the 60 for two makings but not the 90 for
    // three.
    CRefineBook almost = RbtBookForRecipe0(3, 1);
    EXPECT_TRUE(almost.EnoughForMultiple(0, 2));
    EXPECT_FALSE(almost.EnoughForMultiple(0, 3));
    EXPECT_FALSE(almost.EnoughForMultiple(49, 1));
}

TEST(RefineBookTest, StoneSlotsTakeOnlyTheStonesOwnedAndAllowed) {
    CRefineBook book;
    book.Reset(true);
    CRefineCompose compose;
    compose.Open(0);
    // Nothing owned: an empty slot refuses with its slot's text.
    EXPECT_EQ(compose.StepSlot(1, true, book), CRefineCompose::STEP_NO_STONE);
    // The text names the lowest grade a slot accepts: low for slot 1, middle for slot 4, high for
    // slot 5.
    EXPECT_STREQ(CRefineCompose::NoStoneText(1), "您的低级炼金石不够，请到炼金手册购买");
    EXPECT_STREQ(CRefineCompose::NoStoneText(4), "您的中级炼金石不够，请到炼金手册购买");
    EXPECT_STREQ(CRefineCompose::NoStoneText(5), "您的高级炼金石不够，请到炼金手册购买");

    // One middle stone in slot 1: slot 2 can take none of the three.
    book.StoneRecord(CRefineBook::STONE_MIDDLE).count = 1;
    // Stepping right from empty would reach low first; none is owned, so the step passes on to
    // middle. That stone then counts as used when slot 2 looks for one.
    ASSERT_EQ(compose.StepSlot(1, true, book), CRefineCompose::STEP_SET);
    // Slot kinds are 1 low, 2 middle, 3 high and 0 empty, one more than the index StoneRecord
    // takes.
    EXPECT_EQ(compose.SlotKind(1), 2);
    EXPECT_EQ(compose.StepSlot(2, true, book), CRefineCompose::STEP_NO_STONE);
    EXPECT_EQ(compose.SlotKind(2), 0);
    // A filled slot steps on and empties.
    EXPECT_EQ(compose.StepSlot(1, true, book), CRefineCompose::STEP_SET);
    EXPECT_EQ(compose.SlotKind(1), 0);

    // Plenty of every stone: slot kinds by slot and direction.
    for (int stone = 0; stone < 3; ++stone) book.StoneRecord(stone).count = 9;
    struct Case {
        int slot;
        bool right;
        std::vector<int> kinds;
    };
    // Right climbs through the grades the slot allows and left descends; both pass through empty
    // before starting again.
    for (const Case& c : {Case{1, true, {1, 2, 3, 0}}, Case{2, false, {3, 2, 1, 0}}, Case{3, true, {2, 3, 0}},
                          Case{4, false, {3, 2, 0}}, Case{5, true, {3, 0}}, Case{5, false, {3, 0}}}) {
        compose.Open(0);
        std::vector<int> seen;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            compose.StepSlot(c.slot, c.right, book);
            seen.push_back(compose.SlotKind(c.slot));
        }
        EXPECT_EQ(seen, c.kinds) << c.slot << (c.right ? " right" : " left");
    }
}

TEST(RefineBookTest, ThePercentageFollowsStonesMultiplierAndBonus) {
    CRefineBook book;
    book.Reset(true);
    for (int stone = 0; stone < 3; ++stone) book.StoneRecord(stone).count = 5;
    CRefineCompose compose;
    struct Case {
        int recipe;
        std::vector<int> rightClicks;  // slots
        uint8_t multiplier;
        bool bonus;
        int32_t percent;
    };
    // Recipe 0 has a base of 10, and stones raise it in proportion: low 10 * 1.2 = 12, middle 10 *
    // 1.5 = 15, high 10 * 2 = 20. Multiplier 0 means single materials and 1 double. The bonus adds
    // 5 points instead of scaling: 100 becomes 105, and 45 becomes 50 in the opening check below.
    const Case cases[] = {
        {0, {1}, 0, false, 12},         // one low stone
        {0, {5}, 0, false, 20},         // one high stone
        {0, {}, 1, false, 12},          // double materials
        {0, {3}, 0, false, 15},         // one middle stone
        {48, {5}, 0, false, 200},       // stored uncapped
        {48, {}, 0, true, 105},
        {32, {}, 0, false, 45},         // single precision keeps 45
    };
    for (const Case& c : cases) {
        // Open empties the slots, so stones of the previous case don't raise this one's
        // percentage.
        compose.Open(c.recipe);
        for (int slot : c.rightClicks) compose.StepSlot(slot, true, book);
        compose.SetMultiplier(c.multiplier);
        EXPECT_EQ(compose.Percentage(CRefineBook::BaseRate(c.recipe), c.bonus), c.percent) << c.recipe;
    }
    EXPECT_EQ(CRefineCompose::OpeningPercentage(CRefineBook::BaseRate(48), false), 100);
    EXPECT_EQ(CRefineCompose::OpeningPercentage(CRefineBook::BaseRate(32), true), 50);
    // The item sits at index 4, so a length of 21 finds it and a length of 4 ends just before it.
    const int32_t worn[21] = {0, 0, 0, 0, 17717};
    EXPECT_TRUE(RefineBonusWorn(worn, 21));
    EXPECT_FALSE(RefineBonusWorn(worn, 4));
}

TEST(RefineBookTest, ProtectionCyclesAndDecidesWhatAFailureTakes) {
    CRefineBook book = RbtBookForRecipe0(2);
    CRefineCompose compose;
    compose.Open(0);
    std::string refusal;
    // From no protection, a right step tries the perfect stone first and a left step the keep
    // stone; the refusal names the stone that was tried.
    EXPECT_FALSE(compose.StepProtection(true, book, refusal));
    EXPECT_EQ(refusal, "您没有完璧石，请到炼金手册购买");
    EXPECT_FALSE(compose.StepProtection(false, book, refusal));
    EXPECT_EQ(refusal, "您没有保留石，请到炼金手册购买");
    book.StoneRecord(CRefineBook::STONE_PERFECT).count = 1;
    book.StoneRecord(CRefineBook::STONE_KEEP).count = 1;
    book.StoneRecord(CRefineBook::STONE_LOW).count = 2;
    std::vector<int> cycle;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(compose.StepProtection(true, book, refusal));
        cycle.push_back(compose.Protection());
    }
    EXPECT_EQ(cycle, (std::vector<int>{1, 2, 0}));

    // Result 0 takes the slot stone and the materials but no protection. Result 5 with the perfect
    // stone spends that and 8 glass and spares the slot stone; with the keep stone it spends that
    // and the slot stone and spares the glass. Result 6 changes nothing, even with protection
    // chosen.
    struct Case {
        int32_t result;
        int protectionSteps;  // right steps: 1 perfect, 2 keep
        int low, perfect, keep, glass;
    };
    // Start: 2 low stones (one in a slot), 1 perfect, 1 keep, 16 glass; recipe 0 needs 8 glass.
    for (const Case& c : {Case{0, 0, 1, 1, 1, 8}, Case{5, 1, 2, 0, 1, 8}, Case{5, 2, 1, 1, 0, 16},
                          Case{6, 1, 2, 1, 1, 16}}) {
        // ApplyAnswer changes the book it is given, so each case works on its own copy of the
        // starting counts.
        CRefineBook copy = book;
        compose.Open(0);
        compose.StepSlot(1, true, copy);
        for (int i = 0; i < c.protectionSteps; ++i) compose.StepProtection(true, copy, refusal);
        // -1 means the owned stones cover both the slots and the chosen protection.
        EXPECT_EQ(compose.MissingStone(copy), -1);
        compose.ApplyAnswer(c.result, 0, copy);
        SCOPED_TRACE(c.result);
        EXPECT_EQ(copy.StoneRecord(CRefineBook::STONE_LOW).count, c.low);
        EXPECT_EQ(copy.StoneRecord(CRefineBook::STONE_PERFECT).count, c.perfect);
        EXPECT_EQ(copy.StoneRecord(CRefineBook::STONE_KEEP).count, c.keep);
        EXPECT_EQ(copy.Material(7).count, c.glass);
    }
    // The slots hold more low stones than owned once the count drops.
    compose.Open(0);
    // The slot is filled while two low stones are owned and keeps its stone when the count falls
    // to 0, so MissingStone has to compare with the book's current counts.
    compose.StepSlot(1, true, book);
    book.StoneRecord(CRefineBook::STONE_LOW).count = 0;
    EXPECT_EQ(compose.MissingStone(book), CRefineBook::STONE_LOW);
}

}  // namespace
