// The garden on its generated layout, against a scripted server: the opening requests, the land
// markers, tools against plots, the field answers, the ripening tips and countdown, the item panel,
// friends' gardens, search and sorting, the shop, the bag and the bouquets; and the item table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DialogHand.h"
#include "GardenLayout.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "dialog/garden/GardenDlg.h"
#include "dialog/global/SecurityPassword.h"

namespace {

using namespace demo_garden;

struct GtPlot {
    uint32_t plant = 0, state = 0, t1 = 1, t2 = 1, t3 = 1, fruits = 3;
    GardenDate planted{2026, 12, 1, 0, 0, 0};
    uint32_t worm = 0, grass = 0, dry = 0, fertile = 0;
};

constexpr GardenDate kGtNow{2026, 12, 17, 12, 0, 0};
constexpr uint16_t kGtMarker = 60000;

plat::CMsg GtGarden(uint16_t id, uint32_t land, uint32_t reclaim, const std::vector<GtPlot>& plots) {
    plat::CMsg msg(id);
    msg << uint32_t{0} << uint8_t{1} << uint32_t{0} << uint32_t{50} << uint32_t{200} << uint32_t{3} << uint32_t{10}
        << uint32_t{0} << uint32_t{1} << uint32_t{0} << land;
    if (id == garden::MSG_INFO_ACK) msg << reclaim;
    for (uint32_t n = 0; n < land; ++n) {
        const GtPlot p = n < plots.size() ? plots[n] : GtPlot{};
        msg << (n + 1) << p.plant << p.state << p.t1 << p.t2 << p.t3 << p.fruits << p.planted.year << p.planted.month
            << p.planted.day << p.planted.hour << p.planted.minute << p.planted.second << p.worm << p.grass << p.dry
            << p.fertile;
    }
    return msg;
}

plat::CMsg GtBag(const std::vector<std::array<uint32_t, 3>>& rows) {
    plat::CMsg msg(garden::MSG_STORE_ACK);
    msg << uint32_t{0} << static_cast<uint32_t>(rows.size());
    for (const auto& r : rows) msg << r[0] << r[1] << r[2];
    return msg;
}

class GardenDlgTest : public ::testing::Test {
protected:
    // A player's click; the test stops where a click cannot land.
    void Click(const std::string& name) { ASSERT_TRUE(ui.Click(name)); }
    // The bag window's button, which asks for the bag.
    void OpenStore() {
        peer.Expect(garden::MSG_STORE_REQ);
        Click("BtnGardenStore");
        EXPECT_TRUE(peer.WaitDone());
    }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    static std::string N(const char* prefix, int n) { return prefix + std::to_string(n); }
    // The pointer comes to rest on the control; leaving it, the pointer moves on to the tool bar's
    // watering can, whose hover does nothing.
    void Hover(const std::string& name, bool entering) { ASSERT_TRUE(ui.PointAt(entering ? name : "BtnWatering")); }
    static Ctl2D::CCtlScrollBar* Scroll(const std::string& name) {
        return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl(name));
    }
    GardenDlgTest() {
        CSecurityPassword::GetInstance()->Reset();
        EXPECT_TRUE(ui.Connect(peer));
        peer.Expect(garden::MSG_ENTER_REQ).Text("demo");
        peer.Expect(garden::MSG_STORE_REQ);
        peer.Expect(garden::MSG_FRIEND_LIST_REQ);
        dialog = new CGardenDlg("demo");
        dialog->SetDateSource([] { return kGtNow; });
        dialog_controls::RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
    }
    ~GardenDlgTest() override {
        ui.Mgr().CloseMessageBox();
        peer.Ignore(garden::MSG_USER_INFO_REQ);
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
    }
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    std::string Box() { return ui.TakeBoxText(); }
    // A field answer, whose refresh request the test expects.
    void Field(std::vector<uint32_t> fields) {
        plat::CMsg msg(garden::MSG_FIELD_ACK);
        for (uint32_t f : fields) msg << f;
        peer.Expect(garden::MSG_REFRESH_REQ);
        Deliver(std::move(msg));
        EXPECT_TRUE(peer.WaitDone());
    }

    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CGardenDlg* dialog = nullptr;
};

