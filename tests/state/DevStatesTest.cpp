// The developer screens through the state manager and the UI: the menu's Up and Down with their
// bounds and where Enter leads, the avatar viewer dressing its default avatar and leaving once,
// and the scene viewer's keys; LUMEN_DEV_STATE starts them without a server.
#include "state/dev/DevStates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "DemoScenes.h"
#include "EftWriter.h"
#include "UiSession.h"
#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "state/StateIds.h"
#include "state/dev/StateAvatarViewer.h"
#include "state/dev/StateDebugMenu.h"
#include "state/dev/StateSceneViewer.h"
#include "system/AnimPlayer.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/FreeCamera.h"
#include "system/MeshResource.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"

namespace {

// The layouts, and the demo's files the viewers read, laid on the disk of the session's folder.
std::vector<std::pair<std::string, std::string>> DevLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts;
    for (const auto& [name, bytes] : DemoScenePackFiles())
        if (name == "UI\\dbgmenu.xml" || name == "UI\\avatar.xml") layouts.push_back({name.substr(3), bytes});
    return layouts;
}

void WriteDiskFile(const std::string& name, const std::string& bytes) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class DevScreens : public ::testing::Test {
protected:
    DevScreens() : ui(DevLayouts()) {
        setenv("LUMEN_DEV_STATE", "29", 1);
        ui.States().SetStateFactory([this](int id) -> IState* {
            if (devIds.count(id)) return CreateStateById(id);
            return new RecordingState();
        });
    }
    ~DevScreens() override {
        ui.States().Release();
        unsetenv("LUMEN_DEV_STATE");
    }
    void WriteDemoFiles() {
        for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), DemoScenePackFiles()})
            for (const auto& [name, bytes] : files)
                if (name.rfind("UI\\", 0) != 0) WriteDiskFile("Datas\\" + name, bytes);
        for (const auto& [name, bytes] : DemoSceneLooseFiles()) WriteDiskFile(name, bytes);
    }
    // Frames until the state of `id` runs.
    bool RunUntil(int id) {
        for (int i = 0; i < 100; ++i) {
            Frame();
            IState* state = ui.States().GetState();
            if (ui.States().GetCurStateId() == id && state && state->GetSubState() == IState::SUB_RUNNING) return true;
        }
        return false;
    }
    void Frame() { ui.Frame(); }
    // Down in one frame and up in the next: the screens read a key pressed in the frame, and a
    // press let go before the poll reads as none.
    void Press(const char* key) {
        ASSERT_TRUE(ui.HoldKey(key, true));
        ASSERT_TRUE(ui.HoldKey(key, false));
    }
    template <class T>
    T* State() {
        return dynamic_cast<T*>(ui.States().GetState());
    }

    UiSession ui;
    std::set<int> devIds{29};
};

TEST_F(DevScreens, TheMenuStartsFromTheEnvironmentAndKeepsItsSelectionInBounds) {
    ui.States().Start();
    ASSERT_TRUE(RunUntil(29));
    auto* menu = State<CStateDebugMenu>();
    ASSERT_NE(menu, nullptr);
    auto arrowUnder = [&] { return FindControl("arrow")->GetParent(); };
    EXPECT_EQ(arrowUnder(), FindControl("game"));
    Press("Up");
    EXPECT_EQ(menu->GetSelection(), 0);
    for (int i = 0; i < 6; ++i) Press("Down");
    EXPECT_EQ(menu->GetSelection(), 4);
    EXPECT_EQ(arrowUnder(), FindControl("effect"));
    Press("Up");
    EXPECT_EQ(menu->GetSelection(), 3);
    EXPECT_EQ(arrowUnder(), FindControl("sound"));
}

