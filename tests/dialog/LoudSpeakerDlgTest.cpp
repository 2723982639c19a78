// The horn and banner dialog against a scripted server: prices and stock, the totals and the
// spending question, the refusals, timed horn repeats, and the banner queue exchange.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ChatKit.h"
#include "DialogHand.h"
#include "VogUIMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/LoudSpeakerDlg.h"
#include "dialog/global/SecurityPassword.h"

using namespace Ctl2D;

namespace {

// Builds an accepted 2154 answer for the horn page: result 0, page byte 1, the money, then price
// before owned count for the small horn and for the large one. The pens follow as price and stock
// pairs, so the default third pair {7, 1} is a pen at 7 with one in stock.
plat::CMsg HornPrices(int32_t money, uint32_t smallPrice, uint32_t smallOwned, uint32_t largePrice, uint32_t largeOwned,
                      std::vector<std::pair<uint32_t, uint32_t>> pens = {{5, 2}, {6, 0}, {7, 1}, {8, 0}}) {
    plat::CMsg msg(2154);
    msg << int32_t{0} << uint8_t{1} << money << smallPrice << smallOwned << largePrice << largeOwned;
    for (auto [price, stock] : pens) msg << price << stock;
    return msg;
}

// Page byte 2 marks the banner page. Unlike the horn answer, the counts come first as one block
// and the prices after them, so {0, 1, 0, 0} with {10, 20, 30, 40} gives the banner at index 1 one
// owned piece and a price of 20.
plat::CMsg BannerPrices(int32_t money, std::vector<uint32_t> owned, std::vector<uint32_t> prices) {
    plat::CMsg msg(2154);
    msg << int32_t{0} << uint8_t{2} << money;
    for (uint32_t count : owned) msg << count;
    for (uint32_t price : prices) msg << price;
    return msg;
}

// Pen 100069 and the text "hi" repeat the defaults of ExpectHorn, so this is the server's echo of
// a horn the run tests have just sent.
plat::CMsg OwnHornEcho() {
    return plat::CMsg(2046) << int32_t{0} << std::string("Me") << int32_t{3} << int32_t{100069} << std::string("hi")
                            << uint8_t{0};
}

// Each test starts with the dialog already open on its horn page and the first price request used
// up. A test scripts what the client should send with kit.peer.Expect, feeds answers through
// kit.Receive, and ends with ExpectNothingMore and Done, so a surplus message fails it as well as
// a lacking one.
class LoudSpeakerDlgTest : public ::testing::Test {
protected:
    LoudSpeakerDlgTest() {
        kit.Enter(16);
        // Typed before the dialog opens, because the first test checks that this text is carried
        // over into the content field.
        EXPECT_TRUE(kit.ui.Type(kit.Edit()->GetName(), "聊天行"));
        kit.Frames(1, 5000);  // far from the time the client started
        // Opening the dialog asks for the horn page's prices, page 1, so the request is scripted
        // before the click that causes it.
        kit.peer.Expect(2153).U32(1);
        kit.Click("BannerButton");
        kit.Frames(3);
        // The UI manager holds the dialog and the fixture keeps a plain pointer, which is why
        // nothing here deletes it. The cast leaves null if the dialog did not open, and the first
        // test asserts against that.
        dialog = dynamic_cast<CLoudSpeakerDlg*>(kit.ui.Mgr().GetOwnedDialog(CVogUIMgr::OWNED_SPEAKER));
    }

