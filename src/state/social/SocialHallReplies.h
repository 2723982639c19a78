// The hall's answers that belong to other features: friend notices, the prize values, the
// balances, a player's hidden level, the hall notice, the world boss, the mailbox, the item bag,
// the family shop list, the partner team's cost and the rank tasks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"
#include "state/social/SocialHost.h"

class CDlgBase;
class CSocialPlayerLists;
class CSocialInviteReplies;

namespace social {
// The rank task's text: entry id % 100 (from 1) of category id / 100 (0 to 4); empty otherwise.
std::string RankTaskText(int32_t taskId);
// Reads a mailbox list (6001) whole into the mail store; false, and nothing stored, for a damaged
// list. `unread` tells whether the list holds an unread mail.
bool ReadMailBox(plat::CMsg& msg, bool& unread);
// The mail dialog's answers for a screen that has no other use for them: a mailbox list is read
// whole into the mail store (a damaged one dropped with one log entry under `where`), then each
// answer reaches `mail` when it is open. True for the dialog's ids, false for any other message.
bool RouteMailAnswer(plat::CMsg& msg, CDlgBase* mail, const char* where);
}  // namespace social

class CSocialHallReplies {
public:
    CSocialHallReplies(ISocialHost& host, CSocialPlayerLists& lists, CSocialInviteReplies& invites)
        : m_host(host), m_lists(lists), m_invites(invites) {}

    // 2047, 2074, 2076, 2087, 2118, 2152, 2164-2166, 2168, 6001, 7001, 7590, 12003 and 12101; false
    // for any other message.
    bool OnMessage(plat::CMsg& msg);

    // Set by the lobbies when they are made; the next mailbox answer asks for the bag. The hall
    // leaves it clear: its entry and its first lobby panel ask for the bag themselves.
    bool bagRefresh = false;
    std::vector<int32_t> familyShopIds;
    bool familyShopMark = false;
    // Set when a friend notice came while notices wait in the queue.
    bool friendNoticesWaiting = false;

private:
    void OnLobbyValue(plat::CMsg& msg);
    void OnBalanceAck(plat::CMsg& msg);
    void OnHallPlayerNtf(plat::CMsg& msg);
    void OnWorldBoss(plat::CMsg& msg);
    void OnMailBoxAck(plat::CMsg& msg);
    void OnFamilyShopInfoAck(plat::CMsg& msg);
    void OnRankTaskAck(plat::CMsg& msg);
    void OnFriendNoticeNtf();
    void OnHallNoticeNtf(plat::CMsg& msg);
    void OnItemBagAck(plat::CMsg& msg);

    ISocialHost& m_host;
    CSocialPlayerLists& m_lists;
    CSocialInviteReplies& m_invites;
};
