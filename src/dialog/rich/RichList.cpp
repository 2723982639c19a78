/*
 * Decodes the rich list's server answers into plain structs and turns a player's numbers into the
 * pictures and percentages of the card. Each reader takes the result word first and stops there
 * when it is non-zero; where a whole array follows, its announced count is checked against the
 * bytes left before anything is allocated for it. The two answers that carry a player's appearance
 * share RlReadName and RlReadLooks. Output arguments may already be cleared or partly filled when
 * a reader returns false, so callers should read into locals and copy on success. The meter
 * functions depend on their arguments alone and keep no state.
 */
#include "dialog/rich/RichList.h"

#include <algorithm>
#include <cstdio>

#include "ItemDisplay.h"
#include "MsgHelpers.h"
#include "dialog/bangle/BangleParts.h"
#include "platform/core/Gbk.h"
#include "platform/net/Msg.h"

namespace {

constexpr size_t kRlNameBytes = 19;
constexpr size_t kRlItemTextBytes = 51;
constexpr size_t kRlStickersRead = 6;

// A count of entries of at least `minSize` bytes each that the rest of the message can hold.
bool RlCountFits(const plat::CMsg& msg, uint32_t count, size_t minSize) {
    return !msg.IsBad() && uint64_t{count} * minSize <= msg.GetRemaining();
}

bool RlReadEntries(plat::CMsg& msg, uint32_t count, std::vector<RichListEntry>& entries) {
    // rank, an empty name's terminator and points
    if (!RlCountFits(msg, count, 9)) return false;
    entries.clear();
    // Reserving is bounded only because the count has already been matched against the message
    // length.
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        RichListEntry entry;
        msg >> entry.rank;
        if (!CMsgReadText(msg, entry.name, kRlNameBytes)) return false;
        msg >> entry.points;
        if (msg.IsBad()) return false;
        entries.push_back(std::move(entry));
    }
    return true;
}

// Body-height class, skin, a word the list does not use, the four body parts and the worn items.
bool RlReadLooks(plat::CMsg& msg, CPlayerInfo& record, const PartTypeLookup& partType) {
    uint32_t unused = 0, worn = 0;
    msg >> record.bodySize >> record.skinTone >> unused;
    msg >> record.baseParts[1] >> record.baseParts[2] >> record.baseParts[3] >> record.baseParts[5] >> worn;
    if (!RlCountFits(msg, worn, 4)) return false;
    // A record's slots must start out empty, or a slot the message does not mention would keep its
    // earlier value.
    std::fill(std::begin(record.wornItems), std::end(record.wornItems), CPlayerInfo::EMPTY_ID);
    for (uint32_t i = 0; i < worn; ++i) {
        int32_t id = 0;
        msg >> id;
        ApplyWornItem(record, id, partType, WornRule::Full);
    }
    record.FillDefaultParts();
    // Some ninth items are not shown on a listed player: the owned one stands in for them.
    ResetListedWornItem(record);
    return !msg.IsBad();
}

bool RlReadName(plat::CMsg& msg, CPlayerInfo& record) {
    std::string name;
    // The limit is one byte less than the array, which keeps room for the terminator written after
    // the copy.
    if (!CMsgReadText(msg, name, sizeof record.name - 1)) return false;
    std::copy(name.begin(), name.end(), record.name);
    record.name[name.size()] = '\0';
    return true;
}

}  // namespace

// A true return does not promise entries. A non-zero result, a count of 0 or a non-zero
// recordResult each end the answer early, and in the last case out.count is non-zero while
// out.entries is empty. Loop over entries, not up to count.
bool ReadRichListAck(plat::CMsg& msg, RichListAnswer& out, const PartTypeLookup& partType) {
    out = RichListAnswer();
    msg >> out.result;
    if (msg.IsBad()) return false;
    if (out.result != 0) return true;
    msg >> out.count >> out.ownPoints >> out.ownRank;
    if (msg.IsBad()) return false;
    if (out.count == 0) return true;
    msg >> out.recordResult;
    if (msg.IsBad()) return false;
    if (out.recordResult != 0) return true;
    if (!RlReadName(msg, out.top)) return false;
    msg >> out.top.gender;
    if (!RlReadLooks(msg, out.top, partType)) return false;
    return RlReadEntries(msg, out.count, out.entries);
}

// The count is not tested on its own here, because RlCountFits already refuses a message that has
// gone bad.
bool ReadRichList2Ack(plat::CMsg& msg, uint32_t& result, std::vector<RichListEntry>& entries) {
    entries.clear();
    msg >> result;
    if (msg.IsBad()) return false;
    if (result != 0) return true;
    uint32_t count = 0;
    msg >> count;
    return RlReadEntries(msg, count, entries);
}

