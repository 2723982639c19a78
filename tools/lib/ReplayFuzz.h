// One fuzzing step for the replay readers, shared by tools/fuzz-replay and a coverage-guided
// fuzzer: the bytes go through both rule sets under several file names; a file that is read is
// rebuilt, played back on a stepped clock and written again, and what the writer makes of it
// must read back. A broken promise aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Returns how many of the readings accepted the bytes.
int ReplayFuzzOne(const uint8_t* data, size_t size);

// Replays the client's own writer makes, one of each rule set and play kind: where a fuzzer starts.
std::vector<std::string> ReplayFuzzSeeds();
