// Bone hierarchies (".hrc"): read, copied, posed and walked.
#include <memory>

#include "FuzzTarget.h"
#include "ModelWriter.h"
#include "SceneFixture.h"
#include "system/HierarchyResource.h"
#include "system/RuntimeLog.h"

namespace {

// Parses the input as a bone hierarchy, then poses it under a moved parent, saves and resets the
// pose, looks bones up by name and poses a copy. A CVogException from Parse is a normal refusal
// and ends the run; other exceptions are not caught. Bone 0 is asked for only if there is one.
void FuzzHierarchyRun(const uint8_t* data, size_t size) {
    CHierarchyResource hierarchy;
    try {
        hierarchy.Parse(data, uint32_t(size), 0, 0);
    } catch (const CVogException&) {
        return;
    }
    hierarchy.Finish();
    const plat::D3DXMATRIX parent = Translation(1, 2, 3);
    hierarchy.UpdateBones(&parent);
    hierarchy.SnapshotPose();
    hierarchy.ResetPose(nullptr);
    if (hierarchy.GetBoneCount() > 0) hierarchy.FindBone(hierarchy.GetBone(0).m_szName);
    hierarchy.FindBone("Bone1");
    std::unique_ptr<IResource> copy(hierarchy.Acquire());
    static_cast<CHierarchyResource*>(copy.get())->UpdateBones(&parent);
}

FuzzSeeds FuzzHierarchySeeds() {
    std::vector<HrcBone> tree = ChainSkeleton(4);
    // Bone 2 becomes the sibling of bone 1 and keeps bone 3 as child, giving the walk a branch.
    tree[1].firstChild = 0;
    tree[1].nextSibling = 2;
    tree[2].firstChild = 3;
    return {WriteHierarchyFile(ChainSkeleton(3)), WriteHierarchyFile(tree), WriteHierarchyFile({})};
}

LUMEN_FUZZ_TARGET(FuzzHierarchyRun, FuzzHierarchySeeds);

}  // namespace
