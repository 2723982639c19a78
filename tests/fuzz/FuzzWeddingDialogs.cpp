// Server answers read by the wedding place's couple and close-friend dialogs and by the activities
// and daily task dialogs the hall opens beside them, handed to the open dialogs as the hall hands
// them over: an id picked from the dialogs' own and a payload.
#include <iterator>
#include <string>

#include "FuzzMessages.h"
#include "HallDialogLayouts.h"
#include "HallMsgWriter.h"
#include "UiSession.h"
#include "dialog/global/ActDlg.h"
#include "dialog/global/DailyTaskDlg.h"
#include "dialog/hall/IntimateFriendDlg.h"
#include "dialog/hall/MerryDlg.h"
#include "platform/net/Msg.h"

namespace {

// Hands up to four messages per input to four dialogs that are kept between inputs. A message is a
// byte that picks the id, then a payload; the first three payloads carry a length and the fourth
// takes all that is left. Every dialog gets every message, whether or not the id is its own, so
// each one's handling of foreign ids is run too. State left by one message stays for the following
// ones.
const uint16_t kPairFuzzIds[] = {2091, 2093, 2095, 2121, 2123, 7018, 12105, 12107,
                                 2032, 6501, 6503, 6507, 6513, 6515, 6517, 14003};

// The UI session is declared first, so it exists before the dialogs are constructed and is
// destroyed after them.
struct PairFuzzScreen {
    UiSession ui{HallDialogLayouts()};  // the daily task's layout is a hall dialog's
    CActDlg activities;
    CDailyTaskDlg task{3};
    CMerryDlg couple;
    CIntimateFriendDlg closeFriend;
    PairFuzzScreen() {
        // Built, so every message is read at once instead of queued.
        for (CDlgBase* dialog : {static_cast<CDlgBase*>(&activities), static_cast<CDlgBase*>(&task),
                                 static_cast<CDlgBase*>(&couple), static_cast<CDlgBase*>(&closeFriend)})
            dialog->Process();
    }
};

void FuzzWeddingDialogsRun(const uint8_t* data, size_t size) {
    PairFuzzScreen& screen = FuzzKeep<PairFuzzScreen>();
    FuzzInput in(data, size);
    // An empty input sends nothing. The bytes 17, 2, 0, 65, 66 give index 17 % 16 = 1, so id 2093
    // with the payload "AB", and the loop then ends because the input is used up.
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const uint16_t id = kPairFuzzIds[in.Byte() % std::size(kPairFuzzIds)];
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        // The casts give the list one element type; pointers to four different classes would not
        // deduce one.
        for (CDlgBase* dialog : {static_cast<CDlgBase*>(&screen.activities), static_cast<CDlgBase*>(&screen.task),
                                 static_cast<CDlgBase*>(&screen.couple), static_cast<CDlgBase*>(&screen.closeFriend)}) {
            // Built anew for each dialog, so what one reads or changes in its message can't affect
            // the next.
            plat::CMsg msg(id);
            msg.WriteData(payload.data(), payload.size());
            // Writing leaves the message at its end; this takes it back to the start for reading.
            msg.Clear();
            dialog->OnMessage(msg);
        }
        screen.ui.Mgr().CloseMessageBox();
    }
}

FuzzSeeds FuzzWeddingDialogsSeeds() {
    // Looks the index up by id, so these seeds keep their meaning when the id list is reordered,
    // as long as the id stays in it.
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kPairFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    seeds.push_back(one(2091, plat::CMsg() << uint32_t{0} << uint32_t{12034056}));
    seeds.push_back(one(2095, plat::CMsg() << int32_t{0} << uint32_t{2} << std::string("ok")));
    seeds.push_back(one(2123, plat::CMsg() << int32_t{0} << std::string("花蕾吉他")));
    ItemBagRecord letter;
    letter.itemId = 300002;
    letter.count = 3;
    seeds.push_back(one(7018, ItemBagUpdateMsg(1, {letter})));
    seeds.push_back(one(12107, plat::CMsg() << int32_t{0} << uint8_t{1}));
    seeds.push_back(one(6501, plat::CMsg() << uint8_t{1} << int32_t{-19}));
    seeds.push_back(one(6507, plat::CMsg() << int32_t{1} << uint8_t{4} << uint8_t{9}));
    seeds.push_back(one(6513, plat::CMsg() << uint8_t{1} << std::string("a") << uint8_t{2} << std::string("b")));
    plat::CMsg info;
    info << int32_t{0} << uint32_t{7} << uint8_t{0} << uint8_t{2} << uint32_t{0} << uint8_t{9} << std::string("text")
         << std::string() << uint8_t{0} << uint8_t{0} << uint8_t{0};
    // The type of each operand sets the width of its field. These five zeros take 20 bytes, and
    // one more or less would shift all that follows, the partner's name included.
    for (int i = 0; i < 5; ++i) info << uint32_t{0};
    info << uint32_t{1} << uint32_t{5} << std::string("partner") << uint8_t{1} << uint8_t{0} << uint8_t{0}
         << uint32_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{1} << uint32_t{1421};
    seeds.push_back(one(6515, info));
    seeds.push_back(one(14003, plat::CMsg() << int32_t{-6} << uint32_t{100165}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzWeddingDialogsRun, FuzzWeddingDialogsSeeds);

}  // namespace
