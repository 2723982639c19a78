// One lane-mode judgement through the sandboxed script host: CJudgeScript::ChoseJudge calling
// the demo rules' "ChoseJudgeResult" with its seven arguments and reading back the grade and
// the luck flag. The bar is 5 us a call.
#include <benchmark/benchmark.h>

#include "DemoJudgeScript.h"
#include "modes/JudgeScript.h"
#include "modes/ScriptMgr.h"
#include "system/ServerConfig.h"

namespace {

void BM_ChoseJudgeResult(benchmark::State& state) {
    CServerConfig config;
    for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript())) config.ReceiveJudgeScriptPiece(piece);
    CScriptMgr scripts;
    CJudgeScript judge;
    if (!judge.IsLoaded()) {
        state.SkipWithError("the judge script did not load");
        return;
    }
    int32_t distance = 0;
    uint8_t luck = 0;
    for (auto _ : state) {
        luck = (distance & 7) == 0;
        benchmark::DoNotOptimize(judge.ChoseJudge(distance, luck, distance % 7, false, (distance & 1) != 0, false, 1));
        distance = (distance + 3) % 30;
    }
}
BENCHMARK(BM_ChoseJudgeResult);

}  // namespace