TEST_F(GardenDlgTest, TheGardenAnswerDrawsPlotsAndMarkersAndPlotsBeyondTheLandIgnoreClicks) {
    EXPECT_EQ(dialog->ItemTable().size(), GardenItemIds().size());
    EXPECT_FALSE(Shown("GardenShop") || Shown("GardenStore") || Shown("ItemWindow") || Shown("FriendWindow"));
    // Five plots and one to reclaim: the reclaim marker stands at plot 6, the waste marker at 7.
    const struct {
        uint32_t land, reclaim;
        bool reclaimShown;
        int reclaimIndex, wasteIndex;
    } cases[] = {{5, 1, true, 5, 6}, {5, 0, false, -1, 5}, {17, 1, true, 17, -1}, {2, 1, false, -1, 3}};
    for (const auto& c : cases) {
        Deliver(GtGarden(garden::MSG_INFO_ACK, c.land, c.reclaim, {GtPlot{}, GtPlot{0, 0, 1, 1, 1, 3, {}, 0, 0, 1, 0}}));
        EXPECT_EQ(Shown("BtnTamableness"), c.reclaimShown) << c.land << "+" << c.reclaim;
        EXPECT_EQ(Shown("BtnWasteland"), c.wasteIndex >= 0) << c.land << "+" << c.reclaim;
        float x = 0, y = 0;
        if (c.reclaimShown) {
            ASSERT_TRUE(CGardenDlg::PlotPosition(c.reclaimIndex, x, y));
            EXPECT_EQ(FindControl("BtnTamableness")->m_fX, x);
            EXPECT_EQ(FindControl("BtnTamableness")->m_fY, y);
        }
        if (c.wasteIndex >= 0) {
            ASSERT_TRUE(CGardenDlg::PlotPosition(c.wasteIndex, x, y));
            EXPECT_EQ(FindControl("BtnWasteland")->m_fX, x);
        }
    }
    Deliver(GtGarden(garden::MSG_INFO_ACK, 6, 1, {GtPlot{}, GtPlot{0, 0, 1, 1, 1, 3, {}, 0, 0, 1, 0}}));
    EXPECT_EQ(Text("MyGarden"), "我的花园");
    EXPECT_EQ(Text("Name"), "demo");
    EXPECT_EQ(dialog->Info().m_nLandCount, 6);
    // Plot 7 lies beyond the land: its button stays off, the watering can reaches plot 2 only.
    Click("BtnWatering");
    EXPECT_EQ(dialog->Cursor(), 11);
    EXPECT_FALSE(ui.CanClick("BtnField7"));
    peer.Expect(garden::MSG_FIELD_REQ).U32(1).U32(0).U32(2);
    Click("BtnField2");
    EXPECT_TRUE(peer.WaitDone());
    // More than 18 plots: the first 18 are read.
    plat::CMsg many = GtGarden(garden::MSG_INFO_ACK, 20, 0, {});
    Deliver(std::move(many));
    EXPECT_EQ(dialog->Info().m_nLandCount, 18);
    // A short garden answer changes nothing.
    plat::CMsg shortAnswer(garden::MSG_INFO_ACK);
    shortAnswer << uint32_t{0} << uint8_t{1} << uint32_t{0} << uint32_t{9} << uint32_t{200} << uint32_t{3} << uint32_t{10}
                << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{3} << uint32_t{0};
    Deliver(std::move(shortAnswer));
    EXPECT_EQ(dialog->Info().m_nLandCount, 18);
    EXPECT_EQ(dialog->Info().m_nGardenExp, 50);
}

TEST_F(GardenDlgTest, ToolsAgainstPlotsSendTheirRequestOrARefusal) {
    // 1 plant on dry land, 2 ripe and clean, 3 dry, 4 plain, 5 dead, 6 harvested, 7 bugs and weeds.
    // The pointer on plot 2 takes up the harvest tool whatever is in hand, so the other tools are
    // tried on the other plots.
    GtPlot dryPlant{kRoseSeed, 1, 1, 1, 1, 3, {}, 0, 0, 1, 0};
    GtPlot ripe{kTulipSeed, 1, 1, 1, 1, 5};
    GtPlot dry{0, 0, 1, 1, 1, 0, {}, 0, 0, 1, 0};
    GtPlot dead{kLilySeed, 2};
    GtPlot harvested{kLilySeed, 3};
    GtPlot pests{kRoseSeed, 1, 1, 1, 1, 3, kGtNow, 1, 1, 0, 0};
    Deliver(GtBag({{kRoseSeed, 4, 1}, {kInsectKiller, 2, 2}, {kWeedKiller, 1, 3}, {kFertiliser, 3, 4}, {kReviveWater, 1, 5}}));
    Deliver(GtGarden(garden::MSG_INFO_ACK, 7, 1, {dryPlant, ripe, dry, GtPlot{}, dead, harvested, pests}));
    const struct {
        const char* tool;
        bool pick;
        int plot;
        const char* refusal;              // a box text, or null
        std::vector<uint32_t> request;  // action, item (empty: nothing sent)
    } cases[] = {
        {"BtnBag", true, 1, "已经有植物了", {}},  // a plant beats dry land
        {"BtnBag", true, 3, "请先浇水", {}},
        {"BtnBag", true, 4, nullptr, {2, kRoseSeed}},
        {"BtnWatering", false, 3, nullptr, {1, 0}},
        {"BtnWatering", false, 4, nullptr, {}},
        {"BtnWipe", false, 6, nullptr, {8, 0}},
        {"BtnWipe", false, 1, nullptr, {}},
        {"BtnReborn", false, 5, nullptr, {7, kReviveWater}},
        {"BtnReborn", false, 1, nullptr, {}},
        {"BtnPyrethrum", true, 7, nullptr, {3, kInsectKiller}},
        {"BtnPyrethrum", true, 1, nullptr, {}},
        {"BtnHerbicide", true, 7, nullptr, {4, kWeedKiller}},
        {"BtnFertilize", true, 7, nullptr, {5, kFertiliser}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " on plot " + std::to_string(c.plot));
        // A second click on the same item tool folds its panel away: the player clicks once more.
        Click(c.tool);
        if (c.pick && !Shown("ItemWindow")) Click(c.tool);
        if (c.pick) Click("BtnItemSquare1");
        if (!c.request.empty()) peer.Expect(garden::MSG_FIELD_REQ).U32(c.request[0]).U32(c.request[1]).U32(c.plot);
        Click(N("BtnField", c.plot));
        EXPECT_EQ(Box(), c.refusal ? c.refusal : "<no box>");
        // A click that sends nothing is followed by a marker, which must come next.
        if (c.request.empty()) {
            peer.Expect(kGtMarker);
            SendToServer(plat::CMsg(kGtMarker), 0);
        }
        EXPECT_TRUE(peer.WaitDone());
    }
    // The land is bought once until its answer: its button is off while the purchase is out (the
    // next request the server sees is the harvest's), and the answer gives it back.
    peer.Expect(garden::MSG_LAND_REQ).U32(8);
    Click("BtnTamableness");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(ui.CanClick("BtnTamableness"));
    Deliver(plat::CMsg(garden::MSG_LAND_ACK) << uint32_t{4});
    EXPECT_EQ(Box(), "还不可以购买这块地");
    EXPECT_EQ(dialog->Info().m_nLandCount, 7);
    EXPECT_TRUE(ui.CanClick("BtnTamableness"));
    // Harvest comes from hovering a ripe clean plot: the watering can becomes the harvest tool.
    Click("BtnWatering");
    Hover("BtnField2", true);
    EXPECT_EQ(dialog->Tool(), 2);
    EXPECT_EQ(dialog->Cursor(), 12);
    peer.Expect(garden::MSG_FIELD_REQ).U32(6).U32(0).U32(2);
    Click("BtnField2");
    EXPECT_TRUE(peer.WaitDone());
    Hover("BtnField2", false);
    EXPECT_EQ(dialog->Tool(), 0);
    EXPECT_EQ(dialog->Cursor(), 0);
    // The harvest tool is only in hand over a ripe clean plot: leaving it for plot 7 drops it.
    Hover("BtnField2", true);
    Hover("BtnField7", true);
    EXPECT_EQ(dialog->Tool(), 0);
    // Insects come to the plot under the harvest tool: the click is refused for them.
    Hover("BtnField2", true);
    EXPECT_EQ(dialog->Tool(), 2);
    Deliver(GtGarden(garden::MSG_INFO_ACK, 7, 0,
                     {dryPlant, GtPlot{kTulipSeed, 1, 1, 1, 1, 5, {}, 1, 0, 0, 0}, dry, GtPlot{}, dead, harvested, pests}));
    Click("BtnField2");
    EXPECT_EQ(Box(), "请先除虫");
    // The picked item decides the cursor.
    const struct {
        const char* tool;
        uint32_t item;
        int cursor;
    } cursors[] = {{"BtnBag", kRoseSeed, 14}, {"BtnPyrethrum", kInsectKiller, 6}, {"BtnHerbicide", kWeedKiller, 4},
                   {"BtnFertilize", kFertiliser, 8}};
    for (const auto& c : cursors) {
        Click(c.tool);
        if (!Shown("ItemWindow")) Click(c.tool);
        Click("BtnItemSquare1");
        EXPECT_EQ(dialog->SlotItem(0), c.item);
        EXPECT_EQ(dialog->Cursor(), c.cursor) << c.tool;
    }
}

