// The demo server's servant game, per client: the player is a noble with two servants, a shield
// and news; the friends' page has eleven friends. Bought attempts and slots, torments, releases,
// rescues and the voucher exchange change that state and are answered as a server would.
#pragma once

#include <string>
#include <vector>

#include "dialog/rights/RightsGameMsgs.h"
#include "platform/net/Msg.h"

class CDemoRightsGame {
public:
    CDemoRightsGame();
    // The answers to one request of the game (63401-63440); false with `problem` set for a
    // malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    const rights_game::ServantList& List() const { return m_list; }

private:
    rights_game::GameInfo m_info;
    rights_game::ServantList m_list;
    rights_game::FriendData m_friends;
};
