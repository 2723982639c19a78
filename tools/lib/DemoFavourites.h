// The demo server's list of the player's favourite songs: adds (3015), removals (3017) and the
// list (3019), each answered as the song selection dialog expects (3016, 3018, 3020).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoFavourites {
public:
    static constexpr size_t MAX_SONGS = 100;

    // False with `problem` set for a message it does not take or cannot read.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    const std::vector<uint32_t>& Songs() const { return m_songs; }

private:
    std::vector<uint32_t> m_songs;  // song ids as the client sends them
};
