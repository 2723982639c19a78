// The version-13 writer against both readers, the thirteen versions of the dance rule set and
// the nine of the arrow-sequence rule set, and the rebuilt records.
#include <gtest/gtest.h>

#include <filesystem>

#include "DemoSongReplay.h"
#include "GameFolder.h"
#include "ReplayBytes.h"
#include "ReplaySample.h"
#include "platform/net/Msg.h"
#include "platform/timer/Timer.h"
#include "replay/ReplayName.h"
#include "replay/ReplayReader.h"

namespace {

// The name is passed along because the dance rules choose parts of the layout by the date in it.
ReplayReadResult ReadBytes(const std::string& bytes, const std::string& name, ReplayRules rules, ReplayFileData& out) {
    return ReadReplayBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, rules, out);
}

// On different sizes the ASSERT leaves only this helper, which keeps the loop inside both lists;
// the calling test goes on.
void ExpectSameEvents(const std::vector<ReplayEvent>& a, const std::vector<ReplayEvent>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], b[k]) << "event " << k << " kind " << a[k].kind;
}

TEST(ReplayFileName, DateAndTimeNameTheFile) {
    GameFolder folder;
    ReplaySampleOptions o;
    // The six numbers are year, month, day, hour, minute and second, padded to two digits each:
    // 10, 3, 2, 9, 5, 3 give 100302090503.
    o.date[0] = 10, o.date[1] = 3, o.date[2] = 2, o.date[3] = 9, o.date[4] = 5, o.date[5] = 3;
    EXPECT_EQ(SampleReplayName(o), "100302090503.rec");
    o.date[0] = 9, o.date[1] = 12, o.date[2] = 31, o.date[3] = 23, o.date[4] = 59, o.date[5] = 5;
    EXPECT_EQ(SampleReplayName(o), "091231235905.rec");

    // A rewrite of the same record leaves no tail of what the file held before.
    o.events = 60;
    auto first = MakeSampleReplay(o);
    EXPECT_EQ(first->WriteFile(), 0);
    EXPECT_EQ(first->WrittenPath(), "record\\091231235905.rec");
    // Longer than the record, so any bytes that the rewrite failed to cut off would show in the
    // comparison.
    folder.WriteFile("record/091231235905.rec", std::string(20000, 'x'));
    // The record goes back to the path it wrote before; finding its own file there must not make
    // it take a new name.
    first->WriteFile();
    EXPECT_EQ(folder.ReadFile("record/091231235905.rec"), first->MakeFileBytes());

    // Another game recorded in the same second keeps the first file.
    o.events = 10;
    // Same date but other events. This record has not written the existing file, so it has to move
    // on to the suffix _2.
    auto second = MakeSampleReplay(o);
    second->WriteFile();
    EXPECT_EQ(second->WrittenPath(), "record\\091231235905_2.rec");
    EXPECT_EQ(folder.ReadFile("record/091231235905_2.rec"), second->MakeFileBytes());
    EXPECT_EQ(folder.ReadFile("record/091231235905.rec"), first->MakeFileBytes());
    ReplayFileData d;
    // The suffix stands behind the date digits, so the reader still takes the name.
    EXPECT_EQ(ReadReplayFile("091231235905_2.rec", ReplayRules::Dance, d), ReplayReadResult::Read);
}

