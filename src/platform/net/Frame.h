// Framing of messages on the link (inside TLS, see NetHandler.h for the whole wire format).
//
//   frame = u32 length (little-endian) | u16 id (little-endian) | payload (length - 2 bytes)
//
// `length` counts the id and the payload: at least 2 (an empty payload), at most
// MAX_FRAME_LENGTH (the largest payload a CMsg can hold, plus the id). Anything else is not a
// frame of ours and ends the link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

namespace plat {

constexpr size_t FRAME_PREFIX_SIZE = 4;
constexpr uint32_t MIN_FRAME_LENGTH = 2;
constexpr uint32_t MAX_FRAME_LENGTH = 2 + CMsg::MAX_PAYLOAD;

// Appends the frame of `msg` to `out`.
void AppendFrame(const CMsg& msg, std::vector<uint8_t>& out);

// The frames waiting for the link. The queue keeps its own storage so that no byte it ever held
// survives it: written bytes, dropped bytes and the old storage left behind by a growth are
// overwritten with zeros (a login frame carries the password).
class CSendQueue {
public:
    CSendQueue() = default;
    ~CSendQueue();
    CSendQueue(const CSendQueue&) = delete;
    CSendQueue& operator=(const CSendQueue&) = delete;

    // Appends the frame of `msg` (AppendFrame's bytes), without a copy outside the queue.
    void Append(const CMsg& msg);
    const uint8_t* Pending() const { return m_data.get() + m_pos; }
    size_t PendingSize() const { return m_size - m_pos; }
    // `count` pending bytes went out: they are wiped at once.
    void Consume(size_t count);
    // Everything pending is dropped and wiped.
    void Clear();
    // The whole storage, written or not: what a memory dump of the queue would show.
    std::span<const uint8_t> Storage() const { return {m_data.get(), m_capacity}; }

private:
    void Reserve(size_t needed);

    std::unique_ptr<uint8_t[]> m_data;
    size_t m_capacity = 0;
    size_t m_size = 0;
    size_t m_pos = 0;
};

// Collects bytes as they arrive and cuts them into messages. The length word is checked as
// soon as it is complete, so an oversize frame is refused before its body is waited for.
class FrameReader {
public:
    enum class Result { Message, NeedMore, Error };

    void Feed(const uint8_t* data, size_t size);
    // Message: `msg` holds the next message. NeedMore: no complete frame yet. Error: the stream
    // is not ours (`error` says why); the reader stays in error until Reset.
    Result Next(CMsg& msg, std::string& error);
    // Bytes of an incomplete frame are waiting (a link that ends now ends inside a frame).
    bool HasPartial() const { return m_buffer.size() > m_readPos; }
    void Reset();

private:
    std::vector<uint8_t> m_buffer;
    size_t m_readPos = 0;
    std::string m_error;
};

}  // namespace plat
