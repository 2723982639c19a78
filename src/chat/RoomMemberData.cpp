/*
 * Keeps the state of the love house: who sits on its two seats, the style, the plants in the pots,
 * the cohabit record and the photo. OnMessage picks a handler by message id; the handlers read
 * into locals first, log and drop a damaged message, and then store. The seats point at the player
 * manager's records, so a partner is found or added there before being seated. Plants from the
 * entry answer and from the plant list both pass through StorePlantEntries, which turns slot
 * numbers into indexes.
 */
#include "chat/RoomMemberData.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "chat/HouseMemberBlock.h"
#include "chat/PlantListWire.h"
#include "data/PlayerMgr.h"
#include "data/RoomSeating.h"
#include "data/RoomWire.h"
#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"

namespace {

CRoomMemberData* g_pRoomMemberData = nullptr;

enum : uint16_t {
    MSG_HOUSE_INTO_ROOM_ACK = 13006,
    MSG_HOUSE_INTO_ROOM_BC_ACK = 13007,
    MSG_GUIDE_TASK_NTF = 13021,
    MSG_HOUSE_VALUE_NTF = 13023,
    MSG_HOUSE_LEFT_NTF = 13024,
    MSG_PLANT_LIST_ACK = 13042,
    MSG_HOUSE_STYLE_ACK = 13053,
    MSG_HOUSE_VALUE2_NTF = 13070,
};

void LogDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CRoomMemberData::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

constexpr size_t PLANT_ENTRY_SIZE = 11;  // slot, plant byte, last byte, value, four status bytes

// A plant whose four needs are all met stands idle.
uint8_t IdleFlag(const uint8_t (&status)[4]) {
    return std::all_of(std::begin(status), std::end(status), [](uint8_t s) { return s == 0; }) ? 1 : 0;
}

}  // namespace

HousePhoto::HousePhoto() {
    // Worn ids that no message has set hold INT_MAX, not 0.
    for (auto& figure : wornIds) std::fill(std::begin(figure), std::end(figure), INT_MAX);
}

CRoomMemberData::CRoomMemberData() { g_pRoomMemberData = this; }

CRoomMemberData::~CRoomMemberData() {
    // The records are the player manager's, so the pointers are dropped and nothing is deleted.
    seats[0] = seats[1] = nullptr;
    if (g_pRoomMemberData == this) g_pRoomMemberData = nullptr;
}

CRoomMemberData* CRoomMemberData::Instance() { return g_pRoomMemberData; }

bool CRoomMemberData::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_HOUSE_INTO_ROOM_ACK: OnIntoRoomAck(msg); break;
        case MSG_HOUSE_INTO_ROOM_BC_ACK: OnIntoRoomBCAck(msg); break;
        case MSG_GUIDE_TASK_NTF: OnCohabitInfo(msg); break;
        case MSG_HOUSE_VALUE_NTF: OnHouseValue(msg); break;
        case MSG_HOUSE_LEFT_NTF: OnPartnerLeft(msg); break;
        case MSG_PLANT_LIST_ACK: OnPlantList(msg); break;
        case MSG_HOUSE_STYLE_ACK: OnStyleAck(msg); break;
        case MSG_HOUSE_VALUE2_NTF: OnStyleNtf(msg); break;
        default: break;
    }
    // Unknown ids and damaged messages also give true, so the result does not tell whether
    // something was stored.
    return true;
}

bool CRoomMemberData::ReadPhoto(plat::CMsg& msg) {
    uint8_t present = 0;
    HousePhoto read;
    // Storing waits for the whole parse, so a short photo changes neither `photo` nor
    // photoPresent.
    if (!ParsePhoto(msg, present, read)) return false;
    StorePhoto(present, read);
    return true;
}

