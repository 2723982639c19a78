#include "MsgHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes PayloadOf(const CMsg& msg) { return Bytes(msg.GetPayload(), msg.GetPayload() + msg.GetPayloadSize()); }

TEST(MsgHelpers, WritersAppendTheLowBytesLowByteFirst) {
    CMsg msg(1);
    CMsgWriteU8(CMsgWriteU16(CMsgWriteU32(msg, 0x11223344), 70000), 0x1FF);
    CMsgWriteU32(msg, static_cast<uint32_t>(-2));
    // 70000 keeps only its low two bytes: 4464 = 0x1170.
    EXPECT_EQ(PayloadOf(msg), (Bytes{0x44, 0x33, 0x22, 0x11, 0x70, 0x11, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(msg.GetSize(), 4 + 11);
}

TEST(MsgHelpers, ReadersFillOnlyTheirWidthOfTheDestination) {
    CMsg msg(1);
    CMsgWriteU8(msg, 0x01);
    CMsgWriteU16(msg, 0xBEEF);
    CMsgWriteU32(msg, 0xCAFEF00D);
    CMsgWriteU8(msg, 2);
    CMsgWriteU8(msg, 3);
    uint32_t a = 0xFFFFFFFF, b = 0xFFFFFFFF, c = 0;
    int64_t wide = -1;
    CMsgReadU8(msg, a);
    CMsgReadU16(msg, &b);
    CMsgReadU32(msg, c);
    EXPECT_EQ(a, 0xFFFFFF01u);
    EXPECT_EQ(b, 0xFFFFBEEFu);
    EXPECT_EQ(c, 0xCAFEF00Du);
    enum class Kind : uint16_t { None = 0, Two = 2 };
    Kind kind = Kind::None;
    CMsgReadU8(msg, kind);
    EXPECT_EQ(kind, Kind::Two);
    bool flag = false;
    CMsgReadU8(msg, flag);  // any non-zero byte is true, never an invalid bool
    EXPECT_TRUE(flag);
    EXPECT_FALSE(msg.IsBad());

    // A second reader after Clear reads the first field again.
    msg.Clear();
    CMsgReadU8(msg, wide);
    EXPECT_EQ(wide, static_cast<int64_t>(0xFFFFFFFFFFFFFF01ull));

    // Past the end: the width's bytes become zero, the rest stays, the message is bad.
    msg.Clear();
    CMsgReadU32(CMsgReadU32(CMsgReadU32(msg, c), c), c);
    uint32_t d = 0xAAAAAAAA;
    CMsgReadU16(msg, d);
    EXPECT_EQ(d, 0xAAAA0000u);
    EXPECT_TRUE(msg.IsBad());
}

TEST(MsgHelpers, CopyMsgKeepsIdAndPayloadWithoutTheReadPosition) {
    CMsg held(5028);
    CMsgWriteU32(held, 42);
    held << "gift";
    uint32_t skipped = 0;
    CMsgReadU32(held, skipped);
    CMsg copy = CopyMsg(held);
    EXPECT_EQ(copy.GetID(), 5028);
    EXPECT_EQ(Bytes(copy.GetBuff(), copy.GetBuff() + copy.GetSize()), Bytes(held.GetBuff(), held.GetBuff() + held.GetSize()));
    uint32_t first = 0;
    CMsgReadU32(copy, first);
    EXPECT_EQ(first, 42u);
}

}  // namespace
