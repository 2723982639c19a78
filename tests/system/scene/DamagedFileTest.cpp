/*
 * Feeds damaged skeleton, motion and mesh files to their parsers and expects CVogException for
 * each. Good files come from small builders; a test then cuts them short, patches bytes, or
 * changes a field before writing. The final two tests take the opposite side: unusual octrees that
 * must be accepted and must still yield correct face counts once visibility is updated.
 */
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/RuntimeLog.h"

#include "ModelWriter.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs Parse and then Finish on a local resource, so an exception from either step counts as a
// refusal and nothing outlives the call.
template <class T>
void ParseBytes(const std::string& bytes, uint8_t mode = 0, float parameter = 0) {
    T resource;
    resource.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), mode,
                   parameter);
    resource.Finish();
}

// Writes the value with its lowest byte first, whatever the byte order of the machine.
void Patch32(std::string& bytes, size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(value >> (8 * k));
}

std::string Hrc() { return WriteHierarchyFile(ChainSkeleton(3)); }

// Two tracks, one with separate rotation, scale and translation keys and one with matrix keys, so
// that cuts fall inside both forms.
std::string Mot() {
    MotTrack keys, matrices;
    keys.bone = 1;
    keys.rotations = {{plat::D3DXQUATERNION(0, 0, 0, 1), 0}};
    keys.scales = {{plat::D3DXVECTOR3(1, 1, 1), 0}};
    keys.translations = {{plat::D3DXVECTOR3(1, 2, 3), 0}, {plat::D3DXVECTOR3(1, 2, 3), 5}};
    matrices.matrices = {{IdentityMatrix(), 0}};
    return WriteMotionFile({keys, matrices}, 5);
}

// One part of each sort, plain, skinned and octree, so the truncation test passes through the data
// of all three.
std::string Msh() { return WriteMeshFile({TrianglePart(1), SkinnedPart(4, 0.5f), OctreePart()}); }

TEST(DamagedFiles, EveryTruncationIsRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(const std::string&)> parse;
    } cases[] = {
        {"hrc", Hrc(), [](const std::string& b) { ParseBytes<CHierarchyResource>(b); }},
        {"mot", Mot(), [](const std::string& b) { ParseBytes<CMotionResource>(b); }},
        {"msh", Msh(), [](const std::string& b) { ParseBytes<CMeshResource>(b); }},
    };
    for (const Case& c : cases) {
        // The whole file must parse first; otherwise the refusals below would prove nothing about
        // the cuts.
        EXPECT_NO_THROW(c.parse(c.bytes)) << c.name;
        for (size_t length = 0; length < c.bytes.size(); ++length)
            EXPECT_THROW(c.parse(c.bytes.substr(0, length)), CVogException) << c.name << " cut at " << length;
    }
}

