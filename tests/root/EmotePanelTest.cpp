// The emote picker of the chat area: its pages, the monkey and character views of the waiting
// room, and the numbers its buttons fire.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlPopMenu.h"
#include "ChatLayouts.h"
#include "EmotePanel.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"

using namespace Ctl2D;

namespace {

// Drives the emote picker through a real UI session with a scripted peer. The constructor adds the
// own player and connects, Open builds the picker once the wanted state is reached, and Click
// presses its buttons by name. Every number the picker fires lands in one vector, so a test that
// compares it checks the values, their order and that nothing else fired.
class EmotePanelTest : public ::testing::Test {
protected:
    EmotePanelTest() : ui(ChatPopMenuLayouts()) {
        CPlayerInfo own;
        own.Clear();
        std::strcpy(own.name, "Me");
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
        EXPECT_TRUE(ui.StartState());
    }
    // With plain left at 0 the one-argument constructor is used, so the panel's own default is
    // tested too. A test that depends on player data sets it before this call.
    CEmotePanel& Open(int state, uint8_t plain = 0) {
        EXPECT_TRUE(ui.RunUntilState(state));
        SelectPack("Datas\\UI.bin");
        ui.Mgr().CreatePopMenu("Room\\RoomPopMenu.xml");
        auto* window = dynamic_cast<CCtlPopMenu*>(ui.Mgr().FindControl("expression"));
        EXPECT_NE(window, nullptr);
        panel = plain ? std::make_unique<CEmotePanel>(window, plain) : std::make_unique<CEmotePanel>(window);
        panel->EmoteListeners().PushBack(MakeDelegate(this, &EmotePanelTest::OnEmote));
        return *panel;
    }
    // A pick closes the panel; the chat's expression button opens it again, on the page it was on.
    void Click(const std::string& name) {
        // Without this, a second pick in the same test would aim at a hidden window. The ASSERT
        // below leaves only this helper, so the test itself goes on after a failed click.
        if (panel && !ui.Mgr().FindControl("expression")->IsVisible()) panel->Show(true);
        ASSERT_TRUE(ui.Click(name));
    }
    std::string Label(const std::string& name) {
        auto* label = dynamic_cast<CCtlLabel*>(ui.Mgr().FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    // Reads prefix0 up to prefix(count - 1), and each of these controls must exist.
    int ShownButtons(const std::string& prefix, int count) {
        int shown = 0;
        for (int i = 0; i < count; ++i)
            if (ui.Mgr().FindControl(prefix + std::to_string(i))->IsVisible()) ++shown;
        return shown;
    }
    void OnEmote(int32_t number) { fired.push_back(number); }
    // Valid only because the constructor has already added the own player.
    CPlayerInfo& Own() { return *players.GetOwnPlayer(); }

    UiSession ui;
    ScriptedPeer peer;
    // Built from peer, so it has to stay declared after it.
    TrustedCa trust{peer};
    CPlayerMgr players;
    // Declared after ui so that it is destroyed first, while the window it was given still exists.
    std::unique_ptr<CEmotePanel> panel;
    std::vector<int32_t> fired;
};

// The last page takes the remainder of emotes by 24, whatever the page number: 50 leaves 2 both on
// page 2 of 3 and on page 1 of 2. A remainder of zero means a full page (72 gives 24), while no
// emotes or a page past the end give 0.
TEST(EmotePanelPages, TheLastPageHoldsTheRestOfTheEmotes) {
    const struct {
        int32_t page, pages, emotes, buttons;
    } cases[] = {{2, 3, 50, 2}, {1, 2, 50, 2}, {0, 2, 50, 24}, {1, 2, 72, 24}, {2, 3, 72, 24}, {3, 3, 72, 0},
                 {0, 1, 24, 24}, {0, 2, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CEmotePanel::ButtonsOnPage(c.page, c.pages, c.emotes), c.buttons)
            << c.page << " of " << c.pages << " with " << c.emotes;
}

TEST_F(EmotePanelTest, PagesTurnRoundAndButtonsFireTheirNumbers) {
    CEmotePanel& picker = Open(16);
    EXPECT_FALSE(ui.Mgr().FindControl("expression")->IsVisible());  // hidden until the chat shows it
    EXPECT_FALSE(ui.CanClick("BtExpSel_0"));
    picker.Show(true);
    EXPECT_TRUE(ui.Mgr().FindControl("expression")->IsVisible());
    EXPECT_EQ(picker.GetPageCount(), 2);
    EXPECT_EQ(Label("TotalPage"), "2");
    EXPECT_EQ(Label("CurrentPage"), "1");
    Click("preexp");  // from the first page to the last
    EXPECT_EQ(picker.GetCurrentPage(), 1);
    EXPECT_EQ(Label("CurrentPage"), "2");
    EXPECT_EQ(ShownButtons("BtExpSel_", 24), 24);
    Click("BtExpSel_3");
    Click("nextexp");  // from the last back to the first
    EXPECT_EQ(picker.GetCurrentPage(), 0);
    Click("BtExpSel_3");
    // The number is page * 24 + button: 1 * 24 + 3 = 27, then 0 * 24 + 3 = 3.
    EXPECT_EQ(fired, (std::vector<int32_t>{27, 3}));
}

TEST_F(EmotePanelTest, AHighVipLevelGivesAThirdPage) {
    players.vipLevel = 8;
    CEmotePanel& picker = Open(16);
    picker.Show(true);
    EXPECT_EQ(picker.GetPageCount(), 3);
    // Going back from page 0 wraps to page 2, so button 23 fires 2 * 24 + 23 = 71.
    Click("preexp");
    Click("BtExpSel_23");
    EXPECT_EQ(fired, (std::vector<int32_t>{71}));
}

TEST_F(EmotePanelTest, TheWaitingRoomShowsTheMonkeysThePlayerOwns) {
    Own().kindItems33[1] = 300001;
    Own().kindItems33[3] = 300003;
    Own().kindItems39[6] = 300100;
    CEmotePanel& picker = Open(6);
    picker.Show(true);
    EXPECT_EQ(picker.GetOwnedMonkeyKinds(), (std::vector<int32_t>{1, 3}));
    EXPECT_FALSE(ui.Mgr().FindControl("MonkeyExp")->IsDisabled());
    EXPECT_FALSE(ui.Mgr().FindControl("CharacterExp")->IsDisabled());
    Click("MonkeyExp");
    EXPECT_EQ(Label("TotalPage"), "2");
    EXPECT_TRUE(ui.Mgr().FindControl("MonkeyExpBg1")->IsVisible());
    // Pages follow the list of owned kinds, here {1, 3}, so the second page shows background 3 and
    // kind 2 gets no page.
    Click("nextexp");
    EXPECT_TRUE(ui.Mgr().FindControl("MonkeyExpBg3")->IsVisible());
    EXPECT_FALSE(ui.Mgr().FindControl("MonkeyExpBg1")->IsVisible());
    Click("BtMonkeyExpSel_2");
    Click("CharacterExp");
    EXPECT_EQ(Label("TotalPage"), "1");
    EXPECT_EQ(ShownButtons("BtExpSel_", 24), 0);
    EXPECT_EQ(ShownButtons("BtCharacterExpSel_", 6), 6);
    Click("BtCharacterExpSel_4");
    Click("NormalExp");
    Click("BtExpSel_1");
    // The final 1 shows that the normal view is on its first page, although the monkey view was
    // left on its second.
    EXPECT_EQ(fired, (std::vector<int32_t>{82, 104, 1}));
}

TEST_F(EmotePanelTest, WithoutMonkeysTheirTabStaysOff) {
    Open(6).Show(true);
    EXPECT_FALSE(ui.Mgr().FindControl("NormalExp")->IsDisabled());
    EXPECT_TRUE(ui.Mgr().FindControl("MonkeyExp")->IsDisabled());
    EXPECT_TRUE(ui.Mgr().FindControl("CharacterExp")->IsDisabled());
}

TEST_F(EmotePanelTest, APlainPanelInTheWaitingRoomIsLikeAnyOther) {
    // Owning a monkey item makes the empty list below the effect of the plain flag, not of a
    // missing item.
    Own().kindItems33[0] = 300001;
    CEmotePanel& picker = Open(6, 1);
    picker.Show(true);
    EXPECT_TRUE(picker.GetOwnedMonkeyKinds().empty());
    Click("nextexp");
    // Showing the page again must keep the second page, so button 0 fires 1 * 24 + 0 = 24.
    picker.ShowPage();
    EXPECT_TRUE(ui.Mgr().FindControl("ExpBg1")->IsVisible());
    EXPECT_FALSE(ui.Mgr().FindControl("ExpBg0")->IsVisible());
    EXPECT_FALSE(ui.CanClick("BtMonkeyExpSel_0"));  // no button of this panel
    Click("BtExpSel_0");
    EXPECT_EQ(fired, (std::vector<int32_t>{24}));
}

}  // namespace
