// The demo server's answers to the item bag's use windows: the banner queue (two banners ahead)
// and its posts and call cards, the lucky bag, the wardrobe trade-in, the growth-fruit draw and the
// wedding vow (kept once written). The radar's search is the social replies' (CDemoSocial).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoItemWindows {
public:
    // Banners ahead of a new one in the queue.
    static constexpr uint32_t kQueueAhead = 2;
    static constexpr uint32_t kLuckyPrizes[3] = {12829, 100966, 101227};

    // The answers to one request; false with `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    static bool Handles(uint16_t id);
    static std::vector<uint16_t> RequestIds() { return {2054, 2112, 2124, 2133, 2153, 2159, 4121, 13096, 22003}; }

    // "GrowLotteryAward.txt": level 1 gives the male player the first ids of its two-id lines and
    // the female player the second, and the one-id line to both.
    static std::string LotteryTable();

    void SetOwnName(const std::string& name) { m_ownName = name; }
    const std::string& LastAction() const { return m_lastAction; }
    const std::string& Vow() const { return m_vow; }

private:
    std::string m_ownName;
    std::string m_lastAction;
    std::string m_vow;
    int m_banners = 0;
};
