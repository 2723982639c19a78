// The ranking boards' replies as the server writes them (board pages, the own row, the board-0
// total) and the ranking reward's prize list, for the demo server and the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "dialog/global/RankRewardDlg.h"
#include "platform/net/Msg.h"
#include "state/web/RankBoards.h"

// One row of the board's format appended to the message.
void AppendRankRow(plat::CMsg& msg, int board, const rank::RankRow& row);
// The page reply of the board with these rows (the count as the board writes it).
plat::CMsg RankPageAck(int board, const std::vector<rank::RankRow>& rows);
// The own row: null says the player is not on the board.
plat::CMsg RankSelfAck(int board, const rank::RankRow* row);
plat::CMsg RankStateAck(int32_t total);
// 55019 with result 0 and six prizes.
plat::CMsg RankPrizeListAck(const RankPrize (&prizes)[CRankRewardDlg::kPrizes]);
