// The demo server's contest room: started so, it sends the player from the hall to the contest
// channel (server 5), signs the player up there and, two link checks later, seats the player in a
// contest room with three generated contestants and two onlookers (3003). The room's deadline
// request (2500) is answered with a deadline 30 s away (2501), and two link checks after the
// room's loading report (4039) and the room's comings and goings (CDemoMatchRoomEvents) the
// server starts the contest match (4041; DemoMatchPlay).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DemoMatchRoomEvents.h"
#include "platform/net/Msg.h"

class CDemoMatchRoom {
public:
    static constexpr uint16_t kContestServer = 5;
    static constexpr uint16_t kStageServer = 6;
    static constexpr uint16_t kContestChannel = 1;
    static constexpr uint8_t kRoomNumber = 21;
    static constexpr int kTicksBeforeRoom = 2;
    static constexpr int kTicksBeforeStart = 2;
    static constexpr uint32_t kDeadlineMs = 30000;

    void Enable(bool on) { m_enabled = on; }
    bool Enabled() const { return m_enabled; }
    // The room plays the item battle (play mode 5) in place of the plain match.
    void SetItemBattle(bool on) { m_items = on; }
    bool ItemBattle() const { return m_items; }
    // The room is a stage room (state 8) on the stage channel: the computer opponent on seat 0,
    // the player on seat 1, two contestants, no comings and goings; its start carries the targets.
    void SetStage(bool on) { m_stage = on; }
    bool Stage() const { return m_stage; }
    static constexpr const char* kStageOpponent = "舞台精灵";

    // The hall's opening requests are out: the move to the contest channel, once.
    std::vector<plat::CMsg> OnHallEntered();
    bool IsContestChannel(uint16_t server, uint16_t channel) const {
        return m_enabled && server == (m_stage ? kStageServer : kContestServer) && channel == kContestChannel;
    }
    // The contest channel was entered: the sign-up, and the room entry later (Tick).
    void OnChannelEntered();
    // 2500 (contest lobby and room alike): the deadline on the server clock.
    static std::vector<plat::CMsg> OnMatchInfo(uint32_t now);
    // 4039: the room is loaded; the start comes later (Tick).
    void OnRoomLoaded();
    // 2048 from the stage room: its first notice (step 0) says the player is in. The stage's
    // start waits for it as well as for the loaded room, so it never comes before the notice,
    // however slowly the client's clock runs.
    void OnEntryDone(uint8_t step);
    // At each link check: the room entry, then the start, each once its time has come.
    std::vector<plat::CMsg> Tick(const std::string& nickname);

    // The contest room's entry answer with the player on seat 0 and the generated contestants.
    static plat::CMsg JoinAnswer(const std::string& nickname, bool items = false);
    static plat::CMsg StageJoinAnswer(const std::string& nickname);
    // The start of the contest match: result 0.
    static constexpr uint16_t kMatchStartId = 4041;
    static plat::CMsg MatchStart();
    // The stage room's start: result 0 and three lists of five round values, the first the targets.
    static plat::CMsg StageMatchStart();
    // The names of the generated contestants (seats 1 to 3) and onlookers (slots 6 and 7).
    static std::vector<std::string> ContestantNames();

private:
    bool m_enabled = false;
    bool m_items = false;
    bool m_stage = false;
    bool m_announced = false;
    int m_ticksToRoom = -1;   // -1: no entry pending
    int m_ticksToStart = -1;  // -1: no start pending
    bool m_stageLoaded = false, m_stageEntered = false;
    void StartStageWhenIn();
    CDemoMatchRoomEvents m_events;
};
