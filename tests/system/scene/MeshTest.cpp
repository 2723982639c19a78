/*
 * Checks how a mesh read from file bytes resolves textures, lists transparent materials, grows a
 * long note, blends skinned vertices, answers a pick and sets material states. A test that needs a
 * mesh describes a part in memory, writes it as a mesh file, parses it and compares the part data
 * or the device state. Drawing and picking place vertices through a hierarchy, so its bones are
 * updated first. The texture loader and the resource folder are global and have to be put back
 * after use.
 */
#include "system/MeshResource.h"

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DXMesh.h"
#include "system/HierarchyResource.h"
#include "system/MeshTextures.h"
#include "system/RenderSysD3D.h"

#include "ModelWriter.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace plat;

namespace {

std::unique_ptr<CMeshResource> ParseMesh(const std::string& bytes, uint8_t mode = 0, float parameter = 0) {
    return ParseResource<CMeshResource>(bytes, mode, parameter);
}

std::unique_ptr<CHierarchyResource> Skeleton(uint32_t bones) {
    return ParseResource<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(bones)));
}

// The offset counts bytes within a vertex: with a stride of 20, vertex 7 at offset 8 is read from
// byte 148. Copying the bytes avoids reading a float through an unaligned pointer. Nothing checks
// the range, so the vertex must be below the part's count.
float VertexFloat(const CMeshPart& part, uint32_t vertex, uint32_t byteOffset) {
    float value;
    std::memcpy(&value, part.m_vertexData.data() + vertex * part.m_nStride + byteOffset, 4);
    return value;
}

// The text in brackets becomes the list, the number behind it the interval, and the digit after
// the underscore the loop flag. The prefix matches in either case.
TEST(MeshTexAnimNames, ListIntervalAndLoop) {
    TexAnimName name;
    ASSERT_TRUE(ParseTexAnimName("_TexAnimEx(fire)80_1.bmp", &name));
    EXPECT_EQ(name.list, "fire");
    EXPECT_EQ(name.interval, 80);
    EXPECT_TRUE(name.loop);
    ASSERT_TRUE(ParseTexAnimName("_texanimex(wave)100_0.dds", &name));
    EXPECT_FALSE(name.loop);
    EXPECT_FALSE(ParseTexAnimName("_TexAnimEx(fire)80", &name));  // no terminator
    EXPECT_FALSE(ParseTexAnimName("_TexAnimEx fire 80_1.bmp", &name));
}

TEST(MeshMaterials, TexturesResolveAgainstTheModelsFolder) {
    std::vector<std::string> loaded, animations;
    // The first callback gets plain textures, the second animation lists. Both note paths in local
    // vectors captured by reference, so the loader must be reset before those go out of scope.
    SetMeshTextureLoader({[&](const std::string& path) {
                              loaded.push_back(path);
                              return 0u;
                          },
                          [&](const std::string& path, std::vector<uint32_t>* frames) {
                              animations.push_back(path);
                              frames->assign({0u, 0u});
                              return 0u;
                          }});
    MshPart part = TrianglePart(1);
    part.materials.resize(5);
    part.materials[0].texture = "skin.bmp";
    part.materials[1].texture = "_TexAnimEx(fire)80_1.bmp";
    // A name with a leading underscore that does not parse as an animation loads nothing, not even
    // as a plain texture, and neither does an empty name. That is why each callback sees a single
    // path.
    part.materials[2].texture = "_TexAnimEx(fire)80";
    part.materials[3].texture = "_other.bmp";
    part.materials[4].texture = "";
    // Set before parsing, because paths are put together while the mesh is read. The folder
    // carries its own trailing backslash, and the list name fire gets the ending .an.
    SetResourceFolder("Models\\Stage\\");
    auto mesh = ParseMesh(WriteMeshFile({part}));
    SetMeshTextureLoader({});
    SetResourceFolder("");
    EXPECT_EQ(loaded, std::vector<std::string>{"Models\\Stage\\skin.bmp"});
    EXPECT_EQ(animations, std::vector<std::string>{"Models\\Stage\\fire.an"});
    ASSERT_EQ(mesh->GetSubsetCount(), 5u);
    ASSERT_EQ(mesh->GetSubset(1)->m_texAnims.size(), 1u);
    EXPECT_EQ(mesh->GetSubset(1)->m_texAnims[0]->m_nInterval, 80);
    EXPECT_TRUE(mesh->GetSubset(1)->m_texAnims[0]->m_bLoop);
    EXPECT_TRUE(mesh->GetSubset(2)->m_texAnims.empty());
}

