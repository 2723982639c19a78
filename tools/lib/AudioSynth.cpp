#include "AudioSynth.h"

#include "ByteAppend.h"
#include "sound/AudioCodec.h"

#include <cmath>

std::vector<int16_t> SynthTone(double frequencyHz, uint32_t frames, uint32_t rate, uint16_t channels,
                               double amplitude) {
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(frames) * channels);
    const double step = 2.0 * 3.14159265358979323846 * frequencyHz / rate;
    for (uint32_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(std::lround(std::sin(step * i) * amplitude * 32767.0));
        for (uint16_t c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return out;
}

namespace {
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
}  // namespace

std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> data;
    if (bits == 8) {
        for (int16_t s : samples) data.push_back(static_cast<uint8_t>((s >> 8) + 128));
    } else {
        data = PcmBytes(samples);
    }
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    AppendLe32(out, static_cast<uint32_t>(36 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    AppendLe32(out, 16);
    AppendLe16(out, 1);
    AppendLe16(out, channels);
    AppendLe32(out, rate);
    AppendLe32(out, rate * block);
    AppendLe16(out, block);
    AppendLe16(out, bits);
    PutTag(out, "data");
    AppendLe32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1u) out.push_back(0);
    return out;
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate) {
    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(channels * 2);
    format.avgBytesPerSec = rate * format.blockAlign;
    std::vector<uint8_t> pcm = PcmBytes(samples);
    // Vorbis at this quality is far smaller than the PCM; the headers need a few kilobytes.
    std::vector<uint8_t> out(pcm.size() + 65536);
    COggCodec codec;
    uint32_t n = codec.Encode(pcm.data(), static_cast<uint32_t>(pcm.size()), &format, out.data(),
                              static_cast<uint32_t>(out.size()));
    out.resize(n);
    return out;
}
