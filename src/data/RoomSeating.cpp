/*
 * Copies the player form of a room message into the player manager's record of that name and
 * builds the pet and pet child records that hang on it. SeatRoomPlayer leads: it fills a temporary
 * record, adds it where the rule asks for that, looks up the manager's own record and copies the
 * form onto it. The smaller functions write only their own group of fields, so they also serve for
 * partial updates.
 */
#include "data/RoomSeating.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "data/RoomWire.h"

void TakeSeatFields(CPlayerInfo& r, const RoomPlayerForm& f) {
    r.level = f.level;
    r.profileByteH = f.profileByteH;
    r.gender = f.gender;
    r.statusFlag = f.statusFlag;
    r.team = f.team;
    r.readyFlag = f.readyFlag;
    r.bodySize = f.bodySize;
    r.skinTone = f.skinTone;
    r.motionByte = f.motionByte;
    TakeSeatValues(r, f);
    r.spareSlots[0].itemId = f.spareSlotItem;
    r.roomStatA = f.roomStatA;
    r.roomIntA = f.roomIntA;
    r.miscValues[7] = f.miscValue7;
    r.miscValues[4] = f.miscValue4;
    r.avatarExtraItem = f.avatarExtraItem;
    r.stepIndex = f.stepIndex;
    r.angelLevel = f.stepIndex;  // the step index is the angel rank
    r.roomByteA = f.roomByteA;
}

void TakeFamilyAndFame(CPlayerInfo& r, const RoomPlayerForm& f) {
    r.familyByteB = f.familyByteB;
    CopyTextCut(r.familyName, sizeof r.familyName, f.familyName);
    r.familyValueA = f.familyValueA;
    r.familyByteC = f.familyByteC;
    r.tailByteB = f.tailByteB;
    r.famePoints = f.famePoints;
}

CPetInfo* NewPetRecord(const RoomPetForm& form) {
    auto* pet = new CPetInfo();
    CopyTextCut(pet->petName, sizeof pet->petName, form.petName);
    pet->petValueA = form.petValueA;
    CopyTextCut(pet->petText, sizeof pet->petText, form.petText);
    pet->petState = form.petState;
    pet->petLevel = form.petLevel;
    pet->petValueB = form.petValueB;
    for (int i = 0; i < 3; ++i) pet->petShorts[i] = static_cast<int16_t>(form.petShorts[i]);
    pet->petByteB = form.petByteB;
    // The whole form array is copied, so the pet's array must be at least as long.
    std::copy(std::begin(form.petStatsA), std::end(form.petStatsA), pet->petStatsA);
    return pet;
}

void TakeSeatValues(CPlayerInfo& r, const RoomPlayerForm& form) {
    r.seatByteA = form.seatByteA;
    r.seatByteB = form.seatByteB;
    r.seatIntA = form.seatIntA;
    r.seatIntB = form.seatIntB;
    r.seatIntC = form.seatIntC;
}

CPetChildInfo* NewPetChildRecord(int32_t childId, const RoomPetChildForm& form) {
    auto* child = new CPetChildInfo();
    // The id comes separately because the player form carries it beside the child form, even when
    // there is no child.
    child->childId = childId;
    CopyTextCut(child->childName, sizeof child->childName, form.childName);
    child->childValueA = form.childValueA;
    child->childLevel = form.childLevel;
    child->childShortA = form.childShortA;
    child->childByteB = form.childByteB;
    child->childByteC = form.childByteC;
    return child;
}

void TakeKindEntries(CPlayerInfo& r, const std::vector<RoomKindEntry>& entries, bool resetFirst) {
    // An empty list leaves the flag as it was.
    if (!entries.empty()) r.hasKindIds = 1;
    if (resetFirst) std::fill(std::begin(r.kindIds), std::end(r.kindIds), -1);
    // Kinds count from 1 and the array from 0: kind 3 with value 70 goes to kindIds[2], while
    // kinds 0 and 7 would fall outside and are skipped. If a kind comes twice, the later entry
    // wins.
    for (const RoomKindEntry& k : entries)
        if (k.kind >= 1 && k.kind <= 6) r.kindIds[k.kind - 1] = k.value;
}

