// Integer fields of 1, 2 and 4 bytes, the building blocks of every message layout. Writers take
// a 32-bit value and append its low bytes, low byte first; readers fill exactly that many low
// bytes of the destination and leave the rest of a wider variable as it was. A read past the
// end of the message fills zero bytes and marks the message bad (see plat::CMsg).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/net/Msg.h"

using plat::CMsg;

CMsg& CMsgWriteU8(CMsg& msg, uint32_t value);
CMsg& CMsgWriteU16(CMsg& msg, uint32_t value);
CMsg& CMsgWriteU32(CMsg& msg, uint32_t value);

namespace msg_detail {
template <class T>
concept Field = (std::is_integral_v<T> || std::is_enum_v<T>) && !std::is_same_v<std::remove_cv_t<T>, bool>;

// Reads `width` bytes into the low bytes of `dest` (the first bytes in memory on this
// little-endian machine), keeping its other bytes.
template <size_t width, Field T>
CMsg& ReadLow(CMsg& msg, T& dest) {
    static_assert(sizeof(T) >= width, "the destination is narrower than the field");
    using U = std::make_unsigned_t<typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type>;
    uint8_t bytes[width];
    msg.ReadData(bytes, width);
    U low = 0;
    for (size_t i = 0; i < width; ++i) low = static_cast<U>(low | (static_cast<U>(bytes[i]) << (8 * i)));
    U mask = 0;
    for (size_t i = 0; i < width; ++i) mask = static_cast<U>(mask | (static_cast<U>(0xFF) << (8 * i)));
    dest = static_cast<T>((static_cast<U>(dest) & static_cast<U>(~mask)) | low);
    return msg;
}
}  // namespace msg_detail

template <msg_detail::Field T>
CMsg& CMsgReadU8(CMsg& msg, T& dest) { return msg_detail::ReadLow<1>(msg, dest); }
template <msg_detail::Field T>
CMsg& CMsgReadU16(CMsg& msg, T& dest) { return msg_detail::ReadLow<2>(msg, dest); }
template <msg_detail::Field T>
CMsg& CMsgReadU32(CMsg& msg, T& dest) { return msg_detail::ReadLow<4>(msg, dest); }

// A flag byte: any non-zero byte reads as true.
CMsg& CMsgReadU8(CMsg& msg, bool& dest);

// Pointer forms, as the senders and handlers pass addresses; a null destination still consumes
// the field.
template <class T>
CMsg& CMsgReadU8(CMsg& msg, T* dest) { return dest ? CMsgReadU8(msg, *dest) : (msg.ReadData(nullptr, 1), msg); }
template <class T>
CMsg& CMsgReadU16(CMsg& msg, T* dest) { return dest ? CMsgReadU16(msg, *dest) : (msg.ReadData(nullptr, 2), msg); }
template <class T>
CMsg& CMsgReadU32(CMsg& msg, T* dest) { return dest ? CMsgReadU32(msg, *dest) : (msg.ReadData(nullptr, 4), msg); }

// A text field cut on a GBK boundary to the `capacity` bytes its field holds; false, with `text`
// as it was, when the message holds no whole text.
bool CMsgReadText(CMsg& msg, std::string& text, size_t capacity);

// A new message with the id and payload of `source` (a held request sent again).
CMsg CopyMsg(const CMsg& source);

// Through the network handler with its send flag; dropped while there is none.
void SendToServer(const CMsg& msg, int flag);
