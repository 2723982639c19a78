/*
 * Checks events, thread ids and the millisecond clock. The event tests first poll with a zero
 * timeout on one thread, then block real threads and release them. The clock test swaps in a
 * hand-driven time source for the whole process and puts the real one back before it ends.
 */
#include "platform/core/Sync.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(Event, AutoResetReleasesOneWaitAndResets) {
    // The first argument chooses manual reset, the second the starting state.
    plat::Event event(false, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    event.Set();  // not counted: still one release
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, ManualResetStaysSetUntilReset) {
    plat::Event event(true, false);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, WakesAWaiterSignalledFromAnotherThread) {
    plat::Event ready(false, false);
    plat::Event go(true, false);
    bool woke = false;
    std::thread worker([&] {
        ready.Set();
        woke = go.Wait(plat::INFINITE_WAIT);
    });
    // Once ready is set the worker is running, though it may not have reached its wait yet. That
    // does no harm, since go stays set until someone resets it.
    ASSERT_TRUE(ready.Wait(10000));
    go.Set();
    worker.join();
    EXPECT_TRUE(woke);
}

TEST(Event, AutoResetLetsExactlyOneOfManyWaitersThrough) {
    plat::Event event(false, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (event.Wait(plat::INFINITE_WAIT)) ++released;
        });
    }
    for (int i = 0; i < 3; ++i) {
        // Each release is awaited before the next Set. Two sets with no wait between them count as
        // one, and a waiter would then block the join for good.
        event.Set();
        while (released.load() < i + 1) std::this_thread::yield();
        EXPECT_EQ(released.load(), i + 1);
    }
    for (auto& t : waiters) t.join();
    EXPECT_FALSE(event.IsSet());
}

TEST(ThreadId, SmallStableAndDistinctPerThread) {
    uint32_t mine = plat::GetCurrentThreadId();
    EXPECT_EQ(plat::GetCurrentThreadId(), mine);
    EXPECT_GT(mine, 0u);
    std::set<uint32_t> ids{mine};
    for (int i = 0; i < 4; ++i) {
        // Each thread is joined before the next starts, so the set needs no lock. It also means
        // that the id of a finished thread must not be handed out again here.
        std::thread([&] { ids.insert(plat::GetCurrentThreadId()); }).join();
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_LT(*ids.rbegin(), 100000u);
}

TEST(Clock, InjectedSourceDrivesTimeGetTimeAndWraps) {
    plat::ManualClock clock(0xFFFFFFF0u);
    plat::SetTimeSource(clock.AsSource());
    uint32_t before = plat::timeGetTime();
    // 0xFFFFFFF0 + 0x20 passes 32 bits and leaves 0x10.
    clock.Advance(0x20);
    uint32_t after = plat::timeGetTime();
    plat::SetTimeSource({});
    EXPECT_EQ(before, 0xFFFFFFF0u);
    EXPECT_EQ(after, 0x10u);
    EXPECT_EQ(after - before, 0x20u);  // differences survive the wrap, as with the Win32 clock

    // The real clock again: never runs backwards.
    uint32_t a = plat::timeGetTime();
    uint32_t b = plat::timeGetTime();
    // The subtraction is unsigned, so a step backwards would show as a huge number and fail.
    EXPECT_LT(b - a, 1000u);
}

}  // namespace
