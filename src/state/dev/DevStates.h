// What the developer screens (the menu 29, the avatar viewer 30, the scene viewer 32; rows of the
// state table) share. Nothing in the game asks for them: LUMEN_DEV_STATE=29, 30 or 32 makes the
// client start in one instead of the login, and from there they reach each other without a link.
#pragma once

class CCamera;

// The id LUMEN_DEV_STATE names when it is one of the developer screens, else 0.
int DevStartStateId();
// A developer screen asked for while the client started in one.
bool IsDevStateRequest(int id);

// The viewers' own camera: made current (the one it replaces is returned), and on leaving the
// replaced one put back while the viewer's is still current.
CCamera* UseViewerCamera(CCamera* camera);
void RestoreViewerCamera(const CCamera* viewerCamera, CCamera* previous);
