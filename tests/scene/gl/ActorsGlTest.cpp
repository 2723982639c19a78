// Two avatar actors with a pet, a pet child and an angel standing on the demo waiting room's
// floor under its walk mask, placed by their own per-frame steps and drawn through the scene on
// the OpenGL back end in an offscreen window, held against a golden picture (see GlGolden.h).
// Fails, never skips, when no GL context can be made.
#include "scene/AvatarActor.h"

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "scene/IdBitSet.h"
#include "scene/Scene.h"
#include "system/ModelNode.h"
#include "system/RenderSysD3D.h"

#include "ActorFixture.h"
#include "DemoDress.h"
#include "DemoScenes.h"
#include "GlGolden.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kActorsGlSize = 128, kActorsGlCell = 8;

const char* const kActorsGolden[] = {
#include "ActorsGolden.inc"
};

void UnlitBody(CAvatar* body) {
    if (!body) return;
    for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot)
        if (CModelNode* part = body->GetPart(slot)) part->SetLightingAll(false);
    UnlitBody(body->m_pWingsFollower);
}

std::vector<FixtureEntry> ActorsGlEntries() {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoScenePackFiles()) entries.push_back({name, bytes});
    return entries;
}

TEST(ActorsOnGl, TwoActorsWithPetBabyAndAngelOnTheRoomFloor) {
    ActorWorld world(true, kActorsGlSize, kActorsGlSize, ActorsGlEntries());
    plat::srand(3);  // the angel's first drift is drawn when it is placed
    ASSERT_TRUE(world.avatars.Render().IsGl()) << plat::GlWindowError();
    auto room = std::make_unique<CScene>(52);
    world.avatars.Scene().GetRoot()->AttachChild(room->GetRootNode());
    const CIdBitSet& mask = room->GetWalkMask();
    ASSERT_GT(mask.GetBitCount(), 0);
    CPlayerInfo him = ActorRecord("Him", true);
    CPlayerInfo her = ActorRecord("Her", false);
    GiveActorPet(him, demo_dress::PET);
    GiveActorBaby(her, demo_dress::BABY)->childStatsA[2] = demo_dress::BABY_COAT;
    her.guardianKind = 12;
    auto left = world.MakeActor(him, 52, &mask);
    auto right = world.MakeActor(her, 52, &mask);
    ASSERT_TRUE(left->GetPetAvatar() && right->GetBabyAvatar() && right->GetAngelAvatar());
    left->SetPosition(-30, 0, 0);
    right->SetPosition(30, 0, 0);
    ASSERT_TRUE(left->IsOnWalkableGround() && right->IsOnWalkableGround());
    right->SetFacing(1);
    for (CAvatarActor* actor : {left.get(), right.get()})
        for (CAvatar* body : {actor->GetAvatar(), actor->GetPetAvatar(), actor->GetBabyAvatar(), actor->GetAngelAvatar()})
            UnlitBody(body);
    CCamera& camera = *world.cameras.GetDefaultCamera();
    world.cameras.ChangeCamera(&camera);
    camera.InitLookAt(plat::D3DXVECTOR3(0, 80, -200), plat::D3DXVECTOR3(0, 35, 0));
    world.cameras.Update();
    // The angel stands still for the picture: its hover is a random drift.
    right->angelChoiceInterval = 1000000;
    right->angelChoice = 0;
    for (int frame = 0; frame < 3; ++frame) {
        world.Step(16);
        for (CAvatarActor* actor : {left.get(), right.get()}) {
            actor->UpdateHaloEffects();
            actor->UpdateMovement();
            actor->UpdateNameTags();
        }
        room->Update();
        world.avatars.Scene().Update();
    }
    CRenderSysD3D& render = world.avatars.Render().Sys();
    render.SetViewTransform(&world.cameras.GetView());
    render.SetProjectionTransform(&world.cameras.GetProjection());
    ASSERT_TRUE(render.BeginScene());
    render.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF406040, 1.0f, 0);
    world.avatars.Scene().Render();
    render.EndScene();
    const std::vector<uint32_t> pixels = world.avatars.Render().PresentAndRead();
    WriteGoldenPicture(pixels, kActorsGlSize, kActorsGlSize);
    const std::vector<std::string> drawn = GlGoldenSample(pixels, kActorsGlSize, kActorsGlSize, kActorsGlCell);
    EXPECT_EQ(GlGoldenMismatches(drawn, kActorsGolden, std::size(kActorsGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
    left.reset();
    right.reset();
    world.avatars.Scene().GetRoot()->RemoveChild(room->GetRootNode());
    room.reset();
}

}  // namespace
