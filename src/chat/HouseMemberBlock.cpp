#include "chat/HouseMemberBlock.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "data/PlayerMgr.h"
#include "data/RoomSeating.h"
#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"

bool ReadHouseMemberBlock(plat::CMsg& msg, RoomPlayerForm& f) {
    // The room form without the team byte and the byte after it.
    msg >> f.name >> f.level >> f.profileByteH >> f.gender >> f.statusFlag >> f.bodySize >> f.skinTone >>
        f.motionByte >> f.seatByteA >> f.seatByteB >> f.seatIntA >> f.seatIntB >> f.seatIntC >> f.familyByteB >>
        f.familyName >> f.familyValueA >> f.familyByteC >> f.spareSlotItem >> f.roomStatA >> f.roomIntA >>
        f.tailByteB >> f.famePoints >> f.miscValue7 >> f.miscValue4 >> f.avatarExtraItem >> f.stepIndex >>
        f.roomByteA;
    if (!ReadRoomLooks(msg, f, true)) return false;
    msg >> f.guardianKind;
    return ReadKindEntries(msg, f.kindEntries);
}

namespace {

constexpr int kHouseNoFlag = 6;  // no worn item of a member block raises this one
constexpr int kHouseCarryFlag = 5;
constexpr int kHouseFirstSetFlag = 0;
constexpr int kHouseMountFlag = 9;
constexpr int kHouseHeldFlag = 7;
constexpr int kHouseHeldSlot = 4;
constexpr uint8_t kHouseSitPlaces = 8;
constexpr uint8_t kHouseStanding = 255;

// The house's flag sets are the player data's, but for three points: no flag-23 exclusivity,
// the carry flag without the two later carried items, and the entry's first set holding two
// ids more.
bool InHouseFlagSet(int flag, int32_t id, HouseBlock block) {
    if (flag == kHouseNoFlag) return false;
    if (flag == kHouseCarryFlag) return id == 11114 || id == 11115;
    if (flag == kHouseFirstSetFlag && block == HouseBlock::IntoRoom && (id == 21768 || id == 21770)) return true;
    return IsWornFlagItem(flag, id);
}

}  // namespace

void ApplyHouseWornItem(const CPlayerMgr& players, CPlayerInfo& r, int32_t id, HouseBlock block) {
    for (int flag = 0; flag < CPlayerInfo::ITEM_FLAGS; ++flag) {
        if (!InHouseFlagSet(flag, id, block)) continue;
        r.itemFlags[flag] = 1;
        // A mount puts down a held item.
        if (flag == kHouseMountFlag && (r.wornItems[kHouseHeldSlot] == 16569 || r.wornItems[kHouseHeldSlot] == 16570)) {
            r.wornItems[kHouseHeldSlot] = r.baseParts[kHouseHeldSlot];
            r.itemFlags[kHouseHeldFlag] = 0;
        }
    }
    const std::optional<int> slot = players.WornSlotOf(id);
    if (!slot) return;
    if (*slot < 0 || *slot >= CPlayerInfo::PART_SLOTS) {
        LOG_WARNING("CRoomMemberData::OnMessage", "worn item " + std::to_string(id) + " has no worn slot: dropped");
        return;
    }
    r.wornItems[*slot] = id;
}

void TakeHouseMemberTail(CPlayerMgr& players, CPlayerInfo& r, const RoomPlayerForm& f, HouseBlock block) {
    // The house form has no team byte and no ready byte: the record keeps its own.
    RoomPlayerForm seatForm = f;
    seatForm.team = r.team;
    seatForm.readyFlag = r.readyFlag;
    TakeSeatFields(r, seatForm);
    TakeFamilyAndFame(r, seatForm);
    // The house block's title byte is the title the member wears over the head.
    r.wornTitle = f.tailByteB;
    // The byte after the angel value is the sofa or bed place the member sits on; any other
    // value is a member on its feet.
    r.furniturePlace = f.roomByteA < kHouseSitPlaces ? f.roomByteA : kHouseStanding;

    static constexpr int kBaseSlots[4] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) r.baseParts[kBaseSlots[i]] = f.baseParts[i];
    std::fill(std::begin(r.wornItems), std::end(r.wornItems), CPlayerInfo::EMPTY_ID);
    std::fill(std::begin(r.itemFlags), std::end(r.itemFlags), uint8_t{0});
    for (int32_t id : f.wornItems)
        if (block == HouseBlock::Arrival || id != CPlayerInfo::EMPTY_ID) ApplyHouseWornItem(players, r, id, block);

    r.petValue = f.petValue;
    if (f.hasPet) {
        delete r.pets[0];
        r.pets[0] = NewPetRecord(f.pet);
        r.currentPet = r.pets[0];
    } else if (block == HouseBlock::Arrival) {
        r.currentPet = nullptr;
    }
    if (f.hasPetChild) {
        r.petChildId = f.petChildId;
        delete r.petChild;
        r.petChild = NewPetChildRecord(f.petChildId, f.petChild);
    }
    r.guardianKind = f.guardianKind;
    TakeKindEntries(r, f.kindEntries, true);
    r.FillDefaultParts();
}
