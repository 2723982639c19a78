/*
 * Exercises pop-up menus and tab controls: where a menu opens near the screen edge, which clicks
 * close it, and how check boxes and their pages switch together. Input is made up as pointer
 * events and sent either through the screen control, which routes it by position, or straight to
 * the control under test. Capture and focus are set through free functions rather than on an
 * object, so the base fixture clears them before and after a test. The tab finds its parts by name
 * in the fake host, which therefore has to be filled before the first UpdateElement.
 */
#include "2DControl/CtlButton.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlTable.h"
#include "system/RuntimeLog.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

class MenusAndTabs : public ::testing::Test {
protected:
    MenusAndTabs() {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    // The body runs before m_host, m_clock and m_env are destroyed, so capture and focus are
    // dropped while those still exist. Members of a derived fixture are already gone by then.
    ~MenusAndTabs() override {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    template <class T>
    T* AddButton(CCtlBase* parent, plat::RECT rect) {
        // The tests keep the returned pointer for checks and never delete it.
        auto* button = new T();
        button->Create(nullptr, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, parent, -1);
        button->m_bCommandSoundOn = 0;
        return button;
    }
    // A full click: press and release at (x, y).
    static void Click(CCtlBase& control, uint32_t x, uint32_t y) {
        control.DispatchInput(PointerInput(INPUT_LBUTTON_DOWN, x, y));
        control.DispatchInput(PointerInput(INPUT_LBUTTON_UP, x, y));
    }

    Render2DEnv m_env;
    UiClock m_clock;
    FakeCtlHost m_host;
};

// Each axis flips by itself on the 800 x 600 screen. With x = 679 the right edge is 799 and the
// menu stays; with x = 680 it reaches 800 and the menu opens at 680 - 120 = 560. Likewise y = 519
// stays and y = 520 becomes 440.
TEST_F(MenusAndTabs, MenusOpenLeftOrAboveThePointerAtTheScreenEdge) {
    struct Case {
        int32_t x, y;
        float expectX, expectY;
    };
    // A 120 x 80 menu.
    const Case cases[] = {
        {700, 100, 580.0f, 100.0f}, {679, 100, 679.0f, 100.0f}, {680, 100, 560.0f, 100.0f},
        {10, 519, 10.0f, 519.0f},   {10, 520, 10.0f, 440.0f},   {790, 590, 670.0f, 510.0f},
    };
    for (const Case& c : cases) {
        CCtlPopMenu menu;
        plat::RECT rect{0, 0, 120, 80};
        menu.Create(nullptr, &rect, nullptr, -1);
        menu.PopupAt(c.x, c.y);
        EXPECT_FLOAT_EQ(menu.m_fX, c.expectX) << c.x;
        EXPECT_FLOAT_EQ(menu.m_fY, c.expectY) << c.y;
    }
    CCtlPopMenu menu;
    // This menu never went through Create, so the position comes from SetDefaultPosition alone.
    menu.SetDefaultPosition(3);
    EXPECT_FLOAT_EQ(menu.m_fX, 665.0f);
    EXPECT_FLOAT_EQ(menu.m_fY, 30.0f);
}

// Notes the menu action of an item.
struct Owner {
    // Other command codes are ignored, so a press that is not completed does not count.
    void OnItem(uint32_t code, CCtlElement*, uint32_t) {
        if (code == CTL_CMD_CLICK) ++clicks;
    }
    int clicks = 0;
};

TEST_F(MenusAndTabs, ItemClicksRunTheItemAndCloseTheMenuUnlessKeptOpenOnce) {
    CCtlStatic screen;
    plat::RECT whole{0, 0, 800, 600};
    screen.Create(nullptr, &whole, nullptr, -1);
    auto* menu = new CCtlPopMenu();
    plat::RECT rect{100, 100, 220, 180};
    menu->Create(nullptr, &rect, &screen, -1);
    // The rectangle is relative to the menu at 100, 100, so on screen the item covers 100 to 220
    // by 100 to 120 and a click at 110, 110 hits it.
    auto* item = AddButton<CCtlButton>(menu, {0, 0, 120, 20});
    Owner owner;
    item->Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegate(&owner, &Owner::OnItem));

    // A right press outside does not close it; the first input binds the items.
    EXPECT_FALSE(menu->HandleInput(PointerInput(INPUT_RBUTTON_DOWN, 10, 10)));
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(item->m_nHoverSound, 229);
    EXPECT_TRUE(item->m_bHoverSoundOn);

    // The request covers one item click: the first click below leaves the menu open, the second
    // closes it.
    menu->KeepOpenOnce();
    Click(screen, 110, 110);
    EXPECT_EQ(owner.clicks, 1);
    EXPECT_TRUE(menu->IsVisible());
    // Reset here so that the count checked below belongs to the closing click alone.
    m_host.clears = 0;
    Click(screen, 110, 110);
    EXPECT_EQ(owner.clicks, 2);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_TRUE(menu->IsDisabled());
    EXPECT_EQ(m_host.clears, 1);

    // A left press outside closes it and is not taken.
    menu->Show(true);
    // Closing hid and disabled the menu, so both have to be undone before it takes input again.
    menu->Enable(true);
    // This point is inside the menu but below its item, and the menu takes the move all the same.
    EXPECT_TRUE(menu->HandleInput(PointerInput(INPUT_MOUSE_MOVE, 150, 150)));
    EXPECT_FALSE(menu->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 500, 500)));
    EXPECT_FALSE(menu->IsVisible());
}

