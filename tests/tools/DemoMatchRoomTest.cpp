// The demo server's contest room: the move from the hall to the contest channel, the room entry
// with its generated contestants two link checks later, the deadline, the start two link checks
// after the room's loading report, the match that follows, and the leave answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DemoContestSongs.h"
#include "DemoMatchRoom.h"
#include "DemoScenes.h"
#include "DemoSession.h"
#include "DemoSong.h"
#include "DemoWorld.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "data/RoomStartData.h"
#include "scene/Scene.h"
#include "dialog/result/ResultNotices.h"

namespace {

using plat::CMsg;

// The server clock of the sessions here; a test moves it on.
uint32_t g_demoMatchRoomNow = 7000;

class DemoMatchRoomSession : public ::testing::Test {
protected:
    DemoMatchRoomSession()
        : session(1, world, accounts, "pw", [] { return g_demoMatchRoomNow; }, [](const std::string&) {}) {
        g_demoMatchRoomNow = 7000;
        CMsg login(1000);
        login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        session.Handle(login);
        session.EnableContestRoom(true);
    }
    std::vector<CMsg> Ask(CMsg msg) { return session.Handle(msg); }
    // The messages of `ticks` link checks with the given id.
    std::vector<CMsg> TicksFor(int ticks, uint16_t id) {
        std::vector<CMsg> found;
        for (int i = 0; i < ticks; ++i)
            for (CMsg& msg : session.Tick())
                if (msg.GetID() == id) found.push_back(msg);
        return found;
    }

