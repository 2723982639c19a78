// The five messages that fill the room at once: create, join, another player's arrival, the
// full room state and the settings change. Each is read whole before anything is stored, so a
// damaged message changes nothing. The records of the seated players belong to the player
// manager (the room points to them) and the room-member data to its own manager.
#include <algorithm>
#include <string>
#include <vector>

#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "data/RoomSeating.h"
#include "data/RoomWire.h"
#include "platform/core/Rand.h"
#include "platform/net/Msg.h"

namespace {

constexpr uint16_t MSG_ROOM_OPTION_REQ = 3050;
constexpr uint16_t MSG_INTIMACY_REQ = 58003;

struct RoomBlock {
    uint8_t roomNumber = 0, ownSeat = 0, ownTeam = 0;
    std::string roomName;
    uint8_t roomStyle = 0;
    int32_t songId = 0, qkSongId = 0, monsterSongId = 0, weddingSongId = 0, sceneId = 0;
    uint32_t packedVariant = 0;
    uint8_t roomKind = 0, qkSubMode = 0, gameMode = 0, monsterValue = 0, keyMode = 0, difficulty = 0;
    uint8_t masterSeat = 0, levelBand = 0, qkBand = 0, monsterBand = 0, sceneFlag = 0;
    int32_t optionItemA = 0, optionItemB = 0, ownOptionValue = 0;
};

// Fields `first` to `last` of the room block, in order.
void ReadRoomBlock(plat::CMsg& msg, RoomBlock& b, int first, int last) {
    auto in = [&](int n) { return n >= first && n <= last; };
    if (in(1)) msg >> b.roomNumber;
    if (in(2)) msg >> b.ownSeat;
    if (in(3)) msg >> b.ownTeam;
    if (in(4)) msg >> b.roomName;
    if (in(5)) msg >> b.roomStyle;
    if (in(6)) msg >> b.songId;
    if (in(7)) msg >> b.qkSongId;
    if (in(8)) msg >> b.monsterSongId;
    if (in(9)) msg >> b.weddingSongId;
    if (in(10)) msg >> b.sceneId;
    if (in(11)) msg >> b.packedVariant;
    if (in(12)) msg >> b.roomKind;
    if (in(13)) msg >> b.qkSubMode;
    if (in(14)) msg >> b.gameMode;
    if (in(15)) msg >> b.monsterValue;
    if (in(16)) msg >> b.keyMode;
    if (in(17)) msg >> b.difficulty;
    if (in(18)) msg >> b.masterSeat;
    if (in(19)) msg >> b.levelBand;
    if (in(20)) msg >> b.qkBand;
    if (in(21)) msg >> b.monsterBand;
    if (in(22)) msg >> b.sceneFlag;
    if (in(23)) msg >> b.optionItemA;
    if (in(24)) msg >> b.optionItemB;
    if (in(25)) msg >> b.ownOptionValue;
}

// Fields 2 to 22 into the room (field 1 and the option fields are the callers'); the packed mode
// variant is unpacked by the caller's rule.
void StoreRoomBlock(CRoomInfo& room, const RoomBlock& b, int last) {
    room.ownSeat = b.ownSeat;
    room.ownTeam = b.ownTeam;
    CopyTextCut(room.roomName, sizeof room.roomName, b.roomName);
    room.roomStyle = b.roomStyle;
    room.songId = b.songId;
    room.qkSongId = b.qkSongId;
    room.monsterSongId = b.monsterSongId;
    room.weddingSongId = b.weddingSongId;
    room.sceneId = b.sceneId;
    room.roomKind = b.roomKind;
    room.qkSubMode = b.qkSubMode;
    room.gameMode = b.gameMode;
    room.monsterValue = b.monsterValue;
    room.SetKeyMode(b.keyMode);
    room.difficulty = b.difficulty;
    room.masterSeat = b.masterSeat;
    room.levelBand = b.levelBand;
    room.qkBand = b.qkBand;
    room.monsterBand = b.monsterBand;
    if (last >= 22) room.sceneFlag = b.sceneFlag;
}

// The member block of a house room. Its kind byte, plant entries and photo belong to the
// room-member data; the room keeps the id, bytes and values.
struct MemberBlock {
    uint8_t houseKind = 0;
    int32_t roomId = -1;
    uint8_t byteA = 0, byteB = 0;
    int32_t intA = 0, intB = 0;
    std::vector<HousePlantEntry> plants;
    uint8_t photoPresent = 0;
    HousePhoto photo;
};

bool ReadMemberBlock(plat::CMsg& msg, MemberBlock& m, bool withRoomId) {
    std::string text;
    msg >> m.houseKind;
    if (withRoomId) msg >> m.roomId;
    msg >> m.byteA >> m.byteB >> m.intA >> m.intB >> text;
    int32_t entries = 0;
    msg >> entries;
    if (msg.IsBad() || !CRoomMemberData::ParsePlantEntries(msg, entries, m.plants)) return false;
    return CRoomMemberData::ParsePhoto(msg, m.photoPresent, m.photo);
}

// `resetPlants`: the join answer keeps the old plants when it names none; the create answer and
// the room state always start from empty slots.
void StoreMemberBlock(CRoomInfo& room, const MemberBlock& m, bool withRoomId, bool resetPlants) {
    // The create answer names no room id: the house room's id stays unknown until a join or
    // room state names it.
    room.memberRoomId = withRoomId ? m.roomId : -1;
    room.memberByteA = m.byteA;
    room.memberByteB = m.byteB;
    room.memberIntA = m.intA;
    room.memberIntB = m.intB;
    if (CRoomMemberData* house = CRoomMemberData::Instance()) {
        house->houseKind = m.houseKind;
        house->StorePlantEntries(m.plants, 1, resetPlants || !m.plants.empty());
        house->StorePhoto(m.photoPresent, m.photo);
    }
}

struct SeatListEntry {
    uint8_t seat = 0;
    int32_t state = 0;
    RoomPlayerForm player;  // state 1 only
};

bool ReadSeatList(plat::CMsg& msg, std::vector<SeatListEntry>& list, bool withRoomIntB) {
    list.resize(CRoomInfo::SEAT_COUNT);
    for (SeatListEntry& e : list) {
        msg >> e.seat >> e.state;
        if (msg.IsBad()) return false;
        if (e.state == 1 && !ReadRoomPlayerForm(msg, e.player, withRoomIntB)) return false;
    }
    return true;
}

// The state goes by the seat index read, the pointer by the list position; a seat index of 16
// or more addresses no state.
void StoreSeatList(CRoomInfo& room, const std::vector<SeatListEntry>& list, SeatRule rule) {
    for (size_t p = 0; p < list.size(); ++p) {
        const SeatListEntry& e = list[p];
        if (e.seat < CRoomInfo::SEAT_COUNT) room.seatStates[e.seat] = e.state;
        if (e.state == 0 || e.state == 2) room.seatPlayers[p] = nullptr;
        if (e.state == 1)
            if (CPlayerInfo* record = SeatRoomPlayer(room, e.player, rule, e.seat)) room.seatPlayers[p] = record;
    }
}

// What the create answer carries for the creator's own record after the room block.
struct CreatorTail {
    RoomPlayerForm seat;  // the seat values and the values of the tail
    uint8_t memberRoom = 0;
    MemberBlock member;
    std::vector<RoomKindEntry> kinds;
};

bool ReadCreatorTail(plat::CMsg& msg, CreatorTail& t) {
    RoomPlayerForm& f = t.seat;
    msg >> f.seatByteA >> f.seatByteB >> f.seatIntA >> f.seatIntB >> f.seatIntC >> t.memberRoom;
    if (msg.IsBad()) return false;
    if (t.memberRoom != 0 && !ReadMemberBlock(msg, t.member, false)) return false;
    if (!ReadKindEntries(msg, t.kinds)) return false;
    msg >> f.statCountA >> f.roomStatB >> f.statCountB >> f.miscValue7 >> f.roomByteD >> f.roomByteB >> f.roomByteC;
    return !msg.IsBad();
}

}  // namespace

