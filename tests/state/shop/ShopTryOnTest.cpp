// The mall's try-on: slot codes, the outfit, the tried items and the buy-all list; the one-piece
// and head-set layering as the calls a mannequin gets; pet kinds and motions; recent lists; and
// the try-on buttons of the running mall.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EftAnimation.h"
#include "AvatarWriter.h"
#include "DemoDress.h"
#include "DlgBase.h"
#include "ShopFixture.h"
#include "ShopPartChecks.h"
#include "ShopWorld.h"
#include "scene/Avatar.h"
#include "system/MeshResource.h"
#include "system/PackTable.h"
#include "data/ItemInfo.h"
#include "system/TextureMgr.h"
#include "state/shop/ShopOutfit.h"

namespace {

// A mannequin that writes down what it is dressed with; body parts are 900000 + slot.
class RecordingDresser : public shop::IShopDresser {
public:
    void Equip(int slot, const std::string& model, bool highlight, int32_t itemId) override {
        calls.push_back(std::to_string(slot) + ":" + (model.empty() ? "-" : model) + (highlight ? "*" : "") + ":" +
                        std::to_string(itemId));
    }
    int32_t BodyPartId(int slot) const override { return 900000 + slot; }
    std::vector<std::string> calls;
};

class OutfitTest : public ::testing::Test {
protected:
    OutfitTest() {
        Dress(900002, 2, "body2");
        Dress(900003, 3, "body3");
        Dress(900000, 0, "body0");
        Dress(900001, 1, "body1");
    }
    ~OutfitTest() override {
        for (int32_t id : m_ids) GetDressTable().Store(id, ItemRecord{});
    }
    void Dress(int32_t id, int32_t code, const std::string& model) {
        StoreShopDress(id, code, model);
        m_ids.push_back(id);
    }
    static constexpr shop::CShopOutfit::Rights kOwn{true, true};

    shop::CShopOutfit outfit;
    RecordingDresser view;

private:
    std::vector<int32_t> m_ids;
};

TEST(ShopSlotCodeTest, CodesGiveSlotsAndRecentLists) {
    struct Case {
        int32_t code;
        int slot;
        uint32_t recentBase;
    };
    const Case cases[] = {{58, 11, 34000}, {166, 19, 34000}, {66, 19, 34000}, {50, 2, 32000}, {150, 2, 32000},
                          {51, 1, 33000},  {57, 7, 33000},   {6, 6, 33000},   {8, 8, 34000},  {20, 20, 0},
                          {21, -1, 0},     {67, -1, 0},      {-1, -1, 0},     {200, -1, 0},   {201, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(shop::SlotOfCode(c.code), c.slot) << c.code;
        EXPECT_EQ(shop::RecentBaseOfCode(c.code), c.recentBase) << c.code;
    }
    // Male codes take the list one above the female one.
    EXPECT_EQ(shop::RecentKey(58, 255), 34256u);
    EXPECT_EQ(shop::RecentKey(166, 255), 34255u);
    EXPECT_EQ(shop::RecentKey(21, 255), 0u);
}

TEST_F(OutfitTest, SlotCodesLandInTheOutfitTheTriedItemsAndTheBuyAllListAlike) {
    struct Case {
        int32_t id, code;
        int slot;
    };
    const Case cases[] = {{61001, 58, 11}, {61002, 166, 19}, {61003, 50, 2}, {61004, 51, 1}, {61005, 57, 7}};
    for (const Case& c : cases) {
        Dress(c.id, c.code, "m" + std::to_string(c.id));
        ASSERT_TRUE(outfit.TryOnPerson(1, c.id, 7000u + static_cast<uint32_t>(c.id % 100), kOwn, view)) << c.code;
        EXPECT_EQ(outfit.Worn(1)[c.slot], c.id) << c.code;
        EXPECT_EQ(outfit.Tried(1)[c.slot], c.id) << c.code;
        EXPECT_EQ(outfit.BuyAll()[c.slot], 7000u + static_cast<uint32_t>(c.id % 100)) << c.code;
        EXPECT_EQ(outfit.Worn(0)[c.slot], c.slot <= 5 ? 900007 + c.slot : shop::kEmpty) << "the other gender";
    }
    // A code without a slot changes nothing; the other gender fills no buy-all entry.
    Dress(61006, 30, "m61006");
    EXPECT_FALSE(outfit.TryOnPerson(1, 61006, 1, kOwn, view));
    Dress(61007, 5, "shoe");
    outfit.ClearBuyAll();
    EXPECT_TRUE(outfit.TryOnPerson(0, 61007, 9, shop::CShopOutfit::Rights{}, view));
    EXPECT_EQ(outfit.Worn(0)[5], 61007);
    EXPECT_FALSE(outfit.HasBuyAll());
}

TEST_F(OutfitTest, OnePieceEmptiesTheLowerAndAnUpperOrLowerPutsTheBodyBack) {
    Dress(62001, 50, "dress");
    Dress(62002, 2, "shirt");
    Dress(62003, 3, "skirt");
    outfit.TryOnPerson(1, 62001, 1, kOwn, view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"2:dress:62001", "3:-:0"}));
    EXPECT_TRUE(outfit.OnePiece(1));
    view.calls.clear();
    outfit.TryOnPerson(1, 62002, 2, kOwn, view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"2:shirt:62002", "3:body3:0"}));
    EXPECT_FALSE(outfit.OnePiece(1));
    // One-piece again, then a lower: the body's upper comes back and the one-piece leaves the list.
    outfit.TryOnPerson(1, 62001, 1, kOwn, view);
    view.calls.clear();
    outfit.TryOnPerson(1, 62003, 3, kOwn, view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"3:skirt:62003", "2:body2:0"}));
    EXPECT_EQ(outfit.BuyAll()[2], shop::kNoRecord);
    EXPECT_EQ(outfit.BuyAll()[3], 3u);
}