// Check boxes tabCheck0, 1 and 3 with their pages, found through the UI host by name.
class Tabs : public MenusAndTabs {
protected:
    Tabs() {
        plat::RECT whole{0, 0, 800, 600};
        m_screen.Create(nullptr, &whole, nullptr, -1);
        m_tab = new CCtlTab();
        m_tab->SetName("tab");
        plat::RECT rect{0, 0, 400, 300};
        // The lookups use the name from SetName. Nothing is registered under the name passed here,
        // so a tab that used it would not find its check boxes.
        m_tab->Create("ignored", &rect, &m_screen);
        for (int n : {0, 1, 3}) {
            // Box n starts at x = n * 50, so box 3 covers 150 to 190 and a click at 170, 410 lands
            // on it.
            checks[n] = AddButton<CCtl3StateButton>(&m_screen, {n * 50, 400, n * 50 + 40, 420});
            m_host.controls["tabCheck" + std::to_string(n)] = checks[n];
            auto* page = new CCtlStatic();
            plat::RECT area{0, 0, 300, 200};
            page->Create(nullptr, &area, &m_screen, -1);
            pages[n] = page;
            m_host.controls["tabWindow" + std::to_string(n)] = page;
        }
    }
    // Lists the pages that are both visible and enabled. Index 2 has no page and is skipped by the
    // null check.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (int n = 0; n < 4; ++n)
            if (pages[n] != nullptr && pages[n]->IsVisible() && !pages[n]->IsDisabled()) out.push_back(n);
        return out;
    }

    CCtlStatic m_screen;
    CCtlTab* m_tab = nullptr;
    CCtl3StateButton* checks[4] = {};
    CCtlStatic* pages[4] = {};
};

TEST_F(Tabs, TheFirstFrameBindsThePagesAndSelectsTheFirstTab) {
    // Until the first update binds the pages, the selection reads 20, which is no index of a tab
    // here.
    EXPECT_EQ(m_tab->GetSelectedTab(), 20);
    m_tab->UpdateElement();
    // The gap at 2 is counted: boxes 0, 1 and 3 give 4, one past the highest index.
    EXPECT_EQ(m_tab->GetTabCount(), 4);
    EXPECT_EQ(m_tab->GetSelectedTab(), 0);
    EXPECT_EQ(Shown(), (std::vector<int>{0}));

    Click(m_screen, 170, 410);  // check box 3
    EXPECT_EQ(m_tab->GetSelectedTab(), 3);
    EXPECT_EQ(Shown(), (std::vector<int>{3}));
    Click(m_screen, 170, 410);  // again: stays selected
    EXPECT_TRUE(checks[3]->IsChecked());
    EXPECT_EQ(Shown(), (std::vector<int>{3}));
    EXPECT_FALSE(checks[0]->IsChecked());

    EXPECT_TRUE(m_tab->SelectTab(1));
    EXPECT_EQ(Shown(), (std::vector<int>{1}));
    EXPECT_FALSE(m_tab->SelectTab(2));  // a gap
    EXPECT_FALSE(m_tab->SelectTab(4));
    EXPECT_EQ(Shown(), (std::vector<int>{1}));

    // The tab itself never takes input.
    EXPECT_FALSE(m_tab->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 10)));
}

TEST_F(Tabs, ACheckBoxWithoutItsPageIsALayoutError) {
    // The check box tabCheck1 stays registered. Index 2 has neither box nor page and passes as a
    // gap, but a box alone must raise the error.
    m_host.controls.erase("tabWindow1");
    try {
        m_tab->UpdateElement();
        FAIL() << "no error";
    } catch (const CVogException& error) {
        EXPECT_NE(std::string(error.what()).find("Can't find control: Name=tabWindow1"), std::string::npos);
    }
}

}  // namespace
