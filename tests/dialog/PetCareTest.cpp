// The pet dialog's actions, evolution, cabinet, motions and renewal, through the dialog's
// controls and a scripted server.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTipWindow.h"
#include "CatalogFixture.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DialogHand.h"
#include "dialog/LoginDlg.h"
#include "Render2DEnv.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/ItemInfo.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/info/PetInfoDlg.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

struct CarePet {
    uint32_t id;
    uint32_t kind = 1000000;
    uint8_t state = 0;
    uint8_t level = 5;
    uint8_t stage = 0;
    uint32_t motions = 0;
    uint8_t expired = 0;
    uint32_t experience = 15;
};

plat::CMsg CareList(const std::vector<CarePet>& pets, std::vector<uint32_t> tail = {}) {
    plat::CMsg msg(CPetInfoDlg::MSG_PET_INFO_NTF);
    msg << static_cast<uint8_t>(pets.size());
    for (const CarePet& p : pets) {
        msg << p.id << std::string("小白") << p.kind << std::string("2027年1月1日") << p.state << p.level << p.experience
            << uint16_t{50} << uint16_t{50} << uint16_t{40} << p.stage;
        for (int i = 0; i < 13; ++i) msg << uint32_t{i == 1 ? 1040001u : 0u};
        msg << p.expired << p.motions << uint32_t{0};
    }
    for (uint32_t value : tail) msg << value;
    msg.Clear();
    return msg;
}

struct CareEntry {
    uint32_t id;
    uint16_t count = 1;
    uint8_t expired = 0;
    const char* name = "物品";
    uint8_t currency = 1;
    uint8_t worn = 0;
};

plat::CMsg CareBag(const std::vector<CareEntry>& entries) {
    plat::CMsg msg(CPetInfoDlg::MSG_PET_BAG_ACK);
    msg << static_cast<uint32_t>(entries.size());
    for (const CareEntry& e : entries)
        msg << e.id << e.count << e.expired << std::string("2027年") << e.currency << std::string(e.name) << uint16_t{7}
            << e.worn;
    msg.Clear();
    return msg;
}

plat::CMsg CareAnswer(uint16_t id, const std::vector<int32_t>& values) {
    plat::CMsg msg(id);
    for (int32_t v : values) msg << v;
    msg.Clear();
    return msg;
}

void CareDoubleClick(const std::string& name) {
    UiSession* session = UiSession::Current();
    ASSERT_NE(session, nullptr) << name;
    session->DoubleClick(name);
}

std::string CareTip(const std::string& name) {
    CCtlBase* control = FindControl(name);
    auto* tip = control ? dynamic_cast<CCtlTipWindow*>(control->GetTip()) : nullptr;
    return tip && tip->GetTextLabel() ? tip->GetTextLabel()->GetText() : "<no tip>";
}

bool CareChecked(const std::string& name) {
    auto* button = dynamic_cast<CCtl3StateButton*>(FindControl(name));
    return button && button->IsChecked();
}

class PetCareTest : public ::testing::Test {
protected:
    PetCareTest() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.mCoins = 1000;
        own.gCoins = 5000;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
        CSecurityPassword::GetInstance()->Reset();
        CSecurityPassword::GetInstance()->m_bPasswordSet = 0;
    }
    ~PetCareTest() override {
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
        CSecurityPassword::GetInstance()->m_bPasswordSet = 0;
    }

    CPlayerInfo& Own() { return *players.GetOwnPlayer(); }
    // Opens the dialog and gives it the pets: the list and the bag requests are expected first.
    void Open(const std::vector<CarePet>& pets, std::vector<uint32_t> tail = {}) {
        peer.Expect(CPetInfoDlg::MSG_PET_LIST_REQ);
        peer.Expect(CPetInfoDlg::MSG_PET_BAG_REQ);
        dialog = new CPetInfoDlg();
        RunUntilOpened(*dialog, ui);
        Deliver(CareList(pets, std::move(tail)));
        EXPECT_TRUE(peer.WaitDone());
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    // Answers the open box and waits till it has gone (its answer comes once it has closed).
    bool CloseBox(const std::string& button) {
        if (!ui.AnswerBox(button)) return false;
        for (int i = 0; i < 100 && ui.Mgr().GetMessageBox(); ++i) ui.Frame();
        return ui.Mgr().GetMessageBox() == nullptr;
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }

    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CPetInfoDlg* dialog = nullptr;
};

