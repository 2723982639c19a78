/*
 * Reads the server's end-of-song message into records, sorts them for the result table and turns
 * each into a table row. ReadSongResult chooses one of four forms by the play mode and hands over
 * a message only when all of it could be read. The message holds no name, gender or team, so these
 * must be filled in before the team and free orders or the rows are made. The SongResultTake
 * functions rewrite fields of a record, and two of them change the own player's totals as well, so
 * they belong between the reading and SongResultToRow, which copies what it finds.
 */
#include "state/play/GameplaySongResult.h"

#include <algorithm>

#include "MsgHelpers.h"
#include "data/LevelTables.h"
#include "data/PlayerInfo.h"
#include "dialog/result/ResultRow.h"

namespace {

bool SongResultIsNormal(uint8_t mode) { return mode == 0 || mode == 5 || mode == 6 || mode == 8 || mode == 11; }

// One block of the normal, PK or couple form; the fields present follow the layout.
void SongResultReadBlock(plat::CMsg& msg, const SongResultLayout& l, SongResultLayout::Form form, SongResultRecord& r) {
    // The fields carry no tags, so their order here is the message format itself. One condition
    // that differs from the sender's shifts every field after it, and the block can still look
    // complete.
    const bool normal = form == SongResultLayout::NORMAL;
    CMsgReadU8(msg, r.seat);
    for (uint32_t* v : {&r.perfect, &r.cool, &r.bad, &r.miss, &r.bestCombo}) CMsgReadU32(msg, *v);
    CMsgReadU32(msg, r.score);
    CMsgReadU8(msg, r.rank);
    CMsgReadU16(msg, r.wordA);
    CMsgReadU16(msg, r.wordB);
    // The pet play replaces the whole experience part with the pet's values, and coins come second
    // here instead of after the experience. It also goes without valueF further down.
    if (l.playMode == 6) {
        CMsgReadU32(msg, r.petValue1);
        CMsgReadU32(msg, r.coins);
        CMsgReadU8(msg, r.petByte1);
        CMsgReadU32(msg, r.petValue2);
        CMsgReadU32(msg, r.petValue3);
        CMsgReadU8(msg, r.petByte2);
    } else {
        CMsgReadU32(msg, r.experience);
        // The free mode in a plain room puts two extra values between the experience and the
        // coins; SongResultToRow uses expBefore to work out what this song gave.
        if (normal && l.playMode == 11 && l.roomType == 0) {
            CMsgReadU32(msg, r.expBefore);
            CMsgReadU32(msg, r.coinsBonus);
        }
        CMsgReadU32(msg, r.coins);
        CMsgReadU8(msg, r.levelsGained);
        CMsgReadU32(msg, r.valueC);
        CMsgReadU8(msg, r.byteC);
    }
    if (l.subMode == 1) {
        for (uint8_t& e : r.energyBytes) CMsgReadU8(msg, e);
        CMsgReadU32(msg, r.energyValue);
    }
    if (l.playMode == 5) CMsgReadU16(msg, r.itemWord);
    CMsgReadU8(msg, r.byteD);
    CMsgReadU32(msg, r.valueD);
    CMsgReadU32(msg, r.valueE);
    if (l.playMode != 6) CMsgReadU32(msg, r.valueF);
    if (l.keyType == 3) {
        CMsgReadU32(msg, r.good);
        for (uint32_t& c : r.checkpoints) CMsgReadU32(msg, c);
    }
    CMsgReadU8(msg, r.byteE);
    if (normal && l.roomType == 2) {
        CMsgReadU32(msg, r.monsterValue);
        CMsgReadU8(msg, r.monsterFlag);
    }
    if (normal && l.roomType == 1) CMsgReadU32(msg, r.angelGain);
    if (l.partnerGame && form != SongResultLayout::PK) CMsgReadU16(msg, r.partnerWord);
    CMsgReadU8(msg, r.sumByte);
    // The PK and couple forms end with this byte in every case, the normal form only for challenge
    // kind 3.
    if ((normal && l.challengeKind == 3) || !normal) CMsgReadU8(msg, r.challengeByte);
}

// A shorter block of its own: the badge flag follows the seat, and it ends at byteC with none of
// the optional fields.
void SongResultReadAngel(plat::CMsg& msg, SongResultRecord& r) {
    CMsgReadU8(msg, r.seat);
    CMsgReadU8(msg, r.angelBadgeFlag);
    for (uint32_t* v : {&r.perfect, &r.cool, &r.bad, &r.miss, &r.bestCombo}) CMsgReadU32(msg, *v);
    CMsgReadU32(msg, r.score);
    CMsgReadU8(msg, r.rank);
    CMsgReadU16(msg, r.wordA);
    CMsgReadU16(msg, r.wordB);
    CMsgReadU32(msg, r.experience);
    CMsgReadU32(msg, r.coins);
    CMsgReadU8(msg, r.levelsGained);
    CMsgReadU32(msg, r.valueC);
    CMsgReadU8(msg, r.byteC);
}

// Rank ascending; equal ranks by score, higher first unless `lowerFirst`.
void SongResultSort(std::vector<SongResultRecord>& list, bool lowerFirst) {
    // The sort is stable, so records equal in rank and score stay in message order. Two records of
    // rank 2 with scores 500 and 800 come out as 800, 500, or as 500, 800 with lowerFirst.
    std::stable_sort(list.begin(), list.end(), [lowerFirst](const SongResultRecord& a, const SongResultRecord& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        return lowerFirst ? a.score < b.score : a.score > b.score;
    });
}

}  // namespace

