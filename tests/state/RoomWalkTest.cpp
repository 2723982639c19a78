// The waiting room's walking: the walk reports (4033) an arrow held and let go at the keyboard
// sends, the dance link an arrow ends and the watcher's camera point (the room entered with its
// screen); standing up from a love-house bed, the room-name dialog's hold and the other players'
// walk notices (4034) on real actors.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ActorFixture.h"
#include "AvatarFixture.h"
#include "HallDialogLayouts.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "RoomActorTest.h"
#include "MsgHelpers.h"
#include "NetTestUtil.h"
#include "chat/RoomMemberData.h"
#include "ScriptedPeer.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/Scene.h"
#include "state/room/RoomPairMotion.h"
#include "state/room/RoomWalk.h"
#include "state/room/StateRoom.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "scene/MotionLib.h"

namespace {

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

// The waiting room entered with its screen, the arrows pressed at the keyboard: the demo bodies,
// motions and pets, the bed's lying motions (place 1) and the stand-up motions, the scene and the
// cameras the characters are made with.
std::vector<FixtureEntry> RoomWalkBodyFiles() {
    std::vector<FixtureEntry> entries = GroupMotionFiles({67, 82});
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), PetPackFiles()})
        for (const auto& [name, bytes] : files)
            // The session's pack has the login's shop skeletons already.
            if (name.find("shop000") == std::string::npos) entries.push_back({name, bytes});
    return entries;
}

// The room's screen with the rename dialog's layout.
std::vector<std::pair<std::string, std::string>> RoomWalkLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{RoomScreenLayout(), RoomPopMenuLayout()};
    for (HallDialogFile& file : HallDialogLayouts())
        if (file.first == "RoomDlg\\RoomNameEditDlg.xml") layouts.push_back(std::move(file));
    return layouts;
}

class RoomWalkKeysTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomWalkKeysTest() : RoomSessionTest(RoomWalkLayouts(), nullptr, UseRoomStateFactory, RoomWalkBodyFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "甲")->FillDefaultParts();
        Room().inRoom = 1;
    }
    ~RoomWalkKeysTest() override {
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }

    LoginResources resources;  // the characters' skeletons load through it
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib library;
};

