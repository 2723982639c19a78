// The own house's flowerpot against the demo server's own pot, through the house's real path: the
// pot click asks for the garden, the sheets send their requests, the demo answers them and the
// house's plant answers drive the sheets and the pot of the house scene: its model rebuilt, its
// sign moved to the stage's height, the care motion and the care kind's expression.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "DemoHomePot.h"
#include "DialogLayouts.h"
#include "HouseLayouts.h"
#include "OwnHouseSession.h"
#include "RoomSessionTest.h"
#include "StateMgr.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/WormGameDlg.h"
#include "dialog/plant/PlantCheckoutDlgs.h"
#include "dialog/plant/PlantDlg.h"
#include "dialog/plant/PlantDoDlg.h"
#include "scene/Scene.h"
#include "state/house/StateMyHouse.h"
#include "system/BillboardSet.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/SceneMgr.h"

namespace {

using OptHouse = CStateMyHouse;

class OwnHousePotTest : public RoomSessionTest<OptHouse> {
protected:
    OwnHousePotTest() : RoomSessionTest(OwnHouseAndDialogLayouts(), nullptr, OwnHouseOnlyFactory) {
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        me.gCoins = 1000;
        me.mCoins = 50;
        me.goldLeaves = 80;
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~OwnHousePotTest() override { ui.States().Release(); }

    // The demo's own pot answers the house; the record and bag requests before the garden
    // request tell it that the own house was entered.
    void Serve() {
        const auto demo = [this](CMsg& msg) {
            std::vector<CMsg> out;
            std::string problem;
            msg.Clear();
            pot.Observe(msg.GetID());
            if (msg.GetID() == 13041) ++lists;
            if (pot.Handle(msg, "自己", out, problem)) {
                EXPECT_EQ(problem, "") << msg.GetID();
                return out;
            }
            return std::vector<CMsg>();
        };
        for (uint16_t id : {2000, 7017}) peer.Answer(id, demo);
        for (uint16_t id : CDemoHomePot::RequestIds()) peer.Answer(id, demo);
        for (uint16_t id : {17008, 6000}) peer.Ignore(id);
    }
    void Enter() {
        Serve();
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(OptHouse::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ASSERT_TRUE(RunUntil([&] { return pot.AtHome(); }));
        ui.Frames(10);
        ui.Mgr().CloseMessageBox();
        ASSERT_NE(State()->Scene(), nullptr);
    }
    // A click on a sheet's button.
    void Press(const char* name) { ASSERT_TRUE(ui.Click(name)); }
    template <class Dialog>
    bool Opens(OptHouse::Slot slot) {
        return RunUntil([&] { return dynamic_cast<Dialog*>(State()->GetDialog(slot)) != nullptr; });
    }
    // The pot's node (rebuilt by every change of model) and the height of its sign.
    const CEntityNode* PotNode() { return State()->Scene()->GetObject(1)->node; }
    // A rebuilt node may take the old one's address: the node in place is marked with a scale no
    // build gives, and the pot counts as rebuilt once its node is without the mark.
    static constexpr float kOldNodeMark = 1.5f;
    void MarkPotNode() { State()->Scene()->GetObject(1)->node->SetScale(plat::D3DXVECTOR3(1, 1, kOldNodeMark)); }
    bool PotRebuilt() { return PotNode()->m_vLocalScale.z != kOldNodeMark; }
    std::string Sign() {
        const ScenePot& p = State()->Scene()->GetPot(0);
        if (!p.bubble) return "no sign";
        char at[48];
        std::snprintf(at, sizeof at, "%g %g %g", p.bubble->m_vLocalPosition.x, p.bubble->m_vLocalPosition.y,
                      p.bubble->m_vLocalPosition.z);
        return at;
    }
    bool PotIs(uint8_t kind, uint8_t stage) {
        return RunUntil([&] {
            const GardenRecord& g = CGardenStore::Instance()->currentGarden;
            return g.kind == kind && g.stage == stage;
        });
    }

    CDemoHomePot pot;
    std::atomic<int> lists{0};  // garden requests answered
    CSceneMgr scene;
    CCameraMgr cameras;
};

// An empty pot opens the planting sheet; the planted flower is a sprout under the watering sign;
// the own watering tells and wets it, the second grows it (the sign rises); the insect care opens
// the worm game; fertilising opens the result sheet, takes 500 G, plays the care motion with the
// fertilising expression and ripens the flower (the ripe sign higher still); the ripe pot asks
// before the harvest, which tells of the flower's fruit and leaves the pot empty on the server.
TEST_F(OwnHousePotTest, TheDemoPotGrowsInTheHouseScene) {
    Enter();
    EXPECT_EQ(Sign(), "2 35 -14");
    EXPECT_EQ(State()->GetDialog(OptHouse::PLANT_SHEET), nullptr) << "the entry's list opens nothing";

    State()->SelectPot(1);
    ASSERT_TRUE(Opens<CPlantDlg>(OptHouse::PLANT_SHEET));
    MarkPotNode();
    Press("planting");
    ASSERT_TRUE(PotIs(19, 1));
    EXPECT_TRUE(RunUntil([&] { return PotRebuilt(); })) << "the sprout replaces the empty pot";
    EXPECT_EQ(Sign(), "2 35 -14");
    // Planted from the seed: nothing paid.
    EXPECT_EQ(OwnRecord()->goldLeaves + OwnRecord()->gCoins + OwnRecord()->mCoins, 80 + 1000 + 50);

    for (int watering = 1; watering <= 2; ++watering) {
        SCOPED_TRACE(watering);
        State()->SelectPot(1);
        ASSERT_TRUE(Opens<CPlantDoDlg>(OptHouse::CARE_SHEET));
        Press("Btn_GrowJiaoShuiQi");
        ASSERT_TRUE(RunUntil([&] { return BoxText() == "浇水成功。"; }));
        ui.Mgr().CloseMessageBox();
        EXPECT_EQ(CGardenStore::Instance()->wetness, watering);
    }
    ASSERT_TRUE(PotIs(19, 2));
    EXPECT_TRUE(RunUntil([&] { return Sign() == "2 60 -14"; })) << Sign();

    State()->SelectPot(1);
    ASSERT_TRUE(Opens<CPlantDoDlg>(OptHouse::CARE_SHEET));
    Press("CheckPlan4");
    Press("SoloPlant");
    ASSERT_TRUE(Opens<CWormGameDlg>(OptHouse::WORM_GAME));
    EXPECT_EQ(State()->GetDialog(OptHouse::CARE_SHEET), nullptr);

    State()->SelectPot(1);
    ASSERT_TRUE(Opens<CPlantDoDlg>(OptHouse::CARE_SHEET));
    const int32_t gold = OwnRecord()->gCoins;
    Press("Btn_GrowShiFeiJi");
    ASSERT_TRUE(Opens<CMyCheckoutDlg>(OptHouse::CHECKOUT_SHEET));
    EXPECT_EQ(OwnRecord()->gCoins, gold - 500);
    ASSERT_TRUE(PotIs(19, 3));
    EXPECT_TRUE(RunUntil([&] { return Sign() == "0 80 -14"; })) << Sign();
    EXPECT_EQ(State()->Scene()->GetPot(0).careFlags[CDemoHomePot::CARE_FERTILISE], 1);

    State()->SelectPot(1);
    ASSERT_TRUE(RunUntil([&] { return BoxText() == "您确定要收获该植物吗？"; }));
    Answer("Dialog-Yes");
    ASSERT_TRUE(RunUntil([&] { return BoxText() == "恭喜你获得一品梅果实,请去背包查看"; }));
    EXPECT_EQ(pot.Kind(), 0);
}

// The server's pot changed while the house stood (after a login the garden store is empty, so
// the scene is built with an empty pot whatever the server holds): the next list shows the plant
// it brings, and a later list takes it away again.
TEST_F(OwnHousePotTest, AListShowsAPlantTheSceneWasBuiltWithout) {
    Enter();
    MarkPotNode();
    std::vector<CMsg> out;
    std::string problem;
    CMsg add(13039);
    add << uint8_t{20} << uint8_t{1} << uint8_t{1} << uint8_t{1};
    ASSERT_TRUE(pot.Handle(add, "自己", out, problem));
    ASSERT_EQ(pot.Kind(), 20);

    State()->SelectPot(1);
    ASSERT_TRUE(Opens<CPlantDoDlg>(OptHouse::CARE_SHEET));
    EXPECT_EQ(CGardenStore::Instance()->currentGarden.kind, 20);
    EXPECT_TRUE(PotRebuilt()) << "the listed sprout replaces the empty pot";
    MarkPotNode();
    EXPECT_EQ(Sign(), "2 35 -14");

    CMsg removal(13074);
    removal << uint8_t{1} << uint8_t{1};
    out.clear();
    ASSERT_TRUE(pot.Handle(removal, "自己", out, problem));
    State()->SelectPot(1);
    ASSERT_TRUE(Opens<CPlantDlg>(OptHouse::PLANT_SHEET));
    EXPECT_TRUE(PotRebuilt()) << "the empty pot replaces the sprout";
    EXPECT_EQ(Sign(), "2 35 -14");
    MarkPotNode();
    const int asked = lists;
    State()->SelectPot(1);
    ASSERT_TRUE(RunUntil([&] { return lists > asked; }));
    ui.Frames(20);
    EXPECT_FALSE(PotRebuilt()) << "an unchanged pot is not rebuilt";
}

}  // namespace
