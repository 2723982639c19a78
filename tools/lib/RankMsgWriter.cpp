/*
 * Writes ranking replies field by field into a message. The page reply and the own-row reply both
 * send their rows through AppendRankRow, so a change to a board's field order shows up in the two
 * alike. The stream carries no field names, which makes the order and width of each write the
 * format itself.
 */
#include "RankMsgWriter.h"

#include <algorithm>
#include <cstring>

namespace {

void AppendRankName(plat::CMsg& msg, const std::string& name) {
    // The field starts as zeros and is one byte longer than the longest copy, so a name cut at
    // kNameBytes still ends in a zero.
    char field[rank::kNameBytes + 1] = {};
    std::memcpy(field, name.data(), std::min(name.size(), rank::kNameBytes));
    msg.WriteData(field, sizeof(field));
}

}  // namespace

void AppendRankRow(plat::CMsg& msg, int board, const rank::RankRow& row) {
    if (board == rank::kIntimate) {
        msg << row.rank << row.name << row.partner << row.gender << row.entryId << row.values[0];
        return;
    }
    if (board == rank::kIntegrate) {
        AppendRankName(msg, row.name);
        msg << row.gender << uint16_t{0} << row.entryId;
        for (int32_t value : row.values) msg << value;
        msg << row.rank << row.previousRank;
        return;
    }
    msg << row.rank;
    AppendRankName(msg, row.name);
    msg << row.gender << uint16_t{0};
    if (board == rank::kLevel) {
        msg << row.values[0] << row.entryId;
        return;
    }
    msg << row.entryId << row.values[0];
    if (board == rank::kAngel || board == rank::kWin) msg << row.values[1];
}

plat::CMsg RankPageAck(int board, const std::vector<rank::RankRow>& rows) {
    plat::CMsg msg(rank::Info(board).reply);
    // The intimate board counts in four bytes, the others in one, so their pages must hold at most
    // 255 rows.
    if (board == rank::kIntimate)
        msg << static_cast<uint32_t>(rows.size());
    else
        msg << static_cast<uint8_t>(rows.size());
    for (const rank::RankRow& row : rows) AppendRankRow(msg, board, row);
    return msg;
}

plat::CMsg RankSelfAck(int board, const rank::RankRow* row) {
    plat::CMsg msg(rank::kRankSelfAck);
    // 0 announces a row; 1 stands alone, with nothing after it.
    msg << uint32_t{row ? 0u : 1u};
    if (row) AppendRankRow(msg, board, *row);
    return msg;
}

plat::CMsg RankStateAck(int32_t total) {
    plat::CMsg msg(rank::kRankStateAck);
    msg << total;
    return msg;
}

plat::CMsg RankPrizeListAck(const RankPrize (&prizes)[CRankRewardDlg::kPrizes]) {
    plat::CMsg msg(CRankRewardDlg::kListAck);
    msg << int32_t{0};
    for (const RankPrize& prize : prizes) {
        msg << prize.itemId << prize.count << prize.days;
        char name[CRankRewardDlg::kPrizeNameBytes] = {};
        std::memcpy(name, prize.name.data(), std::min(prize.name.size(), sizeof(name) - 1));
        msg.WriteData(name, sizeof(name));
    }
    return msg;
}
