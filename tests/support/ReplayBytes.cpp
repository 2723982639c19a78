/*
 * Turns replay content into the bytes of a chosen file shape, makes sample content, and checks a
 * player read back against the one written. The builder appends to one growing string: tag, game
 * info, segment count, scores, events, then a block per occupied seat, with the shape's flags
 * deciding which parts appear and how wide they are. Profile fields are reached through offset
 * tables, both when writing and when comparing. The comparison takes the same shape as the
 * builder, because it must know which fields the file could carry and which have to come back at
 * their defaults.
 */
#include "ReplayBytes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ReplaySample.h"
#include "replay/ReplayPlayerBlock.h"

namespace {

class ReplayByteOut {
public:
    void U8(uint32_t v) { Put(v, 1); }
    void U16(uint32_t v) { Put(v, 2); }
    void I32(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
    // Writes the low bytes first whatever the host's byte order, so 0x1234 at width 2 becomes 34
    // 12. Bits above the width are dropped, which is how one value serves both the narrow and the
    // wide layouts.
    void Put(uint32_t v, int width) {
        for (int k = 0; k < width; ++k) m_data.push_back(static_cast<char>(v >> (8 * k)));
    }
    void Text(const char* text, size_t width) {
        std::string field(width, '\0');
        // At most width - 1 characters are copied into a zeroed field, so the text always ends in
        // a zero. "abc" at width 17 is three letters and fourteen zeros.
        std::memcpy(field.data(), text, std::min(std::strlen(text), width - 1));
        m_data += field;
    }
    void Raw(const void* p, size_t n) { m_data.append(static_cast<const char*>(p), n); }
    std::string& Data() { return m_data; }

private:
    std::string m_data;
};

uint32_t RbFieldValue(const CPlayerInfo& p, const ReplayProfileField& f) {
    // The offsets count from the PlayerRecordFields part, so the pointer is converted to that base
    // before the offset is added.
    const uint8_t* at = reinterpret_cast<const uint8_t*>(static_cast<const PlayerRecordFields*>(&p)) + f.offset;
    uint32_t v = 0;
    // A field may be at most 4 bytes. A smaller one fills only the first bytes of the zeroed v,
    // which reads as its value on a little-endian host.
    std::memcpy(&v, at, f.size);
    return v;
}
const char* RbFieldText(const CPlayerInfo& p, const ReplayProfileField& f) {
    return reinterpret_cast<const char*>(static_cast<const PlayerRecordFields*>(&p)) + f.offset;
}

// Fields are numbered from 1 here and in the two helpers below, while the tables start at 0.
uint32_t RbByte(const CPlayerInfo& p, int n) { return RbFieldValue(p, REPLAY_PROFILE_BYTE_FIELDS[n - 1]); }
int32_t RbValue(const CPlayerInfo& p, int n) {
    return static_cast<int32_t>(RbFieldValue(p, REPLAY_PROFILE_VALUE_FIELDS[n - 1]));
}
uint32_t RbWord(const CPlayerInfo& p, int n) { return RbFieldValue(p, REPLAY_PROFILE_WORD_FIELDS[n - 1]); }

// Nothing marks where one field ends and the next begins, so the order and widths of these writes
// are the format itself: one changed width shifts everything after it.
void RbWriteBlock(ReplayByteOut& o, const CPlayerInfo& p, const OldReplayShape& s, uint8_t petModeByte) {
    o.Text(p.name, 17);
    o.U8(p.gender);
    for (int n = 1; n <= 5; ++n) o.U8(RbByte(p, n));
    o.U8(p.team);
    for (int n = 6; n <= 9; ++n) o.U8(RbByte(p, n));
    // Level 300 is 2C 01 in the narrow form and 2C 01 00 00 in the wide one.
    o.Put(p.level, s.wideFields ? 4 : 2);
    o.I32(p.experience);
    for (int n = 1; n <= 4; ++n) o.I32(RbValue(p, n));
    o.Put(RbByte(p, 10), s.wideFields ? 4 : 1);
    for (int n = 5; n <= 18; ++n) o.I32(RbValue(p, n));
    o.Text(RbFieldText(p, REPLAY_PROFILE_TEXT_FIELDS[0]), 260);
    o.Text(RbFieldText(p, REPLAY_PROFILE_TEXT_FIELDS[1]), 260);
    for (int k = 0; k < s.items; ++k) o.I32(p.wornItems[k]);
    if (s.pet) {
        const CPetInfo* pet = p.currentPet;
        // Without a pet, -1 takes the place of petValue and the pet's own fields are left out, so
        // block length differs between players.
        o.I32(pet ? p.petValue : -1);
        if (pet) {
            o.I32(pet->petValueA);
            o.Text(pet->petName, 13);
            if (s.petFlag) o.U8(pet->petByteB);
            for (int k = 0; k < s.petSlots; ++k) o.I32(pet->petStatsA[k]);
        }
    }
    // This byte comes from the file's content, not the player, so each block repeats the same one.
    if (s.petModeByte) o.U8(petModeByte);
    if (s.baby) {
        o.I32(p.petChild ? p.petChildId : -1);
        if (p.petChild) {
            o.I32(p.petChild->childId);
            o.Text(p.petChild->childName, 17);
            for (int32_t slot : p.petChild->childStatsA) o.I32(slot);
        }
    }
    o.I32(RbValue(p, 19));
    o.I32(RbValue(p, 20));
    o.Put(RbByte(p, 11), s.wideByte11 ? 4 : 1);
    o.I32(RbValue(p, 21));
    o.I32(RbValue(p, 22));
    o.Put(RbByte(p, 12), s.wideFields ? 4 : 1);
    o.I32(RbValue(p, 23));
    o.Put(RbByte(p, 13), s.wideFields ? 4 : 1);
    const size_t widths[] = {13, 13, 401, 7};
    // Text fields 0 and 1 went out earlier, so these four widths belong to fields 2 to 5.
    for (int k = 0; k < 4; ++k) o.Text(RbFieldText(p, REPLAY_PROFILE_TEXT_FIELDS[2 + k]), widths[k]);
    o.U8(RbByte(p, 14));
    o.U8(RbByte(p, 15));
    o.Put(RbWord(p, 1), s.narrowWords ? 1 : 2);
    o.Put(RbWord(p, 2), s.narrowWords ? 1 : 2);
    if (s.value24) o.I32(RbValue(p, 24));
    if (s.value25) o.I32(RbValue(p, 25));
    o.U16(RbWord(p, 3));
    o.I32(RbValue(p, 26));
    o.I32(RbValue(p, 27));
    if (s.bytes16And17) {
        o.U8(RbByte(p, 16));
        o.U8(RbByte(p, 17));
    }
}

void RbWriteQkList(ReplayByteOut& o, const std::vector<QkStepRecord>& list) {
    o.I32(static_cast<int32_t>(list.size()));
    for (const QkStepRecord& r : list) {
        uint8_t b[QkStepRecord::SIZE];
        // Store lays the record out in exactly SIZE bytes, so any padding in the struct stays out
        // of the file.
        r.Store(b);
        o.Raw(b, sizeof b);
    }
}

}  // namespace

std::string BuildReplayBytes(const OldReplayShape& s, const ReplayFileData& c) {
    ReplayByteOut o;
    char tag[16];
    std::snprintf(tag, sizeof tag, "REPLAY%06d", s.version);
    // Version 13 gives REPLAY000013: twelve characters, written without the terminating zero.
    o.Raw(tag, 12);
    if (s.oldGameInfo) {
        // The old layout lacks bytes 176 to 187, so everything from 188 on moves up by 12.
        o.Raw(c.gameInfo.bytes.data(), 176);
        o.Raw(c.gameInfo.bytes.data() + 188, ReplayGameInfo::SIZE - 188);
    } else {
        o.Raw(c.gameInfo.bytes.data(), ReplayGameInfo::SIZE);
    }
    o.I32(c.segmentCount);
    if (s.qkScoreData) {
        o.I32(static_cast<int32_t>(c.qkGroups.size()));
        // An empty group still writes its count of 0, which keeps the number of groups true.
        for (const auto& group : c.qkGroups) RbWriteQkList(o, group);
        RbWriteQkList(o, c.qkSingles);
    } else {
        for (int segment = 0; segment < c.segmentCount; ++segment)
            for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
                // An empty seat writes nothing, not even a zero count; that is why each list is
                // preceded by its seat number.
                if (!c.players[static_cast<size_t>(seat)]) continue;
                const auto& list = c.scoreLists[static_cast<size_t>(segment * REPLAY_SEATS + seat)];
                o.I32(seat);
                o.I32(static_cast<int32_t>(list.size()));
                for (const ScoreRecord& r : list) {
                    uint8_t b[ScoreRecord::SIZE];
                    r.Store(b);
                    o.Raw(b, sizeof b);
                }
            }
    }
    o.I32(static_cast<int32_t>(c.events.size()));
    for (const ReplayEvent& e : c.events) {
        uint8_t b[ReplayEvent::SIZE];
        e.Store(b);
        o.Raw(b, sizeof b);
    }
    if (s.petAfterEvents) {
        o.I32(c.gamePet.petValueA);
        o.U8(c.gamePet.petByteB);
    }
    for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
        const CPlayerInfo* p = c.players[static_cast<size_t>(seat)].get();
        if (!p) continue;
        o.I32(seat);
        RbWriteBlock(o, *p, s, c.petModeByte);
    }
    return o.Data();
}

