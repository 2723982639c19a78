// The synthesis dialog on its layout: the info answer sets the item pictures and buttons, purchase
// marks travel in the synthesis request, the answer's texts, and closing asks for the own record.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "DemoEventCrafts.h"
#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/refine/RefineExDlg.h"

namespace {

// One row of the item table: the three fields the info answer sends for an item, then how its
// label and two buttons must look afterwards.
struct RxItemCase {
    SynthesisItem item;
    const char* picture;  // "have", "none" or "" for an untouched label
    // An enabled flag is compared only when its button is shown, so the false beside a hidden
    // button is filler and proves nothing.
    bool getShown, getEnabled, specialShown, specialEnabled;
};

// Keeps a synthesis dialog opened against a scripted server, with its info request already met but
// not answered. Each test therefore starts without prices or items and calls Info() when it needs
// them.
class RefineExDlgTest : public ::testing::Test {
protected:
    static void Press(const std::string& name) { dialog_controls::Press(name); }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    // The password guard is a singleton, so a password or held request from an earlier test is
    // cleared first. The info request must be expected before the dialog exists, because opening
    // it sends that request. The checks are EXPECT because gtest's ASSERT macros return from the
    // function, which a constructor does not allow.
    RefineExDlgTest() {
        CSecurityPassword::GetInstance()->Reset();
        EXPECT_TRUE(ui.Connect(peer));
        CPlayerInfo own;
        own.gender = 1;
        players.AddPlayer(own, true, true);
        peer.Expect(CRefineExDlg::MSG_INFO_REQ);
        dialog = new CRefineExDlg();
        dialog_controls::RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
    }
    // Deleting the dialog sends a request for the user's record, so the peer is told to ignore it
    // beforehand. The body runs before the members are destroyed, which means the session and peer
    // are still alive at that moment. A test that deleted the dialog itself must have set the
    // pointer to null.
    ~RefineExDlgTest() override {
        ui.Mgr().CloseMessageBox();
        peer.Ignore(CRefineExDlg::MSG_USER_INFO_REQ);
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
    }
    // Feeds an answer straight into the dialog, past the connection. Clear() comes between writing
    // and reading and leaves the fields in place; the by-value parameter keeps a caller's message
    // untouched by it.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // Writes an accepted info answer of 15 fields: result 0, the synthesis price, the purchase
    // price, the final item, its done flag and one more number, then item, held and special for
    // each of the three places. The order is the wire order and must not change.
    void Info(uint32_t finalDone, const std::array<SynthesisItem, 3>& items, uint32_t synthesis = 800,
              uint32_t purchase = 120) {
        plat::CMsg msg(CRefineExDlg::MSG_INFO_ACK);
        msg << uint32_t{0} << synthesis << purchase << uint32_t{50001} << finalDone << uint32_t{77};
        for (const SynthesisItem& item : items) msg << item.itemId << item.have << item.special;
        Deliver(std::move(msg));
    }
    // Takes the text and the box with it, so a second call gives "<no box>" unless something new
    // appeared. Tests that still have to answer a question read GetMessageBox()->GetText()
    // instead.
    std::string Box() {
        return ui.TakeBoxText();
    }

    // The declaration order matters: trust is built from peer, and members are destroyed in
    // reverse, so the session goes before the peer it is connected to.
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CRefineExDlg* dialog = nullptr;
};

TEST_F(RefineExDlgTest, BeforeTheInfoBothQuestionsNameZeroAndAnUnmarkedSynthesisSendsThreeZeros) {
    EXPECT_FALSE(Shown("ButtonSpecialItem1"));
    EXPECT_FALSE(Shown("ButtonSpecialItem3"));
    // Buttons count from 1 and the asked index from 0, so button 2 gives index 1. Box() then
    // removes the question unanswered, which is why no mark reaches the request below.
    Press("ButtonGetItem2");
    EXPECT_EQ(dialog->GetAskedIndex(), 1);
    EXPECT_EQ(Box(), "你是否花费0M币购买道具？");
    Press("ButtonCompose");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "你是否花费0G币合成道具？");
    // The expectation is set after the question opens and before Yes, because only the
    // confirmation sends the request.
    peer.Expect(CRefineExDlg::MSG_SYNTHESIS_REQ).U32(0).U32(0).U32(0);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    EXPECT_TRUE(peer.WaitDone());

