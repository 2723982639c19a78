// The demo server's key room: a dance room on the Zantu keys (key type 6) with the demo song from
// the Zantu list, put into the key mode by a mode notice once the room screen is up (a room block
// of kind 2 would make a hunting room of it). Its start is the key-mode game start, which carries
// the chart's check record and the music container's; the song's keysounds come from that
// container. The reversed keys' exchange is answered here too: the room's block of reversed notes
// is the player's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoomJoinWriter.h"
#include "platform/net/Msg.h"

constexpr uint8_t DEMO_KEY_ROOM = 12;
constexpr const char* DEMO_KEY_ROOM_NAME = "灵键舞台";
constexpr uint8_t DEMO_KEY_ROOM_KEY_TYPE = 6;

class CDemoKeyRoom {
public:
    static bool IsRoom(uint8_t number) { return number == DEMO_KEY_ROOM; }
    // The room block: a dance room on the Zantu keys.
    static void ShapeBlock(RoomBlockFields& block);
    // 4007 of the key mode, its first kind of play (the plain dance on the Zantu keys).
    static plat::CMsg ModeNotice();
    // 4001 that follows it: the key mode keeps its song apart from the dance song of the block.
    static plat::CMsg SongNotice();
    // 4101: success, no special notes, the demo chart's record and the demo music's.
    static plat::CMsg Start();
    // 4024 for a 4023: the 60 values of the reversed notes as they came (none for a short or
    // long request, with the reason in `problem`).
    static std::optional<plat::CMsg> ReverseExchange(plat::CMsg& request, std::string& problem);
};
