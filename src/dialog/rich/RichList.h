// The rich list's server answers and the arithmetic of its player card, kept apart from the
// controls: each reader takes a whole answer or nothing, and each meter rule can be checked alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/PlayerInfo.h"
#include "data/WornItems.h"

namespace plat {
class CMsg;
}

struct RichListEntry {
    uint32_t rank = 0;
    uint32_t points = 0;
    std::string name;  // at most 19 bytes, cut on a character boundary
};

// The current list (18001).
struct RichListAnswer {
    uint32_t result = 0;
    uint32_t count = 0;
    uint32_t ownPoints = 0;
    uint32_t ownRank = 0;  // kNotRanked: not on the list
    uint32_t recordResult = 1;
    CPlayerInfo top;  // the top player's looks, when recordResult is 0
    std::vector<RichListEntry> entries;
    static constexpr uint32_t kNotRanked = 0xFFFFFFFF;
};

// The card's player (18005).
struct RichCard {
    uint32_t result = 0;
    CPlayerInfo record;
    uint32_t judgements[4] = {};  // perfect, cool, bad, miss
    uint32_t hiddenValue = 0;
    uint32_t noVip = 1;
    uint32_t vipLevel = 0;
};

struct RichNowItem {
    uint32_t itemId = 0;
    std::string text;  // at most 51 bytes
};

struct RichSticker {
    uint32_t frame = 0;
    std::string text;
};

struct RichStickerChoice {
    uint32_t frame = 0;
    uint32_t currency = 0;  // non-zero: M coins
    uint32_t price = 0;
};

struct RichBangleDetail {
    uint32_t result = 0;
    uint32_t category = 0;
    uint32_t bangleId = 0;
    uint32_t titleId = 0;
    std::string text;
};

// Each reader returns false for an answer that ends early or announces more entries than it
// carries; the caller then changes nothing. A non-zero result reads as true with nothing else.
bool ReadRichListAck(plat::CMsg& msg, RichListAnswer& out, const PartTypeLookup& partType);
bool ReadRichList2Ack(plat::CMsg& msg, uint32_t& result, std::vector<RichListEntry>& entries);
bool ReadRichSearchAck(plat::CMsg& msg, RichCard& out, const PartTypeLookup& partType);
bool ReadRichNowListAck(plat::CMsg& msg, uint32_t& result, std::vector<RichNowItem>& items);
// Only the first six stickers are read.
bool ReadRichLabelNtf(plat::CMsg& msg, uint32_t& result, std::vector<RichSticker>& stickers);
bool ReadRichStickerListAck(plat::CMsg& msg, uint32_t& result, std::vector<RichStickerChoice>& choices);
bool ReadBangleShowAck(plat::CMsg& msg, uint32_t& result, uint32_t (&counts)[4]);
bool ReadBangleShowDetailAck(plat::CMsg& msg, RichBangleDetail& out);

// The medal picture of medal cell `cell` with the list at `position`: a "No%d" frame for the
// first three entries of the whole list, the empty picture below them.
std::string RichMedalPicture(int position, int cell);

// A statistics bar: part x 100 / total, truncated, within 0..99; 0 for a total of 0.
int32_t RichBarPercent(uint64_t part, uint64_t total);

// The twelve meter cells of the card's fame, luck and charm rows; an empty text is the empty cell.
using RichMeterRow = std::vector<std::string>;
RichMeterRow RichFameRow(int fameLevel);
RichMeterRow RichLuckRow(int32_t luck);
struct RichCharmRow {
    std::string background;
    RichMeterRow cells;
};
RichCharmRow RichCharmMeter(int charm);

// Lines of the VIP text of a VIP level (0..5); -1 for other levels.
int RichVipLineCount(uint32_t level);
