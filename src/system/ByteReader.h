// The resource readers' view of a file image held in memory: the bounds-checked cursor of
// ByteFields.h, turned into CVogException at the first field that would run past the end, so a
// damaged file is refused as a whole instead of read out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/ByteFields.h"
#include "system/RuntimeLog.h"

class CByteReader {
public:
    CByteReader(const uint8_t* data, uint32_t size) : m_cursor(data, size) {}

    uint32_t Tell() const { return static_cast<uint32_t>(m_cursor.Position()); }
    uint32_t Remaining() const { return static_cast<uint32_t>(m_cursor.Remaining()); }
    const uint8_t* Here() const { return m_cursor.Here(); }

    // Throws unless `count` records of `recordSize` bytes are still there.
    void Need(uint64_t count, uint64_t recordSize) {
        if (!m_cursor.CanHold(count, static_cast<size_t>(recordSize))) Fail();
    }
    const uint8_t* Take(uint64_t count, uint64_t recordSize = 1) {
        Need(count, recordSize);
        const uint8_t* p = Here();
        m_cursor.Skip(static_cast<size_t>(count * recordSize));
        return p;
    }
    void Skip(uint64_t bytes) { Take(bytes); }
    uint32_t U32() { return Checked(m_cursor.U32()); }
    uint16_t U16() { return Checked(m_cursor.U16()); }
    float F32() { return Checked(m_cursor.F32()); }
    void Floats(float* out, size_t count) {
        for (size_t k = 0; k < count; ++k) out[k] = F32();
    }

private:
    [[noreturn]] static void Fail() { throw CVogException("damaged file: data ends early "); }
    template <class T>
    T Checked(T value) {
        if (!m_cursor.Ok()) Fail();
        return value;
    }

    bytes::Cursor m_cursor;
};

// A count read from a file, refused when it cannot fit in the bytes left at `minRecordSize` each.
inline uint32_t ReadCount(CByteReader& reader, uint32_t minRecordSize) {
    uint32_t count = reader.U32();
    reader.Need(count, minRecordSize);
    return count;
}
