// The UI manager's award entries reach the box on screen; the angel degree panel loads the badge
// pictures and shows a degree's frame; the badge exchange plays the badge's big animation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EftAnimation.h"
#include "ControlLookup.h"
#include "PictureFixtures.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "store/AngelBadgeMgr.h"
#include "system/UIPicMngr.h"

using namespace Ctl2D;

namespace {

// Sixteen frames each, told apart by their left edge.
PicSetAnimation Frames(const std::string& name, int count, int first) {
    PicSetAnimation animation{name, {}};
    // Frame i starts at first + i and ends four further, so a first of 100 with sixteen frames
    // gives left edges 100 to 115. Neighbouring frames overlap, which does no harm here because
    // the tests compare the left edge and nothing is drawn from it.
    for (int i = 0; i < count; ++i) animation.frames.push_back({0, first + i, 0, first + i + 4, 4, 1});
    return animation;
}

// Builds the files the UI session serves: for each folder the three tables that WritePicSet
// returns, plus the picture those tables name.
std::vector<std::pair<std::string, std::string>> PictureEntries() {
    std::vector<std::pair<std::string, std::string>> entries;
    // The picture's path is passed twice, once inside the tables and once as the name of its own
    // entry. Keep the two strings equal when adding a set.
    auto add = [&](const std::string& folder, const PicSetTables& tables, const std::string& picture) {
        entries.push_back({folder + "pid.dat", tables.pid});
        entries.push_back({folder + "ani.dat", tables.ani});
        entries.push_back({folder + "ann.dat", tables.ann});
        // One plain colour is enough, since the checks read frame records and labels, not pixels.
        entries.push_back({picture, SolidPng(64, 8, 0xFF00FF00u)});
    };
    // The small set starts at 0 and the big set at 100, so a left edge alone tells which set a
    // picture came from: degree 3 would be 2 in the small set and 102 in the big one.
    add("AngelBadge\\",
        WritePicSet({"AngelBadge\\badges.png"}, {Frames("angelbadge\\angel_badge_small.an", 16, 0),
                                                  Frames("angelbadge\\angel_badge_big.an", 16, 100)}),
        "AngelBadge\\badges.png");
    // Two frames from 40 match neither badge set, neither by count nor by left edge.
    add("Emblem\\", WritePicSet({"Emblem\\big.png"}, {Frames("emblem\\big0.an", 2, 40)}), "Emblem\\big.png");
    return entries;
}

// The session is declared first because the constructor body loads pictures from the entries it
// was given; members are also destroyed in reverse, so it outlives the managers.
class AwardEntriesTest : public ::testing::Test {
protected:
    AwardEntriesTest() {
        pictures.LoadPics("AngelBadge\\", 0);
        pictures.LoadPics("Emblem\\", 0);
        CPlayerInfo own;
        // Gender 0 is what the degree item case later expects to read back from its avatar view.
        own.gender = 0;
        players.AddPlayer(own, true, true);
    }
    // A missing control and one of another class both end in the marker text, so a failed check
    // reports a mismatch instead of dereferencing null.
    static std::string LabelText(const char* name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<no label>";
    }
    static CCtlAvtShow* View(const char* name) { return dynamic_cast<CCtlAvtShow*>(FindControl(name)); }