TEST_F(OutfitTest, HeadSetEmptiesFaceHairAndExpressionAndAnExpressionPutsThemBack) {
    Dress(63001, 151, "helmet");
    Dress(63002, 106, "smile");
    Dress(63003, 101, "hair");
    outfit.TryOnPerson(0, 63001, 1, kOwn, view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"1:helmet:63001", "1:-:0", "0:-:0", "6:-:0", "1:helmet:0"}));
    EXPECT_TRUE(outfit.HeadSet(0));
    view.calls.clear();
    outfit.TryOnPerson(0, 63002, 2, kOwn, view);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"6:smile:63002", "1:-:0", "0:body0:0", "1:body1:0", "0:body0:0"}));
    EXPECT_FALSE(outfit.HeadSet(0));
    EXPECT_EQ(outfit.BuyAll()[1], shop::kNoRecord);
    EXPECT_EQ(outfit.BuyAll()[6], 2u);
    // A hair over a head set: the hair itself, and the face back.
    outfit.TryOnPerson(0, 63001, 1, kOwn, view);
    view.calls.clear();
    outfit.TryOnPerson(0, 63003, 3, kOwn, view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"1:hair:63003", "1:-:0", "1:hair:0", "0:body0:0"}));
}

TEST_F(OutfitTest, SuitsAndResetsEmptyTheBuyAllList) {
    Dress(64001, 2, "shirt");
    Dress(64002, 50, "dress");
    outfit.TryOnPerson(1, 64001, 1, kOwn, view);
    ASSERT_TRUE(outfit.HasBuyAll());
    const int32_t parts[6] = {64002, shop::kEmpty, 1, 2, 3, 4};
    outfit.TryOnSet(1, parts, true, true, view);
    EXPECT_FALSE(outfit.HasBuyAll());
    EXPECT_TRUE(outfit.OnePiece(1));
    EXPECT_EQ(outfit.Worn(1)[2], 64001);  // a suit leaves the outfit as it was
    outfit.TryOnPerson(1, 64001, 1, kOwn, view);
    int32_t own[shop::kSlots];
    shop::DefaultBody(1, own);
    own[2] = 64002;
    outfit.Reset(own, 1, 1);
    EXPECT_FALSE(outfit.HasBuyAll());
    EXPECT_TRUE(outfit.OnePiece(1));
    EXPECT_EQ(outfit.Worn(1)[2], 64002);
    EXPECT_EQ(outfit.Worn(0)[0], 900007);
}

