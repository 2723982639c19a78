// The waiting room's characters on real avatars: built with their places, clicked on the screen
// (player menu, removal, pet menu), the outfit update (3024) dressing and haloing a seat, the baby notice (3062), the seat idle pass
// stopped by a dance-linked seat, the outfits coming back 30 seconds after a transformation and the
// look notice (3055) dressing a seat again.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <memory>
#include <set>
#include <vector>

#include "ActorFixture.h"
#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "RoomActorTest.h"
#include "RoomBodyClicks.h"
#include "RoomFixture.h"
#include "system/LocalClock.h"
#include "MsgHelpers.h"
#include "RoomLayouts.h"
#include "PlayerHand.h"
#include "RoomSessionTest.h"
#include "ScriptedPeer.h"
#include "SocialLayouts.h"
#include "house/HouseResidentClicks.h"
#include "DemoDress.h"
#include "GlGolden.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/core/Rand.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "scene/Avatar.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "scene/AvatarActor.h"
#include "scene/DressTable.h"
#include "state/room/StateRoom.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/FontMgr.h"
#include "system/HierarchyResource.h"
#include "system/ModelNode.h"
#include "system/RenderSysD3D.h"
#include "system/TextureMgr.h"
#include "scene/MotionLib.h"

namespace {

const char* const kRoomPortraitsGolden[] = {
#include "RoomPortraitsGolden.inc"
};

class RoomActorsTest : public RoomActorTest<CStateRoom> {
protected:
    RoomActorsTest() { players.SetPartTypeLookup([](int32_t id) { return id == 17379 ? 8 : -1; }); }

    void Build() {
        state = std::make_unique<CStateRoom>();
        state->RebuildPlaces();
    }
    CAvatarActor* Actor(int place) { return state->GetPlaceActor(place); }
};

TEST_F(RoomActorsTest, OccupiedPlacesGetCharactersThatARefreshKeeps) {
    Seat(0, "甲");
    Seat(1, "乙", false);
    Seat(7, "丙");
    room.ownSeat = 0;
    Build();
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(Actor(p) != nullptr, p == 0 || p == 1 || p == 7) << p;
    EXPECT_EQ(Actor(0)->ownActor, 1);
    EXPECT_EQ(Actor(1)->ownActor, 0);
    // The watcher stands on the watchers' line, the play seats in their row.
    EXPECT_TRUE(SameVector(Actor(7)->position, plat::D3DXVECTOR3(-132 + 217 / 9.0f, 0, 31 - 93 / 9.0f)));
    EXPECT_NEAR(Actor(1)->position.y, 1.0f, 1e-4f);

    // A refresh keeps the built characters and shows their halos anew.
    CAvatarActor* kept = Actor(0);
    records[0]->level = 200;
    state->RebuildPlaces();
    EXPECT_EQ(Actor(0), kept);
    EXPECT_EQ(Actor(0)->haloKind, 16);

    // The player leaves: the place's character goes with it.
    room.seatPlayers[1] = nullptr;
    state->RebuildPlaces();
    EXPECT_EQ(Actor(1), nullptr);
    EXPECT_EQ(state->GetPlaceAvatar(1), nullptr);
}

TEST_F(RoomActorsTest, TheChatHearsOfEverySeatCharacterThatComesAndGoes) {
    CChatSysMgr chat;
    Seat(0, "甲");
    Seat(3, "乙", false);
    Seat(9, "丙");
    Build();
    for (int s = 0; s < CChatSysMgr::kSeats; ++s)
        EXPECT_EQ(chat.GetSeatActors()[static_cast<size_t>(s)], s == 0 || s == 3 ? Actor(s) : nullptr) << s;
    // Somebody else takes seat 3: the chat hears of the new character, never keeps the old one.
    room.seatPlayers[3] = nullptr;
    state->RebuildPlaces();
    EXPECT_EQ(chat.GetSeatActors()[3], nullptr);
    Seat(3, "丁");
    state->RebuildPlaces();
    EXPECT_EQ(chat.GetSeatActors()[3], Actor(3));
    state.reset();
    for (IChatActor* actor : chat.GetSeatActors()) EXPECT_EQ(actor, nullptr);
}

TEST_F(RoomActorsTest, AnOutfitUpdateDressesTheSeatAndChoosesItsIdleAndHalo) {
    CPlayerInfo& player = Seat(2, "丁");
    player.level = 200;
    Build();
    ASSERT_NE(Actor(2), nullptr);
    plat::CMsg msg(CStateRoom::MSG_AVATAR_UPDATE_NTF);
    msg << uint8_t{2} << uint8_t{1} << uint8_t{0} << int32_t{0} << int32_t{2147483647} << int32_t{0} << int32_t{0}
        << int32_t{1} << int32_t{17379};
    msg.Clear();
    state->OnAvatarUpdateNtf(msg);
    EXPECT_EQ(player.wornItems[8], 17379);
    EXPECT_EQ(Actor(2)->rideFlags[1], 1);
    EXPECT_EQ(Actor(2)->haloKind, 16);
    EXPECT_TRUE(world.PlayingGroups(state->GetPlaceAvatar(2), 1).count(46));
    // A message for a place of 16 or an empty place changes nothing.
    for (uint8_t place : {uint8_t{16}, uint8_t{3}}) {
        plat::CMsg other(CStateRoom::MSG_AVATAR_UPDATE_NTF);
        other << place << uint8_t{1} << uint8_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0}
              << int32_t{0};
        other.Clear();
        state->OnAvatarUpdateNtf(other);
    }
    EXPECT_EQ(player.wornItems[8], 17379);
    // An update counting more items than it holds, or fewer than none, is damaged: through the
    // room's dispatch it changes nothing of the record.
    for (int32_t count : {2, -1}) {
        plat::CMsg cut(CStateRoom::MSG_AVATAR_UPDATE_NTF);
        cut << uint8_t{2} << uint8_t{3} << uint8_t{0} << int32_t{0} << int32_t{2147483647} << int32_t{0}
            << int32_t{101258} << count << int32_t{12828};
        cut.Clear();
        state->OnMessage(cut);
        EXPECT_EQ(player.wornItems[8], 17379) << count;
        EXPECT_EQ(player.auraValue, 0) << count;
        EXPECT_EQ(Actor(2)->haloKind, 16) << count;
    }
}

