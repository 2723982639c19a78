// Damaged and hostile replay files: every one is refused whole, with its reason, by both rule
// sets; names from the settings stay inside "record\".
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "GameFolder.h"
#include "ReplaySample.h"
#include "replay/ReplayName.h"
#include "replay/ReplayReader.h"
#include "system/LittleEndian.h"
#include "system/RuntimeLog.h"

namespace {

// A whole file together with the places to damage. The offsets are valid for the undamaged bytes
// only, so a test changes a copy of them.
struct ReplayDamageCase {
    ReplayRules rules;
    std::string bytes;
    // Offsets of every count, seat and text of the file, found by walking it.
    std::vector<size_t> counts, seats, texts;
};

// The dance rules take part of the layout from the date at the front of the file name, so a fixed
// name is passed to keep the result independent of it.
ReplayReadResult ReadDamaged(const std::string& bytes, ReplayRules rules, ReplayFileData& out) {
    return ReadReplayBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "100302090503.rec", rules, out);
}

uint32_t At(const std::string& s, size_t at) { return LoadLe32(reinterpret_cast<const uint8_t*>(s.data()) + at); }

// Walks a version-13 file that the writer made.
ReplayDamageCase Walk(ReplayRules rules, const std::string& bytes) {
    // The order of the steps is the order of the file: p can only move on once the count it stands
    // on has been read. Nothing is checked against the end, so the bytes must be a whole file. The
    // game info starts at 12, after the tag "REPLAY000013".
    ReplayDamageCase c{rules, bytes, {}, {}, {}};
    const size_t info = 12;
    c.counts.push_back(info + 20);  // players
    c.texts.push_back(info + 44);   // room name
    size_t p = info + 376;
    const uint32_t segments = At(bytes, p);
    // Byte 144 of the game info is the play kind; 1 means that arrow-sequence lists stand where
    // the dance file has its score lists.
    const bool qk = static_cast<uint8_t>(bytes[info + 144]) == 1;
    // The arrow-sequence lists do not follow the segment count: there it only needs to be 0-5.
    if (!qk) c.counts.push_back(p);
    p += 4;
    if (qk) {
        const uint32_t groups = At(bytes, p);
        c.counts.push_back(p);
        p += 4;
        for (uint32_t g = 0; g <= groups; ++g) {  // the groups, then the single records
            c.counts.push_back(p);
            p += 4 + 136 * size_t{At(bytes, p)};
        }
    } else {
        // One list for each pair of segment and player: a seat, a count, then 56 bytes an entry.
        // The dance sample has 2 segments and 2 players, so 4 lists.
        for (uint32_t s = 0; s < segments * At(bytes, info + 20); ++s) {
            c.seats.push_back(p);
            c.counts.push_back(p + 4);
            p += 8 + 56 * size_t{At(bytes, p + 4)};
        }
    }
    // The event count, then 44 bytes an event and 5 more bytes before the first player block.
    c.counts.push_back(p);
    p += 4 + 44 * size_t{At(bytes, p)} + 5;
    c.seats.push_back(p);          // the first player block's seat
    c.texts.push_back(p + 4);      // its name
    c.texts.push_back(p + 4 + 107);  // its first profile text
    return c;
}

// One small file for each rule set. Size matters: the truncation test reads a file once for each
// of its lengths, so its cost grows with the square of the size.
std::vector<ReplayDamageCase> Corpus() {
    ReplaySampleOptions dance;
    dance.players = 2;
    dance.songs = 2;
    dance.events = 12;
    dance.stepsPerSong = 2;
    dance.playMode = 6;
    ReplaySampleOptions qk = dance;
    qk.playKind = 1;
    qk.playMode = 0;
    return {Walk(ReplayRules::Dance, MakeSampleReplayBytes(dance)), Walk(ReplayRules::Qk, MakeSampleReplayBytes(qk))};
}

