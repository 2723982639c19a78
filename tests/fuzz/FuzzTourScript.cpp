// Tour files: the step lists a scripted session reads (UTF-8 text, texts and names turned into
// GBK), parsed and described for the log.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "TourScript.h"

namespace {

void FuzzTourScriptRun(const uint8_t* data, size_t size) {
    std::vector<TourStep> steps;
    std::string error;
    ParseTour(std::string_view(reinterpret_cast<const char*>(data), size), steps, error);
    for (const TourStep& step : steps) DescribeStep(step);
}

FuzzSeeds FuzzTourScriptSeeds() {
    return {
        "click OK\ndclick List 3\nrclick Name\npoint 10 20\nkey Return\ntype a b\n\n# note\nwait 5\n",
        // UTF-8 spelt out: narrow literals are GB18030 in the test build.
        "expect \xe7\x99\xbb\xe5\xbd\x95 2000\r\nstate 3 1000\r\nkey F1\r\nshot hall\r\ntype \xe4\xbd\xa0\xe5\xa5\xbd\r\n",
        "wait 1\nkey Nokey\n",
        "lose\nwait 1000\nlose 5\n",
    };
}

LUMEN_FUZZ_TARGET(FuzzTourScriptRun, FuzzTourScriptSeeds);

}  // namespace
