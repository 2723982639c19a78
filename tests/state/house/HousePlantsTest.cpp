// The plant answers of both houses against a scripted server, one flow per house: the garden list
// opening the planting sheet, the care sheet or the harvest question; planting and its price; care
// (fertilising costs 500 G, the own watering only tells); raising together in the love house; the
// mini-game result; harvest and claim; removal; and what a damaged or foreign pot does.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "DemoScenes.h"
#include "DialogLayouts.h"
#include "HouseFixture.h"
#include "HouseLayouts.h"
#include "RoomSessionTest.h"
#include "ScenePickClicks.h"
#include "StateMgr.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/WormGameDlg.h"
#include "dialog/plant/GetPlantDlg.h"
#include "dialog/plant/LingQuDlg.h"
#include "dialog/plant/PlantCheckoutDlgs.h"
#include "dialog/plant/PlantDlg.h"
#include "dialog/plant/PlantDoDlg.h"
#include "dialog/plant/PlantGameDlg.h"
#include "state/house/StateCohabitHouse.h"
#include "state/house/StateMyHouse.h"
#include "system/CameraMgr.h"
#include "scene/MotionLib.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"

namespace {

using LHP = CStateCohabitHouse;
using OHP = CStateMyHouse;

std::vector<std::pair<std::string, std::string>> HptLayouts(bool love) {
    std::vector<std::pair<std::string, std::string>> layouts;
    if (love) layouts.push_back(CohabitHouseLayout());
    else
        for (auto& file : MyHouseLayouts()) layouts.push_back(std::move(file));
    for (auto& file : GlobalDialogLayouts()) {
        bool known = false;
        for (const auto& have : layouts) known = known || have.first == file.first;
        if (!known) layouts.push_back(std::move(file));
    }
    return layouts;
}

void HptLoveFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == LHP::STATE_ID) return new LHP();
        return new RecordingState();
    });
}

void HptOwnFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == OHP::STATE_ID) return new OHP();
        return new RecordingState();
    });
}

struct HptEntry {
    uint8_t pot, kind, stage;
    uint32_t growth;
    uint8_t needs[4];
};

// A garden list answer (13042): result 0, the entries, then the house's tail.
CMsg HptList(bool own, std::initializer_list<HptEntry> entries, uint8_t priceClass = 0, uint8_t potKind = 1) {
    CMsg msg(13042);
    msg << int32_t{0} << static_cast<uint32_t>(entries.size());
    for (const HptEntry& e : entries) {
        msg << e.pot << e.kind << e.stage << e.growth;
        for (uint8_t n : e.needs) msg << n;
    }
    if (own) msg << uint32_t{77} << uint8_t{5};
    msg << uint8_t{0} << priceClass << uint8_t{1} << uint8_t{0} << potKind;
    if (own) msg << uint32_t{1} << uint32_t{0} << uint32_t{2} << uint32_t{0};
    return msg;
}

CMsg HptAdd(uint8_t pot, uint8_t kind, uint32_t cost, uint8_t currency) {
    CMsg msg(13040);
    msg << int32_t{0} << pot << kind << uint8_t{1} << uint32_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{1}
        << uint8_t{0} << cost << currency << uint8_t{0};
    return msg;
}

CMsg HptCare(bool own, uint8_t pot, uint8_t action, const char* name = "") {
    CMsg msg(13044);
    msg << int32_t{0} << pot << action << uint32_t{3} << uint32_t{40} << uint8_t{0} << uint8_t{1} << uint8_t{0}
        << uint8_t{0};
    if (own) msg << uint8_t{6} << std::string(name);
    return msg;
}

CMsg HptRaise2(uint8_t pot, uint8_t care, uint8_t together) {
    CMsg msg(13049);
    msg << int32_t{0} << pot << care << together << uint8_t{0} << uint32_t{5} << uint32_t{60} << uint8_t{0}
        << uint8_t{0} << uint8_t{0};
    return msg;
}

