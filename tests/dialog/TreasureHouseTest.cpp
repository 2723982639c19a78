/*
 * Drives the treasure house and the carnival panel through their named controls and checks the
 * labels, pictures, windows, counters and choices that result. The fixture tests hand binary
 * answers straight to the dialog's OnMessage, with no connection; where the outgoing requests
 * matter, a test connects to a scripted peer instead. A dialog is opened by setting it as the
 * overlay and running one frame, which has to come before its controls are looked up or pressed.
 * The helpers work on whichever UiSession is current, so fixture tests and tests with their own
 * session share them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "DlgResult.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/CountdownMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/CarnieDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/global/TreasureHouseDlg.h"

using namespace Ctl2D;

namespace {

// The defaults describe a house with three of four chances left, no jar smashed and no prize won,
// so a test sets only the fields it is about.
struct HouseState {
    int32_t left = 3, used = 1, total = 4;
    // Entry i belongs to the control named jar i+1. In the answers 0 is a whole jar, 2 a golden
    // one and -2 the devil, while an item code such as 100082 is a smashed jar's prize. The
    // parentheses matter: braces would make a vector of the two elements 9 and 0.
    std::vector<int32_t> jars = std::vector<int32_t>(9, 0);
    std::vector<int32_t> obtained = std::vector<int32_t>(10, 0);
    int32_t tickets = 0, refreshes = 0, bought = 0;
};

// Writes the fields in the order the dialog reads them, so a change here shifts everything behind
// it. The 5 between the jars and the prizes is what the numday label shows as 005. With nine jars
// and ten prizes the message holds 34 words.
plat::CMsg HouseAck(const HouseState& s) {
    plat::CMsg msg(63202);
    msg << int32_t{0};
    for (int i = 0; i < 7; ++i) msg << int32_t{1};
    msg << s.left << s.used << s.total;
    for (int32_t jar : s.jars) msg << jar;
    msg << int32_t{5};
    for (int32_t code : s.obtained) msg << code;
    msg << s.tickets << s.refreshes << s.bought;
    // Clear comes after the last write and leaves the payload in place: the short-answer test
    // copies its bytes from a message that has already been through it.
    msg.Clear();
    return msg;
}

// Builds an answer of plain 32-bit words, the result code first. A braced argument lists the
// elements, so {1} is a single word holding 1, not one zero.
plat::CMsg Answer(uint16_t id, std::vector<int32_t> values) {
    plat::CMsg msg(id);
    for (int32_t v : values) msg << v;
    msg.Clear();
    return msg;
}

// The placeholder keeps a missing control, or one that is not a label, apart from a label whose
// text is empty.
std::string ThTestText(const std::string& name) {
    auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<no label>";
}

// The assertion leaves only this helper, so the calling test runs on after a failure. The click's
// own result is not checked, which lets a test press a control that is expected to do nothing and
// then look at the outcome.
void ThTestPress(const std::string& name) {
    UiSession* session = UiSession::Current();
    ASSERT_NE(session, nullptr) << name;
    session->Click(name);
}

// A control that does not exist counts as not shown, and below as not disabled, so a false result
// alone does not prove that the control is there.
bool Shown(const std::string& name) { return FindControl(name) && FindControl(name)->IsShown(); }
bool Disabled(const std::string& name) { return FindControl(name) && FindControl(name)->IsDisabled(); }

class TreasureHouseTest : public ::testing::Test {
protected:
    // The password object is a singleton that outlives each test, so it is reset before the dialog
    // is made and again in the destructor; otherwise one test's state would reach the next. The
    // fixture never deletes the dialog it hands over as the overlay.
    TreasureHouseTest() {
        CSecurityPassword::GetInstance()->Reset();
        dlg = new CTreasureHouseDlg();
        ui.States().SetOverlayDialog(dlg);
        ui.Frame();
    }
    ~TreasureHouseTest() override { CSecurityPassword::GetInstance()->Reset(); }

    // Takes the message by value so that a temporary from HouseAck or Answer becomes a named
    // object that OnMessage can read from.
    void Deliver(plat::CMsg msg) { dlg->OnMessage(msg); }
    // Smashes jar `jar` (1-9) and lets the 3 s prize animation end.
    void Smash(int jar, int32_t prize) {
        // Play has to come before every smash, as a jar click sends nothing until then. The answer
        // follows the click, and the 3100 ms frame then carries the animation past its 3 s end.
        ThTestPress("Play");
        ThTestPress("jar" + std::to_string(jar));
        Deliver(Answer(63212, {0, prize}));
        ui.Frame(3100);
        countdowns.Update();
    }

    // Declared before the session, so it is built first and destroyed last, and countdowns exist
    // for as long as the dialog can use them.
    CCountdownMgr countdowns;
    UiSession ui;
    CTreasureHouseDlg* dlg = nullptr;
};

TEST_F(TreasureHouseTest, TheAnswerFillsTheCountersAndAShortOneStoresNothing) {
    HouseState s;
    s.jars[4] = 100082;
    s.jars[7] = -2;
    s.obtained[0] = -4;
    s.obtained[1] = -5;
    s.tickets = 6;
    s.bought = 1;
    plat::CMsg whole = HouseAck(s);
    // The same answer cut short by one field is refused whole.
    plat::CMsg shortMsg(63202);
    // Four bytes are one word, so only the final field, bought, is missing. The checks below show
    // that the earlier fields, though complete, were not stored either.
    shortMsg.WriteData(whole.GetPayload(), whole.GetPayloadSize() - 4);
    shortMsg.Clear();
    Deliver(std::move(shortMsg));
    EXPECT_EQ(dlg->GetTickets(), 0);
    EXPECT_EQ(dlg->GetJar(4), 0);
    EXPECT_FALSE(dlg->HasDevil());

    Deliver(HouseAck(s));
    EXPECT_EQ(ThTestText("numhammer"), "03");
    EXPECT_EQ(ThTestText("numuse"), "01/");
    EXPECT_EQ(ThTestText("numcanusered"), "04");
    // With bought at 1 the total appears in numcanusered and the plain numcanuse is hidden; the
    // purchase test reaches the same state from 0.
    EXPECT_TRUE(Shown("numcanusered"));
    EXPECT_FALSE(Shown("numcanuse"));
    EXPECT_EQ(ThTestText("numday"), "005");
    EXPECT_TRUE(dlg->HasDevil());
    EXPECT_TRUE(Disabled("jar5"));
    EXPECT_EQ(dlg->GetJarPicture(5), "TreasureHouse\\price_100082.an");
    EXPECT_EQ(dlg->GetObtainPicture(1), "TreasureHouse\\pt_-4.an");
    EXPECT_EQ(dlg->GetObtainPicture(2), "");  // the golden jar takes a slot without a picture
    // Both non-zero entries count, including the golden jar that has no picture.
    EXPECT_EQ(g_nTreasurePrizes, 2);
}

// Nine slots are filled beforehand, so the ticket takes slot 10. The next prize raises the count
// to 11 but finds no slot, and all ten pictures must stay as they were.
TEST_F(TreasureHouseTest, ATicketFillsTheNextSlotAndTheEleventhPrizeNone) {
    HouseState s;
    for (int i = 0; i < 9; ++i) s.obtained[i] = 100140;
    Deliver(HouseAck(s));
    Smash(1, -4);
    EXPECT_EQ(dlg->GetTickets(), 1);
    EXPECT_FALSE(Shown("WinMainNotice1"));  // a ticket comes without a notice
    EXPECT_EQ(dlg->GetObtainPicture(10), "TreasureHouse\\pt_-4.an");
    EXPECT_FALSE(Disabled("WinMainTH"));
    EXPECT_FALSE(Shown("Lantern"));
    EXPECT_EQ(ThTestText("numhammer"), "02");
    EXPECT_EQ(dlg->GetJarPicture(1), "TreasureHouse\\price_-4.an");

    Smash(2, 100717);
    EXPECT_EQ(g_nTreasurePrizes, 11);
    for (int slot = 1; slot <= 9; ++slot) EXPECT_EQ(dlg->GetObtainPicture(slot), "TreasureHouse\\pt_100140.an");
    EXPECT_EQ(dlg->GetObtainPicture(10), "TreasureHouse\\pt_-4.an");
}

// Each refusal carries only its code, with no prize behind it. A listed code opens a notice, and
// closing that must leave the main window usable; the unlisted -77 must leave it usable with
// nothing to close, and end the playing state.
TEST_F(TreasureHouseTest, RefusedSmashesShowTheirNoticeAndAnUnlistedOneUnlocksTheWindow) {
    Deliver(HouseAck({}));
    struct Case {
        int32_t r;
        const char* first;
    };
    for (const Case& c : {Case{-3, "您今天的砸罐子机会已经使用完，"}, Case{-4, "你没有道具锤子"},
                          Case{-6, "每日0时系统更新，"}}) {
        Deliver(Answer(63212, {c.r}));
        EXPECT_TRUE(Shown("WinMainNotice1")) << c.r;
        EXPECT_EQ(ThTestText("NoticeTip11"), c.first);
        ThTestPress("Noticeclose1");
        EXPECT_FALSE(Disabled("WinMainTH"));
    }
    Deliver(Answer(63212, {-77}));
    EXPECT_FALSE(Disabled("WinMainTH"));
    EXPECT_FALSE(dlg->IsPlaying());
}

TEST_F(TreasureHouseTest, TheDevilWithoutMoneyStaysVisibleButDisabledUntilTheNoticeCloses) {
    Deliver(HouseAck({}));
    Smash(3, -2);
    EXPECT_TRUE(dlg->HasDevil());
    EXPECT_TRUE(Shown("WinMainDevil1"));
    ThTestPress("Devilok1");
    // Paid once: OK stays off until the answer.
    EXPECT_TRUE(Disabled("Devilok1"));
    // Result -1 means too few M coins. The devil window stays up beneath the notice but takes no
    // clicks, so the payment cannot be repeated until the notice is closed.
    Deliver(Answer(63218, {-1}));
    EXPECT_TRUE(Shown("WinMainDevil1"));
    EXPECT_TRUE(Disabled("WinMainDevil1"));
    EXPECT_EQ(ThTestText("NoticeTip11"), "对不起，M币不足！");
    ThTestPress("Noticeclose1");
    EXPECT_FALSE(Disabled("WinMainDevil1"));
    EXPECT_TRUE(dlg->HasDevil());
    // A jar click while the devil is there opens it again instead of smashing.
    ThTestPress("Devilclose1");
    // Going through both devil windows without paying does not remove the devil, which the jar
    // click then proves.
    ThTestPress("Devilok2");
    ThTestPress("jar4");
    EXPECT_TRUE(Shown("WinMainDevil1"));
    // An answer no request is out for drives nothing away; the one after OK does.
    Deliver(Answer(63218, {0}));
    EXPECT_TRUE(dlg->HasDevil());
    ThTestPress("Devilok1");
    Deliver(Answer(63218, {0}));
    EXPECT_FALSE(dlg->HasDevil());
    EXPECT_FALSE(Shown("WinMainDevil1"));
}

// The price depends on the refreshes already made: 20000 G coins after one, 40000 after two and
// 100 M coins after three. The count starts from the server's 1 and goes up by one with each
// refresh that succeeds.
TEST_F(TreasureHouseTest, TheRefreshPriceCountsTheServersRefreshesAndOurs) {
    HouseState s;
    s.refreshes = 1;
    Deliver(HouseAck(s));
    ThTestPress("Refresh");
    EXPECT_EQ(ThTestText("NoticeokTip21"), "刷新需要消耗20000G币");
    ThTestPress("Noticeokok2");
    // Paid once: its OK stays off until the answer.
    EXPECT_TRUE(Disabled("Noticeokok2"));
    // Ten words: result 0, then the nine jars. The 2 is the second jar's value, so jar 2 turns
    // golden while jar 1, with 0, gets its ordinary picture.
    Deliver(Answer(63206, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dlg->GetRefreshCount(), 2);
    EXPECT_EQ(dlg->GetJarPicture(2), "TreasureHouse\\gold.an");
    EXPECT_EQ(dlg->GetJarPicture(1), "TreasureHouse\\jar1.an");
    // The same answer again refreshes nothing.
    Deliver(Answer(63206, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dlg->GetRefreshCount(), 2);
    EXPECT_EQ(dlg->GetJarPicture(2), "TreasureHouse\\gold.an");
    ThTestPress("Refresh");
    EXPECT_EQ(ThTestText("NoticeokTip21"), "刷新需要消耗40000G币");
    ThTestPress("Noticeokok2");
    Deliver(Answer(63206, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ThTestPress("Refresh");
    EXPECT_EQ(ThTestText("NoticeokTip21"), "刷新需要消耗100M币");
    ThTestPress("Noticeokok2");
    Deliver(Answer(63206, {1}));
    EXPECT_EQ(ThTestText("NoticeTip11"), "对不起，M币不足！");
    // A refresh answer short of its jars changes nothing but gives OK back.
    ThTestPress("Noticeclose1");
    ThTestPress("Refresh");
    ThTestPress("Noticeokok2");
    // Success is reported but only two of the nine jars follow. The count therefore stays at 3,
    // where the last complete refresh left it.
    Deliver(Answer(63206, {0, 2, 2}));
    EXPECT_EQ(dlg->GetRefreshCount(), 3);
    EXPECT_FALSE(Disabled("Noticeokok2"));
}

TEST_F(TreasureHouseTest, BuyingChancesAndExchangingTickets) {
    HouseState s;
    s.tickets = 12;
    Deliver(HouseAck(s));
    ThTestPress("AddHammer");  // opens the chances' panel
    ThTestPress("BuyHammer3");
    EXPECT_EQ(ThTestText("NoticeokTip31"), "您确定要购买3次砸罐子机会吗？");
    ThTestPress("Noticeokok3");
    EXPECT_TRUE(Disabled("Noticeokok3"));
    // Result 0 and the number of chances bought, which is added to the total: 4 + 3 = 7.
    Deliver(Answer(63210, {0, 3}));
    EXPECT_EQ(dlg->GetTotal(), 7);
    EXPECT_EQ(ThTestText("numcanusered"), "07");
    EXPECT_TRUE(Shown("numcanusered"));
    ThTestPress("Noticeclose1");

    ThTestPress("change");
    EXPECT_EQ(ThTestText("volumesNum"), "12");
    // The five prizes form a ring: prev from index 0 gives 4, and three times next goes 0, 1, 2.
    // The label counts from 1, so index 2 reads 奖品3.
    ThTestPress("prev");
    EXPECT_EQ(dlg->GetPrizeIndex(), 4);
    ThTestPress("next");
    ThTestPress("next");
    ThTestPress("next");
    EXPECT_EQ(ThTestText("Labelidx"), "奖品3");
    // A click on a prize row chooses that prize.
    ASSERT_TRUE(ui.ClickRow("PrizeList", 4));
    EXPECT_EQ(dlg->GetPrizeIndex(), 4);
    EXPECT_EQ(ThTestText("Labelidx"), "奖品5");
    // The cost belongs to the prize chosen when the answer arrives, so this row has to be picked
    // before the exchange answer is delivered.
    ASSERT_TRUE(ui.ClickRow("PrizeList", 2));
    EXPECT_EQ(ThTestText("Labelidx"), "奖品3");
    Deliver(Answer(63208, {0}));
    EXPECT_EQ(dlg->GetTickets(), 12 - 15);  // the male trousers cost fifteen
    EXPECT_TRUE(Shown("WinMainNotice2"));
}

// The balances the house asks for on Escape land in the own record, all four words in wire order;
// a short answer changes none of them.
TEST_F(TreasureHouseTest, TheBalanceAnswerStoresItsFourWordsInTheOwnRecord) {
    // The dialog is not handed this manager, so it must be alive, with an own player in it, before
    // the answer arrives.
    CPlayerMgr players;
    CPlayerInfo own;
    own.mCoins = 5;
    players.AddPlayer(own, true, true);
    // Three words of four. The second would be the M coins, so finding 5 there instead of 22 shows
    // that nothing was stored in part.
    Deliver(Answer(CTreasureHouseDlg::MSG_BALANCE_ACK, {11, 22, 33}));
    EXPECT_EQ(players.GetOwnPlayer()->mCoins, 5);
    EXPECT_EQ(players.GetOwnPlayer()->valueEnd2, 0);
    Deliver(Answer(CTreasureHouseDlg::MSG_BALANCE_ACK, {11, 22, 33, 44}));
    const CPlayerInfo* stored = players.GetOwnPlayer();
    EXPECT_EQ(stored->valueEnd2, 11);
    EXPECT_EQ(stored->mCoins, 22);
    EXPECT_EQ(stored->gCoins, 33);
    EXPECT_EQ(stored->coinValue, 44);
}

// The peer's list is the whole expected traffic in order, so it also covers what must not be sent:
// the jar click before Play and the close button have no entry. The jar number goes out counted
// from 0, so jar5 is sent as 4.
TEST(TreasureHouseRequests, OpeningAsksForTheHouseSmashSendsTheJarAndOnlyEscapeAsksForBalances) {
    CSecurityPassword::GetInstance()->Reset();
    CCountdownMgr countdowns;
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ui.OpenMainScreen();
    peer.Expect(63201);
    peer.Expect(63211).U32(4);
    peer.Expect(63205);
    // The close button sends nothing: the next request is the second house's.
    peer.Expect(63201);
    peer.Expect(2086);
    peer.Expect(2000);
    auto* dlg = new CTreasureHouseDlg();
    ui.States().SetOverlayDialog(dlg);
    ui.Frame();
    plat::CMsg ack = HouseAck({});
    dlg->OnMessage(ack);
    ThTestPress("jar5");  // not playing yet: nothing goes out
    ThTestPress("Play");
    ThTestPress("jar5");
    ThTestPress("Refresh");
    ThTestPress("Noticeokok2");
    // The window waits for the refresh's answer before it takes a click again.
    plat::CMsg refreshed = Answer(63206, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    dlg->OnMessage(refreshed);
    ThTestPress("close");
    ui.Frames(20);
    ASSERT_EQ(ui.States().GetOverlayDialog(), nullptr);
    auto* second = new CTreasureHouseDlg();
    ui.States().SetOverlayDialog(second);
    ui.Frame();
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

// The carnival panel leads into the treasure house and the other event dialogs: it leaves a choice
// code and closes. The carousel shows entries 2 x page + button; on the last page the fourth
// button is hidden and the third does nothing; the rainbow entry asks for its tasks at once.
TEST(CarnivalPanel, ButtonsLeaveTheirChoiceAndTheCarouselTurnsThroughThreePages) {
    // Cases with a negative choice expect an open panel, so this relies on the real choice codes,
    // CHOICE_NONE included, not being negative.
    struct Case {
        int page;
        const char* button;
        int32_t choice;  // -1: the panel stays open
    };
    const Case cases[] = {
        {0, "RefineCheck", CCarnieDlg::CHOICE_TREASURE_HOUSE},
        {0, "PiecesCheck", CCarnieDlg::CHOICE_PIECES},
        {0, "carnieCheck", CCarnieDlg::CHOICE_ANGEL},
        {0, "carnieCancel", CCarnieDlg::CHOICE_NONE},
        {0, "carnieClose", CCarnieDlg::CHOICE_NONE},
        {0, "carnieCheck0", CCarnieDlg::CHOICE_REFINE_EX},
        {0, "carnieCheck1", CCarnieDlg::CHOICE_LOVE_TREE},
        {1, "carnieCheck0", CCarnieDlg::CHOICE_ANGEL},
        {1, "carnieCheck1", CCarnieDlg::CHOICE_TREASURE_HOUSE},
        {1, "carnieCheck2", CCarnieDlg::CHOICE_PIECES},
        {2, "carnieCheck0", CCarnieDlg::CHOICE_PIECES},
        {2, "carnieCheck2", -1},
    };
    for (const Case& c : cases) {
        // Every case gets a new session and panel, because most presses close the panel.
        UiSession ui;
        CDlgResult result;
        // 99 is a marker that tells an untouched result from one the panel has written,
        // CHOICE_NONE included.
        result.m_nResult = 99;
        auto* dlg = new CCarnieDlg();
        ui.States().SetOverlayDialog(dlg);
        ui.Frame();
        dlg->TurnTo(c.page);
        EXPECT_EQ(dlg->GetPage(), c.page);
        ThTestPress(c.button);
        ui.Frames(20);
        if (c.choice < 0) {
            EXPECT_EQ(ui.States().GetOverlayDialog(), dlg) << c.button;
            EXPECT_EQ(result.m_nResult, 99);
        } else {
            EXPECT_EQ(ui.States().GetOverlayDialog(), nullptr) << c.page << " " << c.button;
            EXPECT_EQ(result.m_nResult, c.choice) << c.page << " " << c.button;
        }
    }
    UiSession ui;
    auto* dlg = new CCarnieDlg();
    ui.States().SetOverlayDialog(dlg);
    ui.Frame();
    // Rows are pages and columns are buttons, with -1 for a button without an entry. Neighbouring
    // pages overlap by two, so entry 4 is the third button of page 1 and the first of page 2.
    const int shown[3][4] = {{0, 1, 2, 3}, {2, 3, 4, 5}, {4, 5, -1, -1}};
    // The order jumps forward and back instead of only stepping on, and 9 checks that a page past
    // the end is held at the last one.
    for (int page : {1, 2, 0, 2, 9}) {
        dlg->TurnTo(page);
        const int p = std::min(page, CCarnieDlg::kLastPage);
        for (int b = 0; b < CCarnieDlg::kButtons; ++b) EXPECT_EQ(dlg->EntryOnButton(b), shown[p][b]) << page << " " << b;
        EXPECT_EQ(Shown("carnieCheck3"), p != CCarnieDlg::kLastPage) << page;
    }
    // The star agency is not reached from this screen: only the empty notice opens.
    ThTestPress("DodozStarCheck");
    EXPECT_FALSE(dlg->WantsStarAgency());
    EXPECT_NE(ui.Mgr().GetMessageBox(), nullptr);
}

TEST(CarnivalPanel, TheRainbowEntryAsksForTheTasksAndLeavesItsOwnChoice) {
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    peer.Expect(CCarnieDlg::MSG_RAINBOW_TASK_REQ);
    CDlgResult result;
    // Starts from a different valid choice, so the rainbow code can only be there if the panel
    // wrote it.
    result.m_nResult = CCarnieDlg::CHOICE_TREASURE_HOUSE;
    auto* dlg = new CCarnieDlg();
    ui.States().SetOverlayDialog(dlg);
    ui.Frame();
    // Page 2, button 1 is entry 2 x 2 + 1 = 5, the last one in the carousel.
    dlg->TurnTo(2);
    ThTestPress("carnieCheck1");
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    // Read before the closing frames below: the choice must already be in place once the request
    // has gone out.
    EXPECT_EQ(result.m_nResult, CCarnieDlg::CHOICE_RAINBOW);
    ui.Frames(20);
    EXPECT_EQ(ui.States().GetOverlayDialog(), nullptr);
}

}  // namespace
