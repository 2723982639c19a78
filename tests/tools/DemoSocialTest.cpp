// The demo server's social answers: friends and blacklist kept per session, the visitor who comes
// and goes, the servant game's daily charm limit, and the room guests' pair motions.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DemoResult.h"
#include "DemoProfilePages.h"
#include "AvatarFixture.h"
#include "DemoDress.h"
#include "DemoFamily.h"
#include "DemoRoomGuests.h"
#include "DemoRoomNotices.h"
#include "DemoSession.h"
#include "DemoShop.h"
#include "data/RushShopMsg.h"
#include "DemoWorld.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/HonourTable.h"
#include "dialog/bag/ItemBagLists.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/info/AchieveTable.h"
#include "dialog/info/BadgeList.h"
#include "dialog/info/PlayerDetail.h"
#include "scene/DressLookups.h"
#include "store/ActPrizeCache.h"
#include "GameFolder.h"
#include "dialog/info/ZodiacSigns.h"

namespace {

using plat::CMsg;

class DemoSocialSession : public ::testing::Test {
protected:
    DemoSocialSession()
        : session(1, world, accounts, "pw", [] { return 5u; }, [this](const std::string& line) { lines.push_back(line); }) {
        CMsg login(1000);
        login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        session.Handle(login);
        CMsg enter(1004);
        enter << uint16_t{0} << uint16_t{0};
        session.Handle(enter);
    }
    std::vector<CMsg> Ask(CMsg msg) { return session.Handle(msg); }
    std::vector<uint16_t> Ids(std::vector<CMsg> answers) {
        std::vector<uint16_t> ids;
        for (const CMsg& answer : answers) ids.push_back(answer.GetID());
        return ids;
    }
    int32_t Result(CMsg answer, bool nameFirst) {
        std::string name;
        int32_t result = 99;
        if (nameFirst) answer >> name;
        answer >> result;
        return result;
    }
    std::vector<std::string> FriendNames() {
        std::vector<CMsg> answers = Ask(CMsg(2031));
        std::vector<std::string> names;
        if (answers.empty()) return names;
        CMsg& list = answers.front();
        int32_t result = 0, count = 0;
        list >> result >> count;
        for (int32_t i = 0; i < count; ++i) {
            std::string name;
            uint8_t a = 0, b = 0;
            int32_t key = 0;
            list >> name >> a >> b >> key;
            names.push_back(name);
        }
        return names;
    }

