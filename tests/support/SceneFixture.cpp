/*
 * Builds the render system that 3D tests draw on, and small models whose geometry can be checked
 * by hand. TestRenderSys picks the back end before it initializes the render system and undoes
 * both at the end. The part builders fill MshPart and HrcBone records directly, and OctreePart
 * starts from TrianglePart and replaces its faces and subset.
 */
#include "SceneFixture.h"

#include "GlGolden.h"

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "system/RenderSysD3D.h"

TestRenderSys::TestRenderSys(uint32_t width, uint32_t height, bool gl) : m_nWidth(width), m_nHeight(height) {
    if (gl) m_pWindow = plat::CreateGlTestWindow(width, height, true);
    // Goes by the window rather than by `gl`, so a null window falls back to the null back end and
    // IsGl() reports false.
    plat::SetVideoBackend(m_pWindow ? plat::VideoBackend::Gl : plat::VideoBackend::Null);
    m_sys = std::make_unique<CRenderSysD3D>();
    m_sys->Initialize(m_pWindow, true, width, height);
}

TestRenderSys::~TestRenderSys() {
    // The render system goes first, while its back end and window still exist.
    m_sys->Release();
    m_sys.reset();
    plat::ClearVideoBackendOverride();
    if (m_pWindow) plat::DestroyGlTestWindow(m_pWindow);
}

std::vector<uint32_t> TestRenderSys::PresentAndRead() {
    m_sys->SwapBuffers();
    return ReadFrontBufferRgb(Device(), m_nWidth, m_nHeight);
}

plat::CD3DDevice* TestRenderSys::Device() { return m_sys->GetDevice(); }

uint32_t TestRenderSys::RenderState(uint32_t state) {
    uint32_t value = 0;
    Device()->GetRenderState(static_cast<plat::D3DRENDERSTATETYPE>(state), &value);
    return value;
}

plat::D3DXMATRIX Translation(float x, float y, float z) {
    plat::D3DXMATRIX m;
    plat::D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

plat::D3DXMATRIX IdentityMatrix() {
    plat::D3DXMATRIX m;
    plat::D3DXMatrixIdentity(&m);
    return m;
}

std::vector<HrcBone> ChainSkeleton(uint32_t count) {
    std::vector<HrcBone> bones(count);
    for (uint32_t k = 0; k < count; ++k) {
        bones[k].local = Translation(k == 0 ? 0.0f : 1.0f, 0, 0);
        // Zero ends the chain, as bone 0 is the root and nobody's child: three bones get 1, 2, 0.
        bones[k].firstChild = k + 1 < count ? k + 1 : 0;
        bones[k].name = "Bone" + std::to_string(k);
    }
    return bones;
}

MshPart TrianglePart(float z, float size) {
    MshPart part;
    part.indices = {0, 1, 2};
    for (float v : {0.0f, 0.0f, z, size, 0.0f, z, 0.0f, size, z}) part.vertexWords.push_back(FloatWord(v));
    part.materials.resize(1);
    part.subsets = {{0, 0, 1, 0, 3, {0}}};
    part.points = {plat::D3DXVECTOR3(0, 0, z)};
    part.boneCount = 1;
    return part;
}

MshPart SkinnedPart(uint32_t vertices, float weight) {
    MshPart part;
    part.kind = 0;
    part.fvf = 0x8 | 0x1000;  // XYZB2 | LASTBETA_UBYTE4
    part.stride = 20;
    part.influences = 2;
    for (uint32_t v = 0; v < vertices; ++v) {
        for (float f : {float(v % 2), float(v / 2), 0.0f, weight}) part.vertexWords.push_back(FloatWord(f));
        part.vertexWords.push_back(0x00000100u);  // slots 0 and 1
    }
    // Each vertex from the third on closes one triangle: five vertices give 0 1 2, 1 2 3 and 2 3
    // 4.
    for (uint32_t t = 0; t + 2 < vertices; ++t) part.indices.insert(part.indices.end(), {t, t + 1, t + 2});
    part.materials.resize(1);
    // With fewer than three vertices the unsigned subtraction would wrap, so the triangle count is
    // set to 0.
    part.subsets = {{0, 0, vertices >= 3 ? vertices - 2 : 0, 0, vertices, {0, 1}}};
    part.boneCount = 2;
    part.offsets = {IdentityMatrix(), IdentityMatrix()};
    part.boneToOffset = {0, 1};
    return part;
}

MshPart OctreePart() {
    MshPart part = TrianglePart(1);
    part.kind = 2;
    // The second face is the first in reverse order, so the two face opposite ways.
    part.indices = {0, 1, 2, 2, 1, 0};
    part.subsets = {{0, 0, 2, 0, 3, {0}}};
    part.leafTriangles = {0, 1};
    MshOctreeNode root, leaf;
    root.children[0] = 1;
    leaf.leafCount = 2;
    part.nodes = {root, leaf};
    return part;
}
