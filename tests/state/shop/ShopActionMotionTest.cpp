// Action items in the mall: trying one on plays its action motion on the mannequin of the shown
// gender, by the catalogue's action index, from a grid cell and from the flash-sale panel; an
// index past the motions, or an item without one, plays nothing; none of them dresses the
// mannequin or enters the buy-all list. The mall's world with a motion library holding the
// action group's files, as the actors' fixture makes them.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "ActorFixture.h"
#include "ControlLookup.h"
#include "ShopWorld.h"
#include "data/ItemCatalog.h"
#include "scene/Avatar.h"
#include "scene/MotionLib.h"
#include "state/shop/ShopOutfit.h"
#include "state/shop/StateShop.h"
#include "system/AnimPlayer.h"

namespace {

constexpr int kActionGroup = 36;
// Action cards (props with an action index) and a plain prop of the action range.
constexpr uint32_t kHugCard = 100917;      // action index 8
constexpr uint32_t kFarCard = 101182;      // action index 89, past the group's motions
constexpr uint32_t kPlainProp = 100500;    // no action index
constexpr uint32_t kHugRecord = 901, kFarRecord = 902, kPropRecord = 903;

ShopWorldExtras ActionExtras() {
    ShopWorldExtras extras;
    extras.files = GroupMotionFiles({kActionGroup});
    extras.rows = {{.recordId = kHugRecord, .itemId = kHugCard, .name = "拥抱卡", .currency = 1, .price = 50},
                   {.recordId = kFarRecord, .itemId = kFarCard, .name = "远方卡", .currency = 1, .price = 60},
                   {.recordId = kPropRecord, .itemId = kPlainProp, .name = "道具", .currency = 1, .price = 70}};
    return extras;
}

class ShopActionMotionTest : public ::testing::Test {
protected:
    ShopActionMotionTest() : world(nullptr, ActionExtras()) { library.LoadAll(); }
    ~ShopActionMotionTest() override { library.ReleaseAll(); }

    void Click(const std::string& name) { world.Ui().Click(name); }
    static std::string Text(const std::string& name) {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    // The motion the mannequin of the shown gender has now; null without one.
    CMotionResource* Playing() {
        Ctl2D::CCtlAvtShow* view = world.Shop()->GetCurrentView();
        CAvatar* avatar = view ? view->GetAvatar() : nullptr;
        CAnimPlayer* anim = avatar ? avatar->GetAnimPlayer() : nullptr;
        return anim ? anim->m_pMotion : nullptr;
    }
    bool PlaysOnce() {
        CAvatar* avatar = world.Shop()->GetCurrentView()->GetAvatar();
        return avatar->GetAnimPlayer()->m_bLoop == 0;
    }
    // The grid's cell that shows the item, by its name label; 0 when none does.
    static int CellOf(const std::string& name) {
        for (int n = 1; n <= CStateShop::GRID_CELLS; ++n)
            if (Text("namenormal_" + std::to_string(n)) == name) return n;
        return 0;
    }
    void OpenActionCards() {
        Click("Shop_3");
        Click("actioncard");
        for (int i = 0; i < CStateShop::PAGE_FILLS; ++i) world.Ui().Frames(26);
    }

    ShopWorld world;
    CMotionLib library;
};

TEST_F(ShopActionMotionTest, AnActionItemPlaysItsGroup36MotionByItsIndexOnTheShownMannequin) {
    ASSERT_TRUE(world.EnterOnAFullPage());
    ASSERT_GT(library.GetGroupSize(kActionGroup, 1), 8u);
    ASSERT_LT(library.GetGroupSize(kActionGroup, 1), 89u);
    ASSERT_NE(world.Shop()->GetCurrentView()->GetAvatar(), nullptr);
    auto wornNow = [this] {
        const auto& worn = world.Shop()->GetOutfit().Worn(1);
        return std::vector<int32_t>(std::begin(worn), std::end(worn));
    };
    const std::vector<int32_t> worn = wornNow();

    OpenActionCards();
    const int hug = CellOf("拥抱卡"), far = CellOf("远方卡");
    ASSERT_NE(hug, 0);
    ASSERT_NE(far, 0);
    // An index past the group's motions plays nothing.
    CMotionResource* before = Playing();
    Click("fitnormal_" + std::to_string(far));
    EXPECT_EQ(Playing(), before);
    // The card's index picks the man's motion of the action group, played once.
    CMotionResource* hugMan = library.GetMotion(kActionGroup, 8, 1);
    ASSERT_NE(hugMan, nullptr);
    Click("fitnormal_" + std::to_string(hug));
    EXPECT_EQ(Playing(), hugMan);
    EXPECT_TRUE(PlaysOnce());
    // Nothing is dressed and nothing enters the buy-all list.
    EXPECT_EQ(wornNow(), worn);
    EXPECT_FALSE(world.Shop()->GetOutfit().HasBuyAll());

    // On the woman's mannequin the same card plays the woman's motion.
    Click("female");
    ASSERT_EQ(world.Shop()->GetGender(), 0);
    ASSERT_NE(world.Shop()->GetCurrentView()->GetAvatar(), nullptr);
    world.Ui().Frames(2);
    const int hugThere = CellOf("拥抱卡");
    ASSERT_NE(hugThere, 0);
    Click("fitnormal_" + std::to_string(hugThere));
    CMotionResource* hugWoman = library.GetMotion(kActionGroup, 8, 0);
    ASSERT_NE(hugWoman, nullptr);
    EXPECT_NE(hugWoman, hugMan);
    EXPECT_EQ(Playing(), hugWoman);
}

TEST_F(ShopActionMotionTest, AFlashSaleActionItemPlaysItsMotionAndAPropWithoutAnIndexNothing) {
    ASSERT_TRUE(world.EnterOnAFullPage());
    CMotionResource* before = Playing();
    // A running sale (phase 7) shows its product's try-on button: the plain prop's first, then the
    // card's.
    const auto sale = [&](uint32_t product, uint32_t next) {
        plat::CMsg msg(59003);
        msg << int32_t{0} << uint8_t{7} << product << uint32_t{37} << uint32_t{2} << uint32_t{50} << uint32_t{40}
            << next << uint32_t{4} << uint32_t{50} << uint32_t{60};
        world.Shop()->OnMessage(msg);
        world.Ui().Frame();
    };
    sale(kPropRecord, kHugRecord);
    ASSERT_EQ(Text("ProductName"), "道具");
    Click("SpecialProduct");
    EXPECT_EQ(Playing(), before);
    sale(kHugRecord, kPropRecord);
    ASSERT_EQ(Text("ProductName"), "拥抱卡");
    Click("SpecialProduct");
    EXPECT_EQ(Playing(), library.GetMotion(kActionGroup, 8, 1));
    EXPECT_TRUE(PlaysOnce());
    EXPECT_FALSE(world.Shop()->GetOutfit().HasBuyAll());
}

}  // namespace