    bool Logged(const std::string& part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    CDemoWorld world{3};
    CDemoAccounts accounts;
    std::vector<std::string> lines;
    CDemoSession session;
};

TEST_F(DemoSocialSession, FriendsAndBlacklistFollowTheRequests) {
    ASSERT_EQ(session.GetPhase(), CDemoSession::Phase::InChannel);
    const size_t before = FriendNames().size();
    EXPECT_EQ(Result(Ask(CMsg(2033) << std::string("Newcomer")).at(0), true), 0);
    EXPECT_EQ(Result(Ask(CMsg(2033) << std::string("Newcomer")).at(0), true), 1);
    std::vector<std::string> names = FriendNames();
    ASSERT_EQ(names.size(), before + 1);
    EXPECT_EQ(names.back(), "Newcomer");
    // Blacklisting a friend takes the name off the friend list.
    EXPECT_EQ(Result(Ask(CMsg(2061) << std::string("Newcomer")).at(0), false), 0);
    EXPECT_EQ(FriendNames().size(), before);
    EXPECT_EQ(Result(Ask(CMsg(2063) << std::string("Newcomer")).at(0), true), 0);
    EXPECT_EQ(Result(Ask(CMsg(2063) << std::string("Newcomer")).at(0), true), 1);
    EXPECT_EQ(Result(Ask(CMsg(2035) << std::string("Nobody")).at(0), true), 1);
    // A name too long for a record is not answered.
    EXPECT_TRUE(Ask(CMsg(2033) << std::string(17, 'x')).empty());
}

// The hall's list comes in two parts; the first invitation is refused, the cohabitation is
// agreed to, and the two wings answer their task requests.
TEST_F(DemoSocialSession, TheHallListInPartsTheInvitationsAndTheWings) {
    std::vector<CMsg> parts = Ask(CMsg(2010));
    ASSERT_EQ(Ids(parts), (std::vector<uint16_t>{2011, 2011}));
    int32_t count = 0;
    uint8_t more = 9;
    parts[0] >> count >> more;
    EXPECT_EQ(more, 1);
    parts[1] >> count >> more;
    EXPECT_EQ(more, 0);

    EXPECT_TRUE(Ask(CMsg(2057) << std::string(17, 'x')).empty());  // too long: not even refused
    std::vector<CMsg> refusal = Ask(CMsg(2057) << world.players.back().name);
    ASSERT_EQ(Ids(refusal), std::vector<uint16_t>{2119});
    int32_t result = 0;
    refusal[0] >> result;
    EXPECT_EQ(result, -2);
    EXPECT_TRUE(Ask(CMsg(2057) << world.players.front().name).empty());
    EXPECT_EQ(Ids(Ask(CMsg(13000) << world.players.front().name << uint8_t{2})), std::vector<uint16_t>{13001});
    EXPECT_TRUE(Ask(CMsg(13000) << world.players.front().name << uint8_t{4}).empty());

    std::vector<CMsg> wings = Ask(CMsg(7031));
    ASSERT_EQ(Ids(wings), std::vector<uint16_t>{7032});
    uint32_t kinds = 0, first = 0, second = 0;
    wings[0] >> kinds >> first >> second;
    EXPECT_EQ(kinds, 2u);
    std::vector<CMsg> grow = Ask(CMsg(7021) << first);
    ASSERT_EQ(Ids(grow), std::vector<uint16_t>{7022});
    uint32_t base = 0, level = 0, growth = 0;
    grow[0] >> base >> level >> growth;
    EXPECT_EQ(base, 7288u);
    EXPECT_EQ(level, 1u);
    EXPECT_EQ(Ask(CMsg(7033) << first).at(0).GetPayloadSize(), 5u * 4u);
    EXPECT_EQ(Ask(CMsg(7029) << first).at(0).GetPayloadSize(), 3u * 4u);
    EXPECT_EQ(Result(Ask(CMsg(7025) << first << uint32_t{0}).at(0), false), 0);
    EXPECT_EQ(Result(Ask(CMsg(7025) << first << uint32_t{0}).at(0), false), 2);  // bought already
    EXPECT_EQ(Result(Ask(CMsg(7027) << first).at(0), false), 1);  // not grown enough
    EXPECT_TRUE(Ask(CMsg(7021) << uint32_t{5}).empty());          // no such wing
}

// Grown enough, the first wing is upgraded; the wing of its next level is then worn through the
// item request (7000) once, which is no bag page.
TEST_F(DemoSocialSession, AnUpgradedWingIsWornOnce) {
    constexpr uint32_t wing = 1;  // the kind-1 wing at level 1, growth 30
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Result(Ask(CMsg(7023) << wing << uint32_t{13}).at(0), false), 0);
    std::vector<CMsg> upgrade = Ask(CMsg(7027) << wing);
    ASSERT_EQ(Ids(upgrade), std::vector<uint16_t>{7028});
    int32_t result = -1;
    uint32_t base = 0;
    upgrade[0] >> result >> base;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(base, 7288u);
    EXPECT_TRUE(Ask(CMsg(7000) << uint32_t{7260}).empty());
    EXPECT_TRUE(Logged("wing 7260 worn"));
    lines.clear();
    EXPECT_TRUE(Ask(CMsg(7000) << uint32_t{7260}).empty());  // worn already: an unknown bag item
    EXPECT_TRUE(Logged("not in the bag"));
}

// The activity prize list: the whole list in two pieces to a client without it, nothing new to one
// that holds it; the joined pieces are a list of two activities with three prizes each.
TEST_F(DemoSocialSession, TheActivityPrizeListGoesOutInTwoPiecesUnlessTheClientHasIt) {
    std::vector<CMsg> pieces = Ask(CMsg(2088) << std::string());
    ASSERT_EQ(Ids(pieces), (std::vector<uint16_t>{2089, 2089}));
    GameFolder folder;
    CActPrizeCache cache;
    for (CMsg& piece : pieces) {
        piece.Clear();
        cache.OnPrizeChunk(piece);
    }
    EXPECT_FALSE(cache.IsReceiving());
    const CActPrizeData& data = cache.GetData();
    ASSERT_EQ(data.records.size(), 2u);
    for (const CActivityRecord& record : data.records) {
        ASSERT_EQ(record.prizes.size(), 3u) << record.name;
        EXPECT_EQ(record.prizes[0].values[1] - 100, record.prizes[0].values[4]);  // male and female dress
    }
    std::vector<CMsg> none = Ask(CMsg(2088) << data.header);
    ASSERT_EQ(Ids(none), std::vector<uint16_t>{2089});
    EXPECT_EQ(none[0].GetPayloadSize(), 4u);
    EXPECT_TRUE(Ask(CMsg(2088) << std::string(11, 'x')).empty());  // no stamp is that long
}

// With the housemates the player's list of friends names a player of the hall too.
TEST_F(DemoSocialSession, HousematesAddAFriendInTheHall) {
    const size_t before = FriendNames().size();
    session.EnableHousemates(true);
    session.EnableHousemates(true);  // once only
    const std::vector<std::string> names = FriendNames();
    ASSERT_EQ(names.size(), before + 1);
    bool inHall = false;
    for (const UserListEntry& player : world.players)
        if (player.name == names.back()) inHall = player.roomNumber == 255;
    EXPECT_TRUE(inHall);
}

TEST_F(DemoSocialSession, TheVisitorComesMovesAndGoesOnceTheListIsOut) {
    EXPECT_TRUE(session.Tick().empty());
    Ask(CMsg(2010));
    EXPECT_EQ(Ids(session.Tick()), (std::vector<uint16_t>{63402, 2026, 63406}));
    EXPECT_EQ(Ids(session.Tick()), std::vector<uint16_t>{2028});
    EXPECT_EQ(Ids(session.Tick()), std::vector<uint16_t>{2027});
}

TEST_F(DemoSocialSession, TheVisitorInvitesWhenAskedToAndLookupsAreAnswered) {
    session.EnableInvitations(true);
    Ask(CMsg(2010));
    EXPECT_EQ(Ids(session.Tick()), (std::vector<uint16_t>{63402, 2026, 63406, 13002}));
    std::vector<CMsg> moved = session.Tick();
    ASSERT_EQ(Ids(moved), (std::vector<uint16_t>{2028, 2058}));
    std::string inviter;
    uint8_t room = 0;
    moved[1] >> inviter >> room;
    EXPECT_EQ(inviter + ":" + std::to_string(room), "Visitor:3");
    EXPECT_EQ(Result(Ask(CMsg(14000) << std::string("Visitor")).at(0), false), 0);
    EXPECT_EQ(Result(Ask(CMsg(14000) << std::string("Ghost")).at(0), false), -1);
    // The player's own name and the room's guests are known too: their tags look them up.
    EXPECT_EQ(Result(Ask(CMsg(14000) << std::string("eve")).at(0), false), 0);
    EXPECT_EQ(Result(Ask(CMsg(14000) << CDemoRoomGuests::Names().at(1)).at(0), false), 0);
}

// The profile's requests: a known player's details in the form the client's reader takes (the own
// profile with its personal fields, another player's without), a stranger refused, and the bag
// terms and photo card answered.
TEST_F(DemoSocialSession, TheProfileRequestsAreAnsweredInTheFormTheClientReads) {
    struct Case {
        std::string name;
        int32_t result;
        const char* city;
    };
    for (const Case& c : {Case{"eve", 0, "上海"}, Case{CDemoRoomGuests::Names().at(1), 0, ""}, Case{"Ghost", 1, ""}}) {
        std::vector<CMsg> answers = Ask(CMsg(2037) << c.name);
        ASSERT_EQ(Ids(answers), std::vector<uint16_t>{2038}) << c.name;
        CMsg& detail = answers.front();
        int32_t result = -1;
        detail >> result;
        EXPECT_EQ(result, c.result) << c.name;
        if (result != 0) continue;
        CPlayerInfo record;
        PlayerDetailExtra extra;
        CPetInfo pets[16];
        ASSERT_TRUE(ReadPlayerDetailBody(detail, record, extra, pets, false, "eve", {})) << c.name;
        EXPECT_EQ(std::string(record.name), c.name);
        EXPECT_EQ(std::string(record.city), c.city) << c.name;
        EXPECT_EQ(detail.GetRemaining(), 0u) << c.name;
        // A body and clothes for the profile's avatar view.
        EXPECT_EQ(record.baseParts[2], 501) << c.name;
        EXPECT_GT(std::count_if(std::begin(record.wornItems), std::end(record.wornItems),
                                [](int32_t id) { return id != CPlayerInfo::EMPTY_ID; }), 0) << c.name;
    }
    EXPECT_EQ(Ids(Ask(CMsg(5023))), std::vector<uint16_t>{5024});
    EXPECT_EQ(Ids(Ask(CMsg(2169) << std::string("eve"))), std::vector<uint16_t>{2170});
}

// With the families on, the family room's players have profiles in that form too, with the
// genders the room lists; the room's couple links to the love house they share, whose information
// names the other resident, and a player without a house is told he has none. Without the families
// they are strangers and no house information is answered.
TEST_F(DemoSocialSession, TheFamilyRoomsPlayersHaveProfilesAndItsCoupleALoveHouse) {
    struct Case {
        const char* name;
        uint8_t gender;
        uint32_t house;
        const char* partner;
    };
    const Case cases[] = {{"舞王阿杰", 0, CDemoFamily::kRoomCoupleHouse, "星光小雅"},
                          {"星光小雅", 1, CDemoFamily::kRoomCoupleHouse, "舞王阿杰"},
                          {"彩虹过客", 1, 0, ""}};
    for (const bool family : {false, true}) {
        SCOPED_TRACE(family);
        session.EnableFamily(family);
        for (const Case& c : cases) {
            std::vector<CMsg> answers = Ask(CMsg(2037) << std::string(c.name));
            ASSERT_EQ(Ids(answers), std::vector<uint16_t>{2038}) << c.name;
            CMsg& detail = answers.front();
            EXPECT_EQ(Result(detail, false), family ? 0 : 1) << c.name;
            std::vector<CMsg> houses = Ask(CMsg(2080) << std::string(c.name));
            if (!family) {
                EXPECT_TRUE(houses.empty()) << c.name;
                continue;
            }
            int32_t result = -1;
            detail >> result;
            CPlayerInfo record;
            PlayerDetailExtra extra;
            CPetInfo pets[16];
            ASSERT_TRUE(ReadPlayerDetailBody(detail, record, extra, pets, false, "eve", {})) << c.name;
            EXPECT_EQ(record.gender, c.gender) << c.name;
            EXPECT_EQ(extra.loveHouseId, c.house) << c.name;
            ASSERT_EQ(Ids(houses), std::vector<uint16_t>{2081}) << c.name;
            CohabitHouseAck house;
            ASSERT_TRUE(ReadCohabitHouseAck(houses.front(), house)) << c.name;
            EXPECT_EQ(house.result, 0) << c.name;
            EXPECT_EQ(house.house.id, static_cast<int32_t>(c.house)) << c.name;
            EXPECT_EQ(std::string(house.house.textC), c.partner) << c.name;
        }
    }
}

// The profile pages' requests, answered for the own player and a hall player in the forms the
// client's readers take: achievements worn and taken off, the own honours equipped, the VIP
// notice, the emblem list, the merge, and the zodiac's stars, trials and summons.
TEST_F(DemoSocialSession, TheProfilePagesAreAnsweredInTheFormsTheClientReads) {
    Ask(CMsg(2010));
    const std::string other = world.players.at(0).name;
    std::vector<AchieveListed> listed;
    std::vector<CMsg> answers = Ask(CMsg(54120) << std::string("eve"));
    ASSERT_EQ(Ids(answers), std::vector<uint16_t>{54121});
    ASSERT_TRUE(ReadAchieveList(answers.front(), listed));
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().slot, 1);
    answers = Ask(CMsg(54120) << other);
    ASSERT_TRUE(ReadAchieveList(answers.at(0), listed));
    EXPECT_EQ(listed.size(), 2u);
    // Every listed id is a line of the demo's table.
    AchieveMap table;
    EXPECT_EQ(ParseAchieveText(CDemoProfilePages::EffortTable(), table), 13);
    for (const AchieveListed& a : listed) EXPECT_EQ(table.count(static_cast<int32_t>(a.id)), 1u) << a.id;
    // Equip into slot 2, a taken slot refused, take it off again.
    auto slotAnswer = [&](CMsg msg) {
        std::vector<CMsg> out = Ask(std::move(msg));
        uint32_t result = 99, id = 0;
        uint8_t slot = 0;
        if (!out.empty()) out.front() >> result >> id >> slot;
        return std::to_string(out.empty() ? 0 : out.front().GetID()) + ":" + std::to_string(result) + "," +
               std::to_string(id) + "," + std::to_string(slot);
    };
    EXPECT_EQ(slotAnswer(CMsg(54122) << uint32_t{1} << uint8_t{2}), "54123:0,1,2");
    EXPECT_EQ(slotAnswer(CMsg(54122) << uint32_t{20} << uint8_t{1}), "54123:1,20,1");
    EXPECT_EQ(slotAnswer(CMsg(54124) << uint8_t{2}), "54125:0,1,2");

