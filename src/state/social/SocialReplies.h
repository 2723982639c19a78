// Everything a social screen answers of the players around it, in one piece the screen owns:
// the player lists, the friend and blacklist answers, the own player's panel, the player menu and
// the other social replies. The screen forwards its messages and calls Step once a frame; what
// differs between screens comes from its host.
#pragma once

#include <memory>

#include "platform/net/Msg.h"
#include "state/social/SocialCoupleReplies.h"
#include "state/social/SocialFriendReplies.h"
#include "state/social/SocialHallReplies.h"
#include "state/social/SocialHouseReplies.h"
#include "state/social/SocialInfoPanel.h"
#include "state/social/SocialInviteReplies.h"
#include "state/social/SocialPetNews.h"
#include "state/social/SocialPlayerLists.h"
#include "state/social/SocialPlayerMenu.h"
#include "state/social/SocialPromoterReplies.h"
#include "state/social/SocialServantGame.h"

class CSocialReplies {
public:
    explicit CSocialReplies(ISocialHost& host);

    // Reads the message from its start; true when one of the parts handled it. In the hall's
    // form only the messages its current sub-screen runs (RunsOn) are read.
    bool OnMessage(plat::CMsg& msg);
    // Whether the hall reads the message on the sub-screen (4 the lobby panel): the lists, the
    // own panel and most friend answers only there, the plant list only elsewhere.
    static bool RunsOn(uint16_t id, int subScreen, bool menuOpen);
    // Binds the right press on the rows of the host's four lists to the player menu (once, after
    // the lists were built).
    void BindLists();
    // Once a frame: a haul result that waited for the screen's dialogs.
    void Step();

    CSocialPlayerLists lists;
    CSocialFriendReplies friends;
    CSocialInfoPanel panel;
    CSocialPlayerMenu menu;
    CSocialCoupleReplies couples;
    CSocialPetNews pets;
    CSocialPromoterReplies promoters;
    CSocialInviteReplies invites;
    CSocialHouseReplies houses;
    CSocialHallReplies hall;
    CSocialServantGame servants;

private:
    ISocialHost& m_host;
};
