// The contest's five songs of the demo folder: songs of their own for rounds 1 to 4, each with a
// chart, music and routine under its own names, listed with the demo song.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "DemoContestSongs.h"
#include "DemoDancers.h"
#include "DemoSession.h"
#include "DemoSong.h"
#include "DemoWorld.h"
#include "system/ServerConfig.h"

TEST(DemoContestSongs, EveryRoundHasItsOwnSongChartMusicAndRoutine) {
    EXPECT_EQ(DemoContestSongNumber(0), DEMO_SONG_NUMBER);
    EXPECT_EQ(DemoContestSongWireId(0), DEMO_SONG_WIRE_ID);
    EXPECT_EQ(DemoContestJudgements(0), DemoSongJudgements());
    EXPECT_EQ(DemoContestSegments(0), uint32_t(DEMO_DANCE_SEGMENTS));
    std::set<uint32_t> numbers;
    std::set<std::string> records;
    for (int r = 0; r < DEMO_CONTEST_ROUNDS; ++r) {
        SCOPED_TRACE(r);
        numbers.insert(DemoContestSongNumber(r));
        const NoteInfo& info = DemoContestChartInfo(r);
        records.insert(std::string(info.bytes.begin(), info.bytes.end()));
        EXPECT_GT(DemoContestJudgements(r), 10u);
        // Enough segments for the reports before the closing two.
        EXPECT_GE(DemoContestSegments(r), 8u);
    }
    EXPECT_EQ(numbers.size(), size_t{DEMO_CONTEST_ROUNDS});
    EXPECT_EQ(records.size(), size_t{DEMO_CONTEST_ROUNDS});
    EXPECT_EQ(DemoContestSongNumber(DEMO_CONTEST_ROUNDS), 0u);

    // The list entries name files that are made: chart, music and routine of each song.
    std::set<std::string> files;
    for (const auto& list : {DemoContestSongFiles(), DemoContestRoutineFiles()})
        for (const auto& [name, bytes] : list) {
            EXPECT_FALSE(bytes.empty()) << name;
            files.insert(name);
        }
    const std::vector<CSongEntry> entries = DemoContestSongEntries();
    ASSERT_EQ(entries.size(), size_t{DEMO_CONTEST_ROUNDS - 1});
    for (int r = 1; r < DEMO_CONTEST_ROUNDS; ++r) {
        const CSongEntry& song = entries[size_t(r - 1)];
        SCOPED_TRACE(song.GetChartFile());
        EXPECT_EQ(song.GetMusicNumber(), DemoContestSongNumber(r));
        const std::string chart = song.GetChartFile();
        EXPECT_TRUE(files.count("Music\\" + chart.substr(0, chart.size() - 2) + "gn"));
        EXPECT_TRUE(files.count("music\\" + song.GetMusicFile()));
        EXPECT_TRUE(files.count("Dance\\" + song.GetRoutineFile()));
        EXPECT_GT(song.GetLength(0), 0u);
    }
}

// The contest's songs are in the catalogue of a server that runs a contest only, under a version
// of its own: a dance room of the plain server lists and draws the demo song alone.
TEST(DemoContestSongs, OnlyAContestServersCatalogueListsThem) {
    for (const bool contest : {false, true}) {
        SCOPED_TRACE(contest);
        const CDemoWorld world(3, contest);
        ServerConfigBody body;
        ASSERT_EQ(ReadServerConfigImage(world.serverConfig.data(), world.serverConfig.size(), ServerConfigKey(), body),
                  ServerConfigStatus::Ok);
        EXPECT_EQ(body.version, world.serverConfigVersion);
        std::vector<uint32_t> numbers;
        for (const ServerSongRecord& record : body.songRecords[SONG_MODE_DANCE]) numbers.push_back(record.musicNumber);
        std::vector<uint32_t> expected{DEMO_SONG_NUMBER};
        for (int r = 1; contest && r < DEMO_CONTEST_ROUNDS; ++r) expected.push_back(DemoContestSongNumber(r));
        EXPECT_EQ(numbers, expected);
    }
    EXPECT_NE(CDemoWorld(3, true).serverConfigVersion, CDemoWorld(3, false).serverConfigVersion);
}

namespace {
uint32_t g_contestSongNow = 5;
}

// A dance room that chose one of the songs starts with that chart's record (the client refuses a
// chart whose record differs) and takes the reports of that song's routine: its segments in
// order, then the two closing reports, which carry the routine's own segment count.
TEST(DemoContestSongs, ADanceRoomStartsAndScoresTheSongItChose) {
    for (int r = 0; r < DEMO_CONTEST_ROUNDS; ++r) {
        SCOPED_TRACE(r);
        const CDemoWorld world(3, true);
        CDemoAccounts accounts;
        std::string log;
        g_contestSongNow = 5;
        CDemoSession session(1, world, accounts, "pw", [] { return g_contestSongNow; },
                             [&](const std::string& line) { log += line + "\n"; });
        session.Handle(plat::CMsg(1000) << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0});
        session.Handle(plat::CMsg(1004) << uint16_t{0} << uint16_t{0});
        ASSERT_EQ(session.Handle(plat::CMsg(3002) << uint8_t{1} << std::string() << uint8_t{0}).size(), 1u);
        ASSERT_EQ(session.Handle(plat::CMsg(4000) << uint8_t{0} << uint32_t(DemoContestSongWireId(r)) << uint8_t{0} << uint32_t{0}).size(), 1u);

        std::vector<plat::CMsg> started = session.Handle(plat::CMsg(4010) << uint8_t{0} << uint8_t{0});
        ASSERT_EQ(started.size(), 1u);
        ASSERT_EQ(started[0].GetID(), 4011);
        int32_t result = 9;
        uint8_t noteKind = 9;
        started[0] >> result >> noteKind;
        const NoteInfo& chart = DemoContestChartInfo(r);
        for (int key = 0; key < 2; ++key) {
            std::vector<uint8_t> record(chart.bytes.size());
            ASSERT_EQ(started[0].GetRemaining(), (2 - size_t(key)) * record.size());
            started[0].ReadData(record.data(), record.size());
            EXPECT_TRUE(std::equal(record.begin(), record.end(), chart.bytes.begin())) << key;
        }

        plat::CMsg loaded(4027);
        ASSERT_FALSE(session.Handle(loaded).empty());
        g_contestSongNow += 200000;
        const uint32_t segments = DemoContestSegments(r);
        for (uint32_t s = 0; s < segments + 2; ++s) {
            plat::CMsg report(4014);
            report << std::min(s, segments) << uint32_t{0} << uint16_t{1} << uint16_t{0} << uint16_t{0}
                   << uint16_t{0} << int32_t{1} << int32_t{100} << int32_t{0};
            const std::vector<plat::CMsg> answer = session.Handle(report);
            ASSERT_FALSE(answer.empty()) << s << "\n" << log;
            EXPECT_EQ(answer[0].GetID(), 4015);
        }
        EXPECT_EQ(log.find("out of order"), std::string::npos) << log;
    }
}
