/*
 * Turns messages into length-prefixed frames for sending and cuts a received byte stream back into
 * messages. CSendQueue holds outgoing frames in storage it manages itself: Append adds at m_size,
 * the link reads from m_pos, and Consume wipes what went out. FrameReader works the other way
 * round: Feed collects bytes, then Next is called repeatedly until it asks for more or reports an
 * error that lasts until Reset.
 */
#include "platform/net/Frame.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Wipe.h"

namespace plat {

namespace {

// A message with id 0x07ED and 3 payload bytes has length 5, giving the bytes 05 00 00 00 ED 07.
void PutFramePrefix(const CMsg& msg, uint8_t (&prefix)[6]) {
    const auto length = static_cast<uint32_t>(2 + msg.GetPayloadSize());
    const uint16_t id = msg.GetID();
    prefix[0] = static_cast<uint8_t>(length);
    prefix[1] = static_cast<uint8_t>(length >> 8);
    prefix[2] = static_cast<uint8_t>(length >> 16);
    prefix[3] = static_cast<uint8_t>(length >> 24);
    prefix[4] = static_cast<uint8_t>(id);
    prefix[5] = static_cast<uint8_t>(id >> 8);
}

}  // namespace

void AppendFrame(const CMsg& msg, std::vector<uint8_t>& out) {
    uint8_t prefix[6];
    PutFramePrefix(msg, prefix);
    out.insert(out.end(), prefix, prefix + sizeof prefix);
    out.insert(out.end(), msg.GetPayload(), msg.GetPayload() + msg.GetPayloadSize());
}

CSendQueue::~CSendQueue() {
    if (m_data) WipeBytes(m_data.get(), m_capacity);
}

void CSendQueue::Reserve(size_t needed) {
    if (needed <= m_capacity) return;
    // Doubling keeps the number of reallocations, each with its copy and wipe, low as the queue
    // grows.
    const size_t capacity = std::max(needed, m_capacity * 2);
    std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]());
    // Written bytes are gone already: only the pending ones move, to the front.
    if (m_size > m_pos) std::memcpy(grown.get(), m_data.get() + m_pos, m_size - m_pos);
    // The old block must be wiped before the move below frees it.
    if (m_data) WipeBytes(m_data.get(), m_capacity);
    m_size -= m_pos;
    m_pos = 0;
    m_data = std::move(grown);
    m_capacity = capacity;
}

void CSendQueue::Append(const CMsg& msg) {
    uint8_t prefix[6];
    PutFramePrefix(msg, prefix);
    const size_t frame = sizeof prefix + msg.GetPayloadSize();
    // Room at the end, or made by moving the pending bytes to the front.
    if (m_size + frame > m_capacity && m_pos > 0 && m_size - m_pos + frame <= m_capacity) {
        std::memmove(m_data.get(), m_data.get() + m_pos, m_size - m_pos);
        // Wipes what the move left behind. With m_pos 100 and m_size 160, 60 bytes go to the front
        // and bytes 60 to 159 are zeroed.
        WipeBytes(m_data.get() + (m_size - m_pos), m_pos);
        m_size -= m_pos;
        m_pos = 0;
    }
    // Growing resets m_pos and lowers m_size, so the write position is read only afterwards.
    // Pointers from Pending() do not survive an Append.
    Reserve(m_size + frame);
    std::memcpy(m_data.get() + m_size, prefix, sizeof prefix);
    if (msg.GetPayloadSize() > 0) std::memcpy(m_data.get() + m_size + sizeof prefix, msg.GetPayload(), msg.GetPayloadSize());
    m_size += frame;
}

void CSendQueue::Consume(size_t count) {
    count = std::min(count, PendingSize());
    WipeBytes(m_data.get() + m_pos, count);
    m_pos += count;
    // An emptied queue restarts at the front, so the next frame can use the whole storage.
    if (m_pos == m_size) m_pos = m_size = 0;
}

void CSendQueue::Clear() { Consume(PendingSize()); }

void FrameReader::Feed(const uint8_t* data, size_t size) {
    if (!m_error.empty() || size == 0) return;
    // Drop what was consumed before growing, so the buffer stays about one frame long.
    if (m_readPos > 0 && m_readPos == m_buffer.size()) {
        m_buffer.clear();
        m_readPos = 0;
    } else if (m_readPos > 64 * 1024) {
        // Erasing shifts the unread tail, so it waits until more than 64 KiB has been consumed
        // rather than running for each frame.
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
    // Length 5 needs 9 bytes in all. Nothing is consumed until then, so the next call reads the
    // prefix again.
    if (available < FRAME_PREFIX_SIZE + length) return Result::NeedMore;
    const uint16_t id = static_cast<uint16_t>(p[4] | (p[5] << 8));
    msg = CMsg(id);
    // The length check above caps this at CMsg::MAX_PAYLOAD, so the write fits; a length of 2
    // writes nothing.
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
