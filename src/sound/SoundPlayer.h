// The program-wide sound player: effects by number on a ring of channels, background music by
// kind, the song of a dance, the four user volumes and the keysound bank.
#pragma once

#include "platform/core/Sync.h"
#include "platform/dsound/WaveFormat.h"
#include "sound/SoundTables.h"

#include <array>
#include <cstdint>
#include <vector>

class CDirectSoundDevice;
class CKeySoundBuffer;
class CSoundChannel;

class CSoundPlayer {
public:
    static constexpr int RING_SIZE = 10;
    static constexpr int KEYSOUND_SLOTS = 2000;
    static constexpr int FIRST_BANK_SLOTS = 1000;
    static constexpr int LANES = 34;

    CSoundPlayer();
    ~CSoundPlayer();
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    static CSoundPlayer* Instance();

    // Set-up.
    bool InitDirectSound(int ignored, void* window);
    bool Initialize(void* window) { return InitDirectSound(0, window); }
    int CreateChannels();

    // Volumes, 0..255.
    void SetBgmVolume(int volume, int ignored = 0);
    void SetEffectVolume(int volume, int ignored = 0);
    void SetGameMusicVolume(int volume);
    void SetMusicVolume(int volume) { SetGameMusicVolume(volume); }
    int GetBgmVolume() const { return m_bgmVolume; }
    int GetMusicVolume() const { return m_bgmVolume; }
    int GetEffectVolume() const { return m_effectVolume; }
    int GetKeySoundVolume1() const { return m_keyVolume1; }
    int GetKeySoundVolume2() const { return m_keyVolume2; }
    int GetGameMusicVolume() const { return m_gameMusicVolume; }

    // Sound effects.
    bool PlayEffect(int index, int ignored = 0, int loopMode = 0);
    bool PlayLoopEffect(int index);
    bool StopLoopEffect();
    bool StopEffects(int mode);
    int GetLastEffectLength() const { return m_lastEffectLength; }
    bool UpdateAmbientEffect(int index);
    bool PlayPetSound(uint32_t petItemId, int variant);
    bool PlayEmoteVoice(int kind, uint32_t petItemId, int variant);

    // Effect files held in memory.
    void LoadPlayEffectFiles();
    void LoadBubbleEffectFiles();
    void LoadRoomEffectFiles();
    void FreeEffectFiles();
    bool IsEffectFileHeld(int index) const;

    // Background music.
    bool PlayBgm(int kind);
    bool SwitchBgm(int kind, int loopMode);
    void PauseBgm(bool pause);
    bool IsBgmPaused() const { return m_bgmOff; }
    bool StopBgm();
    // Lets the screen's music rotation pick its next piece again (after a mini game stopped it).
    void AllowBgmAgain() {
        m_bgmRestart = true;
        m_bgmOff = false;
    }

    // Game music.
    bool OpenMusic(const char* path);
    bool StartMusic();
    bool StopMusic();
    int32_t GetMusicRemaining() const;
    uint32_t GetMusicPositionMs() const;
    uint32_t GetMusicLength() const;
    void SetMusicPositionMs(uint32_t ms);

    // Keysound bank: slots 0..999 the first bank, 1000..1999 the second. These may be called
    // from the keysound timer thread as well as the main thread.
    bool CreateKeySound(int slot, const uint8_t* pcm, uint32_t pcmBytes, const plat::dsound::WaveFormat* format);
    bool PlayKeySound(int slot, int volume, int pan, int lane);
    bool StopKeySound(int slot, int lane);
    void StopAllKeySounds();
    void ClearKeySounds();
    bool HasKeySound(int slot);
    CKeySoundBuffer* LaneKeySound(int lane);

    // The volume and pan, in hundredths of a decibel, that a keysound plays with.
    static int32_t KeySoundPan(int pan);
    static int32_t KeySoundVolume(int volume, int setting);

    CSoundChannel* BgmChannel() const { return m_bgmChannel; }
    CSoundChannel* RingChannel(int i) const { return m_ring[static_cast<size_t>(i)]; }
    CSoundChannel* LoopEffectChannel() const { return m_loopChannel; }
    CSoundChannel* GameMusicChannel() const { return m_gameMusicChannel; }
    int RingPosition() const { return m_ringPosition; }
    int LastRandomPick() const { return m_lastRandomPick; }
    int AmbientWait() const { return m_ambientWait; }

    int32_t m_gameMusicRunning = 0;
    int32_t m_currentMeasure = 0;  // the playing chart's measure, copied by the note engine on every new tick
    bool m_bgmRestart = false;
    bool m_bgmOff = true;

private:
    void OpenEffect(CSoundChannel* channel, int index, int loopMode);
    void LoadEffectFiles(int first, int last);
    void OpenBgm(int entry, int loopMode);
    int DrawRandomBgm(bool avoidLast);

    std::array<CKeySoundBuffer*, LANES> m_laneRecord{};
    std::array<CKeySoundBuffer*, KEYSOUND_SLOTS> m_keySlots{};
    int m_keyVolume1 = 0;
    int m_keyVolume2 = 0;
    int m_bgmVolume = 0;
    int m_effectVolume = 0;
    CSoundChannel* m_bgmChannel = nullptr;
    std::array<CSoundChannel*, RING_SIZE> m_ring{};
    CSoundChannel* m_loopChannel = nullptr;
    CSoundChannel* m_gameMusicChannel = nullptr;
    int m_gameMusicVolume = 0;
    int m_ringPosition = -1;
    uint32_t m_ambientStart = 0;
    int m_ambientWait = 0;
    int m_lastEffectLength = 0;
    int m_lastRandomPick = 0;
    CDirectSoundDevice* m_device = nullptr;
    std::array<std::vector<uint8_t>, EFFECT_COUNT> m_effectFiles;
    // Guards the keysound bank and the lane record against the keysound timer thread.
    plat::CriticalSection m_keyLock;
};
