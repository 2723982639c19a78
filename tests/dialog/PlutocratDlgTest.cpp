// The rich list on its layout: the current list's rows, medals and scrolling, the previous list,
// the close reasons the server is told, and the player card's tabs, VIP lines, bangles and
// stickers; the card's meter rules on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DemoRichList.h"
#include "DialogControls.h"
#include "RichListLayout.h"
#include "VipLayout.h"
#include "ScriptedPeer.h"
#include "DialogHand.h"
#include "UiSession.h"
#include "chat/WordFilter.h"
#include "dialog/global/SecurityPassword.h"
#include "data/WornItems.h"
#include "dialog/rich/PlutocratDlg.h"

namespace {

using dialog_controls::Enabled;
using dialog_controls::Press;
using dialog_controls::Shown;
using dialog_controls::Text;

// False also means that the control is missing or is no three-state button, so a false result
// alone doesn't prove that the box exists.
bool Checked(const std::string& name) {
    auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return box && box->IsChecked();
}


// Opens the rich list against a scripted peer and feeds it hand-built answers through Deliver,
// which bypasses the connection; the dialog's requests do travel to the peer and are checked
// there. List and Card build whole answers that tests use as they are or cut short. The dialog
// belongs to the fixture, and a test that closes it early must do so through CloseDialog.
class PlutocratDlgTest : public ::testing::Test {
protected:
    // The order counts: the VIP texts are on disk and the main screen stands before the dialog is
    // created, and the list request is expected before the dialog can send it. EXPECT is used
    // because ASSERT returns from its function, which a constructor doesn't allow.
    PlutocratDlgTest() {
        std::filesystem::create_directories("Datas");
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement.
        std::ofstream("Datas/VipTex.txt") << VipTextFile();
        EXPECT_TRUE(ui.Connect(peer));
        ui.Mgr().CreateMainScreen("Test\\MainProbe.xml");
        peer.Expect(CPlutocratDlg::MSG_LIST_REQ);
        dialog = new CPlutocratDlg();
        dialog_controls::RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
    }
    // The box goes first and the dialog second, while the session and the peer still live. A
    // dialog already closed by the test is null here, and deleting null does nothing.
    ~PlutocratDlgTest() override {
        ui.Mgr().CloseMessageBox();
        CloseDialog();
    }
    void CloseDialog() {
        delete dialog;
        dialog = nullptr;
    }
    // Clear makes the written message ready for reading and keeps its payload. The message is
    // taken by value, so a caller can deliver a copy and use its own again.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // The current list of `count` entries "player0"...; the top player is a man.
    static plat::CMsg List(uint32_t count, uint32_t ownRank = 3) {
        plat::CMsg msg(CPlutocratDlg::MSG_LIST_ACK);
        // The header is the result, the entry count, the own points (777) and the own rank.
        msg << uint32_t{0} << count << uint32_t{777} << ownRank;
        // An empty list ends after the header: it has no top player to describe.
        if (count == 0) return msg;
        msg << uint32_t{0} << std::string("player0") << uint8_t{1} << uint8_t{2} << uint8_t{1} << uint32_t{0};
        for (int slot = 0; slot < 4; ++slot) msg << uint32_t{0};
        msg << uint32_t{0};
        // Each entry is rank, name and points, with ranks from 1 and points falling by one: entry
        // 11 is rank 12, "player11", with 989 points.
        for (uint32_t i = 0; i < count; ++i) msg << i + 1 << "player" + std::to_string(i) << 1000 - i;
        return msg;
    }
    // A card: the given VIP level, or none; 10 wins, 30 losses, 0 QK games, perfect/cool/bad/miss 50/25/15/10.
    static plat::CMsg Card(const std::string& name, int vipLevel) {
        plat::CMsg msg(CPlutocratDlg::MSG_SEARCH_ACK);
        msg << uint32_t{0} << name << uint8_t{0} << uint32_t{0} << uint16_t{1} << uint32_t{0} << uint32_t{0} << uint8_t{0}
            << uint32_t{10} << uint32_t{30} << uint32_t{0} << uint32_t{0} << uint32_t{50} << uint32_t{25} << uint32_t{15}
            << uint32_t{10} << uint8_t{2} << uint8_t{1} << uint32_t{0};
        for (int slot = 0; slot < 4; ++slot) msg << uint32_t{0};
        // The leading zero is the number of worn items, so no item ids follow it.
        msg << uint32_t{0} << int16_t{100} << uint32_t{10} << uint8_t{1};
        // A nonzero result means no VIP, and then no level follows; otherwise 0 is followed by the
        // level.
        if (vipLevel < 0) msg << uint32_t{1};
        else msg << uint32_t{0} << static_cast<uint32_t>(vipLevel);
        return msg;
    }
    // Reading the text also takes the box away unanswered, so the same button can be pressed
    // again.
    std::string Box() {
        return ui.TakeBoxText();
    }
    void Ok() {
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
        Press("Dialog-OK");
        // The answered box plays its closing out.
        for (int i = 0; i < 50 && ui.Mgr().GetMessageBox() != nullptr; ++i) ui.Frame();
    }
    // The bar's listeners hear of a new position on the next frame.
    void Scroll(const std::string& name, int32_t position) {
        ASSERT_TRUE(ScrollBarTo(ui, name, position));
    }
    void Type(const std::string& text) {
        ASSERT_TRUE(Retype(ui, "PlayLabelSetText", text));
    }

