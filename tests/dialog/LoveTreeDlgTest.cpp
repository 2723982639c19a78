// The love tree on its layout: the tree answer sets the bar, the tree pictures and the glows; the
// picking, refresh, prize and exchange requests; the answers' texts; readers that drop bad input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "DemoEventCrafts.h"
#include "DialogControls.h"
#include "GameFolder.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "system/RuntimeLog.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "CallRef.h"

namespace {

// How many entries `run` gave the runtime log (warnings are counted even where the level keeps
// them out of the file).
int LtLogEntries(CallRef<void()> run) {
    // The folder and log live only for this call, so each use starts with a fresh log and counts
    // just what run adds. When there is no main writer the result is -1, which can't be taken for
    // "nothing logged" or for the single entry the tests expect.
    GameFolder folder;
    CRuntimeLog log;
    const int before = log.MainWriter() ? log.MainWriter()->m_nEventCount : 0;
    run();
    return log.MainWriter() ? log.MainWriter()->m_nEventCount - before : -1;
}

// The changeable part of a tree answer. Tree() writes the pairs and buttons without any count, so
// a test may change values but has to keep four icon pairs (id, lit) and five buttons. By default
// button 7 matches no icon and button 2 names the lit one, so neither of them glows.
struct LtTree {
    int32_t points = 0;
    std::vector<std::pair<int32_t, int32_t>> icons = {{1, 0}, {2, 1}, {3, 0}, {4, 0}};
    std::vector<int32_t> buttons = {1, 2, 7, 3, 3};
};

// One row of the exchange list. The field order here serves the brace initialisers; Offers()
// writes the name before the days. Days of -1 are shown as permanent, while any other tested
// number, 0 included, is shown as a day count.
struct LtOffer {
    int32_t fragments, item, days;
    std::string name;
};

// Runs one opened dialog against a scripted server. Requests the dialog sends are checked through
// peer.Expect and WaitDone, while answers skip the network and are handed to OnMessage by Deliver.
class LoveTreeDlgTest : public ::testing::Test {
protected:
    static void Press(const std::string& name) { dialog_controls::Press(name); }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    // The connection, the own player and the expected info request must all be in place before the
    // dialog is built, because the dialog sends that request while it is opening.
    LoveTreeDlgTest() {
        EXPECT_TRUE(ui.Connect(peer));
        CPlayerInfo own;
        own.gender = 0;
        players.AddPlayer(own, true, true);
        peer.Expect(CLoveTreeDlg::MSG_INFO_REQ);
        dialog = new CLoveTreeDlg();
        dialog_controls::RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
    }
    // The password guard is a singleton, so a held request or the password flag would carry over
    // into the next test without the reset. Deleting the dialog sends a user info request, which
    // is ignored here because only the closing test cares about it.
    ~LoveTreeDlgTest() override {
        CSecurityPassword::GetInstance()->Reset();
        ui.Mgr().CloseMessageBox();
        peer.Ignore(CLoveTreeDlg::MSG_USER_INFO_REQ);
        delete dialog;
    }
    // Clear readies the written message for reading and keeps its payload: the handlers still find
    // the values put in before it. The builders below can therefore return messages without
    // calling it.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // Writes result 0, the points, two counters, the icon pairs and the buttons. The fixed 9 ends
    // up in loveTreeNow and the 2 in loveTreeUpdate, the free refreshes. The light answer has the
    // same body, so passing its id reuses the whole layout.
    void Tree(const LtTree& tree, uint16_t id = CLoveTreeDlg::MSG_INFO_ACK) {
        plat::CMsg msg(id);
        msg << uint32_t{0} << tree.points << int32_t{9} << int32_t{2};
        for (auto [icon, lit] : tree.icons) msg << icon << lit;
        for (int32_t button : tree.buttons) msg << button;
        Deliver(std::move(msg));
    }
    // Each entry is six 32-bit values, with the item id built as 70000 plus the prize number, so
    // prize 3 carries 70003. No count is sent and the dialog takes only a full list, so callers
    // pass exactly ten pairs.
    void Prizes(std::vector<std::pair<uint32_t, uint32_t>> numberClaimed) {
        plat::CMsg msg(CLoveTreeDlg::MSG_PRIZE_LIST_ACK);
        msg << uint32_t{0};
        for (auto [number, claimed] : numberClaimed)
            msg << number << claimed << uint32_t{0} << (70000 + number) << uint32_t{0} << uint32_t{0};
        Deliver(std::move(msg));
    }
    // Unlike the tree and prize answers, this one carries the number of entries ahead of them,
    // which is what the damaged-answer test plays with.
    static plat::CMsg Offers(int32_t fragments, const std::vector<LtOffer>& offers) {
        plat::CMsg msg(CLoveTreeDlg::MSG_EXCHANGE_LIST_ACK);
        msg << uint32_t{0} << fragments << static_cast<uint32_t>(offers.size());
        for (const LtOffer& o : offers) msg << uint32_t{0} << o.fragments << o.item << o.name << uint32_t{0} << o.days;
        return msg;
    }
    std::string Box() {
        return ui.TakeBoxText();
    }
    // A missing control gives -1, which none of the expected bar positions can match.
    int32_t Bar() {
        auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("lovexperience"));
        return bar ? bar->GetPos() : -1;
    }

