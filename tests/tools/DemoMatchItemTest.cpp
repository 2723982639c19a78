// The demo server's item battle: the round data carries the item tables, item uses are relayed,
// an attack on a scripted contestant acts two seconds later and ends eight seconds after that,
// and bad seats or kinds are refused.
#include <gtest/gtest.h>

#include "DemoMatchPlay.h"

namespace {

TEST(DemoMatchItems, TablesRelaysAndTimedNotices) {
    CDemoMatchPlay play;
    play.Begin();
    play.SetItemBattle(true);
    std::vector<plat::CMsg> out;
    std::string problem;
    ASSERT_TRUE(play.OnMusicDataRequest(0, out, problem)) << problem;
    plat::CMsg& data = out.back();
    data.Clear();
    uint32_t result = 0, id = 0;
    uint8_t difficulty = 0, rows = 0, columns = 0;
    data >> result >> id >> difficulty;
    std::vector<uint8_t> records(2 * 84);
    data.ReadData(records.data(), records.size());
    data >> rows >> columns;
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(data.GetRemaining(), 12u);

    // An attack on seat 2: relayed at once, acting after 2 s, ended after 10 s.
    out.clear();
    ASSERT_TRUE(play.OnItemMessage(4048, {0, 2, 5, 0}, 1000, out, problem)) << problem;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].GetID(), 4049);
    EXPECT_TRUE(play.Tick(2999).empty());
    std::vector<plat::CMsg> due = play.Tick(3000);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].GetID(), 4053);
    due = play.Tick(11000);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].GetID(), 4051);
    // The player's own item end goes to the room; its defence answer needs nothing.
    out.clear();
    ASSERT_TRUE(play.OnItemMessage(4050, {0, 14, 0}, 12000, out, problem));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].GetID(), 4051);
    EXPECT_TRUE(play.OnItemMessage(4054, {}, 12000, out, problem));
    // Seats and kinds out of range, and short messages, are refused.
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{0, 9, 5, 0}, std::vector<uint8_t>{0, 2, 16, 0},
                                            std::vector<uint8_t>{0, 2, 5}})
        EXPECT_FALSE(play.OnItemMessage(4048, bad, 12000, out, problem));
    CDemoMatchPlay plain;
    plain.Begin();
    EXPECT_FALSE(plain.OnItemMessage(4048, {0, 2, 5, 0}, 0, out, problem));
}

}  // namespace
