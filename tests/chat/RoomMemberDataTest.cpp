/*
 * Checks how the love-house data takes in server messages: entering (13006), a partner's arrival
 * (13007), the cohabitation record with its photo (13021), and the smaller notices for seats,
 * style and plants. The fixture holds a player manager with the own record beside the data under
 * test. Member blocks update records in that manager, and the two seats point at those records, so
 * tests compare pointers as well as values. Messages are built field by field in wire order. The
 * last tests require that a message cut short or with an impossible count changes nothing, which
 * means a handler must read it to the end before it writes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "HouseFixture.h"
#include "PartnerFixture.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"

using plat::CMsg;

namespace {

// Gives the part type from which the player manager finds an item's slot. An id it does not know
// gives -1, and type 99 is known but has no slot, so item 4099 must leave no trace in the worn
// items.
int32_t PartType(int32_t id) {
    switch (id) {
        case 4050: return 150;   // slot 2
        case 16569: return 104;  // slot 4, a held item
        case 4099: return 99;    // no slot
        default: return -1;
    }
}

// A player manager with the own record, and the house data under test.
struct House : ::testing::Test {
    // Declared before data, so it is destroyed after it: the seats in data point at records held
    // here.
    CPlayerMgr players;
    CRoomMemberData data;
    CPlayerInfo* own = nullptr;

    House() {
        players.SetPartTypeLookup(PartType);
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        players.AddPlayer(me, true, true);
        // The manager's own record and not the local me; the seats are compared with this pointer.
        own = players.GetOwnPlayer();
    }

    // Takes the message by value because OnMessage wants one it may modify, and the caller's copy
    // stays whole for another delivery. The handler must answer true for damaged messages too.
    void Deliver(CMsg msg) {
        EXPECT_TRUE(data.OnMessage(msg));
    }

    // Every value the handlers write, as one text.
    std::string Fingerprint() const {
        std::ostringstream out;
        // Seats are printed as pointers, so a seat given to another record shows. Bytes are cast
        // to int because the stream would print them as characters. The larger arrays are sampled
        // at a few places.
        const CRoomMemberData& d = data;
        out << d.houseText << '|' << d.seats[0] << d.seats[1] << '|' << int{d.ownSeatIndex} << ' '
            << int{d.houseKind} << ' ' << int{d.partnerSeatIndex} << ' ' << int{d.style} << ' ' << int{d.styleByte2}
            << ' ' << d.styleValue1 << ' ' << d.styleValue2 << '|';
        for (const HousePlantSlot& s : d.plantSlots)
            out << int{s.plant} << ',' << s.value << ',' << int{s.status[0]} << int{s.status[3]} << int{s.idle}
                << int{s.lastByte} << ';';
        const CCohabitInfo& c = d.cohabit;
        out << '|' << c.id << int{c.byteA} << int{c.byteB} << c.textA << c.textB << c.textC << int{c.byteC} << c.value;
        out << '|' << int{d.photoPresent} << d.photo.positions[0][0] << d.photo.looks[1][2] << d.photo.wornIds[1][9]
            << d.photo.extraValue;
        // The count and the per-player values reveal a partner that a damaged message has added or
        // partly filled.
        out << '|' << players.GetCount() << ' ' << int{players.guideTasksLocked};
        for (const CPlayerInfo& p : players.players) {
            out << p.name << p.level << p.wornItems[2] << p.petChildId << ' ';
            for (uint8_t flag : p.itemFlags) out << int{flag};
            out << ';';
        }
        return out.str();
    }
};

// Builds the 13006 answer: result, house kind, name, the style fields, own seat, then a flag for
// the partner. The partner's seat and member block follow only when that flag is 1, and a counted
// plant list closes the message.
CMsg IntoRoomAck(uint8_t ownSeat, bool partner, uint8_t partnerSeat, const HouseMemberFields& member = {}) {
    CMsg msg(13006);
    msg << int32_t{0} << uint8_t{2} << std::string("我们的家") << uint8_t{1} << uint8_t{5} << int32_t{400103}
        << int32_t{400202} << ownSeat << uint8_t{partner ? uint8_t{1} : uint8_t{0}};
    if (partner) {
        msg << partnerSeat;
        WriteHouseMember(msg, member);
    }
    // The count must match the two entries below, since the reader relies on it.
    msg << int32_t{2};
    // Pots are numbered from 1 in the message, so this entry lands in plantSlots[0] and the next
    // one in plantSlots[5]. Four zero status bytes make the pot idle; the 1 in the next entry
    // makes it busy.
    WritePlantEntry(msg, {1, 7, 8, 900, {0, 0, 0, 0}});
    WritePlantEntry(msg, {6, 9, 1, 901, {1, 0, 0, 0}});
    return msg;
}

TEST_F(House, StartsEmptyAndRegistersItself) {
    EXPECT_EQ(CRoomMemberData::Instance(), &data);
    // Unset values are not zero here: 255 stands for no seat or no house kind and INT_MAX for an
    // empty id, because 0 is a valid seat.
    EXPECT_EQ(data.ownSeatIndex, 255);
    EXPECT_EQ(data.houseKind, 255);
    EXPECT_EQ(data.styleValue1, INT_MAX);
    EXPECT_EQ(data.cohabit.id, -1);
    EXPECT_EQ(data.cohabit.value, 65535);
    EXPECT_EQ(data.plantSlots[5].status[2], 255);
    EXPECT_EQ(data.photo.wornIds[1][20], INT_MAX);
    CMsg other(2001);
    // A message that does not concern the house is answered with true as well.
    EXPECT_TRUE(data.OnMessage(other));
}

TEST(HouseLifetime, DestructionClearsTheInstance) {
    { CRoomMemberData data; }
    // Not part of the fixture, because the instance is looked at when no data object is left.
    EXPECT_EQ(CRoomMemberData::Instance(), nullptr);
}

TEST_F(House, IntoRoomSeatsTheCoupleAndFillsTheNewPartnerRecord) {
    // An old plant in slot 3 is reset by the list.
    data.plantSlots[2].plant = 44;
    HouseMemberFields member;
    // Covers the ways an id can go: 4050 to slot 2, INT_MAX as an empty place, 16569 to slot 4 as
    // a held item, and 4099 to no slot.
    member.worn = {4050, INT_MAX, 16569, 4099};
    Deliver(IntoRoomAck(0, true, 1, member));

    EXPECT_EQ(data.houseKind, 2);
    EXPECT_STREQ(data.houseText, "我们的家");
    EXPECT_EQ(data.style, 1);
    EXPECT_EQ(data.styleByte2, 5);
    EXPECT_EQ(data.styleValue1, 400103);
    EXPECT_EQ(data.styleValue2, 400202);
    EXPECT_EQ(data.ownSeatIndex, 0);
    EXPECT_EQ(data.partnerSeatIndex, 1);
    // The seat holds the manager's record itself, not a copy, so later changes to the player show
    // in the house.
    EXPECT_EQ(data.seats[0], own);
    // The partner was unknown before, so the member block has to add the record.
    CPlayerInfo* partner = players.FindPlayer("伴侣");
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(data.seats[1], partner);

    EXPECT_EQ(partner->level, 21);
    EXPECT_EQ(partner->profileByteH, 3);
    EXPECT_EQ(partner->gender, 1);
    EXPECT_EQ(partner->statusFlag, 11);
    EXPECT_EQ(partner->bodySize, 12);
    EXPECT_EQ(partner->skinTone, 13);
    EXPECT_EQ(partner->motionByte, 0x80);
    EXPECT_EQ(partner->seatByteA, 41);
    EXPECT_EQ(partner->seatIntC, 45);
    EXPECT_STREQ(partner->familyName, "家族");
    EXPECT_EQ(partner->famePoints, 77);
    EXPECT_EQ(partner->roomByteA, 57);
    EXPECT_EQ(partner->baseParts[5], 9106);
    EXPECT_EQ(partner->wornItems[2], 4050);
    EXPECT_EQ(partner->wornItems[4], 16569);
    EXPECT_EQ(partner->itemFlags[7], 1);  // the held-item flag, as the player record numbers it
    EXPECT_EQ(partner->wornItems[0], 900001);     // an empty part takes the male default
    ASSERT_NE(partner->pets[0], nullptr);
    EXPECT_EQ(partner->currentPet, partner->pets[0]);
    EXPECT_STREQ(partner->pets[0]->petName, "宠物");
    ASSERT_NE(partner->petChild, nullptr);
    EXPECT_EQ(partner->petChildId, 61);
    EXPECT_EQ(partner->petChild->childValueA, 700);
    EXPECT_EQ(partner->guardianKind, 9);
    EXPECT_EQ(partner->hasKindIds, 1);
    EXPECT_EQ(partner->kindIds[0], 501);
    EXPECT_EQ(partner->kindIds[5], 506);
    EXPECT_EQ(partner->kindIds[2], -1);

    EXPECT_EQ(data.plantSlots[0].plant, 7);
    EXPECT_EQ(data.plantSlots[0].lastByte, 8);
    EXPECT_EQ(data.plantSlots[0].value, 900u);
    EXPECT_EQ(data.plantSlots[0].idle, 1);
    EXPECT_EQ(data.plantSlots[5].plant, 9);
    EXPECT_EQ(data.plantSlots[5].idle, 0);
    EXPECT_EQ(data.plantSlots[2].plant, 0);
    // The list resets the pots it does not name, status included, back to 255.
    EXPECT_EQ(data.plantSlots[2].status[0], 255);
}

TEST_F(House, IntoRoomWithoutPartnerStillSeatsTheOwnPlayerAndReadsPlants) {
    Deliver(IntoRoomAck(1, false, 0));
    EXPECT_EQ(data.seats[0], nullptr);
    EXPECT_EQ(data.seats[1], own);
    EXPECT_EQ(data.partnerSeatIndex, 255);
    EXPECT_EQ(data.plantSlots[5].value, 901u);
}

TEST_F(House, IntoRoomStopsAtASeatIndexAboveOne) {
    // The 44 is a marker: it survives as long as the plant list is not applied.
    data.plantSlots[0].plant = 44;
    data.seats[0] = own;
    // Own seat 255: the partner is seated, the plants keep their values.
    Deliver(IntoRoomAck(255, true, 1));
    // This seat was filled by hand above. It is empty now because the message clears both seats
    // before it fills them.
    EXPECT_EQ(data.seats[0], nullptr);
    EXPECT_EQ(data.seats[1], players.FindPlayer("伴侣"));
    EXPECT_EQ(data.ownSeatIndex, 255);
    EXPECT_EQ(data.plantSlots[0].plant, 44);

    // Partner seat 2: the record is still refreshed, nothing is seated.
    HouseMemberFields member;
    member.level = 30;
    // The own seat 0 is valid, yet it stays empty too: a partner seat above 1 stops the handler
    // before anybody is seated. The index is stored as sent, so partnerSeatIndex may hold a value
    // that must not be used on seats without a check.
    Deliver(IntoRoomAck(0, true, 2, member));
    EXPECT_EQ(players.FindPlayer("伴侣")->level, 30);
    EXPECT_EQ(data.seats[0], nullptr);
    EXPECT_EQ(data.seats[1], nullptr);
    EXPECT_EQ(data.partnerSeatIndex, 2);
    EXPECT_EQ(data.plantSlots[0].plant, 44);
}

TEST_F(House, IntoRoomKeepsAKnownPartnersPetsWhenNoneIsSent) {
    Deliver(IntoRoomAck(0, true, 1));
    CPlayerInfo* partner = players.FindPlayer("伴侣");
    CPetInfo* pet = partner->pets[0];
    HouseMemberFields member;
    // A block without pet or baby leaves what the record already has; it does not delete them.
    member.pet = false;
    member.baby = false;
    Deliver(IntoRoomAck(0, true, 1, member));
    EXPECT_EQ(players.FindPlayer("伴侣"), partner);
    EXPECT_EQ(partner->pets[0], pet);
    EXPECT_EQ(partner->currentPet, pet);
    EXPECT_EQ(partner->petChildId, 61);
}

TEST_F(House, ArrivalRefreshesAKnownPlayerInPlaceAndSeatsIt) {
    CPlayerInfo known;
    std::strcpy(known.name, "伴侣");
    known.level = 5;
    players.AddPlayer(known, false, false);
    // The pointer is kept to show that the arrival refreshes this record in place. A replaced
    // record would leave other holders with a stale pointer.
    CPlayerInfo* record = players.FindPlayer("伴侣");
    const size_t count = players.GetCount();

    CMsg msg(13007);
    HouseMemberFields member;
    member.pet = false;
    member.worn = {4050};
    msg << uint8_t{0};
    WriteHouseMember(msg, member);
    Deliver(msg);

    EXPECT_EQ(players.GetCount(), count);
    EXPECT_EQ(players.FindPlayer("伴侣"), record);
    EXPECT_EQ(data.seats[0], record);
    EXPECT_EQ(data.partnerSeatIndex, 0);
    EXPECT_EQ(record->level, 21);
    EXPECT_EQ(record->wornItems[2], 4050);
    // The known record had no pet and the block brings none, so nothing becomes the current pet.
    EXPECT_EQ(record->currentPet, nullptr);

    CMsg far(13007);
    // A seat above 1 is stored as the partner's index, but the seats stay as they were.
    far << uint8_t{4};
    WriteHouseMember(far, member);
    Deliver(far);
    EXPECT_EQ(data.partnerSeatIndex, 4);
    EXPECT_EQ(data.seats[0], record);
}

// The flags a member block's worn items raise, by the record's flag numbers.
std::vector<int> RaisedFlags(const CPlayerInfo& p) {
    std::vector<int> raised;
    for (int k = 0; k < CPlayerInfo::ITEM_FLAGS; ++k)
        if (p.itemFlags[k]) raised.push_back(k);
    return raised;
}

TEST_F(House, MemberBlocksRaiseTheHouseItemFlags) {
    // Two columns because the messages use different id sets: 21768 and 21770 raise flag 0 on
    // entering but nothing on arrival.
    struct Case {
        std::vector<int32_t> worn;
        std::vector<int> intoRoom;  // 13006
        std::vector<int> arrival;   // 13007
    };
    const Case cases[] = {
        {{21768}, {0}, {}},  // the entry's first set holds two ids more
        {{21770}, {0}, {}},
        {{8448}, {0}, {0}},
        {{15100}, {0}, {0}},
        {{11114}, {5}, {5}},
        {{11115}, {5}, {5}},
        {{15279}, {}, {}},  // carried in the player data, not in the house
        {{15283}, {}, {}},
        {{26393}, {23}, {23}},
        {{23877}, {12}, {12}},
        {{26394, 26393}, {12, 23}, {12, 23}},
        {{16569}, {7}, {7}},
        {{16569, 17379}, {9}, {9}},  // the mount puts the held item down
        {{910101}, {27}, {27}},
        {{23315}, {30}, {30}},
        {{4050}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.worn));
        HouseMemberFields member;
        member.worn = c.worn;
        // Both messages refresh the same record, so the expected lists also prove that old flags
        // are cleared first. With 21768 the entry raises flag 0, and the arrival must leave none.
        Deliver(IntoRoomAck(0, true, 1, member));
        const CPlayerInfo* partner = players.FindPlayer("伴侣");
        ASSERT_NE(partner, nullptr);
        EXPECT_EQ(RaisedFlags(*partner), c.intoRoom);

        CMsg arrival(13007);
        arrival << uint8_t{1};
        WriteHouseMember(arrival, member);
        Deliver(arrival);
        EXPECT_EQ(RaisedFlags(*partner), c.arrival);
        // The size is tested first because most cases have a single item and no worn[1]. With the
        // mount, slot 4 returns to its base part.
        if (c.worn.size() == 2 && c.worn[1] == 17379) {
            EXPECT_EQ(partner->wornItems[4], partner->baseParts[4]);
        }
    }
}

TEST_F(House, ANewPartnerIsListedWhereItsBlockPlacesIt) {
    for (const char* name : {"甲", "乙"}) {
        CPlayerInfo other;
        std::strcpy(other.name, name);
        players.AddPlayer(other, false, false);
    }
    struct Case {
        uint8_t statusFlag;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {0, {"自己", "伴侣", "甲", "乙"}},  // a player without the status flag goes behind the first
        {11, {"自己", "甲", "乙", "伴侣"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.statusFlag});
        // Takes the partner of the previous case out, so that the block adds a new record; a known
        // one would be refreshed where it stands.
        players.RemovePlayer("伴侣");
        HouseMemberFields member;
        member.statusFlag = c.statusFlag;
        Deliver(IntoRoomAck(0, true, 1, member));
        std::vector<std::string> order;
        for (const CPlayerInfo& p : players.players) order.push_back(p.name);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(data.seats[1], players.FindPlayer("伴侣"));
        EXPECT_EQ(data.seats[1]->statusFlag, c.statusFlag);
        // The status flag comes from the block, while the team of a newly listed partner is 0.
        EXPECT_EQ(data.seats[1]->team, 0);
    }
}

TEST_F(House, ARecordThePlayerManagerDropsLeavesItsSeat) {
    Deliver(IntoRoomAck(0, true, 1));
    ASSERT_NE(data.seats[1], nullptr);
    players.RemovePlayer("伴侣");
    // The seat must be emptied along with the record, or it would point at freed memory.
    EXPECT_EQ(data.seats[1], nullptr);
    EXPECT_EQ(data.seats[0], own);
    // After this own points at nothing valid, so only the seat is looked at.
    players.Clear();
    EXPECT_EQ(data.seats[0], nullptr);
}

TEST_F(House, TheCohabitationNoticeEndsTheGuideMode) {
    players.guideTasksLocked = 1;
    CMsg msg(13021);
    // The smallest form of the notice, id 0 and no photo. Even without a record it ends the guide
    // mode.
    msg << int32_t{0} << uint8_t{0};
    Deliver(msg);
    EXPECT_EQ(players.guideTasksLocked, 0);
}

TEST_F(House, CohabitationRecordAndPhoto) {
    CMsg msg(13021);
    msg << int32_t{88} << uint8_t{1} << uint8_t{2} << std::string("一二三四五六七八九十") << std::string("家")
        << std::string("屋") << uint8_t{3} << uint32_t{4};
    // The photo's numbers count up from 1000, so an expected value shows its place:
    // positions[1][2] is the sixth number, 1005. Field order mistakes therefore show as wrong
    // numbers.
    WritePhoto(msg, 1000);
    Deliver(msg);
    EXPECT_EQ(data.cohabit.id, 88);
    EXPECT_EQ(data.cohabit.byteB, 2);
    EXPECT_STREQ(data.cohabit.textA, "一二三四五");  // cut to ten bytes on a character boundary
    EXPECT_STREQ(data.cohabit.textC, "屋");
    EXPECT_EQ(data.cohabit.value, 4);
    EXPECT_EQ(data.photoPresent, 1);
    EXPECT_EQ(data.photo.positions[0][0], 1000);
    EXPECT_EQ(data.photo.positions[1][2], 1005);
    EXPECT_EQ(data.photo.placements[1][2], 1011);
    EXPECT_EQ(data.photo.figureFlags[0], 1);
    EXPECT_EQ(data.photo.motionIds[1], 1021u);
    EXPECT_EQ(data.photo.extraValue, 1022u);
    EXPECT_EQ(data.photo.wornIds[0][0], 1030);
    EXPECT_EQ(data.photo.wornIds[1][9], 1049);
    // Ten worn ids are sent for each figure, 1040 to 1049 for the second; the places after them
    // are filled with INT_MAX.
    EXPECT_EQ(data.photo.wornIds[1][10], INT_MAX);
    EXPECT_EQ(data.photo.looks[1][2], 6);

    // Id 0 carries no record; a photo flag other than 1 carries no photo.
    CMsg none(13021);
    none << int32_t{0} << uint8_t{0};
    Deliver(none);
    EXPECT_EQ(data.cohabit.id, 0);
    // Only the id and the photo flag change, and the old texts and photo stay in memory. A reader
    // must check cohabit.id and photoPresent before using them.
    EXPECT_STREQ(data.cohabit.textC, "屋");
    EXPECT_EQ(data.photoPresent, 0);
    EXPECT_EQ(data.photo.positions[0][0], 1000);
}

TEST_F(House, SingleStepNotices) {
    CPlayerInfo* partner = &players.players.back();
    // The seats are filled by hand so that each notice can be tried without an entry message.
    data.seats[0] = own;
    data.seats[1] = partner;
    data.ownSeatIndex = 0;
    data.partnerSeatIndex = 1;

    CMsg keep(13023);
    // A value other than 0 leaves the seats alone; 0, further down, empties them and sets both
    // indices back to 255.
    keep << int32_t{3};
    Deliver(keep);
    EXPECT_EQ(data.seats[0], own);

    CMsg left(13024);
    left << uint8_t{1};
    Deliver(left);
    EXPECT_EQ(data.seats[1], nullptr);
    EXPECT_EQ(data.seats[0], own);
    CMsg leftFar(13024);
    // Seat 7 has no place in seats, so only the index takes the value.
    leftFar << uint8_t{7};
    Deliver(leftFar);
    EXPECT_EQ(data.partnerSeatIndex, 7);

    CMsg empty(13023);
    empty << int32_t{0};
    Deliver(empty);
    EXPECT_EQ(data.seats[0], nullptr);
    EXPECT_EQ(data.ownSeatIndex, 255);
    EXPECT_EQ(data.partnerSeatIndex, 255);

    CMsg refused(13053);
    // 13053 begins with a result. With -1 the rest is read but not applied, and the style keeps
    // its starting value 255.
    refused << int32_t{-1} << uint8_t{4} << int32_t{1} << int32_t{2};
    Deliver(refused);
    EXPECT_EQ(data.style, 255);
    CMsg styled(13053);
    styled << int32_t{0} << uint8_t{4} << int32_t{400104} << int32_t{400203};
    Deliver(styled);
    EXPECT_EQ(data.style, 4);
    EXPECT_EQ(data.styleValue2, 400203);
    CMsg notice(13070);
    // 13070 has no result in front, its first byte is already the style.
    notice << uint8_t{2} << int32_t{400101} << int32_t{0};
    Deliver(notice);
    EXPECT_EQ(data.style, 2);
    EXPECT_EQ(data.styleValue1, 400101);
    EXPECT_EQ(data.styleValue2, 0);
}

// The plant list numbers its pots from 1, as the entry answer does.
TEST_F(House, PlantListChangesOnlyTheNamedSlots) {
    // Pot 3 is not named in the list. Unlike the entry answer, this list must leave it at 44.
    data.plantSlots[2].plant = 44;
    Deliver(PlantListMsg(0, {{1, 5, 6, 77, {0, 0, 0, 0}},
                             {6, 9, 8, 99, {1, 0, 0, 0}},
                             {0, 3, 3, 33, {1, 1, 1, 1}},     // no pot 0: dropped
                             {7, 3, 3, 33, {1, 1, 1, 1}}}));  // no seventh pot: dropped
    EXPECT_EQ(data.plantSlots[0].plant, 5);
    EXPECT_EQ(data.plantSlots[0].lastByte, 6);
    EXPECT_EQ(data.plantSlots[0].value, 77u);
    EXPECT_EQ(data.plantSlots[0].idle, 1);
    EXPECT_EQ(data.plantSlots[5].plant, 9);
    EXPECT_EQ(data.plantSlots[5].lastByte, 8);
    EXPECT_EQ(data.plantSlots[5].status[0], 1);
    EXPECT_EQ(data.plantSlots[5].idle, 0);
    EXPECT_EQ(data.plantSlots[2].plant, 44);
    // The dropped entries 0 and 7 must not spill into other pots either, so the unnamed ones still
    // have their starting status.
    for (int i : {1, 3, 4}) EXPECT_EQ(data.plantSlots[i].status[0], 255) << i;

    // Refusals carry no plants and change nothing.
    const std::string before = Fingerprint();
    // A negative result marks a refusal, and the fingerprint must be the same before and after.
    Deliver(PlantListMsg(-1, {}));
    Deliver(PlantListMsg(-2, {}));
    EXPECT_EQ(Fingerprint(), before);
}

TEST_F(House, DamagedMessagesChangeNothing) {
    CMsg cohabit(13021);
    cohabit << int32_t{88} << uint8_t{1} << uint8_t{2} << std::string("甲") << std::string("乙") << std::string("丙")
            << uint8_t{3} << uint32_t{4};
    WritePhoto(cohabit, 1000);
    CMsg arrival(13007);
    arrival << uint8_t{1};
    WriteHouseMember(arrival, HouseMemberFields{});
    const CMsg plants = PlantListMsg(0, {{1, 5, 6, 77, {0, 0, 0, 0}}, {6, 9, 8, 99, {1, 0, 0, 0}}});
    CMsg style(13053);
    style << int32_t{0} << uint8_t{4} << int32_t{1} << int32_t{2};
    CMsg style2(13070);
    // The style is the same 4 as in the message before, so the two values have to differ for the
    // whole message to change the fingerprint.
    style2 << uint8_t{4} << int32_t{3} << int32_t{4};
    CMsg value(13023);
    value << int32_t{0};
    CMsg left(13024);
    // Comes after the 13023 that empties the house. The seats are null by then, and what changes
    // is the partner index, from 255 to 0.
    left << uint8_t{0};
    HouseMemberFields huge;
    huge.worn = {4050, 21768};
    const CMsg full[] = {IntoRoomAck(0, true, 1, huge), IntoRoomAck(1, false, 0), arrival, cohabit, plants, style,
                         style2, value, left};

    // The starting state gives the later messages something to change, such as the guide lock that
    // 13021 releases.
    data.seats[0] = own;
    data.ownSeatIndex = 0;
    players.guideTasksLocked = 1;
    for (const CMsg& msg : full) {
        // Taken anew for each message, because the one before it was delivered whole and has
        // changed the data.
        const std::string before = Fingerprint();
        // Runs from one missing byte to an empty payload, so the message is cut at each possible
        // place, also in the middle of a number or a string.
        for (size_t drop = 1; drop <= msg.GetPayloadSize(); ++drop) {
            Deliver(Truncated(msg, drop));
            ASSERT_EQ(Fingerprint(), before) << msg.GetID() << " without its last " << drop << " bytes";
        }
        Deliver(Truncated(msg, 0));
        // Proves that the full message does have an effect; otherwise the unchanged fingerprints
        // above would show nothing.
        EXPECT_NE(Fingerprint(), before) << msg.GetID() << " whole";
    }
}

TEST_F(House, ImpossibleCountsAreRefused) {
    const std::string before = Fingerprint();
    CMsg plants(13006);
    // The fields before the count are valid and differ from the starting values. If the handler
    // stored them before checking the count, the fingerprint would change.
    plants << int32_t{0} << uint8_t{2} << std::string("家") << uint8_t{1} << uint8_t{5} << int32_t{1} << int32_t{2}
           << uint8_t{0} << uint8_t{0} << int32_t{0x7FFFFFFF};
    Deliver(plants);
    CMsg negative(13006);
    // A negative count must be refused as such and not be taken as an empty list, which would let
    // the new house name and style through.
    negative << int32_t{0} << uint8_t{2} << std::string("家") << uint8_t{1} << uint8_t{5} << int32_t{1} << int32_t{2}
             << uint8_t{0} << uint8_t{0} << int32_t{-1};
    Deliver(negative);
    // An arrival whose worn-item count (after the four base parts) is far beyond the message.
    HouseMemberFields member;
    CMsg hostile(13007);
    // The member block is written by hand, since the fixture's writer would put the true count.
    // Flags and texts are zero or empty to keep it short.
    hostile << uint8_t{0} << member.name << member.level << member.byteA << member.gender;
    for (int i = 0; i < 4; ++i) hostile << uint8_t{0};
    hostile << uint8_t{0} << uint8_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << uint8_t{0} << std::string()
            << uint16_t{0} << uint8_t{0};
    for (int i = 0; i < 3; ++i) hostile << int32_t{0};
    hostile << uint8_t{0};
    for (int i = 0; i < 4; ++i) hostile << int32_t{0};
    hostile << uint8_t{0} << uint8_t{0};
    for (int i = 0; i < 4; ++i) hostile << int32_t{0};
    // At four bytes an id this count asks for 2^32 bytes, which becomes 0 in 32-bit arithmetic, so
    // the count has to be compared without such a product.
    hostile << int32_t{1 << 30};
    Deliver(hostile);
    EXPECT_EQ(Fingerprint(), before);
}

}  // namespace