TEST(ShopPetTest, KindsAndMotions) {
    struct Case {
        int32_t id;
        int kind;
    };
    const Case cases[] = {{1000000, 0},  {1000002, 3},  {1000003, 2},  {1000004, 8},  {1000008, 4},
                          {1000011, 11}, {1000017, 12}, {1000016, 16}, {1000120, 19}, {1000144, 43},
                          {1000145, 76}, {1000167, 98}, {1000169, 30}, {1000171, 46}, {1000173, 49},
                          {1000216, 66}, {1000222, 67}, {1000230, 75}, {1000019, -1}, {1000231, -1}};
    for (const Case& c : cases) EXPECT_EQ(shop::PetKind(c.id), c.kind) << c.id;
    struct Motion {
        int32_t id;
        bool plays, byItemEx;
        int32_t variant;
    };
    const Motion motions[] = {{1000005, true, false, 0}, {1000120, false, false, 0}, {1000121, false, false, 0},
                              {1000122, true, true, 22}, {1000308, true, true, 1}};
    for (const Motion& m : motions) {
        bool byItemEx = false;
        int32_t variant = -5;
        ASSERT_EQ(shop::PetMotion(m.id, byItemEx, variant, 22), m.plays) << m.id;
        if (!m.plays) continue;
        EXPECT_EQ(byItemEx, m.byItemEx) << m.id;
        EXPECT_EQ(variant, m.variant) << m.id;
    }
    EXPECT_EQ(shop::KindOfItem(100500), shop::ItemKind::Action);
    EXPECT_EQ(shop::KindOfItem(1120000), shop::ItemKind::Action);
    EXPECT_EQ(shop::KindOfItem(1045000), shop::ItemKind::PetClothes);
    EXPECT_EQ(shop::KindOfItem(1090100), shop::ItemKind::Hidden);
    EXPECT_EQ(shop::KindOfItem(40001), shop::ItemKind::Person);
    EXPECT_TRUE(shop::IsHighlighted(40001));
}

TEST(ShopRecentTest, TheSameItemOnceAtTheFrontAndTwentyAtMost) {
    std::vector<CItemInfo> items(22);
    for (size_t i = 0; i < items.size(); ++i) items[i].itemId = static_cast<uint32_t>(1000 + i);
    std::vector<CItemInfo*> recent;
    shop::PushRecent(recent, &items[0]);
    shop::PushRecent(recent, &items[1]);
    shop::PushRecent(recent, &items[0]);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0], &items[0]);
    for (size_t i = 2; i < 21; ++i) shop::PushRecent(recent, &items[i]);
    ASSERT_EQ(recent.size(), 20u);
    EXPECT_EQ(recent.front(), &items[20]);
    EXPECT_EQ(recent.back(), &items[0]);  // item 1 was the oldest
    shop::PushRecent(recent, nullptr);
    EXPECT_EQ(recent.size(), 20u);
}

class ShopTryOnTest : public ShopFixture {};

class TryOnIdleDialog : public CDlgBase {};

