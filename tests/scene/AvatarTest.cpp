// The avatar class: defaults, both drawing orders, parts, followers and what it owns.
#include "scene/Avatar.h"

#include "platform/d3d9/D3D9.h"
#include "data/PlayerInfo.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "DemoDress.h"
#include "ModelWriter.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace plat;

namespace {

// These are the slot numbers in the order the scene should queue their parts. Slot 1 comes after
// 10 instead of second, and 20 and 21 are absent because the scene does not queue them.
const int kExpectedCollectOrder[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// This is the order a direct Draw call should follow. It holds the same twenty slots as the list
// above but differs from the second entry on, so a change to one order must not be copied to the
// other.
const int kExpectedDrawOrder[] = {0, 5, 6, 7, 8, 10, 2, 3, 1, 9, 11, 4, 12, 13, 14, 15, 16, 17, 18, 19};

// Builds an avatar with a skeleton and no parts. The pack is selected before the skeleton is
// requested by name, and the reference taken here is given back once the avatar exists, so the
// helper leaves no count behind.
std::unique_ptr<CAvatar> BareAvatar(bool male = true) {
    SelectPack("Datas\\Avatar.bin");
    CHierarchyResource* skeleton = g_pResourceMgr->GetHierarchy(male ? "male.hrc" : "female.hrc");
    std::unique_ptr<CAvatar> avatar(CreateAvatar(skeleton));
    g_pResourceMgr->Release(skeleton);
    return avatar;
}

// One triangle whose material's red channel names the slot it is meant for.
std::unique_ptr<CMeshResource> MarkedMesh(int slot) {
    MshPart part = TrianglePart(1);
    // Slot 7 becomes a red value of 7.0. Whole numbers this small are exact in a float, so
    // LastDrawnSlot can cast the value back to the slot without rounding trouble.
    part.materials[0].material.Diffuse.r = static_cast<float>(slot);
    return ParseResource<CMeshResource>(WriteMeshFile({part}));
}

class Avatars : public ::testing::Test {
protected:
    // The device counter is a running total, so tests take it before and after an action and
    // compare the difference.
    uint64_t Draws() { return world.Render().Device()->GetStats().drawCalls; }
    // Every slot filled with its marked mesh.
    void FillAllSlots(CAvatar& avatar) {
        for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot) {
            // The part is given a raw mesh pointer, so the fixture keeps the mesh. An avatar local
            // to a test is destroyed before this vector is.
            meshes.push_back(MarkedMesh(slot));
            avatar.SetPartPlain(slot, meshes.back().get(), false);
        }
    }
    // The slot whose part a draw used last (the device keeps the last material), -1 for none.
    int LastDrawnSlot(CAvatar& avatar) {
        // Red is set to -1, which no slot uses, before drawing. If Draw sets no material the -1 is
        // still there afterwards, and the caller can tell "nothing drawn" from slot 0.
        D3DMATERIAL9 none{};
        none.Diffuse.r = -1;
        world.Render().Device()->SetMaterial(&none);
        avatar.Draw();
        D3DMATERIAL9 last{};
        world.Render().Device()->GetMaterial(&last);
        return static_cast<int>(last.Diffuse.r);
    }

    // Declared before the meshes on purpose of order: members are destroyed in reverse, so the
    // meshes go while the world is still up.
    AvatarWorld world;
    std::vector<std::unique_ptr<CMeshResource>> meshes;
};

TEST_F(Avatars, ANewAvatarDrawsNothingAndStartsFromItsDefaults) {
    auto avatar = BareAvatar();
    ASSERT_TRUE(avatar);
    // Taken once before both the direct draw and the scene render, so the single comparison below
    // covers the two paths.
    const uint64_t before = Draws();
    avatar->Draw();
    // The tree gets a raw pointer while the unique_ptr keeps ownership, so the avatar is destroyed
    // at the end of the test, ahead of the world it hangs in.
    world.Scene().GetRoot()->AttachChild(avatar.get());
    world.Scene().Render();
    EXPECT_EQ(Draws(), before);
    EXPECT_TRUE(world.Scene().GetQueue(0).empty());
    EXPECT_TRUE(std::all_of(std::begin(avatar->m_effectItemIds), std::end(avatar->m_effectItemIds),
                            [](int32_t id) { return id == 0; }));
    EXPECT_EQ(avatar->m_nExtraEffectId, 2147483647);
    EXPECT_EQ(avatar->m_effectOffset[0], -25.0f);
    EXPECT_EQ(avatar->m_effectOffset[1], -26.0f);
    EXPECT_EQ(avatar->m_effectOffset[2], 7.0f);
    EXPECT_EQ(avatar->m_followerReference[0], 6.911f);
    EXPECT_EQ(avatar->m_followerReference[2], 0.092f);
    EXPECT_TRUE(avatar->IsVisible());
}

TEST_F(Avatars, TheSceneQueuesThePartsInItsOrderAndOnlyWhileVisible) {
    auto avatar = BareAvatar();
    FillAllSlots(*avatar);
    world.Scene().GetRoot()->AttachChild(avatar.get());
    world.Scene().Render();
    std::vector<int> queued;
    // Translates queued pointers back into slot numbers. A renderable that belongs to no slot is
    // dropped here without notice, which is why the queue's own size is checked as well: twenty
    // matches out of twenty entries leaves no room for a stranger.
    for (IRenderable* renderable : world.Scene().GetQueue(0))
        for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot)
            if (renderable == avatar->GetPart(slot)) queued.push_back(slot);
    EXPECT_EQ(queued, std::vector<int>(std::begin(kExpectedCollectOrder), std::end(kExpectedCollectOrder)));
    EXPECT_EQ(world.Scene().GetQueue(0).size(), 20u);  // slots 20 and 21 never