TEST(MeshMaterials, TransparentSubsetsAreListedOnce) {
    MshPart part = TrianglePart(1);
    part.indices = {0, 1, 2, 0, 2, 1, 1, 2, 0};
    part.materials.resize(3);
    part.materials[1].flags = MMF_ADDITIVE;
    part.materials[2].flags = MMF_TEXTRANSFORM;  // not a transparency bit
    // The leading numbers are material, first face, face count, first vertex and vertex count, so
    // the second entry draws face 1 with material 1.
    part.subsets = {{0, 0, 1, 0, 3, {0}}, {1, 1, 1, 0, 3, {0}}, {2, 2, 1, 0, 3, {0}}};
    part.points.resize(3);
    auto mesh = ParseMesh(WriteMeshFile({part, TrianglePart(2)}));
    ASSERT_EQ(mesh->GetTransparentCount(), 1u);
    // The transparent list has its own numbering: its entry 0 is subset 1 of the mesh.
    EXPECT_EQ(mesh->GetTransparent(0)->m_nSubset, 1u);
    EXPECT_EQ(mesh->GetTransparent(0)->GetFlags(), uint32_t(MMF_ADDITIVE));
    EXPECT_EQ(mesh->GetSubsetCount(), 4u);
}

// The note is lengthened during parsing. Its last two vertices form the end edge: they move to z =
// 5, and each step appends a copy of the edge 5 further on, joined by two triangles. Two steps
// turn 7 vertices into 11 and 9 indices into 9 + 2 * 6 = 21.
TEST(MeshLongNote, TwelveUnitsAddTwoSteps) {
    MshPart part;
    part.stride = 20;  // position, then two more floats
    part.indices = {0, 1, 2, 1, 3, 2, 2, 3, 4};
    // x holds the vertex number, so a copied vertex still tells where it came from. The third and
    // fifth floats are rewritten along the end edge, hence the checks at offsets 8 and 16.
    for (int v = 0; v < 7; ++v)
        for (float f : {float(v), 1.0f, 0.0f, 7.0f, 0.5f}) part.vertexWords.push_back(FloatWord(f));
    part.materials.resize(1);
    part.subsets = {{0, 0, 1, 0, 3, {0}}, {0, 1, 2, 0, 7, {0}}};
    part.points.resize(2);
    auto mesh = ParseMesh(WriteMeshFile({part}), 1, 12);
    const CMeshPart& p = *mesh->GetPart(0);
    ASSERT_EQ(p.GetVertexCount(), 11u);
    ASSERT_EQ(p.GetIndexCount(), 21u);
    // The first six indices join edge 5-6 to 7-8. The next six are the same plus 2 and join 7-8 to
    // 9-10.
    const uint32_t groups[] = {6, 5, 7, 7, 8, 6, 8, 7, 9, 9, 10, 8};
    for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(p.GetIndex(9 + k), groups[k]) << k;
    const float z[] = {5, 5, 10, 10, 15, 15};
    for (uint32_t k = 5; k <= 10; ++k) {
        EXPECT_EQ(VertexFloat(p, k, 8), z[k - 5]) << k;
        EXPECT_FLOAT_EQ(VertexFloat(p, k, 16), 1 - z[k - 5] * 0.03205128f) << k;
    }
    EXPECT_EQ(VertexFloat(p, 7, 0), 5);  // a copy of vertex 5
    EXPECT_EQ(VertexFloat(p, 8, 0), 6);  // a copy of vertex 6
    EXPECT_EQ(p.m_subsets[1].m_nFaceCount, 6u);
    EXPECT_EQ(p.m_subsets[1].m_nVertexCount, 11u);
    EXPECT_EQ(p.m_subsets[0].m_nFaceCount, 1u);
}

