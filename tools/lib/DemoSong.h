// The demo song: its chart and music containers in the music folder, the records the demo server
// sends with its game start, the board and key-row pictures of the note pack and the voices.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "note/NoteContainer.h"

// The name the play states pass for the demo song (its two-character ending is replaced).
constexpr const char* DEMO_SONG_NAME = "Music\\demo.xx";

struct DemoSongFiles {
    std::vector<std::pair<std::string, std::string>> looseFiles;  // "Music\demo.gn", "Music\demo.gm", voices
    NoteInfo chartInfo;
    NoteInfo musicInfo;
    NoteInfo leanChartInfo;  // the lean room's chart, "Music\RavAdiz\demo.snewGn"
};
// About 30 s at 120 BPM: plain and long notes on four lanes and a background channel.
const DemoSongFiles& DemoSong();
// The judgements one play of the demo chart gives: one for each plain note and each end of a long
// note on the lanes (the background channel judges nothing).
uint32_t DemoSongJudgements();
// The lean room's chart: the demo chart's notes with a lean section on lane 0 (a lean event 501
// that asks for a turn of the board, then a reset 502 that ends the section; both notes too).
uint32_t DemoLeanSongJudgements();
// Chart ticks (192 a measure) of the lean event and the reset: a turn of the board takes a few
// seconds, so the section leaves room for three.
constexpr int DEMO_LEAN_EVENT_TICK = 2 * 192;
constexpr int DEMO_LEAN_RESET_TICK = 14 * 192;

// The demo song as the dance play finds it: number 1 of the dance list ("music\Songlist.dat",
// chart name "demo.sng": chart "Music\demo.sgn", music "music\demo.ogg", routine "demo.dps"),
// and its music, a click track on the chart's beat.
constexpr uint32_t DEMO_SONG_NUMBER = 1;
// The song as the server names it in a room: its number with the song-id offset (0xFFFFFF).
constexpr int32_t DEMO_SONG_WIRE_ID = 0xFFFFFF + int32_t(DEMO_SONG_NUMBER);
std::vector<std::pair<std::string, std::string>> DemoSongPlayFiles();
// The demo song's picture name ("Music\Icons\" and "Music\Labels\" of the UI pack).
inline const char* DemoSongIconFile() { return "demo.png"; }

// Pictures of "Datas\NoteImage.bin", named as inside the archive ("NoteImage\..."), and the demo
// note skin under the standard skins' ".dgn" names with the bubble pictures; also the Zantu key
// mode's board, lane lights and note skins, and its shield icon ("UI\GamePlay\PlayVrm\Medicine.png").
// Pictures in the first list of the demo note skin: plain notes, long-note parts, beat phases.
constexpr int DEMO_SKIN_NOTE_PICTURES = 96;
std::vector<std::pair<std::string, std::string>> DemoNoteImageFiles();
// The standard and Zantu effect sets ("Datas\Effect.bin", named "Effect\..."): one set under
// every name.
std::vector<std::pair<std::string, std::string>> DemoEffectSetFiles();
