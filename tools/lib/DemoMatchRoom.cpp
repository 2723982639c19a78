/*
 * Takes the demo player from the hall into a contest or stage room, paced by link checks.
 * OnHallEntered sends the move, OnChannelEntered arms the room countdown, and Tick sends the join
 * answer when it runs out. The loaded report then arms the start countdown: at once for a contest
 * room, but for a stage room only when the entry notice has come too. Tick puts a countdown back
 * to -1 when it fires, so it stays silent until armed again.
 */
#include "DemoMatchRoom.h"

#include "DemoMatchPlay.h"
#include "DemoSong.h"
#include "DemoWorld.h"
#include "RoomJoinWriter.h"

std::vector<plat::CMsg> CDemoMatchRoom::OnHallEntered() {
    if (!m_enabled || m_announced) return {};
    m_announced = true;
    plat::CMsg move(12024);
    move << (m_stage ? kStageServer : kContestServer) << kContestChannel;
    std::vector<plat::CMsg> out;
    out.push_back(std::move(move));
    return out;
}

void CDemoMatchRoom::OnChannelEntered() {
    if (m_enabled) m_ticksToRoom = kTicksBeforeRoom;
}

std::vector<plat::CMsg> CDemoMatchRoom::OnMatchInfo(uint32_t now) {
    std::vector<plat::CMsg> out;
    // The sum is unsigned and wraps with the server clock; a clock of 5000 gives a deadline of
    // 35000.
    out.push_back(plat::CMsg(2501) << uint32_t{now + kDeadlineMs});
    return out;
}

void CDemoMatchRoom::OnRoomLoaded() {
    if (!m_enabled) return;
    if (m_stage) {
        m_stageLoaded = true;
        StartStageWhenIn();
        return;
    }
    // The room's players come and go first; the start follows the last step.
    m_events.Restart();
    // Five steps and two more checks make 7: checks one to five each tell a step, the sixth is
    // quiet and the seventh sends the start.
    m_ticksToStart = kTicksBeforeStart + CDemoMatchRoomEvents::kSteps;
}

void CDemoMatchRoom::OnEntryDone(uint8_t step) {
    if (!m_enabled || !m_stage || step != 0) return;
    m_stageEntered = true;
    StartStageWhenIn();
}

void CDemoMatchRoom::StartStageWhenIn() {
    if (!m_stageLoaded || !m_stageEntered) return;
    // Both marks are used up together, so a repeated report alone can't arm a second start.
    m_stageLoaded = m_stageEntered = false;
    m_ticksToStart = kTicksBeforeStart;
}

std::vector<std::string> CDemoMatchRoom::ContestantNames() { return {"星光舞者", "小旋风", "月影", "看客甲", "看客乙"}; }

plat::CMsg CDemoMatchRoom::JoinAnswer(const std::string& nickname, bool items) {
    RoomBlockFields block;
    block.roomNumber = kRoomNumber;
    block.ownSeat = 0;
    block.ownTeam = 0;
    block.masterSeat = 0;
    block.roomName = "赛事舞台";
    block.roomKind = 0;
    block.qkSubMode = 0;
    block.keyMode = 0;
    block.gameMode = items ? 5 : 0;
    block.songId = 16777216 + 1;
    block.sceneId = CDemoWorld::kStageScene;
    block.sceneFlag = 0;
    block.optionItemA = 0;
    block.optionItemB = 0;
    const std::vector<std::string> names = ContestantNames();
    std::vector<SeatListEntryFields> seats;
    seats.push_back({0, 1, nickname, 1});
    // Three contestants in two teams beside the player, and two onlookers.
    seats.push_back({1, 1, names[0], 1});
    seats.push_back({2, 1, names[1], 2});
    seats.push_back({3, 1, names[2], 2});
    for (uint8_t p = 4; p < 16; ++p) {
        // Names 0 to 2 sit on seats 1 to 3, so slot 6 takes name 3 and slot 7 name 4.
        if (p == 6 || p == 7)
            seats.push_back({p, 1, names[static_cast<size_t>(p - 3)], 0});
        else
            seats.push_back({p, 0});
    }
    return JoinRoomAckMsg(block, seats);
}

plat::CMsg CDemoMatchRoom::StageJoinAnswer(const std::string& nickname) {
    RoomBlockFields block;
    block.roomNumber = kRoomNumber;
    block.ownSeat = 1;
    block.ownTeam = 0;
    block.masterSeat = 0;
    block.roomName = "擂台赛";
    block.roomKind = 0;
    block.qkSubMode = 0;
    block.keyMode = 0;
    block.gameMode = 0;
    block.songId = 16777216 + 1;
    block.sceneId = CDemoWorld::kStageScene;
    block.sceneFlag = 0;
    block.optionItemA = 0;
    block.optionItemB = 0;
    const std::vector<std::string> names = ContestantNames();
    std::vector<SeatListEntryFields> seats;
    seats.push_back({0, 1, kStageOpponent, 0});
    seats.push_back({1, 1, nickname, 0});
    seats.push_back({2, 1, names[0], 0});
    seats.push_back({3, 1, names[1], 0});
    for (uint8_t p = 4; p < 16; ++p) seats.push_back({p, 0});
    return JoinRoomAckMsg(block, seats);
}

plat::CMsg CDemoMatchRoom::StageMatchStart() {
    plat::CMsg msg(kMatchStartId);
    // Sixteen values in all: the result, five targets and ten zeros.
    msg << int32_t{0};
    for (uint32_t target : CDemoMatchPlay::kStageTargets) msg << target;
    // The other two lists: nothing the demo uses.
    for (int i = 0; i < 2 * CDemoMatchPlay::kRounds; ++i) msg << uint32_t{0};
    return msg;
}

plat::CMsg CDemoMatchRoom::MatchStart() {
    plat::CMsg msg(kMatchStartId);
    msg << int32_t{0};
    return msg;
}

std::vector<plat::CMsg> CDemoMatchRoom::Tick(const std::string& nickname) {
    std::vector<plat::CMsg> out;
    if (m_ticksToRoom >= 0 && --m_ticksToRoom <= 0) {
        m_ticksToRoom = -1;
        // Marks left from before this entry are dropped, so the stage start waits for reports that
        // follow the new join answer.
        m_stageLoaded = m_stageEntered = false;
        out.push_back(m_stage ? StageJoinAnswer(nickname) : JoinAnswer(nickname, m_items));
    }
    // Next returns nothing after its last step, so it can be asked on the remaining checks of the
    // countdown too.
    if (m_ticksToStart >= 0 && !m_stage)
        for (plat::CMsg& event : m_events.Next()) out.push_back(std::move(event));
    if (m_ticksToStart >= 0 && --m_ticksToStart <= 0) {
        m_ticksToStart = -1;
        out.push_back(m_stage ? StageMatchStart() : MatchStart());
    }
    return out;
}
