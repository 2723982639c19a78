// Effect files (".eft") through the effect manager's loader, then played for a few steps on the
// null device, so what the reader lets through is also what the effect system can run.
#include "EftFixture.h"
#include "EftWriter.h"
#include "FuzzTarget.h"
#include "SceneFixture.h"
#include "system/PackTable.h"
#include "scene/3DEftMgr.h"

namespace {

struct FuzzEffectWorld {
    TestRenderSys render;
    EffectWorld effects;
};

void FuzzEffectRun(const uint8_t* data, size_t size) {
    FuzzEffectWorld& world = FuzzKeep<FuzzEffectWorld>();
    FuzzWriteFile("Datas/fuzz.eft", std::string(reinterpret_cast<const char*>(data), size));
    SelectPack("Datas.bin");
    C3DEftMgr& mgr = world.effects.Mgr();
    if (!mgr.LoadEft("fuzz.eft", 3)) return;
    const float position[3] = {0, 0, 0};
    const int32_t record = mgr.Start(3, position, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr);
    for (int step = 0; step < 4; ++step) {
        world.effects.Frame(20);
        mgr.Render(0, nullptr);
    }
    (void)record;
    mgr.ClearAll();
}

FuzzSeeds FuzzEffectSeeds() {
    auto quad = DefOf({QuadTemplate(3)});
    auto linked = DefOf({QuadTemplate(2), QuadTemplate(5)});
    Link(*linked, 0, 1);
    return {WriteEftFile(*quad), WriteEftFile(*linked, 2, 2)};
}

void FuzzEffectSetup() { FuzzKeep<FuzzEffectWorld>(); }

LUMEN_FUZZ_TARGET(FuzzEffectRun, FuzzEffectSeeds, FuzzEffectSetup);

}  // namespace