// Fields are read strictly in wire order, with the looks in the middle: luck, angel values and the
// VIP flag follow the worn items, so a miscounted item would shift them all.
bool ReadRichSearchAck(plat::CMsg& msg, RichCard& out, const PartTypeLookup& partType) {
    out = RichCard();
    msg >> out.result;
    if (msg.IsBad()) return false;
    if (out.result != 0) return true;
    CPlayerInfo& r = out.record;
    if (!RlReadName(msg, r)) return false;
    uint32_t wins = 0, losses = 0, qkWins = 0, qkLosses = 0;
    msg >> r.gender >> r.famePoints >> r.level >> r.experience >> out.hiddenValue >> r.charm >> wins >> losses >>
        qkWins >> qkLosses;
    for (uint32_t& count : out.judgements) msg >> count;
    if (msg.IsBad()) return false;
    // The message is read into unsigned words and converted, since the record keeps these counters
    // signed.
    r.winCount = static_cast<int32_t>(wins);
    r.lossCount = static_cast<int32_t>(losses);
    r.winCount2 = static_cast<int32_t>(qkWins);
    r.lossCount2 = static_cast<int32_t>(qkLosses);
    r.UpdateLevel2();
    if (!RlReadLooks(msg, r, partType)) return false;
    msg >> r.luck >> r.angelPoints >> r.angelLevel >> out.noVip;
    if (msg.IsBad()) return false;
    // The level is on the wire only for a VIP player. For others out.vipLevel stays 0 and must not
    // be taken for a real level 0.
    if (out.noVip == 0) msg >> out.vipLevel;
    return !msg.IsBad();
}

bool ReadRichNowListAck(plat::CMsg& msg, uint32_t& result, std::vector<RichNowItem>& items) {
    items.clear();
    msg >> result;
    if (msg.IsBad()) return false;
    if (result != 0) return true;
    uint32_t count = 0;
    msg >> count;
    // Five bytes are the least an item can take: a four-byte id and the terminator of an empty
    // text.
    if (!RlCountFits(msg, count, 5)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        RichNowItem item;
        msg >> item.itemId;
        if (!CMsgReadText(msg, item.text, kRlItemTextBytes)) return false;
        items.push_back(std::move(item));
    }
    return true;
}

// The announced count is not compared with the message length, because it never sizes anything: a
// count of 1000 still reads six stickers and leaves the rest in the message.
bool ReadRichLabelNtf(plat::CMsg& msg, uint32_t& result, std::vector<RichSticker>& stickers) {
    stickers.clear();
    msg >> result;
    if (msg.IsBad()) return false;
    if (result != 0) return true;
    uint32_t count = 0;
    msg >> count;
    if (msg.IsBad()) return false;
    const size_t read = std::min<size_t>(count, kRlStickersRead);
    for (size_t i = 0; i < read; ++i) {
        RichSticker sticker;
        uint32_t flag = 0, unused = 0;
        msg >> sticker.frame;
        if (!CMsgReadText(msg, sticker.text, 15)) return false;
        msg >> flag;
        // The extra word is present only when the flag is 0. It has no use here but must be
        // consumed, or the next sticker would start four bytes early.
        if (flag == 0) msg >> unused;
        if (msg.IsBad()) return false;
        stickers.push_back(std::move(sticker));
    }
    return true;
}

bool ReadRichStickerListAck(plat::CMsg& msg, uint32_t& result, std::vector<RichStickerChoice>& choices) {
    choices.clear();
    msg >> result;
    if (msg.IsBad()) return false;
    if (result != 0) return true;
    uint32_t count = 0;
    msg >> count;
    // Twelve bytes are the three words of one choice. The entries have a fixed size, so this check
    // settles the whole array and the resize after it is bounded.
    if (!RlCountFits(msg, count, 12)) return false;
    choices.resize(count);
    for (RichStickerChoice& choice : choices) msg >> choice.frame >> choice.currency >> choice.price;
    return !msg.IsBad();
}

// The card reads another player's bangles as the bangle display does.
bool ReadBangleShowAck(plat::CMsg& msg, uint32_t& result, uint32_t (&counts)[4]) {
    bangle_parts::BangleCounts read;
    if (!bangle_parts::ReadBangleCounts(msg, result, read)) return false;
    if (result != 0) return true;
    // Reorders the counts for the card: index 1 holds category one and index 2 category zero. With
    // a non-zero result the caller's array is left as it was.
    const uint32_t kept[4] = {read.boxes, read.categoryOne, read.categoryZero, read.workshop};
    std::copy(std::begin(kept), std::end(kept), counts);
    return true;
}