    // The declaration order is needed: `trust` is built from `peer`, and members are destroyed in
    // reverse, so the session goes before both.
    ScriptedPeer peer;
    TrustedCa trust{peer};
    // A screen under the dialogs, as the running client always has: Escape reaches the dialogs through it.
    UiSession ui{{{"Test\\MainProbe.xml", ScreenXml(WindowElement("MainProbe", 0, 0, 100, 100))}}};
    CPlutocratDlg* dialog = nullptr;
};

TEST_F(PlutocratDlgTest, TwelveEntriesScrollWithMedalsOnlyOnTheTopThree) {
    EXPECT_TRUE(Shown("Plutocrat"));
    EXPECT_FALSE(Shown("OldPlutocrat"));
    EXPECT_FALSE(Shown("PlayPlutocrat"));
    Deliver(List(12, RichListAnswer::kNotRanked));
    EXPECT_EQ(dialog->GetCount(), 12);
    EXPECT_EQ(Text("PlutocratShowName"), "player0");
    EXPECT_EQ(Text("PlutocratNowNum"), "未上榜");
    EXPECT_EQ(Text("PlutocratNowMPoint"), "777");
    EXPECT_EQ(Text("PlutocratNum0"), "1");
    EXPECT_EQ(Text("PlutocratName6"), "player6");
    EXPECT_TRUE(Shown("Plutocrat2DEFT"));
    EXPECT_TRUE(Enabled("PlutocratAddFriends"));

    // Seven rows show at once, so twelve entries can scroll by 12 - 7 = 5, which puts the last
    // entry in the bottom row.
    Scroll("PlutocratScrollBar", 5);
    EXPECT_EQ(Text("PlutocratName0"), "player5");
    EXPECT_EQ(Text("PlutocratName6"), "player11");
    EXPECT_EQ(Text("PlutocratMPoint6"), "989");
    EXPECT_TRUE(Enabled("PlutocratBtnName6"));
    // Medals follow the entry, not the row: row 2 now holds player7, ranked eighth.
    EXPECT_FALSE(Shown("Plutocrat2DEFT"));
}

TEST_F(PlutocratDlgTest, ShortAndEmptyListsDisableTheRowsTheyLeaveEmpty) {
    Deliver(List(2));
    EXPECT_EQ(Text("PlutocratName1"), "player1");
    for (int row = 2; row < CPlutocratDlg::kRows; ++row) {
        EXPECT_EQ(Text("PlutocratName" + std::to_string(row)), "");
        EXPECT_FALSE(Enabled("PlutocratBtnName" + std::to_string(row))) << row;
    }
    EXPECT_EQ(Text("PlutocratNowNum"), "3");

    Deliver(List(0));
    EXPECT_EQ(Text("PlutocratName0"), "");
    EXPECT_FALSE(Enabled("PlutocratBtnName0"));
    EXPECT_FALSE(Enabled("PlutocratAddFriends"));
    EXPECT_FALSE(Enabled("PlutocratScrollBar"));
    // The message still carried rank 3 and 777 points, but an empty list blanks the own figures
    // too.
    EXPECT_EQ(Text("PlutocratNowNum"), "");
    EXPECT_EQ(Text("PlutocratNowMPoint"), "");
}

TEST_F(PlutocratDlgTest, DamagedListsChangeNothing) {
    Deliver(List(2));
    plat::CMsg longer(CPlutocratDlg::MSG_LIST_ACK);
    // Announces 50 entries and carries none of them.
    longer << uint32_t{0} << uint32_t{50} << uint32_t{1} << uint32_t{1} << uint32_t{0} << std::string("x") << uint8_t{1};
    Deliver(std::move(longer));
    plat::CMsg cut = List(12);
    cut.Clear();
    // Three bytes less leave one byte of the last entry's four-byte points. Eleven entries are
    // whole and only the twelfth fails, which is the case where rows taken over one by one would
    // already have changed the list.
    std::string payload(reinterpret_cast<const char*>(cut.GetPayload()), cut.GetPayloadSize() - 3);
    plat::CMsg shortened(CPlutocratDlg::MSG_LIST_ACK);
    shortened.WriteData(payload.data(), payload.size());
    Deliver(std::move(shortened));
    EXPECT_EQ(dialog->GetCount(), 2);
    EXPECT_EQ(Text("PlutocratShowName"), "player0");
    // Had the eleven whole entries been taken over, this would read "player2".
    EXPECT_EQ(Text("PlutocratName2"), "");
}

TEST_F(PlutocratDlgTest, ANameAsksForItsCardAndThePreviousListHasItsOwnPage) {
    Deliver(List(3));
    peer.Expect(CPlutocratDlg::MSG_SEARCH_REQ).Text("player1");
    Press("PlutocratBtnName1");
    peer.Expect(CPlutocratDlg::MSG_LIST2_REQ);
    Press("PlutocratOld");
    ASSERT_TRUE(peer.WaitDone());

    plat::CMsg old(CPlutocratDlg::MSG_LIST2_ACK);
    // The previous list has no own figures and no top player: after the result and the count come
    // rank, name and points.
    old << uint32_t{0} << uint32_t{1} << uint32_t{4} << std::string("oldtimer") << uint32_t{55};
    Deliver(std::move(old));
    EXPECT_FALSE(Shown("Plutocrat"));
    EXPECT_TRUE(Shown("OldPlutocrat"));
    // The number is the rank the server sent, not the row's position, which would give 1.
    EXPECT_EQ(Text("OldPlutocratNum0"), "4");
    EXPECT_EQ(Text("OldPlutocratName0"), "oldtimer");
    EXPECT_EQ(Text("OldPlutocratName1"), "");
    Press("OLDPlutocratBtnClose");
    EXPECT_TRUE(Shown("Plutocrat"));
    EXPECT_FALSE(Shown("OldPlutocrat"));

    plat::CMsg refused(CPlutocratDlg::MSG_LIST2_ACK);
    // A refusal also empties the previous list that was received before.
    refused << uint32_t{9};
    Deliver(std::move(refused));
    EXPECT_EQ(dialog->GetOldCount(), 0);
    EXPECT_EQ(Text("OldPlutocratName0"), "");
}

TEST_F(PlutocratDlgTest, TheServerLearnsHowTheListWasClosed) {
    struct Case {
        const char* button;
        uint32_t reason;
    };
    // The case without a button closes the list with Escape, which must report 0 like the close
    // button.
    for (const Case& c : {Case{"PlutocratBtnClose", 0}, Case{"PlutocratBtnRank", 1}, Case{nullptr, 0}}) {
        SCOPED_TRACE(c.button ? c.button : "escape");
        // The first case uses the fixture's dialog; the later ones need a new one, since
        // CloseDialog left the pointer null.
        if (!dialog) {
            peer.Expect(CPlutocratDlg::MSG_LIST_REQ);
            dialog = new CPlutocratDlg();
            dialog_controls::RunUntilOpened(*dialog, ui);
        }
        if (c.button) Press(c.button);
        else ASSERT_TRUE(ui.PressKey("Escape"));
        EXPECT_TRUE(dialog->IsClosed());
        // The press only marks the dialog as closed. The reason is sent when the dialog is
        // destroyed, so it is expected just before CloseDialog.
        peer.Expect(CPlutocratDlg::MSG_VALUE_REQ).U32(c.reason);
        CloseDialog();
        ASSERT_TRUE(peer.WaitDone());
    }
}

TEST_F(PlutocratDlgTest, FriendRequestsNameTheShownPlayerOnlyAfterOk) {
    Deliver(List(3));
    Press("PlutocratAddFriends");
    // This box is taken away without an answer; the request is expected only for the second box,
    // which gets its OK.
    EXPECT_EQ(Box(), "是否添加player0为好友");
    Press("PlutocratAddFriends");
    peer.Expect(CPlutocratDlg::MSG_FRIEND_ADD_REQ).Text("player0");
    Ok();
    ASSERT_TRUE(peer.WaitDone());
}

TEST_F(PlutocratDlgTest, TheCardOpensOnTheFirstTabAndItsVipLinesScroll) {
    Deliver(List(3));
    Deliver(Card("player1", 5));
    EXPECT_TRUE(Shown("PlayPlutocrat"));
    EXPECT_FALSE(Shown("Plutocrat"));
    EXPECT_EQ(dialog->GetCardName(), "player1");
    EXPECT_TRUE(Checked("PlayPlutocrat0"));
    EXPECT_TRUE(Shown("PlayPlutocratWinInit"));
    EXPECT_TRUE(Shown("PlayPlutocratAngle"));
    EXPECT_EQ(Text("PlayPlutocratPlayerRecord"), "10 胜 30 负");
    EXPECT_EQ(Text("PlayPlutocratPlayerQKRecord"), "0 胜 0 负");

    Press("PlayPlutocratBtnName3");
    EXPECT_TRUE(Shown("PlayPlutocratWinVip"));
    EXPECT_FALSE(Shown("PlayPlutocratWinInit"));
    EXPECT_EQ(Text("VipPlutocraLevel"), "5");
    EXPECT_EQ(Text("VipPlutocraTex0"), "VIP5特权1");
    EXPECT_EQ(Text("VipPlutocraTex9"), "VIP5特权10");
    Scroll("VipPlutocratScrollBar", 1);
    EXPECT_EQ(Text("VipPlutocraTex9"), "VIP5特权11");
    Scroll("VipPlutocratScrollBar", 2);
    EXPECT_EQ(Text("VipPlutocraTex8"), "VIP5特权11");
    EXPECT_EQ(Text("VipPlutocraTex9"), "");

    // Another player without VIP: the VIP tab falls back to the first.
    Deliver(Card("player2", -1));
    Press("PlayPlutocratBtnName3");
    EXPECT_EQ(dialog->GetTab(), 0);
    EXPECT_TRUE(Checked("PlayPlutocrat0"));
    EXPECT_FALSE(Checked("PlayPlutocrat3"));
    EXPECT_TRUE(Shown("PlayPlutocratWinInit"));

    Press("PlayPlutocratBtnClose");
    EXPECT_TRUE(Shown("Plutocrat"));
    EXPECT_FALSE(Shown("PlayPlutocrat"));
}

TEST_F(PlutocratDlgTest, TabsAskForTheirPagesWithTheCardsName) {
    Deliver(Card("player1", 2));
    // The requests carry the card's name, which came with the card's answer; no list was delivered
    // in this test.
    peer.Expect(CPlutocratDlg::MSG_NOW_LIST_REQ).Text("player1");
    Press("PlayPlutocratBtnName1");
    peer.Expect(CPlutocratDlg::MSG_LABEL_REQ).Text("player1");
    Press("PlayPlutocratBtnName0");
    Press("PlayPlutocratCheckLabel");
    EXPECT_TRUE(Shown("PlayPlutocratLabel"));
    EXPECT_FALSE(Shown("PlayPlutocratAngle"));
    peer.Expect(CPlutocratDlg::MSG_BANGLE_SHOW_REQ).Text("player1");
    Press("PlayPlutocratBtnName2");
    ASSERT_TRUE(peer.WaitDone());

    plat::CMsg items(CPlutocratDlg::MSG_NOW_LIST_ACK);
    items << uint32_t{0} << uint32_t{2} << uint32_t{1001} << std::string("a hat") << uint32_t{1002} << std::string("a coat");
    Deliver(std::move(items));
    // Two items fill tips 0 and 1, so tip 2 stays hidden.
    EXPECT_TRUE(Shown("PlayPlutocratPlayerNowTip1"));
    EXPECT_FALSE(Shown("PlayPlutocratPlayerNowTip2"));

    // Bangles: the box and the first detail follow the counts; one bangle in category 1 has
    // nowhere to step.
    peer.Expect(CPlutocratDlg::MSG_BANGLE_BOX_REQ).Text("player1");
    // Both requests go out while the counts are handled, so they are expected before the counts
    // are delivered.
    peer.Expect(CPlutocratDlg::MSG_BANGLE_DETAIL_REQ).Text("player1").U32(0).U32(0);
    plat::CMsg counts(CPlutocratDlg::MSG_BANGLE_SHOW_ACK);
    counts << uint32_t{0} << uint32_t{0} << uint32_t{1} << uint32_t{3} << uint32_t{0};
    Deliver(std::move(counts));
    ASSERT_TRUE(peer.WaitDone());
    plat::CMsg detail(CPlutocratDlg::MSG_BANGLE_DETAIL_ACK);
    detail << uint32_t{0} << uint32_t{1} << uint32_t{102005} << uint32_t{300} << std::string("forever") << std::string("");
    Deliver(std::move(detail));
    // The detail was asked for with 0 and 0, but the dialog takes the category that the answer
    // names.
    EXPECT_EQ(dialog->GetBangleCategory(), 1u);
    EXPECT_EQ(Text("PlayPlutocratBangleTex"), "forever");
    EXPECT_FALSE(Enabled("BanglePlutocratBtnBack"));
    EXPECT_FALSE(Enabled("BanglePlutocratBtnNext"));
    plat::CMsg category0(CPlutocratDlg::MSG_BANGLE_DETAIL_ACK);
    // An answer without a bangle ends after its third number. It must clear the text left by the
    // previous detail.
    category0 << uint32_t{0} << uint32_t{0} << uint32_t{0};
    Deliver(std::move(category0));
    EXPECT_TRUE(Enabled("BanglePlutocratBtnNext"));
    EXPECT_EQ(Text("PlayPlutocratBangleTex"), "");
}

TEST_F(PlutocratDlgTest, StickersAreCheckedBeforeTheyAreSentAndAnswersAreTold) {
    Deliver(Card("player1", 1));
    peer.Expect(CPlutocratDlg::MSG_LABEL_LIST_REQ);
    Press("PlutocratBtnLabel");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("PlayPlutocratWinLabel"));
    EXPECT_FALSE(Enabled("PlayPlutocrat"));