void CRoomInfo::OnCreateRoomAck(plat::CMsg& msg) {
    if (channelGroup < 5) freeModeFlag = 0;
    int32_t result = -1;
    msg >> result;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    if (result != 0) return;
    RoomBlock block;
    ReadRoomBlock(msg, block, 1, 21);
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    // The creator's tail belongs to the own record; without one it is not read.
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    CreatorTail tail;
    if (own && !ReadCreatorTail(msg, tail)) return LogDamagedRoomMessage(msg);

    roomNumber = block.roomNumber;
    StoreRoomBlock(*this, block, 21);
    TranslateRoomKind();
    UnpackModeVariant(block.packedVariant);
    SaveModes();
    modeCode = 255;
    TakeCurrentSong();
    if (GetKeyMode() == 0) {
        plat::CMsg request(MSG_ROOM_OPTION_REQ);
        request << OptionBitToItem(optionBitsA) << OptionBitToItem(optionBitsB);
        SendRoomRequest(request);
    }
    StripIdsAndScene();
    if (!own) return;
    own->team = ownTeam;
    own->readyFlag = partnerChallenge || roomClass == 3 ? 1 : 0;
    own->roomNumber = roomNumber;
    seatPlayers[0] = own;
    own->seatByteA = tail.seat.seatByteA;
    own->seatByteB = tail.seat.seatByteB;
    own->seatIntA = tail.seat.seatIntA;
    own->seatIntB = tail.seat.seatIntB;
    own->seatIntC = tail.seat.seatIntC;
    memberRoom = tail.memberRoom;
    if (tail.memberRoom) StoreMemberBlock(*this, tail.member, false, true);
    seatStates[0] = 1;
    std::fill(seatStates + 1, seatStates + PLAY_SEATS, 0);
    sceneFlag = roomClass == 3 ? 0 : 1;
    TakeKindEntries(*own, tail.kinds, true);
    own->statCountA = tail.seat.statCountA;
    own->roomStatB = tail.seat.roomStatB;
    own->statCountB = tail.seat.statCountB;
    own->miscValues[7] = tail.seat.miscValue7;
    own->roomByteD = tail.seat.roomByteD;
    own->roomByteB = tail.seat.roomByteB;
    own->roomByteC = tail.seat.roomByteC;
}

