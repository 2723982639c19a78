// A skinned model drawn on the OpenGL back end in an offscreen window and compared with its
// expected picture. Fails, never skips, when no GL context can be made.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/RenderSysD3D.h"

#include "ModelWriter.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace plat;

namespace {

constexpr uint32_t kSize = 64;
constexpr uint32_t kClear = 0x000080;

// The picture sampled at the centre of each 8 x 8 cell: '#' the model (white), '.' the clear colour.
std::string Sample(const std::vector<uint32_t>& pixels) {
    std::string picture;
    for (uint32_t row = 0; row < 8; ++row) {
        for (uint32_t column = 0; column < 8; ++column) {
            uint32_t p = pixels[(row * 8 + 4) * kSize + column * 8 + 4];
            picture += p == 0xFFFFFF ? '#' : p == kClear ? '.' : '?';
        }
        picture += '\n';
    }
    return picture;
}

TEST(SkinnedOnGl, BlendedStripLandsBetweenItsBones) {
    TestRenderSys render(kSize, kSize, true);
    ASSERT_TRUE(render.IsGl()) << GlWindowError();
    std::string bytes = WriteMeshFile({SkinnedPart(6, 0.5f)});  // a 1 x 2 strip from (0, 0) to (1, 2)
    CMeshResource mesh;
    mesh.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), 0, 0);
    mesh.Finish();
    std::string skeleton = WriteHierarchyFile(ChainSkeleton(2));
    CHierarchyResource hierarchy;
    hierarchy.Parse(reinterpret_cast<const uint8_t*>(skeleton.data()), static_cast<uint32_t>(skeleton.size()), 0, 0);
    hierarchy.GetBone(1).m_matLocal = Translation(2, 0, 0);
    D3DXMATRIX root = IdentityMatrix();
    hierarchy.UpdateBones(&root);  // half on bone 0, half on bone 1: the strip moves by 1 in x

    CD3DDevice* device = render.Device();
    D3DXMATRIX view = IdentityMatrix(), projection;
    D3DXMatrixOrthoLH(&projection, 4, 4, -1, 1);  // x and y from -2 to 2
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_TRUE(render.Sys().BeginScene());
    render.Sys().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | kClear, 1.0f, 0);
    mesh.Draw(&hierarchy);
    render.Sys().EndScene();
    std::vector<uint32_t> pixels = render.PresentAndRead();
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize);
    EXPECT_EQ(Sample(pixels),
              "......##\n"
              "......##\n"
              "......##\n"
              "......##\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n");
}

}  // namespace
