// The love-house room on real actors against a scripted server: what a pick of each scene object
// asks, sitting on the bed and the sofa with the own and the other players' notices, standing up,
// the plant records the notices keep, the task icon and its billboard, the residents' photo drawn
// once and written back after a lost device; and the house tables themselves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "2DControl/CtlElement.h"
#include "ActorFixture.h"
#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "ScenePickClicks.h"
#include "RoomActorTest.h"
#include "RoomInviteLayouts.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "MsgHelpers.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/cohabit/CohabitTaskDlg.h"
#include "platform/d3d9/D3D9.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "state/house/HousePlants.h"
#include "state/room/RoomLoveHouse.h"
#include "state/room/StateRoom.h"
#include "system/BillboardSet.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"

namespace {

constexpr uint16_t kHouseTestFence = 65002;

CMsg HouseTestSeat(uint16_t id, const char* name, int place) {
    CMsg msg(id);
    msg << name;
    if (place >= 0) CMsgWriteU8(msg, static_cast<uint8_t>(place));
    return msg;
}

class RoomLoveHouseTest : public RoomActorTest<CStateRoom> {
protected:
    RoomLoveHouseTest() {
        LinkToPeer();
        room.memberRoom = 1;
    }
    // The room leaves before the house data and the garden it reads.
    ~RoomLoveHouseTest() override { state.reset(); }

    void Build(uint8_t houseKind) {
        state.reset();
        house.houseKind = houseKind;
        state = std::make_unique<CStateRoom>();
        state->CreateRoomScene(houseKind);
        state->RebuildPlaces();
    }
    void Receive(CMsg msg) { state->OnMessage(msg); }
    bool Fenced() { return RoomActorTest::Fenced(kHouseTestFence); }
    static plat::D3DXVECTOR3 Point(const float* at) { return plat::D3DXVECTOR3(at[0], at[1], at[2]); }

