/*
 * Fills the tables that effect elements address by number and hands out definition slots by effect
 * id. LoadLists empties both tables, reads each list from the pack and passes its names in order
 * to LoadMesh or LoadTexture, which append one entry per name whatever comes of it. A name's place
 * in the list is therefore its index, and a failed load leaves an empty entry instead of shifting
 * later ones. Mesh entries hold references that ReleaseMeshes gives back.
 */
#include "scene/3DEftLib.h"

#include <cstdio>
#include <vector>

#include "platform/core/Path.h"
#include "platform/d3d9/D3D9Types.h"
#include "system/EntityNode.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/MemReader.h"
#include "system/PackFile.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

namespace {

// The second token of each line until a line of blanks or the end; empty lines are skipped.
std::vector<std::string> ReadEftListNames(const std::vector<uint8_t>& bytes) {
    // The copy takes the closing zero byte, so the caller's bytes stay as they are.
    std::vector<uint8_t> text(bytes);
    text.push_back(0);
    CMemReader reader;
    reader.Attach(text.data(), static_cast<uint32_t>(text.size()));
    std::vector<std::string> names;
    char line[CMemReader::LINE_SIZE];
    while (reader.ReadLine(line)) {
        char first[CMemReader::LINE_SIZE] = {}, second[CMemReader::LINE_SIZE] = {}, third[CMemReader::LINE_SIZE] = {};
        const int tokens = std::sscanf(line, "%259s %259s %259s", first, second, third);
        // A line of blanks gives EOF, which is below 1 too. A line such as "7 fire" has two tokens
        // and yields "fire".
        if (tokens < 1) break;
        // A line of one token names nothing; it keeps its place so later indices stay in order.
        names.push_back(tokens >= 2 ? second : "");
    }
    return names;
}

// A list name only ever names a file below the effect folder.
bool IsPlainEftName(const std::string& name) {
    return !name.empty() && plat::IsInsideFolder("Datas\\3DEft", "Datas\\3DEft\\" + name) && name.find(':') == std::string::npos &&
           name[0] != '\\' && name[0] != '/';
}

// One entry for a list, however many of its names were refused.
void LogRefusedEftNames(const char* list, int32_t refused) {
    if (refused != 0)
        LOG_WARNING("C3DEftLib::LoadLists",
                    std::string(list) + ": " + std::to_string(refused) + " names outside the effect folder skipped");
}

}  // namespace

C3DEftLib::C3DEftLib() = default;

// References are returned only while g_pResourceMgr is set, so the library has to go before the
// manager does.
C3DEftLib::~C3DEftLib() { ReleaseMeshes(); }

C3DEftDef* C3DEftLib::GetDef(int32_t id) const {
    if (id < 0 || id >= EFFECTS) return nullptr;
    return m_defs[id].get();
}

// The id must be 0 to 1111, since it indexes the array directly. A slot that exists comes back
// with its old content.
C3DEftDef& C3DEftLib::TakeDef(int32_t id) {
    std::unique_ptr<C3DEftDef>& slot = m_defs[id];
    if (!slot) slot = std::make_unique<C3DEftDef>();
    return *slot;
}

const C3DEftMesh* C3DEftLib::GetMesh(int32_t index) const {
    if (index < 0 || index >= GetMeshCount()) return nullptr;
    return &m_meshes[static_cast<size_t>(index)];
}

uint32_t C3DEftLib::GetTexture(int32_t index) const {
    if (index < 0 || index >= GetTextureCount()) return 0;
    return m_textures[static_cast<size_t>(index)];
}

plat::HRESULT C3DEftLib::LoadLists(plat::CD3DDevice*) {
    // Has to precede the clear: the entries are plain pointers, and clearing alone would drop them
    // without a release.
    ReleaseMeshes();
    m_meshes.clear();
    m_textures.clear();
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes("xmesh\\list.txt", bytes)) return plat::E_FAIL;
    int32_t refused = 0;
    for (const std::string& name : ReadEftListNames(bytes)) {
        if (GetMeshCount() >= MESHES) break;
        if (!LoadMesh(name)) ++refused;
    }
    LogRefusedEftNames("xmesh\\list.txt", refused);
    // A failure here leaves the meshes loaded and the texture table empty.
    if (!ReadPackFileBytes("generic\\list.txt", bytes)) return plat::E_FAIL;
    refused = 0;
    for (const std::string& name : ReadEftListNames(bytes)) {
        if (GetTextureCount() >= TEXTURES) break;
        if (!LoadTexture(name)) ++refused;
    }
    LogRefusedEftNames("generic\\list.txt", refused);
    return 0;
}

bool C3DEftLib::LoadMesh(const std::string& name) {
    C3DEftMesh entry;
    const bool plain = IsPlainEftName(name);
    if (g_pResourceMgr && plain) {
        const std::string base = "Datas\\3DEft\\" + name;
        entry.mesh = g_pResourceMgr->GetMesh(base + ".msh");
        entry.hierarchy = g_pResourceMgr->GetHierarchy(base + ".hrc");
        entry.motion = g_pResourceMgr->GetMotion(base + ".mot");
        if (entry.mesh && entry.hierarchy) entry.entity = CreateEntityNode(entry.mesh, entry.hierarchy, 0);
    }
    m_meshes.push_back(entry);
    // An empty name stands for a line of one token, so it takes its place without counting as
    // refused.
    return plain || name.empty();
}

bool C3DEftLib::LoadTexture(const std::string& name) {
    uint32_t handle = 0;
    const bool plain = IsPlainEftName(name);
    if (g_pTextureMgr && plain) {
        // The first extension that gives a handle wins, so a .dds hides a .tga of the same name;
        // if none does, 0 is stored.
        for (const char* extension : {".dds", ".tga", ".bmp", ".png"}) {
            handle = g_pTextureMgr->Load(name + extension, 1, true, false);
            if (handle != 0) break;
        }
    }
    m_textures.push_back(handle);
    return plain || name.empty();
}

void C3DEftLib::ReleaseMeshes() {
    // Also the entries that got a mesh without a skeleton (or the reverse): they hold references too.
    for (C3DEftMesh& entry : m_meshes) {
        if (g_pResourceMgr) {
            if (entry.hierarchy) g_pResourceMgr->Release(entry.hierarchy);
            if (entry.mesh) g_pResourceMgr->Release(entry.mesh);
            if (entry.motion) g_pResourceMgr->Release(entry.motion);
        }
        delete entry.entity;
        // Nulling the entry lets a second call pass over it; the table keeps its length until
        // LoadLists clears it.
        entry = C3DEftMesh{};
    }
}
