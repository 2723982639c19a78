/*
 * Fills the profile dialog's records from one player detail message and works out what its
 * statistics page, couple background and worn-item bag show. ReadPlayerDetailBody takes the fields
 * strictly in wire order, passing worn ids to DetailPlaceWorn and pets to DetailReadPet; a failed
 * read ends it with the record partly filled. The statistics helpers keep no state between calls.
 * For the bag, BuildBagEntries makes the entries, ComputeBagTotals and BagRequestList read the
 * same ticks and choices from them, and WriteBuyMulti puts the resulting goods ids on the wire.
 */
#include "dialog/info/PlayerDetail.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "MsgHelpers.h"
#include "data/ItemInfo.h"
#include "data/LevelTables.h"
#include "data/RoomSeating.h"
#include "data/RoomWire.h"
#include "platform/net/Msg.h"

namespace {

// Must not exceed the length of the `pets` array given to ReadPlayerDetailBody, whose copy loop is
// bounded by this number alone.
constexpr int kDetailPetSlots = 16;

// Reads the whole text before cutting it to `dest`, so a text too long for its field still leaves
// the message at the next one. `size` is the full size of `dest`, which keeps its old content when
// the read fails.
bool DetailReadText(plat::CMsg& msg, char* dest, size_t size) {
    std::string text;
    if (!msg.ReadString(text)) return false;
    CopyTextCut(dest, size, text);
    return true;
}

// u32 id, the room form of a pet, the expired byte and two values.
bool DetailReadPet(plat::CMsg& msg, CPetInfo& pet) {
    RoomPetForm form;
    msg >> pet.petId;
    if (!ReadRoomPetForm(msg, form)) return false;
    CopyTextCut(pet.petName, sizeof pet.petName, form.petName);
    CopyTextCut(pet.petText, sizeof pet.petText, form.petText);
    pet.petValueA = form.petValueA;
    pet.petState = form.petState;
    pet.petLevel = form.petLevel;
    pet.petValueB = form.petValueB;
    for (int i = 0; i < 3; ++i) pet.petShorts[i] = static_cast<int16_t>(form.petShorts[i]);
    pet.petByteB = form.petByteB;
    std::copy(std::begin(form.petStatsA), std::end(form.petStatsA), pet.petStatsA);
    msg >> pet.petByteA >> pet.petValueC >> pet.petValueD;
    // One check here covers the plain reads on both sides of the room form.
    return !msg.IsBad();
}

// A worn id by its dress-table part kind: the body kinds 0-20 take their slot and may raise a
// costume flag; the further kinds (50, 51, 57-66) take their slot only; any other is not worn.
void DetailPlaceWorn(CPlayerInfo& r, int32_t id, const PartTypeLookup& partType) {
    if (!partType) return;
    // Only the last two digits of the part type choose the slot: 157 counts as kind 57.
    const int32_t kind = partType(id) % 100;
    if (kind >= 0 && kind <= 20) return ApplyWornItem(r, id, partType, WornRule::Full);
    if (const int slot = WornSlotOfPartType(kind); slot >= 0) r.wornItems[slot] = id;
}

}  // namespace