    // Members are built in this order and destroyed in reverse: trust needs the peer to exist, and
    // the session goes away before both. The dialog is a plain pointer deleted in the destructor
    // body, while all of these are still alive.
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CLoveTreeDlg* dialog = nullptr;
};

TEST_F(LoveTreeDlgTest, TheTreeAnswerSetsBarLabelsTreeAndGlows) {
    EXPECT_TRUE(Shown("WinLoveTree"));
    EXPECT_FALSE(Shown("WinPrize") || Shown("WinDraw") || Shown("WinHelp"));
    // No answer has been delivered yet, so this total does not depend on one.
    EXPECT_EQ(Text("m_pTreePointAll"), "16");
    const struct {
        // The expected positions fit a third of the points, rounded down: 139 / 3 and 140 / 3 both
        // give 46, and 2 / 3 gives 0. The ends are held, 300 at 99 instead of 100 and -7 at 0. The
        // bloom switches between 139 and 140, where the bar itself does not move.
        int32_t points, bar;
        bool bloom;
    } cases[] = {{139, 46, false}, {140, 46, true}, {300, 99, true}, {-7, 0, false}, {2, 0, false}};
    for (const auto& c : cases) {
        LtTree tree;
        tree.points = c.points;
        Tree(tree);
        EXPECT_EQ(Bar(), c.bar) << c.points;
        EXPECT_EQ(Shown("LoveAn"), c.bloom) << c.points;
        EXPECT_EQ(Shown("LoveAn1"), !c.bloom) << c.points;
        // The label shows the points as sent, even the -7 and 300 that the bar limits.
        EXPECT_EQ(Text("loveTreeAmount"), std::to_string(c.points));
    }
    EXPECT_EQ(Text("loveTreeNow"), "9");
    EXPECT_EQ(Text("loveTreeUpdate"), "2");
    // Buttons 1, 2, 7, 3, 3 over tree icons 1 (unlit), 2 (lit), 3, 4: the unlit ones glow.
    const bool glows[] = {true, false, false, true, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown("IconEft" + std::to_string(i)), glows[i]) << i;
    EXPECT_FALSE(Shown("IconTreeEft0"));
    EXPECT_TRUE(Shown("IconTreeEft1"));
    // The light answer marks icon 1 lit: its button's glow goes out.
    LtTree lit;
    lit.icons[0].second = 1;
    Tree(lit, CLoveTreeDlg::MSG_LIGHT_ACK);
    EXPECT_FALSE(Shown("IconEft0"));
    EXPECT_TRUE(Shown("IconTreeEft0"));
    EXPECT_EQ(dialog->GetState().tree[0].lit, 1);

    // Refusals: two texts, others silent; neither changes what is kept; a short answer neither.
    const struct {
        uint32_t result;
        const char* text;
    } refusals[] = {{1, "数据库错误"}, {2, "当天的次数已用完"}, {3, "<no box>"}};
    for (const auto& r : refusals) {
        // The 500 follows a refusing result, so it must not be taken as new points.
        Deliver(plat::CMsg(CLoveTreeDlg::MSG_LIGHT_ACK) << r.result << int32_t{500});
        EXPECT_EQ(Box(), r.text);
    }
    Deliver(plat::CMsg(CLoveTreeDlg::MSG_INFO_ACK) << uint32_t{0} << int32_t{500} << int32_t{1});
    // The light answer above came from a default LtTree with 0 points. Finding 0 here shows that
    // neither the refusals nor the short answer, which ends before its second counter, stored
    // their 500.
    EXPECT_EQ(dialog->GetState().lovePoints, 0);
    EXPECT_EQ(Text("loveTreeAmount"), "0");
}

