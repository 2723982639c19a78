// The love house: invitations to live together and their outcomes, the entry into the house, the
// list of love-house posts, the follow-up status and the plant list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/Msg.h"
#include "state/social/SocialHost.h"

class CSocialHouseReplies {
public:
    explicit CSocialHouseReplies(ISocialHost& host) : m_host(host) {}

    // 13001, 13002, 13004, 13006, 13013, 13021, 13042 and 13056; false for any other message.
    bool OnMessage(plat::CMsg& msg);

    void OnMoveInAnswer(int answer);
    void OnCohabitInviteAnswer(int answer);

private:
    void OnCohabitInviteResultNtf(plat::CMsg& msg);
    void OnCohabitInviteNtf(plat::CMsg& msg);
    void OnHouseIntoRoomAck(plat::CMsg& msg);
    void OnCohabitListAck(plat::CMsg& msg);
    void OnGuideTaskNtf(plat::CMsg& msg);
    void OnPlantListAck(plat::CMsg& msg);
    void OnCohabitEnterNtf(plat::CMsg& msg);
    void AskToEnter();

    ISocialHost& m_host;
    std::string m_inviter;
    uint8_t m_inviteByte = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
