/*
 * Answers ranking and reward requests with rows computed from the board and the index, so no table
 * is stored and a row comes out the same each time. Handle filters by id, answers the state
 * request at once, and for the rest reads one 32-bit value that means a board, a gift kind or a
 * page, depending on the id. Its return value tells only whether the id belongs here: a bad body
 * also returns true, with the reason in the problem text. The session's own state is the player's
 * name and the number of draws.
 */
#include "DemoRankings.h"

#include <algorithm>

#include "DemoDress.h"
#include "RankMsgWriter.h"

namespace {

constexpr uint16_t kDemoRankSelfReq = 55014, kDemoRankStateReq = 55020;
constexpr const char* kDemoRankSurnames[] = {"星", "月", "风", "云", "雪", "花", "舞", "梦"};

// Where the session's own player stands: ranked on the composite and level boards, not on the rest.
int32_t OwnRank(int board) { return board == rank::kIntegrate ? 23 : board == rank::kLevel ? 8 : 0; }

}  // namespace

std::vector<uint16_t> CDemoRankings::RequestIds() {
    // Handle uses this list as its filter, so an id missing here is turned away there even if a
    // branch exists for it.
    std::vector<uint16_t> ids = {kDemoRankSelfReq, kDemoRankStateReq, CRankRewardDlg::kRewardReq, CRankRewardDlg::kListReq};
    for (int board = 0; board < rank::kBoards; ++board) ids.push_back(rank::Info(board).request);
    return ids;
}

int32_t CDemoRankings::BoardRows(int board) {
    if (board == rank::kIntegrate) return kIntegrateRows;
    if (board == rank::kOnline) return kOnlineRows;
    if (board == rank::kIntimate) return kCoupleRows;
    return kOtherRows;
}

rank::RankRow CDemoRankings::Row(int board, int32_t index) {
    rank::RankRow row;
    // Index 5 is rank 6 and came from 9; index 2 is rank 3 and came from 1. The climb is tested
    // first, so index 17, which fits both patterns, counts as a climber.
    row.rank = index + 1;
    // Every fourth player climbed three places, every fifth fell two.
    row.previousRank = index % 4 == 1 ? row.rank + 3 : index % 5 == 2 ? std::max(1, row.rank - 2) : row.rank;
    row.name = std::string(kDemoRankSurnames[index % 8]) + "舞者" + std::to_string(index + 1);
    row.gender = static_cast<uint8_t>(index % 3 != 0);
    row.entryId = 1000 + index;
    // Counts down from the board's size to 1 on the last row, so values built on it fall with rank
    // and stay positive. The level board subtracts a fixed step instead, which still leaves
    // 7450600 at index 29, its last row.
    const int32_t fromTop = BoardRows(board) - index;
    switch (board) {
    case rank::kIntegrate:
        for (int i = 0; i < rank::kCriteria; ++i) row.values[static_cast<size_t>(i)] = fromTop * (i + 2) + (i == 6 ? 0 : 1);
        break;
    // The top ten reach the emblem levels and the S grades.
    case rank::kLevel: row.values[0] = 59650600 - index * 1800000; break;
    case rank::kAngel:
    case rank::kWin:
        row.values[0] = fromTop * 3;
        row.values[1] = fromTop * 11;
        break;
    case rank::kCharm: row.values[0] = fromTop * 2900; break;
    case rank::kFamous: row.values[0] = fromTop * 21000; break;
    case rank::kIntimate:
        row.partner = std::string(kDemoRankSurnames[(index + 3) % 8]) + "伴侣" + std::to_string(index + 1);
        row.values[0] = fromTop * 640;
        break;
    default: row.values[0] = fromTop * 7; break;
    }
    return row;
}

bool CDemoRankings::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const uint16_t id = msg.GetID();
    const std::vector<uint16_t> ids = RequestIds();
    // Nothing has been read from the message yet when a foreign id is turned away.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    if (id == kDemoRankStateReq) {
        out.push_back(RankStateAck(kIntegrateRows));
        return true;
    }
    uint32_t value = 0;
    msg >> value;
    if (msg.IsBad()) {
        problem = "short";
        return true;
    }
    if (id == kDemoRankSelfReq) {
        const int board = static_cast<int>(value);
        // A value too large for int turns negative in the cast, which the first test catches.
        if (board < 0 || board >= rank::kBoards) {
            problem = "no such board";
            return true;
        }
        const int32_t own = OwnRank(board);
        if (own == 0) {
            out.push_back(RankSelfAck(board, nullptr));
            return true;
        }
        // OwnRank counts from 1 and Row from 0, so rank 23 is index 22; the made-up name and
        // gender are then replaced.
        rank::RankRow row = Row(board, own - 1);
        row.name = m_ownName;
        row.gender = 1;
        out.push_back(RankSelfAck(board, &row));
        return true;
    }
    if (id == CRankRewardDlg::kListReq) {
        // Six coats of the mall as the gift kind's prizes; the first kind's are kept for good.
        RankPrize prizes[CRankRewardDlg::kPrizes];
        // The remainder keeps any kind the client sends inside these three names: kind 4 gets the
        // second.
        static const char* const kKinds[3] = {"鼓励", "优胜", "明星"};
        for (int i = 0; i < CRankRewardDlg::kPrizes; ++i)
            prizes[i] = {static_cast<uint32_t>(demo_dress::MAN_MALL_COAT_FIRST + i), static_cast<uint16_t>(i % 2 ? 1 : 65535),
                         static_cast<uint16_t>(value == 0 ? 65535 : 30), std::string(kKinds[value % 3]) + "外套" + std::to_string(i + 1)};
        out.push_back(RankPrizeListAck(prizes));
        return true;
    }
    if (id == CRankRewardDlg::kRewardReq) {
        // The first draw of a session gets the gift, later ones are told to come back tomorrow.
        out.push_back(plat::CMsg(CRankRewardDlg::kRewardAck) << int32_t{m_draws++ == 0 ? 0 : -1});
        return true;
    }
    // The four other ids have returned by now and the filter passed, so one board must match and
    // the -1 does not survive the loop.
    int board = -1;
    for (int b = 0; b < rank::kBoards; ++b)
        if (rank::Info(b).request == id) board = b;
    // The page is capped before the multiplication so that a huge number cannot overflow. A page
    // past the end starts beyond the last row, the loop does not run, and an empty page is sent.
    const int32_t first = static_cast<int32_t>(std::min<uint32_t>(value, 1000)) * rank::kPageRows;
    std::vector<rank::RankRow> rows;
    for (int32_t i = first; i < std::min(first + rank::kPageRows, BoardRows(board)); ++i) rows.push_back(Row(board, i));
    out.push_back(RankPageAck(board, rows));
    return true;
}