TEST_F(LoveTreeDlgTest, PickingPlaysAtTheButtonAndRefreshAsksByGlowAndFreeCount) {
    // Two things choose the text: whether a glowing button would be lost, and whether a free
    // refresh is left. At 0 free ones the question names the price of 500 instead of the remaining
    // count.
    const struct {
        bool glow;
        int32_t free;
        const char* text;
    } questions[] = {{true, 3, "当前按钮中已经拥有可点亮按钮,是否继续刷新,当前还拥有3次刷新"},
                     {true, 0, "当前按钮中已经拥有可点亮按钮,是否继续刷新,继续刷新需要花费500M币刷新"},
                     {false, 1, "当前还拥有1次刷新,是否刷新"},
                     {false, 0, "是否花费500M币刷新"}};
    for (const auto& q : questions) EXPECT_EQ(CLoveTreeDlg::RefreshQuestion(q.glow, q.free), q.text);

    Tree(LtTree{});
    // The request carries the place of the button, not the icon on it: IconBtn1 holds icon 2 in
    // the default tree, yet 1 is sent.
    peer.Expect(CLoveTreeDlg::MSG_LIGHT_REQ).U32(1);
    Press("IconBtn1");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->GetEffect().GetEffectId(), CLoveTreeDlg::kPickEffect);
    EXPECT_FLOAT_EQ(dialog->GetEffect().GetPosition().x, -16.0f);
    EXPECT_FLOAT_EQ(dialog->GetEffect().GetPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(dialog->GetEffect().GetScale().z, 2.0f);
    // The notice moves the same effect object from the picked button to the tree, with another id,
    // height and scale.
    Deliver(plat::CMsg(CLoveTreeDlg::MSG_EFFECT_NTF));
    EXPECT_EQ(dialog->GetEffect().GetEffectId(), CLoveTreeDlg::kTreeEffect);
    EXPECT_FLOAT_EQ(dialog->GetEffect().GetPosition().y, 50.0f);
    EXPECT_FLOAT_EQ(dialog->GetEffect().GetScale().x, 5.0f);

    // Glowing buttons and two free refreshes; Cancel sends nothing (the claim comes first), OK asks.
    Press("LoveUpdate");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "当前按钮中已经拥有可点亮按钮,是否继续刷新,当前还拥有2次刷新");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    // The peer matches requests in order, so a refresh wrongly sent on Cancel would arrive ahead
    // of the prize list request and fail here. No prize list has been delivered yet, so every
    // claimed flag is 0 and the claim names place 0.
    peer.Expect(CLoveTreeDlg::MSG_PRIZE_LIST_REQ);
    peer.Expect(CLoveTreeDlg::MSG_CLAIM_REQ).U32(0);
    Press("LovePrize");
    Press("PrizeDraw");
    EXPECT_TRUE(peer.WaitDone());
    // Back to the tree window, where the refresh button is.
    Press("PrizeClose");
    peer.Expect(CLoveTreeDlg::MSG_REFRESH_REQ);
    Press("LoveUpdate");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());

    // The refresh answer: no free refresh left, buttons without a glow.
    plat::CMsg refresh(CLoveTreeDlg::MSG_REFRESH_ACK);
    // The body is the result, the free refreshes left and five button icons. Icons 5 to 8 are not
    // on the tree and icon 2 is already lit, so none of the five buttons may glow.
    refresh << uint32_t{0} << int32_t{0};
    for (int32_t id : {5, 6, 7, 8, 2}) refresh << id;
    Deliver(std::move(refresh));
    EXPECT_EQ(Text("loveTreeUpdate"), "0");
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Shown("IconEft" + std::to_string(i))) << i;
    // Paid now: held by the security password until it is confirmed, dropped on a refusal.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    // With a password set, the paid request is kept by the guard instead of going out. The free
    // refresh earlier in this test was sent with the flag still unset.
    guard->m_bPasswordSet = 1;
    Press("LoveUpdate");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "", "是否花费500M币刷新");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), CLoveTreeDlg::MSG_REFRESH_REQ);
    // The refresh request has no body; the id alone is the whole message.
    EXPECT_EQ(guard->GetHeldRequest().GetPayloadSize(), 0u);
    guard->GiveUp();
    EXPECT_FALSE(guard->HasHeldRequest());
    // The dialog's next frame gives the button back.
    ASSERT_TRUE(ui.PumpUntil([&] {
        // Both calls are needed in each round: the frame runs the screen, and Process is where the
        // dialog can notice that its held request is gone.
        ui.Frame();
        dialog->Process();
        return ui.CanClick("LoveUpdate");
    }));
    peer.Expect(CLoveTreeDlg::MSG_REFRESH_REQ);
    Press("LoveUpdate");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    // Takes the place of a confirmed password: the held request goes out, and only now can the
    // expectation above be met.
    guard->ResendHeld();
    EXPECT_TRUE(peer.WaitDone());
    // Paid once: the button waits for the answer.
    EXPECT_FALSE(ui.CanClick("LoveUpdate"));
    Deliver(plat::CMsg(CLoveTreeDlg::MSG_REFRESH_ACK) << uint32_t{2});
    EXPECT_EQ(Box(), "您的M币不足");
    // Icon 5 came with the last accepted refresh, so the refusal left the buttons alone.
    EXPECT_EQ(dialog->GetState().buttons[0], 5);
    // The question coming up again shows that the refusal also released the button.
    Press("LoveUpdate");
    EXPECT_EQ(Box(), "是否花费500M币刷新");
}

