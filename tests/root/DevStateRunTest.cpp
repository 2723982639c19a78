// The running client started in a developer screen by LUMEN_DEV_STATE, on the demo game folder:
// the real start-up, a few frames of the screen, the real shut-down.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DemoGame.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "platform/win32/Message.h"
#include "scene/Avatar.h"
#include "state/dev/StateAvatarViewer.h"
#include "state/dev/StateSceneViewer.h"
#include "system/EntityNode.h"
#include "system/SceneMgr.h"
#include "system/SysRoot.h"
#include "system/UserSettings.h"

namespace {

class DevWatchedGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        CVogGameMgr::Frame();
        CStateMgr* states = CStateMgr::Instance();
        stateId = states->GetCurStateId();
        IState* state = states->GetState();
        running = state && state->GetSubState() == IState::SUB_RUNNING;
        if (auto* viewer = dynamic_cast<CStateSceneViewer*>(state))
            stageShown = viewer->GetModel() && viewer->GetModel()->m_pParent == g_pSceneMgr->GetRoot();
        if (auto* viewer = dynamic_cast<CStateAvatarViewer*>(state))
            avatarDressed = viewer->GetAvatar() && viewer->GetAvatar()->GetPart(2) && viewer->GetRecords().size() == 24;
    }
    int stateId = 0;
    bool running = false;
    bool stageShown = false;
    bool avatarDressed = false;
};

struct DevRunResult {
    int stateId;
    bool running, stageShown, avatarDressed;
};

DevRunResult RunDevState(const char* id) {
    DemoGame game;
    CUserSettings settings;
    setenv("LUMEN_DEV_STATE", id, 1);
    DevRunResult result{};
    // A run ends by a quit message; one left from an earlier run must not end this one.
    plat::ResetMessageQueue();
    {
        CSysRoot root;
        DevWatchedGameMgr gameMgr;
        root.SetFrameLimit(6);
        root.Run();
        result = {gameMgr.stateId, gameMgr.running, gameMgr.stageShown, gameMgr.avatarDressed};
    }
    unsetenv("LUMEN_DEV_STATE");
    return result;
}

TEST(DevStateRun, TheSceneViewerStartsInPlaceOfTheLogin) {
    const DevRunResult run = RunDevState("32");
    EXPECT_EQ(run.stateId, 32);
    EXPECT_TRUE(run.running);
    EXPECT_TRUE(run.stageShown);
}

TEST(DevStateRun, TheAvatarViewerDressesTheDemoAvatar) {
    const DevRunResult run = RunDevState("30");
    EXPECT_EQ(run.stateId, 30);
    EXPECT_TRUE(run.running);
    EXPECT_TRUE(run.avatarDressed);
}

TEST(DevStateRun, AnyOtherValueStartsAtTheLogin) {
    EXPECT_EQ(RunDevState("31").stateId, 1);
}

}  // namespace
