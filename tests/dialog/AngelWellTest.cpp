// The angel well: its texts and readers, the lists' page bar, the well, angel, gift and list
// dialogs against a scripted server, the chain of dialogs by choice code and the demo's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlTipWindow.h"
#include "ControlLookup.h"
#include "DemoAngel.h"
#include "DialogControls.h"
#include "DialogLayouts.h"
#include "DlgResult.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/angel/AngelChain.h"
#include "dialog/angel/AngelDlgs.h"
#include "dialog/angel/WishListDlgs.h"

namespace {

// A positive value names an item that goes to the mailbox. A negative one picks the reward by
// range, so the cases sit on both sides of the edges: -500000 still gives renown, -499999 already
// charm. At -99999 no reward range matches and the notice is left with its devotion part alone.
TEST(AngelTextsTest, TheWishNoticeNamesTheRewardByItsRangeAndTheDevotionByTheDropRule) {
    struct Case {
        int32_t value;
        uint32_t amount;
        uint8_t angel, rule;
        const char* text;
    };
    // The last number of a case is the drop rule. All of rules 0, 1 and 2 add 1 point to the
    // wished angel. Rule 0 also takes 5 from the other angel, rule 1 takes 1, and rule 2 takes
    // nothing. Rules 3 and 9 add no devotion text, so value -1 with rule 9 gives an empty string.
    const Case cases[] = {
        {1003, 0, angel::ANGEL_DARK, 2, "许愿成功啦！您获得了礼服,快去邮箱领取吧，暗天使虔诚度增加1点"},
        {-500001, 7, angel::ANGEL_LIGHT, 0, "许愿成功啦！您获得了7知名度，光天使虔诚度增加1点，暗天使虔诚度降低5点"},
        {-500000, 7, angel::ANGEL_LIGHT, 1, "许愿成功啦！您获得了7知名度，光天使虔诚度增加1点，暗天使虔诚度降低1点"},
        {-499999, 8, angel::ANGEL_DARK, 0, "许愿成功啦！您获得了8魅力，暗天使虔诚度增加1点，光天使虔诚度降低5点"},
        {-300000, 9, angel::ANGEL_DARK, 3, "许愿成功啦！您获得了9G币"},
        {-200001, 500, angel::ANGEL_LIGHT, 2, "许愿成功啦！您获得了500经验，光天使虔诚度增加1点"},
        {-100000, 2, angel::ANGEL_DARK, 1, "许愿成功啦！您获得了2个星座精灵，暗天使虔诚度增加1点，光天使虔诚度降低1点"},
        {-99999, 2, angel::ANGEL_DARK, 1, "，暗天使虔诚度增加1点，光天使虔诚度降低1点"},
        {-1, 2, angel::ANGEL_LIGHT, 9, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(angel::WishAnswerText({c.value, "礼服", c.amount}, c.angel, c.rule), c.text) << c.value;
    // An item name is text, never a format.
    EXPECT_EQ(angel::WishAnswerText({5, "%s%n", 0}, angel::ANGEL_DARK, 9), "许愿成功啦！您获得了%s%n,快去邮箱领取吧");

    EXPECT_EQ(angel::WishRefusalText(-2), "您的天使花束数量不足，请检查。");
    EXPECT_EQ(angel::WishRefusalText(-4), "许愿内容过长");
    EXPECT_EQ(angel::WishRefusalText(-5), "天使花束礼包");
    // Codes without a text of their own give an empty string, which the angel dialog turns into no
    // box at all.
    for (int32_t silent : {-1, -3, 1}) EXPECT_EQ(angel::WishRefusalText(silent), "") << silent;
    // The points a level needs before the next one. Levels outside the table, here 0 and 6, give 0
    // rather than reading past it.
    EXPECT_EQ(angel::DevotionNeeded(3), 600u);
    EXPECT_EQ(angel::DevotionNeeded(0), 0u);
    EXPECT_EQ(angel::DevotionNeeded(6), 0u);
}

// A body after its result field, read from the start.
plat::CMsg AngelBody(plat::CMsg msg, bool withResult = true) {
    // Clear rewinds the reading position and keeps the payload, so a message that was just written
    // can be read from its first field. The gift list has no result field, which is why the caller
    // can switch off skipping it.
    msg.Clear();
    int32_t result = 0;
    if (withResult) msg >> result;
    return msg;
}

TEST(AngelReadersTest, AnswersReadBackAndDamagedOrOverlongOnesAreRefusedWhole) {
    // The order is light level, light devotion, dark level, dark devotion, bouquets, drop rule.
    // Swapping the two pairs would still compile, so the check on lightDevotion pins the order.
    const angel::Status status{3, 420, 2, 150, 7, 1};
    plat::CMsg msg = AngelBody(angel::WriteStatus(0, status));
    angel::Status read;
    ASSERT_TRUE(angel::ReadStatus(msg, true, read));
    EXPECT_EQ(read.lightDevotion, 420u);
    EXPECT_EQ(read.dropRule, 1);
    // The well reads no drop rule: a status without one is whole for it, short for the angel.
    plat::CMsg shortStatus(angel::MSG_STATUS_ACK);
    shortStatus << int32_t{0} << uint8_t{1} << uint32_t{2} << uint8_t{3} << uint32_t{4} << uint32_t{5};
    angel::Status well, angelSide;
    msg = AngelBody(shortStatus);
    EXPECT_TRUE(angel::ReadStatus(msg, false, well));
    EXPECT_EQ(well.bouquets, 5u);
    msg = AngelBody(shortStatus);
    EXPECT_FALSE(angel::ReadStatus(msg, true, angelSide));

    angel::WishAnswer answer;
    msg = AngelBody(angel::WriteWishAnswer(0, {1003, "礼服", 0}));
    ASSERT_TRUE(angel::ReadWishAnswer(msg, answer));
    EXPECT_EQ(answer.itemName, "礼服");
    msg = AngelBody(angel::WriteWishAnswer(0, {-200001, "", 500}));
    ASSERT_TRUE(angel::ReadWishAnswer(msg, answer));
    EXPECT_EQ(answer.amount, 500u);
    // The body stops right after the reward value, with neither a name nor an amount behind it, so
    // the reader must report failure even though the result field says success.
    plat::CMsg cut(angel::MSG_WISH_ACK);
    cut << int32_t{0} << uint8_t{0} << int32_t{-5};
    msg = AngelBody(cut);
    EXPECT_FALSE(angel::ReadWishAnswer(msg, answer));

    angel::GiftList gifts{};
    gifts[10] = {7, 8};
    msg = AngelBody(angel::WriteGiftList(gifts), false);
    angel::GiftList readGifts{};
    ASSERT_TRUE(angel::ReadGiftList(msg, readGifts));
    EXPECT_EQ(readGifts[10].female, 8u);
    plat::CMsg fewGifts(angel::MSG_GIFT_LIST_ACK);
    // Each gift is a pair of 32-bit numbers, male first and female second. Twenty-one is odd, so
    // the body ends in the middle of a pair and the whole list is refused.
    for (int i = 0; i < 21; ++i) fewGifts << uint32_t{1};
    msg = AngelBody(fewGifts, false);
    EXPECT_FALSE(angel::ReadGiftList(msg, readGifts));

    angel::WishPage page;
    page.total = 23;
    page.rows = {{{"甲", "愿望", "时间"}}, {{"乙", "", ""}}};
    // Both kinds of page, wishes and gifts, go through the same writer and reader. The second row
    // has empty texts, so they have to survive the trip as well.
    for (bool wishList : {true, false}) {
        SCOPED_TRACE(wishList);
        angel::WishPage back;
        msg = AngelBody(angel::WriteWishPage(0, wishList, page));
        ASSERT_TRUE(angel::ReadWishPage(msg, wishList, 7, back));
        EXPECT_EQ(back.total, 23u);
        ASSERT_EQ(back.rows.size(), 2u);
        EXPECT_EQ(back.rows[0].text[2], "时间");
    }
    struct Bad {
        const char* what;
        angel::WishPage page;
        size_t pageSize;
        bool cutLast;
    };
    angel::WishPage eight;
    eight.rows.resize(8);
    angel::WishPage longText;
    longText.rows = {{{std::string(261, 'x'), "", ""}}};
    angel::WishPage justFits;
    justFits.rows = {{{std::string(260, 'x'), "", ""}}};
    // Each case breaks one limit: eight rows for a page of seven, 261 bytes where 260 are allowed,
    // and a body one byte short. The first two are copied whole, so only the limit itself can
    // refuse them.
    const Bad bads[] = {{"more rows than a page", eight, 7, false},
                        {"a text over 260 bytes", longText, 7, false},
                        {"the last text cut", page, 7, true}};
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.what);
        plat::CMsg written = angel::WriteWishPage(0, true, b.page);
        plat::CMsg damaged(angel::MSG_WISH_LIST_ACK);
        written.Clear();
        const size_t keep = written.GetPayloadSize() - (b.cutLast ? 1 : 0);
        // The payload is copied into a fresh message because that allows the final byte to be left
        // off. That byte belongs to the last text, which is empty but still takes room in the
        // body.
        damaged.WriteData(written.GetPayload(), keep);
        msg = AngelBody(damaged);
        angel::WishPage back;
        // A marker value: a refused page must leave the caller's page as it was, so 99 has to be
        // there still after the failed read.
        back.total = 99;
        EXPECT_FALSE(angel::ReadWishPage(msg, true, b.pageSize, back));
        EXPECT_EQ(back.total, 99u);
    }
    msg = AngelBody(angel::WriteWishPage(0, true, justFits));
    EXPECT_TRUE(angel::ReadWishPage(msg, true, 7, page));
    // A count past the bytes.
    plat::CMsg past(angel::MSG_WISH_GIFT_ACK);
    // The body announces five rows but carries a single one-letter text. The reader must run out
    // of bytes and fail instead of filling the remaining rows with nothing.
    past << int32_t{0} << uint32_t{30} << uint8_t{0} << uint32_t{5} << std::string("a");
    msg = AngelBody(past);
    EXPECT_FALSE(angel::ReadWishPage(msg, false, 10, page));
}

// The page bar of the lists: each step a move, the bar after it (base, selected button), whether
// anything moved, and the buttons greyed.
TEST(AngelPageBarTest, MovesFollowTheTotalAndTheFiveButtonWindow) {
    // SELECT0 and SELECT4 press the first and the fifth button of the window. The other moves
    // shift the window itself.
    enum Move { SELECT0, SELECT4, FIRST, PREVIOUS, NEXT, LAST };
    struct Step {
        Move move;
        bool moved;
        int base, selected;
    };
    struct Case {
        const char* what;
        int pageSize;
        uint32_t total;
        std::vector<Step> steps;
    };
    // Page counts round up: 23 rows of 7 make 4 pages, 36 make 6, 200 make 29, and 80 rows of 10
    // make 8. Base plus selected is the page counted from 0, so base 24 with button 4 is page
    // index 28, the last of 29. When five further would reach or pass the last page, Next shows
    // the last five pages with the last one selected: 36 rows go from 0 to base 1, button 4.
    const Case cases[] = {
        {"before the first answer nothing moves", 7, 0,
         {{SELECT4, false, 0, 0}, {NEXT, false, 0, 0}, {LAST, false, 0, 0}, {FIRST, false, 0, 0}, {PREVIOUS, false, 0, 0}}},
        {"23 wishes: four pages, the fifth button and the window moves do nothing", 7, 23,
         {{SELECT4, false, 0, 0}, {NEXT, false, 0, 0}, {LAST, false, 0, 0}}},
        {"36 wishes: the last window keeps the button, the next window goes to page 6", 7, 36,
         {{LAST, true, 1, 0}, {FIRST, true, 0, 0}, {NEXT, true, 1, 4}, {PREVIOUS, true, 0, 4}}},
        {"80 gifts: pages 6 to 10, then 4 to 8", 10, 80,
         {{NEXT, true, 5, 0}, {NEXT, true, 3, 4}, {SELECT0, true, 3, 0}, {PREVIOUS, true, 0, 0}, {PREVIOUS, false, 0, 0}}},
        {"200 rows: the next window moves by five while the page stays five before the last", 7, 200,
         {{NEXT, true, 5, 0}, {NEXT, true, 10, 0}, {NEXT, true, 15, 0}, {NEXT, true, 20, 0}, {NEXT, true, 25, 0},
          {NEXT, true, 24, 4}, {PREVIOUS, true, 19, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One bar lives through all steps of a case, so each expected position is also the
        // starting point of the next step and the order of the steps matters.
        angel::PageBar bar(c.pageSize);
        bar.SetTotal(c.total);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            bool moved = false;
            switch (s.move) {
            case SELECT0: moved = bar.Select(0); break;
            case SELECT4: moved = bar.Select(4); break;
            case FIRST: moved = bar.First(); break;
            case PREVIOUS: moved = bar.Previous(); break;
            case NEXT: moved = bar.Next(); break;
            case LAST: moved = bar.Last(); break;
            }
            EXPECT_EQ(moved, s.moved) << "step " << i;
            EXPECT_EQ(bar.Base(), s.base) << "step " << i;
            EXPECT_EQ(bar.Selected(), s.selected) << "step " << i;
        }
    }
    angel::PageBar gifts(10);
    gifts.SetTotal(80);
    // Next moves the base to 5, so the buttons stand for pages 6 to 10. Only 8 pages exist, so
    // button 2, page 8, is the last real one.
    gifts.Next();
    EXPECT_FALSE(gifts.Beyond(2));
    EXPECT_TRUE(gifts.Beyond(3));  // page 9
    EXPECT_TRUE(gifts.Beyond(4));
}

// The step a closed dialog leads to, and the code left for it.
TEST(AngelChainTest, AClosedDialogLeadsToTheNextByItsCode) {
    using C = CAngelChain;
    // The code has two uses: it says where the closed dialog leads, and what is left in its place
    // is read when the next dialog closes in turn.
    struct Case {
        C::Step closed;
        int32_t code;
        C::Step next;
        int32_t codeAfter;
    };
    // A list is opened with code 1 from the well and 2 from the angel. If it closes without
    // changing that code, 1 leads back to the well and 2 back to the angel. The same number means
    // different things by step: 2 after the well opens the angel, 2 after the angel ends the
    // chain. Codes that lead nowhere give STEP_NONE and -1.
    const Case cases[] = {
        {C::STEP_GIFT, 7, C::STEP_WISH, -1},           {C::STEP_WISH, 2, C::STEP_ANGEL, 1},
        {C::STEP_WISH, 3, C::STEP_GIFT, 0},            {C::STEP_WISH, 4, C::STEP_WISH_LIST, 1},
        {C::STEP_WISH, 5, C::STEP_WISH_GIFT_LIST, 1},  {C::STEP_WISH, 1, C::STEP_NONE, -1},
        {C::STEP_ANGEL, 1, C::STEP_WISH, 0},           {C::STEP_ANGEL, 4, C::STEP_WISH_LIST, 2},
        {C::STEP_ANGEL, 5, C::STEP_WISH_GIFT_LIST, 2}, {C::STEP_ANGEL, 2, C::STEP_NONE, -1},
        {C::STEP_WISH_LIST, 1, C::STEP_WISH, 0},       {C::STEP_WISH_LIST, 2, C::STEP_ANGEL, 1},
        {C::STEP_WISH_GIFT_LIST, 2, C::STEP_ANGEL, 1}, {C::STEP_WISH_GIFT_LIST, 0, C::STEP_NONE, -1},
    };
    for (const Case& c : cases) {
        const C::Follow f = C::FollowUp(c.closed, c.code);
        EXPECT_EQ(f.next, c.next) << c.closed << " code " << c.code;
        EXPECT_EQ(f.code, c.codeAfter) << c.closed << " code " << c.code;
    }
}

// Runs one dialog at a time against a scripted peer. No test hands result or players to a dialog,
// yet the dialogs read and write them, so both must exist before a dialog is made. The peer comes
// before the session that connects to it, and the destructor body deletes the dialog while all the
// members still live.
class AngelWellTest : public ::testing::Test {
protected:
    AngelWellTest() : ui(GlobalDialogLayouts()) {
        std::snprintf(own.name, sizeof own.name, "%s", "小舞");
        own.gender = 1;
        players.ownPlayer = &own;
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~AngelWellTest() override {
        delete dialog;
        // The manager holds a plain pointer to own, a member of this fixture, so it is cleared
        // before own is destroyed.
        players.ownPlayer = nullptr;
    }

    // Opens a dialog, expecting its first request.
    template <class D>
    D* Open(uint16_t request) {
        // The dialog sends its first request while it opens, so the expectation has to be in place
        // before it is made.
        peer.Expect(request).AndMore();
        auto* made = new D();
        // From here the fixture owns the dialog. Opening another one overwrites the pointer, so a
        // test that does so has to delete the first and reset the pointer itself.
        dialog = made;
        dialog_controls::RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
        return made;
    }
    // Hands an answer straight to the dialog, without going through the connection. The message is
    // taken by value, so rewinding it leaves the caller's copy alone.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    std::string Box(int* kind = nullptr) {
        return ui.TakeBoxText(kind);
    }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    static void Press(const std::string& name) { dialog_controls::Press(name); }
    // A check button's press: its own first listener ticks (or unticks) it, then the dialog's.
    static void Tick(const std::string& name) {
        auto* check = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
        ASSERT_NE(check, nullptr) << name;
        const bool before = check->IsChecked();
        Press(name);
        EXPECT_NE(check->IsChecked(), before) << name;
    }
    // A missing control, a tip of another type and a tip without a label all read as "<no tip>".
    static std::string Tip(const std::string& name) {
        Ctl2D::CCtlBase* control = FindControl(name);
        auto* tip = control ? dynamic_cast<Ctl2D::CCtlTipWindow*>(control->GetTip()) : nullptr;
        return tip && tip->GetTextLabel() ? tip->GetTextLabel()->GetText() : "<no tip>";
    }
    static bool Ticked(const std::string& name) {
        auto* check = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
        return check && check->IsChecked();
    }
    // A missing list gives an empty string, just like an empty cell, so checks for an empty cell
    // go along with a check of some filled cell in the same list.
    static std::string Cell(const char* list, int row, int column) {
        auto* l = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(list));
        std::string text;
        if (l) l->GetItemText(row, column, text);
        return text;
    }
    // Returns -1 for a missing list, so that it can't be mistaken for a list with no rows.
    static int Rows(const char* list) {
        auto* l = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(list));
        return l ? l->GetRowCount() : -1;
    }
    // Rows the list has room for on screen.
    static int RoomFor(const char* list) {
        auto* l = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(list));
        return l ? l->GetVisibleRows() : -1;
    }
    static uint32_t Colour(const std::string& name) {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
        return label ? label->GetColor() : 0;
    }

