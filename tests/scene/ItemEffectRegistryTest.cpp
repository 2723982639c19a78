// The built-in table of worn items that carry an effect, per equipment slot.
#include "scene/ItemEffectRegistry.h"

#include "scene/Avatar.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the per-slot tables of effect-carrying item ids through two free lookups, one giving a
// slot's list size and one testing an id against a slot, then through CAvatar, which stores an
// accepted id in the entry of its slot. Slots 0 to 21 are covered, some with empty lists, and any
// slot number outside them must act like an empty list.
TEST(ItemEffectRegistry, EachSlotListsItsNumberOfIds) {
    const uint32_t counts[22] = {0, 5, 461, 4, 268, 7, 0, 0, 506, 21, 0, 14, 97, 118, 18, 36, 50, 4, 124, 10, 0, 0};
    uint32_t total = 0;
    for (int slot = 0; slot < 22; ++slot) {
        EXPECT_EQ(CountEffectItems(slot), counts[slot]) << "slot " << slot;
        total += CountEffectItems(slot);
    }
    EXPECT_EQ(total, 1743u);
    // The counts are unsigned, so one comparison covers all three slots. -1 and 22 border the
    // valid range, and 25 is the avatar's extra effect entry, which has no list.
    EXPECT_EQ(CountEffectItems(-1) + CountEffectItems(22) + CountEffectItems(25), 0u);
}

// Pairs sit on both sides of a run's edge: 16424 and 16427 are listed for slot 4, 16423 and 16428
// are not. 7121 is listed for both 13 and 14, so an id alone does not tell its slot.
TEST(ItemEffectRegistry, AnIdCountsOnlyInTheSlotsThatListIt) {
    const struct {
        int slot;
        int32_t id;
        bool registered;
    } cases[] = {
        {1, 20251, true},     {2, 20251, false},    {1, 21048, true},     {1, 21049, false},
        {2, 18231, true},     {2, 33086, true},     {2, 33087, false},    {2, 18230, false},
        {4, 16423, false},    {4, 16424, true},     {4, 16427, true},     {4, 16428, false},
        {4, 33243, true},     {8, 33254, true},     {8, 33255, false},    {8, 28924, true},
        {8, 28949, true},     {12, 7414, true},     {13, 7414, false},    {13, 7415, true},
        {14, 7121, true},     {13, 7121, true},     {19, 102005, true},   {16, 102005, false},
        {16, 1424, true},     {16, 1427, false},    {17, 28957, true},    {18, 7264, false},
        {18, 7263, true},     {11, 7002, true},     {11, 7006, false},    {0, 20251, false},
        {6, 12826, false},    {7, 20251, false},    {10, 7002, false},    {20, 18231, false},
        {21, 102005, false},  {3, 0, false},        {2, -18231, false},   {8, 2147483647, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ItemCarriesEffect(c.id, c.slot), c.registered) << c.slot << " " << c.id;
}

TEST(ItemEffectRegistry, RegisteringKeepsTheIdOfAListedItemOnly) {
    auto avatar = std::make_unique<CAvatar>(nullptr);  // the registry needs no skeleton
    EXPECT_TRUE(avatar->RegisterItemEffect(20251, 1));
    EXPECT_EQ(avatar->m_effectItemIds[1], 20251);
    EXPECT_FALSE(avatar->RegisterItemEffect(20251, 2));
    EXPECT_EQ(avatar->m_effectItemIds[2], 0);
    // A miss after a hit leaves the earlier id.
    EXPECT_FALSE(avatar->RegisterItemEffect(20255 + 1, 1));
    EXPECT_EQ(avatar->m_effectItemIds[1], 20251);
    // 102005 is listed for slot 19, so these refusals can only come from the slot number.
    for (int slot : {-1, 22, 25, 31, 32, 1000}) EXPECT_FALSE(avatar->RegisterItemEffect(102005, slot));
    avatar->ClearItemEffects();
    EXPECT_EQ(avatar->m_effectItemIds[1], 0);
}

}  // namespace
