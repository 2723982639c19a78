// Server answers read by the synthesis dialog: the info and the synthesis answer, in any order,
// handed to an open dialog; and the info reader on its own.
#include <iterator>
#include <string>

#include "FuzzTarget.h"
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
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const uint16_t id = kRefineExFuzzIds[in.Byte() % std::size(kRefineExFuzzIds)];
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        screen.dialog->OnMessage(msg);
        msg.Clear();
        SynthesisInfo info;
        SynthesisInfo::Read(msg, info);
    }
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzRefineExDialogSeeds() {
    auto one = [](uint8_t pick, plat::CMsg body) {
        body.Clear();
        return FuzzJoin({std::string(1, static_cast<char>(pick)),
                         std::string(reinterpret_cast<const char*>(body.GetPayload()), body.GetPayloadSize())});
    };
    FuzzSeeds seeds;
    plat::CMsg info;
    info << uint32_t(0) << uint32_t(500) << uint32_t(100) << uint32_t(23304) << uint32_t(0) << uint32_t(0);
    for (uint32_t k = 0; k < 3; ++k) info << (23305 + k) << uint32_t(k == 0) << uint32_t(k == 2);
    seeds.push_back(one(0, info));
    seeds.push_back(one(0, plat::CMsg() << uint32_t(1)));
    seeds.push_back(one(1, plat::CMsg() << uint32_t(0)));
    seeds.push_back(one(1, plat::CMsg() << uint32_t(3)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRefineExDialogRun, FuzzRefineExDialogSeeds);

}  // namespace
