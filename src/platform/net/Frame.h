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
#include <string>
#include <vector>

#include "platform/net/Msg.h"

namespace plat {

constexpr size_t FRAME_PREFIX_SIZE = 4;
constexpr uint32_t MIN_FRAME_LENGTH = 2;
constexpr uint32_t MAX_FRAME_LENGTH = 2 + CMsg::MAX_PAYLOAD;

// Appends the frame of `msg` to `out`.
void AppendFrame(const CMsg& msg, std::vector<uint8_t>& out);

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
