// Clicking a character: a click over the drawn body of a posed, moving avatar reaches the actor's
// click listeners, a click just beside it does not, whatever the camera, facing and motion.
#include "scene/AvatarActor.h"

#include "platform/d3dx/D3DX.h"
#include "scene/Avatar.h"
#include "scene/IdBitSet.h"
#include "scene/MotionLib.h"
#include "system/Camera.h"
#include "system/HierarchyResource.h"

#include "ActorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using plat::D3DXVECTOR3;

namespace {

struct PickCamera {
    const char* name;
    D3DXVECTOR3 eye, at;
};

// The love house's camera looks down the room from its far end; the rooms' from the front.
const PickCamera kPickCameras[] = {
    {"love house", D3DXVECTOR3(0, 20, 200), D3DXVECTOR3(0, 65, -240)},
    {"own house", D3DXVECTOR3(0, 65, -240), D3DXVECTOR3(0, 20, 200)},
    {"front", D3DXVECTOR3(0, 60, -200), D3DXVECTOR3(0, 60, 0)},
};

class AvatarPickTest : public ::testing::Test {
protected:
    AvatarPickTest() { FillActorMask(mask, 1535 * 1199); }

    void Look(const PickCamera& camera) {
        CCamera& c = *world.cameras.GetDefaultCamera();
        world.cameras.ChangeCamera(&c);
        c.InitLookAt(camera.eye, camera.at);
        world.cameras.Update();
    }

    // Where a bone of the body shows on the 800 x 600 screen.
    static bool ScreenOfBone(CAvatar* body, const char* bone, int32_t* x, int32_t* y) {
        BoneRecord* record = body->GetSkeleton()->FindBone(bone);
        if (!record) return false;
        const D3DXVECTOR3 at(record->m_matWorld._41, record->m_matWorld._42, record->m_matWorld._43);
        D3DXVECTOR3 clip;
        plat::D3DXVec3TransformCoord(&clip, &at, &g_pCameraMgr->GetViewProjection());
        *x = static_cast<int32_t>(std::lround((clip.x + 1) * 400));
        *y = static_cast<int32_t>(std::lround((1 - clip.y) * 300));
        return true;
    }

    // Left-button clicks at the points, in order, through the actor's own mouse handling (its
    // click listeners count into `clicks`); which of them reached the listeners.
    std::string Clicks(CAvatarActor& actor, std::initializer_list<std::pair<int32_t, int32_t>> points) {
        std::string hits;
        for (const auto& [x, y] : points) {
            const int before = clicks.count;
            const uint32_t at = static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 16);
            world.input.ClearEvents();
            world.input.AppendEvent(InputEvent{INPUT_LBUTTON_UP, 0, at, 0});
            actor.HandleMouse();
            world.input.ClearEvents();
            hits += clicks.count > before ? 'x' : '.';
        }
        return hits;
    }

    struct Counter {
        int count = 0;
        void On(CAvatarActor*) { ++count; }
    };

    ActorWorld world;
    CIdBitSet mask;
    Counter clicks;
};

TEST_F(AvatarPickTest, AClickOnTheBodyHitsAndBesideItMisses) {
    // What the body does: its idle, a walk, or a motion of a group (win: both arms high; an
    // emote). Under the old single-bone pick the win pose moved the whole coat off the chest.
    enum Move { IDLE = -1, WALK = -2, WIN = 5, EMOTE = 36 };
    struct Case {
        int camera;
        D3DXVECTOR3 at;
        uint32_t facing;
        int move;
        uint32_t ms;
    };
    // The love house's two resident spots, the rooms' centre; early and late in the motion,
    // turned every way.
    const Case cases[] = {
        {0, D3DXVECTOR3(-30, 1, 1), 0, IDLE, 16},     {0, D3DXVECTOR3(-30, 1, 1), 1, IDLE, 700},
        {0, D3DXVECTOR3(-148, 1, -33), 2, IDLE, 400},  {0, D3DXVECTOR3(-148, 1, -33), 3, IDLE, 1300},
        {0, D3DXVECTOR3(-30, 1, 1), 0, WALK, 250},     {0, D3DXVECTOR3(-30, 1, 1), 3, WALK, 600},
        {0, D3DXVECTOR3(-60, 1, -60), 0, WIN, 500},    {0, D3DXVECTOR3(-60, 1, -60), 2, WIN, 1000},
        {0, D3DXVECTOR3(-60, 1, -60), 1, EMOTE, 650},  {0, D3DXVECTOR3(-148, 1, -33), 3, EMOTE, 1200},
        {1, D3DXVECTOR3(10, 1, 20), 0, IDLE, 500},     {1, D3DXVECTOR3(10, 1, 20), 2, WALK, 350},
        {1, D3DXVECTOR3(10, 1, 20), 2, WIN, 800},      {2, D3DXVECTOR3(0, 0, 0), 1, IDLE, 900},
        {2, D3DXVECTOR3(0, 0, 0), 2, WALK, 450},       {2, D3DXVECTOR3(0, 0, 0), 0, EMOTE, 300},
    };
    for (bool male : {true, false}) {
        for (const Case& c : cases) {
            const std::string where = std::string(kPickCameras[c.camera].name) + (male ? " man" : " woman") +
                                      " facing " + std::to_string(c.facing) + " move " + std::to_string(c.move) +
                                      " at " + std::to_string(c.ms) + " ms";
            CPlayerInfo record = ActorRecord("Ann", male);
            auto actor = world.MakeActor(record, 39, &mask);
            ASSERT_NE(actor->GetAvatar(), nullptr) << where;
            actor->avatarClickListeners.PushBack(Ctl2D::MakeDelegate(&clicks, &Counter::On));
            Look(kPickCameras[c.camera]);
            actor->SetPosition(c.at.x, c.at.y, c.at.z);
            actor->SetFacing(c.facing);
            if (c.move == WALK) {
                actor->StartWalk(c.facing);
            } else if (c.move == IDLE) {
                actor->PlayIdleMotion();
            } else {
                int32_t index = 0;
                CMotionResource* motion = world.library.GetRandomMotion(c.move, male ? 1 : 0, &index);
                ASSERT_NE(motion, nullptr) << where;
                actor->GetAvatar()->PlayMotion(motion, 1, 1, 0, 0, -1, -1);
            }
            for (uint32_t t = 0; t < c.ms; t += 50) {
                world.Frame(50);
                actor->Update();
            }
            world.Frame(0);
            CAvatar* body = actor->GetAvatar();
            int32_t hx = 0, hy = 0, px = 0, py = 0;
            ASSERT_TRUE(ScreenOfBone(body, "Bip01_Head", &hx, &hy)) << where;
            ASSERT_TRUE(ScreenOfBone(body, "Bip01_Spine1", &px, &py)) << where;
            // Three head-to-chest lengths to either side or above the head: never the body.
            const int32_t aside = (py - hy) * 3;
            ASSERT_GT(aside, 20) << where;
            EXPECT_EQ(Clicks(*actor, {{hx, hy}, {px, py}, {px - aside, py}, {px + aside, py}, {hx, hy - aside}}),
                      "xx...")
                << where << " head " << hx << "," << hy << " chest " << px << "," << py;
        }
    }
}

}  // namespace
