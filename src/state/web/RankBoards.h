// The nine ranking boards of the web state: their controls and messages, the rows the server sends
// (read whole before anything is kept), the row caches and the value rules the lists show (levels,
// level icons, progress, rank change). Nothing here touches a control.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

namespace rank {

constexpr int kBoards = 9;
constexpr int kPageRows = 10;
constexpr size_t kNameBytes = 16;  // a 17-byte field
constexpr int kCriteria = 7;
constexpr int kBoardRowLimit = 500;  // boards 1 to 8: fifty pages
constexpr int kLastPageIndex = 49;

enum Board { kIntegrate = 0, kLevel, kAngel, kWin, kCharm, kOnline, kFamous, kAdmire, kIntimate };

constexpr uint16_t kRankStateReq = 55020;
constexpr uint16_t kRankStateAck = 55021;
constexpr uint16_t kRankSelfReq = 55014;
constexpr uint16_t kRankSelfAck = 55015;

struct BoardInfo {
    const char* tab;
    const char* list;
    const char* ownList;
    uint16_t request;
    uint16_t reply;
};
const BoardInfo& Info(int board);
// The board whose page reply the id is; -1 for any other id.
int BoardOfReply(uint16_t id);

// One row of any board. `values` holds the board's numbers in wire order after the entry id: the
// seven criteria (Integrate), the experience (Level), the two values (Angel, Win), the one value
// of the other boards, the intimacy (Intimate). A placeholder has entry id 0 and nothing else.
struct RankRow {
    int32_t rank = 0;
    int32_t previousRank = 0;
    std::string name;
    std::string partner;
    uint8_t gender = 0;
    int32_t entryId = 0;
    std::array<int32_t, kCriteria> values{};
};

// A page reply read whole: false (nothing read into `rows`) for a short or damaged message.
// Counts above ten are taken as ten; the rows beyond are ignored.
bool ReadPageReply(int board, plat::CMsg& msg, std::vector<RankRow>& rows);
// One row of the board's format (the own-row answer's row).
bool ReadBoardRow(int board, plat::CMsg& msg, RankRow& row);

// Each board's received pages, ten keys a page.
class CRankCache {
public:
    // Files the page's rows under its keys and placeholders under the keys it left empty; a key
    // already present keeps its first record.
    void StorePage(int board, int page, const std::vector<RankRow>& rows);
    bool IsPageMissing(int board, int firstRow) const;
    // Null when there is no record under the key.
    const RankRow* Find(int board, int key) const;
    size_t Keys(int board) const;

private:
    std::array<std::map<int, RankRow>, kBoards> m_boards;
};

// The level rules.
int GetIntimateLevel(int32_t intimacy);
int GetCharmLevel(int32_t charm);
int GetFameLevel(int32_t fame);
int GetDanceLevel(int32_t experience);
// "%0.2f%%" of the way from the level's threshold to the next; the top level, which has no next
// threshold, reads 100.00%; the share stays within 0 and 100.
std::string ProgressText(int32_t experience);
// The dance level cell: a picture file of "StateWeb\" (levels 191 to 195) or a text; `orangeName`
// for levels 196 to 198.
struct LevelCell {
    std::string picture;
    std::string text;
    bool orangeName = false;
};
LevelCell DanceLevelCell(int32_t experience);

// The rank change of the Integrate board: previous rank minus rank.
struct RankChange {
    std::string text;
    uint32_t colour = 0;  // 0: the column's own colour
};
RankChange RankChangeCell(int32_t rank, int32_t previousRank);

// Leading and trailing blanks go; at most 16 bytes, cut on a character boundary.
std::string ShownName(const std::string& name);

// The last page (1-based) of a board: 50, or L + 1 with L = (total - 1) / 10 on board 0.
int LastPage(int board, int32_t board0Total);
int RowLimit(int board, int32_t board0Total);

}  // namespace rank