TEST_F(GardenDlgTest, FieldAnswersShowTheirTextsAndAlwaysAskForTheRefresh) {
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 0, {}));
    const struct {
        uint32_t action, result;
        const char* text;
    } cases[] = {{1, 2, "不需要浇水"},  {2, 2, "请先浇水"},       {2, 3, "种子不足"},       {2, 4, "已经有植物了"},
                 {3, 2, "不需要杀虫"},  {3, 3, "驱虫剂数量不足"}, {4, 2, "不需要除草"},     {4, 3, "除草剂数量不足"},
                 {5, 2, "已经施过肥了"}, {5, 3, "肥料不足"},       {5, 4, "今天施肥次数已满"}, {6, 2, "还未成熟"},
                 {7, 2, "植物没有死亡"}, {7, 3, "复活水数量不够"}, {8, 2, "不可铲除该植物"}, {6, 1, "数据错误"},
                 {8, 1, "<no box>"},     {3, 5, "现在的花园已经杂草丛生啦！清除完杂草才能操作哦！"}, {1, 9, "<no box>"}};
    for (const auto& c : cases) {
        std::vector<uint32_t> fields = {0, c.action, 1, 0};
        if (c.action == 2) fields.insert(fields.end(), {1, 1, 1, 3});
        fields.push_back(c.result);
        Field(fields);
        EXPECT_EQ(Box(), c.text) << c.action << "/" << c.result;
    }
    // Status 1 shows the data error and asks for nothing; an unknown action only asks.
    Deliver(plat::CMsg(garden::MSG_FIELD_ACK) << uint32_t{1});
    EXPECT_EQ(Box(), "数据错误");
    Field({0, 42});
    EXPECT_EQ(Box(), "<no box>");
    // Weeding with the strong weed killer clears all 18 plots, plot numbers out of range nothing.
    Deliver(GtGarden(garden::MSG_INFO_ACK, 18, 0, std::vector<GtPlot>(18, GtPlot{0, 0, 1, 1, 1, 0, {}, 0, 1, 0, 0})));
    Field({0, 4, 19, kWeedKiller, 0});
    EXPECT_EQ(dialog->Info().m_nGrass[0], 1);
    Field({0, 4, 3, kWeedKillerAll, 0});
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(dialog->Info().m_nGrass[i], 0) << i;
        EXPECT_FALSE(Shown(N("Grass", i + 1))) << i;
    }
    // The refresh answer updates levels and bars; a need of 0 leaves the bar empty.
    plat::CMsg refresh(garden::MSG_REFRESH_ACK);
    refresh << uint32_t{0} << uint32_t{150} << uint32_t{0} << uint32_t{7} << uint32_t{30} << uint32_t{20} << uint32_t{2};
    Deliver(std::move(refresh));
    EXPECT_EQ(Text("GardenLvl"), "7");
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("GardenProgress"))->GetPos(), 0);
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("SkillProgress"))->GetPos(), 100);
}

