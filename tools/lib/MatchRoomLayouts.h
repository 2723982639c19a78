// The generated layout of the contest waiting rooms, "Room\VogMatchRoom.xml", with every control
// and effect the rooms look up (both rooms use one layout; the pop-up menu is the waiting room's
// "Room\motionpop.xml"). Used by the demo game folder and the rooms' tests.
#pragma once

#include <string>
#include <utility>

struct MatchRoomLayoutOptions {
    std::string omit;  // a control or effect left out (to show what a missing one does)
};

std::pair<std::string, std::string> MatchRoomScreenLayout(const MatchRoomLayoutOptions& options = {});

// Screen centre of a button of the layout, for clicks; (0, 0) for a name it does not place.
struct MatchRoomPoint {
    int x, y;
};
MatchRoomPoint MatchRoomControlCentre(const std::string& name);
