#include "AudioFixtures.h"
#include "AudioSynth.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Sync.h"
#include "platform/dsound/DirectSound.h"
#include "platform/fmod/Fmod.h"
#include "platform/win32/MMTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cmath>
#include <string>
#include <thread>

namespace {

using namespace plat;

// Gives each test a fresh FMOD system on the null output. Tests release their own sounds, and the
// fixture releases the system.
class FmodStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before init, which opens the output that is selected at that time.
        UseNullAudio();
        ASSERT_EQ(fmod::System::Create(&system), fmod::OK);
        ASSERT_EQ(system->init(32, fmod::INIT_NORMAL, nullptr), fmod::OK);
    }
    void TearDown() override {
        system->release();
        // Drops whatever the test left unread, so that the next test's sample counts start from
        // zero.
        TakeNullAudioOutput();
    }

    // Opens a sound from bytes in memory. The length goes in through info because a bare pointer
    // carries none. Several tests pass a temporary vector to the createSound path, so such a sound
    // cannot go on reading the caller's bytes after this returns; the stream test keeps its vector
    // alive. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    fmod::Sound* FromMemory(const std::vector<uint8_t>& bytes, uint32_t mode, bool stream = false) {
        fmod::CreateSoundExInfo info;
        info.length = static_cast<uint32_t>(bytes.size());
        fmod::Sound* sound = nullptr;
        const char* data = reinterpret_cast<const char*>(bytes.data());
        fmod::Result r = stream ? system->createStream(data, mode | fmod::MODE_OPEN_MEMORY, &info, &sound)
                                : system->createSound(data, mode | fmod::MODE_OPEN_MEMORY, &info, &sound);
        EXPECT_EQ(r, fmod::OK);
        return sound;
    }

    fmod::System* system = nullptr;
};

TEST_F(FmodStandIn, SamplePlaysAtItsVolumeAndItsChannelGoesStaleAtTheEnd) {
    // 100 ms of a constant level, so the mixed output shows the volume exactly.
    std::vector<int16_t> level(4410 * 2, 16384);
    // 4,410 frames at 44,100 Hz make 100 ms.
    fmod::Sound* sound = FromMemory(MakeWav(level, 2, 44100), fmod::MODE_LOOP_OFF);
    uint32_t length = 0;
    sound->getLength(&length);
    EXPECT_EQ(length, 100u);

    fmod::Channel channel;
    ASSERT_EQ(system->playSound(fmod::CHANNEL_FREE, sound, false, &channel), fmod::OK);
    channel.setVolume(0.5f);
    MixNullAudio(2205);
    std::vector<float> out = TakeNullAudioOutput();
    ASSERT_EQ(out.size(), 4410u);
    // 16384 / 32768 is 0.5, and the channel's volume of 0.5 halves it to 0.25. Index 4409 is the
    // right side of the last of the 2,205 mixed frames.
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[4409], 0.25f);
    uint32_t position = 0;
    channel.getPosition(&position);
    // 2,205 frames / 44,100 Hz = 50 ms, half of the sound.
    EXPECT_EQ(position, 50u);

    // Asks for more than the 2,205 frames that remain, so the sound fills frames 0 to 2204 of this
    // mix and silence follows from frame 2205.
    MixNullAudio(4410);
    out = TakeNullAudioOutput();
    EXPECT_FLOAT_EQ(out[2 * 2204], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 2205], 0.0f);  // the sound has ended
    bool playing = true;
    // A channel handle goes stale once its sound has run out. isPlaying still writes false along
    // with the error, which is why the flag starts out true.
    EXPECT_EQ(channel.isPlaying(&playing), fmod::ERR_INVALID_HANDLE);
    EXPECT_FALSE(playing);
    EXPECT_EQ(channel.getPosition(&position), fmod::ERR_INVALID_HANDLE);
    sound->release();
}

