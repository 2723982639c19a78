// The demo folder's scenes, made in code with the scene writer: the stage of scene 1 (also the
// scene viewer's), the community hall (49), the own house with its garden pot (50) and a waiting
// room (52), each with its walk mask, lights and animated textures; the second love house's
// furniture (40); the plant icons; the developer layouts "Datas\UI\dbgmenu.xml" and "avatar.xml"
// with the avatar viewer's parts and dress list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AvatarWriter.h"
#include "platform/d3dx/D3DX.h"

// Archive entries (names below "Datas\").
std::vector<PackEntry> DemoScenePackFiles();
// Loose files of the game folder (Windows names relative to it): the viewer's "datas\dress.txt".
std::vector<PackEntry> DemoSceneLooseFiles();

// Where the demo stage and hall are seen from in the golden pictures and the viewer.
struct DemoView {
    float eye[3];
    float at[3];
};
DemoView DemoStageView();

// The first love house's task board object (scene 39's "pc"): its box, low and high corners.
struct DemoBox {
    plat::D3DXVECTOR3 low, high;
};
DemoBox DemoLoveHouseTaskBoard();
// The second love house's (scene 40) furniture in object order after its four pots.
struct DemoPiece {
    const char* name;
    DemoBox box;
};
std::vector<DemoPiece> DemoSecondLoveHouseFurniture();
// Its furniture packs (archive entries, also among DemoScenePackFiles).
std::vector<PackEntry> DemoSecondLoveHouseFiles();
DemoView DemoHallView();
