// Generated layouts of the waiting room, "Room\VogRoom.xml" with every control and effect the
// room looks up and "Room\motionpop.xml" (the pop-up menu with the pet menu), and the room's
// picture set. Used by the demo game folder and the room's tests, so both speak the same names.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RoomLayoutOptions {
    bool optional = true;  // with the controls the room may do without
    std::string omit;      // a control left out (to show what a missing one does)
};

std::pair<std::string, std::string> RoomScreenLayout(const RoomLayoutOptions& options = {});
std::pair<std::string, std::string> RoomPopMenuLayout();
// "InterMotion\intermotion.xml": the pair-motion dialog.
std::pair<std::string, std::string> RoomInterMotionLayout();
// The cheer band dialog: the seated players' list "CheckList", "OK" and "Close".
std::pair<std::string, std::string> RoomCheerbandLayout();

// Screen centre of a button of the room layout, for clicks; (0, 0) for a name it does not place.
struct RoomPoint {
    int x, y;
};
RoomPoint RoomControlCentre(const std::string& name);

// The "Room\" picture set: the panels and buttons of the layout and the frame lists the room
// takes ("Difficult.an", "Team.an", "emblem_eft1.an" to "emblem_eft5.an", the hunter's and the
// task pictures).
std::vector<std::pair<std::string, std::string>> RoomPictureFiles();
// The UI picture folders the room loads besides its own.
std::vector<std::string> RoomExtraPictureSets();
