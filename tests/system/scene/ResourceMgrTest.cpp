/*
 * Exercises the cache that hands out meshes, motions and hierarchies by name from the selected
 * pack. Most tests write files into an archive fixture, start it, select the Avatar pack and then
 * ask the manager for names relative to that pack. The selected pack and the resource folder are
 * kept outside the manager, so a test that selects a pack in the main thread also resets it at the
 * end. Meshes and motions are counted references to give back, while repeated hierarchy requests
 * and long notes give objects the caller may have to delete.
 */
#include "system/Resource.h"

#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

#include "ArchiveFixture.h"
#include "ModelWriter.h"
#include "PictureWriter.h"
#include "system/TextureMgr.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace plat;

namespace {

std::string Mesh() { return WriteMeshFile({TrianglePart(5)}); }

// Each test calls Open before it uses mgr, since game is null until then and names are looked up
// in the selected pack.
class ResourceMgrTest : public ::testing::Test {
protected:
    void Open(std::vector<FixtureEntry> entries) {
        game = std::make_unique<ArchiveFixture>(entries);
        game->Start();
        SelectPack("Datas\\Avatar.bin");
    }
    // The cache is emptied while the archive still exists, and the pack is reset so that the next
    // test does not inherit it.
    void TearDown() override {
        mgr.ReleaseAll();
        ResetPack();
    }

    // Declared before mgr, so the manager is destroyed first.
    std::unique_ptr<ArchiveFixture> game;
    CResourceMgr mgr;
};

TEST_F(ResourceMgrTest, MeshesAndMotionsAreSharedAndDeletedWithTheLastReference) {
    Open({{"Avatar/a.msh", Mesh()}, {"Avatar/walk.mot", WriteMotionFile({}, 10)}});
    CMeshResource* first = mgr.GetMesh("a.msh");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nRefCount, 1);
    // The same name gives the same pointer and raises the count from 1 to 2, so every successful
    // GetMesh needs its own Release.
    EXPECT_EQ(mgr.GetMesh("a.msh"), first);
    EXPECT_EQ(first->m_nRefCount, 2);
    EXPECT_EQ(mgr.GetMeshCount(), 1);
    CMotionResource* motion = mgr.GetMotion("walk.mot");
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->GetDuration(), 10);
    // A name without a folder part leaves the resource folder empty; "Models\\a.msh" in the
    // texture test sets it.
    EXPECT_EQ(GetResourceFolder(), "");

    // The first Release only lowers the count from 2 to 1, so mesh and motion both stay cached.
    // The second removes the mesh and leaves the motion as the one entry.
    mgr.Release(first);
    EXPECT_EQ(mgr.GetCacheSize(), 2u);
    mgr.Release(first);
    EXPECT_EQ(mgr.GetCacheSize(), 1u);
    EXPECT_EQ(mgr.GetMeshCount(), 0);
    mgr.Release(motion);
    EXPECT_EQ(mgr.GetMotionCount(), 0);
    EXPECT_EQ(mgr.GetCacheSize(), 0u);
}

TEST_F(ResourceMgrTest, HierarchyCallersAfterTheFirstGetPrivateCopies) {
    Open({{"Avatar/female.hrc", WriteHierarchyFile(ChainSkeleton(4))}});
    CHierarchyResource* cached = mgr.GetHierarchy("female.hrc");
    // Only the first call returns the cached object. This one gets a copy that the cache does not
    // count and the caller must delete.
    CHierarchyResource* copy = mgr.GetHierarchy("female.hrc");
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(cached, copy);
    EXPECT_EQ(copy->GetBoneCount(), 4u);
    EXPECT_STREQ(copy->GetBone(3).m_szName, "Bone3");
    EXPECT_EQ(mgr.GetHierarchyCount(), 1);
    delete copy;
}