    plat::CMsg choices(CPlutocratDlg::MSG_STICKER_LIST_ACK);
    choices << uint32_t{0} << uint32_t{7};
    // Odd frames are priced in M and even ones in G, and the price is a hundred times the frame,
    // so a cell's text tells which frame it holds.
    for (uint32_t frame = 1; frame <= 7; ++frame) choices << frame << (frame % 2) << frame * 100;
    Deliver(std::move(choices));
    EXPECT_EQ(Text("PlayLabelPointText0"), "100M");
    EXPECT_EQ(Text("PlayLabelPointText1"), "200G");
    Scroll("LabelScrollBar", 3);
    // One step moves by two cells: position 3 skips six choices and leaves frame 7 alone in the
    // first cell.
    EXPECT_EQ(Text("PlayLabelPointText0"), "700M");
    EXPECT_EQ(Text("PlayLabelPointText1"), "");
    EXPECT_FALSE(Enabled("PlayLabelCheck1"));
    Scroll("LabelScrollBar", 4);  // past the end: the cells stay
    EXPECT_EQ(Text("PlayLabelPointText0"), "700M");

    Scroll("LabelScrollBar", 0);
    Type("");
    // With a frame chosen, the empty text is the one thing left to refuse.
    Press("PlayLabelCheck1");
    EXPECT_EQ(dialog->GetStickerSelection(), 1);
    Press("PlayLableBtnOK");
    EXPECT_EQ(Box(), "请输入文字");
    CWordFilter::LoadWordList(std::string("badword\r\n"));
    Type("badword");
    Press("PlayLableBtnOK");
    EXPECT_EQ(Box(), "请文明用语");
    // The word list is shared by the whole process, so it is emptied again before the other texts
    // are typed.
    CWordFilter::LoadWordList(std::string());
    Press("PlayLableBtnNol");  // the card takes clicks again once the window is closed
    peer.Expect(CPlutocratDlg::MSG_LABEL_LIST_REQ);
    Press("PlutocratBtnLabel");  // a fresh window forgets the frame
    Type("hello");
    Press("PlayLableBtnOK");
    // The text passes this time, so the refusal comes from the missing frame.
    EXPECT_EQ(Box(), "请选择边框");

