/*
 * Decodes one part of the channel's player list and copies a decoded row onto a player record.
 */
#include "data/UserListMsg.h"

#include "data/PlayerInfo.h"
#include "platform/net/Msg.h"

bool ReadUserListPart(plat::CMsg& msg, uint8_t& more, std::vector<UserListEntry>& entries) {
    // name (u16 length), u16 level, three bytes, i32 item, two bytes, two i32
    constexpr size_t kSmallestRow = 2 + 2 + 3 + 4 + 2 + 8;
    int32_t count = 0;
    msg >> count >> more;
    // The count is checked before anything is allocated: an empty-named row takes 21 bytes, so 100
    // remaining bytes allow at most 4 rows. Dividing avoids an overflowing product.
    if (msg.IsBad() || count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / kSmallestRow) return false;
    std::vector<UserListEntry> rows(static_cast<size_t>(count));
    for (UserListEntry& e : rows)
        msg >> e.name >> e.level >> e.gender >> e.statusFlag >> e.roomNumber >> e.slotItem >> e.listByteA >>
            e.listByteB >> e.statCountA >> e.sortKey;
    if (msg.IsBad()) return false;
    // Replaces the caller's rows instead of appending, so joining several parts is up to the
    // caller.
    entries = std::move(rows);
    return true;
}

void CopyUserListRow(const UserListEntry& row, CPlayerInfo& record) {
    record.level = row.level;
    record.gender = row.gender;
    record.statusFlag = row.statusFlag;
    record.roomNumber = row.roomNumber;
    record.useSlots[1].itemId = row.slotItem;
    record.listByteA = row.listByteA;
    record.listByteB = row.listByteB;
    record.statCountA = row.statCountA;
    record.sortKey = row.sortKey;
    record.inChannel = 1;
}
