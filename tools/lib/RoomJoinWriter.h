// Room messages written field by field: the room block of the create, join and room-state
// messages, the member block and the room form of a player. Used by the room object's tests and
// the demo server, which seats the player with it.
#pragma once

#include <cstdint>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Msg.h"

struct RoomBlockFields {
    uint8_t roomNumber = 3, ownSeat = 1, ownTeam = 2;
    std::string roomName = "舞厅";
    uint8_t roomStyle = 4;
    int32_t songId = 101, qkSongId = 202, monsterSongId = 303, weddingSongId = 404, sceneId = 12;
    uint32_t packedVariant = 2;
    uint8_t roomKind = 0, qkSubMode = 5, gameMode = 0, monsterValue = 6, keyMode = 2, difficulty = 1;
    uint8_t masterSeat = 0, levelBand = 3, qkBand = 4, monsterBand = 5, sceneFlag = 1;
    int32_t optionItemA = 100980, optionItemB = 100983, ownOptionValue = 77;
};

// Fields `first` to `last` (1..25) of the room block.
void WriteRoomBlock(plat::CMsg& msg, const RoomBlockFields& b, int first, int last);

struct MemberBlockFields {
    uint8_t kind = 1;
    int32_t roomId = 9001;
    uint8_t byteA = 7, byteB = 8;
    int32_t intA = 70, intB = 80;
    std::string text = "家";
    int32_t entries = 1;  // each written as seat 1, bytes, value and four flags
    // When given, the plant entries instead: slot, kind and stage, the value 0 and no care due.
    std::vector<std::array<uint8_t, 3>> pots;
    bool plant = true;    // a plant block with its first byte 1 and every field
    // The house photo instead: the demo man and woman side by side, background 0.
    bool demoPhoto = false;
};

// The member block (without its leading memberRoom byte).
void WriteMemberBlock(plat::CMsg& msg, const MemberBlockFields& m, bool withRoomId);

struct RoomPlayerFields {
    std::string name = "舞者";
    std::vector<int32_t> worn = {1001, 1002};
    bool pet = true;
    bool petChild = true;
    int32_t kindCount = 2;  // written as given; at most 16 entries follow it
    int32_t famePoints = 55;
    uint8_t team = 1;
    uint16_t level = 12;
    uint8_t gender = 1;
    uint8_t ready = 1;
    // When set, these replace the numbered kind entries: value k goes with kind k + 1 (the head
    // achievements of slots 0 to 5), a value of -1 is left out.
    std::vector<int32_t> kindValues;
    // The body's hair, coat, trousers and shoes (part slots 1, 2, 3 and 5); ids without a model
    // leave those parts bare.
    std::vector<int32_t> bodyParts = {20, 21, 22, 23};
};

// The demo body's hair, coat, trousers and shoes of a gender (non-zero male): a player dressed in
// them stands whole in the demo world.
std::vector<int32_t> DemoBodyParts(uint8_t gender);

// Fields 1 to 47 of the room form of a player (`withRoomIntB`: field 44).
void WriteRoomPlayer(plat::CMsg& msg, const RoomPlayerFields& p, bool withRoomIntB);

// Sixteen seat entries: each (seat index, state), a player block after each state 1.
struct SeatListEntryFields {
    uint8_t seat;
    int32_t state;
    std::string name = "舞者";  // the player of an occupied seat
    uint8_t team = 1;
    std::vector<int32_t> bodyParts = {20, 21, 22, 23};
    uint8_t gender = 1;
    uint8_t ready = 1;
    // A pet out and a baby along, with the writer's stand-in values (their ids build no body).
    bool companions = false;
    std::vector<int32_t> worn = RoomPlayerFields{}.worn;
};
void WriteSeatList(plat::CMsg& msg, const std::vector<SeatListEntryFields>& seats, bool withRoomIntB);
// The tail of the own record that closes the creation answer 2005.
struct CreatorTailFields {
    uint8_t seatByteA = 1, seatByteB = 2;
    int32_t seatIntA = 3, seatIntB = 4, seatIntC = 5;
    std::vector<std::pair<int32_t, uint8_t>> kinds;  // (id, kind) entries
    int32_t statCountA = 7, roomStatB = 8, statCountB = 9, miscValue7 = 10;
    uint8_t roomByteD = 11, roomByteB = 12, roomByteC = 13;
};
// The tail without a member block.
void WriteCreatorTail(plat::CMsg& msg, const CreatorTailFields& t);
// 2005 for a created room: result 0, the room block (fields 1 to 21), the creator's tail.
plat::CMsg CreateRoomAnswerMsg(const RoomBlockFields& block, const CreatorTailFields& tail);
// 3004, another player entering place `place` (the master's place first).
plat::CMsg IntoRoomBroadcastMsg(uint8_t master, uint8_t place, const RoomPlayerFields& player);
// 3022, a player moving from one place to another, with the mover's seat values.
plat::CMsg SeatMoveMsg(uint8_t from, uint8_t to, uint8_t master);
// 3056, two players exchanging places, with the seat values of both.
plat::CMsg SeatSwapMsg(uint8_t first, uint8_t second, uint8_t master);
// 3007, the player of a place leaving.
plat::CMsg LeaveRoomBroadcastMsg(uint8_t place, uint8_t master);
// 3003 entering a room: result 0, the room block (fields 1 to 25), the member block of a house room
// (none without one), the seats.
plat::CMsg JoinRoomAckMsg(const RoomBlockFields& block, const std::vector<SeatListEntryFields>& seats,
                          const MemberBlockFields* member = nullptr);