bool CRoomMemberData::ParsePhoto(plat::CMsg& msg, uint8_t& present, HousePhoto& read) {
    msg >> present;
    // A first byte other than 1 means that no photo follows: this is a success with `read`
    // untouched, while false stands for a bad message.
    if (msg.IsBad() || present != 1) return !msg.IsBad();
    for (auto& figure : read.positions)
        for (int32_t& v : figure) msg >> v;
    for (auto& figure : read.placements)
        for (int32_t& v : figure) msg >> v;
    msg >> read.figureFlags[0] >> read.figureFlags[1] >> read.motionIds[0] >> read.motionIds[1] >> read.extraValue;
    for (auto& figure : read.wornIds) {
        std::fill(std::begin(figure), std::end(figure), INT_MAX);
        // The message fills the first SENT_IDS ids; those after them stay INT_MAX.
        for (int i = 0; i < HousePhoto::SENT_IDS; ++i) msg >> figure[i];
    }
    for (auto& figure : read.looks)
        for (uint8_t& b : figure) msg >> b;
    return !msg.IsBad();
}

void CRoomMemberData::StorePhoto(uint8_t present, const HousePhoto& read) {
    photoPresent = present;
    // Without a new photo the old one stays in `photo`, so photoPresent has to be checked before
    // using it.
    if (present == 1) photo = read;
}

bool CRoomMemberData::ParsePlantEntries(plat::CMsg& msg, int32_t count, std::vector<HousePlantEntry>& entries) {
    // With 25 bytes left at most 2 entries of 11 fit. The bound keeps a wrong count from sizing
    // the vector.
    if (count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / PLANT_ENTRY_SIZE) {
        // Reading past the end turns the message bad. OnIntoRoomAck depends on that, as it drops
        // the returned value and tests the message.
        msg.ReadData(nullptr, msg.GetRemaining() + 1);
        return false;
    }
    entries.resize(static_cast<size_t>(count));
    for (HousePlantEntry& e : entries) {
        HousePlantSlot& r = e.record;
        msg >> e.slot >> r.plant >> r.lastByte >> r.value;
        for (uint8_t& s : r.status) msg >> s;
        r.idle = IdleFlag(r.status);
    }
    return !msg.IsBad();
}

void CRoomMemberData::StorePlantEntries(const std::vector<HousePlantEntry>& entries, int firstSlot, bool resetFirst) {
    // The reset suits a full list, where a pot without an entry is empty.
    if (resetFirst) plantSlots.fill(HousePlantSlot{});
    for (const HousePlantEntry& e : entries) {
        // firstSlot is the number the message gives the first pot: with 1, slot 3 goes to index 2
        // and slot 0 is dropped. If a slot comes twice, the later entry stays.
        const int index = e.slot - firstSlot;
        if (index < 0 || index >= PLANT_SLOTS) {
            LOG_WARNING("CRoomMemberData::OnMessage", "plant slot " + std::to_string(e.slot) + " dropped");
            continue;
        }
        plantSlots[static_cast<size_t>(index)] = e.record;
    }
}

bool CRoomMemberData::ReadPotStages(plat::CMsg& msg) {
    uint8_t count = 0;
    msg >> count;
    // The limit keeps the pairs inside the array, and 3 pots need 6 bytes. A refusal for either
    // reason does not mark the message bad, so the caller has to use the returned value.
    if (msg.IsBad() || count > PLANT_SLOTS || msg.GetRemaining() < count * 2u) return false;
    std::array<std::array<uint8_t, 2>, PLANT_SLOTS> pairs{};
    for (uint8_t i = 0; i < count; ++i) msg >> pairs[i][0] >> pairs[i][1];
    if (msg.IsBad()) return false;
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t pot = pairs[i][0];
        if (pot < 1 || pot > PLANT_SLOTS) {
            LOG_WARNING("CRoomMemberData::ReadPotStages", "pot " + std::to_string(pot) + " ignored");
            continue;
        }
        // Pots count from 1. The stage replaces lastByte alone; the plant, its value and its idle
        // flag stay.
        plantSlots[static_cast<size_t>(pot - 1)].lastByte = pairs[i][1];
    }
    return true;
}