    CDemoWorld world{3};
    CDemoAccounts accounts;
    CDemoSession session;
};

TEST_F(DemoMatchRoomSession, TheHallLeadsIntoAContestRoomWhoseMatchTheServerStarts) {
    ASSERT_FALSE(Ask(CMsg(1004) << uint16_t{0} << uint16_t{0}).empty());
    CMsg move;
    for (const CMsg& answer : Ask(CMsg(2117)))
        if (answer.GetID() == 12024) move = answer;
    ASSERT_EQ(move.GetID(), 12024);
    uint16_t server = 0, channel = 0;
    move >> server >> channel;
    EXPECT_EQ(server, CDemoMatchRoom::kContestServer);
    std::vector<CMsg> entered = Ask(CMsg(1004) << server << channel);
    ASSERT_EQ(entered.size(), 1u);
    int32_t result = 99;
    entered[0] >> result;
    EXPECT_EQ(result, 0);
    // The room entry comes with the second link check, once.
    EXPECT_TRUE(TicksFor(1, 3003).empty());
    std::vector<CMsg> joined = TicksFor(3, 3003);
    ASSERT_EQ(joined.size(), 1u);
    joined[0] >> result;
    EXPECT_EQ(result, 0);
    // The deadline on the server clock.
    std::vector<CMsg> info = Ask(CMsg(2500));
    ASSERT_EQ(info.size(), 1u);
    uint32_t deadline = 0;
    info[0] >> deadline;
    EXPECT_EQ(deadline, 7000u + CDemoMatchRoom::kDeadlineMs);
    // No guests walk in: the contestants came with the entry.
    EXPECT_TRUE(Ask(CMsg(2048)).empty());
    EXPECT_TRUE(Ask(CMsg(4039)).empty());
    // Before the start the room's players come and go, one step a link check; the start follows
    // two link checks after the last step.
    const std::vector<uint16_t> watched = {3004, 3007, 3012, 3022, 3024, 4005, 4034};
    std::vector<std::vector<uint16_t>> steps;
    std::vector<CMsg> start;
    for (int i = 0; i < 10 && start.empty(); ++i) {
        std::vector<uint16_t> ids;
        for (CMsg& msg : session.Tick()) {
            if (msg.GetID() == CDemoMatchRoom::kMatchStartId) start.push_back(msg);
            if (std::find(watched.begin(), watched.end(), msg.GetID()) != watched.end()) ids.push_back(msg.GetID());
        }
        steps.push_back(ids);
    }
    const std::vector<std::vector<uint16_t>> expected = {
        {3004}, {4005, 3024, 4034}, {4034, 3022, 3012}, {4005}, {3007}, {}, {}};
    EXPECT_EQ(steps, expected);
    ASSERT_EQ(start.size(), 1u);
    start[0] >> result;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(start[0].GetRemaining(), 0u);
    // The player's team change is told back for the own seat; a friend request is answered.
    std::vector<CMsg> team = Ask(CMsg(4004) << uint32_t{2});
    ASSERT_EQ(team.size(), 1u);
    uint8_t seat = 9, value = 9;
    team[0] >> seat >> value;
    EXPECT_EQ(team[0].GetID(), 4005);
    EXPECT_EQ(seat, 0);
    EXPECT_EQ(value, 2);
    std::vector<CMsg> befriended = Ask(CMsg(2033) << CDemoMatchRoomEvents::LateName());
    ASSERT_EQ(befriended.size(), 1u);
    EXPECT_EQ(befriended[0].GetID(), 2034);
    // The match: the five rounds' music data in order, the round notice, four later starts, the
    // segment results of the player and the three contestants, and the channel exit.
    EXPECT_TRUE(Ask(CMsg(2503) << uint8_t{1}).empty());  // out of order
    std::vector<uint32_t> musics;
    for (uint8_t r = 0; r < 5; ++r) {
        std::vector<CMsg> data = Ask(CMsg(2503) << r);
        ASSERT_EQ(data.size(), 1u);
        ASSERT_EQ(data[0].GetID(), 2504);
        uint32_t code = 9, music = 0;
        uint8_t difficulty = 9;
        data[0] >> code >> music >> difficulty;
        EXPECT_EQ(code, 0u);
        // Each round its own song, sent with its chart's check record (for both key kinds).
        EXPECT_EQ(music, uint32_t(DemoContestSongWireId(r)));
        EXPECT_EQ(difficulty, r % 3);
        ASSERT_EQ(data[0].GetRemaining(), 2 * RoomStartData::NOTE_RECORD_BYTES);
        std::vector<uint8_t> record(RoomStartData::NOTE_RECORD_BYTES);
        data[0].ReadData(record.data(), record.size());
        const NoteInfo& chart = DemoContestChartInfo(r);
        EXPECT_TRUE(std::equal(record.begin(), record.end(), chart.bytes.begin())) << int(r);
        musics.push_back(music);
    }
    std::sort(musics.begin(), musics.end());
    EXPECT_EQ(std::unique(musics.begin(), musics.end()), musics.end());
    EXPECT_TRUE(Ask(CMsg(2503) << uint8_t{5}).empty());
    std::vector<CMsg> notice = Ask(CMsg(2511));
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].GetID(), 2506);
    EXPECT_EQ(notice[0].GetRemaining(), 6u * 6u);
    EXPECT_TRUE(Ask(CMsg(2511)).empty());
    std::vector<CMsg> first = Ask(CMsg(4027));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].GetID(), 4028);
    CMsg report(4014);
    report << uint32_t{0} << uint32_t{0x40000000} /* 2.0f */ << uint16_t{3} << uint16_t{0} << uint16_t{0} << uint16_t{0} << int32_t{3} << int32_t{1000}
           << int32_t{0};
    std::vector<CMsg> results = Ask(report);
    ASSERT_EQ(results.size(), 4u);
    for (uint8_t seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(results[seat].GetID(), 4015);
        uint8_t s = 9;
        results[seat] >> s;
        EXPECT_EQ(s, seat);
    }
    for (int round = 1; round < 5; ++round) {
        std::vector<CMsg> next = Ask(CMsg(4021));
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].GetID(), 4022);
        uint32_t at = 0;
        next[0] >> at;
        EXPECT_EQ(at, 7000u + CDemoMatchPlay::kRoundGapMs);
        // The round's last two segments both report its own routine's segment count.
        for (int end = 0; end < 2; ++end) {
            CMsg closing(4014);
            closing << DemoContestSegments(round) << uint32_t{0} << uint16_t{1} << uint16_t{0} << uint16_t{0}
                    << uint16_t{0} << int32_t{1} << int32_t{100} << int32_t{0};
            EXPECT_EQ(Ask(closing).size(), 4u) << round << " " << end;
        }
    }
    EXPECT_TRUE(Ask(CMsg(4021)).empty());  // the fifth song has no next
    // The result has a row for the player and each contestant, none for the empty seats.
    std::vector<CMsg> over = Ask(CMsg(4016) << uint8_t{0} << uint8_t{1});
    ASSERT_FALSE(over.empty());
    ASSERT_EQ(over[0].GetID(), 4018);
    uint32_t rows = 0;
    over[0] >> rows;
    EXPECT_EQ(rows, 4u);
    std::vector<CMsg> left = Ask(CMsg(3005));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].GetID(), 3006);
    std::vector<CMsg> exit = Ask(CMsg(1009));
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(exit[0].GetID(), 1010);
}

