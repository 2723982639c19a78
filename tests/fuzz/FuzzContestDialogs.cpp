// Server answers read by the flower contest panel and the treasure house, handed to the open
// dialogs as their owning screens hand them over: an id picked from the dialogs' own and a payload.
#include <string>
#include <vector>

#include "DemoDialogs.h"
#include "FuzzMessages.h"
#include "UiSession.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "platform/net/Msg.h"

namespace {

// Turns fuzz bytes into a series of server messages and hands each to one of two dialogs on a kept
// screen, with the id deciding which one reads it. The hand-written seeds name their id by its
// position in this table: 1 is 61003, 3 is 61008, 6 is 63202 and 11 is 63212. Reordering the
// entries therefore changes what those seeds carry, while the demo server's answers look their
// position up.
const uint16_t kContestFuzzIds[] = {61001, 61003, 61005, 61008, 61010, 2087,  63202,
                                    63204, 63206, 63208, 63210, 63212, 63218};

struct ContestFuzzScreen {
    // Declared first so that it exists before the dialogs are constructed and is still there when
    // the destructor deletes the house.
    UiSession ui;
    CEventInquiresDlg* contest = new CEventInquiresDlg();
    CTreasureHouseDlg* house = new CTreasureHouseDlg();
    ContestFuzzScreen() {
        ui.States().SetOverlayDialog(contest);
        ui.Frame();
        house->Create();
    }
    ~ContestFuzzScreen() { delete house; }
};

void FuzzContestDialogsRun(const uint8_t* data, size_t size) {
    ContestFuzzScreen& screen = FuzzKeep<ContestFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kContestFuzzIds, [&](plat::CMsg& msg) {
        const uint16_t id = msg.GetID();
        // The range takes in the table's first five ids; 2087 and the 632xx ids fall through to
        // the house.
        if (id >= 61000 && id <= 61010) {
            screen.contest->OnMessage(msg);
        } else {
            screen.house->OnMessage(msg);
        }
    });
}

FuzzSeeds FuzzContestDialogsSeeds() {
    FuzzSeeds seeds;
    plat::CMsg list;
    list << int32_t(90) << int32_t(0) << int32_t(2);
    for (int32_t id : {1, 2})
        list << id << std::string("红") << std::string("蓝") << std::string("") << int32_t(75) << int32_t(0)
             << int32_t(100) << int32_t(200) << std::string("");
    seeds.push_back(FuzzMessagePart(1, list));
    plat::CMsg bet;
    bet << int32_t(0) << int32_t(300) << int32_t(1) << int32_t(1) << std::string("红") << std::string("甲") << int32_t(100);
    seeds.push_back(FuzzMessagePart(3, bet));
    plat::CMsg house;
    house << int32_t(0);
    for (int i = 0; i < 33; ++i) house << int32_t(i % 3 == 0 ? -2 : 1);
    seeds.push_back(FuzzMessagePart(6, house));
    seeds.push_back(FuzzMessagePart(11, plat::CMsg() << int32_t(0) << int32_t(-4)));
    // The demo server's own answers: twelve matches, a house, a flip.
    CDemoDialogs demo;
    for (uint16_t request : {61002, 63201, 63203}) {
        plat::CMsg asked(request);
        asked.Clear();
        std::vector<plat::CMsg> out;
        std::string problem;
        // A request that the demo refuses or leaves unanswered adds no seed, and only the first
        // answer of the others is used.
        if (!demo.Handle(asked, "fuzz", out, problem) || out.empty()) continue;
        seeds.push_back(FuzzMessagePart(FuzzMessagePick(kContestFuzzIds, out.front().GetID()), out.front()));
    }
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzContestDialogsRun, FuzzContestDialogsSeeds);

}  // namespace