CoupleBackLook PlayerInfoCoupleBack(uint8_t kind) {
    CoupleBackLook look;
    if (kind < 1 || kind > 10) return look;
    look.known = true;
    char prefix[32];
    // Kind 7 gives the prefix "202007_CoupleBack7_", so its tail "B.an" becomes
    // "202007_CoupleBack7_B.an".
    std::snprintf(prefix, sizeof prefix, "2020%02d_CoupleBack%d_", kind, kind);
    auto picture = [&](const std::string& control, const char* tail) { look.pictures.emplace_back(control, prefix + std::string(tail)); };
    if (kind == 10) {
        static constexpr const char* kTails[] = {"B.an", "B1.an", "B2.an", "B3.an"};
        for (int i = 0; i < 4; ++i) picture("CoupleBackBF" + std::to_string(i + 1), kTails[i]);
        picture("CoupleForeBF", "F.an");
        // Six star controls share three pictures in pairs: 1 and 2 take Star1, 3 and 4 Star2, 5
        // and 6 Star3.
        for (int i = 1; i <= 6; ++i) picture("CoupleBackBFStar" + std::to_string(i), i <= 2 ? "Star1.an" : i <= 4 ? "Star2.an" : "Star3.an");
        // The shown list is taken from the pictures, so a control added above is shown without a
        // second list to keep in step.
        for (const auto& p : look.pictures) look.shown.push_back(p.first);
        look.coupleBack = true;
    } else if (kind == 8 || kind == 9) {
        // These two kinds draw on the character background, so they set `charBack` in place of
        // `coupleBack` and hide the couple background controls.
        picture("CharBack", "B.an");
        picture("CoupleFore", "F.an");
        look.hidden = {"CoupleBack", "CoupleBack1", "CoupleBack2", "CoupleBack3", "CoupleFore"};
        look.shown = {"CharBack"};
        look.charBack = true;
    } else if (kind == 7) {
        static constexpr const char* kControls[] = {"CoupleBack", "CoupleBack1", "CoupleBack2", "CoupleBack3", "CoupleFore"};
        static constexpr const char* kTails[] = {"B.an", "B1.an", "B2.an", "B3.an", "F.an"};
        for (int i = 0; i < 5; ++i) picture(kControls[i], kTails[i]);
        for (const char* c : kControls) look.shown.push_back(c);
        look.coupleBack = true;
    } else {
        // Kinds 1 to 6 have one back and one front layer. The numbered controls are hidden because
        // a look of kind 7 may have left them showing.
        picture("CoupleBack", "B.an");
        picture("CoupleFore", "F.an");
        look.shown = {"CoupleBack", "CoupleFore"};
        look.hidden = {"CoupleBack1", "CoupleBack2", "CoupleBack3"};
        look.coupleBack = true;
    }
    return look;
}

bool PlayerInfoCharBackItem(uint32_t item, bool ownKinds) {
    // `ownKinds` only widens the answer: 101290 needs it, while 101283 passes with or without it.
    // All ranges include both ends.
    if (ownKinds && ((item >= 200000 && item <= 201000) || (item >= 101262 && item <= 101269) || item == 101290 ||
                     item == 101102 || item == 101103))
        return true;
    return (item >= 101283 && item <= 101287) || (item >= 101308 && item <= 101310);
}

