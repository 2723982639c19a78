// Generated layouts of the dialogs on the way from the hall (and the lobby) into a room: room
// creation, the room password, quick enter, and the room information dialog with its player menu.
// Used by the demo game folder and the dialog tests, so both speak the same control names.
#pragma once

#include <string>
#include <utility>
#include <vector>

using HallDialogFile = std::pair<std::string, std::string>;  // path below the UI pack, layout text

std::vector<HallDialogFile> HallDialogLayouts();

// Screen centre of a control of these layouts, for clicks; (0, 0) for a name they do not place.
struct HallDialogPoint {
    int x, y;
};
HallDialogPoint HallDialogControlCentre(const std::string& name);
