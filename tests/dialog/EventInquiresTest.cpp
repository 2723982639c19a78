/*
 * Drives the flower contest's panel with hand-built list answers and real clicks, and reads the
 * result back from its controls and message boxes. The fixture's tests run without a server and
 * cover what the panel stores, pages and refuses. The others connect to a scripted peer, which
 * checks the requests the panel sends; the answers are still handed to the panel directly, so each
 * test decides when one arrives. Expected requests are scripted before the step that causes them.
 * Matches get ids from 1 in the order given, while the panel lists the highest id first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DialogHand.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/EventInquiresDlg.h"

using namespace Ctl2D;

namespace {

// Only what the tests vary: the red name is what EvRows reads back, and state 1 is a running
// match, for which no flowers can be given.
struct EvTestMatch {
    std::string red;
    int32_t state = 0;
    int32_t redFlowers = 0, blueFlowers = 0;
};

// Builds the 61003 answer: countdown, result and count, then the entries. A count below 0 means
// the true number of matches; another value lets the header announce more than is sent, as 2 with
// a single entry. The order of the writes is the order the panel reads.
plat::CMsg EvListAck(const std::vector<EvTestMatch>& matches, int32_t countdown = 90, int32_t r = 0,
                     int32_t count = -1) {
    plat::CMsg msg(61003);
    msg << countdown << r << (count < 0 ? static_cast<int32_t>(matches.size()) : count);
    int32_t id = 1;
    for (const EvTestMatch& m : matches)
        msg << id++ << m.red << std::string("blue") << std::string("") << int32_t{75} << m.state << m.redFlowers
            << m.blueFlowers << std::string("");
    msg.Clear();
    return msg;
}

// Leaves the box open; without a manager or a box the text is empty.
std::string EvBoxText() {
    CNoticeDlg* box = CVogUIMgr::Instance() ? CVogUIMgr::Instance()->GetMessageBox() : nullptr;
    return box ? box->GetText() : std::string();
}

void EvPress(const std::string& name) {
    UiSession* ui = UiSession::Current();
    ASSERT_NE(ui, nullptr);
    ui->Click(name);
}

// Reads the names in column 0 of the page shown, not of all matches stored.
std::vector<std::string> EvRows() {
    std::vector<std::string> rows;
    auto* list = dynamic_cast<CCtlReportList*>(FindControl("MatchSearchList"));
    if (list == nullptr) return rows;
    for (int32_t row = 0; row < list->GetRowCount(); ++row) {
        std::string text;
        list->GetItemText(row, 0, text);
        rows.push_back(text);
    }
    return rows;
}

// The panel is made in the constructor's body, when the session already exists, and is handed to
// the overlay; the fixture does not delete it.
class EventInquiresTest : public ::testing::Test {
protected:
    EventInquiresTest() {
        panel = new CEventInquiresDlg();
        ui.States().SetOverlayDialog(panel);
        ui.Frame();
    }
    void Deliver(plat::CMsg msg) { panel->OnMessage(msg); }

    UiSession ui;
    CEventInquiresDlg* panel = nullptr;
};

TEST_F(EventInquiresTest, MatchesAreShownNewestFirstAndRefusalsKeepTheList) {
    Deliver(EvListAck({{"A"}, {"B"}, {"C", 1}}));
    EXPECT_EQ(EvRows(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_TRUE(FindControl("Buy0")->IsShown() == false);  // C is running: no flowers
    EXPECT_TRUE(FindControl("Buy1")->IsShown());

    // A countdown of -1 and a result of 1 each leave the three matches in place.
    Deliver(EvListAck({{"X"}}, -1));
    EXPECT_EQ(panel->GetMatchCount(), 3);
    Deliver(EvListAck({{"X"}}, 90, 1));
    EXPECT_EQ(EvBoxText(), "没有人比赛");
    EXPECT_EQ(EvRows(), (std::vector<std::string>{"C", "B", "A"}));
    // More entries announced than sent, or more than the list holds: nothing is stored.
    Deliver(EvListAck({{"X"}}, 90, 0, 2));
    Deliver(EvListAck({{"X"}}, 90, 0, 100000));
    EXPECT_EQ(panel->GetMatchCount(), 3);
}

TEST_F(EventInquiresTest, TwelveMatchesLeaveFourOnThePageTwoAndTheFlowerPool) {
    std::vector<EvTestMatch> matches;
    // Only m0 has flowers, 600 + 400 = 1000, for which the pool label must read 8. As the oldest
    // match it comes last, on page two.
    for (int i = 0; i < 12; ++i) matches.push_back({"m" + std::to_string(i), 0, i == 0 ? 600 : 0, i == 0 ? 400 : 0});
    Deliver(EvListAck(matches));
    EXPECT_EQ(dynamic_cast<CCtlLabel*>(FindControl("AllBetCash"))->GetText(), "8");
    EXPECT_EQ(panel->GetShownMatchRows(), 8);
    EvPress("RightBtn");
    EXPECT_EQ(panel->GetShownMatchRows(), 4);
    EXPECT_EQ(EvRows().size(), 4u);
    EXPECT_EQ(EvRows().back(), "m0");
    EvPress("RightBtn");
    // A further press on the last page changes nothing: the first match shown stays 8, and with
    // rows 0 to 3 filled the fifth button is hidden.
    EXPECT_EQ(panel->GetMatchPaging().first, 8);
    EXPECT_FALSE(FindControl("Buy4")->IsShown());
    EvPress("LeftPageBtn");
    EXPECT_EQ(panel->GetMatchPaging().first, 0);
}

TEST_F(EventInquiresTest, FlowersMustComeInHundredsForAChosenContestant) {
    Deliver(EvListAck({{"A"}}));
    EvPress("Buy0");
    ASSERT_TRUE(Retype(ui, "BetPlayerCost", "50"));
    EvPress("Ok");
    // No contestant is chosen here either, so this text shows that the amount is checked first.
    // 300 passes that check and meets the next one.
    EXPECT_EQ(ui.TakeBoxText(), "鲜花非100 的倍数");
    ASSERT_TRUE(Retype(ui, "BetPlayerCost", "300"));
    EvPress("Ok");
    EXPECT_EQ(EvBoxText(), "没有参赛选手");
}

TEST(EventInquiresRequests, ASecondRefreshWithinFiveSecondsIsRefusedAndTheThirdGoesOut) {
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    // Three list requests for four causes: opening the panel, the first press and the third. The
    // second press, 1000 later, is refused and sends nothing, and the refusal does not hold back
    // the third.
    peer.Expect(61002);
    peer.Expect(61002);
    peer.Expect(61002);
    peer.Expect(61007).U32(1).AndMore();
    peer.Expect(61009).AndMore();
    auto* panel = new CEventInquiresDlg();
    ui.States().SetOverlayDialog(panel);
    ui.Frame();
    EvPress("Refresh");
    ui.Frame(1000);
    EvPress("Refresh");
    EXPECT_EQ(ui.TakeBoxText(), "您的点击速度太快，请休息一下");
    EvPress("Refresh");
    plat::CMsg list = EvListAck({{"A"}});
    panel->OnMessage(list);
    EvPress("Buy0");
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

// Flowers given are gone: one gift until its answer, to the match the page was opened for even
// after a list answer moved that match to another row; an answer nothing was given for changes
// nothing.
TEST(EventInquiresRequests, AFlowerGiftGoesOnceToTheMatchItsPageShows) {
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    peer.Expect(61002);
    auto* panel = new CEventInquiresDlg();
    ui.States().SetOverlayDialog(panel);
    ui.Frame();
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    // Ids 1 (A) and 2 (B); the newest first: B on row 0.
    plat::CMsg list = EvListAck({{"A"}, {"B"}});
    panel->OnMessage(list);
    // Row 0 is B, so the page must ask for id 2, not for the row's number.
    peer.Expect(61007).U32(2);
    peer.Expect(61009).AndMore();
    EvPress("Buy0");
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    plat::CMsg gifts = plat::CMsg(61008) << int32_t{1};
    gifts.Clear();
    panel->OnMessage(gifts);
    EvPress("DownBtn");
    ASSERT_TRUE(ui.ClickRow("Bet_list", 0));
    ASSERT_EQ(dynamic_cast<CCtlLabel*>(FindControl("BetPlayerName"))->GetText(), "B");
    // A newer match C comes first now: B moves to row 1, and the gift still goes to B.
    list = EvListAck({{"A"}, {"B"}, {"C"}});
    panel->OnMessage(list);
    ASSERT_TRUE(Retype(ui, "BetPlayerCost", "200"));
    // The gift carries the id and name kept from when the page was opened; taken from row 0 now,
    // they would be those of C, id 3.
    peer.Expect(61004).U32(2).Text("B").U32(200);
    EvPress("Ok");
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    // No second gift can be sent while the first waits for its answer.
    EXPECT_FALSE(ui.CanClick("Ok"));
    // The answer refreshes the list and the page of B, still shown.
    peer.Expect(61002);
    peer.Expect(61007).U32(2);
    peer.Expect(61009).AndMore();
    plat::CMsg done = plat::CMsg(61005) << int32_t{0};
    done.Clear();
    panel->OnMessage(done);
    EXPECT_EQ(ui.TakeBoxText(), "献花成功");
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    // Again: nothing was given, nothing is asked.
    done.Clear();
    panel->OnMessage(done);
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");
    // A marker request sent by the test itself: had the repeated answer made the panel ask for
    // anything, that request would reach the peer ahead of this one.
    peer.Expect(61000);
    SendToServer(plat::CMsg(61000), 0);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    ui.Frames(20);
    EXPECT_TRUE(ui.CanClick("Ok"));
}

}  // namespace