// Pets, babies, the pet-mode byte, couple pairs and every event kind survive the dance reader.
TEST(ReplayFile, DanceRoundTripFieldByField) {
    // Mode 6 brings the pet-mode byte and mode 2 the couple pairs.
    for (uint8_t playMode : {6, 2}) {
        ReplaySampleOptions o;
        o.players = 6;
        o.songs = 3;
        o.events = 90;
        o.playMode = playMode;
        auto rec = MakeSampleReplay(o);
        ASSERT_EQ(rec->State(), CReplayRecord::ENDED);
        // Every kind, whatever its adder, is carried as recorded.
        rec->StartRecording();
        // Kind 7 ends a record and is left out. The rest get time 90000 + kind and seat kind % 6,
        // so kind 39 comes at 90039 for seat 3.
        for (int32_t kind = 1; kind <= 39; ++kind)
            if (kind != 7) rec->AddEvent(90000 + kind, kind % 6, kind, 1.5f, 2, 3, kind);
        const std::string bytes = rec->MakeFileBytes();

        ReplayFileData d;
        ASSERT_EQ(ReadBytes(bytes, SampleReplayName(o), ReplayRules::Dance, d), ReplayReadResult::Read) << d.failure;
        EXPECT_EQ(d.tag, "REPLAY000013");
        EXPECT_EQ(d.gameInfo.bytes, rec->GameInfo().bytes);
        EXPECT_EQ(d.segmentCount, 3);
        // The lists lie in one flat array with six seats to a segment: segment 1, seat 1 is entry
        // 7.
        for (int segment = 0; segment < REPLAY_SEGMENTS; ++segment)
            for (int seat = 0; seat < REPLAY_SEATS; ++seat)
                EXPECT_EQ(d.scoreLists[static_cast<size_t>(segment * 6 + seat)], rec->ScoreList(segment, seat));
        ExpectSameEvents(d.events, rec->Events());
        EXPECT_EQ(d.gamePet.petValueA, 1000122);
        EXPECT_EQ(d.gamePet.petByteB, 2);
        // The byte is in the file only for mode 6, where the writer puts 1; otherwise the field
        // keeps its 0.
        EXPECT_EQ(d.petModeByte, playMode == 6 ? 1 : 0);
        for (int seat = 0; seat < 6; ++seat) {
            ASSERT_NE(d.players[static_cast<size_t>(seat)], nullptr);
            // A default OldReplayShape describes the layout the version-13 writer makes, so the
            // whole player is compared.
            ExpectSameReplayPlayer(*rec->Player(seat), *d.players[static_cast<size_t>(seat)], OldReplayShape());
        }
        if (playMode == 2) {
            EXPECT_EQ(d.gameInfo.PairSeat(3), 3);
            EXPECT_EQ(d.gameInfo.PairByte(2), 255);
        }
        EXPECT_FALSE(d.requestMusicData);
    }
}

// The rebuilt record is made by feeding the events that were read through the record's adders
// again, so it can differ from the file where an adder does not take a field. The expected list
// starts from the recorded events and is adjusted for that.
TEST(ReplayFile, DanceRebuildAddsEveryEventAgain) {
    ReplaySampleOptions o;
    o.players = 3;
    o.events = 80;
    auto rec = MakeSampleReplay(o);
    ReplayFileData d;
    ASSERT_EQ(ReadBytes(rec->MakeFileBytes(), "100302090503.rec", ReplayRules::Dance, d), ReplayReadResult::Read);
    CReplayRecord rebuilt;
    RebuildDanceRecord(d, rebuilt);
    std::vector<ReplayEvent> expected = rec->Events();
    for (ReplayEvent& e : expected)
        if (e.kind == 22 || e.kind == 23) e.x = e.y = e.z = 0;  // the showtime events come back without a place
    ExpectSameEvents(rebuilt.Events(), expected);
    // Marks the record as one that came from a file and was not played live.
    EXPECT_EQ(rebuilt.FromFile(), 1);
    EXPECT_EQ(rebuilt.GameInfo().TimeOffset(), 1500u);
    EXPECT_STREQ(rebuilt.VersionText(), "REPLAY000013");
    EXPECT_EQ(rebuilt.State(), CReplayRecord::ENDED);
    EXPECT_EQ(rebuilt.PlayerCount(), 3);
    EXPECT_EQ(rebuilt.Pet().petValueA, 1000122);
    EXPECT_FLOAT_EQ(rebuilt.GameInfo().StartPosition(2, 0), -12.0f);
    EXPECT_STREQ(rebuilt.Player(1)->name, rec->Player(1)->name);
}