TEST_F(FmodStandIn, LoopedStreamWrapsAndPausedChannelsStillCountAsPlaying) {
    std::vector<uint8_t> ogg = EncodeOgg(SynthTone(440, 4410, 44100, 1), 1, 44100);
    ASSERT_FALSE(ogg.empty());
    fmod::Sound* sound = FromMemory(ogg, fmod::MODE_LOOP_NORMAL, true);
    uint32_t length = 0;
    sound->getLength(&length);
    EXPECT_EQ(length, 100u);
    fmod::Channel channel;
    // The third argument starts the channel paused.
    system->playSound(fmod::CHANNEL_FREE, sound, true, &channel);
    MixNullAudio(1000);
    // Starts at 1 so that the zero below shows getPosition really wrote to it.
    uint32_t position = 1;
    channel.getPosition(&position);
    EXPECT_EQ(position, 0u);  // paused: nothing moved
    bool playing = false;
    channel.isPlaying(&playing);
    EXPECT_TRUE(playing);

    channel.setPaused(false);
    // 4,851 frames are 110 ms, which runs past the 100 ms end and wraps to 10 ms. The 1,000 frames
    // mixed while paused do not count.
    MixNullAudio(4410 + 441);
    channel.getPosition(&position);
    EXPECT_EQ(position, 10u);
    // A tone has no constant level to compare exactly, so its peak only has to pass a floor.
    EXPECT_GT(PeakOf(TakeNullAudioOutput(), 1), 0.3f);
    sound->release();
    EXPECT_EQ(channel.isPlaying(&playing), fmod::ERR_INVALID_HANDLE);  // release stops its channels
}

TEST_F(FmodStandIn, UpdateMixesWhatTheInjectedClockSays) {
    ManualClock clock(5000);
    SetTimeSource(clock.AsSource());
    // The first update only notes the time. If it mixed from zero, the clock's starting 5,000 ms
    // would show up in the first count.
    system->update();  // starts counting
    clock.Advance(100);
    system->update();
    // 100 ms at 44,100 Hz is 4,410 frames of two samples. Taking them empties the store, so the
    // next count covers the following step alone.
    EXPECT_EQ(TakeNullAudioOutput().size(), 4410u * 2);
    clock.Advance(5);
    system->update();
    // 5 ms is 220.5 frames, and only the 220 whole ones are mixed.
    EXPECT_EQ(TakeNullAudioOutput().size(), 220u * 2);
    // The clock is a local, so the time source is put back before it goes out of scope.
    SetTimeSource({});
}

TEST_F(FmodStandIn, DamagedFilesAreRefusedWithoutReadingPastThem) {
    std::vector<uint8_t> wav = MakeWav(std::vector<int16_t>(100, 1000), 1, 22050);
    std::vector<uint8_t> hugeData = wav;
    // Bytes 40 to 43 hold the data chunk's size, low byte first.
    hugeData[40] = 0xFF;  // data chunk claims 4 GB
    hugeData[41] = hugeData[42] = hugeData[43] = 0xFF;
    std::vector<uint8_t> noChannels = wav;
    // Byte 22 is the low byte of the 16-bit channel count. The file is mono, so clearing it makes
    // the count 0.
    noChannels[22] = 0;
    std::vector<uint8_t> oggHead = EncodeOgg(SynthTone(440, 4410, 44100, 1), 1, 44100);
    // Keeps only the first 200 bytes, so the file breaks off before the Ogg headers are complete.
    oggHead.resize(200);
    // Inputs that must be refused as a format error. The first is cut at 30 bytes, before the data
    // chunk's size at byte 40 is reached.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in the header", std::vector<uint8_t>(wav.begin(), wav.begin() + 30)},
        {"no channels", noChannels},
        {"garbage", std::vector<uint8_t>(5000, 0x5A)},
        {"cut Ogg headers", oggHead},
    };
    for (const Case& c : cases) {
        fmod::CreateSoundExInfo info;
        // The true number of bytes is passed, so only the contents are wrong and the reader can
        // tell where they end.
        info.length = static_cast<uint32_t>(c.bytes.size());
        fmod::Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(c.bytes.data()), fmod::MODE_OPEN_MEMORY, &info, &sound),
                  fmod::ERR_FORMAT)
            << c.what;
        EXPECT_EQ(sound, nullptr);
    }
    // A data chunk longer than the file plays what is there.
    fmod::Sound* sound = FromMemory(hugeData, fmod::MODE_LOOP_OFF);
    uint32_t length = 0;
    sound->getLength(&length);
    // The 100 mono frames really present last 100 * 1000 / 22050 = 4.5 ms, which whole-number
    // division cuts to 4.
    EXPECT_EQ(length, 100u * 1000 / 22050);
    sound->release();
}

