// UI picture sets: pid.dat, ani.dat and ann.dat of a set in the UI pack, and a ".an" frame list,
// loaded, looked up and unloaded as the UI does.
#include <vector>

#include "FuzzTarget.h"
#include "PicSetWriter.h"
#include "PictureFixtures.h"
#include "SceneFixture.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// Writes the input's four parts as the tables and frame list of a picture set, then loads the set,
// looks names up, reads the list and unloads again. The picture manager and the two small pictures
// the seeds refer to are made once and kept, while the set files are rewritten for each input.
// Lookups depend on a successful load, and the list is read with the UI pack selected.
struct FuzzPicSetWorld {
    TestRenderSys render;
    CUIPicMgr pictures;
    FuzzPicSetWorld() {
        FuzzGameFolder();
        FuzzWriteFile("Datas/UI/Pics/a.png", SolidPng(4, 2, 0xFF102030u));
        FuzzWriteFile("Datas/UI/Pics/b.png", SolidPng(3, 3, 0x80405060u));
    }
};

void FuzzPicSetRun(const uint8_t* data, size_t size) {
    FuzzPicSetWorld& world = FuzzKeep<FuzzPicSetWorld>();
    FuzzInput in(data, size);
    // The parts are taken in the order pid, ani, ann, list, and the seeds join theirs in that same
    // order.
    FuzzWriteFile("Datas/UI/Fuzz/pid.dat", in.Part());
    FuzzWriteFile("Datas/UI/Fuzz/ani.dat", in.Part());
    FuzzWriteFile("Datas/UI/Fuzz/ann.dat", in.Part());
    FuzzWriteFile("Datas/UI/Fuzz/list.an", in.Rest());
    try {
        world.pictures.LoadPics("Fuzz\\", 0);
    } catch (const CVogException&) {
        // A refused set ends the input here. The pack has not been selected yet, so there is no
        // selection to reset.
        return;
    }
    std::vector<PicRecord> frames;
    // "IDLE" differs from the seeded "idle" only in case, and the same frame vector is passed to
    // every lookup.
    for (const char* name : {"idle", "over", "IDLE"}) {
        int32_t width = 0, height = 0;
        world.pictures.GetPic(name, &frames);
        world.pictures.GetPicInfo(name, width, height);
    }
    // This selection lasts until ResetPack, which keeps it from carrying over into the next
    // input's load.
    SelectPack("datas\\ui.bin");
    world.pictures.GetListPic("Fuzz\\list.an", &frames);
    world.pictures.ClearLists();
    world.pictures.UnloadPics("Fuzz\\");
    ResetPack();
}

FuzzSeeds FuzzPicSetSeeds() {
    const PicSetTables one = WritePicSet({"Pics\\a.png", "Pics\\b.png"},
                                         {{"idle", {{0, 0, 0, 0, 0, 0}, {1, 1, 1, 3, 2, 1}}}, {"over", {{1}}}});
    // The odd set: one picture, a frame starting with 5 where the others start with 0 or 1, and a
    // list with a file that is never written and an empty name.
    const PicSetTables two = WritePicSet({"Pics\\b.png"}, {{"idle", {{0, 2, 2, 1, 1, 1}, {5}}}});
    return {FuzzJoin({one.pid, one.ani, one.ann, FrameListText({"..\\Pics\\a.png", "..\\Pics\\b.png"})}),
            FuzzJoin({two.pid, two.ani, two.ann, FrameListText({"missing.png", "", "..\\Pics\\b.png"})})};
}

void FuzzPicSetSetup() { FuzzKeep<FuzzPicSetWorld>(); }

LUMEN_FUZZ_TARGET(FuzzPicSetRun, FuzzPicSetSeeds, FuzzPicSetSetup);

}  // namespace
