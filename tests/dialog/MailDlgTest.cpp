/*
 * Drives the mail dialog through the controls of its layout. A test puts mails straight into the
 * store, lists the requests a scripted server should receive in order, opens the dialog and
 * presses its buttons. Server answers are built by hand and passed to the dialog, after which the
 * controls, the message box, the store and the own player are compared. The expectations come
 * before the action that sends the request, and WaitDone settles them. Requests that spend money
 * can also pass through the shared password guard, which is reset around each fixture test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "ItemExpiryMgr.h"
#include "GameFolder.h"
#include "MsgHelpers.h"
#include "DialogHand.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/WordFilter.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "store/SmallStores.h"
#include "system/NameList.h"
#include "system/RuntimeLog.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

// An id no mail request here uses; NothingMoreSent sends it as an end mark.
constexpr uint16_t kMailTestProbe = 2999;
constexpr uint32_t kMailTestNone = CMailHeader::NO_ATTACHMENT;

// Makes a store entry as the mailbox list would give it, without content. The title goes to text1,
// shown in column 3, and text2 is column 2. Since contentLoaded is not set, choosing such a mail
// makes the dialog ask for its content; tests that want to skip that request set the flag
// themselves.
CMailHeader MailHeader(int32_t id, const char* sender, const char* title, uint8_t read = 0,
                       uint32_t attachment = kMailTestNone) {
    CMailHeader mail;
    mail.mailId = id;
    std::snprintf(mail.sender, sizeof mail.sender, "%s", sender);
    std::snprintf(mail.text1, sizeof mail.text1, "%s", title);
    std::snprintf(mail.text2, sizeof mail.text2, "%s", "邮件");
    mail.read = read;
    mail.value = attachment;
    return mail;
}

// The fields of a read answer that tests vary. The kind decides which buttons the mail gets, and
// for an ordinary letter also its paper.
struct MailContent {
    std::string body = "你好";
    int32_t attachment = static_cast<int32_t>(kMailTestNone);
    std::string attachName;
    uint16_t level = 0;
    uint8_t kind = 0;
};

// The content follows only when the result is 0; a refusal ends after the result. The 7, "x" and 1
// fill fields that no test looks at but that must be there for the later ones to be read from the
// right place.
plat::CMsg ReadAck(uint32_t id, int32_t result, const MailContent& c = {}) {
    plat::CMsg msg(CMailDlg::MSG_MAIL_READ_ACK);
    msg << id << result;
    if (result == 0) msg << c.body << c.attachment << uint16_t{7} << std::string("x") << uint8_t{1} << c.attachName << c.level << c.kind;
    msg.Clear();
    return msg;
}

// For answers made only of 32-bit values. It ends with Clear because Deliver in this fixture
// passes the message on as it is, so hand-built messages have to call Clear as well.
plat::CMsg Answer(uint16_t id, std::vector<int32_t> values) {
    plat::CMsg msg(id);
    for (int32_t v : values) msg << v;
    msg.Clear();
    return msg;
}

class MailDlgTest : public ::testing::Test {
protected:
    // The 1000 coins are the balance the bag space test counts down from, and the two names are
    // the friend list in row order.
    MailDlgTest() {
        CSecurityPassword::GetInstance()->Reset();
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        own.gCoins = 1000;
        players.AddPlayer(own, true, true);
        names.m_names = {"阿甲", "阿乙"};
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The dialog goes first, while the stores and the connection still exist. The word list and
    // the password guard are shared by the whole program, so what one test loaded or held must not
    // reach the next.
    ~MailDlgTest() override {
        delete dialog;
        CWordFilter::LoadWordList(std::string());
        CSecurityPassword::GetInstance()->Reset();
    }

    // Built on the first frame, usable once its opening effects have run.
    CMailDlg* Open(const std::string& receiver = std::string()) {
        dialog = NewMailDlg(receiver);
        dialog->Process();
        // Gives up after 50 frames, so a dialog that fails to open shows up in the checks that
        // follow instead of as an endless loop.
        for (int i = 0; i < 50 && !dialog->IsOpened(); ++i) Frame();
        return dialog;
    }
    // May be called without a dialog; the screen then runs alone.
    void Frame() {
        if (dialog) dialog->Process();
        ui.Frame();
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    // Everything the dialog sent before is matched: the probe comes next.
    bool NothingMoreSent() {
        // The peer matches in order, so any request sent earlier and not expected would arrive
        // where the probe should be and fail the match. Waiting for a fixed time could not show
        // that as surely.
        peer.Expect(kMailTestProbe);
        SendToServer(plat::CMsg(kMailTestProbe), 1);
        return ui.PumpUntil([&] { return peer.Done(); }) && peer.WaitDone();
    }
    void Pick(const char* list, int32_t row) { ui.ClickRow(list, row); }
    // Answers the open question box and waits for it to fade (it holds the dialog until then).
    void AnswerBox(const char* button) {
        Press(button);
        // Goes through Frame and not only the screen, so the dialog can act on the answer while
        // the box fades.
        for (int i = 0; i < 50 && ui.Mgr().GetMessageBox() != nullptr; ++i) Frame();
    }
    static std::string EditText(const char* name) {
        auto* edit = dynamic_cast<CCtlEdit*>(FindControl(name));
        return edit ? edit->GetText() : "<none>";
    }
    // The assertion leaves only this helper: a failed entry is recorded, but the calling test runs
    // on.
    void Type(const char* name, const std::string& text) { ASSERT_TRUE(Retype(ui, name, text)); }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }
    static std::string Cell(const char* list, int32_t row, int32_t column) {
        auto* rows = dynamic_cast<CCtlListCtrl*>(FindControl(list));
        std::string text;
        if (!rows || !rows->GetItemText(row, column, text)) return "<none>";
        return text;
    }
    static int32_t Rows(const char* list) {
        auto* rows = dynamic_cast<CCtlListCtrl*>(FindControl(list));
        return rows ? rows->GetRowCount() : -1;
    }

    // The stores are never handed to the dialog, yet it shows what they hold, so tests fill them
    // here directly. Members are destroyed in reverse order, after the destructor body has already
    // deleted the dialog.
    CPlayerMgr players;
    CNameList names;
    CMailStore store;
    CItemExpiryMgr owned;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CMailDlg* dialog = nullptr;
};

TEST_F(MailDlgTest, TheListFollowsTheStoreAndOnlyTheLastPacketRebuildsIt) {
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    Open();
    EXPECT_TRUE(peer.WaitDone());
    // An empty mailbox: nothing to delete.
    EXPECT_EQ(Rows("MailShowList"), 0);
    EXPECT_FALSE(Enabled("DelMail"));
    EXPECT_FALSE(Enabled("DelAllMail"));

    // The answer itself carries only a count and a flag for more packets; the mails shown are
    // taken from the store.
    store.Put(MailHeader(11, "阿甲", "周末跳舞", 1));
    store.Put(MailHeader(12, "阿乙", "礼物"));
    // A packet with more to come changes nothing.
    Deliver(Answer(CMailDlg::MSG_MAIL_BOX_ACK, {2}) << uint8_t{1});
    EXPECT_EQ(Rows("MailShowList"), 0);
    plat::CMsg last(CMailDlg::MSG_MAIL_BOX_ACK);
    // The flag 0 marks the last packet. The one before had 1 and the same count, so the flag alone
    // makes the rows appear.
    last << uint32_t{2} << uint8_t{0};
    last.Clear();
    Deliver(last);
    ASSERT_EQ(Rows("MailShowList"), 2);
    EXPECT_EQ(Cell("MailShowList", 0, 0), "11");
    EXPECT_EQ(Cell("MailShowList", 0, 1), "阿甲");
    EXPECT_EQ(Cell("MailShowList", 0, 2), "邮件");
    EXPECT_EQ(Cell("MailShowList", 1, 3), "礼物");
    EXPECT_TRUE(dialog->RowIsRead(0));
    EXPECT_FALSE(dialog->RowIsRead(1));
    EXPECT_TRUE(Enabled("DelMail"));
    EXPECT_TRUE(Enabled("DelAllMail"));
}

TEST_F(MailDlgTest, AMailIsReadOnceThenShownFromTheStoreWithTheButtonsOfItsKind) {
    store.Put(MailHeader(21, "阿甲", "周末跳舞"));
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    // Only one read request is expected in this whole test, for the first choice of the mail.
    peer.Expect(CMailDlg::MSG_MAIL_READ_REQ).U32(21);
    Open();
    Pick("MailShowList", 0);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->GetSelectedMail(), 21);
    // A refusal, and an answer for a mail the store no longer has, show nothing.
    Deliver(ReadAck(21, 1));
    // Mail 99 was never in the store, so there is no entry the content could go to.
    Deliver(ReadAck(99, 0));
    EXPECT_EQ(Text("MailSenderLabel"), "");
    EXPECT_FALSE(dialog->RowIsRead(0));

    MailContent content;
    content.body = "周六晚上见";
    content.kind = 5;
    Deliver(ReadAck(21, 0, content));
    EXPECT_EQ(Text("MailSenderLabel"), "阿甲");
    EXPECT_EQ(Text("MailTitleLabel"), "周末跳舞");
    EXPECT_EQ(Text("MailTextLabel"), "周六晚上见");
    EXPECT_EQ(Text("AttachRcvName"), "");
    EXPECT_TRUE(Shown("ReplyMail"));
    EXPECT_TRUE(Shown("SaveAttachment"));
    EXPECT_FALSE(Enabled("SaveAttachment"));  // no attachment
    EXPECT_FALSE(Shown("Accept"));
    // Kind 5 is an ordinary letter, so it doubles as the paper number and exactly one background
    // is visible.
    for (int k = 0; k < CMailDlg::MAIL_PAPERS; ++k) EXPECT_EQ(Shown("MailBG" + std::to_string(k)), k == 5) << k;
    EXPECT_TRUE(dialog->RowIsRead(0));
    EXPECT_EQ(store.Find(21)->read, 1);

    // The second choice shows the kept content at once and asks for nothing.
    Deliver(ReadAck(21, 1));
    Pick("MailShowList", 0);
    EXPECT_EQ(Text("MailTextLabel"), "周六晚上见");
    // The first choice used up the read request, so this fails if choosing the mail again asked
    // for the content a second time. The refused answer above did not drop the kept text either.
    EXPECT_TRUE(NothingMoreSent());

    struct Case {
        uint8_t kind;
        bool answerShown, answerEnabled;
    };
    // Kinds 98 and 99 lie on both sides of the limit from which a mail is answered with Accept and
    // Refuse in place of a reply. Kinds 201 and 202 keep the two buttons visible but disabled,
    // while 200 can still be answered.
    for (const Case& c : {Case{200, true, true}, Case{201, true, false}, Case{202, true, false}, Case{99, true, true},
                          Case{150, true, true}, Case{98, false, false}}) {
        // The kind is changed in the store only; choosing the row again is what makes the dialog
        // read it.
        store.Find(21)->kind = c.kind;
        Pick("MailShowList", 0);
        EXPECT_EQ(Shown("Accept"), c.answerShown) << int(c.kind);
        EXPECT_EQ(Shown("Refuse"), c.answerShown) << int(c.kind);
        if (c.answerShown) {
            EXPECT_EQ(Enabled("Accept"), c.answerEnabled) << int(c.kind);
        }
        EXPECT_EQ(Shown("ReplyMail"), !c.answerShown) << int(c.kind);
    }
}

TEST_F(MailDlgTest, AnAttachmentShowsItsNameAndLevelAndSavingClearsIt) {
    store.Put(MailHeader(31, "系统", "奖励"));
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    peer.Expect(CMailDlg::MSG_MAIL_READ_REQ).U32(31);
    peer.Expect(CMailDlg::MSG_GIFT_SAVE_REQ).U32(31);
    // A saved item makes the dialog fetch the item bag again. The request follows the answer, so
    // it can't arrive before the save has been confirmed.
    peer.Expect(CMailDlg::MSG_ITEM_BAG_REQ);
    Open();
    Pick("MailShowList", 0);
    MailContent content;
    content.attachment = 101033;
    content.attachName = "幸运星";
    content.level = 12;
    Deliver(ReadAck(31, 0, content));
    EXPECT_EQ(Text("AttachRcvName"), "幸运星");
    EXPECT_EQ(Text("AttachRcvLevel"), "等级限制： 12");
    EXPECT_TRUE(Enabled("SaveAttachment"));
    Press("SaveAttachment");
    // The answer names the mail and then the result, with 0 for success.
    Deliver(Answer(CMailDlg::MSG_GIFT_SAVE_ACK, {31, 0}));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "礼物保存成功");
    // Clearing the attachment in the store, and not just on the screen, keeps it from being
    // offered again when the mail is next chosen.
    EXPECT_EQ(store.Find(31)->value, kMailTestNone);
    EXPECT_FALSE(Enabled("SaveAttachment"));
    EXPECT_EQ(Text("AttachRcvName"), "");

    struct Case {
        int32_t result;
        const char* text;
    };
    // The result chooses the text, and -1 and -3 share one. The attachment is already gone by now,
    // so only the box is checked.
    for (const Case& c : {Case{-1, "礼物保存失败"}, Case{-3, "礼物保存失败"}, Case{-5, "没有这封信"},
                          Case{-6, "没有附件"}, Case{-7, "伙伴名不合法"}, Case{-8, "伙伴重名"},
                          Case{-9, "伙伴数已满"},
                          Case{-11, "对不起，您的对应炼金石数量已达上限，保存失败！"},
                          Case{-12, "对不起，您要保存的物品数量已超过上限，请稍后保存！"}}) {
        Deliver(Answer(CMailDlg::MSG_GIFT_SAVE_ACK, {31, c.result}));
        EXPECT_EQ(BoxText(), c.text) << c.result;
    }
}

TEST(MailPetName, NamesAreCheckedInOrderOnTheFilteredText) {
    // The function gets the name as typed and as the word filter returned it. Two letters are too
    // short, four are fine and thirteen are too many. A masked word counts as a forbidden
    // character even though the typed name holds none.
    struct Case {
        const char* typed;
        const char* filtered;
        const char* problem;
    };
    const Case cases[] = {
        {"#abcd", "#abcd", "伙伴名含有非法字符 "},  // at the first position too
        {"ab", "ab", "伙伴名过短 "},
        {"abcdefghijklm", "abcdefghijklm", "伙伴名过长 "},
        {"", "", "伙伴名不能为空! "},
        {"坏蛋小狗", "****小狗", "伙伴名含有非法字符 "},  // a masked word
        {"小狗狗", "小狗狗", nullptr},
        {"abcd", "abcd", nullptr},
    };
    for (const Case& c : cases) {
        const char* problem = CMailDlg::PetNameProblem(c.typed, c.filtered);
        // Null means the name is accepted. Both sides turn it into an empty text, so that case
        // compares like the others.
        EXPECT_STREQ(problem ? problem : "", c.problem ? c.problem : "") << c.typed;
    }
}

TEST_F(MailDlgTest, APetIsNamedBeforeItIsSavedAndTheNameGoesUnfiltered) {
    store.Put(MailHeader(41, "系统", "宠物", 0, 1000005));
    // With the content marked as loaded, choosing the mail sends no read request, and the save is
    // the next thing the peer sees.
    store.Find(41)->contentLoaded = 1;
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    // For a pet the save request carries the chosen name after the mail id; an ordinary gift sends
    // the id alone.
    peer.Expect(CMailDlg::MSG_GIFT_SAVE_REQ).U32(41).Text("小白兔");
    // After a saved pet the own record is fetched, where an ordinary item asks for the bag.
    peer.Expect(CMailDlg::MSG_USER_INFO_REQ);
    Open();
    Pick("MailShowList", 0);
    Press("SaveAttachment");
    EXPECT_TRUE(Shown("namepet"));
    EXPECT_FALSE(Enabled("WinMailList"));
    Type("Petname", "ab");
    Press("nameok");
    EXPECT_EQ(ui.TakeBoxText(), "伙伴名过短 ");
    // A refused name keeps the window open for another try, and no request has gone out: the peer
    // expects a single save with the good name.
    EXPECT_TRUE(Shown("namepet"));
    Type("Petname", "小白兔");
    Press("nameok");
    EXPECT_FALSE(Shown("namepet"));
    ui.Mgr().CloseMessageBox();  // the wait box holds the screen until the answer
    EXPECT_TRUE(Enabled("WinMailList"));
    Deliver(Answer(CMailDlg::MSG_GIFT_SAVE_ACK, {41, 0}));
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(MailDlgTest, DeletingTheLastMailDisablesTheButtonFirstAndTheAnswerRemovesItsRow) {
    store.Put(MailHeader(51, "阿甲", "一"));
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    peer.Expect(CMailDlg::MSG_MAIL_READ_REQ).U32(51);
    peer.Expect(CMailDlg::MSG_MAIL_DELETE_REQ).U32(51);
    Open();
    Pick("MailShowList", 0);
    Press("DelMail");
    EXPECT_EQ(BoxText(), "确定要删除邮件？");
    AnswerBox("Dialog-OK");
    EXPECT_TRUE(peer.WaitDone());
    // The row is still in the list here, but its deletion is already under way and no other mail
    // is left to delete.
    EXPECT_FALSE(Enabled("DelMail"));
    Deliver(Answer(CMailDlg::MSG_MAIL_DELETE_ACK, {51, 1}));
    EXPECT_EQ(BoxText(), "邮件删除失败");
    // Result 1 keeps the row and the stored mail; only the answer with 0 removes both.
    EXPECT_EQ(Rows("MailShowList"), 1);
    Deliver(Answer(CMailDlg::MSG_MAIL_DELETE_ACK, {51, 0}));
    EXPECT_EQ(Rows("MailShowList"), 0);
    EXPECT_EQ(store.Find(51), nullptr);
    EXPECT_FALSE(Shown("ReplyMail"));
}

TEST_F(MailDlgTest, DeletingEverythingAsksAgainAndTheAnswerEmptiesTheStore) {
    store.Put(MailHeader(61, "阿甲", "一"));
    store.Put(MailHeader(62, "阿乙", "二"));
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    peer.Expect(CMailDlg::MSG_MAIL_DELETE_ALL_REQ).U8(0);
    // The second mailbox request belongs to the deletion. It is sent right behind the delete
    // request and does not wait for the answer, as WaitDone is passed before any answer is
    // delivered.
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    Open();
    Press("DelAllMail");
    EXPECT_EQ(BoxText(), "确定要删除全部邮件？");
    AnswerBox("Dialog-OK");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Enabled("DelAllMail"));
    Deliver(Answer(CMailDlg::MSG_MAIL_DELETE_ALL_ACK, {0}));
    EXPECT_EQ(Rows("MailShowList"), 0);
    EXPECT_EQ(store.GetCount(), 0);
}

TEST_F(MailDlgTest, APresetReceiverOpensTheSendWindowOnceWithoutPaper) {
    ui.OpenMainScreen();
    Open("阿乙");
    EXPECT_EQ(EditText("EditMailAddress"), "阿乙");
    EXPECT_TRUE(Shown("WinSendMail"));
    EXPECT_FALSE(Enabled("WinMailList"));
    // The own player has no letter paper in use here, so none of the backgrounds may be visible.
    for (int k = 0; k < CMailDlg::PAPERS; ++k) EXPECT_FALSE(Shown("NewMailBG" + std::to_string(k))) << k;
    // Escape closes it, and it stays closed on later frames.
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_FALSE(Shown("WinSendMail"));
    EXPECT_FALSE(dialog->IsClosed());
    // The receiver given at the start is used once. If it were applied on each frame, the window
    // would open again here with the name filled in.
    Frame();
    EXPECT_FALSE(Shown("WinSendMail"));
    EXPECT_EQ(EditText("EditMailAddress"), "");
}

TEST(MailLetterPaper, InUseItemsPickThePaper) {
    // The numbers are looked up rather than computed: 100885 gives 15 while the higher 100886
    // gives 14. Item 100728, just below the first paper, and the largest 32-bit value give the
    // plain paper 0.
    const std::pair<int32_t, uint8_t> cases[] = {{100729, 1}, {100773, 13}, {100886, 14}, {100885, 15},
                                                 {100974, 16}, {100728, 0},  {2147483647, 0}};
    for (const auto& [item, paper] : cases) EXPECT_EQ(CMailDlg::PaperOfItem(item), paper) << item;
}

TEST_F(MailDlgTest, SendingRefusesABannedTitleMasksTheBodyAndNamesThePaperKind) {
    CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
    // Both lines are needed for the paper: the item has to be in use in slot 13 and also be among
    // the owned ones. The test after this one leaves out the second and gets paper 0.
    players.GetOwnPlayer()->useSlots[13].itemId = 100885;
    owned.m_permanentIds.push_back(100885);
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    // Paper 15 goes out as kind 17, so the number sent is not the paper's own number. The body is
    // sent with the banned word masked.
    peer.Expect(CMailDlg::MSG_MAIL_SEND_REQ).Text("阿甲").Text("你好").Text("你是**").U32(17);
    peer.Expect(CMailDlg::MSG_USER_INFO_REQ);
    Open();
    Press("NewMail2");
    EXPECT_TRUE(Shown("WinSendMail"));
    EXPECT_EQ(dialog->GetLetterPaper(), 15);
    EXPECT_TRUE(Shown("NewMailBG15"));
    Press("SendMail");
    EXPECT_EQ(ui.TakeBoxText(), "收件人不能为空");
    // The friend list fills the address.
    Press("Friend");
    EXPECT_TRUE(Shown("FriendList"));
    // Row 0 is the first name the fixture put in the list. Choosing it fills the address and
    // closes the list.
    Pick("FriendList", 0);
    EXPECT_EQ(EditText("EditMailAddress"), "阿甲");
    EXPECT_FALSE(Shown("FriendList"));
    // A banned word is treated in two ways: in the title it stops the letter, in the body it is
    // only masked. The two refused attempts send nothing, or the single send request expected
    // above would not match.
    Type("EditMailTitle", "坏蛋");
    Press("SendMail");
    EXPECT_EQ(ui.TakeBoxText(), "邮件主题包含非法字符，请重新输入");
    Type("EditMailTitle", "你好");
    Type("EditMailText", "你是坏蛋");
    Press("SendMail");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("WinSendMail"));  // until the answer
    struct Case {
        int32_t result;
        const char* text;
    };
    // Each failure keeps the window open, so the player can correct the letter and send it again.
    for (const Case& c : {Case{1, "邮件发送失败,收件人昵称不正确"}, Case{2, "信件Title或内容过长"},
                          Case{4, "发送失败，对方信箱已满"}, Case{-1, "非族长不能使用此功能"}}) {
        Deliver(Answer(CMailDlg::MSG_MAIL_SEND_ACK, {c.result}));
        EXPECT_EQ(BoxText(), c.text) << c.result;
        EXPECT_TRUE(Shown("WinSendMail"));
    }
    // The answer for family mail goes the same way as the ordinary one; here it brings the success
    // that closes the window.
    Deliver(Answer(CMailDlg::MSG_FAMILY_MAIL_ACK, {0}));
    EXPECT_EQ(BoxText(), "邮件已发送");
    ui.Mgr().CloseMessageBox();
    EXPECT_FALSE(Shown("WinSendMail"));
    EXPECT_TRUE(Enabled("WinMailList"));
}

TEST_F(MailDlgTest, WithoutOwnedItemsThePaperIsPlain) {
    players.GetOwnPlayer()->useSlots[13].itemId = 100885;
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    // An empty title and body are sent as they are; of the three texts only the receiver is
    // required. The plain paper goes out as 0.
    peer.Expect(CMailDlg::MSG_MAIL_SEND_REQ).Text("阿乙").Text("").Text("").U32(0);
    peer.Expect(CMailDlg::MSG_USER_INFO_REQ);
    Open("阿乙");
    Frame();
    EXPECT_EQ(dialog->GetLetterPaper(), 0);
    Press("SendMail");
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(MailDlgTest, ABillIsPaidAtOnceAndTheAnswerMarksItPaid) {
    store.Put(MailHeader(71, "商城", "帐单"));
    store.Find(71)->contentLoaded = 1;
    store.Find(71)->kind = 200;
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    // The byte after the mail id is 1 for paying and 0 for refusing the bill.
    peer.Expect(CMailDlg::MSG_BILL_PAY_REQ).U32(71).U8(1);
    peer.Expect(CMailDlg::MSG_USER_INFO_REQ);
    Open();
    Pick("MailShowList", 0);
    // Paying asks no question first, unlike refusing, so the request leaves on this press.
    Press("Accept");
    EXPECT_EQ(dialog->GetBillAction(), CMailDlg::BILL_PAYING);
    // Paid once: neither answer can be given again while the payment is out.
    EXPECT_FALSE(ui.CanClick("Accept"));
    EXPECT_FALSE(ui.CanClick("Refuse"));
    // Result 0 and a gain of 30. The gain adds the second line of the box; with 0, as in a later
    // test, that line is left out.
    Deliver(Answer(CMailDlg::MSG_BILL_PAY_ACK, {0, 30}));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "帐单支付成功\n(本次购买使您获得30知名度)");
    // Kind 202 marks the bill as paid. Since it is kept in the store, the buttons stay disabled
    // when the mail is chosen again.
    EXPECT_EQ(store.Find(71)->kind, 202);
    EXPECT_FALSE(Enabled("Accept"));
    EXPECT_FALSE(Enabled("Refuse"));
    EXPECT_EQ(dialog->GetBillAction(), CMailDlg::BILL_NONE);
}

// Held by the password box, a payment gives the bill's buttons back when the box is cancelled;
// an answer then pays nothing shown, and a later Accept asks for the password again.
TEST_F(MailDlgTest, ABillHeldByThePasswordBoxComesBackOnCancel) {
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->Reset();
    store.Put(MailHeader(71, "商城", "帐单"));
    store.Find(71)->contentLoaded = 1;
    store.Find(71)->kind = 200;
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    Open();
    Pick("MailShowList", 0);
    // From here on a payment is held by the guard. The peer expects only the mailbox request, so
    // WaitDone at the end also shows that no payment went out.
    guard->m_bPasswordSet = 1;
    Press("Accept");
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_FALSE(ui.CanClick("Accept"));
    // The password window needs some frames before its button can be pressed.
    ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
    ASSERT_TRUE(ui.Click("Cancel"));
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        dialog->Process();
        return ui.CanClick("Accept");
    }));
    // No payment is out any more, so this success belongs to nothing: there is no box, and the
    // bill keeps kind 200.
    Deliver(Answer(CMailDlg::MSG_BILL_PAY_ACK, {0, 0}));
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(store.Find(71)->kind, 200);
    Press("Accept");
    EXPECT_TRUE(guard->HasHeldRequest());
    EXPECT_TRUE(peer.WaitDone());
    guard->Reset();
}

// The answer marks the bill it answers even when the player has opened another bill meanwhile
// (the password window may stand between the press and the answer); that mail keeps its buttons.
TEST_F(MailDlgTest, TheBillsAnswerMarksTheBillItAnswersNotTheMailOpenedSince) {
    // Two open bills with their content loaded, so switching between them sends no request that
    // would disturb the expected order.
    for (int32_t id : {71, 73}) {
        store.Put(MailHeader(id, "商城", "帐单"));
        store.Find(id)->contentLoaded = 1;
        store.Find(id)->kind = 200;
    }
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    peer.Expect(CMailDlg::MSG_BILL_PAY_REQ).U32(71).U8(1);
    peer.Expect(CMailDlg::MSG_USER_INFO_REQ);
    Open();
    // Each row keeps its mail id as item data. Looking the row up by id spares the test from
    // relying on the order of the list; -1 means the mail is not shown.
    const auto rowOf = [&](int32_t id) {
        auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("MailShowList"));
        for (int32_t row = 0; list && row < list->GetRowCount(); ++row)
            if (reinterpret_cast<intptr_t>(list->GetItemData(row)) == id) return row;
        return -1;
    };
    ASSERT_GE(rowOf(71), 0);
    ASSERT_GE(rowOf(73), 0);
    Pick("MailShowList", rowOf(71));
    Press("Accept");
    Pick("MailShowList", rowOf(73));
    ASSERT_EQ(dialog->GetSelectedMail(), 73);
    // Another bill cannot be paid while the first is out.
    EXPECT_FALSE(Enabled("Accept"));
    EXPECT_FALSE(Enabled("Refuse"));
    // The answer carries no mail id, so the dialog has to remember which bill it is paying. Taking
    // the selected mail instead would mark 73 as paid.
    Deliver(Answer(CMailDlg::MSG_BILL_PAY_ACK, {0, 0}));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "帐单支付成功");
    ui.Mgr().CloseMessageBox();
    EXPECT_EQ(store.Find(71)->kind, 202);
    EXPECT_EQ(store.Find(73)->kind, 200);
    // With the first payment settled, the open bill can be answered again without being chosen
    // anew.
    EXPECT_TRUE(Enabled("Accept"));
    EXPECT_TRUE(Enabled("Refuse"));
}

TEST_F(MailDlgTest, RefusingABillAsksFirstAndCancelLeavesItUnpaid) {
    store.Put(MailHeader(72, "商城", "帐单"));
    store.Find(72)->contentLoaded = 1;
    store.Find(72)->kind = 200;
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    peer.Expect(CMailDlg::MSG_BILL_PAY_REQ).U32(72).U8(0);
    peer.Expect(CMailDlg::MSG_USER_INFO_REQ);
    Open();
    Pick("MailShowList", 0);
    Press("Refuse");
    EXPECT_EQ(BoxText(), "确定拒绝支付帐单吗？");
    AnswerBox("Dialog-Cancel");
    // Cancel has to clear the pending action too and not just close the box, and no request may be
    // sent: the peer expects a single refusal, the one confirmed below.
    EXPECT_EQ(dialog->GetBillAction(), CMailDlg::BILL_NONE);
    EXPECT_EQ(store.Find(72)->kind, 200);
    Press("Refuse");
    AnswerBox("Dialog-OK");
    // The list is locked while the refusal is on its way, and the answer opens it again even when
    // it reports a failure.
    EXPECT_FALSE(Enabled("WinMailList"));
    Deliver(Answer(CMailDlg::MSG_BILL_PAY_ACK, {3}));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "对方邮箱已满，拒付失败");
    ui.Mgr().CloseMessageBox();
    EXPECT_TRUE(Enabled("WinMailList"));
    // The refusal failed, so the bill stays open under kind 200.
    EXPECT_EQ(store.Find(72)->kind, 200);
}

TEST_F(MailDlgTest, RelationshipMailsAnswerWithTheRequesterNameFromTheTitle) {
    CPlayerInfo* own = players.GetOwnPlayer();
    // These two values of the own player appear again in the replies below: the 2 in the answer to
    // the break-up, the 5 in both couple replies.
    own->coupleLevel = 2;
    own->profileByteB = 5;
    // The requester is known only from the title, as the sender is the system. The second title
    // contains 的 twice, and the name must still come out as 阿乙 alone.
    store.Put(MailHeader(81, "系统", "阿甲的解除情侣请求"));
    store.Put(MailHeader(82, "系统", "阿乙的情侣的宣言"));
    store.Put(MailHeader(83, "系统", "换戒指"));
    // Three kinds with three ways to answer: 99 is the break-up, 105 the declaration and 141 the
    // change of rings.
    for (auto [id, kind] : {std::pair{81, 99}, std::pair{82, 105}, std::pair{83, 141}}) {
        store.Find(id)->contentLoaded = 1;
        store.Find(id)->kind = static_cast<uint8_t>(kind);
    }
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    // The break-up reply carries neither the mail id nor its kind. The reply below has both, 82
    // and 105, after the name, so the two layouts can't be exchanged although they share one
    // message id.
    peer.Expect(CMailDlg::MSG_COUPLE_REPLY_REQ).U8(0).Text("阿甲").U8(2).U8(5).U32(0);
    peer.Expect(CMailDlg::MSG_COUPLE_REPLY_REQ).U8(1).U8(1).Text("阿乙").U32(82).U8(105).U8(5).U32(0);
    peer.Expect(CMailDlg::MSG_RING_CHANGE_REPLY_REQ).U8(1).U32(121).U32(83);
    Open();
    Pick("MailShowList", 0);
    Press("Accept");  // a break-up notice is only refused
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    Press("Refuse");
    EXPECT_EQ(BoxText(), "确定要拒绝阿甲的请求吗？");
    AnswerBox("Dialog-OK");
    // The list waits for the outcome the server sends both sides.
    EXPECT_FALSE(Enabled("WinMailList"));
    Deliver(Answer(CMailDlg::MSG_COUPLE_RESULT_NTF, {0}));
    // The outcome frees the list whether it is 0 or 1, and the next row can only be chosen once
    // that has happened.
    EXPECT_TRUE(Enabled("WinMailList"));
    Pick("MailShowList", 1);
    Press("Accept");
    EXPECT_EQ(BoxText(), "确定要接受阿乙的请求吗？");
    AnswerBox("Dialog-OK");
    EXPECT_FALSE(Enabled("WinMailList"));
    Deliver(Answer(CMailDlg::MSG_COUPLE_RESULT_NTF, {1}));
    Pick("MailShowList", 2);
    Press("Refuse");
    // This question names nobody: the title of the ring mail has no requester in it.
    EXPECT_EQ(BoxText(), "拒绝更换戒指吗？");
    AnswerBox("Dialog-OK");
    EXPECT_FALSE(Enabled("WinMailList"));
    Deliver(Answer(CMailDlg::MSG_RING_CHANGE_RESULT_NTF, {0}));
    EXPECT_TRUE(Enabled("WinMailList"));
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(MailDlgTest, BoughtSpaceRaisesTheCapacityOfItsKindAndCostsCoins) {
    Open();
    plat::CMsg bag(CMailDlg::MSG_BAG_SPACE_BUY_ACK);
    // The fields are the kind of space, the result, the price and the new capacity. Kind 400 is
    // for items and 401 for clothes. The 60 is the new total and not an amount to add.
    bag << uint32_t{400} << int32_t{0} << uint32_t{200} << uint32_t{60};
    bag.Clear();
    Deliver(bag);
    EXPECT_EQ(BoxText(), "花费 200 G币\r\n道具空间增加到60格");
    EXPECT_EQ(players.GetOwnPlayer()->itemCapacity, 60);
    plat::CMsg clothes(CMailDlg::MSG_BAG_SPACE_BUY_ACK);
    clothes << uint32_t{401} << int32_t{0} << uint32_t{300} << uint32_t{80};
    clothes.Clear();
    Deliver(clothes);
    EXPECT_EQ(BoxText(), "花费 300 G币\r\n衣柜容量已扩充至80格");
    EXPECT_EQ(players.GetOwnPlayer()->clothesCapacity, 80);
    // Both purchases are taken from the 1000 coins at the start: 1000 - 200 - 300 = 500.
    EXPECT_EQ(players.GetOwnPlayer()->gCoins, 500);
    // A refusal ends after the result, with no price or capacity behind it, and must leave the
    // balance at 500.
    Deliver(Answer(CMailDlg::MSG_BAG_SPACE_BUY_ACK, {400, 1}));
    EXPECT_EQ(BoxText(), "G币不足或空间已达到最大数量，购买空间失败");
    EXPECT_EQ(players.GetOwnPlayer()->gCoins, 500);
    // A cost beyond the balance (here beyond 31 bits) empties it instead of wrapping it.
    plat::CMsg dear(CMailDlg::MSG_BAG_SPACE_BUY_ACK);
    dear << uint32_t{400} << int32_t{0} << uint32_t{0x80000000u} << uint32_t{70};
    dear.Clear();
    Deliver(dear);
    EXPECT_EQ(players.GetOwnPlayer()->gCoins, 0);
}

TEST_F(MailDlgTest, DamagedAnswersChangeNothingAndAreNotedOnce) {
    store.Put(MailHeader(31, "阿甲", "旧信"));
    peer.Expect(CMailDlg::MSG_MAIL_BOX_REQ);
    peer.Expect(CMailDlg::MSG_MAIL_READ_REQ).U32(31);
    Open();
    Pick("MailShowList", 0);
    ASSERT_TRUE(peer.WaitDone());
    // The log starts only after the mail has been opened, so the count covers nothing but the two
    // damaged answers.
    GameFolder folder;
    CRuntimeLog log;
    const int before = log.MainWriter() ? log.MainWriter()->m_nEventCount : -100;
    // A read answer cut after its body: the mail stays unopened and unread.
    plat::CMsg cut(CMailDlg::MSG_MAIL_READ_ACK);
    // The body is complete, but the attachment and everything after it are missing. Text that
    // could be read must not be shown or stored on its own.
    cut << uint32_t{31} << int32_t{0} << std::string("正文");
    cut.Clear();
    Deliver(cut);
    EXPECT_EQ(store.Find(31)->contentLoaded, 0);
    EXPECT_EQ(Text("MailTextLabel"), "");
    EXPECT_FALSE(dialog->RowIsRead(0));
    // A bought space beyond what a capacity can hold: no capacity, no cost, no box.
    plat::CMsg huge(CMailDlg::MSG_BAG_SPACE_BUY_ACK);
    huge << uint32_t{400} << int32_t{0} << uint32_t{200} << uint32_t{70000};
    huge.Clear();
    Deliver(huge);
    // Still the starting values, 0 and 1000: the capacity is checked before the price is taken, so
    // no coins are lost on an answer that can't be used.
    EXPECT_EQ(players.GetOwnPlayer()->itemCapacity, 0);
    EXPECT_EQ(players.GetOwnPlayer()->gCoins, 1000);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    ASSERT_NE(log.MainWriter(), nullptr);
    // One entry for each damaged answer.
    EXPECT_EQ(log.MainWriter()->m_nEventCount - before, 2);
    // Neither answer made the dialog ask the server again.
    EXPECT_TRUE(NothingMoreSent());
}

}  // namespace