    // No new choices were delivered after reopening. The third cell still holds frame 3, the
    // number the send request carries below.
    Press("PlayLabelCheck2");
    // A sticker costs coins: with a security password set the request waits for it.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Press("PlayLableBtnOK");
    Ok();
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), CPlutocratDlg::MSG_LABEL_SEND_REQ);
    EXPECT_FALSE(ui.CanClick("PlayLableBtnOK"));
    // The player cancels the password box: nothing is sent, OK comes back.
    ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
    ASSERT_TRUE(ui.Click("Cancel"));
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        // Each turn draws a frame and then lets the dialog process, so that it can notice the
        // cancelled request and give OK back.
        dialog->Process();
        return ui.CanClick("PlayLableBtnOK");
    }));
    EXPECT_FALSE(guard->HasHeldRequest());
    guard->Reset();
    // With the guard reset, the same press and OK now send the request at once.
    Press("PlayLableBtnOK");
    peer.Expect(CPlutocratDlg::MSG_LABEL_SEND_REQ).Text("player1").U32(3).Text("hello");
    Ok();
    ASSERT_TRUE(peer.WaitDone());

    struct Answer {
        uint32_t result;
        const char* box;
    };
    // One sticker at a time: OK is off until its answer, and an answer answers one sticker.
    for (const Answer& a : {Answer{1, "失败了~~"}, Answer{2, "金钱不足"}, Answer{7, "<no box>"}}) {
        EXPECT_FALSE(Enabled("PlayLableBtnOK"));
        plat::CMsg ack(CPlutocratDlg::MSG_LABEL_SEND_ACK);
        ack << a.result;
        Deliver(plat::CMsg(ack));
        EXPECT_EQ(Box(), a.box) << a.result;
        EXPECT_TRUE(Shown("PlayPlutocratWinLabel"));
        EXPECT_TRUE(Enabled("PlayLableBtnOK"));
        // The same answer again finds no sticker waiting, so it must not open a second box.
        Deliver(std::move(ack));
        EXPECT_EQ(Box(), "<no box>");
        FireClick("PlayLableBtnOK");
        peer.Expect(CPlutocratDlg::MSG_LABEL_SEND_REQ).Text("player1").U32(3).Text("hello");
        Ok();
        ASSERT_TRUE(peer.WaitDone());
    }
    // Success closes the window and asks for the card's stickers again, so that the new one
    // appears.
    peer.Expect(CPlutocratDlg::MSG_LABEL_REQ).Text("player1");
    plat::CMsg done(CPlutocratDlg::MSG_LABEL_SEND_ACK);
    done << uint32_t{0};
    Deliver(std::move(done));
    EXPECT_EQ(Box(), "成功");
    EXPECT_FALSE(Shown("PlayPlutocratWinLabel"));
    EXPECT_TRUE(Enabled("PlayPlutocrat"));
    ASSERT_TRUE(peer.WaitDone());
}