TEST_F(LoveTreeDlgTest, PrizeRowsFollowTheLovePointsAndClaimsTakeTheFirstOpenPlace) {
    peer.Expect(CLoveTreeDlg::MSG_PRIZE_LIST_REQ);
    Press("LovePrize");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("WinPrize"));
    EXPECT_FALSE(Shown("WinLoveTree"));

    // Prize 3 needs 40 points, so these two values sit on both sides of its limit. Prize 4 needs
    // 50 and stays out of reach in both rounds.
    for (int32_t points : {40, 39}) {
        SCOPED_TRACE(points);
        LtTree tree;
        tree.points = points;
        Tree(tree);
        // Entries in any order; prize numbers outside 1-10 name no row.
        Prizes({{1, 1}, {3, 0}, {4, 0}, {2, 1}, {0, 0}, {11, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}});
        // A prize number n fills row n - 1, so prize 1, claimed, is row 0. A claimed row shows
        // neither of its two state labels.
        EXPECT_EQ(Text("PrizeLabelTex0"), "已领取");
        EXPECT_FALSE(Shown("PrizeLabelB0"));
        EXPECT_FALSE(Shown("PrizeLabel0"));
        EXPECT_EQ(Text("PrizeLabelTex2"), "40");
        EXPECT_EQ(Shown("PrizeLabel2"), points >= 40);
        EXPECT_EQ(Shown("PrizeLabelB2"), points < 40);
        EXPECT_EQ(Text("PrizeLabelTex3"), "50");
        EXPECT_TRUE(Shown("PrizeLabelB3"));
        // Row 2 is prize 3, hence item 70003. Entries 0 and 11 take up two of the ten places, so
        // prize 9 never comes and row 8 has no item.
        EXPECT_EQ(dialog->PrizeItemShown(2), 70003);
        EXPECT_EQ(dialog->PrizeItemShown(8), -1);
    }
    // Claimed flags in answer order: the second entry (prize 3) is the first open one.
    peer.Expect(CLoveTreeDlg::MSG_CLAIM_REQ).U32(1);
    // The request names the place in the answer, which is 1 here, and not the prize number 3 or
    // its row 2.
    Press("PrizeDraw");
    EXPECT_TRUE(peer.WaitDone());
    Prizes({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}});
    // With all ten places claimed the search ends past the last one, and the request goes out with
    // 10.
    peer.Expect(CLoveTreeDlg::MSG_CLAIM_REQ).U32(10);
    Press("PrizeDraw");
    EXPECT_TRUE(peer.WaitDone());

    // asks marks the answers after which the dialog fetches the prize list again. Kinds 1 and 2
    // need an amount after them, and kind 7 does not. The fourth answer is of kind 1 without its
    // amount, so it is dropped with neither a box nor a request.
    const struct {
        plat::CMsg answer;
        const char* text;
        bool asks;
    } claims[] = {
        {plat::CMsg(CLoveTreeDlg::MSG_CLAIM_ACK) << uint32_t{0} << uint32_t{1} << int32_t{100},
         "你已经领取100G币 ,请到邮箱中查看", true},
        {plat::CMsg(CLoveTreeDlg::MSG_CLAIM_ACK) << uint32_t{0} << uint32_t{2} << int32_t{50},
         "你已经领取50H币 ,请到邮箱中查看", true},
        {plat::CMsg(CLoveTreeDlg::MSG_CLAIM_ACK) << uint32_t{0} << uint32_t{7}, "领取成功,请到邮箱中查看", true},
        {plat::CMsg(CLoveTreeDlg::MSG_CLAIM_ACK) << uint32_t{0} << uint32_t{1}, "<no box>", false},
        {plat::CMsg(CLoveTreeDlg::MSG_CLAIM_ACK) << uint32_t{1}, "数据库错误", false},
        {plat::CMsg(CLoveTreeDlg::MSG_CLAIM_ACK) << uint32_t{2}, "心数不够", false},
        {plat::CMsg(CLoveTreeDlg::MSG_CLAIM_ACK) << uint32_t{3}, "当天的次数已用完", false},
    };
    for (const auto& c : claims) {
        SCOPED_TRACE(c.text);
        // Registered before the delivery because the dialog sends the new request while it handles
        // the answer.
        if (c.asks) peer.Expect(CLoveTreeDlg::MSG_PRIZE_LIST_REQ);
        Deliver(plat::CMsg(c.answer));
        EXPECT_EQ(Box(), c.text);
        if (c.asks) {
            EXPECT_TRUE(peer.WaitDone());
        }
    }
    Deliver(plat::CMsg(CLoveTreeDlg::MSG_PRIZE_LIST_ACK) << uint32_t{4});
    EXPECT_EQ(Box(), "数据库错误");
    Press("PrizeClose");
    EXPECT_TRUE(Shown("WinLoveTree"));
    EXPECT_FALSE(Shown("WinPrize"));
}

