// Starting and ending a helper program that the game keeps running beside it (the web radio's
// player). Programs are started from an argument vector: no shell ever reads the arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// 0 is no process.
using ProcessId = int32_t;

// Starts argv[0] (looked up on PATH when it has no '/') with the rest as its arguments; 0 when
// it does not start.
ProcessId StartProcess(const std::vector<std::string>& argv);
// The same, never through a test's launcher (for programs that hand work on and end at once).
ProcessId SpawnProcess(const std::vector<std::string>& argv);
// Ends a process that StartProcess started and reaps it; 0 is ignored.
void EndProcess(ProcessId process);

// Tests put their own in place; empty functions restore the real ones.
struct ProcessLauncher {
    std::function<ProcessId(const std::vector<std::string>&)> start;
    std::function<void(ProcessId)> end;
};
void SetProcessLauncher(ProcessLauncher launcher);

}  // namespace plat
