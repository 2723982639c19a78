/*
 * Runs the music system and the sound player against the null audio device, with a registry file
 * and a manual clock of the test's own. These are set before the players are created and undone
 * after they are gone, because they are process-wide.
 */
#include "AudioFixtures.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/Registry.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"

#include <cmath>
#include <cstdlib>

void UseNullAudio() {
    setenv("LUMEN_AUDIO", "null", 1);
    plat::TakeNullAudioOutput();
}

SoundWorld::SoundWorld(bool withPlayer) {
    UseNullAudio();
    plat::SetRegistryFile(config / "registry.ini");
    plat::SetTimeSource(clock.AsSource());
    music = std::make_unique<CSysMusic>();
    music->Init();
    if (withPlayer) {
        player = std::make_unique<CSoundPlayer>();
        player->InitDirectSound(0, nullptr);
        player->CreateChannels();
    }
}

SoundWorld::~SoundWorld() {
    // The players go in reverse order of creation, while the clock and registry they were built
    // with are still in place.
    player.reset();
    music.reset();
    plat::TakeNullAudioOutput();
    plat::SetTimeSource({});
    plat::SetRegistryFile("");
}

void SoundWorld::WriteGameFile(std::string_view windowsName, const std::vector<uint8_t>& bytes) const {
    std::string name(windowsName);
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    folder.WriteFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<float> SoundWorld::MixMs(uint32_t ms) {
    // Discards samples mixed earlier, so the result holds just this call's output.
    plat::TakeNullAudioOutput();
    plat::MixNullAudio(ms * plat::AUDIO_OUTPUT_RATE / 1000);
    return plat::TakeNullAudioOutput();
}

// Samples alternate left and right, so channel 1 reads indices 1, 3, 5; empty input gives 0.
float PeakOf(const std::vector<float>& stereo, int channel) {
    float peak = 0.0f;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) peak = std::max(peak, std::fabs(stereo[i]));
    return peak;
}
