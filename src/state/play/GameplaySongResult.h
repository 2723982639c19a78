// The song result of the dance play (4018): every player's block read into a record, the records
// put in display order, and what each record shows in a row of the result screen. The reading
// is all or nothing: a message with too many blocks, a seat outside the dancers' seats or a short
// block leaves nothing read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

struct ResultRow;
class CPlayerInfo;

// Which optional fields the blocks carry, from the play's modes and its room.
struct SongResultLayout {
    uint8_t playMode = 0;
    uint8_t keyType = 0;
    uint8_t subMode = 0;
    uint8_t roomType = 0;
    uint8_t partnerGame = 0;
    uint8_t challengeKind = 0;

    enum Form { NONE = 0, NORMAL = 1, PK = 2, COUPLE = 3, ANGEL = 4 };
    Form GetForm() const;
};

// One player's block.
struct SongResultRecord {
    uint8_t seat = 255;
    uint32_t perfect = 0, cool = 0, bad = 0, miss = 0, bestCombo = 0;
    int32_t score = 0;
    uint8_t rank = 255;
    uint16_t wordA = 0, wordB = 0;
    uint32_t experience = 0, expBefore = 0, coinsBonus = 0, coins = 0;
    uint8_t levelsGained = 0;
    uint32_t valueC = 0;
    uint8_t byteC = 0;
    std::array<uint8_t, 5> energyBytes{255, 255, 255, 255, 255};
    uint32_t energyValue = 0;
    uint16_t itemWord = 0;
    uint8_t byteD = 0;
    uint32_t valueD = 0, valueE = 0, valueF = 0;
    uint32_t good = 0;
    std::array<uint32_t, 4> checkpoints{};
    uint8_t byteE = 0;
    uint32_t monsterValue = 0;
    uint8_t monsterFlag = 0;
    uint32_t angelGain = 0;
    uint16_t partnerWord = 0;
    uint8_t sumByte = 0;
    uint8_t challengeByte = 0;
    uint8_t angelBadgeFlag = 0;  // the play-mode-9 form
    uint8_t angelLevel = 0;      // the own angel level after the certification, set by the play
    // Pet play mode (6) in place of the experience fields.
    uint32_t petValue1 = 0, petValue2 = 0, petValue3 = 0;
    uint8_t petByte1 = 0, petByte2 = 0;

    // Filled from the room by the play state, not read.
    std::string name;
    uint8_t gender = 0;
    uint8_t team = 255;
    uint8_t side = 0;
};

struct SongResultMessage {
    uint32_t count = 0;  // the row count the dialog is told (the play-mode-9 form's value)
    std::vector<SongResultRecord> records;
    uint32_t tail = 0;
    uint8_t resultCode = 0;
};

// At most one block per dancer seat.
constexpr uint32_t kSongResultMaxBlocks = 6;

// Reads 4018 in the layout's form; false (and `out` left empty) when the message does not hold
// it whole.
bool ReadSongResult(plat::CMsg& msg, const SongResultLayout& layout, SongResultMessage& out);

// The display order of the team and PK forms: each group sorted by rank, equal ranks the higher
// score first; team 0 first, then the team whose best ranked 1, then 2, then the rest in team
// order. Records of team 255 are not shown.
std::vector<SongResultRecord> SongResultTeamOrder(const std::vector<SongResultRecord>& records);
// The free mode's order: by rank, equal ranks the lower score first.
std::vector<SongResultRecord> SongResultFreeOrder(const std::vector<SongResultRecord>& records);
// The PK form's two sides (the first n / 2 blocks, then the rest): the side whose best ranks
// lower comes first; `draw` when both best ranks are equal.
std::vector<SongResultRecord> SongResultPkOrder(const std::vector<SongResultRecord>& records, bool& draw);

// What a record shows in a row of the result screen.
ResultRow SongResultToRow(const SongResultRecord& record, uint8_t playMode);

// The own block's totals: the hunt's running total (the block then holds what this song added)
// and the angel room's points, never below the floor of the own angel level.
void SongResultTakeOwnTotals(CPlayerInfo& own, uint8_t roomType, SongResultRecord& record);
// The pet play: the row shows the level of the pet the seat's player has now, not the one sent.
void SongResultTakeCurrentPet(const CPlayerInfo& player, uint8_t playMode, SongResultRecord& record);
// The certification song: a passed badge raises the own angel level, which the block then holds.
void SongResultTakeAngelBadge(CPlayerInfo& own, SongResultRecord& record);
