// The waiting room's walking on real actors: the walk reports (4033) a held and released arrow
// sends, standing up from a love-house bed, the room-name dialog's hold, the dance link an arrow
// ends, the other players' walk notices (4034) and the watcher's camera point.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "ActorFixture.h"
#include "RoomActorTest.h"
#include "MsgHelpers.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/AvatarActor.h"
#include "state/room/RoomWalk.h"
#include "state/room/StateRoom.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"

namespace {

constexpr uint32_t kRoomWalkUp = 200, kRoomWalkLeft = 203, kRoomWalkRight = 205;

std::vector<uint8_t> RoomWalkBytes(uint8_t direction, uint8_t kind, const plat::D3DXVECTOR3& at) {
    std::vector<uint8_t> bytes = {direction, kind};
    for (float v : {at.x, at.y, at.z}) {
        const auto bits = std::bit_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
    return bytes;
}

CMsg RoomWalkNotice(uint8_t place, uint8_t direction, uint8_t kind, float x, float y, float z) {
    CMsg msg(CStateRoom::MSG_PLAY_STATE_NTF);
    msg << place << direction << kind << std::bit_cast<uint32_t>(x) << std::bit_cast<uint32_t>(y)
        << std::bit_cast<uint32_t>(z);
    msg.Clear();
    return msg;
}

class RoomWalkTest : public RoomActorTest<CStateRoom> {
protected:
    RoomWalkTest() { LinkToPeer(); }

    void Build(uint8_t houseKind = 0) {
        state = std::make_unique<CStateRoom>();
        state->CreateRoomScene(houseKind);
        state->RebuildPlaces();
    }
};

TEST_F(RoomWalkTest, AHeldArrowStopsThenWalksAndItsReleaseStops) {
    Seat(0, "甲");
    Build();
    CAvatarActor* own = state->GetPlaceActor(0);
    ASSERT_NE(own, nullptr);
    const plat::D3DXVECTOR3 at = own->position;
    const auto facing = static_cast<uint8_t>(own->direction);

    // The key alone sends nothing; the next frame stops where the character stands and walks.
    state->OnShortcutKeyDown(kRoomWalkLeft, 0, nullptr);
    EXPECT_EQ(state->GetWalkDirection(), 1);
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(facing, 1, at));
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(1, 0, at));
    state->UpdateOwnWalking();
    EXPECT_EQ(own->walking, 1u);
    EXPECT_EQ(own->direction, 1u);
    // Held: nothing more. Released: one stop, not repeated by the frames after it.
    state->UpdateOwnWalking();
    world.Step(200);
    own->UpdateMovement();
    ASSERT_TRUE(Fenced());
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(1, 1, own->position));
    state->OnShortcutKeyUp(kRoomWalkLeft, 0, nullptr);
    EXPECT_EQ(state->GetWalkDirection(), -1);
    EXPECT_EQ(own->walking, 0u);
    state->UpdateOwnWalking();
    state->UpdateOwnWalking();
    ASSERT_TRUE(Fenced());
    EXPECT_EQ(room.walkTarget, 0);

    // Right from standing, then Up while walking: the key stops at once, the frame reports the
    // stop again and walks up.
    state->OnShortcutKeyDown(kRoomWalkRight, 0, nullptr);
    const plat::D3DXVECTOR3 here = own->position;
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(1, 1, here));
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(3, 0, here));
    state->UpdateOwnWalking();
    ASSERT_EQ(own->walking, 1u);
    ASSERT_TRUE(Fenced());
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(3, 1, here));
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(3, 1, here));
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(0, 0, here));
    state->OnShortcutKeyDown(kRoomWalkUp, 0, nullptr);
    state->UpdateOwnWalking();
    EXPECT_EQ(own->direction, 0u);
    ASSERT_TRUE(Fenced());
}

