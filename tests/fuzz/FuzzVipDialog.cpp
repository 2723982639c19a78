// The VIP dialog's server answers (level, offer, price, upgrade) in any order, handed to an open
// dialog and to the answer readers on their own; and the same bytes read as a "VipTex.txt".
#include <bit>
#include <string>
#include <string_view>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "FuzzMessages.h"
#include "FuzzPress.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/vip/VipSystemDlg.h"
#include "dialog/vip/VipTexts.h"
#include "platform/net/Msg.h"

namespace {

// Sends each input down two paths: first the whole of it is parsed as a text table, then the same
// bytes are cut into messages for the kept dialog and the separate answer readers. The text table
// is new for each input, while the dialog keeps its state. The seeds refer to these ids by index,
// where 2 is the upgrade answer and 3 the price.
const uint16_t kVipFuzzIds[] = {CVipSystemDlg::MSG_INFO_ACK, CVipSystemDlg::MSG_OFFER_ACK, CVipSystemDlg::MSG_UPGRADE_ACK,
                                CVipSystemDlg::MSG_PRICE_ACK};

struct VipFuzzScreen {
    UiSession ui;
    CPlayerMgr players;
    // Constructed before the player data is filled in; only Create, at the end of the constructor
    // body, runs with the own player and the matching target name in place.
    CVipSystemDlg* dialog = new CVipSystemDlg();
    VipFuzzScreen() {
        CPlayerInfo own;
        own.name[0] = 'm';
        players.AddPlayer(own, true, true);
        players.targetName = "m";
        dialog->Create();
    }
    ~VipFuzzScreen() { delete dialog; }
};

void FuzzVipDialogRun(const uint8_t* data, size_t size) {
    VipFuzzScreen& screen = FuzzKeep<VipFuzzScreen>();
    CVipTexts texts;
    // The input's size also chooses the lookup that follows, from -1 to 10 and from -1 to 20, so
    // both ends can be missed: size 0 asks for (-1, -1), size 35 for (10, 12).
    texts.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)texts.Text(static_cast<int>(size % 12) - 1, static_cast<int>(size % 22) - 1);
    FuzzInput in(data, size);
    FuzzEachMessage(in, kVipFuzzIds, [&](plat::CMsg& msg) {
        screen.dialog->OnMessage(msg);
        VipInfoAnswer info;
        // Each reader moves through the message, so it is rewound before the next one.
        msg.Clear();
        VipInfoAnswer::Read(msg, info);
        VipOfferAnswer offer;
        msg.Clear();
        if (VipOfferAnswer::Read(msg, offer) && offer.result == 0) (void)offer.Text();
        // Closes a box an answer may have opened, so it doesn't stay over the dialog for later
        // messages and presses.
        screen.ui.Mgr().CloseMessageBox();
    }, 6);
    for (const char* button : {"VipButtonNext", "VipButtonBack"}) FuzzPress(button);
}

FuzzSeeds FuzzVipDialogSeeds() {
    FuzzSeeds seeds;
    seeds.push_back(
        FuzzMessagePart(0, plat::CMsg() << int32_t(0) << int32_t(3) << int32_t(0) << int32_t(1) << int32_t(0)));
    seeds.push_back(
        FuzzMessagePart(0, plat::CMsg() << int32_t(0) << int32_t(12) << int32_t(0) << int32_t(1) << int32_t(0)));
    // bit_cast stores the float's own four bytes; a plain conversion to an integer would send 8.
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << int32_t(0) << int32_t(3) << int32_t(4) << int32_t(5)
                                                    << int32_t(17) << std::bit_cast<uint32_t>(8.5f) << int32_t(990)));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << int32_t(1)));
    seeds.push_back(FuzzMessagePart(2, plat::CMsg() << int32_t(2)));
    seeds.push_back(FuzzMessagePart(3, plat::CMsg() << int32_t(0) << int32_t(5000)));
    seeds.push_back("2 3 gold\r\n0 0 first\n12 0 far\n9 19 last\n");
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzVipDialogRun, FuzzVipDialogSeeds);

}  // namespace
