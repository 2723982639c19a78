// Message 4018 (the song result) in the form a picked set of play modes asks for, and the prize
// lists 2111, 2116 and 57018 that may follow it.
#include <iterator>
#include <string>

#include "FuzzMessages.h"
#include "MsgHelpers.h"
#include "ResultMsgWriter.h"
#include "platform/net/Msg.h"
#include "state/play/GameplayPrizes.h"
#include "state/play/GameplaySongResult.h"

namespace {

// Picked by the remainder of the first byte by 10, so the order decides which mode a stored input
// runs.
const uint8_t kSongResultFuzzModes[] = {0, 1, 2, 5, 6, 8, 9, 11, 12, 3};

void FuzzSongResultRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    if (in.Empty()) return;
    const uint8_t pick = in.Byte();
    const std::string payload = in.Rest();
    plat::CMsg msg(4018);
    msg.WriteData(payload.data(), payload.size());
    msg.Clear();
    // Picks from 0xF0 up are set aside for the prize lists, and their remainder by 3 gives the
    // kind. 0xF0 is 240, so it gives kind 0.
    if (pick >= 0xF0) {
        std::vector<PrizeRecord> out;
        uint32_t entries = 0;
        const PrizeListKind kind = static_cast<PrizeListKind>(pick % 3);
        // A list that was read may hold at most one record per entry, or kPrizeMaxRepeat per entry
        // for the packet list. More than that stops the run as a failure.
        if (ReadPrizeList(msg, kind, out, entries) &&
            out.size() > static_cast<size_t>(entries) * (kind == PRIZE_PACKET_LIST ? kPrizeMaxRepeat : 1))
            __builtin_trap();
        return;
    }
    SongResultLayout layout;
    // The mode and the flags share one byte. A pick of 0x28, which is 40, gives the mode at index
    // 0, keyType 0, subMode 1, roomType 0 and partnerGame 1.
    layout.playMode = kSongResultFuzzModes[pick % std::size(kSongResultFuzzModes)];
    layout.keyType = (pick & 0x10) ? 3 : 0;
    layout.subMode = (pick & 0x20) ? 1 : 0;
    layout.roomType = static_cast<uint8_t>((pick >> 6) & 3);
    layout.partnerGame = (pick & 0x08) ? 1 : 0;
    SongResultMessage out;
    if (!ReadSongResult(msg, layout, out)) {
        // A failed read must leave no records behind, so that a caller can't take half a result
        // for a whole one.
        if (!out.records.empty()) __builtin_trap();
        return;
    }
    if (out.records.size() > kSongResultMaxBlocks) __builtin_trap();
    for (const SongResultRecord& r : out.records)
        if (r.seat >= kSongResultMaxBlocks) __builtin_trap();
    // The orderings run only on records whose count and seats passed the checks above.
    bool draw = false;
    (void)SongResultTeamOrder(out.records);
    (void)SongResultFreeOrder(out.records);
    (void)SongResultPkOrder(out.records, draw);
}

// No length goes between the pick and the payload, because the run takes everything after the
// first byte.
std::string FuzzSongResultSeed(uint8_t pick, const plat::CMsg& msg) {
    return std::string(1, static_cast<char>(pick)) + FuzzPayload(msg);
}

FuzzSeeds FuzzSongResultSeeds() {
    SongResultBlock block;
    block.seat = 2;
    block.score = 1000;
    block.rank = 1;
    SongResultForm plain, pk;
    pk.playMode = 1;
    plat::CMsg prizes(2111);
    CMsgWriteU32(prizes, 1);
    CMsgWriteU32(prizes, 100965);
    prizes << std::string("a") << std::string("b");
    CMsgWriteU8(prizes, 1);
    // The pick has to fit the body: 1 selects the mode that pk sets, and 0xF0 the kind of the
    // prize list.
    return {FuzzSongResultSeed(0, WriteSongResult(plain, {block, block}, 7, 1)),
            FuzzSongResultSeed(1, WriteSongResult(pk, {block}, 0, 0)), FuzzSongResultSeed(0xF0, prizes)};
}

LUMEN_FUZZ_TARGET(FuzzSongResultRun, FuzzSongResultSeeds);

}  // namespace