    avatar->SetVisible(false);
    world.Scene().Render();
    EXPECT_TRUE(world.Scene().GetQueue(0).empty());
    // Drawn directly, a hidden avatar still shows its twenty parts.
    const uint64_t before = Draws();
    avatar->Draw();
    // Each marked mesh is one triangle with one subset, so a part costs one draw call and the
    // difference equals the number of parts drawn.
    EXPECT_EQ(Draws() - before, 20u);
}

TEST_F(Avatars, DrawingDirectlyFollowsTheSecondOrder) {
    auto avatar = BareAvatar();
    FillAllSlots(*avatar);
    // Taking away the part drawn last each time reads the order back to front.
    std::vector<int> order;
    // The device remembers just its latest material, so one draw reveals one slot. The first round
    // finds 19, the next 18 once 19 is emptied, and so on down to 0; inserting at the front turns
    // this into drawing order.
    for (int k = 0; k < 20; ++k) {
        const int slot = LastDrawnSlot(*avatar);
        // Stops the test before -1 could be passed on as a slot to empty.
        ASSERT_GE(slot, 0);
        order.insert(order.begin(), slot);
        avatar->SetPartPlain(slot, nullptr, false);
    }
    EXPECT_EQ(order, std::vector<int>(std::begin(kExpectedDrawOrder), std::end(kExpectedDrawOrder)));
    EXPECT_EQ(LastDrawnSlot(*avatar), -1);  // 20 and 21 are left, never drawn
    EXPECT_NE(avatar->GetPart(20), nullptr);
}

TEST_F(Avatars, CullingGoesOffForTheSlotsOfEachKindOfPart) {
    auto mesh = MarkedMesh(0);  // outlives the avatar's parts
    auto avatar = BareAvatar();
    const std::vector<int> plainSlots = {0, 1, 5, 9, 12};
    for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot) {
        // The same slot is filled twice, first as a plain part and then as an item part. Each call
        // must set the cull mode for its own kind, whatever the part before it had.
        avatar->SetPartPlain(slot, mesh.get(), false);
        const bool plainOff = std::count(plainSlots.begin(), plainSlots.end(), slot) > 0;
        EXPECT_EQ(avatar->GetPart(slot)->m_eCullMode == RCM_NONE, plainOff) << "plain part in slot " << slot;
        avatar->SetPart(slot, mesh.get(), false, 0);
        // The two rules overlap without being equal. Slot 0 loses culling as a plain part but
        // keeps it as an item, slot 2 is the reverse, slot 12 loses it both ways, and slots 7 and
        // 10 keep it both ways.
        const bool itemOff = (slot >= 1 && slot <= 6) || slot == 8 || slot == 9 || (slot >= 11 && slot <= 19);
        EXPECT_EQ(avatar->GetPart(slot)->m_eCullMode == RCM_NONE, itemOff) << "item part in slot " << slot;
    }
    avatar->SetPartPlain(3, nullptr, false);
    EXPECT_EQ(avatar->GetPart(3), nullptr);
}

TEST_F(Avatars, PuttingOnAnItemRecordsItsEffectAndKeepsAnEarlierOneOnAMiss) {
    auto mesh = MarkedMesh(0);  // outlives the avatar's parts
    auto avatar = BareAvatar();
    avatar->SetPart(1, mesh.get(), false, 20251);
    EXPECT_EQ(avatar->m_effectItemIds[1], 20251);
    // Item 1 yields no effect, and the miss leaves 20251 in place instead of writing 0. Clearing
    // an old effect therefore takes a separate call, ClearItemEffects below.
    avatar->SetPart(1, mesh.get(), false, 1);
    EXPECT_EQ(avatar->m_effectItemIds[1], 20251);
    // A null mesh empties the slot and does nothing else.
    avatar->SetPart(2, nullptr, false, 18231);
    EXPECT_EQ(avatar->m_effectItemIds[2], 0);
    avatar->ClearItemEffects();
    EXPECT_EQ(avatar->m_effectItemIds[1], 0);
}

