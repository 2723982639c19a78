#include "DemoCameras.h"

#include <set>
#include <string>

#include "ModelWriter.h"
#include "system/CameraMgr.h"

namespace {

// A path of `keys` keys from `from` to `to`, looking at the dancers' chests.
CdtPath DemoCameraSweep(const plat::D3DXVECTOR3& from, const plat::D3DXVECTOR3& to, uint32_t duration) {
    constexpr uint32_t kKeys = 16;
    CdtPath path;
    path.duration = duration;
    path.keyCount = kKeys;
    for (uint32_t k = 0; k < kKeys; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(kKeys - 1);
        path.eyes.emplace_back(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
        path.ups.emplace_back(0.0f, 1.0f, 0.0f);
        path.ats.emplace_back(0.0f, 38.0f, 20.0f);
    }
    return path;
}

}  // namespace

std::vector<PackEntry> DemoCameraPackFiles() {
    std::vector<PackEntry> files;
    files.push_back({"Camera\\demo_sweep.cpt", WriteCameraPathFile(DemoCameraSweep({-140, 90, -230}, {140, 90, -230}, 6000))});
    files.push_back({"Camera\\demo_close.cpt", WriteCameraPathFile(DemoCameraSweep({-20, 60, -150}, {20, 110, -260}, 5000))});
    // The couple modes' two flights: the photo of the own couple and the love test.
    files.push_back({"Camera\\Couple\\TakePhoto.cv", WriteCameraPathFile(DemoCameraSweep({-60, 70, -180}, {0, 55, -95}, 3000))});
    files.push_back({"Camera\\Couple\\lovertest.cv", WriteCameraPathFile(DemoCameraSweep({80, 120, -260}, {10, 60, -120}, 4000))});
    const std::string list = WriteCameraListFile({"demo_sweep.cpt:0", "demo_close.cpt:0"});
    std::set<std::string> names;
    for (const char* name : CCameraMgr::s_cameraLists)
        if (name && *name && names.insert(name).second) files.push_back({std::string("Camera\\") + name, list});
    // The opening shots played before a stage's own list (the item battle's and the pet dance's).
    for (const char* name : {"ItemOP.cdt", "chongwukaichang.cdt"})
        if (names.insert(name).second) files.push_back({std::string("Camera\\") + name, list});
    return files;
}
