// The sound system: the one gateway to the sound library for music and effects. It hands out
// channels, opens files or memory images as sounds (whole or streamed, once or looped), updates
// the library each frame and keeps the now-playing record of the background music.
#pragma once

#include "platform/fmod/Fmod.h"

#include <cstdint>
#include <memory>
#include <string>

class CSysMusic;

class CSoundChannel {
public:
    enum State { STATE_FRESH = 0, STATE_PAUSED = 2, STATE_STOPPED = 3 };

    void SetVolume(int volume);  // 0..255
    void GetLengthSeconds(int32_t* out) const;
    void GetLengthMs(uint32_t* out) const;
    void GetPositionSeconds(int32_t* out) const;
    void GetPositionMs(uint32_t* out) const;
    bool IsPlaying() const;
    void SetPositionMs(uint32_t ms);
    void Pause();
    void Resume();
    void Stop();
    void Release();
    // The name the engine layer uses for Release.
    void ReleaseSound() { Release(); }

    plat::fmod::Channel m_channel;
    plat::fmod::Sound* m_sound = nullptr;
    int32_t m_state = STATE_FRESH;
    bool m_paused = false;
    int32_t m_number = -1;

private:
    friend class CSysMusic;
    CSoundChannel() = default;
    ~CSoundChannel() = default;
};

class CSysMusic {
public:
    CSysMusic();
    ~CSysMusic();
    CSysMusic(const CSysMusic&) = delete;
    CSysMusic& operator=(const CSysMusic&) = delete;

    static CSysMusic* Instance();

    bool Init();
    bool Initialize() { return Init(); }
    // Shut-down step of the system root; the system itself goes with the destructor.
    int Release() { return 1; }
    void Update();

    CSoundChannel* NewChannel();
    // Also safe once the sound system is gone, so owners may be torn down in any order.
    static void FreeChannel(CSoundChannel* channel);
    static void ReleaseChannel(CSoundChannel* channel) { FreeChannel(channel); }

    // Loop mode 0 plays once, 1 loops; any other mode opens nothing and plays the channel's sound.
    void PlaySample(const char* path, CSoundChannel* channel, int loopMode, bool paused);
    void PlayStream(const char* path, CSoundChannel* channel, int loopMode, bool paused);
    // The image's length must stand in m_creationInfo.length.
    void PlaySampleFromMemory(const uint8_t* image, CSoundChannel* channel, int loopMode, bool paused);
    void PlayStreamFromMemory(const uint8_t* image, CSoundChannel* channel, int loopMode, bool paused);
    void PlayMemory(const uint8_t* image, CSoundChannel* channel, int loopMode, bool paused) {
        PlaySampleFromMemory(image, channel, loopMode, paused);
    }
    void Replay(CSoundChannel* channel);
    void PlaySound(CSoundChannel* channel) { Replay(channel); }

    // Deciphers the ".qvm" beside `path` with the server's 8-byte key and 512-byte lead block.
    // Null, with the error logged, when the file is missing, damaged or outside the game folder.
    std::unique_ptr<uint8_t[]> Decrypt(const std::string& path, const uint8_t* key, const uint8_t* leadBlock);

    int32_t ChannelCount() const { return m_channelCount; }
    // The key of short enciphered music in use (the setting, or its default).
    const uint8_t* BuiltInKey() const { return m_builtInKey; }
    plat::fmod::System* System() const { return m_system; }

    std::string m_gameMusicPath;
    std::string m_bgMusicPath;
    std::string m_expMusicPath;
    plat::fmod::CreateSoundExInfo m_creationInfo;
    bool m_bgmChanged = false;
    bool m_bgmTitlePending = false;
    int32_t m_bgmKind = 0;
    uint32_t m_bgmStartTime = 0;

private:
    void Open(const char* nameOrData, CSoundChannel* channel, int loopMode, bool paused, bool stream, bool memory);

    plat::fmod::System* m_system = nullptr;
    int32_t m_channelCount = 0;
    uint8_t m_builtInKey[8] = {};
};