    Press("ButtonHelp");
    EXPECT_EQ(Box(), CRefineExDlg::kHelpText);
    peer.Expect(CRefineExDlg::MSG_OPEN_REFINE_REQ);
    Press("ButtonRefine");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(dialog->IsClosed());
}

TEST_F(RefineExDlgTest, TheInfoSetsEachItemsPictureAndButtons) {
    // Held: its picture, purchase pointless; not held: bought with a mark, unless the event alone
    // gives it (special); an empty place is left as it was.
    const RxItemCase cases[] = {
        {{60001, 1, 0}, "have", true, false, false, false},
        {{60002, 0, 0}, "none", true, true, false, false},
        {{60003, 0, 1}, "none", false, false, true, false},
    };
    // The done flag is 0 here, so the final item gets its "none" picture although one of the three
    // parts is held.
    Info(0, {cases[0].item, cases[1].item, cases[2].item});
    EXPECT_EQ(dialog->ShownPicture("LabelFinalItem"), "RefineExDlg\\item_none_50001.an");
    for (int k = 1; k <= 3; ++k) {
        const RxItemCase& c = cases[k - 1];
        SCOPED_TRACE(k);
        const std::string id = std::to_string(c.item.itemId);
        EXPECT_EQ(dialog->ShownPicture("LabelItem" + std::to_string(k)), "RefineExDlg\\item_" + std::string(c.picture) + "_" + id + ".an");
        EXPECT_EQ(Shown("ButtonGetItem" + std::to_string(k)), c.getShown);
        if (c.getShown) {
            EXPECT_EQ(Enabled("ButtonGetItem" + std::to_string(k)), c.getEnabled);
        }
        EXPECT_EQ(Shown("ButtonSpecialItem" + std::to_string(k)), c.specialShown);
        if (c.specialShown) {
            EXPECT_EQ(Enabled("ButtonSpecialItem" + std::to_string(k)), c.specialEnabled);
        }
    }
    EXPECT_EQ(dialog->GetInfo().synthesisPrice, 800u);
    EXPECT_EQ(dialog->GetInfo().purchasePrice, 120u);

    // A done final item: its own picture, nothing more to buy; an empty place keeps its controls.
    Info(1, {SynthesisItem{0, 0, 0}, SynthesisItem{60002, 0, 0}, SynthesisItem{0, 0, 1}});
    // This answer differs in the done flag: 1 switches the final picture to "have" and disables
    // the purchase button of place 2, which the first answer had enabled.
    EXPECT_EQ(dialog->ShownPicture("LabelFinalItem"), "RefineExDlg\\item_have_50001.an");
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(Enabled("ButtonGetItem" + std::to_string(k))) << k;
    // Place 1 came with item 0 this time, so the picture of 60001 from the first answer is still
    // there, and place 3 keeps its special button for the same reason.
    EXPECT_EQ(dialog->ShownPicture("LabelItem1"), "RefineExDlg\\item_have_60001.an");
    EXPECT_TRUE(Shown("ButtonSpecialItem3"));
}

