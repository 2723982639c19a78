// The game manager's frame around the states: the recording clock, Print Screen and quitting
// while a state loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <string>
#include <vector>

#include "DemoFolder.h"
#include "DemoGame.h"
#include "GatedState.h"
#include "InputRig.h"
#include "Render2DEnv.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "platform/core/Time.h"
#include "platform/win32/Message.h"
#include "system/InstanceMgr.h"
#include "system/SysRoot.h"

namespace {

// While a replay is recorded to video the local clock moves by exactly 50 ms a frame, whatever
// time really passed; afterwards it follows the real time again.
TEST(GameMgrFrame, RecordingStepsTheLocalClockBy50MsAFrame) {
    plat::ManualClock clock{5000};
    plat::SetTimeSource(clock.AsSource());
    {
        CInstanceMgr instances;
        CVogGameMgr game;
        ILocalTime& local = *instances.GetLocalTime();
        game.Frame();
        const uint32_t start = local.GetTime();
        game.SetRecording(1);
        for (uint32_t frame = 1; frame <= 3; ++frame) {
            clock.Advance(frame * 7);
            game.Frame();
            EXPECT_EQ(local.GetTime(), start + 50 * frame);
            EXPECT_EQ(local.GetFrameTime(), 50u);
        }
        game.SetRecording(0);
        game.Frame();
        const uint32_t after = local.GetTime();
        clock.Advance(30);
        game.Frame();
        EXPECT_EQ(local.GetTime(), after + 30);
        EXPECT_EQ(local.GetFrameTime(), 30u);
    }
    plat::SetTimeSource({});
}

// Each press of Print Screen in an active window saves one picture into "screensave" (made when
// missing), named by the date and time; a held key does not repeat, two presses in one second do
// not overwrite each other, and an inactive window saves nothing.
TEST(GameMgrFrame, PrintScreenSavesOnePicturePerPressWhileTheWindowIsActive) {
    constexpr uint8_t kPrintScreen = 0xB7;
    InputRig rig;
    Render2DEnv env;
    CSysRoot root;
    CVogGameMgr game;
    const std::filesystem::path folder = std::filesystem::path(rig.Folder().Path()) / "screensave";
    auto shots = [&] {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    auto frame = [&] {
        rig.Frame();
        game.Frame();
    };

    rig.Key(kPrintScreen, true);
    frame();
    EXPECT_FALSE(std::filesystem::exists(folder));  // inactive
    rig.Key(kPrintScreen, false);
    root.OnActivate(1);
    frame();
    rig.Key(kPrintScreen, true);
    frame();
    frame();  // still held
    rig.Key(kPrintScreen, false);
    rig.Key(kPrintScreen, true);
    frame();
    const std::vector<std::string> names = shots();
    ASSERT_EQ(names.size(), 2u);
    // "%04d%02d%02d_%02d%02d%02d" and the extension; a second shot in the same second is numbered.
    for (const std::string& name : names) {
        ASSERT_GE(name.size(), 19u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".bmp") << name;
        for (size_t i = 0; i < 15; ++i) EXPECT_TRUE(i == 8 ? name[i] == '_' : std::isdigit(name[i]) != 0) << name;
    }
}

// The close request that came while a state loaded ends the client as soon as the loading is
// over, not before.
TEST(GameMgrFrame, QuitWhileBusyEndsTheClientOnceTheStateHasLoaded) {
    InputRig rig;
    std::string error;
    ASSERT_TRUE(CopyDemoFolder(rig.Folder().Path(), &error)) << error;
    CInstanceMgr instances;
    CVogGameMgr game;
    game.Initialize();
    plat::Event gate(true, false);
    CStateMgr& states = *CStateMgr::Instance();
    states.SetStateFactory([&](int) -> IState* { return new GatedState(&gate); });
    auto destroyed = [&] {
        bool seen = false;
        for (const plat::MSG& msg : rig.Pump()) seen = seen || msg.message == plat::WM_DESTROY;
        return seen;
    };
    game.Frame();
    ASSERT_TRUE(states.IsBusy());
    states.m_bQuitWhileBusy = 1;
    game.Frame();
    game.Frame();
    EXPECT_FALSE(destroyed());
    gate.Set();
    for (int i = 0; i < 200 && states.IsBusy(); ++i) game.Frame();
    ASSERT_FALSE(states.IsBusy());
    game.Frame();
    EXPECT_TRUE(destroyed());
    game.Release();
}

TEST(GameMgrFrame, TheLostLinkIsShownOnlyOnScreensThatNeedTheLink) {
    for (int id = 0; id <= 33; ++id) {
        const bool expected = id >= 2 && id <= 27 && id != 17;
        EXPECT_EQ(CVogGameMgr::NeedsLink(id), expected) << id;
    }
}

}  // namespace
