// Six skinned avatars of 3,000 vertices each, animated and drawn every frame: frames per second
// on the null device (the CPU cost of animation and blending) and on the GL device offscreen.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "system/AnimPlayer.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/RenderSysD3D.h"

#include "ModelWriter.h"
#include "SceneFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace plat;

namespace {

// Poses and draws a row of avatars that share one mesh and one motion, while each has its own
// skeleton and so its own animation player. RunAvatars builds all of this before the loop; each
// frame then advances a player, updates that skeleton's bones and draws the mesh with them. The
// two benchmarks differ only in the device they ask for.
constexpr int kAvatars = 6;
constexpr uint32_t kVertices = 3000;
constexpr uint32_t kBones = 30;

// Every bone swings about z over a second, as a dance motion turns each joint.
std::string SwingMotion() {
    // Each bone's swing is shifted by one radian from its neighbour's, so the joints do not move
    // in step. The phase runs from 0 at key 0 to 6 at key 30, just short of a full turn (6.28), so
    // the last pose is close to the first.
    std::vector<MotTrack> tracks;
    for (uint32_t bone = 0; bone < kBones; ++bone) {
        MotTrack track;
        track.bone = bone;
        for (int key = 0; key <= 30; ++key) {
            float angle = 0.3f * std::sin(key * 0.2f + bone);
            track.rotations.push_back({D3DXQUATERNION(0, 0, std::sin(angle / 2), -std::cos(angle / 2)), float(key)});
            track.translations.push_back({D3DXVECTOR3(bone ? 0.1f : 0.0f, 0, 0), float(key)});
        }
        tracks.push_back(track);
    }
    return WriteMotionFile(tracks, 30);
}

void RunAvatars(benchmark::State& state, bool gl) {
    TestRenderSys render(800, 600, gl);
    if (gl && !render.IsGl()) {
        state.SkipWithError(("no GL window: " + GlWindowError()).c_str());
        return;
    }
    MshPart part = SkinnedPart(kVertices, 0.5f);
    part.boneCount = kBones;
    part.offsets.assign(kBones, IdentityMatrix());
    // Bone b uses offset b, and all offsets are identity. The palette entries below must stay
    // under kBones.
    part.boneToOffset.clear();
    for (uint32_t b = 0; b < kBones; ++b) part.boneToOffset.push_back(b);
    part.subsets[0].palette = {3, 17};
    auto mesh = ParseResource<CMeshResource>(WriteMeshFile({part}));
    auto motion = ParseResource<CMotionResource>(SwingMotion());
    std::vector<std::unique_ptr<CHierarchyResource>> skeletons;
    for (int a = 0; a < kAvatars; ++a) {
        skeletons.push_back(ParseResource<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(kBones))));
        // The player gets a raw pointer to the shared motion. The motion is declared before the
        // skeletons and is therefore destroyed after them.
        skeletons.back()->GetAnimPlayer()->Play(motion.get(), false, 0, 0, nullptr);
    }
    D3DXMATRIX view, projection;
    // The eye is about 61 units from its target, which shows roughly 33 units to either side,
    // enough for avatars placed at -20 to 20.
    D3DXVECTOR3 eye(0, 20, -60), at(0, 10, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 4.0f / 3, 1, 1000);
    render.Device()->SetTransform(D3DTS_VIEW, &view);
    render.Device()->SetTransform(D3DTS_PROJECTION, &projection);
    render.Device()->SetRenderState(D3DRS_LIGHTING, 0);
    for (auto _ : state) {
        if (!render.Sys().BeginScene()) continue;
        render.Sys().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        for (int a = 0; a < kAvatars; ++a) {
            D3DXMATRIX place = Translation(float(a * 8 - 20), 0, 0);
            // A fixed step keeps the animation work independent of the frame rate. The bones must
            // be updated after it and before Draw, or the mesh shows an older pose.
            skeletons[a]->GetAnimPlayer()->Advance(16);
            skeletons[a]->UpdateBones(&place);
            mesh->Draw(skeletons[a].get());
        }
        render.Sys().EndScene();
        render.Sys().SwapBuffers();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SixSkinnedAvatarsNull(benchmark::State& state) { RunAvatars(state, false); }
void BM_SixSkinnedAvatarsGl(benchmark::State& state) { RunAvatars(state, true); }

BENCHMARK(BM_SixSkinnedAvatarsNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixSkinnedAvatarsGl)->Unit(benchmark::kMillisecond);

}  // namespace
