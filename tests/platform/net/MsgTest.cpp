#include "platform/net/Msg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/net/Frame.h"

namespace {

using plat::CMsg;
using Bytes = std::vector<uint8_t>;

Bytes BufferOf(const CMsg& msg) { return Bytes(msg.GetBuff(), msg.GetBuff() + msg.GetSize()); }

// The whole buffer, header included: u16 size, u16 id, then the fields little-endian and the
// texts as a u16 count and their bytes.
TEST(CMsg, LaysOutHeaderIntegersAndTextsByteForByte) {
    CMsg msg;
    msg.ID(1001) << uint8_t{0x81} << uint16_t{0x0203} << uint32_t{0x04050607} << int32_t{-2} << "ab"
                 << std::string() << std::string("\xC4\xE3");
    const Bytes expected = {
        0x19, 0x00, 0xE9, 0x03,              // size 25, id 1001
        0x81,                                // u8
        0x03, 0x02,                          // u16
        0x07, 0x06, 0x05, 0x04,              // u32
        0xFE, 0xFF, 0xFF, 0xFF,              // i32 -2
        0x02, 0x00, 'a', 'b',                // "ab"
        0x00, 0x00,                          // ""
        0x02, 0x00, 0xC4, 0xE3,              // a GBK character
    };
    EXPECT_EQ(BufferOf(msg), expected);
    EXPECT_EQ(msg.GetSize(), 25);
    EXPECT_EQ(msg.GetID(), 1001);
    EXPECT_FALSE(msg.IsBad());
}

TEST(CMsg, ReadsBackWhatWasWrittenAndClearRewinds) {
    CMsg msg(7);
    msg << uint8_t{200} << int16_t{-300} << uint32_t{4000000000u} << int64_t{-5} << "name";
    for (int pass = 0; pass < 2; ++pass) {
        uint8_t u8 = 0;
        int16_t i16 = 0;
        uint32_t u32 = 0;
        int64_t i64 = 0;
        char name[5];
        msg >> u8 >> i16 >> u32 >> i64 >> name;
        EXPECT_EQ(u8, 200);
        EXPECT_EQ(i16, -300);
        EXPECT_EQ(u32, 4000000000u);
        EXPECT_EQ(i64, -5);
        EXPECT_STREQ(name, "name");  // exactly fills the buffer with its terminator
        EXPECT_FALSE(msg.IsBad());
        EXPECT_EQ(msg.GetRemaining(), 0u);
        msg.Clear();  // a second reader starts from the first field
    }
}

TEST(CMsg, ReadingPastTheEndYieldsZeroAndMarksTheMessageBad) {
    CMsg msg(1);
    msg << uint16_t{0xABCD};
    uint32_t value = 0xFFFFFFFF;
    msg >> value;
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(msg.IsBad());
    uint8_t after = 9;
    msg >> after;  // stays at the end
    EXPECT_EQ(after, 0);

    msg.Clear();  // a new reader starts clean
    EXPECT_FALSE(msg.IsBad());
    uint16_t first = 0;
    msg >> first;
    EXPECT_EQ(first, 0xABCD);
}

// Texts that do not fit must never overrun the caller's buffer.
TEST(CMsg, TextReadsAreBounded) {
    struct Case {
        const char* name;
        Bytes payload;
        bool bad;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"fits with its terminator", {3, 0, 'a', 'b', 'c', 0x2A}, false, "abc"},
        {"one byte too long", {4, 0, 'a', 'b', 'c', 'd', 0x2A}, true, ""},
        {"count runs past the end", {0xFF, 0xFF, 'a', 'b'}, true, ""},
        {"count itself cut off", {3}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMsg msg(1);
        msg.WriteData(c.payload.data(), c.payload.size());
        char buffer[4] = {'x', 'x', 'x', 'x'};
        char guard[4] = {'g', 'g', 'g', 'g'};
        msg >> buffer;
        EXPECT_EQ(msg.IsBad(), c.bad);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(std::string(guard, 4), "gggg");
    }
    // A text too long for its buffer is skipped whole: the field after it still reads.
    CMsg msg(1);
    msg << "far too long" << uint8_t{0x2A};
    char small[4];
    uint8_t next = 0;
    msg >> small >> next;
    EXPECT_TRUE(msg.IsBad());
    EXPECT_EQ(next, 0x2A);
}

TEST(CMsg, WritesBeyondTheSixteenBitSizeAreDroppedAndMarkTheMessageBad) {
    CMsg msg(1);
    const std::string big(CMsg::MAX_PAYLOAD - 2, 'x');
    msg << big;  // exactly fills the message
    EXPECT_FALSE(msg.IsBad());
    EXPECT_EQ(msg.GetSize(), CMsg::MAX_SIZE);
    msg << uint8_t{1};
    EXPECT_TRUE(msg.IsBad());
    EXPECT_EQ(msg.GetSize(), CMsg::MAX_SIZE);

    CMsg text(2);
    text << std::string(0x10000, 'y');  // cannot be counted in 16 bits: no half field is left
    EXPECT_TRUE(text.IsBad());
    EXPECT_EQ(text.GetSize(), CMsg::HEADER_SIZE);
    text.Clear();
    EXPECT_TRUE(text.IsBad());  // a dropped write is not forgotten by rewinding
}

TEST(CMsg, CopiesAreIndependent) {
    CMsg a(5);
    a << uint32_t{1};
    CMsg b = a;
    b << uint32_t{2};
    uint32_t x = 0;
    b >> x;
    EXPECT_EQ(a.GetSize(), 8);
    EXPECT_EQ(b.GetSize(), 12);
    EXPECT_EQ(x, 1u);
    a = b;
    EXPECT_EQ(BufferOf(a), BufferOf(b));
}

// --- frames ---

Bytes FrameOf(const CMsg& msg) {
    Bytes out;
    plat::AppendFrame(msg, out);
    return out;
}

std::vector<CMsg> DrainFrames(plat::FrameReader& reader, std::string& error) {
    std::vector<CMsg> out;
    CMsg msg;
    for (;;) {
        const auto result = reader.Next(msg, error);
        if (result != plat::FrameReader::Result::Message) return out;
        out.push_back(msg);
    }
}

TEST(Frame, IsLengthThenIdThenPayload) {
    CMsg msg(0x1234);
    msg << uint8_t{0xAA} << "z";
    EXPECT_EQ(FrameOf(msg), (Bytes{6, 0, 0, 0, 0x34, 0x12, 0xAA, 1, 0, 'z'}));
    EXPECT_EQ(FrameOf(CMsg(9)), (Bytes{2, 0, 0, 0, 9, 0}));
}

TEST(Frame, ReaderCutsTheSameMessagesWhateverTheReadSizes) {
    Bytes stream;
    for (uint16_t id : {1, 2, 3}) {
        CMsg msg(id);
        msg << uint32_t{id * 1000u} << std::string(id * 7, 'q');
        plat::AppendFrame(msg, stream);
    }
    for (size_t step : {size_t{1}, size_t{3}, size_t{5}, stream.size()}) {
        SCOPED_TRACE(step);
        plat::FrameReader reader;
        std::vector<CMsg> got;
        std::string error;
        for (size_t at = 0; at < stream.size(); at += step) {
            reader.Feed(stream.data() + at, std::min(step, stream.size() - at));
            for (CMsg& m : DrainFrames(reader, error)) got.push_back(m);
        }
        ASSERT_EQ(got.size(), 3u);
        EXPECT_TRUE(error.empty());
        EXPECT_FALSE(reader.HasPartial());
        for (uint16_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].GetID(), i + 1);
            uint32_t value = 0;
            std::string text;
            got[i] >> value >> text;
            EXPECT_EQ(value, (i + 1) * 1000u);
            EXPECT_EQ(text.size(), (i + 1) * 7u);
        }
    }
}