    // The own honours, read by the player manager's reader; equipping one shows in the next list.
    CHonourTable honours;
    std::vector<std::string> lines;
    const std::string honourText = DemoHonourInfoTable();
    for (size_t at = 0, end = 0; (end = honourText.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(honourText.substr(at, end - at));
    honours.ParseHonourInfo(lines);
    answers = Ask(CMsg(14000) << std::string("eve"));
    ASSERT_EQ(Ids(answers), std::vector<uint16_t>{14001});
    honours.OnPlayerLookupAck(answers.front());
    uint32_t equipped = 0, all = 0;
    ASSERT_TRUE(honours.GetHonourListSizes("eve", equipped, all));
    EXPECT_EQ(all, 3u);
    EXPECT_EQ(equipped, 1u);
    uint8_t slots = 0;
    EXPECT_TRUE(honours.GetHonourSlotCount("eve", slots));
    EXPECT_EQ(slots, 6);
    EXPECT_EQ(Result(Ask(CMsg(14002) << uint32_t{200001} << uint8_t{1}).at(0), false), 0);
    EXPECT_EQ(Result(Ask(CMsg(14002) << uint32_t{200001} << uint8_t{1}).at(0), false), -2);
    honours.OnPlayerLookupAck(Ask(CMsg(14000) << std::string("eve")).at(0));
    ASSERT_TRUE(honours.GetHonourListSizes("eve", equipped, all));
    EXPECT_EQ(equipped, 2u);

    // The own player is the VIP; the emblems: eleven for the own player.
    EXPECT_EQ(Result(Ask(CMsg(17008) << std::string("eve")).at(0), false), 0);
    EXPECT_EQ(Result(Ask(CMsg(17008) << other).at(0), false), 1);
    std::vector<BadgeListEntry> emblems;
    answers = Ask(CMsg(7597) << std::string("eve"));
    ASSERT_TRUE(ReadBadgeList(answers.at(0), emblems));
    EXPECT_EQ(emblems.size(), size_t{CDemoProfilePages::kOwnEmblems});
    EXPECT_EQ(answers.at(0).GetRemaining(), 0u);
    EXPECT_EQ(Result(Ask(CMsg(3502) << uint8_t{0}).at(0), false), 0);
    EXPECT_EQ(Ids(Ask(CMsg(57009) << std::string())), std::vector<uint16_t>{57010});
    EXPECT_EQ(Ids(Ask(CMsg(12202) << uint8_t{3})), std::vector<uint16_t>{12203});

    // The zodiac: the second sign at its fifth star for the own player; lighting the sixth.
    auto progressOf = [&](const std::string& name, int sign) {
        CMsg zodiac = Ask(CMsg(56000) << name).at(0);
        int32_t result = -1;
        std::string read;
        uint8_t bytes[12] = {};
        zodiac >> result >> read;
        for (int group = 2; group >= 0; --group)
            for (int i = 0; i < 4; ++i) zodiac >> bytes[group * 4 + i];
        uint8_t passed = 0;
        for (int i = 0; i < 12; ++i) zodiac >> passed;
        uint8_t guardian = 0;
        uint32_t spirits = 0;
        zodiac >> guardian >> spirits;
        EXPECT_FALSE(zodiac.IsBad());
        EXPECT_EQ(zodiac.GetRemaining(), 0u);
        return static_cast<int>(bytes[sign]);
    };
    EXPECT_EQ(progressOf("eve", 1), 4);
    EXPECT_EQ(progressOf(other, 1), 6);
    EXPECT_EQ(progressOf("eve", 2), 255);
    EXPECT_EQ(Result(Ask(CMsg(56013) << uint8_t{1} << uint8_t{5}).at(0), false), 0);
    EXPECT_EQ(Result(Ask(CMsg(56013) << uint8_t{1} << uint8_t{9}).at(0), false), 1);
    EXPECT_EQ(progressOf("eve", 1), 5);
    ZodiacTrial trial;
    for (uint8_t sign : {uint8_t{0}, uint8_t{8}}) {
        answers = Ask(CMsg(56006) << sign);
        ASSERT_TRUE(ReadZodiacTrial(answers.at(0), trial)) << int{sign};
        EXPECT_EQ(trial.sign, sign);
    }
    EXPECT_EQ(ZodiacTrialProgress(trial), "已胜利1场PK、2场激战、3场宝石对战");
    EXPECT_EQ(Result(Ask(CMsg(56008) << uint8_t{0}).at(0), false), 0);
    EXPECT_EQ(Result(Ask(CMsg(56008) << uint8_t{1}).at(0), false), 2);
    EXPECT_EQ(Result(Ask(CMsg(56015) << uint8_t{0}).at(0), false), 0);
    EXPECT_EQ(Result(Ask(CMsg(56015) << uint32_t{13}).at(0), false), 1);
    // A request cut short is not answered.
    EXPECT_TRUE(Ask(CMsg(54122) << uint32_t{1}).empty());
}

// One channel player's profile wears the wings and the trail bangle, in the slots the client's
// dress table gives them; the others wear their clothes only.
TEST_F(DemoSocialSession, OneChannelPlayersProfileWearsTheEffectItems) {
    DemoDressScope dress;
    for (size_t k = 0; k < world.players.size(); ++k) {
        const UserListEntry& player = world.players[k];
        std::vector<CMsg> answers = Ask(CMsg(2037) << player.name);
        ASSERT_EQ(Ids(answers), std::vector<uint16_t>{2038});
        CMsg& detail = answers.front();
        int32_t result = -1;
        detail >> result;
        ASSERT_EQ(result, 0);
        CPlayerInfo record;
        PlayerDetailExtra extra;
        CPetInfo pets[16];
        ASSERT_TRUE(ReadPlayerDetailBody(detail, record, extra, pets, false, "eve", GetDressPartType)) << player.name;
        const bool chosen = k == CDemoWorld::EFFECT_ITEMS_PLAYER;
        const bool man = player.gender == 1;
        EXPECT_EQ(record.wornItems[8] == (man ? demo_dress::MAN_EFFECT_WINGS : demo_dress::WOMAN_EFFECT_WINGS), chosen)
            << player.name;
        EXPECT_EQ(record.wornItems[19] == (man ? demo_dress::MAN_TRAIL_BANGLE : demo_dress::WOMAN_TRAIL_BANGLE), chosen)
            << player.name;
        EXPECT_EQ(record.wornItems[2], (man ? demo_dress::MAN_CLOTHES_FIRST : demo_dress::WOMAN_CLOTHES_FIRST) + 1)
            << player.name;
    }
}

TEST_F(DemoSocialSession, AVisitorCanBeCharmedSixTimesADay) {
    Ask(CMsg(2010));
    session.Tick();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Result(Ask(CMsg(63407) << std::string("Visitor")).at(0), false), 0);
    EXPECT_EQ(Result(Ask(CMsg(63407) << std::string("Visitor")).at(0), false), -2);
    EXPECT_EQ(Result(Ask(CMsg(63407) << std::string("Ghost")).at(0), false), -1);
    EXPECT_EQ(Ids(Ask(CMsg(4502) << std::string("Visitor"))), (std::vector<uint16_t>{4503, 4507}));
    EXPECT_EQ(Ids(Ask(CMsg(4505) << uint8_t{0} << std::string("Pro") << uint32_t{1})),
              std::vector<uint16_t>{4506});
    EXPECT_EQ(Ids(Ask(CMsg(6510) << uint8_t{1} << uint8_t{3} << uint8_t{0})), std::vector<uint16_t>{6511});
}

// A guest on her seat takes the player's pair-motion invitation and starts it for the room; one
// who left is not found; after a snowball fight she invites the player back at the next link check
// and a yes starts it once.
// A bag record's first field is its slot: the wardrobe keeps the clothes (slot 0xFFFF), and the
// worn cards of the bag update carry the numbered slots the own record keeps them in.
TEST_F(DemoSocialSession, TheBagsRecordsLeadWithTheSlotBothReadersUse) {
    item_bag::Lists lists;
    bool more = true;
    for (int part = 0; part < 4 && more; ++part) {
        const uint32_t after = lists.wardrobeItems.empty() ? 0 : lists.wardrobeItems.back().itemId;
        std::vector<CMsg> wardrobe = Ask(CMsg(7000) << after);
        ASSERT_EQ(Ids(wardrobe), std::vector<uint16_t>{7001});
        ASSERT_TRUE(item_bag::ReadWardrobePart(wardrobe[0], lists, more));
    }
    EXPECT_FALSE(more);
    // The worn clothes lead the wardrobe; the trade-in window fills its nine rows, each named.
    ASSERT_EQ(lists.wardrobeItems.size(), 9u);
    for (size_t i = 0; i < world.demoClothes.size(); ++i)
        EXPECT_EQ(lists.wardrobeItems[i].itemId, static_cast<uint32_t>(world.demoClothes[i]));
    for (const CBagItem& cloth : lists.wardrobeItems) EXPECT_STRNE(cloth.name, "") << cloth.itemId;

    std::vector<CMsg> bag = Ask(CMsg(7017));
    ASSERT_EQ(Ids(bag), std::vector<uint16_t>{7018});
    CMsg& update = bag[0];
    uint32_t value = 0, count = 0;
    uint8_t unused = 0;
    update >> value >> unused >> count;
    std::vector<std::pair<uint16_t, uint32_t>> worn;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t slot = 0, amount = 0, word = 0;
        uint32_t id = 0;
        uint8_t byte = 0, inUse = 0;
        std::string text;
        update >> slot >> id >> amount >> byte >> text >> byte >> text >> word >> inUse;
        if (inUse == 1) worn.emplace_back(slot, id);
    }
    ASSERT_FALSE(update.IsBad());
    // The three cards in use, and the anti-kick card in use among the bag's items.
    const std::vector<std::pair<uint16_t, uint32_t>> cards = {{24, 101181}, {25, 101182}, {39, 101255}, {84, 100897}};
    EXPECT_EQ(worn, cards);
}

