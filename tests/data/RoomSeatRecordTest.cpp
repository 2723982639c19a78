// The room messages that write into the seated players' records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"

using plat::CMsg;

namespace {

// Builds the common shape of the messages 3022 and 3056: two seats, the master seat, one zero
// byte, then groups of five values. The first byte and first int of a group grow with its index
// (10 and 30, then 11 and 31), so a test can tell which group a player received.
CMsg SeatValuesMsg(uint16_t id, uint8_t a, uint8_t b, uint8_t master, int pairs) {
    CMsg msg(id);
    msg << a << b << master << uint8_t{0};
    for (int i = 0; i < pairs; ++i)
        msg << static_cast<uint8_t>(10 + i) << uint8_t{20} << int32_t{30 + i} << int32_t{40} << int32_t{50};
    return msg;
}

struct SeatedRoom {
    CRoomInfo room;
    CPlayerInfo players[3];
    SeatedRoom() {
        // Everyone starts with a team and ready, so a handler that clears either leaves a visible
        // trace.
        for (int i = 0; i < 3; ++i) {
            players[i].team = 2;
            players[i].readyFlag = 1;
        }
        Seat(0, 1);
        Seat(1, 2);
        // Seat 7 is a spectator seat, as the swap test relies on.
        Seat(2, 7);
    }
    // State and pointer are set together, since an occupied seat needs both.
    void Seat(int player, int seat) {
        room.seatStates[seat] = 1;
        room.seatPlayers[seat] = &players[player];
    }
};

TEST(RoomSeatRecords, SeatMoveClearsReadinessAndTakesTheSeatValues) {
    SeatedRoom s;
    // Moves the player from seat 1 to seat 3, which is also the master seat. He loses his
    // readiness but keeps his team, as both are player seats.
    CMsg toMaster = SeatValuesMsg(3022, 1, 3, 3, 1);
    s.room.OnMessage(toMaster);
    EXPECT_EQ(s.room.seatPlayers[3], &s.players[0]);
    EXPECT_EQ(s.players[0].readyFlag, 0);
    EXPECT_EQ(s.players[0].team, 2);
    EXPECT_EQ(s.players[0].seatByteA, 10);
    EXPECT_EQ(s.players[0].seatIntA, 30);
    EXPECT_EQ(s.players[0].seatIntC, 50);

    s.room.partnerChallenge = 1;
    CMsg challenge = SeatValuesMsg(3022, 3, 4, 4, 1);
    s.room.OnMessage(challenge);
    // The flag was 0 after the first move, so with partnerChallenge set the move to the master
    // seat actively sets readiness instead of merely keeping it.
    EXPECT_EQ(s.players[0].readyFlag, 1);

    // Seat 9 is for spectators: whoever moves there loses both team and readiness.
    CMsg toSpectators = SeatValuesMsg(3022, 2, 9, 0, 1);
    s.room.OnMessage(toSpectators);
    EXPECT_EQ(s.players[1].team, 0);
    EXPECT_EQ(s.players[1].readyFlag, 0);
}

TEST(RoomSeatRecords, SeatSwapReadsValuesForTheNewSeatsInOrder) {
    SeatedRoom s;
    CMsg swap = SeatValuesMsg(3056, 1, 2, 2, 2);  // b is the master seat: P (from a) unready
    s.room.OnMessage(swap);
    EXPECT_EQ(s.room.seatPlayers[2], &s.players[0]);
    EXPECT_EQ(s.players[0].readyFlag, 0);
    // This player went to seat 1, which is not the master seat, so his readiness survives the
    // swap.
    EXPECT_EQ(s.players[1].readyFlag, 1);
    EXPECT_EQ(s.players[0].seatByteA, 10);  // now at b: the first five values
    // Now at seat a, he gets the second group. The groups follow the new seats, b first and then
    // a.
    EXPECT_EQ(s.players[1].seatByteA, 11);

    CMsg withSpectator = SeatValuesMsg(3056, 1, 7, 0, 2);
    s.room.OnMessage(withSpectator);
    // The swap puts this player into spectator seat 7 and takes the other one out of it. Both end
    // without a team, so leaving a spectator seat does not give one back.
    EXPECT_EQ(s.players[1].team, 0);
    EXPECT_EQ(s.players[2].team, 0);
    EXPECT_EQ(s.players[2].readyFlag, 0);
}

TEST(RoomSeatRecords, TeamReadyValueAndPetNotices) {
    SeatedRoom s;
    CMsg team(4005);
    team << uint8_t{1} << uint8_t{3};
    s.room.OnMessage(team);
    // Seat numbers and player indexes differ here: seat 1 holds players[0], seat 2 players[1].
    EXPECT_EQ(s.players[0].team, 3);
    CMsg ready(4009);
    ready << uint8_t{2} << uint8_t{0};
    s.room.OnMessage(ready);
    EXPECT_EQ(s.players[1].readyFlag, 0);
    CMsg emptySeat(4009);
    emptySeat << uint8_t{5};  // nothing more is read for an empty seat
    s.room.OnMessage(emptySeat);
    CMsg value(3059);
    value << uint8_t{7} << int32_t{99};
    s.room.OnMessage(value);
    EXPECT_EQ(s.players[2].roomValue, 99);

    CMsg pet(3032);
    pet << uint8_t{1} << int32_t{5} << std::string("猫") << int32_t{1000002} << std::string("t") << uint8_t{1}
        << uint8_t{4} << int32_t{0} << uint16_t{1} << uint16_t{2} << uint16_t{3} << uint8_t{2};
    for (int i = 0; i < 13; ++i) pet << int32_t{i};
    s.room.OnMessage(pet);
    ASSERT_NE(s.players[0].pets[0], nullptr);
    // The new pet goes into the first slot, and currentPet points to that same object, not to a
    // copy of it.
    EXPECT_EQ(s.players[0].currentPet, s.players[0].pets[0]);
    EXPECT_STREQ(s.players[0].pets[0]->petName, "猫");
    EXPECT_EQ(s.players[0].pets[0]->petStatsA[9], 2);
    EXPECT_EQ(s.players[0].petValue, 5);
    CMsg noPet(3032);
    // A value of -1 means that no pet is out, and the message ends there. Only currentPet is
    // cleared; the pet itself stays in its slot.
    noPet << uint8_t{1} << int32_t{-1};
    s.room.OnMessage(noPet);
    EXPECT_EQ(s.players[0].currentPet, nullptr);
    EXPECT_NE(s.players[0].pets[0], nullptr);
    CMsg cutPet(3032);
    cutPet << uint8_t{1} << int32_t{5} << std::string("x");
    s.room.OnMessage(cutPet);
    // The message broke off after the name. A pet must not become current before all of its fields
    // have been read.
    EXPECT_EQ(s.players[0].currentPet, nullptr);
}

TEST(RoomSeatRecords, OptionNoticeNeedsTheOwnRecord) {
    CRoomInfo room;
    // The room is never handed this manager, yet its handlers find it, so creating the object is
    // enough to connect the two.
    CPlayerMgr players;
    CMsg option(3052);
    option << int32_t{100980} << int32_t{100983} << int32_t{42};
    room.OnMessage(option);
    // Without an own record the whole message is dropped, including the bits that belong to the
    // room itself.
    EXPECT_EQ(room.optionBitsA, 0);
    CPlayerInfo own;
    std::strcpy(own.name, "Me");
    players.AddPlayer(own, true, true);
    CMsg again(3052);
    again << int32_t{100980} << int32_t{100983} << int32_t{42};
    room.OnMessage(again);
    // The options arrive as ids and are stored as single bits: 16 is bit 4 and 16777216 is bit 24.
    EXPECT_EQ(room.optionBitsA, 16);
    EXPECT_EQ(room.optionBitsB, 16777216);
    EXPECT_EQ(players.GetOwnPlayer()->roomOptionValue, 42);
}

CPlayerInfo OwnRecord(const char* name) {
    CPlayerInfo own;
    std::strcpy(own.name, name);
    return own;
}

// Seat 1 holds the message's player "舞者" (every state-1 entry of the fixture carries it).
std::vector<SeatListEntryFields> OnePlayerAt(uint8_t seat) {
    std::vector<SeatListEntryFields> seats = {{seat, 1}};
    seats[0].companions = true;
    // Lists each remaining seat once as empty. Where p meets the occupied seat, 0 takes its place:
    // for seat 4 the order is 4, 1, 2, 3, 0, 5 and so on.
    for (uint8_t p = 1; p < CRoomInfo::SEAT_COUNT; ++p) seats.push_back({static_cast<uint8_t>(p == seat ? 0 : p), 0});
    return seats;
}

TEST(RoomSeating, JoinAnswerAddsAndFillsTheSeatedRecord) {
    CRoomInfo room;
    CPlayerMgr players;
    players.AddPlayer(OwnRecord("Me"), true, true);
    // A marker value that the 77 of the join answer has to overwrite.
    players.GetOwnPlayer()->roomOptionValue = 1;
    RoomBlockFields b;
    CMsg join(3003);
    join << int32_t{0};
    WriteRoomBlock(join, b, 1, 25);
    join << uint8_t{0};
    WriteSeatList(join, OnePlayerAt(4), false);  // the own seat is 1
    room.OnMessage(join);
    CPlayerInfo* seated = players.FindPlayer("舞者");
    ASSERT_NE(seated, nullptr);
    // The player lands at index 0, the position of his entry in the list, not at the 4 which that
    // entry carries.
    EXPECT_EQ(room.seatPlayers[0], seated);
    EXPECT_EQ(players.GetOwnPlayer()->roomOptionValue, 77);
    EXPECT_EQ(seated->level, 12);
    EXPECT_EQ(seated->seatIntC, 6);
    EXPECT_STREQ(seated->familyName, "家族");
    EXPECT_EQ(seated->familyValueA, -2);
    EXPECT_EQ(seated->famePoints, 55);
    EXPECT_EQ(seated->roomNumber, b.roomNumber);
    EXPECT_EQ(seated->baseParts[1], 20);
    EXPECT_EQ(seated->baseParts[5], 23);
    EXPECT_EQ(seated->wornItems[0], 900001);  // defaults completed (gender byte 1)
    ASSERT_NE(seated->currentPet, nullptr);
    EXPECT_STREQ(seated->currentPet->petName, "宠物");
    ASSERT_NE(seated->petChild, nullptr);
    EXPECT_EQ(seated->petChild->childId, 6);
    EXPECT_EQ(seated->kindIds[0], 100);
    EXPECT_EQ(seated->kindIds[1], 101);
    EXPECT_EQ(seated->roomIntB, 0);  // not part of the join answer
    EXPECT_EQ(seated->statCountB, 47);
}

TEST(RoomSeating, RoomStateKeepsAListedPlayersFameAndSkipsTheOwnPet) {
    CRoomInfo room;
    CPlayerMgr players;
    // The own record bears the name of the listed player, so the room state meets a record that
    // already exists.
    CPlayerInfo own = OwnRecord("舞者");
    own.famePoints = 999;
    own.pets[0] = new CPetInfo();
    own.pets[0]->petState = 1;
    own.currentPet = nullptr;
    players.AddPlayer(own, true, true);
    CPlayerInfo* self = players.GetOwnPlayer();
    // Taken before the message, so that a replaced pet object would be noticed afterwards.
    CPetInfo* ownPet = self->pets[0];
    RoomBlockFields b;
    CMsg state(3014);
    WriteRoomBlock(state, b, 1, 22);
    state << uint8_t{0};
    WriteSeatList(state, OnePlayerAt(3), true);
    state << uint8_t{1} << uint8_t{0};
    room.OnMessage(state);
    EXPECT_EQ(room.seatPlayers[0], self);
    // The message brings 55, as the join test shows, but a record that is already known keeps its
    // own fame.
    EXPECT_EQ(self->famePoints, 999);
    EXPECT_EQ(self->pets[0], ownPet);  // the room's copy of an own pet is not kept
    EXPECT_EQ(self->roomIntB, 44);
    EXPECT_EQ(self->level, 12);
    // The player was matched by name and updated in place; a second record would make this 2.
    EXPECT_EQ(players.GetCount(), 1u);
}

TEST(RoomSeating, EnteredPlayerIsAddedAndAskedFor) {
    CRoomInfo room;
    CPlayerMgr players;
    CMsg entered(3004);
    entered << uint8_t{2} << uint8_t{5};
    RoomPlayerFields fields;
    // With no pet in the message, the record must end with a null currentPet and the value -1.
    fields.pet = false;
    WriteRoomPlayer(entered, fields, false);
    room.OnMessage(entered);
    CPlayerInfo* seated = players.FindPlayer("舞者");
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(room.seatPlayers[5], seated);
    EXPECT_EQ(room.seatStates[5], 1);
    EXPECT_EQ(seated->inChannel, 1);
    // A newly added record does take the fame from the message, unlike the known one in the test
    // above.
    EXPECT_EQ(seated->famePoints, 55);
    EXPECT_EQ(seated->currentPet, nullptr);
    EXPECT_EQ(seated->petValue, -1);
}

TEST(RoomSeating, CreateAnswerSeatsTheOwnRecordWithItsTail) {
    CRoomInfo room;
    CPlayerMgr players;
    RoomBlockFields b;
    b.keyMode = 2;
    // Gives a fresh message for each call, since handling one reads it to the end.
    auto create = [&] {
        CreatorTailFields tail;
        tail.kinds = {{61, 2}};
        return CreateRoomAnswerMsg(b, tail);
    };
    CMsg withoutOwn = create();
    room.OnMessage(withoutOwn);
    // With no own record there is no one to seat, so seat 0 stays empty.
    EXPECT_EQ(room.seatPlayers[0], nullptr);

    players.AddPlayer(OwnRecord("Me"), true, true);
    CPlayerInfo* own = players.GetOwnPlayer();
    // A leftover from an earlier room. The creator is alone in a new one, so the answer has to
    // clear this seat.
    room.seatStates[3] = 1;
    CMsg msg = create();
    room.OnMessage(msg);
    // Nothing is left unread, so the reader's idea of the tail's length agrees with the writer's.
    EXPECT_EQ(msg.GetRemaining(), 0u);
    EXPECT_EQ(room.seatPlayers[0], own);
    EXPECT_EQ(room.seatStates[0], 1);
    EXPECT_EQ(room.seatStates[3], 0);
    EXPECT_EQ(own->team, b.ownTeam);
    EXPECT_EQ(own->roomNumber, b.roomNumber);
    EXPECT_EQ(own->seatIntC, 5);
    EXPECT_EQ(own->hasKindIds, 1);
    EXPECT_EQ(own->kindIds[1], 61);
    EXPECT_EQ(own->statCountA, 7);
    EXPECT_EQ(own->miscValues[7], 10);
    EXPECT_EQ(own->roomByteC, 13);

    // A tail cut short changes nothing, not even the room block.
    CMsg full = create();
    CMsg cut(2005);
    cut.WriteData(full.GetPayload(), full.GetPayloadSize() - 2);
    // A marker: if the room block were stored before the tail had been read in full, this number
    // would be overwritten.
    room.roomNumber = 200;
    room.OnMessage(cut);
    EXPECT_EQ(room.roomNumber, 200);
}

// The create answer's member block carries no room id, so the house room's id is unknown again.
TEST(RoomSeating, CreateAnswerInAHouseRoomForgetsTheRoomId) {
    CRoomInfo room;
    CPlayerMgr players;
    players.AddPlayer(OwnRecord("Me"), true, true);
    room.memberRoomId = 9001;  // from an earlier join
    RoomBlockFields b;
    MemberBlockFields member;
    member.byteA = 17;
    CMsg msg(2005);
    msg << int32_t{0};
    WriteRoomBlock(msg, b, 1, 21);
    msg << uint8_t{1} << uint8_t{2} << int32_t{3} << int32_t{4} << int32_t{5} << uint8_t{1};
    // The last argument leaves the room id out of the member block.
    WriteMemberBlock(msg, member, false);
    msg << int32_t{0} << int32_t{7} << int32_t{8} << int32_t{9} << int32_t{10} << uint8_t{11} << uint8_t{12}
        << uint8_t{13};
    room.OnMessage(msg);
    EXPECT_EQ(msg.GetRemaining(), 0u);
    EXPECT_EQ(room.memberRoom, 1);
    EXPECT_EQ(room.memberByteA, 17);
    EXPECT_EQ(room.memberRoomId, -1);
    // This is the last byte of the tail. It arrives correctly only if the reader does not expect a
    // room id in the member block, which would shift everything after it.
    EXPECT_EQ(players.GetOwnPlayer()->roomByteC, 13);
}

// Records the manager destroys leave their seats empty instead of dangling.
TEST(RoomSeating, RemovedRecordsLeaveTheirSeats) {
    CRoomInfo room;
    CPlayerMgr players;
    players.AddPlayer(OwnRecord("A"), false, false);
    players.AddPlayer(OwnRecord("B"), false, false);
    // Seats hold plain pointers to records owned by the manager, so each way of destroying a
    // record has to clear the seat as well.
    room.seatPlayers[2] = players.FindPlayer("A");
    room.seatPlayers[9] = players.FindPlayer("B");
    // The record was added as "A": names are matched without regard to case.
    players.RemovePlayer("a");
    EXPECT_EQ(room.seatPlayers[2], nullptr);
    // Removing one record leaves the other seat pointing at a valid record, the same one a lookup
    // returns.
    EXPECT_EQ(room.seatPlayers[9], players.FindPlayer("B"));
    // Clearing the manager has to empty the seats just as a single removal does.
    players.Clear();
    EXPECT_EQ(room.seatPlayers[9], nullptr);
}

}  // namespace
