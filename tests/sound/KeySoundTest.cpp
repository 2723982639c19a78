/*
 * Checks key sounds on three levels: the formulas that turn pan and volume into hundredths of a
 * decibel, one CKeySoundBuffer on its own, and the slots and lanes that CSoundPlayer keeps above
 * such buffers. SoundWorld supplies the device and the player, and its MixMs moves playback on and
 * returns the samples the levels are measured from. A slot has to be filled by CreateKeySound
 * before PlayKeySound can sound it on a lane. The last test makes those two calls from different
 * threads, which share counters and an event.
 */
#include "AudioFixtures.h"
#include "AudioSynth.h"
#include "platform/core/Sync.h"
#include "platform/dsound/DirectSound.h"
#include "platform/win32/MMTimer.h"
#include "sound/KeySoundBuffer.h"
#include "sound/SoundPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

// 100 ms of a constant level, mono.
const std::vector<uint8_t>& KeyPcm() {
    // 4410 samples at 44100 Hz make the 100 ms; at two bytes each they are the 8820 bytes the
    // tests pass as the size. 16384 of 32768 is half of full scale, hence the 0.5 in the mixed
    // output.
    static const std::vector<uint8_t> pcm = PcmBytes(std::vector<int16_t>(4410, 16384));
    return pcm;
}

TEST(KeySoundLevels, PanAndVolumeInHundredthsOfADecibel) {
    struct Case {
        int pan;
        int32_t value;
    } pans[] = {{0, -3000}, {8, 0}, {16, 3000}, {4, -1500}, {12, 1500}};
    for (const Case& c : pans) EXPECT_EQ(CSoundPlayer::KeySoundPan(c.pan), c.value) << c.pan;
    // 16 * 127 / 40.8 is 49.80, and (100 - 49.80) * -30 is -1505.88, so -1506 is the rounded
    // value; cutting toward zero would give -1505.
    struct Level {
        int volume;
        int setting;
        int32_t value;
    } levels[] = {{16, 255, 0}, {16, 127, -1506}, {0, 127, -3000}, {16, 0, -3000}, {8, 255, -1500}, {4, 255, -2250}};
    for (const Level& l : levels)
        EXPECT_EQ(CSoundPlayer::KeySoundVolume(l.volume, l.setting), l.value) << l.volume << " " << l.setting;
}

