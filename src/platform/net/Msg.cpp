#include "platform/net/Msg.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Wipe.h"

namespace plat {

CMsg::CMsg() : m_buffer(HEADER_SIZE, 0) { UpdateHeader(); }

CMsg::CMsg(uint16_t id) : CMsg() { ID(id); }

CMsg& CMsg::ID(uint16_t id) {
    m_id = id;
    UpdateHeader();
    return *this;
}

void CMsg::UpdateHeader() {
    const auto size = static_cast<uint16_t>(m_buffer.size());
    m_buffer[0] = static_cast<uint8_t>(size);
    m_buffer[1] = static_cast<uint8_t>(size >> 8);
    m_buffer[2] = static_cast<uint8_t>(m_id);
    m_buffer[3] = static_cast<uint8_t>(m_id >> 8);
}

CMsg& CMsg::WriteData(const void* data, size_t length) {
    if (length == 0) return *this;
    if (data == nullptr || length > MAX_SIZE - m_buffer.size()) {
        m_writeFailed = true;
        return *this;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + length);
    UpdateHeader();
    return *this;
}

bool CMsg::ReadData(void* dest, size_t length) {
    if (length == 0) return true;
    if (length > GetRemaining()) {
        if (dest != nullptr) std::memset(dest, 0, length);
        m_readPos = m_buffer.size();
        m_readFailed = true;
        return false;
    }
    if (dest != nullptr) std::memcpy(dest, m_buffer.data() + m_readPos, length);
    m_readPos += length;
    return true;
}

CMsg& CMsg::operator<<(std::string_view text) {
    // A text that cannot be counted in 16 bits (or does not fit) must not leave a half field.
    if (text.size() > 0xFFFF || text.size() + 2 > MAX_SIZE - m_buffer.size()) {
        m_writeFailed = true;
        return *this;
    }
    const uint8_t count[2] = {static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8)};
    WriteData(count, 2);
    return WriteData(text.data(), text.size());
}

CMsg& CMsg::operator<<(const std::string& text) { return *this << std::string_view(text); }

CMsg& CMsg::operator<<(const char* text) { return *this << std::string_view(text ? text : ""); }

namespace {
// Reads the u16 count of a text field; false (message marked bad) when it is missing or runs
// past the payload, in which case the read position is at the end.
bool ReadTextCount(CMsg& msg, size_t& count) {
    uint8_t bytes[2];
    if (!msg.ReadData(bytes, 2)) return false;
    count = static_cast<size_t>(bytes[0] | (bytes[1] << 8));
    if (count > msg.GetRemaining()) {
        msg.ReadData(nullptr, count);  // moves to the end and marks the message bad
        return false;
    }
    return true;
}
}  // namespace

bool CMsg::ReadString(char* buffer, size_t size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    size_t count = 0;
    if (!ReadTextCount(*this, count)) return false;
    if (buffer == nullptr || count >= size) {
        // Skip the field so that the position stays on a field boundary, but the caller's
        // buffer only ever sees an empty text.
        m_readPos += count;
        m_readFailed = true;
        return false;
    }
    std::memcpy(buffer, m_buffer.data() + m_readPos, count);
    buffer[count] = '\0';
    m_readPos += count;
    return true;
}

bool CMsg::ReadString(std::string& text) {
    text.clear();
    size_t count = 0;
    if (!ReadTextCount(*this, count)) return false;
    text.assign(reinterpret_cast<const char*>(m_buffer.data() + m_readPos), count);
    m_readPos += count;
    return true;
}

void CMsg::Reserve(size_t payload) { m_buffer.reserve(HEADER_SIZE + std::min(payload, MAX_PAYLOAD)); }

void CMsg::Wipe() { WipeBytes(m_buffer.data() + HEADER_SIZE, m_buffer.size() - HEADER_SIZE); }

void CMsg::Clear() {
    m_readPos = HEADER_SIZE;
    m_readFailed = false;
}

}  // namespace plat
