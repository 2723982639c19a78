/*
 * Generates sound as interleaved 16-bit samples and turns them into complete file images in
 * memory. Samples from SynthTone go either to MakeWav, which puts a RIFF header before them, or to
 * EncodeOgg, which flattens them with PcmBytes and passes the bytes to the codec. The sample
 * vectors carry no format, so the caller must pass on the same channel count and rate they were
 * made with.
 */
#include "AudioSynth.h"

#include "system/LittleEndian.h"
#include "sound/AudioCodec.h"

#include <cmath>
#include <cstring>

std::vector<int16_t> SynthTone(double frequencyHz, uint32_t frames, uint32_t rate, uint16_t channels,
                               double amplitude) {
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(frames) * channels);
    // Phase advance per frame in radians: 441 Hz at a rate of 44100 gives 2 pi / 100, a cycle of
    // 100 frames.
    const double step = 2.0 * 3.14159265358979323846 * frequencyHz / rate;
    for (uint32_t i = 0; i < frames; ++i) {
        // Amplitude must stay within -1 to 1 or the cast leaves the 16-bit range; 0.5 peaks at
        // 16384.
        auto v = static_cast<int16_t>(std::lround(std::sin(step * i) * amplitude * 32767.0));
        for (uint16_t c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        // Going through uint16_t keeps the two's complement bits: -2 is 0xFFFE, stored as FE FF.
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return out;
}

std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, uint16_t bits) {
    if (samples.size() > (1u << 30)) return {};  // a RIFF file holds at most 4 GB
    const bool eight = bits == 8;
    const size_t dataBytes = samples.size() * (eight ? 1 : 2);
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    // Sized once and filled in place: the header's fields at their offsets, then the samples.
    std::vector<uint8_t> out(44 + dataBytes + (dataBytes & 1u), 0);
    uint8_t* p = out.data();
    std::memcpy(p, "RIFF", 4);
    StoreLe32(p + 4, static_cast<uint32_t>(36 + dataBytes));
    std::memcpy(p + 8, "WAVEfmt ", 8);
    StoreLe32(p + 16, 16);
    StoreLe16(p + 20, 1);
    StoreLe16(p + 22, channels);
    StoreLe32(p + 24, rate);
    StoreLe32(p + 28, rate * block);
    StoreLe16(p + 32, block);
    StoreLe16(p + 34, bits);
    std::memcpy(p + 36, "data", 4);
    StoreLe32(p + 40, static_cast<uint32_t>(dataBytes));
    for (size_t i = 0; i < samples.size(); ++i) {
        if (eight) {
            // Eight-bit WAV samples are unsigned with silence at 128, so -32768 becomes 0, 0
            // becomes 128 and 32767 becomes 255.
            p[44 + i] = static_cast<uint8_t>((samples[i] >> 8) + 128);
        } else {
            StoreLe16(p + 44 + 2 * i, static_cast<uint16_t>(samples[i]));
        }
    }
    return out;
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate) {
    const WaveFormat format = PcmWaveFormat(channels, rate);
    std::vector<uint8_t> pcm = PcmBytes(samples);
    // Vorbis at this quality is far smaller than the PCM; the headers need a few kilobytes.
    std::vector<uint8_t> out(pcm.size() + 65536);
    COggCodec codec;
    uint32_t n = codec.Encode(pcm.data(), static_cast<uint32_t>(pcm.size()), &format, out.data(),
                              static_cast<uint32_t>(out.size()));
    // Cuts the oversized buffer to the count Encode returned; 0 leaves an empty vector.
    out.resize(n);
    return out;
}