    void SetEdit(const char* name, const std::string& text) {
        // A failed ASSERT in a void helper returns from the helper alone, so the calling test
        // records the failure and carries on.
        ASSERT_TRUE(Retype(kit.ui, name, text));
    }
    std::string Text(const char* name) {
        if (auto* edit = dynamic_cast<CCtlEdit*>(kit.Control(name))) return edit->GetText();
        auto* label = dynamic_cast<CCtlLabel*>(kit.Control(name));
        return label ? label->GetText() : "<none>";
    }
    std::string BoxText() {
        CNoticeDlg* box = kit.ui.Mgr().GetMessageBox();
        // The marker text makes a comparison with an expected message fail readably when no box is
        // open, instead of reading through a null pointer.
        return box ? box->GetText() : "<no box>";
    }
    // Answers the open box and waits for it to fade out: until it has gone it covers the dialog.
    void Answer(const char* button) {
        EXPECT_TRUE(kit.ui.AnswerBox(button)) << button;
        for (int i = 0; i < 100 && kit.ui.Mgr().GetMessageBox() != nullptr; ++i) kit.Frames(1);
        EXPECT_EQ(kit.ui.Mgr().GetMessageBox(), nullptr) << "the box answered with " << button << " stays";
    }
    // Fills the three fields of a run without pressing submit. The values are strings so that
    // tests can also enter empty, out of range or oversized numbers.
    void Horns(const std::string& content, const std::string& times, const std::string& interval) {
        SetEdit("content", content);
        SetEdit("submittimes", times);
        SetEdit("intervaltimes", interval);
    }
    // Opens the emote panel with an expression button (the dialog's "WinMainEffect/expression" or
    // the chat panel's "win4/expression") and clicks button `number` of its first page.
    void PickEmote(const char* opener, int number) {
        ASSERT_TRUE(kit.ui.Click(opener));
        ASSERT_TRUE(kit.ui.Click("BtExpSel_" + std::to_string(number)));
    }
    // Scripts one horn. Each repeat is a message of its own that ends in 1, so a run of three
    // needs three calls. The default id 2045 is the small horn's.
    void ExpectHorn(uint16_t id = 2045, uint32_t pen = 100069, const std::string& text = "hi") {
        kit.peer.Expect(id).U32(pen).Text(text).U32(1);
    }

