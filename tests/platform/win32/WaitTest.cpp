/*
 * Checks that a wait over several events returns the index of the first signalled one, takes it
 * only if it is auto-reset, and wakes for another thread.
 */
#include "platform/win32/Wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(WaitForMultipleObjects, ReportsTheFirstSignalledEventAndResetsOnlyAutoResetOnes) {
    plat::Event stop(true, false), keys(false, false), mat(false, false);
    EXPECT_EQ(plat::WaitForMultipleObjects({&stop, &keys, &mat}, 0), plat::WAIT_TIMEOUT);
    mat.Set();
    EXPECT_EQ(plat::WaitForMultipleObjects({&stop, &keys, &mat}, 0), plat::WAIT_OBJECT_0 + 2);
    EXPECT_FALSE(mat.IsSet());  // taken by the wait
    stop.Set();
    keys.Set();
    // Index 0 wins over keys at index 1, which stays set.
    EXPECT_EQ(plat::WaitForMultipleObjects({&stop, &keys, &mat}, 0), plat::WAIT_OBJECT_0);
    EXPECT_TRUE(stop.IsSet());  // manual reset: stays set
    // A null entry is skipped but still counts as an index.
    EXPECT_EQ(plat::WaitForMultipleObjects({nullptr, &keys}, 0), plat::WAIT_OBJECT_0 + 1);
}

TEST(WaitForMultipleObjects, WakesForAnEventSetByAnotherThread) {
    plat::Event stop(true, false), keys(false, false);
    std::thread setter([&] { keys.Set(); });
    EXPECT_EQ(plat::WaitForMultipleObjects({&stop, &keys}, plat::INFINITE_WAIT), plat::WAIT_OBJECT_0 + 1);
    setter.join();
}

}  // namespace
