// Sound files of the game folder (RIFF wave and Ogg Vorbis) as the sound system's stand-in opens
// them: decoded whole as a sample, or a stream decoded on demand. The first byte picks which.
#include <vector>

#include "AudioSynth.h"
#include "FuzzTarget.h"
#include "platform/audio/PcmSource.h"

namespace {

void FuzzSoundFileRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool stream = in.Byte() & 1;
    const std::string file = in.Rest();
    auto source = plat::audio::OpenPcmSource(std::vector<uint8_t>(file.begin(), file.end()), stream);
    if (!source) return;
    source->Ensure(1 << 16);
    source->LengthMs();
}

FuzzSeeds FuzzSoundFileSeeds() {
    auto text = [](char choice, const std::vector<uint8_t>& bytes) {
        return std::string(1, choice) + std::string(bytes.begin(), bytes.end());
    };
    const std::vector<int16_t> mono = SynthTone(440, 400, 22050, 1);
    const std::vector<int16_t> stereo = SynthTone(440, 400, 44100, 2);
    return {text('\0', MakeWav(mono, 1, 22050)), text('\1', MakeWav(stereo, 2, 44100, 8)),
            text('\0', EncodeOgg(stereo, 2, 44100)), text('\1', EncodeOgg(mono, 1, 22050))};
}

LUMEN_FUZZ_TARGET(FuzzSoundFileRun, FuzzSoundFileSeeds);

}  // namespace
