// Camera paths (".cdt") of every version, read and played from start to past their end.
#include "FuzzTarget.h"
#include "ModelWriter.h"
#include "system/Camera.h"
#include "system/RuntimeLog.h"

namespace {

// Loads the input as a camera path and, unless it is refused with a CVogException, restarts it and
// asks for eye, target and up vector at six rising times.
void FuzzCameraPathRun(const uint8_t* data, size_t size) {
    CCamera camera;
    try {
        camera.ReadPath(data, uint32_t(size));
    } catch (const CVogException&) {
        return;
    }
    camera.Restart();
    // The last time is 16 below the 32-bit limit, so adding more than 15 to it in 32-bit unsigned
    // arithmetic wraps round.
    for (uint32_t now : {0u, 1u, 40u, 1000u, 100000u, 0xFFFFFFF0u}) {
        camera.Update(now);
        camera.GetEye();
        camera.GetAt();
        camera.GetUp();
    }
}

FuzzSeeds FuzzCameraPathSeeds() {
    FuzzSeeds seeds;
    for (int version : {2, 3, 4}) {
        CdtPath path;
        path.version = version;
        path.keyCount = 3;
        path.eyes = {{0, 1, 2}, {1, 1, 2}, {2, 1, 2}};
        path.ups = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        // A single target goes with atFixed, while eyes and ups have one entry for each of the
        // three keys.
        path.ats = {{0, 0, 0}};
        path.atFixed = true;
        seeds.push_back(WriteCameraPathFile(path));
    }
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzCameraPathRun, FuzzCameraPathSeeds);

}  // namespace
