/*
 * Tests the lifetime of the skeletons shared by the avatar views: creation fills the slots once,
 * release empties them, and a failed load leaves nothing behind. Each test starts an archive of
 * small chain skeletons and a resource manager, whose hierarchy count shows what is still loaded.
 */
#include "2DControl/CtlAvtShowSkeletons.h"

#include "system/HierarchyResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"

#include "ArchiveFixture.h"
#include "ModelWriter.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Passing a file name as leaveOut builds the same archive without that file, for the failure test.
std::vector<FixtureEntry> ShopSkeletons(const char* leaveOut = nullptr) {
    std::vector<FixtureEntry> entries;
    for (const char* name : {"wshop0002.hrc", "mshop0002.hrc", "wshop0001.hrc", "mshop0001.hrc", "mshop0003.hrc"})
        if (!leaveOut || std::string(name) != leaveOut)
            entries.push_back({std::string("Avatar/") + name, WriteHierarchyFile(ChainSkeleton(3))});
    return entries;
}

// The views share six skeletons: loaded once, given back at shut-down; the third pair loads one
// file for both genders.
TEST(AvtShowSkeletons, LoadedOnceAndGivenBackAtShutDown) {
    ArchiveFixture game(ShopSkeletons());
    game.Start();
    CResourceMgr resources;
    Ctl2D::CreateHierarchy();
    for (int32_t i = 0; i < Ctl2D::kShopSkeletons; ++i) ASSERT_NE(Ctl2D::GetShopHierarchy(i), nullptr) << i;
    EXPECT_NE(Ctl2D::GetShopHierarchy(4), Ctl2D::GetShopHierarchy(5));
    // Six slots stand over five loaded files: slots 4 and 5 are separate objects made from
    // mshop0003.hrc.
    EXPECT_EQ(resources.GetHierarchyCount(), 5);
    CHierarchyResource* first = Ctl2D::GetShopHierarchy(0);
    Ctl2D::CreateHierarchy();  // already there: nothing new
    EXPECT_EQ(Ctl2D::GetShopHierarchy(0), first);
    // Valid slots are 0 to 5; one past the end gives null.
    EXPECT_EQ(Ctl2D::GetShopHierarchy(6), nullptr);

    Ctl2D::ReleaseHierarchies();
    for (int32_t i = 0; i < Ctl2D::kShopSkeletons; ++i) EXPECT_EQ(Ctl2D::GetShopHierarchy(i), nullptr) << i;
    EXPECT_EQ(resources.GetHierarchyCount(), 0);
    Ctl2D::ReleaseHierarchies();  // twice is harmless
    ResetPack();
}

TEST(AvtShowSkeletons, AMissingSkeletonIsAFatalErrorAndNoneIsKept) {
    ArchiveFixture game(ShopSkeletons("mshop0001.hrc"));
    game.Start();
    CResourceMgr resources;
    {
        // The log lives in its own block so that it is destroyed before DefaultLog.xml is read
        // back.
        CRuntimeLog log;
        try {
            Ctl2D::CreateHierarchy();
            ADD_FAILURE() << "a missing skeleton went unnoticed";
        } catch (const CVogException& e) {
            EXPECT_STREQ(e.what(), "can't load mshop0001.hrc");
        }
    }
    // The other files were present in the archive, so a count of 0 shows that a failure part-way
    // keeps none of them.
    EXPECT_EQ(Ctl2D::GetShopHierarchy(0), nullptr);
    EXPECT_EQ(resources.GetHierarchyCount(), 0);
    EXPECT_NE(game.ReadFile("DefaultLog.xml").find("Ctl2D::CCtlAvtShow::CreateHierarchy"), std::string::npos);
    ResetPack();
}

}  // namespace
