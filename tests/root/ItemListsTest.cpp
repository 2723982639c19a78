#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DlgResult.h"
#include "ItemDisplay.h"
#include "ItemExpiryMgr.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "data/PlayerMgr.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

namespace {

struct Rec {
    uint32_t id;
    std::string term;
    uint8_t e = 0;
    uint16_t b = 0;
};

void WriteRecords(CMsg& msg, const std::vector<Rec>& recs) {
    for (const Rec& r : recs)
        msg << uint16_t{1} << r.id << r.b << r.e << r.term << uint8_t{2} << std::string("t2") << uint16_t{3}
            << uint8_t{4};
}

CMsg Page(const std::vector<Rec>& recs, uint8_t reset, uint8_t more) {
    CMsg msg(7001);
    msg << static_cast<uint32_t>(recs.size()) << reset;
    WriteRecords(msg, recs);
    msg << more;
    return msg;
}

CMsg Update(const std::vector<Rec>& recs) {
    CMsg msg(7018);
    msg << uint32_t{9} << uint8_t{0} << static_cast<uint32_t>(recs.size());
    WriteRecords(msg, recs);
    return msg;
}

std::vector<uint32_t> Ids(const CItemExpiryMgr& items) {
    std::vector<uint32_t> ids;
    for (const ItemExpiryRecord& r : items.m_records) ids.push_back(r.itemId);
    return ids;
}

// Pages come through the router; a page with more to come asks for the next one after its last id.
TEST(ItemExpiryMgr, PagesThroughTheListWith7000) {
    CInstanceMgr instances;
    CStateMgr states;
    CItemExpiryMgr items;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Send(Page({{11, "永久"}, {12, "7天"}}, 1, 1));
    peer.Expect(7000).U32(12);
    // A term longer than its 20 bytes is cut (never inside a double-byte character), and the
    // page still asks for the next one.
    peer.Send(Page({{13, "x永久"}, {15, std::string(19, 'y') + "永久"}}, 0, 1));
    peer.Expect(7000).U32(15);
    peer.Send(Page({{16, "z"}}, 0, 0));
    peer.Send(Update({{14, "永久", 0, 5}}));
    states.Start();
    INetHandler& net = *instances.GetNetHandler();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(net, [&] { return items.m_records.size() == 6; }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Ids(items), (std::vector<uint32_t>{11, 12, 13, 15, 16, 14}));
    EXPECT_EQ(items.m_permanentIds, (std::vector<uint32_t>{11, 13}));  // the update adds none
    EXPECT_EQ(items.m_records[0].term, "永久");
    EXPECT_EQ(items.m_records[0].text2, "t2");
    EXPECT_EQ(items.m_records[3].term, std::string(19, 'y'));
    EXPECT_EQ(items.m_records[5].b, 5);
}

// Empty pages that keep asking for more get a bounded number of asks, each after the last item.
TEST(ItemExpiryMgr, EmptyPagesWithMoreAreAskedForAFewTimesOnly) {
    CInstanceMgr instances;
    CStateMgr states;
    CItemExpiryMgr items;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Send(Page({{11, "永久"}}, 1, 1));
    peer.Expect(7000).U32(11);
    for (int empty = 0; empty < CItemExpiryMgr::kMaxEmptyPages; ++empty) {
        peer.Send(Page({}, 0, 1));
        peer.Expect(7000).U32(11);
    }
    peer.Send(Page({}, 0, 1));  // one too many: no ask
    peer.Send(Page({{20, "z"}}, 0, 0));
    peer.Expect(2997);
    states.Start();
    INetHandler& net = *instances.GetNetHandler();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(net, [&] { return items.m_records.size() == 2; }));
    net.Send(CMsg(2997), 0);
    ASSERT_TRUE(PumpUntil(net, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

TEST(ItemExpiryMgr, ResetShortTermsAndDamagedPages) {
    CItemExpiryMgr items;  // no link: a page that asks for more sends nothing
    CMsg first = Page({{1, "永久"}, {2, "永"}}, 0, 1);
    EXPECT_EQ(items.OnMessage(first), 0);
    EXPECT_EQ(items.m_permanentIds, (std::vector<uint32_t>{1}));  // two bytes are too short
    CMsg empty = Page({}, 1, 0);
    items.OnMessage(empty);
    EXPECT_TRUE(items.m_records.empty());
    EXPECT_TRUE(items.m_permanentIds.empty());

    // Each damaged page is dropped whole with one log entry.
    CRuntimeLog log;
    const auto entries = [&] { return log.MainWriter() ? log.MainWriter()->m_nEventCount : -1; };
    const int before = entries();
    CMsg huge(7001);
    huge << uint32_t{0xFFFFFFFF} << uint8_t{1};  // a count far beyond the message
    items.OnMessage(huge);
    CMsg cut = Page({{4, "a"}}, 0, 0);
    CMsg shortened(7001);
    shortened.WriteData(cut.GetPayload(), cut.GetPayloadSize() - 3);
    items.OnMessage(shortened);
    CMsg noMore(7001);
    noMore.WriteData(cut.GetPayload(), cut.GetPayloadSize() - 1);  // the last record whole, "more" missing
    items.OnMessage(noMore);
    EXPECT_TRUE(items.m_records.empty());
    EXPECT_EQ(entries() - before, 3);

    CMsg other(7020);
    EXPECT_EQ(items.OnMessage(other), 2);
}

TEST(DlgResult, StartsUndecided) {
    CDlgResult result;
    EXPECT_EQ(CDlgResult::Instance(), &result);
    EXPECT_EQ(result.m_nResult, 0);
    EXPECT_EQ(result.m_byChoice1, 2);
    EXPECT_EQ(result.m_byChoice2, 2);
}

// An update writes its value into the player manager and the count and option flags into the
// own record; option items in use elsewhere (e non-zero) and other ids leave it alone.
TEST(ItemExpiryMgr, UpdateWritesTheOwnPlayerRecord) {
    CItemExpiryMgr items;
    CPlayerMgr players;
    CMsg early = Update({{100876, "1天", 0, 7}});
    items.OnMessage(early);  // no own player yet: only the manager's value
    EXPECT_EQ(players.itemUpdateValue, 9u);
    CPlayerInfo own;
    std::strcpy(own.name, "Me");
    players.AddPlayer(own, true, true);
    CMsg update = Update({{100876, "1天", 0, 7}, {100979, "", 0}, {100983, "", 0}, {100981, "", 1}, {100985, "", 0}});
    items.OnMessage(update);
    const CPlayerInfo& me = *players.GetOwnPlayer();
    EXPECT_EQ(me.itemCount100876, 7);
    EXPECT_EQ(me.optionItemFlags[0], 256);
    EXPECT_EQ(me.optionItemFlags[4], 16777216);
    EXPECT_EQ(me.optionItemFlags[2], 0);
    CMsg cut = Update({{100876, "", 0, 9}});
    CMsg shortUpdate(7018);
    shortUpdate.WriteData(cut.GetPayload(), cut.GetPayloadSize() - 1);
    CRuntimeLog log;
    const int before = log.MainWriter()->m_nEventCount;
    items.OnMessage(shortUpdate);
    EXPECT_EQ(me.itemCount100876, 7);
    EXPECT_EQ(log.MainWriter()->m_nEventCount - before, 1);
}

TEST(ItemDisplay, ListedShownItemsInSlot8GiveWayToTheOwnedOne) {
    struct Case {
        uint32_t shown;
        bool replaced;
    };
    const Case cases[] = {{18197, true}, {28197, false}, {910100, true}, {28932, true}, {28945, true},
                          {28946, true}, {28931, false}, {30579, true},  {30580, false}, {0, false}};
    for (const Case& c : cases) {
        CPlayerInfo player;
        player.baseParts[8] = 5;
        player.wornItems[8] = static_cast<int32_t>(c.shown);
        player.wornItems[7] = 18197;  // other slots are never touched
        ResetListedWornItem(player);
        EXPECT_EQ(player.wornItems[8], c.replaced ? 5 : static_cast<int32_t>(c.shown)) << c.shown;
        EXPECT_EQ(player.wornItems[7], 18197);
    }
}

TEST(ItemDisplay, EffectRepeats) {
    struct Case {
        uint32_t id;
        int count;
        uint32_t interval;
    };
    const Case cases[] = {{101314, 6, 400}, {102002, 8, 200}, {101317, 10, 200}, {102017, 10, 200},
                          {102022, 10, 200}, {102025, 10, 200}, {102023, 0, 0},    {102005, 0, 0}};
    for (const Case& c : cases) {
        uint32_t interval = 77;
        EXPECT_EQ(GetItemEffectRepeat(c.id, interval), c.count) << c.id;
        EXPECT_EQ(interval, c.interval) << c.id;
    }
}

}  // namespace
