/*
 * Builds the server messages of the invitation and wings dialogs, each function appending its
 * values to a fresh message in a fixed order.
 */
#include "RoomInviteMsgWriter.h"

using plat::CMsg;

CMsg UserListPartMsg(const std::vector<UserListEntry>& entries, uint8_t more) {
    CMsg m(2011);
    // The count covers this part's entries alone, so an empty part is a zero and the `more` byte.
    m << static_cast<int32_t>(entries.size()) << more;
    for (const UserListEntry& e : entries)
        m << e.name << e.level << e.gender << e.statusFlag << e.roomNumber << e.slotItem << e.listByteA << e.listByteB
          << e.statCountA << e.sortKey;
    return m;
}

CMsg InviteAckMsg(int32_t result) {
    CMsg m(2119);
    m << result;
    return m;
}

CMsg WingInfoMsg(const std::vector<uint32_t>& kinds) {
    CMsg m(7032);
    m << static_cast<uint32_t>(kinds.size());
    for (uint32_t kind : kinds) m << kind;
    return m;
}

CMsg GrowTaskMsg(uint32_t baseItem, uint32_t level, uint32_t growth) {
    CMsg m(7022);
    m << baseItem << level << growth;
    return m;
}

CMsg TaskStatesMsg(uint16_t id, const std::vector<uint32_t>& states) {
    CMsg m(id);
    // No count goes out, so the number of states has to follow from the id.
    for (uint32_t state : states) m << state;
    return m;
}

CMsg WingResultMsg(uint16_t id, int32_t result, uint32_t baseItem) {
    CMsg m(id);
    m << result;
    // After a failure, or under another id, `baseItem` is dropped.
    if (id == 7028 && result == 0) m << baseItem;
    return m;
}
