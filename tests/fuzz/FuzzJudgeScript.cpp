// The judging rules the server sends as script text (2103 pieces), loaded for a play and called
// as the play calls them. The first byte says whether the rest is one script text, sent in
// well-formed pieces so that the fuzzer reaches the script host, or the bodies of a few pieces
// for the piece reader. The dictionary (judgescript.dict) offers the library calls that hostile
// scripts use.
#include <chrono>
#include <string>
#include <vector>

#include "DemoJudgeScript.h"
#include "FuzzMessages.h"
#include "modes/JudgeScript.h"
#include "modes/QkSeqRecord.h"
#include "modes/ScriptHost.h"
#include "modes/ScriptMgr.h"
#include "platform/core/Time.h"
#include "platform/net/Msg.h"
#include "system/InputActionMap.h"
#include "system/ServerConfig.h"

namespace {

constexpr int kJudgeScriptPieces = 4;
// The load, "IsAutoPlay" and the fourteen calls and reads below.
constexpr size_t kJudgeScriptCalls = 16;

// The program clock runs ten times as fast as the real one and moves on at every read besides:
// a script that runs away is stopped after some ten real milliseconds or a few thousand
// instructions, whichever comes first, by the same checks as in the client.
struct FuzzJudgeWorld {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    uint32_t reads = 0;
    CScriptMgr scripts;
    CInputActionMap input;
    FuzzJudgeWorld() {
        plat::SetTimeSource([this] {
            const auto real = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            return static_cast<uint32_t>(5000 + real.count() / 100) + ++reads;
        });
    }
    ~FuzzJudgeWorld() { plat::SetTimeSource({}); }
};

void FuzzJudgeScriptRun(const uint8_t* data, size_t size) {
    CInputActionMap& input = FuzzKeep<FuzzJudgeWorld>().input;
    input.ClearEvents();
    FuzzInput in(data, size);
    const uint8_t mode = in.Byte();
    CServerConfig config;
    if (mode & 1) {
        for (int n = 0; n < kJudgeScriptPieces && !in.Empty(); ++n) {
            const std::string body = n + 1 < kJudgeScriptPieces ? in.Part() : in.Rest();
            plat::CMsg piece(2103);
            piece.WriteData(body.data(), body.size());
            piece.Clear();
            config.ReceiveJudgeScriptPiece(piece);
        }
    } else {
        for (plat::CMsg& piece : JudgeScriptPieceMsgs(in.Rest(), 1000)) config.ReceiveJudgeScriptPiece(piece);
    }
    config.GetJudgeScript();
    if (!config.IsJudgeScriptComplete()) return;
    CJudgeScript judge;
    if (!judge.IsLoaded()) return;
    QkSeqRecord a, b;
    a.Init();
    b.Init();
    a.FromDigits("2486", 0);
    b.FromDigits("24", 1);
    uint8_t flag = 1;
    judge.InitPanjung();
    judge.UpdatePanjung(0.5f);
    judge.GetCurrPanjung();
    judge.IsPerfect();
    judge.IsNotMiss();
    judge.SetMiss();
    judge.IsInvalidIndex(-1);
    judge.CompareAllKeys(a, b);
    judge.CompareHeadKeys(a, b);
    judge.ChoseJudge(17, flag, 3, true, false, true, 2);
    judge.ChoseDrumJudge(9, flag, false);
    judge.ChoseMoveupJudge(4, 1);
    judge.TestMode0(4000, 0.5f, 2.0f, 1, a, b);
    judge.TestMode1(0.1f, 0.9f, 1.3f, 4, 9, 1, 1, 1);
    // Key events are held to what each call into the script may hand out.
    if (input.GetEvents().size() > kJudgeScriptCalls * CLuaScript::OUTPUT_LIMIT / sizeof(InputEvent)) __builtin_trap();
}

FuzzSeeds FuzzJudgeScriptSeeds() {
    // As many pieces as the target reads, every one but the last length-prefixed.
    std::string pieces;
    const std::vector<plat::CMsg> msgs = JudgeScriptPieceMsgs("function perfect() return true end", 9);
    for (size_t i = 0; i < msgs.size(); ++i) {
        const std::string body = FuzzPayload(msgs[i]);
        pieces += i + 1 < msgs.size() ? FuzzU16(uint16_t(body.size())) + body : body;
    }
    return {std::string(1, '\0') + DemoJudgeScript(false), std::string(1, '\0') + DemoJudgeScript(true),
            std::string(1, '\1') + pieces};
}

void FuzzJudgeScriptSetup() { FuzzKeep<FuzzJudgeWorld>(); }

LUMEN_FUZZ_TARGET(FuzzJudgeScriptRun, FuzzJudgeScriptSeeds, FuzzJudgeScriptSetup);

}  // namespace
