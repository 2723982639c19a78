// Audio throughput as a ratio to real time: "realtime_x" is seconds of audio per second of work.
#include "AudioSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/fmod/Fmod.h"
#include "sound/AudioCodec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// 32 channels of decoded stereo samples at 44.1 kHz, looped, each at its own volume.
void BM_Mix32Channels(benchmark::State& state) {
    setenv("LUMEN_AUDIO", "null", 1);
    plat::fmod::System* system = nullptr;
    plat::fmod::System::Create(&system);
    system->init(32, plat::fmod::INIT_NORMAL, nullptr);
    std::vector<plat::fmod::Sound*> sounds;
    for (int i = 0; i < 32; ++i) {
        // Each voice gets one second of stereo sound at its own pitch, from 200 Hz for the first
        // to 200 + 37 * 31 = 1347 Hz for the last.
        std::vector<uint8_t> wav = MakeWav(SynthTone(200.0 + 37 * i, 44100, 44100, 2, 0.03), 2, 44100);
        plat::fmod::CreateSoundExInfo info;
        info.length = static_cast<uint32_t>(wav.size());
        plat::fmod::Sound* sound = nullptr;
        // Looping keeps all 32 voices sounding however many iterations run; a one-second sound
        // played once would end after about 43 buffers of 1024 frames and leave the mixer less to
        // do.
        system->createSound(reinterpret_cast<const char*>(wav.data()),
                            plat::fmod::MODE_LOOP_NORMAL | plat::fmod::MODE_OPEN_MEMORY, &info, &sound);
        plat::fmod::Channel channel;
        system->playSound(plat::fmod::CHANNEL_FREE, sound, false, &channel);
        // Volumes rise in steps of 1/64, from 0.5 for voice 0 to about 0.98 for voice 31.
        channel.setVolume(0.5f + i / 64.0f);
        sounds.push_back(sound);
    }
    constexpr uint32_t kFrames = 1024;  // one device buffer
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        plat::audio::Mixer::Instance().Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    // Each iteration yields kFrames / MIX_RATE seconds of audio; kIsRate then divides the total by
    // the measured time.
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / plat::audio::MIX_RATE, benchmark::Counter::kIsRate);
    // The sounds go back before the system that created them.
    for (plat::fmod::Sound* sound : sounds) sound->release();
    system->release();
}
BENCHMARK(BM_Mix32Channels);

// A 3-minute stereo song, encoded once with the game's own codec.
const std::vector<uint8_t>& Song() {
    static const std::vector<uint8_t> song = [] {
        constexpr uint32_t kRate = 44100;
        constexpr uint32_t kFrames = kRate * 180;
        std::vector<int16_t> pcm = SynthTone(220, kFrames, kRate, 2, 0.3);
        std::vector<int16_t> upper = SynthTone(660, kFrames, kRate, 2, 0.2);
        // The index counts interleaved samples, so 22050 of them are 11025 stereo frames: the 660
        // Hz tone is silent for the first quarter second, added for the next, and so on.
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(pcm[i] + upper[i] * ((i / 22050) % 2));
        return EncodeOgg(pcm, 2, kRate);
    }();
    return song;
}

void BM_DecodeThreeMinuteOgg(benchmark::State& state) {
    // Fetched ahead of the loop, so the one-time encoding stays out of the measured time.
    const std::vector<uint8_t>& song = Song();
    COggCodec codec;
    for (auto _ : state) {
        uint8_t* pcm = nullptr;
        WaveFormat format;
        uint32_t bytes = codec.Decode(song.data(), static_cast<uint32_t>(song.size()), &pcm, 0, &format);
        // Takes over the decoded buffer, about 32 MB per pass, so that it is freed before the next
        // one.
        std::unique_ptr<uint8_t[]> owned(pcm);
        // 180 seconds of 44100 frames at 4 bytes each, two 16-bit channels: 31,752,000 bytes.
        if (bytes != 180u * 44100 * 4) state.SkipWithError("decoded length differs");
        benchmark::DoNotOptimize(pcm);
    }
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 180.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeThreeMinuteOgg)->Unit(benchmark::kMillisecond);

}  // namespace