TEST_F(ShopTryOnTest, TheGridsTryOnDressesTheMannequinAndFillsTheBuyAllList) {
    tables.dress[3100] = 2;
    tables.dress[3101] = 2;
    Dress(3100, 50, "030100_man_one.msh");
    Dress(3101, 2, "030101_man_up.msh");
    catalog.Feed({{.recordId = 500, .itemId = 3100, .name = "连衣", .currency = 1, .price = 100},
                  {.recordId = 501, .itemId = 3101, .name = "上衣", .currency = 1, .price = 100}});
    Enter();
    Click("Shop_1");
    // The grid fills on the page refresh's own clock, some frames after the click.
    ASSERT_TRUE(RunUntil([&] { return Text("namenormal_1") == "上衣"; })) << Text("namenormal_1");
    EXPECT_FALSE(Shop()->GetOutfit().HasBuyAll());
    Click("fitnormal_2");
    EXPECT_EQ(Shop()->GetOutfit().Worn(1)[2], 3100);
    EXPECT_TRUE(Shop()->GetOutfit().OnePiece(1));
    ASSERT_EQ(Shop()->BuyAllEntries().size(), 1u);
    EXPECT_EQ(Shop()->BuyAllEntries()[0]->recordId, 500u);
    // The buy-all button hands the list to its dialog, and is refused while that dialog is open.
    int made = 0;
    std::vector<CItemInfo*> handed;
    CStateShop::SetBuyAllMaker([&](const std::vector<CItemInfo*>& entries, CStateShop&) {
        ++made;
        handed = entries;
        return new TryOnIdleDialog();
    });
    Click("BuyAll");
    ASSERT_EQ(made, 1);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0]->recordId, 500u);
    CDlgBase* buyAll = Shop()->GetDialog(CStateShop::SLOT_BUY_ALL);
    ASSERT_NE(buyAll, nullptr);
    Click("BuyAll");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Shop()->GetDialog(CStateShop::SLOT_BUY_ALL), buyAll);
    // Undo dresses the player again and empties the list; the women's side fills nothing.
    Click("undochange");
    EXPECT_FALSE(Shop()->GetOutfit().HasBuyAll());
    EXPECT_EQ(Shop()->GetOutfit().Worn(1)[2], Own().wornItems[2]);
    Click("female");
    EXPECT_EQ(Shop()->GetGender(), 0);
    EXPECT_TRUE(Shown("AvtWoman"));
    EXPECT_FALSE(Shown("AvtMan"));
    CStateShop::SetBuyAllMaker(nullptr);
}

