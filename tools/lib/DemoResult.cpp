/*
 * Builds the messages around the result screen from fixed numbers, keeping no state between calls.
 * For the song result, six seat rows are filled, the notice fields that depend on the contest flag
 * are set, and the rows are then packed into one message. For the activity prizes, a file is built
 * with a stamp inside; the client's stamp decides whether it gets a short "nothing new" or the
 * file's bytes in two messages.
 */
#include "DemoResult.h"

#include "MsgHelpers.h"
#include "StoreFiles.h"

SongResultForm DemoSongResultForm() {
    SongResultForm form;  // the demo room's free dance: play mode 0 in an ordinary room
    return form;
}

std::vector<SongResultBlock> DemoSongResultRows() {
    std::vector<SongResultBlock> rows;
    for (uint8_t seat = 0; seat < 6; ++seat) {
        SongResultBlock b;
        b.seat = seat;
        // The falling values stay positive for seats 0 to 5: seat 5 ends with 80 perfect, a combo
        // of 65 and a score of 100000. They are unsigned apart from the score, and the combo would
        // wrap from seat 8 on.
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
        // Set on each row first; only seat 0 of a contest clears it again, so after an ordinary
        // dance seat 0 keeps the 1 as well.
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

// The packed number is 3002001, so the two lower counts must each stay below 1000 or they spill
// into the next one.
plat::CMsg DemoActivityAck() {
    // Songs played today, finished drum and hunting counts, packed as the activity panel reads them.
    return WriteActivityAck(3u * 1000000u + 2u * 1000u + 1u);
}

plat::CMsg DemoActivityList() {
    const uint8_t flags[4] = {1, 0, 1, 0};
    return WriteActivityListNtf(true, flags);
}

namespace {

constexpr const char* kDemoPrizeStamp = "demo-act1";

// The offset moves both dress ranges: 0 gives 1101 to 1103 and 1001 to 1003, 3 gives 1104 to 1106
// and 1004 to 1006. With three prizes each, offsets less than three apart would share clothes.
PrizeFileRecord DemoActivityRecord(int32_t id, const char* name, const char* explanation, int32_t firstCloth) {
    PrizeFileRecord record;
    record.activityId = id;
    record.name = name;
    record.startDate = "20261201";
    record.endDate = "20270131";
    record.levelLimit = 1;
    record.startHour = 0;
    record.endHour = 24;
    record.explanation = explanation;
    // The demo clothes, exchanged by the first mode: the male dress ids from 1101, the female from 1001.
    for (int32_t i = 0; i < 3; ++i)
        record.prizes.push_back(ActivityPrize(10 * (i + 1), 1101 + firstCloth + i, 1001 + firstCloth + i, 1));
    return record;
}

}  // namespace

// The file carries the stamp that DemoActivityPrizeAnswer compares with. When the activities
// change, the stamp must change too, or a client holding the old list is told there is nothing
// new.
std::string DemoActivityPrizeFile() {
    return ActPrizeFileBytes(kDemoPrizeStamp,
                             {DemoActivityRecord(1, "冬日舞会", "活动期间完成舞蹈即可累计盘数兑换奖品。", 0),
                              DemoActivityRecord(2, "恋爱物语", "情侣一起跳舞，累计盘数兑换恋爱物语服饰。", 3)});
}

std::vector<plat::CMsg> DemoActivityPrizeAnswer(const std::string& stamp) {
    std::vector<plat::CMsg> out;
    // Any other stamp, an empty one included, gets the whole file.
    if (stamp == kDemoPrizeStamp) {
        plat::CMsg none(2089);
        CMsgWriteU32(none, 0);
        out.push_back(none);
        return out;
    }
    const std::string file = DemoActivityPrizeFile();
    // With an odd size the last piece is one byte longer: 301 bytes split into 150 and 151. The
    // cut counts bytes and can fall inside a Chinese character, so the text is whole only once the
    // pieces are joined.
    const size_t half = file.size() / 2;
    // The first piece names the whole size; status 2 says more follow, 1 marks the last.
    plat::CMsg first(2089);
    CMsgWriteU32(first, 2);
    CMsgWriteU32(first, static_cast<uint32_t>(file.size()));
    CMsgWriteU32(first, static_cast<uint32_t>(half));
    first.WriteData(file.data(), half);
    plat::CMsg last(2089);
    CMsgWriteU32(last, 1);
    CMsgWriteU32(last, static_cast<uint32_t>(file.size() - half));
    last.WriteData(file.data() + half, file.size() - half);
    out.push_back(first);
    out.push_back(last);
    return out;
}
