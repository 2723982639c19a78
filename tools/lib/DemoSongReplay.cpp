/*
 * Builds two replay recordings in memory, one of the demo song and one of the demo arrow song, and
 * hands each to the caller as an owned CReplayRecord. Both start the record, fill the game header,
 * call NextSegment, add the players with their places and then append events at absolute play
 * times, with the music offset added by hand. The values are fixed formulas of seat and step, so
 * the same call gives the same values. DemoSongReplaySegment and DemoSongReplayCombo sit outside
 * the anonymous namespace so that other code can work out the expected numbers.
 */
#include "DemoSongReplay.h"

#include <climits>

#include "DemoArrowTables.h"
#include "DemoDancers.h"
#include "DemoSong.h"
#include "data/RoomWire.h"

namespace {

// The seat indexes six names, so it has to be 0 to 5; both makers below stay inside that. The part
// slots are set to INT_MAX before FillDefaultParts runs, so that call stays last.
CPlayerInfo DemoReplayPlayer(int seat) {
    static const char* const kNames[6] = {"demo", "小雨", "阿明", "晓晓", "小林", "阿紫"};
    CPlayerInfo p;
    CopyTextCut(p.name, sizeof p.name, kNames[seat]);
    p.gender = static_cast<uint8_t>(seat % 2 == 0 ? 1 : 0);
    p.team = static_cast<uint8_t>(seat);
    p.level = static_cast<uint16_t>(5 + seat);
    for (int k = 0; k < PlayerRecordFields::PART_SLOTS; ++k) p.wornItems[k] = p.baseParts[k] = INT_MAX;
    p.FillDefaultParts();
    return p;
}

// Spread along x around the middle of the stage.
float DemoSongReplayPlace(int seat, int dancers) {
    // Four dancers stand 30 apart at -45, -15, 15 and 45; above four the gap narrows to 24, so six
    // reach from -60 to 60.
    return (static_cast<float>(seat) - static_cast<float>(dancers - 1) / 2.0f) * (dancers > 4 ? 24.0f : 30.0f);
}

}  // namespace

// Each step moves on by two and neighbouring seats are one apart: seat 1 gets 1, 3, 5 and so on
// until the modulo wraps.
int DemoSongReplaySegment(int seat, int step) { return (step * 2 + seat) % DEMO_DANCE_SEGMENTS; }

int DemoSongReplayCombo(int seat) { return 10 + 5 * seat; }

std::unique_ptr<CReplayRecord> MakeDemoSongReplay(int dancers) {
    // Kept to 1 to 6 because DemoReplayPlayer has six names; 0 gives one dancer and 9 gives six.
    dancers = dancers < 1 ? 1 : (dancers > 6 ? 6 : dancers);
    auto rec = std::make_unique<CReplayRecord>();
    rec->Begin();
    rec->StartRecording();
    ReplayGameInfo head;
    head.SetU32(0, ReplayGameInfo::HEAD_SIZE);
    head.SetI32(16, 12);  // the demo room's stage
    head.SetI32(20, dancers);
    head.SetI32(24, static_cast<int32_t>(DEMO_SONG_NUMBER));
    head.SetU8(28, 0);
    head.SetI32(32, 30);
    head.SetU8(41, 1);  // the keyboard list holds the demo song
    CopyTextCut(reinterpret_cast<char*>(&head.bytes[44]), 64, "演示房间");
    // The six fields are the digit pairs of DEMO_SONG_REPLAY_NAME in order, so change the two
    // together.
    const int32_t date[6] = {26, 12, 1, 20, 0, 0};
    for (int k = 0; k < 6; ++k) head.SetDate(k, date[k]);
    // 120 BPM and four units a 2-second segment: 500 ms a unit.
    head.SetI32(140, static_cast<int32_t>(DEMO_DANCE_SEGMENT_SECONDS * 1000 / DEMO_SONG_SEGMENT_UNITS));
    rec->SetGameInfo(head);
    rec->NextSegment(0, static_cast<int32_t>(DEMO_SONG_NUMBER));
    for (int seat = 0; seat < dancers; ++seat) {
        rec->AddPlayer(DemoReplayPlayer(seat), seat, nullptr);
        rec->SetPlayerValues(seat, DemoSongReplayPlace(seat, dancers), 0.0f, 60.0f);
    }
    // Walk-ins play at once; a combo before the music is never shown.
    for (int seat = 0; seat < dancers; ++seat) {
        // The second move ends on the same coordinates that SetPlayerValues gave the seat above.
        rec->AddMoveEvent(200, seat, 8, 2, DemoSongReplayPlace(seat, dancers), 0.0f, 160.0f);
        rec->AddMoveEvent(1400, seat, 9, 2, DemoSongReplayPlace(seat, dancers), 0.0f, 60.0f);
    }
    rec->AddEvent(1500, 0, 6, 0.0f, 0.0f, 0.0f, 99);
    rec->SetFirstValue(DEMO_SONG_REPLAY_OFFSET);
    for (int step = 0; step < DEMO_SONG_REPLAY_STEPS; ++step)
        for (int seat = 0; seat < dancers; ++seat) {
            ScoreRecord r;
            r.seat = static_cast<uint8_t>(seat);
            r.routineSegment = DemoSongReplaySegment(seat, step);
            r.stepValue = step;
            r.length = DEMO_DANCE_SEGMENT_SECONDS;
            // Seat 2 at step 5 gets 6000 + 200 = 6200, so scores differ between seats as well as
            // between steps.
            r.score = 1000 * (step + 1) + 100 * seat;
            r.life = 1000 - 50 * seat;
            r.segment = 0;
            rec->AddScoreRecord(r);
        }
    // Score records get only a step and a length here, while events need a full play time, so the
    // offset is added to each event below.
    const uint32_t music = DEMO_SONG_REPLAY_OFFSET;
    for (int seat = 0; seat < dancers; ++seat)
        rec->AddEvent(music + 4000 + 500 * static_cast<uint32_t>(seat), seat, 6, 0.0f, 0.0f, 0.0f,
                      DemoSongReplayCombo(seat));
    // A seat the game never had changes nothing.
    if (dancers < 6) rec->AddEvent(music + 5000, 5, 6, 0.0f, 0.0f, 0.0f, 30);
    // Six steps of 2 s end 12000 ms after the music starts, so these motions at 12500 follow the
    // last step.
    for (int seat = 0; seat < dancers; ++seat)
        rec->AddPlayerEvent(music + 12500, seat, 5, static_cast<uint8_t>(seat % 3), 0);
    rec->AddEvent(music + 15000, -1, 7, 0.0f, 0.0f, 0.0f, -1);
    return rec;
}

