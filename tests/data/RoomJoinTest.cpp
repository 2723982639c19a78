/*
 * Sends a CRoomInfo the messages that create, join, restate or alter a room, and checks what each
 * one fills in. Small builders assemble the payloads from field structs: a room block limited to a
 * range of fields, an optional member block behind a presence byte, and a seat list. They must
 * write in exactly the order the room reads, so several tests check that no bytes remain. One test
 * connects to a scripted peer to see the requests the room sends in reply. The last one shows that
 * cut or impossible messages leave the room's fingerprint as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "NetTestUtil.h"
#include "RoomFixture.h"
#include "RoomTestUtil.h"
#include "ScriptedPeer.h"
#include "chat/RoomMemberData.h"
#include "chat/WordFilter.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "system/InstanceMgr.h"

using plat::CMsg;

namespace {

// Writes the result, room block fields 1 to 21 and the creator's tail. A refusal built with a
// nonzero result still carries the full block, so a room that ignored the result would be filled
// and give itself away.
CMsg CreateAck(const RoomBlockFields& b, int32_t result = 0) {
    CMsg msg(2005);
    msg << result;
    WriteRoomBlock(msg, b, 1, 21);
    WriteCreatorTail(msg, {});  // only an own player record takes it
    return msg;
}

// The given entries, then open seats up to sixteen entries; an open seat whose index an entry
// already names gets an index that addresses nothing.
std::vector<SeatListEntryFields> SeatList(std::vector<SeatListEntryFields> first) {
    const std::vector<SeatListEntryFields> given = first;
    for (uint8_t p = static_cast<uint8_t>(first.size()); p < CRoomInfo::SEAT_COUNT; ++p) {
        // The check runs against the untouched copy, because the list itself grows in this loop.
        // With seat 9 among six given entries, position 9 gets index 25, which is past the last
        // seat, and so cannot overwrite what the entry for seat 9 has set.
        const bool named = std::any_of(given.begin(), given.end(), [&](const SeatListEntryFields& e) { return e.seat == p; });
        first.push_back({static_cast<uint8_t>(named ? 16 + p : p), 0});
    }
    return first;
}

// The join answer has a result in front and reaches further into the room block than the create
// answer, up to field 25. The presence byte must agree with the member pointer, since the reader
// has nothing else to tell it whether a member block follows.
CMsg JoinAck(const RoomBlockFields& b, const MemberBlockFields* member, const std::vector<SeatListEntryFields>& seats) {
    CMsg msg(3003);
    msg << int32_t{0};
    WriteRoomBlock(msg, b, 1, 25);
    msg << uint8_t{member ? uint8_t{1} : uint8_t{0}};
    if (member) WriteMemberBlock(msg, *member, true);
    WriteSeatList(msg, seats, false);
    return msg;
}

// Unlike the two answers, the room state starts directly with the room block. The award byte
// exists just when awardFlag is 0, so reading it without that test would take the baby byte for
// the award.
CMsg RoomState(const RoomBlockFields& b, const MemberBlockFields* member, const std::vector<SeatListEntryFields>& seats,
               uint8_t awardFlag, uint8_t baby) {
    CMsg msg(3014);
    WriteRoomBlock(msg, b, 1, 22);
    msg << uint8_t{member ? uint8_t{1} : uint8_t{0}};
    if (member) WriteMemberBlock(msg, *member, true);
    WriteSeatList(msg, seats, true);
    msg << awardFlag;
    if (awardFlag == 0) msg << uint8_t{9};
    msg << baby;
    return msg;
}

TEST(RoomJoin, CreateAnswerFillsTheRoomBlock) {
    CRoomInfo room;
    room.channelGroup = 3;
    room.freeModeFlag = 1;
    RoomBlockFields b;
    // These values need converting on the way in: the song becomes 16777217 - 16777215 = 2, the
    // scene 33554470 - 33554432 = 38, and the packed 5 splits into variant 2 and random 1.
    b.songId = 16777217;
    b.sceneId = 33554470;
    b.packedVariant = 5;
    b.keyMode = 2;
    CMsg create = CreateAck(b);
    EXPECT_TRUE(room.OnMessage(create));
    EXPECT_EQ(room.freeModeFlag, 0);
    EXPECT_EQ(room.roomNumber, 3);
    EXPECT_EQ(room.ownSeat, 1);
    EXPECT_EQ(room.ownTeam, 2);
    EXPECT_STREQ(room.roomName, "舞厅");
    EXPECT_EQ(room.roomStyle, 4);
    EXPECT_EQ(room.songId, 2);
    EXPECT_EQ(room.currentSongId, 16777217);
    EXPECT_EQ(room.currentLevel, 1);
    EXPECT_EQ(room.currentBand, 3);
    EXPECT_EQ(room.qkSongId, 202);
    EXPECT_EQ(room.monsterSongId, 303);
    EXPECT_EQ(room.weddingSongId, 404);
    EXPECT_EQ(room.ravAdizSongId, 404);
    EXPECT_EQ(room.sceneId, 38);
    EXPECT_EQ(room.modeVariant, 2u);
    EXPECT_EQ(room.modeVariantRandom, 1);
    EXPECT_EQ(room.qkSubMode, 5);
    EXPECT_EQ(room.monsterValue, 6);
    EXPECT_EQ(room.GetKeyMode(), 2);
    EXPECT_EQ(room.savedKeyMode, 2);
    EXPECT_EQ(room.savedGameMode, 0);
    EXPECT_EQ(room.qkBand, 4);
    EXPECT_EQ(room.monsterBand, 5);
    EXPECT_EQ(room.modeCode, 255);
    EXPECT_EQ(room.sceneFlag, 0);  // field 22 is not part of the answer
    // Without an own player record the creator is not seated and the tail stays unread.
    EXPECT_EQ(room.seatStates[0], 0);
    EXPECT_GT(create.GetRemaining(), 0u);

    CRoomInfo refused;
    // A refused answer still clears the free-mode flag, and nothing else. The flag is put back to
    // 1 before the fingerprints are compared, so that this one expected change does not hide
    // others.
    refused.freeModeFlag = 1;
    CMsg failed = CreateAck(b, 1);
    const std::string before = RoomFingerprint(refused);
    refused.OnMessage(failed);
    EXPECT_EQ(refused.freeModeFlag, 0);
    refused.freeModeFlag = 1;
    EXPECT_EQ(RoomFingerprint(refused), before);

    // The block asks for scene 38 and room kind 3, but mode 9 overrides both, giving class 3,
    // scene 7 and kind 0. The current song is still taken from the block.
    RoomBlockFields mode9 = b;
    mode9.gameMode = 9;
    mode9.roomKind = 3;
    CRoomInfo nine;
    CMsg create9 = CreateAck(mode9);
    nine.OnMessage(create9);
    EXPECT_EQ(nine.roomClass, 3);
    EXPECT_EQ(nine.sceneId, 7);
    EXPECT_EQ(nine.roomKind, 0);
    EXPECT_EQ(nine.currentSongId, 16777217);
}

// Requests go out with flag 1: 3050 after a create answer in key mode 0, 58003 after every join
// answer, whatever its result.
TEST(RoomJoin, CreateAndJoinAnswersSendTheirRequests) {
    CInstanceMgr instances;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    // The script lists the requests in the order they must arrive. The first create answer has key
    // mode 2 and no entry here, since it sends nothing. The option bit 16 set before the second
    // one goes out as item id 100980.
    peer.Expect(3050).U32(100980).U32(0);
    peer.Expect(58003);
    peer.Expect(58003);
    INetHandler& net = *instances.GetNetHandler();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(net, [&] { return net.IsConnected(); }));

    CRoomInfo room;
    RoomBlockFields b;
    b.keyMode = 2;
    CMsg noOptions = CreateAck(b);
    room.OnMessage(noOptions);
    room.optionBitsA = 16;
    b.keyMode = 0;
    CMsg withOptions = CreateAck(b);
    room.OnMessage(withOptions);
    // Both the refused and the cut join still send 58003, which accounts for the two entries in
    // the script. The request does not depend on the answer being usable, while the room's fields
    // do.
    CMsg refusedJoin(3003);
    refusedJoin << int32_t{4};
    const std::string before = RoomFingerprint(room);
    room.OnMessage(refusedJoin);
    EXPECT_EQ(RoomFingerprint(room), before);
    CMsg cutJoin(3003);
    cutJoin << int32_t{0} << uint8_t{1};
    room.OnMessage(cutJoin);
    EXPECT_EQ(RoomFingerprint(room), before);
    // The requests travel over a real connection, so the handler has to be pumped until the peer
    // has seen them. Checking right after OnMessage would be too early.
    ASSERT_TRUE(PumpUntil(net, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

TEST(RoomJoin, JoinAnswerFillsTheRoomAndItsSeats) {
    CRoomInfo room;
    // These pointers are planted to show which entries clear a seat's player: position 3 has state
    // 2 and loses its pointer, while position 4 names seat 9 and keeps its own.
    room.seatPlayers[3] = FakePlayer(3);
    room.seatPlayers[4] = FakePlayer(4);
    RoomBlockFields b;
    // The kind sent is split up: roomKindCopy keeps the 2, roomKind becomes 0 and the room class
    // becomes 2.
    b.roomKind = 2;
    b.gameMode = 1;
    MemberBlockFields member;
    // The entries at positions 4 and 5 name seats 9 and 20, so index and position differ. Seat 20
    // does not exist and must be skipped without spoiling the rest of the message.
    const auto seats = SeatList({{0, 1}, {1, 1}, {2, 0}, {3, 2}, {9, 3}, {20, 0}});
    CMsg join = JoinAck(b, &member, seats);
    room.OnMessage(join);
    EXPECT_EQ(join.GetRemaining(), 0u);
    EXPECT_EQ(room.sceneFlag, 1);
    EXPECT_EQ(room.optionBitsA, 16);
    EXPECT_EQ(room.optionBitsB, 16777216);
    EXPECT_EQ(room.roomKindCopy, 2);
    EXPECT_EQ(room.roomKind, 0);
    EXPECT_EQ(room.roomClass, 2);
    EXPECT_EQ(room.sceneId, 38);
    EXPECT_EQ(room.currentBand2, 3);                // game mode 1 takes the band only
    EXPECT_EQ(room.currentSongId, 16777215);
    EXPECT_EQ(room.memberRoom, 1);
    EXPECT_EQ(room.memberRoomId, 9001);
    EXPECT_EQ(room.memberByteA, 7);
    EXPECT_EQ(room.memberByteB, 8);
    EXPECT_EQ(room.memberIntA, 70);
    EXPECT_EQ(room.memberIntB, 80);
    EXPECT_EQ(room.seatStates[0], 1);
    EXPECT_EQ(room.seatStates[3], 2);
    EXPECT_EQ(room.seatPlayers[3], nullptr);      // state 2 empties the list position
    EXPECT_EQ(room.seatStates[9], 3);             // stored by the seat index read...
    EXPECT_EQ(room.seatPlayers[4], FakePlayer(4)); // ...while position 4 keeps its pointer

    // A house room without member seats and a join without a member block.
    RoomBlockFields plain;
    CRoomInfo other;
    CMsg noMember = JoinAck(plain, nullptr, SeatList({}));
    other.OnMessage(noMember);
    EXPECT_EQ(noMember.GetRemaining(), 0u);
    EXPECT_EQ(other.memberRoom, 0);
    EXPECT_EQ(other.memberRoomId, -1);
}

TEST(RoomJoin, MemberBlockFillsTheHouseData) {
    CRoomInfo room;
    // The house object is not passed to the room, yet the join fills it. It has to exist before
    // the message is handled.
    CRoomMemberData house;
    // Slot 3 is filled in advance to prove that a member block with entries first resets the slots
    // it does not mention.
    house.plantSlots[3].plant = 44;
    RoomBlockFields b;
    MemberBlockFields member;
    member.kind = 3;
    CMsg join = JoinAck(b, &member, SeatList({}));
    room.OnMessage(join);
    EXPECT_EQ(house.houseKind, 3);
    EXPECT_EQ(house.plantSlots[0].plant, 2);  // seat number 1 is the first slot
    EXPECT_EQ(house.plantSlots[0].lastByte, 3);
    EXPECT_EQ(house.plantSlots[0].value, 4u);
    EXPECT_EQ(house.plantSlots[0].status[2], 1);
    EXPECT_EQ(house.plantSlots[0].idle, 0);
    EXPECT_EQ(house.plantSlots[3].plant, 0);  // entries reset the other slots
    EXPECT_EQ(house.photoPresent, 1);
    EXPECT_EQ(house.photo.positions[1][2], 5);
    EXPECT_EQ(house.photo.figureFlags[0], 1);
    EXPECT_EQ(house.photo.motionIds[0], 0u);
    EXPECT_EQ(house.photo.wornIds[1][9], 22);
    EXPECT_EQ(house.photo.wornIds[1][10], INT_MAX);

    // Without entries a join keeps the plants, a room state empties them.
    member.entries = 0;
    member.plant = false;
    CMsg keep = JoinAck(b, &member, SeatList({}));
    room.OnMessage(keep);
    EXPECT_EQ(house.plantSlots[0].plant, 2);
    // A block without a photo clears the present flag but leaves the old photo data in place. Code
    // that reads the photo has to look at the flag first.
    EXPECT_EQ(house.photoPresent, 0);
    EXPECT_EQ(house.photo.positions[1][2], 5);
    CMsg reset = RoomState(b, &member, SeatList({}), 1, 0);
    room.OnMessage(reset);
    EXPECT_EQ(house.plantSlots[0].plant, 0);
    EXPECT_EQ(house.plantSlots[0].status[2], 255);
}

TEST(RoomJoin, RoomStateRewritesTheRoom) {
    CRoomInfo room;
    // Both flags start at 1 to show how they differ: the room state takes babyGiftFlag from the
    // message and drops familyRoomFlag.
    room.familyRoomFlag = 1;
    room.babyGiftFlag = 1;
    RoomBlockFields b;
    b.roomNumber = 8;
    b.packedVariant = 4;
    // Mode 4 is translated to mode 0 with showTime set. In this message the saved mode is 0 as
    // well, whereas the mode notice 4007 keeps the 4.
    b.gameMode = 4;
    b.sceneFlag = 0;
    MemberBlockFields member;
    member.entries = 0;
    member.plant = false;
    const auto seats = SeatList({{0, 1}, {1, 2}, {2, 1}});
    CMsg state = RoomState(b, &member, seats, 0, 1);
    room.OnMessage(state);
    EXPECT_EQ(state.GetRemaining(), 0u);
    EXPECT_EQ(room.roomNumber, 8);
    EXPECT_EQ(room.modeVariant, 2u);
    EXPECT_EQ(room.gameMode, 0);
    EXPECT_EQ(room.showTime, 1);
    EXPECT_EQ(room.savedGameMode, 0);  // taken after the translation here
    EXPECT_EQ(room.materialAward, 9);
    EXPECT_EQ(room.babyGiftFlag, 1);
    EXPECT_EQ(room.familyRoomFlag, 0);
    EXPECT_EQ(room.seatStates[2], 1);
    EXPECT_EQ(room.seatStates[1], 2);

    // The random bit draws one of the three variants.
    for (int i = 0; i < 8; ++i) {
        b.packedVariant = 5;
        CMsg random = RoomState(b, nullptr, seats, 1, 0);
        room.OnMessage(random);
        EXPECT_EQ(room.modeVariantRandom, 1);
        EXPECT_LE(room.modeVariant, 2u);
        EXPECT_EQ(room.materialAward, 9);  // award flag 1: no award follows
        EXPECT_EQ(room.babyGiftFlag, 0);
    }

    CMsg leftRoom(3014);
    // Room number 255 means no room. Reading stops right after it, and the byte that follows is
    // left over to prove that.
    leftRoom << uint8_t{255} << uint8_t{1};
    room.OnMessage(leftRoom);
    EXPECT_EQ(room.roomNumber, 255);
    EXPECT_EQ(leftRoom.GetRemaining(), 1u);
}

TEST(RoomJoin, PlayerEnteredAndSettingsChange) {
    CRoomInfo room;
    CMsg entered(3004);
    // The first byte is the master seat and the second the seat of the new player, whose record
    // follows. The seat goes to state 1.
    entered << uint8_t{2} << uint8_t{5};
    WriteRoomPlayer(entered, RoomPlayerFields{}, false);
    room.OnMessage(entered);
    EXPECT_EQ(entered.GetRemaining(), 0u);
    EXPECT_EQ(room.masterSeat, 2);
    EXPECT_EQ(room.seatStates[5], 1);

    struct Setting {
        uint8_t kind;
        uint8_t roomClass;
        uint8_t gameMode;
        uint8_t savedKeyMode;
        int32_t scene;
    };
    // Kinds 1, 2 and 3 become room classes 1, 2 and 4 with room kind 0, while kind 4 stays a room
    // kind and has class 0. Kind 1 resets the game mode and the saved key mode, kind 3 just the
    // saved key mode, and kind 2 changes the scene to 38.
    for (const Setting s : {Setting{1, 1, 0, 0, 12}, Setting{2, 2, 5, 3, 38}, Setting{3, 4, 5, 0, 12},
                            Setting{4, 0, 5, 3, 12}}) {
        SCOPED_TRACE(int(s.kind));
        // Each case starts from the same nonzero values again, because the room is shared and a
        // field reset by one case would hide what the next one does.
        room.gameMode = 5;
        room.savedKeyMode = 3;
        room.SetKeyMode(3);
        room.sceneId = 12;
        CMsg set(3001);
        set << std::string("新房间") << s.kind << std::string("text");
        room.OnMessage(set);
        EXPECT_EQ(room.roomKindCopy, s.kind);
        EXPECT_EQ(room.roomClass, s.roomClass);
        EXPECT_EQ(room.roomKind, s.kind == 4 ? 4 : 0);
        EXPECT_EQ(room.gameMode, s.gameMode);
        EXPECT_EQ(room.savedKeyMode, s.savedKeyMode);
        EXPECT_EQ(room.sceneId, s.scene);
        EXPECT_STREQ(room.roomName, "新房间");
    }

    // The room's filter masks banned words.
    CWordFilter::LoadWordList("坏蛋\r\n");
    CMsg banned(3001);
    banned << std::string("坏蛋房") << uint8_t{0} << std::string();
    room.OnMessage(banned);
    // The word list is static and would outlive this test. It is emptied as soon as the message
    // has been handled, before the checks, so later names are not masked.
    CWordFilter::LoadWordList(std::string());
    EXPECT_EQ(room.roomNameText, "**房");
    EXPECT_STREQ(room.roomName, "**房");

    // A name longer than the field is cut before a double-byte character, never inside it.
    CMsg longName(3001);
    // The name is 1 + 12 * 2 = 25 bytes long. The field keeps 23, the letter and eleven whole
    // characters, while roomNameText keeps the full name.
    const std::string name = "a" + std::string("房间房间房间房间房间房间");
    longName << name << uint8_t{0} << std::string();
    room.OnMessage(longName);
    EXPECT_EQ(room.roomNameText, name);
    EXPECT_EQ(std::strlen(room.roomName), 23u);
    EXPECT_EQ(std::string(room.roomName), name.substr(0, 23));
}

// Each join message cut anywhere, or carrying an impossible count, changes nothing.
TEST(RoomJoin, DamagedJoinMessagesChangeNothing) {
    RoomBlockFields b;
    MemberBlockFields member;
    const auto seats = SeatList({{0, 1}, {1, 1}});
    std::vector<CMsg> messages;
    messages.push_back(JoinAck(b, &member, seats));
    messages.push_back(RoomState(b, &member, seats, 0, 1));
    messages.push_back(CreateAck(b));
    CMsg entered(3004);
    entered << uint8_t{2} << uint8_t{5};
    WriteRoomPlayer(entered, RoomPlayerFields{}, false);
    messages.push_back(entered);
    CMsg set(3001);
    set << std::string("名") << uint8_t{1} << std::string("text");
    messages.push_back(set);

    for (const CMsg& whole : messages) {
        // The create answer's tail is never read: cuts inside it are not damage.
        CMsg createHead(2005);
        createHead << int32_t{0};
        WriteRoomBlock(createHead, b, 1, 21);
        // For the create answer the loop ends with the room block, since a message cut in the
        // unread tail is still complete for this room and would fill it.
        const size_t end = whole.GetID() == 2005 ? createHead.GetPayloadSize() : whole.GetPayloadSize();
        for (size_t cut = 0; cut < end; ++cut) {
            SCOPED_TRACE(testing::Message() << "id " << whole.GetID() << " cut at " << cut);
            CRoomInfo room;
            room.channelGroup = 6;  // keeps the free-mode flag of the create answer out of it
            const std::string before = RoomFingerprint(room);
            CMsg msg(whole.GetID());
            msg.WriteData(whole.GetPayload(), cut);
            room.OnMessage(msg);
            EXPECT_EQ(RoomFingerprint(room), before);
        }
    }

    RoomPlayerFields hostile;
    hostile.worn.clear();
    // The record claims 0x7FFFFFFF entries but carries none. The count has to be rejected before
    // anything is stored, including the master seat and the seat number that were read ahead of
    // it.
    hostile.kindCount = 0x7FFFFFFF;
    CMsg huge(3004);
    huge << uint8_t{2} << uint8_t{5};
    WriteRoomPlayer(huge, hostile, false);
    CRoomInfo room;
    const std::string before = RoomFingerprint(room);
    room.OnMessage(huge);
    EXPECT_EQ(RoomFingerprint(room), before);
}

}  // namespace
