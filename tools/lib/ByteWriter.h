// Appends little-endian fields to a file being written in memory, field by field as the client
// reads them. Used by the writers of tools/lib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"

// Appends little-endian fields to a byte string.
class CByteWriter {
public:
    CByteWriter& U8(uint8_t value);
    CByteWriter& U32(uint32_t value);
    CByteWriter& U16(uint16_t value);
    CByteWriter& S32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    CByteWriter& F32(float value);
    CByteWriter& Bytes(const void* data, size_t size);
    CByteWriter& Zeros(size_t count) { return Fill(count, 0); }
    CByteWriter& Fill(size_t count, uint8_t value);
    // A text as a message carries it: its byte count (u16), then its bytes.
    CByteWriter& MsgText(const std::string& text);
    // The text in a field of `size` bytes, cut to leave room for the terminator.
    CByteWriter& Text(const std::string& text, size_t size);
    // The text in a field of `size` bytes, cut to the field: a full field has no terminator.
    CByteWriter& FixedText(const std::string& text, size_t size);
    CByteWriter& Matrix(const plat::D3DXMATRIX& m);
    CByteWriter& Vector(const plat::D3DXVECTOR3& v);
    std::string& Data() { return m_data; }
    const std::string& Data() const { return m_data; }
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(m_data.begin(), m_data.end()); }

private:
    std::string m_data;
};
