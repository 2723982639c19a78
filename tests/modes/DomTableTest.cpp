/*
 * Checks how .dom files become flat rows of bytes, from single cells up to the step selection that
 * reads them. The first tests build files in memory and look at row layout, cell conversion and
 * the refusal of damaged input. The fixture tests then load by name from an archive, either into a
 * local table or into the two shared start-up tables. Those shared tables and the selected pack
 * outlive a test body, so the fixture has to release them after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "DemoArrowTables.h"
#include "DomWriter.h"
#include "QkStepFixture.h"
#include "data/RoomInfo.h"
#include "modes/DomTable.h"
#include "modes/QkSeqRecord.h"
#include "system/ByteFields.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"

namespace {

// Takes a byte offset within the row, not a column number, so callers must work out the layout
// themselves: with an index the first column starts at 4, without one at 0.
int32_t RowInt(const CDomTable& table, size_t row, uint32_t at) {
    return static_cast<int32_t>(LoadLe32(table.GetRow(row) + at));
}

std::string RowText(const CDomTable& table, size_t row, uint32_t at) {
    return bytes::GetText(table.GetRow(row) + at, CDomTable::STRING_SLOT);
}

const std::vector<DomColumn> kThreeColumns = {{"n", "int"}, {"s", "string"}, {"f", "float"}};

// A failed load is only recorded here and the test goes on, so callers that read rows should first
// assert the row count.
CDomTable& Parsed(CDomTable& table, const std::string& file, bool withIndex = true) {
    EXPECT_TRUE(table.LoadImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), withIndex));
    return table;
}

TEST(DomTable, RowsAreFlatRecordsInColumnOrder) {
    CDomTable table;
    // The three rows cover plain cells, empty cells, and cells that need trimming: blanks and a
    // sign before a number, a letter behind it, and a text longer than its slot.
    Parsed(table, WriteDomFile(kThreeColumns, {{"-12", "abc", "1.5"}, {"", "", ""}, {"  +7x", std::string(450, 'z'), "2e3"}}));
    ASSERT_EQ(table.GetRowCount(), 3u);
    EXPECT_EQ(table.GetColumnCount(), 3);
    // index, int, 400-byte text, float, and four zero bytes behind.
    EXPECT_EQ(table.GetRowSize(0), 416u);
    // The index is not in the file; the loader writes the row's own number there. The file's
    // columns follow at 4, 8 and 408, and the four zero bytes at 412 bring the row to 416.
    EXPECT_EQ(RowInt(table, 0, 0), 0);
    EXPECT_EQ(RowInt(table, 0, 4), -12);
    EXPECT_EQ(RowText(table, 0, 8), "abc");
    // The rest of the slot has to be zero as well, not just the byte that ends the text.
    for (uint32_t at = 8 + 3; at < 408; ++at) ASSERT_EQ(table.GetRow(0)[at], 0) << at;
    EXPECT_EQ(bytes::GetF32(table.GetRow(0) + 408), 1.5f);
    EXPECT_EQ(RowInt(table, 0, 412), 0);
    EXPECT_EQ(RowInt(table, 1, 0), 1);
    EXPECT_EQ(RowInt(table, 1, 4), 0);
    EXPECT_EQ(bytes::GetF32(table.GetRow(1) + 408), 0.0f);
    EXPECT_EQ(RowInt(table, 2, 4), 7);
    EXPECT_EQ(RowText(table, 2, 8), std::string(399, 'z'));  // cut so that the slot ends in zero
    EXPECT_EQ(bytes::GetF32(table.GetRow(2) + 408), 2000.0f);

    CDomTable plain;
    Parsed(plain, WriteDomFile(kThreeColumns, {{"5", "x", "0.25"}}), false);
    // Without the index everything moves forward by four bytes: int at 0, text at 4, float at 404,
    // zero bytes at 408, 412 in all.
    EXPECT_EQ(plain.GetRowSize(0), 412u);
    EXPECT_EQ(RowInt(plain, 0, 0), 5);
    EXPECT_EQ(bytes::GetF32(plain.GetRow(0) + 404), 0.25f);
}

TEST(DomTable, CellConversions) {
    struct IntCase {
        const char* text;
        int32_t value;
    };
    // Parsing skips leading blanks, takes one sign and stops at the first character that is not a
    // digit. Values too large wrap modulo 2^32 instead of being clamped: 4294967295 becomes -1,
    // 4294967296 becomes 0 and 2147483648 becomes INT32_MIN.
    for (const IntCase c : {IntCase{"-12", -12}, {"", 0}, {" \t42", 42}, {"+8", 8}, {"12abc", 12}, {"abc", 0},
                            {"4294967295", -1}, {"4294967296", 0}, {"-2147483648", INT32_MIN}, {"2147483648", INT32_MIN}}) {
        EXPECT_EQ(CDomTable::ParseInt(c.text), c.value) << c.text;
    }
    struct FloatCase {
        const char* text;
        float value;
    };
    // A comma is no decimal sign, so "1,5" stops after the 1. The expected values have exact
    // binary forms, which is why they can be compared without a tolerance.
    for (const FloatCase c : {FloatCase{"120", 120.0f}, {" 0.5", 0.5f}, {"+1.25", 1.25f}, {"-3.5e1", -35.0f},
                              {"7.5bpm", 7.5f}, {"", 0.0f}, {"x", 0.0f}, {"1,5", 1.0f}}) {
        EXPECT_EQ(CDomTable::ParseFloat(c.text), c.value) << c.text;
    }
}

TEST(DomTable, EnumColumnsTakeNoRoom) {
    CDomTable table;
    // Both type names begin with "enum". Their cells still stand in the file and have to be read
    // past, or "3" and "4" would land in the wrong columns.
    Parsed(table, WriteDomFile({{"kind", "enum_kind"}, {"n", "int"}, {"more", "enumeration"}, {"m", "int"}},
                               {{"dance", "3", "x", "4"}}));
    EXPECT_EQ(table.GetColumnCount(), 4);
    // Index, n, m and the four zero bytes make 16, though the column count still includes the two
    // enum columns.
    EXPECT_EQ(table.GetRowSize(0), 4u + 4 + 4 + 4);
    EXPECT_EQ(RowInt(table, 0, 4), 3);
    EXPECT_EQ(RowInt(table, 0, 8), 4);
}

TEST(DomTable, NarrowRowsArePaddedToTheCopiedSize) {
    CDomTable table;
    // Has to be set before the load, since rows get their size while they are built. Three columns
    // alone would give 416 bytes; the rest up to StepRow::SIZE is zero filled, so code that copies
    // a whole step row stays inside it.
    table.SetMinRowSize(StepRow::SIZE);
    Parsed(table, WriteDomFile(kThreeColumns, {{"1", "2", "3"}}));
    EXPECT_EQ(table.GetRowSize(0), StepRow::SIZE);
    for (uint32_t at = 416; at < StepRow::SIZE; ++at) ASSERT_EQ(table.GetRow(0)[at], 0) << at;
}

// Every damaged file is refused whole: no row of it is kept.
TEST(DomTable, DamagedFilesAreRefused) {
    const std::string good = WriteDomFile(kThreeColumns, {{"1", "abc", "2"}, {"3", "de", "4"}});
    // The header is 15 bytes long: the column count sits at byte 7, the row count at byte 11, and
    // the first column name starts at 15 with its two length bytes. The damage below writes to
    // these places.
    const size_t header = 5 + 2 + 4 + 4;
    const auto setU32 = [](std::string& file, size_t at, uint32_t v) {
        StoreLe32(reinterpret_cast<uint8_t*>(&file[at]), v);
    };
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"empty", [](std::string& f) { f.clear(); }},
        {"header cut", [&](std::string& f) { f.resize(header - 1); }},
        {"no column count", [&](std::string& f) { setU32(f, 7, 0); }},
        {"more columns than bytes", [&](std::string& f) { setU32(f, 7, 0x40000000u); }},
        {"column name past the end", [&](std::string& f) { f[header] = '\xFF', f[header + 1] = '\xFF'; }},
        {"more rows than bytes", [&](std::string& f) { setU32(f, 11, 1000); }},
        {"huge row count", [&](std::string& f) { setU32(f, 11, 0xFFFFFFFFu); }},
        {"last cell cut", [&](std::string& f) { f.resize(f.size() - 1); }},
        {"cell length past the end", [&](std::string& f) { f[f.size() - 3] = '\x40'; }},
        // Rows without columns take no bytes, so nothing in the file bounds their count.
        {"rows without columns", [&](std::string& f) { f = WriteDomFile({}, {}), setU32(f, 11, 70000); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so only one thing is wrong at a time. In the cell length
        // case the last cell is "4", two length bytes and one character, so size() - 3 is the
        // first length byte and 0x40 there claims far more than the one character left.
        std::string file = good;
        c.damage(file);
        CDomTable table;
        EXPECT_FALSE(table.LoadImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), true)) << c.what;
        EXPECT_EQ(table.GetRowCount(), 0u) << c.what;
    }
    // A table whose rows would be larger than any real one is refused before it is built.
    const std::vector<DomColumn> wide(200, DomColumn{"s", "string"});
    std::string file = WriteDomFile(wide, {});
    StoreLe32(reinterpret_cast<uint8_t*>(&file[11]), 2000);
    // An empty cell is just its two zero length bytes, so this supplies every cell the row count
    // promises. The file is therefore complete, and its refusal must come from the size of the
    // rows.
    file += std::string(size_t(2000) * 200 * 2, '\0');
    CDomTable table;
    EXPECT_FALSE(table.LoadImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), true));
}

class DomTableFiles : public ::testing::Test {
protected:
    // The tables are reached through a global lookup, and a later test expects to find none before
    // it loads its own.
    void TearDown() override {
        ReleaseDomTables();
        ResetPack();
    }
    // The archive's folder must be started before the log is created, because LogText() reads the
    // log file from that folder.
    void Start(const std::vector<FixtureEntry>& entries) {
        m_game = std::make_unique<ArchiveFixture>(entries);
        m_game->Start();
        m_log = std::make_unique<CRuntimeLog>();
    }
    std::string LogText() const { return m_game->ReadFile("DefaultLog.xml"); }

    std::unique_ptr<ArchiveFixture> m_game;
    // Declared after m_game so that it is destroyed first, while the folder it logs to still
    // exists.
    std::unique_ptr<CRuntimeLog> m_log;
};

TEST_F(DomTableFiles, NamesAndMissingFiles) {
    Start({{"steps.dom", WriteDomFile(kThreeColumns, {{"1", "a", "2"}})}});
    SelectPack("Datas.bin");
    CDomTable table;
    // Only names ending in .dom are accepted, in either case. A refused name leaves the table
    // untouched, so even the motion names are not built yet.
    EXPECT_FALSE(table.Load("steps.txt", true));
    EXPECT_FALSE(table.Load("steps", true));
    EXPECT_EQ(table.GetMotionNames(1).size(), 0u);
    EXPECT_TRUE(table.Load("STEPS.DOM", true));
    EXPECT_EQ(table.GetRowCount(), 1u);
    // A missing file counts as success and adds nothing; callers that need rows have to look at
    // the count, not at the result.
    EXPECT_TRUE(table.Load("missing.dom", true));
    EXPECT_EQ(table.GetRowCount(), 1u);
    // A second load appends.
    EXPECT_TRUE(table.Load("steps.dom", true));
    EXPECT_EQ(table.GetRowCount(), 2u);
    // Lists 1 to 4 hold 102 names each however often the table was loaded: three loads succeeded
    // here, and none of them added to the lists.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(table.GetMotionNames(n).size(), 102u);
    EXPECT_TRUE(table.GetMotionNames(5).empty());
    EXPECT_EQ(table.GetMotionNames(1)[0], "001_2_Game_001.mot");
    // The number in a name is one above its place in the list, so place 6 holds 007 and place 101
    // holds 102.
    EXPECT_EQ(table.GetMotionNames(1)[6], "001_2_Game_007.mot");
    EXPECT_EQ(table.GetMotionNames(3)[99], "003_2_Game_100.mot");
    EXPECT_EQ(table.GetMotionNames(4)[101], "004_2_Game_102.mot");
}

TEST_F(DomTableFiles, StartUpTablesWithoutFilesAreEmpty) {
    Start({});
    EXPECT_EQ(GetDomTable(1), nullptr);
    // Start-up succeeds without either file. Both tables then exist with no rows, which differs
    // from the null pointer given before loading, after release and for numbers other than 1 and
    // 2.
    EXPECT_TRUE(LoadDomTables());
    ASSERT_NE(GetDomTable(2), nullptr);
    EXPECT_EQ(GetDomTable(2)->GetRowCount(), 0u);
    EXPECT_EQ(GetDomTable(2)->GetMotionNames(2).size(), 102u);
    EXPECT_EQ(GetDomTable(1)->GetRowCount(), 0u);
    EXPECT_EQ(GetDomTable(0), nullptr);
    EXPECT_EQ(GetDomTable(3), nullptr);
    EXPECT_TRUE(MusicTableSongs().empty());
    ReleaseDomTables();
    EXPECT_EQ(GetDomTable(1), nullptr);
    EXPECT_EQ(GetDomTable(2), nullptr);
}

TEST_F(DomTableFiles, ADamagedStartUpTableIsLoggedAndEmpty) {
    std::string damaged = DemoStepInfoDom();
    // Half a file cuts into the rows. The load as a whole still reports success and the music
    // table keeps its row, so the log is the only place where the damage shows.
    damaged.resize(damaged.size() / 2);
    Start({{"music.dom", DemoMusicDom()}, {"Step_Info.dom", damaged}});
    EXPECT_TRUE(LoadDomTables());
    EXPECT_EQ(GetDomTable(1)->GetRowCount(), 1u);
    EXPECT_EQ(GetDomTable(2)->GetRowCount(), 0u);
    EXPECT_NE(LogText().find("Step_Info.dom is damaged"), std::string::npos);
}

// The demo's tables put every column where the consumers read it.
TEST_F(DomTableFiles, DemoTablesAtTheConsumersPlaces) {
    Start({{"music.dom", DemoMusicDom()}, {"Step_Info.dom", DemoStepInfoDom()}});
    ASSERT_TRUE(LoadDomTables());
    const CDomTable& music = *GetDomTable(1);
    ASSERT_EQ(music.GetRowCount(), 1u);
    // The columns have to add up to exactly the row size the consumers use; one column too many or
    // too few would show here.
    EXPECT_EQ(music.GetRowSize(0), MusicRow::SIZE);
    EXPECT_EQ(RowInt(music, 0, MusicRow::NUMBER), static_cast<int32_t>(DemoArrowSong::NUMBER));
    EXPECT_EQ(RowText(music, 0, MusicRow::NAME), DemoArrowSong::NAME);
    EXPECT_EQ(RowInt(music, 0, MusicRow::FIRST_BAR), DemoArrowSong::FIRST_BAR);
    EXPECT_EQ(bytes::GetF32(music.GetRow(0) + MusicRow::BPM), DemoArrowSong::BPM);
    EXPECT_EQ(bytes::GetF32(music.GetRow(0) + MusicRow::BAR_OFFSET), 0.0f);
    EXPECT_EQ(RowInt(music, 0, MusicRow::LAST_BAR), DemoArrowSong::LAST_BAR);

    const std::vector<CArrowSongEntry> songs = MusicTableSongs();
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].GetSongNumber(), DemoArrowSong::NUMBER);
    EXPECT_EQ(songs[0].GetTempo(), DemoArrowSong::BPM);

    // Steps of every length in both direction sets, with keys of their own set.
    const CDomTable& steps = *GetDomTable(2);
    // Counts steps by direction set and key count. Twelve places let lengths 1 to 11 be used as
    // indexes directly, and the assertions on length and directions below keep the index in range.
    int perSet[2][12] = {};
    for (size_t r = 0; r < steps.GetRowCount(); ++r) {
        ASSERT_EQ(steps.GetRowSize(r), StepRow::SIZE);
        EXPECT_EQ(RowInt(steps, r, StepRow::ID), static_cast<int32_t>(r));
        const int32_t length = RowInt(steps, r, StepRow::LENGTH);
        const int32_t directions = RowInt(steps, r, StepRow::DIRECTIONS);
        ASSERT_TRUE(length >= 1 && length <= 11);
        ASSERT_TRUE(directions == 4 || directions == 8);
        const std::string keys = RowText(steps, r, StepRow::KEYS);
        ASSERT_EQ(keys.size(), static_cast<size_t>(length));
        // Keys are digits laid out as on a number pad, so the set of eight leaves out 5, which is
        // no direction.
        for (char k : keys) EXPECT_NE(std::string(directions == 4 ? "2468" : "12346789").find(k), std::string::npos);
        EXPECT_FALSE(RowText(steps, r, StepRow::NAME1).empty());
        EXPECT_EQ(RowText(steps, r, StepRow::NAME2).substr(0, 3), "qk_");
        ++perSet[directions == 4 ? 0 : 1][length];
        // Reads the same row the way the game does. Getting the key text back proves that the
        // count and every key survived the conversion.
        QkSeqRecord record;
        record.Init();
        record.FromStep(steps.GetRow(r));
        EXPECT_EQ(record.ToDigits(), keys);
    }
    // One-key steps cannot fill the usual number per length, as there are only as many different
    // ones as directions.
    EXPECT_EQ(perSet[0][1], 4);  // four distinct one-key steps exist
    EXPECT_EQ(perSet[1][1], 8);
    for (int length = 2; length <= 11; ++length) EXPECT_EQ(perSet[0][length], DEMO_STEPS_PER_LENGTH) << length;
    for (int length = 2; length <= 11; ++length) EXPECT_EQ(perSet[1][length], DEMO_STEPS_PER_LENGTH) << length;
}

// A play selects from the start-up table with the room's song, sub-mode and game seed; a song
// the configuration does not list takes the default dance section.
TEST_F(DomTableFiles, StepSelectionOfTheRoom) {
    Start({{"music.dom", DemoMusicDom()}, {"Step_Info.dom", DemoStepInfoDom()}});
    ASSERT_TRUE(LoadDomTables());
    CServerConfig config;
    CRoomInfo room;
    room.qkSongId = static_cast<int32_t>(DemoArrowSong::NUMBER);
    room.qkSubMode = 3;
    room.SetGameSeed(424242);
    plat::CRandState fromRoom, given;
    // Only the random state is passed in. The selection finds the table, the configuration and the
    // room by itself, so config and room must be alive and filled in before this line.
    const CQkStepSelection selection(fromRoom);
    // The same choice with everything given by hand; the null song stands for one that is not
    // listed.
    const CQkStepSelection same(GetDomTable(2), nullptr, 3, 424242, given);
    EXPECT_EQ(selection.GetSectionStart(), 10);
    EXPECT_EQ(selection.GetSectionEnd(), 80);
    ASSERT_EQ(selection.GetSelectedSteps().size(), 1u + 2 + 3 + 4 + 5 + 4 * 12);
    EXPECT_EQ(QkIds(selection.GetSelectedSteps()), QkIds(same.GetSelectedSteps()));
    // Equal ids could still hide an extra random draw. Equal end states show that both took the
    // same path through the generator, so whatever draws next also agrees.
    EXPECT_EQ(fromRoom.GetState(), given.GetState());
}

}  // namespace
