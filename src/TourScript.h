// A tour: the steps of a scripted session read from a step file, one step a line. Blank lines and
// lines starting with '#' are skipped; the file is UTF-8 (texts and names become GBK):
//
//   click <control> [row]    left click on a control found by its layout name (a row of a list)
//   dclick <control> [row]   double click
//   rclick <control> [row]   right click
//   point <x> <y>            move the pointer to screen position x, y
//   clickat <x> <y>          left click at screen position x, y
//   key <name>               press and release a key ("Return", "Escape", "Tab", "A", "F1", ...)
//   hold <key> <ms>          press a key and let it go <ms> later (a walk needs the key held)
//   type <text>              type the rest of the line into the focused edit box
//   wait <ms>                let the game clock run
//   expect <control> [<ms>]  wait until the control exists and shows (default 10000 ms)
//   state <id> [<ms>]        wait until the game state is <id> (default 10000 ms)
//   shot <name>              save the screen as "screensave\tour-<name>.bmp"
//   replay <file> [video]   store the replay file name (and the video wish) in the settings and
//                            ask for the dance replay (state 18), as the house TV does
//   hit <key> <tick> [<hold>] once the dance play's chart reaches <tick> (192 a measure), press
//                            <key>; with <hold> ticks it is let go that much later. Hits are
//                            queued at once and made while the next steps run; the tour ends
//                            when the last is made
//   lose                     lose the drawing device as a driver would; it may be reset from the
//                            next frame on (what the screen keeps must come back by itself)
//
// A file with an unknown step, an unknown key or a bad argument is refused whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TourStep {
    enum class Kind { Click, DoubleClick, RightClick, Point, Key, Type, Wait, Expect, State, Shot, Hit, Replay, Hold, Lose };
    static constexpr uint32_t DEFAULT_TIMEOUT_MS = 10000;
    // How long a hit waits for the dance play's notes to start.
    static constexpr uint32_t HIT_TIMEOUT_MS = 60000;

    Kind kind = Kind::Wait;
    int line = 0;
    std::string control;  // GBK layout name (click, dclick, rclick, expect); empty for clickat
    int row = -1;         // the list row to click; -1 the control's middle
    int x = 0, y = 0;     // point, clickat
    uint8_t scanCode = 0, virtualKey = 0;  // key
    std::string text;     // type (GBK); shot: the name; replay: the file name
    bool video = false;   // replay: record a video too
    uint32_t ms = 0;      // wait, hold; expect and state: the time-out
    int stateId = 0;
    int tick = 0, hold = 0;  // hit: the chart position of the press and the ticks it is held
};

// False, with "line N: ..." in `error`, when any line is not a step of the list above.
bool ParseTour(std::string_view text, std::vector<TourStep>& steps, std::string& error);
bool LoadTourFile(const std::string& path, std::vector<TourStep>& steps, std::string& error);
// What a step does, for the log ("line 3: click OK").
std::string DescribeStep(const TourStep& step);