// No field carries a tag or a length of its own, so each read depends on all those before it;
// adding, dropping or reordering one shifts everything after it. The record is written as the
// fields arrive and is not rolled back on failure.
bool ReadPlayerDetailBody(plat::CMsg& msg, CPlayerInfo& r, PlayerDetailExtra& x, CPetInfo (&pets)[16], bool partner,
                          const std::string& ownName, const PartTypeLookup& partType) {
    if (!DetailReadText(msg, r.name, sizeof r.name)) return false;
    msg >> r.gender;
    if (!DetailReadText(msg, r.partnerName, sizeof r.partnerName)) return false;
    msg >> r.coupleLevel >> x.keptText6 >> x.keptWords[0] >> x.keptBytes[0] >> x.partner2 >> r.intimacy >>
        x.keptBytes[1] >> x.titleId >> r.famePoints >> r.experience >> r.gCoins >> r.mCoins >> r.charmPoints >>
        r.charm >> r.mvpPoints >> x.mvpLevel >> x.twtHidden >> r.winCount >> r.lossCount >> r.winCount2 >>
        r.lossCount2 >> r.emblemWins >> r.emblemLosses;
    for (uint32_t& j : x.judgements) msg >> j;
    msg >> r.bodySize >> x.keptBytes[2] >> x.backgroundItem >> r.level3Points >> r.weeklyScore >> r.medalMask;
    // Checked before the level updates, so they do not work on fields from a message that ran
    // short.
    if (msg.IsBad()) return false;
    r.UpdateLevel();
    r.UpdateLevel3();
    // Counts as the server sends them: unsigned, summed without overflow.
    r.gamesTotal = static_cast<int32_t>(static_cast<uint32_t>(r.winCount) + static_cast<uint32_t>(r.lossCount) +
                                        static_cast<uint32_t>(r.winCount2) + static_cast<uint32_t>(r.lossCount2));

    msg >> r.baseParts[1] >> r.baseParts[2] >> r.baseParts[3] >> r.baseParts[5];
    // Emptied first, so that items of an earlier fill do not stay in slots this answer leaves out.
    std::fill(std::begin(r.wornItems), std::end(r.wornItems), CPlayerInfo::EMPTY_ID);
    int32_t worn = 0;
    // The 4 matches the bytes of one entry, a single id; the list of kind ids further down passes
    // 5 for a value and a slot byte.
    if (!ReadEntryCount(msg, 4, worn)) return false;
    for (int32_t i = 0; i < worn; ++i) {
        int32_t id = 0;
        msg >> id;
        DetailPlaceWorn(r, id, partType);
    }
    r.FillDefaultParts();

    std::string familyName;
    msg >> familyName;
    CopyTextCut(r.familyName, sizeof r.familyName, familyName);
    // The other family fields are on the wire only after a non-empty family name, so reading them
    // regardless would swallow the open flags that follow.
    if (!familyName.empty()) {
        uint16_t familyId = 0;
        std::string familyText;
        msg >> familyId >> r.familyByteA >> r.familyContribution >> r.familyByteB >> familyText;
        r.familyId = familyId;
        CopyTextCut(r.familyText, sizeof r.familyText, familyText);
    }
    if (r.familyByteB == 0) {
        r.familyId = 0xFFFF;
        r.familyName[0] = '\0';
    }

    msg >> r.openBill >> r.openInvite >> r.openInfo;
    if (msg.IsBad()) return false;
    // A private profile travels without its personal fields, except to its owner.
    if (r.openInfo == 0 && ownName != r.name) {
        // Nothing is read in this branch; the fields are cleared so that values of an earlier fill
        // do not show. The test has to agree with what the sender left out, or every later field
        // is read out of step.
        r.age = 0;
        r.city[0] = r.imNumber[0] = r.constellation[0] = '\0';
    } else {
        msg >> r.age;
        if (!DetailReadText(msg, r.city, sizeof r.city) || !DetailReadText(msg, r.imNumber, sizeof r.imNumber) ||
            !DetailReadText(msg, r.constellation, sizeof r.constellation))
            return false;
    }

    msg >> x.keptWords[1];
    for (uint16_t& mask : r.valueBlockShorts) msg >> mask;
    msg >> r.miniDancerMinutes >> r.luck >> x.keptBytes[3] >> x.keptBytes[4] >> x.sendCount >> x.keptWords[2] >>
        x.keptWords[3] >> x.keptWords[4];
    uint8_t petCount = 0;
    msg >> petCount;
    if (msg.IsBad()) return false;
    for (CPetInfo& pet : pets) pet = CPetInfo();
    // Sixteen pets are kept; further entries are read past so the fields after them stay in step.
    for (int i = 0; i < petCount; ++i) {
        // Each entry is read into a local first, so one past the sixteenth uses up its bytes
        // without touching the array.
        CPetInfo pet;
        if (!DetailReadPet(msg, pet)) return false;
        if (i < kDetailPetSlots) pets[i] = pet;
    }
    x.petCount = std::min<int>(petCount, kDetailPetSlots);

    int32_t babyId = -1;
    msg >> babyId;
    if (msg.IsBad()) return false;
    // An id of -1 means no baby, and no form follows it.
    x.hasBaby = babyId != -1;
    r.petChildId = babyId;
    if (x.hasBaby) {
        RoomPetChildForm form;
        form.childId = babyId;
        if (!ReadRoomPetChildForm(msg, form)) return false;
        // The record owns its child. The old one is deleted only after the new form was read
        // whole, so a damaged form leaves the pointer valid.
        delete r.petChild;
        r.petChild = NewPetChildRecord(babyId, form);
    }
    msg >> x.zodiacAngel >> x.effectItem >> r.angelPoints >> r.angelLevel >> x.loveHouseId;
    // A partner's answer is complete here; reading on would run past its end.
    if (partner || msg.IsBad()) return !msg.IsBad();

    msg >> x.keptWords[5] >> x.keptWords[6] >> x.statsHidden >> x.keptWords[7];
    int32_t slots = 0;
    if (!ReadEntryCount(msg, 5, slots)) return false;
    for (int32_t i = 0; i < slots; ++i) {
        int32_t value = 0;
        uint8_t slot = 0;
        msg >> value >> slot;
        // Wire slots count from 1 and the array from 0, so slot 6 fills kindIds[5]. Entries with
        // another slot number are read and ignored.
        if (slot >= 1 && slot <= 6) r.kindIds[slot - 1] = value;
    }
    if (slots > 0) r.hasKindIds = 1;
    return !msg.IsBad();
}