// The look notice (3055) reaches the room through its dispatch: the record takes the look item
// and the seat's body is dressed again from the record. A cut notice, a place of 16 and an empty
// place change nothing.
TEST_F(RoomActorsTest, ALookNoticeTakesTheItemAndDressesTheSeatAgainFromItsRecord) {
    CPlayerInfo& player = Seat(2, "丁");
    Build();
    CAvatar* body = state->GetPlaceAvatar(2);
    ASSERT_NE(body, nullptr);
    ASSERT_FALSE(body->GetPart(8) || body->m_pWingsFollower);
    player.wornItems[8] = demo_dress::MAN_WINGS;
    auto look = [&](std::initializer_list<uint8_t> bytes) {
        plat::CMsg msg(CStateRoom::MSG_AVATAR_CHANGE_NTF);
        for (uint8_t b : bytes) msg << b;
        msg.Clear();
        state->OnMessage(msg);
    };
    look({2, 0x11, 0x22});  // cut
    look({16, 0x11, 0x22, 0x33, 0x44});
    look({3, 0x11, 0x22, 0x33, 0x44});
    EXPECT_EQ(player.iconItemId, 2147483647);
    EXPECT_FALSE(body->GetPart(8) || body->m_pWingsFollower);
    look({2, 0x99, 0x79, 0, 0});
    EXPECT_EQ(player.iconItemId, 31129);
    EXPECT_EQ(state->GetPlaceAvatar(2), body);
    EXPECT_TRUE(body->GetPart(8) || body->m_pWingsFollower);
    EXPECT_NE(body->GetPart(2), nullptr);
}

// A watcher wearing 22444 in the wings slot shows no wings when the room's rebuild makes him,
// but keeps them when he is built on entering (3004): the entry's list lacks 22444 and 22445.
TEST_F(RoomActorsTest, AWatchersWingsFollowTheBuildThatMadeHim) {
    const ItemRecord* wings = GetDressTable().Find(demo_dress::MAN_WINGS);
    ASSERT_NE(wings, nullptr);
    const ItemRecord copy = *wings;  // the table may move its records as it grows
    GetDressTable().Store(22444, copy);
    CPlayerInfo& watcher = Seat(9, "辛");
    watcher.wornItems[8] = 22444;
    Build();
    CAvatar* body = state->GetPlaceAvatar(9);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->GetPart(8) || body->m_pWingsFollower);

    plat::CMsg enter(CStateRoom::MSG_INTO_ROOM_BC);
    enter << uint8_t{0} << uint8_t{9};
    state->OnMessage(enter);
    body = state->GetPlaceAvatar(9);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->GetPart(8) || body->m_pWingsFollower);
}

// A player built in the party costume (form 254) without a halo item wears the plain halo from
// the build on; a player without a form and without a halo wears none.
TEST_F(RoomActorsTest, APlayerBuiltInThePartyCostumeWearsThePlainHalo) {
    CPlayerInfo& costumed = Seat(1, "壬");
    costumed.transformKind = 254;
    Seat(2, "癸");
    Build();
    ASSERT_NE(Actor(1), nullptr);
    ASSERT_NE(Actor(2), nullptr);
    EXPECT_EQ(Actor(1)->haloOn, 1u);
    EXPECT_EQ(Actor(1)->haloKind, 0);
    EXPECT_EQ(Actor(2)->haloOn, 0u);
    // The room's refresh keeps it.
    state->RebuildPlaces();
    EXPECT_EQ(Actor(1)->haloOn, 1u);
    EXPECT_EQ(Actor(2)->haloOn, 0u);
}