TEST(Frame, LengthsOutOfRangeAreRefusedAsSoonAsTheyArrive) {
    struct Case {
        uint32_t length;
        const char* error;
    };
    for (const Case& c : {Case{0, "too short"}, Case{1, "too short"}, Case{plat::MAX_FRAME_LENGTH + 1, "too large"},
                          Case{0xFFFFFFFF, "too large"}}) {
        SCOPED_TRACE(c.length);
        plat::FrameReader reader;
        const uint8_t prefix[4] = {static_cast<uint8_t>(c.length), static_cast<uint8_t>(c.length >> 8),
                                   static_cast<uint8_t>(c.length >> 16), static_cast<uint8_t>(c.length >> 24)};
        reader.Feed(prefix, 4);
        CMsg msg;
        std::string error;
        EXPECT_EQ(reader.Next(msg, error), plat::FrameReader::Result::Error);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(reader.Next(msg, error), plat::FrameReader::Result::Error);  // stays refused
    }
    // The largest frame a message can make is accepted.
    CMsg biggest(1);
    biggest << std::string(CMsg::MAX_PAYLOAD - 2, 'm');
    plat::FrameReader reader;
    const Bytes frame = FrameOf(biggest);
    reader.Feed(frame.data(), frame.size() - 1);
    CMsg msg;
    std::string error;
    EXPECT_EQ(reader.Next(msg, error), plat::FrameReader::Result::NeedMore);
    EXPECT_TRUE(reader.HasPartial());
    reader.Feed(&frame.back(), 1);
    ASSERT_EQ(reader.Next(msg, error), plat::FrameReader::Result::Message);
    EXPECT_EQ(msg.GetSize(), CMsg::MAX_SIZE);
}

