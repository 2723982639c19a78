/*
 * Feeds server list messages to a CChannelList and checks the groups, rows and region name it ends
 * up with. ListPart builds a message, Parse takes it in, and Ids flattens one group into a string,
 * so a single comparison covers order, ids, names and open state. Parts add up in one list across
 * Parse calls, so later expectations in a test depend on the parts before them. Damaged input is
 * held against the state that an earlier good part left. The last test needs a UI session because
 * the final part also closes the message box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyMsgWriter.h"
#include "PartnerFixture.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "chat/ChannelList.h"
#include "platform/net/Msg.h"

using plat::CMsg;

namespace {

struct Row {
    uint16_t group;
    uint16_t channel;
    std::string name;
    int32_t players = 10;
};

// A nonzero more announces further parts, zero makes this the last one. Fields a Row does not
// carry get fixed values, among them a capacity of 300.
CMsg ListPart(const std::vector<Row>& rows, uint8_t more, const std::string& region = "华东") {
    std::vector<ChannelRowFields> fields;
    for (const Row& r : rows) fields.push_back({r.group, r.channel, r.name, 300, r.players, 2, -1});
    return ServerListMsg(fields, more != 0, region);
}

// Each row prints as id, name, + for open or - for closed, and a blank: an open channel 4 named 五
// gives "4五+ ".
std::string Ids(const CChannelList& list, int group) {
    std::string out;
    for (int r = 0; r < list.GetChannelCount(group); ++r) {
        char name[20];
        list.GetChannelName(group, r, name, sizeof name);
        out += std::to_string(list.GetChannelId(group, r)) + name + (list.groups[group].rows[r].open ? "+" : "-") + " ";
    }
    return out;
}

TEST(ChannelList, StartsWithSixEmptyGroupsAndRegisters) {
    CChannelList list;
    EXPECT_EQ(CChannelList::Instance(), &list);
    ASSERT_EQ(list.GetGroupCount(), 6);
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(list.GetGroupId(g), g);
        EXPECT_EQ(list.GetChannelCount(g), 0);
    }
}

TEST(ChannelList, RowsSitAtTheirChannelIdBehindClosedPlaceholders) {
    CChannelList list;
    // Channel 4 arrives when the group has two rows, so positions 2 and 3 are filled with closed
    // copies of it. The second row with id 1 finds its position taken and goes to the end, at
    // position 5.
    CMsg part = ListPart({{2, 0, "一"}, {2, 1, "二"}, {2, 4, "五", 40}, {2, 1, "again"}}, 1);
    list.Parse(part);
    EXPECT_EQ(Ids(list, 2), "0一+ 1二+ 2五- 3五- 4五+ 1again+ ");
    EXPECT_EQ(list.groups[2].rows[3].players, 40);  // a placeholder carries the values of its row
    EXPECT_STREQ(list.regionName, "华东");
    EXPECT_TRUE(list.IsChannelOpen(2, 1));
    // Lookup by id returns the first match, so the later duplicate "again" stays hidden.
    EXPECT_STREQ(CChannelList::FindChannelRow(list.groups[2].rows, 1)->name, "二");
    EXPECT_FALSE(list.IsChannelOpen(2, 3));
    EXPECT_FALSE(list.IsChannelOpen(2, 9));
    EXPECT_FALSE(list.IsChannelOpen(8, 0));

    // Later parts append; a part without rows only replaces the region.
    CMsg next = ListPart({{3, 0, "三"}}, 1);
    list.Parse(next);
    CMsg last = ListPart({}, 0, "华南");
    list.Parse(last);
    EXPECT_EQ(Ids(list, 3), "0三+ ");
    EXPECT_STREQ(list.regionName, "华南");

    list.SetGroupName(2, "电信一区");
    list.ClearChannels();
    EXPECT_EQ(list.GetChannelCount(2), 0);
    char name[8];
    // Three two-byte characters and the terminator take 7 of the 8 bytes. Half of the fourth would
    // still fit, which is why the cut has to respect characters.
    list.GetGroupName(2, name, sizeof name);
    EXPECT_STREQ(name, "电信一");  // cut to the buffer on a character boundary
}

TEST(ChannelList, NewGroupsAboveSixAndFarChannelsAreDropped) {
    CChannelList list;
    // Group 6 directly follows the six known ones and is added, group 9 is not. Channel 60000 is
    // dropped instead of being padded with placeholders, and the row after it is still read.
    CMsg part = ListPart({{9, 0, "x"}, {6, 2, "六"}, {1, 60000, "far"}, {1, 0, "一"}}, 1);
    list.Parse(part);
    ASSERT_EQ(list.GetGroupCount(), 7);
    EXPECT_EQ(list.GetGroupId(6), 6);
    // A new group gets the same placeholders as a known one: position and id agree.
    EXPECT_EQ(Ids(list, 6), "0六- 1六- 2六+ ");
    EXPECT_TRUE(list.IsChannelOpen(6, 2));
    EXPECT_FALSE(list.IsChannelOpen(6, 0));
    EXPECT_EQ(Ids(list, 1), "0一+ ");
    EXPECT_EQ(list.FindGroup(9), nullptr);
}

TEST(ChannelList, OutsidePositionsReadNothing) {
    CChannelList list;
    char name[4] = "abc";
    list.GetChannelName(-1, 0, name, sizeof name);
    EXPECT_STREQ(name, "");
    list.GetGroupName(6, name, sizeof name);
    EXPECT_EQ(list.GetChannelCount(99), 0);
    // A bad position yields 0, which is also the id of the first group, so the result alone does
    // not tell them apart.
    EXPECT_EQ(list.GetGroupId(-3), 0);
    EXPECT_EQ(list.GetChannelId(0, 5), 0);
    list.SetGroupName(6, "x");
    EXPECT_EQ(list.GetGroupCount(), 6);
}

TEST(ChannelList, DamagedPartsChangeNothing) {
    CChannelList list;
    CMsg first = ListPart({{0, 0, "一"}}, 1);
    list.Parse(first);
    const CMsg whole = ListPart({{0, 1, "二"}, {2, 3, "三"}}, 0, "西北");
    // The list is shared by all cut lengths, so a row or region taken from any cut part would show
    // up here. Rows must not be applied before the whole part has been read.
    for (size_t drop = 1; drop <= whole.GetPayloadSize(); ++drop) {
        CMsg cut = Truncated(whole, drop);
        list.Parse(cut);
        ASSERT_EQ(Ids(list, 0) + Ids(list, 2) + list.regionName, "0一+ 华东") << drop;
    }
    CMsg huge(1003);
    huge << int32_t{0x7FFFFFFF} << uint8_t{0} << std::string("x");
    EXPECT_FALSE(list.Parse(huge));
    EXPECT_STREQ(list.regionName, "华东");
    // A row without capacity or with fewer than no players is a channel like any other (the load
    // bar guards its own division): the part is kept whole.
    struct LoadCase {
        int32_t capacity, players;
    };
    for (const LoadCase& c : {LoadCase{0, 0}, LoadCase{-5, 0}, LoadCase{300, -1}, LoadCase{1, 0},
                              LoadCase{300, 0x7FFFFFFF}}) {
        CChannelList fresh;
        const CMsg part = ServerListMsg({{4, 0, "好", 300, 1, 1, 0}, {4, 1, "坏", c.capacity, c.players, 1, 0}}, false, "西北");
        CMsg copy = part;
        EXPECT_TRUE(fresh.Parse(copy)) << c.capacity << " " << c.players;
        EXPECT_EQ(fresh.GetChannelCount(4), 2);
        EXPECT_TRUE(fresh.IsChannelOpen(4, 1));
        EXPECT_STREQ(fresh.regionName, "西北");
    }
}

TEST(ChannelList, OnlyTheLastPartClosesTheWaitingBox) {
    UiSession ui;
    CChannelList list;
    ui.Mgr().MessageBox(0, 1, 0, true);
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    CMsg first = ListPart({{0, 0, "一"}}, 1);
    list.Parse(first);
    EXPECT_NE(ui.Mgr().GetMessageBox(), nullptr);
    CMsg last = ListPart({}, 0);
    list.Parse(last);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
}

}  // namespace
