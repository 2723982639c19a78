// Couple and close-friend applications and ring changes: the question put to the own player,
// the answer sent back, and the outcomes told to both partners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/Msg.h"

namespace social {
// The ring's name for a couple (relation 0) or close friends (any other relation); empty outside 1-11.
std::string RingName(uint8_t relation, uint8_t ring);
}  // namespace social

class ISocialHost;

class CSocialCoupleReplies {
public:
    // `host` tells where the screen's replies differ; none keeps the hall's.
    explicit CSocialCoupleReplies(const ISocialHost* host = nullptr) : m_host(host) {}

    // 6501, 6505, 6507 and 6511; false for any other message.
    bool OnMessage(plat::CMsg& msg);
    void OnCoupleApplyNtf(plat::CMsg& msg);
    void OnCoupleResultNtf(plat::CMsg& msg);
    void OnRingChangeAck(plat::CMsg& msg);
    void OnRingChangeResultNtf(plat::CMsg& msg);

    void OnCoupleApplyAnswer(int answer);
    void OnRingChangeAnswer(int answer);

private:
    const ISocialHost* m_host;
    std::string m_applicant;
    std::string m_vow;
    uint8_t m_relation = 0;
    uint8_t m_applicationRing = 0;
    uint8_t m_requestedRing = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