std::unique_ptr<CReplayRecord> MakeDemoArrowReplay() {
    auto rec = std::make_unique<CReplayRecord>();
    rec->Begin();
    rec->StartRecording();
    ReplayGameInfo head;
    head.SetU32(0, ReplayGameInfo::HEAD_SIZE);
    head.SetI32(16, 12);
    head.SetI32(20, DEMO_ARROW_REPLAY_DANCERS);
    head.SetI32(24, static_cast<int32_t>(DemoArrowSong::NUMBER));
    head.SetU8(28, 0);
    head.SetU8(42, 0);   // the plain arrow-sequence sub-mode
    head.SetU8(144, 1);  // an arrow-sequence recording
    // One minute later than the other recording, matching DEMO_ARROW_REPLAY_NAME.
    const int32_t date[6] = {26, 12, 1, 20, 1, 0};
    for (int k = 0; k < 6; ++k) head.SetDate(k, date[k]);
    rec->SetGameInfo(head);
    rec->NextSegment(0, static_cast<int32_t>(DemoArrowSong::NUMBER));
    for (int seat = 0; seat < DEMO_ARROW_REPLAY_DANCERS; ++seat) {
        rec->AddPlayer(DemoReplayPlayer(seat), seat, nullptr);
        rec->SetPlayerValues(seat, -40.0f + 40.0f * static_cast<float>(seat), 0.0f, 20.0f);
    }
    // The logo, the song start, then every seat judged every 1.5 s with a growing combo.
    rec->AddValueEvent(500, 0, 26, 1);
    rec->AddValueEvent(DEMO_ARROW_REPLAY_OFFSET, 0, 26, 0);
    rec->SetFirstValue(DEMO_ARROW_REPLAY_OFFSET);
    for (int k = 0; k < 8; ++k)
        for (int seat = 0; seat < DEMO_ARROW_REPLAY_DANCERS; ++seat) {
            const uint32_t t = DEMO_ARROW_REPLAY_OFFSET + 1000 + 1500 * static_cast<uint32_t>(k) + 200 * static_cast<uint32_t>(seat);
            // The grade cycles through 0, 1 and 2, giving 300, 200 or 100 points, and only grade 0
            // carries a combo: k = 4, seat 2 gives grade 0 and combo 5, while k = 1, seat 0 gives
            // grade 1 and combo 0.
            const uint8_t grade = static_cast<uint8_t>((k + seat) % 3);
            rec->AddEvent29(t, seat, k % 3, 300 - 100 * grade, grade, static_cast<uint8_t>(grade == 0 ? k + 1 : 0), 2 + 2 * k,
                            0, 0);
        }
    rec->AddEvent(DEMO_ARROW_REPLAY_OFFSET + 14000, -1, 7, 0.0f, 0.0f, 0.0f, 0);
    return rec;
}
