// A scene's walk mask (".msk"), read through the pack as the scene builder reads it, then walked
// over as the actors' walk test asks it.
#include "FuzzTarget.h"
#include "SceneWriter.h"
#include "scene/IdBitSet.h"
#include "system/PackTable.h"

namespace {

void FuzzWalkMaskRun(const uint8_t* data, size_t size) {
    FuzzGameFolder();
    FuzzWriteFile("Datas/scene.msk", std::string_view(reinterpret_cast<const char*>(data), size));
    SelectPack("Datas.bin");
    CIdBitSet mask;
    if (mask.LoadFromFile("scene.msk")) {
        for (int32_t cell : {-1, 0, 31, 32, mask.GetBitCount() - 1, mask.GetBitCount()}) mask.IsWalkable(cell);
        mask.GetWord(mask.GetWordCount());
        if (mask.GetBitCount() <= (1 << 16)) mask.CountWalkable();
    }
    ResetPack();
}

FuzzSeeds FuzzWalkMaskSeeds() {
    return {SceneMaskFile(10, 8, [](uint32_t x, uint32_t y) { return (x + y) % 3 != 0; }),
            SceneMaskFile(5, 1, [](uint32_t, uint32_t) { return true; }), SceneRawMaskFile(0, {})};
}

LUMEN_FUZZ_TARGET(FuzzWalkMaskRun, FuzzWalkMaskSeeds);

}  // namespace
