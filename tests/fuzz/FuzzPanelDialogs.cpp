// Server answers read by the rainbow task dialog (63303-63315) and the options dialog's password
// answer (2156), handed to both open dialogs as their owning screens hand them over: an id picked
// from the dialogs' own and a payload.
#include "FuzzMessages.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/global/OptionDlg.h"
#include "dialog/global/RainbowDlg.h"
#include "platform/net/Msg.h"
#include "system/UserSettings.h"

namespace {

// Offers each message to two open dialogs in turn, whichever of them it was meant for, so both
// must also cope with ids that are not theirs. The dialogs stay open in a fixture held through
// FuzzKeep, and their state carries over between messages. The seeds look up their position here
// by id, so the table can be reordered without touching them.
const uint16_t kPanelFuzzIds[] = {63303, 63305, 63307, 63309, 63311, 63313, 63315, 2156};

struct PanelFuzzScreen {
    CUserSettings settings;
    CPlayerMgr players;
    UiSession ui;
    // Members are built in declaration order, so the settings, players and interface exist before
    // either dialog. The destructor's body deletes the dialogs before those members go.
    CRainbowDlg* rainbow = new CRainbowDlg();
    COptionDlg* options = new COptionDlg();
    PanelFuzzScreen() {
        // The reward row is parsed before the rainbow dialog is created.
        players.ParseColourRewards({"100 0 1 1 30 5 200 10 20 15 女装 男装"});
        rainbow->Create();
        options->Create();
    }
    ~PanelFuzzScreen() {
        delete options;
        delete rainbow;
    }
};

void FuzzPanelDialogsRun(const uint8_t* data, size_t size) {
    PanelFuzzScreen& screen = FuzzKeep<PanelFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kPanelFuzzIds, [&](plat::CMsg& msg) {
        screen.rainbow->OnMessage(msg);
        // The first dialog may have read part of the message, so the position returns to the start
        // for the second.
        msg.Clear();
        screen.options->OnMessage(msg);
        screen.rainbow->Update();
    });
}

FuzzSeeds FuzzPanelDialogsSeeds() {
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kPanelFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    seeds.push_back(one(63303, plat::CMsg() << int32_t{0} << uint8_t{3}));
    seeds.push_back(one(63305, plat::CMsg() << int32_t{0} << uint8_t{3} << uint8_t{0} << uint8_t{20}));
    // The same id as the seed before, now with a negative leading value and nothing after it.
    seeds.push_back(one(63305, plat::CMsg() << int32_t{-9}));
    seeds.push_back(one(63307, plat::CMsg() << int32_t{0}));
    seeds.push_back(one(63309, plat::CMsg() << int32_t{0} << uint8_t{2} << uint8_t{9} << uint32_t{5} << uint32_t{30}));
    seeds.push_back(one(63311, plat::CMsg() << int32_t{-3}));
    seeds.push_back(one(63313, plat::CMsg() << int32_t{0}));
    // Read as a signed 32-bit number, these bytes are -1.
    seeds.push_back(one(63315, plat::CMsg() << uint32_t{0xFFFFFFFFu}));
    seeds.push_back(one(2156, plat::CMsg() << uint8_t{0}));
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzPanelDialogsRun, FuzzPanelDialogsSeeds);
