// The pet's news from its outings and its haul, its status and its evolution, as the social
// screens answer them.
#pragma once

#include <cstdint>

#include "platform/net/Msg.h"
#include "state/social/SocialHost.h"

struct CPetInfo;

namespace social {
// Reads a pet status (11019: level, experience, satiety, mood and a fourth value) whole into
// `pet` (none: only read); false, and nothing stored, for a short one.
bool ReadPetStatus(plat::CMsg& msg, CPetInfo* pet);
}  // namespace social

class CSocialPetNews {
public:
    static constexpr int kHaulSlots = 5;

    explicit CSocialPetNews(ISocialHost& host) : m_host(host) {}

    // 11013, 11015, 11019 and 11025; false for any other message.
    bool OnMessage(plat::CMsg& msg);
    void OnPetEventNtf(plat::CMsg& msg);
    void OnPetStatusNtf(plat::CMsg& msg);
    void OnPetEvolveAck(plat::CMsg& msg);
    // Once a frame: a waiting haul opens once the screen's dialogs are closed.
    void Step();

    int32_t GetHaulCount() const { return m_haulCount; }
    const uint32_t (&GetHaul() const)[kHaulSlots] { return m_haul; }
    bool IsHaulPending() const { return m_haulPending != 0; }

private:
    ISocialHost& m_host;
    int32_t m_haulCount = -1;
    uint32_t m_haul[kHaulSlots] = {};
    int32_t m_haulMoney = 0;
    uint8_t m_haulPending = 0;
};