void WriteProfileSave(plat::CMsg& msg, bool refuseBill, bool refuseInvite, bool infoPublic, const std::string& age,
                      const std::string& city, const std::string& im, const std::string& constellation) {
    char* end = nullptr;
    const long value = std::strtol(age.c_str(), &end, 10);
    // `end` still at the start of the text means no digits were found. "25x" sends 25, and "300"
    // sends 44, the low byte of 300.
    const uint32_t ageByte = end == age.c_str() ? 0 : static_cast<uint32_t>(value) & 0xFF;
    CMsgWriteU8(msg, refuseBill ? 1 : 0);
    CMsgWriteU8(msg, refuseInvite ? 1 : 0);
    CMsgWriteU8(msg, infoPublic ? 1 : 0);
    CMsgWriteU8(msg, ageByte);
    msg << city << im << constellation;
}

int32_t PlayerInfoBarPos(int64_t value, int64_t at, int64_t next) {
    // Without a span there is nothing to divide by, as when no higher level follows.
    if (next <= at) return 0;
    // Multiplied before dividing to keep the fraction: 150 between 100 and 400 gives 5000 / 300 =
    // 16. The result is not clamped, so a value beyond `next` gives more than 100.
    return static_cast<int32_t>((value - at) * 100 / (next - at));
}

void PlayerInfoAngelBar(uint8_t level, uint32_t experience, int32_t& pos, uint32_t& upper) {
    const int l = std::min<int>(level, TOP_ANGEL_LEVEL);
    const uint32_t lower = static_cast<uint32_t>(AngelThreshold(l));
    // At the top level both bounds are the same threshold, so the bar is either full or, below
    // that threshold, stopped at 0 by the zero-span test.
    upper = static_cast<uint32_t>(AngelThreshold(l == TOP_ANGEL_LEVEL ? TOP_ANGEL_LEVEL : l + 1));
    if (experience >= upper) {
        pos = 100;
        return;
    }
    const uint32_t span = upper - lower;
    // Widened to 64 bits because the difference times 100 can pass the 32-bit range.
    pos = span == 0 ? 0 : static_cast<int32_t>(static_cast<uint64_t>(experience - lower) * 100 / span);
}

int32_t PlayerInfoBodyBar(uint8_t shape, uint8_t gender) {
    const int base = gender == 1 ? 95 : 75;
    // Shapes above 4 count as 4. The start and base differ by 5 for either gender, so shapes 0 to
    // 4 give -10, 10, 30, 50 and 70 in both cases.
    const int v = (gender == 1 ? 90 : 70) + 10 * std::min<int>(shape, 4);
    return (v - base) * 100 / 50;
}

std::vector<bool> PlayerInfoCharmIcons(int charm) {
    // Index 0 is unused, so that an icon's number is also its index.
    std::vector<bool> shown(97, false);
    if (charm <= 0) return shown;
    const int c = std::min(charm, 96);
    if (c <= 24) {
        for (int i = 1; i <= c; ++i) shown[i] = true;
        return shown;
    }
    // Icons come in rows of 24 and only the row reached is shown. Charm 29 starts at 25 and lights
    // 25 to 29; the pass below then clears 25 and 27, leaving 26, 28 and 29.
    const int row = ((c - 1) / 24) * 24 + 1;
    for (int i = row; i <= c; ++i) shown[i] = true;
    // A full mark replaces the half mark before it.
    for (int i = row; i <= c; ++i)
        if (i % 2 == 0) shown[i - 1] = false;
    return shown;
}

int PlayerInfoLuckIcons(int16_t luck) {
    if (luck <= 0) return 0;
    const float step = 0.0010020040f;
    // Luck 500 gives about 0.501 of the 24 icons, cut to 12. Luck up to 41 still shows none.
    return std::min(24, static_cast<int>(static_cast<float>(luck) * step * 24.0f));
}

void PlayerInfoFameIcons(int fameLevel, int& suns, int& moons, int& stars) {
    const int f = std::max(0, fameLevel);
    // Base-4 counting with an open top digit: level 23 is one sun, one moon and three stars, 16 +
    // 4 + 3.
    suns = f / 16;
    moons = (f % 16) / 4;
    stars = f % 4;
}

