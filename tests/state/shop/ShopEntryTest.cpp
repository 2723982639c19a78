// Entering the mall on the demo's figures: the player's own mannequin and the other gender's,
// both dressed by the entry, the other one hidden until its gender is shown.
#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlAvtShow.h"
#include "ControlLookup.h"
#include "ShopWorld.h"
#include "scene/Avatar.h"
#include "state/shop/StateShop.h"

namespace {

Ctl2D::CCtlAvtShow* EntryView(const char* name) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name)); }

// The own man stands in his clothes, the woman's view holds the default woman's body with all six
// body parts, hidden; the woman's button shows her as she was built, and the man's brings him back.
TEST(ShopEntryTest, BothMannequinsAreDressedOnEntry) {
    ShopWorld world;
    ASSERT_TRUE(world.EnterOnAFullPage());
    Ctl2D::CCtlAvtShow* man = EntryView("AvtMan");
    Ctl2D::CCtlAvtShow* woman = EntryView("AvtWoman");
    ASSERT_NE(man, nullptr);
    ASSERT_NE(woman, nullptr);
    EXPECT_TRUE(man->IsShown());
    EXPECT_FALSE(woman->IsShown());
    ASSERT_NE(man->GetAvatar(), nullptr);
    ASSERT_NE(woman->GetAvatar(), nullptr);
    const CAvatar* womanModel = woman->GetAvatar();
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(man->GetAvatar()->m_bodyIds[slot], 900001 + slot) << slot;
        EXPECT_EQ(womanModel->m_bodyIds[slot], 900007 + slot) << slot;
        EXPECT_NE(womanModel->m_parts[slot], nullptr) << slot;
    }
    ASSERT_TRUE(world.Ui().Click("female"));
    EXPECT_TRUE(woman->IsShown());
    EXPECT_FALSE(man->IsShown());
    EXPECT_EQ(woman->GetAvatar(), womanModel);
    EXPECT_EQ(world.Shop()->GetCurrentView(), woman);
    ASSERT_TRUE(world.Ui().Click("male"));
    EXPECT_TRUE(man->IsShown());
}

}  // namespace
