/*
 * Decides how the waiting room's characters are dressed, lit, sized, ordered and set idling,
 * mostly by returning a choice that the caller applies. ReadAvatarUpdate starts the outfit path:
 * it writes a message into the place's record, from which ChooseHalo picks the halo and
 * CopyFlagsToActor derives the actor's ride flags. The idle groups come from those flags through
 * one shared order of tests, except after a transformation, when RestoreIdleGroup reads the record
 * through its own table. The record must be updated before its flags are copied, or the actor
 * idles by its former outfit. Nothing is remembered between calls.
 */
#include "state/room/RoomAvatarRules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"

namespace room_avatar {

RenderLight RoomLight() {
    RenderLight light;
    light.m_nKind = 1;
    light.m_vDirection[0] = -1;
    light.m_vDirection[1] = -1;
    light.m_vDirection[2] = 1;
    light.m_cDiffuse[0] = light.m_cDiffuse[1] = light.m_cDiffuse[2] = 1.0f;
    return light;
}

namespace {

constexpr int32_t kAvatarNoItem = CPlayerInfo::EMPTY_ID;
// This and the next constant index CPlayerInfo::itemFlags. An actor's ride flags have another
// order, which RecordByteOfFlag translates.
constexpr int kAvatarHeldFlag = 7;
constexpr int kAvatarUnclearedFlag = 6;

// Two item ids that share a halo. They are a pair and not a range: {24744, 24895} does not match
// 24800. A halo with a single item repeats its id, as 12848 does.
struct AvatarHaloItem {
    int32_t a, b;
    int32_t kind;
};

// The back-ornament halos in the order they are tested; aura and level come in between (below).
constexpr AvatarHaloItem kAvatarHalosFirst[] = {
    {16419, 16422, 6}, {17279, 17282, 7}, {17280, 17283, 8}, {17281, 17284, 9}, {12848, 12848, 4},
    {12849, 12849, 5},
};
// Tested after the outfit halo and before the aura.
constexpr AvatarHaloItem kAvatarHalosMiddle[] = {
    {21539, 21539, 15}, {21540, 21540, 14},
};
// Tested after the aura and before the level halo, so a high level does not hide these.
constexpr AvatarHaloItem kAvatarHalosAfterAura[] = {
    {23085, 23086, 17}, {24742, 24743, 19}, {24744, 24895, 20}, {24745, 24746, 21},
};
// Tested last: an aura halo or a high level takes precedence over these items.
constexpr AvatarHaloItem kAvatarHalosLast[] = {
    {25085, 25086, 22}, {25083, 25084, 23}, {26179, 26180, 26}, {26197, 26198, 27}, {26203, 26204, 28},
    {26205, 26206, 29}, {26395, 26396, 30}, {26397, 26398, 31}, {26399, 26401, 32}, {32577, 32578, 33},
    {32595, 32596, 34}, {33245, 33246, 35}, {33230, 33231, 36},
};

template <size_t N>
int32_t AvatarHaloOf(const AvatarHaloItem (&table)[N], int32_t item) {
    for (const AvatarHaloItem& h : table)
        if (item == h.a || item == h.b) return h.kind;
    return kNoHalo;
}

int32_t AvatarAuraHalo(int32_t aura) {
    if (aura == 101245 || aura == 101249) return 18;
    if (aura == 101258) return 25;
    return kNoHalo;
}

// 0xffff has to be ruled out by itself, since as the largest value it would pass the test for 196.
bool AvatarHighLevel(uint16_t level) { return level != 0xffff && level >= 196; }

// The ride flags of the actor by the order its idle choice tests them, with their groups.
int AvatarFirstIdleFlag(const uint8_t* flags) {
    return actor_motion::FirstSetFlag(flags, true, actor_motion::Order::Idle);
}

}  // namespace

void StripAvatar(CAvatar& avatar) {
    // The loop walks the addresses of the four fields, so that each can be nulled after its delete
    // and a second strip finds nothing to free.
    for (CAvatar** follower : {&avatar.m_pWingsFollower, &avatar.m_pTailFollower, &avatar.m_pPateFollower,
                               &avatar.m_pUpperArmFollower})
        if (*follower) {
            // Deleting a follower unlinks it from the body.
            delete *follower;
            *follower = nullptr;
        }
    avatar.RemoveAllParts();
}

bool IsCostumeWingItem(int32_t id) {
    static constexpr int32_t kIds[] = {17379, 17380, 17537, 17538, 17697, 17698, 21141, 21142, 21743,
                                       21744, 23268, 23269, 23314, 23315, 25247, 25248, 25249, 25250,
                                       25347, 25348, 26843, 26844, 27030, 27031, 27683, 27684, 910100,
                                       910101};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

bool IsRebuiltWatcherWingItem(int32_t id) { return id == 22444 || id == 22445 || IsCostumeWingItem(id); }

// Everything is read into locals and checked before the record is touched, so a refused message
// leaves it whole. The place is written even when the result is false; the caller must test the
// result before using it.
bool ReadAvatarUpdate(plat::CMsg& msg, CRoomInfo& room, const PartTypeLookup& partType, uint8_t& place) {
    msg >> place;
    if (msg.IsBad() || place >= kPlaces || !room.seatPlayers[place]) return false;
    uint8_t skin = 0, byteB = 0;
    int32_t valueA = 0, icon = 0, valueB = 0, aura = 0, count = 0;
    msg >> skin >> byteB >> valueA >> icon >> valueB >> aura >> count;
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnAvatarUpdateNtf", "damaged outfit update ignored");
        return false;
    }
    // A count the message does not hold is a damaged update: the record keeps its outfit.
    if (count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / 4) {
        LOG_WARNING("CStateRoom::OnAvatarUpdateNtf", "outfit update counting " + std::to_string(count) +
                                                         " items it does not hold ignored");
        return false;
    }
    std::vector<int32_t> ids(static_cast<size_t>(count));
    for (int32_t& id : ids) msg >> id;
    CPlayerInfo& r = *room.seatPlayers[place];
    r.skinTone = skin;
    r.avatarByte = byteB;
    r.avatarValueA = valueA;
    r.iconItemId = icon;
    r.avatarValueB = valueB;
    r.auraValue = aura;
    // The message carries a whole outfit, not a change to one, so items it does not list come off.
    // Flag byte 6 alone is not reset here.
    std::fill(std::begin(r.wornItems), std::end(r.wornItems), kAvatarNoItem);
    for (int f = 0; f < CPlayerInfo::ITEM_FLAGS; ++f)
        if (f != kAvatarUnclearedFlag) r.itemFlags[f] = 0;
    for (int32_t id : ids) {
        // An item without a slot is just logged and still goes to ApplyWornItem. Without a lookup
        // every item counts as fitting no slot.
        if ((partType ? WornSlotOfPartType(partType(id)) : -1) < 0)
            LOG_WARNING("CStateRoom::OnAvatarUpdateNtf", "item " + std::to_string(id) + " fits no worn slot");
        ApplyWornItem(r, id, partType, WornRule::Full);
        // A held item takes the costume flag off.
        if (r.itemFlags[kAvatarHeldFlag]) r.itemFlags[0] = 0;
    }
    r.FillDefaultParts();
    return true;
}

// First asks whether the back item or the outfit has a halo at all. If neither has, the aura
// decides and then the level. If one has, the full chain below runs, in which aura and level can
// still win: back item 25085 at level 200 gives kind 16.
HaloChoice ChooseHalo(const CPlayerInfo& r) {
    const int32_t back = r.wornItems[16];
    const int32_t outfit = r.wornItems[4];
    const bool outfitHalo = outfit == 21042 || outfit == 21044;
    const bool backHalo = AvatarHaloOf(kAvatarHalosFirst, back) != kNoHalo ||
                          AvatarHaloOf(kAvatarHalosMiddle, back) != kNoHalo ||
                          AvatarHaloOf(kAvatarHalosAfterAura, back) != kNoHalo ||
                          AvatarHaloOf(kAvatarHalosLast, back) != kNoHalo;
    HaloChoice choice;
    if (!backHalo && !outfitHalo) {
        choice.kind = AvatarAuraHalo(r.auraValue);
        if (choice.kind == kNoHalo && AvatarHighLevel(r.level)) choice.kind = 16;
        return choice;
    }
    // Set for the whole branch, even when aura or level then supplies the kind; ShowPlaceHalo
    // relies on it to leave out the plain halo of form 254.
    choice.byItem = true;
    if ((choice.kind = AvatarHaloOf(kAvatarHalosFirst, back)) != kNoHalo) return choice;
    if (outfitHalo) {
        choice.kind = 13;
        return choice;
    }
    if ((choice.kind = AvatarHaloOf(kAvatarHalosMiddle, back)) != kNoHalo) return choice;
    // With aura 101258 and back item 23085 the result is 25, not 17.
    if ((choice.kind = AvatarAuraHalo(r.auraValue)) != kNoHalo) return choice;
    if ((choice.kind = AvatarHaloOf(kAvatarHalosAfterAura, back)) != kNoHalo) return choice;
    if (AvatarHighLevel(r.level)) {
        choice.kind = 16;
        return choice;
    }
    // This finds a kind whenever it is reached: an outfit halo has returned by now, and the back
    // item was in none of the earlier tables.
    choice.kind = AvatarHaloOf(kAvatarHalosLast, back);
    return choice;
}

int IdleGroupAfterUpdate(const uint8_t* actorFlags) {
    const int flag = AvatarFirstIdleFlag(actorFlags);
    // Without a ride flag the group here is 21, where SeatIdleGroup and PetShowGroup give 0.
    return flag < 0 ? 21 : actor_motion::IdleGroupOfFlag(flag);
}

int RestoreIdleGroup(const CPlayerInfo& r) {
    // Pairs of record flag byte and motion group; the first set byte wins, so the row order is the
    // precedence and must not be sorted. Bytes 9 and 3 together give 46.
    static constexpr int kChain[][2] = {{0, 45},   {9, 46},   {10, 102}, {8, 48},   {11, 50},  {12, 108},
                                        {13, 127}, {14, 130}, {15, 144}, {16, 147}, {17, 146}, {19, 132},
                                        {20, 138}, {21, 140}, {18, 134}, {22, 110}, {3, 105},  {2, 107}};
    for (const auto& row : kChain)
        if (r.itemFlags[row[0]]) return row[1];
    return 0;
}

int SeatIdleGroup(const CPlayerInfo& r) {
    static constexpr int kFormGroups[5] = {0, 17, 17, 0, 17};
    // Forms 0 to 4 are looked up, and the bound keeps the index inside the table. Higher values
    // such as 254 and 255 go on to the flags.
    if (r.transformKind < 5) return kFormGroups[r.transformKind];
    // The actor's idle chain over the record's own flags; a held item keeps the costume off.
    uint8_t flags[actor_motion::kRideFlags] = {};
    CopyFlagsToActor(r, flags);
    const int flag = AvatarFirstIdleFlag(flags);
    return flag < 0 ? 0 : actor_motion::IdleGroupOfFlag(flag);
}

int PetShowGroup(const uint8_t* actorFlags) {
    uint8_t flags[actor_motion::kRideFlags];
    // Works on a copy, because the changes below must not reach the actor's own flags.
    std::copy(actorFlags, actorFlags + actor_motion::kRideFlags, flags);
    // Feet flag 8 walks like the wings here, and plays nothing of its own.
    constexpr int kWings = 1, kFeet = 25;
    if (flags[kFeet]) flags[kWings] = 1;
    flags[kFeet] = 0;
    const int flag = AvatarFirstIdleFlag(flags);
    return flag < 0 ? 0 : actor_motion::IdleGroupOfFlag(flag);
}

// The target must have room for kRideFlags entries. Each is written as 0 or 1, so nothing of the
// former outfit stays behind.
void CopyFlagsToActor(const CPlayerInfo& r, uint8_t* actorFlags) {
    for (int flag = 0; flag < actor_motion::kRideFlags; ++flag)
        actorFlags[flag] = r.itemFlags[actor_motion::RecordByteOfFlag(flag)] != 0 ? 1 : 0;
    if (r.itemFlags[0] && r.itemFlags[kAvatarHeldFlag]) actorFlags[0] = 0;
}

// The tests run from strongest to weakest. A result with change false tells the caller to leave
// the present scale and speed alone, which is not the same as asking for full size.
SizeChoice ChooseSize(int place, int32_t halfSize, bool posed, bool transforming, bool specialEffect,
                      bool danceLinked, bool fullSize) {
    if (fullSize || place >= kSeats || halfSize == 0 || posed) return {true, 1.0f, 0.03f};
    // Half the size goes with twice the animation speed, 0.06 against 0.03.
    if (!transforming && !danceLinked) return {true, 0.5f, 0.06f};
    if (transforming && specialEffect) return {true, 1.0f, 0.03f};
    // Reached in a linked dance outside a transformation, or in a transformation without the
    // special effect.
    return {};
}

// Compares depth along z alone, not the distance: with the eye at z -300 an actor at -265 is just
// far enough.
bool NameTagVisible(float actorZ, float eyeZ) { return actorZ - eyeZ >= 35.0f; }

// An insertion sort over the order left by the last call. The array must already hold valid place
// numbers, since its entries index the other two arrays. With depths 5 and 9 at places 0 and 1 and
// place 2 empty, these three end as 2, 1, 0.
void SortNameTagOrder(uint8_t* order, const bool* hasActor, const float* depth) {
    auto before = [&](uint8_t a, uint8_t b) {
        // Two empty places tie, as equal depths do; the strict comparison stops the shifting at a
        // tie and so keeps their former order.
        if (!hasActor[a]) return hasActor[b];
        if (!hasActor[b]) return false;
        return depth[a] > depth[b];
    };
    for (int i = 1; i < kPlaces; ++i) {
        const uint8_t moving = order[i];
        int j = i - 1;
        while (j >= 0 && before(moving, order[j])) {
            order[j + 1] = order[j];
            --j;
        }
        order[j + 1] = moving;
    }
}

// Not every costume wing gives off particles: 17697 is one of them and gets 0.
int32_t WingParticleRate(int32_t item) {
    if (item == 17379 || item == 17537) return 10;
    if (item == 17380 || item == 17538 || item == 21743 || item == 21744) return 20;
    return 0;
}

// The height y is left as it is. A point at x 200, z -80 comes back as x 150, z -50.
void ClampToStage(plat::D3DXVECTOR3& p) {
    p.x = std::clamp(p.x, -340.0f, 150.0f);
    p.z = std::clamp(p.z, -50.0f, 230.0f);
}

}  // namespace room_avatar
