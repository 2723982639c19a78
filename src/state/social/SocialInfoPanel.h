// The own player's block of a social screen: name, level and experience bar, counters, win rate
// and records, fame level, and the fame line in the chat at most once every five minutes.
#pragma once

#include <cstdint>
#include <string>

#include "state/social/SocialHost.h"

class CPlayerInfo;

namespace social {

// The share of the current level's experience span reached, 0-100. Levels without a next level
// (0, the top level and the unknown 65535) and an empty span give 0.
int32_t LevelProgressPercent(uint16_t level, int32_t experience);

// The fame line of the hall's or the lobby's table: empty below 1296 points. `allChat` tells
// which chat list it goes to, `flag` the line flag.
struct FameLine {
    std::string text;
    uint32_t colour = 0;
    bool flag = false;
    bool allChat = false;
};
FameLine FameAnnouncement(SocialForm form, const char* name, int32_t fame);

}  // namespace social

class CSocialInfoPanel {
public:
    static constexpr uint32_t kAnnounceGapMs = 300000;

    explicit CSocialInfoPanel(ISocialHost& host) : m_host(host) {}

    // 2001, after the player manager has read the own record; false for any other message.
    bool OnMessage(uint16_t id);
    void OnUserInfoAck();
    // The hall marks its lobby panel as just built: the next own record may announce the fame.
    void SetPanelFresh() { m_panelFresh = 1; }

private:
    void Announce(const CPlayerInfo& own);

    ISocialHost& m_host;
    uint8_t m_panelFresh = 0;
};
