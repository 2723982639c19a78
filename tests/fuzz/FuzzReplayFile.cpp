// Replay files (".rec") through both rule sets under several file names; a file that is read is
// rebuilt, played back, written again and must read back (ReplayFuzz.h, shared with the
// stand-alone mutation fuzzer tools/fuzz-replay).
#include "FuzzTarget.h"
#include "ReplayFuzz.h"

namespace {

void FuzzReplayFileRun(const uint8_t* data, size_t size) { ReplayFuzzOne(data, size); }

LUMEN_FUZZ_TARGET(FuzzReplayFileRun, ReplayFuzzSeeds);

}  // namespace