// The contest's match is danced on the room's scene, plain or with items: the demo folder must
// hold its model, or the match plays in the void.
TEST(DemoMatchRoomScene, TheContestRoomNamesAStageTheDemoFolderBuilds) {
    for (const bool items : {false, true}) {
        SCOPED_TRACE(items);
        CMsg joined = CDemoMatchRoom::JoinAnswer("eve", items);
        CPlayerMgr players;
        CRoomInfo room;
        joined.Clear();
        room.OnMessage(joined);
        std::string folder = ScenePackName(room.sceneId, false);
        ASSERT_GT(folder.size(), 10u);
        folder = folder.substr(6, folder.size() - 10) + "\\scene.msh";
        bool found = false;
        for (const auto& entry : DemoScenePackFiles()) found = found || entry.first == folder;
        EXPECT_TRUE(found) << "scene " << room.sceneId << " has no " << folder;
    }
}

// Started as an item contest, the room's entry names play mode 5, each round's music data brings
// its item table and the player's item use is relayed to the room.
TEST_F(DemoMatchRoomSession, TheItemContestSeatsThePlayerInAnItemBattle) {
    session.EnableItemContest(true);
    Ask(CMsg(1004) << uint16_t{0} << uint16_t{0});
    Ask(CMsg(2117));
    Ask(CMsg(1004) << CDemoMatchRoom::kContestServer << CDemoMatchRoom::kContestChannel);
    std::vector<CMsg> joined = TicksFor(3, 3003);
    ASSERT_EQ(joined.size(), 1u);
    const CMsg items = CDemoMatchRoom::JoinAnswer("eve", true);
    const CMsg plain = CDemoMatchRoom::JoinAnswer("eve", false);
    auto same = [](const CMsg& a, const CMsg& b) {
        return a.GetSize() == b.GetSize() && std::equal(a.GetBuff(), a.GetBuff() + a.GetSize(), b.GetBuff());
    };
    EXPECT_TRUE(same(joined[0], items));
    EXPECT_FALSE(same(items, plain));
    Ask(CMsg(4039));
    ASSERT_EQ(TicksFor(10, CDemoMatchRoom::kMatchStartId).size(), 1u);
    std::vector<CMsg> data = Ask(CMsg(2503) << uint8_t{0});
    ASSERT_EQ(data.size(), 1u);
    EXPECT_GT(data[0].GetRemaining() - 9u, 2 * RoomStartData::NOTE_RECORD_BYTES);
    std::vector<CMsg> relayed = Ask(CMsg(4048) << uint8_t{0} << uint8_t{1} << uint8_t{3} << uint8_t{0});
    ASSERT_FALSE(relayed.empty());
    EXPECT_EQ(relayed[0].GetID(), 4049);
}

