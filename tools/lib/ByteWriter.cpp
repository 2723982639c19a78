/*
 * Collects a file's bytes in one string that grows with each call. Every method appends at the end
 * and returns the writer, so calls chain in the order of the fields.
 */
#include "ByteWriter.h"

#include <cstring>

CByteWriter& CByteWriter::U8(uint8_t value) {
    m_data.push_back(static_cast<char>(value));
    return *this;
}

// A field is one append: the fixtures write motions and meshes float by float, and byte by byte
// that was most of their making in the checked test build.
CByteWriter& CByteWriter::U32(uint32_t value) {
    // Lowest byte first whatever the machine's own order: 0x11223344 is stored as 44 33 22 11.
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 24)};
    m_data.append(bytes, 4);
    return *this;
}

CByteWriter& CByteWriter::U16(uint16_t value) {
    const char bytes[2] = {static_cast<char>(value), static_cast<char>(value >> 8)};
    m_data.append(bytes, 2);
    return *this;
}

CByteWriter& CByteWriter::F32(float value) {
    uint32_t bits;
    // Copies the bit pattern instead of converting the value, so 1.0 goes out as 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

CByteWriter& CByteWriter::Bytes(const void* data, size_t size) {
    m_data.append(static_cast<const char*>(data), size);
    return *this;
}

CByteWriter& CByteWriter::Fill(size_t count, uint8_t value) {
    m_data.append(count, static_cast<char>(value));
    return *this;
}

CByteWriter& CByteWriter::MsgText(const std::string& text) {
    // The count has 16 bits, so the text must not exceed 65535 bytes.
    U16(static_cast<uint16_t>(text.size()));
    return Bytes(text.data(), text.size());
}

CByteWriter& CByteWriter::Text(const std::string& text, size_t size) {
    // `size` must be at least 1. In a field of 4, "abcdef" becomes "abc" and a zero, "ab" becomes
    // "ab" and two zeros.
    size_t length = text.size() < size ? text.size() : size - 1;
    m_data.append(text, 0, length);
    return Zeros(size - length);
}

CByteWriter& CByteWriter::FixedText(const std::string& text, size_t size) {
    size_t length = text.size() < size ? text.size() : size;
    m_data.append(text, 0, length);
    return Zeros(size - length);
}

CByteWriter& CByteWriter::Matrix(const plat::D3DXMATRIX& m) {
    // Sixteen floats, row by row, 64 bytes in all.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) F32(m.m[r][c]);
    return *this;
}

CByteWriter& CByteWriter::Vector(const plat::D3DXVECTOR3& v) { return F32(v.x).F32(v.y).F32(v.z); }