TEST_F(ResourceMgrTest, AFailedNameIsTriedAgainAndPacksKeepSeparateEntries) {
    Open({{"Avatar/a.msh", Mesh()}, {"Pets/a.msh", Mesh()}});
    // A failed load returns null but still leaves an entry in the cache.
    EXPECT_EQ(mgr.GetMotion("late.mot"), nullptr);
    EXPECT_EQ(mgr.GetCacheSize(), 1u);  // remembered as failed
    // The file appears only after the first request failed, so the next one succeeds only if the
    // failed entry does not block a new load.
    game->WriteFile("DATAS/AVATAR/late.mot", WriteMotionFile({}, 3));
    CMotionResource* late = mgr.GetMotion("late.mot");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetDuration(), 3);

    CMeshResource* avatar = mgr.GetMesh("a.msh");
    // The pack is part of an entry's identity: the same name under Pets is loaded as a second mesh
    // instead of returning the Avatar one.
    SelectPack("Datas\\Pets.bin");
    CMeshResource* pet = mgr.GetMesh("a.msh");
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(pet, nullptr);
    EXPECT_NE(avatar, pet);
    EXPECT_EQ(mgr.GetMeshCount(), 2);
}

// Names from the data tables (the dress tables' model names) never open a file outside the pack.
TEST_F(ResourceMgrTest, NamesThatLeaveThePackAreRefused) {
    Open({{"Avatar/a.msh", Mesh()}});
    // This file really exists, so the null results below come from refusing the name and not from
    // a missing file.
    game->WriteFile("DATAS/outside.msh", Mesh());
    EXPECT_EQ(mgr.GetMesh("..\\outside.msh"), nullptr);
    EXPECT_EQ(mgr.GetMesh("\\DATAS\\outside.msh"), nullptr);
    EXPECT_EQ(mgr.GetMesh(""), nullptr);
    EXPECT_NE(mgr.GetMesh("a.msh"), nullptr);
}

TEST_F(ResourceMgrTest, LongNotesAreLoadedAfreshUnderTheirOwnName) {
    MshPart part = TrianglePart(0);
    // Three triangles over vertices 0 to 5; with the seven vertices below they match the 3 and the
    // 7 in the subset.
    part.indices = {0, 1, 2, 0, 2, 3, 3, 4, 5};
    part.vertexWords.clear();
    for (int v = 0; v < 7; ++v)
        for (float f : {0.0f, float(v), 0.0f}) part.vertexWords.push_back(FloatWord(f));
    part.subsets = {{0, 0, 3, 0, 7, {0}}};
    Open({{"Avatar/long.msh", WriteMeshFile({part})}});
    // The second request for the name does not share the first mesh, because the geometry depends
    // on the number passed in. Long notes are also left out of GetMeshCount.
    CMeshResource* a = mgr.LoadLongNote("long.msh", 10);
    CMeshResource* b = mgr.LoadLongNote("long.msh", 20);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(mgr.GetMeshCount(), 0);
    // The file holds 7 vertices; 10 adds 4 of them and 20 adds 8, giving 11 and 15.
    EXPECT_EQ(a->GetPart(0)->GetVertexCount(), 7u + 4);
    EXPECT_EQ(b->GetPart(0)->GetVertexCount(), 7u + 8);
    delete a;  // forgotten by the cache when b replaced it
}

TEST_F(ResourceMgrTest, RetargetMatricesMapOneBindPoseOntoAnother) {
    std::vector<HrcBone> pet = ChainSkeleton(30);
    // Gives the pet a bind pose that differs from the others, so that the mapping is not the
    // identity.
    for (HrcBone& bone : pet) bone.local = Translation(0, 2, 0);
    Open({{"Avatar/female.hrc", WriteHierarchyFile(ChainSkeleton(40))},
          {"Avatar/male.hrc", WriteHierarchyFile(ChainSkeleton(40))},
          {"petavatar/xiongmao_bone_3.hrc", WriteHierarchyFile(pet)}});
    mgr.InitBindPoses();
    EXPECT_EQ(mgr.GetBindPose(0).size(), 40u);
    EXPECT_EQ(mgr.GetBindPose(2).size(), 30u);
    EXPECT_TRUE(mgr.GetBindPose(3).empty());  // missing file
    // The result points into a buffer the manager owns, so the caller must not delete it. The
    // matrices are aligned to the buffer's end: 30 bones of 100 start at 70.
    const D3DXMATRIX* mapping = mgr.GetRetargetMatrices(0, 2);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping, mgr.GetMappingBuffer() + 70);  // the last 30 of 100
    // Target bone 5 sits at x = 1, source bone 5 at y = 2: the mapping moves one onto the other.
    EXPECT_NEAR(mapping[5]._41, 1, 1e-6);
    // The translation is target minus source: 1 - 0 in x and 0 - 2 in y.
    EXPECT_NEAR(mapping[5]._42, -2, 1e-6);
    // The first argument is the target and the second the source. Here 30 target bones cannot
    // cover 40 source bones, so the result is null, as it is for the empty pose 3 below.
    EXPECT_EQ(mgr.GetRetargetMatrices(2, 0), nullptr);  // fewer target bones than source bones
    EXPECT_EQ(mgr.GetRetargetMatrices(0, 3), nullptr);
    EXPECT_EQ(mgr.GetRetargetMatrices(0, 6), nullptr);
    EXPECT_EQ(mgr.GetHierarchyCount(), 3);
}