template <class House>
class HptBase : public RoomSessionTest<House> {
protected:
    using Base = RoomSessionTest<House>;
    HptBase(bool love, void (*factory)(CStateMgr&), const std::vector<FixtureEntry>& files = {})
        : Base(HptLayouts(love), nullptr, factory, files) {
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        me.gCoins = 1000;
        me.mCoins = 50;
        me.goldLeaves = 500;
        me.coinValue = 80;  // points: no plant is paid in them
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~HptBase() override { this->ui.States().Release(); }

    bool Fenced() {
        this->peer.Expect(65004);
        SendToServer(CMsg(65004), 0);
        return this->ui.PumpUntil([&] { return this->peer.Done(); });
    }
    template <class Dialog>
    Dialog* Sheet(typename House::Slot slot) {
        return dynamic_cast<Dialog*>(this->State()->GetDialog(slot));
    }

    CSceneMgr scene;
    CCameraMgr cameras;
};

class OwnHousePlantsTest : public HptBase<OHP> {
protected:
    OwnHousePlantsTest() : HptBase(false, HptOwnFactory) {}
    void Enter() {
        ASSERT_TRUE(ui.StartState());
        for (uint16_t id : {17008, 6000, 2000, 7017}) peer.Ignore(id);
        peer.Expect(13041).U8(1);
        ui.States().RequestState(OHP::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ASSERT_TRUE(peer.WaitDone());
        ui.Mgr().CloseMessageBox();
    }
    const GardenRecord& Pot() { return CGardenStore::Instance()->currentGarden; }
};

// Scene 40 with the residents' bodies, so that the camera follows the own resident as the player
// sees the house: the demo's pots and furniture, bodies and motions.
std::vector<FixtureEntry> HptLoveSceneFiles() {
    std::vector<FixtureEntry> entries = ResidentAvatarFiles();
    for (auto& [name, bytes] : DemoScenePackFiles()) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("cohabitfirst\\plant") != std::string::npos) entries.push_back({name, bytes});
    }
    return entries;
}

