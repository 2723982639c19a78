// Pictures of the demo login and server selection screens: a stage-lit backdrop, the panels and
// the button looks (normal, hover, pushed or ticked, grey), each the size of the controls that
// show it, for the "login\", "lobbysel\" and "lobbyselhelp\" picture sets.
#pragma once

#include <cstdint>
#include <string>

#include "DemoActors.h"

// The part of `set` ("login\\", "lobbysel\\" or "lobbyselhelp\\", lower case); pictures numbered from `firstPicture`.
// Other sets get nothing.
DemoPicSetPart LoginScreenPictures(const std::string& set, uint32_t firstPicture);