TEST(PetCareTables, PricesThresholdsMotionsAndCurrencies) {
    struct Price {
        int32_t kind, price;
    };
    for (const Price& c : {Price{1000168, 1}, Price{1000172, 1}, Price{1000000, 6300}, Price{1000122, 7600},
                           Price{1000230, 5200}, Price{1000310, 18000}, Price{1000019, 0}, Price{1000145, 0}})
        EXPECT_EQ(CPetInfoDlg::BuyForeverPrice(c.kind), c.price) << c.kind;
    struct Evolve {
        int32_t kind;
        uint8_t stage, level;
        bool can;
        int32_t price;
    };
    for (const Evolve& c : {Evolve{1000122, 1, 19, false, 500}, Evolve{1000122, 1, 20, true, 500},
                            Evolve{1000123, 2, 39, false, 1000}, Evolve{1000120, 2, 40, true, 100},
                            Evolve{1000122, 3, 50, false, 0}, Evolve{1000122, 0, 20, false, 0},
                            Evolve{1000000, 1, 20, false, 0}})
        EXPECT_EQ(CPetInfoDlg::CanEvolve(c.kind, c.stage, c.level), c.can) << c.kind << " " << int{c.stage} << " " << int{c.level};
    EXPECT_EQ(CPetInfoDlg::EvolvePrice(1000122, 1), 500);
    EXPECT_EQ(CPetInfoDlg::EvolvePrice(1000121, 2), 100);
    EXPECT_STREQ(CPetInfoDlg::MotionName(1000120, 4), "示好");
    EXPECT_STREQ(CPetInfoDlg::MotionName(1000122, 4), "求爱");
    EXPECT_STREQ(CPetInfoDlg::MotionName(1000124, 0), "");
    EXPECT_EQ(CPetInfoDlg::MotionFee(1000123, 8), 180);
    EXPECT_EQ(CPetInfoDlg::MotionFee(1000122, 8), 150);
    EXPECT_STREQ(CPetInfoDlg::QuoteCurrency(4), "积分");
    EXPECT_STREQ(CPetInfoDlg::QuoteCurrency(1), "M币");
    EXPECT_STREQ(CPetInfoDlg::QuoteCurrency(3), "");
    // Level 0 and levels from 50 on have nothing to measure the bar against.
    EXPECT_EQ(CPetInfoDlg::ExperiencePercent(500, 0), 0);
    EXPECT_EQ(CPetInfoDlg::ExperiencePercent(500, 50), 0);
    EXPECT_EQ(CPetInfoDlg::ExperiencePercent(2147483647, 1), 100);
    // The perk text above level 50 and for kinds without one is empty, as the profile shows it.
    EXPECT_STREQ(CPetInfoDlg::GetPetPerkText(1000122, 51), "");
    EXPECT_STREQ(CPetInfoDlg::GetPetPerkText(1000144, 20), "");
}

TEST_F(PetCareTest, RestCarryAndAdventureWriteTheirStateAndACancelledAbandonSendsNothing) {
    Open({{21, 1000000, 0}, {22, 1000002, 1}});
    // The layout's tooltips carry the expiry and the bars' words.
    EXPECT_EQ(CareTip("PetTip"), "到期日期：2027年1月1日");
    EXPECT_EQ(CareTip("pro_hunger"), "暂时不饿");
    EXPECT_EQ(CareTip("labab"), "伙伴拥有的特殊功能，伙伴等级越高能力越强 ");
    peer.Expect(CPetInfoDlg::MSG_PET_STATE_REQ).U32(21).U8(1);
    peer.Expect(CPetInfoDlg::MSG_PET_STATE_REQ).U32(21).U8(0);
    peer.Expect(CPetInfoDlg::MSG_PET_STATE_REQ).U32(21).U8(1);
    peer.Expect(CPetInfoDlg::MSG_PET_STATE_REQ).U32(21).U32(3);
    // Each change waits for the list the server sends after it (the screen takes no input till then);
    // each list asks for the bag again. A resting pet cannot go on an adventure: it is carried first.
    peer.Ignore(CPetInfoDlg::MSG_PET_BAG_REQ);
    EXPECT_FALSE(ui.CanClick("goRisk"));
    Press("takeon");
    Deliver(CareList({{21, 1000000, 1}, {22, 1000002, 0}}));
    Press("gorest");
    Deliver(CareList({{21, 1000000, 0}, {22, 1000002, 0}}));
    EXPECT_FALSE(ui.CanClick("goRisk"));
    Press("takeon");
    Deliver(CareList({{21, 1000000, 1}, {22, 1000002, 0}}));
    Press("goRisk");
    EXPECT_EQ(BoxText(), "确定要让伙伴外出探宝吗？（每次探宝需耗费30分钟） ");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    // Refused: the notice, and the screen is usable again.
    Deliver(CareAnswer(CPetInfoDlg::MSG_PET_EXPLORE_ACK, {-8, 0}));
    EXPECT_EQ(BoxText(), "行动力全满时才可探险");
    ASSERT_TRUE(CloseBox("Dialog-Close"));

    Press("yiqi");
    EXPECT_EQ(BoxText(), "确定要遗弃伙伴小白吗?");
    DisableControl("PetInfo");
    ASSERT_TRUE(CloseBox("Dialog-Cancel"));
    EXPECT_TRUE(Enabled("PetInfo"));
    // Nothing went out after the adventure: the next request is the list after a recall.
    peer.Expect(CPetInfoDlg::MSG_PET_LIST_REQ);
    Deliver(CareAnswer(CPetInfoDlg::MSG_PET_RECALL_ACK, {0}));
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PetCareTest, BuyingTakesTheBalanceFromTheServerAndPaidRequestsWaitForTheSecurityPassword) {
    Open({{21, 1000168, 0, 5, 0, 0, 1}});
    EXPECT_TRUE(Shown("xufei"));
    EXPECT_TRUE(Shown("guoqi"));
    Press("xufei");
    EXPECT_EQ(BoxText(), "您的伙伴已到期，花费1M币，就能永久拥有伙伴小白!");
    peer.Expect(CPetInfoDlg::MSG_PET_BUY_FOREVER_REQ).U32(21);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(ui.CanClick("xufei"));
    // The renewal answer is the one the request gets: the pets and the own record are asked for
    // again, the fame is told, and the button is back for the next pet.
    peer.Expect(CPetInfoDlg::MSG_PET_LIST_REQ);
    peer.Expect(CPetInfoDlg::MSG_USER_INFO_REQ);
    plat::CMsg kept(CPetInfoDlg::MSG_PET_RENEW_ACK);
    kept << uint32_t{0} << int32_t{0} << uint32_t{10};
    kept.Clear();
    Deliver(kept);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "续费成功\n(本次续费使您获得10知名度)");
    ASSERT_TRUE(CloseBox("Dialog-Close"));
    EXPECT_TRUE(ui.CanClick("xufei"));
    peer.Expect(CPetInfoDlg::MSG_PET_BUY_FOREVER_REQ).U32(21);
    Press("xufei");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    Deliver(CareAnswer(CPetInfoDlg::MSG_PET_RENEW_ACK, {0, 4}));
    EXPECT_EQ(BoxText(), "钱不够! ");
    ASSERT_TRUE(CloseBox("Dialog-Close"));
    // A pet bought says coins were spent and changes no balance here: the server's balance is asked for.
    peer.Expect(CPetInfoDlg::MSG_BALANCE_REQ);
    plat::CMsg buy(CPetInfoDlg::MSG_PET_BUY_ACK);
    buy << int32_t{-1} << uint32_t{0} << uint32_t{300};
    buy.Clear();
    Deliver(buy);
    EXPECT_EQ(BoxText(), "M币不够");
    EXPECT_EQ(Own().mCoins, 1000);
    EXPECT_TRUE(peer.WaitDone());
    ASSERT_TRUE(CloseBox("Dialog-Close"));

    CSecurityPassword::GetInstance()->m_bPasswordSet = 1;
    Press("xufei");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(CSecurityPassword::GetInstance()->HasHeldRequest());
    EXPECT_EQ(CSecurityPassword::GetInstance()->GetHeldRequest().GetID(), CPetInfoDlg::MSG_PET_BUY_FOREVER_REQ);
}

