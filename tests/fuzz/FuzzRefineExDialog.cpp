// Server answers read by the synthesis dialog: the info and the synthesis answer, in any order,
// handed to an open dialog; and the info reader on its own.
#include "FuzzMessages.h"
#include "UiSession.h"
#include "dialog/refine/RefineExDlg.h"
#include "platform/net/Msg.h"

namespace {

const uint16_t kRefineExFuzzIds[] = {19001, 19003};

struct RefineExFuzzScreen {
    UiSession ui;
    CRefineExDlg* dialog = new CRefineExDlg();
    RefineExFuzzScreen() { dialog->Create(); }
    ~RefineExFuzzScreen() { delete dialog; }
};

void FuzzRefineExDialogRun(const uint8_t* data, size_t size) {
    RefineExFuzzScreen& screen = FuzzKeep<RefineExFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kRefineExFuzzIds, [&](plat::CMsg& msg) {
        screen.dialog->OnMessage(msg);
        msg.Clear();
        SynthesisInfo info;
        SynthesisInfo::Read(msg, info);
    });
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzRefineExDialogSeeds() {
    FuzzSeeds seeds;
    plat::CMsg info;
    info << uint32_t(0) << uint32_t(500) << uint32_t(100) << uint32_t(23304) << uint32_t(0) << uint32_t(0);
    for (uint32_t k = 0; k < 3; ++k) info << (23305 + k) << uint32_t(k == 0) << uint32_t(k == 2);
    seeds.push_back(FuzzMessagePart(0, info));
    seeds.push_back(FuzzMessagePart(0, plat::CMsg() << uint32_t(1)));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << uint32_t(0)));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << uint32_t(3)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRefineExDialogRun, FuzzRefineExDialogSeeds);

}  // namespace
