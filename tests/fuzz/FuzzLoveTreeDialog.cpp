// Server answers read by the love tree: the tree, refresh, prize list, claim, exchange list and
// exchange answers and the effect notice, in any order, handed to an open dialog; and each
// reader on its own.
#include <string>

#include "FuzzMessages.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "platform/net/Msg.h"

namespace {

// Each message goes first to the kept dialog and then to four readers, each of which parses the
// same body into a fresh result. The readers ignore the id, so every one of them also meets bodies
// laid out for another. Only the dialog carries state from one message to the next.
const uint16_t kLoveTreeFuzzIds[] = {16001, 16003, 16005, 16007, 16009, 16011, 16013, 16014};

struct LoveTreeFuzzScreen {
    UiSession ui;
    CPlayerMgr players;
    CLoveTreeDlg* dialog = new CLoveTreeDlg();
    // The dialog object already exists when this body runs, but it is created on screen only after
    // the own player and its gender are known.
    LoveTreeFuzzScreen() {
        CPlayerInfo own;
        own.gender = 1;
        players.AddPlayer(own, true, true);
        dialog->Create();
    }
    ~LoveTreeFuzzScreen() { delete dialog; }
};

void FuzzLoveTreeReaders(plat::CMsg& msg) {
    LoveTreeState state;
    // The dialog has read from the message before this, and each reader moves the position again,
    // so each parse begins by going back to the start.
    msg.Clear();
    LoveTreeState::Read(msg, state);
    LoveTreeRefresh refresh;
    msg.Clear();
    LoveTreeRefresh::Read(msg, refresh);
    LoveTreePrizes prizes;
    msg.Clear();
    LoveTreePrizes::Read(msg, prizes);
    LoveTreeExchange exchange;
    msg.Clear();
    LoveTreeExchange::Read(msg, exchange);
}

void FuzzLoveTreeDialogRun(const uint8_t* data, size_t size) {
    LoveTreeFuzzScreen& screen = FuzzKeep<LoveTreeFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kLoveTreeFuzzIds, [&](plat::CMsg& msg) {
        screen.dialog->OnMessage(msg);
        FuzzLoveTreeReaders(msg);
    }, 6);
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzLoveTreeDialogSeeds() {
    FuzzSeeds seeds;
    plat::CMsg tree;
    tree << uint32_t(0) << int32_t(42) << int32_t(3) << int32_t(2);
    // Four pairs of a number and a mark; only the second pair has the mark set to 1.
    for (int32_t i = 1; i <= 4; ++i) tree << i << int32_t(i == 2);
    for (int32_t b : {1, 5, 2, 6, 3}) tree << b;
    seeds.push_back(FuzzMessagePart(0, tree));
    plat::CMsg refresh;
    refresh << uint32_t(0) << int32_t(1) << int32_t(4) << int32_t(5) << int32_t(6) << int32_t(7) << int32_t(8);
    seeds.push_back(FuzzMessagePart(1, refresh));
    plat::CMsg prizes;
    prizes << uint32_t(0);
    // Ten entries with the item numbers 23304 to 23313; the field after the entry number is 1 for
    // the first two and 0 for the rest.
    for (uint32_t e = 1; e <= 10; ++e) prizes << e << uint32_t(e < 3) << uint32_t(0) << (23303 + e) << uint32_t(0) << uint32_t(0);
    seeds.push_back(FuzzMessagePart(3, prizes));
    seeds.push_back(FuzzMessagePart(4, plat::CMsg() << uint32_t(0) << uint32_t(1) << int32_t(100)));
    plat::CMsg offers;
    // The third field, 2, counts the offers. Each is six fields long, and the first ends in -1,
    // the second in 7.
    offers << uint32_t(0) << int32_t(12) << uint32_t(2) << uint32_t(0) << int32_t(5) << int32_t(23304) << std::string("name")
           << uint32_t(0) << int32_t(-1) << uint32_t(0) << int32_t(8) << int32_t(23305) << std::string("%s%n") << uint32_t(0)
           << int32_t(7);
    seeds.push_back(FuzzMessagePart(5, offers));
    seeds.push_back(FuzzMessagePart(6, plat::CMsg() << uint32_t(0) << int32_t(3)));
    seeds.push_back(FuzzMessagePart(7, plat::CMsg()));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzLoveTreeDialogRun, FuzzLoveTreeDialogSeeds);

}  // namespace
