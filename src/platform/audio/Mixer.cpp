/*
 * Sums playing voices of 16-bit PCM into interleaved stereo float, either for an SDL audio
 * callback or into a buffer that stands in for a sound card. Voices live in reusable slots and are
 * addressed by ids that go stale once the slot is reused. The SDL callback enters through Mix,
 * while the null device is driven by PumpNull from the clock or by MixNull directly; both paths
 * meet in MixLocked and MixVoice. One mutex guards voices, device state and captured output, so
 * the callback thread and callers take turns.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/LogSink.h"
#include "platform/core/Time.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plat::audio {
namespace {

constexpr uint32_t kSlotBits = 12;
constexpr uint32_t kMaxVoices = 1u << kSlotBits;
// What a reader of the null output may ask for at once (the longest check mixes about a second);
// more would only hold memory for the whole run.
constexpr size_t kNullOutputCap = MIX_RATE * 2 * 4;  // 4 s of stereo
constexpr uint64_t kMaxPumpFrames = MIX_RATE * 10;

// The slot sits in the low 12 bits and the generation in the 20 above: slot 3, generation 2 gives
// 2 * 4096 + 3 = 8195. Generations start at 1, so no voice gets id 0, which Play returns on
// failure.
VoiceId MakeId(size_t slot, uint32_t generation) {
    return (generation << kSlotBits) | static_cast<uint32_t>(slot);
}

// SDL passes a length in bytes; a stereo float frame takes 8, so 8192 bytes are 1024 frames.
void SdlCallback(void*, Uint8* stream, int len) {
    Mixer::Instance().Mix(reinterpret_cast<float*>(stream), static_cast<uint32_t>(len) / (2 * sizeof(float)));
}

bool WantNullDevice() {
    const char* choice = std::getenv("LUMEN_AUDIO");
    return choice && std::strcmp(choice, "null") == 0;
}

}  // namespace

Mixer& Mixer::Instance() {
    static Mixer mixer;
    return mixer;
}

// Calls are counted, and only the first user opens a device; each needs a matching ReleaseDevice.
void Mixer::AcquireDevice() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_users++ > 0) return;
    // Set before the attempts below, so every early return leaves the null device in place.
    m_null = true;
    if (WantNullDevice()) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PLAT_LOG(LOG_WARNING, "plat::audio::Mixer", std::string("no audio output, sound is muted: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(MIX_RATE);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlCallback;
    // The zero for allowed changes makes SDL convert to the hardware's format itself, so the
    // callback can rely on stereo float at MIX_RATE.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        PLAT_LOG(LOG_WARNING, "plat::audio::Mixer", std::string("no audio output, sound is muted: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    m_sdlDevice = device;
    m_null = false;
    // SDL opens devices paused; the callback runs only after this.
    SDL_PauseAudioDevice(device, 0);
}

void Mixer::ReleaseDevice() {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_users == 0 || --m_users > 0) return;
        device = m_sdlDevice;
        m_sdlDevice = 0;
        m_null = true;
        // The next user's first PumpNull then takes a new time base instead of mixing the gap.
        m_pumpStarted = false;
    }
    // Closing waits for a running callback, which takes the lock: close outside it.
    if (device) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool Mixer::IsNullDevice() const { return m_null; }

// Call with m_mutex held, and use the pointer only while it stays held. A stopped voice or an
// older generation in the same slot gives null, so a late Stop cannot hit the sound that took the
// slot over.
Mixer::Voice* Mixer::Find(VoiceId id) {
    size_t slot = id & (kMaxVoices - 1);
    if (id == 0 || slot >= m_voices.size()) return nullptr;
    Voice& v = m_voices[slot];
    return v.active && MakeId(slot, v.generation) == id ? &v : nullptr;
}

VoiceId Mixer::Play(std::shared_ptr<PcmSource> source, bool loop, bool paused, float gainLeft, float gainRight) {
    if (!source) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t slot = 0;
    while (slot < m_voices.size() && m_voices[slot].active) ++slot;
    if (slot == m_voices.size()) {
        if (slot >= kMaxVoices) return 0;
        m_voices.emplace_back();
    }
    Voice& v = m_voices[slot];
    // Wraps within 20 bits, skipping 0: after 1048575 comes 1.
    v.generation = (v.generation + 1) & ((1u << (32 - kSlotBits)) - 1);
    if (v.generation == 0) v.generation = 1;
    v.source = std::move(source);
    v.active = true;
    v.loop = loop;
    v.paused = paused;
    v.position = 0.0;
    v.gainLeft = gainLeft;
    v.gainRight = gainRight;
    return MakeId(slot, v.generation);
}

bool Mixer::Stop(VoiceId id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* v = Find(id);
    if (!v) return false;
    v->active = false;
    v->source.reset();
    return true;
}

bool Mixer::IsActive(VoiceId id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find(id) != nullptr;
}

bool Mixer::SetPaused(VoiceId id, bool paused) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* v = Find(id);
    if (!v) return false;
    v->paused = paused;
    return true;
}

bool Mixer::GetPaused(VoiceId id, bool* paused) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* v = Find(id);
    if (!v) return false;
    *paused = v->paused;
    return true;
}

bool Mixer::SetGains(VoiceId id, float left, float right) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* v = Find(id);
    if (!v) return false;
    v->gainLeft = left;
    v->gainRight = right;
    return true;
}

bool Mixer::SetPositionFrames(VoiceId id, uint64_t frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* v = Find(id);
    if (!v) return false;
    uint64_t length = v->source->LengthFrames();
    // Seeking to the end or past it parks the voice at the length, so the next mix ends it or
    // wraps it to the start.
    v->position = static_cast<double>(length ? std::min(frame, length) : 0);
    return true;
}

bool Mixer::GetPositionFrames(VoiceId id, uint64_t* frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* v = Find(id);
    if (!v) return false;
    *frame = static_cast<uint64_t>(v->position);
    return true;
}

// Mix holds the same lock throughout, so once this returns no voice that was playing the source
// still reads it.
void Mixer::StopSource(const PcmSource* source) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Voice& v : m_voices) {
        if (v.active && v.source.get() == source) {
            v.active = false;
            v.source.reset();
        }
    }
}

// Paused voices count as active.
size_t Mixer::ActiveVoices() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.active; }));
}

void Mixer::Mix(float* out, uint32_t frames) {
    std::lock_guard<std::mutex> lock(m_mutex);
    MixLocked(out, frames);
}

void Mixer::MixLocked(float* out, uint32_t frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (Voice& v : m_voices) {
        if (v.active && !v.paused) MixVoice(v, out, frames);
    }
    // Clamped after all voices are summed: 0.8 + 0.6 - 0.5 comes out as 0.9, where clamping after
    // each voice would give 0.5.
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::MixVoice(Voice& v, float* out, uint32_t frames) {
    PcmSource& src = *v.source;
    // Source frames per output frame: a source at half of MIX_RATE advances 0.5 each time.
    const double step = static_cast<double>(src.Rate()) / MIX_RATE;
    const uint16_t channels = src.Channels();
    const float scale = 1.0f / 32768.0f;
    const float gl = v.gainLeft * scale;
    const float gr = v.gainRight * scale;
    uint32_t i = 0;
    while (i < frames) {
        // Asks for everything the rest of this call can touch, including the interpolation
        // neighbour. From position 10.5 with 100 frames left at step 0.5, the last read is at 60.0
        // and uses frames 60 and 61, so 62 frames are needed: 60.5 + 2, cut to 62.
        uint64_t available = src.Ensure(static_cast<uint64_t>(v.position + (frames - i) * step) + 2);
        uint64_t index = static_cast<uint64_t>(v.position);
        if (index >= available) {
            // The data has ended (a stream never runs dry while its decoder still has data).
            uint64_t length = src.DecodedFrames();
            // The remainder keeps the overshoot, so the loop stays in time: position 1000.5 in
            // 1000 frames becomes 0.5. An empty source must end here, or it would loop forever.
            if (v.loop && length > 0) {
                v.position = std::fmod(v.position, static_cast<double>(length));
                continue;
            }
            v.active = false;
            v.source.reset();
            return;
        }
        const int16_t* data = src.Samples();
        const bool exact = step == 1.0 && v.position == static_cast<double>(index);
        if (exact) {
            // With 100 frames wanted but 50 available, 50 are added and the next pass asks again,
            // wraps or ends the voice.
            uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames - i, available - index));
            const int16_t* p = data + index * channels;
            float* o = out + static_cast<size_t>(i) * 2;
            if (channels == 2) {
                for (uint32_t k = 0; k < n; ++k) {
                    o[2 * k] += p[2 * k] * gl;
                    o[2 * k + 1] += p[2 * k + 1] * gr;
                }
            } else {
                for (uint32_t k = 0; k < n; ++k) {
                    o[2 * k] += p[k] * gl;
                    o[2 * k + 1] += p[k] * gr;
                }
            }
            i += n;
            v.position += n;
            continue;
        }
        // Resampling by linear interpolation, one output frame at a time.
        double frac = v.position - static_cast<double>(index);
        // The last frame blends into frame 0 when a complete source loops, avoiding a step at the
        // seam; otherwise it blends with itself.
        uint64_t next = index + 1 < available ? index + 1 : (v.loop && src.Complete() ? 0 : index);
        const int16_t* a = data + index * channels;
        const int16_t* b = data + next * channels;
        float left = static_cast<float>(a[0] + (b[0] - a[0]) * frac);
        float right = channels == 2 ? static_cast<float>(a[1] + (b[1] - a[1]) * frac) : left;
        out[2 * i] += left * gl;
        out[2 * i + 1] += right * gr;
        ++i;
        v.position += step;
    }
}

void Mixer::MixNull(uint32_t frames) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scratch.resize(static_cast<size_t>(frames) * 2);
    MixLocked(m_scratch.data(), frames);
    m_nullOutput.insert(m_nullOutput.end(), m_scratch.begin(), m_scratch.end());
    // Trimmed only at twice the cap: trimming to the cap on every pump moved 4 s of samples per
    // frame once a run had played that long. A reader still gets the last 4 s at most.
    if (m_nullOutput.size() > 2 * kNullOutputCap) TrimNullOutput();
}

// Call with m_mutex held. The cap is an even number of samples, so left and right stay paired.
void Mixer::TrimNullOutput() {
    if (m_nullOutput.size() > kNullOutputCap)
        m_nullOutput.erase(m_nullOutput.begin(), m_nullOutput.end() - static_cast<std::ptrdiff_t>(kNullOutputCap));
}

void Mixer::PumpNull() {
    uint32_t now = plat::timeGetTime();
    uint32_t due = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_null || m_users == 0) return;
        if (!m_pumpStarted) {
            m_pumpStarted = true;
            m_pumpBaseMs = now;
            m_pumpedFrames = 0;
            return;
        }
        uint32_t elapsed = now - m_pumpBaseMs;  // wraps like the clock
        // Counted from the base, not from the previous call, so rounding never accumulates: at
        // 44100 Hz, 16 ms gives 705 frames and 32 ms gives 1411, making the second pump 706.
        uint64_t target = static_cast<uint64_t>(elapsed) * MIX_RATE / 1000;
        if (target < m_pumpedFrames || target - m_pumpedFrames > kMaxPumpFrames) {
            // The clock jumped (set back, or a long stall): start counting afresh, mixing at most 10 s.
            due = static_cast<uint32_t>(
                std::min<uint64_t>(target >= m_pumpedFrames ? target - m_pumpedFrames : 0, kMaxPumpFrames));
            m_pumpBaseMs = now;
            m_pumpedFrames = 0;
        } else {
            due = static_cast<uint32_t>(target - m_pumpedFrames);
            m_pumpedFrames = target;
        }
    }
    // MixNull takes the mutex itself, and std::mutex is not recursive, so the lock above must be
    // released first.
    if (due) MixNull(due);
}

std::vector<float> Mixer::TakeNullOutput() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Up to twice the cap may have gathered since the last trim.
    TrimNullOutput();
    std::vector<float> out;
    out.swap(m_nullOutput);
    return out;
}

}  // namespace plat::audio

namespace plat {

bool AudioOutputIsNull() { return audio::Mixer::Instance().IsNullDevice(); }
// These frames come on top of the clock's: PumpNull does not deduct them.
void MixNullAudio(uint32_t frames) { audio::Mixer::Instance().MixNull(frames); }
std::vector<float> TakeNullAudioOutput() { return audio::Mixer::Instance().TakeNullOutput(); }
size_t ActiveAudioVoices() { return audio::Mixer::Instance().ActiveVoices(); }

}  // namespace plat