class LoveHousePlantsTest : public HptBase<LHP> {
protected:
    LoveHousePlantsTest() : HptBase(true, HptLoveFactory, HptLoveSceneFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        OwnRecord()->FillDefaultParts();
    }
    // The house leaves while the resources its scene was built with are still there.
    ~LoveHousePlantsTest() override {
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }
    bool ClickObject(int32_t object) { return ClickSceneObject(ui, ScenePicks(*State()->Scene()), object); }
    void Enter() {
        ASSERT_TRUE(ui.StartState());
        CRoomMemberData& house = *CRoomMemberData::Instance();
        house.houseKind = 2;
        house.ownSeatIndex = 0;
        house.seats[0] = OwnRecord();
        managers.settings->SetConfigByte(7, 0);
        CMsg arrival(13007);
        arrival << uint8_t{1};
        WriteHouseMember(arrival, HouseMemberFields{});
        house.OnMessage(arrival);
        for (uint16_t id : {17012, 6000, 2000, 7017, 14007}) peer.Ignore(id);
        ui.States().RequestState(LHP::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
    }
    const HousePlantSlot& Pot(int pot) { return CRoomMemberData::Instance()->plantSlots[static_cast<size_t>(pot - 1)]; }

    LoginResources resources;  // the scene's meshes and the residents' skeletons load through it
    DemoDressScope dress;
    CMotionLib library;
};

// The own house's one pot from an empty list to the claim: the first list after entering opens no
// sheet; planting pays in the currency it names; fertilising takes 500 G; the own watering only
// tells; a worm care opens the worm game; a ripe pot asks before harvesting; a flower's harvest
// tells, another kind opens the product sheet whose claim replaces it.
TEST_F(OwnHousePlantsTest, TheOwnPotGoesFromSeedToClaim) {
    Enter();
    Send(HptList(true, {}));
    EXPECT_EQ(State()->GetDialog(OHP::PLANT_SHEET), nullptr) << "the entry's list opens nothing";
    EXPECT_EQ(CGardenStore::Instance()->wetness, 5);
    EXPECT_EQ(CGardenStore::Instance()->flowerSeeds[2], 2u);
    Send(HptList(true, {}, 2));
    ASSERT_NE(Sheet<CPlantDlg>(OHP::PLANT_SHEET), nullptr);
    // The sheet reckons with the gold leaves: the rose's 250 at 80 per cent out of 500.
    for (int i = 0; i < 4; ++i) Click("rightarrow");
    Click("J");
    EXPECT_EQ(Text("CostMoney"), "200金叶子");
    EXPECT_EQ(Text("moneys"), "300 金叶子");

    CPlayerInfo& own = *OwnRecord();
    Send(HptAdd(1, 19, 30, 6));
    EXPECT_EQ(own.goldLeaves, 470) << "currency 6 is paid in gold leaves";
    EXPECT_EQ(own.coinValue, 80) << "not in points";
    EXPECT_EQ(Pot().kind, 19);
    EXPECT_EQ(Pot().stage, 1);
    EXPECT_EQ(Pot().flag, 0) << "one need is open";
    Send(HptAdd(1, 19, 30, 2));
    EXPECT_EQ(own.goldLeaves, 470);
    EXPECT_EQ(own.coinValue, 80);
    EXPECT_EQ(own.gCoins, 1000);
    EXPECT_EQ(own.mCoins, 50);

    Send(HptList(true, {{1, 19, 2, 10, {0, 0, 0, 0}}}));
    ASSERT_NE(Sheet<CPlantDoDlg>(OHP::CARE_SHEET), nullptr);
    EXPECT_EQ(Pot().flag, 1);
    Send(HptCare(true, 1, 3, "别人"));
    EXPECT_EQ(State()->GetDialog(OHP::CARE_SHEET), nullptr);
    EXPECT_NE(Sheet<CMyCheckoutDlg>(OHP::CHECKOUT_SHEET), nullptr);
    EXPECT_EQ(own.gCoins, 500);
    EXPECT_EQ(CGardenStore::Instance()->wetness, 6);

    Send(HptCare(true, 1, 4, "自己"));
    EXPECT_EQ(BoxText(), "浇水成功。");
    EXPECT_EQ(State()->GetDialog(OHP::CHECKOUT_SHEET), nullptr);
    ui.Mgr().CloseMessageBox();
    Send(HptCare(true, 1, 4, "别人"));
    EXPECT_NE(Sheet<CMyCheckoutDlg>(OHP::CHECKOUT_SHEET), nullptr);
    EXPECT_EQ(own.gCoins, 500) << "watering is free";

    Send(HptCare(true, 1, 1, ""));
    EXPECT_NE(Sheet<CWormGameDlg>(OHP::WORM_GAME), nullptr);
    Send(HptRaise2(1, 1, 0));
    EXPECT_EQ(State()->GetDialog(OHP::WORM_GAME), nullptr);
    EXPECT_NE(Sheet<CMyCheckoutDlg>(OHP::CHECKOUT_SHEET), nullptr);

    Send(HptList(true, {{1, 13, 3, 99, {0, 0, 0, 0}}}));
    EXPECT_EQ(BoxText(), "您确定要收获该植物吗？");
    Answer("Dialog-No");
    ASSERT_TRUE(Fenced()) << "No sends nothing";
    Send(HptList(true, {{1, 13, 3, 99, {0, 0, 0, 0}}}));
    peer.Expect(13050).Text("自己").U8(1).U8(13).U32(1).Text("自己");
    Answer("Dialog-Yes");
    ASSERT_TRUE(peer.WaitDone());

    Send(CMsg(13051) << int32_t{0} << uint8_t{1} << uint8_t{20} << uint8_t{0} << uint8_t{0} << std::string(""));
    EXPECT_EQ(BoxText(), "恭喜你获得三色堇果实,请去背包查看");
    ui.Mgr().CloseMessageBox();
    Send(CMsg(13051) << int32_t{0} << uint8_t{1} << uint8_t{13} << uint8_t{0} << uint8_t{0} << std::string(""));
    ASSERT_NE(Sheet<CGetPlantDlg>(OHP::FRUIT_SHEET), nullptr) << "the own table knows kind 13";
    Send(CMsg(13083) << int32_t{0} << uint32_t{3});
    EXPECT_EQ(State()->GetDialog(OHP::FRUIT_SHEET), nullptr);
    EXPECT_NE(Sheet<CLingQuDlg>(OHP::CLAIM_SHEET), nullptr);
}

// Failures tell by the house's table and keep the pot; a removal marks the pot 255 all through,
// a later list reset keeps that all-clear byte; the growth notice grows the pot; a pot the own
// house does not have, or a cut message, changes nothing.
TEST_F(OwnHousePlantsTest, FailuresRemovalAndForeignPots) {
    Enter();
    Send(HptList(true, {{1, 19, 2, 10, {0, 0, 0, 0}}}));
    struct Case {
        CMsg msg;
        const char* text;
    };
    const Case cases[] = {
        {CMsg(13040) << int32_t{-8}, "你需要该植物的种子"},
        {CMsg(13044) << int32_t{-12}, "已没有施肥剂,请去商城购买"},
        {CMsg(13051) << int32_t{-3}, "没有收获器,请去商城购买"},
        {CMsg(13063) << int32_t{-2}, "植物已成熟，不可删除"},
        {CMsg(13049) << int32_t{-2}, "培育失败"},
        {CMsg(13044) << int32_t{-99}, "<no box>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Send(c.msg);
        EXPECT_EQ(BoxText(), c.text);
        ui.Mgr().CloseMessageBox();
    }
    EXPECT_EQ(Pot().kind, 19);

    CMsg state(13062);
    state << uint8_t{1} << uint8_t{19} << uint8_t{3} << uint32_t{50} << uint8_t{0} << uint8_t{0} << uint8_t{0}
          << uint8_t{0} << uint32_t{0} << uint8_t{0} << uint8_t{2} << uint8_t{0};
    Send(state);
    EXPECT_EQ(Pot().stage, 3);
    EXPECT_EQ(Pot().value, 50);

    Send(CMsg(13063) << int32_t{0} << uint8_t{1} << uint8_t{0});
    EXPECT_EQ(Pot().kind, 0);
    EXPECT_EQ(Pot().flag, 255);
    EXPECT_EQ(Pot().needs[0], 255);
    Send(HptList(true, {}));
    EXPECT_EQ(Pot().flag, 255) << "a list reset keeps the all-clear byte";
    EXPECT_NE(Sheet<CPlantDlg>(OHP::PLANT_SHEET), nullptr);

    const int32_t gold = OwnRecord()->goldLeaves;
    Send(HptAdd(2, 19, 30, 6));
    Send(CMsg(13040) << int32_t{0} << uint8_t{1} << uint8_t{19});  // cut short
    EXPECT_EQ(Pot().kind, 0);
    EXPECT_EQ(OwnRecord()->goldLeaves, gold);
    Send(CMsg(13042) << int32_t{0} << uint32_t{2});  // more pots than the house has
    EXPECT_EQ(Pot().flag, 255);
}

// The love house: a clicked pot asks for the garden; the list opens that pot's care sheet; the
// invitation to raise together waits (Cancel withdraws), the partner's question answered No sends
// accept 0 with the stored bytes; a raising answer of game 1 opens the worm game together, another
// game leaves the box; a refusal tells; the result sheet, fertilising, free watering, the peach
// tree, a kind past the love house's products, removal.
TEST_F(LoveHousePlantsTest, SixPotsAndRaisingTogether) {
    Enter();
    ASSERT_NE(State()->Scene(), nullptr);
    peer.Expect(13041).U8(0);
    ASSERT_TRUE(ClickObject(2));
    ASSERT_TRUE(peer.WaitDone());
    // The sofa, past scene 40's four pots: it asks for a seat, not for the garden.
    peer.Expect(13075).U8(1);
    ASSERT_TRUE(ClickObject(7));
    ASSERT_TRUE(Fenced());
    EXPECT_EQ(State()->SelectedPot(), 3);

    Send(HptList(false, {{1, 3, 3, 90, {0, 0, 0, 0}}, {3, 8, 2, 20, {1, 0, 0, 0}}, {9, 8, 2, 20, {0, 0, 0, 0}}}));
    EXPECT_EQ(Pot(1).lastByte, 3);
    EXPECT_EQ(Pot(3).plant, 8);
    EXPECT_EQ(Pot(3).idle, 0);
    EXPECT_EQ(CGardenStore::Instance()->potStyle, 1);
    ASSERT_NE(Sheet<CPlantDoDlg>(LHP::CARE_SHEET), nullptr);

    Send(CMsg(13045) << int32_t{0});
    EXPECT_EQ(State()->GetDialog(LHP::CARE_SHEET), nullptr);
    EXPECT_EQ(BoxText(), "您的邀请已发出，请等待,\n单击“取消”取消邀请");
    peer.Expect(13071);
    Answer("Dialog-Cancel");
    ASSERT_TRUE(peer.WaitDone());

    Send(CMsg(13065) << uint8_t{7} << uint8_t{9});
    EXPECT_EQ(BoxText(), "愿意一起培育吗？");
    peer.Expect(13064).U8(0).U8(7).U8(9);
    Answer("Dialog-No");
    ASSERT_TRUE(peer.WaitDone());

    Send(CMsg(13045) << int32_t{0});
    Send(CMsg(13047) << int32_t{0} << uint8_t{3} << uint8_t{3});
    EXPECT_EQ(BoxText(), "您的邀请已发出，请等待,\n单击“取消”取消邀请") << "game 3 leaves the waiting box";
    Send(CMsg(13047) << int32_t{0} << uint8_t{3} << uint8_t{1});
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_NE(Sheet<CWormGameDlg>(LHP::WORM_GAME), nullptr);
    Send(CMsg(13047) << int32_t{0} << uint8_t{3} << uint8_t{2});
    EXPECT_NE(Sheet<CPlantGameDlg>(LHP::PLANT_GAME), nullptr);
    Send(CMsg(13047) << int32_t{-4});
    EXPECT_EQ(BoxText(), "对方不同意双人培育");
    ui.Mgr().CloseMessageBox();

    Send(HptRaise2(3, 2, 1));
    EXPECT_EQ(State()->GetDialog(LHP::PLANT_GAME), nullptr);
    EXPECT_NE(Sheet<CMyCheckoutDlg>(LHP::CHECKOUT_SHEET), nullptr);
    Send(CMsg(13045) << int32_t{0});
    Send(HptRaise2(3, 3, 0));
    EXPECT_NE(Sheet<CMyCheckoutDlg>(LHP::CHECKOUT_SHEET), nullptr) << "kind 3 alone still shows the result";
    EXPECT_EQ(BoxText(), "您的邀请已发出，请等待,\n单击“取消”取消邀请") << "kind 3 alone keeps the box";
    Send(HptRaise2(3, 3, 1));
    EXPECT_EQ(BoxText(), "<no box>") << "kind 3 together closes the box";

    CPlayerInfo& own = *OwnRecord();
    Send(HptCare(false, 3, 4));
    EXPECT_EQ(own.gCoins, 1000);
    Send(HptCare(false, 3, 3));
    EXPECT_EQ(own.gCoins, 500);
    Send(HptCare(false, 3, 5));
    EXPECT_EQ(own.gCoins, 500);

    Send(CMsg(13051) << int32_t{0} << uint8_t{3} << uint8_t{9} << uint8_t{0} << uint8_t{0});
    EXPECT_EQ(BoxText(), "您收获了小桃树，获得了100经验值");
    ui.Mgr().CloseMessageBox();
    Send(CMsg(13051) << int32_t{0} << uint8_t{3} << uint8_t{14} << uint8_t{0} << uint8_t{0});
    EXPECT_EQ(State()->GetDialog(LHP::FRUIT_SHEET), nullptr) << "the love house has no product for kind 14";
    Send(CMsg(13051) << int32_t{0} << uint8_t{3} << uint8_t{8} << uint8_t{1} << uint8_t{0});
    EXPECT_NE(Sheet<CGetPlantDlg>(LHP::FRUIT_SHEET), nullptr);

    Send(CMsg(13063) << int32_t{0} << uint8_t{3} << uint8_t{0});
    EXPECT_EQ(Pot(3).plant, 0);
    EXPECT_EQ(Pot(3).idle, 255);
    Send(CMsg(13063) << int32_t{0} << uint8_t{7} << uint8_t{0});  // no seventh pot
    Send(HptList(false, {}));
    EXPECT_EQ(Pot(3).idle, 255);
    EXPECT_EQ(Pot(1).plant, 0);
    EXPECT_NE(Sheet<CPlantDlg>(LHP::PLANT_SHEET), nullptr);

    // The love house's own wording of the refusals its waiting room words otherwise.
    const struct {
        uint16_t id;
        int32_t result;
        const char* text;
    } refusals[] = {
        {13040, -2, "植物的位置不正确，或该花盆已有花，请刷新"}, {13040, -4, "玩家不是该小屋主人"},
        {13044, -7, "等待状态下不可以培育植物"}, {13047, -2, "今天已经培育过了"},
        {13047, -5, "施肥培育时您的或您的同屋伙伴G币不够"}, {13051, -1, "植物信息错误,或该植物已收获，请刷新"},
    };
    for (const auto& c : refusals) {
        ui.Mgr().CloseMessageBox();
        Send(CMsg(c.id) << c.result);
        EXPECT_EQ(BoxText(), c.text) << c.id << " " << c.result;
    }
}

}  // namespace
