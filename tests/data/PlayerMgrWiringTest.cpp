// The player manager's messages as they come from the server: the router hands them over in
// every state before the state sees them, and the manager's requests go out on the link.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/LoveHouseTasks.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"

using plat::CMsg;

namespace {

size_t Seen(const UiSession& ui, uint16_t id) {
    const std::vector<uint16_t>& seen = ui.State()->messages;
    return static_cast<size_t>(std::count(seen.begin(), seen.end(), id));
}

TEST(PlayerMgrWiring, VipLevelArrivesThroughTheRouter) {
    UiSession ui;
    CPlayerMgr mgr;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());

    peer.Send(CMsg(17009) << int32_t{0} << int32_t{8});
    peer.Send(CMsg(17009) << int32_t{-1} << int32_t{3});  // refused: the level stays
    ASSERT_TRUE(ui.PumpUntil([&] { return Seen(ui, 17009) == 2; }));
    EXPECT_EQ(mgr.vipLevel, 8);
    peer.Send(CMsg(17009) << int32_t{0} << int32_t{9});
    ASSERT_TRUE(ui.PumpUntil([&] { return Seen(ui, 17009) == 3; }));
    EXPECT_EQ(mgr.vipLevel, 9);
    EXPECT_TRUE(peer.WaitDone());
}

TEST(PlayerMgrWiring, ChannelListAndGuideTasksThroughTheRouter) {
    UiSession ui;
    CPlayerMgr mgr;
    const GuideTask row{.taskId = 502, .kind = 1, .text = "浇花", .state = 255};
    mgr.SetGuideTaskRows([&](int32_t hundred, int32_t index) { return hundred == 5 && index == 2 ? &row : nullptr; });
    mgr.rankTaskState = 4;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());

    // A new name in the channel list is added and looked up.
    peer.Send(CMsg(2011) << int32_t{1} << uint8_t{0} << std::string("路人") << uint16_t{12} << uint8_t{1} << uint8_t{1}
                         << uint8_t{7} << int32_t{100000} << uint8_t{0} << uint8_t{1} << int32_t{3} << int32_t{50});
    peer.Expect(14000).Text("路人");
    peer.Send(CMsg(13032) << int32_t{502} << int32_t{601} << int32_t{900});
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done() && Seen(ui, 13032) == 1; }));
    ASSERT_TRUE(peer.WaitDone());

    const CPlayerInfo* listed = mgr.FindPlayer("路人");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->inChannel, 1);
    EXPECT_EQ(listed->level, 12);
    EXPECT_EQ(listed->roomNumber, 7);
    EXPECT_EQ(listed->sortKey, 50);
    ASSERT_EQ(mgr.guideTasks.size(), 1u);  // 601 has no row here, 900 names no table
    EXPECT_EQ(mgr.guideTasks.at(502).text, "浇花");
    EXPECT_EQ(mgr.guideTasks.at(502).listByte, 4);
    EXPECT_EQ(mgr.guideTasksPending, 0);
    EXPECT_EQ(Seen(ui, 2011), 1u);  // the state sees both after the manager
}

// The client's own love-house table gives the guide tasks their texts and rewards: the server
// sends only ids, and an id past the end of its section or of another hundred makes none.
TEST(PlayerMgrWiring, GuideTasksComeFromTheClientsLoveHouseTable) {
    UiSession ui;
    CPlayerMgr mgr;
    mgr.rankTaskState = 2;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());
    peer.Send(CMsg(13032) << int32_t{604} << int32_t{706} << int32_t{507});
    ASSERT_TRUE(ui.PumpUntil([&] { return Seen(ui, 13032) == 1; }));
    ASSERT_EQ(mgr.guideTasks.size(), 2u);
    const GuideTask& win = mgr.guideTasks.at(604);
    EXPECT_EQ(win.taskId, 604);
    EXPECT_EQ(win.kind, 6);
    EXPECT_EQ(win.text, "前往星光之苑等待房间，并获得1次任意模式游戏胜利");
    EXPECT_EQ(win.values[0], 100);
    EXPECT_EQ(win.values[1], 75);
    EXPECT_EQ(win.values[2], -1);
    EXPECT_EQ(win.state, 255);
    EXPECT_EQ(win.listByte, 2);
    EXPECT_EQ(mgr.guideTasks.at(706).text, "前往所有四个小区爱的小屋房间，为他人的植物浇水1次");
    EXPECT_EQ(FindLoveHouseTask(5, 1)->text, "在爱的小屋中种植一盆苹果树");
    for (const auto& [hundred, row] : {std::pair{5, 0}, std::pair{5, 7}, std::pair{6, 5}, std::pair{7, 7},
                                       std::pair{4, 1}, std::pair{8, 1}, std::pair{5, -1}})
        EXPECT_EQ(FindLoveHouseTask(hundred, row), nullptr) << hundred << " " << row;
}

}  // namespace
