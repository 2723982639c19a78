// Chat words that make the avatar or the pet act in the rooms and the love house.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "ChatKit.h"
#include "chat/RoomKeywords.h"

namespace {

using RoomKeywords::Place;

// A cleared record with only the gender (1 male, 0 female) and the item in slot 4 set. Clear must
// run first, or it would wipe both again.
CPlayerInfo Dancer(uint8_t gender, int32_t slot4 = CPlayerInfo::EMPTY_ID) {
    CPlayerInfo own;
    own.Clear();
    own.gender = gender;
    own.wornItems[4] = slot4;
    return own;
}

TEST(RoomKeywords, WordsAreLookedUpAsTheTablesSay) {
    EXPECT_EQ(RoomKeywords::FindPetWord("抱"), 5);
    EXPECT_EQ(RoomKeywords::FindPetWord("OTL"), 10);
    EXPECT_EQ(RoomKeywords::FindPetWord("otl"), RoomKeywords::kNoPetWord);  // pet words compare exactly
    // The flag chooses between two word sets that share their codes: 0 is "嫁给我" with true and "害羞"
    // with false. A code is therefore only meaningful together with the flag, and 0 is a valid
    // result, distinct from kNoWord.
    EXPECT_EQ(RoomKeywords::FindActionWord("ha", true), 10);
    EXPECT_EQ(RoomKeywords::FindActionWord("Ha", false), 10);
    EXPECT_EQ(RoomKeywords::FindActionWord("嫁给我", true), 0);
    EXPECT_EQ(RoomKeywords::FindActionWord("嫁给我", false), RoomKeywords::kNoWord);
    EXPECT_EQ(RoomKeywords::FindActionWord("害羞", false), 0);
    EXPECT_EQ(RoomKeywords::FindActionWord("害羞", true), RoomKeywords::kNoWord);
    EXPECT_EQ(RoomKeywords::FindTransformWord("打PP"), 0);  // row 3 wins over row 32
    EXPECT_EQ(RoomKeywords::FindTransformWord("打pp"), 0);
    EXPECT_EQ(RoomKeywords::FindTransformWord("打人"), 21);
    EXPECT_EQ(RoomKeywords::FindTransformWord("i LOVE you"), 7);
    EXPECT_EQ(RoomKeywords::FindTransformWord("打 "), RoomKeywords::kNoWord);  // the whole line counts
}

TEST(RoomKeywords, TransformationsNeedTheirItemAndChooseTheirVariant) {
    const auto nobody = [](int32_t) { return false; };
    const auto never = [] { return 0; };
    const struct {
        std::string what;
        CPlayerInfo own;
        std::string word;
        Place place;
        bool met;
        uint8_t code;
    } cases[] = {
        {"male 11104 hits", Dancer(1, 11104), "打", Place::Room, true, 100},
        {"male 4226 hits", Dancer(1, 4226), "打", Place::Room, true, 0},
        {"female with a male item", Dancer(0, 11104), "打", Place::Room, false, 0},
        {"mirror item 20245", Dancer(1, 20245), "吹", Place::Room, true, 24},
        {"house knows no 20245", Dancer(1, 20245), "吹", Place::House, false, 0},
        {"house variant 15318", Dancer(1, 15318), "打", Place::House, true, 6},
        {"female laugh", Dancer(0, 22955), "哈哈", Place::Room, false, 0},
        {"male candy with 28489", Dancer(1, 28489), "糖果", Place::Room, true, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t code = RoomKeywords::FindTransformWord(c.word);
        // A word the table lacks would make the requirement check below meaningless, so the case
        // stops here.
        ASSERT_NE(code, RoomKeywords::kNoWord);
        EXPECT_EQ(RoomKeywords::MeetsTransformRequirement(c.own, code, c.place), c.met);
        // A plan is asked for only after the requirement is met. The 0 in the rows that fail is a
        // filler, while for item 4226 it is the real code.
        if (!c.met) continue;
        const auto request = RoomKeywords::PlanTransform(c.own, code, c.place, 3, nobody, never);
        EXPECT_EQ(request.code, c.code);
        // Own seat 3 as a bit mask: 1 << 3 is 8.
        EXPECT_EQ(request.targets, 8u);
    }
    // The female laugh goes out as 26 at once; the walking shoes keep their code.
    CPlayerInfo laugh = Dancer(0, 21990);
    // This laugh needs both items, 21990 in slot 4 and 20643 in slot 1. The word's code is 25 and
    // the request carries 26.
    laugh.wornItems[1] = 20643;
    ASSERT_TRUE(RoomKeywords::MeetsTransformRequirement(laugh, 25, Place::Room));
    EXPECT_EQ(RoomKeywords::PlanTransform(laugh, 25, Place::Room, 0, nobody, never).code, 26);
    CPlayerInfo walker = Dancer(0, 11105);
    walker.wornItems[5] = 18062;
    EXPECT_EQ(RoomKeywords::PlanTransform(walker, 17, Place::Room, 0, nobody, never).code, 17);
}

TEST(RoomKeywords, TheMirrorItemTargetsByChance) {
    CPlayerInfo own = Dancer(1, 18060);
    // Seats 1, 3 and 4 are taken, and 3 is the player's own seat in the calls below.
    const auto seated = [](int32_t seat) { return seat == 1 || seat == 3 || seat == 4; };
    const struct {
        std::deque<int> draws;
        uint32_t targets;
    } cases[] = {
        {{29}, 1u << 3},                 // below 30: oneself
        {{30, 0, 2, 4}, 1u << 4},        // 30 to 59: draws until an occupied seat
        {{60}, (1u << 1) | (1u << 4)},   // from 60: everybody else
    };
    // The first draw picks the kind of target. In the second case 30 asks for one seat, the draws
    // 0 and 2 hit empty seats, and 4 is occupied, which gives the mask 1 << 4.
    for (const auto& c : cases) {
        // The draws are popped from a copy because the cases are const. Taking the front of an
        // empty deque is undefined, so a case must list as many draws as the plan consumes.
        std::deque<int> draws = c.draws;
        const auto random = [&] {
            const int value = draws.front();
            draws.pop_front();
            return value;
        };
        EXPECT_EQ(RoomKeywords::PlanTransform(own, 19, Place::Room, 3, seated, random).targets, c.targets);
    }
    const auto alone = [](int32_t seat) { return seat == 3; };
    // A draw of 70 means everybody else, but with nobody else seated the target falls back to the
    // player's own seat.
    EXPECT_EQ(RoomKeywords::PlanTransform(own, 19, Place::Room, 3, alone, [] { return 70; }).targets, 1u << 3);
    // Code 20 ignores the chance: the same item, seats and draw leave only the own seat as target.
    EXPECT_EQ(RoomKeywords::PlanTransform(own, 20, Place::Room, 3, seated, [] { return 70; }).targets, 1u << 3);
}

TEST(RoomKeywords, SpecialOutfitsAndActionItems) {
    CPlayerInfo own = Dancer(1);
    EXPECT_TRUE(RoomKeywords::IsPlainOutfit(own));
    own.itemFlags[16] = 1;  // not one of the outfits
    EXPECT_TRUE(RoomKeywords::IsPlainOutfit(own));
    own.itemFlags[30] = 1;
    EXPECT_FALSE(RoomKeywords::IsPlainOutfit(own));
    EXPECT_FALSE(RoomKeywords::HasActionItem(own, 1));
    // Action 1 is backed by an item in useSlots2[1] and action 16 by one in kindItems39[6]. Action
    // 17 finds nothing in either.
    own.useSlots2[1].itemId = 777;
    own.kindItems39[6] = 888;
    EXPECT_TRUE(RoomKeywords::HasActionItem(own, 1));
    EXPECT_TRUE(RoomKeywords::HasActionItem(own, 16));
    EXPECT_FALSE(RoomKeywords::HasActionItem(own, 17));
}

// The room sends what the words ask for before the line itself.
TEST(RoomKeywords, ARoomLineSendsPetActionAndTransformationFirst) {
    ChatKit kit;
    // The own seat decides the target mask further down, 1u << 2.
    kit.room.ownSeat = 2;
    kit.Seat(2, "Me");
    CPetInfo* pet = new CPetInfo();
    pet->petId = 41;
    pet->petValueA = 1000122;
    kit.Own().pets[0] = pet;
    kit.Own().currentPet = pet;
    kit.Own().wornItems[4] = 11104;
    kit.Own().useSlots2[1].itemId = 555;  // owns action 1
    kit.Enter(6);
    kit.Frames(1, 8000);  // the game clock passes the pause after the last action
    // "抱" is pet word 5 and also action 1, so one line causes three messages: pet, action, then
    // the text itself. The expectations are queued in that order before the line is sent.
    kit.peer.Expect(11028).U32(41).U8(5);
    kit.peer.Expect(3034).U8(1);
    kit.peer.Expect(3011).Text("抱");
    kit.Send("抱");
    kit.Frames(1, 3100);
    kit.peer.Expect(11028).U32(41).U8(12);
    // Item 11104 in slot 4 turns "打" into transformation 100, aimed at the own seat.
    kit.peer.Expect(3040).U8(100).U32(1u << 2);
    kit.peer.Expect(3011).Text("打");
    kit.Send("打");
    kit.Frames(1, 3100);
    // No item for the action: a notice, and the line still goes out.
    kit.peer.Expect(11028).U32(41).U8(12);
    kit.peer.Expect(3011).Text("扭扭");
    kit.Send("扭扭");
    EXPECT_EQ(kit.LastRow("AllChatList").text, "不能连续动作，请休息片刻");
    kit.Frames(1, 3100);
    // A busy character does nothing beyond the line.
    kit.actors[2].busy = true;
    kit.peer.Expect(11028).U32(41).U8(12);
    kit.peer.Expect(3011).Text("打");
    kit.Send("打");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST(RoomKeywords, TheLoveHouseActsWithoutPetsOrPauses) {
    ChatKit kit;
    // The room seat and the house seat differ on purpose, so the mask in the 3040 below shows
    // which of the two is used.
    kit.room.ownSeat = 1;
    kit.house.ownSeatIndex = 0;
    kit.Own().wornItems[4] = 11104;
    kit.Own().useSlots2[1].itemId = 555;
    // In this state a chat line travels as 13066 and not as the room's 3011.
    kit.Enter(26);
    kit.peer.Expect(3034).U8(1);
    kit.peer.Expect(13066).Text("抱");
    kit.Send("抱");
    kit.Frames(1, 3100);
    // The mask is built from the room seat 1; the house seat 0 would give 1u << 0.
    kit.peer.Expect(3040).U8(100).U32(1u << 1);
    kit.peer.Expect(13066).Text("打");
    kit.Send("打");
    kit.Frames(1, 3100);
    kit.Own().wornItems[4] = 18057;  // flowers are no love-house prop
    kit.peer.Expect(13066).Text("鲜花");
    kit.Send("鲜花");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

}  // namespace
