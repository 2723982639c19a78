/*
 * Parses replay files under two rule sets and replays the result into a CReplayRecord.
 * ReadReplayFile loads the bytes and hands them to ReadReplayBytes, which runs ReplayReadBody:
 * tag, game info, score or step lists, events, an optional pet, then the player blocks. Helpers
 * report bad data by throwing CVogException, which ReadReplayBytes turns into a result code and a
 * reason. The rebuild functions take the finished ReplayFileData and choose an adder for each
 * event by its kind. For the Qk rules, ApplyQkReplayHeader has to run before RebuildQkRecord,
 * since only the former calls Begin.
 */
#include "replay/ReplayReader.h"

#include <cstring>

#include "platform/net/Msg.h"
#include "replay/ReplayName.h"
#include "replay/ReplayPlayerBlock.h"
#include "system/ByteReader.h"
#include "system/DiskFile.h"
#include "system/RuntimeLog.h"

namespace {

// Far above any recorded game; keeps a hostile file from making the reader allocate freely.
constexpr uint64_t kReplayMaxFileSize = 16u << 20;

// The reason travels in the exception and becomes the `failure` text in ReadReplayBytes, where the
// result is Damaged.
[[noreturn]] void ReplayRefuse(const char* reason) { throw CVogException(reason); }

int32_t ReplayI32(CByteReader& in) { return static_cast<int32_t>(in.U32()); }

// Seats index fixed arrays of REPLAY_SEATS entries, so the range is checked here, before a caller
// can use the value.
int ReplaySeat(CByteReader& in) {
    const int32_t seat = ReplayI32(in);
    if (seat < 0 || seat >= REPLAY_SEATS) ReplayRefuse("a seat outside 0-5");
    return seat;
}

void ReplayReadGameInfo(CByteReader& in, const ReplayFileRules& rules, ReplayGameInfo& info) {
    if (rules.gameInfoOld)
        info.SetFromOld(in.Take(ReplayGameInfo::OLD_SIZE));
    else
        std::memcpy(info.bytes.data(), in.Take(ReplayGameInfo::SIZE), ReplayGameInfo::SIZE);
    // The room name takes 64 bytes from offset 44 of the game info. The check runs after either
    // way of filling it, so a converted old game info is held to the same rule.
    if (std::memchr(&info.bytes[44], 0, 64) == nullptr) ReplayRefuse("a room name without its terminator");
    if (rules.zeroTimeOffset) info.SetTimeOffset(0);
}

// The 56-byte lists: kept by segment and seat, or read past.
void ReplayReadScoreLists(CByteReader& in, const ReplayGameInfo& info, int32_t segments, ReplayFileData* keep) {
    // Each segment holds one entry per player: a seat, a record count and the records. With `keep`
    // null the same path is walked and the same checks are made, but the records are skipped.
    const int32_t players = info.PlayerCount();
    if (players < 0) ReplayRefuse("a player count below 0");
    for (int32_t segment = 0; segment < segments; ++segment) {
        // The player count comes from the file, so the bytes for that many entries are asked for
        // before the loop starts; 8 is the seat and count of an entry without records.
        in.Need(static_cast<uint32_t>(players), 8);
        for (int32_t k = 0; k < players; ++k) {
            const int seat = ReplaySeat(in);
            const uint32_t n = ReadCount(in, ScoreRecord::SIZE);
            if (!keep) {
                // Multiplied in 64 bits, because a 32-bit product of count and record size could
                // wrap to a small skip.
                in.Skip(uint64_t{n} * ScoreRecord::SIZE);
                continue;
            }
            // Segment 2, seat 3 lands at index 2 x 6 + 3 = 15. The caller has limited the segment
            // count, which keeps the index inside the array. A seat that appears twice in a
            // segment gets its records appended to the same list.
            auto& list = keep->scoreLists[static_cast<size_t>(segment * REPLAY_SEATS + seat)];
            list.reserve(list.size() + n);
            for (uint32_t r = 0; r < n; ++r) {
                ScoreRecord record;
                record.Load(in.Take(ScoreRecord::SIZE));
                list.push_back(record);
            }
        }
    }
}

void ReplayReadQkList(CByteReader& in, std::vector<QkStepRecord>& list) {
    const uint32_t n = ReadCount(in, QkStepRecord::SIZE);
    list.resize(n);
    for (QkStepRecord& record : list) record.Load(in.Take(QkStepRecord::SIZE));
}

void ReplayReadBody(CByteReader& in, std::string_view name, ReplayRules ruleSet, ReplayFileData& d) {
    // The length is given explicitly because the 12 tag bytes have no terminator in the file.
    d.tag.assign(reinterpret_cast<const char*>(in.Take(12)), 12);
    d.version = ReplayTagVersion(d.tag);
    const int32_t date = ReplayNameDate(name);
    ReplayFileRules rules;
    // The game info's size does not depend on its own bytes: read it by the version first.
    const bool known = ruleSet == ReplayRules::Dance ? DanceReplayRules(d.version, date, 0, 0, rules)
                                                     : QkReplayRules(d.version, 0, rules);
    // Returns instead of throwing, so that the version check in ReadReplayBytes can report an
    // unknown tag rather than a damaged file.
    if (!known) return;
    ReplayReadGameInfo(in, rules, d.gameInfo);
    const uint8_t kind = d.gameInfo.PlayKind();
    // The play kind and mode are known only now, so the rules are worked out a second time;
    // everything read below depends on this second result.
    if (ruleSet == ReplayRules::Dance)
        DanceReplayRules(d.version, date, kind, d.gameInfo.PlayMode(), rules);
    else
        QkReplayRules(d.version, kind, rules);

    d.segmentCount = ReplayI32(in);
    // Besides refusing nonsense, this bound protects the scoreLists index and the segment loop.
    if (d.segmentCount < 0 || d.segmentCount > REPLAY_SEGMENTS) ReplayRefuse("a segment count outside 0-5");
    if (rules.qkScoreData) {
        const uint32_t groups = ReadCount(in, 4);
        d.qkGroups.resize(groups);
        for (std::vector<QkStepRecord>& group : d.qkGroups) ReplayReadQkList(in, group);
        ReplayReadQkList(in, d.qkSingles);
    } else {
        // Under the Qk rules the lists are read past, not kept, but they still have to be consumed
        // for the events to start at the right byte.
        ReplayReadScoreLists(in, d.gameInfo, d.segmentCount, ruleSet == ReplayRules::Dance ? &d : nullptr);
    }

    const uint32_t events = ReadCount(in, ReplayEvent::SIZE);
    d.events.resize(events);
    for (ReplayEvent& e : d.events) {
        e.Load(in.Take(ReplayEvent::SIZE));
        // Under this rule the value stored in the file is overridden, so later code sees 255 in
        // every event.
        if (rules.eventC255) e.c = 255;
    }

    // These five bytes are consumed under both rule sets, or the player blocks would start too
    // early; only the dance rules keep the values. Otherwise gamePet keeps its initial id of -1.
    if (rules.petAfterEvents) {
        const int32_t petId = ReplayI32(in);
        const uint8_t petFlag = in.Take(1)[0];
        if (ruleSet == ReplayRules::Dance) {
            d.gamePet.petValueA = petId;
            d.gamePet.petByteB = petFlag;
        }
    }

    const int32_t players = d.gameInfo.PlayerCount();
    // Not redundant: the same check in ReplayReadScoreLists is not reached when the file carries
    // Qk score data.
    if (players < 0) ReplayRefuse("a player count below 0");
    for (int32_t k = 0; k < players; ++k) {
        const int seat = ReplaySeat(in);
        auto player = std::make_unique<CPlayerInfo>();
        // All blocks share one petModeByte, so when the layout has it, the last block read decides
        // its value. The player is new for each block, because fields absent from the layout are
        // left untouched.
        ReadPlayerBlock(in, *player, rules.block, d.petModeByte);
        // A second block for a seat replaces the first.
        d.players[static_cast<size_t>(seat)] = std::move(player);
    }
    // Leftover bytes mean that the layout chosen did not match the file, even if every field
    // looked plausible, so the file is refused.
    if (in.Remaining() != 0) ReplayRefuse("bytes after the last player block");
    d.requestMusicData = rules.musicDataRequest;
}

const char* ReplayRulesName(ReplayRules rules) { return rules == ReplayRules::Dance ? "dance" : "arrow-sequence"; }

}  // namespace