TEST_F(RefineExDlgTest, MarksGoInTheRequestAndOnlyASuccessClearsThem) {
    Info(0, {SynthesisItem{60001, 0, 0}, SynthesisItem{60002, 0, 0}, SynthesisItem{60003, 0, 0}});
    Press("ButtonGetItem2");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "你是否花费120M币购买道具？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    // Confirming the same item twice leaves its mark at 1; the mark is neither toggled nor counted
    // up.
    Press("ButtonGetItem2");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    // The asked index moves to 2 as soon as the question opens, while the mark waits for a Yes, so
    // answering No leaves mark 2 at 0.
    Press("ButtonGetItem3");
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    EXPECT_EQ(dialog->GetAskedIndex(), 2);
    EXPECT_EQ(dialog->GetMark(1), 1u);
    EXPECT_EQ(dialog->GetMark(2), 0u);

    Press("ButtonCompose");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "你是否花费800G币合成道具？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    // The three numbers are the marks in place order; only item 2 was confirmed, hence 0, 1, 0.
    peer.Expect(CRefineExDlg::MSG_SYNTHESIS_REQ).U32(0).U32(1).U32(0);
    Press("ButtonCompose");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    EXPECT_TRUE(peer.WaitDone());

    // Refusals: their texts, the marks kept; results without a text show nothing.
    const struct {
        uint32_t result;
        const char* text;
    } refusals[] = {{1, "很抱歉合成失败了，数据库错误！"},
                    {2, "很抱歉合成失败了，G币不足！"},
                    {3, "很抱歉合成失败了，缺少所需物品！"},
                    {4, "很抱歉合成失败了，该物品已经合成！"},
                    {9, "<no box>"}};
    // Each answer answers one synthesis; while one is out neither it nor a mark can be asked for.
    auto compose = [&] {
        // The same 0, 1, 0 is expected on every call, which also proves that the refusal before it
        // kept the mark.
        peer.Expect(CRefineExDlg::MSG_SYNTHESIS_REQ).U32(0).U32(1).U32(0);
        Press("ButtonCompose");
        ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        EXPECT_TRUE(peer.WaitDone());
        // The confirmation box needs some frames to go away. Without this wait a later Box() could
        // pick up the question instead of the answer's text.
        ASSERT_TRUE(ui.PumpUntil([&] {
            ui.Frame();
            return ui.Mgr().GetMessageBox() == nullptr;
        }));
    };
    // The synthesis confirmed above the table is still unanswered, so the first refusal belongs to
    // it; the later rows each need a new one.
    bool first = true;
    for (const auto& r : refusals) {
        if (!first) compose();
        first = false;
        EXPECT_FALSE(ui.CanClick("ButtonCompose"));
        EXPECT_FALSE(ui.CanClick("ButtonGetItem1"));
        Deliver(plat::CMsg(CRefineExDlg::MSG_SYNTHESIS_ACK) << r.result);
        EXPECT_EQ(Box(), r.text) << r.result;
        EXPECT_EQ(dialog->GetMark(1), 1u) << r.result;
        EXPECT_TRUE(ui.CanClick("ButtonCompose"));
        // The same answer again is no answer to anything.
        Deliver(plat::CMsg(CRefineExDlg::MSG_SYNTHESIS_ACK) << r.result);
        EXPECT_EQ(Box(), "<no box>");
    }
    compose();
    // An answer without even a result shows no text but still ends the wait, so the button comes
    // back.
    Deliver(plat::CMsg(CRefineExDlg::MSG_SYNTHESIS_ACK));  // no result at all
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_TRUE(ui.CanClick("ButtonCompose"));

    compose();
    Deliver(plat::CMsg(CRefineExDlg::MSG_SYNTHESIS_ACK) << uint32_t{0});
    EXPECT_EQ(Box(), "合成成功！");
    EXPECT_EQ(dialog->GetMark(1), 0u);
    EXPECT_EQ(dialog->GetAskedIndex(), -1);
    // The final picture turns to "have" on the success itself, with no new info answer delivered.
    EXPECT_EQ(dialog->ShownPicture("LabelFinalItem"), "RefineExDlg\\item_have_50001.an");
    EXPECT_EQ(dialog->GetEffect().GetEffectId(), CRefineExDlg::kSuccessEffect);
    ui.Frame();
    dialog->Process();
    EXPECT_FLOAT_EQ(dialog->GetEffect().GetScale().x, 3.0f);

    // With a security password set the confirmed synthesis waits for it, marks and all.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    // From here a confirmed synthesis goes to the guard, which holds the message until the
    // password is given. The success above cleared the old marks, so marking item 1 must give 1,
    // 0, 0.
    guard->m_bPasswordSet = 1;
    Press("ButtonGetItem1");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    Press("ButtonCompose");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(guard->HasHeldRequest());
    plat::CMsg held = guard->GetHeldRequest();
    held.Clear();
    // Starting at 9, a value no mark takes, keeps an unread field from passing as a 0.
    uint32_t marks[3] = {9, 9, 9};
    held >> marks[0] >> marks[1] >> marks[2];
    EXPECT_EQ(held.GetID(), CRefineExDlg::MSG_SYNTHESIS_REQ);
    EXPECT_EQ(marks[0], 1u);
    EXPECT_EQ(marks[1], 0u);
    EXPECT_EQ(marks[2], 0u);
    // Its password box cancelled, the synthesis can be confirmed again.
    EXPECT_FALSE(ui.CanClick("ButtonCompose"));
    // The password box is not up at once, so frames are pumped until its Cancel button can be
    // clicked.
    ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
    ASSERT_TRUE(ui.Click("Cancel"));
    std::string why;
    // The dialog is stepped along with the frames, since the compose button becomes usable again
    // only some rounds after the cancel. The reason it still cannot be clicked is printed on
    // failure.
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        dialog->Process();
        return ui.CanClick("ButtonCompose", &why);
    })) << why;
    Press("ButtonCompose");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(guard->HasHeldRequest());
    guard->Reset();
    ui.Mgr().CloseMessageBox();
}

