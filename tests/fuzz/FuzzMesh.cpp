// Meshes (".msh") of the three kinds (skinned, rigid, octree): read, made ready for drawing and
// drawn on the null device with a skeleton, plainly and as a long note.
#include <memory>

#include "FuzzTarget.h"
#include "ModelWriter.h"
#include "SceneFixture.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/RuntimeLog.h"

namespace {

// Parses arbitrary bytes as a mesh and, if the parser accepts them, finishes the mesh, updates the
// skeleton's bones and draws it. The low bit of the first byte is the parse mode and the remaining
// bytes are the file. A CVogException from the parser is a normal end of the run; one thrown later
// is not caught here. The skeleton is a fixture held through FuzzKeep, the mesh is new each run.
const plat::D3DXMATRIX kFuzzMeshIdentity = IdentityMatrix();

struct FuzzMeshWorld {
    TestRenderSys render;
    std::unique_ptr<CHierarchyResource> skeleton = ParseResource<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(4)));
};

void FuzzMeshRun(const uint8_t* data, size_t size) {
    FuzzMeshWorld& world = FuzzKeep<FuzzMeshWorld>();
    FuzzInput in(data, size);
    const uint8_t mode = in.Byte() & 1;
    const std::string file = in.Rest();
    CMeshResource mesh;
    try {
        mesh.Parse(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), mode, 2.5f);
    } catch (const CVogException&) {
        return;
    }
    mesh.Finish();
    world.skeleton->UpdateBones(&kFuzzMeshIdentity);
    mesh.UpdateVisibility();
    mesh.Draw(world.skeleton.get());
    // The transparent parts are reached one at a time, so each gets its centre computed and its
    // own draw besides the draw of the whole mesh.
    for (uint32_t i = 0; i < mesh.GetTransparentCount(); ++i) {
        plat::D3DXVECTOR3 centre;
        mesh.GetTransparent(i)->GetCenter(&centre, world.skeleton.get());
        mesh.GetTransparent(i)->Draw(world.skeleton.get());
    }
}

FuzzSeeds FuzzMeshSeeds() {
    MshPart clear = TrianglePart(2);
    clear.materials[0].flags = 1;
    clear.materials[0].texture = "_TexAnimEx(fire)80_1.bmp";
    // The leading character is the mode byte: 0 for the first and last seeds, 1 for the one with
    // the flagged material.
    return {std::string(1, '\0') + WriteMeshFile({TrianglePart(1), SkinnedPart(4, 0.5f), OctreePart()}),
            std::string(1, '\1') + WriteMeshFile({clear}), std::string(1, '\0') + WriteMeshFile({SkinnedPart(6, 1)})};
}

void FuzzMeshSetup() { FuzzKeep<FuzzMeshWorld>(); }

LUMEN_FUZZ_TARGET(FuzzMeshRun, FuzzMeshSeeds, FuzzMeshSetup);

}  // namespace