TEST_F(FmodStandIn, OtherRatesAreResampledToTheDevicesRate) {
    // 100 ms at 22,050 Hz, mono 8-bit: 4,410 frames of output, the same on both sides.
    fmod::Sound* sound = FromMemory(MakeWav(std::vector<int16_t>(2205, 16384), 1, 22050, 8), fmod::MODE_LOOP_OFF);
    fmod::Channel channel;
    system->playSound(fmod::CHANNEL_FREE, sound, false, &channel);
    // Each source frame covers two output frames. 1,103 / 22,050 Hz is just over 50 ms; 2,205
    // output frames would stop half a source frame earlier, at 49.98 ms, which rounds down to 49.
    MixNullAudio(2206);  // 1,103 frames of the source
    uint32_t position = 0;
    channel.getPosition(&position);
    EXPECT_EQ(position, 50u);
    // Brings the total to 4,420 frames: 4,410 of sound and 10 of silence.
    MixNullAudio(2204 + 10);
    std::vector<float> out = TakeNullAudioOutput();
    // Frame 4409 is the last with sound and frame 4410 the first without. The mono level arrives
    // on both sides at its full 0.5.
    EXPECT_FLOAT_EQ(out[2 * 4409], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 4409 + 1], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 4410], 0.0f);
    sound->release();
}

TEST_F(FmodStandIn, NullOutputKeepsTheLastFourSecondsHoweverLongTheRunMixed) {
    // Silence mixed in frames of 10 ms, then 50 ms of a constant level: what is read back is the
    // last 4 s at most, ending with the level.
    std::vector<int16_t> level(4410 * 2, 16384);
    fmod::Sound* sound = FromMemory(MakeWav(level, 2, 44100), fmod::MODE_LOOP_OFF);
    // 4 s of 44,100 stereo frames are 352,800 samples.
    constexpr size_t kCapSamples = 4 * 44100 * 2;
    // Pairs the length of the silence with the number of samples that should be left. The first
    // case gives (132,300 + 2,205) * 2 = 269,010, below the cap. The silent lengths are multiples
    // of 441, so the mixing loop hits them exactly.
    struct Case {
        uint32_t silentFrames;
        size_t expectedSamples;
    } cases[] = {
        {3 * 44100, (3 * 44100 + 2205) * 2},  // under the cap: all of it
        {5 * 44100, kCapSamples},             // past the cap
        {9 * 44100, kCapSamples},             // past twice the cap
        {17 * 44100, kCapSamples},
    };
    for (const Case& c : cases) {
        // Each case must start from an empty store, or samples of the previous one would be
        // counted too.
        TakeNullAudioOutput();
        for (uint32_t mixed = 0; mixed < c.silentFrames; mixed += 441) MixNullAudio(441);
        fmod::Channel channel;
        ASSERT_EQ(system->playSound(fmod::CHANNEL_FREE, sound, false, &channel), fmod::OK);
        MixNullAudio(2205);
        std::vector<float> out = TakeNullAudioOutput();
        ASSERT_EQ(out.size(), c.expectedSamples) << c.silentFrames;
        EXPECT_FLOAT_EQ(out[out.size() - 1], 0.5f) << c.silentFrames;
        // The level takes up the last 2,205 * 2 samples. This is its first sample and the one
        // before it must be silent, so the check shows that the oldest samples are dropped and the
        // end is kept in order.
        EXPECT_FLOAT_EQ(out[out.size() - 2205 * 2], 0.5f) << c.silentFrames;
        EXPECT_FLOAT_EQ(out[out.size() - 2205 * 2 - 1], 0.0f) << c.silentFrames;
        EXPECT_TRUE(TakeNullAudioOutput().empty());
        // Only half of the 4,410-frame sound was mixed. Without the stop its second half would
        // play into the next case's silence.
        channel.stop();
    }
    sound->release();
}