TEST_F(ShopTryOnTest, FeaturedTabsShowTheirSetOrItemOnTheMannequinTheyAreFor) {
    // Tab 1 (a man's look, 33072) is in a featured pack; tab 0 (a woman's, 33069) is a single
    // featured item.
    tables.dress[3101] = 2;
    Dress(33072, 2, "033072_man_up.msh");
    Dress(33073, 3, "033073_man_down.msh");
    Dress(33069, 100, "033069_woman_face.msh");
    Dress(3101, 2, "030101_man_up.msh");
    CatalogSet pack{.setId = 540001};
    pack.pieces[0] = {33072, -1, -1};
    pack.pieces[1] = {33073, -1, -1};
    for (int i = 2; i < 6; ++i) pack.pieces[i] = {0x7FFFFFFFu, -1, -1};
    catalog.Feed({{.recordId = 700, .itemId = 540001, .name = "精选套装", .currency = 1, .price = 900},
                  {.recordId = 701, .itemId = 33069, .name = "精选妆容", .currency = 1, .price = 300},
                  {.recordId = 702, .itemId = 3101, .name = "上衣", .currency = 1, .price = 100}},
                 {pack});
    // No catalogue rule fills the featured item list: the server decides what it holds.
    ItemList* featured = catalog.FindList(CStateShop::FEATURED_ITEMS);
    ASSERT_NE(featured, nullptr);
    for (CItemInfo* row : catalog.items)
        if (row->itemId == 33069) featured->push_back(row);
    Enter();
    Click("Shop_1");
    ASSERT_TRUE(RunUntil([&] { return Text("namenormal_1") == "上衣"; })) << Text("namenormal_1");
    Click("fitnormal_1");
    ASSERT_TRUE(Shop()->GetOutfit().HasBuyAll());
    Click("Shop_6");
    ASSERT_TRUE(Shown("Elaboratewin"));

    // The pack goes on the man without touching his outfit; the buy-all list is emptied and the
    // pack is the newest of his recent sets.
    Click("Elaborate1");
    EXPECT_EQ(Shop()->GetGender(), 1);
    EXPECT_FALSE(Shop()->GetOutfit().HasBuyAll());
    EXPECT_EQ(Shop()->GetOutfit().Worn(1)[2], 3101);
    const ItemList* recent = catalog.FindSetList(31256);
    ASSERT_NE(recent, nullptr);
    ASSERT_FALSE(recent->empty());
    EXPECT_EQ(recent->front()->itemId, 540001u);
    for (int tab = 0; tab < CStateShop::FEATURED_TABS; ++tab) {
        EXPECT_EQ(Shop()->IsElaborateTabPictureShown(tab, CStateShop::FEATURED_SELECTED), tab == 1) << tab;
        EXPECT_EQ(Shop()->IsElaborateTabPictureShown(tab, CStateShop::FEATURED_NORMAL), tab != 1) << tab;
    }
    // The pointer over another tab brightens it; the selected one stays selected.
    ASSERT_TRUE(ui.PointAt("Elaborate3"));
    EXPECT_TRUE(Shop()->IsElaborateTabPictureShown(3, CStateShop::FEATURED_BRIGHT));
    EXPECT_TRUE(Shop()->IsElaborateTabPictureShown(1, CStateShop::FEATURED_SELECTED));
    ASSERT_TRUE(ui.PointAt("lblTitle"));
    EXPECT_TRUE(Shop()->IsElaborateTabPictureShown(3, CStateShop::FEATURED_NORMAL));

    // The single item goes on the woman in the face slot: outfit and tried items, but no buy-all
    // entry on the other gender.
    Click("Elaborate0");
    EXPECT_EQ(Shop()->GetGender(), 0);
    EXPECT_TRUE(Shown("AvtWoman"));
    EXPECT_EQ(Shop()->GetOutfit().Worn(0)[0], 33069);
    EXPECT_EQ(Shop()->GetOutfit().Tried(0)[0], 33069);
    EXPECT_FALSE(Shop()->GetOutfit().HasBuyAll());
    EXPECT_TRUE(Shop()->IsElaborateTabPictureShown(0, CStateShop::FEATURED_SELECTED));
    EXPECT_FALSE(Shop()->IsElaborateTabPictureShown(1, CStateShop::FEATURED_SELECTED));
}

// A suit tried on in M coins is the newest of the recent sets that the recent section shows in M
// coins, for the suit's gender.
TEST_F(ShopTryOnTest, ATriedSuitShowsAmongTheRecentSetsOfTheCurrencyShown) {
    tables.dress[510001] = 201;
    Dress(510001, 201, "510001_man_suit.msh");
    Dress(3101, 2, "030101_man_up.msh");
    CatalogSet suit{.setId = 510001};
    suit.pieces[0] = {3101, -1, -1};
    for (int i = 1; i < 6; ++i) suit.pieces[i] = {0x7FFFFFFFu, -1, -1};
    catalog.Feed({{.recordId = 600, .itemId = 510001, .name = "西装", .currency = 1, .price = 500}}, {suit});
    Enter();
    Click("Shop_0");
    Click("suit");
    ASSERT_TRUE(RunUntil([&] { return Text("namesuit_1") == "西装"; })) << Text("namesuit_1");
    Click("fitsuit_1");
    Click("Shop_4");
    Click("RecentSet");
    EXPECT_EQ(Shop()->GetListKey(), 31256u);
    // The name label keeps its text over a new page: the cell's buy button tells it is filled.
    EXPECT_TRUE(RunUntil([&] { return Shown("buysuit_1"); }));
    const ItemList* recent = catalog.FindSetList(31256);
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->size(), 1u);
    EXPECT_EQ(recent->front()->itemId, 510001u);
}

