#include "platform/win32/MMTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace {

using namespace plat;

long TasksOfThisProcess() {
    return static_cast<long>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator()));
}

// True once the process is back to `tasks` threads; the kernel takes a moment to finish one.
bool BackTo(long tasks) {
    for (int tries = 0; tries < 500; ++tries) {
        if (TasksOfThisProcess() == tasks) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void CountTimerCall(uint32_t, uintptr_t user) { ++*reinterpret_cast<std::atomic<int>*>(user); }

bool WaitForCalls(const std::atomic<int>& calls, int wanted) {
    for (int tries = 0; tries < 1000 && calls < wanted; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return calls == wanted;
}

// The timer's thread runs only while an event is due, so no thread of it is left running when the
// process ends (where the leak checker stops the world), and a later event starts it afresh.
TEST(MultimediaTimerThread, EndsWhenNothingIsDueAndStartsAgainForTheNextEvent) {
    // Every test ends its threads (the earlier timer test's may still be finishing).
    const long before = 1;
    ASSERT_TRUE(BackTo(before)) << "a thread of an earlier test is still running";
    std::atomic<int> calls{0};
    const auto user = reinterpret_cast<uintptr_t>(&calls);

    ASSERT_NE(timeSetEvent(0, 1, &CountTimerCall, user, TIME_ONESHOT), 0u);
    ASSERT_TRUE(WaitForCalls(calls, 1));
    EXPECT_TRUE(BackTo(before)) << "the timer thread outlived its last event";

    // A pending event keeps it; killing that event ends it.
    const uint32_t pending = timeSetEvent(3600000, 1, &CountTimerCall, user, TIME_ONESHOT);
    ASSERT_NE(pending, 0u);
    EXPECT_EQ(TasksOfThisProcess(), before + 1);
    EXPECT_TRUE(timeKillEvent(pending));
    EXPECT_TRUE(BackTo(before)) << "a killed event left the timer thread waiting";

    // Events set after it ended still fire, one thread at a time.
    ASSERT_NE(timeSetEvent(5, 1, &CountTimerCall, user, TIME_ONESHOT), 0u);
    ASSERT_NE(timeSetEvent(0, 1, &CountTimerCall, user, TIME_ONESHOT), 0u);
    ASSERT_TRUE(WaitForCalls(calls, 3));
    EXPECT_TRUE(BackTo(before));
}

}  // namespace