TEST_F(GardenDlgTest, RipeningTipsAndTheCountdownAcrossAMonthEnd) {
    // Two hours to grow: 3,661 s left shows hours and minutes, 59 s only minutes.
    const struct {
        GardenDate planted, now;
        const char* tip;
    } tips[] = {{{2026, 12, 17, 11, 1, 1}, {2026, 12, 17, 12, 0, 0}, "剩余1小时1分钟成熟"},
                {{2026, 12, 17, 11, 0, 0}, {2026, 12, 17, 12, 59, 1}, "剩余0分钟成熟"}};
    for (const auto& t : tips) {
        const GardenDate now = t.now;
        dialog->SetDateSource([now] { return now; });
        Deliver(GtGarden(garden::MSG_INFO_ACK, 1, 0, {GtPlot{kRoseSeed, 1, 0, 1, 1, 3, t.planted}}));
        Hover("BtnField1", true);
        EXPECT_EQ(Text("time1"), t.tip);
        EXPECT_TRUE(Shown("time1"));
        Hover("BtnField1", false);
        EXPECT_FALSE(Shown("time1"));
    }
    EXPECT_EQ(dialog->Info().m_nSecondsToRipe[0], 59);
    // Planted on the 30th of November at 23:00 with three hours to grow, drawn on the 1st at
    // 01:59:58: two seconds are left (a 30-day month would have counted -22 hours).
    dialog->SetDateSource([] { return GardenDate{2026, 12, 1, 1, 59, 58}; });
    Deliver(GtGarden(garden::MSG_INFO_ACK, 1, 0, {GtPlot{kRoseSeed, 1, 1, 1, 1, 6, {2026, 11, 30, 23, 0, 0}}}));
    EXPECT_EQ(dialog->Info().m_nSecondsToRipe[0], 2);
    EXPECT_EQ(dialog->Info().m_nStage[0], 0);
    // One second a frame at most, even after a long frame.
    ui.Frame(5000);
    dialog->Process();
    EXPECT_EQ(dialog->Info().m_nSecondsToRipe[0], 1);
    ui.Frame();
    dialog->Process();
    EXPECT_EQ(dialog->Info().m_nStage[0], 2);
    Hover("BtnField1", true);
    EXPECT_EQ(Text("time1"), "可收获6颗果实");
    // The calendar itself: month ends, a year end and a leap day.
    const struct {
        GardenDate from, to;
        int64_t hours;
    } spans[] = {{{2026, 11, 30, 23}, {2026, 12, 1, 1}, 2},
                 {{2026, 12, 31, 23}, {2027, 1, 1, 0}, 1},
                 {{2028, 2, 28, 12}, {2028, 3, 1, 12}, 48},
                 {{2026, 1, 31, 23}, {2026, 2, 1, 1}, 2}};
    for (const auto& s : spans) EXPECT_EQ(GardenElapsedHours(s.from, s.to), s.hours);
}

TEST_F(GardenDlgTest, TheItemPanelShowsCountsAndLosesACategoryToGoBuy) {
    const struct {
        uint32_t count;
        std::array<int, 3> digits;
    } counts[] = {{1234, {9, 9, 9}}, {100, {1, 0, 0}}, {42, {-1, 4, 2}}, {7, {-1, -1, 7}}};
    for (const auto& c : counts) EXPECT_EQ(CGardenDlg::CountDigits(c.count), c.digits) << c.count;
    Deliver(GtGarden(garden::MSG_INFO_ACK, 4, 0, {}));
    Deliver(GtBag({{kRoseSeed, 1234, 1}, {kTulipSeed, 2, 11}}));
    Click("BtnBag");
    EXPECT_TRUE(Shown("ItemWindow"));
    EXPECT_FALSE(Shown("GoBuy"));
    EXPECT_TRUE(Shown("ItemNumF1") && Shown("ItemNumS1") && Shown("ItemNumT1"));
    EXPECT_FALSE(Shown("ItemNumF2") || Shown("ItemNumS2"));
    EXPECT_TRUE(Shown("ItemNumT2"));
    EXPECT_EQ(dialog->SlotItem(1), kTulipSeed);  // kind 11 counts as seeds
    // Two sow answers use the tulip seeds up: the row goes, then the first row alone is left.
    for (int i = 0; i < 2; ++i) Field({0, 2, 1, kTulipSeed, 1, 1, 1, 3, 0});
    EXPECT_EQ(dialog->Bag().at(1).size(), 1u);
    EXPECT_EQ(dialog->SlotItem(1), 0u);
    EXPECT_EQ(dialog->Info().m_dwPlantId[0], kTulipSeed);
    EXPECT_EQ(dialog->Info().m_nSecondsToRipe[0], 3 * 3600);
    Deliver(GtBag({{kRoseSeed, 1, 1}}));
    Field({0, 2, 2, kRoseSeed, 1, 1, 1, 3, 0});
    EXPECT_EQ(dialog->Bag().count(1), 0u);
    EXPECT_TRUE(Shown("GoBuy") && Enabled("GoBuy"));
    // The same tool button again hides the panel; a missing category shows "GoBuy".
    Click("BtnBag");
    EXPECT_FALSE(Shown("ItemWindow"));
    Click("BtnPyrethrum");
    EXPECT_TRUE(Shown("ItemWindow"));
    EXPECT_TRUE(Shown("GoBuy"));
    EXPECT_EQ(dialog->SlotItem(0), 0u);
    // A buy answer when no purchase is out adds nothing.
    Deliver(plat::CMsg(garden::MSG_BUY_ACK) << uint32_t{0} << uint32_t{11} << kStarSeed << uint32_t{2});
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_EQ(dialog->Bag().count(1), 0u);
}

