// Server answers read by the rich list and its player card, in any order, handed to an open
// dialog; the list answer's reader also on its own.
#include <iterator>
#include <string>

#include "FuzzTarget.h"
#include "UiSession.h"
#include "dialog/rich/PlutocratDlg.h"
#include "platform/net/Msg.h"

namespace {

const uint16_t kRichFuzzIds[] = {18001, 18003, 18005, 18007, 18009, 18011, 18015, 15033, 15035};

struct RichFuzzScreen {
    UiSession ui;
    CPlutocratDlg* dialog = new CPlutocratDlg();
    RichFuzzScreen() { dialog->Create(); }
    ~RichFuzzScreen() { delete dialog; }
};

void FuzzRichListRun(const uint8_t* data, size_t size) {
    RichFuzzScreen& screen = FuzzKeep<RichFuzzScreen>();
    FuzzInput in(data, size);
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const uint16_t id = kRichFuzzIds[in.Byte() % std::size(kRichFuzzIds)];
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        screen.dialog->OnMessage(msg);
        if (id == 18001) {
            msg.Clear();
            RichListAnswer answer;
            ReadRichListAck(msg, answer, nullptr);
        }
    }
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzRichListSeeds() {
    auto one = [](uint8_t pick, plat::CMsg body) {
        body.Clear();
        return FuzzJoin({std::string(1, static_cast<char>(pick)),
                         std::string(reinterpret_cast<const char*>(body.GetPayload()), body.GetPayloadSize())});
    };
    FuzzSeeds seeds;
    plat::CMsg list;
    list << uint32_t(0) << uint32_t(2) << uint32_t(10) << uint32_t(1) << uint32_t(0) << std::string("top") << uint8_t(1)
         << uint8_t(2) << uint8_t(1) << uint32_t(0) << uint32_t(1) << uint32_t(2) << uint32_t(3) << uint32_t(4) << uint32_t(1)
         << uint32_t(1001) << uint32_t(1) << std::string("a") << uint32_t(9) << uint32_t(2) << std::string("b") << uint32_t(8);
    seeds.push_back(one(0, list));
    seeds.push_back(one(1, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(3) << std::string("old") << uint32_t(5)));
    seeds.push_back(one(3, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(1001) << std::string("hat")));
    seeds.push_back(one(4, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(2) << std::string("hi") << uint32_t(0)
                                        << uint32_t(7)));
    seeds.push_back(one(6, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(3) << uint32_t(1) << uint32_t(300)));
    seeds.push_back(one(8, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(102005) << uint32_t(300)
                                        << std::string("text") << std::string("")));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRichListRun, FuzzRichListSeeds);

}  // namespace