// --- the send queue and secrets ---

bool HoldsMarker(std::span<const uint8_t> bytes, const std::string& marker) {
    return std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) != bytes.end();
}

// Frames go out as AppendFrame lays them, whatever the write sizes; a login frame that is written
// (or dropped) leaves none of its bytes in the queue's storage, also across a growth while it waits.
TEST(SendQueue, SendsTheFramesAndKeepsNoWrittenOrDroppedByte) {
    const std::string secret = "pw-SECRET-4711";
    CMsg login(1000);
    login << "alice" << secret;
    CMsg big(7);
    big << std::string(5000, 'b');
    for (size_t step : {size_t{1}, size_t{7}, size_t{4096}}) {
        SCOPED_TRACE(step);
        plat::CSendQueue queue;
        Bytes expected = FrameOf(CMsg(3));
        queue.Append(CMsg(3));
        queue.Consume(2);  // partly written before the login frame comes
        expected.erase(expected.begin(), expected.begin() + 2);
        for (const CMsg* msg : {&login, &big}) {
            queue.Append(*msg);
            const Bytes frame = FrameOf(*msg);
            expected.insert(expected.end(), frame.begin(), frame.end());
        }
        Bytes sent;
        while (queue.PendingSize() > 0) {
            const size_t n = std::min(step, queue.PendingSize());
            sent.insert(sent.end(), queue.Pending(), queue.Pending() + n);
            queue.Consume(n);
        }
        EXPECT_EQ(sent, expected);
        EXPECT_FALSE(HoldsMarker(queue.Storage(), secret));
        EXPECT_TRUE(std::all_of(queue.Storage().begin(), queue.Storage().end(), [](uint8_t b) { return b == 0; }));
    }
    plat::CSendQueue dropped;
    dropped.Append(login);
    ASSERT_TRUE(HoldsMarker(dropped.Storage(), secret));
    dropped.Clear();
    EXPECT_EQ(dropped.PendingSize(), 0u);
    EXPECT_FALSE(HoldsMarker(dropped.Storage(), secret));
}

// A message reserved for its fields keeps its buffer where it is while they are written, so the
// wipe reaches the only copy.
TEST(CMsg, AReservedMessageKeepsItsBufferAndTheWipeZeroesThePayload) {
    CMsg msg(1000);
    msg.Reserve(64);
    const uint8_t* buffer = msg.GetBuff();
    msg << "alice" << "secret" << uint16_t{10} << uint16_t{225} << uint8_t{0};
    EXPECT_EQ(msg.GetBuff(), buffer);
    const uint16_t size = msg.GetSize();
    msg.Wipe();
    EXPECT_EQ(msg.GetSize(), size);
    EXPECT_EQ(msg.GetID(), 1000);
    EXPECT_TRUE(std::all_of(msg.GetPayload(), msg.GetPayload() + msg.GetPayloadSize(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
