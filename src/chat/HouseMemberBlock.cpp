#include "chat/HouseMemberBlock.h"

#include <algorithm>
#include <iterator>

#include "data/PlayerMgr.h"
#include "data/RoomSeating.h"
#include "platform/net/Msg.h"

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

void TakeHouseMemberTail(CPlayerMgr& players, CPlayerInfo& r, const RoomPlayerForm& f, bool skipEmptyIds,
                         bool petMissingClears) {
    // The house form has no team byte and no ready byte: the record keeps its own.
    RoomPlayerForm seatForm = f;
    seatForm.team = r.team;
    seatForm.readyFlag = r.readyFlag;
    TakeSeatFields(r, seatForm);
    TakeFamilyAndFame(r, seatForm);

    static constexpr int kBaseSlots[4] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) r.baseParts[kBaseSlots[i]] = f.baseParts[i];
    std::fill(std::begin(r.wornItems), std::end(r.wornItems), CPlayerInfo::EMPTY_ID);
    std::fill(std::begin(r.itemFlags), std::end(r.itemFlags), uint8_t{0});
    for (int32_t id : f.wornItems)
        if (!skipEmptyIds || id != CPlayerInfo::EMPTY_ID) players.ApplyWornItem(r, id);

    r.petValue = f.petValue;
    if (f.hasPet) {
        delete r.pets[0];
        r.pets[0] = NewPetRecord(f.pet);
        r.currentPet = r.pets[0];
    } else if (petMissingClears) {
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