TEST_F(GardenDlgTest, FriendsSortSearchAndAVisitAndBack) {
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 1, {}));
    plat::CMsg friends(garden::MSG_FRIEND_LIST_ACK);
    friends << uint32_t{0} << uint32_t{20};
    for (uint32_t i = 0; i < 20; ++i)
        friends << ((i % 7 == 3 ? std::string("rose") : std::string("lily")) + std::to_string(i)) << uint8_t{0} << i % 5
                << (20 - i);
    Deliver(std::move(friends));
    // Opening the list sorts it by garden level once; a second click on the order does nothing.
    Click("BtnFriend1");
    EXPECT_TRUE(Shown("FriendWindow") && Shown("BtnFriend2") && !Shown("BtnFriend1"));
    EXPECT_EQ(dialog->FriendSort(), 1);
    EXPECT_EQ(dialog->Friends().front().gardenLevel, 4u);
    EXPECT_EQ(dialog->Friends().front().name, "lily4");  // equal keys keep their order
    const std::string firstRow = Text("FriendName1");
    Click("GardenOrder");
    EXPECT_EQ(Text("FriendName1"), firstRow);
    EXPECT_EQ(Scroll("FriendList_Scroll")->GetMax(), 12);
    Click("SkillOrder");
    EXPECT_EQ(dialog->Friends().front().skillLevel, 20u);
    EXPECT_EQ(Text("FriendName1"), "lily0");
    // Searching "rose": three of twenty match, rows 4 to 8 are empty.
    ASSERT_TRUE(Retype(ui, "SearchName", "rose"));
    Click("SearchFriend");
    EXPECT_EQ(Text("FriendName1"), "rose3");
    EXPECT_EQ(Text("FriendName2"), "rose10");
    EXPECT_EQ(Text("FriendName3"), "rose17");
    for (int r = 4; r <= 8; ++r) EXPECT_EQ(Text(N("FriendName", r)), "") << r;
    // A double-click visits: the friend's garden with the way back, tools off.
    peer.Expect(garden::MSG_VISIT_REQ).Text("rose10");
    ASSERT_TRUE(ui.DoubleClick("CFriend2"));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("CFriend2"))->IsChecked());
    Deliver(GtGarden(garden::MSG_VISIT_ACK, 2, 0, {GtPlot{kRoseSeed, 1}}));
    EXPECT_FALSE(dialog->IsMyGarden());
    EXPECT_EQ(Text("MyGarden"), "rose10的花园");
    EXPECT_TRUE(Shown("BtnBack") && Enabled("BtnBack"));
    EXPECT_FALSE(Shown("BtnCloseGarden") || Shown("BtnGardenShop") || Shown("BtnTamableness") || Shown("BtnWasteland"));
    EXPECT_FALSE(Enabled("BtnWatering"));
    EXPECT_FALSE(Shown("Field3") && Enabled("BtnField3"));
    EXPECT_FALSE(ui.CanClick("BtnWatering"));
    // The ripe plot under the pointer hands the harvest tool over, but a friend's plot takes no
    // action: the next request is the way back.
    peer.Expect(garden::MSG_ENTER_REQ).Text("demo");
    Click("BtnField1");
    EXPECT_EQ(dialog->Tool(), 2);
    Click("BtnBack");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 1, {}));
    EXPECT_TRUE(dialog->IsMyGarden());
    EXPECT_EQ(Text("MyGarden"), "我的花园");
    EXPECT_TRUE(Shown("BtnCloseGarden") && Enabled("BtnWatering") && Shown("BtnTamableness"));
    EXPECT_FALSE(Shown("BtnBack"));
    EXPECT_TRUE(dialog->FriendName().empty());
    // A friend list answer with a non-zero result leaves the list empty.
    Deliver(plat::CMsg(garden::MSG_FRIEND_LIST_ACK) << uint32_t{3});
    EXPECT_TRUE(dialog->Friends().empty());
}

TEST_F(GardenDlgTest, AnswersToOwnActionsLeaveAFriendsGardenAsItIs) {
    // The own garden: plot 1 dry, plot 2 bare, land to reclaim; a seed in the bag.
    Deliver(GtBag({{kRoseSeed, 3, 1}}));
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 1, {GtPlot{0, 0, 1, 1, 1, 0, {}, 0, 0, 1, 0}}));
    peer.Expect(garden::MSG_FIELD_REQ).U32(1).U32(0).U32(1);
    Click("BtnWatering");
    Click("BtnField1");
    EXPECT_TRUE(peer.WaitDone());
    peer.Expect(garden::MSG_LAND_REQ).U32(6);
    Click("BtnTamableness");
    EXPECT_TRUE(peer.WaitDone());
    // Off to a friend's garden of as many plots, its plot 1 dry as well, before the answers come.
    Deliver(plat::CMsg(garden::MSG_FRIEND_LIST_ACK) << uint32_t{0} << uint32_t{1} << std::string("rose")
                                                    << uint8_t{0} << uint32_t{2} << uint32_t{2});
    Click("BtnFriend1");
    peer.Expect(garden::MSG_VISIT_REQ).Text("rose");
    ASSERT_TRUE(ui.DoubleClick("CFriend1"));
    EXPECT_TRUE(peer.WaitDone());
    Deliver(GtGarden(garden::MSG_VISIT_ACK, 5, 0, {GtPlot{0, 0, 1, 1, 1, 0, {}, 0, 0, 1, 0}}));
    ASSERT_FALSE(dialog->IsMyGarden());
    // The watering answer waters nothing of the friend's; a sow answer still takes the own seed.
    Field({0, 1, 1, 0, 0});
    EXPECT_EQ(dialog->Info().m_nDry[0], 1);
    Field({0, 2, 2, kRoseSeed, 1, 1, 1, 3, 0});
    EXPECT_EQ(dialog->Info().m_dwPlantId[1], 0u);
    EXPECT_FALSE(Shown("Plant2"));
    ASSERT_EQ(dialog->Bag().count(1), 1u);
    EXPECT_EQ(dialog->Bag().at(1).front().count, 2u);
    // The refresh tells the own levels: the friend's stay on show.
    plat::CMsg refresh(garden::MSG_REFRESH_ACK);
    refresh << uint32_t{0} << uint32_t{150} << uint32_t{300} << uint32_t{7} << uint32_t{30} << uint32_t{60} << uint32_t{2};
    Deliver(std::move(refresh));
    EXPECT_EQ(Text("GardenLvl"), "3");
    EXPECT_EQ(dialog->Info().m_nGardenLvl, 3);
    // The own land bought adds no plot to the friend's garden and brings back no land marker.
    Deliver(plat::CMsg(garden::MSG_LAND_ACK) << uint32_t{0});
    EXPECT_EQ(dialog->Info().m_nLandCount, 5);
    EXPECT_FALSE(Shown("BtnWasteland") || Shown("BtnTamableness"));
}