    CDlgResult result;
    CPlayerMgr players;
    CPlayerInfo own;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CDlgBase* dialog = nullptr;
};

TEST_F(AngelWellTest, TheWellShowsBothAngelsAndLeavesTheChoiceForItsOwner) {
    // Both choices start with values other than ANGEL_NONE, so the checks after opening prove that
    // the well itself resets them.
    result.m_byChoice1 = 0;
    result.m_byChoice2 = 1;
    Open<CWishDlg>(angel::MSG_STATUS_REQ);
    EXPECT_EQ(result.m_byChoice1, angel::ANGEL_NONE);
    EXPECT_EQ(result.m_byChoice2, angel::ANGEL_NONE);
    EXPECT_FALSE(Shown("WinWishSel"));
    EXPECT_FALSE(Shown("WinGetMoney"));
    EXPECT_FALSE(Shown("priceselcombo"));

    // Without the drop rule: the well stops before it.
    plat::CMsg status(angel::MSG_STATUS_ACK);
    // Light level 2 with 150 points, dark level 3 with 420, then 7 bouquets.
    status << int32_t{0} << uint8_t{2} << uint32_t{150} << uint8_t{3} << uint32_t{420} << uint32_t{7};
    Deliver(status);
    for (int i = 0; i < 5; ++i) {
        // Pictures count from 0 and levels from 1, and only the one for the current level is
        // shown: dark level 3 is wishlvb2, light level 2 is wishlvw1.
        EXPECT_EQ(Shown("wishlvb" + std::to_string(i)), i == 2) << i;
        EXPECT_EQ(Shown("wishlvw" + std::to_string(i)), i == 1) << i;
    }
    EXPECT_EQ(Text("wishpointb0"), "(420/600)");
    // Level 3 needs 600 points in all, and 600 - 420 leaves 180.
    EXPECT_EQ(Text("wishpointb1"), "(升级还需180点虔诚度)");
    EXPECT_EQ(Text("wishpointw0"), "(150/300)");
    auto* money = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("MyMoney"));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetValue(), 7);
    EXPECT_EQ(Tip("WishMyMoneyTip"), "天使花束：7");
    // A refused status changes nothing.
    Deliver(angel::WriteStatus(-1, angel::Status{5, 0, 5, 0, 1, 0}));
    EXPECT_EQ(Text("wishpointb0"), "(420/600)");

    // The price panel: a key price shows the key icon and the (unknown) key count.
    Press("pricesel");
    EXPECT_TRUE(Shown("priceselcombo"));
    ASSERT_TRUE(ui.Pick("priceselcombo", 3));
    EXPECT_FALSE(Shown("priceselcombo"));
    EXPECT_EQ(Text("currprice"), "10枚 10个钥匙");
    EXPECT_TRUE(Shown("yaoshi"));
    EXPECT_FALSE(Shown("mmoney"));
    EXPECT_EQ(Text("myprice"), "0");
    Press("pricesel");
    // A price without keys brings back the bouquet icon, and the amount owned is again the 7 from
    // the last accepted status.
    ASSERT_TRUE(ui.Pick("priceselcombo", 1));
    EXPECT_TRUE(Shown("mmoney"));
    EXPECT_EQ(Text("myprice"), "7");
    // Without a couple the couple button only explains.
    Press("couple");
    EXPECT_EQ(Box(), "你没有情侣块去找一个吧");

    // Entering the pool needs an angel.
    Press("EnterPool");
    // The choice of angel is a panel inside the same dialog. The well behind it is disabled while
    // the panel is up, and cancelling has to enable it again.
    EXPECT_TRUE(Shown("WinWishSel"));
    EXPECT_FALSE(Enabled("WinWish"));
    Press("wishpoolok");
    EXPECT_EQ(Box(), "请选择一位天使再进入许愿池");
    Press("poolbcheck");
    EXPECT_TRUE(Ticked("poolbcheck"));
    // The two check buttons exclude each other: ticking the light angel unticks the dark one. The
    // choice is stored at the tick, before the player confirms.
    Press("poolwcheck");
    EXPECT_TRUE(Ticked("poolwcheck"));
    EXPECT_FALSE(Ticked("poolbcheck"));
    EXPECT_EQ(result.m_byChoice2, angel::ANGEL_LIGHT);
    // Cancelling must undo both the stored choice and the tick. Otherwise the angel would stay
    // chosen for whoever reads the result after the well closes.
    Press("wishpoolcancel");
    EXPECT_EQ(result.m_byChoice2, angel::ANGEL_NONE);
    EXPECT_FALSE(Ticked("poolwcheck"));
    EXPECT_TRUE(Enabled("WinWish"));
    EXPECT_FALSE(dialog->IsClosed());
    Press("EnterPool");
    Press("poolbcheck");
    // Cleared first, so the 2 checked below can only come from this press. Code 2 is the one that
    // leads from the well to the angel.
    result.m_nResult = 0;
    Press("wishpoolok");
    EXPECT_EQ(result.m_nResult, 2);
    EXPECT_EQ(result.m_byChoice2, angel::ANGEL_DARK);
}

