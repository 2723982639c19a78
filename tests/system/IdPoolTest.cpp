/*
 * Pins down that the pool gives out the lowest free id first. Clearing an id's bit through BitRef
 * is what returns it, and the high-water mark stays up once ids come back.
 */
#include "system/IdPool.h"

#include <gtest/gtest.h>

namespace {

TEST(IdPool, HandsOutTheLowestFreeIdAndTakesIdsBack) {
    CIdPool pool;
    EXPECT_TRUE(pool.IsEmpty());
    EXPECT_EQ(pool.FindFree(), 0u);
    EXPECT_EQ(pool.Alloc(), 0u);
    EXPECT_EQ(pool.Alloc(), 1u);
    EXPECT_EQ(pool.Alloc(), 2u);
    pool.BitRef(1) = false;
    EXPECT_FALSE(pool.BitRef(1));
    EXPECT_EQ(pool.Alloc(), 1u);
    EXPECT_EQ(pool.GetLastId(), 1u);
    EXPECT_EQ(pool.Alloc(), 3u);
    EXPECT_EQ(pool.GetHighWater(), 4u);

    pool.BitRef(0) = false;
    EXPECT_EQ(pool.FindFirstUsed(), 1u);
    for (uint32_t id = 1; id < 4; ++id) pool.BitRef(id) = false;
    EXPECT_TRUE(pool.IsEmpty());
    // With nothing in use the search yields 4 here, equal to the high-water mark, so IsEmpty tells
    // the cases apart.
    EXPECT_EQ(pool.FindFirstUsed(), 4u);
    EXPECT_EQ(pool.GetHighWater(), 4u);  // never falls
}

TEST(IdPool, AFullPoolRefusesInsteadOfOverrunning) {
    CIdPool pool;
    for (uint32_t i = 0; i < CIdPool::CAPACITY; ++i) ASSERT_EQ(pool.Alloc(), i);
    EXPECT_EQ(pool.Alloc(), CIdPool::NO_ID);
    EXPECT_FALSE(pool.BitRef(CIdPool::CAPACITY));  // past the end reads clear, writes nothing
    pool.BitRef(CIdPool::CAPACITY) = true;
    // 77 becomes the only free id.
    pool.BitRef(77) = false;
    EXPECT_EQ(pool.Alloc(), 77u);
}

}  // namespace
