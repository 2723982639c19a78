// The server's answers of the login, the server and channel selection and the channel's player
// lists, written field by field: what the demo server sends and what the tests feed the readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

// 1001: the login answer; a non-zero result carries nothing else.
struct LoginAckFields {
    int32_t result = 0;
    uint16_t version1 = 10;
    uint16_t version2 = 225;
    uint8_t firstEntry = 0;
    uint8_t avatarCreated = 1;
    std::string nickname;  // at most 16 bytes
    uint8_t gender = 1;    // 1 male, 0 female
    uint8_t securityPasswordSet = 0;
};
plat::CMsg LoginAckMsg(const LoginAckFields& f);
// 2067: the scene-12 flag that ends the login.
plat::CMsg LoginFlagMsg(uint8_t scene12);

// One row of the server list (1003).
struct ChannelRowFields {
    uint16_t group = 0;
    uint16_t channel = 0;
    std::string name;  // at most 19 bytes
    int32_t capacity = 300;
    int32_t players = 0;
    int32_t expValue = 1;
    int32_t fourth = 0;
};
// 1003: one part of the server list; `more` when further parts follow.
plat::CMsg ServerListMsg(const std::vector<ChannelRowFields>& rows, bool more, const std::string& region);
// 1019: the names of servers 0 to 49 (missing ones empty).
plat::CMsg ServerNamesMsg(const std::vector<std::string>& names);
// 1005: 0 entered; otherwise refused with the reason code (-1 full, -2 no such channel).
plat::CMsg ChannelEnterAckMsg(int32_t reason);
// 2042: the stored settings (result 0 and the 44-byte payload) or a result without them.
plat::CMsg SettingsAckMsg(int32_t result, const std::vector<uint8_t>& payload);

// One entry of the channel's player list (2011).
struct UserListEntry {
    std::string name;
    uint16_t level = 1;
    uint8_t gender = 1;
    uint8_t statusFlag = 1;
    uint8_t roomNumber = 255;  // 255: in no room
    int32_t slotItem = 0;
    uint8_t listByteA = 0;
    uint8_t listByteB = 0;
    int32_t statCountA = 0;
    int32_t sortKey = 0;
};
plat::CMsg UserListMsg(const std::vector<UserListEntry>& entries);

// One entry of the friend list (2032).
struct FriendEntry {
    std::string name;
    uint8_t listByteA = 0;
    uint8_t listByteB = 0;
    int32_t sortKey = 0;
};
plat::CMsg FriendListMsg(const std::vector<FriendEntry>& entries);
// 2060: the blacklist.
plat::CMsg BlackListMsg(const std::vector<std::string>& names);
