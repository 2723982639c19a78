/*
 * Feeds user-info messages to the player service and checks the own record they leave, together
 * with the pets, the team block and the requests sent afterwards. Most tests start from
 * UserInfoFields, whose defaults describe a complete player, change a few fields and pass them to
 * Deliver, which builds the message and hands it to OnMessage. A message has to be readable to its
 * end before anything is stored. Later messages fill the same record in place, so pointers taken
 * after the first delivery stay valid. Worn items find their slots through a lookup set
 * beforehand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetTestUtil.h"
#include "UserInfoWriter.h"
#include "ScriptedPeer.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"
#include "system/InstanceMgr.h"

using plat::CMsg;

namespace {

// Marks a slot that holds no item, and also an unset pet value.
constexpr int32_t kNoItemData = CPlayerInfo::EMPTY_ID;

// Part types by item id, as the dress table would give them.
int32_t PartType(int32_t id) {
    // The service turns these types into slots: 103 gives slot 3, 104 slot 4, 7 slot 7, 50 slot 2,
    // 151 slot 1 and 158 slot 11. Type 99 gives none, and -1 stands for an id the lookup does not
    // know.
    switch (id) {
    case 16569: return 104;
    case 17380: return 7;
    case 4058: return 158;
    case 4003: return 103;
    case 4050: return 50;
    case 4051: return 151;
    case 4099: return 99;
    default: return -1;
    }
}

void Deliver(CPlayerMgr& mgr, const UserInfoFields& f) {
    CMsg msg = UserInfoMsg(f);
    mgr.OnMessage(msg);
}

TEST(PlayerData, FillsTheOwnRecordFieldByField) {
    CPlayerMgr mgr;
    // Has to be set before the delivery, because worn items are placed while the message is
    // handled.
    mgr.SetPartTypeLookup(PartType);
    UserInfoFields f;
    f.worn = {4003, 4058, 4050, 4051, 4099};
    f.familyName = "舞团";
    f.petChildId = 31;
    f.kinds = {{501, 1}, {506, 6}, {777, 7}};
    Deliver(mgr, f);

    CPlayerInfo* p = mgr.GetOwnPlayer();
    ASSERT_NE(p, nullptr);
    // The account id is kept by the manager and is not part of the player record.
    EXPECT_EQ(mgr.accountId, 123456);
    EXPECT_STREQ(p->name, "Dancer");
    EXPECT_EQ(p->fromList, 0);
    EXPECT_EQ(p->gender, 1);
    EXPECT_EQ(p->coupleLevel, 4);
    EXPECT_EQ(p->coupleLevelShown, 4);
    EXPECT_STREQ(p->partnerName, "Partner");
    EXPECT_EQ(p->profileByteB, 5);
    EXPECT_STREQ(p->closeName, "Close");
    EXPECT_EQ(p->intimacy, 77);
    EXPECT_EQ(p->experience, 200);
    // The level is derived from the experience of 200, the first value that gives level 2.
    EXPECT_EQ(p->level, 2);
    EXPECT_EQ(p->winCount, 10);
    EXPECT_EQ(p->lossCount, 4);
    EXPECT_EQ(p->winCount2, 3);
    EXPECT_EQ(p->lossCount2, 2);
    EXPECT_EQ(p->charm, 6);
    EXPECT_EQ(p->profileByteH, 2);
    EXPECT_EQ(p->scoreValues[2], 31);
    EXPECT_EQ(p->scoreValues[3], 41);
    EXPECT_EQ(p->scoreValues[4], 0);
    EXPECT_EQ(p->scoreValues[5], 51);
    EXPECT_EQ(p->scoreValues[6], 61);
    EXPECT_EQ(p->gCoins, 1000);
    EXPECT_EQ(p->mCoins, 2000);
    EXPECT_EQ(p->clothesCapacity, 40);
    EXPECT_EQ(p->itemCapacity, 48);
    EXPECT_EQ(p->creditPoints, 300);
    EXPECT_EQ(p->bodySize, 2);
    EXPECT_EQ(p->skinTone, 1);
    EXPECT_EQ(p->refreshIntA, 8);
    EXPECT_EQ(p->profileByteE, 13);
    // Base parts 1, 2, 3, 5 from the message, the body completed by the male defaults.
    EXPECT_EQ(p->baseParts[1], 900002);
    EXPECT_EQ(p->baseParts[2], 501);
    EXPECT_EQ(p->baseParts[5], 505);
    EXPECT_EQ(p->baseParts[0], 900001);
    EXPECT_EQ(p->wornItems[3], 4003);
    EXPECT_EQ(p->wornItems[11], 4058);
    // A worn item goes over the base part of its slot: 4050 covers 501 here, while slot 5, with
    // nothing worn, shows base part 505. The base parts themselves keep their values.
    EXPECT_EQ(p->wornItems[2], 4050);
    EXPECT_EQ(p->wornItems[1], 4051);
    EXPECT_EQ(p->wornItems[0], 900001);
    EXPECT_EQ(p->wornItems[5], 505);
    EXPECT_EQ(p->wornItems[6], kNoItemData);
    // Slot 11 holds 4058. That the rest from 6 on is empty also shows that item 4099, of type 99,
    // was placed nowhere.
    for (int s = 6; s < CPlayerInfo::PART_SLOTS; ++s)
        if (s != 11) {
            EXPECT_EQ(p->wornItems[s], kNoItemData) << s;
        }
    EXPECT_STREQ(p->familyName, "舞团");
    EXPECT_EQ(p->familyId, 900);
    EXPECT_EQ(p->familyValueA, 4);
    EXPECT_EQ(p->familyByteA, 2);
    EXPECT_EQ(p->familyContribution, 66);
    EXPECT_EQ(p->familyByteB, 1);
    EXPECT_STREQ(p->familyText, "家族");
    EXPECT_EQ(p->familyByteC, 3);
    EXPECT_EQ(p->level3Points, 300);
    EXPECT_EQ(p->level3, 2);
    EXPECT_EQ(p->weeklyScore, 90);
    EXPECT_EQ(p->medalMask, 5);
    EXPECT_EQ(p->valueBlockInt, 123);
    EXPECT_EQ(p->valueBlockShorts[7], 8);
    EXPECT_EQ(p->luck, 20);
    EXPECT_EQ(p->petValue, 44);
    ASSERT_NE(p->petChild, nullptr);
    EXPECT_EQ(p->petChildId, 31);
    EXPECT_EQ(p->petChild->childId, 31);
    EXPECT_STREQ(p->petChild->childName, "宝宝");
    EXPECT_EQ(p->petChild->childLevel, 2);
    EXPECT_EQ(p->petChild->childByteC, 8);
    EXPECT_EQ(p->guardianKind, 3);
    EXPECT_EQ(p->onlineMinutes, 600);
    EXPECT_EQ(p->tailByteB, 4);
    EXPECT_EQ(p->famePoints, 15);
    EXPECT_EQ(p->miscValues[7], 88);
    EXPECT_EQ(p->miscValues[4], 55);
    EXPECT_EQ(p->miscValues[5], 66);
    EXPECT_EQ(p->promoterFlag, 1);
    EXPECT_EQ(p->listByteB, 1);
    EXPECT_EQ(p->tailBytes[0], 21);
    EXPECT_EQ(p->tailBytes[1], 22);
    EXPECT_EQ(p->angelPoints, 640);
    EXPECT_EQ(p->stepIndex, 3);
    EXPECT_EQ(p->angelLevel, 3);
    EXPECT_EQ(p->tailIntB, 17);
    EXPECT_EQ(p->hasKindIds, 1);
    // The second number of a pair counts from 1 and gives the index: 501 with 1 lands at 0 and 506
    // with 6 at 5. Entries no pair names read -1.
    EXPECT_EQ(p->kindIds[0], 501);
    EXPECT_EQ(p->kindIds[5], 506);
    EXPECT_EQ(p->kindIds[1], -1);
    EXPECT_EQ(p->goldLeaves, 12);
    EXPECT_EQ(p->valueEnd2, 99);
}

TEST(PlayerData, NoPetChildKeepsTheOldRecordButNotItsId) {
    CPlayerMgr mgr;
    UserInfoFields f;
    f.petChildId = 31;
    Deliver(mgr, f);
    f.petChildId = -1;
    f.childName = "别的";
    Deliver(mgr, f);
    const CPlayerInfo& p = *mgr.GetOwnPlayer();
    // The pointer stays set after the child is gone, so petChildId is what tells whether there is
    // one. The message still carried a name, 别的, and it must not reach the old record.
    EXPECT_EQ(p.petChildId, -1);
    ASSERT_NE(p.petChild, nullptr);
    EXPECT_EQ(p.petChild->childId, 31);
    EXPECT_STREQ(p.petChild->childName, "宝宝");
}

TEST(PlayerData, MountUndoesAHeldItemOnlyWhenItComesSecond) {
    // The same two items are sent in both orders, because worn items are handled one after another
    // and a mount acts on what is already placed.
    for (bool heldFirst : {true, false}) {
        CPlayerMgr mgr;
        mgr.SetPartTypeLookup(PartType);
        UserInfoFields f;
        f.worn = heldFirst ? std::vector<int32_t>{16569, 17380} : std::vector<int32_t>{17380, 16569};
        f.baseParts[3] = 4444;  // part slot 5; slot 4 is completed to the male default
        Deliver(mgr, f);
        const CPlayerInfo& p = *mgr.GetOwnPlayer();
        EXPECT_EQ(p.itemFlags[9], 1);
        if (heldFirst) {
            // Taking the held item away restores the male default instead of leaving the slot
            // empty, and clears flag 7 with it.
            EXPECT_EQ(p.wornItems[4], 900005);
            EXPECT_EQ(p.itemFlags[7], 0);
        } else {
            // The held item came after the mount, so nothing removes it and both flags stay set.
            EXPECT_EQ(p.wornItems[4], 16569);
            EXPECT_EQ(p.itemFlags[7], 1);
        }
    }
}

TEST(PlayerData, WornIdsSetTheirFlags) {
    CPlayerMgr mgr;
    // No lookup is set here, which shows that the flags come from the item ids themselves and not
    // from the slots.
    UserInfoFields f;
    f.worn = {8448, 26393, 33254, 910101, 23269};
    Deliver(mgr, f);
    // This reference is used again after the second delivery, which works because the record is
    // refilled and not replaced.
    const CPlayerInfo& p = *mgr.GetOwnPlayer();
    EXPECT_EQ(p.itemFlags[0], 1);
    EXPECT_EQ(p.itemFlags[23], 1);
    EXPECT_EQ(p.itemFlags[27], 1);
    EXPECT_EQ(p.itemFlags[29], 1);
    EXPECT_EQ(p.itemFlags[12], 0);
    EXPECT_EQ(p.itemFlags[6], 0);
    // Without a dress table no worn id finds a slot; the body still gets its defaults.
    EXPECT_EQ(p.wornItems[0], 900001);
    EXPECT_EQ(p.wornItems[7], kNoItemData);

    // A second message starts from clear flags.
    f.worn = {32589};
    Deliver(mgr, f);
    EXPECT_EQ(p.itemFlags[0], 0);
    EXPECT_EQ(p.itemFlags[12], 1);
}

TEST(PlayerData, PetsReplaceTheirSlotsAndTheOutPetIsOneOfThem) {
    CPlayerMgr mgr;
    UserInfoFields f;
    for (int i = 0; i < 5; ++i) {
        PetBlockFields pet;
        pet.petId = 100 + i;
        pet.petLevel = static_cast<uint8_t>(i + 1);
        // A state of 1 marks the pet that is out, here the fifth, with id 104.
        pet.petState = i == 4 ? 1 : 0;
        f.pets.push_back(pet);
    }
    Deliver(mgr, f);
    CPlayerInfo* p = mgr.GetOwnPlayer();
    EXPECT_EQ(p->petCount, 5);
    // The highest level among the pets of the message, which run from 1 to 5.
    EXPECT_EQ(p->maxPetLevel, 5);
    ASSERT_NE(p->currentPet, nullptr);
    EXPECT_EQ(p->currentPet->petId, 104);
    const CPetInfo& first = *p->pets[0];
    EXPECT_STREQ(first.petName, "小猫");
    EXPECT_STREQ(first.petText, "喵");
    EXPECT_EQ(first.petValueA, 1000001);
    EXPECT_EQ(first.petShorts[1], 60);
    EXPECT_EQ(first.petByteB, 1);
    EXPECT_EQ(first.petStatsA[0], 100);
    EXPECT_EQ(first.petStatsA[9], 102);  // third on the wire
    EXPECT_EQ(first.petStatsA[12], 112);
    EXPECT_EQ(first.petStatsB[0], kNoItemData);
    EXPECT_EQ(first.petByteA, 9);
    EXPECT_EQ(first.petValueD, 12);

    // Sends fewer pets than before, with ids 200 to 202 and none of them out.
    f.pets.resize(3);
    for (PetBlockFields& pet : f.pets) {
        pet.petId += 100;
        pet.petState = 0;
    }
    f.petChildId = -1;
    Deliver(mgr, f);
    EXPECT_EQ(mgr.GetOwnPlayer(), p);
    EXPECT_EQ(p->petCount, 3);
    EXPECT_EQ(p->pets[0]->petId, 200);
    // Slots past the new count keep their old pets, so code that walks the pets must stop at
    // petCount and not at the first null.
    EXPECT_EQ(p->pets[3]->petId, 103);
    EXPECT_EQ(p->pets[4]->petId, 104);
    // Pet 104 was out and is still in slot 4, but the message names no pet as out, so the pointer
    // is cleared.
    EXPECT_EQ(p->currentPet, nullptr);
}

TEST(PlayerData, MoreThanSixteenPetsKeepsSixteen) {
    CPlayerMgr mgr;
    UserInfoFields f;
    f.pets.resize(18);
    // The last pet lies past the limit of 16, so its level of 50 must not count towards the
    // highest level, which stays 3.
    f.pets[17].petLevel = 50;
    Deliver(mgr, f);
    CPlayerInfo* p = mgr.GetOwnPlayer();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->petCount, 16);
    EXPECT_NE(p->pets[15], nullptr);
    EXPECT_EQ(p->maxPetLevel, 3);
    EXPECT_EQ(p->valueEnd2, 99);  // the fields after the pets were read in place
}

TEST(PlayerData, PartnerTeamBlockGoesToTheTeamService) {
    struct Case {
        uint8_t captain;
        int32_t partnerId;
        std::string partner;
        const char* captainName;
        const char* memberName;
    };
    // The own name goes into the role the flag gives and the partner's into the other. With a
    // partner id of -1 the other role is left empty.
    const Case cases[] = {
        {1, 5, "Mate", "Dancer", "Mate"},
        {1, -1, "", "Dancer", ""},
        {0, 5, "Boss", "Boss", "Dancer"},
        {0, -1, "", "", "Dancer"},
    };
    for (const Case& c : cases) {
        CPartnerMgr partner;
        CPlayerMgr mgr;
        // Ties the two together the other way round: the team service reads the own name and sets
        // the coins through the player manager. No call hands partner to mgr, yet the block
        // reaches it, so the team service has to exist before the delivery.
        partner.SetOwnPlayer(&mgr);
        // An old name that must be replaced, or emptied when the message brings no partner.
        std::strcpy(partner.GetTeam().memberName, "Stale");
        UserInfoFields f;
        f.teamId = 77;
        f.captain = c.captain;
        f.teamPartnerId = c.partnerId;
        f.teamPartnerName = c.partner;
        Deliver(mgr, f);
        const PartnerTeam& team = partner.GetTeam();
        EXPECT_EQ(team.teamId, 77);
        EXPECT_STREQ(team.teamName, "队");
        EXPECT_EQ(team.teamPoints, 9);
        EXPECT_EQ(team.exchangeB, 2);
        EXPECT_STREQ(team.captainName, c.captainName);
        EXPECT_STREQ(team.memberName, c.memberName);
        EXPECT_EQ(mgr.GetOwnName(), "Dancer");
        mgr.SetOwnCoins(5);
        EXPECT_EQ(mgr.GetOwnPlayer()->mCoins, 5);
    }
    CPartnerMgr partner;
    CPlayerMgr mgr;
    partner.GetTeam().teamId = 4;
    // The default fields describe a player without a team, and such a message has to remove the
    // one known before.
    Deliver(mgr, UserInfoFields{});
    EXPECT_EQ(partner.GetTeam().teamId, 0);
    EXPECT_STREQ(partner.GetTeam().teamName, "");
}

// A refused, short or damaged message changes nothing and sends nothing.
TEST(PlayerData, DamagedMessagesChangeNothing) {
    CPlayerMgr mgr;
    // Fills the parts whose length varies, such as pets, names and kinds, so that the cuts below
    // can fall inside them.
    UserInfoFields base;
    base.pets.resize(2);
    base.familyName = "F";
    base.kinds = {{1, 1}};
    base.teamId = 3;
    base.teamPartnerId = 1;
    base.teamPartnerName = "P";
    const size_t full = UserInfoMsg(base).GetPayloadSize();

    struct Case {
        const char* what;
        CMsg msg;
    };
    std::vector<Case> cases;
    UserInfoFields refused;
    refused.result = 5;
    cases.push_back({"refused", UserInfoMsg(refused)});
    // The second argument of UserInfoMsg is the size to keep, from two bytes up to one byte less
    // than the whole message.
    for (size_t cut : {size_t{2}, size_t{10}, size_t{60}, full / 3, full / 2, full - 40, full - 1})
        cases.push_back({"short", UserInfoMsg(base, cut)});
    cases.push_back({"ends after the name", CMsg(2001) << int32_t{0} << int32_t{1} << std::string("X")});
    UserInfoFields hostile = base;
    hostile.wornCount = 0x40000000;  // more ids than the message holds
    cases.push_back({"worn count past the end", UserInfoMsg(hostile)});
    hostile.wornCount = -2;
    cases.push_back({"negative worn count", UserInfoMsg(hostile)});
    CMsg longName(2001);
    longName << int32_t{0} << int32_t{1} << std::string(70000, 'a');
    cases.push_back({"overlong name", longName});

    for (Case& c : cases) {
        mgr.OnMessage(c.msg);
        // The manager is shared by all cases, so a record made by one damaged message would show
        // here and in each case after it.
        EXPECT_EQ(mgr.GetCount(), 0u) << c.what;
        EXPECT_EQ(mgr.GetOwnPlayer(), nullptr) << c.what;
        EXPECT_EQ(mgr.accountId, 0) << c.what;
    }

    // With a record in place, a damaged message leaves every field of it as it was.
    Deliver(mgr, base);
    CPlayerInfo* p = mgr.GetOwnPlayer();
    ASSERT_NE(p, nullptr);
    // Kept to show that the pet in slot 0 is the same object afterwards.
    CPetInfo* pet = p->pets[0];
    UserInfoFields changed = base;
    changed.gCoins = 1;
    changed.pets.resize(1);
    // Only the last five bytes are missing, so the new coins and pets can all be read before the
    // end proves short. Storing fields while reading would leave gCoins at 1.
    CMsg cutChanged = UserInfoMsg(changed, UserInfoMsg(changed).GetPayloadSize() - 5);
    mgr.OnMessage(cutChanged);
    EXPECT_EQ(p->gCoins, 1000);
    EXPECT_EQ(p->pets[0], pet);
    EXPECT_EQ(p->petCount, 2);
}

TEST(PlayerData, AnExistingRecordIsFilledInPlace) {
    CPlayerMgr mgr;
    CPlayerInfo listed;
    // Differs from the message's name in case only. Names are matched without regard to case, so
    // the message finds this record and does not add a second one.
    std::strcpy(listed.name, "DANCER");
    listed.isFriend = 1;
    listed.fromList = 1;
    std::strcpy(listed.detailText, "kept");
    mgr.AddPlayer(listed, false, false);
    CPlayerInfo* before = mgr.FindPlayer("Dancer");
    Deliver(mgr, UserInfoFields{});
    EXPECT_EQ(mgr.FindPlayer("Dancer"), before);
    EXPECT_EQ(mgr.GetCount(), 1u);
    EXPECT_EQ(before->isFriend, 1);  // not cleared first
    EXPECT_STREQ(before->detailText, "kept");
    // The record came from a list and is now the own one, so this mark is cleared although other
    // fields are kept.
    EXPECT_EQ(before->fromList, 0);
    EXPECT_EQ(before->gCoins, 1000);
}

// A first message creates the own record and sends 14000 and 63003; each message then asks for
// the family (only with a family name) and the VIP level.
TEST(PlayerData, SendsItsRequests) {
    CInstanceMgr instances;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Expect(14000).Text("Dancer");
    peer.Expect(63003);
    peer.Expect(17008).Text("Dancer");
    peer.Expect(7545).Text("舞团");
    peer.Expect(7549).U32(900);
    peer.Expect(17008).Text("Dancer");
    INetHandler& net = *instances.GetNetHandler();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    // Connect returns before the link is up. The requests go out during the deliveries, so the
    // test waits for the connection first.
    ASSERT_TRUE(PumpUntil(net, [&] { return net.IsConnected(); }));

    CPlayerMgr mgr;
    UserInfoFields f;
    Deliver(mgr, f);
    CPlayerInfo* own = mgr.GetOwnPlayer();
    ASSERT_NE(own, nullptr);
    f.familyName = "舞团";
    // The record exists by now, so 14000 and 63003 are not sent again. The family name adds 7545,
    // with the name, and 7549, with the family id 900.
    Deliver(mgr, f);
    EXPECT_EQ(mgr.GetOwnPlayer(), own);
    EXPECT_EQ(mgr.GetCount(), 1u);
    ASSERT_TRUE(PumpUntil(net, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

}  // namespace