    ChatKit kit;
    CLoudSpeakerDlg* dialog = nullptr;
};

TEST_F(LoudSpeakerDlgTest, TheDialogTakesTheChatLineAndShowsThePrices) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(kit.chat.GetLoudSpeakerDlg(), dialog);
    EXPECT_EQ(Text("content"), "聊天行");
    // No price answer has arrived yet, so the owned count still reads 0.
    EXPECT_EQ(Text("littleowntimes"), "0");
    kit.Receive(HornPrices(1234, 10, 3, 30, 1));
    EXPECT_EQ(Text("RemainPrice"), "1234");
    EXPECT_EQ(Text("littlePrice"), "10");
    EXPECT_EQ(Text("littleowntimes"), "3");
    EXPECT_EQ(Text("largePrice"), "30");
    EXPECT_EQ(Text("largeowntimes"), "1");
    // The price answer also updates the own player's record: the small horn's count goes to
    // itemCount100000 and the large one's to itemCounts2[0].
    EXPECT_EQ(kit.Own().itemCount100000, 3);
    EXPECT_EQ(kit.Own().itemCounts2[0], 1);
    auto* pens = dynamic_cast<CCtlReportList*>(kit.Control("PenColorList"));
    ASSERT_NE(pens, nullptr);
    ASSERT_EQ(pens->GetRowCount(), CLoudSpeakerDlg::kPens);
    kit.Click("DrawDown");
    EXPECT_TRUE(pens->IsVisible());
    // Row 3 shows the third pair of the default pens, price 7 and stock 1, and selects item
    // 100071. Choosing a row also folds the list away again.
    ASSERT_TRUE(kit.ui.ClickRow("PenColorList", 3));
    EXPECT_FALSE(pens->IsVisible());
    EXPECT_EQ(Text("PenColorName"), "紫色铅笔");
    EXPECT_EQ(Text("PenPrice"), "7");
    EXPECT_EQ(Text("PenNum"), "1");
    EXPECT_EQ(dialog->GetPenItem(), 100071u);
    // A refused price answer changes nothing.
    kit.Receive(plat::CMsg(2154) << int32_t{3} << uint8_t{1} << int32_t{1});
    // The refused answer carried money 1 after its result 3. The old 1234 shows that the result is
    // checked before the values are taken over.
    EXPECT_EQ(Text("RemainPrice"), "1234");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(LoudSpeakerDlgTest, TheTotalCountsWhatIsNotOwnedAndMoneyIsAskedFor) {
    // Five horns with three owned leave two to buy at 10 each, a total of 20, which the 15 coins
    // here do not cover.
    kit.Receive(HornPrices(15, 10, 3, 30, 0));
    Horns("hi", "5", "2");
    // The total is read after a frame has run on the new field values.
    kit.Frames(1);
    EXPECT_EQ(dialog->GetTotalPrice(), 20u);
    EXPECT_EQ(Text("TotalPrice"), "20");
    kit.Click("submit");
    EXPECT_EQ(BoxText(), "你的发送消费总金额超出了你的实际拥有金额");
    EXPECT_FALSE(dialog->IsSending());
    Answer("Dialog-Close");
    // Exactly 20 coins are enough: the comparison refuses a total above the money, not one equal
    // to it, and the question comes up instead.
    kit.Receive(HornPrices(20, 10, 3, 30, 0));
    kit.Click("submit");
    EXPECT_EQ(BoxText(), "您本次操作需要总计花费20 M币，是否确定继续？");
    EXPECT_FALSE(dialog->IsSending());
    ExpectHorn();
    Answer("Dialog-Yes");  // the first horn goes at once
    EXPECT_TRUE(dialog->IsSending());
    // The first of the five horns is gone, so four are left. It came out of the owned stock, which
    // falls from 3 to 2 before any horn has to be bought.
    EXPECT_EQ(dialog->GetRepeatsLeft(), 4);
    EXPECT_EQ(dialog->GetSmallHornsOwned(), 2u);
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(LoudSpeakerDlgTest, MissingOrWrongFieldsGetTheirOwnBox) {
    // With 100 small horns owned, the runs of five cost nothing, so no money box can take the
    // place of the field box under test.
    kit.Receive(HornPrices(1000, 10, 100, 30, 0));
    const struct {
        std::string content, times, interval, box;
    } cases[] = {
        {"", "5", "2", "请输入必要的喇叭信息：次数、间隔及内容"},
        {"hi", "", "2", "请输入必要的喇叭信息：次数、间隔及内容"},
        {"hi", "5", "", "请输入必要的喇叭信息：次数、间隔及内容"},
        {"hi", "5", "0", "您输入的喇叭发送间隔时间有误，请重新输入"},
        {"hi", "5", "61", "您输入的喇叭发送间隔时间有误，请重新输入"},
        {"hi", "0", "2", "您输入的喇叭发送次数有误，请重新输入"},
        {"hi", "100", "2", "您输入的喇叭发送次数有误，请重新输入"},
        {"hi", "99999999999", "2", "您输入的喇叭发送次数有误，请重新输入"},
    };
    // The dialog stays open through the table, so each case fills in all three fields again. The
    // values 0 and 61 lie just outside the accepted intervals, 0 and 100 just outside the accepted
    // counts, and 99999999999 does not fit 32 bits yet gets the same count box.
    for (const auto& c : cases) {
        Horns(c.content, c.times, c.interval);
        kit.Click("submit");
        EXPECT_EQ(BoxText(), c.box) << c.content << "/" << c.times << "/" << c.interval;
        EXPECT_FALSE(dialog->IsSending());
        Answer("Dialog-Close");
    }
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

// Owned horns need no question: the run starts at once, one horn each interval, and ends after
// the chosen number whether or not the server echoes the horns back.
TEST_F(LoudSpeakerDlgTest, RepeatsRunOnTheClockAndStopAtTheCount) {
    // Both passes use the same dialog, so the prices, the stock and the fields are set afresh at
    // the start of each.
    for (bool echoes : {true, false}) {
        SCOPED_TRACE(echoes ? "with echoes" : "echoes lost");
        kit.Receive(HornPrices(0, 10, 10, 30, 0));
        kit.Own().useSlots[3] = ItemUseSlot{1, 100000};
        kit.Own().itemCount100000 = 10;
        Horns("hi", "3", "2");
        kit.Click("submit");
        EXPECT_TRUE(kit.ui.Mgr().GetMessageBox() == nullptr);
        ExpectHorn();
        kit.Frames(1);
        if (echoes) kit.Receive(OwnHornEcho());
        for (int horn = 2; horn <= 3; ++horn) {
            // The interval of 2 is in seconds: 1900 ms pass without a horn, and the 100 ms frame
            // after it completes the 2000 and sends the next one.
            kit.Frames(1, 1900);
            ExpectHorn();
            kit.Frames(1, 100);
            if (echoes) kit.Receive(OwnHornEcho());
        }
        // Five more whole intervals go by, enough for further horns to show up if the run did not
        // stop at three.
        kit.Frames(5, 2000);
        EXPECT_FALSE(dialog->IsSending());
        EXPECT_EQ(Text("submittimes"), "0");
        // Ten less three sent. The dialog counts its stock down as it sends, so the result is 7 in
        // both passes, with or without echoes.
        EXPECT_EQ(dialog->GetSmallHornsOwned(), 7u);
        EXPECT_EQ(kit.Own().itemCount100000, echoes ? 7 : 10);  // the echoes count down the own record
        kit.ExpectNothingMore();
        EXPECT_TRUE(kit.Done());
    }
}

// A run that costs M coins passes the security password once, at its first horn: while the box
// holds it no later horn goes out and the run cannot be paused; cancelled, the run ends with
// nothing sent or counted; let through, the rest of the run goes out straight, in the size it was
// confirmed in.
TEST_F(LoudSpeakerDlgTest, ARunPassesThePasswordOnceAndKeepsTheSizeConfirmed) {
    // The guard is a singleton whose state outlives the test, so the flags set here are taken back
    // at the end.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    // No small horn is owned, so a run of three costs 3 x 10 = 30 of the 100 coins and needs both
    // the question and the password.
    kit.Receive(HornPrices(100, 10, 0, 30, 0));
    Horns("hi", "3", "2");
    kit.Click("submit");
    EXPECT_EQ(BoxText(), "您本次操作需要总计花费30 M币，是否确定继续？");
    Answer("Dialog-Yes");
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), 2045);
    EXPECT_FALSE(kit.ui.CanClick("pause"));
    // Three frames of 2500 ms cover more than three intervals of the run. The count must still be
    // 3 afterwards, because the first horn is held.
    kit.Frames(3, 2500);
    EXPECT_EQ(dialog->GetRepeatsLeft(), 3);
    // The password box takes some frames before its Cancel button can be clicked, so frames are
    // run until it can.
    ASSERT_TRUE(kit.ui.PumpUntil([&] {
        kit.Frames(1);
        return kit.ui.CanClick("Cancel");
    }));
    ASSERT_TRUE(kit.ui.Click("Cancel"));
    kit.Frames(3);
    EXPECT_FALSE(guard->HasHeldRequest());
    EXPECT_FALSE(dialog->IsSending());
    // Money is taken when a horn really goes out, so the cancelled run leaves the full 100.
    EXPECT_EQ(Text("RemainPrice"), "100");

    // The fields still hold the same run of three, since the cancelled one counted nothing down,
    // and a new run is asked for and guarded from the start.
    kit.Click("submit");
    Answer("Dialog-Yes");
    ASSERT_TRUE(guard->HasHeldRequest());
    kit.peer.Expect(CSecurityPassword::MSG_CHECK_REQ).AndMore();
    ASSERT_TRUE(Retype(kit.ui, "SecPassword", "1234"));
    ASSERT_TRUE(kit.ui.PressKey("Return"));
    ASSERT_TRUE(kit.Done());
    // The horn is scripted before the acknowledgement is handed to the guard, because letting the
    // held request through is what sends it.
    ExpectHorn();
    plat::CMsg correct(CSecurityPassword::MSG_CHECK_ACK);
    correct << uint8_t{0};
    correct.Clear();
    guard->OnCheckAck(correct);
    kit.Frames(1);
    EXPECT_EQ(dialog->GetRepeatsLeft(), 2);
    // One horn paid, 100 - 10 = 90. The two that follow bring it to 70.
    EXPECT_EQ(Text("RemainPrice"), "90");
    if (kit.ui.Mgr().GetMessageBox() != nullptr) Answer("Dialog-Close");
    // The large horn chosen meanwhile: the run keeps the small one it was confirmed for.
    kit.Click("largeSpeaker");
    // Both remaining horns are expected with the default id 2045, the small horn's, although the
    // large one is now selected.
    ExpectHorn();
    ExpectHorn();
    // Four frames of one interval each: two send the remaining horns and the others must send
    // nothing.
    kit.Frames(4, 2000);
    EXPECT_FALSE(dialog->IsSending());
    EXPECT_FALSE(guard->HasHeldRequest());
    EXPECT_EQ(Text("RemainPrice"), "70");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
    // Puts the shared guard back, so that later tests in the same process do not find their
    // requests held.
    guard->Reset();
    guard->m_bPasswordSet = 0;
}

TEST_F(LoudSpeakerDlgTest, PressingAgainPausesAndTheNextPressChecksAgain) {
    // Ten horns are owned, so a run of five starts without a question even with no money.
    kit.Receive(HornPrices(0, 10, 10, 30, 0));
    Horns("hi", "5", "2");
    kit.Click("submit");
    ExpectHorn();
    kit.Frames(1);
    kit.Click("pause");
    // Five seconds are more than two intervals, so a run that was still going would send here. The
    // field keeps the 4 horns that were left.
    kit.Frames(1, 5000);
    EXPECT_FALSE(dialog->IsSending());
    EXPECT_EQ(Text("submittimes"), "4");
    // Pressing submit after a pause reads and checks the fields again rather than resuming the old
    // run, so the interval 0 is refused.
    SetEdit("intervaltimes", "0");
    kit.Click("submit");
    EXPECT_EQ(BoxText(), "您输入的喇叭发送间隔时间有误，请重新输入");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(LoudSpeakerDlgTest, TheBannerCycleQueuesConfirmsAndPosts) {
    // Switching to the banner page asks for that page's prices, page 2, and sends a 2031 along
    // with it.
    kit.peer.Expect(2153).U32(2);
    kit.peer.Expect(2031);
    kit.Click("Banner");
    EXPECT_TRUE(dialog->IsBannerPageShown());
    kit.Receive(BannerPrices(500, {0, 1, 0, 0}, {10, 20, 30, 40}));
    EXPECT_EQ(Text("BannerRemainPrice"), "500");
    // The three refusals come in a fixed order: first the banner, then the content, then the
    // addressee. Each step below fills in one of them and meets the next.
    kit.Click("submit");
    EXPECT_EQ(BoxText(), "请选择横幅。");
    Answer("Dialog-Close");
    auto* banners = dynamic_cast<CCtlReportList*>(kit.Control("BannerList"));
    ASSERT_NE(banners, nullptr);
    kit.Click("BannerDrawDown");  // unfolds the banners
    // Rows count from 0 here, so row 1 takes the second price, 20, and the second owned count, 1.
    ASSERT_TRUE(kit.ui.ClickRow("BannerList", 1));
    EXPECT_EQ(Text("BannerName"), "春节横幅");
    EXPECT_EQ(Text("BannerDefine"), "让整个大区的朋友都能看到您真诚的新春祝福。");
    EXPECT_EQ(Text("BannerPrice"), "20");
    EXPECT_EQ(Text("BannerNum"), "1");
    kit.Click("submit");
    EXPECT_EQ(BoxText(), "请输入横幅内容。");
    Answer("Dialog-Close");
    SetEdit("BannerContent", "新年快乐");
    kit.Click("submit");
    EXPECT_EQ(BoxText(), "请输入横幅发送对象。");
    Answer("Dialog-Close");
    SetEdit("PlayerName", "Amy");

    // A complete form does not post the banner yet. It first asks for the queue with 2159, and the
    // 2160 answer decides what happens next.
    kit.peer.Expect(2159);
    kit.Click("submit");
    // Result 0 with five banners waiting makes this one the sixth, at one minute for each place.
    kit.Receive(plat::CMsg(2160) << int32_t{0} << int32_t{5});
    EXPECT_EQ(BoxText(), "您的横幅排在第6位,预计还需要6分钟排队时间!是否确认发送横幅。");
    // The banner is posted after the question is confirmed, with its item id, the addressee and
    // then the content.
    kit.peer.Expect(2054).U32(100887).Text("Amy").Text("新年快乐").U8(1);
    Answer("Dialog-Yes");
    kit.Receive(plat::CMsg(2161) << int32_t{0});
    kit.peer.Expect(2153).U32(2);  // the page's prices again
    EXPECT_EQ(BoxText(), "横幅已发送成功！");
    Answer("Dialog-Close");

    // A queue of 99 offers the hundredth place; a full queue refuses; a free queue posts at once.
    kit.peer.Expect(2159);
    kit.Click("submit");
    kit.Receive(plat::CMsg(2160) << int32_t{0} << int32_t{99});
    EXPECT_EQ(BoxText(), "您的横幅排在第100位,预计还需要100分钟排队时间!是否确认发送横幅。");
    // Declining posts nothing and keeps the form filled in, so the next submit can ask for the
    // queue again straight away.
    Answer("Dialog-No");
    kit.peer.Expect(2159);
    kit.Click("submit");
    kit.Receive(plat::CMsg(2160) << int32_t{0} << int32_t{100});
    EXPECT_EQ(BoxText(), "排列上限已满,请稍后再发！");
    Answer("Dialog-Close");
    kit.peer.Expect(2159);
    kit.Click("submit");
    // Result 1 carries no queue length: the banner goes out without a question.
    kit.Receive(plat::CMsg(2160) << int32_t{1});
    kit.peer.Expect(2054).U32(100887).Text("Amy").Text("新年快乐").U8(1);
    // Result -2 gets the box about money, while the 7 further down gets the text about a full
    // queue.
    kit.Receive(plat::CMsg(2161) << int32_t{-2});
    EXPECT_EQ(BoxText(), "你的发送消费金额超出了你的实际拥有金额！");
    Answer("Dialog-Close");
    kit.Receive(plat::CMsg(2161) << int32_t{7});
    EXPECT_EQ(BoxText(), "排队上限已满，请稍后再发");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(LoudSpeakerDlgTest, TheFriendListFillsTheAddressee) {
    // Result 0, a count of two, then one record for each friend that starts with the name. The
    // list is filled even while the horn page is shown.
    plat::CMsg friends(2032);
    friends << uint32_t{0} << uint32_t{2} << std::string("Amy") << uint8_t{1} << uint8_t{0} << uint32_t{0}
            << std::string("Zoe") << uint8_t{1} << uint8_t{0} << uint32_t{0};
    kit.Receive(friends);
    auto* list = dynamic_cast<CCtlReportList*>(kit.Control("ChatFriendList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), 2);
    // The addressee is the banner page's.
    kit.peer.Expect(2153).U32(2);
    kit.peer.Expect(2031);
    kit.Click("Banner");
    kit.Click("BannerFriendList");
    EXPECT_TRUE(kit.Control("Friend")->IsVisible());
    // Row 1 is the second friend. The click copies the name into the addressee field and closes
    // the friend panel.
    ASSERT_TRUE(kit.ui.ClickRow("ChatFriendList", 1));
    EXPECT_EQ(Text("PlayerName"), "Zoe");
    EXPECT_FALSE(kit.Control("Friend")->IsVisible());
}

TEST_F(LoudSpeakerDlgTest, EmotesGoToTheShownPageCutAtTheLimit) {
    // With 258 characters in place, "/GO" would make 261. One character is kept, so the field is
    // full at 259 and the emote is cut instead of being refused whole.
    SetEdit("content", std::string(258, 'a'));
    // The dialog's expression button opens the chat's emote panel; button 1 of its first page is "/GO".
    PickEmote("WinMainEffect/expression", 1);
    EXPECT_EQ(Text("content"), std::string(258, 'a') + "/");
    kit.peer.Expect(2153).U32(2);
    kit.peer.Expect(2031);
    kit.Click("Banner");
    // The banner page has no expression button: the chat panel's opens the same panel, and while
    // the dialog is open its picks come here.
    PickEmote("win4/expression", 1);
    EXPECT_EQ(Text("BannerContent"), "/GO");
    PickEmote("win4/expression", 0);
    EXPECT_EQ(Text("BannerContent"), "/GO/开始");
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
}

TEST_F(LoudSpeakerDlgTest, ClosingDropsTheDialogEverywhere) {
    kit.peer.Expect(2000);
    kit.Click("Close");
    // Gives the closing dialog time to go before the places that knew it are checked: the manager,
    // the chat panel and the speaker layer.
    kit.Frames(80);
    EXPECT_EQ(kit.ui.Mgr().GetOwnedDialog(CVogUIMgr::OWNED_SPEAKER), nullptr);
    EXPECT_EQ(kit.chat.GetLoudSpeakerDlg(), nullptr);
    EXPECT_FALSE(kit.ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerSpeaker));
    kit.ExpectNothingMore();
    EXPECT_TRUE(kit.Done());
    // A new one registers again; leaving the screen deletes it.
    kit.ui.Mgr().OpenLoudSpeakerDialog();
    kit.Frames(2);
    ASSERT_NE(kit.chat.GetLoudSpeakerDlg(), nullptr);
    // Releasing the chat panel takes the open dialog with it, so the manager must not keep a
    // pointer to it.
    kit.chat.ReleasePanel();
    EXPECT_EQ(kit.ui.Mgr().GetOwnedDialog(CVogUIMgr::OWNED_SPEAKER), nullptr);
}

TEST_F(LoudSpeakerDlgTest, TheSpeakerChoiceIsTheOnePlayerMgrUsesUp) {
    kit.Click("largeSpeaker");
    EXPECT_FALSE(kit.chat.m_bSmallSpeaker);
    // The large horn's count starts at 2. With the large horn chosen, using up the chat items
    // takes it to 1; with the small one chosen, the second call must leave that 1 alone.
    kit.Own().useSlots[3] = ItemUseSlot{1, 100140};
    kit.Own().itemCounts2[0] = 2;
    kit.players.ConsumeChatItems();
    EXPECT_EQ(kit.Own().itemCounts2[0], 1);
    kit.Click("littleSpeaker");
    EXPECT_TRUE(kit.chat.m_bSmallSpeaker);
    kit.players.ConsumeChatItems();
    EXPECT_EQ(kit.Own().itemCounts2[0], 1);
}

}  // namespace
