// The demo song's replay, as the dance play would have saved it: four dancers of the demo room on
// the demo song, walk-ins before the music, six routine steps each with their scores, combos,
// result motions and the end, in about fifteen seconds of play.
#pragma once

#include <memory>
#include <string>

#include "replay/ReplayRecord.h"

// The file name under "record\" ("261201200000.rec").
constexpr const char* DEMO_SONG_REPLAY_NAME = "261201200000.rec";
// Score records per dancer, each one routine segment of 2 s.
constexpr int DEMO_SONG_REPLAY_STEPS = 6;
// The play time at which the music started (the record's time offset).
constexpr uint32_t DEMO_SONG_REPLAY_OFFSET = 3000;
constexpr int DEMO_SONG_REPLAY_DANCERS = 4;

// `dancers` (1 to 6) seats take part; the demo folder's file has the four of the demo room.
std::unique_ptr<CReplayRecord> MakeDemoSongReplay(int dancers = DEMO_SONG_REPLAY_DANCERS);
// The routine segment seat `seat` dances at step `step` of the demo replay.
int DemoSongReplaySegment(int seat, int step);
// The combo value the demo replay shows for seat `seat` after the music started (kind 6).
int DemoSongReplayCombo(int seat);

// The demo arrow-sequence song's replay, as the arrow-sequence play would have saved it: three
// dancers of the demo room, the logo and the song start, eight judgements each and the end.
constexpr const char* DEMO_ARROW_REPLAY_NAME = "261201200100.rec";
constexpr int DEMO_ARROW_REPLAY_DANCERS = 3;
// The play time at which the song started (the record's time offset).
constexpr uint32_t DEMO_ARROW_REPLAY_OFFSET = 2500;
std::unique_ptr<CReplayRecord> MakeDemoArrowReplay();