TEST(ReplayFile, ArrowSequenceRoundTripReadsToTheLastByte) {
    ReplaySampleOptions o;
    o.playKind = 1;
    o.players = 4;
    o.playMode = 6;  // the arrow-sequence mode keeps its sub-mode there: no pet-mode byte
    auto rec = MakeSampleReplay(o);
    // Three groups of which only the first is filled: empty groups must be written and read back
    // as well, or the group count would no longer match.
    QkStepLists lists(3);
    QkStepRecord step;
    step.time = 1700;
    step.values[21] = -5;
    lists[0] = {step, step, step};
    std::vector<QkStepRecord> extra = {step};
    const std::string bytes = rec->MakeFileBytes(&lists, &extra);

    ReplayFileData d;
    ASSERT_EQ(ReadBytes(bytes, "x.rec", ReplayRules::Qk, d), ReplayReadResult::Read) << d.failure;
    EXPECT_EQ(d.qkGroups, lists);
    EXPECT_EQ(d.qkSingles, extra);
    ExpectSameEvents(d.events, rec->Events());
    for (int seat = 0; seat < 4; ++seat)
        ExpectSameReplayPlayer(*rec->Player(seat), *d.players[static_cast<size_t>(seat)], OldReplayShape());
    // Lists not passed are written empty, and still read.
    ASSERT_EQ(ReadBytes(rec->MakeFileBytes(), "x.rec", ReplayRules::Qk, d), ReplayReadResult::Read) << d.failure;
    // d still held the three groups of the first read, so this also shows that a new read clears
    // them.
    EXPECT_TRUE(d.qkGroups.empty());
}

// One row per line of the dance version table and per date threshold.
TEST(ReplayFile, DanceReaderFollowsTheVersionTable) {
    struct Row {
        int version;
        const char* date;
        OldReplayShape shape;
    };
    // Takes the flags in the order of the table's columns. The pet-mode byte is missing here
    // because it depends on the play mode, which the loop sets.
    auto shape = [](int v, bool old, bool petAfter, bool wide, bool wide11, bool narrow, int items, bool pet,
                    bool flag, int slots, bool baby, bool v24, bool v25, bool b1617) {
        OldReplayShape s;
        s.version = v, s.oldGameInfo = old, s.petAfterEvents = petAfter, s.wideFields = wide, s.wideByte11 = wide11;
        s.narrowWords = narrow, s.items = items, s.pet = pet, s.petFlag = flag, s.petSlots = slots, s.baby = baby;
        s.value24 = v24, s.value25 = v25, s.bytes16And17 = b1617;
        return s;
    };
    // Rows that share a version sit on either side of a date threshold. Version 7 changes its game
    // info and goes from 12 to 13 slots at 081219, and version 8 changes its game info at 081230.
    // Version 12 goes from 15 to 16 items at 121220, to 20 at 130130 and to 21 at 130425. Version
    // 13 has 21 items even with an early date, but such a date still gives it 12 slots.
    const Row rows[] = {
        {1, "100101", shape(1, true, false, true, true, true, 15, false, false, 13, false, false, false, false)},
        {2, "100101", shape(2, true, false, true, true, true, 15, false, false, 13, false, false, false, false)},
        {3, "100101", shape(3, true, false, true, true, true, 15, true, false, 13, false, false, false, false)},
        {4, "100101", shape(4, true, false, true, false, true, 15, true, false, 13, false, false, false, false)},
        {5, "100101", shape(5, true, false, true, false, false, 15, true, false, 13, false, true, true, false)},
        {6, "100101", shape(6, true, false, false, false, false, 15, true, false, 13, false, true, true, false)},
        {7, "081218", shape(7, true, false, false, false, false, 15, true, true, 12, false, true, true, true)},
        {7, "081219", shape(7, false, false, false, false, false, 15, true, true, 13, false, true, true, true)},
        {8, "081229", shape(8, true, false, false, false, false, 15, true, true, 13, false, true, true, true)},
        {8, "081230", shape(8, false, false, false, false, false, 15, true, true, 13, false, true, true, true)},
        {9, "090101", shape(9, false, true, false, false, false, 15, true, true, 13, false, true, true, true)},
        {10, "090101", shape(10, false, true, false, false, false, 15, true, true, 13, true, true, false, true)},
        {11, "090101", shape(11, false, true, false, false, false, 12, true, true, 13, true, true, true, true)},
        {12, "121219", shape(12, false, true, false, false, false, 15, true, true, 13, true, true, true, true)},
        {12, "121220", shape(12, false, true, false, false, false, 16, true, true, 13, true, true, true, true)},
        {12, "130129", shape(12, false, true, false, false, false, 16, true, true, 13, true, true, true, true)},
        {12, "130130", shape(12, false, true, false, false, false, 20, true, true, 13, true, true, true, true)},
        {12, "130424", shape(12, false, true, false, false, false, 20, true, true, 13, true, true, true, true)},
        {12, "130425", shape(12, false, true, false, false, false, 21, true, true, 13, true, true, true, true)},
        {13, "080101", shape(13, false, true, false, false, false, 21, true, true, 12, true, true, true, true)},
    };
    for (const Row& row : rows) {
        // Mode 6 adds the pet-mode byte to the file and mode 0 does not, so both layouts are read
        // for each row.
        for (uint8_t playMode : {0, 6}) {
            SCOPED_TRACE(std::string("version ") + std::to_string(row.version) + " date " + row.date + " mode " +
                         std::to_string(playMode));
            ReplayFileData c;
            // Three players and play kind 2, the kind that can ask for charts.
            FillReplayContent(c, 3, 2, playMode);
            OldReplayShape s = row.shape;
            s.petModeByte = playMode == 6;
            ReplayFileData d;
            // Only the first six digits, the date, differ between rows; the time is the same for
            // all.
            const std::string name = std::string(row.date) + "120000.rec";
            ASSERT_EQ(ReadBytes(BuildReplayBytes(s, c), name, ReplayRules::Dance, d), ReplayReadResult::Read)
                << d.failure;
            for (int seat = 0; seat < 3; ++seat)
                ExpectSameReplayPlayer(*c.players[static_cast<size_t>(seat)], *d.players[static_cast<size_t>(seat)], s);
            ReplayGameInfo info = c.gameInfo;
            // The old game info has no bytes 176 to 187, so these twelve come back as zeros
            // whatever the content held.
            if (s.oldGameInfo) std::fill(&info.bytes[176], &info.bytes[188], 0);
            // A version 1 file carries no time offset, which then reads as 0.
            if (row.version == 1) info.SetTimeOffset(0);
            EXPECT_EQ(d.gameInfo.bytes, info.bytes);
            // Entry 7 is segment 1, seat 1, so a reader that mixed up the two indexes or skipped a
            // list would fail here.
            EXPECT_EQ(d.scoreLists[7], c.scoreLists[7]);
            ASSERT_EQ(d.events.size(), c.events.size());
            // Version 1 events lack this field and get 255 in its place; later versions give back
            // the 2 from the content.
            EXPECT_EQ(d.events[0].c, row.version == 1 ? 255 : 2);
            // Files before version 9 have no game pet after the events, and the field keeps its
            // -1.
            EXPECT_EQ(d.gamePet.petValueA, s.petAfterEvents ? 1000123 : -1);
            // The 2 comes from the test content; the version-13 writer itself puts a 1 there.
            EXPECT_EQ(d.petModeByte, playMode == 6 ? 2 : 0);
            EXPECT_EQ(d.requestMusicData, row.version >= 8);  // play kind 2
        }
    }
}

