// Cursor pictures (".bmp" of the pack "Datas.bin") turned into colour cursors, and the 3D effect
// library's lists of meshes and textures ("xmesh\list.txt", "generic\list.txt"): the first byte
// picks which.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "PictureWriter.h"
#include "scene/3DEftLib.h"
#include "system/CursorMgr.h"
#include "system/PackTable.h"

namespace {

void FuzzCursorRun(const uint8_t* data, size_t size) {
    FuzzGameFolder();
    FuzzInput in(data, size);
    const bool lists = in.Byte() & 1;
    SelectPack("Datas.bin");
    if (lists) {
        FuzzWriteFile("Datas/xmesh/list.txt", in.Part());
        FuzzWriteFile("Datas/generic/list.txt", in.Rest());
        C3DEftLib library;
        library.LoadLists(nullptr);
        for (int32_t i = -1; i <= library.GetMeshCount(); ++i) library.GetMesh(i);
    } else {
        FuzzWriteFile("Datas/Cursor/fuzz.bmp", in.Rest());
        CCursorMgr cursors;
        if (plat::HCURSOR cursor = cursors.LoadBmpCursor("Cursor\\fuzz.bmp")) plat::DestroyCursor(cursor);
    }
    ResetPack();
}

FuzzSeeds FuzzCursorSeeds() {
    std::vector<uint32_t> pixels(8 * 6, 0xFF00FF00u);
    pixels[3] = 0xFFFFFFFFu;
    std::vector<uint32_t> alpha(4 * 2, 0x80112233u);
    return {std::string(1, '\0') + EncodeBmp(pixels, 8, 6, 24), std::string(1, '\0') + EncodeBmp(alpha, 4, 2, 32),
            std::string(1, '\1') + FuzzJoin({"0 ring 1\r\n1 star\r\n2\r\n", "0 glow 1\r\n1 ..\\up 2\r\n\r\n3 late\r\n"})};
}

LUMEN_FUZZ_TARGET(FuzzCursorRun, FuzzCursorSeeds);

}  // namespace