TEST(DemoRoomGuests, AGuestTakesPairInvitationsAndInvitesBackAfterASnowballFight) {
    CDemoRoomGuests guests;
    guests.OnRoomUp();
    const std::string her = CDemoRoomGuests::Names().at(0), him = CDemoRoomGuests::Names().at(1);
    auto invite = [&](uint8_t place, const std::string& name, uint32_t card) {
        CMsg msg(2128);
        msg << place << name << card << uint8_t{1};
        std::vector<CMsg> out;
        std::string problem;
        EXPECT_TRUE(guests.OnPairInvite(msg, "eve", out, problem)) << problem;
        return out;
    };
    auto startOf = [](CMsg start) {
        std::string leader, partner;
        uint32_t card = 0;
        uint8_t sub = 0;
        start >> leader >> partner >> card >> sub;
        return leader + "/" + partner + "/" + std::to_string(card) + "/" + std::to_string(sub);
    };
    std::vector<CMsg> out = invite(1, her, 101181);
    ASSERT_EQ(out.size(), 2u);
    int32_t result = 9;
    std::string name;
    uint8_t answer = 0;
    out[0] >> result >> name >> answer;
    EXPECT_EQ(out[0].GetID(), 2129);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(name, her);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(startOf(out[1]), "eve/" + her + "/101181/1");
    // The link check: no invitation back after a dance; the second guest leaves.
    for (const CMsg& told : guests.Tick()) EXPECT_NE(told.GetID(), 2131);
    out = invite(2, him, 101181);
    ASSERT_EQ(out.size(), 1u);
    out[0] >> result;
    EXPECT_EQ(result, -2);

    invite(1, her, 101255);
    std::vector<CMsg> told = guests.Tick();
    ASSERT_EQ(told.size(), 1u);
    std::string inviter;
    uint8_t place = 0;
    uint32_t card = 0;
    told[0] >> inviter >> place >> card;
    EXPECT_EQ(told[0].GetID(), 2131);
    EXPECT_EQ(inviter + "/" + std::to_string(place) + "/" + std::to_string(card), her + "/1/101255");
    auto reply = [&](uint8_t yes) {
        CMsg msg(2130);
        msg << yes << uint8_t{1} << uint32_t{101255} << uint8_t{1} << uint8_t{0};
        std::vector<CMsg> answers;
        std::string problem;
        EXPECT_TRUE(guests.OnPairReply(msg, "eve", answers, problem)) << problem;
        return answers;
    };
    out = reply(1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(startOf(out[0]), her + "/eve/101255/1");
    EXPECT_TRUE(reply(1).empty());
    // A cut request is reported, not answered.
    CMsg cut(2128);
    cut << uint8_t{1};
    std::string problem;
    out.clear();
    EXPECT_FALSE(guests.OnPairInvite(cut, "eve", out, problem));
    EXPECT_TRUE(out.empty());
}

// The item mall's entry requests get their answers in their real layouts, read to the end; a
// request with bytes where none belong is dropped.
TEST_F(DemoSocialSession, TheMallsEntryRequestsGetTheirAnswers) {
    struct Case {
        uint16_t request, answer;
        int32_t second;      // H coins, or the sale phase / voucher count as a byte
        bool byteSecond;
    } cases[] = {{5028, 5029, CDemoShop::kHCoins, false}, {63442, 63443, CDemoShop::kVouchers, true}};
    for (const Case& c : cases) {
        CMsg request(c.request);
        std::vector<CMsg> out = Ask(request);
        ASSERT_EQ(out.size(), 1u) << c.request;
        CMsg answer = out[0];
        answer.Clear();
        EXPECT_EQ(answer.GetID(), c.answer);
        int32_t result = -1, second = -1;
        answer >> result;
        if (c.byteSecond) {
            uint8_t value = 0;
            answer >> value;
            second = value;
        } else {
            answer >> second;
        }
        EXPECT_FALSE(answer.IsBad()) << c.request;
        EXPECT_EQ(answer.GetRemaining(), 0u) << c.request;
        EXPECT_EQ(result, 0) << c.request;
        EXPECT_EQ(second, c.second) << c.request;

        CMsg padded(c.request);
        padded << uint8_t{1};
        EXPECT_TRUE(Ask(padded).empty()) << c.request;
    }
    // The shopping-bag terms come too.
    CMsg bag(5023);
    std::vector<CMsg> terms = Ask(bag);
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms[0].GetID(), 5024);
}