    CRoomMemberData house;
    CGardenStore garden;
};

TEST(RoomLoveHouseTables, ObjectsSeatsProductsAndRefusals) {
    // Each scene's objects in order: P pot, T task board, B bed, C baby cot, S sofa, - nothing.
    const struct {
        int32_t scene;
        const char* objects;
    } scenes[] = {{39, "PPPTB--CS---"}, {40, "PPPPTBCS----"}, {41, "PPPPPPT-BSC-"}, {52, "------------"}};
    for (const auto& s : scenes) {
        std::string seen;
        for (int32_t object = 0; object < 12; ++object) {
            switch (room_house::Classify(s.scene, object)) {
            case room_house::Object::Pot: seen += 'P'; break;
            case room_house::Object::TaskBoard: seen += 'T'; break;
            case room_house::Object::Bed: seen += 'B'; break;
            case room_house::Object::BabyCot: seen += 'C'; break;
            case room_house::Object::Sofa: seen += 'S'; break;
            case room_house::Object::None: seen += '-'; break;
            }
        }
        EXPECT_EQ(seen, s.objects) << s.scene;
        EXPECT_EQ(room_house::Classify(s.scene, -1), room_house::Object::None);
    }
    // Products: kinds above 16 count as kind - 6; 13-16 and beyond 18 have none.
    const struct {
        uint8_t kind;
        int32_t item;
    } products[] = {{1, 12839}, {3, 101000}, {9, 0}, {12, 101203}, {17, 101202}, {18, 101203},
                    {0, -1},    {13, -1},    {16, -1}, {19, -1}};
    for (const auto& p : products) EXPECT_EQ(house_plants::ProductItem(false, p.kind), p.item) << int(p.kind);
    EXPECT_EQ(house_plants::FruitNumber(11), 3);
    EXPECT_EQ(house_plants::FruitNumber(9), 0);
    // Held items: the cloud keeps a player off both, a bed mount only off the bed.
    EXPECT_STREQ(room_house::HeldItemRefusal(21744, true), "请先卸下筋斗云，再坐沙发吧");
    EXPECT_STREQ(room_house::HeldItemRefusal(21744, false), "请先卸下筋斗云，再躺上床吧");
    EXPECT_EQ(room_house::HeldItemRefusal(32591, true), nullptr);
    EXPECT_STREQ(room_house::HeldItemRefusal(32591, false), "请先卸下坐骑，再躺上床吧");
    EXPECT_STREQ(room_house::HeldItemRefusal(28940, true), "请先卸下坐骑，再坐沙发吧");
    EXPECT_EQ(room_house::HeldItemRefusal(28940, false), nullptr);
    EXPECT_STREQ(room_house::HeldItemRefusal(910101, false), "请先卸下尾巴，再坐沙发吧");
    EXPECT_EQ(room_house::HeldItemRefusal(1001, true), nullptr);
    // Sit points and facings; no place 8.
    EXPECT_EQ(room_house::SitPoint(40, 1)[0], -281.0f);
    EXPECT_EQ(room_house::StandPoint(41, 7)[2], 59.0f);
    EXPECT_EQ(room_house::SitPoint(40, 8), nullptr);
    EXPECT_EQ(room_house::SitPoint(52, 0), nullptr);
    EXPECT_EQ(room_house::SitFacing(2), -90.0f);
    EXPECT_EQ(room_house::SitFacing(5), 0.0f);
    // The task icon: 1 wins over 255 over 0; nothing gives no icon.
    EXPECT_EQ(room_house::TaskIconState({1, 1, 255, 1}), 1);
    EXPECT_EQ(room_house::TaskIconState({0, 255, 2}), 255);
    EXPECT_EQ(room_house::TaskIconState({2, 0}), 0);
    EXPECT_EQ(room_house::TaskIconState({2, 3}), 2);
    EXPECT_EQ(room_house::TaskIconState({}), 2);
    EXPECT_EQ(house_plants::PricePercent(2), 80);
    EXPECT_EQ(house_plants::PricePercent(7), 7);
    EXPECT_STREQ(room_house::WateringName(9), "新手桃树");
    EXPECT_STREQ(room_house::WateringName(18), "星缘树");
    EXPECT_STREQ(room_house::WateringName(15), "");
}

// A love house of a kind without a stage of its own shows its players' bodies, but no actor moves
// them; a player who leaves takes his body along.
TEST_F(RoomLoveHouseTest, AHouseOfAnotherKindShowsItsPlayersWithoutActors) {
    Seat(0, "甲");
    Seat(7, "乙");
    Build(4);
    for (uint8_t place : {0, 7}) {
        EXPECT_NE(state->GetPlaceAvatar(place), nullptr) << int(place);
        EXPECT_EQ(state->GetPlaceActor(place), nullptr) << int(place);
    }
    room.seatPlayers[7] = nullptr;
    state->RebuildPlaces();
    EXPECT_EQ(state->GetPlaceAvatar(7), nullptr);
    EXPECT_NE(state->GetPlaceAvatar(0), nullptr);
}

// The sit answers and the seat notices (the clicks that ask, and the switch to watching, are in
// RoomLoveHouseSeatClicksTest).
TEST_F(RoomLoveHouseTest, TheBedAndSofaSeatTheirPlayersAndTheNoticeStandsThemUp) {
    CPlayerInfo& own = Seat(0, "甲");
    Seat(1, "乙", false);
    players.ownPlayer = &own;
    Build(2);  // scene 40
    CAvatarActor* mine = state->GetPlaceActor(0);
    CAvatarActor* other = state->GetPlaceActor(1);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(other, nullptr);

    // The own answer seats the own character on bed place 2, facing sideways, its flags saved.
    mine->rideFlags[1] = 1;  // wings
    CMsg sit(4124);
    CMsgWriteU32(sit, 0);
    CMsgWriteU8(sit, 2);
    Receive(sit);
    EXPECT_EQ(state->GetOwnSitPlace(), 2);
    EXPECT_EQ(own.furniturePlace, 2);
    EXPECT_TRUE(SameVector(mine->position, Point(room_house::SitPoint(40, 2))));
    EXPECT_EQ(mine->yaw, -90.0f);
    EXPECT_EQ(mine->rideFlags[1], 0);
    EXPECT_EQ(mine->posing, 1);

    // Another player on sofa place 5 faces ahead; a bad place and an unknown name change nothing.
    const plat::D3DXVECTOR3 before = other->position;
    Receive(HouseTestSeat(4127, "乙", 8));
    Receive(HouseTestSeat(4127, "nobody", 5));
    EXPECT_TRUE(SameVector(other->position, before));
    Receive(HouseTestSeat(4127, "乙", 5));
    EXPECT_EQ(state->GetOtherSitPlace(), 5);
    EXPECT_EQ(room.seatPlayers[1]->furniturePlace, 5);
    EXPECT_TRUE(SameVector(other->position, Point(room_house::SitPoint(40, 5))));
    EXPECT_EQ(other->yaw, 0.0f);
    EXPECT_EQ(other->posing, 1);

    // Standing up: an unknown name moves nobody; the own notice stands at the last sitter's
    // place and puts the wings back.
    Receive(HouseTestSeat(4128, "nobody", -1));
    EXPECT_EQ(mine->posing, 1);
    Receive(HouseTestSeat(4128, "甲", -1));
    EXPECT_EQ(mine->posing, 0);
    EXPECT_EQ(own.furniturePlace, CStateRoom::NO_PLACE);
    EXPECT_EQ(room.seatPlayers[1]->furniturePlace, 5);
    EXPECT_EQ(mine->rideFlags[1], 1);
    EXPECT_TRUE(SameVector(mine->position, Point(room_house::StandPoint(40, 5))));

    // A sit answer for place 8 is ignored.
    CMsg bad(4124);
    CMsgWriteU32(bad, 0);
    CMsgWriteU8(bad, 8);
    Receive(bad);
    EXPECT_EQ(state->GetOwnSitPlace(), 2);
}

TEST_F(RoomLoveHouseTest, ARebuiltRoomPutsItsSittersBackOnTheirSeats) {
    CPlayerInfo& own = Seat(0, "甲");
    CPlayerInfo& other = Seat(1, "乙", false);
    Seat(2, "丙", false);
    players.ownPlayer = &own;
    own.furniturePlace = 2;
    other.furniturePlace = 5;
    Build(3);  // scene 41: fresh actors, all standing
    const plat::D3DXVECTOR3 standingAt = state->GetPlaceActor(2)->position;
    state->PlaceFurnitureSitters();
    EXPECT_TRUE(SameVector(state->GetPlaceActor(0)->position, Point(room_house::SitPoint(41, 2))));
    EXPECT_EQ(state->GetPlaceActor(0)->yaw, -90.0f);
    EXPECT_TRUE(SameVector(state->GetPlaceActor(1)->position, Point(room_house::SitPoint(41, 5))));
    EXPECT_EQ(state->GetPlaceActor(1)->yaw, 0.0f);
    for (int place = 0; place < 2; ++place) EXPECT_EQ(state->GetPlaceActor(place)->posing, 1) << place;
    EXPECT_EQ(state->GetPlaceActor(2)->posing, 0);
    EXPECT_TRUE(SameVector(state->GetPlaceActor(2)->position, standingAt));

    // Outside the house scenes the sitters are marked but stay where they stand.
    state.reset();
    state = std::make_unique<CStateRoom>();
    state->RebuildPlaces();
    const plat::D3DXVECTOR3 before = state->GetPlaceActor(1)->position;
    state->PlaceFurnitureSitters();
    EXPECT_EQ(state->GetPlaceActor(1)->posing, 1);
    EXPECT_TRUE(SameVector(state->GetPlaceActor(1)->position, before));
}

TEST_F(RoomLoveHouseTest, PlantNoticesKeepThePotRecordsAndBadOnesChangeNothing) {
    Seat(0, "甲");
    Build(3);  // scene 41, six pots
    auto stateNtf = [](uint8_t pot, uint8_t kind, uint8_t stage, uint8_t previous) {
        CMsg msg(13062);
        msg << pot << kind << stage << uint32_t{300};
        for (int i = 0; i < 4; ++i) msg << uint8_t{9};
        msg << previous << uint8_t{0};
        return msg;
    };
    Receive(stateNtf(2, 5, 1, 0));
    Receive(stateNtf(7, 5, 1, 0));  // no pot 7
    Receive(stateNtf(0, 5, 1, 0));
    EXPECT_EQ(house.plantSlots[1].plant, 5);
    EXPECT_EQ(house.plantSlots[1].lastByte, 1);
    EXPECT_EQ(house.plantSlots[1].value, 300u);
    for (size_t i : {0u, 2u, 3u, 4u, 5u}) EXPECT_EQ(house.plantSlots[i].plant, 0) << i;

    // Stages by pairs; a count the bytes cannot hold drops the notice whole.
    CMsg stages(13089);
    stages << uint8_t{2} << uint8_t{2} << uint8_t{3} << uint8_t{6} << uint8_t{2};
    Receive(stages);
    EXPECT_EQ(house.plantSlots[1].lastByte, 3);
    EXPECT_EQ(house.plantSlots[5].lastByte, 2);
    CMsg lying(13089);
    lying << uint8_t{3} << uint8_t{1} << uint8_t{1};
    Receive(lying);
    EXPECT_EQ(house.plantSlots[0].lastByte, 0);

    // A removed plant leaves an empty pot with no care marks.
    CMsg removed(13063);
    removed << int32_t{0} << uint8_t{2} << uint8_t{0};
    Receive(removed);
    EXPECT_EQ(house.plantSlots[1].plant, 0);
    EXPECT_EQ(house.plantSlots[1].status[0], 255);

    // Pot styles: 101054 gives style 3 (byte 2); an unknown item changes nothing.
    CMsg style(13086);
    style << uint32_t{101054};
    Receive(style);
    EXPECT_EQ(house.potKind, 2);
    EXPECT_EQ(garden.potStyle, 2);
    CMsg unknown(13086);
    unknown << uint32_t{77};
    Receive(unknown);
    EXPECT_EQ(house.potKind, 2);
}

TEST_F(RoomLoveHouseTest, TheTaskIconFollowsTheListOnlyInTheOwnHouse) {
    Seat(0, "甲");
    Build(1);
    players.guideTasks[501].state = 1;
    players.guideTasks[502].state = 255;
    Receive(CMsg(13034));
    EXPECT_EQ(state->GetTaskIconState(), 2);  // not the own house: no icon
    room.memberRoomId = 44;
    house.cohabit.id = 44;
    Receive(CMsg(13034));
    EXPECT_EQ(state->GetTaskIconState(), 1);
    players.guideTasks[501].state = 0;
    Receive(CMsg(13034));
    EXPECT_EQ(state->GetTaskIconState(), 255);
    Receive(CMsg(13061));
    EXPECT_EQ(state->GetTaskIconState(), 1);
}

TEST_F(RoomLoveHouseTest, TheOwnHouseShowsItsTaskBillboardUntilNoTaskIsLeft) {
    Seat(0, "甲");
    Build(2);
    ASSERT_NE(g_pSceneMgr, nullptr);
    state->CreateTaskBillboard();
    EXPECT_EQ(state->GetTaskBillboard(), nullptr);  // another player's house
    room.memberRoomId = 44;
    house.cohabit.id = 44;
    state->CreateTaskBillboard();
    const CBillboardSet* board = state->GetTaskBillboard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->m_pParent, g_pSceneMgr->GetRoot());
    EXPECT_TRUE(SameVector(board->m_vLocalPosition, plat::D3DXVECTOR3(-331.59f, 72.38f, -33.3f)));
    ASSERT_EQ(board->GetBillboards().size(), 1u);
    EXPECT_EQ(board->m_nQueueIndex, 2);
    // Three frames, one every 150 ms, round and round.
    players.guideTasks[501].state = 0;
    Receive(CMsg(13034));
    const struct {
        uint32_t ms;
        int frame;
    } steps[] = {{0, 0}, {149, 0}, {1, 1}, {150, 2}, {100, 2}, {50, 0}};
    for (const auto& step : steps) {
        world.Step(step.ms);
        state->AnimateTaskBillboard();
        EXPECT_EQ(state->GetTaskFrame(), step.frame) << step.ms;
    }
    // No task left: the billboard goes from the scene.
    players.guideTasks[501].state = 2;
    Receive(CMsg(13034));
    EXPECT_EQ(state->GetTaskIconState(), 2);
    EXPECT_EQ(state->GetTaskBillboard(), nullptr);
    const void* gone = board;
    for (CSceneNode* node = g_pSceneMgr->GetRoot()->m_pFirstChild; node; node = node->m_pNextSibling)
        EXPECT_NE(static_cast<const void*>(node), gone);
}