TEST_F(RefineExDlgTest, ABadInfoChangesNothing) {
    // Sets the known state, prices 800 and 120 and final item 50001 not done, that every refusal
    // below must leave alone.
    Info(0, {SynthesisItem{60001, 1, 0}, SynthesisItem{60002, 0, 0}, SynthesisItem{60003, 0, 1}});
    // The database refusal shows its text; other refusals and a short answer are dropped whole.
    Deliver(plat::CMsg(CRefineExDlg::MSG_INFO_ACK) << uint32_t{1});
    EXPECT_EQ(Box(), "数据库错误！");
    Deliver(plat::CMsg(CRefineExDlg::MSG_INFO_ACK) << uint32_t{5} << uint32_t{1});
    EXPECT_EQ(Box(), "<no box>");
    // Carries 14 of the 15 fields, and its values differ from the state above: price 1 against
    // 800, final item 3 against 50001, done 1 against 0. A dialog that applied fields while
    // reading would show at least one of them.
    plat::CMsg shortInfo(CRefineExDlg::MSG_INFO_ACK);
    shortInfo << uint32_t{0} << uint32_t{1} << uint32_t{2} << uint32_t{3} << uint32_t{1} << uint32_t{0};
    for (int field = 0; field < 8; ++field) shortInfo << uint32_t{1};  // one field short
    Deliver(std::move(shortInfo));
    EXPECT_EQ(dialog->GetInfo().synthesisPrice, 800u);
    EXPECT_EQ(dialog->GetInfo().finalItem, 50001u);
    EXPECT_EQ(dialog->ShownPicture("LabelFinalItem"), "RefineExDlg\\item_none_50001.an");
    EXPECT_TRUE(Enabled("ButtonGetItem2"));
}

TEST_F(RefineExDlgTest, CloseAndEscapeCloseAndTheEndAsksForTheOwnRecord) {
    ui.OpenMainScreen();
    // The first round closes the fixture's dialog with its button; the second opens a new one,
    // which asks for the info again, and closes it by key.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        if (escape) {
            peer.Expect(CRefineExDlg::MSG_INFO_REQ);
            dialog = new CRefineExDlg();
            dialog_controls::RunUntilOpened(*dialog, ui);
            EXPECT_TRUE(peer.WaitDone());
            ASSERT_TRUE(ui.PressKey("Escape"));
        } else {
            Press("ButtonClose");
        }
        // Closing may take several rounds, and the limit of 50 makes a dialog that never closes
        // fail instead of hanging the test.
        for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) {
            dialog->Process();
            ui.Frame();
        }
        EXPECT_TRUE(dialog->IsClosed());
        // Expected only now because the destructor sends this request, not the closing. The null
        // set after the delete keeps the fixture from deleting the dialog twice.
        peer.Expect(CRefineExDlg::MSG_USER_INFO_REQ);
        delete dialog;
        dialog = nullptr;
        EXPECT_TRUE(peer.WaitDone());
    }
}

