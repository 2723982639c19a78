// A game folder with the sound system and the sound player on the null audio device, the clock
// and the registry in the test's hands. The null device mixes only when asked (MixMs) or when the
// sound system's update sees the manual clock move.
#pragma once

#include "GameFolder.h"
#include "TempFolder.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CSysMusic;
class CSoundPlayer;

// Selects the null audio device and forgets output mixed by earlier tests.
void UseNullAudio();

class SoundWorld {
public:
    // `withPlayer`: also the sound player, with its keysound device and channels.
    explicit SoundWorld(bool withPlayer = true);
    ~SoundWorld();
    SoundWorld(const SoundWorld&) = delete;
    SoundWorld& operator=(const SoundWorld&) = delete;

    // Writes a file of the game folder; `windowsName` uses '\' as the game does.
    void WriteGameFile(std::string_view windowsName, const std::vector<uint8_t>& bytes) const;
    // Mixes `ms` of output on the null device and returns it (interleaved stereo).
    std::vector<float> MixMs(uint32_t ms);

    GameFolder folder;
    TempFolder config;
    plat::ManualClock clock{100000};
    std::unique_ptr<CSysMusic> music;
    std::unique_ptr<CSoundPlayer> player;
};

// Largest absolute sample of one channel (0 left, 1 right) of interleaved stereo.
float PeakOf(const std::vector<float>& stereo, int channel);
