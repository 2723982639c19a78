// Seating a player of a room message: the room form of the record goes into the player
// manager's record of that name, which the room then points to.
#pragma once

#include <cstdint>
#include <vector>

class CPlayerInfo;
class CRoomInfo;
struct CPetInfo;
struct CPetChildInfo;
struct RoomPetForm;
struct RoomPetChildForm;
struct RoomPlayerForm;
struct RoomKindEntry;

namespace plat {
class CMsg;
}

// One pet of the own record's pet list (the record answer and the pet list share the form).
// False, the message bad, when it ends early.
bool ReadPetRecord(plat::CMsg& msg, CPetInfo& pet);
// New owned records from the wire forms (the caller takes ownership).
CPetInfo* NewPetRecord(const RoomPetForm& form);
CPetChildInfo* NewPetChildRecord(int32_t childId, const RoomPetChildForm& form);
// Fields 2 to 29 that every seating copies (the family and fame fields apart).
void TakeSeatFields(CPlayerInfo& r, const RoomPlayerForm& f);
void TakeFamilyAndFame(CPlayerInfo& r, const RoomPlayerForm& f);
// The five seat values (seat move, swap and every seating).
void TakeSeatValues(CPlayerInfo& r, const RoomPlayerForm& form);
// Kind entries: a non-empty list sets `hasKindIds`; kinds 1-6 store their value, others are
// skipped. `resetFirst` empties the six ids (-1) before.
void TakeKindEntries(CPlayerInfo& r, const std::vector<RoomKindEntry>& entries, bool resetFirst);

enum class SeatRule {
    Join,       // the join answer: a listed record takes every field of the form
    RoomState,  // the room state: a listed record keeps its family and fame values
    Entered,    // another player entered: the record is asked for its details
};

// The record the form fills (added when the name is new); null without a player manager.
// `seat` is the seat index the message names.
CPlayerInfo* SeatRoomPlayer(CRoomInfo& room, const RoomPlayerForm& form, SeatRule rule, int seat);
