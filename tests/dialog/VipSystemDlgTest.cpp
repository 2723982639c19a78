// The VIP dialog on its layout: the query for the targeted player, the level answer with its page,
// picture and buttons, paging and scrolling over "VipTex.txt", the offer and its texts, the upgrade
// from price to confirmation to refresh, and answers that are dropped whole; the text table reader
// on its own.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "DialogHand.h"
#include "UiSession.h"
#include "VipLayout.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/vip/VipSystemDlg.h"
#include "dialog/vip/VipTexts.h"

namespace {

// Lines are counted from zero in the code and from one in the text, so VipLine(0, 1) is "VIP0特权2".
// The wording has to match what VipTextFile() writes, because the expected labels are built here
// and the shown ones come from that file.
std::string VipLine(int level, int line) { return "VIP" + std::to_string(level) + "特权" + std::to_string(line + 1); }

// The four fields an accepted level answer carries after its result code, in the order Info()
// writes them. The flags do not all point the same way: an offer of 0 shows the offer button while
// 1 or 5 hides it, a draw of 0 enables the draw button, and an upgrade of 1 enables the upgrade
// button. The default therefore means no offer.
struct VipInfo {
    int32_t level = 0, draw = 0, upgrade = 0, offer = 1;
};

class VipSystemDlgTest : public ::testing::Test {
protected:
    static void Press(const std::string& name) { dialog_controls::Press(name); }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    // The password guard is a singleton, so anything an earlier test left in it is reset first.
    // The text file is written before a dialog exists, because the dialog has its table filled by
    // the time it has opened. The stream is a temporary and closes at the end of its statement, so
    // the file is complete from there on.
    VipSystemDlgTest() {
        CSecurityPassword::GetInstance()->Reset();
        std::filesystem::create_directories("Datas");
        std::ofstream("Datas/VipTex.txt", std::ios::binary) << VipTextFile();
        CPlayerInfo own;
        std::strcpy(own.name, "me");
        players.AddPlayer(own, true, true);
        CPlayerInfo other;
        std::strcpy(other.name, "friend");
        players.AddPlayer(other, false, true);
        players.targetName = "friend";
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The order matters here. A box still open is closed while the dialog it belongs to is alive,
    // and the peer is told to ignore the request for the own record, which the dialog sends as it
    // ends. The guard is reset last so that its flags do not reach the next test.
    ~VipSystemDlgTest() override {
        ui.Mgr().CloseMessageBox();
        peer.Ignore(CVipSystemDlg::MSG_USER_INFO_REQ);
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
    }
    // The query leaves while the dialog opens, so the peer has to expect it before the dialog is
    // built. The assertion returns from this helper alone; a test whose opening failed still runs
    // its next lines.
    void Open(const std::string& target) {
        players.targetName = target;
        peer.Expect(CVipSystemDlg::MSG_QUERY_REQ).Text(target);
        dialog = new CVipSystemDlg();
        dialog_controls::RunUntilOpened(*dialog, ui);
        ASSERT_TRUE(peer.WaitDone());
    }
    // Hands an answer straight to the dialog without the peer, so its effect can be checked on the
    // next line with no waiting. Clear() leaves the written fields in place, as OnMessage reads
    // them afterwards.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // The leading zero is the result code for an accepted answer. Info({3, 0, 1, 0}) writes 0, 3,
    // 0, 1, 0, five 32-bit fields. Answers that are refused or cut short are written out by hand
    // in their test instead.
    static plat::CMsg Info(const VipInfo& info) {
        return plat::CMsg(CVipSystemDlg::MSG_INFO_ACK) << int32_t{0} << info.level << info.draw << info.upgrade << info.offer;
    }
    // The lines the ten labels show.
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int i = 0; i < 10; ++i) lines.push_back(Text("VipFranchise" + std::to_string(i)));
        return lines;
    }
    static std::vector<std::string> Expected(int page, int first, int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < 10; ++i) lines.push_back(first + i < count ? VipLine(page, first + i) : "");
        return lines;
    }
    // Reading the box also takes it away, so a second call without a new answer gives "<no box>".
    // The tests use that text to prove that an answer showed nothing.
    std::string Box() {
        return ui.TakeBoxText();
    }
    void Scroll(int32_t position) { ASSERT_TRUE(ScrollBarTo(ui, "ScrollBar", position)); }

    // Members go in reverse order: the session first, then the trust built on the peer, the peer,
    // and the players last. The dialog is a plain pointer and is deleted in the destructor's body,
    // while all of these still exist.
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CVipSystemDlg* dialog = nullptr;
};

