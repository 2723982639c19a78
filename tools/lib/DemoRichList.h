// The demo server's rich list: the current and the previous list of M points, a card for any
// name on them (statistics, current items, bangles, VIP level), and stickers bought on cards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Msg.h"

class CDemoRichList {
public:
    // The answers to one request (18000-18014; the card's bangles are CDemoBangle's); false with `problem` set for
    // a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    static bool Handles(uint16_t id);

    size_t StickerCount(const std::string& name) const;

private:
    std::map<std::string, std::vector<std::pair<uint32_t, std::string>>> m_stickers;  // name -> frame, text
};
