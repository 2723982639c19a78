// Motions (".mot"): read, then applied to a skeleton at times before, inside and past the motion,
// plain and mirrored, with and without blending.
#include <memory>

#include "FuzzTarget.h"
#include "ModelWriter.h"
#include "SceneFixture.h"
#include "system/HierarchyResource.h"
#include "system/MotionResource.h"
#include "system/RuntimeLog.h"

namespace {

// Parses arbitrary bytes as a motion and poses a fixture skeleton with it at five times, twice at
// each. The whole input is the file, with no leading choice byte. A CVogException from the parser
// ends the run quietly, and bones are updated once, after the last pose.
const plat::D3DXMATRIX kFuzzMotionIdentity = IdentityMatrix();

struct FuzzMotionSkeleton {
    std::unique_ptr<CHierarchyResource> hierarchy = ParseResource<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(5)));
};

void FuzzMotionRun(const uint8_t* data, size_t size) {
    CHierarchyResource& skeleton = *FuzzKeep<FuzzMotionSkeleton>().hierarchy;
    CMotionResource motion;
    try {
        motion.Parse(data, uint32_t(size), 0, 0);
    } catch (const CVogException&) {
        return;
    }
    motion.Finish();
    const float duration = motion.GetDuration();
    // A duration of 10 gives -1, 0, 3.33, 10 and 17. A duration of 0 makes the middle three times
    // coincide at 0.
    for (float time : {-1.0f, 0.0f, duration / 3, duration, duration + 7}) {
        motion.Apply(time, 0, &skeleton, 0);
        motion.Apply(time, 0.5f, &skeleton, 1);
    }
    skeleton.UpdateBones(&kFuzzMotionIdentity);
}

FuzzSeeds FuzzMotionSeeds() {
    MotTrack keys, matrices;
    keys.bone = 1;
    keys.rotations = {{plat::D3DXQUATERNION(0, 0, 0, 1), 0}, {plat::D3DXQUATERNION(0, 0.7071f, 0, 0.7071f), 10}};
    keys.scales = {{plat::D3DXVECTOR3(1, 1, 1), 0}};
    keys.translations = {{plat::D3DXVECTOR3(1, 2, 3), 0}, {plat::D3DXVECTOR3(4, 2, 3), 5}};
    // One track holds separate rotation, scale and translation keys, the other whole matrices, so
    // one file carries both forms.
    matrices.bone = 3;
    matrices.matrices = {{IdentityMatrix(), 0}, {Translation(0, 1, 0), 8}};
    MotTrack stray = keys;
    // Bone 40 lies far beyond the chain built with ChainSkeleton(5), so this track has no bone to
    // move.
    stray.bone = 40;
    return {WriteMotionFile({keys, matrices}, 10), WriteMotionFile({stray}, 0), WriteMotionFile({}, 3)};
}

void FuzzMotionSetup() { FuzzKeep<FuzzMotionSkeleton>(); }

LUMEN_FUZZ_TARGET(FuzzMotionRun, FuzzMotionSeeds, FuzzMotionSetup);

}  // namespace
