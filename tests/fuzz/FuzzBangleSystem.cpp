// Server answers read by the bangle workshop, in any order, handed to an open workshop whose
// pages all take answers; the workshop's own readers also on their own.
#include <string>
#include <vector>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "FuzzMessages.h"
#include "FuzzPress.h"
#include "UiSession.h"
#include "dialog/bangle/BangleSystemDlg.h"
#include "dialog/bangle/BangleWorkshopWire.h"
#include "platform/net/Msg.h"

namespace {

// Sends each message to a workshop dialog that is opened once and kept, then passes the same body
// through four readers directly. The readers run for every id, so each of them also meets bodies
// shaped for another answer. The seeds pick ids by position: up to 15 the id is 15001 + 2 *
// position, so 11 means 15023, but the last position, 16, is 15039.
const uint16_t kBangleSystemFuzzIds[] = {15001, 15003, 15005, 15007, 15009, 15011, 15013, 15015, 15017, 15019,
                                         15021, 15023, 15025, 15027, 15029, 15031, 15039};

// The order of setup matters: the session comes first, then the dialog, then Create, and only then
// the presses on its tabs. The destructor deletes the dialog while the session is still alive,
// since members are destroyed after the destructor's body has run.
struct BangleSystemFuzzScreen {
    UiSession ui;
    CBangleSystemDlg* dialog = new CBangleSystemDlg();
    BangleSystemFuzzScreen() {
        dialog->Create();
        // The show and forge pages take the entry and workshop answers.
        for (const char* tab : {"commonShow", "commonforging"}) FuzzPress(tab);
    }
    ~BangleSystemFuzzScreen() { delete dialog; }
};

void FuzzBangleSystemRun(const uint8_t* data, size_t size) {
    BangleSystemFuzzScreen& screen = FuzzKeep<BangleSystemFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kBangleSystemFuzzIds, [&](plat::CMsg& msg) {
        screen.dialog->OnMessage(msg);
        // One string serves three of the readers and is fresh for each message, so text gathered
        // for one message never reaches the next.
        std::string notes;
        msg.Clear();
        // Each result object is new for every message, so a reader that stops early cannot leave
        // half-read values for a later one.
        bangle_parts::ShopList shop;
        bangle_parts::ReadShopList(msg, shop, notes);
        msg.Clear();
        bangle_parts::WorkshopBangle bangle;
        bangle_parts::ReadWorkshopBangle(msg, bangle, notes);
        msg.Clear();
        bangle_parts::GivenBangle given;
        bangle_parts::ReadGivenBangle(msg, given);
        msg.Clear();
        bangle_parts::BoxList boxes;
        bangle_parts::ReadBoxList(msg, boxes, notes);
    });
}

FuzzSeeds FuzzBangleSystemSeeds() {
    FuzzSeeds seeds;
    // The summary, a shop list of four, a workshop bangle, a forging outcome, a given bangle, boxes.
    seeds.push_back(FuzzMessagePart(11, plat::CMsg() << uint32_t(0) << uint32_t(2) << uint32_t(2) << uint32_t(3) << uint32_t(3)));
    // After the leading zero comes the count, 4, and then four groups of three numbers, the last
    // being 1, 1, 1. A changed count no longer agrees with the groups behind it.
    seeds.push_back(FuzzMessagePart(13, plat::CMsg() << uint32_t(0) << uint32_t(4) << uint32_t(102005) << uint32_t(2)
                                                     << uint32_t(1000) << uint32_t(102027) << uint32_t(1) << uint32_t(5)
                                                     << uint32_t(102080) << uint32_t(2) << uint32_t(9) << uint32_t(1)
                                                     << uint32_t(1) << uint32_t(1)));
    seeds.push_back(FuzzMessagePart(4, plat::CMsg() << uint32_t(0) << uint32_t(102027) << std::string("天生一对")
                                                    << uint32_t(60) << uint32_t(0) << uint32_t(1) << uint32_t(1)));
    seeds.push_back(FuzzMessagePart(8, plat::CMsg() << uint32_t(0) << uint32_t(1)));
    // Position 16 is the end of the table, so an id appended after 15039 leaves this seed alone,
    // while one inserted earlier would shift it.
    seeds.push_back(FuzzMessagePart(16, plat::CMsg() << uint32_t(0) << uint32_t(102006) << uint32_t(300)
                                                     << std::string("text") << uint32_t(0) << uint32_t(9001)));
    // The count of 3 is followed by three pairs, 102100 to 102102, each with a 1.
    seeds.push_back(FuzzMessagePart(5, plat::CMsg() << uint32_t(0) << uint32_t(3) << uint32_t(102100) << uint32_t(1)
                                                    << uint32_t(102101) << uint32_t(1) << uint32_t(102102) << uint32_t(1)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzBangleSystemRun, FuzzBangleSystemSeeds);

}  // namespace
