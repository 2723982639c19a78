// Generated replays, recorded through the client's own CReplayRecord and written by its writer:
// the demo folder's replays, the tests' fixtures, the benchmark's file and the fuzzer's seeds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/PlayerInfo.h"
#include "replay/ReplayRecord.h"

struct ReplaySampleOptions {
    int songs = 1;          // segments, 1 to 5
    int players = 2;        // seats 0 .. players-1, 1 to 6
    int events = 40;        // about this many events in all
    int stepsPerSong = 8;   // score records (or arrow-sequence step records) per seat and song
    uint8_t playKind = 0;   // 1 the arrow-sequence mode
    uint8_t playMode = 0;   // 6 the pet mode, 2 a couple mode
    bool pets = true;       // even seats bring a pet, odd seats a baby
    // Year (two digits), month, day, hour, minute, second.
    int32_t date[6] = {10, 3, 2, 9, 5, 3};
};

// A player record with every field the replay file carries set to a value of its own.
CPlayerInfo MakeSampleReplayPlayer(int seat, bool pet, bool baby);

// The record of a whole game, recorded as a play state records it (ended by the kind-7 event).
std::unique_ptr<CReplayRecord> MakeSampleReplay(const ReplaySampleOptions& options);

// The file bytes of that game (the arrow-sequence mode with its step lists and extra list).
std::string MakeSampleReplayBytes(const ReplaySampleOptions& options);

// The file name the game is written under ("100302090503.rec").
std::string SampleReplayName(const ReplaySampleOptions& options);

// Writes the demo's dance replay, arrow-sequence replay and demo-song replay into FOLDER/record.
bool WriteDemoReplays(const std::string& folder, std::string* error);