// Takes any refusal, not only Damaged, because the kind of damage decides which result the reader
// gives.
void ExpectRefused(const ReplayDamageCase& c, const std::string& damaged, const std::string& what) {
    ReplayFileData d;
    const ReplayReadResult result = ReadDamaged(damaged, c.rules, d);
    EXPECT_NE(result, ReplayReadResult::Read) << what;
    // Nothing half-read is kept.
    EXPECT_TRUE(d.events.empty()) << what;
    EXPECT_EQ(d.players[0], nullptr) << what;
    EXPECT_FALSE(d.failure.empty()) << what;
}

// Without this the other tests could pass for the wrong reason, as a corpus the reader refuses
// whole would also be refused damaged. The count check shows that Walk found the lists: the dance
// file has players, segments, four lists and events, seven in all.
TEST(ReplayDamage, TheCorpusIsReadWhenWhole) {
    for (const ReplayDamageCase& c : Corpus()) {
        ReplayFileData d;
        ASSERT_EQ(ReadDamaged(c.bytes, c.rules, d), ReplayReadResult::Read) << d.failure;
        EXPECT_GE(c.counts.size(), 5u);
    }
}

TEST(ReplayDamage, EveryTruncationAndAnyTailIsRefused) {
    for (const ReplayDamageCase& c : Corpus()) {
        for (size_t n = 0; n < c.bytes.size(); ++n) {
            ReplayFileData d;
            // Even a length below 12, which cuts into the tag, counts as Damaged and not as
            // UnknownTag.
            ASSERT_EQ(ReadDamaged(c.bytes.substr(0, n), c.rules, d), ReplayReadResult::Damaged) << n;
            ASSERT_TRUE(d.events.empty());
        }
        // Appends a real NUL character: the reader must end exactly on the last byte of the file.
        ExpectRefused(c, c.bytes + '\0', "one byte more");
    }
}

TEST(ReplayDamage, HostileCountsSeatsAndTextsAreRefused) {
    for (const ReplayDamageCase& c : Corpus()) {
        auto damage = [&](size_t at, uint32_t value, const std::string& what) {
            // A field that already holds the value would leave the file whole, and it would
            // rightly be read.
            if (At(c.bytes, at) == value) return;
            std::string s = c.bytes;
            uint8_t b[4];
            StoreLe32(b, value);
            std::memcpy(s.data() + at, b, 4);
            ExpectRefused(c, s, what + " at " + std::to_string(at));
        };
        for (size_t at : c.counts)
            for (uint32_t value : {0u, 0xFFFFFFFFu, 0x7FFFFFFFu}) damage(at, value, "count " + std::to_string(value));
        // Offset 388 holds the segment count in both files; 5 is the highest allowed, so 6 is the
        // first to be refused.
        damage(12 + 376, 6, "segment count 6");
        damage(12 + 376, 0xFFFFFFFFu, "segment count -1");
        for (size_t at : c.seats) {
            damage(at, 9, "seat 9");
            damage(at, 0xFFFFFFFFu, "seat -1");
        }
        for (size_t at : c.texts) {
            std::string s = c.bytes;
            // The width of the field at this offset: 64 bytes for the room name, 17 for the
            // player's name, 260 for the profile text. Filling all of it leaves no NUL inside the
            // field.
            const size_t width = at == 12 + 44 ? 64 : at == c.texts[1] ? 17 : 260;
            std::memset(s.data() + at, 'A', width);
            ExpectRefused(c, s, "a text without NUL at " + std::to_string(at));
        }
        std::string tag = c.bytes;
        // Turns the last digit of "REPLAY000013" into a 4, a tag that neither rule set knows.
        tag[11] = '4';
        ReplayFileData d;
        EXPECT_EQ(ReadDamaged(tag, c.rules, d), ReplayReadResult::UnknownTag);
    }
}