TEST_F(AngelWellTest, TheWellsButtonsLeaveTheirCodesAndSides) {
    struct Case {
        const char* button;
        int32_t code;
        uint8_t side, chosen;
    };
    // Side 1 is the dark angel's list and 0 the light one's, while 2 is what remains when a button
    // names no angel. Pressing AngelB or AngelW fills only m_byChoice1, as looking at an angel's
    // wishes is not yet choosing that angel.
    const Case cases[] = {{"AngelB", 4, 1, 2}, {"AngelW", 4, 0, 2}, {"AngelGift", 3, 2, 2},
                          {"WishListB", 5, 2, 2}, {"Wishclose", 9, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        delete dialog;
        dialog = nullptr;
        // A value that none of the buttons writes. Wishclose expects 9 afterwards, which shows
        // that a plain close leaves the code as it found it.
        result.m_nResult = 9;
        Open<CWishDlg>(angel::MSG_STATUS_REQ);
        Press(c.button);
        EXPECT_EQ(result.m_nResult, c.code);
        EXPECT_EQ(result.m_byChoice1, c.side);
        EXPECT_EQ(result.m_byChoice2, c.chosen);
        // A dialog closes over several frames, so it is driven until it reports closed. The limit
        // of 50 rounds makes a dialog that stays open fail the check below instead of hanging the
        // test.
        for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) {
            dialog->Process();
            ui.Frame();
        }
        EXPECT_TRUE(dialog->IsClosed());
    }
    // A double press on an angel's check button goes straight to that angel.
    delete dialog;
    dialog = nullptr;
    Open<CWishDlg>(angel::MSG_STATUS_REQ);
    Press("EnterPool");
    ASSERT_TRUE(ui.DoubleClick("poolwcheck"));
    EXPECT_EQ(result.m_nResult, 2);
    EXPECT_EQ(result.m_byChoice2, angel::ANGEL_LIGHT);
}