TEST_F(DevScreens, EnterLeadsWhereTheSelectionSays) {
    const struct {
        int downs;
        int target;  // 29: the menu stays
    } cases[] = {{0, 1}, {1, 30}, {2, 29}, {3, 31}, {4, 32}};
    ui.States().Start();
    for (const auto& c : cases) {
        ui.States().RequestState(1);
        Frame();
        ui.States().RequestState(29);
        ASSERT_TRUE(RunUntil(29));
        for (int i = 0; i < c.downs; ++i) Press("Down");
        Press("Return");
        Frame();
        Frame();
        EXPECT_EQ(ui.States().GetCurStateId(), c.target) << c.downs;
        if (c.target == 29) {
            EXPECT_EQ(ui.States().GetState()->GetSubState(), IState::SUB_LEFT);
        }
    }
}

TEST_F(DevScreens, TheAvatarViewerDressesItsAvatarAndLeavesOnce) {
    WriteDemoFiles();
    CResourceMgr resources;
    CSceneMgr sceneMgr;
    CCameraMgr cameras;
    devIds = {29, 30};
    setenv("LUMEN_DEV_STATE", "30", 1);
    ui.States().Start();
    ASSERT_TRUE(RunUntil(30));
    auto* viewer = State<CStateAvatarViewer>();
    ASSERT_NE(viewer, nullptr);
    CAvatar* avatar = viewer->GetAvatar();
    ASSERT_NE(avatar, nullptr);
    for (int slot = 0; slot < 6; ++slot) EXPECT_NE(avatar->GetPart(slot), nullptr) << slot;
    EXPECT_EQ(avatar->m_pParent, sceneMgr.GetRoot());
    EXPECT_NE(avatar->GetAnimPlayer()->m_pMotion, nullptr);
    EXPECT_NE(dynamic_cast<CFreeCamera*>(cameras.GetCurrentCamera()), nullptr);
    // The screen's own view holds the bare male skeleton with the default head.
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetAvatar(), nullptr);
    EXPECT_NE(view->GetAvatar()->GetPart(0), nullptr);
    EXPECT_EQ(view->GetAvatar()->GetPart(1), nullptr);

    auto* types = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("PartType"));
    auto* models = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("PartModel"));
    auto* genders = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Gender"));
    ASSERT_TRUE(types && models && genders);
    EXPECT_EQ(genders->GetRowCount(), 2);
    EXPECT_EQ(types->GetRowCount(), 6);
    EXPECT_EQ(viewer->GetShownModels(), (std::vector<std::string>{"m0007_hair.msh", "900002_man_hair.msh"}));
    EXPECT_EQ(models->GetRowCount(), 2);
    // The head: its two models, and the second put on.
    ASSERT_TRUE(ui.ClickRow("PartType", 1));
    EXPECT_EQ(viewer->GetShownModels(), (std::vector<std::string>{"m0007_head.msh", "900001_man_face.msh"}));
    // The first model's mesh is held, so the new part's mesh cannot take its address.
    CMeshResource* head = avatar->GetPart(0)->m_pMesh;
    ASSERT_NE(head, nullptr);
    head->Acquire();
    ASSERT_TRUE(ui.ClickRow("PartModel", 1));
    EXPECT_NE(avatar->GetPart(0)->m_pMesh, head);
    g_pResourceMgr->Release(head);
    // The other gender brings its own default avatar and models.
    ASSERT_TRUE(ui.ClickRow("Gender", 1));
    EXPECT_FALSE(viewer->IsMale());
    EXPECT_EQ(viewer->GetShownModels(), (std::vector<std::string>{"w0007_head.msh", "900007_woman_face.msh"}));
    ASSERT_NE(viewer->GetAvatar(), nullptr);

    // Escape: back to the menu; the node and the camera go once though Leave runs twice.
    Press("Escape");
    Frame();
    EXPECT_EQ(sceneMgr.GetRoot()->m_pFirstChild, nullptr);
    ASSERT_TRUE(RunUntil(29));
    EXPECT_EQ(cameras.GetCurrentCamera(), nullptr);
    ui.States().Release();
}

