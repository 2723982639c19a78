// The mall's star page as the player meets it: "Shop_9" opens it on the own stars of the star
// manager; the star items page three at a time over eight cells; the arrows choose the star and
// drop what was tried on; the figure and the cells are framed by the star's own gender; a buy
// asks first and sends the star manager's request through the password guard.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlScrollBar.h"
#include "ShopFixture.h"
#include "DialogControls.h"
#include "MsgHelpers.h"
#include "dialog/global/SecurityPassword.h"
#include "scene/StarDressTable.h"
#include "store/DodozStarMgr.h"

namespace {

constexpr int32_t kFirstStarItem = 1130001;
constexpr int kStarItemRows = 11;
constexpr uint32_t kFirstStarGoods = 500;
constexpr uint16_t kStarProbe = 60013;

class ShopStarPageTest : public ShopFixture {
protected:
    ShopStarPageTest() : m_savedStars(GetStarDressCatalog()) {
        CStarDressCatalog& stars = GetStarDressCatalog();
        stars = CStarDressCatalog();
        // Eleven star items of each gender, hair to shoes in turn; the catalogue sells them all.
        static const char* const kParts[4] = {"hair", "coat", "pant", "shoes"};
        std::vector<CatalogRow> rows;
        for (int i = 0; i < kStarItemRows; ++i)
            for (int female = 0; female < 2; ++female) {
                const int32_t id = kFirstStarItem + i + 100 * female;
                const std::string part = kParts[i % 4];
                stars.AddLine(std::to_string(id) + " " + std::to_string(id) + (female ? "_womanstar_" : "_manstar_") +
                              part + ".msh");
                rows.push_back({.recordId = kFirstStarGoods + static_cast<uint32_t>(i + 100 * female),
                                .itemId = static_cast<uint32_t>(id),
                                .name = std::string(female ? "女星" : "男星") + std::to_string(i),
                                .currency = 1,
                                .price = 100 + i});
            }
        catalog.Feed(rows);
        m_allStars = stars;
        const uint32_t maleSet[4] = {1130091, 1130092, 1130093, 1130094};
        const uint32_t femaleSet[4] = {1130191, 1130192, 1130193, 1130194};
        agency.SetDressSet(1, maleSet);
        agency.SetDressSet(0, femaleSet);
        CSecurityPassword::GetInstance()->Reset();
    }
    ~ShopStarPageTest() override {
        ui.States().Release();
        GetStarDressCatalog() = m_savedStars;
        CSecurityPassword::GetInstance()->Reset();
    }

    CStarInfo& AddStar(const char* name, uint32_t gender) {
        auto star = std::make_unique<CStarInfo>();
        std::snprintf(star->name, sizeof star->name, "%s", name);
        star->gender = gender;
        CStarInfo& added = *star;
        agency.AddStar("Me", std::move(star));
        return added;
    }
    // The first `count` star items of each gender of the table.
    void KeepStarItems(int count) {
        GetStarDressCatalog().maleParts = m_allStars.maleParts;
        GetStarDressCatalog().femaleParts = m_allStars.femaleParts;
        for (auto* parts : {&GetStarDressCatalog().maleParts, &GetStarDressCatalog().femaleParts})
            for (auto it = parts->begin(); it != parts->end();)
                it = (it->first % 100) > count ? parts->erase(it) : std::next(it);
    }
    static Ctl2D::CCtlScrollBar& StarScroll() {
        auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("star_scroll"));
        EXPECT_NE(bar, nullptr);
        return *bar;
    }
    // The player drags the bar to the page.
    void ScrollTo(int page) { ASSERT_TRUE(DragScroll("star_scroll", page)); }
    static std::string Cell(const char* family, int n) { return family + std::to_string(n); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    void NothingMoreSent() {
        peer.Expect(kStarProbe);
        SendToServer(plat::CMsg(kStarProbe), 1);
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        EXPECT_TRUE(peer.WaitDone());
    }

    CDodozStarMgr agency;

private:
    CStarDressCatalog m_savedStars;
    CStarDressCatalog m_allStars;
};

TEST_F(ShopStarPageTest, StarItemsPageThreeAtATimeOverEightCells) {
    AddStar("阿亮", 1);
    Enter();
    struct Case {
        int items;
        int lastPage;
        int page;
        int firstShown;  // the item in cell 1
        int cellsShown;
    };
    const Case cases[] = {
        {5, 0, 0, 0, 5},   // all five on the first page
        {8, 1, 0, 0, 8},   // a full first page
        {8, 1, 1, 3, 5},   // items 3..7, cells 6..8 hidden
        {11, 2, 1, 3, 8},  // items 3..10
        {11, 2, 2, 6, 5},  // items 6..10
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.items) + " items, page " + std::to_string(c.page);
        KeepStarItems(c.items);
        Click("Shop_9");
        ASSERT_EQ(Shop()->GetStarItems().size(), static_cast<size_t>(c.items)) << what;
        EXPECT_EQ(StarScroll().GetMin(), 0) << what;
        EXPECT_EQ(StarScroll().GetMax(), c.lastPage) << what;
        ScrollTo(c.page);
        EXPECT_EQ(Shop()->GetStarPage(), c.page) << what;
        for (int n = 1; n <= CStateShop::STAR_CELLS; ++n) {
            const bool shown = n <= c.cellsShown;
            for (const char* family : {"StarAvtnormal_", "StarBuynormal_", "StarNamenormal_", "StarPricenormal_",
                                       "StarBagcancel_"})
                EXPECT_EQ(Shown(Cell(family, n)), shown) << what << " " << family << n;
            if (!shown) continue;
            const int item = c.firstShown + n - 1;
            EXPECT_EQ(Text(Cell("StarNamenormal_", n)), "男星" + std::to_string(item)) << what;
            EXPECT_EQ(Text(Cell("StarPricenormal_", n)), std::to_string(100 + item) + " MB") << what;
            EXPECT_EQ(Shop()->GetStarCell(n - 1).agencyValue, static_cast<int32_t>(kFirstStarGoods) + item) << what;
        }
    }
    // The star page took the figure's place and the grid's; another section gives both back.
    EXPECT_EQ(Shop()->GetSection(), CStateShop::STAR_SECTION);
    EXPECT_TRUE(Shown("WinStar"));
    EXPECT_FALSE(Shown("AvtMan"));
    EXPECT_FALSE(Shown("normalwin"));
    EXPECT_FALSE(Shown("male"));
    Click("Shop_1");
    EXPECT_FALSE(Shown("WinStar"));
    EXPECT_FALSE(Shown("win_DodozStar"));
    EXPECT_TRUE(Shown("AvtMan"));
    EXPECT_TRUE(Shown("normalwin"));
    EXPECT_NE(Shop()->GetSection(), CStateShop::STAR_SECTION);
}