TEST_F(GardenDlgTest, LandBoughtAfterAVisitTakesTheTools) {
    Deliver(GtBag({{kRoseSeed, 3, 1}}));
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 1, {}));
    Deliver(plat::CMsg(garden::MSG_FRIEND_LIST_ACK) << uint32_t{0} << uint32_t{1} << std::string("rose")
                                                    << uint8_t{0} << uint32_t{2} << uint32_t{2});
    Click("BtnFriend1");
    peer.Expect(garden::MSG_VISIT_REQ).Text("rose");
    ASSERT_TRUE(ui.DoubleClick("CFriend1"));
    EXPECT_TRUE(peer.WaitDone());
    Deliver(GtGarden(garden::MSG_VISIT_ACK, 8, 0, {}));
    peer.Expect(garden::MSG_ENTER_REQ).Text("demo");
    Click("BtnBack");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 1, {}));
    ASSERT_TRUE(dialog->IsMyGarden());
    EXPECT_FALSE(ui.CanClick("BtnField6"));
    peer.Expect(garden::MSG_LAND_REQ).U32(6);
    Click("BtnTamableness");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(garden::MSG_LAND_ACK) << uint32_t{0});
    EXPECT_EQ(dialog->Info().m_nLandCount, 6);
    ASSERT_TRUE(ui.CanClick("BtnField6"));
    // The new plot is sown at once.
    Click("BtnBag");
    Click("BtnItemSquare1");
    peer.Expect(garden::MSG_FIELD_REQ).U32(2).U32(kRoseSeed).U32(6);
    Click("BtnField6");
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(GardenDlgTest, TheItemPanelAfterItsLastSeedIsUsedAndASeedsCursor) {
    // A seed whose number is also a weed killer's still shows the seed cursor.
    Deliver(GtBag({{kWeedKiller, 1, 1}}));
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 0, {}));
    Click("BtnBag");
    Click("BtnItemSquare1");
    EXPECT_EQ(dialog->Cursor(), 14);
    // The last seed is sown, the panel folded away before the answer: opened again it offers the shop.
    peer.Expect(garden::MSG_FIELD_REQ).U32(2).U32(kWeedKiller).U32(1);
    Click("BtnField1");
    EXPECT_TRUE(peer.WaitDone());
    Click("BtnBag");
    ASSERT_FALSE(Shown("ItemWindow"));
    Field({0, 2, 1, kWeedKiller, 1, 1, 1, 3, 0});
    Click("BtnBag");
    EXPECT_TRUE(Shown("ItemWindow"));
    EXPECT_TRUE(Shown("GoBuy") && Enabled("GoBuy"));
    EXPECT_EQ(dialog->Bag().count(1), 0u);
}

TEST_F(GardenDlgTest, TheShopPagesQuantitiesAndAGuardedPurchase) {
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 1, {}));
    auto list = [](int seeds, int items) {
        plat::CMsg msg(garden::MSG_SHOP_LIST_ACK);
        msg << uint32_t{0} << uint32_t{1} << uint32_t{2} << uint32_t{3} << static_cast<uint32_t>(seeds + items);
        for (int i = 0; i < seeds; ++i) msg << (i == 0 ? kRoseSeed : kTulipSeed) << uint32_t{i == 3 ? 11u : 1u} << uint32_t{1} << uint32_t{200} << uint32_t{2};
        for (int i = 0; i < items; ++i) msg << kFertiliser << uint32_t{4} << uint32_t{2} << uint32_t{50} << uint32_t{1};
        return msg;
    };
    // An answer while the window is closed is ignored.
    Deliver(list(6, 0));
    EXPECT_EQ(dialog->ShopTab(), 0);
    const struct {
        int seeds;
        int32_t max;
    } ranges[] = {{4, 0}, {6, 1}, {5, 1}};
    for (const auto& r : ranges) {
        peer.Expect(garden::MSG_SHOP_LIST_REQ);
        Click("BtnGardenShop");
        EXPECT_TRUE(peer.WaitDone());
        EXPECT_TRUE(Shown("GardenShop"));
        EXPECT_FALSE(Enabled("BtnField1") || Enabled("BtnTamableness"));
        Deliver(list(r.seeds, 2));
        EXPECT_EQ(dialog->ShopTab(), 1);
        EXPECT_EQ(dialog->ShopCategory(), 1);
        EXPECT_TRUE(dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("SeedAll"))->IsChecked());
        EXPECT_EQ(Scroll("GardenShop_Scroll")->GetMax(), r.max) << r.seeds;
        EXPECT_EQ(dialog->ShopRowItem(0), kRoseSeed);
        EXPECT_EQ(Text("Price1"), "200G币");
        EXPECT_EQ(Text("Name1"), "玫瑰种子");
        if (r.seeds != 5) {
            peer.Expect(garden::MSG_SHOP_LIST_REQ);
            Click("BtnGardenShop");
            EXPECT_TRUE(peer.WaitDone());
            EXPECT_TRUE(Enabled("BtnField1"));
        }
    }
    // Scrolling to line 1 of five seeds shows seeds 3 to 5 (the last one reachable).
    ASSERT_TRUE(ScrollBarTo(ui, "GardenShop_Scroll", 1));
    EXPECT_EQ(dialog->ShopRowItem(2), kTulipSeed);
    EXPECT_EQ(dialog->ShopRowItem(3), 0u);
    // The item tab: its "All" category; the fertiliser category holds the two items.
    Click("ShopItem");
    EXPECT_EQ(dialog->ShopTab(), 2);
    EXPECT_EQ(dialog->ShopRowItem(0), kFertiliser);
    EXPECT_EQ(Text("Price1"), "50M币");
    Click("ItemPyrethrum");
    EXPECT_EQ(dialog->ShopRowItem(0), 0u);
    Click("ItemFertilize");
    EXPECT_EQ(dialog->ShopRowItem(1), kFertiliser);
    // Quantities stay within 0 and 99; buying 0 sends nothing, 3 goes through the guard.
    Click("BtnLeft1");
    EXPECT_EQ(Text("Number1"), "0");
    Click("BtnBuy1");
    for (int i = 0; i < 105; ++i) Click("BtnRight1");
    EXPECT_EQ(Text("Number1"), "99");
    for (int i = 0; i < 96; ++i) Click("BtnLeft1");
    EXPECT_EQ(Text("Number1"), "3");
    Click("BtnRight3");  // an empty row
    EXPECT_EQ(Text("Number3"), "");
    // With the security password on, the guard holds the purchase until the password is given.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Click("BtnBuy1");
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), garden::MSG_BUY_REQ);
    EXPECT_FALSE(ui.CanClick("BtnBuy1"));
    // The player cancels the password box: nothing is bought, the buy buttons come back.
    ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
    Click("Cancel");
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        dialog->Process();
        return ui.CanClick("BtnBuy1");
    }));
    EXPECT_FALSE(guard->HasHeldRequest());
    // Without the password the purchase goes straight out.
    guard->Reset();
    peer.Expect(garden::MSG_BUY_REQ).U32(kFertiliser).U32(3);
    Click("BtnBuy1");
    EXPECT_TRUE(peer.WaitDone());
    // Bought once: the buy buttons wait for the answer; an answer of kind 11 goes to the seeds.
    EXPECT_TRUE(FindControl("BtnBuy1")->IsDisabled());
    EXPECT_FALSE(ui.CanClick("BtnBuy2"));
    Deliver(plat::CMsg(garden::MSG_BUY_ACK) << uint32_t{0} << uint32_t{11} << kStarSeed << uint32_t{2});
    EXPECT_EQ(Box(), "购买成功");
    ASSERT_EQ(dialog->Bag().count(1), 1u);
    EXPECT_TRUE(std::any_of(dialog->Bag().at(1).begin(), dialog->Bag().at(1).end(),
                            [](const GardenBagRecord& r) { return r.id == kStarSeed && r.count == 2; }));
    EXPECT_FALSE(FindControl("BtnBuy1")->IsDisabled());
    // Closing with its own button empties the lists and the tab.
    Click("BtnCloseShop");
    EXPECT_FALSE(Shown("GardenShop"));
    EXPECT_EQ(dialog->ShopTab(), 0);
    EXPECT_TRUE(Enabled("BtnField1"));
}

