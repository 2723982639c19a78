// ZTM music containers (the keysound samples of a song), walked and decoded sample by sample
// through the PCM and Ogg Vorbis codecs. The first byte picks the chart's version number.
#include <memory>
#include <vector>

#include "AudioSynth.h"
#include "FuzzTarget.h"
#include "ZtmWriter.h"
#include "sound/ZtmReader.h"

namespace {

// Opens the input as a music container held in memory and steps through its samples, decoding two
// of every three. The first byte sets the version passed to Open, and the rest is the container
// image. A failed open or decode ends the input early.
void FuzzZtmRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t choice = in.Byte();
    // Below 128 the version is 0; from there on it runs from 2.0 to 2.9 by the last decimal digit,
    // so 133 gives 2.3.
    const float version = choice < 128 ? 0.0f : 2.0f + float(choice % 10) / 10;
    // Declared before the reader, so the bytes it is attached to outlive it.
    const std::string image = in.Rest();
    CZtmReader reader;
    reader.AttachSource(reinterpret_cast<const uint8_t*>(image.data()), uint32_t(image.size()));
    if (!reader.Open("", version)) return;
    int samples = 0;
    // The cap of 64 bounds the work when an image describes a very long chain of samples.
    for (const ZtmSampleHeader* h = reader.FirstSample(); h && samples < 64; h = reader.NextSample(), ++samples) {
        if (samples % 3 == 2) continue;  // leaves the data for NextSample to skip
        uint8_t* pcm = nullptr;
        WaveFormat format;
        if (!reader.ReadSample(&pcm, &format)) break;
        // The decoded buffer belongs to the caller and is an array.
        delete[] pcm;
    }
}

FuzzSeeds FuzzZtmSeeds() {
    const std::vector<uint8_t> tone = PcmBytes(SynthTone(500, 200, 22050, 1));
    const std::vector<uint8_t> ogg = EncodeOgg(SynthTone(500, 300, 22050, 1), 1, 22050);
    ZtmSampleIn raw;
    raw.name = "raw";
    raw.codecKind = ZTM_CODEC_PCM_RAW;
    raw.data = tone;
    raw.decodedSize = uint32_t(tone.size());
    ZtmSampleIn wave = raw;
    wave.name = "wave";
    wave.codecKind = ZTM_CODEC_PCM_WAVE;
    // Makes room for an 18-byte wave format ahead of the tone. decodedSize, copied from raw, still
    // counts the tone alone.
    wave.data.assign(18, 0);
    WriteWaveFormat(PcmWaveFormat(1, 22050), wave.data.data());
    wave.data.insert(wave.data.end(), tone.begin(), tone.end());
    ZtmSampleIn vorbis;
    vorbis.name = "ogg";
    vorbis.codecKind = ZTM_CODEC_OGG;
    vorbis.bankFlags = ZTM_SECOND_BANK;
    vorbis.data = ogg;
    ZtmSampleIn key;
    key.name = "key";
    key.data = tone;
    key.format = PcmWaveFormat(1, 22050);
    ZtmSampleIn bgm;
    bgm.name = "bgm";
    bgm.data = ogg;
    auto seed = [](char choice, const std::vector<uint8_t>& image) {
        return std::string(1, choice) + std::string(image.begin(), image.end());
    };
    // The zero bytes select version 0. The last choice is 133, negative where char is signed, but
    // it is read back as a uint8_t and gives 2.3.
    return {seed('\0', WriteZtmM30({raw, wave, vorbis}, 0)), seed('\0', WriteZtmM30({raw, wave}, 31)),
            seed('\0', WriteZtmSections("ZTM", 0x20000, {key, key}, {bgm})),
            seed('\0', WriteZtmSections("ZMC", 0x20009, {key}, {})),
            seed(char(128 + 5), WriteZtmSections("XXX", 0x20005, {key}, {bgm}))};
}

LUMEN_FUZZ_TARGET(FuzzZtmRun, FuzzZtmSeeds);

}  // namespace
