// A network message: a 16-bit id and a payload of fields written one after another and read
// back in the same order.
//
// The buffer starts with a 4-byte header (u16 used size including the header, u16 id, both
// little-endian), followed by the payload. Integers travel little-endian with no padding; a text
// field is a u16 byte count followed by that many GBK bytes (no terminator on the wire).
//
// Reads are bounded: reading past the end of the payload, or a text that does not fit the
// caller's buffer, yields zero bytes / an empty text and marks the message bad (IsBad) so the
// handler can drop it. A write that would grow the message beyond MAX_SIZE is dropped and marks
// the message bad as well; the handler refuses to send a bad message.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plat {

class CMsg {
public:
    static constexpr size_t HEADER_SIZE = 4;
    // GetSize is 16-bit, so a message never holds more than this, header included.
    static constexpr size_t MAX_SIZE = 0xFFFF;
    static constexpr size_t MAX_PAYLOAD = MAX_SIZE - HEADER_SIZE;

    CMsg();
    explicit CMsg(uint16_t id);

    CMsg& ID(uint16_t id);
    uint16_t GetID() const { return m_id; }

    CMsg& WriteData(const void* data, size_t length);
    // Copies the next `length` bytes to `dest`. Past the end: `dest` is zero-filled, the read
    // position moves to the end, the message turns bad and the result is false.
    bool ReadData(void* dest, size_t length);

    CMsg& operator<<(const std::string& text);
    CMsg& operator<<(const char* text);
    CMsg& operator<<(std::string_view text);

    // Reads a text field into a fixed buffer, terminator included. A text of `size` bytes or
    // more does not fit: the buffer gets an empty text and the message turns bad.
    bool ReadString(char* buffer, size_t size);
    bool ReadString(std::string& text);
    template <size_t N>
    CMsg& operator>>(char (&buffer)[N]) {
        ReadString(buffer, N);
        return *this;
    }
    CMsg& operator>>(std::string& text) {
        ReadString(text);
        return *this;
    }

    // Integers of their own width (1, 2, 4 or 8 bytes), little-endian.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    CMsg& operator<<(T value) {
        uint8_t bytes[sizeof(T)];
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
        return WriteData(bytes, sizeof(T));
    }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    CMsg& operator>>(T& value) {
        uint8_t bytes[sizeof(T)];
        ReadData(bytes, sizeof(T));
        std::make_unsigned_t<T> bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
        value = static_cast<T>(bits);
        return *this;
    }

    // Room for `payload` bytes, so that writes up to it never move the buffer: a message that will
    // carry a secret reserves first, leaving no copy behind in freed memory.
    void Reserve(size_t payload);
    // Overwrites every payload byte with zero; the size and the id stay.
    void Wipe();

    // Rewinds reading to the first payload byte (the next reader starts over) and forgets a
    // failed read; a dropped write keeps the message bad.
    void Clear();

    uint16_t GetSize() const { return static_cast<uint16_t>(m_buffer.size()); }
    const uint8_t* GetBuff() const { return m_buffer.data(); }

    const uint8_t* GetPayload() const { return m_buffer.data() + HEADER_SIZE; }
    size_t GetPayloadSize() const { return m_buffer.size() - HEADER_SIZE; }
    size_t GetReadPos() const { return m_readPos - HEADER_SIZE; }
    size_t GetRemaining() const { return m_buffer.size() - m_readPos; }
    bool IsBad() const { return m_readFailed || m_writeFailed; }

private:
    void UpdateHeader();

    std::vector<uint8_t> m_buffer;
    size_t m_readPos = HEADER_SIZE;
    uint16_t m_id = 0;
    bool m_readFailed = false;
    bool m_writeFailed = false;
};

}  // namespace plat
