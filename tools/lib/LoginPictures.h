// Pictures of the demo login and server selection screens: a stage-lit backdrop, the panels and
// the button looks (normal, hover, pushed or ticked, grey), each the size of the controls that
// show it, for the "login\", "lobbysel\", "lobbyselhelp\" and "newplayerdlg\" picture sets, and the
// frame of the activity panel ("activedegree\") that a first visit of the hall opens.
#pragma once

#include <cstdint>
#include <string>

#include "DemoActors.h"

// The part of `set` (one of the sets above, lower case); pictures numbered from `firstPicture`.
// Other sets get nothing.
DemoPicSetPart LoginScreenPictures(const std::string& set, uint32_t firstPicture);