TEST_F(ShopStarPageTest, ArrowsChooseTheStarAndDropWhatWasTriedOn) {
    CStarInfo& first = AddStar("阿亮", 1);
    // Worn: a hair by its part number (100 + 0) and an expression (5), which dresses no slot here.
    agency.PutStarItem(first, CStarItem{100, 1130050, 1, 30});
    agency.PutStarItem(first, CStarItem{5, 1130060, 1, 30});
    agency.PutStarItem(first, CStarItem{3, 1130070, 0, 30});  // not worn
    Enter();
    Click("Shop_9");
    // The only star: both arrows off, and they do nothing.
    EXPECT_EQ(Shop()->GetStarCount(), 1);
    EXPECT_FALSE(Enabled("BtnStarLeft"));
    EXPECT_FALSE(Enabled("BtnStarRight"));
    const CPlayerInfo& star = Shop()->GetStarRecord();
    EXPECT_STREQ(star.name, "阿亮");
    const int32_t dressed[6] = {900001, 1130050, 1130092, 1130093, 900005, 1130094};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(star.wornItems[slot], dressed[slot]) << slot;
    EXPECT_EQ(star.bodySize, 110);
    EXPECT_TRUE(Shown("WinStar"));

    // A second star: the first has only the right arrow. A hair and a coat tried on stay together.
    AddStar("阿强", 1);
    Click("Shop_9");
    EXPECT_FALSE(Enabled("BtnStarLeft"));
    EXPECT_TRUE(Enabled("BtnStarRight"));
    Click("StarBagcancel_1");  // item 0, a hair
    Click("StarBagcancel_2");  // item 1, a coat
    EXPECT_EQ(Shop()->GetStarRecord().wornItems[1], kFirstStarItem);
    EXPECT_EQ(Shop()->GetStarRecord().wornItems[2], kFirstStarItem + 1);
    Click("StarBagcancel_5");  // item 4, another hair, takes the first one's place
    EXPECT_EQ(Shop()->GetStarRecord().wornItems[1], kFirstStarItem + 4);
    EXPECT_EQ(Shop()->GetStarRecord().wornItems[2], kFirstStarItem + 1);
    ScrollTo(1);
    Click("BtnStarRight");
    EXPECT_EQ(Shop()->GetStarIndex(), 1);
    EXPECT_EQ(Shop()->GetStarPage(), 0);
    EXPECT_EQ(StarScroll().GetPos(), 0);
    EXPECT_STREQ(Shop()->GetStarRecord().name, "阿强");
    EXPECT_EQ(Shop()->GetStarRecord().wornItems[1], 1130091);
    EXPECT_EQ(Shop()->GetStarRecord().wornItems[2], 1130092);
    EXPECT_TRUE(Enabled("BtnStarLeft"));
    EXPECT_FALSE(Enabled("BtnStarRight"));
    EXPECT_FALSE(ui.CanClick("BtnStarRight"));  // no star past the last
    Click("BtnStarLeft");
    EXPECT_EQ(Shop()->GetStarIndex(), 0);
    EXPECT_EQ(Shop()->GetStarRecord().wornItems[1], 1130050);  // the tried hair is gone

    // The tabs: the clicked one stays checked, the cells list every item whatever the tab.
    Click("Star_shoe");
    for (const char* tab : {"Star_hair", "Star_upper", "Star_under", "Star_hand", "Star_expr", "Star_wing"})
        EXPECT_FALSE(dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(tab))->IsChecked()) << tab;
    EXPECT_TRUE(dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("Star_shoe"))->IsChecked());
    EXPECT_TRUE(Shown("StarAvtnormal_8"));
}