namespace {

// Fields 30 to 47: parts, worn items, pet, pet child and the tail.
void TakeLooksAndTail(CPlayerMgr& players, CPlayerInfo& r, const RoomPlayerForm& f, bool isOwn, bool withRoomIntB) {
    // The form's four parts are packed, the record's are not: form part 3 goes to slot 5, and
    // slots 0 and 4 are not written by this loop.
    static constexpr int kBaseSlots[4] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) r.baseParts[kBaseSlots[i]] = f.baseParts[i];
    // The record may still hold the items of an earlier seating. They and the item flags, except
    // flag 6, are cleared before the new items are applied; otherwise old and new would mix.
    std::fill(std::begin(r.wornItems), std::end(r.wornItems), CPlayerInfo::EMPTY_ID);
    for (int k = 0; k < CPlayerInfo::ITEM_FLAGS; ++k)
        if (k != 6) r.itemFlags[k] = 0;
    for (int32_t id : f.wornItems) players.ApplyWornItem(r, id);

    r.petValue = f.petValue;
    if (!f.hasPet) {
        if (isOwn && players.GetOwnPlayer()) players.GetOwnPlayer()->currentPet = nullptr;
        r.currentPet = nullptr;
    } else if (!isOwn) {
        // The own pets come with the own data; a room's copy of one is not kept.
        delete r.pets[0];
        r.pets[0] = NewPetRecord(f.pet);
        // The previous pet in slot 0 has just been deleted, so currentPet must be set again or it
        // could point to freed memory.
        r.currentPet = r.pets[0];
    }
    r.petChildId = f.petChildId;
    if (f.hasPetChild) {
        // The old child is freed before its pointer is overwritten, or it would leak.
        delete r.petChild;
        r.petChild = NewPetChildRecord(f.petChildId, f.petChild);
    }
    r.guardianKind = f.guardianKind;
    r.roomByteD = f.roomByteD;
    r.roomByteB = f.roomByteB;
    r.roomByteC = f.roomByteC;
    TakeKindEntries(r, f.kindEntries, true);
    if (withRoomIntB) r.roomIntB = f.roomIntB;
    r.statCountA = f.statCountA;
    r.roomStatB = f.roomStatB;
    r.statCountB = f.statCountB;
    r.FillDefaultParts();
}

}  // namespace

CPlayerInfo* SeatRoomPlayer(CRoomInfo& room, const RoomPlayerForm& form, SeatRule rule, int seat) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players) return nullptr;
    CPlayerInfo cleared;
    CopyTextCut(cleared.name, sizeof cleared.name, form.name);
    cleared.level = form.level;
    cleared.profileByteH = form.profileByteH;
    // For a player who entered, the temporary record carries only name, level, profileByteH and
    // the channel flag; the remaining fields reach the manager's record further down.
    if (rule == SeatRule::Entered) {
        cleared.inChannel = 1;
    } else {
        TakeSeatFields(cleared, form);
        TakeFamilyAndFame(cleared, form);
    }

    // This must be asked before AddPlayer, since afterwards a new name could no longer be told
    // from a listed one. The lookup uses the name as cut to the field, the same text that is
    // added.
    const bool listedBefore = players->FindPlayer(cleared.name) != nullptr;
    if (rule != SeatRule::Join || !listedBefore) players->AddPlayer(cleared, false, false);
    // The manager's record is fetched by name because `cleared` is a local that ends with this
    // call; the returned pointer must be the manager's.
    CPlayerInfo* r = players->FindPlayer(cleared.name);
    if (!r) return nullptr;
    if (rule == SeatRule::Entered) players->RequestPlayerInfo(r->name);

    // Needed even after AddPlayer: a join skips adding a listed player, and an entered player was
    // added without most of these fields.
    TakeSeatFields(*r, form);
    if (rule != SeatRule::RoomState || !listedBefore) TakeFamilyAndFame(*r, form);
    r->roomNumber = room.roomNumber;

    const CPlayerInfo* own = players->GetOwnPlayer();
    // The join answer knows the own player by seat, the other rules by name. The result decides
    // whether pets[0] may be replaced, so a wrong true or false would drop a pet's data or
    // overwrite an own pet.
    const bool isOwn = rule == SeatRule::Join ? seat == room.ownSeat : own && std::strcmp(own->name, r->name) == 0;
    // Only the room state passes on roomIntB; under the other rules the record keeps its value.
    TakeLooksAndTail(*players, *r, form, isOwn, rule == SeatRule::RoomState);
    return r;
}