void FillReplayContent(ReplayFileData& c, int players, uint8_t playKind, uint8_t playMode) {
    c.gameInfo = ReplayGameInfo();
    c.gameInfo.SetU32(0, 188);
    c.gameInfo.SetI32(16, 7);
    // BuildReplayBytes writes no count ahead of the player blocks, so this number has to match the
    // seats filled below.
    c.gameInfo.SetI32(20, players);
    c.gameInfo.SetU8(42, playMode);
    std::memcpy(&c.gameInfo.bytes[44], "room", 5);
    c.gameInfo.SetI32(140, 500);
    c.gameInfo.SetU8(144, playKind);
    c.gameInfo.SetI32(192, 1001);
    c.gameInfo.SetI32(196, 1002);
    c.gameInfo.SetTimeOffset(1500);
    c.segmentCount = 2;
    for (int seat = 0; seat < players; ++seat) {
        c.players[static_cast<size_t>(seat)] =
            std::make_unique<CPlayerInfo>(MakeSampleReplayPlayer(seat, seat % 2 == 0, seat % 2 == 1));
        for (int segment = 0; segment < 2; ++segment) {
            ScoreRecord r;
            r.seat = static_cast<uint8_t>(seat);
            r.segment = segment;
            // Makes each list recognisable: seat 3 in segment 1 holds 31.
            r.stepValue = 10 * seat + segment;
            r.length = 0.5f;
            c.scoreLists[static_cast<size_t>(segment * REPLAY_SEATS + seat)] = {r, r};
        }
    }
    QkStepRecord step;
    step.time = 1600;
    step.keys[3] = 4;
    step.close3 = 9;
    c.qkGroups = {{step, step, step}, {}};
    c.qkSingles = {step};
    const int32_t kinds[] = {8, 9, 2, 5, 6, 13, 22, 24, 25, 28, 32, 4, 7};
    uint32_t t = 1000;
    for (int32_t kind : kinds) {
        ReplayEvent e;
        // With four players, kind 9 goes to seat 1 and kind 6 to seat 2, while kinds 4 and 7 get
        // 255, which is no player's seat. The remainder needs at least one player.
        e.seat = static_cast<uint8_t>(kind == 4 || kind == 7 ? 255 : kind % players);
        e.kind = kind;
        // The step is added before the value is used, so the thirteen events run from 1250 to 4250
        // in rising order.
        e.time = t += 250;
        e.x = ReplayEvent::Bits(12.5f);
        e.value = kind * 10;
        e.a = 1;
        e.b = 7;
        e.c = 2;
        e.value2 = -kind;
        c.events.push_back(e);
    }
    c.gamePet.petValueA = 1000123;
    c.gamePet.petByteB = 1;
    c.petModeByte = 2;
}

