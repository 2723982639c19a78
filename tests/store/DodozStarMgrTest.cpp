// The star-agency data manager: stars per owner with their three indexes and cursors, the
// wardrobe exchange after log-in as it comes through the player manager, the wardrobe replies,
// the tables' level-up checks and the rank lists.
#include "store/DodozStarMgr.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"

using plat::CMsg;

namespace {

std::unique_ptr<CStarInfo> MakeStar(uint32_t id, const char* name, int32_t state = 0, uint32_t level = 1,
                                    uint32_t experience = 0) {
    auto star = std::make_unique<CStarInfo>();
    star->starId = id;
    std::strncpy(star->name, name, sizeof(star->name) - 1);
    star->state = state;
    star->level = level;
    star->experience = experience;
    return star;
}

class DodozStarMgrTest : public ::testing::Test {
protected:
    DodozStarMgrTest() {
        std::strcpy(own.name, "小美");
        players.ownPlayer = &own;
    }
    ~DodozStarMgrTest() override { players.ownPlayer = nullptr; }

    CPlayerInfo own;
    CPlayerMgr players;
    CDodozStarMgr stars;
    const std::string me = "小美";
};

TEST_F(DodozStarMgrTest, AddStarReplacesTheStarOfTheSameNameInEveryIndex) {
    stars.AddStar(me, MakeStar(7, "阿星", 1));
    stars.AddStar(me, MakeStar(9, "阿星", 2));  // the same name: the first goes
    stars.AddStar(me, MakeStar(3, "贝贝", 2));
    EXPECT_EQ(stars.GetStarCount(me), 2);
    EXPECT_EQ(stars.CountStarsInState(me, 1), 0);  // its old state entry went with it
    EXPECT_EQ(stars.CountStarsInState(me, 2), 2);
    EXPECT_EQ(stars.GetStarById(me, 9)->state, 2);
    // The replaced star's id is still in the star index but finds nothing.
    EXPECT_EQ(stars.FindStarById(7), nullptr);
    EXPECT_EQ(stars.GetStarIndexById(7), -1);
    stars.SetStarStateById(7, 0);
    EXPECT_EQ(stars.CountStarsInState(me, 0), 0);
    // Name order is byte order of the GBK text.
    EXPECT_EQ(stars.GetStarIndexById(3), std::string("贝贝") < std::string("阿星") ? 0 : 1);
    stars.RemoveStarById(me, 3);
    EXPECT_EQ(stars.FindStarById(3), nullptr);
    EXPECT_EQ(stars.GetStarCount(me), 1);
}

TEST_F(DodozStarMgrTest, QueriesOfUnseenOwnersAndPastTheEndGiveNothing) {
    struct Case {
        const char* what;
        bool holds;
    };
    stars.AddStar(me, MakeStar(1, "甲"));
    CStarInfo* out = nullptr;
    const Case cases[] = {
        {"count of a stranger", stars.GetStarCount("路人") == 0},
        {"index past the end", stars.GetStar(me, 1) == nullptr},
        {"negative index", stars.GetStar(me, -1) == nullptr},
        {"stranger's star", stars.GetStar("路人", 0) == nullptr},
        {"state index past the end", stars.GetStarInState(me, 0, 1) == nullptr},
        {"cursor of a stranger", stars.GetCursorStar("路人") == nullptr},
        {"iteration of a stranger", !stars.NextStarOfState("路人", 0, out)},
        {"unknown id", stars.FindStarById(99) == nullptr && stars.GetStarIndexById(99) == -1},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds) << c.what;
    // None of the queries made a collection; GetCollection does.
    EXPECT_EQ(stars.GetStarCount("路人"), 0);
    stars.GetCollection("路人");
    stars.AddStar("路人", MakeStar(2, "乙"));
    EXPECT_EQ(stars.GetStarCount("路人"), 1);
    EXPECT_EQ(stars.FindStarById(2)->name, std::string("乙"));
    stars.ClearStars();
    EXPECT_EQ(stars.FindStarById(1), nullptr);
    EXPECT_EQ(stars.GetStarCount(me), 0);
}

TEST_F(DodozStarMgrTest, CursorsStopAtTheEndsOfTheirState) {
    stars.AddStar(me, MakeStar(1, "a", 2));
    stars.AddStar(me, MakeStar(2, "b", 0));
    stars.AddStar(me, MakeStar(3, "c", 2));
    CStarInfo* star = nullptr;

    // An empty state: false at once, and the next call starts again.
    EXPECT_FALSE(stars.NextStarOfState(me, 3, star));
    EXPECT_FALSE(stars.NextStarOfState(me, 3, star));

    std::string walked;
    while (stars.NextStarOfState(me, 2, star)) walked += star->name;
    while (stars.NextStarOfState(me, 2, star)) walked += star->name;  // reset after the last
    EXPECT_EQ(walked, "acac");

    EXPECT_EQ(stars.GetCursorStar(me), nullptr);
    EXPECT_EQ(stars.PrevStarInState(me), nullptr);  // no cursor yet
    ASSERT_EQ(stars.GetStarInState(me, 2, 0)->starId, 1u);
    EXPECT_EQ(stars.PrevStarInState(me), nullptr);  // at the first: the cursor stays
    EXPECT_EQ(stars.GetCursorStar(me)->starId, 1u);
    EXPECT_EQ(stars.NextStarInState(me)->starId, 3u);
    EXPECT_EQ(stars.NextStarInState(me), nullptr);  // at the last
    EXPECT_EQ(stars.GetCursorStar(me)->starId, 3u);
    stars.SetStarState(me, "c", 0);  // moves in the state index, the cursor follows the star
    EXPECT_EQ(stars.CountStarsInState(me, 0), 2);
    EXPECT_EQ(stars.PrevStarInState(me)->starId, 2u);
    stars.RemoveStar(me, "b");
    EXPECT_EQ(stars.GetCursorStar(me), nullptr);
}

TEST_F(DodozStarMgrTest, WardrobeQueriesByKindAndWornFlag) {
    stars.AddStar(me, MakeStar(1, "甲"));
    CStarInfo& star = *stars.GetStar(me, 0);
    stars.PutStarItem(star, CStarItem{1, 500, 1, 10});
    stars.PutStarItem(star, CStarItem{101, 501, 0, 10});
    stars.PutStarItem(star, CStarItem{2, 502, 1, 10});
    stars.PutStarItem(star, CStarItem{2, 502, 0, 5});  // the same item: updated
    ASSERT_EQ(star.wardrobe.size(), 3u);

    struct Case {
        int32_t kind, worn;
        std::vector<uint32_t> ids;
    };
    for (const Case& c : {Case{255, 1, {500}}, Case{255, 0, {501, 502}}, Case{1, 0, {501}}, Case{3, 0, {}}}) {
        std::vector<CStarItem> items{CStarItem{}};  // cleared first
        EXPECT_EQ(stars.GetStarItemsWorn(0, c.kind, c.worn, items), !c.ids.empty());
        std::vector<uint32_t> ids;
        for (const CStarItem& item : items) ids.push_back(item.itemId);
        EXPECT_EQ(ids, c.ids) << c.kind << "/" << c.worn;
    }
    std::vector<CStarItem> all;
    EXPECT_TRUE(stars.GetStarItems(0, 255, all));
    EXPECT_EQ(all.size(), 3u);
    std::vector<CStarItem> exact;
    EXPECT_FALSE(stars.GetStarItems(0, 3, exact));  // exact kind, none
    EXPECT_FALSE(stars.GetStarItems(1, 255, exact));  // no such star
}

TEST_F(DodozStarMgrTest, TablesLevelUpAndRankLists) {
    for (int32_t level = 1; level <= 5; ++level) stars.SetStarLevelExp(level, level * 100);
    stars.SetStarLevelExp(101, 1);
    stars.AddStar(me, MakeStar(1, "a", 0, 100, 999999));  // top level
    stars.AddStar(me, MakeStar(2, "b", 0, 2, 299));
    stars.AddStar(me, MakeStar(3, "c", 0, 4, 500));
    stars.AddStar(me, MakeStar(4, "d", 0, 5, 900000));  // level 6 is not in the table
    struct Case {
        int32_t index;
        bool canLevelUp;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, false}, Case{4, false}})
        EXPECT_EQ(stars.CanStarLevelUp(c.index), c.canLevelUp) << c.index;
    EXPECT_TRUE(stars.CanAnyStarLevelUp());
    uint32_t experience = 0;
    int32_t needed = 0;
    EXPECT_TRUE(stars.GetStarNextLevel(1, experience, needed));
    EXPECT_EQ(needed, 300);
    EXPECT_FALSE(stars.GetStarNextLevel(3, experience, needed));  // level + 1 = the entry count (6)

    stars.AddLevelRow(CAgencyLevelRow{1, 10, {3, 4, 5}});
    int32_t exp = 0, v3 = 0, v4 = 0, v5 = 0;
    EXPECT_FALSE(stars.GetLevelRow(0, exp, v3, v4, v5));
    EXPECT_FALSE(stars.GetLevelRow(2, exp, v3, v4, v5));
    EXPECT_TRUE(stars.GetLevelRow(1, exp, v3, v4, v5));
    EXPECT_EQ(exp + v3 + v4 + v5, 22);
    EXPECT_EQ(stars.GetLevelExp(2), 0);

    struct Pages {
        int32_t total, pages;
    };
    for (const Pages& p : {Pages{0, 0}, Pages{10, 1}, Pages{11, 2}, Pages{-5, 0}}) {
        stars.SetRankTotal(CDodozStarMgr::RANK_LEVEL, p.total);
        EXPECT_EQ(stars.GetRankPageCount(CDodozStarMgr::RANK_LEVEL), p.pages) << p.total;
    }
    stars.SetRankTotal(CDodozStarMgr::RANK_SALES, 50);
    struct Own {
        const char* position;
        bool unlisted;
    };
    for (const Own& o : {Own{"51", true}, Own{"50", false}}) {
        stars.SetOwnRankRow(CDodozStarMgr::RANK_SALES, 0, o.position, me, "100");
        EXPECT_EQ(stars.IsOwnRankUnlisted(CDodozStarMgr::RANK_SALES), o.unlisted) << o.position;
    }
    EXPECT_FALSE(stars.IsOwnRankUnlisted(3));
    EXPECT_FALSE(stars.AddRankRow(CDodozStarMgr::RANK_SALES, 1, 0, "", "5"));  // sales: a name is needed
    EXPECT_TRUE(stars.AddRankRow(CDodozStarMgr::RANK_LEVEL, 1, 0, "", "5"));
    EXPECT_FALSE(stars.AddRankRow(CDodozStarMgr::RANK_LEVEL, 1, -1, "x", "5"));
    CAgencyRankRow row;
    EXPECT_FALSE(stars.GetRankRow(CDodozStarMgr::RANK_SALES, 0, row));
    ASSERT_TRUE(stars.GetRankRow(CDodozStarMgr::RANK_LEVEL, 0, row));
    EXPECT_EQ(row.position, "1");
    EXPECT_FALSE(stars.GetRankRow(CDodozStarMgr::RANK_LEVEL, 1, row));

    CPlayerInfo friendA;
    stars.AddFriendAgency(&friendA);
    stars.AddFriendAgency(&friendA);
    EXPECT_EQ(stars.GetFriendAgencyCount(), 1);

    EXPECT_TRUE(stars.ParseAvatarDemo("1.5    -2  3e1  0.25"));
    EXPECT_FLOAT_EQ(stars.GetAvatarDemo()[2], 30.0f);
    EXPECT_FALSE(stars.ParseAvatarDemo("1 2 3"));
    EXPECT_FLOAT_EQ(stars.GetAvatarDemo()[0], 1.5f);
}