// The pet's paid requests: each goes once; while it is out its button cannot be pressed (or a
// lesson is not even asked for), and its answer gives the button back.
TEST_F(PetCareTest, APaidRequestGoesOnceAndItsAnswerGivesTheButtonBack) {
    struct Case {
        const char* name;
        std::vector<CarePet> pets;
        std::function<void()> confirm;
        uint16_t request, answer;
        // The button a second request would start from; empty when the lesson is double-clicked.
        const char* button;
        std::vector<int32_t> refusal = {3, 0, 0};
    };
    const Case cases[] = {
        {"keep for good", {{21, 1000168, 0, 5, 0, 0, 1}}, [&] {
             Press("xufei");
             ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
         }, CPetInfoDlg::MSG_PET_BUY_FOREVER_REQ, CPetInfoDlg::MSG_PET_RENEW_ACK, "xufei", {0, 3}},
        {"evolve", {{31, 1000122, 1, 20, 1}}, [&] {
             Press("elevel1");
             Press("evolutionok");
         }, CPetInfoDlg::MSG_PET_EVOLVE_REQ, CPetInfoDlg::MSG_PET_EVOLVE_ACK, "elevel1"},
        {"abandon", {{21, 1000000, 0}}, [&] {
             Press("yiqi");
             ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
         }, CPetInfoDlg::MSG_PET_ABANDON_REQ, CPetInfoDlg::MSG_PET_ABANDON_ACK, "yiqi"},
        {"lesson", {{41, 1000122, 1, 20, 1, 0x1}}, [&] {
             Press("motion");
             CareDoubleClick("CabinetButton3");
             ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
         }, CPetInfoDlg::MSG_PET_LEARN_REQ, CPetInfoDlg::MSG_PET_LEARN_ACK, ""},
    };
    peer.Ignore(CPetInfoDlg::MSG_BALANCE_REQ);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.pets);
        plat::CMsg sent;
        peer.Expect(c.request).AndMore().Into(&sent);
        c.confirm();
        ASSERT_TRUE(peer.WaitDone());
        if (*c.button != 0) {
            EXPECT_FALSE(ui.CanClick(c.button));
        } else {
            // A second lesson is not asked for while the first is out.
            CareDoubleClick("CabinetButton4");
            EXPECT_EQ(BoxText(), "");
        }
        // A refusal answers it: the button is back, and the answer of no request changes nothing.
        Deliver(CareAnswer(c.answer, c.refusal));
        if (ui.Mgr().GetMessageBox()) {
            ASSERT_TRUE(CloseBox("Dialog-Close"));
        }
        if (*c.button != 0) {
            EXPECT_TRUE(ui.CanClick(c.button));
        }
        Deliver(CareAnswer(c.answer, c.refusal));
        EXPECT_EQ(BoxText(), "");
        delete dialog;
        dialog = nullptr;
    }
}

