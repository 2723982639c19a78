// The demo server's notices in the waiting room: once the player's room is up, one per link
// check, in turn: a guest's emote, a cheer band used on the player, a guest's new title, a
// guest's VIP badge (the client replies with 3077) and the mailbox with an unread mail.
#pragma once

#include <string>
#include <vector>

#include "platform/net/Msg.h"

// "HonourInfo.txt" of the demo data: a few honours the room's honour panel can name.
std::string DemoHonourInfoTable();

class CDemoRoomNotices {
public:
    // The place of the guest the notices are about.
    static constexpr uint8_t GUEST_PLACE = 1;

    // The player's room is up: the notices start over.
    void OnRoomUp(const std::string& player, const std::string& guest);
    void OnPlayerLeft() { m_next = kCount; }
    // The next notice, none once all are told.
    std::vector<plat::CMsg> Tick();

private:
    static constexpr size_t kCount = 5;
    size_t m_next = kCount;
    std::string m_player, m_guest;
};