// Pets tried from the pet page: the pet view shows the pet and plays its motion by item, the grown
// pets by their variant; the first two grown pets get no motion of their own, so the view keeps
// the last one; each pet sets the kind its clothes fit.
TEST_F(ShopTryOnTest, TriedPetsChooseTheirMotionButTheFirstTwoGrownPetsNone) {
    const uint32_t pets[] = {1000005, 1000120, 1000121, 1000122, 1000308};
    std::vector<CatalogRow> rows;
    for (uint32_t i = 0; i < std::size(pets); ++i)
        rows.push_back({.recordId = 800 + i, .itemId = pets[i], .name = "宠" + std::to_string(i), .currency = 1,
                        .price = 100});
    catalog.Feed(rows);
    Enter();
    Click("Shop_5");
    ui.Frames(26 * CStateShop::PAGE_FILLS);
    auto* petView = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtPet"));
    ASSERT_NE(petView, nullptr);
    struct Case {
        uint32_t pet;
        int32_t motionItem, motionIndex;
        int kind;
    };
    // A grown pet's variant is 1 for pet 1000308 and 0 for the others.
    const Case cases[] = {{1000005, 1000005, 0, 7},  {1000120, 1000005, 0, 19}, {1000121, 1000005, 0, 20},
                          {1000122, 1000122, 0, 21}, {1000120, 1000122, 0, 19}, {1000308, 1000308, 1, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pet);
        int cell = 0;
        for (int n = 1; n <= CStateShop::GRID_CELLS && !cell; ++n)
            if (Text("namenormal_" + std::to_string(n)) ==
                "宠" + std::to_string(std::find(std::begin(pets), std::end(pets), c.pet) - std::begin(pets)))
                cell = n;
        ASSERT_NE(cell, 0);
        Click("fitnormal_" + std::to_string(cell));
        EXPECT_TRUE(Shop()->IsPetPreviewed());
        ASSERT_NE(Shop()->GetShownPet(), nullptr);
        EXPECT_EQ(Shop()->GetShownPet()->petValueA, static_cast<int32_t>(c.pet));
        EXPECT_TRUE(petView->IsItemMotionOn());
        EXPECT_EQ(petView->GetItemMotionItem(), c.motionItem);
        EXPECT_EQ(petView->GetItemMotionIndex(), c.motionIndex);
        EXPECT_EQ(Shop()->GetPetKind(), c.kind);
    }
}

// Entering dresses the mall as the undo button does: the man's outfit is his own (his one-piece sets
// the layering), the woman's the default body, his pet is out in the pet view with its motion and
// kind, and the buy-all list is empty.
TEST_F(ShopTryOnTest, EnteringDressesThePlayerTheOtherBodyAndTheOwnPet) {
    Dress(3100, 50, "030100_man_one.msh");
    Own().wornItems[2] = 3100;
    CPlayerInfo& own = Own();
    own.pets[0] = new CPetInfo();
    own.pets[0]->petValueA = 1000005;
    own.currentPet = own.pets[0];
    Enter();
    EXPECT_EQ(Shop()->GetShownPet(), own.currentPet);
    EXPECT_FALSE(Shop()->IsPetPreviewed());
    EXPECT_EQ(Shop()->GetPetKind(), 7);
    auto* petView = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtPet"));
    ASSERT_NE(petView, nullptr);
    EXPECT_TRUE(petView->IsItemMotionOn());
    EXPECT_EQ(petView->GetItemMotionItem(), 1000005);

    EXPECT_EQ(Shop()->GetOutfit().Worn(1)[2], 3100);
    EXPECT_TRUE(Shop()->GetOutfit().OnePiece(1));
    for (int slot = 0; slot < shop::kSlots; ++slot)
        EXPECT_EQ(Shop()->GetOutfit().Worn(0)[slot], slot <= 5 ? 900007 + slot : shop::kEmpty) << slot;
    EXPECT_FALSE(Shop()->GetOutfit().HasBuyAll());
    // The views' models are the demo figures' test (ShopEntryTest): this fixture has no skeletons.
}