TEST_F(RoomWalkTest, AnArrowEndsTheOwnDanceLinkAndAPlayerWithoutCharacterSendsNothing) {
    Seat(0, "甲");
    Seat(1, "乙");
    Build();
    state->LinkDancePartners(0, 1);
    ASSERT_EQ(state->GetDancePartner(1), 0);
    ASSERT_EQ(state->GetPlaceActor(1)->pairLinked, 1u);
    state->OnShortcutKeyDown(kRoomWalkUp, 0, nullptr);
    EXPECT_EQ(state->GetDancePartner(0), -1);
    EXPECT_EQ(state->GetDancePartner(1), -1);
    EXPECT_EQ(state->GetPlaceActor(0)->pairLinked, 0u);
    EXPECT_EQ(state->GetPlaceActor(1)->pairLinked, 0u);
    EXPECT_EQ(state->GetWalkDirection(), 0);

    // A place with nobody drawn: the keys and the frame send nothing.
    room.ownSeat = 2;
    state->OnShortcutKeyDown(kRoomWalkRight, 0, nullptr);
    state->UpdateOwnWalking();
    state->OnShortcutKeyUp(kRoomWalkRight, 0, nullptr);
    state->UpdateOwnWalking();
    EXPECT_TRUE(Fenced());
}

TEST_F(RoomWalkTest, ASeatedCharacterStandsUpFromTheBedBeforeItWalks) {
    GiveActorPet(Seat(0, "甲"));
    Build(2);  // scene 40
    CAvatarActor* actor = state->GetPlaceActor(0);
    ASSERT_NE(actor, nullptr);
    actor->posing = 1;
    state->m_byLastFurniture = 1;

    // While the room-name dialog holds the furniture the character stays seated.
    state->m_bFurnitureHold = 1;
    state->OnShortcutKeyDown(kRoomWalkUp, 0, nullptr);
    state->UpdateOwnWalking();
    EXPECT_EQ(actor->posing, 1);
    EXPECT_EQ(actor->walking, 0u);
    ASSERT_TRUE(Fenced());

    // Without the hold the key stands it up at the bed's stand point, the walk waits a frame.
    state->m_bFurnitureHold = 0;
    state->OnShortcutKeyDown(kRoomWalkUp, 0, nullptr);
    peer.Expect(CStateRoom::MSG_HOUSE_SEAT_REQ);
    state->UpdateOwnWalking();
    EXPECT_EQ(actor->posing, 0);
    EXPECT_EQ(actor->walking, 0u);
    EXPECT_TRUE(SameVector(actor->position, plat::D3DXVECTOR3(-264, 0, 2)));
    EXPECT_TRUE(world.PlayingGroups(state->GetPlaceAvatar(0), 1).count(82));
    EXPECT_NE(actor->GetPetAvatar(), nullptr);
    ASSERT_TRUE(Fenced());
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).AndMore();
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(0, 0, actor->position));
    state->UpdateOwnWalking();
    EXPECT_EQ(actor->walking, 1u);
    ASSERT_TRUE(Fenced());
}

