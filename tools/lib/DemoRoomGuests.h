// The demo server's other players of the waiting room: once the player's room is up (2048), two
// generated players of different fame, level and head achievements take seats 1 and 2 (3004);
// the first walks to a watcher place and back (3022) and then walks on the stage (4034); at the
// next link check she stops there and the second leaves (3007). A guest takes the player's pair-motion
// invitations (2128 to 2132).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Msg.h"

// A guest of a place changing into the shop clothes with wings and an aura (3024).
plat::CMsg DemoGuestRedress(uint8_t place);
// The player's pet home from an outing (11013): a cloud shard, a cheese and 150 G (the big purse).
plat::CMsg DemoPetHaul();

// "HeadEffort.txt": the guests' head achievements 1001 to 1003 and the items that picture them.
std::string DemoHeadEffortTable();
// Those items and their pictures in the "PlayerInformationDlg\" set, for the dress table.
std::vector<std::pair<int32_t, std::string>> DemoHeadPictures();

class CDemoRoomGuests {
public:
    // The guests' names: players the server knows, whose information may be looked up.
    static std::vector<std::string> Names();
    // The player's room is on screen: the guests arrive.
    std::vector<plat::CMsg> OnRoomUp();
    // At each link check: the second guest leaves once.
    std::vector<plat::CMsg> Tick();
    // The guest of `place` has left the room (and plays no more).
    bool HasLeft(uint8_t place) const { return place == 2 && m_secondLeft; }
    // The player left: no guest is left to leave, nobody invites.
    void OnPlayerLeft() {
        m_leavePending = false;
        m_inviteBackPending = false;
        m_invitedPlayer = false;
    }
    // The player's pair-motion invitation (2128): a guest on her seat takes it (2129, then 2132 to
    // the room); after a snowball fight she asks for another at the next link check (2131).
    // Another name is not found (2129 with -2). False with `problem` for a damaged request.
    bool OnPairInvite(plat::CMsg& msg, const std::string& player, std::vector<plat::CMsg>& out, std::string& problem);
    // The player's answer to her invitation (2130): a yes starts it (2132), a no ends it.
    bool OnPairReply(plat::CMsg& msg, const std::string& player, std::vector<plat::CMsg>& out, std::string& problem);

private:
    bool m_leavePending = false;
    bool m_secondSeated = false;
    bool m_secondLeft = false;
    bool m_inviteBackPending = false;
    bool m_invitedPlayer = false;
    uint32_t m_pairCard = 0;
    uint8_t m_pairSub = 0;
};