TEST(ReplayDamage, PlaybackOfAnEventForNoSeatTouchesNoSeat) {
    ReplayFileData d;
    ReplaySampleOptions o;
    o.players = 1;
    o.events = 4;
    ASSERT_EQ(ReadDamaged(MakeSampleReplayBytes(o), ReplayRules::Dance, d), ReplayReadResult::Read);
    for (uint8_t seat : {6, 9, 200, 224, 239, 255}) {
        ReplayEvent e;
        // Gives kind 1 for seats 6, 9 and 255, and kind 3 for 200, 224 and 239.
        e.kind = 1 + seat % 3;
        e.seat = seat;
        e.time = 1;
        d.events.push_back(e);
    }
    CReplayRecord rec;
    RebuildDanceRecord(d, rec);
    rec.StartPlayback();
    rec.RewindPlayback(true);
    // The seat goes on just as the event holds it, so FinishPlayerEvents has to cope with seats
    // outside the table.
    for (ReplayEvent e; rec.PopEvent(e) == 1;) rec.FinishPlayerEvents(e.seat);
    for (int seat = 0; seat < REPLAY_SEATS; ++seat) EXPECT_EQ(rec.SeatStatus(seat), 1);
}

TEST(ReplayNames, OnlyBareFileNamesAreTaken) {
    struct Row {
        const char* name;
        bool safe;
    };
    // The two-byte rows pull in opposite directions: the 0x5C after 0xB5 is half of a character
    // and no backslash, while the slash after 0x81 cannot be a second byte in GBK and still
    // separates folders.
    const Row rows[] = {
        {"100302090503.rec", true}, {"我的录像.rec", true},      {"\xB5\x5C.rec", true},  // a GBK character ending in 0x5C
        {"", false},                {"..", false},              {".", false},            {"..\\config.dat", false},
        {"../x.rec", false},        {"a/b.rec", false},         {"a\\b.rec", false},     {"C:x.rec", false},
        {"x.rec.", false},          {".. ", false},             {"\x81/x", false},       {"a\tb", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsSafeReplayName(row.name), row.safe) << row.name;
        // The path function makes the same decision: a refused name gives an empty path.
        EXPECT_EQ(ReplayPath(row.name).empty(), !row.safe) << row.name;
    }
    EXPECT_EQ(ReplayPath("a.rec"), "record\\a.rec");
}

TEST(ReplayNames, RefusalsAreLoggedWithFileAndReason) {
    GameFolder folder;
    auto log = std::make_unique<CRuntimeLog>();
    log->MainWriter()->m_nLevel = 2;
    ReplaySampleOptions o;
    const std::string good = MakeSampleReplayBytes(o);
    folder.WriteFile("record/100302090503.rec", good);
    // 500 bytes go past the tag and the game info (12 + 376 = 388), so the data runs out further
    // on.
    folder.WriteFile("record/short.rec", good.substr(0, 500));
    // This file is whole and does exist, so its refusal below can only come from the name.
    folder.WriteFile("outside.rec", good);
    ReplayFileData d;
    EXPECT_EQ(ReadReplayFile("100302090503.rec", ReplayRules::Dance, d), ReplayReadResult::Read);
    EXPECT_EQ(ReadReplayFile("short.rec", ReplayRules::Dance, d), ReplayReadResult::Damaged);
    EXPECT_EQ(ReadReplayFile("missing.rec", ReplayRules::Qk, d), ReplayReadResult::NotOpened);
    EXPECT_EQ(ReadReplayFile("..\\outside.rec", ReplayRules::Dance, d), ReplayReadResult::NotOpened);
    // The first read filled d; the failed reads after it must have emptied it again.
    EXPECT_TRUE(d.events.empty());
    // The log is destroyed before its file is read, so that no entry is still waiting to be
    // written.
    log.reset();
    const std::string text = folder.ReadFile("DefaultLog.xml");
    EXPECT_NE(text.find("record\\short.rec"), std::string::npos) << text;
    EXPECT_NE(text.find("data ends early"), std::string::npos);
    EXPECT_NE(text.find("record\\missing.rec"), std::string::npos);
    EXPECT_NE(text.find("not a plain file name"), std::string::npos);
    // A replay that was read without trouble leaves no entry.
    EXPECT_EQ(text.find("100302090503.rec"), std::string::npos);
}

}  // namespace