// The featured page of the demo's pictures: each tab a poster of its own, and over it the frames of
// its state: normal, bright under the pointer, selected once clicked.
TEST_F(ShopTryOnTest, TheFeaturedTabsShowTheirPostersAndTheFramesOfTheirStates) {
    const auto drawn = [](const std::string& control) -> uint32_t {
        auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(control));
        const std::vector<PicRecord> frames = picture ? picture->GetFrames() : std::vector<PicRecord>{};
        return frames.empty() ? 0 : frames.front().handle;
    };
    const auto picture = [](const std::string& name) -> uint32_t {
        const std::vector<PicRecord> frames = FindUiPicFrames("shop\\" + name + ".an", false);
        return frames.empty() ? 0 : frames.front().handle;
    };
    Enter();
    ASSERT_TRUE(Shown("Elaboratewin"));
    std::vector<uint32_t> posters;
    for (int tab = 0; tab < CStateShop::FEATURED_TABS; ++tab) {
        const std::string n = std::to_string(tab);
        const uint32_t poster = drawn("Elaborate" + n);
        EXPECT_NE(poster, 0u) << tab;
        EXPECT_EQ(poster, picture("feat" + n)) << tab;
        EXPECT_EQ(std::count(posters.begin(), posters.end(), poster), 0) << tab;
        posters.push_back(poster);
        const struct {
            const char* family;
            const char* picture;
        } frames[] = {{"_normal_0", "featnormal"}, {"_bright_0", "featbright"}, {"_selected_0", "featselected"},
                      {"_selectedMovein_0", "featmovein"}};
        for (const auto& frame : frames) {
            EXPECT_NE(drawn("e" + n + frame.family), 0u) << tab << frame.family;
            EXPECT_EQ(drawn("e" + n + frame.family), picture(frame.picture)) << tab << frame.family;
            EXPECT_FALSE(Shown("e" + n + frame.family)) << tab << frame.family;
        }
    }
    // The pointer comes from the title to the third tab.
    ASSERT_TRUE(ui.PointAt("lblTitle"));
    ASSERT_TRUE(ui.PointAt("Elaborate2"));
    EXPECT_TRUE(Shown("e2_bright_0"));
    EXPECT_TRUE(Shown("e0_normal_0"));
    EXPECT_FALSE(Shown("e2_normal_0"));
    Click("Elaborate2");
    EXPECT_TRUE(Shown("e2_selected_0"));
    EXPECT_FALSE(Shown("e2_bright_0"));
    EXPECT_TRUE(Shown("e3_normal_0"));
}

// The mall's world for the suit try-on: the own man wears the made-up face (an expression whose
// textures are his skin tone's) on tone 2; the suit holds a plain expression and a coat drawn
// with the tone's texture; and a rabbit for the pet page.
constexpr uint32_t kTryOnWorldSuit = 520011;
constexpr int32_t kTryOnPlainFace = 3092, kTryOnToneCoat = 3093;
constexpr uint32_t kTryOnWorldPet = 1000223;

ShopWorldExtras TryOnWorldExtras() {
    ShopWorldExtras extras;
    extras.categories = {{kTryOnWorldSuit, 201}};
    extras.rows = {{.recordId = 960, .itemId = kTryOnWorldSuit, .name = "套装", .currency = 1, .price = 500},
                   {.recordId = 961, .itemId = kTryOnWorldPet, .name = "兔子", .currency = 1, .price = 100}};
    CatalogSet suit{.setId = kTryOnWorldSuit};
    for (int i = 0; i < 6; ++i) suit.pieces[i] = {0x7FFFFFFFu, -1, -1};
    suit.pieces[0] = {static_cast<uint32_t>(kTryOnPlainFace), -1, -1};
    suit.pieces[1] = {static_cast<uint32_t>(kTryOnToneCoat), -1, -1};
    extras.sets = {suit};
    // The rabbit, which its builder makes a fifth larger, on the plain pets' figure.
    for (const auto& [name, bytes] : PetPackFiles()) {
        extras.files.push_back({name, bytes});
        if (name == "PetAvatar\\chongwu.hrc") extras.files.push_back({"PetAvatar\\1000223_ttuzi_one_1.hrc", bytes});
    }
    extras.own = [](CPlayerInfo& own) {
        own.skinTone = 2;
        own.wornItems[6] = demo_dress::MAN_MADE_UP_FACE;
    };
    return extras;
}