TEST_F(LoveTreeDlgTest, TheExchangePagesThreeRowsAndAsksAboutTheChosenEntry) {
    // The exchange opens from the prize panel.
    peer.Expect(CLoveTreeDlg::MSG_PRIZE_LIST_REQ);
    peer.Expect(CLoveTreeDlg::MSG_EXCHANGE_LIST_REQ);
    Press("LovePrize");
    Press("PrizeExchange");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("WinDraw"));
    // The second name holds format characters on purpose: it must come out unchanged, which it
    // would not if it were used as a format string.
    Deliver(Offers(12, {{5, 81001, -1, "戒指"}, {8, 81002, 7, "100%d%s"}}));
    EXPECT_EQ(Text("DrawNum"), "当前碎片数量: 12");
    EXPECT_EQ(Text("DrawName0"), "戒指(永久)");
    EXPECT_EQ(Text("DrawName1"), "100%d%s(7天)");
    EXPECT_EQ(Text("DrawTime1"), "需要碎片: 8");
    EXPECT_EQ(Text("DrawName2"), "");
    EXPECT_EQ(dialog->OfferItemShown(1), 81002);
    // An empty offer row reports item 0, unlike an empty prize row, which reports -1.
    EXPECT_EQ(dialog->OfferItemShown(2), 0);
    // No entry in the chosen row: nothing to ask.
    Press("DrawOn2");
    Press("DrawDraw");
    EXPECT_EQ(Box(), "<no box>");
    // Two entries fit on page 0, yet page 1 still opens, with empty rows. Only the next press is
    // refused, and it leaves the page as it is.
    Press("DrawNext");
    EXPECT_EQ(dialog->GetPage(), 1);
    EXPECT_EQ(Text("DrawName0"), "");
    Press("DrawNext");
    EXPECT_EQ(Box(), "已经是最后一页了");
    // The first press goes from page 1 to page 0, and the second meets the limit.
    Press("DrawBack");
    Press("DrawBack");
    EXPECT_EQ(Box(), "已经是第一页了");
    EXPECT_EQ(dialog->GetPage(), 0);

    // A second list replaces the first; on page 1 with row 2 chosen, entry 5 is asked, twice alike.
    std::vector<LtOffer> six;
    // Entry i costs i + 1 fragments, is item 81010 + i and lasts i days. Entry 0 thus also covers
    // a duration of 0 days, which is not the permanent case.
    for (int i = 0; i < 6; ++i) six.push_back({i + 1, 81010 + i, i, "物品" + std::to_string(i)});
    Deliver(Offers(3, six));
    EXPECT_EQ(dialog->GetOffers().size(), 6u);
    EXPECT_EQ(Text("DrawName0"), "物品0(0天)");
    Press("DrawNext");
    auto* chosen = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("DrawOn2"));
    ASSERT_NE(chosen, nullptr);
    // Row 2 was chosen before the new list came and the page was turned; the choice belongs to the
    // row and outlives both.
    EXPECT_TRUE(chosen->IsChecked());
    Press("DrawOn0");
    EXPECT_FALSE(chosen->IsChecked());
    Press("DrawOn2");
    // The entry asked about is page * 3 + row, so 1 * 3 + 2 = 5. The second round shows that an
    // exchange can be asked for again before any answer to the first.
    for (int round = 0; round < 2; ++round) {
        Press("DrawDraw");
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "是否兑换物品5");
        peer.Expect(CLoveTreeDlg::MSG_EXCHANGE_REQ).U32(5);
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        EXPECT_TRUE(peer.WaitDone());
    }
    // A successful answer carries the fragments left, and 7 replaces the 3 of the list. The
    // refusal after it has no such number, so the label stays at 7.
    Deliver(plat::CMsg(CLoveTreeDlg::MSG_EXCHANGE_ACK) << uint32_t{0} << int32_t{7});
    EXPECT_EQ(Box(), "兑换成功");
    EXPECT_EQ(Text("DrawNum"), "当前碎片数量: 7");
    Deliver(plat::CMsg(CLoveTreeDlg::MSG_EXCHANGE_ACK) << uint32_t{2});
    EXPECT_EQ(Box(), "碎片不够");
    EXPECT_EQ(Text("DrawNum"), "当前碎片数量: 7");

    // A refused list goes back to page 0 and keeps the entries.
    Deliver(plat::CMsg(CLoveTreeDlg::MSG_EXCHANGE_LIST_ACK) << uint32_t{1});
    EXPECT_EQ(Box(), "数据库错误");
    EXPECT_EQ(dialog->GetPage(), 0);
    EXPECT_EQ(dialog->GetOffers().size(), 6u);
    Press("DrawX");
    EXPECT_FALSE(Shown("WinDraw"));
}