TEST(KeySoundBuffer, CachesVolumeAndPanAndRefusesNonPcm) {
    SoundWorld world;
    CKeySoundBuffer buffer;
    WaveFormat format = PcmWaveFormat(1, 44100);
    ASSERT_GE(buffer.CreateFromPcm(CDirectSoundDevice::Interface(), KeyPcm().data(), 8820, &format), 0);
    EXPECT_EQ(buffer.CachedVolume(), CKeySoundBuffer::NO_CACHED_VALUE);
    buffer.SetVolume(-500);
    // The same volume again must not reach the device: the two calls count as one control call.
    buffer.SetVolume(-500);
    EXPECT_EQ(buffer.Buffer()->ControlCalls(), 1u);
    buffer.SetPan(0);  // the first pan always reaches the device, even 0
    buffer.SetPan(0);
    EXPECT_EQ(buffer.Buffer()->ControlCalls(), 2u);

    ASSERT_EQ(buffer.Play(0), 0);
    world.MixMs(50);
    ASSERT_EQ(buffer.Play(0), 0);  // a playing buffer starts again from its beginning
    // Starts at 1 so that the 0 expected below has to come from the call.
    uint32_t cursor = 1;
    buffer.Buffer()->GetCurrentPosition(&cursor);
    EXPECT_EQ(cursor, 0u);

    CKeySoundBuffer adpcm;
    WaveFormat other = format;
    other.formatTag = 2;
    EXPECT_EQ(adpcm.CreateFromPcm(CDirectSoundDevice::Interface(), KeyPcm().data(), 8820, &other),
              plat::dsound::ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(adpcm.Buffer(), nullptr);
    EXPECT_EQ(adpcm.CreateFromPcm(nullptr, KeyPcm().data(), 8820, &format), plat::dsound::ERR_INVALID_ARG);
    EXPECT_EQ(adpcm.Stop(), plat::dsound::ERR_NOT_INITIALIZED);

    CDirectSoundDevice second;
    EXPECT_EQ(second.Create(nullptr, plat::dsound::SCL_PRIORITY), 0);  // the device exists: nothing to do
}

TEST(KeySoundBank, SlotsBanksLanesAndTheirVolumes) {
    SoundWorld world;
    CSoundPlayer& player = *world.player;
    WaveFormat format = PcmWaveFormat(1, 44100);
    for (int slot : {0, 999, 1000, 1999}) ASSERT_TRUE(player.CreateKeySound(slot, KeyPcm().data(), 8820, &format));
    EXPECT_FALSE(player.CreateKeySound(2000, KeyPcm().data(), 8820, &format));
    EXPECT_FALSE(player.CreateKeySound(-1, KeyPcm().data(), 8820, &format));  // 65535 as a slot
    WaveFormat bad = format;
    bad.formatTag = 3;
    // A refused format leaves the slot empty, and the play on slot 5 further down relies on that.
    EXPECT_FALSE(player.CreateKeySound(5, KeyPcm().data(), 8820, &bad));
    EXPECT_FALSE(player.HasKeySound(5));

    // Slots below 1000 take their level from the effect volume, slots from 1000 on from the game
    // music volume.
    player.SetEffectVolume(255);
    player.SetGameMusicVolume(127);
    ASSERT_TRUE(player.PlayKeySound(999, 16, 8, 3));
    ASSERT_TRUE(player.PlayKeySound(1000, 16, 8, 34));
    CKeySoundBuffer* first = player.LaneKeySound(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->CachedVolume(), 0);  // slot 999: keysound volume 1 (255)
    EXPECT_EQ(first->CachedPan(), 0);
    EXPECT_EQ(player.LaneKeySound(34), nullptr);  // lane 34 is played but not recorded
    EXPECT_FALSE(player.PlayKeySound(5, 16, 8, 0));
    EXPECT_FALSE(player.PlayKeySound(2000, 16, 8, 0));

    // Slot 1000 at keysound volume 2: (100 - 16 * 127 / 40.8) * -30 = -1506 hundredths of a dB.
    std::vector<float> out = world.MixMs(20);
    // 20 dB per factor of ten in amplitude, in hundredths, gives the 2000. -1506 is a factor of
    // about 0.177, so the two sounds add up to about 0.5 + 0.088.
    const float second = 0.5f * static_cast<float>(std::pow(10.0, -1506 / 2000.0));
    EXPECT_NEAR(out[0], 0.5f + second, 1e-4);

    EXPECT_TRUE(player.StopKeySound(999, 3));
    EXPECT_EQ(player.LaneKeySound(3), nullptr);
    EXPECT_FALSE(player.StopKeySound(999, 3));  // no longer playing
    player.StopAllKeySounds();
    EXPECT_FLOAT_EQ(PeakOf(world.MixMs(10), 0), 0.0f);

    player.PlayKeySound(0, 16, 0, 1);  // pan 0: hard left
    out = world.MixMs(10);
    // Pan 0 means -3000, or 30 dB less on the right: a factor of about 32, well over the 10 asked
    // for.
    EXPECT_GT(PeakOf(out, 0), 10 * PeakOf(out, 1));
    player.ClearKeySounds();
    EXPECT_FALSE(player.HasKeySound(0));
    EXPECT_EQ(player.LaneKeySound(1), nullptr);  // the lane record does not keep freed buffers
    EXPECT_FLOAT_EQ(PeakOf(world.MixMs(10), 0), 0.0f);
}

TEST(KeySoundBank, WithoutADeviceEverySlotFails) {
    SoundWorld world(false);
    CSoundPlayer player;
    player.CreateChannels();
    WaveFormat format = PcmWaveFormat(1, 44100);
    EXPECT_FALSE(player.CreateKeySound(0, KeyPcm().data(), 8820, &format));
    EXPECT_FALSE(player.HasKeySound(0));
}

// Shared by the test's thread and the timer callbacks. player and expected are plain fields, so
// they are set before the first timer starts; the counters change while callbacks run and are
// atomic.
struct DelayedKeySounds {
    CSoundPlayer* player = nullptr;
    std::atomic<int> fired{0};
    std::atomic<int> played{0};
    plat::Event allFired{true};
    int expected = 0;
};

// What the note engine's delayed second-bank keysound does on the timer thread.
void OnDelayedKeySound(uint32_t, uintptr_t user) {
    auto* d = reinterpret_cast<DelayedKeySounds*>(user);
    if (d->player->PlayKeySound(1000 + d->fired % 8, 16, 8, d->fired % 40)) ++d->played;
    // Counted last, after the player has been used: when the count reaches expected, every
    // callback is done with the player, and exactly one callback sees that value.
    if (++d->fired == d->expected) d->allFired.Set();
}

TEST(KeySoundBank, PlaysFromTheTimerThreadWhileTheBankIsCleared) {
    SoundWorld world;
    CSoundPlayer& player = *world.player;
    WaveFormat format = PcmWaveFormat(1, 44100);
    // Static: the last callback may still be leaving Set() when the wait returns.
    static DelayedKeySounds delayed;
    delayed.player = &player;
    delayed.expected = 400;
    for (int i = 0; i < delayed.expected; ++i) {
        ASSERT_NE(plat::timeSetEvent(0, 1, &OnDelayedKeySound, reinterpret_cast<uintptr_t>(&delayed),
                                     plat::TIME_ONESHOT),
                  0u);
        // The main thread empties and refills the bank meanwhile, as between two songs.
        if (i % 3 == 0) player.ClearKeySounds();
        // The bank is cleared in one round of three, so in the others this creates sounds in slots
        // that may still be filled.
        for (int s = 0; s < 8; ++s) player.CreateKeySound(1000 + s, KeyPcm().data(), 8820, &format);
        if (i % 50 == 0) world.MixMs(5);
    }
    // The player goes away with world at the end of the test, so all 400 callbacks must have
    // finished with it first.
    ASSERT_TRUE(delayed.allFired.Wait(60000));
    // A callback that meets an emptied slot plays nothing, so the exact number of plays is left
    // open.
    EXPECT_GT(delayed.played, 0);
    player.ClearKeySounds();
}

}  // namespace