// The dialog deleted while its abandon request is out (the screen behind it left): the dialog
// screen the request locked comes back, and the next dialog on it takes clicks.
TEST_F(PetCareTest, ADialogDeletedWithItsRequestOutGivesTheDialogScreenBack) {
    peer.Ignore(CPetInfoDlg::MSG_BALANCE_REQ);
    Open({{21, 1000000, 0}});
    peer.Expect(CPetInfoDlg::MSG_PET_ABANDON_REQ).AndMore();
    Press("yiqi");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
    const Ctl2D::CCtlStatic* layer = ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerDialog);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsSelfDisabled());
    delete dialog;
    dialog = nullptr;
    EXPECT_FALSE(layer->IsSelfDisabled());
    Open({{22, 1000000, 0}});
    EXPECT_TRUE(ui.CanClick("yiqi"));
}

// Held by the password box, the evolution gives its button back on Cancel; once it has gone, the
// answer evolves the pet confirmed even though the player turned to another pet meanwhile.
TEST_F(PetCareTest, AHeldEvolutionComesBackOnCancelAndItsAnswerEvolvesThePetConfirmed) {
    Open({{31, 1000122, 1, 20, 1}, {32, 1000122, 0, 20, 1}});
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    Press("elevel1");
    Press("evolutionok");
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(BoxText(), "");  // nothing to wait for before the password
    EXPECT_FALSE(Enabled("elevel1"));
    ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
    ASSERT_TRUE(ui.Click("Cancel"));
    std::string why;
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        dialog->Process();
        return ui.CanClick("elevel1", &why);
    })) << why;
    EXPECT_FALSE(guard->HasHeldRequest());

    Press("elevel1");
    Press("evolutionok");
    ASSERT_TRUE(guard->HasHeldRequest());
    peer.Expect(CPetInfoDlg::MSG_PET_EVOLVE_REQ).U32(31);
    guard->ResendHeld();
    guard->m_bDialogClosed = 1;  // as the answer to a correct password closes the box
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        return ui.CanClick("next", &why);
    })) << why;
    Press("next");
    peer.Expect(CPetInfoDlg::MSG_BALANCE_REQ);
    plat::CMsg evolved(CPetInfoDlg::MSG_PET_EVOLVE_ACK);
    evolved << int32_t{0} << uint32_t{0} << uint8_t{2};
    evolved.Clear();
    Deliver(evolved);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Own().pets[0]->petByteB, 2);
    EXPECT_EQ(Own().pets[1]->petByteB, 1);
    // The pet shown did not evolve: no effect over it.
    EXPECT_EQ(dialog->GetEvolveEffect().GetEffectId(), -1);
}

TEST_F(PetCareTest, TheEvolutionAsksItsPriceAndItsAnswerPlaysTheEffectInItsOwnSpace) {
    Render2DEnv& render = ui.Env();
    ui.OpenMainScreen();
    Open({{31, 1000122, 1, 20, 1}, {32, 1000122, 0, 19, 1}});
    EXPECT_TRUE(Enabled("elevel1"));
    EXPECT_TRUE(Shown("WinPetJinghua"));
    Press("next");
    EXPECT_FALSE(Enabled("elevel1"));
    Press("prev");
    Press("elevel1");
    EXPECT_EQ(Text("labelevolution"), "伙伴进化需要500M币，确定要进化吗？");
    EXPECT_TRUE(Shown("maonv2"));
    EXPECT_FALSE(Enabled("PetInfo"));
    peer.Expect(CPetInfoDlg::MSG_PET_EVOLVE_REQ).U32(31);
    Press("evolutionok");
    EXPECT_FALSE(Shown("Petevolution"));
    EXPECT_EQ(BoxText(), "请稍候……");
    EXPECT_TRUE(peer.WaitDone());

    plat::D3DMATRIX before{};
    for (int i = 0; i < 16; ++i) before.m[i / 4][i % 4] = static_cast<float>(i + 1);
    render.Device().SetTransform(plat::D3DTS_VIEW, &before);
    render.Sys().calls.clear();
    peer.Expect(CPetInfoDlg::MSG_BALANCE_REQ);
    plat::CMsg evolved(CPetInfoDlg::MSG_PET_EVOLVE_ACK);
    evolved << int32_t{0} << uint32_t{0} << uint8_t{2};
    evolved.Clear();
    Deliver(evolved);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Own().pets[0]->petByteB, 2);
    EXPECT_FALSE(Enabled("elevel1"));
    // The wait box is gone and the window is usable again.
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_TRUE(Enabled("PetInfo"));
    const C3DEft& effect = dialog->GetEvolveEffect();
    EXPECT_EQ(effect.GetEffectId(), CPetInfoDlg::kEvolveEffect);
    EXPECT_FLOAT_EQ(effect.GetPosition().x, -35.0f);
    EXPECT_FLOAT_EQ(effect.GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(effect.GetScale().z, 50.0f);
    // The effect's own view went to the render system, and the frame's view came back after it.
    bool ownView = false;
    for (const RenderCall& call : render.Sys().calls) ownView = ownView || call.kind == RenderCall::View;
    EXPECT_TRUE(ownView);
    plat::D3DMATRIX after{};
    render.Device().GetTransform(plat::D3DTS_VIEW, &after);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after.m[i / 4][i % 4], before.m[i / 4][i % 4]) << i;
    // Escape: the closing dialog lets the effect go.
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_EQ(dialog->GetEvolveEffect().GetEffectId(), -1);
}