void ExpectSameReplayPlayer(const CPlayerInfo& w, const CPlayerInfo& r, const OldReplayShape& s) {
    EXPECT_STREQ(w.name, r.name);
    EXPECT_EQ(w.gender, r.gender);
    EXPECT_EQ(w.team, r.team);
    EXPECT_EQ(w.level, r.level);
    EXPECT_EQ(w.experience, r.experience);
    for (int n = 1; n <= REPLAY_PROFILE_BYTES; ++n) {
        // A byte the shape leaves out must equal that of a freshly constructed record, not the one
        // written.
        const bool present = n < 16 || s.bytes16And17;
        EXPECT_EQ(present ? RbByte(w, n) : RbByte(CPlayerInfo(), n), RbByte(r, n)) << "profile byte " << n;
    }
    for (int n = 1; n <= REPLAY_PROFILE_VALUES; ++n) {
        const bool present = (n != 24 || s.value24) && (n != 25 || s.value25);
        EXPECT_EQ(present ? RbValue(w, n) : RbValue(CPlayerInfo(), n), RbValue(r, n)) << "profile value " << n;
    }
    // Full equality is expected even with narrowWords, so words 1 and 2 of the written player must
    // fit in a byte: 300 would be stored as 44 and fail.
    for (int n = 1; n <= REPLAY_PROFILE_WORDS; ++n) EXPECT_EQ(RbWord(w, n), RbWord(r, n)) << "profile word " << n;
    for (const ReplayProfileField& f : REPLAY_PROFILE_TEXT_FIELDS) EXPECT_STREQ(RbFieldText(w, f), RbFieldText(r, f));
    // With 21 items, slots 0 to 20 must match, and any from 21 on must hold EMPTY_ID.
    for (int k = 0; k < PlayerRecordFields::PART_SLOTS; ++k)
        EXPECT_EQ(k < s.items ? w.wornItems[k] : CPlayerInfo::EMPTY_ID, r.wornItems[k]) << "item " << k;
    if (s.pet && w.currentPet) {
        EXPECT_EQ(w.petValue, r.petValue);
        // A missing pet ends this function here, before the pointer is used below; the calling
        // test carries on.
        ASSERT_NE(r.currentPet, nullptr);
        EXPECT_EQ(w.currentPet->petValueA, r.currentPet->petValueA);
        EXPECT_STREQ(w.currentPet->petName, r.currentPet->petName);
        EXPECT_EQ(s.petFlag ? w.currentPet->petByteB : CPetInfo().petByteB, r.currentPet->petByteB);
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(k < s.petSlots ? w.currentPet->petStatsA[k] : CPlayerInfo::EMPTY_ID, r.currentPet->petStatsA[k]);
    } else {
        // Reached when the shape has no pets or the written player had none; either way the reader
        // must not make one.
        EXPECT_EQ(r.currentPet, nullptr);
    }
    if (s.baby && w.petChild) {
        EXPECT_EQ(w.petChildId, r.petChildId);
        ASSERT_NE(r.petChild, nullptr);
        EXPECT_EQ(w.petChild->childId, r.petChild->childId);
        EXPECT_STREQ(w.petChild->childName, r.petChild->childName);
        for (int k = 0; k < 13; ++k) EXPECT_EQ(w.petChild->childStatsA[k], r.petChild->childStatsA[k]);
    } else {
        EXPECT_EQ(r.petChild, nullptr);
    }
}
