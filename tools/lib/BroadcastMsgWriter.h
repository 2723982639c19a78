// The server's announcement messages, written field by field: the bulletin and marquee line
// (2016), the banner (2055) and the call cards (2125, 2134). Shared by the tests and the demo
// server, so both speak the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

// Kind 0 goes to the bulletin line, any other kind to the marquee.
plat::CMsg AnnouncementLineMsg(uint8_t kind, const std::string& text);
// A banner of kind 1 to 11 with result 0.
plat::CMsg BannerQueueMsg(int32_t kind, const std::string& first, const std::string& second, const std::string& text);
// A flower-vote (2125) or wish (2134) card with result 0; kind 0 red, 1 blue; variant 0 to 2.
plat::CMsg CallCardMsg(uint16_t id, const std::string& first, const std::string& second, uint8_t kind,
                       uint8_t variant, const std::string& text);
// What the demo server announces when a player opens the hall: a bulletin line, a marquee line with
// a link, a banner and a call card.
std::vector<plat::CMsg> DemoAnnouncementMsgs(const std::string& nickname);
