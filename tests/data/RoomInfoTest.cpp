/*
 * Drives a CRoomInfo by handing it built CMsg messages through OnMessage and reading its fields
 * back. The return value and the message's read position show how the room treated a message, with
 * inRoom acting as the gate. Seats are kept in parallel arrays, where 0 to 5 are play seats and
 * the later ones are for spectators. Within a test the room carries its state from one message to
 * the next, so the order of the steps matters. RoomFingerprint condenses a room into a string,
 * which lets a rejected message be shown to have changed nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RoomTestUtil.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"

using plat::CMsg;

namespace {

TEST(RoomInfo, StartsEmptyAndResetEmptiesOnlyTheRoom) {
    CRoomInfo room;
    // Constructing a room makes it the current instance, so nothing has to register it.
    EXPECT_EQ(CRoomInfo::Instance(), &room);
    EXPECT_EQ(room.roomNumber, 255);
    EXPECT_EQ(room.gameMode, 11);
    EXPECT_EQ(room.currentSongId, 16777215);
    EXPECT_EQ(room.speedIndex, 3);
    EXPECT_EQ(room.keyboardMode, 1);
    EXPECT_EQ(room.memberRoomId, -1);
    EXPECT_EQ(room.GetPhase(), 3);
    EXPECT_EQ(room.inRoom, 1);
    EXPECT_EQ(room.seatBytesA[5], 255);

    room.roomNumber = 4;
    room.ownSeat = 2;
    room.songId = 99;
    room.seatStates[3] = 1;
    // FakePlayer returns the same pointer for the same number. The tests compare these pointers by
    // identity to see who sits where.
    room.seatPlayers[3] = FakePlayer(3);
    room.seatTexts[1] = "x";
    std::strcpy(room.roomName, "r");
    room.SetKeyMode(5);
    room.gameMode = 2;
    room.modeCode = 7;
    room.channelGroup = 4;
    room.Reset();
    EXPECT_EQ(room.roomNumber, 255);
    EXPECT_EQ(room.seatStates[3], 0);
    EXPECT_EQ(room.seatPlayers[3], nullptr);
    EXPECT_EQ(room.seatTexts[1], "");
    EXPECT_STREQ(room.roomName, "");
    EXPECT_EQ(room.GetKeyMode(), 0);
    EXPECT_EQ(room.ownSeat, 2);   // kept
    EXPECT_EQ(room.songId, 99);   // kept
    EXPECT_EQ(room.gameMode, 2);  // channel group 4: kept
    // The channel group decides what Reset does with the mode: under group 4 the game mode
    // survived above, under group 5 both gameMode and modeCode go to 0.
    room.channelGroup = 5;
    room.Reset();
    EXPECT_EQ(room.gameMode, 0);
    EXPECT_EQ(room.modeCode, 0);

    room.ClearRecordList();
    EXPECT_EQ(room.GetPhase(), 0);
}

TEST(RoomInfo, CountsReadySeatsAndTeamsOfThePlaySeats) {
    struct Case {
        const char* what;
        std::vector<int32_t> states;  // seats 0 to 5, then spectator seats
        std::vector<int> teams;       // the player in each seat, -1 none
        int ready;
        int teamCount;
    };
    // A seat counts when its state is 1, so the states 1, 2, 3, 1, 0, 1 give three seats. Teams
    // are counted once each however many players share them, which is why six players on teams 0,
    // 1, 2, 3, 0, 1 make four. The team bytes 4 and 200 add no team although their seats still
    // count.
    const Case cases[] = {
        {"empty room", {}, {}, 0, 0},
        {"two players of one team", {1, 0, 1}, {2, -1, 2}, 2, 1},
        {"closed and kicked seats do not count", {1, 2, 3, 1, 0, 1}, {0, -1, -1, 1, -1, 3}, 3, 3},
        {"every team", {1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 0, 1}, 6, 4},
        {"a team byte above 3 is no team", {1, 1}, {4, 200}, 2, 0},
        {"spectators count for neither", {0, 0, 0, 0, 0, 0, 1, 1}, {-1, -1, -1, -1, -1, -1, 1, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRoomInfo room;
        CPlayerInfo players[CRoomInfo::SEAT_COUNT];
        for (size_t s = 0; s < c.states.size(); ++s) room.seatStates[s] = c.states[s];
        for (size_t s = 0; s < c.teams.size(); ++s) {
            // A seat marked -1 keeps its null player pointer, so CountTeams also meets seats
            // without a player.
            if (c.teams[s] < 0) continue;
            players[s].team = static_cast<uint8_t>(c.teams[s]);
            room.seatPlayers[s] = &players[s];
        }
        EXPECT_EQ(room.CountOccupiedSeats(), c.ready);
        EXPECT_EQ(room.CountTeams(), c.teamCount);
    }
}

TEST(RoomInfo, ValueMappings) {
    // The bits are powers of 16 with 4096 left out, and they do not follow the order of the item
    // ids. The mapping therefore has to be a table rather than a shift. An unknown item or bit
    // maps to 0 in either direction.
    for (auto [item, bit] : std::vector<std::pair<int32_t, int32_t>>{
             {100981, 1}, {100980, 16}, {100979, 256}, {100984, 65536}, {100982, 1048576}, {100983, 16777216}}) {
        EXPECT_EQ(CRoomInfo::OptionItemToBit(item), bit);
        EXPECT_EQ(CRoomInfo::OptionBitToItem(bit), item);
    }
    EXPECT_EQ(CRoomInfo::OptionItemToBit(100985), 0);
    EXPECT_EQ(CRoomInfo::OptionBitToItem(2), 0);

    // Ids from 16777216 to 33554431 have 16777215 subtracted, so the first becomes 1 and the last
    // 16777216. Values on either side of that range, negative ones included, come back unchanged.
    EXPECT_EQ(CRoomInfo::StripSongIdOffset(16777216), 1);
    EXPECT_EQ(CRoomInfo::StripSongIdOffset(33554431), 16777216);
    EXPECT_EQ(CRoomInfo::StripSongIdOffset(16777215), 16777215);
    EXPECT_EQ(CRoomInfo::StripSongIdOffset(33554432), 33554432);
    EXPECT_EQ(CRoomInfo::StripSongIdOffset(-1), -1);
    // Scene ids use another offset than songs: 33554470 - 33554432 = 38. The id 50331686, which is
    // 50331648 + 38, lies in the next block and is left as it is.
    EXPECT_EQ(CRoomInfo::NormalizeSceneId(33554470), 38);
    EXPECT_EQ(CRoomInfo::NormalizeSceneId(50331686), 50331686);
}

// Which messages the room keeps from the state, and which it handles whatever the gate says.
TEST(RoomInfo, GateRules) {
    // The answer and the reading are separate results. With the gate closed, 3037 and 58004 are
    // still read although the answer is false, whereas 3003 and 4003 are turned away before a
    // field is touched.
    struct Case {
        uint16_t id;
        uint8_t inRoom;
        bool answer;
        bool read;  // the room read fields of it
    };
    const Case cases[] = {
        {3005, 1, true, false}, {2001, 0, true, false}, {3005, 0, true, false},   // not the room's
        {3003, 1, true, true},  {3003, 0, false, false}, {4003, 0, false, false},  // gated
        {4018, 0, true, false}, {4018, 1, true, false},                            // always true
        {3037, 0, false, true}, {58004, 0, false, true}, {3049, 0, false, false},  // always run
        {3037, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " inRoom " << int(c.inRoom));
        CRoomInfo room;
        room.inRoom = c.inRoom;
        CMsg msg(c.id);
        // Sixteen zero bytes give each handler something to read. A read position above zero then
        // means that a handler really took fields from the message, not that the payload was
        // empty.
        msg << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0};
        EXPECT_EQ(room.OnMessage(msg), c.answer);
        EXPECT_EQ(msg.GetReadPos() > 0, c.read);
    }

    // These two messages carry no fields, so the read position cannot show that they were handled.
    // Their flags do, even with the gate closed.
    CRoomInfo room;
    room.inRoom = 0;
    CMsg songResult(4018);
    room.OnMessage(songResult);
    EXPECT_EQ(room.songResultFlag, 1);
    CMsg gateNotice(3049);
    room.OnMessage(gateNotice);
    EXPECT_EQ(room.gateNoticeFlag, 1);
}

// Leave answer and kick notice empty the play seats in the room, and only mark the player gone
// while the play states hold the gate closed.
TEST(RoomInfo, LeaveAndKickNotices) {
    CRoomInfo room;
    for (int s = 0; s < 8; ++s) {
        room.seatStates[s] = 1;
        room.seatPlayers[s] = FakePlayer(s);
    }
    room.ownSeat = 4;
    // With the gate closed both notices may just clear stillInRoom. The seats must survive, as the
    // check of seat 0 shows.
    room.inRoom = 0;
    CMsg leave(3006);
    leave << int32_t{0};
    EXPECT_FALSE(room.OnMessage(leave));
    CMsg kicked(3010);
    EXPECT_FALSE(room.OnMessage(kicked));
    EXPECT_EQ(room.stillInRoom, 0);
    EXPECT_EQ(room.seatStates[0], 1);

    room.inRoom = 1;
    room.stillInRoom = 1;
    // A result other than 0 means that the leave request was refused, so the seats stay filled.
    CMsg refused(3006);
    refused << int32_t{5};
    EXPECT_TRUE(room.OnMessage(refused));
    EXPECT_EQ(room.seatStates[2], 1);
    CMsg kickedNow(3010);
    // With the gate open the notice empties seats 0 to 5 and leaves stillInRoom at 1, the opposite
    // of the closed case. The own seat, 4 here, ends in state 3 and the others in state 0.
    room.OnMessage(kickedNow);
    EXPECT_EQ(room.stillInRoom, 1);
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(room.seatPlayers[s], nullptr);
        EXPECT_EQ(room.seatStates[s], s == 4 ? 3 : 0);
    }
    EXPECT_EQ(room.seatStates[6], 1);  // spectators stay
    EXPECT_EQ(room.seatPlayers[7], FakePlayer(7));

    CMsg leaveBc(3007);
    // The bytes are the seat that was left, the new master seat and the room style. Unlike the
    // player's own leaving, this notice can empty a spectator seat such as 7.
    leaveBc << uint8_t{7} << uint8_t{2} << uint8_t{9};
    room.OnMessage(leaveBc);
    EXPECT_EQ(room.seatStates[7], 0);
    EXPECT_EQ(room.seatPlayers[7], nullptr);
    EXPECT_EQ(room.masterSeat, 2);
    EXPECT_EQ(room.roomStyle, 9);

    // The outcome byte itself becomes the seat's state. Just outcome 3 also removes the player
    // pointer, so a seat can be in state 0 or 2 and still hold one.
    struct Kick {
        uint8_t outcome;
        int32_t state;
        bool emptied;
    };
    for (const Kick k : {Kick{0, 0, false}, Kick{2, 2, false}, Kick{3, 3, true}, Kick{1, 1, false}}) {
        room.seatStates[1] = 1;
        room.seatPlayers[1] = FakePlayer(1);
        CMsg kick(3009);
        kick << uint8_t{1} << k.outcome;
        room.OnMessage(kick);
        EXPECT_EQ(room.seatStates[1], k.state) << int(k.outcome);
        EXPECT_EQ(room.seatPlayers[1] == nullptr, k.emptied) << int(k.outcome);
    }
    // Seat 200 is far past the arrays. The index has to be checked before it is used, and the
    // equal fingerprints show that no other field changed either.
    CMsg offTheEnd(3009);
    offTheEnd << uint8_t{200} << uint8_t{3};  // no such seat
    const std::string before = RoomFingerprint(room);
    room.OnMessage(offTheEnd);
    EXPECT_EQ(RoomFingerprint(room), before);
}

// Builds a seat notice: a four-byte header with the two seats, the master seat and style 6, then
// fourteen bytes of values per moved player. A move, 3022, carries one such block and a swap,
// 3056, carries two. Without values the message ends after the header, which the room treats as a
// valid notice of its own.
CMsg SeatMsg(uint16_t id, uint8_t a, uint8_t b, uint8_t master, bool withValues = true) {
    CMsg msg(id);
    msg << a << b << master << uint8_t{6};
    for (int i = 0; withValues && i < (id == 3056 ? 2 : 1); ++i)
        msg << uint8_t{1} << uint8_t{2} << int32_t{3} << int32_t{4} << int32_t{5};
    return msg;
}

TEST(RoomInfo, SeatMoveAndSwap) {
    CRoomInfo room;
    room.ownSeat = 2;
    room.seatStates[2] = 1;
    room.seatPlayers[2] = FakePlayer(2);
    room.seatStates[0] = 1;
    room.seatPlayers[0] = FakePlayer(0);

    CMsg blocked = SeatMsg(3022, 2, 0, 3);  // the target is occupied: only the header counts
    room.OnMessage(blocked);
    EXPECT_EQ(room.seatPlayers[2], FakePlayer(2));
    EXPECT_EQ(room.masterSeat, 3);
    EXPECT_EQ(room.roomStyle, 6);

    // A move takes the state and the pointer along and empties the old seat. As the moving player
    // sits in ownSeat, that index has to follow from 2 to 8.
    CMsg move = SeatMsg(3022, 2, 8, 0);
    room.OnMessage(move);
    EXPECT_EQ(room.ownSeat, 8);
    EXPECT_EQ(room.seatStates[2], 0);
    EXPECT_EQ(room.seatStates[8], 1);
    EXPECT_EQ(room.seatPlayers[8], FakePlayer(2));
    EXPECT_EQ(room.seatPlayers[2], nullptr);

    // Seat 16 is one past the last seat. The player has to stay in seat 8 instead of being removed
    // from it and written nowhere.
    CMsg intoNothing = SeatMsg(3022, 8, 16, 0);
    room.OnMessage(intoNothing);
    EXPECT_EQ(room.seatPlayers[8], FakePlayer(2));

    // The own player is in seat 8 now and is the second seat of the message. ownSeat must become
    // 0, so the swap has to check both ends and not just the first.
    CMsg swap = SeatMsg(3056, 0, 8, 1);
    room.OnMessage(swap);
    EXPECT_EQ(room.ownSeat, 0);
    EXPECT_EQ(room.seatPlayers[0], FakePlayer(2));
    EXPECT_EQ(room.seatPlayers[8], FakePlayer(0));
    EXPECT_EQ(room.masterSeat, 1);

    // Seat 5 is empty, so nobody is swapped, but the master seat from the header is still taken
    // over.
    CMsg swapEmpty = SeatMsg(3056, 0, 5, 2);
    room.OnMessage(swapEmpty);
    EXPECT_EQ(room.seatPlayers[0], FakePlayer(2));
    EXPECT_EQ(room.masterSeat, 2);

    // A move whose seat values are cut off moves nobody.
    CMsg cut = SeatMsg(3022, 0, 3, 0, false);
    room.OnMessage(cut);
    EXPECT_EQ(room.seatPlayers[0], FakePlayer(2));
    EXPECT_EQ(room.seatPlayers[3], nullptr);
}

TEST(RoomInfo, ModeAndSceneNotices) {
    CRoomInfo room;
    struct Variant {
        uint32_t packed;
        uint32_t variant;
        uint8_t random;
    };
    // The lowest bit is the random flag and the rest is the variant: 5 gives variant 2 with random
    // 1, and 4 gives variant 2 without it. 6 would give variant 3, which is out of range and
    // becomes 0, as does the huge value, whose random bit is still kept.
    for (const Variant v : {Variant{5, 2, 1}, Variant{4, 2, 0}, Variant{6, 0, 0}, Variant{0xFFFFFFFF, 0, 1}}) {
        CMsg msg(3026);
        msg << v.packed;
        room.OnMessage(msg);
        EXPECT_EQ(room.modeVariant, v.variant) << v.packed;
        EXPECT_EQ(room.modeVariantRandom, v.random) << v.packed;
    }

    CMsg scene(4003);
    scene << int32_t{33554470} << uint8_t{1};
    room.OnMessage(scene);
    EXPECT_EQ(room.sceneId, 38);
    EXPECT_EQ(room.sceneFlag, 1);

    // With a first byte of 0, the next bytes are the game mode, the key mode and the ShowTime
    // byte. Mode 4 is not stored as such: it turns into mode 0 with showTime set, even though the
    // byte sent is 0, and savedGameMode remembers the 4.
    CMsg showTime(4007);
    showTime << uint8_t{0} << uint8_t{4} << uint8_t{3} << uint8_t{0};
    room.OnMessage(showTime);
    EXPECT_EQ(room.gameMode, 0);
    EXPECT_EQ(room.showTime, 1);
    EXPECT_EQ(room.savedGameMode, 4);
    EXPECT_EQ(room.GetKeyMode(), 3);
    EXPECT_EQ(room.savedKeyMode, 3);

    // Mode 9 forces room class 3 and scene 7, replacing the scene 38 set earlier in this test.
    CMsg mode9(4007);
    mode9 << uint8_t{0} << uint8_t{9} << uint8_t{0} << uint8_t{1};
    room.OnMessage(mode9);
    EXPECT_EQ(room.roomClass, 3);
    EXPECT_EQ(room.sceneId, 7);
    EXPECT_EQ(room.showTime, 1);  // mode 9 leaves the ShowTime byte as sent

    CMsg qk(4007);
    qk << uint8_t{1} << uint8_t{5};
    room.OnMessage(qk);
    EXPECT_EQ(room.qkSubMode, 5);
    EXPECT_EQ(room.roomClass, 3);  // game mode 9 still rules
    EXPECT_EQ(room.roomKind, 1);   // the arrow-sequence game kind stays

    // Mode 9 would keep the room class at 3, as the previous message showed. Setting the mode to 0
    // lets the next notice set class 2, scene 38 and showTime 0.
    room.gameMode = 0;
    CMsg monster(4007);
    monster << uint8_t{2} << uint8_t{8};
    room.OnMessage(monster);
    EXPECT_EQ(room.monsterValue, 8);
    EXPECT_EQ(room.roomClass, 2);
    EXPECT_EQ(room.sceneId, 38);
    EXPECT_EQ(room.showTime, 0);

    CMsg family(7522);
    family << uint8_t{1};
    room.OnMessage(family);
    EXPECT_EQ(room.familyRoomFlag, 1);

    CMsg values(3037);
    values << int32_t{1} << int32_t{-2} << int32_t{3};
    room.OnMessage(values);
    EXPECT_EQ(room.roomValues[1], -2);
}

TEST(RoomInfo, SongNoticeFollowsTheRoomKind) {
    CRoomInfo room;
    room.gameMode = 0;
    CMsg normal(4001);
    // songId gets the stripped number, 16777217 - 16777215 = 2, while currentSongId keeps the
    // value as sent. Code that mixes the two would look up different songs.
    normal << int32_t{16777217} << uint8_t{2} << uint8_t{4};
    room.OnMessage(normal);
    EXPECT_EQ(room.songId, 2);
    EXPECT_EQ(room.currentSongId, 16777217);
    EXPECT_EQ(room.difficulty, 2);
    EXPECT_EQ(room.currentLevel, 2);
    EXPECT_EQ(room.currentBand, 4);

    // Room class 4 sends the song to two fields at once, both with the stripped id: 16777300 -
    // 16777215 = 85.
    room.roomClass = 4;
    CMsg wedding(4001);
    wedding << int32_t{16777300} << uint8_t{0} << uint8_t{1};
    room.OnMessage(wedding);
    EXPECT_EQ(room.weddingSongId, 85);
    EXPECT_EQ(room.ravAdizSongId, 85);  // the lean room's play looks the song up by it

    room.gameMode = 7;
    CMsg band2(4001);
    band2 << int32_t{5} << uint8_t{1} << uint8_t{6};
    room.OnMessage(band2);
    EXPECT_EQ(room.currentBand2, 6);
    EXPECT_EQ(room.currentSongId, 16777300);  // not a current-song mode

    // In this room kind currentSongId receives the stripped id, 16777226 - 16777215 = 11, and not
    // the raw one as in the normal case above. The band goes to both the current and the monster
    // field.
    room.roomKind = 2;
    room.gameMode = 2;
    CMsg monster(4001);
    monster << int32_t{16777226} << uint8_t{1} << uint8_t{3};
    room.OnMessage(monster);
    EXPECT_EQ(room.monsterSongId, 11);
    EXPECT_EQ(room.currentSongId, 11);
    EXPECT_EQ(room.currentBand, 3);
    EXPECT_EQ(room.monsterBand, 3);

    room.roomKind = 1;
    CMsg qk(4001);
    // The same id as in the previous message now stays unstripped. The 9 sent as difficulty does
    // not replace the 1 that the room already holds.
    qk << int32_t{16777226} << uint8_t{9} << uint8_t{2};
    room.OnMessage(qk);
    EXPECT_EQ(room.qkSongId, 16777226);  // kept as sent
    EXPECT_EQ(room.qkBand, 2);
    EXPECT_EQ(room.difficulty, 1);
}

TEST(RoomInfo, IntimacyListKeepsSixteenClampedEntries) {
    CRoomInfo room;
    CMsg list(58004);
    list << uint8_t{20};
    for (int i = 0; i < 20; ++i) {
        // The first two values lie outside the range on purpose: -5 is raised to 0 and 5000 is
        // lowered to 3000. The third name tests the length limit.
        const int32_t value = i == 0 ? -5 : i == 1 ? 5000 : i;
        list << (i == 2 ? std::string("一二三四五六七八九") : "n" + std::to_string(i)) << value;
    }
    room.OnMessage(list);
    EXPECT_EQ(room.intimacyValues[0], 0);
    EXPECT_EQ(room.intimacyValues[1], 3000);
    EXPECT_EQ(room.intimacyValues[15], 15);
    EXPECT_STREQ(room.intimacyNames[15], "n15");
    // Nine double-byte characters do not fit 16 bytes: eight stay, none is split.
    EXPECT_EQ(std::strlen(room.intimacyNames[2]), 16u);
    // The names n16 to n19 have three bytes each, so an unread entry is a two-byte length, three
    // bytes of text and a four-byte value, or nine bytes.
    EXPECT_EQ(list.GetRemaining(), 4u * (2 + 3 + 4));  // the four extra entries stay unread

    // A count of 0 is a valid list. It has to wipe the sixteen old entries instead of leaving them
    // standing.
    CMsg empty(58004);
    empty << uint8_t{0};
    room.OnMessage(empty);
    for (int i = 0; i < CRoomInfo::INTIMACY_ENTRIES; ++i) {
        EXPECT_EQ(room.intimacyValues[i], 0);
        EXPECT_STREQ(room.intimacyNames[i], "");
    }
}

// Every prefix of a well-formed message is damaged: it changes nothing.
TEST(RoomInfo, CutMessagesChangeNothing) {
    // Builds one complete message per id with values that would alter a fresh room. The move goes
    // from seat 1 to the empty seat 9 and the swap exchanges the filled seats 1 and 2, so acting
    // on a cut message would be visible.
    auto full = [](uint16_t id) {
        CMsg msg(id);
        switch (id) {
            case 3006: msg << int32_t{0}; break;
            case 3007: msg << uint8_t{1} << uint8_t{2} << uint8_t{3}; break;
            case 3009: msg << uint8_t{1} << uint8_t{3}; break;
            case 3022:
            case 3056: return SeatMsg(id, 1, id == 3022 ? 9 : 2, 4);
            case 3026: msg << uint32_t{4}; break;
            case 3037: msg << int32_t{1} << int32_t{2} << int32_t{3}; break;
            case 4001: msg << int32_t{16777217} << uint8_t{2} << uint8_t{1}; break;
            case 4003: msg << int32_t{5} << uint8_t{1}; break;
            case 4007: msg << uint8_t{0} << uint8_t{4} << uint8_t{3} << uint8_t{1}; break;
            case 7522: msg << uint8_t{1}; break;
            case 58004: msg << uint8_t{2} << std::string("ab") << int32_t{1} << std::string("cd") << int32_t{2}; break;
        }
        return msg;
    };
    for (uint16_t id : {3006, 3007, 3009, 3022, 3026, 3037, 3056, 4001, 4003, 4007, 7522, 58004}) {
        const CMsg whole = full(id);
        // The loop stops one byte before the full size, because the whole message would rightly
        // change the room. A cut of 0 tests an empty payload.
        for (size_t cut = 0; cut < whole.GetPayloadSize(); ++cut) {
            SCOPED_TRACE(testing::Message() << "id " << id << " cut at " << cut);
            CRoomInfo room;
            // The seats are filled before the fingerprint is taken. In an empty room a wrongly
            // handled leave, kick or swap could pass unnoticed.
            for (int s : {1, 2}) {
                room.seatStates[s] = 1;
                room.seatPlayers[s] = FakePlayer(s);
            }
            const std::string before = RoomFingerprint(room);
            CMsg msg(id);
            msg.WriteData(whole.GetPayload(), cut);
            room.OnMessage(msg);
            // From four bytes on, the header's master seat and style are taken over, so the
            // fingerprint may differ. The check narrows to the players, who must not move.
            if ((id == 3022 || id == 3056) && cut >= 4) {
                // The header alone is a whole notice; the seats stay without their values.
                EXPECT_EQ(room.seatPlayers[1], FakePlayer(1));
                EXPECT_EQ(room.seatPlayers[2], FakePlayer(2));
                EXPECT_EQ(room.seatPlayers[9], nullptr);
                continue;
            }
            EXPECT_EQ(RoomFingerprint(room), before);
        }
    }
}

}  // namespace