TEST_F(AngelWellTest, TheAngelTakesAWishAndShowsWhatItEarned) {
    // The name has to be set before the dialog opens: the couple box is enabled only for a player
    // with a partner.
    std::snprintf(own.partnerName, sizeof own.partnerName, "%s", "阿杰");
    result.m_byChoice2 = angel::ANGEL_DARK;
    Open<CAngelDlg>(angel::MSG_STATUS_REQ);
    EXPECT_TRUE(Shown("AngelbgB"));
    EXPECT_FALSE(Shown("AngelbgW"));
    EXPECT_FALSE(Shown("WinMakeWish"));
    EXPECT_EQ(Text("nickname"), "小舞");
    EXPECT_TRUE(Enabled("couplecheck"));
    Deliver(angel::WriteStatus(0, angel::Status{5, 1400, 3, 420, 6, 0}));
    // The third and fourth fields belong to the dark angel: level 3 with 420 of 600 points leaves
    // 180. The light angel's 1400 must not show up here.
    EXPECT_EQ(Tip("AngelHeartTip"), "等级：3（420），升级需要180");
    // Hearts add up, unlike the level pictures of the well: level 3 shows hearts 0, 1 and 2.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown("AngelHeart" + std::to_string(i)), i < 3) << i;
    EXPECT_EQ(Tip("AngelMyMoneyTip"), "天使花束：6");

    // The written wish: the couple's names, a confirmation, the request as the window gave it.
    Press("MakeOneWish");
    EXPECT_TRUE(Shown("WinMakeWish"));
    // The angel window is disabled while the form lies over it, so a second wish can't be started
    // from underneath.
    EXPECT_FALSE(Enabled("WinAngel"));
    Tick("couplecheck");
    EXPECT_EQ(Text("nickname"), "小舞,阿杰");
    Tick("wishsilently");
    ASSERT_TRUE(ui.Type("content", "愿我们永远在一起"));
    Press("wishput");
    CNoticeDlg* box = ui.Mgr().GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetKind(), 3);
    EXPECT_EQ(box->GetText(), "许愿后将得到暗天使的回馈大礼，许愿会消耗1朵天使花束");
    // The first byte is the dark angel. The third is 0 for a written wish and 1 for the quick wish
    // further down. The last two are 1 here, with both the couple and the silent box ticked, and 0
    // in the quick wish. The expectation is set before the press on OK, since that press sends the
    // request.
    peer.Expect(angel::MSG_WISH_REQ).U8(1).U8(3).U8(0).U8(1).U8(1).Text("愿我们永远在一起");
    Press("Dialog-OK");
    ASSERT_TRUE(peer.WaitDone());
    // The box holds the dialog until it has faded.
    for (int i = 0; i < 50 && ui.Mgr().GetMessageBox() != nullptr; ++i) ui.Frame();
    EXPECT_FALSE(Shown("WinMakeWish"));
    EXPECT_TRUE(Enabled("WinAngel"));

    // An item goes into the award box; the status is asked for again.
    peer.Expect(angel::MSG_STATUS_REQ);
    Deliver(angel::WriteWishAnswer(0, {1003, "礼服", 0}));
    ASSERT_TRUE(peer.WaitDone());
    int kind = 0;
    // The status delivered above had drop rule 0, hence the 5 points taken from the light angel.
    // The wish answer itself carries no rule; the dialog uses the one it last received.
    EXPECT_EQ(Text("LabelAngel"), "许愿成功啦！您获得了礼服,快去邮箱领取吧，暗天使虔诚度增加1点，光天使虔诚度降低5点");
    Box(&kind);
    // The award box, kind 9, has its text in a label of its own, so only the kind is taken from
    // the box here.
    EXPECT_EQ(kind, 9);
    // Other rewards go into a notice, with the drop rule of the last status.
    Deliver(angel::WriteStatus(0, angel::Status{5, 1400, 3, 421, 5, 2}));
    peer.Expect(angel::MSG_STATUS_REQ);
    Deliver(angel::WriteWishAnswer(0, {-200001, "", 500}));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(&kind), "许愿成功啦！您获得了500经验，暗天使虔诚度增加1点");
    EXPECT_EQ(kind, 1);
    Deliver(angel::WriteWishAnswer(-2, {}));
    EXPECT_EQ(Box(), "您的天使花束数量不足，请检查。");
    // Code -3 has no text, so no box may open for it.
    Deliver(angel::WriteWishAnswer(-3, {}));
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);

    // The quick wish sends no text; a cancelled confirmation sends nothing.
    Tick("overcheck");
    Press("MakeOneWish");
    EXPECT_FALSE(Shown("WinMakeWish"));
    // Nothing is expected from the peer for this cancelled round. The request further down belongs
    // to the second press.
    Press("Dialog-Cancel");
    ui.Frame();
    Press("MakeOneWish");
    peer.Expect(angel::MSG_WISH_REQ).U8(1).U8(3).U8(1).U8(0).U8(0).Text("");
    Press("Dialog-OK");
    ui.Frame();
    EXPECT_TRUE(peer.WaitDone());

    result.m_nResult = 1;
    Press("AngelWishList");
    // Code 5 takes the angel to the list of gifts, although the button is called AngelWishList.
    EXPECT_EQ(result.m_nResult, 5);
}

