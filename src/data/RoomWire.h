// Wire forms shared by the room object's handlers: the room form of a player record with its
// pet and pet-child blocks, read field by field and bounds-checked. The room object reads them
// to stay on the message's field boundaries; the records they fill belong to the player manager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class CMsg;
}

// Sends a request of the room object (flag 1) when there is a link.
void SendRoomRequest(const plat::CMsg& msg);
// A message that ended early or carried an impossible count changes nothing; it is logged.
void LogDamagedRoomMessage(const plat::CMsg& msg);

// Copies `text` into a buffer of `size` bytes (terminator included), cut so that no double-byte
// GBK character is split.
void CopyTextCut(char* dest, size_t size, std::string_view text);

struct RoomPetForm {
    std::string petName;
    int32_t petValueA = 0;
    std::string petText;
    uint8_t petState = 0;
    uint8_t petLevel = 0;
    int32_t petValueB = 0;
    uint16_t petShorts[3] = {};
    uint8_t petByteB = 0;
    int32_t petStatsA[13] = {};
};

struct RoomPetChildForm {
    int32_t childId = -1;
    std::string childName;
    int32_t childValueA = 0;
    uint8_t childLevel = 0;
    uint16_t childShortA = 0;
    uint8_t childByteB = 0;
    uint8_t childByteC = 0;
};

struct RoomKindEntry {
    int32_t value = 0;
    uint8_t kind = 0;
};

// The room form of a player record (fields 1 to 47 of the join messages).
struct RoomPlayerForm {
    std::string name;
    uint16_t level = 0;
    uint8_t profileByteH = 0;
    uint8_t gender = 0;
    uint8_t statusFlag = 0;
    uint8_t team = 0;
    uint8_t readyFlag = 0;
    uint8_t bodySize = 0;
    uint8_t skinTone = 0;
    uint8_t motionByte = 0;
    uint8_t seatByteA = 0;
    uint8_t seatByteB = 0;
    int32_t seatIntA = 0;
    int32_t seatIntB = 0;
    int32_t seatIntC = 0;
    uint8_t familyByteB = 0;
    std::string familyName;
    int16_t familyValueA = 0;
    uint8_t familyByteC = 0;
    int32_t spareSlotItem = 0;
    int32_t roomStatA = 0;
    int32_t roomIntA = 0;
    uint8_t tailByteB = 0;
    int32_t famePoints = 0;
    int32_t miscValue7 = 0;
    int32_t miscValue4 = 0;
    int32_t avatarExtraItem = 0;
    uint8_t stepIndex = 0;
    uint8_t roomByteA = 0;
    int32_t baseParts[4] = {};  // slots 1, 2, 3 and 5
    std::vector<int32_t> wornItems;
    int32_t petValue = -1;
    bool hasPet = false;
    RoomPetForm pet;
    int32_t petChildId = -1;
    bool hasPetChild = false;
    RoomPetChildForm petChild;
    uint8_t guardianKind = 0;
    uint8_t roomByteD = 0;
    uint8_t roomByteB = 0;
    uint8_t roomByteC = 0;
    std::vector<RoomKindEntry> kindEntries;
    int32_t roomIntB = 0;
    int32_t statCountA = 0;
    int32_t roomStatB = 0;
    int32_t statCountB = 0;
};

// Each reader returns false, leaving the message bad, when the message ends early or a count is
// negative or larger than what is left of the message.
bool ReadRoomPetForm(plat::CMsg& msg, RoomPetForm& pet);
bool ReadRoomPetChildForm(plat::CMsg& msg, RoomPetChildForm& child);
// A count followed by that many entries of `entrySize` bytes; false when it cannot be.
bool ReadEntryCount(plat::CMsg& msg, size_t entrySize, int32_t& count);
bool ReadKindEntries(plat::CMsg& msg, std::vector<RoomKindEntry>& entries);
// The four base parts, the worn items, the pet and the pet child (`petExtraValue`: the pet
// block carries one value more, read and dropped).
bool ReadRoomLooks(plat::CMsg& msg, RoomPlayerForm& form, bool petExtraValue);
// Fields 4 to 47 (`withRoomIntB`: field 44, sent only in the room-state message).
bool ReadRoomPlayerTail(plat::CMsg& msg, RoomPlayerForm& form, bool withRoomIntB);
// The whole block, fields 1 to 47.
bool ReadRoomPlayerForm(plat::CMsg& msg, RoomPlayerForm& form, bool withRoomIntB);
