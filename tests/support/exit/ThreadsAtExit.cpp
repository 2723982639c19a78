// Every test program ends with its main thread alone. The leak checker stops the world at exit from
// a tracer of its own; a thread still running then (a worker nobody joined, one being made or ended)
// is what that tracer trips over, and it fails the program now and then instead of every time. This
// check fails it every time, naming the threads left.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

struct LeftThread {
    std::string id, name;
};

std::vector<LeftThread> OtherThreadsOfThisProcess() {
    std::vector<LeftThread> others;
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const std::string id = task.path().filename().string();
        if (id == self) continue;
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (!comm && name.empty()) continue;  // ended between the listing and the read
        others.push_back({id, name});
    }
    return others;
}

class ThreadsJoinedAtExit : public testing::Environment {
public:
    void TearDown() override {
        // A thread joined a moment ago may still be listed while the kernel finishes it.
        auto others = OtherThreadsOfThisProcess();
        for (int tries = 0; !others.empty() && tries < 200; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            others = OtherThreadsOfThisProcess();
        }
        std::string names;
        for (const LeftThread& t : others) names += " " + t.id + " \"" + t.name + "\"";
        EXPECT_TRUE(others.empty()) << "threads still running after the last test:" << names;
    }
};

[[maybe_unused]] testing::Environment* const g_threadsJoinedAtExit =
    testing::AddGlobalTestEnvironment(new ThreadsJoinedAtExit);

}  // namespace
