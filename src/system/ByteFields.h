// Little-endian fields inside records that are kept as their file bytes, and a cursor that reads
// such fields from outside input without ever running past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "system/LittleEndian.h"

namespace bytes {

inline float GetF32(const uint8_t* p) {
    const uint32_t bits = LoadLe32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline void SetF32(uint8_t* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    StoreLe32(p, bits);
}

// A NUL-terminated text in a fixed field; a field without NUL yields all of its bytes.
inline std::string GetText(const uint8_t* p, size_t fieldSize) {
    size_t n = 0;
    while (n < fieldSize && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}
// Stores the text cut to leave room for its NUL; the rest of the field is zeroed.
inline void SetText(uint8_t* p, size_t fieldSize, const std::string& text) {
    if (fieldSize == 0) return;
    const size_t n = text.size() < fieldSize ? text.size() : fieldSize - 1;
    std::memset(p, 0, fieldSize);
    std::memcpy(p, text.data(), n);
}

class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    size_t Remaining() const { return m_size - m_pos; }
    size_t Position() const { return m_pos; }

    // A short read marks the cursor failed and yields zeros; later reads stay failed.
    bool Take(void* out, size_t n) {
        if (!m_ok || n > Remaining()) {
            m_ok = false;
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Skip(size_t n) {
        if (!m_ok || n > Remaining()) return m_ok = false;
        m_pos += n;
        return true;
    }
    const uint8_t* Here() const { return m_data + m_pos; }

    uint8_t U8() {
        uint8_t b[1];
        Take(b, 1);
        return b[0];
    }
    uint16_t U16() {
        uint8_t b[2];
        Take(b, 2);
        return LoadLe16(b);
    }
    uint32_t U32() {
        uint8_t b[4];
        Take(b, 4);
        return LoadLe32(b);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        uint8_t b[4];
        Take(b, 4);
        return GetF32(b);
    }

    // A count of items of `itemSize` bytes that must all be present; marks failure otherwise.
    bool CanHold(uint64_t count, size_t itemSize) {
        if (!m_ok || count * itemSize > Remaining()) return m_ok = false;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

}  // namespace bytes