TEST_F(VipSystemDlgTest, OpeningAsksForTheTargetAndLeavesTheButtonsAsLaidDown) {
    Open("friend");
    EXPECT_EQ(dialog->GetTargetName(), "friend");
    EXPECT_FALSE(Shown("VipAbate"));
    EXPECT_FALSE(Shown("VipButtonDraw"));
    EXPECT_FALSE(Enabled("VipButtonDraw"));
    EXPECT_FALSE(Enabled("VipButtonShop"));
    auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMin(), 0);
    EXPECT_EQ(bar->GetMax(), 20);
    EXPECT_EQ(dialog->GetBackgroundEffect().GetEffectId(), CVipSystemDlg::kBackgroundEffect);
    EXPECT_FLOAT_EQ(dialog->GetBackgroundEffect().GetPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(dialog->GetBackgroundEffect().GetPosition().y, 51.0f);
    EXPECT_FLOAT_EQ(dialog->GetBackgroundEffect().GetScale().z, 9.0f);
    EXPECT_FLOAT_EQ(dialog->GetUpgradeEffect().GetScale().x, 3.0f);
    // Before the level answer no page has been shown: no lines.
    EXPECT_EQ(dialog->GetLineCount(), 0);
    EXPECT_EQ(Lines(), Expected(0, 0, 0));
    // The table is already loaded although the labels are empty: what is missing before the answer
    // is the page, not the texts.
    EXPECT_EQ(dialog->GetTexts().Text(0, 1), VipLine(0, 1));

    // The dialog's end asks for the own record again.
    peer.Expect(CVipSystemDlg::MSG_USER_INFO_REQ);
    delete dialog;
    // Cleared so that the fixture's destructor does not delete the dialog a second time.
    dialog = nullptr;
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(VipSystemDlgTest, TheLevelAnswerShowsItsPageAndSetsTheButtons) {
    Open("me");
    // The order of the cases makes each of the three buttons change both ways, so a state left
    // over from the answer before cannot pass for a correct one. Levels 8 and 5 have 15 and 11
    // lines, more than the ten labels, and start at their first line.
    const struct {
        VipInfo info;
        int lines;
        bool offer, draw, upgrade;
    } cases[] = {
        {{3, 0, 1, 0}, 7, true, true, true},
        {{0, 1, 0, 1}, 2, false, false, false},
        {{8, 0, 1, 5}, 15, false, true, true},
        {{5, 0, 0, 0}, 11, true, true, false},
    };
    for (const auto& c : cases) {
        Deliver(Info(c.info));
        EXPECT_EQ(dialog->GetLevel(), c.info.level);
        EXPECT_EQ(dialog->GetPage(), c.info.level);
        EXPECT_EQ(dialog->GetLineCount(), c.lines);
        EXPECT_EQ(Text("VipLevelNB"), "VIP 特权: " + std::to_string(c.info.level) + "级");
        EXPECT_EQ(Lines(), Expected(c.info.level, 0, c.lines)) << c.info.level;
        EXPECT_EQ(Shown("VipAbate"), c.offer) << c.info.level;
        EXPECT_EQ(Enabled("VipButtonDraw"), c.draw) << c.info.level;
        // The draw flag switches the button between enabled and disabled, but the button stays
        // hidden either way.
        EXPECT_FALSE(Shown("VipButtonDraw"));
        EXPECT_EQ(Enabled("VipButtonLevelUp"), c.upgrade) << c.info.level;
    }
    // Level 9 is a level of its own; its page keeps the last line count.
    Deliver(Info({9, 0, 1, 1}));
    EXPECT_EQ(dialog->GetPage(), 9);
    // The 11 is the count of level 5, the last case of the loop above. A case added after it would
    // change this number.
    EXPECT_EQ(dialog->GetLineCount(), 11);
    EXPECT_EQ(Text("VipLevelNB"), "VIP 特权: 9级");
}

// The upgrade flag alone decides the button, on any player's page; the upgrade is the player's
// own, so from another player's page the confirmation names the own next level.
TEST_F(VipSystemDlgTest, AnotherPlayersPageOffersTheOwnNextLevel) {
    // The own level is 4 and the page shown is level 2, so the box must name VIP5, which is 4 + 1,
    // and not VIP3.
    players.vipLevel = 4;
    Open("friend");
    Deliver(Info({2, 0, 1, 1}));
    EXPECT_EQ(dialog->GetPage(), 2);
    EXPECT_TRUE(Enabled("VipButtonLevelUp"));
    peer.Expect(CVipSystemDlg::MSG_PRICE_REQ);
    Press("VipButtonLevelUp");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << int32_t{0} << int32_t{300});
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "是否花费300M,升级成VIP5");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    // The same page with the upgrade flag at 0: the button goes off although neither the player
    // nor the level changed.
    Deliver(Info({2, 0, 0, 1}));
    EXPECT_FALSE(Enabled("VipButtonLevelUp"));
}