// Reads into a local ReplayFileData and moves it to `out` only on success, so a caller never sees
// a half-read file.
ReplayReadResult ReadReplayBytes(const uint8_t* data, size_t size, std::string_view name, ReplayRules rules,
                                 ReplayFileData& out) {
    out = ReplayFileData();
    ReplayFileData d;
    try {
        // Must come before the cast to 32 bits below, which would otherwise cut a larger size down
        // to a wrong one.
        if (size > kReplayMaxFileSize) ReplayRefuse("a file too large to be a replay");
        CByteReader in(data, static_cast<uint32_t>(size));
        ReplayReadBody(in, name, rules, d);
    } catch (const CVogException& e) {
        out.failure = e.what();
        return ReplayReadResult::Damaged;
    }
    // Tested after the body, so a file too short to hold its tag counts as Damaged, not
    // UnknownTag. The Qk rules start at version 5; a lower version is unknown to them even if the
    // dance rules accept it.
    if (d.version == 0 || (rules == ReplayRules::Qk && d.version < 5)) {
        out.failure = "an unknown tag";
        return ReplayReadResult::UnknownTag;
    }
    out = std::move(d);
    return ReplayReadResult::Read;
}

ReplayReadResult ReadReplayFile(std::string_view name, ReplayRules rules, ReplayFileData& out) {
    out = ReplayFileData();
    const std::string path = ReplayPath(name);
    // Sets the reason, logs it and hands the result back, so each failure below is a single
    // return. The log shows the plain name when no path could be formed.
    auto refuse = [&](ReplayReadResult result, const std::string& reason) {
        out.failure = reason;
        LOG_WARNING("ReadReplayFile", std::string("replay ") + (path.empty() ? std::string(name) : path) + " (" +
                                          ReplayRulesName(rules) + ") not read: " + reason);
        return result;
    };
    if (path.empty()) return refuse(ReplayReadResult::NotOpened, "not a plain file name");
    CDiskFile file;
    if (!file.Open(path)) return refuse(ReplayReadResult::NotOpened, "cannot be opened");
    const uint64_t size = file.GetSize64();
    // Checked here as well as in ReadReplayBytes, because the buffer below is allocated from this
    // size.
    if (size > kReplayMaxFileSize) return refuse(ReplayReadResult::Damaged, "a file too large to be a replay");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and goes on to ReadReplayBytes, where taking the tag fails and
    // the result is Damaged.
    if (size > 0 && !file.ReadAt(0, bytes.data(), static_cast<uint32_t>(size)))
        return refuse(ReplayReadResult::NotOpened, "cannot be read");
    file.Close();
    const ReplayReadResult result = ReadReplayBytes(bytes.data(), bytes.size(), name, rules, out);
    // The reason passed is out.failure itself, so the lambda assigns the string to itself, which
    // leaves it unchanged, and then logs it.
    if (result != ReplayReadResult::Read) return refuse(result, out.failure);
    return result;
}

