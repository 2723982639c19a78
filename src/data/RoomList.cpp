/*
 * Keeps the client's list of rooms from the server's messages and derives the two views a screen
 * reads. Each room number owns one fixed slot, and a message finds its slot by that number,
 * changes it and then sorts the slots and rebuilds the views, or patches the views where the order
 * cannot change. The view of all rooms holds copies, while the waiting view holds pointers into
 * the slots, so a changed slot shows in the first only after a rebuild or a patch. OnMessage
 * answers with a Change that tells the caller whether to redraw. Messages are read to their end
 * before a slot is touched, so a damaged one changes nothing.
 */
#include "data/RoomList.h"

#include <cstdio>

#include "MsgHelpers.h"
#include "platform/core/Gbk.h"

namespace {

constexpr uint16_t kRoomListAck = 2003;
constexpr uint16_t kRoomAddNtf = 2006;
constexpr uint16_t kRoomRemoveNtf = 2007;
constexpr uint16_t kRoomStateNtf = 2009;
constexpr uint16_t kRoomUpdateNtf = 2020;
constexpr uint16_t kRoomModeNtf = 2023;
constexpr uint16_t kRoomSettingsNtf = 2077;
constexpr uint16_t kRoomSubModeNtf = 2078;
constexpr uint16_t kRoomKindNtf = 2079;
constexpr uint8_t kTopKind = 2;
constexpr uint8_t kSecondKind = 100;

// N is deduced from the array, so the limit follows the field's size; N - 1 leaves room for the
// terminating zero.
template <size_t N>
void RoomListCopyText(char (&dest)[N], const std::string& text) {
    const std::string cut = plat::CutGbk(text, N - 1);
    // The text goes in as an argument, not as the format, so a percent sign in a player's room
    // name is copied as it stands.
    std::snprintf(dest, N, "%s", cut.c_str());
}

// A failed read leaves dest as it was. The callers here ignore the result and ask msg.IsBad() once
// after their last field.
template <size_t N>
bool RoomListReadText(plat::CMsg& msg, char (&dest)[N]) {
    std::string text;
    if (!msg.ReadString(text)) return false;
    RoomListCopyText(dest, text);
    return true;
}

}  // namespace

// Order of the list: kind 2 first, then kind 100, then the rest by ascending number. Inside the
// two leading kinds the higher orderValue wins. Kind 2 with values 9 and 5, a kind 100 room and
// ordinary rooms 3 and 8 therefore come out as 9, 5, the kind 100 room, 3, 8. Equal entries must
// give false both ways, as the sort needs a strict order.
bool RoomComesFirst(const RoomListRecord& a, const RoomListRecord& b) {
    if (a.kind == kTopKind || b.kind == kTopKind) {
        // At least one of the two is of the top kind here, so if it is not a, it must be b.
        if (a.kind != kTopKind) return false;
        if (b.kind != kTopKind) return true;
        // Equal values keep their place: the sort is stable.
        return a.orderValue > b.orderValue;
    }
    if (a.kind == kSecondKind || b.kind == kSecondKind) {
        if (a.kind != kSecondKind) return false;
        if (b.kind != kSecondKind) return true;
        // Equal values keep their place: the sort is stable.
        return a.orderValue > b.orderValue;
    }
    return a.number < b.number;
}

// The reads follow the wire order and must not be rearranged. On failure r may be half filled,
// which is why callers pass a local record and not a slot.
bool ReadRoomRecord(plat::CMsg& msg, RoomListRecord& r) {
    CMsgReadU8(msg, r.number);
    CMsgReadU8(msg, r.state);
    RoomListReadText(msg, r.name);
    CMsgReadU8(msg, r.kind);
    CMsgReadU32(msg, r.orderValue);
    CMsgReadU8(msg, r.password);
    CMsgReadU8(msg, r.device);
    CMsgReadU8(msg, r.specialMode);
    CMsgReadU8(msg, r.mode);
    CMsgReadU8(msg, r.subMode);
    CMsgReadU8(msg, r.players);
    CMsgReadU8(msg, r.malePlayers);
    CMsgReadU8(msg, r.seats);
    CMsgReadU32(msg, r.value);
    CMsgReadU8(msg, r.level);
    CMsgReadU8(msg, r.secondNameFlag);
    // The house number and second name are on the wire only when the flag is set. Reading them
    // regardless would eat the start of the next record in a room list.
    if (r.secondNameFlag != 0) {
        CMsgReadU8(msg, r.houseNumber);
        RoomListReadText(msg, r.secondName);
    }
    return !msg.IsBad();
}

CRoomTable::CRoomTable(NameFilter filter) : m_filter(filter) { Reset(); }

// Back to empty numbered slots, as at construction; the name filter stays. Both views are emptied
// too, since the waiting view would otherwise point to destroyed slots.
void CRoomTable::Reset() {
    m_slots.clear();
    for (int i = 0; i < SLOTS; ++i) {
        RoomListRecord record;
        record.number = static_cast<uint8_t>(i);
        m_slots.push_back(record);
    }
    m_all.clear();
    m_waiting.clear();
    m_bListComplete = false;
    m_nRemoved = -1;
}

