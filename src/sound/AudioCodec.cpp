/*
 * Packs PCM behind its wave format record and unpacks it again, and collects bytes in a chain of
 * fixed-size chunks. Encode and Decode mirror each other through WriteWaveFormat and
 * ReadWaveFormat, which must agree on the field offsets. A chunk list is filled through Append, or
 * directly with WritePointer, FreeBytes and Advance in that order, and Join copies it out without
 * emptying it.
 */
#include "sound/AudioCodec.h"

#include "system/LittleEndian.h"

#include <cstring>
#include <new>


WaveFormat PcmWaveFormat(uint16_t channels, uint32_t rate, uint16_t bitsPerSample) {
    WaveFormat f;
    f.formatTag = WAVE_FORMAT_PCM;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bitsPerSample;
    // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes a frame, and at 44100 Hz that makes 176400
    // bytes a second.
    f.blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

// The caller must provide 18 readable bytes, which Decode ensures with its length test.
WaveFormat ReadWaveFormat(const uint8_t* b) {
    WaveFormat f;
    f.formatTag = LoadLe16(b);
    f.channels = LoadLe16(b + 2);
    f.samplesPerSec = LoadLe32(b + 4);
    f.avgBytesPerSec = LoadLe32(b + 8);
    f.blockAlign = LoadLe16(b + 12);
    f.bitsPerSample = LoadLe16(b + 14);
    f.cbSize = LoadLe16(b + 16);
    return f;
}

void WriteWaveFormat(const WaveFormat& f, uint8_t* b) {
    StoreLe16(b, f.formatTag);
    StoreLe16(b + 2, f.channels);
    StoreLe32(b + 4, f.samplesPerSec);
    StoreLe32(b + 8, f.avgBytesPerSec);
    StoreLe16(b + 12, f.blockAlign);
    StoreLe16(b + 14, f.bitsPerSample);
    StoreLe16(b + 16, f.cbSize);
}

uint32_t CPcmCodec::Encode(const uint8_t* pcm, uint32_t pcmBytes, const WaveFormat* format, uint8_t* out,
                           uint32_t outCapacity) {
    if (!pcm || !pcmBytes || !format || !out) return 0;
    // The first test keeps pcmBytes + 18 from wrapping round to a small number, which would let
    // the second one pass.
    if (pcmBytes > UINT32_MAX - WAVE_FORMAT_BYTES || outCapacity < pcmBytes + WAVE_FORMAT_BYTES) return 0;
    WriteWaveFormat(*format, out);
    std::memcpy(out + WAVE_FORMAT_BYTES, pcm, pcmBytes);
    return pcmBytes + WAVE_FORMAT_BYTES;
}

uint32_t CPcmCodec::Decode(const uint8_t* encoded, uint32_t encodedBytes, uint8_t** outBuffer, uint32_t outCapacity,
                           WaveFormat* format) {
    if (!encoded || !outBuffer || !format || encodedBytes <= WAVE_FORMAT_BYTES) return 0;
    uint32_t pcmBytes = encodedBytes - WAVE_FORMAT_BYTES;
    if (*outBuffer) {
        if (pcmBytes > outCapacity) return 0;
    } else {
        *outBuffer = new (std::nothrow) uint8_t[pcmBytes];
        if (!*outBuffer) return 0;
    }
    *format = ReadWaveFormat(encoded);
    std::memcpy(*outBuffer, encoded + WAVE_FORMAT_BYTES, pcmBytes);
    return pcmBytes;
}

CChunkList::CChunkList() { AddChunk(); }
CChunkList::~CChunkList() { Free(); }

uint8_t* CChunkList::WritePointer() {
    if (!m_tail || m_used >= CHUNK_BYTES) return nullptr;
    return m_tail->bytes + m_used;
}

uint32_t CChunkList::FreeBytes() const { return m_tail ? CHUNK_BYTES - m_used : 0; }

// Filling the chunk to its last byte links a new one at once, so the next WritePointer has room; a
// count beyond the free space changes nothing.
void CChunkList::Advance(uint32_t n) {
    if (!m_tail || n > CHUNK_BYTES - m_used) return;
    m_used += n;
    if (m_used == CHUNK_BYTES) AddChunk();
}

// Join takes every chunk but the last as full, so a new one belongs only behind a full tail.
bool CChunkList::AddChunk() {
    Node* node = new (std::nothrow) Node;
    if (!node) return false;
    if (m_tail) {
        m_tail->next = node;
    } else {
        m_head = node;
    }
    m_tail = node;
    m_used = 0;
    ++m_count;
    return true;
}

bool CChunkList::Append(const uint8_t* bytes, uint32_t n) {
    while (n > 0) {
        uint8_t* dst = WritePointer();
        if (!dst) return false;  // a full tail means the new chunk could not be made
        uint32_t take = n < FreeBytes() ? n : FreeBytes();
        std::memcpy(dst, bytes, take);
        bytes += take;
        n -= take;
        Advance(take);
        if (!m_tail || m_used == CHUNK_BYTES) return false;
    }
    return true;
}

uint32_t CChunkList::Join(uint8_t** out) const {
    if (!out || !m_tail) return 0;
    // Three chunks with 100 bytes in the last make 2 * 32768 + 100 = 65636; 64 bits keep the
    // product from wrapping before the limit is checked.
    uint64_t total = static_cast<uint64_t>(m_count - 1) * CHUNK_BYTES + m_used;
    if (total == 0 || total > UINT32_MAX) return 0;
    uint8_t* buffer = new (std::nothrow) uint8_t[total];
    if (!buffer) return 0;
    uint8_t* p = buffer;
    for (const Node* node = m_head; node; node = node->next) {
        uint32_t n = node == m_tail ? m_used : CHUNK_BYTES;
        std::memcpy(p, node->bytes, n);
        p += n;
    }
    *out = buffer;
    return static_cast<uint32_t>(total);
}

// Leaves no chunk at all, so appending bytes fails until AddChunk starts the list anew.
void CChunkList::Free() {
    while (m_head) {
        Node* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_used = 0;
    m_count = 0;
}
