/*
 * Builds three outgoing messages by appending fields in order with the CMsgWrite helpers. The song
 * result is a block count, the blocks, then a tail. The form picks which optional fields a block
 * carries but is not written itself, so a reader must already hold the same mode, room and key
 * values to stay aligned. The order of the writes is the format: moving one shifts what follows
 * it.
 */
#include "ResultMsgWriter.h"

#include "MsgHelpers.h"

namespace {

// Modes found neither here nor in the couple test, such as 1 and 7, take the non-normal path: no
// room fields, no partner word and no closing zero byte.
bool SongResultNormal(uint8_t mode) { return mode == 0 || mode == 5 || mode == 6 || mode == 8 || mode == 11; }
bool SongResultCouple(uint8_t mode) { return mode == 2 || mode == 12; }

void WriteSongResultBlock(plat::CMsg& msg, const SongResultForm& f, const SongResultBlock& b) {
    const bool normal = SongResultNormal(f.playMode);
    CMsgWriteU8(msg, b.seat);
    for (uint32_t v : {b.perfect, b.cool, b.bad, b.miss, b.bestCombo}) CMsgWriteU32(msg, v);
    CMsgWriteU32(msg, static_cast<uint32_t>(b.score));
    CMsgWriteU8(msg, b.rank);
    CMsgWriteU16(msg, b.wordA);
    CMsgWriteU16(msg, b.wordB);
    // Mode 6 is still a normal mode, so the room fields further down apply to it. This part takes
    // 18 bytes here, 14 in the other branch, and 22 for mode 11 in room type 0.
    if (f.playMode == 6) {
        CMsgWriteU32(msg, b.petValue1);
        CMsgWriteU32(msg, b.petCoins);
        CMsgWriteU8(msg, b.petByte1);
        CMsgWriteU32(msg, b.petValue2);
        CMsgWriteU32(msg, b.petValue3);
        CMsgWriteU8(msg, b.petByte2);
    } else {
        CMsgWriteU32(msg, b.experience);
        if (normal && f.playMode == 11 && f.roomType == 0) {
            CMsgWriteU32(msg, b.expBefore);
            CMsgWriteU32(msg, b.bonusCoins);
        }
        CMsgWriteU32(msg, b.coins);
        CMsgWriteU8(msg, b.levelsGained);
        CMsgWriteU32(msg, b.valueC);
        CMsgWriteU8(msg, b.byteC);
    }
    if (f.subMode == 1) {
        for (uint8_t e : b.energyBytes) CMsgWriteU8(msg, e);
        CMsgWriteU32(msg, b.energyValue);
    }
    if (f.playMode == 5) CMsgWriteU16(msg, b.itemWord);
    CMsgWriteU8(msg, b.byteD);
    CMsgWriteU32(msg, b.valueD);
    CMsgWriteU32(msg, b.valueE);
    if (f.playMode != 6) CMsgWriteU32(msg, b.valueF);
    if (f.keyType == 3) {
        CMsgWriteU32(msg, b.good);
        for (uint32_t c : b.checkpoints) CMsgWriteU32(msg, c);
    }
    CMsgWriteU8(msg, b.byteE);
    if (normal && f.roomType == 2) {
        CMsgWriteU32(msg, b.monsterValue);
        CMsgWriteU8(msg, b.monsterByte);
    }
    if (normal && f.roomType == 1) CMsgWriteU32(msg, b.angelGain);
    if (f.partnerGame && (normal || SongResultCouple(f.playMode))) CMsgWriteU16(msg, b.partnerWord);
    CMsgWriteU8(msg, b.sumByte);
    // PK and couple blocks carry this byte whatever challengeKind holds.
    if ((normal && f.challengeKind == 3) || !normal) CMsgWriteU8(msg, b.challengeByte);
}

}  // namespace

plat::CMsg WriteSongResult(const SongResultForm& form, const std::vector<SongResultBlock>& blocks, uint32_t tail,
                           uint8_t resultCode) {
    plat::CMsg msg(4018);
    CMsgWriteU32(msg, static_cast<uint32_t>(blocks.size()));
    for (const SongResultBlock& block : blocks) WriteSongResultBlock(msg, form, block);
    CMsgWriteU32(msg, tail);
    CMsgWriteU8(msg, resultCode);
    if (SongResultNormal(form.playMode)) CMsgWriteU8(msg, 0);
    return msg;
}

plat::CMsg WriteActivityAck(uint32_t packedCounts) {
    plat::CMsg msg(2091);
    CMsgWriteU32(msg, 0);
    CMsgWriteU32(msg, packedCounts);
    return msg;
}

plat::CMsg WriteActivityListNtf(bool present, const uint8_t bytes[4]) {
    plat::CMsg msg(2121);
    CMsgWriteU8(msg, present ? 1 : 0);
    // The array is read only when present is true, so the caller may pass null otherwise.
    if (present)
        for (int i = 0; i < 4; ++i) CMsgWriteU8(msg, bytes[i]);
    return msg;
}