TEST_F(RoomLoveHouseTest, TheResidentsPhotoIsDrawnOnceAndComesBackFromItsCopy) {
    Seat(0, "甲");
    EXPECT_EQ(room_photo::RecordFloat(std::bit_cast<int32_t>(-37.5f)), -37.5f);
    EXPECT_EQ(room_photo::RecordFloat(std::bit_cast<int32_t>(std::nanf(""))), 0.0f);
    // Without a photo in the house there is no picture.
    Build(2);
    state->ShowCohabitPhoto();
    EXPECT_EQ(state->GetHousePhoto().picture.handle, 0u);
    house.photoPresent = 1;
    Build(2);
    state->ShowCohabitPhoto();
    const room_photo::State& photo = state->GetHousePhoto();
    ASSERT_NE(photo.picture.handle, 0u);
    ASSERT_NE(photo.surface, nullptr);
    EXPECT_EQ(photo.surface->Width(), 408u);
    EXPECT_EQ(photo.surface->Height(), 280u);
    plat::CD3DDevice& device = *world.avatars.Render().Device();
    auto clears = [&] { return device.GetStats().clears; };

    // Drawn on the first frame the room is up, once.
    uint64_t before = clears();
    state->StepHousePhoto();
    EXPECT_EQ(clears(), before);
    EXPECT_FALSE(photo.done);
    state->MarkLayoutReady();
    state->StepHousePhoto();
    EXPECT_EQ(clears(), before + 1);
    EXPECT_TRUE(photo.done);
    ASSERT_EQ(photo.pixels.size(), static_cast<size_t>(photo.surface->Pitch()) * 280);
    state->StepHousePhoto();
    EXPECT_EQ(clears(), before + 1);

    // A mark in the picture, kept in the copy: after a lost device it comes back undrawn.
    constexpr uint32_t kMark = 0xFF2468ACu;
    std::memcpy(photo.surface->Bytes().data() + photo.surface->Pitch() * 7 + 4 * 9, &kMark, 4);
    state->SaveHousePhoto();
    device.SimulateDeviceLost();
    state->StepSeatPortraits();
    state->StepHousePhoto();
    EXPECT_EQ(photo.surface, nullptr);
    device.AllowReset();
    state->StepSeatPortraits();
    ASSERT_EQ(device.TestCooperativeLevel(), plat::D3D_OK);
    before = clears();
    const uint64_t draws = device.GetStats().drawCalls;
    state->StepHousePhoto();
    ASSERT_NE(photo.surface, nullptr);
    uint32_t pixel = 0;
    std::memcpy(&pixel, photo.surface->Bytes().data() + photo.surface->Pitch() * 7 + 4 * 9, 4);
    EXPECT_EQ(pixel, kMark);
    EXPECT_EQ(clears(), before);
    EXPECT_EQ(device.GetStats().drawCalls, draws);
}

