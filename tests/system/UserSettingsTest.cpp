/*
 * Checks the user settings in their two stored forms: the ten bytes of config.dat and the 44-byte
 * payload exchanged with the server. Constructing CUserSettings reads config.dat from the test's
 * folder, so a test writes the file first and creates the object afterwards. Server answers arrive
 * as message 2042, a result followed by the payload, and the client's own copy goes out as 2039.
 * Comparing whole payloads before and after an answer shows both that accepted fields are taken
 * and that refused answers leave no trace.
 */
#include "system/UserSettings.h"

#include "sound/SoundPlayer.h"

#include "platform/net/Msg.h"
#include "platform/net/NetHandler.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

#include "GameFolder.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class UserSettings : public ::testing::Test {
protected:
    // Built byte by byte because the contents hold zeros, at which a string made from a plain
    // literal would end.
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

// The explicit length keeps the two zero bytes, which would otherwise end the literal at once.
// With the eight ones this makes ten bytes.
const std::string kDefaultConfig = std::string("\0\0", 2) + std::string(8, '\1');

TEST_F(UserSettings, ConfigDatLoadsAndSavesByteForByte) {
    {
        CUserSettings fresh;  // no file: the defaults
        EXPECT_EQ(Config(fresh), kDefaultConfig);
        EXPECT_EQ(fresh.m_nScreenWidth, 800);
        EXPECT_EQ(fresh.m_nScreenHeight, 600);
    }
    // Byte 1 holds 0x5A to show that it is kept as a number, unlike the flags around it, which may
    // be only 0 or 1.
    const std::string stored = Bytes({1, 0x5A, 0, 1, 0, 1, 1, 0, 1, 0});
    m_dir.WriteFile("config.dat", stored);
    CUserSettings s;
    EXPECT_EQ(s.m_bFullScreen, 1);
    EXPECT_EQ(Config(s), stored);
    // Dismissing the love house's help: byte 7 cleared, byte 6 (bubble mode) untouched.
    s.SetConfigByte(7, 0);
    s.SaveConfig();
    EXPECT_EQ(m_dir.ReadFile("config.dat"), Bytes({1, 0x5A, 0, 1, 0, 1, 1, 0, 1, 0}));
    // Byte 7 was already 0 in the stored file, so the save above wrote the same ten bytes. Byte 2
    // now changes from 0 to 1, which shows that a save really rewrites the file.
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
    // Bytes are repaired one at a time. In the third case the leading 2 falls back to its default
    // 0; in the fourth, 0xFF at index 2 and 0x80 at index 9 become 1 while the zeros around them
    // stay. A short file is not reported as damage, and bytes after the tenth are ignored.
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
            // The log must exist before the settings, whose constructor does the reading and
            // reports the damage. Both are gone before the log file is read back.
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
    // The groups add up to 44 bytes. Volumes start at index 14, "keyboard chosen" is 18 and full
    // screen is 25; the tests below address the last two by number.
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

// The result is 32 bits wide and comes before the payload. Zero means the settings are accepted;
// the tests use 1 for a refusal.
plat::CMsg Answer(uint32_t result, const std::vector<uint8_t>& payload) {
    plat::CMsg msg(2042);
    msg << result;
    msg.WriteData(payload.data(), payload.size());
    return msg;
}

TEST_F(UserSettings, AnswerFromTheServerIsTakenFieldByField) {
    CUserSettings s;
    const auto payload = SamplePayload();
    plat::CMsg msg = Answer(0, payload);
    EXPECT_TRUE(s.OnSettingsMessage(msg));
    // The round trip covers the whole payload. The getters below pin single fields, since two
    // fields swapped both on reading and on writing would cancel out here.
    EXPECT_EQ(s.BuildSettingsPayload(), payload);
    EXPECT_EQ(s.GetBGVolume(), 10);
    EXPECT_EQ(s.GetTransparency(), 200);
    EXPECT_EQ(s.GetCallCardsOff(), 1);
}

TEST_F(UserSettings, VolumesReachTheSoundPlayer) {
    // The player is never handed to the settings; it only has to exist when a volume changes.
    CSoundPlayer player;
    CUserSettings s;
    plat::CMsg msg = Answer(0, SamplePayload());
    ASSERT_TRUE(s.OnSettingsMessage(msg));
    EXPECT_EQ(player.GetBgmVolume(), 10);
    EXPECT_EQ(player.GetEffectVolume(), 20);
    EXPECT_EQ(player.GetGameMusicVolume(), 30);

    s.SetBGVolume(90);
    s.SetSEVolume(91);
    s.SetGameMusicVolume(92);
    EXPECT_EQ(player.GetBgmVolume(), 90);
    EXPECT_EQ(player.GetEffectVolume(), 91);
    EXPECT_EQ(player.GetGameMusicVolume(), 92);
    // The setter passes the volume on and also keeps it, so the settings and the player agree.
    EXPECT_EQ(s.GetBGVolume(), 90);
}

TEST_F(UserSettings, RefusedOrShortAnswersChangeNothing) {
    CUserSettings s;
    const auto before = s.BuildSettingsPayload();
    const auto payload = SamplePayload();

    plat::CMsg refused = Answer(1, payload);
    EXPECT_FALSE(s.OnSettingsMessage(refused));
    {
        CRuntimeLog log;
        // 43 bytes, one short of a full payload.
        plat::CMsg shortAnswer = Answer(0, std::vector<uint8_t>(payload.begin(), payload.end() - 1));
        EXPECT_FALSE(s.OnSettingsMessage(shortAnswer));
        plat::CMsg noResult(2042);
        // Two bytes, too few even for the 32-bit result.
        noResult << uint16_t{0};
        EXPECT_FALSE(s.OnSettingsMessage(noResult));
    }
    // The length has to be checked before the first field is taken; otherwise the 43-byte answer
    // would have left most of its values here.
    EXPECT_EQ(s.BuildSettingsPayload(), before);
    EXPECT_NE(m_dir.ReadFile("DefaultLog.xml").find("settings message too short"), std::string::npos);
}

TEST_F(UserSettings, ResetRestoresTheDefaultOptions) {
    CUserSettings s;
    const auto defaults = s.BuildSettingsPayload();
    plat::CMsg msg = Answer(0, SamplePayload());
    s.OnSettingsMessage(msg);
    s.ResetToDefaults();
    auto after = s.BuildSettingsPayload();
    after[18] = defaults[18];  // "keyboard chosen" is the lobby's choice, not an option
    EXPECT_EQ(after, defaults);
}

// Routes the server's 2042 to the settings, as the message router does.
struct SettingsReceiver {
    CUserSettings* settings;
    int answers = 0;
    void OnNetMessage(plat::CMsg& msg) {
        if (msg.GetID() != 2042) return;
        settings->OnSettingsMessage(msg);
        // Refused and short answers count too, so the test can wait for three arrivals whatever
        // becomes of them.
        ++answers;
    }
};

// The server's copy says full screen while this machine runs in a window: the client takes the
// options and sends its own settings back. Refused and short answers change nothing and send
// nothing; an explicit upload sends the same 44 bytes.
TEST_F(UserSettings, ExchangeWithTheServer) {
    CInstanceMgr instance;
    plat::INetHandler& net = *instance.GetNetHandler();
    CUserSettings s;
    SettingsReceiver receiver{&s};
    plat::CNetDelegate<SettingsReceiver> delegate(&receiver, &SettingsReceiver::OnNetMessage);
    // Registered before connecting, so the peer's first answer already finds its receiver. It is
    // removed again while the delegate still exists.
    net.AddReceiver(&delegate);

    ScriptedPeer peer;
    TrustedCa trust(peer);
    auto serverCopy = SamplePayload();
    serverCopy[25] = 1;  // full screen
    auto ours = serverCopy;
    // What goes back is the server's copy with byte 25 set to 0: the options are taken over, but
    // the window mode stays this machine's own.
    ours[25] = 0;
    peer.Send(Answer(1, serverCopy));
    peer.Send(Answer(0, std::vector<uint8_t>(serverCopy.begin(), serverCopy.begin() + 40)));
    peer.Send(Answer(0, serverCopy));
    // The first 2039 answers the third message, whose full-screen byte differs from the local one.
    // The second comes from UploadSettings. A reply to the refused or the 40-byte answer would be
    // one message too many before the close.
    peer.Expect(2039).Bytes(ours);
    peer.Expect(2039).Bytes(ours);
    peer.ExpectClosed();

    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    {
        CRuntimeLog log;
        ASSERT_TRUE(PumpUntil(net, [&] { return receiver.answers == 3; }));
    }
    EXPECT_EQ(s.GetBGVolume(), 10);
    s.UploadSettings();
    net.Pump();
    net.Close(0);
    EXPECT_TRUE(peer.WaitDone());
    net.RemoveReceiver(&delegate);
}

}  // namespace
