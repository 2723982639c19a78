/*
 * Pins down the player record: its reset values, what a clear wipes and what it leaves, how
 * default body parts are filled in, how pets are copied, and derived values such as medals, win
 * rate and level. Each test builds its own records and reads their fields directly, with no
 * manager or message involved. Pets are heap objects handed over by raw pointer and owned by the
 * record from then on, while the current pet only points at one of them. The level lookups are
 * called both as plain functions and through the record, because the two answer negative points
 * differently.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/PlayerInfo.h"
#include "data/LevelTables.h"

namespace {

// The empty value for item ids. A slot's bagIndex uses -1 for the same purpose, so an empty slot
// has to match on both fields.
constexpr int32_t kNoItemInfo = CPlayerInfo::EMPTY_ID;

// Storing the returned pointer in a record's pets array hands it over to that record; the tests
// never delete a pet themselves.
CPetInfo* Pet(int32_t id, uint8_t state) {
    auto* pet = new CPetInfo();
    pet->petId = id;
    pet->petState = state;
    return pet;
}

// A zero fill would not give this state: several bytes start at 1 or 255 and several ids at -1 or
// EMPTY_ID.
TEST(PlayerInfo, StartsClearedWithItsResetValues) {
    CPlayerInfo p;
    EXPECT_STREQ(p.name, "");
    EXPECT_EQ(p.openBill, 1);
    EXPECT_EQ(p.openInvite, 1);
    EXPECT_EQ(p.statusFlag, 1);
    EXPECT_EQ(p.fromList, 1);
    EXPECT_EQ(p.familyValueA, -1);
    EXPECT_EQ(p.familyByteA, 255);
    EXPECT_EQ(p.roomNumber, 255);
    EXPECT_EQ(p.motionByte, 255);
    // motionByte is 255 here and reads as variant 0, whereas 0x7F further down gives variant 1.
    EXPECT_EQ(p.MotionVariant(), 0);
    EXPECT_EQ(p.petValue, -1);
    EXPECT_EQ(p.petChildId, -1);
    EXPECT_EQ(p.seatByteA, 1);
    EXPECT_EQ(p.seatByteB, 1);
    EXPECT_EQ(p.guardianKind, 255);
    EXPECT_EQ(p.roomByteA, 255);
    EXPECT_EQ(p.tailByteB, 255);
    EXPECT_EQ(p.modeByte, 255);
    EXPECT_EQ(p.roomValue, kNoItemInfo);
    EXPECT_EQ(p.detailBytes[1], 255);
    EXPECT_EQ(p.tailBytes24[23], 255);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(p.kindIds[k], -1);
    for (int s = 0; s < CPlayerInfo::PART_SLOTS; ++s) {
        EXPECT_EQ(p.baseParts[s], kNoItemInfo);
        EXPECT_EQ(p.wornItems[s], kNoItemInfo);
    }
    for (const ItemUseSlot& slot : p.useSlots) {
        EXPECT_EQ(slot.bagIndex, -1);
        EXPECT_EQ(slot.itemId, kNoItemInfo);
    }
    EXPECT_EQ(p.currentPet, nullptr);
    EXPECT_EQ(p.petChild, nullptr);
}

// Clear() is only a partial reset, so it cannot stand in for assigning a fresh record. Values are
// set in both groups of fields first, then each is checked as wiped or kept.
TEST(PlayerInfo, ClearEmptiesTheItemKindsAndKeepsTheKeptFields) {
    CPlayerInfo p;
    std::strcpy(p.idText, "42");
    std::strcpy(p.name, "a");
    std::strcpy(p.closeName, "c");
    p.intimacy = 5;
    p.useSlots[3] = {2, 100000};
    p.spareSlots[0] = {1, 55};
    p.useSlots2[6] = {3, 66};
    p.useSlots3[1] = {4, 77};
    p.avatarExtraItem = 100990;
    p.kindItems29[2] = 1;
    p.kindItems33[0] = 2;
    p.roomStatA = 3;
    p.statCountA = 4;
    p.statCountB = 5;
    p.keptSlots[2] = {7, 700};
    p.kindItems39[0] = 39;
    p.roomIntA = 72;
    // One array holds both kinds of entry: index 0 goes back to 0 while index 16 keeps its 16.
    // Clearing the array as a whole would break the second.
    p.itemCounts[0] = 1;
    p.itemCounts[16] = 16;
    p.level3Points = 900;
    p.familyId = 12;
    p.Clear();
    EXPECT_STREQ(p.name, "");
    EXPECT_EQ(p.useSlots[3].bagIndex, -1);
    EXPECT_EQ(p.useSlots[3].itemId, kNoItemInfo);
    EXPECT_EQ(p.spareSlots[0].itemId, kNoItemInfo);
    EXPECT_EQ(p.useSlots2[6].bagIndex, -1);
    EXPECT_EQ(p.useSlots3[1].itemId, kNoItemInfo);
    EXPECT_EQ(p.avatarExtraItem, kNoItemInfo);
    EXPECT_EQ(p.kindItems29[2], kNoItemInfo);
    EXPECT_EQ(p.kindItems33[0], kNoItemInfo);
    EXPECT_EQ(p.roomStatA, kNoItemInfo);
    EXPECT_EQ(p.statCountA, 0);
    EXPECT_EQ(p.statCountB, 0);
    EXPECT_EQ(p.itemCounts[0], 0);
    // kept
    EXPECT_STREQ(p.idText, "42");
    EXPECT_STREQ(p.closeName, "c");
    EXPECT_EQ(p.intimacy, 5);
    EXPECT_EQ(p.keptSlots[2].itemId, 700);
    EXPECT_EQ(p.kindItems39[0], 39);
    EXPECT_EQ(p.roomIntA, 72);
    EXPECT_EQ(p.itemCounts[16], 16);
    EXPECT_EQ(p.level3Points, 900);
    EXPECT_EQ(p.familyId, 12);
}

// Slots 0 to 5 take consecutive default ids, from 900007 for the untouched gender and from 900001
// for gender 1. Worn slots that are empty then take the base part; slots from 6 up stay empty.
TEST(PlayerInfo, FillDefaultPartsCompletesOnlyEmptyBodySlots) {
    CPlayerInfo female;
    female.FillDefaultParts();
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(female.baseParts[k], 900007 + k);
        EXPECT_EQ(female.wornItems[k], 900007 + k);
    }
    for (int k = 6; k < CPlayerInfo::PART_SLOTS; ++k) EXPECT_EQ(female.wornItems[k], kNoItemInfo);

    CPlayerInfo male;
    male.gender = 1;
    // A base part that is already set is passed on to the worn slot, so slot 2 wears 555 and not
    // 900003.
    male.baseParts[2] = 555;
    // A worn item hides the base part without replacing it: slot 4 still gets base 900005 but
    // keeps wearing 777.
    male.wornItems[4] = 777;
    male.FillDefaultParts();
    EXPECT_EQ(male.baseParts[0], 900001);
    EXPECT_EQ(male.baseParts[2], 555);
    EXPECT_EQ(male.wornItems[2], 555);
    EXPECT_EQ(male.baseParts[4], 900005);
    EXPECT_EQ(male.wornItems[4], 777);
}

TEST(PlayerInfo, CopyOwnsItsPetsAndPointsAtItsOwnCurrentPet) {
    // Allocated outside the block so that it outlives the source and would expose any pointer
    // still shared with it.
    auto* copy = new CPlayerInfo();
    {
        CPlayerInfo source;
        source.pets[0] = Pet(1, 0);
        source.pets[1] = Pet(2, 1);
        source.pets[2] = Pet(3, 0);
        source.currentPet = source.pets[1];
        source.petChild = new CPetChildInfo();
        source.petChild->childLevel = 4;
        source.petCount = 3;
        *copy = CPlayerInfo(source);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(copy->pets[i], nullptr);
            EXPECT_NE(copy->pets[i], source.pets[i]);
        }
        // currentPet has to be moved over to the copy's own array. Copied as a plain pointer it
        // would dangle once the source is destroyed.
        EXPECT_EQ(copy->currentPet, copy->pets[1]);
        ASSERT_NE(copy->petChild, nullptr);
        EXPECT_NE(copy->petChild, source.petChild);
    }
    // The source is gone; the copy still reads its own pets.
    EXPECT_EQ(copy->pets[2]->petId, 3);
    EXPECT_EQ(copy->currentPet->petId, 2);
    EXPECT_EQ(copy->petChild->childLevel, 4);

    // Assigning a record without pets must also drop the three held so far, leaving no old pointer
    // behind.
    CPlayerInfo none;
    *copy = none;
    for (CPetInfo* pet : copy->pets) EXPECT_EQ(pet, nullptr);
    EXPECT_EQ(copy->currentPet, nullptr);
    EXPECT_EQ(copy->petChild, nullptr);
    delete copy;
}

// An assignment that freed its own pets before copying would read freed memory here.
TEST(PlayerInfo, SelfAssignmentKeepsThePets) {
    CPlayerInfo p;
    p.pets[0] = Pet(9, 1);
    p.currentPet = p.pets[0];
    CPlayerInfo& same = p;
    p = same;
    ASSERT_NE(p.pets[0], nullptr);
    EXPECT_EQ(p.pets[0]->petId, 9);
    EXPECT_EQ(p.currentPet, p.pets[0]);
}

TEST(PlayerInfo, MedalsMotionAndWinRate) {
    CPlayerInfo p;
    // 5 is binary 101, so bits 0 and 2 are set and bit 1 is not.
    p.medalMask = 5;
    EXPECT_TRUE(p.OwnsMedal(0));
    EXPECT_FALSE(p.OwnsMedal(1));
    EXPECT_TRUE(p.OwnsMedal(2));
    // The mask is signed, and with bit 15 set it is negative; the top medal must still be found.
    p.medalMask = static_cast<int16_t>(0x8000);
    EXPECT_TRUE(p.OwnsMedal(15));
    p.motionByte = 0x7F;
    EXPECT_EQ(p.MotionVariant(), 1);
    // With no games counted the rate is 0 instead of a division by zero.
    EXPECT_EQ(p.WinRate(), 0.0f);
    p.winCount = 3;
    p.winCount2 = 1;
    p.lossCount = 3;
    p.otherCount = 1;
    // The rate is a percentage, 50 and not 0.5. Counting all four fields gives 4 wins in 8 games.
    EXPECT_FLOAT_EQ(p.WinRate(), 50.0f);
}

TEST(PlayerLevels, LookupsFollowTheTables) {
    struct Case {
        uint16_t (*fn)(int32_t);
        int32_t points;
        uint16_t level;
    };
    // The pairs sit on both sides of a threshold, such as 199 points for level 1 and 200 for level
    // 2, to catch an off-by-one comparison. Negative points fall back to level 1.
    const Case cases[] = {
        {LevelFromExperience, 0, 1},       {LevelFromExperience, 199, 1},       {LevelFromExperience, 200, 2},
        {LevelFromExperience, 59650599, 197}, {LevelFromExperience, 59650600, 198}, {LevelFromExperience, -5, 1},
        {LevelFromFame, 14, 1},            {LevelFromFame, 15, 2},              {LevelFromFame, 1295, 8},
        {LevelFromFame, 1296, 9},          {LevelFromFame, 38570, 43},          {LevelFromFame, 38571, 44},
        {LevelFromFame, 729722, 79},       {LevelFromFame, 729723, 80},         {LevelFromGradePoints, 299, 1},
        {LevelFromGradePoints, 300, 2},    {LevelFromGradePoints, 990099, 99},  {LevelFromGradePoints, 990100, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(c.fn(c.points), c.level) << c.points;

    CPlayerInfo p;
    // UpdateLevel() does not follow the plain lookup here: -1 points give 65535, which is -1 in 16
    // unsigned bits, where LevelFromExperience(-5) gives 1.
    p.experience = -1;
    p.UpdateLevel();
    EXPECT_EQ(p.level, 65535);
    p.famePoints = 1296;
    p.UpdateLevel2();
    EXPECT_EQ(p.fameLevel, 9);
    EXPECT_EQ(AngelThreshold(3), 320);
    EXPECT_EQ(AngelThreshold(4), 960);
    EXPECT_EQ(AngelThreshold(11), 0);
}

}  // namespace