// A flash sale runs: the clock answer and the products, read whole by the client's own reader.
TEST_F(DemoSocialSession, TheFlashSaleRunsWithItsProducts) {
    std::vector<CMsg> time = Ask(CMsg(59004));
    ASSERT_EQ(time.size(), 1u);
    time[0].Clear();
    rush::Time clock;
    ASSERT_EQ(rush::ReadTime(time[0], clock), rush::Read::Ok);
    EXPECT_EQ(time[0].GetRemaining(), 0u);
    EXPECT_EQ(clock.phase, 7);
    EXPECT_EQ(clock.seconds, 3725);
    EXPECT_EQ(clock.left, CDemoShop::kSaleLeft);
    std::vector<CMsg> goods = Ask(CMsg(59002));
    ASSERT_EQ(goods.size(), 1u);
    goods[0].Clear();
    rush::Goods sale;
    ASSERT_EQ(rush::ReadGoods(goods[0], sale), rush::Read::Ok);
    EXPECT_EQ(goods[0].GetRemaining(), 0u);
    EXPECT_EQ(sale.product, CDemoShop::kSaleGoods);
    EXPECT_EQ(sale.price, 800u);
    EXPECT_EQ(sale.nextProduct, CDemoShop::kNextSaleGoods);
    EXPECT_TRUE(Ask(CMsg(59002) << uint8_t{1}).empty());
}

