/*
 * Builds chart payloads and wraps them for the client. WriteChartPayload lays out a fixed header
 * and then the packages of three difficulties. WriteNoteContainer and WriteTutorialChart scramble
 * such a payload and describe it in the same kind of check record, returned beside the file in one
 * case and placed before the payload in the other. WriteKeysoundPayload makes matching tones,
 * whose bytes can go through the same container step.
 */
#include "ChartWriter.h"

#include <algorithm>
#include <cstring>

#include "AudioSynth.h"
#include "ByteAppend.h"
#include "ZtmWriter.h"
#include "sound/Crc32.h"
#include "sound/ZtmReader.h"

namespace {

constexpr uint32_t CHARTW_HEADER_BYTES = 300;

void ChartwStoreF32(uint8_t* p, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    StoreLe32(p, bits);
}

// Order matters here: the keys and payload CRC overwrite the filler, then bytes 32 to the end are
// scrambled in place, and only then is the CRC at 16 taken, so it covers scrambled bytes. The area
// key at 12 stays plain because it is needed to unscramble the rest.
NoteInfo ChartwMakeInfo(const std::vector<uint8_t>& scrambled, uint32_t payloadKey, uint32_t areaKey) {
    NoteInfo info;
    uint8_t* b = info.bytes.data();
    std::memcpy(b, "vogm", 4);
    StoreLe32(b + 4, 1);
    StoreLe32(b + 8, uint32_t(scrambled.size()) + NOTE_INFO_BYTES);
    StoreLe32(b + 12, areaKey);
    // The rest of the key area carries nothing the client reads; filled so the CRC sees bytes.
    for (uint32_t i = 32; i < NOTE_INFO_BYTES; ++i) b[i] = uint8_t(i * 7 + 3);
    StoreLe32(b + 36, payloadKey);
    StoreLe32(b + 40, Crc32(scrambled.data(), uint32_t(scrambled.size())));
    ScrambleBytes(areaKey, b + 32, b + NOTE_INFO_BYTES);
    StoreLe32(b + 16, Crc32(b + 32, 32));
    return info;
}

// Takes the payload by value, so the caller's plain bytes stay unchanged.
std::vector<uint8_t> ChartwScramble(std::vector<uint8_t> payload, uint32_t key) {
    ScrambleBytes(key, payload.data(), payload.data() + payload.size());
    return payload;
}

}  // namespace

// Each field is masked before shifting, so a large value wraps instead of spilling into its
// neighbour. Id 5, kind 2, volume 15 and pan 8 give 0x02F80005.
uint32_t ChartEvent(uint32_t id, uint32_t kind, uint32_t volume, uint32_t pan, bool secondBank) {
    return (id & 0xFFF) | (pan & 15) << 16 | (volume & 15) << 20 | (kind & 3) << 24 | (secondBank ? 1u << 26 : 0u);
}

uint32_t ChartFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

std::vector<uint8_t> WriteChartPayload(const ChartIn& chart) {
    std::vector<uint8_t> out(CHARTW_HEADER_BYTES, 0);
    // At most three characters are copied, so byte 7 stays zero and ends the tag.
    std::memcpy(&out[4], chart.tag.data(), std::min<size_t>(chart.tag.size(), 3));
    ChartwStoreF32(&out[8], chart.musicVersion);
    ChartwStoreF32(&out[16], chart.bpm);
    for (int d = 0; d < 3; ++d) {
        int32_t last = chart.lastMeasure[d];
        int32_t notes = 0;
        for (const ChartPackageIn& p : chart.packages[d]) {
            if (chart.lastMeasure[d] < 0) last = std::max(last, p.measure);
            // Each non-zero word counts as one, so a long note adds two: its start and its end.
            if (p.channel >= 2 && p.channel <= 8)
                notes += int32_t(std::count_if(p.events.begin(), p.events.end(), [](uint32_t e) { return e != 0; }));
        }
        StoreLe32(&out[40 + 4 * d], uint32_t(chart.noteCount[d] >= 0 ? chart.noteCount[d] : notes));
        StoreLe32(&out[52 + 4 * d], uint32_t(std::max(last, 0)));
        StoreLe32(&out[64 + 4 * d], uint32_t(chart.packages[d].size()));
        StoreLe32(&out[272 + 4 * d], uint32_t(chart.songTime[d]));
        // The offset must be stored before this difficulty's packages are appended. The first is
        // 300; one package of four events takes 8 + 16 bytes, so the next difficulty starts at
        // 324.
        StoreLe32(&out[284 + 4 * d], uint32_t(out.size()));
        for (const ChartPackageIn& p : chart.packages[d]) {
            AppendLe32(out, uint32_t(p.measure));
            AppendLe16(out, p.channel);
            AppendLe16(out, uint16_t(p.events.size()));
            for (uint32_t e : p.events) AppendLe32(out, e);
        }
    }
    return out;
}

NoteContainerOut WriteNoteContainer(const std::vector<uint8_t>& payload, uint32_t payloadKey, uint32_t areaKey) {
    NoteContainerOut out;
    const std::vector<uint8_t> scrambled = ChartwScramble(payload, payloadKey);
    out.info = ChartwMakeInfo(scrambled, payloadKey, areaKey);
    out.file.assign(NOTE_FILE_HEADER_BYTES, 0);
    std::memcpy(out.file.data(), "lumen chart container", 21);
    out.file.insert(out.file.end(), scrambled.begin(), scrambled.end());
    return out;
}

std::vector<uint8_t> WriteTutorialChart(const std::vector<uint8_t>& payload, uint32_t payloadKey, uint32_t areaKey) {
    const std::vector<uint8_t> scrambled = ChartwScramble(payload, payloadKey);
    const NoteInfo info = ChartwMakeInfo(scrambled, payloadKey, areaKey);
    std::vector<uint8_t> out(info.bytes.begin(), info.bytes.end());
    out.insert(out.end(), scrambled.begin(), scrambled.end());
    return out;
}

std::vector<uint8_t> WriteKeysoundPayload(const std::vector<KeysoundIn>& sounds) {
    std::vector<ZtmSampleIn> samples;
    for (const KeysoundIn& k : sounds) {
        ZtmSampleIn in;
        in.name = "key" + std::to_string(k.number);
        in.codecKind = ZTM_CODEC_PCM_WAVE;
        in.bankFlags = k.second ? ZTM_SECOND_BANK : 0;
        in.number = k.number;
        // The pitch follows the number, which makes sounds distinguishable: number 3 gives 500 Hz.
        const std::vector<uint8_t> pcm = PcmBytes(SynthTone(440.0 + 20.0 * k.number, k.frames, 22050, 1));
        in.data.assign(18, 0);
        WriteWaveFormat(PcmWaveFormat(1, 22050), in.data.data());
        in.data.insert(in.data.end(), pcm.begin(), pcm.end());
        // Counts the PCM bytes only, without the 18 format bytes in front of them.
        in.decodedSize = uint32_t(pcm.size());
        samples.push_back(std::move(in));
    }
    return WriteZtmM30(samples, 0);
}
