// Stand-in for the sound library the game's sound system is written against: a system object,
// sounds (decoded whole) and streams (decoded while playing) from a path or from memory, and
// channels with volume, position, pause and stop. Everything plays through the shared mixer.
#pragma once

#include <cstdint>
#include <memory>

namespace plat::audio {
class PcmSource;
}

namespace plat::fmod {

enum Result { OK = 0, ERR_INVALID_HANDLE, ERR_INVALID_PARAM, ERR_FILE_NOT_FOUND, ERR_FORMAT, ERR_UNINITIALIZED };

// Mode bits of createSound / createStream, with the values the game passes.
constexpr uint32_t MODE_LOOP_OFF = 0x1;
constexpr uint32_t MODE_LOOP_NORMAL = 0x2;
constexpr uint32_t MODE_2D = 0x8;
constexpr uint32_t MODE_SOFTWARE = 0x40;
constexpr uint32_t MODE_OPEN_MEMORY = 0x800;

constexpr uint32_t INIT_NORMAL = 0;
constexpr int CHANNEL_FREE = -1;
// The version this stand-in reports (4.40.00).
constexpr uint32_t VERSION = 0x00044000;

// Creation record for sounds opened from memory: `length` is the image's byte length.
struct CreateSoundExInfo {
    int32_t cbsize = 112;
    uint32_t length = 0;
};

class Sound {
public:
    Result getLength(uint32_t* ms) const;
    // Stops every channel playing the sound and frees it.
    Result release();

private:
    friend class System;
    Sound(std::shared_ptr<audio::PcmSource> source, bool stream, bool loop);
    ~Sound();
    std::shared_ptr<audio::PcmSource> m_source;
    bool m_stream;
    bool m_loop;
};

// A channel handle. It goes stale when its sound ends or is stopped, or its voice is taken for
// another sound; calls on a stale handle fail with ERR_INVALID_HANDLE.
class Channel {
public:
    bool IsSet() const { return m_voice != 0; }
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result isPlaying(bool* playing) const;
    Result getPosition(uint32_t* ms) const;
    Result setPosition(uint32_t ms);
    Result stop();

private:
    friend class System;
    uint32_t m_voice = 0;
    uint32_t m_rate = 0;
    float m_volume = 1.0f;
};

class System {
public:
    static Result Create(System** out);

    Result getVersion(uint32_t* version) const;
    Result init(int maxChannels, uint32_t flags, void* extraDriverData);
    // Once per frame. On the null device it also mixes the time that passed on the game clock.
    Result update();
    Result createSound(const char* nameOrData, uint32_t mode, const CreateSoundExInfo* info, Sound** sound);
    Result createStream(const char* nameOrData, uint32_t mode, const CreateSoundExInfo* info, Sound** sound);
    // `channelIndex` is CHANNEL_FREE: a free channel, else the one that has played longest.
    Result playSound(int channelIndex, Sound* sound, bool paused, Channel* channel);
    Result close();
    Result release();

private:
    System() = default;
    ~System();
    Result Open(const char* nameOrData, uint32_t mode, const CreateSoundExInfo* info, bool stream, Sound** sound);

    bool m_initialised = false;
    int m_maxChannels = 0;
    std::unique_ptr<uint32_t[]> m_voices;
    std::unique_ptr<uint64_t[]> m_started;
    uint64_t m_playCount = 0;
};

}  // namespace plat::fmod