// Sorting moves slots about, so a room's number says nothing about its position and the list has
// to be searched. Null means the number has no slot, and the handlers then drop the record or
// message.
RoomListRecord* CRoomTable::FindSlot(int number) {
    for (RoomListRecord& slot : m_slots)
        if (slot.number == number) return &slot;
    return nullptr;
}

const RoomListRecord* CRoomTable::FindSlot(int number) const {
    for (const RoomListRecord& slot : m_slots)
        if (slot.number == number) return &slot;
    return nullptr;
}

void CRoomTable::SortSlots() {
    // list::sort is a stable merge sort that relinks: the waiting view's pointers stay valid.
    m_slots.sort([](const RoomListRecord& a, const RoomListRecord& b) { return RoomComesFirst(a, b); });
}

void CRoomTable::RebuildViews() {
    SortSlots();
    m_all.clear();
    m_waiting.clear();
    for (const RoomListRecord& slot : m_slots) {
        if (slot.state != RoomListRecord::NO_ROOM) m_all.push_back(slot);
        if (slot.state == RoomListRecord::WAITING) m_waiting.push_back(&slot);
    }
}

// Leaves the waiting view alone: its pointers stay valid, but its order and membership are those
// of the last full rebuild.
void CRoomTable::RebuildAllView() {
    SortSlots();
    m_all.clear();
    for (const RoomListRecord& slot : m_slots)
        if (slot.state != RoomListRecord::NO_ROOM) m_all.push_back(slot);
}

// An index outside the chosen view gives null. An entry of the all view is a copy that the next
// rebuild destroys, so the pointer must not be kept across messages.
const RoomListRecord* CRoomTable::ViewEntry(bool allRooms, int index) const {
    if (index < 0 || index >= ViewSize(allRooms)) return nullptr;
    return allRooms ? &m_all[static_cast<size_t>(index)] : m_waiting[static_cast<size_t>(index)];
}

// Without a filter the names stay as received. A filtered name is cut again to its field, because
// the replacement may be longer than the original.
void CRoomTable::Filter(RoomListRecord& record) const {
    if (!m_filter) return;
    RoomListCopyText(record.name, m_filter(record.name));
    RoomListCopyText(record.secondName, m_filter(record.secondName));
}

// Must name the same ids as the switch in OnMessage; an id added to one belongs in the other.
bool CRoomTable::IsRoomMessage(uint16_t id) {
    switch (id) {
    case kRoomListAck:
    case kRoomAddNtf:
    case kRoomRemoveNtf:
    case kRoomStateNtf:
    case kRoomUpdateNtf:
    case kRoomModeNtf:
    case kRoomSettingsNtf:
    case kRoomSubModeNtf:
    case kRoomKindNtf: return true;
    default: return false;
    }
}

CRoomTable::Change CRoomTable::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case kRoomListAck: return OnRoomList(msg);
    case kRoomAddNtf:
    case kRoomUpdateNtf: return OnRoomRecord(msg);
    case kRoomRemoveNtf: return OnRoomRemove(msg);
    case kRoomStateNtf: return OnRoomState(msg);
    case kRoomModeNtf: return OnRoomMode(msg);
    case kRoomSettingsNtf: return OnRoomSettings(msg);
    case kRoomSubModeNtf: return OnRoomSubMode(msg);
    case kRoomKindNtf: return OnRoomKind(msg);
    default: return Change::NONE;
    }
}

// The list may come in several parts. With more at 1, 1, 0 the first two answer STORED and only
// the third rebuilds the views and answers REDRAW. A part overwrites just the slots it names.
CRoomTable::Change CRoomTable::OnRoomList(plat::CMsg& msg) {
    uint32_t count = 0;
    uint8_t more = 0;
    CMsgReadU32(msg, count);
    CMsgReadU8(msg, more);
    if (msg.IsBad()) return Change::NONE;
    // The whole part is read before any slot changes: a count that runs past the bytes drops it.
    std::vector<RoomListRecord> records;
    for (uint32_t i = 0; i < count; ++i) {
        RoomListRecord record;
        if (!ReadRoomRecord(msg, record)) return Change::NONE;
        records.push_back(record);
    }
    m_bListComplete = more == 0;
    for (RoomListRecord& record : records) {
        RoomListRecord* slot = FindSlot(record.number);
        if (!slot) continue;
        Filter(record);
        *slot = record;
    }
    if (more != 0) return Change::STORED;
    RebuildViews();
    return Change::REDRAW;
}

// Serves both a new room and an update: the record replaces the whole slot, so what it held before
// does not matter.
CRoomTable::Change CRoomTable::OnRoomRecord(plat::CMsg& msg) {
    RoomListRecord record;
    if (!ReadRoomRecord(msg, record)) return Change::NONE;
    RoomListRecord* slot = FindSlot(record.number);
    if (!slot) return Change::NONE;
    // Updated names are players' words as much as new ones: both are filtered.
    Filter(record);
    *slot = record;
    RebuildViews();
    return Change::REDRAW;
}

