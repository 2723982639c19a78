/*
 * Sets up a game folder with generated packs, a renderer and a scene, and fills the client's dress
 * tables with demo data. AvatarWorld opens the archive and selects the avatar pack, which the demo
 * avatar and wings are then loaded from through the global resource manager. The dress tables are
 * global too, so DemoDressScope empties them on entry and on exit.
 */
#include "AvatarFixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "AvatarWriter.h"
#include "DemoDress.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "scene/CompanionDressTable.h"
#include "scene/DressTable.h"
#include "scene/StarDressTable.h"
#include "scene/Avatar.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "CallRef.h"

namespace {

std::vector<FixtureEntry> AvatarWorldEntries(const std::vector<FixtureEntry>& extra) {
    std::vector<FixtureEntry> entries = extra;
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), PetPackFiles(), CompanionPackFiles()})
        for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
    return entries;
}

}  // namespace

// The archive is written while the members are built and opened in the body. The start folder is
// recorded then, with the temporary folder current, before a pack is selected.
AvatarWorld::AvatarWorld(const std::vector<FixtureEntry>& extra, bool gl, uint32_t width, uint32_t height)
    : m_folder(AvatarWorldEntries(extra)), m_render(width, height, gl) {
    m_folder.Start();
    RememberStartFolder();
    SelectPack("Datas\\Avatar.bin");
}

AvatarWorld::~AvatarWorld() {
    // The scene is emptied here, while the resource manager, render system and archive are still
    // alive.
    m_scene.ClearScene();
    ResetPack();
}

void AvatarWorld::Frame(uint32_t ms) {
    // The clock moves first so that the update sees the new time.
    m_clock.Step(ms);
    m_scene.Update();
}

namespace {

// Splits on CR LF and skips empty lines: "a", CR LF, CR LF, "b" gives a and b. A last line without
// a line end is still passed on, and the step of 2 past the text then ends the loop.
void ForEachDemoLine(const std::string& text, CallRef<void(const std::string&)> take) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) take(text.substr(start, end - start));
        start = end + 2;
    }
}

void ClearDemoDress() {
    GetDressTable().Clear();
    GetPetDressTable().Clear();
    GetBabyDressTable().Clear();
    GetAngelDressTable().Clear();
    GetPetHeadOrnamentTable().Clear();
    GetStarDressCatalog().table.Clear();
    GetStarDressCatalog().maleParts.clear();
    GetStarDressCatalog().femaleParts.clear();
}

}  // namespace

DemoDressScope::DemoDressScope() {
    // Records left in the global tables by earlier code would otherwise mix with the demo ones.
    ClearDemoDress();
    for (const auto& [file, text] : DemoDressTables()) {
        ForEachDemoLine(text, [&, file = file](const std::string& line) {
            int32_t id = 0;
            if (file == "dress.txt") {
                ItemRecord record;
                if (ReadDressTableLine(line, id, record)) GetDressTable().Store(id, record);
            } else if (file == "DodozStar.txt") {
                GetStarDressCatalog().AddLine(line);
            } else if (file == "petheadear.txt") {
                PetHeadOrnament ornament;
                if (ReadPetHeadOrnamentLine(line, ornament)) GetPetHeadOrnamentTable().Store(ornament.key, ornament);
            } else {
                // The remaining files share one record format, and the file name picks the table:
                // pet, baby, or angel for whatever is left.
                const bool pet = file == "petdress.txt";
                CompanionRecord record;
                // This leaves the lambda, not the constructor, so a line that cannot be read is
                // dropped and the next one follows.
                if (!ReadCompanionLine(line, pet, id, record)) return;
                (pet ? GetPetDressTable() : file == "Baby\\babydress.txt" ? GetBabyDressTable() : GetAngelDressTable())
                    .Store(id, record);
            }
        });
    }
}

DemoDressScope::~DemoDressScope() { ClearDemoDress(); }

CAvatar* MakeDemoAvatar(bool male) {
    SelectPack("Datas\\Avatar.bin");
    CHierarchyResource* skeleton = LoadAvatarSkeleton(male ? "male.hrc" : "female.hrc");
    CAvatar* avatar = CreateAvatar(skeleton);
    // The reference taken by loading is given back whether or not an avatar came out, so the null
    // return below leaks nothing.
    if (skeleton) g_pResourceMgr->Release(skeleton);
    if (!avatar) return nullptr;
    for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) {
        CMeshResource* mesh = LoadPartMesh(AvatarPartFile(slot, male));
        avatar->SetPartPlain(slot, mesh, false);
        g_pResourceMgr->Release(mesh);
    }
    return avatar;
}

CAvatar* MakeDemoWings() {
    SelectPack("Datas\\Avatar.bin");
    CHierarchyResource* skeleton = LoadAvatarSkeleton("wings.hrc");
    CAvatar* wings = CreateAvatar(skeleton);
    if (skeleton) g_pResourceMgr->Release(skeleton);
    if (!wings) return nullptr;
    CMeshResource* mesh = LoadPartMesh("wings.msh");
    wings->SetPartPlain(0, mesh, false);
    g_pResourceMgr->Release(mesh);
    return wings;
}

// The room stores pointers into the caller's array, so the players must outlive its use of them.
// Prefix P and seat 3 give the name "P3"; the seat is one character, so names are digits only up
// to seat 9.
void SeatPlainPlayers(CRoomInfo& room, CPlayerInfo* players, int count, char prefix) {
    for (int i = 0; i < count; ++i) {
        CPlayerInfo& p = players[i];
        std::fill(std::begin(p.wornItems), std::end(p.wornItems), 2147483647);
        std::fill(std::begin(p.baseParts), std::end(p.baseParts), 2147483647);
        std::snprintf(p.name, sizeof p.name, "%c%c", prefix, static_cast<char>('0' + i));
        room.seatPlayers[i] = &p;
        room.seatStates[i] = 1;
    }
}