    UiSession ui{PictureEntries()};
    CUIPicMgr pictures;
    CPlayerMgr players;
    CAngelBadgeMgr angels;
};

// Walks a table in which each case opens its box by kind, calls one entry of the manager and looks
// at the control that should have changed. The same table then serves for the run without a box.
TEST_F(AwardEntriesTest, EachEntryReachesTheBoxOnScreenAndNothingWithoutOne) {
    constexpr int32_t kItem = 2000000;
    // This local hides the fixture's session of the same name, which is why the session itself is
    // reached through this->ui below.
    CVogUIMgr& ui = this->ui.Mgr();
    struct Case {
        int kind;
        std::function<void()> entry;
        std::function<bool()> reached;
    };
    // The expected texts also fix the conversions: 46 passed to ShowLianjinAward reads as 5
    // pieces, 11 passed to ShowLevelDiscount reads as 9.5折, and 8.0f keeps its one decimal.
    const std::vector<Case> cases = {
        {8, [&] { ui.ShowGamingAward(kItem, "琴"); }, [] { return LabelText("Gaming-ItemName1") == "琴"; }},
        {9, [&] { ui.ShowBoxAward(kItem, "琴", 0, 5); }, [] { return LabelText("AwardText") == "您已获得琴以及G币5"; }},
        {9, [&] { ui.ShowAngelAward(kItem, "天使"); }, [] { return LabelText("LabelAngel") == "天使"; }},
        {10, [&] { ui.ShowBoxContent(101218); }, [] { return LabelText("title") == "请到道具包查看"; }},
        {19, [&] { ui.ShowLianjinAward(kItem, "琴", 0, 46); }, [] { return LabelText("text1") == "恭喜您获得琴5个请到邮箱查收"; }},
        {12, [&] { ui.ShowNewYearAward(kItem, "琴", 0); }, [] { return LabelText("FubiItemName") == "琴"; }},
        {15, [&] { ui.ShowLevelDiscount(11); },
         [] { return LabelText("LB_Content_Upgrate").find("9.5折") != std::string::npos; }},
        {16, [&] { ui.ShowDiscount(8.0f); },
         [] { return LabelText("LB_Content_Rebate").find("8.0折") != std::string::npos; }},
        {14, [&] { ui.ShowDegreeItem(kItem); },
         [] { return View("degreeAvtShow")->GetCurrentItem() != -1 && View("degreeAvtShow")->GetGender() == 0; }},
    };
    // Kind 9 comes twice in the table, so the box is opened afresh for each case and no text can
    // be left over from the one before.
    for (const Case& c : cases) {
        ui.MessageBox(c.kind, 1, 0, false);
        c.entry();
        EXPECT_TRUE(c.reached()) << "kind " << c.kind;
    }
    // No box: the entries that need one do nothing (and do not crash).
    ui.CloseMessageBox();
    this->ui.Frame();
    for (const Case& c : cases)
        if (c.kind != 14) c.entry();
}

TEST_F(AwardEntriesTest, DegreePanelLoadsTheBadgesAndShowsADegreesFrame) {
    // The fixture has already loaded the picture sets, yet the badge lists are still empty:
    // opening box 14 is what fills them.
    EXPECT_TRUE(angels.GetBigBadges().empty());
    ui.Mgr().MessageBox(14, 1, 0, false);
    ASSERT_EQ(angels.GetBigBadges().size(), 16u);
    ASSERT_EQ(angels.GetSmallBadges().size(), 16u);
    auto* picture = dynamic_cast<CCtlStatic*>(FindControl("LBDegreeType"));
    ASSERT_NE(picture, nullptr);
    for (uint8_t degree : {1, 16}) {
        ui.Mgr().ShowDegreeType(degree);
        ASSERT_NE(picture->GetAnimation(), nullptr);
        ASSERT_FALSE(picture->GetFrames().empty());
        // Degrees count from 1 and frames from 0, so degree 1 shows left edge 100 and degree 16
        // shows 115. The degree is printed as int because a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(picture->GetFrames().front().left, 100 + degree - 1) << int{degree};
    }
    // Degrees outside 1 to 16 leave the picture.
    for (uint8_t degree : {0, 17}) {
        ui.Mgr().ShowDegreeType(degree);
        // 115 is the frame degree 16 left behind in the loop above, so this loop depends on
        // running after it.
        EXPECT_EQ(picture->GetFrames().front().left, 115) << int{degree};
    }
    // Small badges accept a narrower range than the sixteen that are loaded: 10 shows left edge 9,
    // while 0 and 11 are refused.
    EXPECT_TRUE(angels.ShowSmallBadge(10, picture));
    EXPECT_EQ(picture->GetFrames().front().left, 9);
    EXPECT_FALSE(angels.ShowSmallBadge(0, picture));
    EXPECT_FALSE(angels.ShowSmallBadge(11, picture));
}

TEST_F(AwardEntriesTest, BadgeExchangePlaysTheBadgesBigAnimation) {
    ui.Mgr().MessageBoxEx(11, 0, 1, 0, false);
    auto* badge = dynamic_cast<CCtlStatic*>(FindControl("BadgeExchanged"));
    ASSERT_NE(badge, nullptr);
    const std::vector<PicRecord> frames = badge->GetFrames();
    ASSERT_EQ(frames.size(), 2u);
    // Left edge 40 belongs to big0.an; the name counts badges from 0 while the text below calls
    // the same badge the first.
    EXPECT_EQ(frames[0].left, 40);
    EXPECT_EQ(LabelText("ExchangeResult"), "成功获得第1种徽章");
}

}  // namespace
