/*
 * Packs the server's answers into numbered messages, one function per message. Fields are told
 * apart by position, so the order of the writes and the integer type of each value make up the
 * format. In the lists the count goes out before the entries it announces.
 */
#include "LobbyMsgWriter.h"

using plat::CMsg;

namespace {
constexpr int kServerNameCount = 50;
}

CMsg LoginAckMsg(const LoginAckFields& f) {
    CMsg m(1001);
    m << f.result;
    if (f.result != 0) return m;
    m << f.version1 << f.version2 << f.firstEntry << f.avatarCreated << f.nickname << f.gender << f.securityPasswordSet;
    return m;
}

CMsg LoginFlagMsg(uint8_t scene12) {
    CMsg m(2067);
    m << scene12;
    return m;
}

CMsg ServerListMsg(const std::vector<ChannelRowFields>& rows, bool more, const std::string& region) {
    CMsg m(1003);
    // The casts fix the width of the count and the flag; the size of size_t depends on the
    // platform.
    m << static_cast<int32_t>(rows.size()) << static_cast<uint8_t>(more ? 1 : 0);
    for (const ChannelRowFields& r : rows)
        m << r.group << r.channel << r.name << r.capacity << r.players << r.expValue << r.fourth;
    m << region;
    return m;
}

CMsg ServerNamesMsg(const std::vector<std::string>& names) {
    CMsg m(1019);
    // Writes 50 names whatever the vector holds: 3 names are followed by 47 empty ones, and a
    // fifty-first is dropped.
    for (int i = 0; i < kServerNameCount; ++i) m << (static_cast<size_t>(i) < names.size() ? names[i] : std::string());
    return m;
}

CMsg ChannelEnterAckMsg(int32_t reason) {
    CMsg m(1005);
    if (reason == 0) return m << int32_t{0};
    // A refusal is 1 followed by the reason, so a full channel goes out as 1, -1.
    return m << int32_t{1} << reason;
}

CMsg SettingsAckMsg(int32_t result, const std::vector<uint8_t>& payload) {
    CMsg m(2042);
    m << result;
    // With any other result the payload is ignored, even if one was passed.
    if (result == 0) m.WriteData(payload.data(), payload.size());
    return m;
}

CMsg UserListMsg(const std::vector<UserListEntry>& entries) {
    CMsg m(2011);
    m << static_cast<int32_t>(entries.size()) << uint8_t{0};
    for (const UserListEntry& e : entries)
        m << e.name << e.level << e.gender << e.statusFlag << e.roomNumber << e.slotItem << e.listByteA << e.listByteB
          << e.statCountA << e.sortKey;
    return m;
}

CMsg FriendListMsg(const std::vector<FriendEntry>& entries) {
    CMsg m(2032);
    m << int32_t{0} << static_cast<int32_t>(entries.size());
    for (const FriendEntry& e : entries) m << e.name << e.listByteA << e.listByteB << e.sortKey;
    return m;
}

CMsg BlackListMsg(const std::vector<std::string>& names) {
    CMsg m(2060);
    m << int32_t{0} << static_cast<int32_t>(names.size());
    for (const std::string& name : names) m << name;
    return m;
}
