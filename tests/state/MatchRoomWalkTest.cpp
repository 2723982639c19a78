// The contest room's walking and onlooker camera on real actors: the walk messages (4033) an
// arrow-key sequence sends, a pose that keeps the player standing, another player's walk notice,
// and the onlooker's camera held for a second against its box.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "ActorFixture.h"
#include "RoomActorTest.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/AvatarActor.h"
#include "state/matchroom/StateMatchRoom.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"

namespace {

constexpr uint32_t kWalkUp = 200, kWalkLeft = 203, kWalkRight = 205;

std::vector<uint8_t> WalkBytes(uint8_t direction, uint8_t phase, const plat::D3DXVECTOR3& at) {
    std::vector<uint8_t> bytes = {direction, phase};
    for (float v : {at.x, at.y, at.z}) {
        const auto bits = std::bit_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
    return bytes;
}

class MatchRoomWalkTest : public RoomActorTest<CStateMatchRoom> {
protected:
    MatchRoomWalkTest() { LinkToPeer(); }

    void Build() {
        state = std::make_unique<CStateMatchRoom>();
        state->CreateSeatActors();
    }
};

TEST_F(MatchRoomWalkTest, ArrowKeysStopAndStartTheWalkWithTheirMessages) {
    Seat(0, "甲");
    Build();
    CAvatarActor* own = state->OwnActor();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own, state->SlotActor(0));
    const plat::D3DXVECTOR3 at(-44, -34, -31);  // seat 0's point, raised by one
    EXPECT_TRUE(SameVector(own->position, at));

    // Left goes down: the next frame stops where the player stands and walks left.
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(0, 1, at));
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(1, 0, at));
    state->OnShortcutKeyDown(kWalkLeft, 0, nullptr);
    state->UpdateOwnWalk();
    EXPECT_EQ(own->walking, 1u);
    EXPECT_EQ(own->direction, 1u);
    ASSERT_TRUE(Sent());
    // Holding the key sends nothing more; letting go stops the walk.
    state->UpdateOwnWalk();
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(1, 1, own->position));
    state->OnShortcutKeyUp(kWalkLeft, 0, nullptr);
    ASSERT_TRUE(Sent());
    EXPECT_EQ(own->walking, 0u);
    state->UpdateOwnWalk();  // no key: the stop is not repeated

    // While a pose plays an arrow only stops; once it is over the next arrow walks.
    own->posing = 1;
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(1, 1, own->position));
    state->OnShortcutKeyDown(kWalkRight, 0, nullptr);
    state->UpdateOwnWalk();
    EXPECT_EQ(own->walking, 0u);
    ASSERT_TRUE(Sent());
    state->OnShortcutKeyUp(kWalkRight, 0, nullptr);
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(1, 1, own->position));
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(0, 0, own->position));
    state->OnShortcutKeyDown(kWalkUp, 0, nullptr);
    state->UpdateOwnWalk();
    EXPECT_EQ(own->walking, 1u);
    ASSERT_TRUE(Sent());
}

TEST_F(MatchRoomWalkTest, AnotherPlayersWalkNoticeMovesOnlyThatActor) {
    Seat(0, "甲");
    Seat(3, "乙");
    Build();
    CMsg walk(CStateMatchRoom::MSG_WALK_STATE_NTF);
    walk << uint8_t{3} << uint8_t{3} << uint8_t{0} << std::bit_cast<uint32_t>(10.0f) << std::bit_cast<uint32_t>(2.0f)
         << std::bit_cast<uint32_t>(20.0f);
    state->OnMessage(walk);
    EXPECT_EQ(room.walkTarget, 3);
    EXPECT_EQ(state->SlotActor(3)->walking, 1u);
    EXPECT_EQ(state->SlotActor(3)->direction, 3u);
    EXPECT_TRUE(SameVector(state->SlotActor(3)->position, plat::D3DXVECTOR3(10, 2, 20)));
    // The own seat's walk is never the server's.
    CMsg ownWalk(CStateMatchRoom::MSG_WALK_STATE_NTF);
    ownWalk << uint8_t{0} << uint8_t{2} << uint8_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0};
    state->OnMessage(ownWalk);
    EXPECT_EQ(room.walkTarget, 0);
    EXPECT_EQ(state->SlotActor(0)->walking, 0u);
}

TEST_F(MatchRoomWalkTest, TheOnlookerCameraMovesWithinItsBox) {
    Seat(0, "甲");
    Seat(9, "观众");
    room.ownSeat = 9;
    Build();
    // The onlooker's camera starts over its place, kept in the box.
    EXPECT_TRUE(SameVector(state->GetLookPos(), plat::D3DXVECTOR3(-37, 0, 70)));
    state->SetLookPos(plat::D3DXVECTOR3(0, 0, 40));
    state->OnShortcutKeyDown(kWalkUp, 0, nullptr);
    world.Step(1000);
    state->MoveLookCamera();
    // 60 units a second, held at the bound.
    EXPECT_TRUE(SameVector(state->GetLookPos(), plat::D3DXVECTOR3(0, 0, 70)));
    CCamera* camera = g_pCameraMgr->GetCurrentCamera() ? g_pCameraMgr->GetCurrentCamera() : g_pCameraMgr->GetDefaultCamera();
    EXPECT_TRUE(SameVector(camera->GetAt(), plat::D3DXVECTOR3(0, 50, 70)));
    // Back along the same axis it leaves the bound at once.
    state->OnShortcutKeyDown(208, 0, nullptr);
    world.Step(500);
    state->MoveLookCamera();
    EXPECT_TRUE(SameVector(state->GetLookPos(), plat::D3DXVECTOR3(0, 0, 40)));
    state->OnShortcutKeyUp(208, 0, nullptr);
    world.Step(500);
    state->MoveLookCamera();
    EXPECT_TRUE(SameVector(state->GetLookPos(), plat::D3DXVECTOR3(0, 0, 40)));
    plat::D3DXVECTOR3 far(-400, 5, -90);
    CStateMatchRoom::ClampLookPos(far);
    EXPECT_TRUE(SameVector(far, plat::D3DXVECTOR3(-300, 5, -70)));
}

}  // namespace
