#include "DemoResult.h"

#include "MsgHelpers.h"

SongResultForm DemoSongResultForm() {
    SongResultForm form;  // the demo room's free dance: play mode 0 in an ordinary room
    return form;
}

std::vector<SongResultBlock> DemoSongResultRows() {
    std::vector<SongResultBlock> rows;
    for (uint8_t seat = 0; seat < 6; ++seat) {
        SongResultBlock b;
        b.seat = seat;
        b.perfect = 180u - 20u * seat;
        b.cool = 12u + 3u * seat;
        b.bad = 2u * seat;
        b.miss = seat == 0 ? 0u : 3u * seat;
        b.bestCombo = 190u - 25u * seat;
        b.score = 250000 - 30000 * seat;
        b.rank = static_cast<uint8_t>(seat + 1);
        b.experience = 1200u - 150u * seat;
        b.coins = 40u - 5u * seat;
        b.levelsGained = seat == 0 ? 1 : 0;
        rows.push_back(b);
    }
    return rows;
}

plat::CMsg DemoSongResult(bool contest) {
    std::vector<SongResultBlock> rows = DemoSongResultRows();
    DemoResultNotices(rows, contest);
    return WriteSongResult(DemoSongResultForm(), rows, 0, 0);
}

void DemoResultNotices(std::vector<SongResultBlock>& rows, bool contest) {
    constexpr uint32_t kDemoPrize = 168;
    constexpr uint32_t kDemoMinutesOnline = 60;  // an hour: the first play-time notice
    for (SongResultBlock& row : rows) {
        row.byteD = 1;
        if (row.seat != 0) continue;
        if (contest) {
            row.byteD = 0;
            row.valueD = kDemoMinutesOnline;
        } else {
            row.valueE = kDemoPrize;
            row.byteC = 1;
        }
    }
}

plat::CMsg DemoNoPrizes() {
    plat::CMsg msg(2111);
    CMsgWriteU32(msg, 0);
    return msg;
}

plat::CMsg DemoActivityAck() {
    // Songs played today, finished drum and hunting counts, packed as the activity panel reads them.
    return WriteActivityAck(3u * 1000000u + 2u * 1000u + 1u);
}

plat::CMsg DemoActivityList() {
    const uint8_t flags[4] = {1, 0, 1, 0};
    return WriteActivityListNtf(true, flags);
}