TEST(DamagedFiles, BadCountsLinksAndNamesAreRefused) {
    // Each entry spoils one thing in an otherwise good file, so a missing exception points to one
    // particular check.
    std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"hrc bone count", [] { std::string b = Hrc(); Patch32(b, 12, 0xFFFFFFFF); ParseBytes<CHierarchyResource>(b); }},
        {"hrc child out of range",
         [] {
             auto bones = ChainSkeleton(3);
             // Three bones have indices 0 to 2, so 3 is the first one outside.
             bones[2].firstChild = 3;
             ParseBytes<CHierarchyResource>(WriteHierarchyFile(bones));
         }},
        {"hrc links loop",
         [] {
             auto bones = ChainSkeleton(3);
             // Bone 1 is already the parent of bone 2. Both indices are in range, so a range check
             // alone would let through a tree whose walk does not end.
             bones[2].firstChild = 1;
             ParseBytes<CHierarchyResource>(WriteHierarchyFile(bones));
         }},
        {"hrc name unterminated",
         [] {
             std::string b = Hrc();
             // Overwrites the 28 name bytes, 84 bytes into the first bone record after the 16-byte
             // header, so that no terminating zero is left.
             std::memset(&b[16 + 84], 'A', 28);
             ParseBytes<CHierarchyResource>(b);
         }},
        {"mot track count", [] { std::string b = Mot(); Patch32(b, 12, 0x7FFFFFFF); ParseBytes<CMotionResource>(b); }},
        {"mot key count", [] { std::string b = Mot(); Patch32(b, 16 + 8, 0x10000000); ParseBytes<CMotionResource>(b); }},
        {"msh part count", [] { std::string b = Msh(); Patch32(b, 12, 0xFFFFFFFF); ParseBytes<CMeshResource>(b); }},
        {"msh index past the vertices",
         [] {
             MshPart p = TrianglePart(1);
             // The triangle uses vertices 0 to 2; index 3 is one past them.
             p.indices[2] = 3;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh subset faces past the indices",
         [] {
             MshPart p = TrianglePart(1);
             // Two faces need six indices, and the part has three.
             p.subsets[0].faceCount = 2;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh subset vertices past the block",
         [] {
             MshPart p = TrianglePart(1);
             // The count is unchanged, so moving the start by one pushes the end of the range past
             // the last vertex.
             p.subsets[0].firstVertex = 1;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh subset material",
         [] {
             MshPart p = TrianglePart(1);
             p.subsets[0].material = 1;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh unknown kind",
         [] {
             MshPart p = TrianglePart(1);
             p.kind = 3;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh palette bone",
         [] {
             MshPart p = SkinnedPart(4, 0.5f);
             p.subsets[0].palette[1] = 2;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh bone offset",
         [] {
             MshPart p = SkinnedPart(4, 0.5f);
             p.boneToOffset[1] = 2;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh octree child",
         [] {
             MshPart p = OctreePart();
             // The part has nodes 0 and 1, so child 2 does not exist.
             p.nodes[0].children[3] = 2;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh octree leaf range",
         [] {
             MshPart p = OctreePart();
             p.nodes[1].firstLeaf = 1;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh leaf triangle",
         [] {
             MshPart p = OctreePart();
             p.leafTriangles[1] = 2;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh octree with 32-bit indices",
         [] {
             MshPart p = OctreePart();
             // A part with an octree must use 16-bit indices; the same part is accepted when they
             // are.
             p.index16 = false;
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh texture name unterminated",
         [] {
             MshPart p = TrianglePart(1);
             p.materials[0].texture = std::string(100, 'a');
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
        {"msh subset block size",
         [] {
             std::string b = WriteMeshFile({TrianglePart(1)});
             // kind, influences, then the block size: 16 header + 12 + 6 + 8 + 36 + 24 + 4 + 408
             Patch32(b, 16 + 12 + 6 + 8 + 36 + 24 + 4 + 408 + 8, 25);
             ParseBytes<CMeshResource>(b);
         }},
        {"msh long note on a short part", [] { ParseBytes<CMeshResource>(WriteMeshFile({TrianglePart(1)}), 1, 10); }},
        {"msh skinned format without positions",
         [] {
             MshPart p = SkinnedPart(4, 0.5f);
             p.fvf = 0x4;  // pre-transformed
             ParseBytes<CMeshResource>(WriteMeshFile({p}));
         }},
    };
    for (auto& [name, parse] : cases) EXPECT_THROW(parse(), CVogException) << name;
}

TEST(DamagedFiles, OctreeLinksThatMeetAgainAreVisitedOnce) {
    MshPart p = OctreePart();
    MshOctreeNode other;
    other.children[0] = 1;
    other.children[1] = 0;  // back to the root
    // The root now leads to nodes 1 and 2, and node 2 leads to 1 again and back to 0. Without a
    // record of visited nodes the walk would not end, and the leaf's two triangles would be
    // counted twice, as 4.
    p.nodes[0].children[1] = 2;
    p.nodes.push_back(other);
    std::string bytes = WriteMeshFile({p});
    CMeshResource mesh;
    mesh.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), 0, 0);
    mesh.Finish();
    EXPECT_TRUE(mesh.UpdateVisibility());
    const CMeshPart& part = *mesh.GetPart(0);
    EXPECT_EQ(part.m_subsets[0].m_nFaceCount, 2u);  // each triangle once
    EXPECT_EQ(part.m_subsets[0].m_nFirstVertex, 0u);
    EXPECT_EQ(part.m_subsets[0].m_nVertexCount, 3u);
}

// A leaf may name a triangle that no subset draws, and a subset may have no triangle in any leaf:
// the first is passed over, the second draws nothing.
TEST(DamagedFiles, OctreeTrianglesOutsideEverySubsetAreSkipped) {
    MshPart p = OctreePart();
    // Subset 0 draws face 0 with vertices 0 to 2. The leaf also names triangle 1, which must not
    // be added to either subset's count, and the empty subset must end with zero faces and zero
    // vertices.
    p.subsets = {{0, 0, 1, 0, 3, {0}}, {0, 0, 0, 0, 0, {0}}};  // face 1 in no subset; subset 1 empty
    p.points.push_back(plat::D3DXVECTOR3(0, 0, 1));
    auto mesh = ParseResource<CMeshResource>(WriteMeshFile({p}));
    EXPECT_TRUE(mesh->UpdateVisibility());
    const CMeshPart& part = *mesh->GetPart(0);
    EXPECT_EQ(part.m_subsets[0].m_nFaceCount, 1u);
    EXPECT_EQ(part.m_subsets[1].m_nFaceCount, 0u);
    EXPECT_EQ(part.m_subsets[1].m_nVertexCount, 0u);
}

}  // namespace