void CRoomInfo::OnIntoRoomAck(plat::CMsg& msg) {
    int32_t result = -1;
    msg >> result;
    if (!msg.IsBad() && result == 0) {
        RoomBlock block;
        MemberBlock member;
        std::vector<SeatListEntry> seats;
        ReadRoomBlock(msg, block, 1, 25);
        uint8_t hasMember = 0;
        msg >> hasMember;
        const bool ok = !msg.IsBad() && (hasMember == 0 || ReadMemberBlock(msg, member, true)) &&
                        ReadSeatList(msg, seats, false);
        if (ok) {
            roomNumber = block.roomNumber;
            StoreRoomBlock(*this, block, 22);
            // Field 25 belongs to the own player record; without one it is dropped.
            if (CPlayerInfo* own = CPlayerMgr::Instance() ? CPlayerMgr::Instance()->GetOwnPlayer() : nullptr)
                own->roomOptionValue = block.ownOptionValue;
            memberRoom = hasMember;
            roomKindCopy = block.roomKind;
            if (hasMember) StoreMemberBlock(*this, member, true, false);
            optionBitsA = OptionItemToBit(block.optionItemA);
            optionBitsB = OptionItemToBit(block.optionItemB);
            TranslateRoomKind();
            UnpackModeVariant(block.packedVariant);
            SaveModes();
            TakeCurrentSong();
            StripIdsAndScene();
            StoreSeatList(*this, seats, SeatRule::Join);
        } else {
            LogDamagedRoomMessage(msg);
        }
    } else if (msg.IsBad()) {
        LogDamagedRoomMessage(msg);
    }
    // The intimacy list is asked for after every answer, whatever its result.
    SendRoomRequest(plat::CMsg(MSG_INTIMACY_REQ));
}

void CRoomInfo::OnIntoRoomBCAck(plat::CMsg& msg) {
    uint8_t master = 0, seat = 0;
    RoomPlayerForm player;
    msg >> master >> seat;
    if (!ReadRoomPlayerForm(msg, player, false)) return LogDamagedRoomMessage(msg);
    masterSeat = master;
    CPlayerInfo* record = SeatRoomPlayer(*this, player, SeatRule::Entered, seat);
    if (seat >= SEAT_COUNT) return;
    if (record) seatPlayers[seat] = record;
    seatStates[seat] = 1;
}

void CRoomInfo::OnRoomInfoNtf(plat::CMsg& msg) {
    uint8_t number = 0;
    msg >> number;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    if (number == 255) {
        roomNumber = 255;
        return;
    }
    RoomBlock block;
    MemberBlock member;
    std::vector<SeatListEntry> seats;
    ReadRoomBlock(msg, block, 2, 22);
    uint8_t hasMember = 0;
    msg >> hasMember;
    if (msg.IsBad() || (hasMember != 0 && !ReadMemberBlock(msg, member, true)) || !ReadSeatList(msg, seats, true))
        return LogDamagedRoomMessage(msg);
    uint8_t awardFlag = 255, award = 0, babyGift = 0;
    msg >> awardFlag;
    if (awardFlag == 0) msg >> award;
    msg >> babyGift;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);

    roomNumber = number;
    StoreRoomBlock(*this, block, 22);
    memberRoom = hasMember;
    if (hasMember) StoreMemberBlock(*this, member, true, true);
    TranslateRoomKind();
    // The room state's own rule: a set random bit draws the variant.
    modeVariantRandom = static_cast<uint8_t>(block.packedVariant & 1);
    modeVariant = modeVariantRandom ? static_cast<uint32_t>(plat::rand() % 3) : block.packedVariant >> 1;
    if (modeVariant > 2) modeVariant = 0;
    SaveModes();
    TakeCurrentSong();
    StripIdsAndScene();
    StoreSeatList(*this, seats, SeatRule::RoomState);
    if (awardFlag == 0) materialAward = award;
    babyGiftFlag = babyGift;
    familyRoomFlag = 0;
}

void CRoomInfo::OnRoomSetNtf(plat::CMsg& msg) {
    std::string name, text;
    uint8_t kind = 0;
    msg >> name >> kind >> text;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    roomKind = kind;
    roomKindCopy = kind;
    switch (kind) {
        case 1:
            roomClass = 1;
            roomKind = 0;
            gameMode = 0;
            SetKeyMode(0);
            showTime = 0;
            savedGameMode = 0;
            savedKeyMode = 0;
            savedShowTime = 0;
            break;
        case 2:
            roomClass = 2;
            roomKind = 0;
            sceneId = 38;
            break;
        case 3:
            roomClass = 4;
            roomKind = 0;
            savedKeyMode = 0;
            break;
        default:
            roomClass = 0;
            break;
    }
    roomNameText = wordFilter.FilterText(name.c_str());
    CopyTextCut(roomName, sizeof roomName, roomNameText);
}