void CRoomMemberData::OnIntoRoomAck(plat::CMsg& msg) {
    int32_t result = -1;
    msg >> result;
    if (msg.IsBad()) return LogDamaged(msg);
    if (result != 0) return;

    // Read whole before anything changes; the seat indexes decide how far the message goes.
    uint8_t kind = 0, readStyle = 0, readStyle2 = 0, ownSeat = 0, partnerFlag = 0, partnerSeat = NO_SEAT;
    int32_t value1 = 0, value2 = 0;
    std::string text;
    msg >> kind >> text >> readStyle >> readStyle2 >> value1 >> value2 >> ownSeat >> partnerFlag;
    RoomPlayerForm member;
    if (partnerFlag != 0) {
        msg >> partnerSeat;
        if (!msg.IsBad() && !ReadHouseMemberBlock(msg, member)) return LogDamaged(msg);
    }
    // The message stops right after the member block when the partner's seat is above 1, and has
    // no plants when the own seat is above 1. Reading a plant count in these cases would make a
    // complete message look damaged.
    const bool endsAfterMember = partnerFlag != 0 && partnerSeat > 1;
    const bool readsPlants = !endsAfterMember && ownSeat <= 1;
    std::vector<HousePlantEntry> plants;
    if (readsPlants) {
        int32_t count = 0;
        msg >> count;
        if (!msg.IsBad()) ParsePlantEntries(msg, count, plants);
    }
    if (msg.IsBad()) return LogDamaged(msg);

    houseKind = kind;
    // Both seats are emptied first, so a seat that is not filled below does not keep someone from
    // before.
    seats[0] = seats[1] = nullptr;
    CopyTextCut(houseText, sizeof houseText, text);
    style = readStyle;
    styleByte2 = readStyle2;
    potKind = 255;
    styleValue1 = value1;
    styleValue2 = value2;
    ownSeatIndex = ownSeat;
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (partnerFlag != 0) {
        partnerSeatIndex = partnerSeat;
        CPlayerInfo* record = nullptr;
        if (players) {
            // The block's fields before the looks fill a cleared record first: a new partner is
            // listed where those fields place it, and the record takes its cleared team and ready
            // bytes, which the house block does not carry.
            CPlayerInfo scratch;
            CopyTextCut(scratch.name, sizeof scratch.name, member.name);
            // The form's own team and ready values would overwrite the cleared ones, so the copy
            // takes them from the scratch record.
            RoomPlayerForm head = member;
            head.team = scratch.team;
            head.readyFlag = scratch.readyFlag;
            TakeSeatFields(scratch, head);
            TakeFamilyAndFame(scratch, head);
            // A player already listed keeps the existing record, and just an unknown name is
            // added. The second lookup is needed because the seat must point at the manager's
            // record, not at the local scratch one.
            record = players->FindPlayer(scratch.name);
            if (!record) {
                players->AddPlayer(scratch, false, false);
                record = players->FindPlayer(scratch.name);
            }
            if (record) {
                record->team = scratch.team;
                record->readyFlag = scratch.readyFlag;
                TakeHouseMemberTail(*players, *record, member, HouseBlock::IntoRoom);
            }
        }
        // There are two seats, so this return also keeps partnerSeat in range for the next line.
        if (endsAfterMember) return;
        seats[partnerSeat] = record;
    }
    if (ownSeat > 1) return;
    // The own player is seated last and takes the seat if both indexes are equal.
    seats[ownSeat] = players ? players->GetOwnPlayer() : nullptr;
    StorePlantEntries(plants, 1, true);
}

void CRoomMemberData::OnIntoRoomBCAck(plat::CMsg& msg) {
    uint8_t seat = 0;
    msg >> seat;
    if (msg.IsBad()) return LogDamaged(msg);
    // With a seat above 1 no member block is read; the index is noted and both seats stay as they
    // are.
    if (seat > 1) {
        partnerSeatIndex = seat;
        return;
    }
    RoomPlayerForm member;
    if (!ReadHouseMemberBlock(msg, member)) return LogDamaged(msg);
    partnerSeatIndex = seat;
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players) return;
    CPlayerInfo scratch;
    CopyTextCut(scratch.name, sizeof scratch.name, member.name);
    scratch.level = member.level;
    scratch.profileByteH = member.profileByteH;
    // The scratch record carries just the name, level and profileByteH; the remaining fields go
    // straight into the listed record once FindPlayer has returned it.
    players->AddPlayer(scratch, false, false);
    CPlayerInfo* record = players->FindPlayer(scratch.name);
    seats[seat] = record;
    if (record) {
        // Set here because the tail starts with the fields after the gender.
        record->gender = member.gender;
        TakeHouseMemberTail(*players, *record, member, HouseBlock::Arrival);
    }
}

