// The contest match's five songs: round 0 plays the demo song, rounds 1 to 4 four short songs of
// their own (tempo, length, notes, music and routine differ), so each round sounds and dances
// differently. The song list, the music folder and the dance pack of the demo folder carry them; only
// a demo server that runs a contest lists them among its song records and names them in each round's
// music data, so the plain server's dance rooms keep the demo song alone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "note/NoteContainer.h"
#include "system/SongEntry.h"

constexpr int DEMO_CONTEST_ROUNDS = 5;

// The music number of a round's song (the demo song's for round 0); 0 out of range.
uint32_t DemoContestSongNumber(int round);
// The song as the server names it in the music data.
int32_t DemoContestSongWireId(int round);
// The check record of the round's chart, sent with its music data.
const NoteInfo& DemoContestChartInfo(int round);
// The judgements one play of the round's chart gives (bounds the segment reports' counts).
uint32_t DemoContestJudgements(int round);
// The segments of the round's routine.
uint32_t DemoContestSegments(int round);
// How long one of them lasts at the least, in ms.
uint32_t DemoContestSegmentMs(int round);
// The round whose song a room names with `wireId` (0 for the demo song); -1 for any other.
int DemoContestRoundOfSong(int32_t wireId);

// The song-list entries of rounds 1 to 4.
std::vector<CSongEntry> DemoContestSongEntries();
// Their charts "Music\contestN.sgn" and music "music\contestN.ogg".
std::vector<std::pair<std::string, std::string>> DemoContestSongFiles();
// Their routines "Dance\contestN.dps" of the dance pack.
std::vector<std::pair<std::string, std::string>> DemoContestRoutineFiles();
