// The demo server's duel room: four players in two teams of one gender each, the player and a
// teammate against two guests of the other gender, a guest its master. Once the player is ready
// the master's start comes as the series start (4013) of two bouts of the demo song; each
// bout-ready report (4021) is answered with the next bout's start (4022), a knock-out (4019) with
// both contestants done (4020); with the last bout-ready report the
// master's client has drawn the losing team's punishment, which the server hands on (4026). The
// result is the duel's form of 4018.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ResultMsgWriter.h"
#include "RoomJoinWriter.h"
#include "platform/net/Msg.h"

constexpr uint8_t DEMO_DUEL_ROOM = 10;
constexpr const char* DEMO_DUEL_ROOM_NAME = "男女对决";
constexpr uint8_t DEMO_DUEL_MASTER = 1;
// The punishment the master's client drew for the losing team (an index of the punishment table).
constexpr uint8_t DEMO_DUEL_PUNISHMENT = 2;
// A bout starts this long after its start message on the server's clock.
constexpr uint32_t DEMO_DUEL_BOUT_DELAY_MS = 3000;

class CDemoDuel {
public:
    static bool IsRoom(uint8_t number) { return number == DEMO_DUEL_ROOM; }
    // The guests of seats 1 to 3: the teammate first.
    static std::vector<std::string> GuestNames();
    // The room's sixteen seats: the player on seat 0 in team 1 with its teammate on seat 1, the
    // rivals on 2 and 3 in team 2, all of them seated.
    static std::vector<SeatListEntryFields> Seats(const std::string& player, uint8_t playerGender);
    // The room block the player enters: the duel's play mode, a guest its master.
    static void ShapeBlock(RoomBlockFields& block);
    // 3014 after the play: the room as it was.
    static plat::CMsg RoomAfterPlay(const RoomBlockFields& block, const std::string& player, uint8_t playerGender);
    // The duel's form of the song result, seats 0 to 3 ranked by score.
    static plat::CMsg Result(std::vector<SongResultBlock> rows);

    // The player entered the room: nothing started yet.
    void Enter() { *this = CDemoDuel{}; }
    // The room is up on the player's screen: the guests are ready.
    std::vector<plat::CMsg> OnRoomUp() const;
    // The player's ready flag changed: ready, and the master starts the duel (once).
    std::vector<plat::CMsg> OnReady(uint8_t ready);
    // A bout's result motions are over on the player's client: the next bout's start; after the
    // last, the punishment of the losing team as well.
    std::vector<plat::CMsg> OnBoutReady(uint32_t serverNow);
    // The player's contestant was knocked out (4019): a knock-out decides the bout, so both of
    // its contestants are reported done (4020, the loser first), once.
    std::vector<plat::CMsg> OnKnockOut();
    bool Started() const { return m_started; }

private:
    bool m_started = false;
    uint8_t m_boutsDone = 0;
    bool m_knockedOut = false;
};
