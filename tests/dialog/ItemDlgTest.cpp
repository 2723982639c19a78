/*
 * Checks the item bag from its tables and message readers up to the open dialog. Helpers build the
 * server's bag and wardrobe messages field by field. The table and list tests hand them straight
 * to the item_bag functions, while the dialog tests deliver them to an open CItemDlg and read the
 * controls. The fixture sets up the own player and the scripted connection before the dialog
 * opens, and each dialog test works on the bag it last delivered. Bag cells and in-use cells both
 * come eight to a page, which is where most of the expected page numbers come from.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/ItemCatalog.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/bag/ItemBagLists.h"
#include "dialog/bag/ItemDlg.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

// One item as the server sends it. The count is signed because -1 stands for an item that is not
// counted, and a wardrobe item has slot 0xFFFF.
struct BagRecord {
    uint16_t slot;
    uint32_t id;
    int16_t count = 1;
    uint8_t inUse = 0;
    uint8_t currency = 0;
    const char* name = "道具";
};

// The order and width of the fields are the message format, shared by bag and wardrobe, so a
// change here must match both readers. The count travels as 16 unsigned bits, -1 as 65535. The
// fixed text and the 5 are what the detail panel later shows as expiry time and required level.
void BagWrite(plat::CMsg& msg, const BagRecord& r) {
    msg << r.slot << r.id << static_cast<uint16_t>(r.count) << uint8_t{0} << std::string("永久") << r.currency
        << std::string(r.name) << uint16_t{5} << r.inUse;
}

// The certificate comes first and ends up in the player manager's itemUpdateValue. The record
// count is taken from the vector, so a message whose count is wrong has to be written by hand.
plat::CMsg BagList(const std::vector<BagRecord>& records, uint32_t certificate = 0) {
    plat::CMsg msg(CItemDlg::MSG_ITEM_BAG_NTF);
    msg << certificate << uint8_t{0} << static_cast<uint32_t>(records.size());
    for (const BagRecord& r : records) BagWrite(msg, r);
    // Called after the last write and before any reading. The records are still read afterwards,
    // so this does not drop the contents.
    msg.Clear();
    return msg;
}

// Here the count comes before the flag byte, unlike in a bag list. A `first` of 1 starts the
// wardrobe again and 0 appends to it; `more`, behind the records, tells whether another part
// follows.
plat::CMsg WardrobePart(uint8_t first, const std::vector<BagRecord>& records, uint8_t more) {
    plat::CMsg msg(CItemDlg::MSG_WARDROBE_LIST_ACK);
    msg << static_cast<uint32_t>(records.size()) << first;
    for (const BagRecord& r : records) BagWrite(msg, r);
    msg << more;
    msg.Clear();
    return msg;
}

// Plain items 100100 and up, one bag slot each from `firstSlot`.
std::vector<BagRecord> BagPlain(int n, uint16_t firstSlot = 0) {
    std::vector<BagRecord> records;
    for (int i = 0; i < n; ++i)
        records.push_back({static_cast<uint16_t>(firstSlot + i), static_cast<uint32_t>(100100 + i)});
    return records;
}

// Cell names are numbered from 1, and eight is the size of a page in both the bag grid and the
// in-use panel.
int EnabledCells(const char* prefix) {
    int n = 0;
    for (int c = 1; c <= 8; ++c) n += Enabled(prefix + std::to_string(c)) ? 1 : 0;
    return n;
}

class ItemDlgTest : public ::testing::Test {
protected:
    ItemDlgTest() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        // Sixteen slots make two bag pages, which the paging tests count on.
        own.itemCapacity = 16;
        own.gCoins = 1000;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The body runs before the members are destroyed, so the dialog goes while the session, the
    // peer and the players still exist. Deleting null is fine for a test that never opened one.
    ~ItemDlgTest() override { delete dialog; }

    CPlayerInfo& Own() { return *players.GetOwnPlayer(); }
    // Meant to be called once per test, since the fixture holds and deletes a single dialog.
    // Requests that a test wants to check must be expected on the peer beforehand.
    CItemDlg* Open() {
        dialog = new CItemDlg();
        RunUntilOpened(*dialog, ui);
        return dialog;
    }
    // Takes a copy, so that a temporary such as BagList(...) becomes a named object for OnMessage
    // to read from.
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    // A result of 0 is success and another value a refusal.
    void UserInfoAck(uint32_t result) {
        plat::CMsg msg(CItemDlg::MSG_USER_INFO_ACK);
        msg << result;
        msg.Clear();
        Deliver(msg);
    }
    // Answers the sale of the item in `slot`; only a result of 0 confirms it.
    void Sold(uint16_t slot, uint32_t result) {
        plat::CMsg msg(CItemDlg::MSG_ITEM_SELL_ACK);
        msg << slot << result;
        msg.Clear();
        Deliver(msg);
    }

    CPlayerMgr players;
    CItemCatalog catalog;
    ScriptedPeer peer;
    // Built from the peer, so it has to be declared after it.
    TrustedCa trust{peer};
    UiSession ui;
    CItemDlg* dialog = nullptr;
};

TEST(ItemBagTables, CategoriesRangesPagesAndKinds) {
    CItemCatalog catalog;
    struct Category {
        uint32_t id;
        int32_t category;
    };
    // Ids close together can belong to different categories, such as 100895 and 100986, so the
    // category is not a matter of round ranges alone. Ids outside the known ones give 0.
    for (const Category& c : {Category{99999, 0}, Category{1000001, 0}, Category{100002, 22000}, Category{100727, 22000},
                              Category{100895, 25000}, Category{100986, 24000}, Category{150000, 21000},
                              Category{250000, 24000}, Category{300000, 0}, Category{1000000, 0}})
        EXPECT_EQ(item_bag::CategoryOf(c.id), c.category) << c.id;
    // Between 600000 and 699999 only the two ends belong to the bag, as the refused neighbours
    // 600001 and 699998 show. A second range runs from 1120000 to 1129999.
    for (uint32_t in : {100000u, 600000u, 699999u, 999999u, 1120000u, 1129999u})
        EXPECT_TRUE(item_bag::InBagRange(in)) << in;
    for (uint32_t out : {99999u, 600001u, 699998u, 1000000u, 1119999u, 1130000u})
        EXPECT_FALSE(item_bag::InBagRange(out)) << out;
    // Capacity is divided by 8 and rounded up, with at least one page: 16 slots need 2 pages, 17
    // need 3.
    for (const auto& [capacity, pages] : {std::pair{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}})
        EXPECT_EQ(item_bag::BagPageCount(capacity), pages) << capacity;

    std::unordered_map<uint32_t, int32_t> kinds;
    item_bag::FillKindIndex(kinds);
    // Adding or removing an id in the kind table changes this number too.
    EXPECT_EQ(kinds.size(), 118u);
    for (const auto& [id, kind] : {std::pair{100140u, 0}, {100041u, 3}, {100947u, 9}, {202008u, 12}, {100956u, 17},
                                   {100943u, 18}, {100998u, 20}, {101029u, 22}})
        EXPECT_EQ(kinds.at(id), kind) << id;
    EXPECT_EQ(std::string(item_bag::KindName(32)), "普通寻宝袋");
    EXPECT_EQ(std::string(item_bag::KindName(38)), "");
    // Kind 27 marks an empty entry with 0, while kind 26 uses kNoItem. Comparing with kNoItem
    // alone would therefore misjudge kind 27.
    EXPECT_TRUE(item_bag::KindEntryEmpty(27, 0));
    EXPECT_FALSE(item_bag::KindEntryEmpty(27, item_bag::kNoItem));
    EXPECT_TRUE(item_bag::KindEntryEmpty(26, item_bag::kNoItem));
}

TEST(ItemBagLists, ABagListSortsEveryRecordIntoItsLists) {
    CPlayerMgr players;
    CPlayerInfo own;
    players.AddPlayer(own, true, true);
    CItemCatalog catalog;
    std::unordered_map<uint32_t, int32_t> kinds;
    item_bag::FillKindIndex(kinds);
    item_bag::Lists lists;
    // Ten records, of which 600001 and 1130000 lie outside the bag ranges and are dropped. The
    // other eight keep the order of the message.
    plat::CMsg msg = BagList({{1, 600000}, {2, 600001}, {3, 699999}, {4, 1130000}, {5, 100052, 3}, {6, 100052, 5},
                              {7, 100985, 1, 0}, {8, 100895, 1, 1}, {9, 100000, 7, 1}, {10, 100001, 2, 1}},
                             4321);
    ASSERT_TRUE(item_bag::ReadBagList(msg, lists, kinds));
    std::vector<uint32_t> bag;
    for (const CBagItem& item : lists.bagItems) bag.push_back(item.itemId);
    EXPECT_EQ(bag, (std::vector<uint32_t>{600000, 699999, 100052, 100052, 100985, 100895, 100000, 100001}));
    // The counts of both 100052 records are added, 3 + 5, rather than the records being counted.
    EXPECT_EQ(lists.weddingCardCount, 8);
    EXPECT_EQ(players.itemUpdateValue, 4321u);
    // The emote card not in use enters no card page and clears the record's emote card.
    EXPECT_TRUE(lists.pCardItems.empty());
    EXPECT_EQ(players.GetOwnPlayer()->item100985, 0);
    // A motion card in use is listed on the M-card page too.
    ASSERT_EQ(lists.mCardItems.size(), 1u);
    EXPECT_EQ(lists.mCardItems[0].itemId, 100895u);
    // The first in-use item of a kind holds its entry.
    EXPECT_EQ(lists.inUse[0].itemId, 100000u);
    EXPECT_EQ(lists.inUse[0].bagSlot, 9);

    // The same card, now in use, enters the card page and sets the player's field. The new list
    // replaces the old one entirely, so the entry of kind 0 is empty again.
    msg = BagList({{7, 100985, 1, 1}});
    ASSERT_TRUE(item_bag::ReadBagList(msg, lists, kinds));
    ASSERT_EQ(lists.pCardItems.size(), 1u);
    EXPECT_EQ(players.GetOwnPlayer()->item100985, 100985);
    EXPECT_EQ(lists.inUse[0].itemId, item_bag::kNoItem);

    // A count beyond the bytes, or a record cut short, leaves the lists as they were.
    plat::CMsg huge(CItemDlg::MSG_ITEM_BAG_NTF);
    huge << uint32_t{0} << uint8_t{0} << uint32_t{1000};
    huge.Clear();
    EXPECT_FALSE(item_bag::ReadBagList(huge, lists, kinds));
    plat::CMsg cut(CItemDlg::MSG_ITEM_BAG_NTF);
    cut << uint32_t{0} << uint8_t{0} << uint32_t{2};
    // The first record is whole and only the second breaks off. The reader must not take over the
    // first before it has read them all.
    BagWrite(cut, {1, 100100});
    cut << uint16_t{2} << uint32_t{100101} << uint16_t{1} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0};
    cut.Clear();
    EXPECT_FALSE(item_bag::ReadBagList(cut, lists, kinds));
    // Still the one card of the last good list: neither broken message has emptied or changed it.
    EXPECT_EQ(lists.pCardItems.size(), 1u);
}

TEST(ItemBagLists, WardrobePartsStartAgainOrAppendAndKeepOnlyTheWardrobe) {
    item_bag::Lists lists;
    bool more = false;
    // 10002 has an ordinary slot, 3, and is left out; only slot 0xFFFF belongs to the wardrobe.
    // One item is kept here, so the next part brings the total to two.
    plat::CMsg first = WardrobePart(1, {{0xFFFF, 10001}, {3, 10002}}, 1);
    ASSERT_TRUE(item_bag::ReadWardrobePart(first, lists, more));
    EXPECT_TRUE(more);
    plat::CMsg next = WardrobePart(0, {{0xFFFF, 10003}}, 0);
    ASSERT_TRUE(item_bag::ReadWardrobePart(next, lists, more));
    EXPECT_FALSE(more);
    ASSERT_EQ(lists.wardrobeItems.size(), 2u);
    EXPECT_EQ(lists.wardrobeItems[1].itemId, 10003u);
    // The first flag is set again, so the two items collected so far are replaced by this one.
    plat::CMsg again = WardrobePart(1, {{0xFFFF, 10004}}, 0);
    ASSERT_TRUE(item_bag::ReadWardrobePart(again, lists, more));
    ASSERT_EQ(lists.wardrobeItems.size(), 1u);
    plat::CMsg cut(CItemDlg::MSG_WARDROBE_LIST_ACK);
    // One record is announced, but neither the record nor the closing byte follows.
    cut << uint32_t{1} << uint8_t{0};
    cut.Clear();
    EXPECT_FALSE(item_bag::ReadWardrobePart(cut, lists, more));
    // A first part that ends before its last byte does not empty the wardrobe kept so far.
    plat::CMsg firstCut(CItemDlg::MSG_WARDROBE_LIST_ACK);
    firstCut << uint32_t{1} << uint8_t{1};
    // The record is complete and only the closing byte is missing. The old wardrobe may therefore
    // be emptied only after the whole part has been read.
    BagWrite(firstCut, {0xFFFF, 10005});
    firstCut.Clear();
    EXPECT_FALSE(item_bag::ReadWardrobePart(firstCut, lists, more));
    ASSERT_EQ(lists.wardrobeItems.size(), 1u);
    EXPECT_EQ(lists.wardrobeItems[0].itemId, 10004u);
}

TEST_F(ItemDlgTest, OpeningAsksForTheBagAndTheGridPagesByTheCapacity) {
    // The three requests are expected in this order, and they must be set up before Open sends
    // them. The first carries the own player's name.
    peer.Expect(CItemDlg::MSG_BIRTHDAY_CARD_REQ).Text("星光");
    peer.Expect(CItemDlg::MSG_WARDROBE_LIST_REQ).U32(0);
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    Open();
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Text("Money_G"), "1000");
    // The 16 slots of the fixture at 8 to a page. The in-use panel has 5 pages whatever the bag
    // holds.
    EXPECT_EQ(Text("ItemTotalPage"), "2");
    EXPECT_EQ(Text("ItemEquippedTotalPage"), "5");
    EXPECT_EQ(Text("ItemEquippedCate1"), "喇叭");
    // The capacity would allow a second page, but paging stays off until the first bag list has
    // come.
    EXPECT_FALSE(Enabled("ItemPageDown"));
    EXPECT_FALSE(Shown("CloseCard"));
    // Nothing is in use before the first bag list: no in-use cell takes a click.
    EXPECT_EQ(EnabledCells("ItemEquippedButton"), 0);
    EXPECT_EQ(EnabledCells("CabinetButton"), 0);

    // Ten items fill the 8 cells of page 1 and leave 2 for page 2.
    Deliver(BagList(BagPlain(10)));
    EXPECT_TRUE(Enabled("ItemPageDown"));
    EXPECT_EQ(EnabledCells("CabinetButton"), 8);
    Press("ItemPageDown");
    EXPECT_EQ(Text("ItemCurrentPage"), "2");
    EXPECT_EQ(EnabledCells("CabinetButton"), 2);
    Press("ItemPageDown");  // the last page
    EXPECT_EQ(dialog->GetBagPage(), 2);
    Press("ItemPageUp");
    // One press too many: the bag stops at page 1 and does not wrap.
    Press("ItemPageUp");
    EXPECT_EQ(dialog->GetBagPage(), 1);

    // An empty bag still pages through the capacity's empty pages.
    Deliver(BagList({}));
    EXPECT_EQ(EnabledCells("CabinetButton"), 0);
    Press("ItemPageDown");
    EXPECT_EQ(Text("ItemCurrentPage"), "2");
}

TEST_F(ItemDlgTest, CategoriesFilterTheGridAndTheBuyButton) {
    Open();
    // Five items in four categories, two of them sharing one, so the expected numbers add up to
    // the full five shown by the last button.
    Deliver(BagList({{0, 100002}, {1, 100100}, {2, 100986}, {3, 100003}, {4, 100895}}));
    // Selecting an item first enables the delete button, so the loop can show that changing the
    // category drops the selection.
    Press("CabinetButton1");
    EXPECT_TRUE(Enabled("DeleteItem"));
    struct Case {
        const char* button;
        size_t shown;
        bool buySlots;
    };
    for (const Case& c : {Case{"pill", 2, false}, Case{"garnish", 1, false}, Case{"actioncard", 1, false},
                          Case{"funcprop", 1, false}, Case{"effectplayer", 5, true}}) {
        Press(c.button);
        EXPECT_EQ(dialog->GetPageSource().size(), c.shown) << c.button;
        EXPECT_EQ(EnabledCells("CabinetButton"), static_cast<int>(c.shown)) << c.button;
        EXPECT_EQ(Shown("BuyItemSlot"), c.buySlots) << c.button;
        EXPECT_FALSE(Enabled("DeleteItem")) << c.button;
    }
}

TEST_F(ItemDlgTest, SelectingShowsTheDetailAndTheRightDeleteButton) {
    Open();
    // The three records cover the counts: 3 is shown as X3, -1 as no text and 0 as X0. Currency 1
    // brings up the M picture and 0 the G picture.
    Deliver(BagList({{0, 100100, 3, 0, 1, "星星"}, {1, 100101, -1, 0, 0, "月亮"}, {2, 100054, 0}}));
    Press("CabinetButton1");
    EXPECT_EQ(Text("ItemName"), "星星");
    EXPECT_EQ(Text("ItemAmount"), "X3");
    EXPECT_EQ(Text("LimitLevel"), "等级限制：5级");
    EXPECT_EQ(Text("LimitTime"), "到期时间：\r\n永久");
    EXPECT_TRUE(Shown("MoneyMPic"));
    EXPECT_FALSE(Shown("MoneyGPic"));
    Press("CabinetButton2");
    EXPECT_EQ(Text("ItemAmount"), "");  // not counted
    EXPECT_TRUE(Shown("MoneyGPic"));
    EXPECT_TRUE(Enabled("DeleteItem"));
    Press("CabinetButton3");
    EXPECT_EQ(Text("ItemAmount"), "X0");
    EXPECT_FALSE(Enabled("DeleteItem"));  // a title item of its own table
}

TEST_F(ItemDlgTest, TheSelectionFollowsItsItemAcrossRefreshesAndSales) {
    Open();
    Deliver(BagList(BagPlain(6)));
    // Cell 4 holds index 3, which is also slot 3, because the plain items start at slot 0.
    Press("CabinetButton4");
    ASSERT_NE(dialog->GetSelectedItem(), nullptr);
    // An item before it went: the selection moves with its item.
    std::vector<BagRecord> fewer = BagPlain(6);
    fewer.erase(fewer.begin());
    Deliver(BagList(fewer));
    ASSERT_NE(dialog->GetSelectedItem(), nullptr);
    // The selection is found again by its bag slot: slot 3 is still selected but has moved from
    // index 3 to 2. Keeping the index would have selected the item in slot 4.
    EXPECT_EQ(dialog->GetSelectedItem()->bagSlot, 3);
    EXPECT_EQ(dialog->GetSelectedIndex(), 2);

    // A refused sale changes nothing; a confirmed one drops the cell and credits the coins.
    dialog->SetPendingSaleCoins(250);
    Sold(3, 7);
    EXPECT_EQ(dialog->GetPageSource().size(), 5u);
    EXPECT_EQ(Text("Money_G"), "1000");
    Sold(3, 0);
    EXPECT_EQ(dialog->GetPageSource().size(), 4u);
    EXPECT_EQ(Own().gCoins, 1250);
    EXPECT_EQ(Text("Money_G"), "1250");
    // The sold item was the selected one, so nothing is selected afterwards; its neighbour does
    // not take its place.
    EXPECT_EQ(dialog->GetSelectedItem(), nullptr);
    EXPECT_FALSE(Enabled("DeleteItem"));
    EXPECT_EQ(EnabledCells("CabinetButton"), 4);
    // The full list keeps the sold item until the next bag list.
    EXPECT_EQ(dialog->GetLists().bagItems.size(), 5u);
}

TEST_F(ItemDlgTest, TheInUsePanelPagesThroughTheKindsAndShowsWhatIsInUse) {
    Open();
    // Only the first item is in use. The second is listed but leaves its kind empty, and the third
    // is an ordinary item.
    Deliver(BagList({{0, 100000, 5, 1}, {1, 100945, 1, 0}, {2, 100100}}));
    EXPECT_TRUE(Enabled("ItemEquippedButton1"));  // the loudspeaker in use
    EXPECT_FALSE(Enabled("ItemEquippedButton2"));
    EXPECT_TRUE(Shown("EquipFlagBack1"));
    EXPECT_FALSE(Shown("EquipFlagBack3"));
    Press("ItemEquippedPageUp");  // wraps to the last page
    EXPECT_EQ(Text("ItemEquippedCurrentPage"), "5");
    // Page 5 starts at kind 4 * 8 = 32. Its sixth cell is kind 37 and its seventh kind 38, which
    // has no name and so stays blank and disabled.
    EXPECT_EQ(Text("ItemEquippedCate1"), "普通寻宝袋");
    EXPECT_EQ(Text("ItemEquippedCate6"), "背景卡");
    EXPECT_EQ(Text("ItemEquippedCate7"), "");
    EXPECT_FALSE(Enabled("ItemEquippedButton7"));
    Press("ItemEquippedPageDown");
    EXPECT_EQ(Text("ItemEquippedCurrentPage"), "1");
    Press("ItemEquippedPageDown");
    Press("ItemEquippedPageDown");
    // Cell 4 of page 3 is 2 * 8 + 3 = 19. The name is shown even when nothing of the kind is in
    // use; only the button is off.
    EXPECT_EQ(Text("ItemEquippedCate4"), "活动道具");  // kind 19, not in use
    EXPECT_FALSE(Enabled("ItemEquippedButton4"));

    // A use that put an item in use turns the panel to its kind on the next record answer.
    Press("ItemEquippedPageDown");
    // 101029 is of kind 22, and 22 / 8 = 2 in whole numbers, which is the third page. The panel
    // stands on page 4 before the answer, so the turn can be seen.
    dialog->SetPendingKindItem(101029, 4);
    UserInfoAck(0);
    EXPECT_EQ(dialog->GetInUsePage(), 3);
    dialog->SetPendingKindItem(123, 4);
    UserInfoAck(1);  // refused: no turn
    EXPECT_EQ(dialog->GetInUsePage(), 3);
    // The refusal before it kept the pending item, so this success still turns the panel.
    UserInfoAck(0);
    EXPECT_EQ(dialog->GetInUsePage(), 1);
}

TEST_F(ItemDlgTest, TheCardPagesCountTheirCardsAndCloseBackToTheKinds) {
    Open();
    std::vector<BagRecord> records;
    for (uint32_t id : {100895u, 100896u, 100907u, 100908u, 100909u, 100910u, 100911u, 100916u, 100917u})
        records.push_back({static_cast<uint16_t>(records.size()), id, 1, 1});
    Deliver(BagList(records));
    Press("SelPCard");  // no personal card: one empty page
    EXPECT_EQ(Text("ItemEquippedTotalPage"), "1");
    Press("ItemEquippedPageDown");
    EXPECT_EQ(Text("ItemEquippedCurrentPage"), "1");
    EXPECT_TRUE(Shown("PreCard"));
    Press("SelMCard");
    EXPECT_TRUE(dialog->IsShowingMCards());
    EXPECT_FALSE(dialog->IsShowingPCards());
    // Nine cards at 8 to a page: a full first page and one card on the second.
    EXPECT_EQ(Text("ItemEquippedTotalPage"), "2");
    EXPECT_EQ(EnabledCells("ItemEquippedButton"), 8);
    // The cells hold single cards here, so the names of the kinds must be gone from them.
    EXPECT_EQ(Text("ItemEquippedCate1"), "");
    Press("ItemEquippedPageDown");
    Press("ItemEquippedPageDown");  // no wrap
    EXPECT_EQ(Text("ItemEquippedCurrentPage"), "2");
    EXPECT_EQ(EnabledCells("ItemEquippedButton"), 1);
    // Closing goes back to page 1 of the five kind pages and does not keep the card page number 2.
    Press("CloseCard");
    EXPECT_FALSE(dialog->IsShowingMCards());
    EXPECT_EQ(Text("ItemEquippedCurrentPage"), "1");
    EXPECT_EQ(Text("ItemEquippedTotalPage"), "5");
    EXPECT_EQ(Text("ItemEquippedCate1"), "喇叭");
    EXPECT_FALSE(Shown("CloseCard"));
}

// The use kinds 33 to 36 of the in-use records hold the personal cards: every bag item of one of
// their ids is listed on the P-card page, and the bag marks its cells as in use.
TEST_F(ItemDlgTest, ThePersonalCardsInUseFillTheirPageAndMarkTheirCells) {
    Open();
    // The P-card page counts 100950 three times (slots 3, 33 and 8) and 100951, 100952 and 100953
    // twice each, nine in all. 100954 is in use but not among the ids held by slots 33 to 36, so
    // it is not counted.
    Deliver(BagList({{0, 100895, 1, 1},
                     {1, 100896, 1, 1},
                     {2, 100907, 1, 1},
                     {3, 100950},
                     {4, 100100},
                     {33, 100950, 1, 1},
                     {34, 100951, 1, 1},
                     {35, 100952, 1, 1},
                     {36, 100953, 1, 1},
                     {5, 100951},
                     {6, 100952},
                     {7, 100953},
                     {8, 100950},
                     {9, 100954, 1, 1}}));
    EXPECT_TRUE(Shown("EquipFlagBack1"));  // a motion card in use
    EXPECT_TRUE(Shown("EquipFlagBack4"));  // another piece of a personal card in use
    EXPECT_FALSE(Shown("EquipFlagBack5"));
    Press("SelPCard");
    EXPECT_EQ(Text("ItemEquippedTotalPage"), "2");
    EXPECT_EQ(EnabledCells("ItemEquippedButton"), 8);
    Press("ItemEquippedPageDown");
    EXPECT_EQ(EnabledCells("ItemEquippedButton"), 1);
    Press("SelMCard");
    EXPECT_EQ(Text("ItemEquippedTotalPage"), "1");
    // The three motion cards of slots 0 to 2; the personal cards do not show up on this page.
    EXPECT_EQ(EnabledCells("ItemEquippedButton"), 3);
}

TEST_F(ItemDlgTest, ATitleCardListsItsTitlesWithTheLockedOnesGreyed) {
    Open();
    auto* rows = dynamic_cast<CCtlListCtrl*>(FindControl("ChooseChenghaolist"));
    ASSERT_NE(rows, nullptr);
    // An id without a title table is refused, and the window stays closed.
    EXPECT_FALSE(dialog->BuildTitleList(100100));
    EXPECT_FALSE(Shown("WinChooseChenghao"));
    struct Case {
        uint16_t level;
        int32_t unlocked;
    };
    for (const Case& c : {Case{9, 2}, Case{10, 3}, Case{180, 12}}) {
        // The level has to be set before each call, because the unlocked titles are worked out
        // while the list is built.
        Own().level = c.level;
        ASSERT_TRUE(dialog->BuildTitleList(100935));
        EXPECT_EQ(rows->GetRowCount(), 12);
        EXPECT_EQ(dialog->GetTitleUnlocked(), c.unlocked);
        // The unlocked titles come first, so one number splits the list: at level 9 rows 0 and 1
        // are enabled, at level 10 row 2 as well. The locked ones remain visible.
        for (int32_t row = 0; row < 12; ++row) EXPECT_EQ(rows->GetRow(row)->enabled != 0, row < c.unlocked) << row;
    }
    EXPECT_EQ(rows->GetRow(2)->name, "人物等级达到10级");
    EXPECT_TRUE(Shown("WinChooseChenghao"));
    // The main window takes no input while a title is being chosen, and closing the choice has to
    // enable it again.
    EXPECT_FALSE(Enabled("WinItemMain"));
    Press("CloseChenghao");
    EXPECT_FALSE(Shown("WinChooseChenghao"));
    EXPECT_TRUE(Enabled("WinItemMain"));
}

}  // namespace