// A place keeps aside all ten held-pose states of the actor it builds (here the balloon, F30): a
// pose that ends later gives the new player his own states, not those of the place's last player.
TEST_F(RoomActorsTest, ABuiltPlaceKeepsItsActorsTenPoseStates) {
    CPlayerInfo& balloon = Seat(1, "子");
    balloon.itemFlags[30] = 1;
    Seat(2, "丑");
    Build();
    ASSERT_NE(Actor(1), nullptr);
    ASSERT_EQ(Actor(1)->rideFlags[22], 1);
    EXPECT_EQ(state->GetSavedFlag(9, 1), 1);
    EXPECT_EQ(state->GetSavedFlag(9, 2), 0);
    // Another player takes the place: his states, not the balloon, are kept.
    room.seatPlayers[1] = nullptr;
    state->RebuildPlaces();
    Seat(1, "寅");
    state->RebuildPlaces();
    ASSERT_NE(Actor(1), nullptr);
    EXPECT_EQ(state->GetSavedFlag(9, 1), 0);
}

TEST_F(RoomActorsTest, ABabyComesAndGoesWithoutTouchingAFreedRecord) {
    CPlayerInfo& player = Seat(3, "戊");
    Build();
    plat::CMsg baby(CStateRoom::MSG_SEAT_BABY_NTF);
    baby << uint8_t{3} << int32_t{1100001} << std::string("Bao") << int32_t{5} << uint8_t{2} << uint16_t{3}
         << uint8_t{4} << uint8_t{5};
    baby.Clear();
    state->OnSeatBabyNtf(baby);
    ASSERT_NE(player.petChild, nullptr);
    EXPECT_EQ(player.petChild->childId, 1100001);
    EXPECT_STREQ(player.petChild->childName, "Bao");
    EXPECT_EQ(player.petChildId, 1100001);
    EXPECT_NE(Actor(3)->GetBabyAvatar(), nullptr);

    plat::CMsg gone(CStateRoom::MSG_SEAT_BABY_NTF);
    gone << uint8_t{3} << int32_t{-1};
    gone.Clear();
    state->OnSeatBabyNtf(gone);
    EXPECT_EQ(player.petChild, nullptr);
    EXPECT_EQ(Actor(3)->GetBabyAvatar(), nullptr);
    // A cut notice leaves the record as it is.
    plat::CMsg cut(CStateRoom::MSG_SEAT_BABY_NTF);
    cut << uint8_t{3} << int32_t{1100001} << std::string("Bao");
    cut.Clear();
    state->OnSeatBabyNtf(cut);
    EXPECT_EQ(player.petChild, nullptr);
}

// The babies' win and lose motions (groups 3 and 4) for either baby, and a body for the boy (the
// world has the girl's).
std::vector<FixtureEntry> RoomBabyMotionFiles() {
    std::vector<FixtureEntry> files = {
        {"Baby\\BabyAvatar\\1100000_baobaoman.hrc", WriteHierarchyFile(AvatarSkeleton(true))}};
    for (const char* group : {"bbwin00", "bblose00"})
        for (const char* n : {"1", "2", "3"})
            for (const char* baby : {"b", "g"})
                files.push_back({std::string("Baby\\BabyMotion\\") + group + n + baby + ".mot",
                                 AvatarMotion(AvatarMove::Idle, true)});
    return files;
}

class RoomBabyRefreshTest : public RoomActorTest<CStateRoom> {
protected:
    RoomBabyRefreshTest() : RoomActorTest(RoomBabyMotionFiles()) {}
};

// The room refresh starts each seated baby on a motion of its group: 3 for an odd baby id, 4 for
// an even one.
TEST_F(RoomBabyRefreshTest, ARoomRefreshStartsEachSeatedBabysMotion) {
    GiveActorBaby(Seat(1, "甲"), CMotionLib::GIRL_BABY);
    GiveActorBaby(Seat(2, "乙"), CMotionLib::BOY_BABY);
    state = std::make_unique<CStateRoom>();
    state->RebuildPlaces();
    CMsg refresh(CStateRoom::MSG_ROOM_INFO_NTF);
    state->OnMessage(refresh);
    struct Case {
        uint8_t seat;
        uint32_t baby;
        int group;
    };
    for (const Case& c : {Case{1, CMotionLib::GIRL_BABY, 3}, Case{2, CMotionLib::BOY_BABY, 4}}) {
        SCOPED_TRACE(c.group);
        CAvatar* baby = state->GetPlaceActor(c.seat)->GetBabyAvatar();
        ASSERT_NE(baby, nullptr);
        const CMotionResource* playing = baby->GetAnimPlayer()->m_pMotion;
        ASSERT_NE(playing, nullptr);
        bool ofGroup = false;
        for (uint32_t i = 0; i < 3; ++i) ofGroup = ofGroup || playing == world.library.GetBabyMotion(c.group, c.baby, i);
        EXPECT_TRUE(ofGroup);
        EXPECT_TRUE(baby->GetAnimPlayer()->m_bLoop);
    }
}

// The form bodies (small stand-ins with bone counts of their own).
std::vector<FixtureEntry> RoomFormFiles() {
    return {{"Avatar\\manbone.hrc", WriteHierarchyFile(WingsSkeleton())},
            {"Avatar\\womanbone.hrc", WriteHierarchyFile(PetSkeleton())}};
}