TEST_F(AngelWellTest, WithoutACoupleTheCoupleTickIsOffAndTheLightAngelIsShown) {
    result.m_byChoice2 = angel::ANGEL_LIGHT;
    Open<CAngelDlg>(angel::MSG_STATUS_REQ);
    EXPECT_FALSE(Enabled("couplecheck"));
    EXPECT_TRUE(Shown("AngelbgW"));
    // The light angel's fields come first: level 1 with 40 points, and 100 - 40 leaves 60. The
    // dark level 4 must not light any further heart.
    Deliver(angel::WriteStatus(0, angel::Status{1, 40, 4, 0, 0, 0}));
    EXPECT_EQ(Tip("AngelHeartTip"), "等级：1（40），升级需要60");
    EXPECT_TRUE(Shown("AngelHeart0"));
    EXPECT_FALSE(Shown("AngelHeart1"));
}

TEST_F(AngelWellTest, TheGiftsShowEachItemForThePlayersGenderWithItsCatalogueName) {
    CItemCatalog catalog;
    // The catalogue knows 1001 and 1102 only. For a player of gender 1 the second gift is 1002,
    // which has no name, so its tip must be missing even though its female counterpart 1102 has
    // one.
    for (uint32_t id : {1001u, 1102u}) {
        auto* row = new CItemInfo();
        row->itemId = id;
        std::snprintf(row->name, sizeof row->name, "%s", id == 1001 ? "男装" : "女装");
        catalog.items.push_back(row);
    }
    Open<CAngelGiftDlg>(angel::MSG_GIFT_LIST_REQ);
    angel::GiftList gifts{};
    gifts[0] = {1001, 1101};
    gifts[1] = {1002, 1102};
    gifts[2] = {99, 100001};
    Deliver(angel::WriteGiftList(gifts));
    auto* gift = static_cast<CAngelGiftDlg*>(dialog);
    EXPECT_EQ(gift->ItemOfRow(1), 1002u);
    EXPECT_EQ(Tip("AvatarButton0"), "男装");
    // Nameless items have no tooltip.
    EXPECT_EQ(Tip("AvatarButton1"), "<no tip>");
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("Avatar0"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetCurrentItem(), 1001);

    // Hovering grows a viewer once however long the pointer stays; leaving shrinks it back and
    // turns it to the front.
    auto* hovered = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("Avatar2"));
    ASSERT_NE(hovered, nullptr);
    const float before = hovered->m_fScaleX;
    ASSERT_TRUE(ui.PointAt("AvatarButton2"));
    ui.Frames(5);
    EXPECT_FLOAT_EQ(hovered->m_fScaleX, before + CAngelGiftDlg::kHoverGrowth);
    // Turned by hand, so that the yaw of 0 checked below has to come from the pointer leaving.
    hovered->SetYaw(40);
    ASSERT_TRUE(ui.PointAt("AvatarButton0"));
    ui.Frames(5);
    EXPECT_FLOAT_EQ(hovered->m_fScaleX, before);
    EXPECT_FLOAT_EQ(hovered->m_fScaleY, before);
    EXPECT_FLOAT_EQ(hovered->GetYaw(), 0.0f);
}

