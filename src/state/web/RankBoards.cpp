/*
 * Turns ranking messages from the server into rows, keeps them per board and computes what the
 * lists show. A page reply goes through BoardOfReply to find its board, then ReadPageReply, which
 * picks a row format by board and hands over rows only once the whole page has been read.
 * StorePage files them in the cache under page-based keys, where Find and IsPageMissing look them
 * up. The level, progress and rank change functions keep no state and depend only on their
 * arguments and the threshold tables.
 */
#include "state/web/RankBoards.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/LevelTables.h"
#include "platform/core/Gbk.h"

namespace rank {

namespace {

// Indexed by the Board enum, so the order here must match it; BoardOfReply returns the position in
// this table as the board number.
constexpr BoardInfo kRankBoards[kBoards] = {
    {"IntegrateCheck", "IntegrateRankList", "MyIntegrateRankList", 55000, 55001},
    {"LevelCheck", "LevelRankList", "MyLevelRankList", 55002, 55003},
    {"AngelCheck", "AngelRankList", "MyAngelRankList", 55004, 55005},
    {"WinCheck", "WinRankList", "MyWinRankList", 55006, 55007},
    {"CharmCheck", "CharmRankList", "MyCharmRankList", 55008, 55009},
    {"OnlineCheck", "OnlineRankList", "MyOnlineRankList", 55010, 55011},
    {"FamousCheck", "FamousRankList", "MyFamousRankList", 55012, 55013},
    {"AdmireCheck", "AdmireRankList", "MyAdmireRankList", 55022, 55023},
    {"IntimateCheck", "IntimateRankList", "MyIntimateRankList", 55024, 55025},
};

// Ascending lower bounds, where the index is the level: an intimacy of 29 is level 0, and 30 is
// already level 1.
constexpr int32_t kIntimacySteps[25] = {0,    30,   80,   140,  210,  290,  380,  480,  590,  710,  840,  1000, 1180,
                                        1380, 1600, 2140, 2480, 2860, 3280, 3740, 4300, 4960, 5720, 6580, 7540};
constexpr int32_t kCharmSteps[49] = {
    0,     15,    90,    180,   300,   450,   630,   840,   1080,  1350,  1650,  1980,  2340,  3640,  4200,  4800, 5400,
    6120,  6840,  7600,  8400,  9240,  10120, 11040, 12000, 13020, 14120, 15320, 16640, 18100, 19720, 21520, 23520,
    25740, 28200, 30920, 33920, 37220, 40840, 44800, 49120, 53820, 58920, 64440, 70400, 76820, 83720, 91120, 99040};

// A 17-byte name field: the text up to its terminator, never past the field.
std::string FieldName(const uint8_t* field) {
    // The bound of 17 bytes stops the scan when the field has no terminator at all.
    size_t length = 0;
    while (length < kNameBytes + 1 && field[length] != 0) ++length;
    return ShownName(std::string(reinterpret_cast<const char*>(field), length));
}

// Builds the number from its lowest byte up, so the host's byte order and alignment don't matter:
// bytes 1, 2, 0, 0 give 513. The shifts are done unsigned because the top byte may reach the sign
// bit.
int32_t Int32At(const uint8_t* bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// Row sizes on the wire, which must agree with the offsets in ReadFixedRow; the Angel and Win rows
// carry one more 32-bit value than the common 32 bytes.
size_t RowBytes(int board) {
    if (board == kIntegrate) return 60;
    if (board == kAngel || board == kWin) return 36;
    return 32;
}

// Takes the row's bytes in one read and leaves `row` untouched if that fails. Integrate rows start
// with the name and end with the ranks, while the other boards start with the rank.
bool ReadFixedRow(int board, plat::CMsg& msg, RankRow& row) {
    uint8_t bytes[60] = {};
    const size_t size = RowBytes(board);
    if (!msg.ReadData(bytes, size)) return false;
    row = RankRow{};
    if (board == kIntegrate) {
        row.name = FieldName(bytes);
        row.gender = bytes[17];
        row.entryId = Int32At(bytes, 20);
        for (int i = 0; i < kCriteria; ++i) row.values[static_cast<size_t>(i)] = Int32At(bytes, 24 + 4 * static_cast<size_t>(i));
        row.rank = Int32At(bytes, 52);
        row.previousRank = Int32At(bytes, 56);
        return true;
    }
    row.rank = Int32At(bytes, 0);
    row.name = FieldName(bytes + 4);
    row.gender = bytes[21];
    const int32_t a = Int32At(bytes, 24), b = Int32At(bytes, 28);
    // The Level board sends the experience before the entry id; the other boards handled here send
    // the id first.
    if (board == kLevel) {
        row.values[0] = a;
        row.entryId = b;
    } else {
        row.entryId = a;
        row.values[0] = b;
        if (size == 36) row.values[1] = Int32At(bytes, 32);
    }
    return true;
}

// Names here are strings of the message instead of fixed fields, so the row has no fixed size.
// Damage is checked once after all reads, and by then `row` may be partly filled, so callers must
// drop it on false.
bool ReadCoupleRow(plat::CMsg& msg, RankRow& row) {
    row = RankRow{};
    std::string name, partner;
    msg >> row.rank >> name >> partner >> row.gender >> row.entryId >> row.values[0];
    if (msg.IsBad()) return false;
    row.name = ShownName(name);
    row.partner = ShownName(partner);
    return true;
}

// Finds the last step not above the value. Anything below the second step, negatives included,
// gives 0, and values from the last step on give N - 1.
template <size_t N>
int StepLevel(const int32_t (&steps)[N], int32_t value) {
    for (size_t i = 1; i < N; ++i)
        if (value < steps[i]) return static_cast<int>(i) - 1;
    return static_cast<int>(N) - 1;
}

}  // namespace

// A board number out of range gets the nearest board's entry, so the reference is valid for any
// argument.
const BoardInfo& Info(int board) { return kRankBoards[std::clamp(board, 0, kBoards - 1)]; }

int BoardOfReply(uint16_t id) {
    for (int board = 0; board < kBoards; ++board)
        if (kRankBoards[board].reply == id) return board;
    return -1;
}

bool ReadBoardRow(int board, plat::CMsg& msg, RankRow& row) {
    return board == kIntimate ? ReadCoupleRow(msg, row) : ReadFixedRow(board, msg, row);
}

// The row count is 32 bits wide on the Intimate board and a single byte on the others; reading the
// wrong width would shift every row after it.
bool ReadPageReply(int board, plat::CMsg& msg, std::vector<RankRow>& rows) {
    uint32_t count = 0;
    if (board == kIntimate) {
        msg >> count;
    } else {
        uint8_t small = 0;
        msg >> small;
        count = small;
    }
    if (msg.IsBad()) return false;
    // Capping the count before the vector is sized keeps a huge count from the message from
    // causing a huge allocation. A count of 0 succeeds with an empty list.
    std::vector<RankRow> read(std::min<uint32_t>(count, kPageRows));
    for (RankRow& row : read)
        if (!ReadBoardRow(board, msg, row)) return false;
    rows = std::move(read);
    return true;
}

// Page 2 with three rows fills keys 20 to 22 with them and 23 to 29 with placeholders. The
// placeholders mark even a short or empty page as received.
void CRankCache::StorePage(int board, int page, const std::vector<RankRow>& rows) {
    if (board < 0 || board >= kBoards || page < 0) return;
    std::map<int, RankRow>& cache = m_boards[static_cast<size_t>(board)];
    for (int i = 0; i < kPageRows; ++i) {
        const int key = page * kPageRows + i;
        cache.emplace(key, static_cast<size_t>(i) < rows.size() ? rows[static_cast<size_t>(i)] : RankRow{});
    }
}

// One key is enough to test, since StorePage fills all ten keys of a page together.
bool CRankCache::IsPageMissing(int board, int firstRow) const { return Find(board, firstRow) == nullptr; }

// The pointer refers to the map's own node, which later insertions do not move.
const RankRow* CRankCache::Find(int board, int key) const {
    if (board < 0 || board >= kBoards) return nullptr;
    const std::map<int, RankRow>& cache = m_boards[static_cast<size_t>(board)];
    auto found = cache.find(key);
    return found == cache.end() ? nullptr : &found->second;
}

size_t CRankCache::Keys(int board) const {
    return board >= 0 && board < kBoards ? m_boards[static_cast<size_t>(board)].size() : 0;
}

int GetIntimateLevel(int32_t intimacy) { return StepLevel(kIntimacySteps, intimacy); }
int GetCharmLevel(int32_t charm) { return StepLevel(kCharmSteps, charm); }

// Levels start at 1, and a level's threshold is the first value that no longer belongs to it.
int GetFameLevel(int32_t fame) {
    for (int i = 1; i <= TOP_FAME_LEVEL; ++i)
        if (fame < FameThreshold(i)) return i;
    return TOP_FAME_LEVEL;
}

int GetDanceLevel(int32_t experience) {
    for (int i = 1; i < TOP_PLAYER_LEVEL; ++i)
        if (experience < ExperienceThreshold(i)) return i;
    return TOP_PLAYER_LEVEL;
}

std::string ProgressText(int32_t experience) {
    const int level = GetDanceLevel(experience);
    double share = 100.0;
    if (level < TOP_PLAYER_LEVEL) {
        // With bounds of 100 and 300, an experience of 150 reads 25.00%. Level 1 has no lower
        // threshold and counts from 0.
        const double low = level > 1 ? ExperienceThreshold(level - 1) : 0.0;
        const double high = ExperienceThreshold(level);
        share = (static_cast<double>(experience) - low) / (high - low) * 100.0;
    }
    share = std::clamp(share, 0.0, 100.0);
    char text[32];
    std::snprintf(text, sizeof(text), "%0.2f%%", share);
    return text;
}

// Level 190 is shown as its number, 191 takes the first icon and 195 the last, and 196 becomes S1
// with the orange name.
LevelCell DanceLevelCell(int32_t experience) {
    static constexpr const char* kIcons[5] = {"key.an", "stone.an", "star.an", "moon.an", "sun.an"};
    const int level = GetDanceLevel(experience);
    LevelCell cell;
    if (level <= 190) {
        cell.text = std::to_string(level);
    } else if (level <= 195) {
        cell.picture = kIcons[level - 191];
    } else {
        cell.text = "S" + std::to_string(level - 195);
        cell.orangeName = true;
    }
    return cell;
}

RankChange RankChangeCell(int32_t rank, int32_t previousRank) {
    // Widened to 64 bits so that neither the subtraction nor the negation below can overflow. From
    // rank 12 to rank 5 the change is 7, a rise.
    const int64_t change = static_cast<int64_t>(previousRank) - rank;
    if (change > 0) return {"↑" + std::to_string(change), 0xFFDD0000};
    if (change < 0) return {"↓" + std::to_string(-change), 0xFF00981B};
    return {"-", 0};
}

// Blanks are trimmed before the cut, so leading ones use up none of the 16 bytes. A name of blanks
// alone becomes empty.
std::string ShownName(const std::string& name) {
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = name.find_last_not_of(' ');
    return plat::CutGbk(std::string_view(name).substr(first, last - first + 1), kNameBytes);
}

int LastPage(int board, int32_t board0Total) {
    if (board != kIntegrate) return kLastPageIndex + 1;
    // A total of 20 gives 2 pages and 21 gives 3. A total of 0 gives 1, because the integer
    // division of -1 by 10 rounds to 0.
    return (board0Total - 1) / kPageRows + 1;
}

int RowLimit(int board, int32_t board0Total) { return board == kIntegrate ? board0Total : kBoardRowLimit; }

}  // namespace rank