// The SDL back end, on SDL's dummy driver: the device opens and the same calls work on it.
TEST(SdlAudioBackEnd, OpensWithoutADisplayOrSoundCard) {
    // Both variables are set before init, where the back end is chosen and opened. The last
    // argument replaces any value already set.
    setenv("LUMEN_AUDIO", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fmod::System* system = nullptr;
    fmod::System::Create(&system);
    ASSERT_EQ(system->init(32, fmod::INIT_NORMAL, nullptr), fmod::OK);
    EXPECT_FALSE(AudioOutputIsNull());
    std::vector<uint8_t> wav = MakeWav(std::vector<int16_t>(44100 * 2, 1000), 2, 44100);
    fmod::CreateSoundExInfo info;
    info.length = static_cast<uint32_t>(wav.size());
    fmod::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(wav.data()), fmod::MODE_OPEN_MEMORY, &info, &sound),
              fmod::OK);
    fmod::Channel channel;
    // Started paused, so the sound cannot run out on its own before isPlaying is asked.
    EXPECT_EQ(system->playSound(fmod::CHANNEL_FREE, sound, true, &channel), fmod::OK);
    bool playing = false;
    channel.isPlaying(&playing);
    EXPECT_TRUE(playing);
    sound->release();
    system->release();
    EXPECT_TRUE(AudioOutputIsNull());  // closed with its last user
    // Selects the null output again for tests that run later in the same process.
    UseNullAudio();
}

// Walks one buffer through its whole life: fill, play, stop, loss, restore and a run to the end.
TEST(DirectSoundStandIn, VolumeAndPanInHundredthsOfADecibel) {
    UseNullAudio();
    dsound::Device* device = nullptr;
    ASSERT_EQ(dsound::Device::Create(&device), dsound::OK);
    // Mono 16-bit PCM: 2 bytes a frame, so 44,100 frames take 88,200 bytes a second.
    dsound::WaveFormat format{1, 1, 44100, 88200, 2, 16, 0};
    dsound::BufferDesc desc;
    desc.flags = dsound::BCAPS_STATIC | dsound::BCAPS_CTRL_PAN | dsound::BCAPS_CTRL_VOLUME;
    desc.bufferBytes = 4410 * 2;
    desc.format = &format;
    dsound::Buffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(desc, &buffer), dsound::OK);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // Locking the entire buffer ignores the offset and size given as 0 and returns it as one
    // piece. All 8,820 bytes are in the first part, and only that part is filled.
    ASSERT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, dsound::LOCK_ENTIRE_BUFFER), dsound::OK);
    EXPECT_EQ(n1, 4410u * 2);
    std::vector<uint8_t> pcm = PcmBytes(std::vector<int16_t>(4410, 16384));
    std::copy(pcm.begin(), pcm.end(), static_cast<uint8_t*>(p1));
    ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), dsound::OK);

    EXPECT_EQ(buffer->SetVolume(-600), dsound::OK);
    EXPECT_EQ(buffer->SetPan(2000), dsound::OK);  // right: the left side 20 dB down
    // 0 is the loudest volume and 10000 the furthest pan. The refused calls leave the earlier
    // settings in place, as the mixed levels below show.
    EXPECT_EQ(buffer->SetVolume(1), dsound::ERR_INVALID_ARG);
    EXPECT_EQ(buffer->SetPan(10001), dsound::ERR_INVALID_ARG);
    ASSERT_EQ(buffer->Play(0, 0, 0), dsound::OK);
    MixNullAudio(100);
    std::vector<float> out = TakeNullAudioOutput();
    // Hundredths of a decibel become a factor through 10^(v / 2000): -600 gives about 0.501, so
    // the 0.5 level comes out near 0.251. A further 20 dB down is a factor of 0.1, about 0.025 on
    // the left.
    const float gain = 0.5f * static_cast<float>(std::pow(10.0, -600 / 2000.0));
    EXPECT_NEAR(out[1], gain, 1e-5);
    EXPECT_NEAR(out[0], gain * 0.1f, 1e-5);

    uint32_t status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, dsound::STATUS_PLAYING);
    buffer->Stop();
    uint32_t cursor = 0;
    buffer->GetCurrentPosition(&cursor);
    // The cursor counts bytes: 100 mono frames of 2 bytes each.
    EXPECT_EQ(cursor, 200u);  // stopping keeps the cursor
    // Puts the buffer in the lost state by hand. Play then fails until Restore is called.
    buffer->MarkLost();
    buffer->GetStatus(&status);
    EXPECT_EQ(status, dsound::STATUS_BUFFER_LOST);
    EXPECT_EQ(buffer->Play(0, 0, 0), dsound::ERR_BUFFER_LOST);
    buffer->Restore();
    EXPECT_EQ(buffer->Play(0, 0, 0), dsound::OK);
    // 5,000 frames exceed the buffer's 4,410, and Play was given no loop flag, so the buffer stops
    // by itself wherever it resumed.
    MixNullAudio(5000);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);  // played to its end
    buffer->Release();
    device->Release();
}

