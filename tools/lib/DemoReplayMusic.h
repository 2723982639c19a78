// The demo server's answer to a Zantu replay's chart request (2069): 2070 with result 0 and the
// demo song's two check records, once the request's segment count and music ids are whole.
#pragma once

#include <optional>
#include <string>

#include "platform/net/Msg.h"

std::optional<plat::CMsg> DemoReplayMusicDataAck(plat::CMsg& request, std::string& problem);
