// The banned-word list "shitfiter.txt" read from the pack, then applied to texts both as GBK and
// as wide text. The first part is the list, the rest the text players write.
#include "FuzzTarget.h"
#include "chat/WordFilter.h"
#include "platform/core/Gbk.h"

namespace {

void FuzzWordFilterRun(const uint8_t* data, size_t size) {
    FuzzGameFolder();
    FuzzInput in(data, size);
    FuzzWriteFile("Datas/shitfiter.txt", in.Part());
    const std::string text = in.Rest();
    CWordFilter::LoadWordList();
    CWordFilter filter;
    filter.FilterText(text.c_str());
    std::u16string wide = plat::GbkToUtf16(text);
    filter.FilterWide(wide);
    CWordFilter::StripLineBreaks(text.c_str());
}

FuzzSeeds FuzzWordFilterSeeds() {
    return {FuzzJoin({"坏蛋\r\nbad\r\n\r\nend\r\nlater\r\n", "a bad 坏蛋 text"}),
            FuzzJoin({"**\r\nab\r\na*\r\nover\r\n", "xab ab\r\na*b"})};
}

LUMEN_FUZZ_TARGET(FuzzWordFilterRun, FuzzWordFilterSeeds);

}  // namespace
