// Reader of the music containers that hold a song's keysound samples: walks the samples in order,
// undoes their scrambling and decodes each to 16-bit PCM.
#pragma once

#include "sound/AudioCodec.h"
#include "sound/WinFile.h"
#include "sound/ZtmScramble.h"

#include <cstdint>
#include <string_view>

constexpr uint32_t ZTM_CODEC_PCM_WAVE = 0x10001;  // PCM behind its wave format
constexpr uint32_t ZTM_CODEC_PCM_RAW = 0x10002;   // raw PCM, format in the section header
constexpr uint32_t ZTM_CODEC_OGG = 0x20000;       // up to 0x2FFFF
constexpr uint32_t ZTM_SECOND_BANK = 0x80000000u;
constexpr uint32_t ZTM_SAMPLE_HEADER_BYTES = 52;
constexpr uint32_t ZTM_M30_HEADER_BYTES = 28;
constexpr uint32_t ZTM_SECTION_HEADER_BYTES = 20;
constexpr uint32_t ZTM_FIRST_SECTION_SAMPLE_BYTES = 56;
constexpr uint32_t ZTM_SECOND_SECTION_SAMPLE_BYTES = 36;
// No keysound is anywhere near this; a larger decoded size is a damaged header.
constexpr uint32_t ZTM_MAX_DECODED_BYTES = 256u << 20;

struct ZtmSampleHeader {
    char name[32] = {};
    uint32_t dataSize = 0;
    uint32_t codecKind = 0;
    uint32_t bankFlags = 0;
    uint32_t number = 0;
    uint32_t decodedSize = 0;
};

class CZtmReader : public CWinFile {
public:
    CZtmReader() = default;
    ~CZtmReader();

    // Reads from a memory image (kept by the caller) instead of a file on the next Open.
    void AttachSource(const uint8_t* image, uint32_t length);
    bool Open(std::string_view name, float versionNumber);
    const ZtmSampleHeader* FirstSample();
    const ZtmSampleHeader* NextSample();
    bool SkipData();
    // Decodes the current sample: *outData gets a new[] PCM buffer (null for empty data) whose
    // length is the current header's decoded size, *outFormat its wave format.
    bool ReadSample(uint8_t** outData, WaveFormat* outFormat);
    void Reset();

    uint32_t Version() const { return m_version; }
    uint32_t DescrambleFlags() const { return m_flags; }
    uint32_t SampleCount() const { return m_sampleCount; }
    const ZtmSampleHeader& CurrentHeader() const { return m_current; }

private:
    bool ReadSignature(float versionNumber);
    bool ReadHeader();
    bool ReadStored(uint8_t* data, uint32_t n);
    bool Decode(uint8_t* data, uint8_t** outData, WaveFormat* outFormat);

    char m_signature[4] = {};
    uint32_t m_version = 0;
    uint32_t m_flags = 0;
    uint32_t m_sampleCount = 0;
    uint32_t m_sampleOffset = 0;
    uint32_t m_payloadSize = 0;
    uint32_t m_reserved = 0;
    ZtmSampleHeader m_current;
    int32_t m_walkMode = 0;
    uint32_t m_walkIndex = UINT32_MAX;
    bool m_dataConsumed = true;
    ztm::RunningKey m_runningKey;
    uint16_t m_firstCount = 0;
    uint16_t m_secondCount = 0;
    uint32_t m_firstOffset = 0;
    uint32_t m_secondOffset = 0;
    uint8_t m_firstSectionFormat[20] = {};
    bool m_sourceAttached = false;
    const uint8_t* m_sourceImage = nullptr;
    uint32_t m_sourceLength = 0;
};
