// Server answers read by the puzzle pieces dialog, and its task table: an id picked from the
// dialog's own and a payload, handed to an open dialog; the last part is read as "taskinfo.txt".
#include <iterator>
#include <string>

#include "FuzzMessages.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/pieces/PiecesData.h"
#include "dialog/pieces/PiecesDlg.h"
#include "platform/net/Msg.h"

namespace {

// Hands up to four fuzzed messages to an open puzzle dialog and, when a fourth is present, also
// parses its payload as the task table. The dialog and its player are set up once with puzzles
// already built, and any message box is closed at the end of the input. Most seeds name their
// message by its position in this table, so inserting an id in the middle would point them at
// other messages.
const uint16_t kPiecesFuzzIds[] = {62002, 62004, 62006, 62008, 62010, 62012, 62016, 62018, 62020, 62022, 2001, 4093};

// The dialog is created last and deleted first, so the UI session and the player manager outlive
// it.
struct PiecesFuzzScreen {
    UiSession ui;
    CPlayerMgr players;
    CPiecesDlg* dialog = new CPiecesDlg();
    PiecesFuzzScreen() {
        CPlayerInfo own;
        own.gender = 1;
        own.puzzlePoints = 40;
        players.AddPlayer(own, true, true);
        dialog->Create();
        // The callback answers true for every name it is asked about, so nothing is left out on
        // its account.
        dialog->BuildPuzzles([](const std::string&) { return true; });
    }
    ~PiecesFuzzScreen() { delete dialog; }
};

void FuzzPiecesDialogRun(const uint8_t* data, size_t size) {
    PiecesFuzzScreen& screen = FuzzKeep<PiecesFuzzScreen>();
    FuzzInput in(data, size);
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const uint16_t id = kPiecesFuzzIds[in.Byte() % std::size(kPiecesFuzzIds)];
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        screen.dialog->OnMessage(msg);
        // Only an input with data left after three messages gets here. The payload has already
        // gone to the dialog as a message; now each parsed task's text is split into rows, and
        // then the raw payload too, so the splitter also sees text the table parser would drop or
        // alter.
        if (n == 3) {
            for (const auto& [key, task] : ParsePiecesTaskTable(payload)) SplitPiecesTaskRows(task.text);
            SplitPiecesTaskRows(payload);
        }
    }
    // A box raised by one of the messages would otherwise stay open into the next input.
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzPiecesDialogSeeds() {
    FuzzSeeds seeds;
    plat::CMsg open;
    open << int32_t(0) << uint32_t(3) << uint32_t(1) << uint32_t(4) << uint32_t(6);
    // Six prices, 10 to 60 in steps of 10, follow the head fields.
    for (uint32_t price = 10; price <= 60; price += 10) open << price;
    seeds.push_back(FuzzMessagePart(1, open));
    seeds.push_back(FuzzMessagePart(0, plat::CMsg() << int32_t(0) << uint32_t(2) << uint32_t(100013) << uint32_t(0)
                                                    << uint32_t(5) << uint32_t(700001) << uint32_t(0) << uint32_t(1)));
    seeds.push_back(FuzzMessagePart(3, plat::CMsg() << int32_t(0) << uint32_t(11) << uint32_t(0) << uint32_t(0)));
    seeds.push_back(FuzzMessagePart(8, plat::CMsg() << int32_t(0) << uint32_t(500014)));
    seeds.push_back(FuzzMessagePart(6, plat::CMsg() << int32_t(0) << uint32_t(101122)));
    seeds.push_back(FuzzMessagePart(7, plat::CMsg() << int32_t(0) << 1u << 2u << 3u << 4u << 5u << 6u << 7u));
    seeds.push_back(FuzzMessagePart(10, plat::CMsg()));
    // The literal is split after \xCE because a hex escape takes every hex digit that follows and
    // would swallow "abc".
    seeds.push_back(FuzzJoin({std::string(1, '\0'), "", "", "", "task 10 1\r\n\xC8\xCE" "abc 3 2\n"}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzPiecesDialogRun, FuzzPiecesDialogSeeds);

}  // namespace
