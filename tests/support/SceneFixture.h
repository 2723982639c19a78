// Fixtures of the 3D tests: a render system on a chosen back end, and small models built in
// code with the project's writers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ModelWriter.h"
#include "platform/d3dx/D3DX.h"

namespace plat {
class CD3DDevice;
}
class CRenderSysD3D;

// A render system (null back end unless `gl`, then in an offscreen window) of the given size,
// torn down at the end.
class TestRenderSys {
public:
    explicit TestRenderSys(uint32_t width = 800, uint32_t height = 600, bool gl = false);
    ~TestRenderSys();
    TestRenderSys(const TestRenderSys&) = delete;
    TestRenderSys& operator=(const TestRenderSys&) = delete;
    CRenderSysD3D& Sys() { return *m_sys; }
    plat::CD3DDevice* Device();
    uint32_t RenderState(uint32_t state);
    bool IsGl() const { return m_pWindow != nullptr; }
    // Presents the frame and reads it back as 0xRRGGBB rows (GL only).
    std::vector<uint32_t> PresentAndRead();

private:
    std::unique_ptr<CRenderSysD3D> m_sys;
    void* m_pWindow = nullptr;
    uint32_t m_nWidth, m_nHeight;
};

// A resource parsed from file bytes and finished, as the resource manager loads it; throws
// CVogException when the bytes are refused.
template <class T>
std::unique_ptr<T> ParseResource(const std::string& bytes, uint8_t mode = 0, float parameter = 0) {
    auto resource = std::make_unique<T>();
    resource->Parse(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), mode,
                    parameter);
    resource->Finish();
    return resource;
}

plat::D3DXMATRIX Translation(float x, float y, float z);
plat::D3DXMATRIX IdentityMatrix();

// A chain of `count` bones, each a child of the one before, each moved by (1, 0, 0) from its
// parent; bone k is named "Bone<k>".
std::vector<HrcBone> ChainSkeleton(uint32_t count);

// One triangle (0,0,z) (1,0,z) (0,1,z)·size as a rigid part with one subset on bone 0.
MshPart TrianglePart(float z, float size = 1);

// A skinned part of `vertices` vertices in XYZB2 | LASTBETA_UBYTE4 (position, one weight, four
// bone indices) on a palette of two bones, drawn as a strip of triangles.
MshPart SkinnedPart(uint32_t vertices, float weight);
// An octree part: two faces of one triangle under a root with one leaf.
MshPart OctreePart();
