// The rooms of the own channel as the server reports them: 200 slots, one per room number, and
// two views for the room cells (every room, and the waiting rooms only), both in room order. The
// community hall's lobby panel keeps one; the lobby and the contest lobby keep the same table.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

struct RoomListRecord {
    static constexpr size_t NAME_BYTES = 25;
    static constexpr size_t SECOND_NAME_BYTES = 50;
    enum State : uint8_t { NO_ROOM = 0, WAITING = 1, PLAYING = 2 };

    uint8_t number = 0;
    uint8_t state = NO_ROOM;
    char name[NAME_BYTES] = {};
    uint8_t password = 0;
    uint8_t mode = 0;
    uint8_t subMode = 0;
    uint8_t device = 0;  // non-zero: a keyboard room
    uint8_t players = 0;
    uint8_t malePlayers = 0;
    uint8_t seats = 0;
    uint32_t value = 0;
    uint8_t level = 0;
    uint8_t kind = 0;
    uint32_t orderValue = 0;
    uint8_t specialMode = 0;
    uint8_t secondNameFlag = 0;
    uint8_t houseNumber = 0;
    char secondName[SECOND_NAME_BYTES] = {};

    // The name the cell shows: the second name when its flag is set.
    std::string ShownName() const { return secondNameFlag ? secondName : name; }
};

// Rooms of kind 2 first (larger order value first), then kind 100 likewise, then the rest by
// number. Equal order values of a kind keep the order they had.
bool RoomComesFirst(const RoomListRecord& a, const RoomListRecord& b);

// One record in its wire form (2003, 2006, 2020). Texts are cut on a character boundary into
// their fields. False, with the message bad, when it ends early.
bool ReadRoomRecord(plat::CMsg& msg, RoomListRecord& record);

class CRoomTable {
public:
    static constexpr int SLOTS = 200;
    // Names that players wrote pass through this before they are kept (the word filter).
    using NameFilter = std::string (*)(const std::string& text);

    // What a room message asks of the screen that shows the table.
    enum class Change {
        NONE,     // nothing changed (damaged message, room number without a slot)
        STORED,   // kept, nothing to draw yet (a part of the list that more parts follow)
        REDRAW,   // draw the cells again at the top row (the views were rebuilt when needed)
        REMOVED,  // a room went: draw again; RemovedNumber tells which
    };

    explicit CRoomTable(NameFilter filter = nullptr);

    // 200 empty slots numbered 0 to 199 and empty views.
    void Reset();
    RoomListRecord* FindSlot(int number);
    const RoomListRecord* FindSlot(int number) const;
    // Sorts the slots and rebuilds both views.
    void RebuildViews();
    // Sorts the slots and rebuilds the all-rooms view only.
    void RebuildAllView();

    const std::vector<RoomListRecord>& AllView() const { return m_all; }
    const std::vector<const RoomListRecord*>& WaitingView() const { return m_waiting; }
    bool IsListComplete() const { return m_bListComplete; }
    int RemovedNumber() const { return m_nRemoved; }

    // The room messages: 2003, 2006, 2020, 2007, 2009, 2023, 2077, 2078, 2079. Any other id is
    // NONE. A message that ends before its last field changes nothing.
    Change OnMessage(plat::CMsg& msg);
    static bool IsRoomMessage(uint16_t id);

    // The entry `index` of a view (all rooms or waiting rooms), null past its end.
    const RoomListRecord* ViewEntry(bool allRooms, int index) const;
    int ViewSize(bool allRooms) const {
        return static_cast<int>(allRooms ? m_all.size() : m_waiting.size());
    }

private:
    Change OnRoomList(plat::CMsg& msg);
    Change OnRoomRecord(plat::CMsg& msg);
    Change OnRoomRemove(plat::CMsg& msg);
    Change OnRoomState(plat::CMsg& msg);
    Change OnRoomMode(plat::CMsg& msg);
    Change OnRoomSettings(plat::CMsg& msg);
    Change OnRoomSubMode(plat::CMsg& msg);
    Change OnRoomKind(plat::CMsg& msg);
    void Filter(RoomListRecord& record) const;
    void SortSlots();

    NameFilter m_filter;
    std::list<RoomListRecord> m_slots;  // a list: the waiting view points into it across sorts
    std::vector<RoomListRecord> m_all;
    std::vector<const RoomListRecord*> m_waiting;
    bool m_bListComplete = false;
    int m_nRemoved = -1;
};
