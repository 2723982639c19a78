// The web radio with a stand-in launcher: one player per start, the music turned down and back,
// and no program started without a configured player and a web address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "data/WebRadio.h"
#include "platform/core/Registry.h"
#include "platform/shell/Process.h"
#include "system/UserSettings.h"

namespace {

constexpr const char* RADIO_TEST_KEY = "Software\\Tolq\\Lumenstep";

// Replaces the two things the radio reaches outside the process, the registry and the program
// launcher, so that no real player runs and each start and end is recorded.
class WebRadioTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetRegistryFile(folder / "registry.ini");
        // The first function stands for starting a program and returns the id a test has chosen,
        // the second for ending one. Both hold a pointer to this fixture.
        plat::SetProcessLauncher({[this](const std::vector<std::string>& argv) {
                                      started.push_back(argv);
                                      return plat::ProcessId(startResult);
                                  },
                                  [this](plat::ProcessId id) { ended.push_back(id); }});
        settings.SetBGVolume(70);
    }
    void TearDown() override {
        // The launcher is global and its functions point at this fixture, so it must be reset
        // before the fixture goes away; the registry file lies in the temporary folder and is
        // released for the same reason.
        plat::SetProcessLauncher({});
        plat::SetRegistryFile("");
    }
    void Configure(const char* player, const char* page) {
        plat::RegSetString(plat::RegRoot::CurrentUser, RADIO_TEST_KEY, CWebRadio::PLAYER_VALUE, player);
        plat::RegSetString(plat::RegRoot::CurrentUser, RADIO_TEST_KEY, CWebRadio::PAGE_VALUE, page);
    }

    TempFolder folder;
    CUserSettings settings;
    std::vector<std::vector<std::string>> started;
    std::vector<plat::ProcessId> ended;
    int startResult = 4242;
};

TEST_F(WebRadioTest, StartsOnePlayerOnThePageAndStopEndsItAndRestoresTheMusic) {
    Configure("/usr/bin/radio-player", "https://radio.example.org/live?a=1&b=2");
    CWebRadio radio;
    EXPECT_EQ(CWebRadio::Instance(), &radio);
    radio.Init();
    radio.Start();
    radio.Start();  // already playing: no second player
    ASSERT_EQ(started.size(), 1u);
    // The address must arrive as one argument with its & intact, as no shell is there to split it.
    EXPECT_EQ(started[0],
              (std::vector<std::string>{"/usr/bin/radio-player", "https://radio.example.org/live?a=1&b=2"}));
    EXPECT_FALSE(radio.IsReady());
    EXPECT_EQ(settings.GetBGVolume(), 40);
    radio.Stop();
    EXPECT_EQ(ended, std::vector<plat::ProcessId>{4242});
    EXPECT_EQ(settings.GetBGVolume(), 70);
    EXPECT_TRUE(radio.IsReady());
    // Stopping again, or at shut-down without a start, touches nothing.
    settings.SetBGVolume(90);
    radio.Stop();
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(settings.GetBGVolume(), 90);
}

TEST_F(WebRadioTest, NoProgramStartsWithoutAPlayerOrAWebAddress) {
    struct Case {
        const char* player;
        const char* page;
    };
    // Only the first row lacks a player. The others have one, so the page alone must prevent the
    // start: it is empty, has another scheme, looks like an option, or holds a space or a
    // semicolon.
    const Case cases[] = {
        {"", "https://radio.example.org/"},               // the default: nothing configured
        {"/usr/bin/radio-player", ""},
        {"/usr/bin/radio-player", "file:///etc/passwd"},
        {"/usr/bin/radio-player", "javascript:alert(1)"},
        {"/usr/bin/radio-player", "--help"},
        {"/usr/bin/radio-player", "http://a b"},
        {"/usr/bin/radio-player", "http://x;rm -rf ~"},
    };
    for (const Case& c : cases) {
        // The settings are written before the radio is made, so each round works with its own
        // pair.
        Configure(c.player, c.page);
        CWebRadio radio;
        radio.Init();
        radio.Start();
        EXPECT_TRUE(started.empty()) << c.player << " " << c.page;
        // The radio still counts as playing, so that the music comes back when it stops.
        EXPECT_EQ(settings.GetBGVolume(), 40);
        radio.Stop();
        EXPECT_TRUE(ended.empty());
        EXPECT_EQ(settings.GetBGVolume(), 70);
    }
}

TEST_F(WebRadioTest, APlayerThatFailsToStartStillTurnsTheMusicDownUntilStop) {
    Configure("/no/such/player", "http://radio.example.org/");
    // An id of 0 stands for a failed start. The launcher was still called, so started gets its
    // entry, but Stop has no program to end and only restores the volume.
    startResult = 0;
    CWebRadio radio;
    radio.Init();
    radio.Start();
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(settings.GetBGVolume(), 40);
    radio.Stop();
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(settings.GetBGVolume(), 70);
}

}  // namespace
