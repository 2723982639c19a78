// The own player's data message writer is shared with the demo server (tools/lib).
#pragma once

#include "UserInfoWriter.h"