class RoomFormsTest : public RoomActorTest<CStateRoom> {
protected:
    RoomFormsTest() : RoomActorTest(RoomFormFiles()) {}
    size_t Bones(uint8_t place) {
        CAvatar* body = state->GetPlaceAvatar(place);
        return body ? body->GetSkeleton()->GetBoneCount() : 0;
    }
};

// The room's rebuild puts a transformed player on the body of his form (in its preset outfit);
// a player entering the room comes on his own body whatever his form.
TEST_F(RoomFormsTest, ARebuiltPlaceKeepsThePlayersFormAndAnEnteringPlayerHisOwnBody) {
    const struct {
        uint8_t place, form;
        bool male;
        size_t bones;
    } cases[] = {
        {1, 1, true, WingsSkeleton().size()},      {2, 2, false, PetSkeleton().size()},
        {3, 3, true, AvatarSkeleton(true).size()}, {8, 4, false, PetSkeleton().size()},
        {4, 255, true, AvatarSkeleton(true).size()},
    };
    for (const auto& c : cases) Seat(c.place, ("座" + std::to_string(c.place)).c_str(), c.male).transformKind = c.form;
    state = std::make_unique<CStateRoom>();
    state->RebuildPlaces();
    for (const auto& c : cases) EXPECT_EQ(Bones(c.place), c.bones) << int(c.place);

    Seat(5, "来客").transformKind = 1;
    CMsg enter = IntoRoomBroadcastMsg(0, 5, RoomPlayerFields{});
    state->OnMessage(enter);
    EXPECT_EQ(Bones(5), AvatarSkeleton(true).size());
}

TEST_F(RoomActorsTest, ADanceLinkedSeatEndsTheIdlePass) {
    for (uint8_t s = 0; s < 6; ++s) Seat(s, s % 2 ? "女" : "男", s % 2 == 0);
    Build();
    for (uint8_t s = 0; s < 6; ++s) state->GetPlaceAvatar(s)->GetAnimPlayer()->m_pMotion = nullptr;
    Actor(2)->pairLinked = 1;
    state->PlaySeatIdleMotions();
    for (uint8_t s = 0; s < 6; ++s)
        EXPECT_EQ(state->GetPlaceAvatar(s)->GetAnimPlayer()->m_pMotion != nullptr, s < 2) << int(s);
}

TEST_F(RoomActorsTest, OutfitsComeBackThirtySecondsAfterATransformation) {
    CPlayerInfo& seat = Seat(0, "己");
    seat.wornItems[8] = demo_dress::MAN_WINGS;
    CPlayerInfo& watcher = Seat(9, "庚");
    Build();
    CAvatar* body = state->GetPlaceAvatar(0);
    ASSERT_NE(body, nullptr);
    CModelNode* wingsPart = body->GetPart(8);
    CAvatar* wings = body->m_pWingsFollower;
    ASSERT_TRUE(wingsPart || wings);
    seat.transformKind = 1;
    watcher.transformKind = 3;
    state->StartTransformation();
    world.Step(29999);
    state->StepTransformRestore();
    EXPECT_TRUE(state->IsTransforming());
    EXPECT_EQ(seat.transformKind, 1);
    world.Step(1);
    state->StepTransformRestore();
    EXPECT_FALSE(state->IsTransforming());
    EXPECT_EQ(seat.transformKind, 255);
    EXPECT_EQ(watcher.transformKind, 255);
    // The outfit comes back slot by slot: the wings are left as they were.
    EXPECT_EQ(body->GetPart(8), wingsPart);
    EXPECT_EQ(body->m_pWingsFollower, wings);
    EXPECT_NE(body->GetPart(2), nullptr);
}

// The watchers' own idle motions (group 33) and the random ones of the stage rooms (group 21).
class RoomRestoreTest : public RoomActorTest<CStateRoom> {
protected:
    RoomRestoreTest() : RoomActorTest(GroupMotionFiles({21, 33})) {}
};

// Once the outfits are back a watcher idles as itself, not in the form it wore; room mode 14
// idles at random like the stage rooms 9 to 13.
TEST_F(RoomRestoreTest, AWatcherIdlesAsItselfOnceItsOutfitIsBack) {
    const struct {
        uint8_t roomStyle, form;
        int group;
    } cases[] = {{0, 1, 33}, {14, 1, 21}, {14, 3, 21}, {12, 1, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "room mode " << int{c.roomStyle} << ", form " << int{c.form});
        room.roomStyle = c.roomStyle;
        CPlayerInfo& watcher = Seat(9, "庚");
        state = std::make_unique<CStateRoom>();
        state->RebuildPlaces();
        watcher.transformKind = c.form;
        state->StartTransformation();
        world.Step(30000);
        state->StepTransformRestore();
        EXPECT_EQ(watcher.transformKind, 255);
        const std::set<int> playing = world.PlayingGroups(state->GetPlaceAvatar(9), 1);
        EXPECT_TRUE(playing.count(c.group));
        EXPECT_FALSE(playing.count(17));
        state.reset();
    }
}

