// The players standing in the channel's hall, as the invitation dialogs read them from the
// channel's player list (sent in parts) and mark the friends among them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/PlayerInfo.h"
#include "platform/net/Msg.h"

class CHallPlayerList {
public:
    static constexpr uint16_t MSG_USER_LIST_REQ = 2010;
    static constexpr uint16_t MSG_USER_LIST_ACK = 2011;
    static constexpr uint16_t MSG_FRIEND_LIST_ACK = 2032;
    static constexpr uint8_t kHallRoom = 255;

    enum class Read { Partial, Complete, Damaged };

    // Keeps the part's players who stand in the hall. A part whose count runs past its bytes is
    // dropped whole (logged under `who`). On the last part the friend flags are set from the
    // name list.
    Read ReadUserList(plat::CMsg& msg, const char* who);
    // True when the friend list was read and the flags set; a refusal or a damaged list is false.
    bool ReadFriendList(plat::CMsg& msg, const char* who);
    // Largest order key first.
    void SortByOrderKey();

    const std::vector<CPlayerInfo>& Players() const { return m_players; }
    CPlayerInfo* Find(const char* name);

    static void SendRequest();

private:
    std::vector<CPlayerInfo> m_players;
};

// Family members of the local player who stand in the hall (known to the player manager, in the
// channel, room 255); empty without a family. The own name is left out when `skipOwn`.
std::vector<const CPlayerInfo*> HallFamilyMembers(bool skipOwn);
// Opaque orange from level 196 on; an unknown level keeps the column's colour (0).
uint32_t HallNameColour(const CPlayerInfo& player);