TEST_F(Avatars, DefaultBodyIdsFillTheEmptyOnesByGender) {
    struct Case {
        uint8_t gender;
        std::vector<int32_t> base;
        std::vector<int32_t> expected;
    } cases[] = {
        {0, {}, {900007, 900008, 900009, 900010, 900011, 900012}},
        {1, {}, {900001, 900002, 900003, 900004, 900005, 900006}},
        {1, {1449, 2147483647, 1450, 2147483647, 900005, 1452}, {1449, 900002, 1450, 900004, 900005, 1452}},
    };
    // One avatar serves the three cases in turn, so each call has to overwrite the six ids left by
    // the case before.
    auto avatar = BareAvatar();
    for (const Case& c : cases) {
        PlayerRecordFields player;
        player.gender = c.gender;
        // The whole array is marked empty first because the copy that follows may bring fewer than
        // six ids, or none.
        std::fill(std::begin(player.baseParts), std::end(player.baseParts), 2147483647);
        std::copy(c.base.begin(), c.base.end(), player.baseParts);
        avatar->SetDefaultBodyIds(player);
        EXPECT_EQ(std::vector<int32_t>(avatar->m_bodyIds, avatar->m_bodyIds + 6), c.expected);
    }
}

TEST_F(Avatars, FollowersAreLinkedOnceAndOutliveAFreshDressing) {
    auto avatar = BareAvatar();
    // Released from its unique_ptr because the avatar it is attached to takes it over as a child;
    // deleting it here too would destroy it twice.
    CAvatar* tail = BareAvatar().release();
    avatar->AttachTailFollower(tail);
    avatar->AttachTailFollower(tail);
    int children = 0;
    // Walks the sibling chain, since a second link would show up there even if the follower
    // pointer looked right.
    for (CSceneNode* child = avatar->m_pFirstChild; child; child = child->m_pNextSibling) ++children;
    EXPECT_EQ(children, 1);
    EXPECT_EQ(avatar->m_pTailFollower, tail);

    avatar->SetPart(9, meshes.emplace_back(MarkedMesh(0)).get(), false, 20254);
    avatar->m_bodyIds[0] = 1449;
    // The flags are set by hand so that the reset can be seen. RemoveAllParts must drop the parts
    // and these four flags, yet keep effect ids, body ids and followers.
    avatar->m_bBlinkOn = avatar->m_bBlinkLoaded = avatar->m_bCustomBlink = avatar->m_bCustomFace = true;
    avatar->RemoveAllParts();
    EXPECT_EQ(avatar->GetPart(9), nullptr);
    EXPECT_EQ(avatar->m_effectItemIds[9], 20254);
    EXPECT_EQ(avatar->m_bodyIds[0], 1449);
    EXPECT_EQ(avatar->m_pTailFollower, tail);
    EXPECT_FALSE(avatar->m_bBlinkOn || avatar->m_bBlinkLoaded || avatar->m_bCustomBlink || avatar->m_bCustomFace);
}

TEST_F(Avatars, GroundFollowersKeepTheirOffsetFromTheRootBoneAndTheirHeight) {
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(false));
    world.Scene().GetRoot()->AttachChild(avatar.get());
    auto* pet = new CSceneNode;
    pet->SetPositionXYZ(0, 7, 0);
    avatar->AddGroundFollower(pet, D3DXVECTOR3(10, 0, -5));
    avatar->AddGroundFollower(pet, D3DXVECTOR3(10, 0, -5));
    EXPECT_EQ(avatar->m_groundFollowers.size(), 1u);
    EXPECT_EQ(pet->m_pParent, avatar.get());
    avatar->SetPositionXYZ(30, 2, 40);
    world.Frame(20);
    world.Frame(20);
    // Bip01 sits at the avatar's place (34.5 above its feet): the pet stands beside it at its own height.
    EXPECT_FLOAT_EQ(pet->m_vWorldPosition.x, 40);
    // The pet is a child of an avatar standing at height 2, so a plain child offset would give 2 +
    // 7 = 9. It has to stay at 7, while x is 30 + 10 and z is 40 - 5.
    EXPECT_FLOAT_EQ(pet->m_vWorldPosition.y, 7);
    EXPECT_FLOAT_EQ(pet->m_vWorldPosition.z, 35);

    // A skeleton without Bip01 takes no ground followers.
    std::unique_ptr<CHierarchyResource> chain = ParseResource<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(2)));
    std::unique_ptr<CAvatar> plain(CreateAvatar(chain.get()));
    // This node lives on the stack, so it must not end up as a child owned by the avatar; the call
    // has to refuse it.
    CSceneNode loose;
    plain->AddGroundFollower(&loose);
    EXPECT_EQ(loose.m_pParent, nullptr);
    EXPECT_TRUE(plain->m_groundFollowers.empty());
}