// Modes without a form, such as 3, 4 and 10, give NONE, and ReadSongResult then refuses the
// message before reading anything.
SongResultLayout::Form SongResultLayout::GetForm() const {
    if (SongResultIsNormal(playMode)) return NORMAL;
    if (playMode == 1 || playMode == 7) return PK;
    if (playMode == 2 || playMode == 12) return COUPLE;
    if (playMode == 9) return ANGEL;
    return NONE;
}

// `out` is emptied first and filled only at the very end from a local message, so after a false
// return the caller holds an empty result and never half of one.
bool ReadSongResult(plat::CMsg& msg, const SongResultLayout& layout, SongResultMessage& out) {
    out = SongResultMessage{};
    const SongResultLayout::Form form = layout.GetForm();
    if (form == SongResultLayout::NONE) return false;
    SongResultMessage read;
    CMsgReadU32(msg, read.count);
    if (msg.IsBad()) return false;
    // This form has exactly one block and nothing after it. The count is read but does not steer
    // the reading, and tail and resultCode keep their defaults.
    if (form == SongResultLayout::ANGEL) {
        SongResultRecord record;
        SongResultReadAngel(msg, record);
        if (msg.IsBad() || record.seat >= kSongResultMaxBlocks) return false;
        read.records.push_back(record);
        out = std::move(read);
        return true;
    }
    // Checked before the loop, so a wild count cannot make it read and store blocks without end.
    if (read.count > kSongResultMaxBlocks) return false;
    for (uint32_t i = 0; i < read.count; ++i) {
        SongResultRecord record;
        SongResultReadBlock(msg, layout, form, record);
        // Tested after each block, so a message that ends too early stops at once. A seat outside
        // the range spoils the whole message, not just its own record.
        if (msg.IsBad() || record.seat >= kSongResultMaxBlocks) return false;
        read.records.push_back(record);
    }
    CMsgReadU32(msg, read.tail);
    CMsgReadU8(msg, read.resultCode);
    if (msg.IsBad()) return false;
    // The normal form's spare byte is read and not used; its absence costs nothing.
    out = std::move(read);
    return true;
}

// Team 0 leads, then the team whose best player has rank 1, then the one with rank 2, then the
// rest by number. If the best ranks of teams 0 to 3 are 3, 2, 1 and 4, the order is 0, 2, 1, 3.
// Records with a team of 4 or more are left out.
std::vector<SongResultRecord> SongResultTeamOrder(const std::vector<SongResultRecord>& records) {
    std::array<std::vector<SongResultRecord>, 4> teams;
    for (const SongResultRecord& r : records)
        if (r.team < teams.size()) teams[r.team].push_back(r);
    // Sorting first puts each team's best rank at its front, which the search below relies on.
    for (auto& team : teams) SongResultSort(team, false);
    std::vector<SongResultRecord> order;
    std::array<bool, 4> taken{};
    auto take = [&](size_t t) {
        if (taken[t]) return;
        taken[t] = true;
        order.insert(order.end(), teams[t].begin(), teams[t].end());
    };
    take(0);
    for (uint8_t best : {1, 2})
        for (size_t t = 1; t < teams.size(); ++t)
            if (!taken[t] && !teams[t].empty() && teams[t].front().rank == best) {
                take(t);
                break;
            }
    // take skips the teams already placed, so this adds just those left over.
    for (size_t t = 1; t < teams.size(); ++t) take(t);
    return order;
}

// Leaves out records whose team is 255. Among equal ranks the lower score comes first here, the
// reverse of the other orders.
std::vector<SongResultRecord> SongResultFreeOrder(const std::vector<SongResultRecord>& records) {
    std::vector<SongResultRecord> order;
    for (const SongResultRecord& r : records)
        if (r.team != 255) order.push_back(r);
    SongResultSort(order, true);
    return order;
}

// The sides are the two halves of the message order, not the team field, so the list must arrive
// unsorted. With four records, the first two face the last two.
std::vector<SongResultRecord> SongResultPkOrder(const std::vector<SongResultRecord>& records, bool& draw) {
    const size_t half = records.size() / 2;
    std::vector<SongResultRecord> a(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(half));
    std::vector<SongResultRecord> b(records.begin() + static_cast<std::ptrdiff_t>(half), records.end());
    SongResultSort(a, false);
    SongResultSort(b, false);
    // An empty side gets 255, which loses to any lower rank. Equal best ranks are a draw, and the
    // first half then stays on top.
    const uint8_t bestA = a.empty() ? 255 : a.front().rank;
    const uint8_t bestB = b.empty() ? 255 : b.front().rank;
    draw = bestA == bestB;
    std::vector<SongResultRecord> order = bestB < bestA ? b : a;
    const std::vector<SongResultRecord>& second = bestB < bestA ? a : b;
    order.insert(order.end(), second.begin(), second.end());
    return order;
}