TEST_F(RoomActorsTest, TheOwnWatcherIsClampedBeforeTheCameraFollows) {
    plat::D3DXVECTOR3 point(200, 10, 240);
    CStateRoom::ClampToStageBounds(&point);
    EXPECT_TRUE(SameVector(point, plat::D3DXVECTOR3(150, 10, 230)));
    Seat(8, "辛");
    room.ownSeat = 8;
    Build();
    const plat::D3DXVECTOR3 own = state->m_ownWatcherPoint;
    EXPECT_TRUE(SameVector(own, Actor(8)->position));
    CCamera* camera = world.cameras.GetCurrentCamera() ? world.cameras.GetCurrentCamera()
                                                       : world.cameras.GetDefaultCamera();
    EXPECT_TRUE(SameVector(camera->GetAt(), plat::D3DXVECTOR3(own.x, own.y + 70, own.z)));
    EXPECT_NEAR(camera->GetEye().z, own.z - 280, 1e-3f);
}

TEST_F(RoomActorsTest, TheFramePassShowsTagsFromThirtyFiveUnitsBeyondTheEye) {
    Seat(0, "壬");
    Seat(1, "癸", false);
    Build();
    CCamera* camera = world.cameras.GetCurrentCamera() ? world.cameras.GetCurrentCamera()
                                                       : world.cameras.GetDefaultCamera();
    const float z = Actor(1)->position.z;
    camera->InitLookAt(plat::D3DXVECTOR3(0, 60, z - 35.0f), plat::D3DXVECTOR3(0, 20, z + 200));
    state->UpdateActors();
    EXPECT_TRUE(state->IsNameTagShown(1));
    camera->InitLookAt(plat::D3DXVECTOR3(0, 60, z - 34.9f), plat::D3DXVECTOR3(0, 20, z + 200));
    state->UpdateActors();
    EXPECT_FALSE(state->IsNameTagShown(1));
    EXPECT_FALSE(state->IsNameTagShown(5));  // nobody there
    // Places without a character come first in the drawing order.
    state->SortNameTags();
    const auto& order = state->GetNameTagOrder();
    EXPECT_TRUE((order[14] == 0 && order[15] == 1) || (order[14] == 1 && order[15] == 0));
}

TEST_F(RoomActorsTest, TheOwnSeatsPetComesAndGoesWithTheOwnRecord) {
    CPlayerInfo& own = Seat(0, "甲");
    room.ownSeat = 0;
    players.ownPlayer = &own;
    Build();
    CAvatarActor* actor = Actor(0);
    ASSERT_NE(actor, nullptr);
    state->StepOwnPet();
    EXPECT_EQ(actor->GetPetAvatar(), nullptr);
    GiveActorPet(own);
    state->StepOwnPet();
    EXPECT_NE(actor->GetPetAvatar(), nullptr);
    CPetInfo* pet = own.currentPet;
    own.currentPet = nullptr;
    state->StepOwnPet();
    EXPECT_EQ(actor->GetPetAvatar(), nullptr);
    own.currentPet = pet;  // the record frees it
    players.ownPlayer = nullptr;
}

// The own data answer (2001, read first by the player manager) may bring another pet out: the
// own seat shows the one the record now has.
TEST_F(RoomActorsTest, TheOwnDataAnswerShowsTheOwnSeatsCurrentPet) {
    CPlayerInfo& own = Seat(1, "甲");
    GiveActorPet(own);
    room.ownSeat = 1;
    Build();
    CAvatarActor* actor = Actor(1);
    ASSERT_TRUE(actor && actor->GetPetAvatar() && actor->petTag.label);
    ASSERT_EQ(actor->petTag.label->GetText(), "Mimi");
    std::strcpy(GiveActorPet(own)->petName, "Lulu");
    CMsg answer(CStateRoom::MSG_USER_INFO_ACK);
    state->OnMessage(answer);
    ASSERT_NE(actor->GetPetAvatar(), nullptr);
    EXPECT_EQ(actor->petTag.label->GetText(), "Lulu");
}

TEST_F(RoomActorsTest, ARefreshingDialogRenamesTheSeatCompanionsTags) {
    CPlayerInfo& player = Seat(1, "卯");
    GiveActorPet(player);
    GiveActorBaby(player);
    Build();
    CAvatarActor* actor = Actor(1);
    ASSERT_TRUE(actor && actor->GetPetAvatar() && actor->GetBabyAvatar());
    ASSERT_TRUE(actor->petTag.label && actor->babyTag.label);
    std::strcpy(player.currentPet->petName, "Rex");
    std::strcpy(player.petChild->childName, "Mimi");
    state->RebuildCompanionTags();
    EXPECT_EQ(actor->petTag.label->GetText(), "Rex");
    EXPECT_EQ(actor->babyTag.label->GetText(), "Mimi");
    // The pet sent away: its tag goes with it, the baby's stays.
    actor->RemovePet();
    actor->petTag.label->Show(true);
    state->RebuildCompanionTags();
    EXPECT_FALSE(actor->petTag.label->IsShown());
    EXPECT_EQ(actor->babyTag.label->GetText(), "Mimi");
}