// The love-house room entered with its screen, its pots and furniture clicked where the player
// sees them.
std::vector<std::pair<std::string, std::string>> HouseClickLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{RoomScreenLayout(), RoomPopMenuLayout()};
    for (auto& file : RoomInviteLayouts())
        if (file.first == "CohabitDlg\\CohabitCreateDlg\\CohabitTaskDlg.xml") layouts.push_back(std::move(file));
    return layouts;
}

class RoomLoveHouseClicksTest : public RoomSessionTest<CStateRoom> {
protected:
    explicit RoomLoveHouseClicksTest(const std::vector<FixtureEntry>& files = LoveHouseSceneFiles())
        : RoomSessionTest(HouseClickLayouts(), nullptr, UseRoomStateFactory, files) {
        own = SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "甲");
        Room().inRoom = 1;
        Room().memberRoom = 1;
    }
    // The room leaves while the scene manager and the cameras it uses are still there.
    ~RoomLoveHouseClicksTest() override { ui.States().Release(); }

    CPlayerInfo* SeatGuest(const char* name, uint8_t place) {
        CPlayerInfo* guest = AddGuest(name, 0);
        Room().seatPlayers[place] = guest;
        Room().seatStates[place] = 1;
        return guest;
    }
    void EnterHouse(uint8_t kind) {
        CRoomMemberData::Instance()->houseKind = kind;
        EnterRoom({4000, 4002, 4130});
        ASSERT_NE(State()->GetScene(), nullptr);
        ASSERT_EQ(State()->GetScene()->GetSceneId(), 38 + kind);
    }
    bool ClickObject(int32_t object) { return ClickLoveHouseObject(ui, State()->GetScene(), object); }

    CPlayerInfo* own = nullptr;
    LoginResources resources;  // the scene's meshes load through it
    CSceneMgr scene;
    CCameraMgr cameras;
};