double PlayerInfoRate(uint64_t part, uint64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) * 100.0 / static_cast<double>(whole);
}

std::string PlayerInfoLevelText(uint16_t level) {
    char text[32];
    // Tested before the ranges, so the marker value is not printed as a number. Level 196 reads
    // "Level:S1".
    if (level == NO_EXPERIENCE_LEVEL) return "Level:???";
    if (level >= 191 && level <= 195) return std::string();
    if (level >= 196)
        std::snprintf(text, sizeof text, "Level:S%d", level - 195);
    else
        std::snprintf(text, sizeof text, "Level:%d", level);
    return text;
}

std::vector<BagEntry> BuildBagEntries(const std::vector<const CItemInfo*>& found) {
    std::vector<BagEntry> entries;
    for (const CItemInfo* item : found) {
        // Null entries are passed over, as are items in a currency other than G (0) or M (1).
        if (!item || item->currency > 1) continue;
        const std::vector<PriceOption>& list = item->currency == 0 ? item->optionsG : item->optionsM;
        BagEntry entry;
        entry.name = item->name;
        entry.currency = item->currency;
        for (size_t i = 0; i < list.size(); ++i)
            entry.options.push_back(BagOption{static_cast<int32_t>(list[i].recordId), list[i].price,
                                              item->GetPriceText(static_cast<int>(i), 10.0f)});
        // An entry without options has no price to choose, so it stays out of the bag.
        if (!entry.options.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}

BagTotals ComputeBagTotals(std::vector<BagEntry>& entries, int64_t gBalance, int64_t mBalance, uint8_t payPercent,
                           int32_t threshold) {
    BagTotals t;
    t.gLeft = gBalance;
    t.mLeft = mBalance;
    for (BagEntry& e : entries) {
        if (!e.ticked || e.options.empty()) continue;
        const int64_t p = e.Chosen().price;
        // Rounded down for each entry, not on the sum: at 90 percent two items of 55 cost 49 each,
        // 98 together. The 64-bit price keeps the product from overflowing.
        const int64_t discounted = p * payPercent / 100;
        if (e.currency == 1) {
            t.mTotal += p;
            t.mLeft -= p;
            t.mDiscounted += discounted;
        } else {
            t.gTotal += p;
            t.gLeft -= p;
            t.gDiscounted += discounted;
        }
    }
    // The undiscounted M total alone decides, yet the discount then applies to both currencies.
    // The plain totals stay as they were; only the remaining balances are worked out again.
    if (t.mTotal >= threshold) {
        t.discount = true;
        t.gLeft = gBalance - t.gDiscounted;
        t.mLeft = mBalance - t.mDiscounted;
    }
    return t;
}

std::vector<int32_t> BagRequestList(std::vector<BagEntry>& entries) {
    std::vector<int32_t> goods;
    // Uses the same filter as ComputeBagTotals, so the goods requested are the ones that were
    // priced. The entries are not const because Chosen() resets a choice that is out of range.
    for (BagEntry& e : entries)
        if (e.ticked && !e.options.empty()) goods.push_back(e.Chosen().goodsId);
    return goods;
}

void WriteBuyMulti(plat::CMsg& msg, const std::vector<int32_t>& goods) {
    // The count goes first, then one id for each purchase, in bag order.
    CMsgWriteU32(msg, static_cast<uint32_t>(goods.size()));
    for (int32_t id : goods) CMsgWriteU32(msg, static_cast<uint32_t>(id));
}

std::string BagBuyAnswerText(int32_t result, uint32_t fame) {
    switch (result) {
    case 0: {
        std::string text = "购买成功 请去我的小屋查收";
        // The fame line is added only when the purchase earned some.
        if (fame > 0) text += "\n(本次购买使您获得" + std::to_string(fame) + "知名度)";
        return text;
    }
    case -1: return "商品信息错误,请检查";
    case -2: return "密码错误 请检查";
    case -3: return "G币/M币/积分不足 请检查";
    case -4: return "空间不足 请检查";
    case -5: return "未知错误";
    case -8: return "不能购买异性服装 请检查";
    case -13: return "已经有这样的物品";
    case -14: return "道具个数达到上限，不能再购买";
    default: return "未知错误";
    }
}
