// The demo server's side of the room's invitation and wings dialogs and the hall's cohabitation
// invitation: the first invitation refused, two growth wings with their tasks, and the answer to a
// cohabitation invitation. The roommate board: a dozen posts (13012), each post's text (13014), and
// the player's own post published (13016) and edited (13018).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "LobbyMsgWriter.h"
#include "platform/net/Msg.h"

class CDemoRoomInvite {
public:
    explicit CDemoRoomInvite(std::vector<UserListEntry> players);

    static std::vector<uint16_t> RequestIds();
    // The answers to one request; false with `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    // The hall's players in two parts of the channel list (2011).
    std::vector<plat::CMsg> UserListParts() const;

    struct Wing {
        uint32_t kind;
        uint32_t baseItem;
        uint32_t level;
        uint32_t growth;
        std::array<uint32_t, 10> levelTasks;
        std::array<uint32_t, 3> extraTasks;
    };
    const std::vector<Wing>& Wings() const { return m_wings; }
    // True once for the item of a wing just upgraded: the client wears it (7000) after the upgrade.
    bool TakeUpgradedWing(uint32_t item);

    struct Post {
        int32_t id;
        std::string author;
        uint8_t gender;
        std::string extra, title, text;
    };
    const std::vector<Post>& Posts() const { return m_posts; }

private:
    Wing* FindWing(uint32_t kind);
    bool HandleRoommate(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    std::vector<UserListEntry> m_players;
    std::vector<Wing> m_wings;
    uint32_t m_nUpgradedItem = 0;  // the wing item the last upgrade made, until the client wears it
    bool m_bRefused = false;  // the first invitation is refused (the player has under 200 G coins)
    std::vector<Post> m_posts;
    int32_t m_nOwnPost = -1;  // the player's post id once published
};
