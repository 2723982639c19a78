// The garden: the item table text, then the server's garden answers in any order handed to an
// open garden dialog (with its shop and bag windows open, so their readers run too).
#include <string>

#include "ControlLookup.h"
#include "FuzzMessages.h"
#include "UiSession.h"
#include "dialog/garden/GardenDlg.h"
#include "platform/net/Msg.h"

namespace {

// Reads an item table from the first part of the input, then hands garden answers to one open
// dialog. The table goes first so that the answers meet the items it names. Shop and bag windows
// are shown when the dialog is made, so their readers run as well. The seeds pick ids by their
// place in this list, so a change of its order changes what they send: place 4 is 21009.
const uint16_t kGardenFuzzIds[] = {21001, 21003, 21005, 21007, 21009, 21011, 21013, 21017, 21019, 21021, 21023};

struct GardenFuzzScreen {
    UiSession ui;
    CGardenDlg* dialog = new CGardenDlg("demo");
    GardenFuzzScreen() {
        dialog->Create();
        // Both windows are shown only after Create(), which has to make the controls first.
        ShowControl("GardenShop", true);
        ShowControl("GardenStore", true);
    }
    ~GardenFuzzScreen() { delete dialog; }
};

void FuzzGardenRun(const uint8_t* data, size_t size) {
    GardenFuzzScreen& screen = FuzzKeep<GardenFuzzScreen>();
    FuzzInput in(data, size);
    const std::string table = in.Part();
    ReadGardenItemTable(table);
    FuzzEachMessage(in, kGardenFuzzIds, [&](plat::CMsg& msg) { screen.dialog->OnMessage(msg); }, 6);
    // Closes a box the answers may have opened, so that it does not stay in the session.
    screen.ui.Mgr().CloseMessageBox();
}

// Puts a two-byte length, low byte first, before the text, the form in which the run reads its
// first part. A text of 300 bytes starts with 0x2C 0x01. The length must fit in 16 bits.
std::string FuzzGardenTablePart(const std::string& text) {
    std::string part;
    part += static_cast<char>(text.size() & 0xFF);
    part += static_cast<char>(text.size() >> 8);
    return part + text;
}

FuzzSeeds FuzzGardenSeeds() {
    // Two full rows come with broken ones: a lone word, an empty line and a last line without a
    // line end. Both kinds of line end occur.
    const std::string table = FuzzGardenTablePart("201001 rose seed 0 0\r\n301001 rose flower 401001 501001\nx\r\n\r\n7");
    FuzzSeeds seeds;
    plat::CMsg garden;
    garden << uint32_t(0) << uint8_t(1) << uint32_t(0) << uint32_t(10) << uint32_t(100) << uint32_t(2) << uint32_t(5)
           << uint32_t(0) << uint32_t(1) << uint32_t(0) << uint32_t(2) << uint32_t(1);
    // The two records differ in their first number and in the last, which is 0 for the first and 1
    // for the second.
    for (uint32_t n = 1; n <= 2; ++n)
        garden << n << uint32_t(201001) << uint32_t(1) << uint32_t(1) << uint32_t(2) << uint32_t(3) << uint32_t(4)
               << uint32_t(2026) << uint32_t(12) << uint32_t(31) << uint32_t(23) << uint32_t(0) << uint32_t(0)
               << uint32_t(1) << uint32_t(0) << uint32_t(0) << uint32_t(n == 2);
    seeds.push_back(table + FuzzMessagePart(0, garden));
    plat::CMsg bag;
    // The 3 is followed by three groups of three numbers, each led by an item id that the table
    // text above also holds.
    bag << uint32_t(0) << uint32_t(3) << uint32_t(201001) << uint32_t(4) << uint32_t(1) << uint32_t(401001)
        << uint32_t(6) << uint32_t(7) << uint32_t(501001) << uint32_t(1) << uint32_t(8);
    seeds.push_back(table + FuzzMessagePart(1, bag));
    plat::CMsg shop;
    // The fifth number, 2, is followed by two groups of five. The first group's item is in the
    // table and the second's, 102061, is not.
    shop << uint32_t(0) << uint32_t(1) << uint32_t(2) << uint32_t(3) << uint32_t(2) << uint32_t(201001) << uint32_t(1)
         << uint32_t(1) << uint32_t(100) << uint32_t(1) << uint32_t(102061) << uint32_t(4) << uint32_t(9) << uint32_t(5)
         << uint32_t(2);
    seeds.push_back(table + FuzzMessagePart(2, shop));
    seeds.push_back(table + FuzzMessagePart(4, plat::CMsg() << uint32_t(0) << uint32_t(2) << uint32_t(1) << uint32_t(201001)
                                                             << uint32_t(1) << uint32_t(2) << uint32_t(3) << uint32_t(4)
                                                             << uint32_t(0)));
    // The same answer as the seed before, but with 4 instead of 2 in its second field and a
    // shorter body.
    seeds.push_back(table + FuzzMessagePart(4, plat::CMsg() << uint32_t(0) << uint32_t(4) << uint32_t(99) << uint32_t(102065)
                                                             << uint32_t(0)));
    seeds.push_back(table + FuzzMessagePart(7, plat::CMsg() << uint32_t(0) << uint32_t(1) << std::string("friend")
                                                             << uint8_t(0) << uint32_t(3) << uint32_t(4)));
    seeds.push_back(table + FuzzMessagePart(9, plat::CMsg() << uint32_t(0) << uint32_t(401001) << uint32_t(3)));
    seeds.push_back(table + FuzzMessagePart(10, plat::CMsg() << uint32_t(0)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzGardenRun, FuzzGardenSeeds);

}  // namespace