TEST_F(RoomWalkTest, OtherPlayersWalkNoticesMoveTheirCharactersOnly) {
    Seat(0, "甲");
    Seat(3, "乙");
    Seat(4, "丙");
    Build();
    CAvatarActor* other = state->GetPlaceActor(3);
    CMsg walking = RoomWalkNotice(3, 3, 0, 10, 2, 20);
    state->OnMessage(walking);
    EXPECT_EQ(room.walkTarget, 3);
    EXPECT_EQ(other->walking, 1u);
    EXPECT_EQ(other->direction, 3u);
    EXPECT_TRUE(SameVector(other->position, plat::D3DXVECTOR3(10, 2, 20)));
    EXPECT_EQ(records[3]->walkDirection, 3);
    // Arrived: turned and stopped.
    CMsg arrived = RoomWalkNotice(3, 2, 1, 10, 2, 20);
    state->OnMessage(arrived);
    EXPECT_EQ(other->walking, 0u);
    EXPECT_NEAR(other->yaw, 0.0f, 1e-4f);  // facing down

    // Damaged notices change nothing, not even the moving place.
    CMsg cut(CStateRoom::MSG_PLAY_STATE_NTF);
    cut << uint8_t{4} << uint8_t{0} << uint8_t{0};
    cut.Clear();
    const std::vector<CMsg> bad = {cut, RoomWalkNotice(4, 4, 0, 0, 0, 0), RoomWalkNotice(4, 1, 0, NAN, 0, 0),
                                   RoomWalkNotice(4, 1, 0, 0, 0, 1e9f)};
    for (CMsg msg : bad) {
        state->OnMessage(msg);
        EXPECT_EQ(room.walkTarget, 3);
        EXPECT_EQ(state->GetPlaceActor(4)->walking, 0u);
    }

    // The own place, a watcher place and a held character are not moved; a linked one is freed.
    CMsg own = RoomWalkNotice(0, 1, 0, 5, 5, 5);
    state->OnMessage(own);
    EXPECT_EQ(room.walkTarget, 0);
    EXPECT_EQ(state->GetPlaceActor(0)->walking, 0u);
    CMsg watcher = RoomWalkNotice(9, 1, 0, 5, 5, 5);
    state->OnMessage(watcher);
    EXPECT_EQ(room.walkTarget, 9);
    state->GetPlaceActor(4)->HoldForPairAction();
    CMsg held = RoomWalkNotice(4, 1, 0, 5, 5, 5);
    state->OnMessage(held);
    EXPECT_EQ(state->GetPlaceActor(4)->walking, 0u);
    state->GetPlaceActor(4)->ReleaseHold();
    state->LinkDancePartners(4, 5);
    CMsg linked = RoomWalkNotice(4, 1, 0, 5, 5, 5);
    state->OnMessage(linked);
    EXPECT_EQ(state->GetDancePartner(4), -1);
    EXPECT_EQ(state->GetPlaceActor(4)->pairLinked, 0u);
    EXPECT_EQ(state->GetPlaceActor(4)->walking, 1u);
}

TEST_F(RoomWalkTest, TheWatchersArrowMovesTheCameraSixtyUnitsASecondInsideTheStage) {
    Seat(0, "甲");
    Seat(9, "观众");
    room.ownSeat = 9;
    Build();
    state->m_ownWatcherPoint = state->m_ownWatcherLast = plat::D3DXVECTOR3(0, 0, 40);
    state->OnShortcutKeyDown(kRoomWalkRight, 0, nullptr);
    EXPECT_TRUE(state->IsWatcherKeyHeld());
    world.Step(1000);
    state->UpdateWatcherCamera();
    EXPECT_TRUE(SameVector(state->m_ownWatcherPoint, plat::D3DXVECTOR3(60, 0, 40)));
    CCamera* camera = g_pCameraMgr->GetCurrentCamera() ? g_pCameraMgr->GetCurrentCamera() : g_pCameraMgr->GetDefaultCamera();
    EXPECT_TRUE(SameVector(camera->GetAt(), plat::D3DXVECTOR3(60, 70, 40)));
    EXPECT_NEAR(camera->GetEye().z, 40 - 280, 1e-3);
    world.Step(2000);
    state->UpdateWatcherCamera();
    EXPECT_TRUE(SameVector(state->m_ownWatcherPoint, plat::D3DXVECTOR3(150, 0, 40)));
    // Any key let go ends the move.
    state->OnShortcutKeyUp(kRoomWalkUp, 0, nullptr);
    world.Step(1000);
    state->UpdateWatcherCamera();
    EXPECT_TRUE(SameVector(state->m_ownWatcherPoint, plat::D3DXVECTOR3(150, 0, 40)));
    // The watcher sends no walk reports.
    EXPECT_TRUE(Fenced());
}

}  // namespace
