/*
 * Decodes the room form of a player record in wire order, and holds the small send, log and
 * text-cut helpers of the room handlers. ReadRoomPlayerForm takes the first three fields and hands
 * over to ReadRoomPlayerTail, which calls ReadRoomLooks for the body and pet blocks and
 * ReadKindEntries for the list after them. The readers share the message's read position, so a
 * field skipped or read twice shifts those behind it. They fill the form as they go: after a false
 * return it may be half filled.
 */
#include "data/RoomWire.h"

#include <cstring>

#include "platform/core/Gbk.h"
#include "platform/net/Msg.h"
#include "MsgHelpers.h"
#include "system/RuntimeLog.h"

void SendRoomRequest(const plat::CMsg& msg) {
    SendToServer(msg, 1);
}

void LogDamagedRoomMessage(const plat::CMsg& msg) {
    LOG_WARNING("CRoomInfo::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// Walks the text by whole characters and stops before the first that does not fit. With size 4 and
// two double-byte characters, the second would end at 4, beyond the 3 usable bytes, so 2 bytes and
// the terminator are written.
void CopyTextCut(char* dest, size_t size, std::string_view text) {
    if (!dest || size == 0) return;
    size_t end = 0;
    while (end < text.size()) {
        // A lead byte that ends the text counts as one byte, so the walk cannot pass the end of
        // the text.
        const size_t step = plat::IsGbkLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + step > size - 1) break;
        end += step;
    }
    std::memcpy(dest, text.data(), end);
    dest[end] = '\0';
}

namespace {

// Marks the message bad by reading past its end.
bool Fail(plat::CMsg& msg) {
    msg.ReadData(nullptr, msg.GetRemaining() + 1);
    return false;
}

}  // namespace

bool ReadEntryCount(plat::CMsg& msg, size_t entrySize, int32_t& count) {
    msg >> count;
    if (msg.IsBad()) return false;
    // Dividing what is left avoids the overflow a product could have, and bounds the callers'
    // resize. With 12 bytes left and entries of 5, 12 / 5 = 2, so a count of 3 fails.
    if (count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / entrySize) return Fail(msg);
    return true;
}

bool ReadRoomPetForm(plat::CMsg& msg, RoomPetForm& pet) {
    // Place in the array of each stat in the order sent: the third value read goes to index 9, the
    // fourth to index 2.
    static constexpr int kStatOrder[13] = {0, 1, 9, 2, 4, 5, 8, 11, 3, 10, 7, 6, 12};
    msg >> pet.petName >> pet.petValueA >> pet.petText >> pet.petState >> pet.petLevel >> pet.petValueB;
    for (uint16_t& s : pet.petShorts) msg >> s;
    msg >> pet.petByteB;
    for (int index : kStatOrder) msg >> pet.petStatsA[index];
    return !msg.IsBad();
}

bool ReadRoomPetChildForm(plat::CMsg& msg, RoomPetChildForm& child) {
    msg >> child.childName >> child.childValueA >> child.childLevel >> child.childShortA >> child.childByteB >>
        child.childByteC;
    return !msg.IsBad();
}

bool ReadKindEntries(plat::CMsg& msg, std::vector<RoomKindEntry>& entries) {
    int32_t count = 0;
    // An entry is a 4-byte value and a 1-byte kind.
    if (!ReadEntryCount(msg, 5, count)) return false;
    entries.resize(static_cast<size_t>(count));
    for (RoomKindEntry& e : entries) msg >> e.value >> e.kind;
    return !msg.IsBad();
}

bool ReadRoomLooks(plat::CMsg& msg, RoomPlayerForm& f, bool petExtraValue) {
    for (int32_t& part : f.baseParts) msg >> part;
    int32_t worn = 0;
    if (!ReadEntryCount(msg, 4, worn)) return false;
    f.wornItems.resize(static_cast<size_t>(worn));
    for (int32_t& id : f.wornItems) msg >> id;

    msg >> f.petValue;
    // Tested before the value decides whether a pet block follows.
    if (msg.IsBad()) return false;
    f.hasPet = f.petValue != -1;
    if (f.hasPet && !ReadRoomPetForm(msg, f.pet)) return false;
    if (f.hasPet && petExtraValue) {
        // A value the record has no place for.
        int32_t unused = 0;
        // Left unread, it would be taken for the pet child's id.
        msg >> unused;
    }
    msg >> f.petChildId;
    if (msg.IsBad()) return false;
    f.hasPetChild = f.petChildId != -1;
    if (f.hasPetChild) {
        // The child block does not repeat its id, so it is copied here.
        f.petChild.childId = f.petChildId;
        if (!ReadRoomPetChildForm(msg, f.petChild)) return false;
    }
    return true;
}

bool ReadRoomPlayerTail(plat::CMsg& msg, RoomPlayerForm& f, bool withRoomIntB) {
    msg >> f.gender >> f.statusFlag >> f.team >> f.readyFlag >> f.bodySize >> f.skinTone >> f.motionByte >>
        f.seatByteA >> f.seatByteB >> f.seatIntA >> f.seatIntB >> f.seatIntC >> f.familyByteB >> f.familyName >>
        f.familyValueA >> f.familyByteC >> f.spareSlotItem >> f.roomStatA >> f.roomIntA >> f.tailByteB >>
        f.famePoints >> f.miscValue7 >> f.miscValue4 >> f.avatarExtraItem >> f.stepIndex >> f.roomByteA;
    if (!ReadRoomLooks(msg, f, false)) return false;
    msg >> f.guardianKind >> f.roomByteD >> f.roomByteB >> f.roomByteC;
    if (!ReadKindEntries(msg, f.kindEntries)) return false;
    // Read only when sent, or the counts behind it would shift; otherwise the form's own value
    // stays.
    if (withRoomIntB) msg >> f.roomIntB;
    msg >> f.statCountA >> f.roomStatB >> f.statCountB;
    return !msg.IsBad();
}

bool ReadRoomPlayerForm(plat::CMsg& msg, RoomPlayerForm& form, bool withRoomIntB) {
    msg >> form.name >> form.level >> form.profileByteH;
    if (msg.IsBad()) return false;
    return ReadRoomPlayerTail(msg, form, withRoomIntB);
}
