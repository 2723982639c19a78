// What the benchmarks of a screen with 3D figures share: the packs the figures are built from, and
// the frame's passes around the screen's own step.
#pragma once

#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "RoomFixture.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/MotionLib.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

// The avatar, motion, pet and companion packs. Without them (and a resource manager) every figure
// fails to build and the screen is measured empty.
inline std::vector<FixtureEntry> BenchFigureFiles() {
    std::vector<FixtureEntry> entries;
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), PetPackFiles(), CompanionPackFiles()})
        for (const auto& [name, bytes] : files) {
            // The session's pack has the login's shop skeletons already.
            if (name.find("shop000") != std::string::npos || name.find("SHOP000") != std::string::npos) continue;
            entries.push_back({name, bytes});
        }
    return entries;
}

// The frame's passes besides the screen's step, as the game manager runs them: the UI's update and
// 2D passes, the camera, and the scene's update and draw on the null device.
inline void BenchSceneAndUiFrame(UiSession& ui, CCameraMgr& cameras, CSceneMgr& scene) {
    ui.Frame();
    cameras.Update();
    scene.Update();
    CRenderSysD3D& sys = ui.Env().Sys();
    if (!sys.BeginScene()) return;
    sys.SetViewTransform(&cameras.GetView());
    sys.SetProjectionTransform(&cameras.GetProjection());
    scene.Render();
    sys.EndScene();
}

// What a room screen's benchmark runs in after its UI session: the managers its figures need, the
// motions loaded, and the own player seated alone in room 1.
struct BenchRoomWorld {
    CResourceMgr resources;
    CUserSettings settings;
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib motions;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;

    BenchRoomWorld() {
        cameras.Initialize();
        motions.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        room.roomNumber = 1;
        SeatOwnPlayerAlone(room, players, "舞者");
    }
};