TEST_F(Avatars, FilesThatDoNotLoadLeaveNoAvatarOrAnEmptySlotAndALogEntry) {
    {
        // The log lives in this inner block so that it has been destroyed by the time its file is
        // read below.
        CRuntimeLog log;
        // A failed load hands null straight to CreateAvatar, so this one line produces two of the
        // log entries checked later: the missing skeleton and the avatar without one.
        EXPECT_EQ(CreateAvatar(LoadAvatarSkeleton("nobody.hrc")), nullptr);
        auto avatar = BareAvatar();
        CMeshResource* missing = LoadPartMesh("nothing.msh");
        EXPECT_EQ(missing, nullptr);
        avatar->SetPart(2, missing, false, 18231);
        EXPECT_EQ(avatar->GetPart(2), nullptr);
        EXPECT_EQ(avatar->m_effectItemIds[2], 0);
        EXPECT_EQ(LoadPartMesh(""), nullptr);  // no part, nothing to report
        // A follower that could not be built is no follower.
        avatar->AttachWingsFollower(nullptr);
        EXPECT_EQ(avatar->m_pFirstChild, nullptr);
        world.Frame(20);
    }
    const std::string text = world.Folder().ReadFile("DefaultLog.xml");
    EXPECT_NE(text.find("skeleton cannot be loaded: nobody.hrc"), std::string::npos);
    EXPECT_NE(text.find("no skeleton for the avatar"), std::string::npos);
    EXPECT_NE(text.find("part mesh cannot be loaded: nothing.msh"), std::string::npos);
}

TEST_F(Avatars, EveryReferenceIsGivenBackWhenADressedAvatarGoes) {
    // Textures are compared with this starting count, whereas meshes and hierarchies are expected
    // to return to zero.
    const int32_t textures = g_pTextureMgr->GetCount();
    {
        std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(true));
        ASSERT_TRUE(avatar);
        EXPECT_EQ(world.Resources().GetMeshCount(), AVATAR_DEMO_PARTS);
        avatar->AttachWingsFollower(MakeDemoWings());
        CMeshResource* expression = LoadPartMesh(AvatarPartFile(0, true));
        avatar->SetPartPlain(6, expression, false);
        // The loader's reference is given back at once, leaving the one the part in slot 6 holds;
        // that one has to go with the avatar.
        world.Resources().Release(expression);
        avatar->SetSkinTone(2, 1);
        avatar->SetFace(3, 0, 1);
        avatar->SetPartTexture(1, "900002_man_hair.dds");
        // A face item with its own texture takes the make-up over it.
        DemoDressScope dress;
        PlayerRecordFields madeUp{};
        madeUp.gender = 1;
        madeUp.skinTone = 1;
        madeUp.wornItems[6] = demo_dress::MAN_MADE_UP_FACE;
        avatar->ApplyMakeup(madeUp, 5);
        avatar->StartBlink(1, 0);
        avatar->ClearBlinkLists();
        avatar->AddCustomBlinkTexture("M_Blink_0_0.dds");
        avatar->AddCustomBlinkTexture("M_Blink_0_1.dds");
        avatar->AddCustomBlinkDelays(32581);
        avatar->SetCustomBlink(true);
        avatar->StartBlink(1, 0);
        // Starting twice in a row checks that a restart does not leave the references of the
        // earlier start behind.
        avatar->StartBlink(1, 0);
        world.Scene().GetRoot()->AttachChild(avatar.get());
        // 300 frames of 50 ms make 15 seconds, well past the 4000 ms a blink sequence waits at
        // first, so textures are also swapped while running.
        for (int frame = 0; frame < 300; ++frame) world.Frame(50);
        // Guards the final comparison: if nothing had been loaded, equal counts at the end would
        // prove nothing.
        EXPECT_GT(g_pTextureMgr->GetCount(), textures);
    }
    EXPECT_EQ(world.Resources().GetMeshCount(), 0);
    EXPECT_EQ(world.Resources().GetHierarchyCount(), 0);
    EXPECT_EQ(g_pTextureMgr->GetCount(), textures);
}

}  // namespace
