// The contest room's characters on real actors: the chat hears of every seat character that comes
// and goes, the idle motions follow the outfit table (dancers once, onlookers in a loop, the stage
// room's onlookers in their own clothes once), and the frame pass hides whoever stands right in
// front of the camera.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ActorFixture.h"
#include "AvatarWriter.h"
#include "RoomActorTest.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "state/matchroom/StateMatchRoom.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/HierarchyResource.h"

namespace {

class MatchRoomActorsTest : public RoomActorTest<CStateMatchRoom> {
protected:
    explicit MatchRoomActorsTest(const std::vector<FixtureEntry>& extra = {}) : RoomActorTest(extra) {}
    template <class Room = CStateMatchRoom>
    void Build() {
        state = std::make_unique<Room>();
        state->CreateSeatActors();
    }
    CAvatar* Body(int slot) { return state->SlotActor(slot) ? state->SlotActor(slot)->avatar : nullptr; }
    bool Looping(int slot) { return Body(slot) && Body(slot)->GetAnimPlayer()->m_bLoop != 0; }

    CChatSysMgr chat;
};

TEST_F(MatchRoomActorsTest, TheChatHearsOfEverySeatCharacterThatComesAndGoes) {
    Seat(0, "甲");
    Seat(2, "乙", false);
    Seat(7, "丙");
    Build();
    for (int s = 0; s < CChatSysMgr::kSeats; ++s)
        EXPECT_EQ(chat.GetSeatActors()[static_cast<size_t>(s)], s == 0 || s == 2 ? state->SlotActor(s) : nullptr) << s;

    // The player of seat 2 leaves: the chat forgets the character before it is freed.
    room.seatPlayers[2] = nullptr;
    state->CreateSeatActors();
    EXPECT_EQ(chat.GetSeatActors()[2], nullptr);
    EXPECT_NE(chat.GetSeatActors()[0], nullptr);
    // The room goes: no character is left with the chat.
    state.reset();
    for (IChatActor* actor : chat.GetSeatActors()) EXPECT_EQ(actor, nullptr);
}

TEST_F(MatchRoomActorsTest, IdleMotionsFollowTheOutfitTable) {
    struct Case {
        uint8_t outfit;
        bool onlooker, stage;
        int group;
    } const cases[] = {
        {255, false, false, 0}, {254, false, true, 0}, {1, false, false, 17}, {3, false, true, 0},
        {255, true, false, 3},  {255, true, true, 0},  {0, true, false, 3},   {4, true, true, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStateMatchRoom::IdleGroup(c.outfit, c.onlooker, c.stage), c.group)
            << int(c.outfit) << c.onlooker << c.stage;

    // On the bodies: a dancer plays its idle once; the stage room's onlooker in its own clothes
    // poses once too.
    Seat(1, "甲");
    Seat(8, "乙");
    Build<CStateMatchRoom_Stage>();
    ASSERT_NE(Body(1), nullptr);
    ASSERT_NE(Body(8), nullptr);
    EXPECT_TRUE(world.PlayingGroups(Body(1), 1).count(0));
    EXPECT_FALSE(Looping(1));
    EXPECT_TRUE(world.PlayingGroups(Body(8), 1).count(0));
    EXPECT_FALSE(Looping(8));
}

TEST_F(MatchRoomActorsTest, TheFramePassHidesWhoStandsRightInFrontOfTheCamera) {
    Seat(0, "甲");
    Seat(9, "乙");
    Build();
    CCamera& camera = *world.cameras.GetDefaultCamera();
    world.cameras.ChangeCamera(&camera);
    camera.InitLookAt(plat::D3DXVECTOR3(0, 65, -240), plat::D3DXVECTOR3(0, 20, 200));
    world.Frame(16);
    state->StepActors();
    world.Frame(16);
    state->StepActors();
    EXPECT_TRUE(Body(0)->IsVisible());
    // Nearer than 35 units beyond the eye: not drawn.
    camera.InitLookAt(plat::D3DXVECTOR3(0, 65, state->SlotActor(9)->position.z - 20), plat::D3DXVECTOR3(0, 20, 400));
    state->StepActors();
    EXPECT_FALSE(Body(9)->IsVisible());
    camera.InitLookAt(plat::D3DXVECTOR3(0, 65, -240), plat::D3DXVECTOR3(0, 20, 200));
    state->StepActors();
    EXPECT_TRUE(Body(9)->IsVisible());
}

// The preset outfits' own skeletons (small stand-ins of their own bone counts) and the first
// costume's actions.
std::vector<FixtureEntry> MatchOutfitFiles() {
    std::vector<FixtureEntry> files = {{"Avatar\\manbone.hrc", WriteHierarchyFile(WingsSkeleton())},
                                       {"Avatar\\womanbone.hrc", WriteHierarchyFile(PetSkeleton())}};
    for (const char* action : {"Motion\\wbianshen1_r1.mot", "Motion\\wbianshen1_r2.mot", "Motion\\wbianshen1_r3.mot"})
        files.push_back({action, AvatarMotion(AvatarMove::Wave, false)});
    return files;
}

class MatchRoomOutfitsTest : public MatchRoomActorsTest {
protected:
    MatchRoomOutfitsTest() : MatchRoomActorsTest(MatchOutfitFiles()) {}
    uint32_t Bones(int slot) { return Body(slot) ? Body(slot)->GetSkeleton()->GetBoneCount() : 0; }
};

// Each preset outfit stands on its gender's outfit skeleton; the stage room's contest figure on
// seat 0 plays one of its costume's actions once, where the plain room's seat 0 idles.
TEST_F(MatchRoomOutfitsTest, PresetOutfitsStandOnTheirSkeletonsAndTheStageFigurePlaysItsCostume) {
    Seat(0, "bianshen_1", false);
    const struct {
        uint8_t slot, outfit;
        bool male;
        size_t bones;
    } cases[] = {
        {1, 1, true, WingsSkeleton().size()},     {2, 2, false, PetSkeleton().size()},
        {3, 3, true, AvatarSkeleton(true).size()}, {4, 4, false, PetSkeleton().size()},
        {5, 255, true, AvatarSkeleton(true).size()},
    };
    for (const auto& c : cases) Seat(c.slot, ("座" + std::to_string(c.slot)).c_str(), c.male).transformKind = c.outfit;
    world.library.LoadTransformMotions("bianshen_1");
    state = std::make_unique<CStateMatchRoom_Stage>();
    state->CreateSeatActors();
    for (const auto& c : cases) EXPECT_EQ(Bones(c.slot), c.bones) << int(c.slot);
    ASSERT_NE(Body(0), nullptr);
    CAnimPlayer* figure = Body(0)->GetAnimPlayer();
    EXPECT_NE(figure->m_nFlags & ANIM_PLAYING, 0u);
    EXPECT_FALSE(figure->m_bLoop);
    EXPECT_TRUE(world.PlayingGroups(Body(0), 0).empty());

    state = std::make_unique<CStateMatchRoom>();
    state->CreateSeatActors();
    EXPECT_TRUE(world.PlayingGroups(Body(0), 0).count(0));
}

}  // namespace