TEST_F(RoomActorsTest, SeatPortraitsAreDrawnEachFrameAndComeBackAfterALostDevice) {
    Seat(0, "子");
    Seat(2, "丑", false);
    Seat(9, "寅");
    Build();
    state->CreatePortraitSurfaces();
    for (int s = 0; s < 6; ++s) {
        const PicRecord& frame = state->GetPortraitFrame(s);
        ASSERT_NE(frame.handle, 0u) << s;
        EXPECT_EQ(frame.right - frame.left, 99);
        EXPECT_EQ(frame.bottom - frame.top, 80);
    }
    EXPECT_EQ(state->HeldPortraitSurfaces(), 6);
    plat::CD3DDevice& device = *world.avatars.Render().Device();
    // One cleared picture a seated character: the watcher has none.
    auto clears = [&] { return device.GetStats().clears; };
    uint64_t before = clears();
    state->StepSeatPortraits();
    EXPECT_EQ(clears() - before, 2u);

    // Lost: every surface is given back, or the reset would be refused.
    device.SimulateDeviceLost();
    state->StepSeatPortraits();
    EXPECT_EQ(state->HeldPortraitSurfaces(), 0);
    EXPECT_TRUE(state->IsPortraitReacquirePending());
    device.AllowReset();
    state->StepSeatPortraits();
    EXPECT_EQ(device.TestCooperativeLevel(), plat::D3D_OK);
    before = clears();
    state->StepSeatPortraits();
    EXPECT_EQ(state->HeldPortraitSurfaces(), 6);
    EXPECT_FALSE(state->IsPortraitReacquirePending());
    EXPECT_EQ(clears() - before, 2u);

    // A reset that fails leaves pictures without a texture: their seats are skipped.
    device.SimulateDeviceLost();
    state->StepSeatPortraits();
    device.AllowReset();
    device.SetNextResetResult(plat::D3DERR_INVALIDCALL);
    state->StepSeatPortraits();
    EXPECT_NE(device.TestCooperativeLevel(), plat::D3D_OK);
    state->RenderSeatPortraits();
    EXPECT_EQ(state->HeldPortraitSurfaces(), 0);
    // The next reset goes through and the pictures are taken again.
    state->StepSeatPortraits();
    state->StepSeatPortraits();
    EXPECT_EQ(state->HeldPortraitSurfaces(), 6);
}

// The six portraits read back from their pictures, three to a row.
std::vector<uint32_t> ReadSeatPortraits(const CStateRoom& state, plat::CD3DDevice& device) {
    constexpr uint32_t w = CStateRoom::PORTRAIT_WIDTH, h = CStateRoom::PORTRAIT_HEIGHT;
    std::vector<uint32_t> pixels(size_t{w} * 3 * h * 2, 0);
    for (int s = 0; s < 6; ++s) {
        plat::CD3DTexture* texture = g_pTextureMgr->GetD3DTexture(state.GetPortraitFrame(s).handle);
        plat::CD3DSurface* target = nullptr;
        plat::CD3DSurface* copy = nullptr;
        if (!texture || plat::FAILED(texture->GetSurfaceLevel(0, &target))) continue;
        if (plat::SUCCEEDED(device.CreateOffscreenPlainSurface(w, h, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_SYSTEMMEM, &copy)) &&
            plat::SUCCEEDED(device.GetRenderTargetData(target, copy))) {
            plat::D3DLOCKED_RECT locked;
            if (plat::SUCCEEDED(copy->LockRect(&locked, nullptr, plat::D3DLOCK_READONLY))) {
                const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t x = 0; x < w; ++x) {
                        uint32_t argb = 0;
                        std::memcpy(&argb, bytes + size_t(y) * uint32_t(locked.Pitch) + x * 4, 4);
                        pixels[(size_t(s / 3) * h + y) * w * 3 + size_t(s % 3) * w + x] = argb & 0xFFFFFF;
                    }
                copy->UnlockRect();
            }
        }
        if (copy) copy->Release();
        target->Release();
    }
    return pixels;
}