// The contest rooms, plain, with items and the stage, stand on a stage whose pack the demo
// folder builds: as the client reads their entry, their scene's pack folder has files.
TEST(DemoMatchRoomScene, EveryContestRoomStandsOnTheDemoStage) {
    std::unique_ptr<CPlayerMgr> players;
    if (!CPlayerMgr::Instance()) players = std::make_unique<CPlayerMgr>();
    std::unique_ptr<CRoomInfo> room;
    if (!CRoomInfo::Instance()) room = std::make_unique<CRoomInfo>();
    CRoomInfo& r = *CRoomInfo::Instance();
    const std::vector<PackEntry> built = DemoScenePackFiles();
    struct Case {
        const char* what;
        CMsg join;
    };
    Case cases[] = {{"contest", CDemoMatchRoom::JoinAnswer("eve", false)},
                    {"item contest", CDemoMatchRoom::JoinAnswer("eve", true)},
                    {"stage contest", CDemoMatchRoom::StageJoinAnswer("eve")}};
    for (Case& c : cases) {
        r.Reset();
        r.inRoom = 1;
        r.sceneId = -1;
        c.join.Clear();
        r.OnMessage(c.join);
        const std::string pack = ScenePackName(r.sceneId, false);
        ASSERT_EQ(pack.rfind("Datas\\", 0), 0u) << c.what << ": scene " << r.sceneId;
        ASSERT_GT(pack.size(), 10u) << c.what;
        // "Datas\Scene\scnNNNN.bin" is built from the entries below "Scene\scnNNNN\".
        const std::string folder = pack.substr(6, pack.size() - 6 - 4) + "\\";
        EXPECT_TRUE(std::any_of(built.begin(), built.end(), [&](const PackEntry& e) { return e.first.rfind(folder, 0) == 0; }))
            << c.what << ": scene " << r.sceneId << " (" << folder << ") is not in the demo folder";
    }
    r.Reset();
}