// The demo server's synthesis: an unbought item is missing; bought, the final item is made once.
TEST_F(RefineExDlgTest, TheDemoGameAnswersTheSynthesis) {
    CDemoEventCrafts demo;
    // Hands a request to the demo server directly and delivers its single answer to the dialog,
    // returning the answer's message ID, or 0 if there was none.
    auto ask = [&](plat::CMsg request) {
        std::vector<plat::CMsg> out;
        std::string problem;
        request.Clear();
        EXPECT_TRUE(demo.Handle(request, out, problem)) << problem;
        EXPECT_EQ(out.size(), 1u);
        for (plat::CMsg& answer : out) Deliver(answer);
        return out.empty() ? uint16_t{0} : out.front().GetID();
    };
    ask(plat::CMsg(CRefineExDlg::MSG_INFO_REQ));
    // The demo's three places cover the three cases: the first is held, the second can be bought,
    // the third comes only from the event.
    EXPECT_EQ(dialog->GetInfo().purchasePrice, CDemoEventCrafts::kPurchasePrice);
    EXPECT_TRUE(Enabled("ButtonGetItem2"));
    EXPECT_FALSE(Enabled("ButtonGetItem1"));
    EXPECT_TRUE(Shown("ButtonSpecialItem3"));
    // Each synthesis is confirmed in the dialog first: it takes only the answer to its own.
    peer.Ignore(CRefineExDlg::MSG_SYNTHESIS_REQ);
    // The dialog's own request goes to the scripted peer, which drops it; the test then writes one
    // for the demo by hand. The marks the demo sees are therefore those in the ask() calls, not
    // the dialog's.
    const auto confirm = [&] {
        Press("ButtonCompose");
        ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        ASSERT_TRUE(ui.PumpUntil([&] {
            ui.Frame();
            return ui.Mgr().GetMessageBox() == nullptr;
        }));
    };
    confirm();
    ask(plat::CMsg(CRefineExDlg::MSG_SYNTHESIS_REQ) << uint32_t{0} << uint32_t{0} << uint32_t{0});
    EXPECT_EQ(Box(), "很抱歉合成失败了，缺少所需物品！");
    confirm();
    // Only the mark of place 2 differs from the refused request, and it is enough: the synthesis
    // now succeeds.
    ask(plat::CMsg(CRefineExDlg::MSG_SYNTHESIS_REQ) << uint32_t{0} << uint32_t{1} << uint32_t{0});
    EXPECT_EQ(Box(), "合成成功！");
    EXPECT_TRUE(demo.FinalDone());
    ask(plat::CMsg(CRefineExDlg::MSG_INFO_REQ));
    EXPECT_EQ(dialog->ShownPicture("LabelFinalItem"), CRefineExDlg::HavePicture(CDemoEventCrafts::kFinalItem));
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(Enabled("ButtonGetItem" + std::to_string(k))) << k;
    // With the final item made, the dialog still lets a synthesis be confirmed; it is the server
    // that refuses it.
    confirm();
    ask(plat::CMsg(CRefineExDlg::MSG_SYNTHESIS_REQ) << uint32_t{0} << uint32_t{0} << uint32_t{0});
    EXPECT_EQ(Box(), "很抱歉合成失败了，该物品已经合成！");
    EXPECT_EQ(ask(plat::CMsg(CRefineExDlg::MSG_OPEN_REFINE_REQ)), 19005);
    std::vector<plat::CMsg> out;
    std::string problem;
    // One field where three are needed: the demo reports failure and queues no answer.
    plat::CMsg shortRequest(CRefineExDlg::MSG_SYNTHESIS_REQ);
    shortRequest << uint32_t{1};
    shortRequest.Clear();
    EXPECT_FALSE(demo.Handle(shortRequest, out, problem));
    EXPECT_TRUE(out.empty());
}

}  // namespace
