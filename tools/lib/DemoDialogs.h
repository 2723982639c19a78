// The demo server's side of the global dialogs, per client: the flower contest (twelve matches,
// gifts, sign-up, searches), the world boss values, a treasure house with a devil and tickets
// among its prizes, and the garden raising that starts the worm game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoDialogs {
public:
    static constexpr int kMatches = 12;
    static constexpr int kJars = 9;

    CDemoDialogs();

    // The answers to one request of these ids; false with `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, const std::string& playerName, std::vector<plat::CMsg>& out, std::string& problem);
    // Started with the world boss: the first arrival in the hall hears the boss values (2168),
    // which open the hall's boss notice.
    void EnableWorldBoss(bool on) { m_bWorldBoss = on; }
    std::vector<plat::CMsg> OnHallEntered();

    struct Match {
        int32_t id = 0;
        std::string red, blue, title;
        int32_t start = 0, state = 0, redFlowers = 0, blueFlowers = 0;
        std::string winner;
    };
    struct Gift {
        int32_t match = 0;
        std::string contestant;
        int32_t flowers = 0;
    };
    const std::vector<Match>& Matches() const { return m_matches; }
    const std::vector<Gift>& Gifts() const { return m_gifts; }
    // The prize behind each jar of the current round.
    const std::vector<int32_t>& JarPrizes() const { return m_prizes; }

private:
    plat::CMsg ContestList() const;
    plat::CMsg HouseState() const;
    void NewRound();

    std::vector<Match> m_matches;
    std::vector<Gift> m_gifts;
    bool m_bSignedUp = false;
    // The treasure house.
    std::vector<int32_t> m_prizes;
    std::vector<int32_t> m_jars;  // 0 whole, else the prize found
    std::vector<int32_t> m_obtained;
    int32_t m_nLeft = 5, m_nUsed = 0, m_nTotal = 5, m_nTickets = 3, m_nRefreshes = 0, m_nBought = 0;
    int32_t m_nRound = 0;
    bool m_bDevil = false;
    bool m_bWorldBoss = false;
    bool m_bBossAnnounced = false;
};
