// The star agency's street as the demo folder packs it, read through the client's own loader and
// resource manager: every street scene with its objects and their motions, and the stars' wait
// motions on the stars' skeletons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AvatarWriter.h"
#include "DemoAgency.h"
#include "SceneWorld.h"
#include "scene/Scene.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"

namespace {

// Loads the agency's streets and the stars' motions from packed demo files and checks that the
// parts are there and fit together. The agency's and the companions' files are joined here into
// the one list both tests hand to their world. That world is created first and outlives the scenes
// and resources, which are loaded while it stands.
std::vector<std::pair<std::string, std::string>> AgencyStreetFiles() {
    std::vector<std::pair<std::string, std::string>> files = DemoAgencyPackFiles();
    for (auto& file : CompanionPackFiles()) files.push_back(std::move(file));
    return files;
}

TEST(AgencyStreetObjects, EveryStreetLoadsItsModelAndItsMovingObjects) {
    DemoSceneWorld world(false, 800, 600, AgencyStreetFiles());
    struct Street {
        int32_t id, objects;
    };
    for (const Street& street : {Street{55, 2}, Street{56, 3}, Street{57, 5}, Street{58, 3}, Street{59, 3}}) {
        SCOPED_TRACE(street.id);
        // Dropped at the end of each turn, so two streets are not loaded at once.
        auto scene = std::make_unique<CScene>(street.id);
        ASSERT_NE(scene->GetRootNode(), nullptr);
        ASSERT_EQ(scene->GetObjectCount(), street.objects);
        for (int32_t i = 0; i < street.objects; ++i) {
            const SceneObject* object = scene->GetObject(i);
            ASSERT_NE(object, nullptr) << i;
            EXPECT_NE(object->mesh, nullptr) << i;
            EXPECT_NE(object->hierarchy, nullptr) << i;
            EXPECT_NE(object->motion, nullptr) << i;
            // A failed EXPECT_NE does not stop the test, so the duration needs its own guard
            // against null.
            if (object->motion) {
                EXPECT_GT(object->motion->GetDuration(), 0.0f) << i;
            }
        }
        for (int k = 0; k < 5; ++k) {
            world.Frame(20);
            scene->Update();
        }
    }
}

TEST(AgencyStreetObjects, TheStarsWaitMotionsFitTheStarSkeletons) {
    DemoSceneWorld world(false, 800, 600, AgencyStreetFiles());
    ASSERT_NE(g_pResourceMgr, nullptr);
    struct Wait {
        const char* motion;
        const char* skeleton;
    };
    for (const Wait& wait : {Wait{"mingxing01_m_wait.mot", "male.hrc"}, Wait{"mingxing02_w_wait.mot", "female.hrc"}}) {
        SCOPED_TRACE(wait.motion);
        // The selected pack decides where the next lookup reads, so skeleton and motion each need
        // their own SelectPack.
        SelectPack("Datas\\DodozStarAvatar.bin");
        CHierarchyResource* skeleton = g_pResourceMgr->GetHierarchy(wait.skeleton);
        SelectPack("Datas\\DodozStarMotion.bin");
        CMotionResource* motion = g_pResourceMgr->GetMotion(wait.motion);
        // Stands before the assertions: a failed ASSERT returns at once and would leave the motion
        // pack selected for later tests.
        ResetPack();
        ASSERT_NE(skeleton, nullptr);
        ASSERT_NE(motion, nullptr);
        // A motion carries one track for each bone, so a differing count means it was made for
        // another skeleton.
        EXPECT_EQ(motion->GetTrackCount(), skeleton->GetBoneCount());
        EXPECT_GT(motion->GetDuration(), 0.0f);
        g_pResourceMgr->Release(motion);
        g_pResourceMgr->Release(skeleton);
    }
}

}  // namespace