// Players go in before StartRecording and events after it. A seat without a player block is
// skipped and gets no start position either.
void RebuildDanceRecord(const ReplayFileData& data, CReplayRecord& record) {
    record.Begin();
    record.SetVersionText(data.tag);
    record.SetGameInfo(data.gameInfo);
    const ReplayGameInfo& info = data.gameInfo;
    for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
        const CPlayerInfo* player = data.players[static_cast<size_t>(seat)].get();
        if (!player) continue;
        record.AddPlayer(*player, seat, &data.gamePet);
        record.SetPlayerValues(seat, info.StartPosition(seat, 0), info.StartPosition(seat, 1),
                               info.StartPosition(seat, 2));
    }
    record.StartRecording();
    record.ReserveEvents(data.events.size());
    for (const ReplayEvent& e : data.events) {
        // The kind decides which event fields carry meaning: 5 and 13 use b and c, 8 and 9 use a
        // and a position. Kind 24 passes the stored y cast to an integer, not the result of Y().
        switch (e.kind) {
            case 5:
            case 13: record.AddPlayerEvent(e.time, e.seat, e.kind, e.b, e.c); break;
            case 8:
            case 9: record.AddMoveEvent(e.time, e.seat, e.kind, e.a, e.X(), e.Y(), e.Z()); break;
            case 22:
            case 23: record.AddEventEx(e.time, e.seat, e.kind, e.a, e.b, e.value, 0, 0, 0); break;
            case 24: record.AddRoutineEvent(e.time, e.seat, 24, e.value, e.X(), static_cast<int32_t>(e.y)); break;
            default: record.AddEvent(e.time, e.seat, e.kind, e.X(), e.Y(), e.Z(), e.value); break;
        }
    }
    record.SetTimeOffset(info.TimeOffset());
    record.SetFromFile(1);
}

