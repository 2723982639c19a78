#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "DialogControls.h"
#include "dialog/LoginDlg.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "UiSession.h"
#include "dialog/global/SecurityPassword.h"
#include "platform/core/Rand.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/plant/PlantDlg.h"
#include "dialog/plant/PlantDoDlg.h"
#include "dialog/plant/PlantGameDlg.h"
#include "dialog/plant/GetPlantDlg.h"
#include "dialog/plant/LingQuDlg.h"
#include "dialog/plant/PlantCheckoutDlgs.h"
#include "dialog/plant/PlantSheet.h"
#include "PlantLayouts.h"

using namespace dialog_controls;
using Ctl2D::CCtlBase;

namespace {

bool PsChecked(const std::string& name) {
    auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return box && box->IsChecked();
}

uint32_t PsColour(const std::string& name) {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
    return label ? label->GetColor() : 0;
}

Ctl2D::CCtlProgressBar* PsBar(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name));
}

// The text a bar's label shows.
std::string PsBarText(const std::string& name) {
    Ctl2D::CCtlProgressBar* bar = PsBar(name);
    return bar && bar->GetLabel() ? bar->GetLabel()->GetText() : "<none>";
}

class PlantSheetsTest : public ::testing::Test {
protected:
    PlantSheetsTest() {
        std::strcpy(own.name, "园丁");
        players.ownPlayer = &own;
        ui.Connect(peer);
    }
    ~PlantSheetsTest() override { players.ownPlayer = nullptr; }

