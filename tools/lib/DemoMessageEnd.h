// The demo server's check that a request was read whole: true when every field was there and
// nothing follows the last one; otherwise false with `problem` saying which.
#pragma once

#include <string>

#include "platform/net/Msg.h"

inline bool DemoMessageEnds(const plat::CMsg& msg, std::string& problem) {
    if (!msg.IsBad() && msg.GetRemaining() == 0) return true;
    problem = msg.IsBad() ? "the message ends early" : std::to_string(msg.GetRemaining()) + " bytes after the last field";
    return false;
}