// The demo server's rich list fills the dialog: its answers read whole, and a sticker put on a
// card comes back with the card's stickers.
TEST_F(PlutocratDlgTest, TheDemoServersAnswersFillTheListAndTheCard) {
    CDemoRichList demo;
    // Stands in for the connection: the demo server handles the request directly, and its answers,
    // however many, go to the dialog in order. The scripted peer plays no part here.
    auto ask = [&](plat::CMsg request) {
        request.Clear();
        std::vector<plat::CMsg> out;
        std::string problem;
        EXPECT_TRUE(demo.Handle(request, out, problem)) << problem;
        for (plat::CMsg& answer : out) Deliver(answer);
    };
    ask(plat::CMsg(CPlutocratDlg::MSG_LIST_REQ));
    EXPECT_EQ(dialog->GetCount(), 12);
    EXPECT_EQ(Text("PlutocratName0"), "舞王阿杰");
    EXPECT_EQ(Text("PlutocratShowName"), "舞王阿杰");
    EXPECT_EQ(Text("PlutocratNowNum"), "未上榜");
    ask(plat::CMsg(CPlutocratDlg::MSG_LIST2_REQ));
    EXPECT_EQ(dialog->GetOldCount(), 5);

    ask(plat::CMsg(CPlutocratDlg::MSG_SEARCH_REQ) << std::string("星光小雅"));
    EXPECT_EQ(dialog->GetCardName(), "星光小雅");
    EXPECT_EQ(Text("PlayPlutocratPlayerRecord"), "310 胜 185 负");
    // The dialog sent no sticker itself: it takes no answer for one (the sticker test sends its own).
    ask(plat::CMsg(CPlutocratDlg::MSG_LABEL_SEND_REQ) << std::string("星光小雅") << uint32_t{3} << std::string("加油"));
    EXPECT_EQ(Box(), "<no box>");
    // The server did store the sticker, although the dialog ignored the answer; the label request
    // below brings its text to the card.
    EXPECT_EQ(demo.StickerCount("星光小雅"), 1u);
    ask(plat::CMsg(CPlutocratDlg::MSG_LABEL_REQ) << std::string("星光小雅"));
    EXPECT_EQ(Text("LabelTex0"), "加油");
    // An unknown name must leave the card that is already open as it was.
    ask(plat::CMsg(CPlutocratDlg::MSG_SEARCH_REQ) << std::string("nobody"));
    EXPECT_EQ(dialog->GetCardName(), "星光小雅");
}