// A watcher's click on a pot asks for the garden and selects it; a click on other furniture or on
// the bare room asks nothing (the bed and the sofa seat only a player). By house kind.
class RoomLoveHousePotClicksTest : public RoomLoveHouseClicksTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(RoomLoveHousePotClicksTest, AClickedPotAsksForTheGardenAndOtherObjectsAskNothing) {
    CGardenStore::Instance()->houseFlag = 0x101;
    // The own player watches from place 7; another is the master.
    SeatGuest("乙", 0);
    Room().ownSeat = 7;
    Room().seatPlayers[7] = own;
    Room().seatStates[7] = 1;
    EnterHouse(GetParam());
    const int32_t scene = State()->GetScene()->GetSceneId();
    int clicked = 0;
    for (int32_t object = 0; object < 12; ++object) {
        const bool pot = room_house::Classify(scene, object) == room_house::Object::Pot;
        // Every pot shows (the count below holds the furniture to it too).
        int x = 0, y = 0;
        if (!LoveHouseObjectPoint(ui, *State()->GetScene(), object, &x, &y)) {
            EXPECT_FALSE(pot) << scene << " " << object;
            continue;
        }
        ++clicked;
        if (pot) peer.Expect(CStateRoom::MSG_GARDEN_REQ).U8(1);
        const int32_t before = State()->GetSelectedPot();
        ASSERT_TRUE(ui.ClickAt(x, y)) << scene << " " << object;
        ui.Frame();
        EXPECT_EQ(State()->GetSelectedPot(), pot ? object + 1 : before) << scene << " " << object;
        ExpectNothingSent();
        // The baby cot of another's house sends the player to his own.
        if (room_house::Classify(scene, object) == room_house::Object::BabyCot) {
            EXPECT_EQ(BoxText(), "请到您自己的同居屋查看宝宝信息") << scene;
            ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
            ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
        }
        EXPECT_EQ(BoxText(), "<no box>") << scene << " " << object;
    }
    EXPECT_GE(clicked, room_house::PotCount(scene) + 4);
    EXPECT_EQ(State()->GetSelectedPot(), room_house::PotCount(scene));
    // The bare room.
    int x = 0, y = 0;
    ASSERT_TRUE(ObjectScreenPoint(ui, ScenePicks(*State()->GetScene()), -1, &x, &y));
    ASSERT_TRUE(ui.ClickAt(x, y));
    ui.Frame();
    EXPECT_EQ(State()->GetSelectedPot(), room_house::PotCount(scene));
    ExpectNothingSent();
}