// A refusal the dialog has no text for still takes the buttonless wait box away.
TEST_F(PetCareTest, AnEvolutionRefusedWithoutATextEndsItsWait) {
    Open({{31, 1000122, 1, 20, 1}});
    peer.Expect(CPetInfoDlg::MSG_PET_EVOLVE_REQ).U32(31);
    Press("elevel1");
    Press("evolutionok");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "请稍候……");
    Deliver(CareAnswer(CPetInfoDlg::MSG_PET_EVOLVE_ACK, {7}));
    for (int i = 0; i < 100 && ui.Mgr().GetMessageBox(); ++i) ui.Frame();
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(Own().pets[0]->petByteB, 1);
    std::string why;
    EXPECT_TRUE(ui.CanClick("elevel1", &why)) << why;
}

TEST_F(PetCareTest, TheBagFillsTheWardrobeAndTheItemsAndADoubleClickDressesThePet) {
    Open({{21, 1000000, 1, 5}});
    std::vector<CareEntry> bag = {{1099999, 3}, {1090006, 0}, {1040001, 1, 0, "帽子", 1, 1}, {1052001, 65535, 1, "裙子"}};
    for (uint32_t n = 0; n < 10; ++n) bag.push_back({1090001 + n, 2, 0, "糖果"});
    Deliver(CareBag(bag));
    EXPECT_EQ(dialog->GetItems().size(), 10u);
    EXPECT_EQ(dialog->GetWardrobe().size(), 2u);
    // The wardrobe: the worn hat and the expired dress, with their tooltips.
    EXPECT_TRUE(Shown("CabinetButton1"));
    EXPECT_TRUE(Shown("EquipFlagBack1"));
    EXPECT_TRUE(Shown("ExpireFlag2"));
    EXPECT_FALSE(Shown("CabinetButton3"));
    EXPECT_EQ(CareTip("CabinetButton1"),
              "(M币)帽子X1\r\n适用伙伴：可爱型\r\n等级限制：7级\r\n到期时间：2027年");
    EXPECT_EQ(CareTip("CabinetButton2"), "(M币)裙子\r\n适用伙伴：\r\n等级限制：中级\r\n到期时间：2027年");
    // The item page from offset 4 shows six entries.
    Press("item");
    EXPECT_EQ(dialog->GetTab(), CPetInfoDlg::TAB_ITEM);
    EXPECT_TRUE(CareChecked("item"));
    EXPECT_FALSE(CareChecked("cloth"));
    ASSERT_TRUE(ScrollBarTo(ui, "pet_scroll", 4));
    EXPECT_EQ(dialog->GetOffset(CPetInfoDlg::TAB_ITEM), 4);
    EXPECT_TRUE(Shown("CabinetButton6"));
    EXPECT_FALSE(Shown("CabinetButton7"));
    EXPECT_EQ(Text("CabinetLabel1"), "X2");

    // The wardrobe's double click dresses the pet; the answer asks for the list again.
    Press("cloth");
    EXPECT_EQ(dialog->GetOffset(CPetInfoDlg::TAB_CLOTH), 0);
    peer.Expect(CPetInfoDlg::MSG_PET_ITEM_USE_REQ).U32(1040001).U32(21);
    CareDoubleClick("CabinetButton1");
    EXPECT_TRUE(peer.WaitDone());
    peer.Expect(CPetInfoDlg::MSG_PET_LIST_REQ);
    plat::CMsg dressed(CPetInfoDlg::MSG_PET_ITEM_ACK);
    dressed << int32_t{0} << uint32_t{1} << uint32_t{1040001} << uint16_t{1} << std::string("2027年") << uint8_t{1}
            << std::string("帽子") << uint16_t{7};
    dressed.Clear();
    Deliver(dressed);
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PetCareTest, AnItemFromTheBagIsAskedForAndUsedOnThePetShown) {
    Open({{21, 1000000, 1, 5}, {22, 1000002, 0, 7}});
    Deliver(CareBag({{1090006, 2, 0, "粽子"}, {1090005, 0, 0, "糖果"}}));
    Press("item");
    EXPECT_EQ(Text("CabinetLabel1"), "X2");
    EXPECT_FALSE(Shown("CabinetButton2"));
    Press("next");
    CareDoubleClick("CabinetButton1");
    EXPECT_EQ(BoxText(), "要给小白使用粽子吗? ");
    // Cancelled, nothing goes out; confirmed, the food goes to the pet shown.
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    CareDoubleClick("CabinetButton1");
    peer.Expect(CPetInfoDlg::MSG_PET_ITEM_USE_REQ).U32(1090006).U32(22);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    peer.Expect(CPetInfoDlg::MSG_PET_LIST_REQ);
    plat::CMsg eaten(CPetInfoDlg::MSG_PET_ITEM_ACK);
    eaten << int32_t{0} << uint32_t{1} << uint32_t{1090006} << uint16_t{1} << std::string("") << uint8_t{0}
          << std::string("粽子") << uint16_t{1};
    eaten.Clear();
    Deliver(eaten);
    EXPECT_EQ(BoxText(), "您的伙伴兴高采烈滴吃了粽子，饱食度恢复50，心情值上升10");
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PetCareTest, ItemAnswersNameWhatTheyDidAndAMisfitAnswerIsDropped) {
    Open({{21, 1000000, 1, 5}});
    // Cakes carry the experience, the first food the bad-stomach byte, the rename card clears the window.
    auto answer = [](const std::vector<uint32_t>& ids, uint32_t experience, uint8_t stomach) {
        plat::CMsg msg(CPetInfoDlg::MSG_PET_ITEM_ACK);
        msg << int32_t{0} << static_cast<uint32_t>(ids.size());
        for (uint32_t id : ids) {
            msg << id << uint16_t{1} << std::string("") << uint8_t{0} << std::string("糕") << uint16_t{1};
            if (id == 1090000) msg << stomach;
            if (id == 1090007 || id == 1090008 || id == 1090010) msg << experience;
        }
        msg.Clear();
        return msg;
    };
    peer.Ignore(CPetInfoDlg::MSG_PET_LIST_REQ);
    Deliver(answer({1090008}, 42, 0));
    EXPECT_EQ(BoxText(), "小白吃了蛋糕后经验值增长了42\n（1小时内不能再次食用）");
    Deliver(answer({1090006}, 0, 0));
    EXPECT_EQ(BoxText(), "您的伙伴兴高采烈滴吃了粽子，饱食度恢复50，心情值上升10");
    Deliver(answer({1090000}, 0, 1));
    EXPECT_EQ(BoxText(), "糟糕！您的伙伴吃坏了肚子，饱食度减少了");
    plat::CMsg wait(CPetInfoDlg::MSG_PET_ITEM_ACK);
    wait << int32_t{-11} << uint32_t{37};
    wait.Clear();
    Deliver(wait);
    EXPECT_EQ(BoxText(), "您的伙伴刚吃过蛋糕\n请过37分钟后再试试");
    Deliver(CareAnswer(CPetInfoDlg::MSG_PET_ITEM_ACK, {-16}));
    EXPECT_EQ(BoxText(), "伙伴重名");
    // A cake without its experience: dropped whole, the last notice stays.
    plat::CMsg misfit = answer({1090007}, 0, 0);
    plat::CMsg cut(CPetInfoDlg::MSG_PET_ITEM_ACK);
    cut.WriteData(misfit.GetPayload(), misfit.GetPayloadSize() - 4);
    cut.Clear();
    Deliver(cut);
    EXPECT_EQ(BoxText(), "伙伴重名");
    // Candy starts the reaction: the bubble at once, the happy face after half a second.
    Deliver(answer({1090005}, 0, 0));
    dialog->Process();
    EXPECT_TRUE(Shown("Bubble"));
    ui.Frame(600);
    dialog->Process();
    EXPECT_TRUE(Shown("expre"));
    ui.Frame(2600);
    dialog->Process();
    EXPECT_FALSE(Shown("expre"));
}