void CRoomMemberData::OnCohabitInfo(plat::CMsg& msg) {
    // Starting from the stored record lets a message with id 0 change the id and keep the other
    // fields.
    CCohabitInfo read = cohabit;
    msg >> read.id;
    if (!msg.IsBad() && read.id != 0) {
        std::string a, b, c;
        msg >> read.byteA >> read.byteB >> a >> b >> c >> read.byteC >> read.value;
        CopyTextCut(read.textA, sizeof read.textA, a);
        CopyTextCut(read.textB, sizeof read.textB, b);
        CopyTextCut(read.textC, sizeof read.textC, c);
    }
    if (msg.IsBad()) return LogDamaged(msg);
    // The photo comes last; a short one leaves the record and the photo as they were.
    if (!ReadPhoto(msg)) return LogDamaged(msg);
    cohabit = read;
    // The notice ends the guide mode, whose lock holds back the guide task list.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->guideTasksLocked = 0;
}

void CRoomMemberData::OnHouseValue(plat::CMsg& msg) {
    int32_t value = 0;
    msg >> value;
    if (msg.IsBad()) return LogDamaged(msg);
    // Zero empties both seats and forgets their indexes; other values change nothing.
    if (value != 0) return;
    seats[0] = seats[1] = nullptr;
    ownSeatIndex = NO_SEAT;
    partnerSeatIndex = NO_SEAT;
}

void CRoomMemberData::OnPartnerLeft(plat::CMsg& msg) {
    uint8_t seat = 0;
    msg >> seat;
    if (msg.IsBad()) return LogDamaged(msg);
    partnerSeatIndex = seat;
    // There are two seats, so a higher number must not be used as an index.
    if (seat <= 1) seats[seat] = nullptr;
}

void CRoomMemberData::OnPlantList(plat::CMsg& msg) {
    PlantListAck ack;
    if (!ReadPlantListAck(msg, ack)) return LogDamaged(msg);
    if (ack.result != 0) return;
    // Pots the answer does not name keep their plants.
    std::vector<HousePlantEntry> entries(ack.plants.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const PlantListEntry& p = ack.plants[i];
        HousePlantSlot& r = entries[i].record;
        entries[i].slot = p.slot;
        r.plant = p.kind;
        // The byte right after the kind goes to lastByte, matching the order in ParsePlantEntries.
        // The entry's own lastByte and extraValue are not kept here.
        r.lastByte = p.secondByte;
        r.value = p.value;
        std::copy(std::begin(p.needs), std::end(p.needs), std::begin(r.status));
        r.idle = IdleFlag(r.status);
    }
    StorePlantEntries(entries, 1, false);
}

void CRoomMemberData::OnStyleAck(plat::CMsg& msg) {
    int32_t result = -1;
    msg >> result;
    if (msg.IsBad()) return LogDamaged(msg);
    // After the result the answer is laid out like the notice, so OnStyleNtf reads on from the
    // current position.
    if (result == 0) OnStyleNtf(msg);
}

void CRoomMemberData::OnStyleNtf(plat::CMsg& msg) {
    uint8_t readStyle = 0;
    int32_t value1 = 0, value2 = 0;
    msg >> readStyle >> value1 >> value2;
    // Storing waits until all three are read, so a new style is not paired with old values.
    // styleByte2 is left alone, as this message does not carry it.
    if (msg.IsBad()) return LogDamaged(msg);
    style = readStyle;
    styleValue1 = value1;
    styleValue2 = value2;
}
