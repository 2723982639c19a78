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
};
// About 30 s at 120 BPM: plain and long notes on four lanes and a background channel.
const DemoSongFiles& DemoSong();

// Pictures of "Datas\NoteImage.bin", named as inside the archive ("NoteImage\..."), and the demo
// note skin under the standard skins' ".dgn" names with the bubble pictures.
std::vector<std::pair<std::string, std::string>> DemoNoteImageFiles();
// The standard effect sets ("Datas\Effect.bin", named "Effect\..."): one set under every name.
std::vector<std::pair<std::string, std::string>> DemoEffectSetFiles();