TEST_F(PetCareTest, TheRenameCardRefusesAFilteredNameAndItsAnswerClosesTheWindow) {
    CWordFilter::LoadWordList(std::string("坏蛋\r\n"));
    Open({{21, 1000000, 1, 5}});
    Deliver(CareBag({{CPetInfoDlg::kRenameCard, 1, 0, "改名卡"}}));
    Press("item");
    CareDoubleClick("CabinetButton1");
    EXPECT_TRUE(Shown("PetChangename"));
    EXPECT_EQ(Text("lastpetname"), "小白");
    EXPECT_FALSE(Enabled("PetInfo"));
    auto* edit = dynamic_cast<CCtlEdit*>(FindControl("Petname"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(Retype(ui, "Petname", "坏蛋"));
    Press("Changenameok");
    EXPECT_EQ(BoxText(), "伙伴名含有非法字符");
    ASSERT_TRUE(CloseBox("Dialog-Close"));
    ASSERT_TRUE(Retype(ui, "Petname", "大白"));
    peer.Expect(CPetInfoDlg::MSG_PET_ITEM_USE_REQ).U32(CPetInfoDlg::kRenameCard).U32(21).Text("大白");
    Press("Changenameok");
    EXPECT_TRUE(peer.WaitDone());
    // A refused name keeps the window; the card's answer closes it.
    Deliver(CareAnswer(CPetInfoDlg::MSG_PET_ITEM_ACK, {-16}));
    EXPECT_TRUE(Shown("PetChangename"));
    peer.Ignore(CPetInfoDlg::MSG_PET_LIST_REQ);
    plat::CMsg renamed(CPetInfoDlg::MSG_PET_ITEM_ACK);
    renamed << int32_t{0} << uint32_t{1} << CPetInfoDlg::kRenameCard << uint16_t{0} << std::string("") << uint8_t{1}
            << std::string("改名卡") << uint16_t{1};
    renamed.Clear();
    Deliver(renamed);
    EXPECT_EQ(BoxText(), "恭喜!伙伴改名成功!");
    EXPECT_FALSE(Shown("PetChangename"));
    ASSERT_TRUE(CloseBox("Dialog-Close"));
    EXPECT_TRUE(Enabled("PetInfo"));
    EXPECT_EQ(Text("lastpetname"), "");
    CWordFilter::LoadWordList(std::string());
}

TEST_F(PetCareTest, TheMotionPageOfALevelTwentyCatGirlAndLearningAMotion) {
    Open({{41, 1000122, 1, 20, 1, 0x1}, {42, 1000124, 0, 30, 1}});
    Press("motion");
    EXPECT_EQ(dialog->GetTab(), CPetInfoDlg::TAB_MOTION);
    EXPECT_EQ(Text("motion1"), "高兴");
    EXPECT_EQ(Text("levelL1"), "已学习");
    EXPECT_TRUE(Shown("gou1"));
    for (int n = 2; n <= 4; ++n) {
        EXPECT_EQ(Text("levelL" + std::to_string(n)), "双击可学习") << n;
        EXPECT_TRUE(Shown("zhuazi" + std::to_string(n))) << n;
    }
    EXPECT_EQ(Text("levelL5"), " 限制21LV ");
    EXPECT_TRUE(Shown("yuanquan5"));
    EXPECT_EQ(CareTip("CabinetButton5"), "在等待房间中输入“求爱”触发动作，或右键伙伴在动作菜单中选择播放");
    // A learned motion is only told; a motion out of reach too.
    CareDoubleClick("CabinetButton1");
    EXPECT_EQ(BoxText(), "伙伴已学会该动作，动作可在等待舞台播放");
    ASSERT_TRUE(CloseBox("Dialog-Close"));
    CareDoubleClick("CabinetButton5");
    EXPECT_EQ(BoxText(), "您的伙伴等级不足，尚不能学习该动作");
    ASSERT_TRUE(CloseBox("Dialog-Close"));
    CareDoubleClick("CabinetButton3");
    EXPECT_EQ(BoxText(), "使您的伙伴在等待舞台中做出各种可爱动作\n确定要给“小白”学习“再见”动作吗？\n学费为20 M币");
    peer.Expect(CPetInfoDlg::MSG_PET_LEARN_REQ).U32(41).U8(2);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    peer.Expect(CPetInfoDlg::MSG_PET_LIST_REQ);
    peer.Expect(CPetInfoDlg::MSG_BALANCE_REQ);
    plat::CMsg learned(CPetInfoDlg::MSG_PET_LEARN_ACK);
    learned << int32_t{0} << uint32_t{41} << uint8_t{2};
    learned.Clear();
    Deliver(learned);
    EXPECT_EQ(BoxText(), "您的伙伴：小白已经学会了动作：再见");
    EXPECT_TRUE(peer.WaitDone());
    ASSERT_TRUE(CloseBox("Dialog-Close"));
    // From offset 8 four motions show; a kind without motions shows none.
    ASSERT_TRUE(ScrollBarTo(ui, "pet_scroll", 8));
    EXPECT_EQ(Text("motion4"), "欢庆");
    EXPECT_FALSE(Enabled("CabinetButton5"));
    Press("next");
    EXPECT_EQ(Text("motion1"), "");
    EXPECT_FALSE(Enabled("CabinetButton1"));
}

TEST_F(PetCareTest, RenewalPreviewsTheBalanceAndQuotesFollowTheFlag) {
    RecordingCatalog catalog;
    auto* row = new CItemInfo();
    row->recordId = 900;
    row->itemId = 1052001;
    row->currency = 1;
    std::snprintf(row->name, sizeof row->name, "%s", "裙子");
    for (int32_t price : {100, 300}) {
        PriceOption option;
        option.recordId = static_cast<uint32_t>(900 + price);
        option.days = 30;
        option.price = price;
        option.currency = 1;
        row->optionsM.push_back(option);
    }
    catalog.items.push_back(row);
    catalog.listsBuilt = 1;
    Open({{21, 1000000, 1, 5}});
    Deliver(CareBag({{1052001, 1, 1, "裙子"}}));
    CareDoubleClick("CabinetButton1");
    EXPECT_TRUE(Shown("RenewWin"));
    EXPECT_FALSE(Shown("PetInfo"));
    EXPECT_EQ(Text("ItemName"), "裙子");
    EXPECT_EQ(Text("M_count"), "912 M");
    EXPECT_EQ(dialog->GetRenewOption(), 1000u);
    EXPECT_TRUE(dialog->IsRenewQuotePending());
    Press("price");
    EXPECT_TRUE(Shown("price_list"));
    ASSERT_TRUE(ui.Pick("price_list", 1));
    EXPECT_FALSE(Shown("price_list"));
    EXPECT_EQ(Text("M_count"), "736 M");
    peer.Expect(CPetInfoDlg::MSG_RENEW_ITEM_REQ).U32(1200);
    Press("renew");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(CareAnswer(CPetInfoDlg::MSG_RENEW_ITEM_ACK, {-3}));
    EXPECT_EQ(BoxText(), "G币/M币不足，续费失败：");
    EXPECT_FALSE(Shown("RenewWin"));
    EXPECT_TRUE(Shown("PetInfo"));
    ASSERT_TRUE(CloseBox("Dialog-Close"));

    // A renewal quote: price 0 is refused; currency 4 reads "积分".
    auto quote = [](uint32_t price, uint8_t currency) {
        plat::CMsg msg(CPetInfoDlg::MSG_ITEM_QUOTE_ACK);
        msg << int32_t{0} << std::string("裙子") << uint32_t{0} << int16_t{7} << currency << price;
        msg.Clear();
        return msg;
    };
    Deliver(quote(0, 1));
    EXPECT_EQ(BoxText(), "该物品不能续费");
    EXPECT_FALSE(dialog->IsRenewQuotePending());
    ASSERT_TRUE(CloseBox("Dialog-Close"));
    CareDoubleClick("CabinetButton1");
    Press("notrenew");
    // A bag that comes before the quote puts another piece where the expired one was: the quote
    // still renews the piece double-clicked.
    Deliver(CareBag({{1040001, 1, 0, "帽子"}, {1052001, 1, 1, "裙子"}}));
    Deliver(quote(50, 4));
    EXPECT_EQ(BoxText(), "该物品已到期，花费50积分可继续使用7天");
    peer.Expect(CPetInfoDlg::MSG_RENEW_ITEM_REQ).U32(1052001);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    Deliver(CareBag({{1052001, 1, 1, "裙子"}}));

    // Ten seconds without a quote: the next one is a sale offer.
    CareDoubleClick("CabinetButton1");
    Press("notrenew");
    ui.Frame(CPetInfoDlg::kRenewQuoteTimeoutMs);
    dialog->Process();
    EXPECT_FALSE(dialog->IsRenewQuotePending());
    plat::CMsg sale(CPetInfoDlg::MSG_ITEM_QUOTE_ACK);
    sale << int32_t{0} << std::string("裙子") << uint32_t{80} << uint16_t{0} << uint8_t{0} << uint32_t{0};
    sale.Clear();
    Deliver(sale);
    EXPECT_EQ(BoxText(), "裙子出售价格：80G币");
    peer.Expect(CPetInfoDlg::MSG_PET_ITEM_SELL_REQ).U32(1052001);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PetCareTest, AnEnlargedSpaceSetsItsCounterTheScrollAndTheCoins) {
    Open({{21, 1000000, 1, 5}});
    plat::CMsg space(CPetInfoDlg::MSG_PET_SPACE_ACK);
    space << uint32_t{1300} << int32_t{0} << uint32_t{200} << uint32_t{24};
    space.Clear();
    Deliver(space);
    EXPECT_EQ(BoxText(), "空间扩充至24栏 ");
    EXPECT_EQ(Own().petSpaces[2], 24);
    EXPECT_EQ(Own().gCoins, 4800);
    EXPECT_EQ(dialog->GetScrollLimit(), 24);
    auto* scroll = dynamic_cast<CCtlScrollBarV*>(FindControl("pet_scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->GetMax(), 20);
    Deliver(CareAnswer(CPetInfoDlg::MSG_PET_SPACE_ACK, {1000, -2}));
    EXPECT_EQ(BoxText(), "已达到最大空间 ");
    peer.Expect(CPetInfoDlg::MSG_PET_BAG_REQ);
    plat::CMsg space2(CPetInfoDlg::MSG_PET_SPACE2_ACK);
    space2 << uint16_t{0} << int32_t{0};
    space2.Clear();
    Deliver(space2);
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PetCareTest, BadValuesNeitherDivideNorReadPastATable) {
    Open({{21, 1000000, 3, 0, 0, 0, 0, 900}, {22, 1000000, 0, 50}}, {150});
    EXPECT_EQ(dynamic_cast<CCtlProgressBar*>(FindControl("pro_exp"))->GetPos(), 0);
    EXPECT_TRUE(Shown("risking"));
    Press("next");
    EXPECT_EQ(dynamic_cast<CCtlProgressBar*>(FindControl("pro_exp"))->GetPos(), 0);
    // A bag whose count is past its bytes changes nothing.
    Deliver(CareBag({{1040001, 1}}));
    plat::CMsg liar(CPetInfoDlg::MSG_PET_BAG_ACK);
    liar << uint32_t{100000};
    liar.Clear();
    Deliver(liar);
    EXPECT_EQ(dialog->GetWardrobe().size(), 1u);
}

}  // namespace