TEST(RoomPortraitsOnGl, SixSeatedPlayersInTheirPortraits) {
    ActorWorld world(true, 320, 240);
    ASSERT_TRUE(world.avatars.Render().IsGl()) << plat::GlWindowError();
    CPlayerMgr players;
    CRoomInfo room;
    std::unique_ptr<CPlayerInfo> records[6];
    const char* const names[6] = {"子", "丑", "寅", "卯", "辰", "巳"};
    for (uint8_t s = 0; s < 6; ++s) {
        records[s] = std::make_unique<CPlayerInfo>(ActorRecord(names[s], s % 2 == 0));
        // Every other player names trousers and shoes that have no model: a body from the waist
        // up, which a portrait framing the legs would leave empty.
        if (s % 2 == 1) records[s]->wornItems[3] = records[s]->wornItems[5] = 22;
        room.seatPlayers[s] = records[s].get();
        room.seatStates[s] = 1;
    }
    // The idle motions are drawn at random.
    plat::srand(5);
    auto state = std::make_unique<CStateRoom>();
    state->RebuildPlaces();
    // Turned each its own way, so that no two portraits are alike.
    for (uint8_t s = 0; s < 6; ++s) state->GetPlaceActor(s)->SetFacing(s % 4);
    for (int frame = 0; frame < 3; ++frame) {
        world.Step(16);
        state->UpdateActors();
        world.avatars.Scene().Update();
    }
    state->CreatePortraitSurfaces();
    state->StepSeatPortraits();
    constexpr uint32_t width = CStateRoom::PORTRAIT_WIDTH * 3, height = CStateRoom::PORTRAIT_HEIGHT * 2;
    const std::vector<uint32_t> pixels = ReadSeatPortraits(*state, *world.avatars.Render().Device());
    WriteGoldenPicture(pixels, width, height);
    // Each portrait is a head and shoulders: something drawn in the top half of every picture.
    for (int s = 0; s < 6; ++s) {
        int lit = 0;
        for (uint32_t y = 0; y < CStateRoom::PORTRAIT_HEIGHT / 2; ++y)
            for (uint32_t x = 0; x < CStateRoom::PORTRAIT_WIDTH; ++x)
                lit += pixels[(size_t(s / 3) * CStateRoom::PORTRAIT_HEIGHT + y) * width +
                              size_t(s % 3) * CStateRoom::PORTRAIT_WIDTH + x] != 0;
        EXPECT_GT(lit, 300) << "seat " << s;
    }
    const std::vector<std::string> drawn = GlGoldenSample(pixels, width, height, 9);
    EXPECT_EQ(GlGoldenMismatches(drawn, kRoomPortraitsGolden, std::size(kRoomPortraitsGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
    state.reset();
}

// A baby set on the actor keeps a pet placement that is still pending until the owner's next
// position: a pet that comes out before the baby stands at the stage's origin till then.
TEST_F(RoomActorsTest, ASeatPetStandsByItsOwnerUnlessABabyCameAfterIt) {
    const auto petOut = [] {
        plat::CMsg msg(CStateRoom::MSG_SEAT_PET_NTF);
        msg << uint8_t{1} << int32_t{5} << std::string("Mimi") << int32_t{1000001} << std::string("pet") << uint8_t{1}
            << uint8_t{0} << int32_t{4} << uint16_t{60} << uint16_t{60} << uint16_t{60} << uint8_t{0};
        for (int i = 0; i < 13; ++i) msg << int32_t{2147483647};
        return msg;
    };
    const auto babyCame = [] {
        plat::CMsg msg(CStateRoom::MSG_SEAT_BABY_NTF);
        msg << uint8_t{1} << int32_t{1100001} << std::string("Bao") << int32_t{1} << uint8_t{2} << uint16_t{3}
            << uint8_t{4} << uint8_t{5};
        return msg;
    };
    for (const bool babyFirst : {true, false}) {
        SCOPED_TRACE(babyFirst ? "baby first" : "pet first");
        Seat(1, "Xing", false);
        Build();
        room.inRoom = 1;
        std::vector<plat::CMsg> notices;
        notices.push_back(babyFirst ? babyCame() : petOut());
        notices.push_back(babyFirst ? petOut() : babyCame());
        for (plat::CMsg& msg : notices) {
            msg.Clear();
            room.OnMessage(msg);
            msg.Clear();
            state->OnMessage(msg);
        }
        for (int i = 0; i < 3; ++i) {
            world.Frame(33);
            state->UpdateActors();
        }
        CAvatarActor* actor = Actor(1);
        ASSERT_TRUE(actor && actor->GetPetAvatar() && actor->GetBabyAvatar());
        const plat::D3DXVECTOR3 owner = actor->GetAvatar()->m_vLocalPosition;
        EXPECT_EQ(SameVector(actor->GetPetAvatar()->m_vLocalPosition, owner), babyFirst);
        if (!babyFirst) {
            actor->SetPosition(owner.x, owner.y, owner.z);
            world.Frame(33);
            state->UpdateActors();
            EXPECT_TRUE(SameVector(actor->GetPetAvatar()->m_vLocalPosition, {owner.x, owner.y, owner.z - 20}));
        }
        state.reset();
        room.Reset();
    }
}

constexpr int32_t kRoomClickPetKind = 1000122;  // the cat girl, a pet with actions

class RoomActorClicksTest : public RoomBodyClicksTest {
protected:
    RoomActorClicksTest() : RoomBodyClicksTest("甲") { GiveActorPet(*own, kRoomClickPetKind, 1); }
};

// A right click on another player's body opens that player's menu; the master's double click
// where a player and its pet stand over each other asks for that place's removal; a right click on
// the own pet opens its action menu.
TEST_F(RoomActorClicksTest, ClickedCharactersOpenTheirMenusAndTheMastersDoubleClickRemoves) {
    SeatGuest("乙", 1);
    GiveActorPet(*SeatGuest("丙", 2), kRoomClickPetKind, 1);
    EnterRoom();
    CAvatarActor* own = State()->GetPlaceActor(0);
    CAvatarActor* second = State()->GetPlaceActor(1);
    CAvatarActor* third = State()->GetPlaceActor(2);
    ASSERT_TRUE(own && second && third);
    ASSERT_EQ(Room().masterSeat, 0);

    int x = 0, y = 0;
    ASSERT_TRUE(BodyPoint(*second, &x, &y));
    ASSERT_TRUE(ui.RightClickAt(x, y));
    ui.Frame();
    EXPECT_TRUE(MenuShown("Pop_SPMenu"));
    EXPECT_EQ(State()->GetPopTargetName(), "乙");
    EXPECT_TRUE(State()->AvatarMenuQueue().empty());
    ExpectNothingSent();

    peer.Expect(CStateRoom::MSG_KICK_REQ).U8(2);
    ASSERT_TRUE(PetPoint(*third, true, &x, &y));
    ASSERT_TRUE(ui.DoubleClickAt(x, y));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(State()->PickQueue().empty());

    ASSERT_TRUE(PetPoint(*own, false, &x, &y));
    ASSERT_TRUE(ui.RightClickAt(x, y));
    ui.Frame();
    EXPECT_TRUE(MenuShown("Pop_Menu"));
    EXPECT_TRUE(State()->PetMenuQueue().empty());
    // The two kind rows are drawn bold.
    auto* kinds = dynamic_cast<Ctl2D::CCtlTextList*>(ui.Mgr().FindControl("dongzuobody"));
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->GetRowCount(), 2);
    const uint32_t bold = CFontMgr::Instance()->GetFont("", 0, 12, 700, false);
    EXPECT_NE(bold, CFontMgr::Instance()->GetFont("", 0, 12, 400, false));
    for (int32_t row = 0; row < 2; ++row) EXPECT_EQ(kinds->GetRow(row)->cells[0].font, bold) << row;
    ExpectNothingSent();
}

// An action or pose the server confirms to this player holds back the pose words: the actor keeps the
// time it played; what the room only tells of the others does not.
TEST_F(RoomActorClicksTest, AConfirmedActionOrPoseMarksTheActorsActionTimeAndARoomNoticeDoesNot) {
    SeatGuest("乙", 1);
    EnterRoom();
    ASSERT_NE(State()->GetPlaceActor(0), nullptr);
    ASSERT_NE(State()->GetPlaceActor(1), nullptr);
    for (int s : {0, 1}) State()->GetPlaceActor(s)->lastWordActionTime = 0;
    ui.Frames(5);
    const uint32_t before = GameTimeNow();
    ASSERT_GT(before, 0u);
    auto action = [](uint16_t id, uint8_t kind, uint32_t mask) {
        CMsg msg(id);
        if (id == 3041) CMsgWriteU32(msg, 0);
        else CMsgWriteU8(msg, 0);
        CMsgWriteU8(msg, kind);
        CMsgWriteU32(msg, mask);
        if (id == 3042) CMsgWriteU8(msg, 1);
        for (int s = 0; s < 6; ++s) CMsgWriteU8(msg, 0);
        return msg;
    };
    // The others' actions told by the room leave the clocks alone.
    Send(action(3042, 19, 0x3));
    Send(action(3042, 5, 0x3));
    EXPECT_EQ(State()->GetPlaceActor(0)->lastWordActionTime, 0u);
    EXPECT_EQ(State()->GetPlaceActor(1)->lastWordActionTime, 0u);
    // The own action's answer: only the own actor.
    Send(action(3041, 5, 0x3));
    EXPECT_GE(State()->GetPlaceActor(0)->lastWordActionTime, before);
    EXPECT_EQ(State()->GetPlaceActor(1)->lastWordActionTime, 0u);
    // The mirror's answer: every actor it reached.
    Send(action(3041, 19, 0x2));
    EXPECT_GE(State()->GetPlaceActor(1)->lastWordActionTime, before);

    // Poses: another's told by the room leaves its clock; the own confirmed one marks it.
    for (int s : {0, 1}) State()->GetPlaceActor(s)->lastWordActionTime = 0;
    CMsg told(3036);
    CMsgWriteU8(told, 1);
    CMsgWriteU8(told, 3);
    Send(told);
    EXPECT_EQ(State()->GetPlaceActor(1)->lastWordActionTime, 0u);
    CMsg confirmed(3035);
    CMsgWriteU32(confirmed, 0);
    CMsgWriteU8(confirmed, 3);
    Send(confirmed);
    EXPECT_GE(State()->GetPlaceActor(0)->lastWordActionTime, before);
}


// The player menu's pair-motion entry, on a right click on another player's body, opens the
// pair-motion dialog with that player's name.
TEST_F(RoomActorClicksTest, TheMenusPairMotionEntryOpensTheDialogForTheClickedPlayer) {
    SeatGuest("乙", 1);
    EnterRoom();
    CAvatarActor* second = State()->GetPlaceActor(1);
    ASSERT_NE(second, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(BodyPoint(*second, &x, &y));
    ASSERT_TRUE(ui.RightClickAt(x, y));
    ui.Frame();
    ASSERT_TRUE(MenuShown("Pop_SPMenu"));
    ASSERT_TRUE(ui.Click("PopBtn_InterMotion"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_INTER_MOTION) != nullptr; }));
    auto* name = dynamic_cast<Ctl2D::CCtlEdit*>(ui.Mgr().FindControl("PlayerName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), "乙");
}

}  // namespace
