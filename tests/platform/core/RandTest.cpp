#include "platform/core/Rand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The first values of the Windows run time's generator for seed 1 (the default) and seed 42;
// every client in a room must deal exactly these.
TEST(Rand, MatchesTheWindowsRunTimeSequence) {
    plat::srand(1);
    std::vector<int> seed1;
    for (int i = 0; i < 5; ++i) seed1.push_back(plat::rand());
    EXPECT_EQ(seed1, (std::vector<int>{41, 18467, 6334, 26500, 19169}));

    plat::srand(42);
    std::vector<int> seed42;
    for (int i = 0; i < 3; ++i) seed42.push_back(plat::rand());
    EXPECT_EQ(seed42, (std::vector<int>{175, 400, 17869}));
}

TEST(Rand, EachThreadStartsFromSeedOneAndKeepsItsOwnState) {
    plat::srand(42);
    plat::rand();
    int first = -1;
    std::thread([&] { first = plat::rand(); }).join();
    EXPECT_EQ(first, 41);
    EXPECT_EQ(plat::rand(), 400);  // the main thread's sequence went on undisturbed
}

}  // namespace