// Checks the picture and percent rules as plain functions, without a dialog or a server.
TEST(RichListMeters, MedalsFameLuckCharmAndBars) {
    EXPECT_EQ(RichMedalPicture(0, 0), "PlutocratSystem\\No0.an");
    EXPECT_EQ(RichMedalPicture(0, 2), "PlutocratSystem\\No2.an");
    // Arguments adding up to 0 and 2 give a medal, those adding up to 3 and 5 the empty picture:
    // only the top three entries have one.
    EXPECT_EQ(RichMedalPicture(1, 2), "PlutocratSystem\\empty.an");
    EXPECT_EQ(RichMedalPicture(5, 0), "PlutocratSystem\\empty.an");

    auto count = [](const RichMeterRow& row, const std::string& picture) {
        return std::count(row.begin(), row.end(), "PlutocratSystem\\" + picture);
    };
    // A star is worth 1, a moon 4 and a sun 16. 80 is five suns; 79 is 4 x 16 + 3 x 4 + 3, so four
    // suns, three moons and three stars.
    const RichMeterRow top = RichFameRow(80), near = RichFameRow(79), one = RichFameRow(1);
    EXPECT_EQ(count(top, "Playersun.an"), 5);
    EXPECT_EQ(count(near, "Playersun.an"), 4);
    EXPECT_EQ(count(near, "Playermoon.an"), 3);
    EXPECT_EQ(count(near, "Playerstar.an"), 3);
    EXPECT_EQ(one[0], "PlutocratSystem\\Playerstar.an");
    EXPECT_EQ(one[1], "");

    EXPECT_EQ(count(RichLuckRow(998), "LuckALL.an"), 12);
    const RichMeterRow small = RichLuckRow(100);
    EXPECT_EQ(small[0], "PlutocratSystem\\LuckALL.an");
    EXPECT_EQ(small[1], "PlutocratSystem\\LuckHalf.an");
    EXPECT_EQ(small[2], "");
    // A negative value gives twelve empty cells, like no luck at all.
    const RichMeterRow none = RichLuckRow(-5);
    EXPECT_EQ(std::count(none.begin(), none.end(), ""), 12);

    // 24 fills all twelve cells, and 25 starts over with one cell of another picture.
    EXPECT_EQ(count(RichCharmMeter(24).cells, "CharmSecond3.an"), 12);
    const RichCharmRow tierOne = RichCharmMeter(25);
    EXPECT_EQ(tierOne.cells[0], "PlutocratSystem\\CharmSecond0.an");
    EXPECT_EQ(tierOne.cells[1], "");
    const RichCharmRow noCharm = RichCharmMeter(0);
    EXPECT_EQ(std::count(noCharm.cells.begin(), noCharm.cells.end(), ""), 12);
    EXPECT_EQ(RichCharmMeter(80).background, "PlutocratSystem\\CharmLevel3_4BK.an");

    // A zero total gives 0 instead of a division by zero. 10 of 40 is 25 percent, and a full bar
    // is held at 99.
    EXPECT_EQ(RichBarPercent(0, 0), 0);
    EXPECT_EQ(RichBarPercent(10, 40), 25);
    EXPECT_EQ(RichBarPercent(40, 40), 99);
    EXPECT_EQ(RichVipLineCount(5), 11);
    // A level without lines answers -1, which differs from a count of zero.
    EXPECT_EQ(RichVipLineCount(6), -1);
}

}  // namespace

