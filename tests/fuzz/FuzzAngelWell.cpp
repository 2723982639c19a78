// Server answers read by the angel well's dialogs: the first byte picks the dialog (well, angel,
// gifts, wish list, wish gift list); then, in turn, a byte picks an answer id and a page-bar move
// and a payload follows, handed to the one open dialog.
#include <iterator>
#include <string>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "DialogLayouts.h"
#include "DlgResult.h"
#include "FuzzMessages.h"
#include "FuzzPress.h"
#include "UiSession.h"
#include "dialog/angel/AngelDlgs.h"
#include "dialog/angel/WishListDlgs.h"
#include "platform/net/Msg.h"

namespace {

// Builds one dialog per input, drives it with up to eight rounds of a button press followed by a
// message, then deletes it, so no dialog outlives its input. The kept screen holds the UI session
// and the dialog result, and it is fetched before the dialog is made. The seeds follow the layout
// the run reads: a dialog byte, then a pick byte and a payload for each message.
const uint16_t kAngelFuzzIds[] = {angel::MSG_STATUS_ACK,    angel::MSG_WISH_ACK,      angel::MSG_GIFT_LIST_ACK,
                                  angel::MSG_WISH_LIST_ACK, angel::MSG_WISH_GIFT_ACK};
// One byte chooses from both tables: pick % 5 gives the id and (pick / 8) % 10 the move, so 26
// presses WishListR and then sends MSG_WISH_ACK. Every id can meet every move. Reordering either
// table changes what an existing input replays.
const char* const kAngelFuzzMoves[] = {"WishListPre", "WishListNext",     "WishListL",       "WishListR",
                                       "WishNum3",    "WishGiftListNext", "WishGiftListR",   "WishGiftNum4",
                                       "WishGiftListPre", "WishGiftListL"};

struct AngelFuzzScreen {
    UiSession ui{GlobalDialogLayouts()};
    CDlgResult result;
};

// The caller owns the dialog and must delete it. Any byte is accepted: 8 % 5 is 3, a CWishListDlg,
// and remainder 4 takes the default.
CDlgBase* AngelFuzzMake(uint8_t pick) {
    switch (pick % 5) {
    case 0: return new CWishDlg();
    case 1: return new CAngelDlg();
    case 2: return new CAngelGiftDlg();
    case 3: return new CWishListDlg();
    default: return new CWishGiftListDlg();
    }
}

void FuzzAngelWellRun(const uint8_t* data, size_t size) {
    AngelFuzzScreen& screen = FuzzKeep<AngelFuzzScreen>();
    FuzzInput in(data, size);
    if (in.Empty()) return;
    CDlgBase* dialog = AngelFuzzMake(in.Byte());
    dialog->Create();
    for (int n = 0; n < 8 && !in.Empty(); ++n) {
        const uint8_t pick = in.Byte();
        const uint16_t id = kAngelFuzzIds[pick % std::size(kAngelFuzzIds)];
        FuzzPress(kAngelFuzzMoves[(pick / 8) % std::size(kAngelFuzzMoves)]);
        // The eighth round takes all the bytes left, so the tail of a long input still reaches the
        // dialog.
        const std::string payload = n < 7 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        dialog->OnMessage(msg);
    }
    delete dialog;
    // The screen is shared between inputs, so a message box left open here could change how the
    // next one runs.
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzAngelWellSeeds() {
    auto one = [](const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kAngelFuzzIds, body.GetID()), body);
    };
    const angel::Status status{3, 420, 2, 150, 7, 1};
    angel::GiftList gifts{};
    for (size_t i = 0; i < gifts.size(); ++i) gifts[i] = {static_cast<uint32_t>(1001 + i), static_cast<uint32_t>(99000 + i)};
    angel::WishPage wishes;
    wishes.total = 36;
    wishes.rows = {{{"a", "b", "c"}}, {{"d", "e", "f"}}, {{"g", "h", "i"}}};
    FuzzSeeds seeds;
    // The count form keeps the zero byte; a bare "\0" literal would convert to an empty string.
    seeds.push_back(std::string(1, '\0') + one(angel::WriteStatus(0, status)));
    seeds.push_back(std::string(1, '\1') + one(angel::WriteStatus(0, status)) +
                    one(angel::WriteWishAnswer(0, angel::WishAnswer{1003, "x", 0})) +
                    one(angel::WriteWishAnswer(0, angel::WishAnswer{-200001, "", 500})) +
                    one(angel::WriteWishAnswer(-2, {})));
    seeds.push_back(std::string(1, '\2') + one(angel::WriteGiftList(gifts)));
    seeds.push_back(std::string(1, '\3') + one(angel::WriteWishPage(0, true, wishes)) + one(angel::WriteWishPage(0, true, wishes)));
    seeds.push_back(std::string(1, '\4') + one(angel::WriteWishPage(0, false, wishes)) + one(angel::WriteWishPage(0, false, wishes)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzAngelWellRun, FuzzAngelWellSeeds);

}  // namespace