ResultRow SongResultToRow(const SongResultRecord& r, uint8_t playMode) {
    ResultRow row;
    row.name = r.name;
    row.gender = r.gender;
    row.team = r.team;
    row.seat = r.seat;
    row.rank = r.rank;
    row.perfect = r.perfect;
    row.cool = r.cool;
    row.bad = r.bad;
    row.miss = r.miss;
    row.good = r.good;
    row.bestCombo = r.bestCombo;
    row.score = static_cast<uint32_t>(r.score);
    // The notices beside the table: byte D exempts the player from the play-time notice, value D
    // is the minutes online and value E the prize the draw stops at (every form carries them).
    row.playTimeExempt = r.byteD;
    row.onlineMinutes = r.valueD;
    row.prizeValue = r.valueE;
    // Returns early, so the player's own fields below, such as experience and levelUp, keep the
    // row's defaults.
    if (playMode == 6) {
        // The pet play: the pet's growth in place of the player's.
        row.petExpAdded = r.petValue1;
        row.petLevelUp = r.petByte1;
        row.petExp = r.petValue2;
        row.petMood = r.petValue3;
        row.petLevel = r.petByte2;
        row.g1 = r.coins;
        return row;
    }
    // The family battle's two words are the emblem won and its count; the item battle's word is
    // the luck shown beside the score; the angel room's gain is the degree points added; the
    // certification's badge flag and level fill the certificate.
    if (playMode == 7) {
        row.emblemId = static_cast<int16_t>(r.wordA);
        row.emblemCount = static_cast<int16_t>(r.wordB);
    }
    if (playMode == 5) row.lucky = static_cast<int16_t>(r.itemWord);
    row.degreePoints = static_cast<int32_t>(r.angelGain);
    if (playMode == 9) {
        row.certified = r.angelBadgeFlag;
        row.badgeLevel = r.angelLevel;
    }
    row.levelUp = r.levelsGained != 0 ? 1 : 0;
    row.taskPending = r.byteC;  // a level task is still open
    // The free mode sends the total before the song: the row rolls only what this song gave.
    row.experience = r.expBefore != 0 && r.experience >= r.expBefore ? r.experience - r.expBefore : r.experience;
    row.g1 = r.coins;
    row.g2 = r.coinsBonus;
    for (size_t i = 0; i < r.energyBytes.size(); ++i) row.explodePoints[i] = r.energyBytes[i];
    row.showTimeBonus = r.energyValue;
    row.monsterExp = r.monsterValue;
    row.monsterKill = r.monsterFlag;
    row.partnerTeamLevel = r.partnerWord;
    return row;
}

// In the pet play the level shown is that of the player's current pet, in place of the one from
// the message. Without a current pet the message's value stays.
void SongResultTakeCurrentPet(const CPlayerInfo& player, uint8_t playMode, SongResultRecord& record) {
    if (playMode == 6 && player.currentPet) record.petByte2 = player.currentPet->petLevel;
}

// Brings the own player's totals up to date, once per record. In the hunt room the message holds
// the new total, and the record is rewritten to the gain: 1200 before and 1350 sent leave
// huntPoints at 1350 and monsterValue at 150. A second call would take that 150 for the total.
void SongResultTakeOwnTotals(CPlayerInfo& own, uint8_t roomType, SongResultRecord& record) {
    if (roomType == 2) {
        const int64_t before = own.huntPoints;
        own.huntPoints = static_cast<int32_t>(record.monsterValue);
        record.monsterValue = static_cast<uint32_t>(static_cast<int64_t>(own.huntPoints) - before);
    } else if (roomType == 1) {
        // Added as unsigned 32-bit values, so a loss sent in two's complement works too: 500
        // points and a gain of 4294967196 give 400.
        own.angelPoints = static_cast<int32_t>(static_cast<uint32_t>(own.angelPoints) + record.angelGain);
        if (own.angelPoints == -1 || own.angelPoints == -2) own.angelPoints = 0;
        // Points cannot fall below the threshold of the level already held: 400 points with a
        // threshold of 450 become 450.
        own.angelPoints = std::max(own.angelPoints, AngelThreshold(own.angelLevel));
    }
}

// Raises the level by one for a won badge, but not past the top, and keeps stepIndex equal to it.
// Each call with the flag set raises it again, so it must run once per result.
void SongResultTakeAngelBadge(CPlayerInfo& own, SongResultRecord& record) {
    if (record.angelBadgeFlag != 0 && own.angelLevel < TOP_ANGEL_LEVEL) {
        own.angelLevel = static_cast<uint8_t>(own.angelLevel + 1);
        own.stepIndex = own.angelLevel;
    }
    // Set with or without a badge, because the certificate row shows the level the player holds
    // now.
    record.angelLevel = own.angelLevel;
}