TEST_F(ShopStarPageTest, TheFigureAndTheCellsTakeTheStarsOwnGender) {
    AddStar("小雨", 0);
    AddStar("阿亮", 1);
    Enter();
    Click("Shop_9");
    // Stars by name: 阿亮 comes first.
    struct Look {
        const char* name;
        uint8_t gender;
        const char* firstItem;
        uint8_t height;
    };
    const Look looks[] = {{"阿亮", 1, "男星0", 110}, {"小雨", 0, "女星0", 90}};
    for (const Look& look : looks) {
        EXPECT_STREQ(Shop()->GetStarRecord().name, look.name);
        EXPECT_EQ(Shop()->GetStarRecord().gender, look.gender) << look.name;
        EXPECT_EQ(Shop()->GetStarRecord().bodySize, look.height) << look.name;
        auto* figure = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtDodozStar"));
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->GetGender(), look.gender) << look.name;
        EXPECT_EQ(Text("StarNamenormal_1"), look.firstItem);
        for (int n = 1; n <= CStateShop::STAR_CELLS; ++n)
            EXPECT_EQ(dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(Cell("StarAvtnormal_", n)))->GetGender(), look.gender)
                << look.name << " cell " << n;
        if (&look != &looks[std::size(looks) - 1]) Click("BtnStarRight");  // the next star, while there is one
    }
}

TEST_F(ShopStarPageTest, ABuyAsksFirstAndSendsTheAgencyRequestThroughTheGuard) {
    CStarInfo& star = AddStar("阿亮", 1);
    Enter();
    Click("Shop_9");
    Click("StarBuynormal_2");
    EXPECT_EQ(BoxKind(), 6);
    EXPECT_EQ(BoxText(), "是否要为 阿亮 购买 男星1 ？购买的道具只能给此明星一人使用。");
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    ASSERT_TRUE(BoxGone());
    NothingMoreSent();

    // With the password set the request waits for it.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Click("StarBuynormal_2");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(BoxGone());
    EXPECT_TRUE(guard->HasHeldRequest());
    // Held: the buy buttons wait. The player gives up on the password: nothing goes, and the
    // buttons come back.
    EXPECT_FALSE(ui.CanClick("StarBuynormal_3"));
    Click("Cancel");
    ui.Frames(2);
    EXPECT_FALSE(guard->HasHeldRequest());
    EXPECT_TRUE(ui.CanClick("StarBuynormal_3"));
    NothingMoreSent();
    guard->Reset();

    // Without one it goes at once: the star's name and the item's agency value.
    Click("StarBuynormal_2");
    peer.Expect(CDodozStarMgr::MSG_ITEM_REQ).Text("阿亮").U32(kFirstStarGoods + 1);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    // Out: no second purchase can be started until its answer.
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    EXPECT_FALSE(ui.CanClick("StarBuynormal_2"));
    EXPECT_FALSE(ui.CanClick("StarBuynormal_5"));

    // The answer reaches the star manager through the mall: the star owns the item now.
    plat::CMsg bought(CDodozStarMgr::MSG_ITEM_ACK);
    bought << uint32_t{0} << std::string("阿亮") << uint32_t{101} << static_cast<uint32_t>(kFirstStarItem + 1)
           << uint32_t{0} << int32_t{30};
    bought.Clear();
    Deliver(bought);
    EXPECT_EQ(BoxText(), "购买或续费成功,请去背包查看");
    ASSERT_EQ(star.wardrobe.size(), 1u);
    EXPECT_EQ(star.wardrobe[0].itemId, static_cast<uint32_t>(kFirstStarItem + 1));
    ui.Mgr().CloseMessageBox();
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("StarBuynormal_2"); }));
    // The same answer again answers nothing: no box.
    bought.Clear();
    Deliver(bought);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
}

}  // namespace
