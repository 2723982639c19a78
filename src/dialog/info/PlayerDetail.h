// The player detail answer (2038) that fills the records of the profile dialog, the wire forms
// of its requests, and the arithmetic of its statistics page and worn-item bag, kept apart from
// the controls so each rule can be checked on its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/PlayerInfo.h"
#include "data/WornItems.h"

namespace plat {
class CMsg;
}
class CItemInfo;

// What the answer carries beyond the player record's own fields.
struct PlayerDetailExtra {
    std::string partner2;  // the second partner, used when the partner name is empty
    uint8_t titleId = 0;   // 0 or 255: none
    uint8_t mvpLevel = 0;
    uint8_t twtHidden = 0;  // the TWT marks show while it is 0
    uint32_t judgements[4] = {};  // perfect, good, bad, miss
    uint32_t backgroundItem = 0;
    uint32_t sendCount = 0;
    uint8_t zodiacAngel = 0;
    uint32_t effectItem = 0;
    uint32_t loveHouseId = 0;
    uint32_t statsHidden = 0;
    int petCount = 0;  // pet entries kept, at most 16
    bool hasBaby = false;
    // Fields kept as they come; nothing shows them.
    std::string keptText6, keptText48;
    uint32_t keptWords[10] = {};
    uint8_t keptBytes[6] = {};
};

enum class DetailRead { Filled, Refused, Damaged };

// The detail answer after its id and result: the name and every further field into `r` and `x`,
// the pets into `pets`. `partner` stops after the love-house id (field 78). The personal fields
// travel only when the player made them public or the record is `ownName`'s. The record's name
// is replaced by the answer's. False for a short or damaged answer; the record is then partly
// filled and must not be shown.
bool ReadPlayerDetailBody(plat::CMsg& msg, CPlayerInfo& r, PlayerDetailExtra& x, CPetInfo (&pets)[16], bool partner,
                          const std::string& ownName, const PartTypeLookup& partType);

// The profile save (2043): the age text is read as a decimal number, its low byte sent; text
// that is not a number sends 0.
void WriteProfileSave(plat::CMsg& msg, bool refuseBill, bool refuseInvite, bool infoPublic, const std::string& age,
                      const std::string& city, const std::string& im, const std::string& constellation);

// Statistics page arithmetic.
// Position 0-100 of a bar between the amount level `at` starts at and where the next starts.
int32_t PlayerInfoBarPos(int64_t value, int64_t at, int64_t next);
// The angel bar: its position and upper bound for angel level and experience.
void PlayerInfoAngelBar(uint8_t level, uint32_t experience, int32_t& pos, uint32_t& upper);
// The body-shape bar position (unclamped) for a shape byte and gender.
int32_t PlayerInfoBodyBar(uint8_t shape, uint8_t gender);
// The charm icons shown (1-96) for a charm level, as a bit per icon.
std::vector<bool> PlayerInfoCharmIcons(int charm);
// The luck icons shown (0-24).
int PlayerInfoLuckIcons(int16_t luck);
// Suns, moons and stars of a fame level.
void PlayerInfoFameIcons(int fameLevel, int& suns, int& moons, int& stars);
// "%.2f" percentage of part in whole; 0 when whole is 0.
double PlayerInfoRate(uint64_t part, uint64_t whole);
// The level text of the header: "Level:%d", "Level:S%d", "Level:???"; empty for 191-195.
std::string PlayerInfoLevelText(uint16_t level);

// The couple background of a couple kind (1-10): the item pictures it gives to controls, and the
// controls it shows and hides. `coupleBack` and `charBack` are the flags it leaves; a kind outside
// 1-10 changes nothing (`known` false).
struct CoupleBackLook {
    bool known = false;
    std::vector<std::pair<std::string, std::string>> pictures;
    std::vector<std::string> shown, hidden;
    bool coupleBack = false, charBack = false;
};
CoupleBackLook PlayerInfoCoupleBack(uint8_t kind);
// Whether a background item shows on "CharBack": `ownKinds` for the shown record of a couple kind
// other than 8-10 (its own backgrounds), the rest for any record.
bool PlayerInfoCharBackItem(uint32_t item, bool ownKinds);

// The worn-item bag.
struct BagOption {
    int32_t goodsId = 0;
    int32_t price = 0;
    std::string text;
};
struct BagEntry {
    std::string name;
    std::vector<BagOption> options;
    uint32_t chosen = 0;
    uint8_t ticked = 1;
    uint8_t currency = 0;  // 0 G, 1 M
    const BagOption& Chosen() {
        if (chosen >= options.size()) chosen = 0;
        return options[chosen];
    }
};
struct BagTotals {
    int64_t gTotal = 0, mTotal = 0, gDiscounted = 0, mDiscounted = 0, gLeft = 0, mLeft = 0;
    bool discount = false;
};
// The entries of the items found for the worn ids (only G and M items with price options).
std::vector<BagEntry> BuildBagEntries(const std::vector<const CItemInfo*>& found);
BagTotals ComputeBagTotals(std::vector<BagEntry>& entries, int64_t gBalance, int64_t mBalance, uint8_t payPercent,
                           int32_t threshold);
// The goods ids of the ticked entries, in order.
std::vector<int32_t> BagRequestList(std::vector<BagEntry>& entries);
void WriteBuyMulti(plat::CMsg& msg, const std::vector<int32_t>& goods);
// The text of a purchase answer; a failure code outside the known ones reads "未知错误".
std::string BagBuyAnswerText(int32_t result, uint32_t fame);