INSTANTIATE_TEST_SUITE_P(HouseKinds, RoomLoveHousePotClicksTest, ::testing::Values(uint8_t{1}, uint8_t{2}, uint8_t{3}));

TEST_F(RoomLoveHouseClicksTest, TheTaskBoardOpensTheTaskDialogOnlyInTheOwnHouse) {
    EnterHouse(1);
    ASSERT_EQ(room_house::Classify(39, 3), room_house::Object::TaskBoard);
    ASSERT_TRUE(ClickObject(3));
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_COHABIT_TASK), nullptr);  // another player's house
    Room().memberRoomId = 44;
    CRoomMemberData::Instance()->cohabit.id = 44;
    ASSERT_TRUE(ClickObject(3));
    EXPECT_NE(dynamic_cast<CCohabitTaskDlg*>(State()->GetDialog(CStateRoom::DLG_COHABIT_TASK)), nullptr);
}

// The houses with their players' bodies: the demo avatars and motions join the scene files (the
// session's pack has the login's shop skeletons already). The camera follows the own character
// from his place (place 0 of scene 40 at z 60, the eye 280 behind him), so the furniture stands
// beyond him, before that eye.
std::vector<FixtureEntry> LoveHouseClickBodyFiles() {
    LoveHouseFront front;
    front.left = -330;
    front.step = 80;
    front.lowRow = -30;
    front.highRow = 90;
    front.near = 200;
    front.size = 50;
    std::vector<FixtureEntry> entries = LoveHouseSceneFiles(front);
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles()})
        for (const auto& [name, bytes] : files)
            if (name.find("shop000") == std::string::npos) entries.push_back({name, bytes});
    return entries;
}