// A card's worn items land in the slot their dress kind names: 350 is a one-piece (slot 2), 103
// a female lower garment (slot 3), 63 the back ornament (slot 16, as for every other record); a
// later item of a slot replaces the earlier one, and a kind with no slot places nothing.
TEST(RichListWornItems, ACardsItemsLandInTheSlotTheirKindNames) {
    const std::map<int32_t, int32_t> kinds = {{9001, 350}, {9002, 103}, {9003, 63}, {9004, 150}, {9005, 77}};
    const PartTypeLookup partType = [&](int32_t id) {
        // An id the table doesn't know gives -1 as its kind.
        const auto it = kinds.find(id);
        return it == kinds.end() ? -1 : it->second;
    };
    const std::vector<int32_t> worn = {9001, 9002, 9003, 9004, 9005};
    plat::CMsg msg(CPlutocratDlg::MSG_SEARCH_ACK);
    msg << uint32_t{0} << std::string("阿丁") << uint8_t{0} << uint32_t{0} << uint16_t{1} << uint32_t{0} << uint32_t{0}
        << uint8_t{0} << uint32_t{10} << uint32_t{30} << uint32_t{0} << uint32_t{0} << uint32_t{50} << uint32_t{25}
        << uint32_t{15} << uint32_t{10} << uint8_t{2} << uint8_t{1} << uint32_t{0};
    for (int slot = 0; slot < 4; ++slot) msg << uint32_t{0};
    // The same layout as the fixture's Card, but with a real item count followed by that many ids.
    msg << static_cast<uint32_t>(worn.size());
    for (int32_t id : worn) msg << id;
    msg << int16_t{100} << uint32_t{10} << uint8_t{1} << uint32_t{1};
    msg.Clear();
    RichCard card;
    ASSERT_TRUE(ReadRichSearchAck(msg, card, partType));
    // 9001 came first and took slot 2 with kind 350; 9004, of kind 150, belongs to the same slot
    // and replaced it.
    EXPECT_EQ(card.record.wornItems[2], 9004);
    EXPECT_EQ(card.record.wornItems[3], 9002);
    EXPECT_EQ(card.record.wornItems[16], 9003);
    // Kind 77 has no slot, so 9005 must not turn up in one of these slots either.
    for (int slot : {0, 1, 4, 5, 7, 11, 19})
        EXPECT_NE(card.record.wornItems[slot], 9005) << slot;
}