// The wish list asks page by page, keeps every page it saw and marks the page bar.
TEST_F(AngelWellTest, TheWishListPagesThroughTheServersRowsAndKeepsThem) {
    result.m_byChoice1 = 1;
    result.m_byChoice2 = angel::ANGEL_NONE;
    // The first byte is the side from m_byChoice1. The opening request ends in a single byte 0,
    // while the later ones carry the page, counted from 0, as a 32-bit number.
    peer.Expect(angel::MSG_WISH_LIST_REQ).U8(1).U8(0);
    dialog = new CWishListDlg();
    dialog_controls::RunUntilOpened(*dialog, ui);
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("WishListBbg"));
    EXPECT_FALSE(Shown("WishListWbg"));
    EXPECT_TRUE(Ticked("WishNum0"));
    EXPECT_EQ(Colour("WishNum0"), CWishPagedDlg::kSelectedColour);
    EXPECT_EQ(Colour("WishNum1"), CWishPagedDlg::kNormalColour);
    // Nothing moves before the first answer.
    Press("WishNum1");
    EXPECT_EQ(static_cast<CWishPagedDlg*>(dialog)->GetBar().Selected(), 0);

    // Makes an answer whose rows can be told apart by page tag and row number. Page numbers are
    // not part of it: the dialog has to know which request an answer belongs to.
    auto page = [](uint32_t total, int rows, const std::string& tag) {
        angel::WishPage p;
        p.total = total;
        for (int i = 0; i < rows; ++i) p.rows.push_back({{tag + std::to_string(i), "愿" + std::to_string(i), "t"}});
        return angel::WriteWishPage(0, true, p);
    };
    Deliver(page(36, 7, "一"));
    EXPECT_EQ(Rows("WishReportList"), 7);
    // The whole page is on screen, its last row too.
    EXPECT_EQ(RoomFor("WishReportList"), 7);
    EXPECT_EQ(Cell("WishReportList", 6, 0), "一6");
    EXPECT_EQ(Cell("WishReportList", 6, 1), "愿6");
    // The third text, "t", arrives with each row, but the wish list leaves its third column empty.
    EXPECT_EQ(Cell("WishReportList", 6, 2), "");
    // 36 rows: six pages, so the fifth button is a page and none is greyed.
    EXPECT_EQ(Colour("WishNum4"), CWishPagedDlg::kNormalColour);

    peer.Expect(angel::MSG_WISH_LIST_REQ).U8(1).U32(1);
    Press("WishNum1");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Ticked("WishNum1"));
    EXPECT_FALSE(Ticked("WishNum0"));
    EXPECT_EQ(Cell("WishReportList", 0, 0), "一0");  // kept until the answer
    Deliver(page(36, 3, "二"));
    // The answer had only three rows, and the rest of the page is shown blank.
    EXPECT_EQ(Rows("WishReportList"), 7);
    EXPECT_EQ(Cell("WishReportList", 2, 0), "二2");
    EXPECT_EQ(Cell("WishReportList", 3, 0), "");
    auto* list = static_cast<CWishPagedDlg*>(dialog);
    // Two pages of 7 count as 14 although the second brought only 3 rows. A short page is filled
    // up, so a later page keeps its place among the kept rows.
    EXPECT_EQ(list->CachedRows(), 14u);

    // Back to a page seen: no request, the kept rows.
    Press("WishNum0");
    EXPECT_EQ(Cell("WishReportList", 3, 0), "一3");
    Press("WishNum1");
    EXPECT_EQ(Cell("WishReportList", 3, 0), "");

    // The last window: buttons 2 to 6, the selection stays on its button (page 3, asked for).
    peer.Expect(angel::MSG_WISH_LIST_REQ).U8(1).U32(2);
    Press("WishListR");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Text("WishNum0"), "2");
    EXPECT_EQ(Text("WishNum4"), "6");
    EXPECT_TRUE(Ticked("WishNum1"));

    // An answer for a page the player already left is filed under the page it answers.
    peer.Expect(angel::MSG_WISH_LIST_REQ).U8(1).U32(5);
    Press("WishNum4");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(page(36, 7, "三"));  // page 3's answer
    // Page 3's rows are stored but not shown, as the player now waits for page 6. Until that
    // arrives the list keeps the last rows it displayed, those of page 2.
    EXPECT_EQ(Cell("WishReportList", 0, 0), "二0");
    Deliver(page(36, 1, "六"));
    EXPECT_EQ(Cell("WishReportList", 0, 0), "六0");
    // Page 3 is shown from the kept rows, which proves that the late answer was stored in the
    // right place.
    Press("WishNum1");
    EXPECT_EQ(Cell("WishReportList", 0, 0), "三0");
    // A refused answer changes nothing.
    Deliver(angel::WriteWishPage(-1, true, {}));
    EXPECT_EQ(Cell("WishReportList", 0, 0), "三0");
}

