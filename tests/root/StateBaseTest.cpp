#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "Render2DEnv.h"
#include "StateMgr.h"
#include "state/StateBase.h"
#include "state/StateIds.h"
#include "state/UIPreloadGate.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

namespace {

// The picture preloader as the state manager and the states see it, noting what they tell it.
class FakePreloader : public IUIPreloadGate {
public:
    FakePreloader() { SetUIPreloadGate(this); }
    ~FakePreloader() override { SetUIPreloadGate(nullptr); }
    void SetCurrentState(int32_t id) override {
        current = id;
        notes.push_back("current " + std::to_string(id));
    }
    void SetPreviousState(int32_t id) override { notes.push_back("previous " + std::to_string(id)); }
    int32_t GetCurrentState() const override { return current; }
    void RequestAbort() override { notes.push_back("abort"); }
    int32_t GetStatus(int32_t id) const override {
        auto it = status.find(id);
        return it == status.end() ? IDLE : it->second;
    }
    void SetStatus(int32_t id, int32_t value) override { status[id] = value; }
    bool IsFinished() const override { return finished; }
    void OnStateLoaded() override { notes.push_back("loaded"); }

    int32_t current = 0;
    bool finished = false;
    std::map<int32_t, int32_t> status;
    std::vector<std::string> notes;
};

class NoteState : public IState {
public:
    explicit NoteState(std::vector<std::string>& notes) : m_notes(notes) {}
    void Prepare() override { m_notes.push_back("prepare"); }
    void LoadingStep() override { m_notes.push_back("loading step"); }
    void Initialize() override { m_notes.push_back("init"); }
    void Leave() override {}
    void MainStep() override {}
    void Render() override {}
    void RenderOverlay() override {}

private:
    std::vector<std::string>& m_notes;
};

class PreloadedStates : public testing::Test {
protected:
    PreloadedStates() {
        mgr.SetStateFactory([this](int) -> IState* { return new NoteState(stateNotes); });
    }
    // Frames until the state runs (bounded); the loader thread ends on its own.
    bool RunUntilRunning() {
        for (int i = 0; i < 200; ++i) {
            mgr.Update();
            if (mgr.GetState() && mgr.GetState()->GetSubState() == IState::SUB_RUNNING) return true;
        }
        return false;
    }

