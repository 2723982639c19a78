/*
 * Picks a waiting room for a quick-enter choice. Both searches walk the table's waiting view in
 * its order through RoomSearchFirst and differ in the fit function that grades each room. The room
 * in the result points into the table, so it follows later changes of that slot.
 */
#include "data/RoomSearch.h"

#include <algorithm>

namespace {

constexpr int kSkyDanceLevel = 10;

bool RoomSearchSame(const RoomListRecord& r, const QuickEnterChoice& c) {
    return r.mode == c.mode && r.subMode == c.subMode;
}

bool RoomSearchOpen(const RoomListRecord& r) { return r.players < r.seats && r.password == 0; }

// 1: taken at once, 2: taken when it has a free seat and no password, 0: not this room.
int RoomSearchFit(const RoomListRecord& r, const QuickEnterChoice& c, int ownLevel) {
    switch (c.category) {
    case 0:
        if (r.specialMode == 0 && c.mode == 254) return 1;
        // The whole "or" expression is the condition, so mode 255 grades every room 2, rooms of
        // special mode 1 or 3 included.
        return c.mode == 255 || (RoomSearchSame(r, c) && r.specialMode != 1 && r.specialMode != 3) ? 2 : 0;
    case 1:
        // Below level 10 a choice of 251 is not taken at once but goes on to the ordinary
        // comparison of mode and sub-mode.
        if (r.specialMode == 1 && c.mode == 251 && ownLevel >= kSkyDanceLevel && c.value == 1) return 1;
        return c.mode == 255 || (RoomSearchSame(r, c) && r.specialMode == 1) ? 2 : 0;
    case 2:
        if (r.specialMode == 2 && c.mode == 250 && c.value == 2) return 1;
        return c.mode == 250 || (RoomSearchSame(r, c) && r.specialMode == 2) ? 2 : 0;
    case 3:
        if (r.specialMode == 3 && c.value == 4) return 1;
        return c.mode == 255 || (RoomSearchSame(r, c) && r.specialMode == 3) ? 2 : 0;
    default: return 1;  // an unknown category takes the first waiting room
    }
}

int RoomSearchLobbyFit(const RoomListRecord& r, const QuickEnterChoice& c) {
    switch (c.category) {
    case 0:
        if (r.specialMode == 0 && c.mode == 254) return 1;
        // Unlike category 0 of RoomSearchFit, rooms of special mode 3 can match here.
        return c.mode == 255 || (RoomSearchSame(r, c) && r.specialMode != 1) ? 2 : 0;
    case 1:
        if (r.specialMode == 1 && c.mode == 253) return 1;
        return (c.mode == 255 || r.mode == c.mode) && r.specialMode == 1 ? 2 : 0;
    default: return 1;
    }
}

template <typename Fit>
QuickEnterResult RoomSearchFirst(const CRoomTable& table, const std::vector<uint8_t>& tried, Fit fit) {
    QuickEnterResult result;
    for (const RoomListRecord* r : table.WaitingView()) {
        // A reference whose room started playing is no longer a waiting room.
        if (r->state != RoomListRecord::WAITING) continue;
        if (std::find(tried.begin(), tried.end(), r->number) != tried.end()) continue;
        const int how = fit(*r);
        // Grade 1 skips the test for seats and password: a special mode 0 room with 6 of 6 players
        // is returned for choice 254, but passed over for choice 255.
        if (how == 1 || (how == 2 && RoomSearchOpen(*r))) {
            result.room = r;
            break;
        }
    }
    return result;
}

}  // namespace

QuickEnterResult FindQuickEnterRoom(const CRoomTable& table, const QuickEnterChoice& choice, int ownLevel,
                                    const std::vector<uint8_t>& tried) {
    // The walk ends at its first hit and the level check judges only that room, so a refusal there
    // gives null without looking at later rooms.
    QuickEnterResult result =
        RoomSearchFirst(table, tried, [&](const RoomListRecord& r) { return RoomSearchFit(r, choice, ownLevel); });
    // Sky-dance rooms want level 10.
    if (result.room && result.room->specialMode == 1 && ownLevel < kSkyDanceLevel) result.room = nullptr;
    return result;
}

QuickEnterResult FindLobbyQuickEnterRoom(const CRoomTable& table, const QuickEnterChoice& choice,
                                         const std::vector<uint8_t>& tried) {
    return RoomSearchFirst(table, tried, [&](const RoomListRecord& r) { return RoomSearchLobbyFit(r, choice); });
}
