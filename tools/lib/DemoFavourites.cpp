/*
 * Answers three requests about the kept songs: listing them, adding one and removing one. Handle
 * deals with the bodiless list request first, then turns away foreign ids, and only then reads the
 * song id that the other two share. A refused change still gets an answer and returns true; false
 * means an unknown or malformed request, with the reason in problem and nothing added to out.
 */
#include "DemoFavourites.h"

#include <algorithm>

namespace {

constexpr uint16_t kFavAddReq = 3015, kFavAddAck = 3016, kFavDelReq = 3017, kFavDelAck = 3018;
constexpr uint16_t kFavListReq = 3019, kFavListAck = 3020;
constexpr uint32_t kFavRefused = static_cast<uint32_t>(-1);

}  // namespace

bool CDemoFavourites::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const uint16_t id = msg.GetID();
    if (id == kFavListReq) {
        if (msg.GetRemaining() != 0) {
            problem = "bytes after the list request";
            return false;
        }
        plat::CMsg list(kFavListAck);
        list << static_cast<uint32_t>(m_songs.size());
        for (uint32_t song : m_songs) list << song;
        out.push_back(list);
        return true;
    }
    if (id != kFavAddReq && id != kFavDelReq) {
        problem = "not a favourites request";
        return false;
    }
    uint32_t song = 0;
    msg >> song;
    // The first test catches a body too short for the id, the second one too long.
    if (msg.IsBad() || msg.GetRemaining() != 0) {
        problem = "a favourites request without its one song id";
        return false;
    }
    const auto at = std::find(m_songs.begin(), m_songs.end(), song);
    uint32_t result = 0;
    if (id == kFavAddReq) {
        // A song already kept, or a full list, is refused.
        if (at != m_songs.end() || m_songs.size() >= MAX_SONGS) result = kFavRefused;
        else m_songs.push_back(song);
    } else if (at == m_songs.end()) {
        result = kFavRefused;
    } else {
        m_songs.erase(at);
    }
    plat::CMsg answer(id == kFavAddReq ? kFavAddAck : kFavDelAck);
    answer << result;
    out.push_back(answer);
    return true;
}
