// The ranking boards of the demo server: nine boards of made-up players (57 rows on the composite
// board, 500 on the online board, a dozen couples), the own rows of the session's player, the
// board-0 total and the ranking reward's gift lists and draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"
#include "state/web/RankBoards.h"

class CDemoRankings {
public:
    static constexpr int32_t kIntegrateRows = 57;
    static constexpr int32_t kOnlineRows = 500;
    static constexpr int32_t kCoupleRows = 12;
    static constexpr int32_t kOtherRows = 30;

    // The ids Handle answers.
    static std::vector<uint16_t> RequestIds();
    // True when the id is a ranking or reward request; `out` gets the answers, `problem` why none
    // came.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    void SetOwnName(const std::string& name) { m_ownName = name; }

    // The board's rows (rank 1 first) and how many it has.
    static int32_t BoardRows(int board);
    static rank::RankRow Row(int board, int32_t index);

private:
    std::string m_ownName = "Demo";
    int m_draws = 0;
};
