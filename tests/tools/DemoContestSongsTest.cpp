// The contest's five songs of the demo folder: songs of their own for rounds 1 to 4, each with a
// chart, music and routine under its own names, listed with the demo song.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DemoContestSongs.h"
#include "DemoDancers.h"
#include "DemoSong.h"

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
