// The alchemy dialog on its layout: the refine list fills rows and the recipe grid, a picked
// recipe opens the compose panel, the animation ends in the request, the answer updates the
// counts, and a stone bought from the stone tab counts at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlTipWindow.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "system/RuntimeLog.h"
#include "GameFolder.h"
#include "UiSession.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/PurchaseRefusals.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/refine/RefineDlg.h"

namespace {

class RefineDlgTest : public ::testing::Test {
protected:
    static void Press(const std::string& name) { dialog_controls::Press(name); }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    RefineDlgTest() {
        CSecurityPassword::GetInstance()->Reset();
        EXPECT_TRUE(ui.Connect(peer));
        CPlayerInfo own;
        own.gender = 1;
        players.AddPlayer(own, true, true);
        peer.Expect(CRefineDlg::MSG_OPEN_REQ);
        dialog = new CRefineDlg();
        dialog_controls::RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
    }
    ~RefineDlgTest() override {
        ui.Mgr().CloseMessageBox();
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
    }
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // The list: recipe 0's materials `factor` times over, and the given stones.
    void List(int factor, std::vector<std::pair<uint8_t, uint8_t>> extra = {}) {
        std::vector<std::pair<uint8_t, uint8_t>> pairs = {{7, static_cast<uint8_t>(8 * factor)},
                                                          {2, static_cast<uint8_t>(30 * factor)},
                                                          {15, static_cast<uint8_t>(15 * factor)},
                                                          {26, static_cast<uint8_t>(3 * factor)}};
        pairs.insert(pairs.end(), extra.begin(), extra.end());
        plat::CMsg msg(CRefineDlg::MSG_LIST_ACK);
        msg << uint8_t{10} << static_cast<uint8_t>(pairs.size());
        for (auto [kind, count] : pairs) msg << kind << count;
        Deliver(std::move(msg));
    }
    std::string Box() {
        return ui.TakeBoxText();
    }
    void Yes() {
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
        Press("Dialog-Yes");
        ui.Frame();
    }
    void OpenRecipe0() {
        Press("check1");
        Press("dohecheng");
        EXPECT_EQ(Box(), "目前暗香发型合成成功率为10%,使用界面下方炼金石可提高合成成功率");
    }

    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CRefineDlg* dialog = nullptr;
};

TEST_F(RefineDlgTest, TheListFillsRowsAndGridAndAPickedRecipeShowsItsNeeds) {
    EXPECT_FALSE(Shown("win_refine"));
    List(1);
    EXPECT_TRUE(Shown("win_refine"));
    EXPECT_TRUE(Shown("shicai"));
    EXPECT_EQ(Text("daojuname1"), "暗香发型");
    EXPECT_EQ(Text("daojuname6"), "圣诞情缘上装");
    // Group 1 by grade and count: 小麦, 玫瑰花蜜 (none owned), then 菊花蜜 with 30.
    EXPECT_EQ(Text("text3"), "菊花蜜    X30");
    EXPECT_EQ(Text("text1"), "小麦    X0");
    // Recipe 0 can be made: its item in the slot, the plain board; recipe 20 owns one material.
    EXPECT_EQ(dialog->GetShownItem(1), 23304);
    EXPECT_TRUE(Shown("emptyBoard1"));
    EXPECT_FALSE(Shown("upBoard1"));
    Press("check1");
    EXPECT_TRUE(Enabled("dohecheng"));
    EXPECT_EQ(Text("cailiao_0"), "玻璃8/8");
    EXPECT_EQ(dialog->GetShownItem(0), 23304);

    // The last grid view: recipes 43 to 48, and recipe 48 (friend badges) unowned.
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollL"));
    ASSERT_NE(scroll, nullptr);
    scroll->SetPos(43);
    ui.Frame();
    EXPECT_EQ(dialog->GetGridOffset(), 43);
    EXPECT_EQ(Text("daojuname6"), "蘑菇滴滴");
    EXPECT_FALSE(Enabled("dohecheng"));
    EXPECT_EQ(dialog->GetShownItem(6), 0);
    EXPECT_TRUE(Shown("wenhao6"));
    Press("check6");
    EXPECT_FALSE(Enabled("dohecheng"));
    EXPECT_TRUE(Shown("showpicwenhao"));

    // A damaged list changes nothing.
    Deliver(plat::CMsg(CRefineDlg::MSG_LIST_ACK) << uint8_t{1} << uint8_t{4} << uint8_t{7});
    EXPECT_EQ(dialog->GetBook().Material(7).count, 8);
}

// The grid's pictures and boards name the recipe's item from the catalogue; an item the
// catalogue does not name leaves the tooltip without text.
// A damaged answer is dropped whole with one log entry; a refusal is no damage and logs nothing.
TEST_F(RefineDlgTest, DamagedAnswersAreDroppedWithOneLogEntryEach) {
    List(1);
    GameFolder folder;
    CRuntimeLog log;
    ASSERT_NE(log.MainWriter(), nullptr);
    auto entries = [&](plat::CMsg msg) {
        const int before = log.MainWriter()->m_nEventCount;
        Deliver(std::move(msg));
        return log.MainWriter()->m_nEventCount - before;
    };
    EXPECT_EQ(entries(plat::CMsg(CRefineDlg::MSG_LIST_ACK) << uint8_t{1} << uint8_t{4} << uint8_t{7}), 1);
    EXPECT_EQ(entries(plat::CMsg(CRefineDlg::MSG_ALCHEMY_ACK) << int32_t{0} << uint8_t{0}), 1);
    EXPECT_EQ(Text("text3"), "菊花蜜    X30");
    EXPECT_EQ(entries(plat::CMsg(CRefineDlg::MSG_ALCHEMY_ACK) << int32_t{6} << uint8_t{0} << uint8_t{0} << uint8_t{0}),
              0);
    EXPECT_EQ(Box(), "材料不够");
    // The stone purchase's answer: a result with nothing after it.
    Press("cailiao4");
    Press("buy1");
    peer.Expect(CRefineDlg::MSG_BUY_REQ).U32(101183).U8(0).U8(0).U32(0);
    Yes();
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(entries(plat::CMsg(CRefineDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{0}), 1);
}

TEST_F(RefineDlgTest, TheGridSlotsNameTheirRecipeItemsInTooltips) {
    CItemCatalog catalog;
    auto* row = new CItemInfo();
    row->itemId = 23304;
    std::snprintf(row->name, sizeof row->name, "%s", "暗香发型");
    catalog.items.push_back(row);
    List(1);
    auto tip = [](const std::string& name) -> Ctl2D::CCtlLabel* {
        Ctl2D::CCtlBase* control = FindControl(name);
        auto* window = control ? dynamic_cast<Ctl2D::CCtlTipWindow*>(control->GetTip()) : nullptr;
        return window ? window->GetTextLabel() : nullptr;
    };
    for (const char* control : {"picshow1", "wenhao1", "upBoard1", "emptyBoard1"}) {
        Ctl2D::CCtlLabel* label = tip(control);
        ASSERT_NE(label, nullptr) << control;
        EXPECT_EQ(label->GetText(), "暗香发型") << control;
        EXPECT_TRUE(label->IsShown()) << control;
    }
    Ctl2D::CCtlLabel* unnamed = tip("emptyBoard2");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->GetText(), "");
    EXPECT_FALSE(unnamed->IsShown());
    // Scrolled on, the first slot names the recipe now shown there.
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollL"));
    ASSERT_NE(scroll, nullptr);
    scroll->SetPos(1);
    ui.Frame();
    EXPECT_FALSE(tip("picshow1")->IsShown());
}

TEST_F(RefineDlgTest, TheComposePanelChecksStonesAndMaterialsThenAnimatesAndSends) {
    List(1, {{20, 1}});
    OpenRecipe0();
    EXPECT_TRUE(Shown("win_refineWay"));
    EXPECT_FALSE(Enabled("win_refine"));
    EXPECT_EQ(Text("ditem1"), "玻璃 X8");
    // No high stone for slot 5; the one low stone goes into slot 1.
    Press("rgou5");
    EXPECT_EQ(Box(), "您的高级炼金石不够，请到炼金手册购买");
    Press("rgou1");
    EXPECT_EQ(dialog->GetCompose().SlotKind(1), 1);
    EXPECT_EQ(dialog->GetPercentage(), 12);
    // Double materials are more than owned.
    Press("time2");
    EXPECT_EQ(Box(), "您将使用2倍素材来提高合成成功率");
    EXPECT_EQ(Text("ditem2"), "菊花蜜 X60");
    Press("hhecheng");
    EXPECT_EQ(Box(), "对不起您现有的素材量不够您所选的倍数，请继续收集");
    Press("time2");
    ASSERT_EQ(dialog->GetCompose().Multiplier(), 0);
    Press("hhecheng");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(),
              "该道具您拥有7天的成功率为12%,\n该道具您拥有30天的成功率为2%,\n您确定合成吗？");
    Yes();
    EXPECT_TRUE(dialog->IsAnimating());
    EXPECT_FALSE(Enabled("win_refineWay"));
    peer.Expect(CRefineDlg::MSG_ALCHEMY_REQ).U32(23304).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0);
    ui.Frame(3100);
    dialog->Process();
    ui.Frame(2100);
    dialog->Process();
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(dialog->IsAnimating());

    // A failure without protection takes the stone and the materials.
    Deliver(plat::CMsg(CRefineDlg::MSG_ALCHEMY_ACK) << int32_t{5} << uint8_t{0} << uint8_t{0} << uint8_t{255});
    EXPECT_EQ(Box(), "很抱歉炼金失败了，请您继续努力哦");
    EXPECT_EQ(dialog->GetBook().StoneRecord(CRefineBook::STONE_LOW).count, 0);
    EXPECT_EQ(dialog->GetBook().Material(7).count, 0);
    EXPECT_TRUE(Enabled("win_refine"));
    EXPECT_FALSE(Enabled("dohecheng"));
    // Refusals 6, 10, 11 name their cause and change no count.
    for (auto [code, text] : {std::pair{6, "材料不够"}, std::pair{10, "所选石头不够"}, std::pair{11, "神奇石头不够"}}) {
        Deliver(plat::CMsg(CRefineDlg::MSG_ALCHEMY_ACK) << int32_t{code} << uint8_t{0} << uint8_t{0} << uint8_t{0});
        EXPECT_EQ(Box(), text);
    }
    EXPECT_EQ(dialog->GetBook().Material(2).count, 0);
}