TEST_F(GardenDlgTest, TheBagPagesAndBouquets) {
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 1, {}));
    OpenStore();
    EXPECT_TRUE(Shown("GardenStore"));
    std::vector<std::array<uint32_t, 3>> rows;
    for (uint32_t i = 0; i < 12; ++i) rows.push_back({kFertiliser + i % 3, i + 1, 2 + i % 4});
    rows.push_back({kRoseFlower, 8, 7});
    rows.push_back({kRoseBouquet, 1, 8});
    rows.push_back({kTulipFlower, 2, 7});
    Deliver(GtBag(rows));
    EXPECT_EQ(dialog->StoreItems().size(), 12u);
    EXPECT_EQ(Scroll("GardenStore_Scroll")->GetMax(), 1);
    ASSERT_TRUE(ScrollBarTo(ui, "GardenStore_Scroll", 1));
    EXPECT_EQ(Text("ItemNumber1"), "5");  // line 1 shows items 5 to 12
    EXPECT_EQ(Text("ItemNumber8"), "12");
    // The flowers: the rose and its bouquet merged in one record.
    Click("StoreFlower");
    ASSERT_EQ(dialog->StoreFlowers().size(), 2u);
    EXPECT_EQ(dialog->StoreFlowers()[0].bouquetCount, 1u);
    EXPECT_EQ(dialog->FlowerRowKey(0), kRoseRow);
    EXPECT_EQ(Text("FlowerName1"), "玫瑰");
    EXPECT_EQ(Text("FlowerNum1" + std::string("1")), "8");
    // Packing: "no" sends nothing; "yes" sends the flower's bag id; the answer sets the count.
    Click("BtnPacking1");
    EXPECT_TRUE(ui.AnswerBox("Dialog-No"));
    Click("BtnPacking1");
    peer.Expect(garden::MSG_PACK_REQ).U32(kRoseFlower);
    EXPECT_TRUE(ui.AnswerBox("Dialog-Yes"));
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(garden::MSG_PACK_ACK) << uint32_t{0} << kRoseFlower << uint32_t{5});
    EXPECT_EQ(dialog->StoreFlowers()[0].count, 5u);
    EXPECT_EQ(dialog->StoreFlowers()[0].bouquetCount, 2u);
    // Giving opens the send window; sending, then the answer, leaves one bouquet fewer.
    Click("BtnGive2");  // the tulip has no bouquet
    EXPECT_FALSE(Shown("SFSendFlower"));
    Click("BtnGive1");
    EXPECT_TRUE(Shown("SFSendFlower"));
    EXPECT_EQ(Text("SFFlowerName"), "玫瑰花束");
    Deliver(plat::CMsg(garden::MSG_FRIEND_LIST_ACK) << uint32_t{0} << uint32_t{3} << std::string("a") << uint8_t{0}
                                                    << uint32_t{1} << uint32_t{1} << std::string("b") << uint8_t{0}
                                                    << uint32_t{2} << uint32_t{2} << std::string("c") << uint8_t{0}
                                                    << uint32_t{3} << uint32_t{3});
    Click("SFBtnFriend");
    EXPECT_EQ(dialog->SendListCount(), 3);
    Click("SFSelect5");  // no name there
    EXPECT_TRUE(Shown("SFFriendList"));
    Click("SFSelect2");
    EXPECT_FALSE(Shown("SFFriendList"));
    // A packing question asked meanwhile leaves the bouquet to send as it was.
    Click("BtnPacking1");
    EXPECT_TRUE(ui.AnswerBox("Dialog-No"));
    EXPECT_EQ(dialog->BouquetSel(), static_cast<int32_t>(kRoseBouquet));
    peer.Expect(garden::MSG_SEND_FLOWER_REQ).Text("b").U32(kRoseBouquet);
    Click("SFBtnSend");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(garden::MSG_SEND_FLOWER_ACK) << uint32_t{0});
    EXPECT_EQ(Box(), "送花成功");
    EXPECT_EQ(dialog->StoreFlowers()[0].bouquetCount, 1u);
    // A second answer answers no gift: nothing changes.
    Deliver(plat::CMsg(garden::MSG_SEND_FLOWER_ACK) << uint32_t{1});
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_EQ(dialog->StoreFlowers()[0].bouquetCount, 1u);
    // A store answer with a non-zero result empties the tool bag only.
    Deliver(plat::CMsg(garden::MSG_STORE_ACK) << uint32_t{2});
    EXPECT_TRUE(dialog->Bag().empty());
    EXPECT_EQ(dialog->StoreFlowers().size(), 2u);
}

