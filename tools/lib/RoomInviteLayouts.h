// Generated layouts of the room's invitation, wings and help dialogs and of the hall's
// cohabitation chooser and invitation, with the control names their dialogs look up. Used by the
// demo game folder and the dialog tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> RoomInviteLayouts();
