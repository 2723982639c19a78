#include "system/UserSettings.h"

#include "system/RuntimeLog.h"

#include "GameFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class UserSettings : public ::testing::Test {
protected:
    static std::string Bytes(std::initializer_list<int> values) {
        std::string s;
        for (int v : values) s.push_back(static_cast<char>(v));
        return s;
    }
    static std::string Config(const CUserSettings& s) {
        std::string bytes;
        for (size_t i = 0; i < CUserSettings::kConfigFileSize; ++i) bytes.push_back(static_cast<char>(s.GetConfigByte(i)));
        return bytes;
    }

    GameFolder m_dir;
};

const std::string kDefaultConfig = std::string("\0\0", 2) + std::string(8, '\1');

TEST_F(UserSettings, ConfigDatLoadsAndSavesByteForByte) {
    {
        CUserSettings fresh;  // no file: the defaults
        EXPECT_EQ(Config(fresh), kDefaultConfig);
        EXPECT_EQ(fresh.m_nScreenWidth, 800);
        EXPECT_EQ(fresh.m_nScreenHeight, 600);
    }
    const std::string stored = Bytes({1, 0x5A, 0, 1, 0, 1, 1, 0, 1, 0});
    m_dir.WriteFile("config.dat", stored);
    CUserSettings s;
    EXPECT_EQ(s.m_bFullScreen, 1);
    EXPECT_EQ(Config(s), stored);
    // Dismissing the love house's help: byte 7 cleared, byte 6 (bubble mode) untouched.
    s.SetConfigByte(7, 0);
    s.SaveConfig();
    EXPECT_EQ(m_dir.ReadFile("config.dat"), Bytes({1, 0x5A, 0, 1, 0, 1, 1, 0, 1, 0}));
    s.SetConfigByte(2, 1);
    s.SaveConfig();
    EXPECT_EQ(m_dir.ReadFile("config.dat"), Bytes({1, 0x5A, 1, 1, 0, 1, 1, 0, 1, 0}));
}

TEST_F(UserSettings, ShortOrDamagedConfigDatFallsBackToDefaults) {
    struct Case {
        std::string file;
        std::string expected;
        bool logged;
    };
    const Case cases[] = {
        {"", kDefaultConfig, false},
        {Bytes({1, 7, 0}), Bytes({1, 7, 0, 1, 1, 1, 1, 1, 1, 1}), false},  // short: the rest stays
        {Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true},
        {Bytes({1, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0x80}), Bytes({1, 0, 1, 0, 0, 0, 0, 0, 0, 1}), true},
        {Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9}), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        m_dir.WriteFile("config.dat", c.file);
        std::string log;
        {
            CRuntimeLog runtimeLog;
            CUserSettings s;
            EXPECT_EQ(Config(s), c.expected);
        }
        log = m_dir.ReadFile("DefaultLog.xml");
        EXPECT_EQ(log.find("config.dat damaged") != std::string::npos, c.logged);
    }
}

// The 44 payload bytes of message 2039 in their order.
std::vector<uint8_t> SamplePayload() {
    return {
        2,  3,  4,  5,  6,  7,                       // six-key codes
        16, 17, 18, 19, 20, 21, 22, 23,              // four-key codes
        10, 20, 30, 40,                              // volumes: music, effects, game music, fourth
        1,                                           // keyboard chosen
        1,                                           // notes-pad position
        200,                                         // transparency
        0,  0,  1,                                   // screen light, scene effects, player effects
        1,                                           // view fixation
        0,                                           // full screen
        0,  0,  0,  0,  0,  0,                       // unused
        44, 45, 46, 47,                              // drum keys
        48, 49, 50, 51, 52, 53, 54,                  // seven-key codes
        1,                                           // call cards off
    };
}

TEST_F(UserSettings, DefaultsGoOutAsTheSettingsPayload) {
    CUserSettings s;
    const std::vector<uint8_t> expected = {
        31, 32, 33, 36, 37, 38,             30, 31, 17, 32, 203, 208, 200, 205,
        127, 127, 127, 127,                 0,  0,  255, 1, 1, 1, 0, 0,
        0,  0,  0,  0,  0,  0,              203, 205, 42, 54,
        31, 32, 33, 57, 36, 37, 38,         0,
    };
    EXPECT_EQ(s.BuildSettingsPayload(), expected);
    ASSERT_EQ(expected.size(), CUserSettings::kSettingsPayloadSize);
}

TEST_F(UserSettings, AnswerFromTheServerIsTakenFieldByFieldAndSentBackUnchanged) {
    CUserSettings s;
    std::vector<uint8_t> body = {0, 0, 0, 0};
    const auto payload = SamplePayload();
    body.insert(body.end(), payload.begin(), payload.end());
    EXPECT_TRUE(s.OnSettingsMessage(body.data(), body.size()));
    EXPECT_EQ(s.BuildSettingsPayload(), payload);
    EXPECT_EQ(s.GetBGVolume(), 10);
    EXPECT_EQ(s.GetTransparency(), 200);
    EXPECT_EQ(s.GetCallCardsOff(), 1);
}

TEST_F(UserSettings, RefusedOrShortAnswersChangeNothing) {
    CUserSettings s;
    const auto before = s.BuildSettingsPayload();
    const auto payload = SamplePayload();

    std::vector<uint8_t> refused = {1, 0, 0, 0};
    refused.insert(refused.end(), payload.begin(), payload.end());
    EXPECT_FALSE(s.OnSettingsMessage(refused.data(), refused.size()));

    std::vector<uint8_t> shortAnswer = {0, 0, 0, 0};
    shortAnswer.insert(shortAnswer.end(), payload.begin(), payload.end() - 1);
    {
        CRuntimeLog log;
        EXPECT_FALSE(s.OnSettingsMessage(shortAnswer.data(), shortAnswer.size()));
        EXPECT_FALSE(s.OnSettingsMessage(shortAnswer.data(), 3));
    }
    EXPECT_EQ(s.BuildSettingsPayload(), before);
    EXPECT_NE(m_dir.ReadFile("DefaultLog.xml").find("settings message too short"), std::string::npos);
}

TEST_F(UserSettings, ResetRestoresTheDefaultOptions) {
    CUserSettings s;
    std::vector<uint8_t> body = {0, 0, 0, 0};
    const auto payload = SamplePayload();
    body.insert(body.end(), payload.begin(), payload.end());
    const auto defaults = s.BuildSettingsPayload();
    s.OnSettingsMessage(body.data(), body.size());
    s.ResetToDefaults();
    auto after = s.BuildSettingsPayload();
    after[18] = defaults[18];  // "keyboard chosen" is the lobby's choice, not an option
    EXPECT_EQ(after, defaults);
}

}  // namespace
