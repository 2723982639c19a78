#include "system/InstanceMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "platform/core/Time.h"

namespace {

TEST(InstanceMgr, CreatesTheClocksAndHandlerAndRegistersTheEncryptedIds) {
    {
        CInstanceMgr mgr;
        EXPECT_EQ(CInstanceMgr::Instance(), &mgr);
        ASSERT_NE(mgr.GetNormalTimer(), nullptr);
        ASSERT_NE(mgr.GetLocalTime(), nullptr);
        ASSERT_NE(mgr.GetNetHandler(), nullptr);
        EXPECT_EQ(plat::GetNormalTime(), mgr.GetNormalTimer());  // the library keeps this clock in step
        EXPECT_EQ(plat::GetEncMsgIds(), (std::vector<uint32_t>{1000, 1002, 1009, 1004, 10001, 2041, 2039, 2066, 1011,
                                                               1013, 1015, 1006, 2029, 2155}));
        EXPECT_FALSE(mgr.GetNetHandler()->IsConnected());
    }
    EXPECT_EQ(CInstanceMgr::Instance(), nullptr);
    EXPECT_EQ(plat::GetNormalTime(), nullptr);  // no pointer to the deleted clock is left behind
}

// The play states' step sends a due sample as 2029 with flag 0 and nothing when none is due.
TEST(InstanceMgr, SendTimeSampleSendsTheDueSampleOnce) {
    plat::ManualClock clock(123456);
    plat::SetTimeSource(clock.AsSource());
    {
        CInstanceMgr mgr;
        INetHandler& net = *mgr.GetNetHandler();
        INormalTimer& timer = *mgr.GetNormalTimer();
        ScriptedPeer peer;
        TrustedCa trust(peer);
        peer.Unignore(2029);
        peer.Expect(2029).U32(123456);
        peer.ExpectClosed();
        ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
        ASSERT_TRUE(PumpUntil(net, [&] { return net.IsConnected(); }));
        plat::SetNormalTime(nullptr);  // only the explicit step may send here

        mgr.SendTimeSample();  // sampling has not been started: nothing due
        timer.ResetSync();
        mgr.SendTimeSample();
        mgr.SendTimeSample();  // outstanding: not sent again
        net.Pump();
        net.Close(0);
        EXPECT_TRUE(peer.WaitDone());
    }
    plat::SetTimeSource({});
}

}  // namespace
