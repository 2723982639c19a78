// Assembling a fully dressed avatar from a player record with every resource already loaded:
// the cost each 3D screen pays per player it shows (bar: 1 ms of CPU).
#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "system/PackTable.h"

#include "AvatarFixture.h"
#include "DemoDress.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_AssembleDressedAvatar(benchmark::State& state) {
    AvatarWorld world;
    DemoDressScope dress;
    CPlayerInfo player;
    player.gender = 1;
    player.skinTone = 2;
    player.bodySize = 3;
    player.avatarExtraItem = 100990;
    player.FillDefaultParts();
    // Every worn slot holds an item: body parts, a preset's coat and trousers, wings and a tail
    // as followers, and items with no model of their own.
    for (int slot = 6; slot < PlayerRecordFields::PART_SLOTS; ++slot) player.wornItems[slot] = 17379 + slot;
    player.wornItems[2] = 1450;
    player.wornItems[3] = 1451;
    player.wornItems[8] = demo_dress::MAN_WINGS;
    player.wornItems[11] = demo_dress::TAIL;
    SelectPack("Datas\\Avatar.bin");
    // One avatar kept alive holds every skeleton, mesh, motion and texture loaded.
    std::unique_ptr<CAvatar> keeper(CreateAvatarFromPlayer(player, true, true, false));
    if (!keeper || !keeper->m_pWingsFollower || !keeper->m_pTailFollower || !keeper->GetPart(2)) {
        state.SkipWithError("the demo avatar was not dressed: nothing would be measured");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<CAvatar> avatar(CreateAvatarFromPlayer(player, true, true, false));
        benchmark::DoNotOptimize(avatar.get());
    }
}
BENCHMARK(BM_AssembleDressedAvatar)->Unit(benchmark::kMicrosecond);

}  // namespace
