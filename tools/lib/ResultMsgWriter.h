// The song result (4018) in its normal, PK and couple forms, written field by field for the demo
// server and for tests of its reader, and the answers of the result screen's two requests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/net/Msg.h"

// Which optional fields the blocks carry (the room and play state the reader has).
struct SongResultForm {
    uint8_t playMode = 0;      // 0, 5, 6, 8, 11 normal; 1, 7 PK; 2, 12 couple
    uint8_t keyType = 0;       // 3 adds the good count and the checkpoints
    uint8_t subMode = 0;       // 1 show-time play adds the energy fields
    uint8_t roomType = 0;      // 1 angel gain, 2 monster fields (normal form)
    bool partnerGame = false;  // the partner word
    uint8_t challengeKind = 0;  // 3 adds the challenge byte in the normal form
};

struct SongResultBlock {
    uint8_t seat = 0;
    uint32_t perfect = 0, cool = 0, bad = 0, miss = 0, bestCombo = 0;
    int32_t score = 0;
    uint8_t rank = 255;
    uint16_t wordA = 0, wordB = 0;
    uint32_t experience = 0, expBefore = 0, bonusCoins = 0, coins = 0;
    uint8_t levelsGained = 0;
    uint32_t valueC = 0;
    uint8_t byteC = 0;
    uint8_t energyBytes[5] = {255, 255, 255, 255, 255};
    uint32_t energyValue = 0;
    uint16_t itemWord = 0;
    uint8_t byteD = 0;
    uint32_t valueD = 0, valueE = 0, valueF = 0;
    uint32_t good = 0, checkpoints[4] = {};
    uint8_t byteE = 0;
    uint32_t monsterValue = 0;
    uint8_t monsterByte = 0;
    uint32_t angelGain = 0;
    uint16_t partnerWord = 0;
    uint8_t sumByte = 0;
    uint8_t challengeByte = 0;
    // Pet play mode (6) in place of the experience fields.
    uint32_t petValue1 = 0, petCoins = 0, petValue2 = 0, petValue3 = 0;
    uint8_t petByte1 = 0, petByte2 = 0;
};

plat::CMsg WriteSongResult(const SongResultForm& form, const std::vector<SongResultBlock>& blocks, uint32_t tail,
                           uint8_t resultCode);

// 2091: an unused u32 and the packed completion counts.
plat::CMsg WriteActivityAck(uint32_t packedCounts);
// 2121: the present flag, and the four bytes when it is set.
plat::CMsg WriteActivityListNtf(bool present, const uint8_t bytes[4]);