// A listed player's ninth item from the reset list is shown as the one the player owns there;
// any other ninth item stays.
TEST(RichListWornItems, ANinthItemOfTheResetListShowsTheOwnedOne) {
    // The kind is searched for through the slot rule itself, so the test doesn't depend on a fixed
    // number. If no kind below 100 leads to slot 8, -1 remains and the assertion stops the test.
    int32_t ninthKind = -1;
    for (int32_t kind = 0; kind < 100 && ninthKind < 0; ++kind)
        if (WornSlotOfPartType(kind) == 8) ninthKind = kind;
    ASSERT_GE(ninthKind, 0);
    // Every id gets this kind, so the single item of each card lands in slot 8, the ninth.
    const PartTypeLookup partType = [&](int32_t) { return ninthKind; };
    // 28197 differs from 18197 in one digit but isn't in the reset list, so it must stay as it is.
    for (const auto& [id, reset] : {std::pair{18197, true}, std::pair{28197, false}, std::pair{28940, true}}) {
        SCOPED_TRACE(id);
        plat::CMsg msg(CPlutocratDlg::MSG_SEARCH_ACK);
        msg << uint32_t{0} << std::string("阿丁") << uint8_t{0} << uint32_t{0} << uint16_t{1} << uint32_t{0}
            << uint32_t{0} << uint8_t{0} << uint32_t{10} << uint32_t{30} << uint32_t{0} << uint32_t{0} << uint32_t{50}
            << uint32_t{25} << uint32_t{15} << uint32_t{10} << uint8_t{2} << uint8_t{1} << uint32_t{0};
        for (int slot = 0; slot < 4; ++slot) msg << uint32_t{0};
        msg << uint32_t{1} << int32_t{id};
        msg << int16_t{100} << uint32_t{10} << uint8_t{1} << uint32_t{1};
        msg.Clear();
        RichCard card;
        ASSERT_TRUE(ReadRichSearchAck(msg, card, partType));
        if (reset) {
            // The owned item is the one in the same slot of the card's base parts.
            EXPECT_EQ(card.record.wornItems[8], card.record.baseParts[8]);
        } else {
            EXPECT_EQ(card.record.wornItems[8], id);
        }
    }
}
