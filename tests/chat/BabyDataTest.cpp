/*
 * Feeds CBabyData hand-built server messages, 11501 for the babies and 11513 for the items, and
 * checks the records, lists and counters they leave behind. One test sends them over a connection
 * and through the router; the others call OnMessage directly. The builders fill in only the fields
 * a test varies, and the rest come from the defaults of the shared writer structs. Fingerprint
 * turns the whole state into text, so the damage test can show that a cut message changed nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "HallMsgWriter.h"
#include "PartnerFixture.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/BabyData.h"
#include "platform/net/Msg.h"

using plat::CMsg;

namespace {

struct BabyFields {
    int32_t id;
    uint8_t carried;
    std::string name = "宝宝";
};

CMsg BabyInfo(int32_t result, const std::vector<BabyFields>& babies) {
    std::vector<BabyRecordFields> records;
    for (const BabyFields& b : babies) {
        BabyRecordFields r;
        r.id = b.id;
        r.carried = b.carried;
        r.name = b.name;
        records.push_back(r);
    }
    return BabyInfoMsg(result, records);
}

// With these defaults a bare {1109999} is a complete item, so the lists in the tests show just the
// ids and the counts that matter.
struct ItemFields {
    uint32_t id;
    uint16_t count = 1;
    std::string name = "物品";
};

CMsg BabyItems(const std::vector<ItemFields>& items) {
    std::vector<BabyItemFields> fields;
    for (const ItemFields& i : items) fields.push_back({i.id, i.count, i.name});
    return BabyItemsMsg(fields);
}

std::vector<uint32_t> Ids(const std::vector<CBagItem>& items) {
    std::vector<uint32_t> ids;
    for (const CBagItem& item : items) ids.push_back(item.itemId);
    return ids;
}

// Every value the two handlers write, as one text.
std::string Fingerprint(const CBabyData& data) {
    std::ostringstream out;
    // The int{} wrappers make small fields print as numbers, since a stream writes a uint8_t as a
    // raw character.
    for (const BabyRecord& b : data.babies)
        out << b.name << b.id << ' ' << b.modelItemId << int{b.level} << b.experience << int{b.charm}
            << int{b.stamina} << int{b.carried} << int{b.state} << int{b.firstParentValue}
            << int{b.secondParentValue} << ';';
    out << data.carriedIndex << '|' << data.itemCount1120001 << ' ' << data.itemCount1120002 << '|';
    // The bar after each list keeps the two apart, so an item that moved from one list to the
    // other would change the text.
    for (const auto* list : {&data.babyItems, &data.outfitItems}) {
        for (const CBagItem& i : *list)
            out << i.itemId << ',' << i.count << i.expiry << i.name << i.levelLimit << int{i.currency}
                << int{i.expired} << int{i.inUse} << ';';
        out << '|';
    }
    return out.str();
}

TEST(BabyData, StartsEmptyAndRegistersItself) {
    {
        // The inner scope ends the object's life before the last check, which expects the instance
        // pointer to be cleared on destruction.
        CBabyData data;
        EXPECT_EQ(CBabyData::Instance(), &data);
        // There are two records, so 2 is one past the last valid index. It is seen only before the
        // first info message; after one, "none carried" reads as 0.
        EXPECT_EQ(data.carriedIndex, 2);
        EXPECT_EQ(data.babies[1].id, -1);
        EXPECT_EQ(data.babies[0].partIdsB[12], INT_MAX);
        EXPECT_TRUE(data.babyItems.empty());
    }
    EXPECT_EQ(CBabyData::Instance(), nullptr);
}

// The server's answers reach the baby data through the router, and the state still sees them.
TEST(BabyData, InfoAndItemsArriveThroughTheRouter) {
    UiSession ui;
    CBabyData data;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());

    peer.Send(BabyInfo(0, {{41, 0, "小甲"}, {42, 1, "小乙"}}));
    // The ids sit on the range edges. 1109999 is dropped, 1110000 and 1119999 go to the outfits,
    // and 1120000 and 1125000 go to the baby items. 1120001 and 1120002 enter neither list: their
    // counts, 7 and 9, go to the two counters.
    peer.Send(BabyItems({{1109999}, {1110000, 2}, {1119999}, {1120000, 3}, {1120001, 7}, {1120002, 9}, {1125000}}));
    // 11513 is sent last, so once the state has recorded it, the 11501 before it has been
    // delivered too. The null check covers the time when no state exists.
    ASSERT_TRUE(ui.PumpUntil([&] {
        const RecordingState* state = ui.State();
        return state && std::count(state->messages.begin(), state->messages.end(), uint16_t{11513}) > 0;
    }));

    EXPECT_EQ(data.babies[0].id, 41);
    EXPECT_STREQ(data.babies[0].name, "小甲");
    EXPECT_EQ(data.babies[1].id, 42);
    // From here to the charm, the expected values are the writer's defaults. They differ from one
    // another, so two fields read in the wrong order would show up.
    EXPECT_EQ(data.babies[1].modelItemId, 1100001);
    EXPECT_EQ(data.babies[1].state, 2);
    EXPECT_EQ(data.babies[1].firstParentValue, 60);
    EXPECT_EQ(data.babies[1].secondParentValue, 70);
    EXPECT_EQ(data.babies[1].level, 5);
    EXPECT_EQ(data.babies[1].experience, 1234);
    EXPECT_EQ(data.babies[1].stamina, 95);
    EXPECT_EQ(data.babies[1].charm, 8);
    EXPECT_EQ(data.carriedIndex, 1);

    EXPECT_EQ(Ids(data.outfitItems), (std::vector<uint32_t>{1110000, 1119999}));
    EXPECT_EQ(Ids(data.babyItems), (std::vector<uint32_t>{1120000, 1125000}));
    EXPECT_EQ(data.itemCount1120001, 7);
    EXPECT_EQ(data.itemCount1120002, 9);
    const CBagItem& item = data.babyItems[0];
    EXPECT_EQ(item.count, 3);
    EXPECT_EQ(item.expired, 1);
    EXPECT_STREQ(item.expiry, "永久");
    EXPECT_EQ(item.currency, 4);
    EXPECT_STREQ(item.name, "物品");
    EXPECT_EQ(item.levelLimit, 12);
    EXPECT_EQ(item.inUse, 1);
}

TEST(BabyData, EachInfoStartsFromResetRecords) {
    CBabyData data;
    CMsg two = BabyInfo(0, {{41, 1}, {42, 0}});
    data.OnMessage(two);
    EXPECT_EQ(data.carriedIndex, 0);

    // One baby: the second record is reset. None carried: the index is 0, not 2.
    CMsg one = BabyInfo(0, {{43, 0}});
    data.OnMessage(one);
    EXPECT_EQ(data.babies[0].id, 43);
    EXPECT_EQ(data.babies[1].id, -1);
    EXPECT_EQ(data.babies[1].name[0], '\0');
    EXPECT_EQ(data.babies[1].level, 0);
    EXPECT_EQ(data.carriedIndex, 0);

    // More babies than records: the rest are read past and their carried flags ignored.
    CMsg three = BabyInfo(0, {{44, 0}, {45, 1}, {46, 1}});
    data.OnMessage(three);
    EXPECT_EQ(data.babies[0].id, 44);
    EXPECT_EQ(data.babies[1].id, 45);
    EXPECT_EQ(data.carriedIndex, 1);

    // The previous message left index 1 and two filled records, so ids of -1 and index 0 can only
    // come from the refusal itself resetting them.
    CMsg refused = BabyInfo(-1, {});
    data.OnMessage(refused);
    EXPECT_EQ(data.babies[0].id, -1);
    EXPECT_EQ(data.babies[1].id, -1);
    EXPECT_EQ(data.carriedIndex, 0);
}

TEST(BabyData, EachItemListReplacesTheLast) {
    CBabyData data;
    CMsg first = BabyItems({{1110001}, {1120001, 7}, {1120003}});
    data.OnMessage(first);
    // A name longer than its field is cut on a character boundary.
    CMsg second = BabyItems({{1120004, 1, std::string(49, 'a') + "名字"}});
    data.OnMessage(second);
    EXPECT_TRUE(data.outfitItems.empty());
    EXPECT_EQ(Ids(data.babyItems), (std::vector<uint32_t>{1120004}));
    EXPECT_EQ(std::string(data.babyItems[0].name), std::string(49, 'a'));
    // The first list set this counter to 7. The second does not mention the id, so the count must
    // return to 0 and not linger.
    EXPECT_EQ(data.itemCount1120001, 0);
    EXPECT_EQ(data.itemCount1120002, 0);
}

// A handler has to read a message to its end before it stores anything; writing records as they
// are read would leave a half-updated state here.
TEST(BabyData, DamagedMessagesChangeNothing) {
    CBabyData data;
    // The third baby has no record to go into, yet a cut inside it must still reject the whole
    // message. The item list has one entry for each destination: outfits, counter and baby items.
    const CMsg full[] = {BabyInfo(0, {{41, 1}, {42, 0}, {43, 1}}), BabyInfo(-1, {}),
                         BabyItems({{1110000}, {1120001, 7}, {1120000}})};
    for (const CMsg& msg : full) {
        // Baby 7 gives a known state that none of the messages under test would produce, so any
        // change is visible.
        CMsg warmUp = BabyInfo(0, {{7, 1}});
        data.OnMessage(warmUp);
        const std::string before = Fingerprint(data);
        // Runs from one missing byte up to an empty payload, so each possible cut is tried,
        // including those that fall inside a number or a string.
        for (size_t drop = 1; drop <= msg.GetPayloadSize(); ++drop) {
            CMsg cut = Truncated(msg, drop);
            data.OnMessage(cut);
            ASSERT_EQ(Fingerprint(data), before) << msg.GetID() << " without its last " << drop << " bytes";
        }
        CMsg whole = Truncated(msg, 0);
        data.OnMessage(whole);
        // Shows that the uncut message does change the state; without this, the equal fingerprints
        // above could come from a handler that ignores everything.
        EXPECT_NE(Fingerprint(data), before) << msg.GetID() << " whole";
    }

    // Counts far beyond the message are refused before anything is read.
    const std::string before = Fingerprint(data);
    CMsg items(11513);
    items << int32_t{0x7FFFFFFF};
    data.OnMessage(items);
    CMsg negative(11513);
    negative << int32_t{-1};
    data.OnMessage(negative);
    // Result 0 promises success and the count byte claims 255 babies, but no record follows.
    CMsg babies(11501);
    babies << int32_t{0} << uint8_t{255};
    data.OnMessage(babies);
    EXPECT_EQ(Fingerprint(data), before);
}

}  // namespace