class MeshOnDevice : public ::testing::Test {
protected:
    // Built before a test body runs, so meshes parsed there find a device.
    TestRenderSys render;
};

TEST_F(MeshOnDevice, SkinnedVerticesAreBlendedByTheirBones) {
    auto mesh = ParseMesh(WriteMeshFile({SkinnedPart(4, 0.25f)}));
    auto hierarchy = Skeleton(2);
    // The local matrix has to be in place before UpdateBones, which derives the world matrices
    // from it.
    hierarchy->GetBone(1).m_matLocal = Translation(0, 20, 0);
    D3DXMATRIX root = Translation(10, 0, 0);
    hierarchy->UpdateBones(&root);  // bone 0 at (10, 0, 0), bone 1 at (10, 20, 0)
    auto* part = static_cast<CSkinnedMeshPart*>(mesh->GetPart(0));
    DeviceStats before = render.Device()->GetStats();
    mesh->Draw(hierarchy.get());
    EXPECT_EQ(render.Device()->GetStats().drawCalls, before.drawCalls + 1);
    ASSERT_EQ(part->GetBlendedStride(), 12u);
    const std::vector<uint8_t>& blended = part->GetBlendedVertices();
    float v3[3];
    std::memcpy(v3, blended.data() + 3 * 12, 12);  // vertex 3 = (1, 1, 0)
    // Both bones shift x by 10, so the weights do not matter there. In y, bone 0 gives 1 and bone
    // 1 gives 21, so the blend is 0.25 * 1 + 0.75 * 21 = 16.
    EXPECT_NEAR(v3[0], 11, 1e-5);
    EXPECT_NEAR(v3[1], 1 + 0.75f * 20, 1e-5);
    EXPECT_NEAR(v3[2], 0, 1e-6);
    // The palette still reaches the device, and blending ends after the part.
    D3DXMATRIX slot1;
    render.Device()->GetTransform(D3DTS_WORLDMATRIX(1), &slot1);
    EXPECT_EQ(slot1._42, 20);
    EXPECT_EQ(render.RenderState(D3DRS_VERTEXBLEND), uint32_t(D3DVBF_DISABLE));
    EXPECT_EQ(render.RenderState(D3DRS_INDEXEDVERTEXBLENDENABLE), 0u);
}

