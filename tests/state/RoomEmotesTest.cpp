// Emotes and pets in the waiting room on real actors: an emote shows over every place of its
// player for one pass and goes when the player moves, pets show their mood and play the action
// word of their kind, the own pet's and babies' news reach their actors, and bad indices are
// ignored.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActorFixture.h"
#include "DlgBase.h"
#include "RoomActorTest.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "system/AnimPlayer.h"
#include "state/SharedReplies.h"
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

CDlgBase* EmotesProbeMaker() { return new CDlgBase(); }

TEST_F(RoomEmotesTest, TheOwnPetsAndBabiesNewsReachTheirActors) {
    CPlayerInfo& own = Seat(0, "甲");
    CPetInfo* pet = GiveActorPet(own);
    GiveActorBaby(own);
    GiveActorBaby(Seat(1, "乙", false));
    Seat(2, "丙");
    players.ownPlayer = &own;
    room.ownSeat = 0;
    Build();
    CAvatarActor* actor = state->GetPlaceActor(0);
    ASSERT_TRUE(actor && actor->GetPetAvatar() && actor->GetBabyAvatar());

    // Status: the record takes the values, the actor shows value 2 then value 1.
    CMsg status(11019);
    status << uint8_t{1} << uint32_t{1000001} << uint16_t{35} << uint16_t{80} << uint16_t{7};
    Receive(status);
    EXPECT_EQ(pet->petShorts[0], 35);
    EXPECT_EQ(pet->petShorts[1], 80);
    EXPECT_EQ(actor->petMood, 80);
    EXPECT_EQ(actor->petFullness, 35);
    EXPECT_EQ(actor->petExpressionRequest, 1);

    // Evolution of the equipped pet and its record's news show the pet again; another pet's not.
    const struct {
        const char* what;
        CMsg msg;
        bool shown;
    } news[] = {
        {"evolved equipped pet", CMsg(11025) << int32_t{0} << int32_t{41} << uint8_t{3}, true},
        {"evolved other pet", CMsg(11025) << int32_t{0} << int32_t{99} << uint8_t{3}, false},
        {"refused evolution", CMsg(11025) << int32_t{-1}, false},
        {"pet record", CMsg(11011) << int32_t{0}, true},
    };
    for (const auto& c : news) {
        SCOPED_TRACE(c.what);
        actor->RemovePet();
        CMsg msg = c.msg;
        Receive(msg);
        EXPECT_EQ(actor->GetPetAvatar() != nullptr, c.shown);
    }
    EXPECT_EQ(pet->petByteB, 3);  // the new form; the pet is not marked expired
    EXPECT_EQ(pet->petByteA, 0);

    // The baby's state: the record keeps 150, the actor shows at most 100.
    CMsg baby(11507);
    baby << uint16_t{12} << uint8_t{150} << uint8_t{60} << uint8_t{0};
    Receive(baby);
    EXPECT_EQ(own.petChild->childShortA, 12);
    EXPECT_EQ(own.petChild->childByteB, 150);
    EXPECT_EQ(own.petChild->childByteC, 60);
    EXPECT_EQ(actor->babyValue, 12);
    EXPECT_EQ(actor->babyStamina, 100);
    EXPECT_EQ(actor->babyMood, 60);
    EXPECT_EQ(actor->babyExpressionRequest, 1);
    Receive(CMsg(11507) << uint16_t{1});  // damaged: nothing changes
    EXPECT_EQ(actor->babyValue, 12);

    // A seated baby's values: only where a baby sits, only on places 0-15.
    const struct {
        uint8_t place, stamina;
        int shownOn;
    } seats[] = {{1, 120, 1}, {2, 50, -1}, {16, 50, -1}};
    for (const auto& c : seats) {
        for (int p = 1; p <= 2; ++p) state->GetPlaceActor(p)->babyStamina = 0;
        Receive(CMsg(3061) << c.place << c.stamina << uint8_t{44});
        for (int p = 1; p <= 2; ++p)
            EXPECT_EQ(state->GetPlaceActor(p)->babyStamina, p == c.shownOn ? 100 : 0) << int(c.place) << " " << p;
    }
    EXPECT_EQ(state->GetPlaceActor(1)->babyMood, 44);
}

TEST_F(RoomEmotesTest, TheRainbowTaskDataIsStoredAndOpensItsDialog) {
    CStateRoom::SetDialogMaker(CStateRoom::DLG_RAINBOW, EmotesProbeMaker);
    Seat(0, "甲");
    Build();
    Receive(CMsg(MSG_RAINBOW_TASK_ACK) << int32_t{-2});
    EXPECT_EQ(state->GetDialog(CStateRoom::DLG_RAINBOW), nullptr);
    Receive(CMsg(MSG_RAINBOW_TASK_ACK) << int32_t{0} << uint8_t{1} << uint8_t{2});  // damaged
    EXPECT_EQ(state->GetDialog(CStateRoom::DLG_RAINBOW), nullptr);
    EXPECT_EQ(players.rainbowColour, 0);
    Receive(CMsg(MSG_RAINBOW_TASK_ACK) << int32_t{0} << uint8_t{3} << uint8_t{4} << uint8_t{5} << uint8_t{6}
                                       << int32_t{7} << int32_t{8} << int32_t{9});
    EXPECT_NE(state->GetDialog(CStateRoom::DLG_RAINBOW), nullptr);
    EXPECT_EQ(players.rainbowColour, 3);
    EXPECT_EQ(players.rainbowMission, 5);
    // The bonus percentage, the red count and the cool-down minutes; the refresh kind stays.
    EXPECT_EQ(players.rainbowBase, 7);
    EXPECT_EQ(players.rainbowValue, 8);
    EXPECT_EQ(players.rainbowTimeLimit, 9);
    EXPECT_EQ(players.rainbowMode, 0);
    CStateRoom::SetDialogMaker(CStateRoom::DLG_RAINBOW, nullptr);
}

TEST_F(RoomEmotesTest, MirrorFormsTakeTheirStanceAndThePartyCostumeRestoresTheOwnOutfitFirst) {
    CPlayerInfo& man = Seat(0, "甲");
    Seat(1, "乙", false);
    man.halfSize = 1;
    room.ownSeat = 0;
    Build();
    CAvatar* body = state->GetPlaceAvatar(0);
    ASSERT_NE(body, nullptr);
    // Forms 1, 2 and 4 stand in group 17, forms 0 and 3 in group 0.
    const struct {
        uint8_t form;
        int group;
    } forms[] = {{1, 17}, {3, 0}, {4, 17}, {0, 0}};
    for (const auto& c : forms) {
        const uint8_t perSeat[6] = {c.form, c.form, 255, 255, 255, 255};
        state->PlayItemTransform(19, 0x1, perSeat);
        EXPECT_EQ(man.transformKind, c.form);
        EXPECT_TRUE(world.PlayingGroups(body, 1).count(c.group)) << int(c.form);
    }
    // The party costume takes the mirror form off, plays the idle stance of the record's flags,
    // stops the face and shows the half-size player at full size.
    body->SetScale(plat::D3DXVECTOR3(0.5f, 0.5f, 0.5f));
    body->m_bBlinkOn = true;
    state->PlayItemTransform(15, 0x1, nullptr);
    EXPECT_EQ(man.transformKind, 255);
    EXPECT_FALSE(body->m_bBlinkOn);
    EXPECT_FLOAT_EQ(body->m_vLocalScale.x, 1.0f);
    ASSERT_NE(body->GetAnimPlayer(), nullptr);
    EXPECT_FLOAT_EQ(body->GetAnimPlayer()->m_fSpeed, 0.03f);
}

}  // namespace
