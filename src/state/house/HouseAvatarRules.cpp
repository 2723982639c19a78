/*
 * Turns the items a resident wears into pose flags, worn slots, an idle group and a halo.
 * DressFromNotice rebuilds a record from a list of item ids, CopyPoseFlagsToActor carries its
 * flags over to an actor, and IdleGroup then picks the motion from the actor's side. ChooseHalo
 * needs only the record, reading its worn items and level. Record flags go through PoseIndex and
 * actor flags through RideFlagOf, so callers deal in pose numbers alone. Nothing is kept between
 * calls.
 */
#include "state/house/HouseAvatarRules.h"

#include <algorithm>
#include <iterator>

#include "data/PlayerInfo.h"
#include "scene/AvatarActor.h"

namespace house_rules {

namespace {

constexpr int kHeldFlag = 7;    // items 16569 and 16570 in worn slot 4
constexpr int kMountFlag = 9;
// Read for two purposes: the held items 16569 and 16570, and the Outfit entries of the halo
// tables.
constexpr int kHeldSlot = 4;
constexpr int kBackSlot = 16;

// Where each worn item goes: the halo tables test worn slot 16 (back), worn slot 4 (outfit) or
// function slot 72.
enum class HaloSource : uint8_t { Back, Outfit, Function };
struct HaloEntry {
    HaloSource source;
    int32_t item;
    int8_t halo;
};
constexpr HaloSource B = HaloSource::Back, O = HaloSource::Outfit, F = HaloSource::Function;

// Runs of entries that all four tables share. A change here reaches every rule set, while entries
// that differ in number or position are written out in the tables.
#define HOUSE_WINGS_EARLY                                                                                         \
    {B, 12848, 4}, {B, 12849, 5}, {B, 16419, 6}, {B, 16422, 6}, {B, 17279, 7}, {B, 17282, 7}, {B, 17280, 8},      \
        {B, 17283, 8}, {B, 17281, 9}, {B, 17284, 9}
#define HOUSE_WINGS_MIDDLE                                                                                        \
    {B, 23085, 17}, {B, 23086, 17}, {B, 24742, 19}, {B, 24743, 19}, {B, 24744, 20}, {B, 24895, 20}, {B, 24745, 21}, \
        {B, 24746, 21}
#define HOUSE_FUNCTION_HALOS {F, 101245, 18}, {F, 101249, 18}, {F, 101258, 25}
#define HOUSE_WINGS_LATE                                                                                          \
    {B, 26179, 26}, {B, 26180, 26}, {B, 26197, 27}, {B, 26198, 27}, {B, 26203, 28}, {B, 26204, 28}, {B, 26205, 29}, \
        {B, 26206, 29}, {B, 26395, 30}, {B, 26396, 30}, {B, 26397, 31}, {B, 26398, 31}, {B, 26399, 32},            \
        {B, 26401, 32}, {B, 32577, 33}, {B, 32578, 33}, {B, 32595, 34}, {B, 32596, 34}

// The first entry that matches gives the halo; the three rule sets order and number the same
// items differently.
constexpr HaloEntry kBuildHalos[] = {
    {B, 21539, 15},  {B, 21540, 14},  {O, 21042, 13}, {O, 21044, 13}, HOUSE_WINGS_EARLY, HOUSE_WINGS_MIDDLE,
    {B, 25083, 24},  {B, 25084, 24},  {B, 25085, 23}, {B, 25086, 23}, HOUSE_FUNCTION_HALOS, HOUSE_WINGS_LATE,
    {B, 33230, 32},  {B, 33231, 32},  {B, 33245, 32}, {B, 33246, 32},
};
// Here the early wings come before the outfit: 12848 on the back with 21042 in slot 4 gives halo
// 4, where the build table gives 13.
constexpr HaloEntry kNoticeHalos[] = {
    HOUSE_WINGS_EARLY, {O, 21042, 13}, {O, 21044, 13}, {B, 21539, 15}, {B, 21540, 14}, HOUSE_WINGS_MIDDLE,
    {B, 25083, 23},    {B, 25084, 23}, {B, 25085, 22}, {B, 25086, 22}, HOUSE_FUNCTION_HALOS, HOUSE_WINGS_LATE,
    {B, 33230, 36},    {B, 33231, 36}, {B, 33245, 35}, {B, 33246, 35},
};
// Same order as the build table, but 25083 to 25086 give 23 and 22 instead of 24 and 23.
constexpr HaloEntry kLoveRefreshHalos[] = {
    {B, 21539, 15}, {B, 21540, 14}, {O, 21042, 13}, {O, 21044, 13}, HOUSE_WINGS_EARLY, HOUSE_WINGS_MIDDLE,
    {B, 25083, 23}, {B, 25084, 23}, {B, 25085, 22}, {B, 25086, 22}, HOUSE_FUNCTION_HALOS, HOUSE_WINGS_LATE,
    {B, 33230, 32}, {B, 33231, 32}, {B, 33245, 32}, {B, 33246, 32},
};
// The outfit is tested first: 21042 worn with back item 21539 gives 13, while the love house's
// refresh gives 15.
constexpr HaloEntry kOwnRefreshHalos[] = {
    {O, 21042, 13}, {O, 21044, 13}, {B, 21539, 15}, {B, 21540, 14}, HOUSE_WINGS_EARLY, HOUSE_WINGS_MIDDLE,
    {B, 25083, 23}, {B, 25084, 23}, {B, 25085, 22}, {B, 25086, 22}, HOUSE_FUNCTION_HALOS, HOUSE_WINGS_LATE,
    {B, 33230, 36}, {B, 33231, 36}, {B, 33245, 35}, {B, 33246, 35},
};

#undef HOUSE_WINGS_EARLY
#undef HOUSE_WINGS_MIDDLE
#undef HOUSE_FUNCTION_HALOS
#undef HOUSE_WINGS_LATE

// Given by level, and only when no table entry matches.
constexpr int kHighLevelHalo = 16;

// Table order is the priority, so moving an entry can change the halo of a resident who wears two
// listed items. The array reference lets each table keep its own length.
template <size_t N>
int FirstHalo(const CPlayerInfo& r, const HaloEntry (&table)[N]) {
    for (const HaloEntry& e : table) {
        const int32_t worn = e.source == B ? r.wornItems[kBackSlot] : e.source == O ? r.wornItems[kHeldSlot] : r.roomIntA;
        if (worn == e.item) return e.halo;
    }
    // A level of 0xffff would pass the 196 test, so it is ruled out first. Level 196 gives halo
    // 16, level 195 none.
    if (r.level != 0xffff && r.level >= 196) return kHighLevelHalo;
    return kNoHalo;
}

// The idle groups in each house's order: pose flag, group.
struct IdleRow {
    int8_t flag;
    int16_t group;
};
// Flags 2, 5, 6 and 7 have no row in either order, so they never choose an idle group by
// themselves.
#define HOUSE_IDLE_HEAD {1, 45}, {9, 46}, {10, 102}, {8, 48}, {11, 50}, {12, 108}, {13, 127}, {14, 130}, {15, 144}, \
                        {16, 147}, {17, 146}
#define HOUSE_IDLE_TAIL {22, 110}, {23, 125}, {24, 114}, {25, 116}, {26, 118}, {27, 120}, {28, 123}, {29, 52}, \
                        {30, 54}, {4, 105}, {3, 107}
// The two orders differ only in where flag 18 stands. With 18 and 19 both set, the love house
// answers 132 and the own house 134.
constexpr IdleRow kLoveIdleOrder[] = {HOUSE_IDLE_HEAD, {19, 132}, {20, 138}, {21, 140}, {18, 134}, HOUSE_IDLE_TAIL};
constexpr IdleRow kOwnIdleOrder[] = {HOUSE_IDLE_HEAD, {18, 134}, {19, 132}, {20, 138}, {21, 140}, HOUSE_IDLE_TAIL};
#undef HOUSE_IDLE_HEAD
#undef HOUSE_IDLE_TAIL

// The actor's ride flag that carries a pose flag, or -1.
int RideFlagOf(int poseFlag) {
    // Searches the actor's table backwards: each ride flag names a record byte, and the one naming
    // this pose flag's byte is the answer.
    const int index = PoseIndex(poseFlag);
    if (index < 0) return -1;
    for (int flag = 0; flag < actor_motion::kRideFlags; ++flag)
        if (actor_motion::RecordByteOfFlag(flag) == index) return flag;
    return -1;
}

}  // namespace

// Flag 6 maps to 5 and flag 7 to 7, so index 6 is never returned. Flag 30 maps to 30, so itemFlags
// needs at least 31 entries.
int PoseIndex(int poseFlag) {
    // The record keeps flags 1 to 6 one place down; from 7 on a flag is its own index.
    if (poseFlag >= 1 && poseFlag <= 6) return poseFlag - 1;
    if (poseFlag >= 7 && poseFlag <= kPoseFlags) return poseFlag;
    return -1;
}

// A flag outside 1 to 30 reads as not set.
bool PoseFlag(const CPlayerInfo& record, int poseFlag) {
    const int index = PoseIndex(poseFlag);
    return index >= 0 && record.itemFlags[index] != 0;
}

void SetPoseFlag(CPlayerInfo& record, int poseFlag, bool on) {
    const int index = PoseIndex(poseFlag);
    if (index >= 0) record.itemFlags[index] = on ? 1 : 0;
}

// The exceptions come before the common item sets because each settles the answer at once. In the
// own house 15279 and 15283 get no special treatment and are looked up like any other item.
bool InPoseSet(int poseFlag, int32_t itemId, House house, bool avatarNotice) {
    if (poseFlag == 6 && house == House::Love && (itemId == 15279 || itemId == 15283)) return false;
    if (poseFlag == 26 && house == House::Love && itemId == 27693) return true;
    if (poseFlag == 18 && avatarNotice) return itemId == 27738;
    const int index = PoseIndex(poseFlag);
    return index >= 0 && IsWornFlagItem(index, itemId);
}

int WornSlotOfDressType(int32_t dressType) {
    // Type 1251 leaves 51 and goes to slot 1; type 2004 leaves 4 and goes to slot 4. A negative
    // type leaves a negative remainder, or 0 for a multiple of 100, and the range test below turns
    // the negative ones into kNoSlot.
    const int32_t r = dressType % 100;
    switch (r) {
    case 50: return 2;
    case 51: return 1;
    case 57: return 7;
    case 58: return 11;
    default: return r >= 0 && r <= 20 ? static_cast<int>(r) : kNoSlot;
    }
}

void DressFromNotice(CPlayerInfo& record, std::span<const int32_t> items, const PartTypeLookup& dressType) {
    std::fill(std::begin(record.wornItems), std::end(record.wornItems), CPlayerInfo::EMPTY_ID);
    for (int flag = 1; flag <= kPoseFlags; ++flag) SetPoseFlag(record, flag, false);
    // Items are taken in list order, so of two items for the same slot the later one stays.
    for (const int32_t id : items) {
        for (int flag = 1; flag <= kPoseFlags; ++flag)
            if (InPoseSet(flag, id, House::Love, true)) SetPoseFlag(record, flag, true);
        // Flag 7 rules out flag 1. Testing after each item makes this hold whichever of the two
        // was raised first.
        if (PoseFlag(record, kHeldFlag)) SetPoseFlag(record, 1, false);
        // A mount puts down a held item; the held flag stays.
        if (InPoseSet(kMountFlag, id, House::Love, true) &&
            (record.wornItems[kHeldSlot] == 16569 || record.wornItems[kHeldSlot] == 16570))
            record.wornItems[kHeldSlot] = record.baseParts[kHeldSlot];
        // The item takes its slot after the mount test, so that test sees only what earlier items
        // left in slot 4. Without a lookup no item gets a slot and only the flags change.
        const int slot = dressType ? WornSlotOfDressType(dressType(id)) : kNoSlot;
        if (slot != kNoSlot) record.wornItems[slot] = id;
    }
}

void CopyPoseFlagsToActor(const CPlayerInfo& record, uint8_t* rideFlags, int upTo) {
    // Ride flags of pose flags above `upTo` keep their old values, and an `upTo` beyond 30 is cut
    // to 30.
    for (int flag = 1; flag <= upTo && flag <= kPoseFlags; ++flag) {
        const int ride = RideFlagOf(flag);
        if (ride >= 0) rideFlags[ride] = PoseFlag(record, flag) ? 1 : 0;
    }
}

bool ActorPoseFlag(const uint8_t* rideFlags, int poseFlag) {
    const int ride = RideFlagOf(poseFlag);
    return ride >= 0 && rideFlags[ride] != 0;
}

// `rideFlags` must have room for actor_motion::kRideFlags entries, since any index below that can
// be written.
void SetActorPoseFlag(uint8_t* rideFlags, int poseFlag, bool on) {
    const int ride = RideFlagOf(poseFlag);
    if (ride >= 0) rideFlags[ride] = on ? 1 : 0;
}

int IdleGroup(const uint8_t* rideFlags, House house, int none) {
    // The spans let one loop walk either order. The first set flag wins: with 1 and 9 both set the
    // group is 45.
    const std::span<const IdleRow> order = house == House::Love ? std::span<const IdleRow>(kLoveIdleOrder)
                                                                : std::span<const IdleRow>(kOwnIdleOrder);
    for (const IdleRow& row : order)
        if (ActorPoseFlag(rideFlags, row.flag)) return row.group;
    return none;
}

int ChooseHalo(const CPlayerInfo& record, HaloRule rule) {
    switch (rule) {
    case HaloRule::ResidentBuild: return FirstHalo(record, kBuildHalos);
    case HaloRule::AvatarNotice: return FirstHalo(record, kNoticeHalos);
    case HaloRule::LoveRefresh: return FirstHalo(record, kLoveRefreshHalos);
    case HaloRule::OwnRefresh: return FirstHalo(record, kOwnRefreshHalos);
    }
    // Reached only by a value that is none of the four rules.
    return kNoHalo;
}

}  // namespace house_rules
