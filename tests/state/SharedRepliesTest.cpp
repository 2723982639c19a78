// The replies several states share: the time sample reaches the game clock in the order received,
// and the prize list in pieces is written and read back while a damaged transfer leaves the old list.
#include "state/SharedReplies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "StoreFiles.h"
#include "store/ActPrizeCache.h"
#include "system/InstanceMgr.h"

namespace {

TEST(SharedRepliesTest, TheTimeSampleSetsTheGameClockWithItsValuesInOrder) {
    std::unique_ptr<CInstanceMgr> owned;
    if (CInstanceMgr::Instance() == nullptr) owned = std::make_unique<CInstanceMgr>();
    plat::INormalTimer* timer = CInstanceMgr::Instance()->GetNormalTimer();
    timer->ResetSync();
    const uint32_t sent = timer->GetDueSample();
    ASSERT_NE(sent, 0u);
    timer->OnSampleSent(sent);
    const uint32_t serverTime = sent + 50000000u;
    // The two values swapped answer no outstanding sample.
    plat::CMsg swapped(MSG_TIME_SAMPLE_ACK);
    swapped << serverTime << sent;
    swapped.Clear();
    EXPECT_EQ(OnTimeSampleAck(nullptr, swapped), 0u);
    EXPECT_FALSE(timer->IsSynced());
    plat::CMsg sample(MSG_TIME_SAMPLE_ACK);
    sample << sent << serverTime;
    sample.Clear();
    EXPECT_EQ(OnTimeSampleAck(nullptr, sample), 1u);
    EXPECT_TRUE(timer->IsSynced());
    // The clock reads the server's time (as of the last frame), not the local one.
    EXPECT_LT(std::abs(static_cast<int32_t>(timer->GetTime() - serverTime)), 5000);
    plat::CMsg shortSample(MSG_TIME_SAMPLE_ACK);
    shortSample << sent;
    shortSample.Clear();
    EXPECT_EQ(OnTimeSampleAck(nullptr, shortSample), 0u);
}

plat::CMsg PrizePiece(int32_t status, std::vector<uint32_t> lengths, const std::string& bytes) {
    plat::CMsg msg(MSG_ACTIVITY_PRIZE_ACK);
    msg << status;
    for (uint32_t n : lengths) msg << n;
    msg.WriteData(bytes.data(), bytes.size());
    msg.Clear();
    return msg;
}

TEST(SharedRepliesTest, ThePrizeListInThreePiecesIsReadBackAndAnOversizeTransferKeepsIt) {
    GameFolder folder;
    CActPrizeCache cache;
    PrizeFileRecord record;
    record.activityId = 3;
    record.name = "周末活动";
    const std::string file = ActPrizeFileBytes("v7", {record});
    const size_t third = file.size() / 3;
    const std::string rest = file.substr(2 * third);
    std::vector<plat::CMsg> pieces = {
        PrizePiece(2, {static_cast<uint32_t>(file.size()), static_cast<uint32_t>(third)}, file.substr(0, third)),
        PrizePiece(0, {}, ""),  // nothing to send: the transfer goes on
        PrizePiece(2, {static_cast<uint32_t>(third)}, file.substr(third, third)),
        PrizePiece(1, {static_cast<uint32_t>(rest.size())}, rest)};
    for (plat::CMsg& piece : pieces) OnActivityPrizeAck(nullptr, piece);
    EXPECT_FALSE(cache.IsReceiving());
    EXPECT_EQ(folder.ReadFile("ActAddPrizeFile.dat"), file);
    ASSERT_EQ(cache.GetData().records.size(), 1u);
    EXPECT_EQ(cache.GetData().header, "v7");
    EXPECT_EQ(cache.GetData().records[0].name, "周末活动");

    // A total over the cap, then pieces past the announced total: both dropped, the list stays.
    std::vector<plat::CMsg> bad = {PrizePiece(1, {CActPrizeCache::kMaxFileBytes + 1, 4}, "abcd"),
                                   PrizePiece(2, {6, 4}, "abcd"), PrizePiece(1, {4}, "efgh")};
    for (plat::CMsg& piece : bad) OnActivityPrizeAck(nullptr, piece);
    EXPECT_FALSE(cache.IsReceiving());
    EXPECT_EQ(folder.ReadFile("ActAddPrizeFile.dat"), file);
    ASSERT_EQ(cache.GetData().records.size(), 1u);
    EXPECT_EQ(cache.GetData().header, "v7");
}

}  // namespace
