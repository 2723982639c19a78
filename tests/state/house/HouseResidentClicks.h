// The love house's residents clicked where the player sees them: the demo bodies, motions,
// companions and scene 40 the house is drawn with, the screen point of a scene point through the
// frame's camera, and a click on a resident's body (the house opens that player's menu in its next
// step).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "DemoActors.h"
#include "DemoCohabitHouse.h"
#include "DemoScenes.h"
#include "UiSession.h"
#include "platform/d3d9/D3D9.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "system/CameraMgr.h"
#include "system/HierarchyResource.h"
#include "system/SceneMgr.h"

// The demo bodies, motions and companions, for residents with real avatars, and the furnished
// scene 40.
inline std::vector<FixtureEntry> ResidentAvatarFiles() {
    std::vector<FixtureEntry> entries;
    for (const auto& files :
         {AvatarPackFiles(), MotionPackFiles(), PetPackFiles(), CompanionPackFiles(), DemoSecondLoveHouseFiles()})
        for (const auto& [name, bytes] : files) {
            // The session's pack has the login's shop skeletons already.
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.rfind("avatar\\", 0) == 0 && lower.find("shop000") != std::string::npos) continue;
            entries.push_back({name, bytes});
        }
    // The demo's poses for the sofa and bed places, among its other motions.
    std::set<std::string> named;
    for (const FixtureEntry& entry : entries) named.insert(entry.name);
    for (auto& [name, bytes] : DemoActorMotionFiles())
        if (named.insert(name).second) entries.push_back({name, bytes});
    return entries;
}

// Where a point of the scene shows on the 800 x 600 screen through this frame's camera; false
// when it is behind the camera.
inline bool ResidentScreenOf(const plat::D3DXVECTOR3& at, int* x, int* y) {
    plat::D3DXVECTOR3 clip;
    plat::D3DXVec3TransformCoord(&clip, &at, &g_pCameraMgr->GetViewProjection());
    *x = static_cast<int>(std::lround((clip.x + 1) * 400));
    *y = static_cast<int>(std::lround((1 - clip.y) * 300));
    return clip.z > 0 && clip.z < 1;
}

// The point of a grid around (cx, cy), `reach` pixels each way in steps of `step`, nearest to it
// for which `hits` holds; false when none does.
template <typename Hits>
bool NearestScreenPoint(int cx, int cy, int reach, int step, Hits hits, int* x, int* y) {
    long best = -1;
    for (int py = std::max(0, cy - reach); py < std::min(600, cy + reach); py += step)
        for (int px = std::max(0, cx - reach); px < std::min(800, cx + reach); px += step) {
            const long d = long(px - cx) * (px - cx) + long(py - cy) * (py - cy);
            if ((best < 0 || d < best) && hits(px, py)) {
                best = d;
                *x = px;
                *y = py;
            }
        }
    return best >= 0;
}

// A point of the screen that picks the resident's body, searched on a grid around its chest as the
// frame's camera shows it: the hit nearest the chest. False when none does.
inline bool ResidentPoint(CAvatarActor& actor, int* x, int* y) {
    CAvatar* body = actor.GetAvatar();
    BoneRecord* chest = body ? body->GetSkeleton()->FindBone("Bip01_Spine1") : nullptr;
    int cx = 0, cy = 0;
    if (!chest ||
        !ResidentScreenOf(plat::D3DXVECTOR3(chest->m_matWorld._41, chest->m_matWorld._42, chest->m_matWorld._43), &cx, &cy))
        return false;
    return NearestScreenPoint(cx, cy, 120, 6, [body](int px, int py) { return body->HitTest(px, py); }, x, y);
}

// A left click on a resident's body, then the frame in which the house reads the clicked residents.
// The frame before it moves the scene as the main loop does, so that the bodies stand where they
// are drawn.
inline bool ClickResident(UiSession& ui, CAvatarActor& actor) {
    ui.Frame();  // the camera follows the own resident from her first frame
    if (g_pSceneMgr) g_pSceneMgr->Update();
    int x = 0, y = 0;
    if (!ResidentPoint(actor, &x, &y)) {
        ADD_FAILURE() << "the resident " << actor.name << " is not on the screen";
        return false;
    }
    if (!ui.ClickAt(x, y)) return false;
    ui.Frame();
    return true;
}