// The key alone sends nothing; the next frame stops where the character stands and walks. Held:
// nothing more. Released: one stop, not repeated by the frames after it.
TEST_F(RoomWalkKeysTest, AHeldArrowStopsThenWalksAndItsReleaseStops) {
    EnterRoom();
    CAvatarActor* own = State()->GetPlaceActor(0);
    ASSERT_NE(own, nullptr);
    const plat::D3DXVECTOR3 at = own->position;
    const auto facing = static_cast<uint8_t>(own->direction);
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(facing, 1, at));
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(1, 0, at));
    ASSERT_TRUE(ui.HoldKey("Left", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(State()->GetWalkDirection(), 1);
    EXPECT_EQ(own->walking, 1u);
    EXPECT_EQ(own->direction, 1u);
    ui.Frames(5);
    ExpectNothingSent();
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).U8(1).U8(1).AndMore();
    ASSERT_TRUE(ui.HoldKey("Left", false));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(State()->GetWalkDirection(), -1);
    EXPECT_EQ(own->walking, 0u);
    ui.Frames(5);
    ExpectNothingSent();
    EXPECT_EQ(Room().walkTarget, 0);

    // Right from standing, then Up while walking: the key stops at once, the frame reports the
    // stop again and walks up.
    const plat::D3DXVECTOR3 here = own->position;
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(1, 1, here));
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(3, 0, here));
    ASSERT_TRUE(ui.HoldKey("Right", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_EQ(own->walking, 1u);
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).U8(3).U8(1).AndMore();
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).U8(3).U8(1).AndMore();
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).U8(0).U8(0).AndMore();
    ASSERT_TRUE(ui.HoldKey("Up", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(own->direction, 0u);
}

// An arrow ends the own dance link; a player whose place has nobody drawn sends nothing.
TEST_F(RoomWalkKeysTest, AnArrowEndsTheOwnDanceLinkAndAPlayerWithoutCharacterSendsNothing) {
    CPlayerInfo* other = AddGuest("乙", 1);
    other->FillDefaultParts();
    Room().seatPlayers[1] = other;
    Room().seatStates[1] = 1;
    EnterRoom();
    State()->LinkDancePartners(0, 1);
    ASSERT_EQ(State()->GetDancePartner(1), 0);
    ASSERT_EQ(State()->GetPlaceActor(1)->pairLinked, 1u);
    peer.Ignore(room_walk::MSG_PLAY_STATE_REQ);
    ASSERT_TRUE(ui.HoldKey("Up", true));
    EXPECT_EQ(State()->GetDancePartner(0), -1);
    EXPECT_EQ(State()->GetDancePartner(1), -1);
    EXPECT_EQ(State()->GetPlaceActor(0)->pairLinked, 0u);
    EXPECT_EQ(State()->GetPlaceActor(1)->pairLinked, 0u);
    EXPECT_EQ(State()->GetWalkDirection(), 0);
    ASSERT_TRUE(ui.HoldKey("Up", false));
    ui.Frames(3);
    ExpectNothingSent();
    peer.Unignore(room_walk::MSG_PLAY_STATE_REQ);

    // A place with nobody drawn: the keys and the frames send nothing.
    Room().ownSeat = 2;
    ASSERT_TRUE(ui.HoldKey("Right", true));
    ui.Frames(3);
    ASSERT_TRUE(ui.HoldKey("Right", false));
    ui.Frames(3);
    ExpectNothingSent();
}

// A pair motion the server starts holds the own character: an arrow pressed while it plays
// neither walks nor reports anything.
TEST_F(RoomWalkKeysTest, APairMotionHoldsTheOwnCharacterAgainstTheArrows) {
    CPlayerInfo* other = AddGuest("乙", 0);
    other->FillDefaultParts();
    Room().seatPlayers[1] = other;
    Room().seatStates[1] = 1;
    EnterRoom();
    CMsg start(room_pair::MSG_START_NTF);
    start << std::string("甲") << std::string("乙") << uint32_t{101181} << uint8_t{1};
    start.Clear();
    ASSERT_TRUE(Deliver(start));
    ASSERT_TRUE(State()->IsOwnInPairMotion());
    ASSERT_TRUE(ui.HoldKey("Right", true));
    EXPECT_TRUE(State()->IsOwnInPairMotion());
    EXPECT_EQ(State()->GetWalkDirection(), -1);
    EXPECT_EQ(State()->GetPlaceActor(0)->walking, 0u);
    ASSERT_TRUE(ui.HoldKey("Right", false));
    ExpectNothingSent();
}

// The watcher's held arrow moves the look point sixty units a second inside the stage, the camera
// following it; a key let go ends the move; the watcher sends no walk reports.
TEST_F(RoomWalkKeysTest, TheWatchersArrowMovesTheCameraSixtyUnitsASecondInsideTheStage) {
    CPlayerInfo* own = Room().seatPlayers[0];
    Room().seatPlayers[0] = nullptr;
    Room().seatStates[0] = 0;
    Room().seatPlayers[9] = own;
    Room().seatStates[9] = 1;
    Room().ownSeat = Room().masterSeat = 9;
    EnterRoom();
    const plat::D3DXVECTOR3 start = State()->m_ownWatcherPoint;
    ASSERT_LT(start.x, 90.0f);
    ASSERT_TRUE(ui.HoldKey("Right", true));
    EXPECT_TRUE(State()->IsWatcherKeyHeld());
    const plat::D3DXVECTOR3 from = State()->m_ownWatcherPoint;
    ui.Frames(50);  // a second
    const plat::D3DXVECTOR3 at = State()->m_ownWatcherPoint;
    EXPECT_TRUE(SameVector(at, plat::D3DXVECTOR3(from.x + 60, from.y, from.z)));
    CCamera* camera = g_pCameraMgr->GetCurrentCamera() ? g_pCameraMgr->GetCurrentCamera() : g_pCameraMgr->GetDefaultCamera();
    EXPECT_TRUE(SameVector(camera->GetAt(), plat::D3DXVECTOR3(at.x, at.y + 70, at.z)));
    EXPECT_NEAR(camera->GetEye().z, at.z - 280, 1e-3);
    ASSERT_TRUE(RunUntil([&] { return State()->m_ownWatcherPoint.x >= 150; }, 300));
    EXPECT_TRUE(SameVector(State()->m_ownWatcherPoint, plat::D3DXVECTOR3(150, from.y, from.z)));
    ui.Frames(5);
    EXPECT_FLOAT_EQ(State()->m_ownWatcherPoint.x, 150);
    ASSERT_TRUE(ui.HoldKey("Right", false));
    EXPECT_FALSE(State()->IsWatcherKeyHeld());
    ExpectNothingSent();
}

// The own player comes into the love house (house kind 2, scene 40) seated on bed place 1, with
// a pet and a ride.
class RoomWalkLoveHouseTest : public RoomWalkKeysTest {
protected:
    void EnterSeated() {
        CPlayerInfo* own = Room().seatPlayers[0];
        GiveActorPet(*own);
        own->itemFlags[3] = 1;  // rides item 20752
        own->furniturePlace = 1;
        Room().memberRoom = 1;
        CRoomMemberData::Instance()->houseKind = 2;
        EnterRoom({4000, 4002, 4130});
        ASSERT_NE(State()->GetScene(), nullptr);
        ASSERT_EQ(State()->GetScene()->GetSceneId(), 40);
        CAvatarActor* actor = State()->GetPlaceActor(0);
        ASSERT_NE(actor, nullptr);
        ASSERT_EQ(actor->posing, 1);
        ASSERT_TRUE(SameVector(actor->position, kBedSeat));
        ASSERT_EQ(actor->rideFlags[23], 1);
        ASSERT_TRUE(OwnPlayingGroups().count(67));
    }
    // The motion groups (of the own gender) that hold the motion the own body plays now.
    std::set<int> OwnPlayingGroups() {
        std::set<int> groups;
        CAvatar* body = State()->GetPlaceAvatar(0);
        CAnimPlayer* anim = body ? body->GetAnimPlayer() : nullptr;
        const uint8_t male = OwnRecord()->gender != 0 ? 1 : 0;
        for (int group = 0; anim && anim->m_pMotion && group < CMotionLib::GROUPS; ++group)
            for (uint32_t i = 0; i < library.GetGroupSize(group, male); ++i)
                if (library.GetMotion(group, i, male) == anim->m_pMotion) groups.insert(group);
        return groups;
    }

    const plat::D3DXVECTOR3 kBedSeat{-281, 0, 30}, kBedStand{-264, 0, 2};
};

// A held arrow stands the seated character up at the bed's stand point with its ride and pet, the
// stand-up motion playing and one stand-up report; the next frame it walks.
TEST_F(RoomWalkLoveHouseTest, AHeldArrowStandsTheSeatedCharacterUpThenItWalks) {
    EnterSeated();
    CAvatarActor* actor = State()->GetPlaceActor(0);
    peer.Expect(CStateRoom::MSG_HOUSE_SEAT_REQ);
    ASSERT_TRUE(ui.HoldKey("Up", true));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(actor->posing, 0);
    EXPECT_EQ(actor->walking, 0u);
    EXPECT_TRUE(SameVector(actor->position, kBedStand));
    EXPECT_EQ(actor->rideFlags[23], 1);
    EXPECT_TRUE(OwnPlayingGroups().count(82));
    EXPECT_NE(actor->GetPetAvatar(), nullptr);
    EXPECT_EQ(OwnRecord()->furniturePlace, 255);
    ExpectNothingSent();

    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).AndMore();
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).Bytes(RoomWalkBytes(0, 0, kBedStand));
    ui.Frame();
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(actor->walking, 1u);
    peer.Expect(room_walk::MSG_PLAY_STATE_REQ).U8(0).U8(1).AndMore();
    ASSERT_TRUE(ui.HoldKey("Up", false));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(actor->walking, 0u);
    ExpectNothingSent();
}