TEST_F(LoveTreeDlgTest, ReadersDropShortAndOverlongAnswersWhole) {
    // The state every bad answer below must leave alone: one entry and 4 fragments.
    Deliver(Offers(4, {{1, 81001, 1, "甲"}}));
    const std::string limit(LoveTreeExchange::kNameLimit, 'n');
    // The first entry is good and only the second breaks the name limit, so a reader that stored
    // entries as it went would be caught.
    plat::CMsg overlong = Offers(9, {{1, 81001, 1, "甲"}, {1, 81002, 1, limit + "x"}});
    plat::CMsg counted(CLoveTreeDlg::MSG_EXCHANGE_LIST_ACK);
    // Announces 0x40000000 entries with twelve bytes behind the count, so the count cannot be
    // believed before the entries are read.
    counted << uint32_t{0} << int32_t{9} << uint32_t{0x40000000} << uint32_t{0} << int32_t{1} << int32_t{2};
    plat::CMsg cut = Offers(9, {{1, 81001, 1, "甲"}, {1, 81002, 1, "乙"}});
    plat::CMsg shortCut(CLoveTreeDlg::MSG_EXCHANGE_LIST_ACK);
    // Leaves out the last two bytes, which cuts through the days of the second entry.
    shortCut.WriteData(cut.GetPayload(), cut.GetPayloadSize() - 2);
    for (plat::CMsg* bad : {&overlong, &counted, &shortCut}) {
        const int logged = LtLogEntries([&] { Deliver(plat::CMsg(*bad)); });
        EXPECT_EQ(dialog->GetOffers().size(), 1u);
        EXPECT_EQ(Text("DrawNum"), "当前碎片数量: 4");
        // One entry for each dropped answer.
        EXPECT_EQ(logged, 1);
    }
    // A name of exactly the limit is taken.
    Deliver(Offers(5, {{1, 81001, -1, limit}}));
    EXPECT_EQ(dialog->GetOffers().at(0).name, limit);

    // Nine prize entries instead of ten: nothing shown, nothing claimed.
    plat::CMsg nine(CLoveTreeDlg::MSG_PRIZE_LIST_ACK);
    nine << uint32_t{0};
    // All nine entries say claimed, so a first flag still at 0 proves that nothing of the list was
    // kept.
    for (uint32_t n = 1; n <= 9; ++n) nine << n << uint32_t{1} << uint32_t{0} << n << uint32_t{0} << uint32_t{0};
    Deliver(std::move(nine));
    EXPECT_EQ(dialog->GetClaimed()[0], 0u);
    EXPECT_EQ(dialog->PrizeItemShown(0), -1);
    // A refresh answer one button short changes nothing.
    const int logged = LtLogEntries([&] {
        // Result 0 and 4 free refreshes, then four buttons where five belong. The 4 is readable
        // but must not be stored without the rest.
        Deliver(plat::CMsg(CLoveTreeDlg::MSG_REFRESH_ACK) << uint32_t{0} << int32_t{4} << int32_t{1} << int32_t{1}
                                                          << int32_t{1} << int32_t{1});
    });
    EXPECT_EQ(dialog->GetState().freeRefreshes, 0);
    EXPECT_EQ(logged, 1);
}

