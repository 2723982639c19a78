/*
 * Exercises the windows that open when an item in the bag is used: banners, greeting cards,
 * titles, wardrobe trade-in, radar, lottery, lucky bag and wedding vow. A test opens the bag with
 * a made-up item list, double-clicks a cell and works the window through the UI session. Requests
 * must reach the scripted peer in the expected order, and answers are passed directly to the bag
 * dialog. A probe message closes each stretch of sending, which proves that nothing unexpected
 * went out. The security password guard and the word filter are shared by the whole process, so
 * the fixture resets both.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "DialogHand.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "data/ItemCatalog.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "system/NameList.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

// Sent only by NothingMoreSent. It must stay different from the ids of the requests under test, or
// the probe could be mistaken for one of them.
constexpr uint16_t kWinProbe = 2997;

// Slot 5 appears in CabinetButton1, slot 6 in CabinetButton2 and so on, for items that are not in
// use.
struct WinRecord {
    uint16_t slot;
    uint32_t id;
    uint16_t count = 1;
    const char* name = "道具";
};

// Writes the bag list as the dialog reads it. The width of each field follows from its C++ type,
// so changing a type in WinRecord changes the message. The last byte of a record is its in-use
// mark and is 0 here; the radar test needs 1 and builds its own list.
plat::CMsg WinBagList(const std::vector<WinRecord>& records) {
    plat::CMsg msg(CItemDlg::MSG_ITEM_BAG_NTF);
    msg << uint32_t{0} << uint8_t{0} << static_cast<uint32_t>(records.size());
    for (const WinRecord& r : records)
        msg << r.slot << r.id << r.count << uint8_t{0} << std::string("永久") << uint8_t{0} << std::string(r.name)
            << uint16_t{1} << uint8_t{0};
    msg.Clear();
    return msg;
}

// Currency 0 marks clothes bought with G-coins, which the trade-in refuses, just as it refuses
// expired ones.
struct WinClothing {
    uint32_t id;
    uint8_t currency;
    const char* expiry;
    uint8_t expired = 0;
    uint8_t inUse = 0;
};

plat::CMsg WinWardrobe(const std::vector<WinClothing>& clothes) {
    plat::CMsg msg(CItemDlg::MSG_WARDROBE_LIST_ACK);
    // The number of clothes comes first, and the records are followed by one more byte after the
    // loop.
    msg << static_cast<uint32_t>(clothes.size()) << uint8_t{1};
    for (const WinClothing& c : clothes)
        msg << uint16_t{0xFFFF} << c.id << uint16_t{0xFFFF} << c.expired << std::string(c.expiry) << c.currency
            << std::string("衣服") << uint16_t{3} << c.inUse;
    msg << uint8_t{0};
    msg.Clear();
    return msg;
}

// The fold writes the fields from left to right, each with the width of its own type. Callers
// therefore spell out int32_t{0} or uint8_t{0}: a different type would shift the fields after it.
template <class... Fields>
plat::CMsg WinAnswer(uint16_t id, Fields... fields) {
    plat::CMsg msg(id);
    ((msg << fields), ...);
    msg.Clear();
    return msg;
}

// A click on a check box: the box flips its state, then the window hears the command.
void Tick(const std::string& name) { Press(name); }

// A click on a list row.
void PickRow(const std::string& list, int32_t row) {
    UiSession* ui = UiSession::Current();
    // A fatal check leaves only this helper, not the test that called it.
    ASSERT_NE(ui, nullptr);
    ui->ClickRow(list, row);
}

// Holds the data the bag reads, the scripted peer and the session. The peer is declared before the
// trust object built from it, and the dialog is deleted by hand before any of them goes.
class BagWindowTest : public ::testing::Test {
protected:
    BagWindowTest() {
        // The guard is a single shared object. It is reset here and again at the end, so a
        // password set or a request held by one test cannot reach the next.
        CSecurityPassword::GetInstance()->Reset();
        // Rows in the friend lists follow this order: Amy is row 0, Bo row 1 and Cai row 2.
        names.m_names = {"Amy", "Bo", "Cai"};
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~BagWindowTest() override {
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
        CWordFilter::LoadWordList(std::string());
    }

    // Creates the own player. The gender later picks the vow window, and the puzzle points decide
    // whether the level badge card opens its titles.
    void Own(uint8_t gender = 1, int32_t puzzlePoints = 0, uint16_t level = 198) {
        CPlayerInfo own;
        // The name is compared later: a call card that carries this name counts as the player's
        // own.
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.itemCapacity = 16;
        own.gender = gender;
        own.puzzlePoints = puzzlePoints;
        own.level = level;
        players.AddPlayer(own, true, true);
    }
    void Open(const std::vector<WinRecord>& records, uint8_t gender = 1, int32_t puzzlePoints = 0) {
        Own(gender, puzzlePoints);
        // The three opening requests are registered before the dialog exists, because it sends
        // them while it opens.
        peer.Expect(CItemDlg::MSG_BIRTHDAY_CARD_REQ).AnyText();
        peer.Expect(CItemDlg::MSG_WARDROBE_LIST_REQ).U32(0);
        peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
        dialog = new CItemDlg();
        RunUntilOpened(*dialog, ui);
        ASSERT_TRUE(peer.WaitDone());
        // The list is delivered only after the peer has seen the bag request, as a server would
        // answer it.
        Deliver(WinBagList(records));
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    // Double-clicking a cell uses its item. The default cell is where an item in slot 5 lies.
    void Use(const std::string& cell = "CabinetButton1") { ui.DoubleClick(cell); }
    // Answers the open box; its answer is heard once it has faded out, and until then it covers the bag.
    void AnswerBox(const char* button) {
        EXPECT_TRUE(ui.AnswerBox(button)) << button;
        // Waits for the fade to end, but for 100 frames at most, so a box that stays open cannot
        // hang the test.
        for (int i = 0; i < 100 && ui.Mgr().GetMessageBox() != nullptr; ++i) ui.Frame();
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        // The marker keeps a missing box apart from a box whose text is empty.
        return box ? box->GetText() : "<no box>";
    }
    // Cancels the security password box once it takes clicks, then runs the bag until `ready`.
    void CancelPasswordBoxUntil(const std::function<bool()>& ready) {
        // These fatal checks return from the helper alone. A test that must not go on after a
        // failure asks HasFatalFailure when it gets back.
        ASSERT_TRUE(ui.PumpUntil([&] {
            ui.Frame();
            return ui.CanClick("Cancel");
        }));
        ASSERT_TRUE(ui.Click("Cancel"));
        ASSERT_TRUE(ui.PumpUntil([&] {
            ui.Frame();
            // The bag learns of the cancelled password in its own Process, so drawing frames alone
            // would not bring its window back.
            dialog->Process();
            return ready();
        }));
    }
    // Sends a probe and waits for it. Messages keep their order on the connection, so anything
    // sent earlier that was not expected reaches the peer first and breaks the script. A true
    // result therefore also means that the requests expected before it have arrived.
    bool NothingMoreSent() {
        peer.Expect(kWinProbe);
        SendToServer(plat::CMsg(kWinProbe), 1);
        // PumpUntil keeps the session running while the probe travels; WaitDone then gives the
        // peer's verdict.
        return ui.PumpUntil([&] { return peer.Done(); }) && peer.WaitDone();
    }

    CPlayerMgr players;
    CItemCatalog catalog;
    CDlgResult dlgResult;
    CNameList names;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CItemDlg* dialog = nullptr;
};

// --- banners and call cards -------------------------------------------------------------------------

TEST_F(BagWindowTest, ABannerFromTheBagRunsTheQueueToItsAnswer) {
    Open({{5, 100050}});
    Use();
    EXPECT_TRUE(Shown("WinBannerUse"));
    // Each banner item shows its own face of the window; 100050 has the second.
    EXPECT_TRUE(Shown("Win2"));
    EXPECT_FALSE(Shown("Win1"));
    // The bag behind an open use window is disabled, and it has to come back when that window
    // closes.
    EXPECT_FALSE(Enabled("WinItemMain"));
    // The friend list fills the receiver.
    Tick("BannerObj");
    EXPECT_TRUE(Shown("BannerObjList"));
    // Row 1 is Bo. Picking a name fills the receiver, closes the list and clears the tick in one
    // step.
    PickRow("BannerObjList", 1);
    EXPECT_EQ(bag_win::EditText("BannerReceiver"), "Bo");
    EXPECT_FALSE(Shown("BannerObjList"));
    EXPECT_FALSE(bag_win::IsChecked("BannerObj"));
    Retype(ui, "BannerText", "新年快乐");

    // Pressing send asks for the place in the queue and nothing else. The banner itself waits for
    // the player's yes.
    peer.Expect(CBannerPost::MSG_QUERY);
    Press("SendBanner");
    EXPECT_TRUE(NothingMoreSent());
    // The bag offers any place of the queue (the horn dialog refuses one of 100 or more).
    Deliver(WinAnswer(CBannerPost::MSG_QUEUE, int32_t{0}, uint32_t{150}));
    // Places count from 0 and the text from 1, so 150 is shown as the 151st with a wait of 151
    // minutes.
    EXPECT_EQ(BoxText(), "您的横幅排在第151位,预计还需要151分钟排队时间!是否确认发送横幅。");
    // The bag's banner ends with 0 where the horn dialog's ends with 1.
    peer.Expect(CBannerPost::MSG_POST).U32(100050).Text("Bo").Text("新年快乐").U8(0);
    AnswerBox("Dialog-Yes");
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_FALSE(Shown("WinBannerUse"));
    EXPECT_TRUE(Enabled("WinItemMain"));
    // The text is cleared once the post has gone out, before the server reports it as sent.
    EXPECT_EQ(bag_win::EditText("BannerText"), "");
    peer.Expect(CBagBannerWin::MSG_BANNER_SEND_REQ).U32(2);
    Deliver(WinAnswer(CBannerPost::MSG_SENT, int32_t{0}));
    EXPECT_EQ(BoxText(), "横幅已发送成功！");
    EXPECT_TRUE(NothingMoreSent());
    // A second answer without a query of the bag is not the bag's.
    ui.Mgr().CloseMessageBox();
    Deliver(WinAnswer(CBannerPost::MSG_SENT, int32_t{0}));
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(BagWindowTest, EachBannerKindWritesItsRequest) {
    struct Case {
        uint32_t item;
        const char* face;
        uint16_t request;
        int32_t queue;  // a refused place with no banner on screen posts at once
    };
    Open({{5, 100887}, {6, 101046}, {7, 101175}, {8, 100500}});
    // Only the first case gets an accepted place and so has to be confirmed. The three others get
    // result 1 and post without a question.
    const Case cases[] = {{100887, "Win3", CBannerPost::MSG_POST, 0},
                          {101046, "Win5", CBagBannerWin::MSG_FLOWER_PK_REQ, 1},
                          {101175, "Win6", CBagBannerWin::MSG_WISH_REQ, 1},
                          {100500, "Win6", CBannerPost::MSG_POST, 1}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The four items lie in slots 5 to 8, which are the cells CabinetButton1 to
        // CabinetButton4.
        Use("CabinetButton" + std::to_string(i + 1));
        EXPECT_TRUE(Shown(c.face)) << c.item;  // 100500 keeps the face the last use showed
        Retype(ui, "BannerReceiver", "Amy");
        Retype(ui, "BannerText", "你好");
        peer.Expect(CBannerPost::MSG_QUERY);
        Press("SendBanner");
        EXPECT_TRUE(NothingMoreSent()) << c.item;
        // A plain post carries the item id and a closing 0, while the flower and wish requests
        // hold just the receiver and the text.
        if (c.request == CBannerPost::MSG_POST) peer.Expect(c.request).U32(c.item).Text("Amy").Text("你好").U8(0);
        else peer.Expect(c.request).Text("Amy").Text("你好");
        if (c.queue == 0) {
            Deliver(WinAnswer(CBannerPost::MSG_QUEUE, int32_t{0}, uint32_t{0}));
            AnswerBox("Dialog-Yes");
        } else {
            // This answer ends after its result, since a refused query has no place to report.
            Deliver(WinAnswer(CBannerPost::MSG_QUEUE, int32_t{1}));
            EXPECT_EQ(BoxText(), "<no box>") << c.item;
        }
        EXPECT_TRUE(NothingMoreSent()) << c.item;
        EXPECT_FALSE(Shown("WinBannerUse")) << c.item;
    }
}

TEST_F(BagWindowTest, EmptyFieldsSendNothingAndTheOwnCallCardClosesTheWindow) {
    Open({{5, 101046}});
    Use();
    // With both fields empty the receiver is complained about first, and the text only once a
    // receiver is there.
    Press("SendBanner");
    EXPECT_EQ(ui.TakeBoxText(), "请输入对象");
    Retype(ui, "BannerReceiver", "Amy");
    Press("SendBanner");
    EXPECT_EQ(ui.TakeBoxText(), "输入内容不能为空");
    EXPECT_TRUE(NothingMoreSent());
    // Another player's card changes nothing; a refusal says so; the own card closes and asks again.
    Deliver(WinAnswer(2125, int32_t{0}, std::string("Bo")));
    EXPECT_TRUE(Shown("WinBannerUse"));
    Deliver(WinAnswer(2134, int32_t{1}));
    EXPECT_EQ(ui.TakeBoxText(), "当前正在显示其它呼叫卡，请稍后再试");
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    // The name equals that of the own player made in Own, so the window closes and the bag is
    // asked for again.
    Deliver(WinAnswer(2125, int32_t{0}, std::string("星光")));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_FALSE(Shown("WinBannerUse"));
    // A notice cut short is dropped whole.
    Use();
    // The player's name is missing. The handler must not act on the half it could read: the window
    // stays and no request goes out.
    Deliver(WinAnswer(2125, int32_t{0}));
    EXPECT_TRUE(Shown("WinBannerUse"));
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(BagWindowTest, TheFriendListIsRefilledWholeForBothWindows) {
    Open({});
    // A friend is added after the windows were filled, so the new name can appear only through a
    // refill.
    names.m_names.push_back("Dee");
    Deliver(WinAnswer(2032));
    Deliver(WinAnswer(2032));
    // Two refills in a row still give 3 + 1 = 4 rows. A refill that did not clear the list first
    // would have piled the rows up.
    ASSERT_EQ(bag_win::List("BannerObjList")->GetRowCount(), 4);
    ASSERT_EQ(bag_win::List("InviteFriendList")->GetRowCount(), 4);
    std::string name;
    // Row 3 is the fourth friend, and the name stands in column 2.
    EXPECT_TRUE(bag_win::List("InviteFriendList")->GetItemText(3, 2, name));
    EXPECT_EQ(name, "Dee");
}

// --- greeting cards -----------------------------------------------------------------------------------

TEST_F(BagWindowTest, GreetingCardsGoOnePerFriendAndAreReportedOnce) {
    // Opens the bag once with too few cards and once with just enough. In both cases all three
    // friends are selected.
    struct Case {
        uint16_t owned;
        std::vector<int32_t> answers;  // empty: refused before sending
        const char* text;
    };
    // Two cards for three friends are refused before anything is sent. With three cards the
    // answers 0, 5 and 0 make three sent and two successful.
    const Case cases[] = {{2, {}, "生日卡数量不足"}, {3, {0, 5, 0}, "共发送3份生日帖，其中2份发送成功"}};
    for (const Case& c : cases) {
        Open({{5, 100725, c.owned}});
        Use();
        EXPECT_EQ(Text("InvitationNumRest"), std::to_string(c.owned));
        EXPECT_TRUE(Shown("BirthDayCard"));
        EXPECT_FALSE(Shown("BirthDayCard2"));
        // A multiple-selection list flips the row it is clicked on.
        for (int32_t row = 0; row < 3; ++row) ui.ClickRow("InviteFriendList", row);
        EXPECT_EQ(Text("InvitationReceiver"), "3 位好友");
        // Selecting the last friend by hand also ticks the box for all friends.
        EXPECT_TRUE(bag_win::IsChecked("InviteAll"));
        Retype(ui, "InvitationTitle", "生日快乐");
        Retype(ui, "InvitationText", "来玩");
        if (c.answers.empty()) {
            Press("SendInvitation");
            EXPECT_EQ(BoxText(), c.text);
            EXPECT_TRUE(NothingMoreSent());
        } else {
            // One mail goes to each friend, in list order. The closing byte is 2 for card 100725,
            // while the test with card 100052 expects 1.
            for (const char* friendName : {"Amy", "Bo", "Cai"})
                peer.Expect(CGreetingCardWin::MSG_MAIL_SEND_REQ).Text(friendName).Text("生日快乐").Text("来玩").U8(2);
            Press("SendInvitation");
            EXPECT_TRUE(NothingMoreSent());
            // The window is locked until each card has its answer, so a second batch cannot mix
            // with the first.
            EXPECT_FALSE(Enabled("WinInvitation"));
            // One bag request is expected for the whole batch, not one for each answer.
            peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
            for (int32_t answer : c.answers) Deliver(WinAnswer(CGreetingCardWin::MSG_MAIL_SEND_ACK, answer));
            EXPECT_EQ(BoxText(), c.text);
            EXPECT_TRUE(NothingMoreSent());
            EXPECT_FALSE(Shown("WinInvitation"));
            ui.Mgr().CloseMessageBox();
            EXPECT_TRUE(Enabled("WinItemMain"));
            // Late answers belong to no batch.
            ui.Mgr().CloseMessageBox();
            Deliver(WinAnswer(CGreetingCardWin::MSG_MAIL_SEND_ACK, int32_t{0}));
            EXPECT_EQ(BoxText(), "<no box>");
        }
        ui.Mgr().CloseMessageBox();
        delete dialog;
        // Cleared so that the fixture's destructor does not delete the same dialog again after the
        // last case.
        dialog = nullptr;
    }
}

TEST_F(BagWindowTest, ABatchOfCardsAsksThePasswordOnceAndGoesWholeOrNotAtAll) {
    Open({{5, 100725, 3}});
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    // With a password set, the guard holds guarded requests back instead of sending them.
    guard->m_bPasswordSet = 1;
    // The first round cancels the password and the second types it, on the same bag, which also
    // shows that a cancelled batch leaves nothing behind.
    for (bool given : {false, true}) {
        Use();
        // One card given up on, then a batch of three.
        if (given) Tick("InviteAll");
        else ui.ClickRow("InviteFriendList", 0);
        Retype(ui, "InvitationTitle", "生日快乐");
        Press("SendInvitation");
        ASSERT_TRUE(guard->HasHeldRequest());
        // The guard holds one message, a mail of the batch, and the rest must wait along with it.
        EXPECT_EQ(guard->GetHeldRequest().GetID(), CGreetingCardWin::MSG_MAIL_SEND_REQ);
        dialog->Process();
        EXPECT_TRUE(NothingMoreSent()) << "no card leaves before the password";
        EXPECT_FALSE(Enabled("WinInvitation"));
        if (!given) {
            // Cancelled: no card of the batch goes, and the window takes clicks again.
            CancelPasswordBoxUntil([&] { return Enabled("WinInvitation"); });
            // The helper's fatal checks end only the helper, so the test has to stop itself here.
            if (HasFatalFailure()) return;
            EXPECT_EQ(static_cast<CGreetingCardWin*>(dialog->GetUseWindow(CItemDlg::UseWindow::Invitation))
                          ->GetCardsSent(),
                      0);
            EXPECT_TRUE(NothingMoreSent());
            Press("CloseInvitation");
            continue;
        }
        // Registered before Return is pressed, since that key sends the check. AndMore accepts
        // whatever follows the message id.
        peer.Expect(CSecurityPassword::MSG_CHECK_REQ).AndMore();
        ASSERT_TRUE(Retype(ui, "SecPassword", "1234"));
        ASSERT_TRUE(ui.PressKey("Return"));
        ASSERT_TRUE(peer.WaitDone());
        // Expected before the check answer is handed over, because that answer releases the batch.
        for (const char* friendName : {"Amy", "Bo", "Cai"})
            peer.Expect(CGreetingCardWin::MSG_MAIL_SEND_REQ).Text(friendName).Text("生日快乐").AndMore();
        plat::CMsg correct(CSecurityPassword::MSG_CHECK_ACK);
        correct << uint8_t{0};
        correct.Clear();
        guard->OnCheckAck(correct);
        // By the end of this Process all three cards are out. The second Process below must add
        // none, or friends would get a card twice.
        dialog->Process();
        EXPECT_TRUE(NothingMoreSent());
        dialog->Process();
        EXPECT_TRUE(NothingMoreSent()) << "each card goes once";
        // A box may still be open at this point. It is closed so that the report of the batch is
        // what BoxText reads at the end.
        if (ui.Mgr().GetMessageBox() != nullptr) AnswerBox("Dialog-Close");
        peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
        for (int k = 0; k < 3; ++k) Deliver(WinAnswer(CGreetingCardWin::MSG_MAIL_SEND_ACK, int32_t{0}));
        EXPECT_EQ(BoxText(), "共发送3份生日帖，其中3份发送成功");
    }
}

TEST_F(BagWindowTest, ACardTitleTheFilterChangesIsRefusedAndItsTextGoesMasked) {
    // Title and text are treated differently: a filtered word in the title stops the sending,
    // while in the text it is masked and the card still goes.
    CWordFilter::LoadWordList(std::string("坏蛋\r\n"));
    Open({{5, 100052, 3}});
    Use();
    EXPECT_TRUE(Shown("BirthDayCard2"));
    Tick("InviteAll");
    EXPECT_EQ(Text("InvitationReceiver"), "3 位好友");
    // The banned word is only part of the title, and that is enough to refuse it.
    Retype(ui, "InvitationTitle", "坏蛋婚礼");
    Press("SendInvitation");
    EXPECT_EQ(BoxText(), "邮件主题包含非法字符，请重新输入");
    EXPECT_TRUE(NothingMoreSent());
    ui.Mgr().CloseMessageBox();
    Retype(ui, "InvitationTitle", "婚礼");
    Retype(ui, "InvitationText", "坏蛋来吧");
    plat::CMsg first;
    // The peer accepts any text as the body and keeps a copy, because the exact masking is not
    // what is tested here.
    peer.Expect(CGreetingCardWin::MSG_MAIL_SEND_REQ).Text("Amy").Text("婚礼").AnyText().U8(1).Into(&first);
    peer.Expect(CGreetingCardWin::MSG_MAIL_SEND_REQ).Text("Bo").AndMore();
    peer.Expect(CGreetingCardWin::MSG_MAIL_SEND_REQ).Text("Cai").AndMore();
    Press("SendInvitation");
    EXPECT_TRUE(NothingMoreSent());
    std::string receiver, title, body;
    // Fields come out in the order they were written, so receiver and title must be read to get to
    // the body.
    first >> receiver >> title >> body;
    EXPECT_EQ(body.find("坏蛋"), std::string::npos);
    // The unbanned rest of the sentence survives, so the text is masked and not emptied.
    EXPECT_NE(body.find("来吧"), std::string::npos);
}

// --- titles ---------------------------------------------------------------------------------------

TEST_F(BagWindowTest, TheChosenTitleRowIsSentAsItsIndexOrAsNone) {
    struct Case {
        int32_t row;  // -1: none picked
        bool oneByte;
        uint32_t value;
    };
    // The width of the field changes with the choice: row 3 goes as one byte holding 3, while row
    // 0 and no choice at all both go as 255 in four bytes.
    const Case cases[] = {{0, false, 255}, {3, true, 3}, {-1, false, 255}};
    Open({{5, 100935}});
    for (const Case& c : cases) {
        Use();
        ASSERT_TRUE(Shown("WinChooseChenghao"));
        // Row 3 can be picked only if more than three titles are unlocked.
        ASSERT_GT(dialog->GetTitleUnlocked(), 3);
        if (c.row >= 0) PickRow("ChooseChenghaolist", c.row);
        if (c.oneByte) peer.Expect(CTitleChoiceWin::MSG_TITLE_CHOOSE_REQ).U32(100935).U8(c.value);
        else peer.Expect(CTitleChoiceWin::MSG_TITLE_CHOOSE_REQ).U32(100935).U32(c.value);
        Press("ChooseChenghao");
        EXPECT_TRUE(NothingMoreSent()) << c.row;
        EXPECT_FALSE(Shown("WinChooseChenghao"));
        EXPECT_TRUE(Enabled("WinItemMain"));
    }
    peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    // Result 0 followed by title 3. This one answer ends the waiting although three choices were
    // sent, so the next answer counts as a stray.
    Deliver(WinAnswer(CTitleChoiceWin::MSG_TITLE_CHOOSE_ACK, uint8_t{0}, uint8_t{3}));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(players.GetOwnPlayer()->wornTitle, 3);
    // An answer nobody waits for changes nothing.
    Deliver(WinAnswer(CTitleChoiceWin::MSG_TITLE_CHOOSE_ACK, uint8_t{0}, uint8_t{5}));
    EXPECT_EQ(players.GetOwnPlayer()->wornTitle, 3);
}

TEST_F(BagWindowTest, APressOnTheTitleWindowGivesTheWheelToItsList) {
    Open({{5, 100935}});
    Use();
    ASSERT_TRUE(Shown("WinChooseChenghao"));
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("ChooseChenghaolist"));
    auto* window = FindControl("WinChooseChenghao");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(list->GetScrollBar(), nullptr);
    // With fewer rows the scroll bar could not move, and the wheel check below would prove
    // nothing.
    ASSERT_GT(list->GetRowCount(), 10) << "more titles than the list shows";
    ASSERT_TRUE(ui.Wheel("ChooseChenghaolist", -1));
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 0) << "the wheel is the window's only after a press on it";
    // An empty spot of the window, below its buttons' row.
    const plat::D3DXVECTOR2 spot = window->ToScreen(plat::D3DXVECTOR2(270, 245));
    // The click lands on the window itself, not on a row, and from then on the window passes the
    // wheel to its list.
    ASSERT_TRUE(ui.ClickAt(static_cast<int>(spot.x), static_cast<int>(spot.y)));
    ASSERT_TRUE(ui.Wheel("ChooseChenghaolist", -1));
    // One notch downwards moves the list by one row.
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 1);
}

TEST_F(BagWindowTest, TheLevelBadgeCardOpensItsTitlesOnlyFromRankOne) {
    {
        // -1 puzzle points give rank 0, and the million points further down give a rank with
        // titles to choose from. The block ends with the first bag deleted, so the second one
        // starts with no use waiting.
        Open({{5, 100054}}, 1, -1);
        peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(100054);  // rank 0: a plain use
        Use();
        EXPECT_TRUE(NothingMoreSent());
        EXPECT_FALSE(Shown("WinChooseChenghao"));
        // Closed with its screen while the use waits for its answer: the next bag takes input.
        delete dialog;
        dialog = nullptr;
    }
    Open({{5, 100054}}, 1, 1000000);
    Use();
    ASSERT_TRUE(Shown("WinChooseChenghao"));
    CCtlListCtrl* rows = bag_win::List("ChooseChenghaolist");
    ASSERT_GT(rows->GetRowCount(), 1);
    EXPECT_TRUE(rows->GetRow(0)->enabled);
    // The row number is the title: row 1 is sent as 1 in a single byte, together with the id of
    // the card.
    peer.Expect(CTitleChoiceWin::MSG_TITLE_CHOOSE_REQ).U32(100054).U8(1);
    PickRow("ChooseChenghaolist", 1);
    Press("ChooseChenghao");
    EXPECT_TRUE(NothingMoreSent());
}

// --- wardrobe trade-in ------------------------------------------------------------------------------

TEST(BagTradeInTexts, TheVoucherFollowsThePermanentText) {
    struct Case {
        const char* expiry;
        const char* voucher;
    };
    // Only the complete text 永久 earns the gold voucher. Its first character alone, a date and an
    // empty text all give silver.
    for (const Case& c : {Case{"永久", "（金）"}, Case{"2027-01-01", "（银）"}, Case{"永", "（银）"}, Case{"", "（银）"}}) {
        CBagItem item;
        std::snprintf(item.name, sizeof item.name, "%s", "礼服");
        std::snprintf(item.expiry, sizeof item.expiry, "%s", c.expiry);
        EXPECT_EQ(CTradeInWin::Question(item), std::string("转化礼服将获得云梭抵用券") + c.voucher + "，确定要转化吗？") << c.expiry;
    }
    CBagItem item;
    std::snprintf(item.name, sizeof item.name, "%s", "礼服");
    std::snprintf(item.expiry, sizeof item.expiry, "%s", "永久");
    item.currency = 1;
    // A count of -1 leaves the number out of the tip, while 2 appends X2. Currency 1 puts (M币) in
    // front of the name, and 7 puts nothing there.
    item.count = -1;
    item.levelLimit = 5;
    EXPECT_EQ(CTradeInWin::RowTip(item), "(M币)礼服\r\n等级限制：5级\r\n到期时间：永久");
    item.count = 2;
    item.currency = 7;
    EXPECT_EQ(CTradeInWin::RowTip(item), "礼服X2\r\n等级限制：5级\r\n到期时间：永久");
}

TEST_F(BagWindowTest, TheTradeInListsNineRowsAndARefusalKeepsTheChosenRow) {
    Open({{5, 101035}});
    // The wardrobe was already asked for when the bag opened, and using this item asks for it
    // again.
    peer.Expect(CItemDlg::MSG_WARDROBE_LIST_REQ).U32(0);
    Use();
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(Shown("WinAvatarBag"));
    EXPECT_FALSE(Shown("WinItemMain"));
    std::vector<WinClothing> clothes;
    // Eleven clothes for nine cells, with ids that follow the rows: row 0 is 10001 and row 8 is
    // 10009. Row 1 is marked as in use.
    for (uint32_t i = 0; i < 11; ++i) clothes.push_back({10001 + i, 1, "永久", 0, static_cast<uint8_t>(i == 1)});
    // Row 2 becomes a G-coin item and row 3 an expired one, the two kinds that are refused without
    // asking the server.
    clothes[2].currency = 0;
    clothes[3].expired = 1;
    Deliver(WinWardrobe(clothes));
    for (int row = 0; row < CTradeInWin::kRows; ++row) EXPECT_TRUE(Enabled("AvatarCabinetButton" + std::to_string(row))) << row;
    EXPECT_TRUE(Shown("AvatarEquipFlag1"));
    EXPECT_TRUE(Shown("AvatarExpireFlag3"));
    EXPECT_FALSE(Enabled("AvatarChangeOk"));

    // G-coin and expired clothes are refused on the client.
    for (const auto& [row, text] : {std::pair{2, "对不起，G币道具无法转化"}, std::pair{3, "无法转化已过期的道具"}}) {
        Press("AvatarCabinetButton" + std::to_string(row));
        Press("AvatarChangeOk");
        EXPECT_EQ(BoxText(), text);
        ui.Mgr().CloseMessageBox();
    }
    EXPECT_TRUE(NothingMoreSent());
    Press("AvatarCabinetButton4");
    EXPECT_TRUE(bag_win::IsChecked("AvatarCabinetButton4"));
    Press("AvatarChangeOk");
    EXPECT_EQ(BoxText(), "转化衣服将获得云梭抵用券（金），确定要转化吗？");
    // Row 4 holds 10001 + 4 = 10005.
    peer.Expect(CTradeInWin::MSG_CLOTH_CONVERT_REQ).U32(10005);
    AnswerBox("Dialog-Yes");
    EXPECT_TRUE(NothingMoreSent());
    // A refusal says why and leaves window and choice as they were, so the player need not pick
    // the row again.
    Deliver(WinAnswer(CTradeInWin::MSG_CLOTH_CONVERT_ACK, int32_t{-5}));
    EXPECT_EQ(BoxText(), "物品正在使用，无法分解");
    EXPECT_TRUE(Shown("WinAvatarBag"));
    EXPECT_TRUE(bag_win::IsChecked("AvatarCabinetButton4"));
    EXPECT_EQ(static_cast<CTradeInWin*>(dialog->GetUseWindow(CItemDlg::UseWindow::Wardrobe))->GetSelected(), 4);

    // A refilled list drops the choice: nothing is converted from a stale row.
    Deliver(WinWardrobe({{20001, 1, "永久"}}));
    // Row 4 was chosen and the new list has one entry, so keeping the index would point past its
    // end.
    EXPECT_EQ(static_cast<CTradeInWin*>(dialog->GetUseWindow(CItemDlg::UseWindow::Wardrobe))->GetSelected(), -1);
    EXPECT_FALSE(Enabled("AvatarChangeOk"));
    ui.Mgr().CloseMessageBox();
    // The row past the list and the convert button without a choice take no click.
    EXPECT_FALSE(ui.CanClick("AvatarCabinetButton4"));
    EXPECT_FALSE(ui.CanClick("AvatarChangeOk"));
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_TRUE(NothingMoreSent());

    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    Deliver(WinAnswer(CTradeInWin::MSG_CLOTH_CONVERT_ACK, int32_t{0}));
    EXPECT_EQ(BoxText(), "转化成功，获得云梭抵用券，请去道具包查收");
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_FALSE(Shown("WinAvatarBag"));
    EXPECT_TRUE(Shown("WinItemMain"));
}

// --- radar ------------------------------------------------------------------------------------------

TEST(BagRadarTexts, EachResultHasItsText) {
    // The groups -1 and 99 name no place, so the text ends right after 在. Results 1 to 3 have
    // fixed messages that ignore the place, and the unknown result 4 gives an empty text.
    struct Case {
        int32_t result, group;
        const char* text;
    };
    for (const Case& c : {Case{0, -1, "超级雷达搜索到玩家Amy在\r\n"}, Case{0, 99, "超级雷达搜索到玩家Amy在\r\n"},
                          Case{1, 0, "超级雷达搜索到玩家Amy不在线"}, Case{2, 0, "超级雷达未搜索到玩家Amy"},
                          Case{3, 0, "请去商城购买超级雷达"}, Case{4, 0, ""}})
        EXPECT_EQ(CRadarWin::AnswerText("Amy", c.result, c.group, 0), c.text) << c.result;
}

TEST_F(BagWindowTest, TheRadarSearchesFromItsInUseCellAndClosesOnTheAnswer) {
    Open({});
    // Built by hand because the last byte must be 1 for an item in use, which WinBagList cannot
    // write. Slot 6 then appears in the second equipped cell instead of the cabinet.
    plat::CMsg inUse(CItemDlg::MSG_ITEM_BAG_NTF);
    inUse << uint32_t{0} << uint8_t{0} << uint32_t{1} << uint16_t{6} << uint32_t{100141} << uint16_t{1} << uint8_t{0}
          << std::string("永久") << uint8_t{0} << std::string("雷达") << uint16_t{1} << uint8_t{1};
    inUse.Clear();
    Deliver(inUse);
    ASSERT_TRUE(ui.RightClick("ItemEquippedButton2"));
    ASSERT_TRUE(Shown("WinRadarUse"));
    Press("UseRadar");
    EXPECT_EQ(BoxText(), "请输入搜索对象");
    ui.Mgr().CloseMessageBox();
    Retype(ui, "RadarObj", "Amy");
    peer.Expect(CRadarWin::MSG_SEARCH_PLAYER_REQ).Text("Amy");
    Press("UseRadar");
    EXPECT_TRUE(NothingMoreSent());
    // The window is locked while the search is out, so no second search can start before the first
    // is answered.
    EXPECT_FALSE(Enabled("WinRadarUse"));
    EXPECT_FALSE(ui.CanClick("CloseRadar"));  // the search is answered before the window goes
    // The answer makes the bag ask for the user info first and then for its items.
    peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    Deliver(WinAnswer(CRadarWin::MSG_SEARCH_PLAYER_ACK, std::string("Amy"), int32_t{0}, int32_t{-1}, int32_t{0}));
    EXPECT_EQ(BoxText(), "超级雷达搜索到玩家Amy在\r\n");
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_FALSE(Shown("WinRadarUse"));
    EXPECT_EQ(bag_win::EditText("RadarObj"), "");
}

// --- growth lottery --------------------------------------------------------------------------------

TEST(BagLotteryFile, PrizesByLevelAndGenderWithDamagedLinesSkipped) {
    // On a line with two ids the first is for men and the second for women, and a single id goes
    // to both. Level 1 therefore gives a man 5001 and 5003, and a woman 5002 and 5003.
    const std::string example = "Level 1\r\n5001 5002\r\n5003\r\n\r\nLevel 2\r\n6001 6002\r\n";
    using Awards = CGrowLotteryWin::Awards;
    struct Case {
        std::string text;
        bool male;
        Awards awards;
    };
    // Eleven prizes under one level, one more than the parser keeps.
    std::string eleven = "Level 3\n";
    for (int i = 0; i < 11; ++i) eleven += std::to_string(7000 + i) + "\n";
    Awards tenOnly{{3, {}}};
    // The first ten, 7000 to 7009, stay and the eleventh is dropped.
    for (uint32_t i = 0; i < 10; ++i) tenOnly[3].push_back(7000 + i);
    // Each damaged text also holds a good line after the bad one, so a parser that gave up at the
    // first error would fail. A heading without a number opens no level, and the 4004 below it is
    // lost with it.
    const Case cases[] = {
        {example, true, {{1, {5001, 5003}}, {2, {6001}}}},
        {example, false, {{1, {5002, 5003}}, {2, {6002}}}},
        {"4001\nLevel 1\n4002\n", true, {{1, {4002}}}},  // a prize before any level
        {"Level 1\n" + std::string(300, '1') + "\n4003\n", true, {{1, {4003}}}},  // an overlong line
        {"Level x\n4004\nLevel 2\nabc\n4005\n", true, {{2, {4005}}}},  // no numbers
        {eleven, true, tenOnly},
        {"", true, {}},
    };
    // The printed text is cut to 40 characters because one case holds a line of 300.
    for (const Case& c : cases) EXPECT_EQ(CGrowLotteryWin::Parse(c.text, c.male), c.awards) << c.text.substr(0, 40);
}

// --- lucky bag ----------------------------------------------------------------------------------------

TEST(BagLuckyBagNames, PrizesAreNamedByIdAndTheRedPacketsByTheBoxTicked) {
    struct Case {
        uint32_t id;
        int32_t ticked;
        const char* name;
    };
    // Only id 100966 depends on the ticked box: 0 means 5 packets, 1 means 10, and 2 and 3 both
    // mean 30. An unknown id gets a filler name instead of an empty one.
    for (const Case& c : {Case{12829, 0, "钻石手镯"}, Case{12834, 0, "尖刺项圈"}, Case{100966, 0, "5个胖红包"},
                          Case{100966, 1, "10个胖红包"}, Case{100966, 2, "30个胖红包"}, Case{100966, 3, "30个胖红包"},
                          Case{1000132, 1, "雪人"}, Case{99, 1, "不知道了"}})
        EXPECT_EQ(std::string(CLuckyBagWin::PrizeName(c.id, c.ticked)), c.name) << c.id << " " << c.ticked;
}

TEST_F(BagWindowTest, TheLuckyBagExchangeSendsTheTickedBoxThroughTheGuard) {
    Open({{5, 100970}});
    Use();
    ASSERT_TRUE(Shown("NewYear_Change"));
    // The exchange window takes the place of the equipped items, which return when it closes.
    EXPECT_FALSE(Shown("ItemEquipped2"));
    // Labels and boxes are numbered from 1 but prices and choices from 0, so PrizeExplain1 shows
    // kPrices[0] and ticking box 2 gives choice 1.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Text("PrizeExplain" + std::to_string(k)), "所需福币" + std::to_string(CLuckyBagWin::kPrices[k - 1]));
    EXPECT_TRUE(bag_win::IsChecked("ConfirmChangeCheck1"));
    // The ticked box again: untick, and nothing is chosen.
    Tick("ConfirmChangeCheck1");
    Press("ConfirmChange");
    EXPECT_EQ(BoxText(), "请选择一种福袋！");
    ui.Mgr().CloseMessageBox();
    Tick("ConfirmChangeCheck2");
    EXPECT_EQ(static_cast<CLuckyBagWin*>(dialog->GetUseWindow(CItemDlg::UseWindow::LuckyBag))->GetChoice(), 1);
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    Press("ConfirmChange");
    // Nothing has gone to the server yet: the exchange waits in the guard until the password has
    // been checked.
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), CLuckyBagWin::MSG_LUCKY_BAG_REQ);
    // The password typed; the server's check answer sends the held exchange.
    peer.Expect(CSecurityPassword::MSG_CHECK_REQ).AndMore();
    ASSERT_TRUE(Retype(ui, "SecPassword", "1234"));
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(peer.WaitDone());
    // The held request keeps choice 1 from the moment the button was pressed.
    peer.Expect(CLuckyBagWin::MSG_LUCKY_BAG_REQ).U8(1);
    plat::CMsg correct(CSecurityPassword::MSG_CHECK_ACK);
    correct << uint8_t{0};
    correct.Clear();
    guard->OnCheckAck(correct);
    EXPECT_TRUE(NothingMoreSent());
    if (ui.Mgr().GetMessageBox() != nullptr) AnswerBox("Dialog-Close");
    // Out: no second exchange, and the prize is named by the box ticked when it was asked.
    EXPECT_FALSE(ui.CanClick("ConfirmChange"));
    // The third box is ticked while the exchange is still out. The prize is nevertheless named for
    // choice 1, ten packets and not thirty.
    Tick("ConfirmChangeCheck3");
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    Deliver(WinAnswer(CLuckyBagWin::MSG_LUCKY_BAG_ACK, int32_t{0}, uint32_t{100966}));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(Text("FubiItemName"), "10个胖红包");
    AnswerBox("closefubi");  // the prize's notice covers the bag till it is closed
    EXPECT_TRUE(ui.CanClick("ConfirmChange"));
    // The same answer again answers nothing.
    Deliver(WinAnswer(CLuckyBagWin::MSG_LUCKY_BAG_ACK, int32_t{0}, uint32_t{100966}));
    // The first answer ended the exchange, so its repetition opens no box and asks for no bag.
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_TRUE(NothingMoreSent());
    // Held again and the password box cancelled: the exchange button comes back.
    Press("ConfirmChange");
    ASSERT_TRUE(guard->HasHeldRequest());
    // The button is locked as soon as the request is held, not only once it has been sent.
    EXPECT_FALSE(ui.CanClick("ConfirmChange"));
    CancelPasswordBoxUntil([&] { return ui.CanClick("ConfirmChange"); });
    if (HasFatalFailure()) return;
    EXPECT_FALSE(guard->HasHeldRequest());
    EXPECT_TRUE(NothingMoreSent());
    Press("ChangeClose");
    EXPECT_FALSE(Shown("NewYear_Change"));
    EXPECT_TRUE(Shown("ItemEquipped2"));
}

TEST_F(BagWindowTest, AnExchangeAnsweredAfterTheWindowClosedStillShowsItsPrize) {
    Open({{5, 100970}});
    Use();
    ASSERT_TRUE(Shown("NewYear_Change"));
    // The first box is ticked when the window opens, so pressing the button at once sends 0.
    peer.Expect(CLuckyBagWin::MSG_LUCKY_BAG_REQ).U8(0);
    Press("ConfirmChange");
    EXPECT_TRUE(NothingMoreSent());
    Press("ChangeClose");
    ASSERT_FALSE(Shown("NewYear_Change"));
    // The fortune coins are spent: the prize is shown and the bag asked for again all the same.
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    // The answer is matched to the exchange on its way and not to the open window, which is
    // already closed here.
    Deliver(WinAnswer(CLuckyBagWin::MSG_LUCKY_BAG_ACK, int32_t{0}, uint32_t{1000132}));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(Text("FubiItemName"), "雪人");
}

// --- wedding vow ----------------------------------------------------------------------------------

TEST_F(BagWindowTest, TheVowIsWrittenInTheGendersWindowAndSentMasked) {
    CWordFilter::LoadWordList(std::string("坏蛋\r\n"));
    // Each case names the window for one gender, the one that must stay hidden, and the controls
    // inside the first.
    struct Case {
        uint8_t gender;
        const char* window;
        const char* other;
        const char* edit;
        const char* ok;
        int32_t result;
        const char* text;
    };
    // Gender 1 gets the male window and a successful answer; gender 0 gets the other window and
    // the refusal 7.
    const Case cases[] = {{1, "WinOathMale", "WinOathFmale", "oathEdtMale", "OathOkMale", 0, "誓言书写成功"},
                          {0, "WinOathFmale", "WinOathMale", "oathEdtFmale", "OathOkFmale", 7, "使用道具卡失败"}};
    for (const Case& c : cases) {
        Open({{5, 101101}}, c.gender);
        Use();
        EXPECT_EQ(BoxText(), "建议双方都在婚礼仪式中使用，如未使用，在婚礼仪式结束后将无法再次使用。");
        // The advice box lies over the vow window and has to go before anything can be typed.
        ui.Mgr().CloseMessageBox();
        EXPECT_TRUE(Shown(c.window));
        EXPECT_FALSE(Shown(c.other));
        Retype(ui, c.edit, "我不是坏蛋");
        plat::CMsg sent;
        // The vow is kept as it was sent, so the masking can be checked without fixing which
        // characters replace the word.
        peer.Expect(CWeddingVowWin::MSG_WEDDING_VOW_REQ).AnyText().Into(&sent);
        Press(c.ok);
        EXPECT_TRUE(NothingMoreSent());
        std::string vow;
        sent >> vow;
        EXPECT_EQ(vow.find("坏蛋"), std::string::npos);
        // rfind with position 0 looks at the very start, so this checks that the harmless
        // beginning is unchanged.
        EXPECT_EQ(vow.rfind("我不是", 0), 0u);
        // A refused vow leaves the bag as it was, and no new list is asked for.
        if (c.result == 0) peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
        Deliver(WinAnswer(CWeddingVowWin::MSG_WEDDING_VOW_ACK, c.result));
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_TRUE(NothingMoreSent());
        // The window closes after a refusal as well as after success.
        EXPECT_FALSE(Shown(c.window));
        ui.Mgr().CloseMessageBox();
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(BagWindowTest, AVowAnsweredAfterItsWindowWasCancelledIsStillReported) {
    Open({{5, 101101}});
    Use();
    ui.Mgr().CloseMessageBox();
    Retype(ui, "oathEdtMale", "一生一世");
    peer.Expect(CWeddingVowWin::MSG_WEDDING_VOW_REQ).Text("一生一世");
    Press("OathOkMale");
    EXPECT_TRUE(NothingMoreSent());
    // Cancelling closes the window but does not take back the vow, which has already reached the
    // server.
    Press("OathCancelMale");
    ASSERT_FALSE(Shown("WinOathMale"));
    // The answer still counts after the cancel: the result is shown and the bag is asked for
    // again.
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    Deliver(WinAnswer(CWeddingVowWin::MSG_WEDDING_VOW_ACK, int32_t{0}));
    EXPECT_EQ(BoxText(), "誓言书写成功");
    EXPECT_TRUE(NothingMoreSent());
    ui.Mgr().CloseMessageBox();
    // No vow out: a stray answer says nothing.
    Deliver(WinAnswer(CWeddingVowWin::MSG_WEDDING_VOW_ACK, int32_t{1}));
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
}

}  // namespace