// The mall's other demo answers: the worn outfit asked for after an item use, the couple
// application of each visit, and the bargain pet the player's data puts out.
TEST_F(DemoSocialSession, TheMallHearsTheOutfitACoupleApplicationAndTheBargainPet) {
    std::vector<CMsg> outfit = Ask(CMsg(5025));
    ASSERT_EQ(outfit.size(), 1u);
    CMsg worn = outfit[0];
    worn.Clear();
    EXPECT_EQ(worn.GetID(), 5026);
    int32_t count = -1;
    worn >> count;
    const std::vector<int32_t> expected = world.OwnPlayer("eve").worn;
    ASSERT_EQ(count, static_cast<int32_t>(expected.size()));
    for (int32_t id : expected) {
        int32_t got = 0;
        worn >> got;
        EXPECT_EQ(got, id);
    }
    EXPECT_FALSE(worn.IsBad());
    EXPECT_EQ(worn.GetRemaining(), 0u);
    EXPECT_TRUE(Ask(CMsg(5025) << uint8_t{1}).empty());

    // Off by default; on, every entry brings one application after the bag's terms.
    EXPECT_EQ(Ids(Ask(CMsg(5023))), (std::vector<uint16_t>{5024}));
    session.EnableMallCouple(true);
    for (int visit = 0; visit < 2; ++visit) {
        std::vector<CMsg> entry = Ask(CMsg(5023));
        ASSERT_EQ(Ids(entry), (std::vector<uint16_t>{5024, 6501})) << visit;
        CMsg apply = entry[1];
        apply.Clear();
        uint8_t relation = 9, ring = 0;
        int32_t code = 0;
        std::string applicant, vow;
        apply >> relation >> code >> applicant >> ring >> vow;
        EXPECT_FALSE(apply.IsBad());
        EXPECT_EQ(apply.GetRemaining(), 0u);
        EXPECT_EQ(relation, 0);
        EXPECT_EQ(code, 1);
        EXPECT_FALSE(applicant.empty());
        EXPECT_FALSE(vow.empty());
    }

    // The bargain pet is out in the player's own record, as the client reads it.
    session.EnableShopPet(true);
    std::vector<CMsg> info = Ask(CMsg(2000));
    ASSERT_FALSE(info.empty());
    std::unique_ptr<CPlayerMgr> made;
    if (!CPlayerMgr::Instance()) made = std::make_unique<CPlayerMgr>();
    CPlayerMgr::Instance()->OnMessage(info.back());
    const CPlayerInfo* own = CPlayerMgr::Instance()->GetOwnPlayer();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->currentPet, nullptr);
    EXPECT_EQ(own->currentPet->petValueA, 1000006);
}

}  // namespace
