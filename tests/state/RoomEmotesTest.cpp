// Emotes and pets in the waiting room on real actors: an emote shows over every place of its
// player for one pass and goes when the player moves, pets show their mood and play the action
// word of their kind, and bad indices are ignored.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActorFixture.h"
#include "RoomActorTest.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/AvatarActor.h"
#include "state/room/StateRoom.h"

namespace {

class RoomEmotesTest : public RoomActorTest<CStateRoom> {
protected:
    void Build() {
        state = std::make_unique<CStateRoom>();
        state->RebuildPlaces();
        state->CreateEmoteLabels();
    }
    void Receive(CMsg msg) { state->OnMessage(msg); }
    static CMsg Emote(uint16_t id, int32_t result, const char* name, uint8_t a, uint8_t b) {
        CMsg msg(id);
        CMsgWriteU32(msg, static_cast<uint32_t>(result));
        if (result == 0) {
            msg << name;
            CMsgWriteU8(msg, a);
            if (id == 3039) CMsgWriteU8(msg, b);
        }
        return msg;
    }
    static CMsg PetAction(const char* owner, uint8_t index) {
        CMsg msg(3048);
        msg << owner;
        CMsgWriteU32(msg, 0);
        CMsgWriteU8(msg, index);
        return msg;
    }
};

TEST_F(RoomEmotesTest, AnEmoteShowsOverItsPlayerForOnePass) {
    Seat(0, "甲");
    Seat(1, "乙", false);
    Seat(7, "丙");
    room.ownSeat = 0;
    Build();
    Receive(Emote(3039, 0, "乙", 1, 2));
    Receive(Emote(3054, 0, "丙", 7, 0));
    Receive(Emote(3039, 0, "nobody", 3, 3));
    Receive(Emote(3039, -1, "甲", 3, 3));
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(state->IsEmoteShown(0, p), p == 1) << p;
        EXPECT_EQ(state->IsEmoteShown(1, p), p == 7) << p;
    }
    EXPECT_EQ(state->GetEmotePicture(0, 1), "Expressions\\Monkey_Expression12.an");
    EXPECT_EQ(state->GetEmotePicture(1, 7), "Expressions\\Char_Expression7.an");
    // No pictures in the archives: one frame's time.
    world.Frame(150);
    state->StepEmotes();
    EXPECT_TRUE(state->IsEmoteShown(0, 1));
    world.Frame(60);
    state->StepEmotes();
    EXPECT_FALSE(state->IsEmoteShown(0, 1));
    EXPECT_FALSE(state->IsEmoteShown(1, 7));
    // A player who moves takes no emote along.
    Receive(Emote(3039, 0, "乙", 1, 2));
    state->HideEmotes(1);
    EXPECT_FALSE(state->IsEmoteShown(0, 1));
}

TEST_F(RoomEmotesTest, PetsShowTheirMoodAndPlayTheWordOfTheirKind) {
    Seat(0, "甲");
    GiveActorPet(Seat(1, "乙", false), 1000120);
    GiveActorPet(Seat(2, "丁"), 1000121);
    GiveActorPet(Seat(3, "戊"), 1000001);
    room.ownSeat = 0;
    Build();
    const struct {
        const char* owner;
        uint8_t index;
        const char* word;
    } cases[] = {{"乙", 4, "示好"}, {"丁", 4, "求爱"}, {"乙", 6, "不屑"}, {"丁", 9, "倒"},
                 {"戊", 4, ""},     {"乙", 12, ""},    {"nobody", 0, ""}};
    for (const auto& c : cases) {
        Receive(PetAction("乙", 0));  // a known word first, so an ignored one shows
        Receive(PetAction(c.owner, c.index));
        EXPECT_EQ(state->GetLastPetWord(), c.index >= 12 || std::string(c.owner) == "nobody" ? "高兴" : c.word)
            << c.owner << " " << int(c.index);
    }
    CMsg mood(3033);
    CMsgWriteU8(mood, 1);
    CMsgWriteU16(mood, 20);
    CMsgWriteU16(mood, 95);
    Receive(mood);
    ASSERT_NE(state->GetPlaceActor(1), nullptr);
    EXPECT_EQ(state->GetPlaceActor(1)->petMood, 20);
    EXPECT_EQ(state->GetPlaceActor(1)->petFullness, 95);
    EXPECT_EQ(state->GetPlaceActor(1)->petExpressionRequest, 1);
    CMsg bad(3033);
    CMsgWriteU8(bad, 16);
    CMsgWriteU16(bad, 1);
    CMsgWriteU16(bad, 1);
    Receive(bad);  // ignored with a warning
}

}  // namespace