// While the rename dialog is open the arrows neither stand the seated character up nor walk it
// off the bed; once it is closed an arrow stands it up.
TEST_F(RoomWalkLoveHouseTest, TheRenameDialogKeepsTheCharacterSeatedUntilItCloses) {
    EnterSeated();
    CAvatarActor* actor = State()->GetPlaceActor(0);
    ASSERT_TRUE(ui.Click("changeroomname"));
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().FindControl("Dialog-Cancel") != nullptr; }));
    ASSERT_EQ(State()->m_bFurnitureHold, 1);
    for (const char* key : {"Up", "Left", "Down", "Right"}) {
        ASSERT_TRUE(ui.HoldKey(key, true)) << key;
        ui.Frames(5);
        ASSERT_TRUE(ui.HoldKey(key, false)) << key;
        ui.Frames(2);
        EXPECT_EQ(actor->posing, 1) << key;
        EXPECT_EQ(actor->walking, 0u) << key;
        EXPECT_TRUE(SameVector(actor->position, kBedSeat)) << key;
    }
    ExpectNothingSent();
    ASSERT_TRUE(ui.Click("Dialog-Cancel"));
    ASSERT_TRUE(RunUntil([&] {
        return State()->GetDialog(CStateRoom::DLG_ROOM_NAME) == nullptr && State()->m_bFurnitureHold == 0;
    }));
    EXPECT_EQ(actor->posing, 1);
    ExpectNothingSent();
    peer.Expect(CStateRoom::MSG_HOUSE_SEAT_REQ);
    ASSERT_TRUE(ui.HoldKey("Left", true));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(actor->posing, 0);
    EXPECT_TRUE(SameVector(actor->position, kBedStand));
}