// The bag window hides the shop without emptying it; the shop's next answer is the whole list
// again and is shown once, in every category.
TEST_F(GardenDlgTest, TheShopReopenedAfterTheBagShowsItsGoodsOnce) {
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 1, {}));
    auto list = [] {
        plat::CMsg msg(garden::MSG_SHOP_LIST_ACK);
        msg << uint32_t{0} << uint32_t{1} << uint32_t{2} << uint32_t{3} << uint32_t{2};
        for (uint32_t id : {kRoseSeed, kTulipSeed}) msg << id << uint32_t{1} << uint32_t{1} << uint32_t{200} << uint32_t{2};
        return msg;
    };
    for (int round = 0; round < 2; ++round) {
        peer.Expect(garden::MSG_SHOP_LIST_REQ);
        Click("BtnGardenShop");
        EXPECT_TRUE(peer.WaitDone());
        ASSERT_TRUE(Shown("GardenShop"));
        Deliver(list());
        for (const char* category : {"SeedNormal", "SeedAll"}) {
            Click(category);
            EXPECT_EQ(dialog->ShopRowItem(0), kRoseSeed) << round << category;
            EXPECT_EQ(dialog->ShopRowItem(1), kTulipSeed) << round << category;
            EXPECT_EQ(dialog->ShopRowItem(2), 0u) << round << category;
            EXPECT_EQ(Scroll("GardenShop_Scroll")->GetMax(), 0) << round << category;
        }
        // The bag window takes the shop's place.
        OpenStore();
        EXPECT_FALSE(Shown("GardenShop"));
    }
}

// The send-flower answer takes its bouquet from the flower that was sent, even when another
// flower's bouquet was picked for giving while the answer was on its way; an empty row packs
// nothing and asks nothing.
TEST_F(GardenDlgTest, ASendAnswerTakesTheBouquetThatWasSent) {
    Deliver(GtGarden(garden::MSG_INFO_ACK, 5, 1, {}));
    OpenStore();
    Deliver(GtBag({{kRoseFlower, 4, 7}, {kRoseBouquet, 2, 8}, {kTulipFlower, 3, 7}, {kTulipBouquet, 1, 8}}));
    Click("StoreFlower");
    ASSERT_EQ(dialog->StoreFlowers().size(), 2u);
    // The third row is empty: its pack button asks nothing.
    Click("BtnPacking3");
    EXPECT_EQ(Box(), "<no box>");
    Click("BtnGive1");
    ASSERT_TRUE(Shown("SFSendFlower"));
    ASSERT_TRUE(ui.Type("SFFriendName", "b"));
    peer.Expect(garden::MSG_SEND_FLOWER_REQ).Text("b").U32(kRoseBouquet);
    Click("SFBtnSend");
    EXPECT_TRUE(peer.WaitDone());
    Click("BtnGive2");
    EXPECT_EQ(Text("SFFlowerName"), "郁金香花束");
    Deliver(plat::CMsg(garden::MSG_SEND_FLOWER_ACK) << uint32_t{0});
    EXPECT_EQ(Box(), "送花成功");
    EXPECT_EQ(dialog->StoreFlowers()[0].bouquetCount, 1u);
    EXPECT_EQ(dialog->StoreFlowers()[1].bouquetCount, 1u);
    EXPECT_EQ(Text("FlowerNum21"), "1");
    EXPECT_EQ(Text("FlowerNum22"), "1");
    // The next send is of the tulip's bouquet, the one now shown.
    peer.Expect(garden::MSG_SEND_FLOWER_REQ).Text("b").U32(kTulipBouquet);
    Click("SFBtnSend");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(garden::MSG_SEND_FLOWER_ACK) << uint32_t{0});
    EXPECT_EQ(Box(), "送花成功");
    EXPECT_EQ(dialog->StoreFlowers()[0].bouquetCount, 1u);
    EXPECT_EQ(dialog->StoreFlowers()[1].bouquetCount, 0u);
}

TEST(GardenItemTable, ReadsFieldsKeepsTheFirstIdAndCopesWithDamagedLines) {
    const GardenItemTable table = ReadGardenItemTable(
        "7 rose a_rose 401 501\r\n"
        "7 later ignored 1 1\r\n"
        "\r\n"
        "8 short\n"
        "x noid desc 3 4\r\n"
        "9 " + std::string(400, 'n') + " d 1 2 extra fields\r\n"
        "10 last d 5 6");
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table.at(7).name, "rose");
    EXPECT_EQ(table.at(7).bagId, 401);
    EXPECT_EQ(table.at(7).bouquetId, 501);
    EXPECT_EQ(table.at(8).name, "short");
    EXPECT_EQ(table.at(8).description, "");
    EXPECT_EQ(table.at(8).bagId, 0);
    EXPECT_EQ(table.at(0).name, "noid");
    EXPECT_LE(table.at(9).name.size(), 259u);
    EXPECT_EQ(table.at(10).bouquetId, 6);
    EXPECT_TRUE(ReadGardenItemTable("").empty());
    EXPECT_TRUE(GardenNameContains("abc", ""));
    EXPECT_FALSE(GardenNameContains("\xb0\xa1", "\xa1"));
}

}  // namespace
