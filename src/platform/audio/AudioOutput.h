// What the game and the tests see of the audio device. The back end is chosen when the device is
// first opened: LUMEN_AUDIO=null selects the null device, anything else SDL2 (which falls back to
// the null device when no output can be opened).
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

constexpr uint32_t AUDIO_OUTPUT_RATE = 44100;

bool AudioOutputIsNull();

// Null device: mixes `frames` more stereo frames now, as a sound card would have pulled them.
void MixNullAudio(uint32_t frames);

// Null device: the interleaved stereo samples mixed since the last call (the newest 20 s at most).
std::vector<float> TakeNullAudioOutput();

// Voices sounding now, across every sound stand-in.
size_t ActiveAudioVoices();

}  // namespace plat
