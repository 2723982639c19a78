// The demo server's contest side: started so, the player captains a partner team of two (its record
// in the user information, the member's with 12000), the partner challenge (12024) is announced once
// the hall has sent its opening requests, the player is let into the partner channel (server id 7),
// the channel's requests are answered there (12025, the cancel 12020 with 12021, the stage prizes
// 4058 with 4059) and, two link checks after the channel request, the player is put in a contest
// room (3003).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoContest {
public:
    static constexpr uint16_t kPartnerServer = 7;
    static constexpr uint16_t kPartnerChannel = 1;
    static constexpr int kTicksBeforeRoom = 2;

    void Enable(bool on) { m_enabled = on; }
    bool Enabled() const { return m_enabled; }

    // The own team in the player's record: its name, points and member.
    static constexpr int32_t kTeamId = 31;
    static const char* TeamName() { return "星光舞团"; }
    static const char* MemberName() { return "小红"; }
    static constexpr uint16_t kTeamPoints = 120;
    // 12000: the member's record (none without the challenge).
    std::vector<plat::CMsg> OnTeamInfo() const;

    // The hall's opening requests are out: the partner challenge, once.
    std::vector<plat::CMsg> OnHallEntered();
    // The partner channel is not in the server list, but may be entered while the challenge runs.
    bool IsPartnerChannel(uint16_t server, uint16_t channel) const {
        return m_enabled && server == kPartnerServer && channel == kPartnerChannel;
    }
    // 12025: nothing at once; the room entry comes later (Tick).
    std::vector<plat::CMsg> OnPartnerChannel();
    // 12020: the sign-up ends (12021 with 0) and no room entry follows.
    std::vector<plat::CMsg> OnPartnerExit();
    // 4058: the five stages' prizes.
    static std::vector<plat::CMsg> OnStagePrizeList();
    // At each link check: the room entry once its time has come.
    std::vector<plat::CMsg> Tick();
    // The prize text of a stage (0-4).
    static std::string StagePrize(int stage);

private:
    bool m_enabled = false;
    bool m_announced = false;
    int m_ticksToRoom = -1;  // -1: no entry pending
};