// The log-in exchange as the running client has it: the player manager hands 63004 and 63006 over.
class DodozStarWireTest : public DodozStarMgrTest {
protected:
    DodozStarWireTest() {
        players.SetAgencyData(&stars);
        EXPECT_TRUE(ui.Connect(peer));
        EXPECT_TRUE(ui.StartState());
    }
    ~DodozStarWireTest() override { players.SetAgencyData(nullptr); }

    static CMsg StarList(std::initializer_list<std::pair<uint32_t, const char*>> list, uint32_t gender = 1) {
        CMsg msg(63004);
        msg << uint32_t{0} << static_cast<uint32_t>(list.size());
        for (const auto& [id, name] : list) {
            msg << id << std::string(name);
            for (int i = 0; i < 6; ++i) msg << std::bit_cast<uint32_t>(1.5f);
            msg << gender << uint32_t{3} << uint32_t{40} << int32_t{0};
        }
        return msg;
    }
    struct Row {
        const char* star;
        uint32_t kind, item, worn;
        int32_t remaining;
    };
    static CMsg Wardrobe(std::initializer_list<Row> rows) {
        CMsg msg(63006);
        msg << uint32_t{0};
        for (uint32_t id : {11u, 12u, 13u, 15u}) msg << id;  // male set
        for (uint32_t id : {21u, 22u, 23u, 25u}) msg << id;  // female set
        msg << static_cast<uint32_t>(rows.size());
        for (const Row& r : rows) msg << std::string(r.star) << r.kind << r.item << r.worn << r.remaining;
        return msg;
    }
    size_t Seen(uint16_t id) const {
        size_t n = 0;
        for (uint16_t seen : ui.State()->messages) n += seen == id;
        return n;
    }

    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust{peer};
};

