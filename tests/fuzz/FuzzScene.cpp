// Scenes built from what the server says of the room, the love house and the garden (room mode,
// style and kind, the pots' plants and growth, pot style, house size, wallpaper and effect ids,
// the house ids) and from the scene's walk mask, then run for a few frames and taken down: each
// value reaches the scene as the messages leave it in the data model, every other file comes from
// the recording loader.
#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "SceneWorld.h"
#include "SceneWriter.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/RoomInfo.h"
#include "scene/Scene.h"
#include "system/EntityNode.h"
#include "system/SceneMgr.h"

namespace {

constexpr int32_t kFuzzSceneIds[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,  18,  19,
                                     20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,  38,  39,
                                     40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,  58,  59,
                                     60, 61, 62, 63, 99, -1, 256, 257, CScene::NO_PACK_SCENE};

void FuzzSceneRun(const uint8_t* data, size_t size) {
    SceneWorld& world = FuzzKeep<SceneWorld>();
    FuzzInput in(data, size);
    const int32_t id = kFuzzSceneIds[in.Byte() % std::size(kFuzzSceneIds)];
    CRoomInfo& room = world.Room();
    room.roomClass = in.Byte();
    room.channelGroup = in.U16();
    room.roomStyle = in.Byte();
    room.dayStadium = in.Byte();
    room.memberRoomId = static_cast<int32_t>(in.U32());
    room.memberIntA = static_cast<int32_t>(in.U32());
    room.memberIntB = static_cast<int32_t>(in.U32());
    CRoomMemberData& house = world.House();
    for (HousePlantSlot& slot : house.plantSlots) {
        slot.plant = in.Byte();
        slot.lastByte = in.Byte();
    }
    house.houseKind = in.Byte();
    house.style = in.Byte();
    house.potKind = in.Byte();
    house.styleValue1 = static_cast<int32_t>(in.U32());
    house.styleValue2 = static_cast<int32_t>(in.U32());
    house.cohabit.id = static_cast<int32_t>(in.U32());
    CGardenStore& garden = world.Garden();
    garden.currentGarden.kind = in.Byte();
    garden.currentGarden.stage = in.Byte();
    garden.potStyle = in.Byte();
    const uint8_t frames = in.Byte() % 8;
    const std::string mask = in.Rest();
    world.Loader().maskFiles["mask.msk"] = mask;
    world.Loader().maskFiles["mask3.msk"] = mask;
    {
        auto scene = std::make_unique<CScene>(id);
        world.Scene().GetRoot()->AttachChild(scene->GetRootNode());
        for (int f = 0; f <= frames; ++f) {
            world.Frame(40);
            scene->Update();
        }
    }
    world.Frame(1);
    // The recording loader notes every load and keeps every skeleton copy; over a run they would
    // fill the memory.
    world.Loader().ForgetReturned();
}

std::string FuzzSceneInput(uint8_t idPick, uint8_t roomMode, int32_t roomHouseId, uint8_t plant, uint8_t stage,
                           uint8_t houseSize, int32_t wallpaper) {
    std::string bytes(1, char(idPick));
    bytes += std::string(1, '\0') + FuzzU16(roomMode) + std::string(2, '\0') + FuzzU32(uint32_t(roomHouseId)) +
             FuzzU32(0) + FuzzU32(0);
    for (int pot = 0; pot < 6; ++pot) bytes += std::string(1, char(pot % 2 ? plant : 0)) + std::string(1, char(stage));
    bytes += std::string(1, char(houseSize)) + std::string(1, '\1') + FuzzU32(uint32_t(wallpaper)) + FuzzU32(400201) +
             FuzzU32(7) + std::string(1, char(plant)) + std::string(1, char(stage)) + std::string(1, '\1') +
             std::string(1, '\3');
    return FuzzJoin({bytes, SceneMaskFile(16, 16, [](uint32_t x, uint32_t y) { return x > 2 && y > 2; })});
}

FuzzSeeds FuzzSceneSeeds() {
    // A stage, the love houses of each size seen by the owner, the hall, the own house with a
    // garden pot, a room with a walk mask and the wedding stage.
    return {FuzzSceneInput(4, 0, -1, 0, 0, 0, 0),      FuzzSceneInput(39, 0, 7, 2, 3, 1, 400101),
            FuzzSceneInput(40, 0, 7, 3, 2, 2, 400102), FuzzSceneInput(41, 6, 7, 1, 1, 3, 400103),
            FuzzSceneInput(49, 0, -1, 0, 0, 0, 0),     FuzzSceneInput(50, 0, -1, 2, 3, 1, 0),
            FuzzSceneInput(44, 6, -1, 0, 0, 0, 0),     FuzzSceneInput(64, 0, -1, 0, 0, 0, 0)};
}

void FuzzSceneSetup() { FuzzKeep<SceneWorld>(); }

LUMEN_FUZZ_TARGET(FuzzSceneRun, FuzzSceneSeeds, FuzzSceneSetup);

}  // namespace