CRoomTable::Change CRoomTable::OnRoomRemove(plat::CMsg& msg) {
    uint8_t number = 0;
    CMsgReadU8(msg, number);
    if (msg.IsBad()) return Change::NONE;
    RoomListRecord* slot = FindSlot(number);
    if (!slot) return Change::NONE;
    // Only the state marks the slot as empty; the slot itself stays for the next room of this
    // number.
    slot->state = RoomListRecord::NO_ROOM;
    // Erasing keeps the remaining order, so no sort is needed. The pointer view is matched by
    // address, the copies by number.
    std::erase(m_waiting, slot);
    std::erase_if(m_all, [number](const RoomListRecord& r) { return r.number == number; });
    m_nRemoved = number;
    return Change::REMOVED;
}

CRoomTable::Change CRoomTable::OnRoomState(plat::CMsg& msg) {
    uint8_t number = 0, players = 0, males = 0, seats = 0;
    CMsgReadU8(msg, number);
    if (msg.IsBad()) return Change::NONE;
    RoomListRecord* slot = FindSlot(number);
    if (!slot) return Change::NONE;
    CMsgReadU8(msg, players);
    CMsgReadU8(msg, males);
    CMsgReadU8(msg, seats);
    // Checked before the first store, so the three counts change together or not at all.
    if (msg.IsBad()) return Change::NONE;
    slot->players = players;
    slot->malePlayers = males;
    slot->seats = seats;
    // Counts only: the order does not depend on them, so no sort.
    for (RoomListRecord& copy : m_all)
        if (copy.number == number) {
            copy.players = players;
            copy.malePlayers = males;
            copy.seats = seats;
        }
    return Change::REDRAW;
}

// Mode and sub-mode keep their values here. No sort key changes either; the rebuild is what brings
// the new values into the copies of the all view.
CRoomTable::Change CRoomTable::OnRoomMode(plat::CMsg& msg) {
    uint8_t number = 0, special = 0, level = 0;
    uint32_t value = 0;
    CMsgReadU8(msg, number);
    CMsgReadU8(msg, special);
    CMsgReadU32(msg, value);
    CMsgReadU8(msg, level);
    if (msg.IsBad()) return Change::NONE;
    RoomListRecord* slot = FindSlot(number);
    if (!slot) return Change::NONE;
    slot->specialMode = special;
    slot->value = value;
    slot->level = level;
    RebuildViews();
    return Change::REDRAW;
}

CRoomTable::Change CRoomTable::OnRoomSettings(plat::CMsg& msg) {
    uint8_t number = 0;
    // Scratch record: it collects the fields so that both names can pass through Filter before
    // they reach the slot. Fields this message does not carry, such as kind, state and counts, are
    // left out of the copy below.
    RoomListRecord r;
    CMsgReadU8(msg, number);
    RoomListReadText(msg, r.name);
    CMsgReadU8(msg, r.password);
    CMsgReadU8(msg, r.specialMode);
    CMsgReadU8(msg, r.mode);
    CMsgReadU8(msg, r.subMode);
    CMsgReadU32(msg, r.value);
    CMsgReadU8(msg, r.level);
    RoomListReadText(msg, r.secondName);
    if (msg.IsBad()) return Change::NONE;
    RoomListRecord* slot = FindSlot(number);
    if (!slot) return Change::NONE;
    Filter(r);
    std::snprintf(slot->name, sizeof slot->name, "%s", r.name);
    std::snprintf(slot->secondName, sizeof slot->secondName, "%s", r.secondName);
    slot->password = r.password;
    slot->specialMode = r.specialMode;
    slot->mode = r.mode;
    slot->subMode = r.subMode;
    slot->value = r.value;
    slot->level = r.level;
    RebuildViews();
    return Change::REDRAW;
}

CRoomTable::Change CRoomTable::OnRoomSubMode(plat::CMsg& msg) {
    uint8_t number = 0, special = 0, mode = 0, subMode = 0;
    CMsgReadU8(msg, number);
    CMsgReadU8(msg, special);
    CMsgReadU8(msg, mode);
    CMsgReadU8(msg, subMode);
    if (msg.IsBad()) return Change::NONE;
    RoomListRecord* slot = FindSlot(number);
    if (!slot) return Change::NONE;
    slot->specialMode = special;
    slot->mode = mode;
    slot->subMode = subMode;
    RebuildViews();
    return Change::REDRAW;
}

// Kind is a sort key, so the room can jump: an ordinary room 7 set to kind 2 moves ahead of all
// kind 100 and ordinary rooms, placed among its new kind by the orderValue its slot already holds.
CRoomTable::Change CRoomTable::OnRoomKind(plat::CMsg& msg) {
    uint8_t number = 0, kind = 0;
    CMsgReadU8(msg, number);
    CMsgReadU8(msg, kind);
    if (msg.IsBad()) return Change::NONE;
    RoomListRecord* slot = FindSlot(number);
    if (!slot) return Change::NONE;
    slot->kind = kind;
    RebuildViews();
    return Change::REDRAW;
}