TEST_F(VipSystemDlgTest, RefusedShortLongAndOutOfRangeAnswersChangeNothing) {
    Open("me");
    Deliver(Info({4, 0, 1, 0}));
    const std::vector<std::string> before = Lines();
    // The entries are a refused result, an answer without its last field, three levels outside 0
    // to 9, and an answer with no fields. The first two carry level 6, so a half-applied answer
    // would show as page 6 instead of 4.
    plat::CMsg damaged[] = {
        plat::CMsg(CVipSystemDlg::MSG_INFO_ACK) << int32_t{1} << int32_t{6} << int32_t{0} << int32_t{1} << int32_t{0},
        plat::CMsg(CVipSystemDlg::MSG_INFO_ACK) << int32_t{0} << int32_t{6} << int32_t{0} << int32_t{1},
        Info({10, 0, 1, 0}),
        Info({-1, 0, 1, 0}),
        Info({1000000, 0, 1, 0}),
        plat::CMsg(CVipSystemDlg::MSG_INFO_ACK),
    };
    for (plat::CMsg& msg : damaged) {
        Deliver(std::move(msg));
        EXPECT_EQ(dialog->GetLevel(), 4);
        EXPECT_EQ(dialog->GetPage(), 4);
        EXPECT_EQ(Lines(), before);
        EXPECT_TRUE(Shown("VipAbate"));
        EXPECT_TRUE(Enabled("VipButtonLevelUp"));
    }
    // Offer, price and upgrade answers that end early show nothing.
    for (plat::CMsg msg : {plat::CMsg(CVipSystemDlg::MSG_OFFER_ACK) << int32_t{0} << int32_t{1},
                           plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << int32_t{0},
                           plat::CMsg(CVipSystemDlg::MSG_UPGRADE_ACK)}) {
        // The three are cut at different depths: the offer after the first of its terms, the price
        // right after its success code, and the upgrade before any result.
        Deliver(std::move(msg));
        EXPECT_EQ(Box(), "<no box>");
    }
}

// Whatever follows an answer's last field is ignored: the answer itself is taken.
TEST_F(VipSystemDlgTest, BytesAfterAnAnswersLastFieldAreIgnored) {
    Open("me");
    Deliver(Info({6, 0, 1, 0}) << uint8_t{0});
    EXPECT_EQ(dialog->GetLevel(), 6);
    EXPECT_TRUE(Enabled("VipButtonLevelUp"));
    // Result 1 ends the offer and makes the dialog query its target again, so the expectation has
    // to stand before the answer is delivered.
    peer.Expect(CVipSystemDlg::MSG_QUERY_REQ).Text("me");
    Deliver(plat::CMsg(CVipSystemDlg::MSG_OFFER_ACK) << int32_t{1} << uint8_t{7});
    EXPECT_EQ(Box(), "活动已经结束了,请注意下次活动");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << int32_t{0} << int32_t{5} << int32_t{5});
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    // On the own page the next level follows the level answer: 6 + 1 gives VIP7. The price is the
    // first 5; the second is the surplus field.
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "是否花费5M,升级成VIP7");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    // An upgrade answer counts only while an upgrade is out, so a fresh price and an OK are needed
    // before the answer below can show its text.
    Deliver(plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << int32_t{0} << int32_t{5});
    peer.Expect(CVipSystemDlg::MSG_UPGRADE_REQ);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CVipSystemDlg::MSG_UPGRADE_ACK) << int32_t{1} << int32_t{0});
    EXPECT_EQ(Box(), "升级失败");
}

TEST_F(VipSystemDlgTest, PagesTurnWithinZeroToEightAndTheBarScrollsTheLines) {
    Open("me");
    Deliver(Info({7, 0, 1, 0}));
    Press("VipButtonNext");
    EXPECT_EQ(dialog->GetPage(), 8);
    EXPECT_EQ(Lines(), Expected(8, 0, 15));
    Press("VipButtonNext");
    EXPECT_EQ(dialog->GetPage(), 8);

    Scroll(5);
    EXPECT_EQ(Lines(), Expected(8, 5, 15));
    EXPECT_EQ(Text("VipFranchise9"), VipLine(8, 14));
    Scroll(10);
    EXPECT_EQ(Lines(), Expected(8, 10, 15));
    // Past 10 the lines stay as they were.
    Scroll(13);
    EXPECT_EQ(Lines(), Expected(8, 10, 15));
    Scroll(7);
    EXPECT_EQ(Lines(), Expected(8, 7, 15));

    for (int page = 7; page >= 0; --page) {
        Press("VipButtonBack");
        EXPECT_EQ(dialog->GetPage(), page);
        EXPECT_EQ(Lines(), Expected(page, 0, CVipSystemDlg::PageLines(page))) << page;
    }
    Press("VipButtonBack");
    EXPECT_EQ(dialog->GetPage(), 0);
    // The label follows the page being looked at, not the answered level, which was 7.
    EXPECT_EQ(Text("VipLevelNB"), "VIP 特权: 0级");
}

