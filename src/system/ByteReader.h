// A bounds-checked little-endian cursor over a file image held in memory. Every resource reader
// goes through it: a field that would run past the end throws CVogException, so a damaged file is
// refused instead of read out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "system/LittleEndian.h"
#include "system/RuntimeLog.h"

class CByteReader {
public:
    CByteReader(const uint8_t* data, uint32_t size) : m_pData(data), m_nSize(size) {}

    uint32_t Tell() const { return m_nPos; }
    uint32_t Remaining() const { return m_nSize - m_nPos; }
    const uint8_t* Here() const { return m_pData + m_nPos; }

    // Throws unless `count` records of `recordSize` bytes are still there.
    void Need(uint64_t count, uint64_t recordSize) const {
        if (recordSize != 0 && count > Remaining() / recordSize) throw CVogException("damaged file: data ends early ");
    }
    const uint8_t* Take(uint64_t count, uint64_t recordSize = 1) {
        Need(count, recordSize);
        const uint8_t* p = Here();
        m_nPos += static_cast<uint32_t>(count * recordSize);
        return p;
    }
    void Skip(uint64_t bytes) { Take(bytes); }
    uint32_t U32() { return LoadLe32(Take(4)); }
    uint16_t U16() { return LoadLe16(Take(2)); }
    float F32() {
        uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    void Floats(float* out, size_t count) {
        for (size_t k = 0; k < count; ++k) out[k] = F32();
    }

private:
    const uint8_t* m_pData;
    uint32_t m_nSize;
    uint32_t m_nPos = 0;
};

// A count read from a file, refused when it cannot fit in the bytes left at `minRecordSize` each.
inline uint32_t ReadCount(CByteReader& reader, uint32_t minRecordSize) {
    uint32_t count = reader.U32();
    reader.Need(count, minRecordSize);
    return count;
}