// Blending gives exactly the floats of the library's transforms of each vertex by its slots
// (coordinates divided by w, normals without the translation), weighted and summed in order:
// pictures of avatars depend on every bit. The offsets include a projective one; the rest of
// the vertex is copied as it is.
TEST_F(MeshOnDevice, BlendedVerticesAreTheFloatsOfTheSlotsTransforms) {
    MshPart part = SkinnedPart(6, 0.25f);
    part.fvf |= 0x10 | 0x100;  // normals after the weights, then one pair of texture coordinates
    // Position 12 bytes, weight 4, slots 4, normal 12 and texture pair 8 make 40. Blending drops
    // the weight and the slots, which leaves the 32 expected below.
    part.stride = 40;
    part.vertexWords.clear();
    for (uint32_t v = 0; v < 6; ++v) {
        const float words[] = {0.1f + float(v % 2) * 1.3f, float(v / 2) * 1.7f, -0.3f * float(v), 0.15f + 0.13f * float(v)};
        for (float f : words) part.vertexWords.push_back(FloatWord(f));
        part.vertexWords.push_back(0x00000100u);  // slots 0 and 1
        for (float f : {0.6f, -0.8f + 0.01f * float(v), 0.1f * float(v)}) part.vertexWords.push_back(FloatWord(f));
        for (float f : {0.125f * float(v), 1 - 0.0625f * float(v)}) part.vertexWords.push_back(FloatWord(f));
    }
    D3DXMATRIX projective = IdentityMatrix();
    // These entries make w = 0.05 * x - 0.02 * z + 1.25, so vertex 0 with x = 0.1 gets w = 1.255.
    // With an affine offset w would stay 1 and a missing divide would go unnoticed.
    projective._14 = 0.05f;
    projective._34 = -0.02f;
    projective._44 = 1.25f;
    D3DXMATRIX turned;
    D3DXMatrixRotationYawPitchRoll(&turned, 0.7f, -0.3f, 1.1f);
    turned._41 = 3.5f;
    part.offsets = {turned, projective};
    auto mesh = ParseMesh(WriteMeshFile({part}));
    auto hierarchy = Skeleton(2);
    D3DXMatrixRotationZ(&hierarchy->GetBone(1).m_matLocal, 0.4f);
    hierarchy->GetBone(1).m_matLocal._42 = 20;
    D3DXMATRIX root;
    D3DXMatrixScaling(&root, 1.5f, 0.75f, 2);
    root._41 = 10;
    hierarchy->UpdateBones(&root);
    auto* skinned = static_cast<CSkinnedMeshPart*>(mesh->GetPart(0));
    mesh->Draw(hierarchy.get());
    // Vectors are rows, so the offset on the left acts first and the bone's world matrix second.
    const D3DXMATRIX slots[2] = {turned * hierarchy->GetBone(0).m_matWorld, projective * hierarchy->GetBone(1).m_matWorld};
    ASSERT_EQ(skinned->GetBlendedStride(), 32u);
    const std::vector<uint8_t>& blended = skinned->GetBlendedVertices();
    for (uint32_t v = 0; v < 6; ++v) {
        const float weight = 0.15f + 0.13f * float(v);
        D3DXVECTOR3 position(0.1f + float(v % 2) * 1.3f, float(v / 2) * 1.7f, -0.3f * float(v));
        D3DXVECTOR3 normal(0.6f, -0.8f + 0.01f * float(v), 0.1f * float(v));
        D3DXVECTOR3 expected[2] = {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0)}, p, n;
        const float weights[2] = {weight, 1 - weight};
        // Transform first, then weight, then add slot 0 before slot 1. Floats round at each step,
        // so another order could change the last bit and fail the exact comparison. The normal is
        // not brought back to unit length.
        for (uint32_t k = 0; k < 2; ++k) {
            D3DXVec3TransformCoord(&p, &position, &slots[k]);
            D3DXVec3TransformNormal(&n, &normal, &slots[k]);
            expected[0] = expected[0] + p * weights[k];
            expected[1] = expected[1] + n * weights[k];
        }
        float got[8];
        std::memcpy(got, blended.data() + v * 32, 32);
        const float want[8] = {expected[0].x, expected[0].y, expected[0].z, expected[1].x, expected[1].y, expected[1].z,
                               0.125f * float(v), 1 - 0.0625f * float(v)};  // the texture coordinates as they are
        for (int c = 0; c < 8; ++c) EXPECT_EQ(got[c], want[c]) << "vertex " << v << " float " << c;
    }
}

TEST_F(MeshOnDevice, PickHitsTheTriangleUnderThePointOnly) {
    D3DXMATRIX view = IdentityMatrix(), projection;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 800.0f / 600.0f, 1, 100);
    render.Device()->SetTransform(D3DTS_VIEW, &view);
    render.Device()->SetTransform(D3DTS_PROJECTION, &projection);
    // A triangle from the middle of the screen to the lower right; screen y grows downwards.
    MshPart part = TrianglePart(5, 4);
    for (size_t k = 1; k < part.vertexWords.size(); k += 3) {
        float y;
        uint32_t word = part.vertexWords[k];
        std::memcpy(&y, &word, 4);
        part.vertexWords[k] = FloatWord(-y);
    }
    // Mirroring y reverses the winding, and the order 0, 2, 1 reverses it relative to 0, 1, 2.
    part.indices = {0, 2, 1};
    auto mesh = ParseMesh(WriteMeshFile({part}));
    auto hierarchy = Skeleton(1);
    D3DXMATRIX root = IdentityMatrix();
    hierarchy->UpdateBones(&root);
    // The middle of the screen is (400, 300) and the vertical field of view is 90 degrees, so 20
    // pixels right and down give a ray with x = 0.0667 and y = -0.0667 per unit of z. The two
    // misses lie left of the middle and above it.
    EXPECT_TRUE(mesh->Pick(420, 320, hierarchy.get(), nullptr));
    EXPECT_FALSE(mesh->Pick(380, 320, hierarchy.get(), nullptr));
    EXPECT_FALSE(mesh->Pick(420, 280, hierarchy.get(), nullptr));
    // Moving the bone moves what the ray can hit.
    D3DXMATRIX away = Translation(-100, 0, 0);
    hierarchy->UpdateBones(&away);
    EXPECT_FALSE(mesh->Pick(420, 320, hierarchy.get(), nullptr));
}

}  // namespace