TEST_F(LoveTreeDlgTest, HelpDisablesTheTreeAndClosingAsksForTheOwnRecord) {
    Press("LoveHelp");
    EXPECT_TRUE(Shown("WinHelp"));
    EXPECT_FALSE(Enabled("WinLoveTree"));
    Press("HelpClose");
    EXPECT_FALSE(Shown("WinHelp"));
    EXPECT_TRUE(Enabled("WinLoveTree"));
    Press("TreeBtnClose");
    // Closing takes some frames. The bound lets a dialog that never closes fail the check below
    // instead of hanging the test.
    for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) {
        dialog->Process();
        ui.Frame();
    }
    EXPECT_TRUE(dialog->IsClosed());
    // The request is sent by the dialog's destructor, so it has to be expected before the delete.
    // The pointer is then cleared so that the fixture's own delete does nothing.
    peer.Expect(CLoveTreeDlg::MSG_USER_INFO_REQ);
    delete dialog;
    dialog = nullptr;
    EXPECT_TRUE(peer.WaitDone());
}

// The demo server's love tree: a picked button lights its icon and brings love points, a reached
// prize is claimed, an exchange beyond the fragments is refused and one within them taken.
TEST_F(LoveTreeDlgTest, TheDemoGameAnswersEveryStepTheDialogTakes) {
    CDemoEventCrafts demo;
    // Feeds a request straight to the demo game, without the connection, and delivers each answer
    // to the dialog. It returns the number of answers, so a test can tell one answer from several.
    auto ask = [&](plat::CMsg request) {
        std::vector<plat::CMsg> out;
        std::string problem;
        request.Clear();
        EXPECT_TRUE(demo.Handle(request, out, problem)) << problem;
        for (plat::CMsg& answer : out) Deliver(answer);
        return out.size();
    };
    ask(plat::CMsg(CLoveTreeDlg::MSG_INFO_REQ));
    EXPECT_EQ(dialog->GetState().lovePoints, 42);
    EXPECT_TRUE(Shown("IconEft0"));
    ask(plat::CMsg(CLoveTreeDlg::MSG_LIGHT_REQ) << uint32_t{0});
    // Lighting one icon is worth 10 points here, from 42 to 52. That passes the 50 of row 3 but
    // not the limit of row 4.
    EXPECT_EQ(dialog->GetState().lovePoints, 52);
    EXPECT_TRUE(Shown("IconTreeEft0"));
    ask(plat::CMsg(CLoveTreeDlg::MSG_PRIZE_LIST_REQ));
    EXPECT_EQ(Text("PrizeLabelTex0"), "已领取");
    EXPECT_TRUE(Shown("PrizeLabel3"));
    EXPECT_TRUE(Shown("PrizeLabelB4"));
    ask(plat::CMsg(CLoveTreeDlg::MSG_CLAIM_REQ) << uint32_t{4});
    EXPECT_EQ(Box(), "心数不够");
    // The accepted claim makes the dialog itself ask for the list again. That request goes over
    // the connection to the peer, not to the demo game.
    peer.Expect(CLoveTreeDlg::MSG_PRIZE_LIST_REQ);
    EXPECT_EQ(ask(plat::CMsg(CLoveTreeDlg::MSG_CLAIM_REQ) << uint32_t{2}), 1u);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "领取成功,请到邮箱中查看");
    ask(plat::CMsg(CLoveTreeDlg::MSG_REFRESH_REQ));
    EXPECT_EQ(Text("loveTreeUpdate"), "1");
    ask(plat::CMsg(CLoveTreeDlg::MSG_EXCHANGE_LIST_REQ));
    EXPECT_EQ(dialog->GetOffers().size(), 4u);
    EXPECT_EQ(Text("DrawNum"), "当前碎片数量: 14");
    ask(plat::CMsg(CLoveTreeDlg::MSG_EXCHANGE_REQ) << uint32_t{3});
    EXPECT_EQ(Box(), "碎片不够");
    ask(plat::CMsg(CLoveTreeDlg::MSG_EXCHANGE_REQ) << uint32_t{1});
    EXPECT_EQ(Box(), "兑换成功");
    // Entry 1 costs 8 of the 14 fragments, leaving 6; the refusal before it took nothing.
    EXPECT_EQ(Text("DrawNum"), "当前碎片数量: 6");
    // Lighting the other unlit icons: the fourth starts the tree's effect.
    for (int round = 0; round < 40 && dialog->GetEffect().GetEffectId() != CLoveTreeDlg::kTreeEffect; ++round)
        ask(plat::CMsg(CLoveTreeDlg::MSG_LIGHT_REQ) << static_cast<uint32_t>(round % 5));
    EXPECT_EQ(dialog->GetEffect().GetEffectId(), CLoveTreeDlg::kTreeEffect);
    std::vector<plat::CMsg> out;
    std::string problem;
    plat::CMsg badButton(CLoveTreeDlg::MSG_LIGHT_REQ);
    // Buttons are numbered 0 to 4, so 5 is the first bad one and the demo game must refuse to
    // handle it.
    badButton << uint32_t{5};
    badButton.Clear();
    EXPECT_FALSE(demo.Handle(badButton, out, problem));
}

}  // namespace