TEST_F(VipSystemDlgTest, TheOfferShowsItsTermsOrAsksAgainOnceItHasEnded) {
    Open("friend");
    // The offer's button comes with a level answer that has an offer.
    Deliver(Info({3, 0, 1, 0}));
    peer.Expect(CVipSystemDlg::MSG_OFFER_REQ);
    Press("VipAbate");
    ASSERT_TRUE(peer.WaitDone());

    // After the result come days, hours, minutes, places left, discount and price. The discount
    // travels as the four bytes of a float, hence the bit_cast, and is shown with two decimals:
    // 8.5 becomes 8.50.
    Deliver(plat::CMsg(CVipSystemDlg::MSG_OFFER_ACK) << int32_t{0} << int32_t{3} << int32_t{4} << int32_t{5} << int32_t{17}
                                                     << std::bit_cast<uint32_t>(8.5f) << int32_t{990});
    EXPECT_EQ(Box(), "限时特惠8.50折,只要990M币.\n活动剩余时间：3天4小时5分钟,限量抢购仅剩17个名额");
    EXPECT_EQ(dialog->GetPrice(), 990);

    peer.Expect(CVipSystemDlg::MSG_QUERY_REQ).Text("friend");
    Deliver(plat::CMsg(CVipSystemDlg::MSG_OFFER_ACK) << int32_t{1});
    EXPECT_EQ(Box(), "活动已经结束了,请注意下次活动");
    ASSERT_TRUE(peer.WaitDone());

    // A result other than 0 and 1 shows nothing here, unlike the price answer, which reports an
    // unknown error for it.
    Deliver(plat::CMsg(CVipSystemDlg::MSG_OFFER_ACK) << int32_t{2});
    EXPECT_EQ(Box(), "<no box>");

    // A discount that is not a number shows as zero.
    VipOfferAnswer odd;
    odd.discount = std::numeric_limits<float>::quiet_NaN();
    odd.price = 1;
    // The comparison stops at the first comma because only the discount is of interest.
    EXPECT_EQ(odd.Text().substr(0, odd.Text().find(',')), "限时特惠0.00折");
}

TEST_F(VipSystemDlgTest, TheUpgradeRunsFromPriceThroughConfirmationToRefresh) {
    Open("me");
    Deliver(Info({3, 0, 1, 0}));
    peer.Expect(CVipSystemDlg::MSG_PRICE_REQ);
    Press("VipButtonLevelUp");
    ASSERT_TRUE(peer.WaitDone());

    const struct {
        int32_t result;
        const char* text;
    } refusals[] = {{1, "活动已经结束了,请注意下次活动"}, {2, "发生了未知错误"}, {-1, "发生了未知错误"}};
    for (const auto& r : refusals) {
        Deliver(plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << r.result);
        EXPECT_EQ(Box(), r.text) << r.result;
    }

    // Cancel sends nothing: the next request seen is the one after OK.
    Deliver(plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << int32_t{0} << int32_t{5000});
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "是否花费5000M,升级成VIP4");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    // An effect id of -1 means that no effect was started: the upgrade effect belongs to OK, not
    // to the price answer.
    EXPECT_EQ(dialog->GetUpgradeEffect().GetEffectId(), -1);
    // Each round starts from a new price answer without another press of the button. Results 1, 2
    // and 7 leave the page alone; 0 makes the dialog query its target again.
    const struct {
        int32_t result;
        const char* text;
        bool refresh;
    } answers[] = {{1, "升级失败", false}, {2, "你余额不足", false}, {7, "发生了未知错误", false}, {0, "升级成功", true}};
    for (const auto& a : answers) {
        Deliver(plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << int32_t{0} << int32_t{5000});
        peer.Expect(CVipSystemDlg::MSG_UPGRADE_REQ);
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_EQ(dialog->GetUpgradeEffect().GetEffectId(), CVipSystemDlg::kUpgradeEffect);
        // While it is out the button cannot be pressed, and a price that comes asks nothing.
        EXPECT_FALSE(ui.CanClick("VipButtonLevelUp"));
        // The answered confirmation needs some frames to go away. Without this wait the check
        // below could mistake it for a new box.
        ASSERT_TRUE(ui.PumpUntil([&] {
            ui.Frame();
            return ui.Mgr().GetMessageBox() == nullptr;
        }));
        Deliver(plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << int32_t{0} << int32_t{5000});
        EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
        if (a.refresh) peer.Expect(CVipSystemDlg::MSG_QUERY_REQ).Text("me");
        Deliver(plat::CMsg(CVipSystemDlg::MSG_UPGRADE_ACK) << a.result);
        EXPECT_EQ(Box(), a.text) << a.result;
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_TRUE(ui.CanClick("VipButtonLevelUp"));
        // The same answer again answers nothing.
        Deliver(plat::CMsg(CVipSystemDlg::MSG_UPGRADE_ACK) << a.result);
        EXPECT_EQ(Box(), "<no box>");
    }
}