// The result inside the entry is copied, not judged: true means only that the message was
// readable, so the caller still has to look at out.result.
bool ReadBangleShowDetailAck(plat::CMsg& msg, RichBangleDetail& out) {
    bangle_parts::BangleEntry entry;
    if (!bangle_parts::ReadBangleEntry(msg, entry)) return false;
    out = RichBangleDetail();
    out.result = entry.result;
    out.category = entry.category;
    out.bangleId = entry.bangleId;
    out.titleId = entry.titleId;
    out.text = plat::CutGbk(entry.first, 255);
    return true;
}

// At position 1, cell 1 is entry 2 and gets No2.an, while cell 2 is entry 3 and gets the empty
// picture.
std::string RichMedalPicture(int position, int cell) {
    const int entry = position + cell;
    if (entry < 0 || entry > 2) return "PlutocratSystem\\empty.an";
    char name[48];
    std::snprintf(name, sizeof name, "PlutocratSystem\\No%d.an", entry);
    return name;
}

// 2 of 3 gives 66.67 and is cut to 66. A full share is held at 99, so 5 of 5 never reads 100.
int32_t RichBarPercent(uint64_t part, uint64_t total) {
    if (total == 0) return 0;
    const double share = static_cast<double>(part) * 100.0 / static_cast<double>(total);
    return std::clamp(static_cast<int32_t>(share), 0, 99);
}

// Writes the level in units of 16, 4 and 1, largest first. Level 27 gives one sun, two moons and
// three stars. The longest row is ten cells, at level 79, so the twelve cells are never overrun.
RichMeterRow RichFameRow(int fameLevel) {
    RichMeterRow cells(12);
    const int f = std::clamp(fameLevel, 0, 80);
    size_t at = 0;
    auto put = [&](int n, const char* picture) {
        for (int i = 0; i < n && at < cells.size(); ++i) cells[at++] = picture;
    };
    put(f / 16, "PlutocratSystem\\Playersun.an");
    put((f % 16) / 4, "PlutocratSystem\\Playermoon.an");
    put(f % 4, "PlutocratSystem\\Playerstar.an");
    return cells;
}

// Scales luck to half cells, so r of 24 or more fills the row. Luck 500 gives 12.02, cut to 12:
// six full cells, then a half one at index 6. Below 42 the scaled value is under 1 and the row
// stays empty.
RichMeterRow RichLuckRow(int32_t luck) {
    RichMeterRow cells(12);
    const int r = luck <= 0 ? 0 : static_cast<int>(static_cast<float>(luck) * 0.001002004f * 24.0f);
    for (int k = 0; r >= 1 && k < 12; ++k) {
        if (r <= 24 && k >= r / 2) {
            cells[static_cast<size_t>(k)] = "PlutocratSystem\\LuckHalf.an";
            break;
        }
        cells[static_cast<size_t>(k)] = "PlutocratSystem\\LuckALL.an";
    }
    return cells;
}

// Each tier has its own pictures, and the cells are counted anew inside it. Charm 30 is tier 1
// with l = 30 - 24 = 6: three full cells, then the tier's last picture at index 3. Zero or less
// keeps the background but no cells.
RichCharmRow RichCharmMeter(int charm) {
    struct Tier {
        const char* background;
        const char* full;
        const char* last;
    };
    static const Tier kTiers[4] = {
        {"PlutocratSystem\\CharmLevel2_4BK.an", "PlutocratSystem\\CharmSecond3.an", "PlutocratSystem\\CharmSecond2.an"},
        {"PlutocratSystem\\CharmLevel2_4BK.an", "PlutocratSystem\\CharmSecond1.an", "PlutocratSystem\\CharmSecond0.an"},
        {"PlutocratSystem\\CharmLevel3_4BK.an", "PlutocratSystem\\Charmfeng1.an", "PlutocratSystem\\Charmfeng0.an"},
        {"PlutocratSystem\\CharmLevel3_4BK.an", "PlutocratSystem\\Charmfeng4.an", "PlutocratSystem\\Charmfeng2.an"}};
    RichCharmRow row;
    row.cells.resize(12);
    // Charm of 100 or more has no tier of its own: it shows as the top tier.
    const int t = std::clamp(charm / 25, 0, 3);
    row.background = kTiers[t].background;
    if (charm <= 0) return row;
    const int l = charm - 24 * t;
    for (int cell = 0; cell < 12; ++cell) {
        if (cell < l / 2) {
            row.cells[static_cast<size_t>(cell)] = kTiers[t].full;
            continue;
        }
        row.cells[static_cast<size_t>(cell)] = kTiers[t].last;
        break;
    }
    return row;
}

// The level is unsigned, so one upper comparison guards the table. Callers must handle -1 before
// using the result as a size.
int RichVipLineCount(uint32_t level) {
    static constexpr int kLines[6] = {2, 4, 6, 7, 8, 11};
    return level < 6 ? kLines[level] : -1;
}
