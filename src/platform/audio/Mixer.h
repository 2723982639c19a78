// The one float mixer behind the sound stand-ins: 44,100 Hz stereo, fed to an SDL2 audio device or
// to the null device, whose output tests read. Every voice operation takes the mixer's lock, so
// voices may be driven from any thread (the keysound timer among them).
#pragma once

#include "platform/audio/PcmSource.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat::audio {

constexpr uint32_t MIX_RATE = 44100;

// A playing voice; 0 is none. A voice that ended or was stopped leaves its id stale: every call
// on it then fails, as it does on a channel handle that was reused.
using VoiceId = uint32_t;

class Mixer {
public:
    static Mixer& Instance();

    // The device is opened by its first user and closed by its last.
    void AcquireDevice();
    void ReleaseDevice();
    bool IsNullDevice() const;

    VoiceId Play(std::shared_ptr<PcmSource> source, bool loop, bool paused, float gainLeft, float gainRight);
    bool Stop(VoiceId id);
    bool IsActive(VoiceId id);
    bool SetPaused(VoiceId id, bool paused);
    bool GetPaused(VoiceId id, bool* paused);
    bool SetGains(VoiceId id, float left, float right);
    bool SetPositionFrames(VoiceId id, uint64_t frame);
    bool GetPositionFrames(VoiceId id, uint64_t* frame);
    // Stops every voice that plays `source` (a released sound).
    void StopSource(const PcmSource* source);
    size_t ActiveVoices();

    // Mixes `frames` stereo frames into `out` (overwritten), clipped to -1..1.
    void Mix(float* out, uint32_t frames);

    // Null device: mixes `frames` frames now and keeps them for TakeNullOutput, which returns the
    // last 4 s at most.
    void MixNull(uint32_t frames);
    // Null device: mixes as many frames as the injected clock says have passed since the last pump.
    void PumpNull();
    std::vector<float> TakeNullOutput();

private:
    struct Voice {
        std::shared_ptr<PcmSource> source;
        uint32_t generation = 0;
        bool active = false;
        bool loop = false;
        bool paused = false;
        double position = 0.0;  // in the source's frames
        float gainLeft = 1.0f;
        float gainRight = 1.0f;
    };

    Mixer() = default;
    Voice* Find(VoiceId id);
    void MixLocked(float* out, uint32_t frames);
    void MixVoice(Voice& v, float* out, uint32_t frames);
    // Keeps the null output's last kNullOutputCap samples (the lock held).
    void TrimNullOutput();

    std::mutex m_mutex;
    std::vector<Voice> m_voices;
    int m_users = 0;
    bool m_null = true;
    uint32_t m_sdlDevice = 0;
    // Null device state.
    bool m_pumpStarted = false;
    uint32_t m_pumpBaseMs = 0;
    uint64_t m_pumpedFrames = 0;
    std::vector<float> m_nullOutput;
    std::vector<float> m_scratch;
};

}  // namespace plat::audio