TEST_F(VipSystemDlgTest, AnUpgradeWaitsForTheSecurityPassword) {
    Open("me");
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    // With both flags set the guard holds the upgrade request back and asks for the password, so
    // nothing is expected at the peer until ResendHeld. The fixture resets the flags afterwards.
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Deliver(Info({1, 0, 1, 0}));
    Deliver(plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << int32_t{0} << int32_t{300});
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), CVipSystemDlg::MSG_UPGRADE_REQ);
    EXPECT_FALSE(ui.CanClick("VipButtonLevelUp"));
    // The password box cancelled: the button is back, and a later OK asks for the password again.
    ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
    ASSERT_TRUE(ui.Click("Cancel"));
    std::string why;
    // Each round runs a session frame and the dialog's own Process, until the button is given
    // back. The string keeps the reason a click is still refused and is printed if the wait fails.
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        dialog->Process();
        return ui.CanClick("VipButtonLevelUp", &why);
    })) << why;
    EXPECT_FALSE(guard->HasHeldRequest());
    Deliver(plat::CMsg(CVipSystemDlg::MSG_PRICE_ACK) << int32_t{0} << int32_t{300});
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(guard->HasHeldRequest());
    peer.Expect(CVipSystemDlg::MSG_UPGRADE_REQ);
    // Releases the held request; this is the first upgrade request the peer gets to see in this
    // test.
    guard->ResendHeld();
    ASSERT_TRUE(peer.WaitDone());
}

TEST(VipTexts, LinesFillTheirPlaceAndLinesWithoutRoomAreSkipped) {
    const std::string longWord(300, 'x');
    CVipTexts texts;
    texts.Parse("2 3 gold\r\n\n\r\n0 0 first\n0 0 second\n12 0 far\n2 25 deep\n-1 0 below\n9 19 last\n"
                "4 4\nword 1 1\n5 99999999999 big\n3 1 " +
                longWord + "\n7 7 end");
    const struct {
        int level, line;
        // Reading outside the table gives an empty text, just like reading a place that was not
        // filled. The "7 7" case shows that the 45 letters cut off the long line do not upset the
        // line after it.
        std::string text;
    } cases[] = {
        {2, 3, "gold"},   {0, 0, "second"}, {9, 19, "last"}, {4, 4, ""}, {7, 7, "end"},
        // The line is cut at 259 bytes: 4 bytes of prefix and 255 of the word.
        {3, 1, std::string(255, 'x')},
        {2, 4, ""},       {-1, 0, ""},      {10, 0, ""},     {0, 20, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(texts.Text(c.level, c.line), c.text) << c.level << " " << c.line;

    // Parsing replaces the whole table, so the entry at 2 3 is gone although the new text does not
    // mention it.
    texts.Parse("1 1 one");
    EXPECT_EQ(texts.Text(2, 3), "");
    EXPECT_EQ(texts.Text(1, 1), "one");
}

TEST(VipTexts, AMissingFileLeavesTheTableEmpty) {
    UiSession ui;
    std::filesystem::remove("Datas/VipTex.txt");
    CVipTexts texts;
    // Filled first, so that the empty text below proves the failed load cleared the table.
    texts.Parse("1 1 one");
    EXPECT_FALSE(texts.Load());
    EXPECT_EQ(texts.Text(1, 1), "");
    std::filesystem::create_directories("Datas");
    std::ofstream("Datas/VipTex.txt", std::ios::binary) << "1 1 one\r\n";
    EXPECT_TRUE(texts.Load());
    EXPECT_EQ(texts.Text(1, 1), "one");
    std::filesystem::remove("Datas/VipTex.txt");
}

}  // namespace
