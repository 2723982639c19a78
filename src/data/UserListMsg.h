// The channel's player list (2011), sent in parts: each part a count, a "more" flag and the
// players' rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPlayerInfo;
namespace plat {
class CMsg;
}

struct UserListEntry {
    std::string name;
    uint16_t level = 0;
    uint8_t gender = 0, statusFlag = 0, roomNumber = 0;
    int32_t slotItem = 0;
    uint8_t listByteA = 0, listByteB = 0;
    int32_t statCountA = 0, sortKey = 0;
};

// Reads one part whole; false (nothing stored) when the count or a row does not fit the message.
bool ReadUserListPart(plat::CMsg& msg, uint8_t& more, std::vector<UserListEntry>& entries);

// Puts a row's fields (all but the name) on a player record listed in the channel.
void CopyUserListRow(const UserListEntry& row, CPlayerInfo& record);