TEST_F(DevScreens, TheSceneViewersRenderPassDrawsTheTestEffect) {
    WriteDemoFiles();
    CResourceMgr resources;
    CSceneMgr sceneMgr;
    CCameraMgr cameras;
    C3DEftMgr effects;
    effects.ClearAll();  // the records are handed out once the manager is cleared, as start-up does
    effects.GetLib().TakeDef(1) = *DefOf({QuadTemplate(100000)});
    devIds = {32};
    setenv("LUMEN_DEV_STATE", "32", 1);
    ui.States().Start();
    ASSERT_TRUE(RunUntil(32));
    uint64_t before = ui.Env().Draws();
    ui.States().RenderState();
    EXPECT_EQ(ui.Env().Draws(), before);  // no effect yet
    Press("E");
    // The viewer steps its effects on its 10 ms tick: the effect's first step comes with time.
    ui.Frame(100);
    ui.Frame(100);
    before = ui.Env().Draws();
    ui.States().RenderState();
    EXPECT_GT(ui.Env().Draws(), before);
    ui.States().Release();
}

TEST_F(DevScreens, TheSceneViewerShowsTheStageAndAnswersItsKeys) {
    WriteDemoFiles();
    CResourceMgr resources;
    CSceneMgr sceneMgr;
    CCameraMgr cameras;
    devIds = {32};
    setenv("LUMEN_DEV_STATE", "32", 1);
    CStateSceneViewer::s_fAngle = 0;
    CStateSceneViewer::s_fZoom = 1;
    CStateSceneViewer::s_fOffset1 = CStateSceneViewer::s_fOffset2 = 0;
    ui.States().Start();
    ASSERT_TRUE(RunUntil(32));
    auto* viewer = State<CStateSceneViewer>();
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->GetModel(), nullptr);
    EXPECT_NE(viewer->GetModel()->GetModel()->m_pMesh, nullptr);
    EXPECT_EQ(viewer->GetModel()->m_pParent, sceneMgr.GetRoot());
    EXPECT_EQ(cameras.GetCurrentCamera(), viewer->GetCamera());

    Press("M");
    Press("M");
    EXPECT_EQ(CStateSceneViewer::s_fZoom, 4);
    EXPECT_EQ(viewer->GetModel()->m_vLocalScale.y, 4);
    // A held arrow moves the stage a step a frame: three frames each.
    for (const char* arrow : {"Up", "Left"}) {
        ASSERT_TRUE(ui.HoldKey(arrow, true));
        Frame();
        Frame();
        ASSERT_TRUE(ui.HoldKey(arrow, false));
    }
    EXPECT_FLOAT_EQ(CStateSceneViewer::s_fOffset1, 0.3f);
    EXPECT_FLOAT_EQ(CStateSceneViewer::s_fOffset2, -0.3f);
    // The left button held turns it a degree a frame.
    hand::MovePointer(400, 300);
    Frame();
    hand::PressPointer(false, true, 400, 300);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(CStateSceneViewer::s_fAngle, 5);
    hand::PressPointer(false, false, 400, 300);
    Frame();
    Frame();
    EXPECT_EQ(CStateSceneViewer::s_fAngle, 5);
    Press("Q");
    EXPECT_EQ(CStateSceneViewer::s_fZoom, 1);
    EXPECT_EQ(CStateSceneViewer::s_fOffset1, 0);
    ui.States().Release();
    EXPECT_EQ(sceneMgr.GetRoot()->m_pFirstChild, nullptr);
    EXPECT_EQ(cameras.GetCurrentCamera(), nullptr);
}

TEST(DevStateIds, OnlyTheDeveloperIdsAreTakenFromTheEnvironment) {
    const struct {
        const char* value;
        int id;
    } cases[] = {{"29", 29}, {"30", 30}, {"32", 32}, {"31", 0}, {"1", 0}, {"abc", 0}, {"", 0}};
    for (const auto& c : cases) {
        setenv("LUMEN_DEV_STATE", c.value, 1);
        EXPECT_EQ(DevStartStateId(), c.id) << c.value;
    }
    unsetenv("LUMEN_DEV_STATE");
    EXPECT_EQ(DevStartStateId(), 0);
    EXPECT_FALSE(IsDevStateRequest(30));
    // The developer screens are rows of the state table that make their classes.
    for (int id : {29, 30, 32}) {
        std::unique_ptr<IState> state(CreateStateById(id));
        EXPECT_NE(state, nullptr) << id;
    }
}

}  // namespace