class RoomLoveHouseSeatClicksTest : public RoomLoveHouseClicksTest {
protected:
    RoomLoveHouseSeatClicksTest() : RoomLoveHouseClicksTest(LoveHouseClickBodyFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        own->FillDefaultParts();
    }
    ~RoomLoveHouseSeatClicksTest() override {
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }

    DemoDressScope dress;
    CMotionLib library;
};

// The own player's clicks on the sofa and the bed of scene 40 with the players' characters in the
// room: a held cloud keeps him off with its text; a plain hand asks once (the bed asks nothing
// while the sofa's request is out, nor either while he sits); the stand-up lets the next click ask.
TEST_F(RoomLoveHouseSeatClicksTest, TheSofaAndTheBedAskOnceUntilTheOwnPlayerStandsUp) {
    SeatGuest("乙", 1)->FillDefaultParts();
    EnterHouse(2);  // the bed is object 5, the sofa 7
    ASSERT_NE(State()->GetPlaceActor(0), nullptr);
    ASSERT_NE(State()->GetPlaceActor(1), nullptr);

    own->wornItems[8] = 21744;
    ASSERT_TRUE(ClickObject(7));
    EXPECT_EQ(ui.TakeBoxText(), "请先卸下筋斗云，再坐沙发吧");
    ExpectNothingSent();
    own->wornItems[8] = CPlayerInfo::EMPTY_ID;
    peer.Expect(CStateRoom::MSG_SIT_REQ).U32(1);
    ASSERT_TRUE(ClickObject(7));
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(ClickObject(5));
    ExpectNothingSent();

    CMsg sit(4124);
    CMsgWriteU32(sit, 0);
    CMsgWriteU8(sit, 2);
    Send(sit, [&] { return State()->GetOwnSitPlace() == 2; });
    for (int32_t object : {5, 7}) ASSERT_TRUE(ClickObject(object)) << object;
    ExpectNothingSent();

    // Switching to watch stands him up first.
    peer.Expect(CStateRoom::MSG_HOUSE_SEAT_REQ);
    peer.Expect(CStateRoom::MSG_SPECTATE_REQ);
    ASSERT_TRUE(ui.Click("look"));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(State()->GetPlaceActor(0)->posing, 0);
    EXPECT_EQ(own->furniturePlace, CStateRoom::NO_PLACE);

    Send(HouseTestSeat(4128, "甲", -1), [&] { return !State()->IsSitRequested(0); });
    peer.Expect(CStateRoom::MSG_SIT_REQ).U32(0);
    ASSERT_TRUE(ClickObject(5));
    ASSERT_TRUE(peer.WaitDone());
}

}  // namespace