// Run this before RebuildQkRecord, which adds to the record without calling Begin or setting the
// game info.
void ApplyQkReplayHeader(const ReplayFileData& data, CReplayRecord& record) {
    record.SetVersionText(data.tag);
    record.Begin();
    record.SetGameInfo(data.gameInfo);
}

void RebuildQkRecord(const ReplayFileData& data, CReplayRecord& record) {
    record.SetVersionText(data.tag);
    record.SetTimeOffset(data.gameInfo.TimeOffset());
    record.StartRecording();
    record.ReserveEvents(data.events.size());
    const int version = data.version;
    for (const ReplayEvent& e : data.events) {
        const int32_t k = e.kind;
        const auto x = static_cast<int32_t>(e.x);
        // Kinds 32 to 35 have their own adders from version 6 on; in a version 5 file the same
        // numbers fall through to the general AddEvent at the end. Kind 36 is narrower still and
        // is special in version 6 alone. Kind 27 is dropped in every version.
        const bool v6Kinds = version >= 6 && k >= 32 && k <= 35;
        if (k == 13)
            record.AddPlayerEvent(e.time, e.seat, k, e.b, e.c);
        else if (k == 25 || k == 26)
            record.AddValueEvent(e.time, e.seat, k, e.a);
        else if (k == 27)
            continue;
        else if (k == 28)
            record.AddQkEvent(e.time, e.seat, e.a, e.b);
        else if (k == 29)
            record.AddEvent29(e.time, e.seat, e.value, e.value2, e.a, e.b, e.value3, x, e.c);
        else if (k == 30)
            record.AddEvent30(e.time, e.seat, e.value, e.a, e.b, e.c);
        else if (k == 31)
            record.AddEvent31(e.time, e.seat, e.a, e.b, e.c, x);
        else if (v6Kinds && k == 32)
            record.AddEvent32(e.time, e.seat, e.a, e.b != 0 ? 1 : 0);
        else if (v6Kinds && k == 33)
            record.AddEvent33(e.time, e.seat, e.value, e.value2, e.a, e.b, e.value3, x);
        else if (v6Kinds && k == 34)
            record.AddEvent34(e.time, e.seat, e.value, e.a, e.b, e.c);
        else if (v6Kinds && k == 35)
            record.AddEvent35(e.time, e.seat);
        else if (version == 6 && k == 36)
            record.AddEvent36(e.time, e.seat);
        else
            record.AddEvent(e.time, e.seat, k, e.X(), e.Y(), e.Z(), e.value, 0);
    }
}

// The addition binds tighter than the stream operator and is done unsigned, so a music id of 1 is
// sent as 0x1000000 and one of -1 as 0xFFFFFE.
plat::CMsg MakeReplayMusicDataReq(const ReplayFileData& data) {
    plat::CMsg msg(2069);
    msg << static_cast<uint8_t>(data.segmentCount);
    for (int32_t s = 0; s < data.segmentCount && s < REPLAY_SEGMENTS; ++s)
        msg << static_cast<uint32_t>(data.gameInfo.SegmentMusicId(s)) + 0xFFFFFFu;
    return msg;
}

// Reads and parses the whole file under the Qk rules just to learn its play kind. Any failure,
// including a file only the dance rules accept, gives 18 and leaves a warning in the log from
// ReadReplayFile.
int ReplayStateOf(std::string_view name) {
    ReplayFileData data;
    if (ReadReplayFile(name, ReplayRules::Qk, data) == ReplayReadResult::Read && data.gameInfo.PlayKind() == 1) return 19;
    return 18;
}
