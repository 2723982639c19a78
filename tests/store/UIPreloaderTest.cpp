// The UI picture preloader: the folders of the server selection's group, loaded on the worker;
// cancelled in the middle of the group by a state change; the hall's shorter group; stop with a
// join; an error of the worker reported, not fatal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "state/UIPreloadGate.h"
#include "store/UIPreloader.h"
#include "system/RuntimeLog.h"

namespace {

// Waits (bounded) for the worker to reach a condition; nothing is timed by it.
template <class Pred>
bool WaitFor(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

class UIPreloaderTest : public ::testing::Test {
protected:
    UIPreloaderTest() {
        preloader.SetFolderLoader([this](const std::string& folder, int group) { return Load(folder, group); });
    }

    // Each folder has three pictures; the loader checks for a cancel before each, as the picture
    // manager does.
    bool Load(const std::string& folder, int group) {
        if (onFolder) onFolder(folder);
        for (int record = 0; record < 3; ++record)
            if (preloader.TakeCancel(group)) return false;
        std::lock_guard<std::mutex> lock(mutex);
        loaded.push_back(folder);
        return true;
    }
    std::vector<std::string> Loaded() {
        std::lock_guard<std::mutex> lock(mutex);
        return loaded;
    }
    void RequestGroup() {
        preloader.SetCurrentState(1);
        preloader.OnStateLoaded();
    }
    bool AllGivenUp() const {
        for (int id = 0; id < CUIPreloader::kGroups; ++id)
            if (preloader.GetStatus(id) != IUIPreloadGate::GIVEN_UP) return false;
        return true;
    }

    ~UIPreloaderTest() override { preloader.Stop(); }

    CUIPreloader preloader;
    std::function<void(const std::string&)> onFolder;
    std::mutex mutex;
    std::vector<std::string> loaded;
};

TEST_F(UIPreloaderTest, InstallsItselfAsTheGate) {
    EXPECT_EQ(GetUIPreloadGate(), &preloader);
    for (int32_t id : {0, 28, -3, 100}) {
        preloader.SetCurrentState(id);
        EXPECT_EQ(preloader.GetCurrentState(), 1) << id;
    }
    preloader.SetCurrentState(27);
    EXPECT_EQ(preloader.GetCurrentState(), 27);
}

TEST_F(UIPreloaderTest, LoadsTheServerSelectionGroupAndEnds) {
    preloader.Start();
    RequestGroup();
    ASSERT_TRUE(WaitFor([&] { return preloader.IsFinished(); }));
    EXPECT_EQ(preloader.GetStatus(2), IUIPreloadGate::LOADED);
    const std::vector<std::string> folders = Loaded();
    ASSERT_EQ(folders.size(), 15u);
    EXPECT_EQ(folders.front(), "TeachingDlg\\");
    EXPECT_EQ(folders[3], "MerryDlg\\");
    EXPECT_EQ(folders.back(), "CohabitDlg\\");
    // A second request is never served: the waiting state turns it to given up by itself.
    RequestGroup();
    EXPECT_EQ(preloader.GetStatus(2), IUIPreloadGate::LOADING);
    EXPECT_TRUE(preloader.IsFinished());
    preloader.Stop();
    EXPECT_FALSE(preloader.IsRunning());
    EXPECT_FALSE(preloader.IsFinished());
    EXPECT_EQ(preloader.GetStatus(2), IUIPreloadGate::IDLE);
}

TEST_F(UIPreloaderTest, StateChangeCancelsInTheMiddleOfTheGroup) {
    // The player logs in while the second folder loads.
    onFolder = [&](const std::string& folder) {
        if (folder == "NewPlayerDlg\\") preloader.RequestAbort();
    };
    preloader.Start();
    RequestGroup();
    ASSERT_TRUE(WaitFor([&] { return AllGivenUp(); }));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"TeachingDlg\\"}));
    EXPECT_FALSE(preloader.IsFinished());
    EXPECT_FALSE(preloader.IsAbortRequested());
    // The worker keeps polling until it is stopped; stopping joins it.
    EXPECT_TRUE(preloader.IsRunning());
    preloader.Stop();
    EXPECT_FALSE(preloader.IsRunning());
}

TEST_F(UIPreloaderTest, StopEndsAFolderBeingLoaded) {
    // The folder's load goes on until the shut-down has asked the worker to end.
    std::atomic<bool> inFolder{false};
    onFolder = [&](const std::string&) {
        inFolder = true;
        while (!preloader.IsAbortRequested()) std::this_thread::yield();
    };
    preloader.Start();
    RequestGroup();
    ASSERT_TRUE(WaitFor([&] { return inFolder.load(); }));
    preloader.Stop();
    EXPECT_FALSE(preloader.IsRunning());
    EXPECT_TRUE(Loaded().empty());
}

TEST_F(UIPreloaderTest, InTheHallTheGroupEndsAfterThreeFolders) {
    onFolder = [&](const std::string& folder) {
        if (folder == "TeachingDlg\\") preloader.SetCurrentState(16);
    };
    preloader.Start();
    RequestGroup();
    ASSERT_TRUE(WaitFor([&] { return preloader.IsFinished(); }));
    EXPECT_EQ(Loaded().size(), 3u);
}

TEST_F(UIPreloaderTest, WorkerErrorsEndThePreloadingAndAreReportedOnTheMainThread) {
    onFolder = [&](const std::string& folder) {
        if (folder == "LobbyselHelp\\") throw CVogException("Fail to Load CUIPics LobbyselHelp\\!");
    };
    preloader.Start();
    RequestGroup();
    ASSERT_TRUE(WaitFor([&] { return AllGivenUp(); }));
    EXPECT_NO_THROW(preloader.ReportWorkerError());
    EXPECT_FALSE(preloader.IsFinished());
    preloader.Stop();
}

}  // namespace
