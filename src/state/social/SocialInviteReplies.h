// The stage invitation (2058) and the item bag update (7018): the own record's worn items and
// counters rebuilt from the bag, the loudspeaker tip, the own mark and the waiting notices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Msg.h"
#include "state/social/SocialHost.h"

class CPlayerInfo;
class CSocialPlayerLists;

namespace social {
// The tip of the chat send button for the worn loudspeaker.
std::string SpeakerTip(const CPlayerInfo& own);
// The record's item of a worn slot kind, null for kinds the record does not keep.
int32_t* WornKindSlot(CPlayerInfo& own, int kind);
// What a kind's slot holds while nothing of it is worn: the empty id, but 0 for kinds 58 and 60,
// whose slots count (a non-zero kind-58 value hides the player's level).
int32_t EmptyKindValue(int kind);

// One record of the item bag update (7018).
struct ItemBagRecord {
    // The bag slot: a function item's numbered slot (1-77), 0xFFFF for clothes, whose place the
    // dress table gives.
    uint16_t slot = 0;
    uint32_t itemId = 0;
    uint16_t count = 0;
    uint8_t worn = 0;  // in use
};
// The update's head (the certificate value and the mail-check byte) and its records, read whole;
// false for a damaged message, which the caller drops.
bool ReadItemBagRecords(plat::CMsg& msg, uint32_t& value, uint8_t& check, std::vector<ItemBagRecord>& records);
}  // namespace social

class CSocialInviteReplies {
public:
    static constexpr uint8_t kNoRoom = 255;

    CSocialInviteReplies(ISocialHost& host, CSocialPlayerLists& lists) : m_host(host), m_lists(lists) {}

    // 2058 and 7018; false for any other message.
    bool OnMessage(plat::CMsg& msg);
    void OnInviteNtf(plat::CMsg& msg);
    void OnInviteAnswer(int answer);
    void OnItemBagNtf(plat::CMsg& msg);
    // The reading part of 7018 alone: the own record refilled from the bag. False (logged) for a
    // damaged message; `mailCheck`, when given, takes the mail-check byte.
    bool ReadItemBag(plat::CMsg& msg, uint8_t* mailCheck);

    // The prizes waiting to be told (-1 none), set by the level and online-time notices, and
    // the new-mail mark.
    int32_t levelPrize = -1;
    int32_t onlinePrize = -1;
    bool newMail = false;
    uint8_t GetInviteRoom() const { return m_room; }
    // The lobbies' mail dialog has closed: the new-mail mark and the mail buttons follow what is
    // still unread in the mail store.
    void OnMailDialogClosed();

private:
    void ShowNotices();

    ISocialHost& m_host;
    CSocialPlayerLists& m_lists;
    uint8_t m_room = kNoRoom;
    uint8_t m_inviteByte = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
