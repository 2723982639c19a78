// Love-house messages written field by field: the photo (the member block comes from
// HouseMsgWriter.h, the plant list from HallMsgWriter.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HallMsgWriter.h"
#include "HouseMsgWriter.h"
#include "platform/net/Msg.h"

// A photo block with the present flag 1; every value is `base` plus its position.
void WritePhoto(plat::CMsg& msg, int32_t base);
