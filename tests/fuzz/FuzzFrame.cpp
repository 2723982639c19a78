// The network frame decoder fed the link's bytes as they arrive, in pieces of the sizes the first
// bytes say; every message it cuts out is then read field by field.
#include <string>

#include "FuzzTarget.h"
#include "MsgHelpers.h"
#include "platform/net/Frame.h"

namespace {

// Cuts the input into pieces and feeds them to one frame reader, taking out all finished messages
// after each piece. The first four bytes give the piece sizes, used in turn; OR with 1 keeps them
// at least 1 (0 becomes 1, 16 becomes 17), so the loop moves on. A decoding error ends the run.
void FuzzFrameRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    uint8_t pieces[4];
    for (uint8_t& piece : pieces) piece = uint8_t(in.Byte() | 1);
    const std::string stream = in.Rest();
    plat::FrameReader reader;
    size_t at = 0;
    for (int round = 0; at < stream.size(); ++round) {
        const size_t n = std::min<size_t>(pieces[round % 4], stream.size() - at);
        reader.Feed(reinterpret_cast<const uint8_t*>(stream.data()) + at, n);
        at += n;
        plat::CMsg msg;
        std::string error;
        plat::FrameReader::Result result;
        while ((result = reader.Next(msg, error)) == plat::FrameReader::Result::Message) {
            uint8_t u8 = 0;
            uint16_t u16 = 0;
            uint32_t u32 = 0;
            char name[21];
            std::string text;
            msg >> u8 >> u16 >> name >> u32 >> text;
            CMsgReadU16(msg, u32);
        }
        if (result == plat::FrameReader::Result::Error) return;
    }
    reader.HasPartial();
}

FuzzSeeds FuzzFrameSeeds() {
    std::vector<uint8_t> stream;
    plat::CMsg first(2001);
    first << uint8_t(1) << uint16_t(2) << std::string("name") << uint32_t(3) << std::string("文字");
    plat::AppendFrame(first, stream);
    plat::AppendFrame(plat::CMsg(10000), stream);
    plat::CMsg big(3003);
    // Pieces are at most 255 bytes, so this frame has to be gathered over many feeds.
    big << std::string(3000, 'x');
    plat::AppendFrame(big, stream);
    const std::string bytes(stream.begin(), stream.end());
    // The first seed cuts the stream into pieces of 7, 3, 255 and 17 bytes; the second gives its
    // first 40 bytes one at a time.
    return {std::string("\x07\x03\xFF\x10", 4) + bytes, std::string("\x01\x01\x01\x01", 4) + bytes.substr(0, 40)};
}

LUMEN_FUZZ_TARGET(FuzzFrameRun, FuzzFrameSeeds);

}  // namespace