TEST_F(AngelWellTest, TheGiftListGreysPagesPastTheEndAndShowsThreeColumns) {
    // The gift list is not split by angel, so its request has no side byte before the page.
    peer.Expect(angel::MSG_WISH_GIFT_REQ).U8(0);
    dialog = new CWishGiftListDlg();
    dialog_controls::RunUntilOpened(*dialog, ui);
    ASSERT_TRUE(peer.WaitDone());
    angel::WishPage first;
    first.total = 80;
    first.rows = {{{"甲", "礼物", "2个"}}};
    Deliver(angel::WriteWishPage(0, false, first));
    EXPECT_EQ(Cell("WishGiftReportList", 0, 2), "2个");
    // The single row received is filled up to a full page of 10.
    EXPECT_EQ(Rows("WishGiftReportList"), 10);
    EXPECT_EQ(RoomFor("WishGiftReportList"), 10);
    peer.Expect(angel::MSG_WISH_GIFT_REQ).U32(5);
    Press("WishGiftListNext");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Text("WishGiftNum0"), "6");
    // Eight pages exist and the window shows 6 to 10: button 2 is page 8 and stays normal, while
    // buttons 3 and 4 stand for pages 9 and 10 and are greyed.
    EXPECT_EQ(Colour("WishGiftNum0"), CWishPagedDlg::kSelectedColour);
    EXPECT_EQ(Colour("WishGiftNum2"), CWishPagedDlg::kNormalColour);
    EXPECT_EQ(Colour("WishGiftNum3"), CWishPagedDlg::kBeyondColour);
    EXPECT_EQ(Colour("WishGiftNum4"), CWishPagedDlg::kBeyondColour);
    // A greyed page does nothing.
    Press("WishGiftNum4");
    EXPECT_EQ(static_cast<CWishPagedDlg*>(dialog)->GetBar().Selected(), 0);
    Press("WishGiftListClose");
    for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) {
        dialog->Process();
        ui.Frame();
    }
    EXPECT_TRUE(dialog->IsClosed());
}

