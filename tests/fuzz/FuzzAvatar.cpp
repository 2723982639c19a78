// Avatars assembled from a player record as the server sends it (gender, skin, worn item ids)
// over the demo packs, with lines of "dress.txt" of the input's own joining the demo catalogue:
// every name a table gives becomes a part, follower or flag, then the avatar updates and draws.
#include <memory>
#include <string>

#include "AvatarFixture.h"
#include "DemoDress.h"
#include "FuzzTarget.h"
#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/DressTable.h"
#include "system/PackTable.h"

namespace {

// The world's folder is the start folder while it lives; the one before it is again afterwards.
struct FuzzAvatarStartFolder {
    ~FuzzAvatarStartFolder() { RememberStartFolder(); }
};

struct FuzzAvatarWorld {
    FuzzAvatarStartFolder restore;
    AvatarWorld world;
    DemoDressScope dress;
    CItemDressTable demoTable = GetDressTable();
};

void FuzzAvatarRun(const uint8_t* data, size_t size) {
    FuzzAvatarWorld& kept = FuzzKeep<FuzzAvatarWorld>();
    FuzzInput in(data, size);
    const uint8_t flags = in.Byte();
    CPlayerInfo player;
    player.gender = flags & 1;
    player.skinTone = in.Byte();
    player.bodySize = in.Byte();
    player.FillDefaultParts();
    GetDressTable() = kept.demoTable;
    const std::string lines = in.Part();
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        int32_t id = 0;
        ItemRecord record;
        if (ReadDressTableLine(lines.substr(start, end - start), id, record)) GetDressTable().Store(id, record);
        start = end + 1;
    }
    while (!in.Empty()) {
        const uint8_t slot = in.Byte() % PlayerRecordFields::PART_SLOTS;
        player.wornItems[slot] = static_cast<int32_t>(in.U32());
    }
    SelectPack("Datas\\Avatar.bin");
    std::unique_ptr<CAvatar> avatar(CreateAvatarFromPlayer(player, flags & 2, flags & 4, flags & 8));
    if (avatar) {
        avatar->Update();
        avatar->Draw();
    }
    avatar.reset();
    kept.world.Frame(16);
}

std::string FuzzAvatarWorn(std::initializer_list<std::pair<uint8_t, int32_t>> worn) {
    std::string bytes;
    for (const auto& [slot, id] : worn) bytes += std::string(1, char(slot)) + FuzzU32(uint32_t(id));
    return bytes;
}

FuzzSeeds FuzzAvatarSeeds() {
    const std::string header0 = std::string("\x00\x01\x00", 3), header1 = std::string("\x07\x02\x01", 3);
    return {
        header0 + FuzzJoin({"", ""}),
        header1 + FuzzJoin({"", FuzzAvatarWorn({{8, demo_dress::MAN_WINGS}, {11, demo_dress::TAIL}, {2, demo_dress::MAN_COAT}})}),
        header0 + FuzzJoin({"30150 030150_woman_one.msh\n30051 030051_man_starface.msh\n",
                            FuzzAvatarWorn({{2, 30150}, {1, 30051}, {2, 17379}, {8, 27737}})}),
        // Items whose effects start and follow bones: chained, two-handed, trails, wing-model bones.
        header1 + FuzzJoin({"", FuzzAvatarWorn({{4, 16424}, {5, 27002}, {8, 23978}, {13, 7051}, {15, 7224},
                                                {19, 102050}, {18, 102080}, {11, 7002}, {2, 25537}})}),
    };
}

void FuzzAvatarSetup() { FuzzKeep<FuzzAvatarWorld>(); }

LUMEN_FUZZ_TARGET(FuzzAvatarRun, FuzzAvatarSeeds, FuzzAvatarSetup);

}  // namespace