    template <class Sheet>
    Sheet* Open(Sheet* sheet) {
        ui.States().SetOverlayDialog(sheet);
        RunUntilOpened(*sheet, ui);
        return sheet;
    }
    bool Gone() {
        for (int i = 0; i < 100 && ui.States().GetOverlayDialog(); ++i) ui.Frame();
        return ui.States().GetOverlayDialog() == nullptr;
    }
    void Plant(uint8_t pot, uint8_t kind, uint8_t stage, uint32_t growth, std::vector<uint8_t> needs) {
        HousePlantSlot& slot = house.plantSlots[pot - 1];
        slot.plant = kind;
        slot.lastByte = stage;
        slot.value = growth;
        for (int i = 0; i < 4; ++i) slot.status[i] = needs[static_cast<size_t>(i)];
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // The peer has every expected message (in order) and nothing before them.
    void Received() {
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        EXPECT_TRUE(peer.WaitDone());
    }

    CGardenStore garden;
    CRoomMemberData house;
    CPlayerInfo own;
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

// The love house offers entries 0 to 12 and opens on 12; paging wraps both ways and never shows
// the guide's peach tree (8). Each page shows its name, growth, price and the money left.
TEST_F(PlantSheetsTest, TheLoveHouseChoicePagesThirteenSeedsWithTheirPricesAndWraps) {
    // A house of district 2 whose pots nobody named yet grows as the plant list's plain pots.
    house.style = 2;
    auto* plain = Open(new CPlantDlg(2, 1000, 5000, 100, 90, 0));
    EXPECT_EQ(plain->GetIndex(), 12);
    EXPECT_EQ(Text("GrowUpExp"), "800点");
    house.potKind = 1;  // better pots: growth at 75 per cent
    auto* sheet = Open(new CPlantDlg(2, 1000, 5000, 100, 90, 0));
    EXPECT_EQ(sheet->GetListSize(), 13);
    EXPECT_EQ(sheet->GetIndex(), 12);
    EXPECT_EQ(Text("name"), "星缘树");
    EXPECT_EQ(Text("GrowUpExp"), "600点");    // 800 at 75 per cent
    EXPECT_EQ(Text("CostMoney"), "9000G");    // 10000 at 90 per cent
    EXPECT_EQ(Text("moneys"), "-4000G");      // may be negative on opening
    EXPECT_EQ(PsColour("CostMoney"), CPlantDlg::kRed);
    EXPECT_TRUE(Shown("PetShow13"));
    EXPECT_FALSE(Shown("PetShow12"));
    EXPECT_TRUE(PsChecked("M"));
    EXPECT_EQ(Text("item2"), "金叶子");
    struct Page {
        const char* arrow;
        int index;
        const char* name, *grow, *cost, *moneys;
        bool red, free, random;
    };
    const Page pages[] = {
        {"rightarrow", 0, "红玫瑰", "1125点", "450M", "550 M", false, false, false},
        {"leftarrow", 12, "星缘树", "600点", "9000G", "0G", true, false, false},  // clamped after paging
        {"leftarrow", 11, "许愿树", "487点", "9000G", "0G", true, false, false},  // 650 at 75 per cent
        {"leftarrow", 10, "神秘果树", "600点", "180M", "820 M", false, false, true},
        {"leftarrow", 9, "富贵树", "225点", "0M", "730 M", false, true, false},   // free flag 0: costs 0
        {"leftarrow", 7, "桃子树", "600点", "180M", "820 M", false, false, false},
        {"rightarrow", 9, "富贵树", "225点", "0M", "730 M", false, true, false},
        {"rightarrow", 10, "神秘果树", "600点", "180M", "820 M", false, false, true},
    };
    for (const Page& p : pages) {
        Press(p.arrow);
        EXPECT_EQ(sheet->GetIndex(), p.index) << p.arrow;
        EXPECT_EQ(Text("name"), p.name) << p.index;
        EXPECT_EQ(Text("GrowUpExp"), p.grow) << p.index;
        EXPECT_EQ(Text("CostMoney"), p.cost) << p.index;
        EXPECT_EQ(Text("moneys"), p.moneys) << p.index;
        EXPECT_EQ(PsColour("CostMoney"), p.red ? CPlantDlg::kRed : CPlantDlg::kBlack) << p.index;
        EXPECT_EQ(Shown("none1"), p.free) << p.index;
        EXPECT_EQ(Shown("suiji"), p.random) << p.index;
        EXPECT_TRUE(Shown("PetShow" + std::to_string(p.index + 1))) << p.index;
        EXPECT_TRUE(PsChecked("M")) << p.index;
    }
    // Gold leaves for the random seed: 100 at 90 per cent, and what is left.
    Press("J");
    EXPECT_FALSE(PsChecked("M"));
    EXPECT_EQ(Text("CostMoney"), "90金叶子");
    EXPECT_EQ(Text("moneys"), "10 金叶子");
    EXPECT_EQ(PsColour("CostMoney"), CPlantDlg::kBlack);
    Press("rightarrow");
    Press("J");
    EXPECT_EQ(Text("CostMoney"), "360金叶子");
    EXPECT_EQ(PsColour("CostMoney"), CPlantDlg::kRed);
    Press("M");
    EXPECT_EQ(Text("moneys"), "-4000G");  // the box's own text is not clamped
}

// What goes out for a seed: its kind (index + 1, 255 for the random seed, 17 and 18 above) and
// the pay type of the ticked box; the sheet closes.
TEST_F(PlantSheetsTest, PlantingSendsTheSeedsKindAndThePayTypeOfTheTickedBox) {
    struct Case {
        int pages;  // right arrows from the opening entry
        const char* box;
        std::vector<uint8_t> sent;  // kind, pot, pay type, house flag
    };
    const Case cases[] = {{0, "M", {18, 4, 0, 0}},  {0, "J", {18, 4, 6, 0}},   {1, "M", {1, 4, 1, 0}},
                          {10, "M", {255, 4, 1, 0}}, {11, "M", {17, 4, 0, 0}}, {9, "J", {10, 4, 6, 0}}};
    for (const Case& c : cases) peer.Expect(plant_sheet::MSG_PLANT_ADD_REQ).Bytes(c.sent);
    for (const Case& c : cases) {
        Open(new CPlantDlg(4, 5000, 50000, 5000, 100, 1));
        for (int i = 0; i < c.pages; ++i) Press("rightarrow");
        Press(c.box);
        Press("planting");
        ASSERT_TRUE(Gone()) << c.pages;
    }
    Received();
}

// A seed bought with coins or gold leaves waits for the security password; an owned seed goes out.
TEST_F(PlantSheetsTest, ABoughtSeedWaitsForTheSecurityPasswordAnOwnedOneDoesNot) {
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->Reset();
    guard->m_bPasswordSet = 1;
    for (const char* box : {"M", "J"}) {
        Open(new CPlantDlg(4, 5000, 50000, 5000, 100, 1));
        Press(box);
        Press("planting");
        ASSERT_TRUE(Gone()) << box;
        ASSERT_TRUE(guard->HasHeldRequest()) << box;
        EXPECT_EQ(guard->GetHeldRequest().GetID(), plant_sheet::MSG_PLANT_ADD_REQ);
        guard->Reset();
        guard->m_bPasswordSet = 1;
    }
    garden.houseFlag = 1;
    garden.flowerSeeds[0] = 0x102;
    peer.Expect(plant_sheet::MSG_PLANT_ADD_REQ).Bytes({19, 1, 255, 1});
    Open(new CPlantDlg(1, 3000, 2000, 50, 100, 0));
    Press("planting");
    ASSERT_TRUE(Gone());
    EXPECT_FALSE(guard->HasHeldRequest());
    Received();
    guard->Reset();
    guard->m_bPasswordSet = 0;
}

// In the own house the list has the four flowers; an owned seed is offered first and pays with
// the seed, and the flowers at 14 to 16 are bought with M coins while 13 costs G coins.
TEST_F(PlantSheetsTest, TheOwnHouseOffersTheFlowersWithTheSeedBoxAndPaysThemInTheirCoins) {
    garden.houseFlag = 1;
    garden.flowerSeeds[0] = 0x102;  // the low byte counts: two seeds of 一品梅
    garden.flowerSeeds[1] = 0;      // none of 三色堇
    peer.Expect(plant_sheet::MSG_PLANT_ADD_REQ).Bytes({19, 1, 255, 1});
    peer.Expect(plant_sheet::MSG_PLANT_ADD_REQ).Bytes({20, 1, 1, 1});
    peer.Expect(plant_sheet::MSG_PLANT_ADD_REQ).Bytes({19, 1, 0, 1});
    auto* sheet = Open(new CPlantDlg(1, 3000, 2000, 50, 100, 0));
    EXPECT_EQ(sheet->GetListSize(), 17);
    EXPECT_EQ(sheet->GetIndex(), 13);
    EXPECT_TRUE(PsChecked("Chk_Zhongzi"));
    EXPECT_FALSE(PsChecked("M"));
    EXPECT_FALSE(Shown("J"));
    EXPECT_EQ(Text("CostMoney"), "1一品梅");
    EXPECT_EQ(Text("moneys"), "1一品梅");
    EXPECT_EQ(Text("RightPayType"), "一品梅");
    EXPECT_EQ(Text("LeftPayType"), "G币");
    EXPECT_EQ(Text("GrowUpExp"), "100点");
    Press("planting");
    ASSERT_TRUE(Gone());
    // No seeds of 三色堇: the M box, M coins.
    sheet = Open(new CPlantDlg(1, 3000, 2000, 50, 100, 0));
    Press("rightarrow");
    EXPECT_EQ(sheet->GetIndex(), 14);
    EXPECT_FALSE(PsChecked("Chk_Zhongzi"));
    EXPECT_TRUE(PsChecked("M"));
    EXPECT_EQ(Text("LeftPayType"), "M币");
    EXPECT_EQ(Text("CostMoney"), "200M");
    EXPECT_EQ(Text("moneys"), "2800 M");
    Press("planting");
    ASSERT_TRUE(Gone());
    // Entry 13 with the M box: G coins.
    Open(new CPlantDlg(1, 3000, 2000, 50, 100, 0));
    Press("M");
    EXPECT_EQ(Text("CostMoney"), "500G");
    Press("planting");
    ASSERT_TRUE(Gone());
    Received();
}

// The choice sheet's name is drawn bold at the layout's own height; the figures beside it are
// bold at height 12.
TEST(PlantChoiceLook, TheNameKeepsItsLayoutHeightTheFiguresAreSetToTwelve) {
    std::vector<std::pair<std::string, std::string>> layouts;
    for (auto& layout : PlantSheetLayouts()) {
        if (layout.first != "Plant\\Plant.xml") continue;
        const std::string label = "<Label name=\"name\" ";
        const size_t at = layout.second.find(label);
        ASSERT_NE(at, std::string::npos);
        layout.second.insert(at + label.size(), "fontheight=\"16\" ");
        layout.second.replace(layout.second.find("<Label name=\"moneys\" "), std::strlen("<Label name=\"moneys\" "),
                              "<Label name=\"moneys\" fontheight=\"16\" ");
        layouts.push_back(layout);
    }
    ASSERT_EQ(layouts.size(), 1u);
    CGardenStore garden;
    CRoomMemberData house;
    CPlayerMgr players;
    UiSession ui(layouts);
    auto* sheet = new CPlantDlg(1, 1000, 1000, 100, 100, 0);
    ui.States().SetOverlayDialog(sheet);
    RunUntilOpened(*sheet, ui);
    auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("name"));
    auto* moneys = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("moneys"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(moneys, nullptr);
    EXPECT_EQ(name->GetFontHeight(), 16);
    EXPECT_EQ(name->GetFontWeight(), 700);
    EXPECT_EQ(moneys->GetFontHeight(), 12);
    EXPECT_EQ(moneys->GetFontWeight(), 700);
    ui.States().SetOverlayDialog(nullptr);
}

// The care sheet of a love-house pot: its name, growth against the pot's points, the need marks
// (a flag of 255 keeps its mark), the care boxes as radio buttons and their codes on the wire.
TEST_F(PlantSheetsTest, TheCareSheetShowsThePlantsNeedsAndSendsTheChosenCare) {
    house.potKind = 1;
    Plant(3, 3, 2, 500, {0, 255, 1, 0});  // no insects, unhappy cleared, needs fertiliser, no water
    Plant(5, 2, 1, 10, {1, 1, 0, 1});
    peer.Expect(plant_sheet::MSG_PLANT_CARE_REQ).U8(3).U8(2).U8(0).U8(0).Text("园丁").U8(0).U8(0);
    peer.Expect(plant_sheet::MSG_PLANT_CARE_REQ).U8(3).U8(4).U8(0).U8(0).Text("园丁").U8(0).U8(0);
    peer.Expect(plant_sheet::MSG_PLANT_RAISE_TOGETHER_REQ).Bytes({3, 1});
    auto* sheet = Open(new CPlantDoDlg(3));
    EXPECT_EQ(Text("plantname"), "苹果树");
    EXPECT_FALSE(Shown("period"));
    Ctl2D::CCtlProgressBar* bar = PsBar("Pro_Growing_bak");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMaximum(), 600);  // 800 at 75 per cent
    EXPECT_EQ(bar->GetPos(), 500);
    EXPECT_EQ(PsBarText("Pro_Growing_bak"), "500/600");
    EXPECT_TRUE(Shown("plantshow3"));
    EXPECT_FALSE(Shown("plantshow5"));
    EXPECT_FALSE(Shown("gou4"));
    EXPECT_TRUE(Shown("gou3"));
    EXPECT_TRUE(Shown("gou2"));
    EXPECT_FALSE(Shown("gou1"));
    // Only flags of exactly 1 become need texts, insects first.
    EXPECT_EQ(sheet->GetNeedTexts(2), std::vector<std::string>{"需施肥"});
    EXPECT_EQ(sheet->GetNeedTexts(4), (std::vector<std::string>{"虫蚊叮咬", "不高兴", "需浇水"}));
    EXPECT_TRUE(PsChecked("CheckPlan1"));
    EXPECT_TRUE(Shown("dotype1"));
    Press("CheckPlan3");
    EXPECT_EQ(sheet->GetCare(), 3);
    EXPECT_FALSE(PsChecked("CheckPlan1"));
    EXPECT_TRUE(PsChecked("CheckPlan3"));
    EXPECT_FALSE(Shown("dotype1"));
    EXPECT_TRUE(Shown("dotype3"));
    Press("SoloPlant");
    Press("CheckPlan1");
    Press("SoloPlant");
    Press("CheckPlan4");
    Press("DoublePlant");
    Received();
    EXPECT_FALSE(sheet->IsClosed());  // the requests leave it open
}

// Destroying asks first; confirmed, the request goes out, the sheet closes and the pot is
// empty at once. Cancel keeps the plant.
TEST_F(PlantSheetsTest, DestroyingAsksAndEmptiesThePotAtOnce) {
    Plant(2, 6, 2, 40, {0, 0, 1, 0});
    peer.Expect(plant_sheet::MSG_PLANT_DESTROY_REQ).Bytes({2, 0});
    auto* sheet = Open(new CPlantDoDlg(2));
    Press("CancelPlant");
    EXPECT_EQ(BoxText(), "确定要销毁该植物吗？");
    Press("Dialog-Cancel");
    ui.Frames(2);
    EXPECT_EQ(house.plantSlots[1].plant, 6);
    EXPECT_FALSE(sheet->IsClosed());
    Press("CancelPlant");
    Press("Dialog-OK");
    ui.Frames(2);
    EXPECT_EQ(house.plantSlots[1].plant, 0);
    EXPECT_EQ(house.plantSlots[1].value, 0u);
    EXPECT_EQ(house.plantSlots[1].status[2], 255);
    ASSERT_TRUE(Gone());
    Received();
}

// A flower of the own house is watered until the earth is wet enough, then fertilised and
// harvested; never raised together. The tools send their own requests.
TEST_F(PlantSheetsTest, TheOwnHousesFlowerOffersWaterBelowItsWetnessAndTheOtherToolsAtIt) {
    garden.houseFlag = 1;
    garden.currentGarden.kind = 20;  // needs wetness 5
    garden.currentGarden.stage = 2;
    garden.currentGarden.value = 50;
    for (uint8_t wetness : {uint8_t{4}, uint8_t{5}}) {
        garden.wetness = wetness;
        Open(new CPlantDoDlg(1));
        const bool wet = wetness >= 5;
        EXPECT_EQ(Enabled("Btn_GrowJiaoShuiQi"), !wet) << int(wetness);
        EXPECT_EQ(Enabled("Btn_GrowShiFeiJi"), wet) << int(wetness);
        EXPECT_EQ(Enabled("Btn_GrowShouHuoQi"), wet) << int(wetness);
        EXPECT_EQ(Enabled("CheckPlan1"), !wet) << int(wetness);
        for (int box = 2; box <= 4; ++box) EXPECT_EQ(Enabled("CheckPlan" + std::to_string(box)), wet) << box;
        EXPECT_FALSE(Enabled("DoublePlant"));
        EXPECT_EQ(PsBarText("Pro_GrowingWetness_bak"), std::to_string(wetness) + "/5");
        EXPECT_EQ(Text("plantname"), "三色堇");
        ui.States().SetOverlayDialog(nullptr);
        ui.Frame();
    }
    peer.Expect(plant_sheet::MSG_PLANT_CARE_REQ).U8(1).U8(4).U8(1).U8(0).Text("园丁").U8(1).U8(0);
    peer.Expect(plant_sheet::MSG_PLANT_CARE_REQ).U8(1).U8(3).U8(1).U8(0).Text("园丁").U8(0).U8(1);
    peer.Expect(plant_sheet::MSG_PLANT_HARVEST_REQ).Text("园丁").U8(1).U8(20).U32(1).Text("园丁");
    // The kettle below the need, the other tools at it.
    garden.wetness = 4;
    Open(new CPlantDoDlg(1));
    Press("Btn_GrowJiaoShuiQi");
    ui.States().SetOverlayDialog(nullptr);
    garden.wetness = 5;
    Open(new CPlantDoDlg(1));
    Press("Btn_GrowShiFeiJi");
    Press("Btn_GrowShouHuoQi");
    Received();
    ui.States().SetOverlayDialog(nullptr);
    // Raising together, offered for plants other than the flowers, takes a carried partner.
    garden.currentGarden.kind = 1;
    Open(new CPlantDoDlg(1));
    Press("DoublePlant");
    EXPECT_EQ(BoxText(), "请携带伙伴之后，再一起培养~");
}

// The growth sheet never shows a negative rest; the double flag picks its pictures.
TEST_F(PlantSheetsTest, TheGrowthSheetsShowGainAndTheRestNeverBelowZero) {
    Plant(4, 1, 2, 0, {0, 0, 0, 0});  // red rose: 1500 points in a plain pot
    struct Case {
        uint32_t growth;
        uint8_t together, doubled;
        const char* charm, *left;
    };
    for (const Case& c : {Case{1000, 0, 0, "+0点", "500点"}, Case{1600, 1, 1, "+1点", "0点"}}) {
        Open(new CMyCheckoutDlg(12, c.together, 3, c.growth, c.doubled));
        EXPECT_EQ(Text("PlantGrow"), "+12点");
        EXPECT_EQ(Text("charm"), c.charm);
        EXPECT_EQ(Text("GrownUpTime"), c.left);
        EXPECT_EQ(Shown("normal"), c.doubled == 0);
        EXPECT_EQ(Shown("double"), c.doubled == 1);
        EXPECT_EQ(Shown("luck"), c.doubled == 1);
        Press("btn_OK");
        ASSERT_TRUE(Gone());
    }
    Open(new COtherCheckoutDlg(7));
    EXPECT_EQ(Text("PlantGrow"), "7点");
    EXPECT_EQ(Text("charm"), "+1点");
}

// The harvest sheet by product: the item or the fruit mark, and its text in the label or, for a
// flower's fruit, in a message box. Its claim button asks for the reward and leaves it open.
TEST_F(PlantSheetsTest, TheHarvestSheetNamesTheProductAndClaimsItsReward) {
    struct Case {
        uint32_t product;
        const char* mark;  // shown fruit mark, or null
        const char* label, *box;
    };
    ui.OpenMainScreen();
    const Case cases[] = {
        {101000, nullptr, "恭喜您和室友收获了苹果汁（1个）,\n请到邮件箱领取!", "<no box>"},
        {2, "peach", "恭喜您和室友收获了桃子头顶标识", "<no box>"},
        {101203, nullptr, "恭喜您收获了万能聚精卡", "<no box>"},
        {202095, nullptr, "", "恭喜您收获了五色菊果实"},
    };
    for (const Case& c : cases) {
        Open(new CGetPlantDlg(c.product, 8, 1));
        for (const char* mark : {"apple", "peach", "banana", "cherry"})
            EXPECT_EQ(Shown(mark), c.mark && std::string(c.mark) == mark) << c.product << mark;
        EXPECT_EQ(Shown("GetPlant"), c.mark == nullptr) << c.product;
        EXPECT_EQ(Text("GetPlantLabel"), c.label) << c.product;
        EXPECT_EQ(BoxText(), c.box) << c.product;
        EXPECT_FALSE(Shown("close"));
        ui.Mgr().CloseMessageBox();
        ui.States().SetOverlayDialog(nullptr);
        ui.Frame();
    }
    peer.Expect(plant_sheet::MSG_PLANT_CLAIM_REQ).Bytes({12, 1});
    auto* sheet = Open(new CGetPlantDlg(4, 12, 1));
    Press("lingqu");
    Received();
    EXPECT_FALSE(sheet->IsClosed());
    ASSERT_TRUE(ui.PressKey("Escape"));  // closes without a claim
    ASSERT_TRUE(Gone());
}

// The reward rolls 50 steps of 50 ms after 200 ms still; only then can it be taken.
TEST_F(PlantSheetsTest, TheRewardRollsBeforeItCanBeTaken) {
    peer.Expect(plant_sheet::MSG_PLANT_CLAIM_DONE_REQ).Bytes({1, 0});
    // Built on its first frame; the clock runs from there.
    // The roll leaves the shared generator's sequence alone.
    plat::srand(77);
    const int first = plat::rand(), second = plat::rand();
    plat::srand(77);
    auto* sheet = new CLingQuDlg(345);
    ui.States().SetOverlayDialog(sheet);
    ui.Frame();
    EXPECT_FALSE(Enabled("lingqu"));
    EXPECT_FALSE(Shown("close"));
    EXPECT_FALSE(Shown("hqian"));
    ui.Frames(5, 20);
    EXPECT_EQ(sheet->GetSteps(), 0u);
    ui.Frames(100, 20);
    EXPECT_TRUE(sheet->IsRolling());
    EXPECT_FALSE(sheet->IsFinished());
    EXPECT_FALSE(Enabled("lingqu"));
    ui.Frames(40, 20);
    ASSERT_TRUE(sheet->IsFinished());
    EXPECT_EQ(sheet->GetSteps(), CLingQuDlg::kSteps);
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("bai"))->GetValue(), 345);
    EXPECT_EQ(plat::rand(), first);
    EXPECT_EQ(plat::rand(), second);
    EXPECT_TRUE(Shown("hqian"));
    EXPECT_EQ(Text("hqian"), "345");
    EXPECT_FALSE(Shown("hua"));
    EXPECT_TRUE(Shown("hua1"));
    EXPECT_FALSE(Shown("close"));
    Press("lingqu");
    Received();
    ASSERT_TRUE(Gone());
}

}  // namespace