TEST_F(ResourceMgrTest, ADamagedFileIsRefusedWithALogEntryNamingIt) {
    std::string hrc = WriteHierarchyFile(ChainSkeleton(3));
    // Cutting off the last byte leaves a file that ends too early.
    hrc.resize(hrc.size() - 1);
    Open({{"Avatar/bad.hrc", hrc}});
    {
        // The log lives only in this block, so it is destroyed before DefaultLog.xml is read back.
        CRuntimeLog log;
        EXPECT_EQ(mgr.GetHierarchy("bad.hrc"), nullptr);
    }
    std::string text = game->ReadFile("DefaultLog.xml");
    EXPECT_NE(text.find("IResource::LoadFromFile"), std::string::npos);
    EXPECT_NE(text.find("bad.hrc"), std::string::npos);
}

}  // namespace

namespace {

TEST(ResourceMgrThreads, LoaderThreadsShareOneCachedMesh) {
    ArchiveFixture game({{"Avatar/a.msh", WriteMeshFile({TrianglePart(5)})}});
    game.Start();
    CResourceMgr mgr;
    std::vector<CMeshResource*> got(4, nullptr);
    std::vector<std::thread> threads;
    // t is captured by value and each thread writes only its own slot, so the vector needs no
    // lock; it is read after the joins.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Every loader thread selects the pack for itself before asking for a name.
            SelectPack("Datas\\Avatar.bin");
            got[t] = mgr.GetMesh("a.msh");
        });
    for (auto& thread : threads) thread.join();
    ASSERT_NE(got[0], nullptr);
    for (CMeshResource* mesh : got) EXPECT_EQ(mesh, got[0]);
    // Four requests made one entry with four references, so it takes four releases to empty the
    // cache.
    EXPECT_EQ(got[0]->m_nRefCount, 4);
    EXPECT_EQ(mgr.GetMeshCount(), 1);
    for (CMeshResource* mesh : got) mgr.Release(mesh);
    EXPECT_EQ(mgr.GetCacheSize(), 0u);
}

}  // namespace

namespace {

TEST(ResourceMgrTextures, MeshTexturesComeFromTheModelsFolder) {
    // Declared first and so destroyed last, after the manager whose meshes hold textures.
    TestRenderSys render;
    MshPart part = TrianglePart(1);
    // The material names the picture without a folder; it is found because the mesh itself was
    // loaded from Models.
    part.materials[0].texture = "skin.bmp";
    ArchiveFixture game({{"Avatar/Models/a.msh", WriteMeshFile({part})},
                         {"Avatar/Models/skin.bmp", EncodeBmp(SolidPixels(8, 4, 0xFF00FF00), 8, 4, 24)}});
    game.Start();
    SelectPack("Datas\\Avatar.bin");
    CResourceMgr mgr;
    CMeshResource* mesh = mgr.GetMesh("Models\\a.msh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(GetResourceFolder(), "Models\\");
    uint32_t texture = mesh->GetSubset(0)->m_hTexture;
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(g_pTextureMgr->GetImageWidth(texture), 8u);
    int32_t before = g_pTextureMgr->GetCount();
    mgr.Release(mesh);  // the last reference: the texture goes with the mesh
    EXPECT_EQ(g_pTextureMgr->GetCount(), before - 1);
    // There is no fixture TearDown here, so the test resets the pack itself.
    ResetPack();
}

}  // namespace