// A tried suit draws its own pieces in the player's tone: its coat takes the tone's texture, and
// its plain expression, which replaces the player's made-up face, does not take the face's.
TEST(ShopTryOnWorldTest, ATriedSuitDrawsItsOwnPiecesInTheSkinTone) {
    ShopWorld world(nullptr, TryOnWorldExtras());
    ASSERT_TRUE(world.EnterOnAFullPage());
    ItemRecord coat = GetDressTable()[demo_dress::MAN_COAT];
    coat.slot = 2;
    coat.hasVariants = 1;
    for (int k = 0; k < ItemRecord::VARIANTS; ++k)
        coat.variantTextures[k] = "010006_man_face_huan" + std::to_string(k) + ".dds";
    GetDressTable().Store(kTryOnToneCoat, coat);
    ItemRecord face;
    face.model = "900001_man_face.msh";
    face.slot = 6;
    GetDressTable().Store(kTryOnPlainFace, face);
    UiSession& ui = world.Ui();
    Ctl2D::CCtlAvtShow* man = world.Shop()->GetCurrentView();
    ASSERT_NE(man, nullptr);
    ASSERT_NE(man->GetAvatar(), nullptr);
    SelectPack("Datas\\Avatar.bin");
    ASSERT_TRUE(PartTexturedWith(*man->GetAvatar(), 6, "010006_man_face_huan2.dds"));
    ASSERT_TRUE(ui.Click("Shop_0"));
    ASSERT_TRUE(ui.Click("suit"));
    for (int i = 0; i < CStateShop::PAGE_FILLS; ++i) ui.Frames(26);
    ASSERT_TRUE(ui.CanClick("fitsuit_1"));
    ASSERT_TRUE(ui.Click("fitsuit_1"));
    const CAvatar& worn = *man->GetAvatar();
    SelectPack("Datas\\Avatar.bin");
    EXPECT_TRUE(PartWearsMesh(worn, 2, coat.model));
    EXPECT_TRUE(PartTexturedWith(worn, 2, "010006_man_face_huan2.dds"));
    EXPECT_TRUE(PartWearsMesh(worn, 6, face.model));
    EXPECT_FALSE(PartTexturedWith(worn, 6, "010006_man_face_huan2.dds"));
}

// A pet tried on from the pet page stands in the pet view at its own size, whatever size its
// builder gave it.
TEST(ShopTryOnWorldTest, ATriedPetStandsAtItsOwnSize) {
    ShopWorld world(nullptr, TryOnWorldExtras());
    ASSERT_TRUE(world.EnterOnAFullPage());
    UiSession& ui = world.Ui();
    ASSERT_TRUE(ui.Click("Shop_5"));
    for (int i = 0; i < CStateShop::PAGE_FILLS; ++i) ui.Frames(26);
    ASSERT_TRUE(ui.CanClick("fitnormal_1"));
    ASSERT_TRUE(ui.Click("fitnormal_1"));
    auto* petView = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtPet"));
    ASSERT_NE(petView, nullptr);
    ASSERT_NE(petView->GetAvatar(), nullptr);
    EXPECT_EQ(world.Shop()->GetShownPet()->petValueA, static_cast<int32_t>(kTryOnWorldPet));
    const plat::D3DXVECTOR3 scale = petView->GetAvatar()->m_vLocalScale;
    EXPECT_FLOAT_EQ(scale.x, 1.0f);
    EXPECT_FLOAT_EQ(scale.y, 1.0f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);
}

}  // namespace
