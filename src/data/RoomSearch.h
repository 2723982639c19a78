// The quick-enter search over the waiting rooms: the first room that fits the quick-enter
// dialog's choice. Rooms already tried are skipped, so that refusals lead to other rooms and the
// search ends.
#pragma once

#include <cstdint>
#include <vector>

#include "data/RoomList.h"

struct QuickEnterChoice {
    // 255 any room; 254, 251 and 250 take the first room of special mode 0, 1 or 2 at once.
    uint8_t mode = 255;
    uint8_t subMode = 0;
    uint8_t category = 0;  // 0 to 3
    uint8_t value = 0;
};

struct QuickEnterResult {
    const RoomListRecord* room = nullptr;  // null: nothing fits ("没找到符合条件的舞台")
};

// `tried` holds room numbers that refused the player since the search began.
QuickEnterResult FindQuickEnterRoom(const CRoomTable& table, const QuickEnterChoice& choice, int ownLevel,
                                    const std::vector<uint8_t>& tried);

// The lobby's own table: sky-dance rooms are taken at once for the wanted mode 253 and match on
// the mode alone, the standard search leaves out only the sky-dance rooms, and any other category
// takes the first waiting room. No level check.
QuickEnterResult FindLobbyQuickEnterRoom(const CRoomTable& table, const QuickEnterChoice& choice,
                                         const std::vector<uint8_t>& tried);