    FakePreloader preloader;
    std::vector<std::string> stateNotes;
    CStateMgr mgr;
};

// Start, every request and every switch tell the preloader; a loaded state tells it once.
TEST_F(PreloadedStates, TheStateManagerKeepsThePreloaderInformed) {
    mgr.Start();
    EXPECT_EQ(preloader.notes, (std::vector<std::string>{"current 1", "previous 0", "abort"}));
    preloader.notes.clear();
    ASSERT_TRUE(RunUntilRunning());
    EXPECT_EQ(preloader.notes, (std::vector<std::string>{"current 1", "previous 0", "loaded"}));

    preloader.notes.clear();
    mgr.RequestState(3);  // refused without a link, but the preloader stops all the same
    EXPECT_EQ(preloader.notes, (std::vector<std::string>{"abort"}));
    preloader.notes.clear();
    mgr.RequestState(17);
    mgr.Update();
    EXPECT_EQ(preloader.notes, (std::vector<std::string>{"abort", "current 17", "current 17", "previous 1"}));

    preloader.notes.clear();
    mgr.RequestState(1);
    mgr.Update();
    EXPECT_EQ(preloader.notes, (std::vector<std::string>{"abort", "current 1", "current 1", "previous 17"}));
}

// While the preloader still loads the new state's pictures, the state neither loads nor draws its
// loading step; a finished preloader that never served the request is given up on.
TEST_F(PreloadedStates, AStateWaitsWhileItsPicturesArePreloaded) {
    preloader.status[1] = IUIPreloadGate::LOADING;
    mgr.Start();
    for (int i = 0; i < 3; ++i) mgr.Update();
    EXPECT_TRUE(stateNotes.empty());
    EXPECT_EQ(preloader.status[1], IUIPreloadGate::LOADING);

    preloader.finished = true;
    mgr.Update();
    EXPECT_EQ(preloader.status[1], IUIPreloadGate::GIVEN_UP);
    EXPECT_TRUE(stateNotes.empty());  // that frame only gives up
    ASSERT_TRUE(RunUntilRunning());
    EXPECT_EQ(stateNotes.front(), "loading step");
    EXPECT_EQ(stateNotes[1], "prepare");

    stateNotes.clear();
    preloader.status[17] = IUIPreloadGate::LOADED;
    mgr.RequestState(17);
    for (int i = 0; i < 3; ++i) mgr.Update();
    EXPECT_FALSE(stateNotes.empty());
    stateNotes.clear();
    preloader.status[1] = 7;  // a status the preloader never sets holds the state too
    mgr.RequestState(1);
    for (int i = 0; i < 3; ++i) mgr.Update();
    EXPECT_TRUE(stateNotes.empty());
}

// The state-id table: every id of the screens has its row; ids without one make nothing, and a
// row whose class is not built makes nothing and says so.
TEST(StateIds, EveryScreenHasItsRowAndUnbuiltOnesAreLogged) {
    std::vector<int32_t> ids;
    for (const StateIdEntry& entry : StateIdTable()) ids.push_back(entry.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23, 24,
                                         25, 26, 27, 29, 30, 31, 32}));
    EXPECT_STREQ(StateIdTable()[12].className, "CStateShop");  // id 14
    EXPECT_STREQ(StateIdTable()[18].className, "CStateShop");  // id 20, the same class

    GameFolder folder;
    {
        CRuntimeLog log;
        for (int32_t id : {5, 21, 22, 28, 33, 0}) EXPECT_EQ(CreateStateById(id), nullptr) << id;
        for (const StateIdEntry& entry : StateIdTable()) {
            if (!entry.create) {
                EXPECT_EQ(CreateStateById(entry.id), nullptr) << entry.id;
            }
        }
    }
    const std::string log = folder.ReadFile("DefaultLog.xml");
    for (const StateIdEntry& entry : StateIdTable()) {
        if (entry.create) continue;
        EXPECT_NE(log.find("state " + std::to_string(entry.id) + " (" + entry.className + ") is not part of this program"),
                  std::string::npos);
    }
    EXPECT_EQ(log.find("state 5 "), std::string::npos);
}

// Loading pictures: drawn at once where the alignment puts them, released with the state.
TEST(StateLoadingPictures, AreDrawnAtOnceWhereTheAlignmentPutsThemAndReleasedWithTheState) {
    struct Case {
        int32_t horizontal, vertical;
        float left, top;
    } cases[] = {{0, 0, 0, 0}, {2, 8, 600, 500}, {1, 4, 300, 250}, {7, 3, 300, 250}};
    for (const Case& c : cases) {
        const LoadingPicturePlace place = PlaceLoadingPicture(200, 100, c.horizontal, c.vertical);
        EXPECT_EQ(place.left, c.left) << c.horizontal;
        EXPECT_EQ(place.top, c.top) << c.vertical;
        EXPECT_EQ(place.right - place.left, 200);
        EXPECT_EQ(place.bottom - place.top, 100);
    }

    Render2DEnv env;
    std::vector<std::string> notes;
    auto state = std::make_unique<NoteState>(notes);
    const uint32_t first = env.MakePicture(200, 100), second = env.MakePicture(64, 64);
    state->AddLoadingPicture(first);
    state->AddLoadingPicture(second);
    const plat::DeviceStats before = env.Device().GetStats();
    state->ShowLoadingPicture(1, 2, 8);
    const plat::DeviceStats after = env.Device().GetStats();
    EXPECT_EQ(after.presents - before.presents, 1u);
    EXPECT_EQ(after.drawCalls - before.drawCalls, 1u);
    ASSERT_FALSE(env.Sys().calls.empty());
    bool boundSecond = false;
    for (const RenderCall& call : env.Sys().calls)
        if (call.kind == RenderCall::Texture) boundSecond = call.value == second;
    EXPECT_TRUE(boundSecond);
    state->ShowLoadingPicture(2, 1, 4);  // no such picture: nothing
    EXPECT_EQ(env.Device().GetStats().presents, after.presents);

    EXPECT_EQ(g_pTextureMgr->GetImageWidth(first), 200u);
    state.reset();
    EXPECT_EQ(g_pTextureMgr->GetImageWidth(first), 0u);
    EXPECT_EQ(g_pTextureMgr->GetImageWidth(second), 0u);
}

}  // namespace