// A pet that comes out while the own character lies on the bed leaves it lying there: the pet
// stands beside the bed, the body keeps its lying motion, nothing goes to the server, and the
// next arrow stands it up as before.
TEST_F(RoomWalkLoveHouseTest, APetThatComesOutKeepsTheCharacterOnTheBed) {
    EnterSeated();
    CAvatarActor* actor = State()->GetPlaceActor(0);
    CMsg pet(CStateRoom::MSG_SEAT_PET_NTF);
    pet << uint8_t{0} << int32_t{6} << std::string("Mimi") << int32_t{1000001} << std::string("pet") << uint8_t{1}
        << uint8_t{0} << int32_t{4} << uint16_t{60} << uint16_t{60} << uint16_t{60} << uint8_t{0};
    for (int i = 0; i < 13; ++i) pet << int32_t{0};
    Send(pet);
    ASSERT_NE(OwnRecord()->currentPet, nullptr);
    EXPECT_EQ(std::string(OwnRecord()->currentPet->petName), "Mimi");
    EXPECT_NE(actor->GetPetAvatar(), nullptr);
    EXPECT_EQ(actor->posing, 1);
    EXPECT_TRUE(SameVector(actor->position, kBedSeat));
    EXPECT_TRUE(OwnPlayingGroups().count(67));
    ExpectNothingSent();

    peer.Expect(CStateRoom::MSG_HOUSE_SEAT_REQ);
    ASSERT_TRUE(ui.HoldKey("Up", true));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(SameVector(actor->position, kBedStand));
}

}  // namespace