TEST_F(DodozStarWireTest, StarListAndWardrobeAfterLogIn) {
    peer.Send(StarList({{5, "甲"}, {6, "乙"}}));
    peer.Expect(63005);
    // Rows: worn coat, a row for a star not held, an expired item (taken off at once), kind 105.
    peer.Send(Wardrobe({{"甲", 2, 700, 1, 30}, {"无名", 1, 701, 1, 30}, {"乙", 3, 702, 1, 0}, {"乙", 105, 703, 0, 9}}));
    peer.Expect(63015).Text("乙").U32(702).U32(3);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done() && Seen(63006) == 1; }));
    ASSERT_TRUE(peer.WaitDone());

    ASSERT_EQ(stars.GetStarCount(me), 2);
    const CStarInfo* first = stars.GetStarByName(me, "甲");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->attributes[2], 1.5f);
    EXPECT_EQ(first->bodyHeight, 110u);
    EXPECT_EQ(first->dress[1], 11u);
    EXPECT_EQ(first->dress[2], 700u);  // the worn row over the default set
    EXPECT_EQ(first->experience, 40u);
    const CStarInfo* second = stars.GetStarByName(me, "乙");
    EXPECT_EQ(second->wardrobe.size(), 2u);  // the expired row is kept
    EXPECT_EQ(second->dress[3], 702u);
    EXPECT_EQ(stars.GetDefaultDressItem(0, 3), 25u);
    EXPECT_EQ(stars.GetDefaultDressItem(1, 0), 11u);

    // A damaged star list is dropped whole: the one whole star before the cut is not stored.
    CMsg cut = StarList({{8, "丙"}, {9, "丁"}});
    CMsg shortList(63004);
    shortList.WriteData(cut.GetPayload(), cut.GetPayloadSize() - 3);
    peer.Send(shortList);
    // A refused list neither: and after neither is the wardrobe asked for (the probe comes next).
    peer.Send(CMsg(63004) << uint32_t{1});
    ASSERT_TRUE(ui.PumpUntil([&] { return Seen(63004) == 3; }));
    EXPECT_EQ(stars.FindStarById(8), nullptr);
    peer.Expect(2999);
    SendToServer(CMsg(2999), 1);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

