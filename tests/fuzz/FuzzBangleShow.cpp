// Server answers read by the bangle display, in any order, handed to an open dialog; the shared
// readers of the bangle workshop also on their own.
#include <string>
#include <vector>

#include "FuzzMessages.h"
#include "UiSession.h"
#include "dialog/bangle/BangleParts.h"
#include "dialog/bangle/BangleSystemShowDlg.h"
#include "platform/net/Msg.h"

namespace {

// Hands each message to one dialog that stays open, then runs two of the shared readers over the
// same body whatever its id. The dialog is not rebuilt between messages, so an answer is read in
// the state the earlier ones left behind. The seeds name their ids by position in this table, so
// its order matters to them.
const uint16_t kBangleFuzzIds[] = {15005, 15033, 15035, 15037};

// The session is declared first, so it exists before the dialog is made and is still alive when
// the destructor deletes it.
struct BangleFuzzScreen {
    UiSession ui;
    CBangleSystemShowDlg* dialog = new CBangleSystemShowDlg();
    BangleFuzzScreen() { dialog->Create(); }
    ~BangleFuzzScreen() { delete dialog; }
};

void FuzzBangleShowRun(const uint8_t* data, size_t size) {
    BangleFuzzScreen& screen = FuzzKeep<BangleFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kBangleFuzzIds, [&](plat::CMsg& msg) {
        screen.dialog->OnMessage(msg);
        // Called before each reader so that it starts again at the front of the body, not where
        // the last one stopped.
        msg.Clear();
        bangle_parts::BangleEntry entry;
        bangle_parts::ReadBangleEntry(msg, entry);
        msg.Clear();
        std::vector<bangle_parts::BangleGift> gifts;
        bangle_parts::ReadBangleGifts(msg, gifts);
    });
}

FuzzSeeds FuzzBangleShowSeeds() {
    FuzzSeeds seeds;
    // Position 0 is id 15005; the seeds below take 15033, 15035 and 15037 in turn.
    seeds.push_back(FuzzMessagePart(0, plat::CMsg() << uint32_t(2) << std::string("giver") << std::string("taker")
                                                    << uint32_t(102005) << std::string("a") << std::string("b")
                                                    << uint32_t(102046)));
    seeds.push_back(
        FuzzMessagePart(1, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(2) << uint32_t(3) << uint32_t(0)));
    seeds.push_back(FuzzMessagePart(2, plat::CMsg() << uint32_t(0) << uint32_t(0) << uint32_t(102027) << uint32_t(300)
                                                    << std::string("first") << std::string("second")));
    seeds.push_back(FuzzMessagePart(3, plat::CMsg() << uint32_t(102100)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzBangleShowRun, FuzzBangleShowSeeds);

}  // namespace