namespace {

TEST(MeshMaterialStates, FlagsSetStageZeroAndPutItBack) {
    TestRenderSys render;
    CD3DDevice* device = render.Device();
    auto stage = [device](D3DTEXTURESTAGESTATETYPE type) {
        uint32_t value = 0;
        device->GetTextureStageState(0, type, &value);
        return value;
    };
    MeshMaterial material;
    material.m_nFlags = MMF_TEXTRANSFORM | MMF_FACTOR_ALPHA;
    material.m_fOffsetU = 0.25f;
    material.m_fOffsetV = 0.5f;
    material.m_nFactorAlpha = 0x80FFFFFF;
    material.m_material.Power = 7;
    ApplyMeshMaterial(material);
    D3DMATRIX texture;
    device->GetTransform(D3DTS_TEXTURE0, &texture);
    // Two texture coordinates are extended to (u, v, 1), so the shift sits in the third row of the
    // matrix, not the fourth.
    EXPECT_EQ(texture._31, 0.25f);
    EXPECT_EQ(texture._32, 0.5f);
    EXPECT_EQ(stage(D3DTSS_TEXTURETRANSFORMFLAGS), uint32_t(D3DTTFF_COUNT2));
    // The material has no blend flag; the factor alpha alone switches blending on, so that the
    // 0x80 in the texture factor takes effect.
    EXPECT_EQ(render.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(stage(D3DTSS_ALPHAARG2), uint32_t(D3DTA_TFACTOR));
    EXPECT_EQ(render.RenderState(D3DRS_TEXTUREFACTOR), 0x80FFFFFFu);
    D3DMATERIAL9 set;
    device->GetMaterial(&set);
    EXPECT_EQ(set.Power, 7);
    UndoMeshMaterial(material);
    EXPECT_EQ(stage(D3DTSS_TEXTURETRANSFORMFLAGS), uint32_t(D3DTTFF_DISABLE));
    EXPECT_EQ(render.RenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(stage(D3DTSS_ALPHAARG2), uint32_t(D3DTA_DIFFUSE));

    struct Case {
        uint32_t flag;
        uint32_t op, arg1, arg2, factor;
    } cases[] = {{MMF_FACTOR_ADDSMOOTH, D3DTOP_ADDSMOOTH, D3DTA_TFACTOR, D3DTA_TEXTURE, 0x11},
                 {MMF_FACTOR_MODULATE, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_TEXTURE, 0x22}};
    // Both tints go through the one texture factor, so both fields are filled with different
    // values: 0x11 or 0x22 on the device shows which was taken.
    material.m_nFactorAddSmooth = 0x11;
    material.m_nFactorModulate = 0x22;
    for (const Case& c : cases) {
        // The flags change only after the previous case was undone, so each apply and its undo see
        // the same flags.
        material.m_nFlags = c.flag;
        ApplyMeshMaterial(material);
        EXPECT_EQ(stage(D3DTSS_COLOROP), c.op) << c.flag;
        EXPECT_EQ(stage(D3DTSS_COLORARG1), c.arg1) << c.flag;
        EXPECT_EQ(stage(D3DTSS_COLORARG2), c.arg2) << c.flag;
        EXPECT_EQ(render.RenderState(D3DRS_TEXTUREFACTOR), c.factor) << c.flag;
        UndoMeshMaterial(material);
        EXPECT_EQ(stage(D3DTSS_COLOROP), uint32_t(D3DTOP_MODULATE)) << c.flag;
        EXPECT_EQ(stage(D3DTSS_COLORARG1), uint32_t(D3DTA_TEXTURE)) << c.flag;
        EXPECT_EQ(stage(D3DTSS_COLORARG2), uint32_t(D3DTA_DIFFUSE)) << c.flag;
    }
}

}  // namespace
