#include "AvatarFixture.h"

#include "AvatarWriter.h"
#include "scene/Avatar.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"

namespace {

std::vector<FixtureEntry> AvatarWorldEntries(const std::vector<FixtureEntry>& extra) {
    std::vector<FixtureEntry> entries = extra;
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), PetPackFiles()})
        for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
    return entries;
}

}  // namespace

AvatarWorld::AvatarWorld(const std::vector<FixtureEntry>& extra, bool gl, uint32_t width, uint32_t height)
    : m_folder(AvatarWorldEntries(extra)), m_render(width, height, gl) {
    m_folder.Start();
    RememberStartFolder();
    SelectPack("Datas\\Avatar.bin");
}

AvatarWorld::~AvatarWorld() {
    m_scene.ClearScene();
    ResetPack();
}

void AvatarWorld::Frame(uint32_t ms) {
    m_clock.Step(ms);
    m_scene.Update();
}

CAvatar* MakeDemoAvatar(bool male) {
    SelectPack("Datas\\Avatar.bin");
    CHierarchyResource* skeleton = LoadAvatarSkeleton(male ? "male.hrc" : "female.hrc");
    CAvatar* avatar = CreateAvatar(skeleton);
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
