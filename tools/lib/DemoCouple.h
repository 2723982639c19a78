// The demo server's couple room: four players in two couples, the player and a partner of the
// other gender in team 1, a second couple in team 2. The player is the master: the guests wait
// ready, the player's start brings the dance start of the couple mode (play mode 2), which the
// couple play answers with its start notice; the segment reports are answered for all four seats
// and the song's end with the couple form of the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ResultMsgWriter.h"
#include "RoomJoinWriter.h"
#include "platform/net/Msg.h"

constexpr uint8_t DEMO_COUPLE_ROOM = 11;
constexpr const char* DEMO_COUPLE_ROOM_NAME = "浪漫情侣";
constexpr uint8_t DEMO_COUPLE_SEATS = 4;
constexpr uint8_t DEMO_COUPLE_PLAY_MODE = 2;

class CDemoCouple {
public:
    static bool IsRoom(uint8_t number) { return number == DEMO_COUPLE_ROOM; }
    // The guests of seats 1 to 3: the player's partner first.
    static std::vector<std::string> GuestNames();
    // The room's sixteen seats: the couples on seats 0-1 (team 1) and 2-3 (team 2), a man and a
    // woman each, the player on seat 0.
    static std::vector<SeatListEntryFields> Seats(const std::string& player, uint8_t playerGender);
    // The room block: the couple mode, the player its master in team 1.
    static void ShapeBlock(RoomBlockFields& block);
    // 3014 after the play: the room as it was.
    static plat::CMsg RoomAfterPlay(const RoomBlockFields& block, const std::string& player, uint8_t playerGender);
    // The couple form of the song result for seats 0 to 3.
    static plat::CMsg Result(std::vector<SongResultBlock> rows);
    // The room is up on the player's screen: the three guests are ready.
    static std::vector<plat::CMsg> OnRoomUp();
};
