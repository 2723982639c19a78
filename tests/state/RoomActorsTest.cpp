// The waiting room's characters on real avatars: built with their places, the click queues, the
// outfit update (3024) dressing and haloing a seat, the baby notice (3062), the seat idle pass
// stopped by a dance-linked seat, and the outfits coming back 30 seconds after a transformation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ActorFixture.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "state/room/StateRoom.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"

namespace {

class RoomActorsTest : public ::testing::Test {
protected:
    RoomActorsTest() {
        players.SetPartTypeLookup([](int32_t id) { return id == 17379 ? 8 : -1; });
        room.roomStyle = 0;
    }
    ~RoomActorsTest() override { state.reset(); }

    CPlayerInfo& Seat(uint8_t place, const char* name, bool male = true) {
        records[place] = std::make_unique<CPlayerInfo>(ActorRecord(name, male));
        room.seatPlayers[place] = records[place].get();
        room.seatStates[place] = 1;
        return *records[place];
    }
    void Build() {
        state = std::make_unique<CStateRoom>();
        state->RebuildPlaces();
    }
    CAvatarActor* Actor(int place) { return state->GetPlaceActor(place); }

    ActorWorld world;
    CPlayerMgr players;
    CRoomInfo room;
    std::unique_ptr<CPlayerInfo> records[16];
    std::unique_ptr<CStateRoom> state;
};

TEST_F(RoomActorsTest, OccupiedPlacesGetCharactersAndTheirClicksQueueThePlace) {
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

    Actor(1)->avatarRightClickListeners.Fire(Actor(1));
    Actor(1)->avatarRightClickListeners.Fire(Actor(1));
    Actor(7)->doubleClickListeners.Fire(Actor(7));
    Actor(0)->petRightClickListeners.Fire(Actor(0));
    state->QueueAvatarMenuEvent(nullptr);
    EXPECT_EQ(state->AvatarMenuQueue(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(state->PickQueue(), (std::vector<int32_t>{7}));
    EXPECT_EQ(state->PetMenuQueue(), (std::vector<int32_t>{0}));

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
    CPlayerInfo& watcher = Seat(9, "庚");
    Build();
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

}  // namespace
