// Server answers read by the rich list and its player card, in any order, handed to an open
// dialog; the list answer's reader also on its own.
#include <string>

#include "FuzzMessages.h"
#include "UiSession.h"
#include "dialog/rich/PlutocratDlg.h"
#include "platform/net/Msg.h"

namespace {

// Sends picked answers to one rich list dialog that stays open over many inputs. The list answer
// is read a second time by its reader alone, so that reader runs apart from the dialog's handling.
// The seeds name their message by its position in this table, so inserting or moving an id here
// changes what they send: part 3 is 18007 and part 8 is 15035.
const uint16_t kRichFuzzIds[] = {18001, 18003, 18005, 18007, 18009, 18011, 18015, 15033, 15035};

// The session is a member and so exists before the dialog is created; the destructor body deletes
// the dialog while the session still lives.
struct RichFuzzScreen {
    UiSession ui;
    CPlutocratDlg* dialog = new CPlutocratDlg();
    RichFuzzScreen() { dialog->Create(); }
    ~RichFuzzScreen() { delete dialog; }
};

void FuzzRichListRun(const uint8_t* data, size_t size) {
    RichFuzzScreen& screen = FuzzKeep<RichFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kRichFuzzIds, [&](plat::CMsg& msg) {
        const uint16_t id = msg.GetID();
        screen.dialog->OnMessage(msg);
        if (id == 18001) {
            // The dialog has already read from this message, so reading goes back to the start of
            // the payload first.
            msg.Clear();
            RichListAnswer answer;
            ReadRichListAck(msg, answer, nullptr);
        }
    });
    // The session outlives this input, so a message box raised by an answer is closed here instead
    // of staying up for the next one.
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzRichListSeeds() {
    FuzzSeeds seeds;
    plat::CMsg list;
    // The type of each operand sets how many bytes it takes, so changing one width moves
    // everything after it for the reader.
    list << uint32_t(0) << uint32_t(2) << uint32_t(10) << uint32_t(1) << uint32_t(0) << std::string("top") << uint8_t(1)
         << uint8_t(2) << uint8_t(1) << uint32_t(0) << uint32_t(1) << uint32_t(2) << uint32_t(3) << uint32_t(4) << uint32_t(1)
         << uint32_t(1001) << uint32_t(1) << std::string("a") << uint32_t(9) << uint32_t(2) << std::string("b") << uint32_t(8);
    seeds.push_back(FuzzMessagePart(0, list));
    seeds.push_back(FuzzMessagePart(
        1, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(3) << std::string("old") << uint32_t(5)));
    seeds.push_back(
        FuzzMessagePart(3, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(1001) << std::string("hat")));
    seeds.push_back(FuzzMessagePart(4, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(2) << std::string("hi")
                                                    << uint32_t(0) << uint32_t(7)));
    seeds.push_back(
        FuzzMessagePart(6, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(3) << uint32_t(1) << uint32_t(300)));
    seeds.push_back(FuzzMessagePart(8, plat::CMsg() << uint32_t(0) << uint32_t(1) << uint32_t(102005) << uint32_t(300)
                                                    << std::string("text") << std::string("")));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRichListRun, FuzzRichListSeeds);

}  // namespace