// A success moves the progress bar to the value sent (out of 49), opens the award box and asks
// for the balance; 255 keeps the bar where it stands, though the value is kept as sent.
TEST_F(RefineDlgTest, ASuccessMovesTheProgressBarUnlessItsValueIs255) {
    List(1);
    const auto bar = [] {
        auto* progress = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("progress"));
        return progress ? progress->GetPos() : -1;
    };
    EXPECT_EQ(bar(), 20);  // the list's 10 of 49
    peer.Expect(CRefineDlg::MSG_BALANCE_REQ);
    Deliver(plat::CMsg(CRefineDlg::MSG_ALCHEMY_ACK) << int32_t{0} << uint8_t{0} << uint8_t{1} << uint8_t{20});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(bar(), 40);
    EXPECT_EQ(dialog->GetBook().GetProgress(), 20);
    EXPECT_NE(ui.Mgr().GetMessageBox(), nullptr);
    ui.Mgr().CloseMessageBox();
    peer.Expect(CRefineDlg::MSG_BALANCE_REQ);
    Deliver(plat::CMsg(CRefineDlg::MSG_ALCHEMY_ACK) << int32_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{255});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(bar(), 40);
    EXPECT_EQ(dialog->GetBook().GetProgress(), 255);
}

TEST_F(RefineDlgTest, StonesBoughtFromTheStoneTabCountAtOnce) {
    List(1);
    Press("cailiao4");
    EXPECT_TRUE(Shown("stonedi1"));
    EXPECT_FALSE(Shown("text1"));
    EXPECT_EQ(Text("stonename1"), "初级炼金石");
    // Each stone's description names its own grade.
    const char* const descriptions[] = {"合成时放入低级炼金石可提高基础合成率20%", "合成时放入中级炼金石可提高基础合成率50%",
                                        "合成时放入高级炼金石可提高基础合成率100%"};
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(Text("stonedes" + std::to_string(j)), descriptions[j - 1]) << j;
    EXPECT_EQ(Text("stoneprice3"), "500M");
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollR"));
    ASSERT_NE(scroll, nullptr);
    scroll->SetPos(2);
    ui.Frame();
    EXPECT_EQ(Text("stonename3"), "保留石");
    Press("buy3");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "您确定要购买保留石吗？");
    peer.Expect(CRefineDlg::MSG_BUY_REQ).U32(101199).U8(0).U8(0).U32(0);
    Yes();
    EXPECT_TRUE(peer.WaitDone());
    for (int round = 1; round <= 2; ++round) {
        if (round > 1) {
            Press("buy3");
            peer.Expect(CRefineDlg::MSG_BUY_REQ).U32(101199).U8(0).U8(0).U32(0);
            Yes();
            EXPECT_TRUE(peer.WaitDone());
        }
        // While the purchase is out no stone can be bought again.
        for (const char* buy : {"buy1", "buy2", "buy3"}) EXPECT_FALSE(ui.CanClick(buy)) << buy;
        peer.Expect(CRefineDlg::MSG_BALANCE_REQ);
        Deliver(plat::CMsg(CRefineDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{0} << uint32_t{101199});
        EXPECT_TRUE(peer.WaitDone());
        EXPECT_EQ(Box(), "购买 保留石成功");
        EXPECT_EQ(Text("stonemany3"), std::to_string(round));
        EXPECT_TRUE(ui.CanClick("buy3"));
    }
    // The same answer again counts nothing: no purchase is out.
    Deliver(plat::CMsg(CRefineDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{0} << uint32_t{101199});
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_EQ(Text("stonemany3"), "2");
    Press("buy3");
    peer.Expect(CRefineDlg::MSG_BUY_REQ).U32(101199).U8(0).U8(0).U32(0);
    Yes();
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CRefineDlg::MSG_BUY_ACK) << int32_t{-18});
    EXPECT_EQ(Box(), "您所购买的炼金石数量已达到上限,不能继续购买");
    EXPECT_EQ(Text("stonemany3"), "2");
    EXPECT_EQ(PurchaseRefusalText(-6), "");
}

}  // namespace
