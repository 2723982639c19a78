/*
 * Makes replays with predictable contents and writes them to disk. MakeSampleReplay records a game
 * through CReplayRecord in a fixed order: header, first segment, players, walk-ins, then score
 * records and events song by song. MakeSampleReplayBytes turns that record into file bytes and
 * adds the step lists in the arrow-sequence mode. The values derive from seat, step and a running
 * number, with no randomness, so a test can work out what to expect. WriteDemoReplays saves two
 * such games and two taken from the demo song code.
 */
#include "ReplaySample.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "DemoSongReplay.h"
#include "data/RoomWire.h"
#include "replay/ReplayName.h"
#include "replay/ReplayPlayerBlock.h"

namespace {

void SampleSetField(CPlayerInfo& p, const ReplayProfileField& f, uint32_t value) {
    // Offsets count from the PlayerRecordFields base, so the cast to it has to come before the
    // addition. A field size other than 1, 2 or 4 leaves the record untouched.
    uint8_t* at = reinterpret_cast<uint8_t*>(static_cast<PlayerRecordFields*>(&p)) + f.offset;
    if (f.size == 1) at[0] = static_cast<uint8_t>(value);
    if (f.size == 2) {
        const auto w = static_cast<uint16_t>(value);
        std::memcpy(at, &w, 2);
    }
    if (f.size == 4) std::memcpy(at, &value, 4);
}

// The kinds a dance play records, and those of the arrow-sequence play.
constexpr int32_t kSampleDanceKinds[] = {2, 3, 5, 6, 8, 9, 10, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 37, 38, 39};
constexpr int32_t kSampleQkKinds[] = {25, 26, 28, 29, 30, 31, 32, 33, 34, 35, 36, 13, 2};

void SampleAddEvent(CReplayRecord& rec, int32_t kind, uint32_t t, int seat, int i) {
    // For i = 9 this gives a = 1, b = 3 and c = 0. Below, x runs from -50 to 49 and z from 100
    // down to 51, so neighbouring events can be told apart.
    const auto a = static_cast<uint8_t>(i % 4), b = static_cast<uint8_t>(i % 7 + 1), c = static_cast<uint8_t>(i % 3);
    const float x = -50.0f + static_cast<float>(i % 100), z = 100.0f - static_cast<float>(i % 50);
    switch (kind) {
        case 5:
        case 13: rec.AddPlayerEvent(t, seat, kind, b, c); break;
        case 8:
        case 9: rec.AddMoveEvent(t, seat, kind, a, x, 0.0f, z); break;
        case 22: rec.AddEventEx(t, seat, kind, a, b, 4000 + i, x, 0.0f, z); break;
        case 23: rec.AddEventEx(t, seat, kind, 0, 0, 0, 0.0f, 0.0f, 0.0f); break;
        case 24: rec.AddRoutineEvent(t, seat, kind, 2 + i % 5, 1.5f, i % 2); break;
        case 25:
        case 26: rec.AddValueEvent(t, 0, kind, a); break;
        case 28: rec.AddQkEvent(t, seat, a, b); break;
        case 29: rec.AddEvent29(t, seat, i, i + 1, a, b, i + 2, i + 3, c); break;
        case 30: rec.AddEvent30(t, seat, i, a, b, c); break;
        case 31: rec.AddEvent31(t, seat, a, b, c, i); break;
        case 32: rec.AddEvent32(t, seat, a, b); break;
        case 33: rec.AddEvent33(t, seat, i, i + 1, a, b, i + 2, i + 3); break;
        case 34: rec.AddEvent34(t, seat, i, a, b, c); break;
        case 35: rec.AddEvent35(t, seat); break;
        case 36: rec.AddEvent36(t, seat); break;
        case 10:
        case 14:
        case 18:
        case 19:
        case 20:
        case 37:
        case 38:
        case 39: rec.AddEvent(t, -1, kind, 0.0f, 0.0f, 0.0f, -1); break;
        // Odd i puts 240 to 242 in the seat's place, for example 241 for i = 7; even i passes the
        // real seat.
        case 12: rec.AddEvent(t, i % 2 ? 240 + i % 3 : seat, kind, 0.0f, 0.0f, 0.0f, 0); break;
        case 15: rec.AddEvent(t, i % 3, kind, 0.0f, 0.0f, 0.0f, 0); break;
        // Kinds 2, 3, 6, 17 and 21 of the lists above end here; of these, kind 2 alone passes -1
        // as its last argument.
        default: rec.AddEvent(t, seat, kind, x, 0.0f, z, kind == 2 ? -1 : i); break;
    }
}

QkStepRecord SampleQkStep(uint32_t time, int k) {
    QkStepRecord r;
    r.time = time;
    r.first = static_cast<uint8_t>(k % 8);
    for (int j = 0; j < QkStepRecord::KEYS; ++j) {
        // k = 7 and j = 3 give key 10 % 9 = 1 and value 703: the keys wrap within 0 to 8, while
        // the value names both the step and the slot.
        r.keys[j] = static_cast<uint8_t>((k + j) % 9);
        r.values[j] = k * 100 + j;
    }
    r.close1 = k;
    r.close2 = -k;
    r.close3 = static_cast<uint8_t>(k % 5);
    r.close4 = 7 * k;
    r.close5 = 11 * k;
    return r;
}

bool SampleWriteFile(const std::string& path, const std::string& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so one
    // check covers both.
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

CPlayerInfo MakeSampleReplayPlayer(int seat, bool pet, bool baby) {
    CPlayerInfo p;
    CopyTextCut(p.name, sizeof p.name, "舞者" + std::to_string(seat + 1));
    p.gender = static_cast<uint8_t>(seat % 2);
    p.team = static_cast<uint8_t>(seat % 4);
    p.level = static_cast<uint16_t>(10 + seat);
    p.experience = 1000 * seat + 7;
    // n = 3 and seat 2 give (21 + 2) % 120 = 23. Byte field 11 is the exception and is kept to 0
    // to 4.
    for (int n = 1; n <= REPLAY_PROFILE_BYTES; ++n)
        SampleSetField(p, REPLAY_PROFILE_BYTE_FIELDS[n - 1], n == 11 ? seat % 5 : (n * 7 + seat) % 120);
    for (int n = 1; n <= REPLAY_PROFILE_VALUES; ++n)
        SampleSetField(p, REPLAY_PROFILE_VALUE_FIELDS[n - 1], static_cast<uint32_t>(n * 1000 + seat));
    for (int n = 1; n <= REPLAY_PROFILE_WORDS; ++n)
        SampleSetField(p, REPLAY_PROFILE_WORD_FIELDS[n - 1], static_cast<uint32_t>(n * 100 + seat));
    for (int n = 0; n < REPLAY_PROFILE_TEXTS; ++n) {
        const ReplayProfileField& f = REPLAY_PROFILE_TEXT_FIELDS[n];
        char* at = reinterpret_cast<char*>(static_cast<PlayerRecordFields*>(&p)) + f.offset;
        CopyTextCut(at, REPLAY_PROFILE_TEXT_WIDTHS[n], "文字" + std::to_string(n + 1) + "-" + std::to_string(seat));
    }
    for (int k = 0; k < PlayerRecordFields::PART_SLOTS; ++k) p.wornItems[k] = 10000 + seat * 100 + k;
    if (pet) {
        auto* look = new CPetInfo();
        look->petValueA = 1000122 + seat;
        CopyTextCut(look->petName, sizeof look->petName, "宠物" + std::to_string(seat));
        look->petByteB = static_cast<uint8_t>(seat % 4);
        look->petState = 1;
        for (int k = 0; k < 13; ++k) look->petStatsA[k] = 2000000 + 10 * seat + k;
        // The same object stands behind pets[0] and currentPet, so the player has one pet, reached
        // both ways.
        p.pets[0] = look;
        p.currentPet = look;
        p.petValue = 5000 + seat;
    }
    if (baby) {
        auto* child = new CPetChildInfo();
        child->childId = 1100000 + seat % 2;
        CopyTextCut(child->childName, sizeof child->childName, "宝宝" + std::to_string(seat));
        for (int k = 0; k < 13; ++k) child->childStatsA[k] = 3000000 + 10 * seat + k;
        p.petChild = child;
        p.petChildId = child->childId;
    }
    return p;
}

std::unique_ptr<CReplayRecord> MakeSampleReplay(const ReplaySampleOptions& o) {
    // Out-of-range options are pulled into range rather than refused; MakeSampleReplayBytes clamps
    // the same way, so its lists match the seats recorded here.
    const int songs = std::clamp(o.songs, 1, REPLAY_SEGMENTS);
    const int players = std::clamp(o.players, 1, REPLAY_SEATS);
    const bool qk = o.playKind == 1;
    const bool couple = o.playMode == 2 || o.playMode == 12;
    auto rec = std::make_unique<CReplayRecord>();
    rec->Begin();
    if (couple)
        for (int pair = 0; pair < 3; ++pair) rec->SetPairByte(pair, static_cast<uint8_t>(pair == 2 ? 255 : pair));
    rec->StartRecording();

    ReplayGameInfo head;
    head.SetU32(0, 188);
    head.SetI32(16, qk ? 3 : 2);
    head.SetI32(20, players);
    head.SetI32(24, 1001);
    head.SetI32(32, 180);
    head.SetI32(36, 5);
    head.SetU8(40, 1);
    head.SetU8(42, o.playMode);
    // The room name fills bytes 44 to 107, ending just before the field at 108.
    CopyTextCut(reinterpret_cast<char*>(&head.bytes[44]), 64, "演示房间");
    head.SetU8(108, 3);
    for (int k = 0; k < 6; ++k) head.SetDate(k, o.date[k]);
    head.SetI32(140, 500);
    head.SetU8(144, o.playKind);
    head.SetI32(152, qk ? 3 : 0);
    rec->SetGameInfo(head);
    rec->NextSegment(0, 1001);

    CPetInfo gamePet;
    gamePet.petValueA = 1000122;
    gamePet.petByteB = 2;
    for (int seat = 0; seat < players; ++seat) {
        const bool pet = o.pets && seat % 2 == 0, baby = o.pets && seat % 2 == 1;
        rec->AddPlayer(MakeSampleReplayPlayer(seat, pet, baby), seat, qk ? nullptr : &gamePet);
        rec->SetPlayerValues(seat, -60.0f + 24.0f * static_cast<float>(seat), 0.0f, 120.0f - 10.0f * static_cast<float>(seat));
    }
    if (couple)
        for (int position = 0; position < players; ++position)
            rec->SetPairSeat(position, static_cast<uint8_t>(position));
    if (o.playMode == 6) rec->SetPetModeByte(1);

    // Walk-ins before the music, then the songs with their events spread over them.
    uint32_t t = 100;
    // t is not advanced here: each seat gets its kind-8 event at 100 and its kind-9 event at 1000,
    // so these enter the record seat by seat and not in time order.
    for (int seat = 0; seat < players; ++seat) {
        rec->AddMoveEvent(t, seat, 8, 1, 0.0f, 0.0f, 200.0f);
        rec->AddMoveEvent(t + 900, seat, 9, 2, -60.0f + 24.0f * static_cast<float>(seat), 0.0f, 120.0f);
    }
    t = 1500;
    rec->SetFirstValue(t);
    // 41 events over 2 songs make 20 each and the rest is dropped; a song gets at least one event
    // even when events is 0.
    const int perSong = std::max(1, o.events / songs);
    // i runs on across the songs, so a second song continues the cycle of kinds: after 15 events
    // it starts with kind 21 of the dance list.
    int i = 0;
    for (int song = 0; song < songs; ++song) {
        // The first segment was opened right after the header; only later songs open their own,
        // followed by a kind-4 event.
        if (song > 0) {
            rec->NextSegment(song, 1001 + song);
            rec->AddEvent(t, -1, 4, 0.0f, 0.0f, 0.0f, -1);
        }
        for (int step = 0; step < o.stepsPerSong; ++step)
            for (int seat = 0; seat < players; ++seat) {
                ScoreRecord r;
                r.seat = static_cast<uint8_t>(seat);
                // Steps 0, 1 and 2 give 1, 3 and 4; the number 2 is left out.
                r.routineSegment = step == 0 ? 1 : step + 2;
                r.stepValue = 4 * step;
                r.length = 1.25f;
                r.score = 1000 * step + seat;
                r.life = 1500;
                r.segment = song;
                rec->AddScoreRecord(r);
            }
        for (int k = 0; k < perSong; ++k, ++i) {
            const int32_t kind = qk ? kSampleQkKinds[static_cast<size_t>(i) % std::size(kSampleQkKinds)]
                                    : kSampleDanceKinds[static_cast<size_t>(i) % std::size(kSampleDanceKinds)];
            SampleAddEvent(*rec, kind, t, i % players, i);
            t += 37;
        }
        // With the default 40 events in one song, t has moved from 1500 to 2980 here, and the
        // kind-7 event below lands at 2990.
        rec->AddEvent(t, -1, 10, 0.0f, 0.0f, 0.0f, 0);
    }
    if (players > 1) rec->AddEvent(t, players - 1, 1, 0.0f, 0.0f, 0.0f, 0);
    rec->AddEvent(t + 10, -1, 7, 0.0f, 0.0f, 0.0f, -1);
    return rec;
}

std::string MakeSampleReplayBytes(const ReplaySampleOptions& o) {
    std::unique_ptr<CReplayRecord> rec = MakeSampleReplay(o);
    if (o.playKind != 1) return rec->MakeFileBytes();
    QkStepLists lists(static_cast<size_t>(std::clamp(o.players, 1, REPLAY_SEATS)));
    int k = 0;
    // k counts on through the lists while the times restart at 1500 for each seat, so the seats
    // have steps at the same moments but with different contents.
    for (auto& list : lists)
        for (int step = 0; step < o.stepsPerSong * std::clamp(o.songs, 1, REPLAY_SEGMENTS); ++step, ++k)
            list.push_back(SampleQkStep(1500 + 400 * static_cast<uint32_t>(step), k));
    std::vector<QkStepRecord> extra = {SampleQkStep(1500, 90), SampleQkStep(2500, 91), SampleQkStep(3500, 92)};
    return rec->MakeFileBytes(&lists, &extra);
}

std::string SampleReplayName(const ReplaySampleOptions& o) {
    ReplayGameInfo info;
    for (int k = 0; k < 6; ++k) info.SetDate(k, o.date[k]);
    return ReplayDateName(info) + ".rec";
}

bool WriteDemoReplays(const std::string& folder, std::string* error) {
    const std::string record = folder + "/" + REPLAY_FOLDER;
    std::error_code ec;
    // A folder that is already there sets no error, so a repeated run overwrites the files.
    std::filesystem::create_directories(record, ec);
    if (ec) {
        if (error) *error = "cannot create " + record + ": " + ec.message();
        return false;
    }
    ReplaySampleOptions dance;
    dance.songs = 2;
    dance.players = 4;
    dance.events = 160;
    ReplaySampleOptions qk;
    qk.playKind = 1;
    qk.players = 2;
    qk.events = 120;
    // Without this both games would take the name 100302090503.rec and the second would replace
    // the first.
    qk.date[4] = 6;  // a minute later
    // The first failure ends the work; files written before it stay.
    for (const ReplaySampleOptions* o : {&dance, &qk})
        if (!SampleWriteFile(record + "/" + SampleReplayName(*o), MakeSampleReplayBytes(*o), error)) return false;
    if (!SampleWriteFile(record + "/" + DEMO_ARROW_REPLAY_NAME, MakeDemoArrowReplay()->MakeFileBytes(), error)) return false;
    return SampleWriteFile(record + "/" + DEMO_SONG_REPLAY_NAME, MakeDemoSongReplay()->MakeFileBytes(), error);
}