// An attribute the production's cost could not take as an unsigned integer (not a number,
// negative, 2^32 or more) drops that star with one log entry; the others of the list are kept.
TEST_F(DodozStarWireTest, AStarWithAnAttributeOutOfRangeIsDropped) {
    CRuntimeLog log;
    const int logged = log.MainWriter() ? log.MainWriter()->m_nEventCount : -1;
    CMsg list(63004);
    const float attributes[] = {1.5f, std::numeric_limits<float>::quiet_NaN(), -0.5f, 4294967296.0f, 4294967040.0f};
    list << uint32_t{0} << static_cast<uint32_t>(std::size(attributes));
    for (size_t i = 0; i < std::size(attributes); ++i) {
        list << static_cast<uint32_t>(20 + i) << "星" + std::to_string(i);
        for (int k = 0; k < 3; ++k) list << std::bit_cast<uint32_t>(k == 1 ? attributes[i] : 2.0f);
        for (int k = 0; k < 3; ++k) list << std::bit_cast<uint32_t>(1.0f);
        list << uint32_t{1} << uint32_t{3} << uint32_t{40} << int32_t{0};
    }
    peer.Send(list);
    peer.Expect(63005);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done() && Seen(63004) == 1; }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_NE(stars.FindStarById(20), nullptr);
    EXPECT_NE(stars.FindStarById(24), nullptr);  // the largest float below 2^32
    for (uint32_t dropped : {21u, 22u, 23u}) EXPECT_EQ(stars.FindStarById(dropped), nullptr) << dropped;
    ASSERT_NE(log.MainWriter(), nullptr);
    EXPECT_EQ(log.MainWriter()->m_nEventCount - logged, 3);
}