TEST(ReplayFile, ArrowSequenceReaderFollowsItsVersionTable) {
    struct Row {
        int version;
        uint8_t playKind;
        bool qkData;
        OldReplayShape shape;
    };
    // Has no parameters for the old game info or the slot count, which do not vary in this table
    // and keep their defaults.
    auto shape = [](int v, bool petAfter, bool wide, int items, bool flag, bool baby, bool v25, bool b1617) {
        OldReplayShape s;
        s.version = v, s.petAfterEvents = petAfter, s.wideFields = wide, s.items = items, s.petFlag = flag;
        s.baby = baby, s.value25 = v25, s.bytes16And17 = b1617;
        return s;
    };
    // Play kind 1 has the arrow-sequence data in each version listed. Kind 2 has it in versions 8
    // and 13 but not in 5, and kind 0 does not have it in version 8. The item count still varies
    // by version, with 12 in version 11 and 21 in version 13, but not by date.
    const Row rows[] = {
        {5, 1, true, shape(5, false, true, 15, false, false, true, false)},
        {5, 2, false, shape(5, false, true, 15, false, false, true, false)},
        {6, 1, true, shape(6, false, false, 15, false, false, true, false)},
        {7, 1, true, shape(7, false, false, 15, true, false, true, true)},
        {8, 2, true, shape(8, false, false, 15, true, false, true, true)},
        {8, 0, false, shape(8, false, false, 15, true, false, true, true)},
        {9, 1, true, shape(9, true, false, 15, true, false, true, true)},
        {10, 1, true, shape(10, true, false, 15, true, true, false, true)},
        {11, 1, true, shape(11, true, false, 12, true, true, true, true)},
        {12, 1, true, shape(12, true, false, 15, true, true, true, true)},
        {13, 2, true, shape(13, true, false, 21, true, true, true, true)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("version " + std::to_string(row.version) + " kind " + std::to_string(row.playKind));
        ReplayFileData c;
        // Byte 42 holds the sub-mode here: 6 brings no pet-mode byte; byte 11 is not clamped.
        FillReplayContent(c, 2, row.playKind, 6);
        // Must come back as 7 in the version 13 row too, where the dance reader would turn it into
        // 0.
        c.players[1]->bodySize = 7;
        OldReplayShape s = row.shape;
        s.qkScoreData = row.qkData;
        ReplayFileData d;
        // A date in the name changes nothing.
        ASSERT_EQ(ReadBytes(BuildReplayBytes(s, c), "081218000000.rec", ReplayRules::Qk, d), ReplayReadResult::Read)
            << d.failure;
        for (int seat = 0; seat < 2; ++seat)
            ExpectSameReplayPlayer(*c.players[static_cast<size_t>(seat)], *d.players[static_cast<size_t>(seat)], s);
        // Without the data in the file the groups stay empty, even though the content c has some.
        EXPECT_EQ(d.qkGroups, row.qkData ? c.qkGroups : QkStepLists());
        EXPECT_EQ(d.qkGroups.size(), row.qkData ? 2u : 0u);  // the second group is empty
        // The score lists belong to the dance layout, so this reader leaves all of them empty.
        for (const auto& list : d.scoreLists) EXPECT_TRUE(list.empty());
        // No bytes are blanked for older versions here, unlike in the dance reader.
        EXPECT_EQ(d.gameInfo.bytes, c.gameInfo.bytes);
        EXPECT_EQ(d.gamePet.petValueA, -1);  // read and dropped
    }
    // Tags the arrow-sequence reader does not take.
    ReplayFileData c, d;
    FillReplayContent(c, 1, 1, 0);
    OldReplayShape old;
    // Version 4 is known to the dance rules, but the arrow-sequence rules begin at 5.
    old.version = 4;
    EXPECT_EQ(ReadBytes(BuildReplayBytes(old, c), "a.rec", ReplayRules::Qk, d), ReplayReadResult::UnknownTag);
    // One above the newest version, so the dance rules refuse it as well.
    old.version = 14;
    EXPECT_EQ(ReadBytes(BuildReplayBytes(old, c), "a.rec", ReplayRules::Dance, d), ReplayReadResult::UnknownTag);
}

TEST(ReplayFile, ProfileByteElevenIsClampedOnlyInVersionThirteen) {
    for (int version : {12, 13}) {
        ReplayFileData c, d;
        FillReplayContent(c, 1, 0, 0);
        c.players[0]->bodySize = 7;
        OldReplayShape s;
        s.version = version;
        // With the date 130425 a version 12 file has 21 items, just like version 13, so the two
        // files differ in their version alone and the clamp cannot come from the date.
        ASSERT_EQ(ReadBytes(BuildReplayBytes(s, c), "130425000000.rec", ReplayRules::Dance, d), ReplayReadResult::Read);
        // 7 is out of range for version 13 and becomes 0; version 12 passes it on unchanged.
        EXPECT_EQ(d.players[0]->bodySize, version == 13 ? 0 : 7);
    }
}

TEST(ReplayFile, ArrowSequenceRebuildUsesTheAddersOfItsVersion) {
    // b and value are what the rebuilt event must hold, and they show which adder was used. Kind
    // 32 comes back with b 1 and no value in version 13, but with b 0 and value 70 in version 5.
    // Kind 36 loses its value in version 6 and keeps it in version 7. Kind 27 is not added at all
    // in version 13.
    struct Row {
        int version;
        int32_t kind;
        bool added;
        uint8_t b;
        int32_t value;
    };
    // b = 7 and value = 70 in the file.
    const Row rows[] = {
        {13, 27, false, 0, 0}, {13, 32, true, 1, 0}, {5, 32, true, 0, 70}, {6, 36, true, 0, 0},
        {7, 36, true, 0, 70},  {5, 35, true, 0, 70}, {13, 35, true, 0, 0},  {13, 28, true, 7, 0},
    };
    for (const Row& row : rows) {
        ReplayFileData d;
        d.tag = "REPLAY0000" + std::to_string(row.version);
        d.version = row.version;
        d.gameInfo.SetTimeOffset(900);
        ReplayEvent e;
        e.kind = row.kind;
        e.seat = 2;
        e.b = 7;
        e.value = 70;
        e.time = 1234;
        ReplayEvent end;
        // Kind 7 ends the record and belongs to no seat, hence 255.
        end.kind = 7;
        end.seat = 255;
        // A copy of the event with another kind, placed behind the end event, where the rebuild
        // must no longer take it.
        ReplayEvent late = e;
        late.kind = 6;
        d.events = {e, end, late};
        CReplayRecord rec;
        RebuildQkRecord(d, rec);
        SCOPED_TRACE("version " + std::to_string(row.version) + " kind " + std::to_string(row.kind));
        // The end event itself is added, so 2 means the tested event and the end, and 1 means the
        // end alone.
        ASSERT_EQ(rec.Events().size(), row.added ? 2u : 1u);  // nothing after the end event
        EXPECT_EQ(rec.GameInfo().TimeOffset(), 900u);
        // A row whose event was not added has only the end event left, which must not be compared
        // with the row.
        if (!row.added) continue;
        EXPECT_EQ(rec.Events()[0].kind, row.kind);
        EXPECT_EQ(rec.Events()[0].b, row.b);
        EXPECT_EQ(rec.Events()[0].value, row.value);
    }
}

TEST(ReplayFile, ZantuReplayAsksForItsCharts) {
    ReplayFileData c, d;
    // Two players, play kind 2 and play mode 0: play kind 2 is what sets requestMusicData from
    // version 8 on.
    FillReplayContent(c, 2, 2, 0);
    OldReplayShape s;
    ASSERT_EQ(ReadBytes(BuildReplayBytes(s, c), "130425000000.rec", ReplayRules::Dance, d), ReplayReadResult::Read);
    ASSERT_TRUE(d.requestMusicData);
    plat::CMsg msg = MakeReplayMusicDataReq(d);
    EXPECT_EQ(msg.GetID(), 2069);
    uint8_t count = 0;
    uint32_t first = 0, second = 0;
    // The values must be taken in the order they were put in: a one-byte count, then a 32-bit
    // number for each chart.
    msg >> count >> first >> second;
    EXPECT_EQ(count, 2);
    // The request does not send the plain number: 0xFFFFFF is added to it, so 1001 goes out as
    // 16778216.
    EXPECT_EQ(first, 1001u + 0xFFFFFFu);
    EXPECT_EQ(second, 1002u + 0xFFFFFFu);
}

// The demo folder's two replays, read as the house screens start them: by the play kind.
TEST(ReplayFile, TheDemoReplaysReadByTheirPlayKind) {
    GameFolder folder;
    std::string error;
    ASSERT_TRUE(WriteDemoReplays(folder.Path(), &error)) << error;
    int dance = 0, qk = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "record")) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = folder.ReadFile("record/" + name);
        // The play kind is byte 144 of the game info, which starts at 12, so the file must be
        // longer than 157 bytes before that byte is read.
        ASSERT_GT(bytes.size(), 12u + 145u);
        // Looks at the raw byte because the rule set has to be known before the file can be read.
        const bool arrows = static_cast<uint8_t>(bytes[12 + 144]) == 1;
        ReplayFileData d;
        ASSERT_EQ(ReadReplayFile(name, arrows ? ReplayRules::Qk : ReplayRules::Dance, d), ReplayReadResult::Read)
            << name << ": " << d.failure;
        // The demo songs' own replays are short; the two samples are long.
        EXPECT_GT(d.events.size(), name == DEMO_SONG_REPLAY_NAME || name == DEMO_ARROW_REPLAY_NAME ? 10u : 100u) << name;
        // The house path plays a recording of play kind 1 in state 19, any other in state 18.
        EXPECT_EQ(ReplayStateOf(name), arrows ? 19 : 18) << name;
        (arrows ? qk : dance) += 1;
    }
    // Four files in all, two for each rule set. The loop would also pass on an empty folder, so
    // these counts are what catches a replay that was not written or has the wrong play kind.
    EXPECT_EQ(dance, 2);
    EXPECT_EQ(qk, 2);
}

}  // namespace
