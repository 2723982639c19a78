// Every test program ends with its main thread alone. The leak checker stops the world at exit from
// a tracer of its own; a thread still running then (a worker nobody joined, a driver's pool left up)
// is what that tracer trips over now and then. This check runs just before it, after the exit
// handlers and destructors registered once the program started, and fails the program every time,
// naming the threads left.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace {

std::string OtherThreadsOfThisProcess() {
    std::string names;
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const std::string id = task.path().filename().string();
        if (id == self) continue;
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name)) continue;  // ended between the listing and the read
        names += " " + id + " \"" + name + "\"";
    }
    return names;
}

void CheckThreadsAtExit() {
    // A thread joined a moment ago may still be listed while the kernel finishes it.
    std::string left = OtherThreadsOfThisProcess();
    for (int tries = 0; !left.empty() && tries < 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = OtherThreadsOfThisProcess();
    }
    if (left.empty()) return;
    std::fprintf(stderr, "threads still running at exit:%s\n", left.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// The software GL driver keeps a pool of raster threads and a shader-cache thread for the life of
// the process (the client leaves it loaded: unloading it loses track of what it allocated). The
// tests draw on the calling thread instead, which draws the same pixels, and keep no shader cache.
int KeepTheGlDriverOnOneThread() {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return std::atexit(CheckThreadsAtExit);
}

[[maybe_unused]] const int g_threadsCheckedAtExit = KeepTheGlDriverOnOneThread();

}  // namespace
