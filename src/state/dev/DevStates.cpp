/*
 * Reads the developer start id from the environment on each call, and swaps the scene's current
 * camera for a viewer's and back.
 */
#include "state/dev/DevStates.h"

#include <cstdlib>
#include <string>

#include "system/CameraMgr.h"

int DevStartStateId() {
    const char* value = std::getenv("LUMEN_DEV_STATE");
    if (!value) return 0;
    const std::string text(value);
    if (text == "29") return 29;
    if (text == "30") return 30;
    if (text == "32") return 32;
    return 0;
}

bool IsDevStateRequest(int id) { return id >= 29 && id <= 32 && DevStartStateId() != 0; }

CCamera* UseViewerCamera(CCamera* camera) {
    if (!g_pCameraMgr) return nullptr;
    CCamera* previous = g_pCameraMgr->GetCurrentCamera();
    g_pCameraMgr->ChangeCamera(camera);
    return previous;
}

void RestoreViewerCamera(const CCamera* viewerCamera, CCamera* previous) {
    // Cleanup may call this twice: by then the viewer camera is null and nothing changes. With no
    // previous camera, the manager is reset.
    if (!g_pCameraMgr || !viewerCamera || g_pCameraMgr->GetCurrentCamera() != viewerCamera) return;
    if (previous)
        g_pCameraMgr->ChangeCamera(previous);
    else
        g_pCameraMgr->Reset();
}