// Every attempt must fail with an invalid argument and, for the bad formats, leave the buffer
// pointer null.
TEST(DirectSoundStandIn, RefusesBuffersItCannotPlay) {
    dsound::Device* device = nullptr;
    dsound::Device::Create(&device);
    dsound::WaveFormat adpcm{2, 1, 44100, 88200, 2, 16, 0};
    // Two 16-bit channels need 4 bytes a frame and 176,400 a second. This one claims 2 and 88,200,
    // and the good format below has the right figures.
    dsound::WaveFormat wrongAlign{1, 2, 44100, 88200, 2, 16, 0};
    dsound::WaveFormat good{1, 2, 44100, 176400, 4, 16, 0};
    dsound::BufferDesc desc;
    // A usable size, so the refusals in the loop come from the format alone.
    desc.bufferBytes = 400;
    dsound::Buffer* buffer = nullptr;
    const dsound::WaveFormat* refused[] = {nullptr, &adpcm, &wrongAlign};
    for (const dsound::WaveFormat* f : refused) {
        desc.format = f;
        EXPECT_EQ(device->CreateSoundBuffer(desc, &buffer), dsound::ERR_INVALID_ARG);
        EXPECT_EQ(buffer, nullptr);
    }
    desc.format = &good;
    // The format is now valid, which leaves the empty size as the only reason to refuse.
    desc.bufferBytes = 0;
    EXPECT_EQ(device->CreateSoundBuffer(desc, &buffer), dsound::ERR_INVALID_ARG);
    device->Release();
}

// Carries results from the timer's thread to the test. The counters are atomic because both
// threads touch them, and the probe must outlive any callback that may still run, since the timer
// holds only its address.
struct TimerProbe {
    std::atomic<int> calls{0};
    std::atomic<uint32_t> thread{0};
    Event done{true};
};

// Sets the event last, so a test that wakes from the wait finds the thread id and the count
// already written.
void OnTimer(uint32_t, uintptr_t user) {
    auto* probe = reinterpret_cast<TimerProbe*>(user);
    probe->thread = GetCurrentThreadId();
    ++probe->calls;
    probe->done.Set();
}

TEST(MultimediaTimer, OneShotRunsOnceOnTheTimerThreadAndKillCancels) {
    TimerProbe probe;
    uint32_t id = timeSetEvent(0, 1, &OnTimer, reinterpret_cast<uintptr_t>(&probe), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    // The wait ends as soon as the callback signals; the 10 s only bound a run in which it never
    // fires.
    ASSERT_TRUE(probe.done.Wait(10000));
    EXPECT_EQ(probe.calls, 1);
    EXPECT_NE(probe.thread, GetCurrentThreadId());
    timeKillEvent(id);                // waits for the callback to return, if it has not yet
    EXPECT_FALSE(timeKillEvent(id));  // fired and done: nothing left to cancel
    EXPECT_EQ(probe.calls, 1);

    TimerProbe late;
    // An hour's delay cannot run out during the test, so the kill surely meets an event that is
    // still pending and its callback is never called.
    uint32_t pending = timeSetEvent(3600000, 1, &OnTimer, reinterpret_cast<uintptr_t>(&late), TIME_ONESHOT);
    EXPECT_TRUE(timeKillEvent(pending));
    EXPECT_EQ(late.calls, 0);
    // An id of 0 means that no event was made, here because there is no callback.
    EXPECT_EQ(timeSetEvent(0, 1, nullptr, 0, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(0, 1, &OnTimer, 0, 1), 0u);  // periodic events are not offered
}

}  // namespace
