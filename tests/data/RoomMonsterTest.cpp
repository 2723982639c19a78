// The room's monster holder over a factory of test monsters: what it makes, replaces and
// forwards, and what it answers without a factory, a definition or a monster.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"

namespace {

// Every monster writes what happens to it into one shared log.
struct MonsterLog {
    // Monsters and definitions keep a reference to this log, so it has to outlive them.
    std::vector<std::string> lines;
};

// Returns the two numbers it was built with and logs each forwarded call under its name, so a test
// can tell which monster received it.
class TestMonster : public IRoomMonster {
public:
    TestMonster(MonsterLog& log, std::string name, int32_t a, int32_t b) : m_log(log), m_name(std::move(name)), m_a(a), m_b(b) {}
    // Logging the destruction makes visible when a replaced monster goes, relative to the other
    // events.
    ~TestMonster() override { m_log.lines.push_back(m_name + " gone"); }
    int32_t QueryA() const override { return m_a; }
    int32_t QueryB() const override { return m_b; }
    void Forward1(int32_t v) override { m_log.lines.push_back(m_name + " one " + std::to_string(v)); }
    void Forward2(int32_t v) override { m_log.lines.push_back(m_name + " two " + std::to_string(v)); }

private:
    MonsterLog& m_log;
    std::string m_name;
    int32_t m_a, m_b;
};

// Each monster it makes carries the definition's name, with "(value)" from Create and "[room]"
// from CreateForRoom, so the log shows which way it was made.
class TestDefinition : public IMonsterDefinition {
public:
    TestDefinition(MonsterLog& log, std::string name, int32_t extra, bool makesRoomMonsters)
        : m_log(log), m_name(std::move(name)), m_extra(extra), m_roomMonsters(makesRoomMonsters) {}
    int32_t GetExtra() const override { return m_extra; }
    std::unique_ptr<IRoomMonster> Create(int32_t value) override {
        // The second number is the negated value, so mixing up QueryA and QueryB would show:
        // Create(1, 5) answers 5 and -5.
        return std::make_unique<TestMonster>(m_log, m_name + "(" + std::to_string(value) + ")", value, -value);
    }
    std::unique_ptr<IRoomMonster> CreateForRoom(int32_t songId, int32_t players) override {
        // Logged before the refusal below, so the log proves that a definition was asked even when
        // it makes nothing.
        m_log.lines.push_back(m_name + " for song " + std::to_string(songId) + " and " + std::to_string(players));
        if (!m_roomMonsters) return nullptr;
        // The arguments come back as QueryA and QueryB, which lets a test read the song and the
        // player count from the monster.
        return std::make_unique<TestMonster>(m_log, m_name + "[room]", songId, players);
    }

private:
    MonsterLog& m_log;
    std::string m_name;
    int32_t m_extra;
    bool m_roomMonsters;
};

class TestFactory : public IMonsterFactory {
public:
    // Null stands for an unknown kind. The pointer is only lent: the map keeps ownership of the
    // definition.
    IMonsterDefinition* GetDefinition(int32_t kind) override {
        auto found = definitions.find(kind);
        return found == definitions.end() ? nullptr : found->second.get();
    }
    std::map<int32_t, std::unique_ptr<TestDefinition>> definitions;
};

class RoomMonsterTest : public ::testing::Test {
protected:
    RoomMonsterTest() {
        // Slime makes room monsters and ghost refuses to. Their extra values differ, so GetExtra
        // shows which definition was used last.
        factory.definitions[1] = std::make_unique<TestDefinition>(log, "slime", 70, true);
        factory.definitions[2] = std::make_unique<TestDefinition>(log, "ghost", 80, false);
    }

    // Declared first and so destroyed last: a monster still held by the room at the end writes its
    // "gone" line into this log.
    MonsterLog log;
    TestFactory factory;
    CRoomInfo room;
    // The holder is tested inside a room because CreateForRoom takes the song and the seated
    // players from there.
    CRoomMonster& monster = room.monster;
};

TEST_F(RoomMonsterTest, WithoutFactoryOrDefinitionNothingIsMade) {
    monster.Create(1, 5);
    monster.CreateForRoom(1);
    // Forwarding without a monster does nothing, and the queries fall back to -1, the extra value
    // to 0.
    monster.Forward1(3);
    EXPECT_EQ(monster.GetInstance(), nullptr);
    EXPECT_EQ(monster.QueryA(), -1);
    EXPECT_EQ(monster.QueryB(), -1);
    EXPECT_EQ(monster.GetExtra(), 0);

    monster.Init(&factory);
    monster.Create(9, 5);  // a kind the factory does not define
    EXPECT_EQ(monster.GetInstance(), nullptr);
    EXPECT_EQ(monster.QueryA(), -1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(RoomMonsterTest, CreateReplacesTheMonsterAndForwardsToIt) {
    monster.Init(&factory);
    monster.Create(1, 5);
    ASSERT_NE(monster.GetInstance(), nullptr);
    EXPECT_EQ(monster.QueryA(), 5);
    EXPECT_EQ(monster.QueryB(), -5);
    EXPECT_EQ(monster.GetExtra(), 70);
    monster.Forward1(11);
    monster.Forward2(12);
    monster.Create(2, 6);  // the old one goes first
    EXPECT_EQ(monster.QueryA(), 6);
    EXPECT_EQ(monster.GetExtra(), 80);
    monster.Create(9, 7);  // no definition: the monster stays
    EXPECT_EQ(monster.QueryA(), 6);
    // No "gone" line for ghost(6): the failed Create(9, 7) did not destroy it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"slime(5) one 11", "slime(5) two 12", "slime(5) gone"}));
}

TEST_F(RoomMonsterTest, RoomMonstersNeedSeatedPlayers) {
    monster.Init(&factory);
    room.currentSongId = 16777300;
    monster.CreateForRoom(1);  // no one seated: the definition is not asked
    EXPECT_EQ(monster.GetInstance(), nullptr);
    EXPECT_TRUE(log.lines.empty());

    CPlayerInfo a, b, watcher;
    // Seats 0 and 4 count as players and seat 7 does not, so the definition is told 2.
    room.seatPlayers[0] = &a;
    room.seatPlayers[4] = &b;
    room.seatPlayers[7] = &watcher;  // spectators do not count
    monster.Create(2, 1);
    monster.CreateForRoom(2);  // the definition makes none: the current monster stays
    EXPECT_EQ(monster.QueryA(), 1);
    // Slime agrees, so its monster replaces the ghost and answers with the room's song and the two
    // players.
    monster.CreateForRoom(1);
    EXPECT_EQ(monster.QueryA(), 16777300);
    EXPECT_EQ(monster.QueryB(), 2);
    // Still ghost's 80 and not slime's 70, although the monster is now slime's.
    EXPECT_EQ(monster.GetExtra(), 80);  // only Create keeps an extra value
    // Slime is asked before the ghost goes. The old monster may be dropped only once the new one
    // exists, or a refusal would leave the room without one. Create works the other way round.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ghost for song 16777300 and 2", "slime for song 16777300 and 2",
                                                   "ghost(1) gone"}));
    monster.Forward1(4);  // reaches the new one
    EXPECT_EQ(log.lines.back(), "slime[room] one 4");
}

}  // namespace
