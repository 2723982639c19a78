// The contest room's walking and onlooker camera: the walk messages (4033) an arrow-key sequence
// pressed at the keyboard sends, a pose that keeps the player standing and the onlooker's camera
// held against its box (the room entered with its screen); another player's walk notice on real
// actors.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "AvatarFixture.h"
#include "MatchRoomLayouts.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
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
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "scene/MotionLib.h"

namespace {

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

// The contest room entered with its screen, the arrows pressed at the keyboard: the demo bodies
// and motions, the scene and the cameras the players' characters are made with.
std::vector<FixtureEntry> MatchWalkBodyFiles() {
    std::vector<FixtureEntry> entries;
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles()})
        for (const auto& [name, bytes] : files)
            // The session's pack has the login's shop skeletons already.
            if (name.find("shop000") == std::string::npos) entries.push_back({name, bytes});
    return entries;
}

constexpr int kMatchWalkRoomState = 7;  // the contest room

void MatchWalkStates(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == kMatchWalkRoomState) return new CStateMatchRoom();
        return new RecordingState();
    });
}

class MatchRoomWalkKeysTest : public RoomSessionTest<CStateMatchRoom> {
protected:
    MatchRoomWalkKeysTest()
        : RoomSessionTest({MatchRoomScreenLayout(), RoomPopMenuLayout()}, nullptr, MatchWalkStates, MatchWalkBodyFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        CPlayerInfo record = ActorRecord("甲", true);
        CPlayerMgr::Instance()->AddPlayer(record, true, true);
        CRoomInfo& r = Room();
        r.Reset();
        r.ownSeat = r.masterSeat = 0;
        r.contestModeIndex = 2;
        r.sceneId = 4;
    }
    ~MatchRoomWalkKeysTest() override {
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }
    void SeatOwn(int slot) {
        Room().seatPlayers[slot] = OwnRecord();
        Room().seatStates[slot] = 1;
        Room().ownSeat = static_cast<uint8_t>(slot);
    }
    void Enter() {
        ASSERT_TRUE(ui.StartState());
        for (uint16_t id : {CStateMatchRoom::MSG_ENTER_DONE_REQ, CStateMatchRoom::MSG_ROOM_LOADED2_REQ,
                            CStateMatchRoom::MSG_MATCH_INFO_REQ})
            peer.Ignore(id);
        ui.States().RequestState(kMatchWalkRoomState);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
    }

    LoginResources resources;  // the characters' skeletons load through it
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib library;
};

TEST_F(MatchRoomWalkKeysTest, ArrowKeysStopAndStartTheWalkWithTheirMessages) {
    SeatOwn(0);
    Enter();
    CAvatarActor* own = State()->OwnActor();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own, State()->SlotActor(0));
    const plat::D3DXVECTOR3 at(-44, -34, -31);  // seat 0's point, raised by one
    EXPECT_TRUE(SameVector(own->position, at));

    // Left goes down: the next frame stops where the player stands and walks left.
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(0, 1, at));
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(1, 0, at));
    ASSERT_TRUE(ui.HoldKey("Left", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(own->walking, 1u);
    EXPECT_EQ(own->direction, 1u);
    // Holding the key sends nothing more; letting go stops the walk, not repeated after.
    ui.Frames(3);
    ExpectNothingSent();
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).U8(1).U8(1).AndMore();
    ASSERT_TRUE(ui.HoldKey("Left", false));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(own->walking, 0u);
    ui.Frames(3);
    ExpectNothingSent();

    // While a pose plays an arrow only stops; once it is over the next arrow walks.
    own->posing = 1;
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(1, 1, own->position));
    ASSERT_TRUE(ui.HoldKey("Right", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(own->walking, 0u);
    ASSERT_TRUE(ui.HoldKey("Right", false));
    own->posing = 0;
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(1, 1, own->position));
    peer.Expect(CStateMatchRoom::MSG_PLAY_STATE_REQ).Bytes(WalkBytes(0, 0, own->position));
    ASSERT_TRUE(ui.HoldKey("Up", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(own->walking, 1u);
}

// The onlooker's camera starts over its place, kept in its box, and moves sixty units a second
// while an arrow is held, held at the bound; back along the same axis it leaves the bound at once.
TEST_F(MatchRoomWalkKeysTest, TheOnlookerCameraMovesWithinItsBox) {
    SeatOwn(9);
    Enter();
    EXPECT_TRUE(SameVector(State()->GetLookPos(), plat::D3DXVECTOR3(-37, 0, 70)));
    ASSERT_TRUE(ui.HoldKey("Up", true));
    ui.Frames(50);  // a second
    EXPECT_TRUE(SameVector(State()->GetLookPos(), plat::D3DXVECTOR3(-37, 0, 70)));
    CCamera* camera = g_pCameraMgr->GetCurrentCamera() ? g_pCameraMgr->GetCurrentCamera() : g_pCameraMgr->GetDefaultCamera();
    EXPECT_TRUE(SameVector(camera->GetAt(), plat::D3DXVECTOR3(-37, 50, 70)));
    ASSERT_TRUE(ui.HoldKey("Down", true));  // the key's own frame, then the rest of half a second
    ui.Frames(24);
    EXPECT_TRUE(SameVector(State()->GetLookPos(), plat::D3DXVECTOR3(-37, 0, 40)));
    ASSERT_TRUE(ui.HoldKey("Down", false));
    ui.Frames(25);
    EXPECT_TRUE(SameVector(State()->GetLookPos(), plat::D3DXVECTOR3(-37, 0, 40)));
    ASSERT_TRUE(ui.HoldKey("Up", false));
    plat::D3DXVECTOR3 far(-400, 5, -90);
    CStateMatchRoom::ClampLookPos(far);
    EXPECT_TRUE(SameVector(far, plat::D3DXVECTOR3(-300, 5, -70)));
}

}  // namespace
