// Codecs that turn stored keysound data into 16-bit PCM and back: raw PCM behind its wave format,
// and Ogg Vorbis. Decoded PCM of unknown length is gathered in 32 KiB chunks and joined once.
#pragma once

#include "platform/dsound/WaveFormat.h"

#include <cstdint>

// The 18-byte wave format record, little-endian on disk.
using WaveFormat = plat::dsound::WaveFormat;

constexpr uint32_t WAVE_FORMAT_BYTES = 18;
constexpr uint16_t WAVE_FORMAT_PCM = 1;

// 16-bit (or 8-bit) PCM with the block alignment and byte rate that follow from it.
WaveFormat PcmWaveFormat(uint16_t channels, uint32_t rate, uint16_t bitsPerSample = 16);
WaveFormat ReadWaveFormat(const uint8_t* bytes);
void WriteWaveFormat(const WaveFormat& format, uint8_t* bytes);

class IAudioCodec {
public:
    virtual ~IAudioCodec() = default;
    // Writes the encoded form into `out` (room for `outCapacity` bytes); bytes written, 0 on
    // failure, also when the result would not fit.
    virtual uint32_t Encode(const uint8_t* pcm, uint32_t pcmBytes, const WaveFormat* format, uint8_t* out,
                            uint32_t outCapacity) = 0;
    // Decodes to PCM. With *outBuffer set, writes into it and fails rather than pass
    // `outCapacity` bytes; with *outBuffer null, allocates exactly the decoded size (new[]; the
    // caller delete[]s it). Returns the PCM byte count, 0 on failure.
    virtual uint32_t Decode(const uint8_t* encoded, uint32_t encodedBytes, uint8_t** outBuffer, uint32_t outCapacity,
                            WaveFormat* format) = 0;
};

class CPcmCodec final : public IAudioCodec {
public:
    uint32_t Encode(const uint8_t* pcm, uint32_t pcmBytes, const WaveFormat* format, uint8_t* out,
                    uint32_t outCapacity) override;
    uint32_t Decode(const uint8_t* encoded, uint32_t encodedBytes, uint8_t** outBuffer, uint32_t outCapacity,
                    WaveFormat* format) override;
};

class COggCodec final : public IAudioCodec {
public:
    uint32_t Encode(const uint8_t* pcm, uint32_t pcmBytes, const WaveFormat* format, uint8_t* out,
                    uint32_t outCapacity) override;
    uint32_t Decode(const uint8_t* encoded, uint32_t encodedBytes, uint8_t** outBuffer, uint32_t outCapacity,
                    WaveFormat* format) override;

    float m_quality = 0.5f;
};

// A list of 32,768-byte chunks that always ends in a chunk with room.
class CChunkList {
public:
    static constexpr uint32_t CHUNK_BYTES = 32768;

    CChunkList();
    ~CChunkList();
    CChunkList(const CChunkList&) = delete;
    CChunkList& operator=(const CChunkList&) = delete;

    uint8_t* WritePointer();
    uint32_t FreeBytes() const;
    void Advance(uint32_t n);
    bool AddChunk();
    // Copies `n` bytes in, spilling into new chunks; false when memory runs out.
    bool Append(const uint8_t* bytes, uint32_t n);
    // Joins every chunk into one new[] buffer; its length, or 0 with nothing allocated.
    uint32_t Join(uint8_t** out) const;
    void Free();

private:
    struct Node {
        uint8_t bytes[CHUNK_BYTES];
        Node* next = nullptr;
    };
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    uint32_t m_used = 0;
    uint32_t m_count = 0;
};
