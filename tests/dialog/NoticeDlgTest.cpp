/*
 * Drives the message box inside a running UI session and checks what it shows, what it answers and
 * what it sends. The fixture opens a box of a given kind and hooks two recorders to it, which
 * write their tag and the answer code into one shared log. The tests then press buttons or keys,
 * let frames pass, and compare that log, the visible controls and the manager's current box.
 * Frames matter throughout: a box needs some to finish opening, to bring its text to the label and
 * to close after an answer. Two tests at the end add a scripted peer to check the messages that
 * leave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "DialogLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"

using namespace Ctl2D;

namespace {

// Visibility of these is checked for all kinds. The close buttons inside the special panels, such
// as "closedegree", are not listed, so a kind with an empty button list may still have a way to
// close it.
const char* const kPlainButtons[] = {"Dialog-OK",    "Dialog-Cancel", "Dialog-Yes",  "Dialog-No",
                                     "Dialog-Close", "Dialog-Accept", "Dialog-Refuse", "Dialog-Open",
                                     "Dialog-Create", "Dialog-Close1", "BtnClothExpend", "BtnItemExpend"};
// Exactly one of these shows for each kind in the table; a new panel belongs here too, or its
// showing by mistake would go unnoticed.
const char* const kPanels[] = {"NoticeDlg",  "GamingNoticeDlg", "openbaoxiang",  "awardbaoxiang",      "NewYearFubi",
                               "windegree",  "winUpgrate",      "winRebate",     "badgeexchange",      "winlianjin",
                               "ClothAndItemExpend"};
// Serves twice: as the expected set of the kinds that leave all seven visible, and to tell answer
// buttons from the others when their disabled state is checked.
const std::vector<std::string> kAllAnswers = {"Dialog-OK",    "Dialog-Cancel", "Dialog-Yes",   "Dialog-No",
                                              "Dialog-Close", "Dialog-Accept", "Dialog-Refuse"};

// Notes the answers a box gives, tagged with the recorder, in the order of the calls.
struct Recorder {
    // Keeps a reference to the log, so the log must outlive the recorder.
    Recorder(std::vector<std::string>& log, std::string tag) : log(log), tag(std::move(tag)) {}
    void OnAnswer(int code) { log.push_back(tag + std::to_string(code)); }
    std::vector<std::string>& log;
    std::string tag;
};

class NoticeTest : public ::testing::Test {
protected:
    // Opens a box and hooks both recorders, a before b, so the log also proves the order of the
    // callbacks. An already open box is replaced. The manager owns the box: the returned pointer
    // is no longer valid once the box has closed or been replaced.
    CNoticeDlg* Open(int kind, int extra = 0) {
        CNoticeDlg* box = mgr.MessageBoxEx(kind, extra, 1, 0, false);
        box->AddResultCallback(MakeDelegate(&first, &Recorder::OnAnswer));
        box->AddResultCallback(MakeDelegate(&second, &Recorder::OnAnswer));
        return box;
    }
    // A failed ASSERT leaves only this helper, not the calling test, so the test runs on and its
    // own checks report as well.
    static void Press(const char* name) {
        UiSession* session = UiSession::Current();
        ASSERT_NE(session, nullptr) << name;
        session->Click(name);
    }
    // A missing label yields a marker text instead of an empty one, so that a check for an empty
    // label cannot pass because the label is absent.
    static std::string LabelText(const char* name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<no label " + std::string(name) + ">";
    }
    // A control that does not exist counts as not shown, so false covers both cases.
    static bool Shown(const char* name) {
        CCtlBase* control = FindControl(name);
        return control != nullptr && control->IsVisible();
    }

    // The order of these members matters: the manager reference is taken from the session, and the
    // recorders bind to the answer list, which must exist before them.
    UiSession ui;
    CVogUIMgr& mgr = ui.Mgr();
    std::vector<std::string> answers;
    Recorder first{answers, "a"}, second{answers, "b"};
};

struct KindCase {
    int kind;
    std::vector<std::string> buttons;  // the buttons of kPlainButtons that show
    const char* panel;                 // the one panel that shows
};

TEST_F(NoticeTest, EachKindShowsItsPanelAndButtons) {
    const std::vector<KindCase> cases = {
        {0, {}, "NoticeDlg"},
        {1, {"Dialog-Close"}, "NoticeDlg"},
        {2, {"Dialog-OK"}, "NoticeDlg"},
        {3, {"Dialog-OK", "Dialog-Cancel"}, "NoticeDlg"},
        {4, {"Dialog-Open", "Dialog-Close1"}, "NoticeDlg"},
        {5, {"Dialog-Cancel", "Dialog-Create"}, "NoticeDlg"},
        {6, {"Dialog-Yes", "Dialog-No"}, "NoticeDlg"},
        {7, {"Dialog-Accept", "Dialog-Refuse"}, "NoticeDlg"},
        {8, {}, "GamingNoticeDlg"},
        {9, {}, "openbaoxiang"},
        {10, {}, "awardbaoxiang"},
        {11, {}, "badgeexchange"},
        {12, {}, "NewYearFubi"},
        {13, {"Dialog-No"}, "NoticeDlg"},
        {14, kAllAnswers, "windegree"},
        {15, kAllAnswers, "winUpgrate"},
        {16, kAllAnswers, "winRebate"},
        {17, {"BtnClothExpend"}, "ClothAndItemExpend"},
        {18, {"BtnItemExpend"}, "ClothAndItemExpend"},
        {19, kAllAnswers, "winlianjin"},
        {20, kAllAnswers, "NoticeDlg"},
        {21, {}, "NoticeDlg"},  // out of range: kind 0
        {-3, {}, "NoticeDlg"},
    };
    // Each pass opens its box over the one of the pass before, so the table also covers the change
    // from one kind to the next: nothing of the earlier panel may stay visible.
    for (const KindCase& c : cases) {
        CNoticeDlg* box = Open(c.kind);
        ui.Frames(10);  // opened: the window no longer holds its controls disabled
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // Kinds run from 0 to 20; 21 and -3 both fall back to 0.
        EXPECT_EQ(box->GetKind(), c.kind >= 0 && c.kind <= 20 ? c.kind : 0);
        for (const char* button : kPlainButtons) {
            const bool offered = std::find(c.buttons.begin(), c.buttons.end(), button) != c.buttons.end();
            EXPECT_EQ(Shown(button), offered) << button;
            const bool answer = std::find(kAllAnswers.begin(), kAllAnswers.end(), button) != kAllAnswers.end();
            // Answer buttons a kind does not offer are also disabled, except in kinds 4 and 5.
            const bool turnedOff = answer && !offered && c.kind != 4 && c.kind != 5 && c.buttons != kAllAnswers;
            // Example: kind 3 offers OK and Cancel, so the other five answer buttons must be
            // hidden and disabled. "BtnItemExpend" is hidden as well but stays enabled, because it
            // is not an answer button.
            EXPECT_EQ(FindControl(button)->IsDisabled(), turnedOff) << button;
        }
        for (const char* panel : kPanels) EXPECT_EQ(Shown(panel), std::string(panel) == c.panel) << panel;
    }
    // Kind 0 opened through Open shows its NoticeDlg panel; with 0 as the second argument here the
    // panel stays hidden as well.
    mgr.MessageBox(0, 0, 0, false);
    EXPECT_FALSE(Shown("NoticeDlg"));  // the blank box: only the backdrop
    // Two other layers stand disabled while a box is open, even for the blank one.
    EXPECT_TRUE(mgr.GetLayerWindow(6)->IsDisabled());
    EXPECT_TRUE(mgr.GetLayerWindow(3)->IsDisabled());
}

struct AnswerCase {
    int kind;
    const char* button;
    int code;
};

TEST_F(NoticeTest, EachButtonAnswersItsCodeToEveryCallbackOnce) {
    // The code goes with the meaning of the button, not with the kind: Yes, Open and Create all
    // answer 3, No and Close1 both answer 4, and the close buttons of the special panels answer 0
    // like the plain Close.
    const AnswerCase cases[] = {
        {1, "Dialog-Close", 0},     {2, "Dialog-OK", 1},          {3, "Dialog-Cancel", 2},
        {6, "Dialog-Yes", 3},       {4, "Dialog-Open", 3},        {5, "Dialog-Create", 3},
        {6, "Dialog-No", 4},        {4, "Dialog-Close1", 4},      {7, "Dialog-Accept", 5},
        {7, "Dialog-Refuse", 6},    {8, "Gaming-Close", 0},       {9, "closebaoxiang", 0},
        {10, "closegetbaoxiang", 0}, {11, "closebadgeexchange", 0}, {12, "closefubi", 0},
        {14, "closedegree", 0},     {15, "Bnt_OK_Upgrate", 0},    {16, "Bnt_OK_Rebate", 0},
        {17, "BtnClose", 0},        {19, "bt_lianjin", 0},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.button);
        // The log is shared by all passes and must start empty for the exact comparison below.
        answers.clear();
        Open(c.kind);
        ui.Frames(10);  // opened
        // A double click: the second click comes while the box closes.
        ui.DoubleClick(c.button);
        ui.Frames(10);
        const std::string code = std::to_string(c.code);
        // One entry per callback in the order they were added, for example a2 and b2 for Cancel. A
        // second pair would mean that the second click was answered too.
        EXPECT_EQ(answers, (std::vector<std::string>{"a" + code, "b" + code}));
        EXPECT_EQ(mgr.GetMessageBox(), nullptr);  // closed and deleted
        // Once the box is gone its layer must let go of the screen, or the dialogs below would
        // stay blocked.
        EXPECT_FALSE(mgr.LayerHoldsScreen(7));
    }
}

TEST_F(NoticeTest, EscapeOnCancelNoAndCloseAnswersLikeAPress) {
    // The codes are those of a press on the same button, so a callback cannot tell the key from
    // the mouse.
    const AnswerCase cases[] = {{3, "Dialog-Cancel", 2}, {6, "Dialog-No", 4}, {1, "Dialog-Close", 0}};
    for (const AnswerCase& c : cases) {
        answers.clear();
        Open(c.kind);
        ui.Frames(10);  // opened
        ui.PressKey("Return");  // does nothing
        ui.Frame();
        EXPECT_TRUE(answers.empty()) << c.button;
        ui.PressKey("Escape");
        // One frame is enough for the answer to arrive; the box itself may still be closing when
        // the next pass replaces it.
        ui.Frame();
        EXPECT_EQ(answers, (std::vector<std::string>{"a" + std::to_string(c.code), "b" + std::to_string(c.code)}));
    }
}

TEST_F(NoticeTest, YesIsDisabledByItsFirstPress) {
    Open(6);
    // A press by name works right after opening. The next test clicks by position and has to wait
    // for the opening effects first.
    Press("Dialog-Yes");
    EXPECT_TRUE(FindControl("Dialog-Yes")->IsDisabled());
    EXPECT_FALSE(ui.CanClick("Dialog-Yes"));
    EXPECT_FALSE(ui.CanClick("Dialog-No"));  // the answered box is closing
    ui.Frames(3);
    // The answer comes once, with code 3, while the closing goes on.
    EXPECT_EQ(answers, (std::vector<std::string>{"a3", "b3"}));
}

TEST_F(NoticeTest, AClickOnAButtonOfTheOpenedBoxAnswers) {
    Open(3);
    ui.Frames(10);  // the opening effects keep the window disabled until they end
    // The click goes to a point on the screen, so it also checks that the button lies where the
    // layout puts it and that nothing above it takes the click.
    const LayoutPoint ok = NoticeButtonCentre("Dialog-OK");
    ui.ClickAt(ok.x, ok.y);
    EXPECT_EQ(answers, (std::vector<std::string>{"a1", "b1"}));  // once the click has been handled
    ui.Frames(10);
    // Still two entries after the closing frames: closing must not answer a second time.
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(mgr.GetMessageBox(), nullptr);
}

TEST_F(NoticeTest, TheBlankBoxIgnoresEveryButtonAndIsSilent) {
    CNoticeDlg* box = Open(0);
    ui.Frames(10);
    // Covers plain buttons and close buttons of panels that kind 0 does not show. A hidden control
    // must not take clicks.
    for (const char* button : {"Dialog-OK", "Dialog-Close", "BtnClose", "closedegree"})
        EXPECT_FALSE(ui.CanClick(button)) << button;
    ui.PressKey("Escape");
    ui.PressKey("Return");
    ui.Frames(10);
    EXPECT_TRUE(answers.empty());
    // The same box is still open: neither key closed it.
    EXPECT_EQ(mgr.GetMessageBox(), box);
    EXPECT_EQ(Open(14)->GetSound(), CDlgBase::kSoundPlain);
    EXPECT_EQ(Open(1)->GetSound(), CDlgBase::kSoundAlternative);
}

TEST_F(NoticeTest, TextsReachTheLabelOnTheNextUpdate) {
    Open(1);
    mgr.SetMessageBoxString("第一行");
    // Setting the text only stores it; the label is written in the next frame. Code that reads the
    // label straight after the call sees the old text.
    EXPECT_EQ(LabelText("State-Label"), "");
    ui.Frame();
    EXPECT_EQ(LabelText("State-Label"), "第一行");
    // This call formats like printf, so a literal percent sign has to be doubled: the label reads
    // 50%. The call above passes its text as it is.
    mgr.SetMessageBoxText("%d%%", 50);
    ui.Frame();
    EXPECT_EQ(LabelText("State-Label"), "50%");
}

TEST_F(NoticeTest, TheBoxNeverStandsInTheDialogList) {
    // One real dialog stands in the list, so the comparisons below are not between two empty
    // lists.
    LayoutDialog dialog("logindlg\\QiutDlg.xml");
    // A copy, not a reference: a reference to the live list would be compared with itself and
    // could never differ.
    const std::vector<CDlgBase*> before = mgr.GetDialogs();
    ASSERT_EQ(before.size(), 1u);
    Open(1);
    EXPECT_EQ(mgr.GetDialogs(), before);
    Press("Dialog-Close");
    ui.Frames(10);
    EXPECT_EQ(mgr.GetMessageBox(), nullptr);
    EXPECT_EQ(mgr.GetDialogs(), before);
}

TEST_F(NoticeTest, AReplacedBoxNeverAnswers) {
    Open(1);
    ui.Frames(10);
    // Replaces a box nobody has answered. The recorders were hooked to the old box alone, and its
    // removal must not call them, not even with the close code 0.
    mgr.MessageBox(2, 1, 0, false);
    ui.Frames(10);
    EXPECT_FALSE(ui.CanClick("Dialog-Close"));  // the new box has no Close
    EXPECT_TRUE(answers.empty());
    EXPECT_NE(mgr.GetMessageBox(), nullptr);
}

// A callback that opens the next box (a question answered, "please wait" shown) or closes the
// box: the answered box and its controls must outlive the call.
struct Chainer {
    void OpenNext(int) { CVogUIMgr::Instance()->MessageBox(0, 1, 0, false); }
    void CloseBox(int) { CVogUIMgr::Instance()->CloseMessageBox(); }
};

TEST_F(NoticeTest, ACallbackMayOpenTheNextBoxOrCloseThisOne) {
    Chainer chain;
    // Open has already hooked a and b, so the callbacks run as a, b, OpenNext, b. The second b3 in
    // the log proves that the calls go on after OpenNext has replaced the box. The pointer must
    // not be used after the click.
    CNoticeDlg* question = Open(6);
    question->AddResultCallback(MakeDelegate(&chain, &Chainer::OpenNext));
    question->AddResultCallback(MakeDelegate(&second, &Recorder::OnAnswer));
    ui.Frames(10);
    const LayoutPoint yes = NoticeButtonCentre("Dialog-Yes");
    ui.ClickAt(yes.x, yes.y);  // the clicked button goes with the replaced box's layer
    ui.Frames(10);
    EXPECT_EQ(answers, (std::vector<std::string>{"a3", "b3", "b3"}));  // later callbacks still run
    ASSERT_NE(mgr.GetMessageBox(), nullptr);
    // The box now open is the one from the callback, not the question.
    EXPECT_EQ(mgr.GetMessageBox()->GetKind(), 0);
    // Both boxes use layer 7. The end of the answered box must not release the hold that now
    // belongs to its successor.
    EXPECT_TRUE(mgr.LayerHoldsScreen(7));

    // Here the callback closes the very box that is calling it. One frame later the box must be
    // gone and layer 7 released.
    Open(1)->AddResultCallback(MakeDelegate(&chain, &Chainer::CloseBox));
    Press("Dialog-Close");
    ui.Frame();
    EXPECT_EQ(mgr.GetMessageBox(), nullptr);
    EXPECT_FALSE(mgr.LayerHoldsScreen(7));
}

TEST_F(NoticeTest, OnlyTheExactUnderRepairTextSendsTheHallToItsRepairAction) {
    // Both texts end in the same press of Close; only the number of exclamation marks differs.
    for (const char* text : {"装修中!!", "装修中!"}) {
        Open(1);
        mgr.SetMessageBoxString(text);
        Press("Dialog-Close");
        ui.Frame();
    }
    // After the loop it is not yet clear which of the two texts set the action; the second half
    // settles it.
    EXPECT_EQ(ui.States().m_nHallAction, 15);
    // Starts again with the two-mark text alone. The action stays 0, so the 15 above came from the
    // text with a single mark: the comparison is for the whole text, not for its beginning.
    ui.States().m_nHallAction = 0;
    Open(1);
    mgr.SetMessageBoxString("装修中!!");
    Press("Dialog-Close");
    ui.Frame();
    EXPECT_EQ(ui.States().m_nHallAction, 0);
}

// The fill step is a plain function pointer, so the lambdas in the table cannot capture anything;
// values they need must be written into them.
struct AwardCase {
    int kind;
    void (*fill)(CNoticeDlg&);
    const char* label;
    std::string text;
};

TEST_F(NoticeTest, AwardPanelsFillTheirTexts) {
    const std::string discountHead = "为答谢你的努力，云梭商城为您提供一次";
    // In kind 19 the last argument decides the unit: 29 counts days, 30 and 46 count pieces. The
    // argument before it picks the amount: 1 gives 10 pieces or 30 days, 2 gives 7 days. For the
    // level discount, 10 still gives 4.0 and 11 already 9.5; 1 and 191 lie outside the levels with
    // a discount and leave the label empty, as does a box of another kind.
    const AwardCase cases[] = {
        {9, [](CNoticeDlg& b) { b.SetBoxAward(1, "裙子", 1, 50); }, "AwardText", "您已获得裙子道具G币50"},
        {9, [](CNoticeDlg& b) { b.SetBoxAward(1, "裙子", 0, -5); }, "AwardText", "您已获得裙子以及G币-5"},
        {9, [](CNoticeDlg& b) { b.SetBoxAward(1, "裙子", 0, 5); }, "ItemName", "裙子"},
        {9, [](CNoticeDlg& b) { b.SetAngelAward(1, "天使之翼"); }, "LabelAngel", "天使之翼"},
        {8, [](CNoticeDlg& b) { b.SetGamingAward(1, "舞鞋"); }, "Gaming-ItemName1", "舞鞋"},
        {8, [](CNoticeDlg&) {}, "Gaming-ItemName0", "成功获得道具"},
        {8, [](CNoticeDlg&) {}, "Gaming-ItemName2", "请至短信收件箱查收"},
        {19, [](CNoticeDlg& b) { b.SetLianjinAward(1, "药水", 0, 46); }, "text1", "恭喜您获得药水5个请到邮箱查收"},
        {19, [](CNoticeDlg& b) { b.SetLianjinAward(1, "药水", 1, 30); }, "text1", "恭喜您获得药水10个请到邮箱查收"},
        {19, [](CNoticeDlg& b) { b.SetLianjinAward(1, "帽子", 1, 29); }, "text1", "恭喜您获得帽子30天请到邮箱查收"},
        {19, [](CNoticeDlg& b) { b.SetLianjinAward(1, "帽子", 2, 29); }, "text1", "恭喜您获得帽子7天请到邮箱查收"},
        {12, [](CNoticeDlg& b) { b.SetNewYearAward(1, "福袋", 0); }, "FubiItemName", "福袋"},
        {12, [](CNoticeDlg& b) { b.SetNewYearAward(1, "福袋", 0); }, "FubiAwardText", "请查看邮件保存"},
        {10, [](CNoticeDlg& b) { b.SetBoxContent(1120002); }, "title", "请到宝宝页面查看"},
        {10, [](CNoticeDlg& b) { b.SetBoxContent(101218); }, "title", "请到道具包查看"},
        {10, [](CNoticeDlg& b) { b.SetBoxContent(100906); }, "title", ""},
        {10, [](CNoticeDlg&) {}, "aItemName", ""},
        {11, [](CNoticeDlg&) {}, "ExchangeResult", "成功获得第1种徽章"},
        {17, [](CNoticeDlg&) {}, "ExpendExplain", "衣柜空间不足，是否扩充"},
        {18, [](CNoticeDlg&) {}, "ExpendExplain", "您的道具栏已满，请扩充"},
        {15, [](CNoticeDlg& b) { b.SetLevelDiscount(10); }, "LB_Content_Upgrate", "4.0折"},
        {15, [](CNoticeDlg& b) { b.SetLevelDiscount(11); }, "LB_Content_Upgrate", "9.5折"},
        {16, [](CNoticeDlg& b) { b.SetLevelDiscount(190); }, "LB_Content_Rebate", "7.8折"},
        {16, [](CNoticeDlg& b) { b.SetLevelDiscount(191); }, "LB_Content_Rebate", ""},
        {15, [](CNoticeDlg& b) { b.SetLevelDiscount(1); }, "LB_Content_Upgrate", ""},
        {16, [](CNoticeDlg& b) { b.SetDiscount(6.5f); }, "LB_Content_Rebate", "6.5折"},
        {1, [](CNoticeDlg& b) { b.SetLevelDiscount(50); }, "LB_Content_Upgrate", ""},
    };
    for (const AwardCase& c : cases) {
        SCOPED_TRACE(c.label + (" = " + c.text));
        // The labels are read without a frame in between: unlike the message text, award texts are
        // written at once.
        c.fill(*Open(c.kind));
        const std::string text = LabelText(c.label);
        if (c.kind == 15 || c.kind == 16) {
            // Without a discount not even the opening sentence may appear, so the label is
            // compared as a whole.
            if (c.text.empty()) {
                EXPECT_EQ(text, "");
            } else {
                // Searching backwards from position 0 makes this a test of the beginning alone;
                // whatever follows the discount sentence is left open.
                EXPECT_EQ(text.rfind(discountHead + c.text + "购物优惠。", 0), 0u) << text;
            }
        } else {
            EXPECT_EQ(text, c.text);
        }
    }
    Open(10);
    CCtlBase* view = FindControl("BaoxiangShow");
    // The place is noted before the content is set, because the shift is relative to the layout:
    // content 100906 moves the view 6 to the left and 3 down. Another box must not be opened in
    // between, since the view belongs to this one.
    const float x = view->m_fX, y = view->m_fY;
    mgr.GetMessageBox()->SetBoxContent(100906);
    EXPECT_EQ(view->m_fX, x - 6.0f);
    EXPECT_EQ(view->m_fY, y + 3.0f);
}

TEST_F(NoticeTest, AwardPanelsShowTheirItemInTheGenderTheyName) {
    // An id in no item range: the view keeps only the id and the gender it was shown with.
    constexpr int32_t kItem = 2000000;
    CPlayerMgr players;
    CPlayerInfo own;
    // With an own player of gender 0, a panel that follows the player can be told from one that
    // shows gender 1 regardless.
    own.gender = 0;
    players.AddPlayer(own, true, true);
    struct Case {
        int kind;
        const char* view;
        void (*award)(CNoticeDlg&);
        uint8_t gender;
    };
    // Kinds 8, 10 and 19 show gender 1 although the own player has 0. SetBoxAward shows 0 or 1 as
    // its third argument says here. The angel and New Year awards go by the own player, which the
    // end of the test confirms.
    const std::vector<Case> cases = {
        {8, "Gaming-ItemAvt", [](CNoticeDlg& box) { box.SetGamingAward(kItem, "x"); }, 1},
        {9, "ItemAward", [](CNoticeDlg& box) { box.SetBoxAward(kItem, "x", 0, 5); }, 0},
        {9, "ItemAward", [](CNoticeDlg& box) { box.SetBoxAward(kItem, "x", 1, 5); }, 1},
        {9, "ItemAward", [](CNoticeDlg& box) { box.SetAngelAward(kItem, "x"); }, 0},
        {10, "BaoxiangShow", [](CNoticeDlg& box) { box.SetBoxContent(kItem); }, 1},
        {10, "BaoxiangShow", [](CNoticeDlg& box) { box.SetBoxContent(100906); }, 1},
        {19, "lianjinshow", [](CNoticeDlg& box) { box.SetLianjinAward(kItem, "x", 1, 30); }, 1},
        {12, "FubiItemAward", [](CNoticeDlg& box) { box.SetNewYearAward(kItem, "x", 0); }, 0},
    };
    for (const Case& c : cases) {
        CNoticeDlg* box = Open(c.kind);
        c.award(*box);
        auto* view = dynamic_cast<CCtlAvtShow*>(FindControl(c.view));
        ASSERT_NE(view, nullptr) << c.view;
        // -1 means that the view holds no item; without this check a matching gender could be a
        // mere default.
        EXPECT_NE(view->GetCurrentItem(), -1) << c.view;
        EXPECT_EQ(view->GetGender(), c.gender) << c.view << " kind " << c.kind;
    }
    // A man's own awards show the man's variant.
    players.GetOwnPlayer()->gender = 1;
    // The same two calls that showed gender 0 above now show 1, so the gender is read from the own
    // player at the time of the award and not kept from earlier.
    Open(12)->SetNewYearAward(kItem, "x", 0);
    EXPECT_EQ(dynamic_cast<CCtlAvtShow*>(FindControl("FubiItemAward"))->GetGender(), 1);
    Open(9)->SetAngelAward(kItem, "x");
    EXPECT_EQ(dynamic_cast<CCtlAvtShow*>(FindControl("ItemAward"))->GetGender(), 1);
}

TEST_F(NoticeTest, StorageButtonsBuySpaceWithoutAnswering) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    // The script is laid down before the presses: 200 for the wardrobe, 400 for the item bag, then
    // a single 2000 after both.
    peer.Expect(7008).U32(200);
    peer.Expect(7008).U32(400);
    peer.Expect(2000);
    Open(17);
    Press("BtnClothExpend");
    // Opened without waiting for the first box to close; the wardrobe request must still go out.
    Open(18);
    Press("BtnItemExpend");
    ui.Frames(10);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    // The storage buttons close the box but give no code, so a caller waiting for an answer gets
    // none.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(mgr.GetMessageBox(), nullptr);
}

TEST_F(NoticeTest, AMessageBoxWithAMessageSendsItOnlyWhenConfirmed) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    // Only the message with value 2 is in the script. Both messages share the number 5000, so the
    // value alone tells whether the refused one slipped out.
    peer.Expect(5000).U32(2);
    plat::CMsg refused(5000), confirmed(5000);
    refused << uint32_t{1};
    confirmed << uint32_t{2};
    ShowMessageBoxMsg("确定购买吗？", 6, "", refused);
    Press("Dialog-No");
    // Lets the refused box close fully before the next question, so a late sending would fall
    // before the confirmed message.
    ui.Frames(10);
    EXPECT_EQ(ShowMessageBoxMsg("确定购买吗？", 6, "商城", confirmed)->GetKind(), 6);
    ui.Frame();
    // The title stands on a line of its own above the question.
    EXPECT_EQ(LabelText("State-Label"), "商城\r\n确定购买吗？");
    Press("Dialog-Yes");
    ui.Frames(10);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

}  // namespace
