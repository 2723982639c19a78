// The room message writers of the tools, under the name the room object's tests know.
#pragma once

#include "RoomJoinWriter.h"
