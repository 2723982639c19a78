// Server answers read by the bangle display, in any order, handed to an open dialog; the shared
// readers of the bangle workshop also on their own.
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "UiSession.h"
#include "dialog/bangle/BangleParts.h"
#include "dialog/bangle/BangleSystemShowDlg.h"
#include "platform/net/Msg.h"

namespace {

const uint16_t kBangleFuzzIds[] = {15005, 15033, 15035, 15037};

struct BangleFuzzScreen {
    UiSession ui;
    CBangleSystemShowDlg* dialog = new CBangleSystemShowDlg();
    BangleFuzzScreen() { dialog->Create(); }
    ~BangleFuzzScreen() { delete dialog; }
};

void FuzzBangleShowRun(const uint8_t* data, size_t size) {
    BangleFuzzScreen& screen = FuzzKeep<BangleFuzzScreen>();
    FuzzInput in(data, size);
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const uint16_t id = kBangleFuzzIds[in.Byte() % std::size(kBangleFuzzIds)];
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        screen.dialog->OnMessage(msg);
        msg.Clear();
        bangle_parts::BangleEntry entry;
        bangle_parts::ReadBangleEntry(msg, entry);
        msg.Clear();
        std::vector<bangle_parts::BangleGift> gifts;
        bangle_parts::ReadBangleGifts(msg, gifts);
    }
}

FuzzSeeds FuzzBangleShowSeeds() {
    auto one = [](uint8_t pick, plat::CMsg body) {
        body.Clear();
        return FuzzJoin({std::string(1, static_cast<char>(pick)),
                         std::string(reinterpret_cast<const char*>(body.GetPayload()), body.GetPayloadSize())});
    };
    FuzzSeeds seeds;
    seeds.push_back(one(0, plat::CMsg() << uint32_t(2) << std::string("giver") << std::string("taker") << uint32_t(102005)
                                        << std::string("a") << std::string("b") << uint32_t(102046)));
    seeds.push_back(one(1, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(2) << uint32_t(3) << uint32_t(0)));
    seeds.push_back(one(2, plat::CMsg() << uint32_t(0) << uint32_t(0) << uint32_t(102027) << uint32_t(300)
                                        << std::string("first") << std::string("second")));
    seeds.push_back(one(3, plat::CMsg() << uint32_t(102100)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzBangleShowRun, FuzzBangleShowSeeds);

}  // namespace