// Started as a stage contest: the stage channel's room puts the computer opponent on seat 0 and
// the player on seat 1, starts with the round targets and plays two rounds; each round's end
// brings its result, the player's choice the next round a second later or the final ranking.
TEST_F(DemoMatchRoomSession, TheStageContestPlaysTwoRoundsAgainstTheOpponent) {
    session.EnableStageContest(true);
    Ask(CMsg(1004) << uint16_t{0} << uint16_t{0});
    // The player's own record, as the client takes it: online too briefly for the final
    // ranking to raise a play-time reminder over its table.
    std::vector<CMsg> info = Ask(CMsg(2000));
    ASSERT_FALSE(info.empty());
    std::unique_ptr<CPlayerMgr> made;
    if (!CPlayerMgr::Instance()) made = std::make_unique<CPlayerMgr>();
    CPlayerMgr& players = *CPlayerMgr::Instance();
    players.OnMessage(info.back());
    ASSERT_NE(players.GetOwnPlayer(), nullptr);
    EXPECT_EQ(ResultPlayTimeKind(players.GetOwnPlayer()->onlineMinutes / 15, 0), -1);
    CMsg move;
    for (const CMsg& answer : Ask(CMsg(2117)))
        if (answer.GetID() == 12024) move = answer;
    uint16_t server = 0, channel = 0;
    move >> server >> channel;
    EXPECT_EQ(server, CDemoMatchRoom::kStageServer);
    Ask(CMsg(1004) << server << channel);
    std::vector<CMsg> joined = TicksFor(3, 3003);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].GetSize(), CDemoMatchRoom::StageJoinAnswer("eve").GetSize());
    // The stage room's entry notices carry a step byte; no guests come.
    EXPECT_TRUE(Ask(CMsg(2048) << uint8_t{0}).empty());
    EXPECT_TRUE(Ask(CMsg(2048) << uint8_t{1}).empty());
    Ask(CMsg(4039));
    // No comings and goings: the start with the second link check, result 0 and three lists.
    std::vector<CMsg> start = TicksFor(2, CDemoMatchRoom::kMatchStartId);
    ASSERT_EQ(start.size(), 1u);
    int32_t result = 9;
    start[0] >> result;
    EXPECT_EQ(result, 0);
    for (uint32_t expected : CDemoMatchPlay::kStageTargets) {
        uint32_t target = 99;
        start[0] >> target;
        EXPECT_EQ(target, expected);
    }
    EXPECT_EQ(start[0].GetRemaining(), 10u * 4u);

    for (uint8_t r = 0; r < 5; ++r) ASSERT_EQ(Ask(CMsg(2503) << r).size(), 1u);
    std::vector<CMsg> loaded = Ask(CMsg(2511));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].GetID(), 2512);
    ASSERT_EQ(Ask(CMsg(4027)).size(), 1u);
    // The segment results name the player's seat 1 and the two contestants.
    CMsg report(4014);
    report << uint32_t{0} << uint32_t{0x40000000} << uint16_t{3} << uint16_t{0} << uint16_t{0} << uint16_t{0} << int32_t{3}
           << int32_t{1000} << int32_t{0};
    std::vector<uint8_t> seats;
    for (CMsg& answer : Ask(report)) {
        if (answer.GetID() != 4015) continue;
        uint8_t seat = 9;
        answer >> seat;
        seats.push_back(seat);
    }
    EXPECT_EQ(seats, (std::vector<uint8_t>{1, 2, 3}));

    // No round waits for a choice yet; the round's end brings its result with three rows, the
    // player's passed; the song end asks nothing more, a second end of the round is refused.
    EXPECT_TRUE(Ask(CMsg(4056) << uint8_t{1}).empty());
    std::vector<CMsg> first = Ask(CMsg(4021));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].GetID(), 4060);
    uint32_t rows = 0;
    first[0] >> rows;
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(first[0].GetRemaining(), rows * (1 + 6 * 4 + 1 + 4 + 1 + 1));
    bool ownPassed = false;
    for (uint32_t i = 0; i < rows; ++i) {
        uint8_t seat = 0, place = 0, task = 0, passed = 0;
        uint32_t values[7] = {};
        first[0] >> seat;
        for (int v = 0; v < 6; ++v) first[0] >> values[v];
        first[0] >> place >> values[6] >> task >> passed;
        if (seat == CDemoMatchPlay::kStagePlayerSeat) ownPassed = passed == 1;
    }
    EXPECT_TRUE(ownPassed);
    EXPECT_TRUE(Ask(CMsg(4016) << uint8_t{1} << uint8_t{0}).empty());
    EXPECT_TRUE(Ask(CMsg(4021)).empty());
    EXPECT_TRUE(Ask(CMsg(4056) << uint8_t{2}).empty());

    // Going on: the next start and who goes on a second later, seat 3 out.
    EXPECT_TRUE(Ask(CMsg(4056) << uint8_t{1}).empty());
    EXPECT_TRUE(TicksFor(1, 4022).empty());
    g_demoMatchRoomNow += CDemoMatchPlay::kStageGoOnMs;
    std::vector<CMsg> due = session.Tick();
    const auto found = [&](uint16_t id) {
        return std::find_if(due.begin(), due.end(), [&](const CMsg& m) { return m.GetID() == id; });
    };
    ASSERT_NE(found(4022), due.end());
    ASSERT_NE(found(4057), due.end());
    uint32_t at = 0;
    *found(4022) >> at;
    EXPECT_EQ(at, g_demoMatchRoomNow + CDemoMatchPlay::kRoundGapMs);
    uint8_t count = 0;
    CMsg& audience = *found(4057);
    audience >> count;
    ASSERT_EQ(audience.GetRemaining(), count * 2u);
    std::vector<std::pair<uint8_t, uint8_t>> goesOn(count);
    for (auto& [seat, on] : goesOn) audience >> seat >> on;
    EXPECT_EQ(goesOn, (std::vector<std::pair<uint8_t, uint8_t>>{{1, 1}, {2, 1}, {3, 0}}));

    // The second round's result leaves seat 3 out; any choice after it ends the demo's contest
    // with the ranking (three entries) and the prizes.
    std::vector<CMsg> second = Ask(CMsg(4021));
    ASSERT_EQ(second.size(), 1u);
    second[0] >> rows;
    EXPECT_EQ(rows, 2u);
    std::vector<CMsg> ranked = Ask(CMsg(4056) << uint8_t{1});
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].GetID(), 4063);
    EXPECT_EQ(ranked[1].GetID(), 2507);
    ranked[0] >> count;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ranked[0].GetRemaining(), count * (5u + 4u));
    EXPECT_TRUE(Ask(CMsg(4056) << uint8_t{0}).empty());
    EXPECT_TRUE(Ask(CMsg(4021)).empty());
    std::vector<CMsg> exit = Ask(CMsg(1009));
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(exit[0].GetID(), 1010);
}

