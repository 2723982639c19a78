// Sound made by code for the demo game folder and the tests: tones, RIFF ".wav" files and Ogg
// Vorbis images encoded with the game's own codec.
#pragma once

#include <cstdint>
#include <vector>

// A sine tone, 16-bit interleaved (the same on every channel).
std::vector<int16_t> SynthTone(double frequencyHz, uint32_t frames, uint32_t rate, uint16_t channels,
                               double amplitude = 0.5);
// Bytes of 16-bit PCM (little-endian) from samples.
std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples);
// A RIFF PCM ".wav" file: 16-bit samples, or 8-bit when `bits` is 8.
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                             uint16_t bits = 16);
// An Ogg Vorbis image of the samples; empty when the encoder fails.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate);
