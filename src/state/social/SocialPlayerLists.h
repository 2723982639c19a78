// The four player lists of a social screen (every player of the channel, friends, family,
// blacklist): the server's list messages fill and update them, in the hall's, the lobby's or the
// contest lobby's form. The player manager has read each message before; the lists read the
// records back and draw the rows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/Msg.h"
#include "state/social/SocialHost.h"

class CPlayerInfo;

class CSocialPlayerLists {
public:
    explicit CSocialPlayerLists(ISocialHost& host) : m_host(host) {}

    // 2011, 2026, 2027, 2028, 2032, 2060 and 7550; false for any other message.
    bool OnMessage(plat::CMsg& msg);

    void OnUserListAck(plat::CMsg& msg);
    void OnUserAddNtf(plat::CMsg& msg);
    void OnChannelLeaveAck(plat::CMsg& msg);
    void OnUserStatusAck(plat::CMsg& msg);
    void OnFriendListAck(plat::CMsg& msg);
    void OnBlackListAck(plat::CMsg& msg);
    // Draws the family list from the family data (also after arrivals and departures).
    void OnFamilyMemberNtf();

    // Redraws the level cells of the player's rows (a changed hidden level).
    void RedrawLevel(const CPlayerInfo& player);
    // Redraws the mark of the player's row of every player (promoter and student flags).
    void RedrawMark(const CPlayerInfo& player);
    // The own mark at the head of the list of every player: the worn icon or the device picture.
    void DrawOwnMark(const CPlayerInfo& own);
    // A blacklisted player's row as a player who stands in the channel draws it, or a grey name.
    void FillBlacklistRow(int32_t row, const char* name, uint32_t offlineGrey);
    // A friend's row as the form draws a friend who stands in the channel; `arrival` when the
    // friend has just entered it (the two lobbies then write the name in white).
    void FillFriendRow(Ctl2D::CCtlReportList& list, int32_t row, const CPlayerInfo& player, bool arrival = false);
    ISocialHost& Host() const { return m_host; }

    // 1 from entry until a complete list of every player has arrived: arrivals draw nothing.
    uint8_t GetUserListPending() const { return m_userListPending; }

private:
    Ctl2D::CCtlReportList* List(SocialList which) const { return m_host.PlayerList(which); }
    // Every player of the channel, once per complete list.
    void RedrawAllUsers();
    void FillAllUsersRow(Ctl2D::CCtlReportList& list, int32_t row, const CPlayerInfo& player);
    int32_t ArrivalRow(const CPlayerInfo& player, Ctl2D::CCtlReportList& list) const;
    void GreyRow(Ctl2D::CCtlReportList& list, int32_t row, const char* name, uint32_t grey);
    void AnnounceArrival(const CPlayerInfo& player);

    ISocialHost& m_host;
    uint8_t m_userListPending = 1;
};
