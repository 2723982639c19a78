// Server answers read by the alchemy dialog: the refine list, the alchemy answer and the buy
// answer, in any order, handed to an open dialog with its compose panel on a recipe.
#include "FuzzMessages.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/refine/RefineDlg.h"
#include "platform/net/Msg.h"

namespace {

const uint16_t kRefineFuzzIds[] = {2140, 2137, 5003};

struct RefineFuzzScreen {
    UiSession ui;
    CPlayerMgr players;
    CRefineDlg* dialog = new CRefineDlg();
    RefineFuzzScreen() {
        CPlayerInfo own;
        own.gender = 0;
        players.AddPlayer(own, true, true);
        dialog->Create();
    }
    ~RefineFuzzScreen() { delete dialog; }
};

void FuzzRefineDialogRun(const uint8_t* data, size_t size) {
    RefineFuzzScreen& screen = FuzzKeep<RefineFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kRefineFuzzIds, [&](plat::CMsg& msg) {
        const uint16_t id = msg.GetID();
        screen.dialog->OnMessage(msg);
        // The list's reader on its own as well: a book outside the dialog.
        if (id == 2140) {
            msg.Clear();
            CRefineBook book;
            book.ReadList(msg, true);
        }
    });
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzRefineDialogSeeds() {
    FuzzSeeds seeds;
    plat::CMsg list;
    list << uint8_t(12) << uint8_t(4) << uint8_t(7) << uint8_t(8) << uint8_t(2) << uint8_t(30) << uint8_t(255)
         << uint8_t(1) << uint8_t(20) << uint8_t(3);
    seeds.push_back(FuzzMessagePart(0, list));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << int32_t(0) << uint8_t(0) << uint8_t(1) << uint8_t(13)));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << int32_t(5) << uint8_t(48) << uint8_t(0) << uint8_t(255)));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << int32_t(0) << uint8_t(200) << uint8_t(0) << uint8_t(1)));
    seeds.push_back(FuzzMessagePart(2, plat::CMsg() << int32_t(0) << uint32_t(0) << uint32_t(101199)));
    seeds.push_back(FuzzMessagePart(2, plat::CMsg() << int32_t(-18)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRefineDialogRun, FuzzRefineDialogSeeds);

}  // namespace