// The chain as a state drives it: the gifts on the first visit, then the well, the angel and a
// list, each plain close leading back where the player came from.
TEST_F(AngelWellTest, TheChainOpensTheNextDialogByTheCodeTheClosedOneLeft) {
    // Only the order of the dialogs matters in this test, so their requests are not checked. The
    // chain makes its own dialogs, and the fixture's pointer stays null.
    peer.Ignore(angel::MSG_STATUS_REQ);
    peer.Ignore(angel::MSG_GIFT_LIST_REQ);
    peer.Ignore(angel::MSG_WISH_LIST_REQ);
    peer.Ignore(angel::MSG_WISH_GIFT_REQ);
    CAngelChain chain;
    auto settle = [&] {
        bool ended = false;
        for (int i = 0; i < 60; ++i) {
            // Drive must stand first: with ended in front, the chain would no longer be driven
            // once it had ended. The flag keeps an end reported in any of the 60 rounds.
            ended = chain.Drive() || ended;
            ui.Frame();
        }
        return ended;
    };
    chain.Start();
    EXPECT_EQ(chain.Current(), CAngelChain::STEP_GIFT);
    // Start clears the first-visit flag when it opens the gifts, which is why the second Start at
    // the end of this test goes straight to the well.
    EXPECT_EQ(result.m_byFirstVisit, 0);
    settle();
    Press("GiftOK");
    EXPECT_FALSE(settle());
    EXPECT_EQ(chain.Current(), CAngelChain::STEP_WISH);
    Press("EnterPool");
    Press("poolbcheck");
    Press("wishpoolok");
    settle();
    EXPECT_EQ(chain.Current(), CAngelChain::STEP_ANGEL);
    // The angel opens with code 1, so closing it with no other choice leads back to the well.
    EXPECT_EQ(result.m_nResult, 1);
    Press("AngelWishList");
    settle();
    EXPECT_EQ(chain.Current(), CAngelChain::STEP_WISH_GIFT_LIST);
    // The list was opened from the angel and holds code 2. A plain close leaves that code alone,
    // and so the chain returns to the angel.
    Press("WishGiftListClose");
    settle();
    EXPECT_EQ(chain.Current(), CAngelChain::STEP_ANGEL);
    Press("Angelreturn");
    settle();
    EXPECT_EQ(chain.Current(), CAngelChain::STEP_WISH);
    Press("Wishclose");
    // The well was reopened with code 0 and closing it keeps that, so no further step follows and
    // the chain ends.
    EXPECT_TRUE(settle());
    EXPECT_EQ(chain.Current(), CAngelChain::STEP_NONE);
    EXPECT_FALSE(chain.AnyOpen());
    // A later visit opens the well at once.
    chain.Start();
    EXPECT_EQ(chain.Current(), CAngelChain::STEP_WISH);
}

// The demo server's well answers every request the dialogs make, and a wish changes its state.
TEST_F(AngelWellTest, TheDemoServersWellAnswersTheDialogs) {
    CDemoAngel demo;
    // The demo server is asked directly and its answers go straight to the dialog. The requests
    // the dialog sends itself still go to the scripted peer, which is why the status request after
    // the wish is expected there.
    auto ask = [&](plat::CMsg request) {
        request.Clear();
        std::vector<plat::CMsg> out;
        std::string problem;
        EXPECT_TRUE(demo.Handle(request, out, problem)) << problem;
        for (plat::CMsg& answer : out) Deliver(answer);
    };
    result.m_byChoice2 = angel::ANGEL_DARK;
    Open<CAngelDlg>(angel::MSG_STATUS_REQ);
    ask(plat::CMsg(angel::MSG_STATUS_REQ));
    EXPECT_EQ(Tip("AngelHeartTip"), "等级：3（420），升级需要180");
    peer.Expect(angel::MSG_STATUS_REQ);
    ask(angel::MakeWishRequest(angel::ANGEL_DARK, false, false, false, "演示愿望"));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Text("LabelAngel"), "许愿成功啦！您获得了演示礼服,快去邮箱领取吧，暗天使虔诚度增加1点，光天使虔诚度降低5点");
    Box();
    // The state moves just as the notice says: one point more for the dark angel, five fewer for
    // the light one, and one bouquet spent.
    EXPECT_EQ(demo.Status().darkDevotion, 421u);
    EXPECT_EQ(demo.Status().lightDevotion, 145u);
    EXPECT_EQ(demo.Status().bouquets, 4u);
    ask(plat::CMsg(angel::MSG_STATUS_REQ));
    EXPECT_EQ(Tip("AngelMyMoneyTip"), "天使花束：4");
    EXPECT_EQ(demo.Wishes(1).size(), 24u);

    delete dialog;
    dialog = nullptr;
    result.m_byChoice1 = 1;
    peer.Expect(angel::MSG_WISH_LIST_REQ).U8(1).U8(0);
    dialog = new CWishListDlg();
    dialog_controls::RunUntilOpened(*dialog, ui);
    ASSERT_TRUE(peer.WaitDone());
    ask(angel::WishListRequest(1, true, 0));
    // The wish made above is in row 0, so the newest wish comes first.
    EXPECT_EQ(Cell("WishReportList", 0, 1), "演示愿望");
    EXPECT_EQ(static_cast<CWishPagedDlg*>(dialog)->GetBar().Total(), 24u);
    // A malformed request is refused with a reason.
    plat::CMsg bad(angel::MSG_WISH_LIST_REQ);
    // The side byte is 3, where the wish lists use 0 and 1.
    bad << uint8_t{3} << uint8_t{0};
    bad.Clear();
    std::vector<plat::CMsg> out;
    std::string problem;
    EXPECT_FALSE(demo.Handle(bad, out, problem));
    EXPECT_FALSE(problem.empty());
}

}  // namespace