// A slow client reports its entry (2048 step 0) only after its own five seconds: the stage's start
// waits for that report, not only for the loaded room, so it never overtakes the report.
TEST_F(DemoMatchRoomSession, TheStageStartsOnlyOnceThePlayerHasReportedItsEntry) {
    session.EnableStageContest(true);
    Ask(CMsg(1004) << uint16_t{0} << uint16_t{0});
    Ask(CMsg(2000));
    CMsg move;
    for (const CMsg& answer : Ask(CMsg(2117)))
        if (answer.GetID() == 12024) move = answer;
    uint16_t server = 0, channel = 0;
    move >> server >> channel;
    Ask(CMsg(1004) << server << channel);
    ASSERT_EQ(TicksFor(3, 3003).size(), 1u);
    Ask(CMsg(4039));
    EXPECT_TRUE(TicksFor(6, CDemoMatchRoom::kMatchStartId).empty());
    // The second notice (step 1) is not the entry.
    Ask(CMsg(2048) << uint8_t{1});
    EXPECT_TRUE(TicksFor(6, CDemoMatchRoom::kMatchStartId).empty());
    Ask(CMsg(2048) << uint8_t{0});
    EXPECT_TRUE(TicksFor(1, CDemoMatchRoom::kMatchStartId).empty());
    EXPECT_EQ(TicksFor(1, CDemoMatchRoom::kMatchStartId).size(), 1u);
}

TEST(DemoMatchStage, StoppingAfterTheFirstRoundRanksAtOnce) {
    CDemoMatchPlay play;
    play.SetStage(true);
    play.Begin();
    std::vector<CMsg> out;
    std::string problem;
    for (uint8_t r = 0; r < 5; ++r) ASSERT_TRUE(play.OnMusicDataRequest(r, out, problem)) << problem;
    ASSERT_TRUE(play.OnMatchLoaded(out, problem)) << problem;
    ASSERT_TRUE(play.OnRoundEnded(100, out, problem)) << problem;
    out.clear();
    ASSERT_TRUE(play.OnStageChoice(0, 100, out, problem)) << problem;
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(out[0].GetID(), 4063);
    // The player's entry: one round passed, rank byte 2.
    uint8_t count = 0;
    out[0] >> count;
    bool seen = false;
    for (uint8_t i = 0; i < count; ++i) {
        uint8_t seat = 0, passes = 0, rank = 0, up = 0, extra = 0;
        uint32_t experience = 0;
        out[0] >> seat >> passes >> rank >> up >> extra >> experience;
        if (seat != CDemoMatchPlay::kStagePlayerSeat) continue;
        seen = true;
        EXPECT_EQ(passes, 1);
        EXPECT_EQ(rank, 2);
    }
    EXPECT_TRUE(seen);
    // Nothing comes due after a stop, and the contest takes no further round.
    EXPECT_TRUE(play.Tick(100000).empty());
    EXPECT_FALSE(play.OnRoundEnded(200, out, problem));
}

TEST_F(DemoMatchRoomSession, WithoutTheFlagTheContestChannelIsClosed) {
    session.EnableContestRoom(false);
    std::vector<CMsg> entered = Ask(CMsg(1004) << CDemoMatchRoom::kContestServer << CDemoMatchRoom::kContestChannel);
    ASSERT_EQ(entered.size(), 1u);
    int32_t result = 0;
    entered[0] >> result;
    EXPECT_NE(result, 0);
}

}  // namespace