TEST_F(DodozStarWireTest, WardrobeRequestsAndTheirReplies) {
    stars.AddStar(me, MakeStar(1, "甲"));
    CStarInfo& star = *stars.GetStar(me, 0);
    stars.PutStarItem(star, CStarItem{2, 600, 1, 10});
    stars.PutStarItem(star, CStarItem{102, 601, 0, 10});
    stars.SetCurrentStarIndex(0);

    // Item id 0: a box, nothing sent (the next message the peer sees is the wear request).
    stars.SendBuyItemRequest(0, "甲");
    EXPECT_EQ(ui.TakeBoxText(), "请去商城获得商品信息");
    stars.SendWearRequest("甲", 601, 102);
    peer.Expect(63013).Text("甲").U32(601).U32(102);
    peer.Send(CMsg(63014) << uint32_t{0});
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(ui.PumpUntil([&] { return Seen(63014) == 1; }));
    // The state sees it; the record dialog's handler is the manager's.
    CMsg wear(63014);
    wear << uint32_t{0};
    wear.Clear();
    EXPECT_TRUE(stars.OnMessage(wear));
    EXPECT_EQ(star.wardrobe[0].worn, 0);  // the same slot class (2) is taken off
    EXPECT_EQ(star.wardrobe[1].worn, 1);

    CMsg renew(63014);
    renew << uint32_t{2};
    renew.Clear();
    stars.OnMessage(renew);
    EXPECT_EQ(ui.TakeBoxText(), "请续费");

    struct Buy {
        uint32_t result;
        const char* box;
    };
    const auto answer = [&](uint32_t result, const char* name) {
        CMsg ack(63020);
        ack << result;
        if (result == 0) ack << std::string(name) << uint32_t{2} << uint32_t{99999} << uint32_t{0} << int32_t{30};
        ack.Clear();
        return stars.OnMessage(ack);
    };
    for (const Buy& b : {Buy{1, "该人物未找到"}, Buy{2, "账号余额不足"}, Buy{0, "该物品ID错误,请去商城购买"}}) {
        SCOPED_TRACE(b.result);
        peer.Expect(63019).Text("甲").U32(7);
        ASSERT_TRUE(stars.SendBuyItemRequest(7, "甲"));
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        // Out: a second purchase sends nothing (the next request the peer sees is the next case's).
        EXPECT_FALSE(stars.SendBuyItemRequest(8, "甲"));
        EXPECT_TRUE(stars.IsPurchasePending());
        EXPECT_TRUE(answer(b.result, "甲"));
        EXPECT_EQ(ui.TakeBoxText(), b.box);
        EXPECT_FALSE(stars.IsPurchasePending());
    }
    EXPECT_EQ(star.wardrobe.size(), 2u);  // the unknown item was not stored
    // A late or repeated answer shows nothing; one for a star other than the one bought for
    // stores nothing.
    EXPECT_TRUE(answer(2, "甲"));
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");
    stars.AddStar(me, MakeStar(2, "乙"));
    peer.Expect(63019).Text("甲").U32(7);
    ASSERT_TRUE(stars.SendBuyItemRequest(7, "甲"));
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(answer(0, "乙"));
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");
    EXPECT_TRUE(stars.GetStarByName(me, "乙")->wardrobe.empty());
    EXPECT_TRUE(peer.WaitDone());
}

}  // namespace
