/*
 * Follows encrypted music from a .qvm file on disk through CSysMusic::Decrypt to an audible
 * channel, then does the same through CSoundClip. An image is rebuilt from a 512-byte lead block
 * held by the caller and the body in the file, and the key depends on the image's size. Decrypt
 * returns the bytes and leaves their count in m_creationInfo.length, which later steps must read
 * before another Decrypt replaces it. Sound is judged by mixing a few milliseconds and looking at
 * the peak level.
 */
#include "AudioFixtures.h"
#include "AudioSynth.h"
#include "FakeMachine.h"
#include "QvmWriter.h"
#include "SoundClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Registry.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "system/DesCrypt.h"
#include "system/RuntimeLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The key a caller passes to Decrypt. WriteQvm also takes the built-in key, because the size of
// the image decides which of the two applies.
const uint8_t kServerKey[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class EncryptedMusic : public ::testing::Test {
protected:
    // Writes "music\<name>.qvm" holding `image`; returns its lead block.
    std::array<uint8_t, 512> Store(const std::string& name, const std::vector<uint8_t>& image) {
        QvmFile qvm = WriteQvm(image, kServerKey, world.music->BuiltInKey());
        world.WriteGameFile("music\\" + name + ".qvm", qvm.file);
        return qvm.leadBlock;
    }
    // A file of `size` bytes whose body is a counting pattern.
    std::vector<uint8_t> RawFile(size_t size) {
        std::vector<uint8_t> file(size);
        for (size_t i = 0; i < size; ++i) file[i] = static_cast<uint8_t>(i * 11 + 3);
        return file;
    }
    // The log object is destroyed first so that its file is complete before it is read. Nothing is
    // logged through it afterwards, so call this once, after the last step that should log.
    std::string LogText() {
        log.reset();
        return world.folder.ReadFile("DefaultLog.xml");
    }

    SoundWorld world;
    FakeMachine machine;
    std::unique_ptr<CRuntimeLog> log = std::make_unique<CRuntimeLog>();
};

TEST_F(EncryptedMusic, DeciphersPlaysFromMemoryAndWritesThePlainMusicInTheGameFolder) {
    const std::vector<uint8_t> ogg = EncodeOgg(SynthTone(440, 44100, 44100, 2), 2, 44100);
    // Above 1024 bytes the caller's key is the one in use, which the wrong-key part below relies
    // on.
    ASSERT_GT(ogg.size(), 1024u);
    std::array<uint8_t, 512> lead = Store("song", ogg);
    world.WriteGameFile("music\\song.ogg", Bytes("an older file of that name"));

    std::unique_ptr<uint8_t[]> image = world.music->Decrypt("music\\song.ogg", kServerKey, lead.data());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(world.music->m_creationInfo.length, ogg.size());
    EXPECT_TRUE(std::equal(ogg.begin(), ogg.end(), image.get()));
    EXPECT_EQ(Bytes(world.folder.ReadFile("music/song.ogg")), ogg);  // replaced

    // The plain image goes under the name the caller gave, whatever its extension.
    std::array<uint8_t, 512> tuneLead = Store("tune", ogg);
    ASSERT_NE(world.music->Decrypt("music\\tune.wav", kServerKey, tuneLead.data()), nullptr);
    EXPECT_EQ(Bytes(world.folder.ReadFile("music/tune.wav")), ogg);
    EXPECT_FALSE(std::filesystem::exists(world.folder / "music/tune.ogg"));

    // The play call takes no length. The last image decrypted was the tune, made from the same Ogg
    // bytes, so m_creationInfo.length still fits the song's image.
    CSoundChannel* channel = world.music->NewChannel();
    world.music->PlaySampleFromMemory(image.get(), channel, 0, false);
    EXPECT_TRUE(channel->IsPlaying());
    uint32_t ms = 0;
    channel->GetLengthMs(&ms);
    EXPECT_EQ(ms, 1000u);
    EXPECT_GT(PeakOf(world.MixMs(50), 0), 0.2f);
    CSysMusic::FreeChannel(channel);

    // The wrong key deciphers to something that is not Ogg Vorbis: silence, no error.
    const uint8_t wrongKey[8] = {};
    std::unique_ptr<uint8_t[]> wrong = world.music->Decrypt("music\\song.ogg", wrongKey, lead.data());
    // Decrypt does not judge what it produced: a wrong key still yields an image, and the failure
    // shows only when the channel stays silent.
    ASSERT_NE(wrong, nullptr);
    channel = world.music->NewChannel();
    world.music->PlaySampleFromMemory(wrong.get(), channel, 0, false);
    EXPECT_FALSE(channel->IsPlaying());
    CSysMusic::FreeChannel(channel);
}

TEST_F(EncryptedMusic, TheImageSizeChoosesTheKey) {
    std::array<uint8_t, 512> lead{};
    for (size_t i = 0; i < lead.size(); ++i) lead[i] = static_cast<uint8_t>(i ^ 0x5A);
    const uint8_t* builtIn = world.music->BuiltInKey();
    struct Case {
        size_t fileSize;
        // The image is the 512-byte lead plus what follows byte 1513 of the file. 1514 gives 513,
        // rounded up to 520 for whole DES blocks; 2025 gives exactly 1024, the last size for the
        // built-in key; 2026 gives 1025 and 5000 gives 3999, both with the caller's key and
        // without rounding.
        uint32_t imageLength;
    } cases[] = {{1514, 520}, {2025, 1024}, {2026, 1025}, {5000, 3999}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file = RawFile(c.fileSize);
        world.WriteGameFile("music\\s.qvm", file);
        // What the image must be: the lead block, the body, then the transform.
        std::vector<uint8_t> expected(lead.begin(), lead.end());
        expected.insert(expected.end(), file.begin() + 1513, file.end());
        // Pads with zeros to a multiple of 8, as DES needs. For the larger images the padding lies
        // beyond imageLength and is not compared.
        expected.resize((expected.size() + 7) / 8 * 8, 0);
        // A large image has only its first 1024 bytes under DES. Each later byte is subtracted
        // from 0xB7 modulo 256, so 0x10 becomes 0xA7 and 0xC0 becomes 0xF7.
        if (c.fileSize - 1513 + 512 > 1024) {
            DesCrypt(expected.data(), expected.data(), 1024, kServerKey, 8, DES_DECIPHER);
            for (size_t i = 1024; i < c.imageLength; ++i) expected[i] = static_cast<uint8_t>(0xB7 - expected[i]);
        } else {
            DesCrypt(expected.data(), expected.data(), static_cast<uint32_t>(expected.size()), builtIn, 8, DES_DECIPHER);
        }
        std::unique_ptr<uint8_t[]> image = world.music->Decrypt("music\\s.ogg", kServerKey, lead.data());
        ASSERT_NE(image, nullptr) << c.fileSize;
        EXPECT_EQ(world.music->m_creationInfo.length, c.imageLength) << c.fileSize;
        EXPECT_TRUE(std::equal(image.get(), image.get() + c.imageLength, expected.begin())) << c.fileSize;
    }
}

TEST_F(EncryptedMusic, MissingShortOrOutsideFilesAreLoggedAndLeaveTheMusicSilent) {
    std::array<uint8_t, 512> lead{};
    // 1513 bytes leave no body at all; the smallest usable file has 1514.
    world.WriteGameFile("music\\short.qvm", RawFile(1513));
    std::filesystem::create_directories(world.folder / "sub");
    world.WriteGameFile("sub\\inside.qvm", RawFile(3000));
    TempFolder outside;
    // Long enough to be accepted by size, so it is its place outside the game folder that must get
    // it refused.
    outside.WriteFile("x.qvm", std::string(3000, 'x'));
    const std::string outsideName = std::filesystem::relative(outside / "x.ogg", world.folder.Path()).string();
    for (const std::string& path : {std::string("music\\short.ogg"), std::string("music\\missing.ogg"), outsideName,
                                    std::string("sub\\..\\..\\x.ogg"), std::string(".ogg")}) {
        // A marker value: a failed Decrypt must leave the previous length untouched.
        world.music->m_creationInfo.length = 9;
        EXPECT_EQ(world.music->Decrypt(path, kServerKey, lead.data()), nullptr) << path;
        EXPECT_EQ(world.music->m_creationInfo.length, 9u) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(outside / "x.ogg"));
    // A subfolder of the game folder is allowed. This success must add no log entry, so the count
    // below stays at the five failures.
    EXPECT_NE(world.music->Decrypt("sub\\inside.ogg", kServerKey, lead.data()), nullptr);

    const std::string text = LogText();
    size_t count = 0;
    for (size_t at = text.find("音乐文件错误"); at != std::string::npos; at = text.find("音乐文件错误", at + 1)) ++count;
    EXPECT_EQ(count, 5u);
    EXPECT_NE(text.find("CSysMusic::Decrypt"), std::string::npos);
}

TEST(EncryptedMusicKey, TheBuiltInKeyIsASetting) {
    SoundWorld world(false);
    const uint8_t defaultKey[8] = {0x6C, 0x75, 0x6D, 0x51, 0x76, 0x6D, 0x4B, 0x31};
    EXPECT_TRUE(std::equal(defaultKey, defaultKey + 8, world.music->BuiltInKey()));
    ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, "Software\\Tolq\\Lumenstep", "MusicKey",
                                   "00112233aabbCCDD"));
    // The setting is read when CSysMusic is constructed, so each change needs a new object to take
    // effect. Its 16 hex digits, in either case, give the 8 key bytes in order.
    world.music = std::make_unique<CSysMusic>();
    const uint8_t setKey[8] = {0x00, 0x11, 0x22, 0x33, 0xAA, 0xBB, 0xCC, 0xDD};
    EXPECT_TRUE(std::equal(setKey, setKey + 8, world.music->BuiltInKey()));
    // A damaged setting falls back to the default rather than to a half-read key.
    plat::RegSetString(plat::RegRoot::LocalMachine, "Software\\Tolq\\Lumenstep", "MusicKey", "00112233aabbCCDX");
    world.music = std::make_unique<CSysMusic>();
    EXPECT_TRUE(std::equal(defaultKey, defaultKey + 8, world.music->BuiltInKey()));
}

class SoundClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One second of stereo at a constant level of 8000. With a flat signal the peak tells how
        // many voices are mixed: one gives 8000 / 32768, about 0.244, and two at full volume would
        // give twice that.
        world.WriteGameFile("music\\a.wav", MakeWav(std::vector<int16_t>(44100 * 2, 8000), 2, 44100));
        world.WriteGameFile("music\\b.wav", MakeWav(std::vector<int16_t>(44100 * 2, 8000), 2, 44100));
    }
    SoundWorld world;
};

TEST_F(SoundClipTest, PlayingASecondFileStopsTheFirst) {
    CSoundClip clip;
    EXPECT_FALSE(clip.IsPlaying());  // never played
    ASSERT_TRUE(clip.Play(u"music\\a.wav", 0, false, true));
    EXPECT_TRUE(clip.IsPlaying());
    world.player->SetEffectVolume(255);
    ASSERT_TRUE(clip.Play(u"music\\b.wav", 1, false, true));
    // Only one of the two sounds: at full effect volume the level is 8000 / 32768.
    EXPECT_NEAR(PeakOf(world.MixMs(20), 0), 8000.0f / 32768.0f, 1e-6);
    clip.Stop();
    EXPECT_FALSE(clip.IsPlaying());
}

TEST_F(SoundClipTest, StartOnlyStartsAClipOpenedPaused) {
    CSoundClip clip;
    clip.Play(u"music\\a.wav", 0, false, false);  // a stream, at the music volume
    world.MixMs(100);
    clip.Start();  // opened unpaused: nothing happens
    EXPECT_EQ(plat::ActiveAudioVoices(), 1u);

    // The third argument opens the clip paused. It replaces the stream still playing, so silence
    // here also proves that the first file was stopped.
    clip.Play(u"music\\b.wav", 0, true, true);
    EXPECT_EQ(PeakOf(world.MixMs(10), 0), 0.0f);
    clip.Start();
    EXPECT_TRUE(clip.IsPlaying());
    EXPECT_GT(PeakOf(world.MixMs(10), 0), 0.0f);
    EXPECT_EQ(plat::ActiveAudioVoices(), 1u);  // the paused voice was not left behind
}

TEST_F(SoundClipTest, PlaysEncryptedMusicAndFailsQuietlyWithoutIt) {
    const std::vector<uint8_t> ogg = EncodeOgg(SynthTone(440, 22050, 44100, 2), 2, 44100);
    QvmFile qvm = WriteQvm(ogg, kServerKey, world.music->BuiltInKey());
    world.WriteGameFile("music\\house.qvm", qvm.file);
    CSoundClip clip;
    ASSERT_TRUE(clip.PlayDecrypted(u"music\\house.ogg", kServerKey, qvm.leadBlock.data(), 1, false, false));
    EXPECT_TRUE(clip.IsPlaying());
    EXPECT_FALSE(clip.PlayDecrypted(u"music\\nothing.ogg", kServerKey, qvm.leadBlock.data(), 1, false, false));
    // The failed call has also ended the song that was playing before it, so the clip does not
    // carry on with the old music.
    EXPECT_FALSE(clip.IsPlaying());
}

}  // namespace
