#include "platform/net/Frame.h"

namespace plat {

void AppendFrame(const CMsg& msg, std::vector<uint8_t>& out) {
    const auto length = static_cast<uint32_t>(2 + msg.GetPayloadSize());
    const uint16_t id = msg.GetID();
    const uint8_t prefix[6] = {static_cast<uint8_t>(length),       static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24),
                               static_cast<uint8_t>(id),           static_cast<uint8_t>(id >> 8)};
    out.insert(out.end(), prefix, prefix + sizeof prefix);
    out.insert(out.end(), msg.GetPayload(), msg.GetPayload() + msg.GetPayloadSize());
}

void FrameReader::Feed(const uint8_t* data, size_t size) {
    if (!m_error.empty() || size == 0) return;
    // Drop what was consumed before growing, so the buffer stays about one frame long.
    if (m_readPos > 0 && m_readPos == m_buffer.size()) {
        m_buffer.clear();
        m_readPos = 0;
    } else if (m_readPos > 64 * 1024) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_readPos));
        m_readPos = 0;
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
}

FrameReader::Result FrameReader::Next(CMsg& msg, std::string& error) {
    if (!m_error.empty()) {
        error = m_error;
        return Result::Error;
    }
    const size_t available = m_buffer.size() - m_readPos;
    if (available < FRAME_PREFIX_SIZE) return Result::NeedMore;
    const uint8_t* p = m_buffer.data() + m_readPos;
    const uint32_t length = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                            (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    if (length < MIN_FRAME_LENGTH) {
        m_error = "frame too short (length " + std::to_string(length) + ")";
    } else if (length > MAX_FRAME_LENGTH) {
        m_error = "frame too large (length " + std::to_string(length) + ")";
    }
    if (!m_error.empty()) {
        error = m_error;
        return Result::Error;
    }
    if (available < FRAME_PREFIX_SIZE + length) return Result::NeedMore;
    const uint16_t id = static_cast<uint16_t>(p[4] | (p[5] << 8));
    msg = CMsg(id);
    msg.WriteData(p + FRAME_PREFIX_SIZE + 2, length - 2);
    m_readPos += FRAME_PREFIX_SIZE + length;
    return Result::Message;
}

void FrameReader::Reset() {
    m_buffer.clear();
    m_readPos = 0;
    m_error.clear();
}

}  // namespace plat
