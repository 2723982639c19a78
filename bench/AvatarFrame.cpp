// Six dressed demo avatars, each carrying wings, dancing, blinking and drawn every frame through
// the scene on the null device: the CPU cost of a stage of avatars.
#include "platform/d3d9/D3D9.h"
#include "scene/Avatar.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"

#include "AvatarFixture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_SixDressedAvatarsFrame(benchmark::State& state) {
    AvatarWorld world;
    std::vector<CAvatar*> avatars;
    SelectPack("Datas\\Motion.bin");
    CMotionResource* dances[2] = {world.Resources().GetMotion("wrest0026.mot"), world.Resources().GetMotion("mrest0036.mot")};
    CMotionResource* flap = world.Resources().GetMotion("wings.mot");
    for (int k = 0; k < 6; ++k) {
        const bool male = k % 2 == 1;
        CAvatar* avatar = MakeDemoAvatar(male);
        CAvatar* wings = MakeDemoWings();
        wings->m_nSpineAttach = male ? 2 : 1;
        avatar->AttachWingsFollower(wings);
        avatar->SetPositionXYZ(static_cast<float>(k * 30 - 75), 0, 0);
        avatar->SetSkinTone(static_cast<uint8_t>(k % 5), male);
        avatar->StartBlink(male, static_cast<uint8_t>(k % 5));
        avatar->PlayMotion(dances[male], 1, 1, 0, 0, -1, -1);
        wings->PlayMotion(flap, 1, 0, 0, 0, -1, -1);
        world.Scene().GetRoot()->AttachChild(avatar);
        avatars.push_back(avatar);
    }
    // Only the avatars' work: clearing and presenting the null device's 800 x 600 surfaces
    // would cost more than the six of them.
    CRenderSysD3D& render = world.Render().Sys();
    for (auto _ : state) {
        world.Frame(16);
        if (!render.BeginScene()) continue;
        world.Scene().Render();
        render.EndScene();
    }
    for (CAvatar* avatar : avatars) delete avatar;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SixDressedAvatarsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
