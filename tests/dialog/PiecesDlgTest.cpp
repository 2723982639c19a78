// The puzzle pieces dialog: the task table and task rows, the day's tasks with their prices, the
// piece inventory over the puzzle, paging, transforming, alchemy, exchange and the title list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/EftAnimation.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DemoCrafting.h"
#include "DemoDialogPictures.h"
#include "DialogControls.h"
#include "DialogHand.h"
#include "ScriptedPeer.h"
#include "system/RuntimeLog.h"
#include "GameFolder.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/pieces/PiecesData.h"
#include "dialog/pieces/PiecesDlg.h"
#include "PicSetWriter.h"
#include "system/UIPicMngr.h"

namespace {

// A count of zero or less gives an empty string, since the loop body does not run.
std::string PdtRepeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Keys are not plain row numbers. Rows one to eight get 1 to 8 and the ninth gets 11, so a new
// group starts ten above the last one instead of going on at 9.
TEST(PiecesDataTest, TaskTableKeysRunInGroupsOfEight) {
    // Neither the malformed line nor the blank one may use up a key: task1 still has to land on
    // key 1.
    std::string text = "bad line\r\n\r\n";
    // A row is text, total and obtain count, so i = 9 gives "task9 90 2".
    for (int i = 1; i <= 9; ++i) text += "task" + std::to_string(i) + " " + std::to_string(i * 10) + " 2\r\n";
    const auto table = ParsePiecesTaskTable(text);
    std::vector<int32_t> keys;
    for (const auto& [key, task] : table) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 11}));
    EXPECT_EQ(table.at(11).text, "task9");
    EXPECT_EQ(table.at(11).total, 90);
    EXPECT_EQ(table.at(1).obtain, 2);
    EXPECT_TRUE(ParsePiecesTaskTable("").empty());
}

// Rows hold at most 16 bytes, and a row ends one byte early when the sixteenth would be the first
// half of a two-byte character. The row count is at least length / 16 + 1, which is why 32 bytes
// give a third, empty row and an empty text still gives one row.
TEST(PiecesDataTest, TaskRowsNeverSplitATwoByteCharacter) {
    const std::string w = "\xC8\xCE";  // one two-byte character
    const std::string wide = w + w;
    struct Case {
        std::string text;
        // Expected sizes in bytes, not characters. For "a" and eight wide characters, 17 bytes,
        // the first row stops at 1 + 7 x 2 = 15 and the last character moves on whole, leaving 2.
        std::vector<size_t> rows;
    };
    const Case cases[] = {
        {std::string(40, 'a'), {16, 16, 8}},
        {std::string(32, 'a'), {16, 16, 0}},
        {"a" + wide + wide + wide + wide, {15, 2}},
        {wide + wide + wide + wide, {16, 0}},
        // Three cut rows would leave the last character out of the three rows the length gives.
        {"a" + PdtRepeat(w, 7) + w + "a" + PdtRepeat(w, 6) + w + "a" + PdtRepeat(w, 6) + w, {15, 15, 15, 2}},
        {"", {0}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> sizes;
        std::string joined;
        for (const std::string& row : SplitPiecesTaskRows(c.text)) {
            sizes.push_back(row.size());
            joined += row;
        }
        EXPECT_EQ(sizes, c.rows) << c.text.size();
        // The sizes alone would not notice bytes lost or doubled at a cut; joining the rows again
        // does.
        EXPECT_EQ(joined, c.text);
    }
}

TEST(PiecesDataTest, ReadersRefuseShortMessagesAndKeysDropTheTensDigit) {
    // The tens digit is set to zero and the rest stays: 100013 and 100003 are the same piece,
    // while 700007 already has a zero there and comes back unchanged.
    EXPECT_EQ(PieceKey(100013), 100003u);
    EXPECT_EQ(PieceKey(700007), 700007u);
    EXPECT_STREQ(AlchemyElementName(101186), "完璧石");
    EXPECT_EQ(AlchemyElementName(101187), nullptr);

    plat::CMsg whole;
    // The layout is a count, then three numbers for each entry: id, a value this test does not
    // check, and how many are owned. The id is kept as sent, with its tens digit; reducing it to a
    // key is a separate step.
    whole << uint32_t{2} << uint32_t{100013} << uint32_t{9} << uint32_t{4} << uint32_t{200001} << uint32_t{0}
          << uint32_t{1};
    // Clear comes between writing and reading. It has to leave the written bytes in place, because
    // the read after it still finds both entries.
    whole.Clear();
    std::vector<PieceEntry> entries;
    ASSERT_TRUE(ReadPiecesInventory(whole, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 100013u);
    EXPECT_EQ(entries[0].count, 4u);
    // A count that runs past the bytes is refused whole and keeps what was there.
    plat::CMsg cut;
    // Announces three entries but carries one. The list filled above must still hold its two
    // afterwards, so the reader may not touch the output before the whole message has proved good.
    cut << uint32_t{3} << uint32_t{100001} << uint32_t{0} << uint32_t{1};
    cut.Clear();
    EXPECT_FALSE(ReadPiecesInventory(cut, entries));
    EXPECT_EQ(entries.size(), 2u);
    plat::CMsg huge;
    // The largest possible count with no entry behind it must be refused from the bytes present,
    // not used as a size or a loop bound.
    huge << uint32_t{0xFFFFFFFF};
    huge.Clear();
    EXPECT_FALSE(ReadPiecesInventory(huge, entries));

    PiecesTaskInfo info;
    plat::CMsg shortInfo;
    // Two numbers are fewer than a task info needs, so the reader has to report failure.
    shortInfo << uint32_t{1} << uint32_t{1};
    shortInfo.Clear();
    EXPECT_FALSE(ReadPiecesTaskInfo(shortInfo, false, info));
}

// The demo's "PiecesDlg\" pictures as the UI pack holds them.
std::vector<std::pair<std::string, std::string>> PiecesTestPictures() {
    DemoPicSetPart part = DemoDialogPictures("piecesdlg\\", 0);
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    std::vector<std::pair<std::string, std::string>> entries = {
        {"PiecesDlg\\pid.dat", tables.pid}, {"PiecesDlg\\ani.dat", tables.ani}, {"PiecesDlg\\ann.dat", tables.ann}};
    for (auto& [name, bytes] : part.files) entries.push_back({name.substr(3), bytes});  // below "UI\"
    return entries;
}

// Traffic is split in two. Requests travel over the connection and are checked by the scripted
// peer, while answers are handed straight to the dialog's OnMessage. A test therefore sets its
// expectation first, triggers the request, waits for the peer and only then delivers the answer,
// which keeps the order of events in its own hands.
class PiecesDlgTest : public ::testing::Test {
protected:
    static void Press(const std::string& name) { dialog_controls::Press(name); }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    // The members are already built when this body runs, so the trust object is in place before
    // the connection is made. Gender 1 leads to the "male" picture paths and 30 points decide the
    // title list that the tests expect.
    PiecesDlgTest() {
        EXPECT_TRUE(ui.Connect(peer));
        CPlayerInfo own;
        own.gender = 1;
        own.puzzlePoints = 30;
        players.AddPlayer(own, true, true);
    }
    // The password guard is a singleton that outlives the fixture, so a password flag set by one
    // test would hold requests in the next one without the reset. The body runs before the members
    // are destroyed, so the session still exists while the dialog is deleted.
    ~PiecesDlgTest() override {
        CSecurityPassword::GetInstance()->Reset();
        ui.Mgr().CloseMessageBox();
        delete dialog;
    }

    // Opens the dialog and answers its opening with a task and the accepted count; every puzzle
    // gets `pieces` pieces.
    void Open(uint32_t state, uint32_t accepted, int pieces = 7) {
        // Expected before the dialog is created, because the opening itself sends this request.
        peer.Expect(CPiecesDlg::MSG_OPEN_REQ);
        dialog = new CPiecesDlg();
        dialog_controls::RunUntilOpened(*dialog, ui);
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_FALSE(Enabled("WinPiecesSys"));
        std::map<int32_t, PiecesTask> tasks;
        // Key 3 is the one the opening answer names below, so the table must be set before that
        // answer arrives. Twenty bytes of text make two rows, 16 and 4.
        tasks[3] = PiecesTask{std::string(20, 'x'), 12, 2};
        dialog->SetTasks(tasks);
        // A good opening answer makes the dialog send these three requests, so they are expected
        // before it is delivered.
        peer.Expect(CPiecesDlg::MSG_INFO_REQ);
        peer.Expect(CPiecesDlg::MSG_USER_INFO_REQ);
        peer.Expect(CPiecesDlg::MSG_PRICE_REQ);
        plat::CMsg ack(CPiecesDlg::MSG_OPEN_ACK);
        // The fields are the result, the task key, the state, the degree reached and the tasks
        // accepted today. State 0 leads to the Accept button and state 2 to Submit.
        ack << int32_t{0} << uint32_t{3} << state << uint32_t{4} << accepted;
        // Six prices follow. The first five belong to the paid tasks, sixth to tenth of the day;
        // the sixth price is read back as GetPrice(5).
        for (uint32_t price : {10u, 20u, 30u, 40u, 50u, 15u}) ack << price;
        Deliver(std::move(ack));
        ASSERT_TRUE(peer.WaitDone());
        // The callback stands in for a check whether a picture file exists. Refusing numbers above
        // `pieces` is what limits the size of each puzzle.
        dialog->BuildPuzzles([pieces](const std::string& name) {
            // ...\unchecked\<k>\<n>.png
            const int n = name[name.size() - 5] - '0';
            return n <= pieces;
        });
        // The three answers release the request lock.
        EXPECT_FALSE(Enabled("Accept"));
        // An empty inventory is a valid answer and counts as one of the three that are awaited.
        Inventory({});
        Deliver(plat::CMsg(CPiecesDlg::MSG_USER_INFO_ACK));
        // Result 0 and seven transform prices, one for each puzzle, all zero until a test sends
        // its own.
        Deliver(plat::CMsg(CPiecesDlg::MSG_PRICE_ACK) << int32_t{0} << 0u << 0u << 0u << 0u << 0u << 0u << 0u);
        ASSERT_TRUE(dialog->GetAwaitedIds().empty());
    }
    // Takes the message by value because it has to prepare it for reading; callers move theirs in
    // or pass a temporary.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // Builds the entry layout that the inventory reader expects: id, an unused 0, count. The ids
    // may carry a tens digit, as 100013 does.
    void Inventory(const std::vector<std::pair<uint32_t, uint32_t>>& pieces) {
        plat::CMsg msg(CPiecesDlg::MSG_INFO_ACK);
        msg << int32_t{0} << static_cast<uint32_t>(pieces.size());
        for (auto [id, count] : pieces) msg << id << uint32_t{0} << count;
        Deliver(std::move(msg));
    }
    std::string Box() {
        return ui.TakeBoxText();
    }
    // Checks for the box first so that a missing question fails here and not at the button lookup.
    // The wait is capped at 100 frames, so a box that stays open cannot hang the test.
    void AnswerYes() {
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
        Press("Dialog-Yes");
        // The box fades before it is gone.
        for (int i = 0; i < 100 && ui.Mgr().GetMessageBox(); ++i) ui.Frame();
    }
    // Selecting a piece of puzzle 1 by its button.
    void PickPiece(int index) { Press("Piece" + std::to_string(index)); }

    // The declaration order matters: the trust object takes the peer in its initializer, so the
    // peer must come first, and members are destroyed in reverse, which ends the session before
    // the peer.
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui{PiecesTestPictures()};
    // Owned by the fixture. A test that deletes it early must set it back to null, or the
    // destructor would delete it again.
    CPiecesDlg* dialog = nullptr;
};

TEST_F(PiecesDlgTest, TheOpeningShowsTheTaskAndAsksForPiecesRecordAndPrices) {
    Open(0, 6);
    auto* content = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Content"));
    ASSERT_NE(content, nullptr);
    // The 20-byte task text is cut after 16 bytes.
    EXPECT_EQ(content->GetRowCount(), 2);
    EXPECT_EQ(Text("Degree"), "4");
    EXPECT_EQ(Text("Total"), "/12");
    EXPECT_EQ(Text("NumFree"), "/5");
    EXPECT_EQ(Text("NumObtain"), "2");
    EXPECT_EQ(Text("NumAccept"), "6");
    EXPECT_TRUE(Shown("Accept"));
    EXPECT_TRUE(Enabled("Accept"));
    EXPECT_FALSE(Shown("Submit"));
    // Change and Abandon exclude each other: a task can be changed before it is accepted and
    // abandoned after.
    EXPECT_TRUE(Enabled("Change"));
    EXPECT_FALSE(Enabled("Abandon"));
    EXPECT_EQ(dialog->GetPrice(5), 15u);
    // Entry 0 is the random choice and real puzzles start at 1, so index 2 matches file 2.png.
    // Masks count from 0 instead: masks[6] is 7.msk.
    EXPECT_EQ(dialog->GetPuzzle(0).normalPicture, "PiecesDlg\\Random.png");
    EXPECT_EQ(dialog->GetPuzzle(2).greyPicture, "PiecesDlg\\male\\grey\\2.png");
    EXPECT_EQ(dialog->GetPuzzle(2).masks[6], "male\\mask\\2\\7.msk");

    // The title list: 30 points reach three thresholds, the first row is "no title".
    Deliver(plat::CMsg(CPiecesDlg::MSG_USER_INFO_ACK));
    auto* ranks = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("RankListBody"));
    ASSERT_NE(ranks, nullptr);
    ASSERT_EQ(ranks->GetButtons().size(), 4u);
    std::vector<std::string> shown;
    for (Ctl2D::CCtlButton* button : ranks->GetButtons())
        if (button->IsShown()) shown.push_back(button->GetText());
    EXPECT_EQ(shown, (std::vector<std::string>{"碎片收集者", "拼拼更健康"}));
    EXPECT_EQ(Text("Rank"), "未装备");
    EXPECT_EQ(Text("Points"), "30");
    EXPECT_EQ(Text("Rank"), "未装备");
    // Choosing a title sends its row number.
    peer.Expect(CPiecesDlg::MSG_TITLE_REQ).U32(CPiecesDlg::kTitleCard).U32(2);
    Press("RankButton");
    // Index 1 is the second visible title, and the request carries 2 for it.
    ASSERT_TRUE(ui.Pick("RankListBody", 1));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Text("Rank"), "拼拼更健康");
}

// Five tasks are free and five more are paid. The price index is the accepted count minus 5: with
// 5 accepted the question names task 6 and price 0, which is 10, and with 9 accepted it names task
// 10 and price 4, which is 50.
TEST_F(PiecesDlgTest, PaidTasksAskWithTheirPriceAndTheDaysLimitStopsAccepting) {
    struct Case {
        uint32_t accepted;
        const char* question;  // null: sent at once
    };
    for (const Case& c : {Case{4, nullptr}, Case{5, "今日免费任务已全部完成，要接受第6个任务，需要花费10M币，但获得碎片的机率有所提高，是否接受任务"},
                          Case{9, "今日免费任务已全部完成，要接受第10个任务，需要花费50M币，但获得碎片的机率有所提高，是否接受任务"}}) {
        SCOPED_TRACE(c.accepted);
        Open(0, c.accepted);
        peer.Expect(CPiecesDlg::MSG_ACCEPT_REQ);
        Press("Accept");
        if (c.question) {
            // The null check turns a missing box into a readable text mismatch instead of a crash.
            EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "", c.question);
            AnswerYes();
        }
        EXPECT_TRUE(peer.WaitDone());
        // The answer holds only the result, so the dialog has to raise the accepted count itself.
        Deliver(plat::CMsg(CPiecesDlg::MSG_ACCEPT_ACK) << int32_t{0});
        EXPECT_EQ(Text("NumAccept"), std::to_string(c.accepted + 1));
        EXPECT_FALSE(Shown("Accept"));
        EXPECT_TRUE(Shown("Submit"));
        EXPECT_TRUE(Enabled("Abandon"));
        EXPECT_FALSE(Enabled("Change"));
        // The fixture serves several rounds here, so each one removes its box and dialog before
        // Open makes the next. Setting the pointer to null also covers an Open that fails before
        // it assigns a new one.
        ui.Mgr().CloseMessageBox();
        delete dialog;
        dialog = nullptr;
    }
    // With ten accepted, both the free and the paid tasks are used up, so Accept is off whatever
    // the balance.
    Open(0, 10);
    EXPECT_FALSE(Enabled("Accept"));
    EXPECT_FALSE(Enabled("Change"));
    EXPECT_TRUE(Shown("AcceptHideTip"));
    Deliver(plat::CMsg(CPiecesDlg::MSG_ACCEPT_ACK) << int32_t{1});
    EXPECT_EQ(Box(), "余额不足！");
}

// Paid steps wait for the security password; the lock on the dialog lifts when the player gives
// up on it, and a confirmed password sends the request once.
TEST_F(PiecesDlgTest, PaidStepsWaitForTheSecurityPassword) {
    Open(0, 5);
    std::vector<std::pair<uint32_t, uint32_t>> pieces = {{100011, 6}};
    Inventory(pieces);
    // One price for each puzzle in order, so puzzle 7 costs 77.
    Deliver(plat::CMsg(CPiecesDlg::MSG_PRICE_ACK) << int32_t{0} << 11u << 22u << 33u << 44u << 55u << 66u << 77u);
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    // With a password set, the guard keeps a paid request back instead of letting it go to the
    // server.
    guard->m_bPasswordSet = 1;

    // The sixth task of the day costs M coins: held, the dialog locked until the player gives up.
    Press("Accept");
    AnswerYes();
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), CPiecesDlg::MSG_ACCEPT_REQ);
    // A Process call while the request is still held must not take it for given up and unlock the
    // dialog.
    dialog->Process();
    EXPECT_FALSE(Enabled("WinPiecesSys"));
    // The player gives up at the password dialog.
    ASSERT_TRUE(ui.Click("Cancel"));
    ui.Frame();
    // Once the password dialog is cancelled, this call must leave neither the lock nor an awaited
    // id behind; otherwise the dialog would wait for an answer to a request that was not sent.
    dialog->Process();
    EXPECT_TRUE(Enabled("WinPiecesSys"));
    EXPECT_TRUE(dialog->GetAwaitedIds().empty());

    // Changing the task: the confirmed password sends it, and its answer releases the lock.
    Press("Change");
    AnswerYes();
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), CPiecesDlg::MSG_CHANGE_REQ);
    // The password typed and confirmed by the server.
    peer.Expect(CSecurityPassword::MSG_CHECK_REQ).AndMore();
    ASSERT_TRUE(Retype(ui, "SecPassword", "1234"));
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(peer.WaitDone());
    // Expected only now, after the password check has gone out and before its answer is delivered,
    // because that answer is what releases the held request.
    peer.Expect(CPiecesDlg::MSG_CHANGE_REQ);
    plat::CMsg correct(CSecurityPassword::MSG_CHECK_ACK);
    // Zero means the password was right.
    correct << uint8_t{0};
    correct.Clear();
    guard->OnCheckAck(correct);
    EXPECT_TRUE(peer.WaitDone());
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    dialog->Process();
    // Unlike the cancelled case, the request has really been sent, so the lock must outlast
    // Process and wait for the server.
    EXPECT_FALSE(Enabled("WinPiecesSys"));
    // A refusal is an answer too and has to release the lock just like a success.
    Deliver(plat::CMsg(CPiecesDlg::MSG_CHANGE_ACK) << int32_t{1});
    EXPECT_TRUE(dialog->GetAwaitedIds().empty());
    ui.Mgr().CloseMessageBox();

    // A transform into a chosen puzzle costs its price and is held; the random one goes at once.
    PickPiece(0);
    Press("TransformPiece");
    Press("TransformPre");
    // The target starts at 0, the random choice, and stepping back from there wraps round to
    // puzzle 7, whose price is 77.
    ASSERT_EQ(Text("TransformMoney"), "77");
    Press("Transform");
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), CPiecesDlg::MSG_TRANSFORM_REQ);
    ASSERT_TRUE(ui.Click("Cancel"));
    ui.Frame();
    dialog->Process();
    EXPECT_TRUE(dialog->GetAwaitedIds().empty());
    Press("TransformNext");
    ASSERT_EQ(Text("TransformMoney"), "0");
    // The id goes out as the inventory gave it, with its tens digit, and 255 stands for the random
    // target, which is 0 inside the dialog.
    peer.Expect(CPiecesDlg::MSG_TRANSFORM_REQ).U32(100011).U32(255);
    Press("Transform");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(guard->HasHeldRequest());
}

// A damaged answer is dropped whole with one log entry; a refusal is no damage and logs nothing.
TEST_F(PiecesDlgTest, DamagedAnswersAreDroppedWithOneLogEntryEach) {
    Open(0, 0);
    const std::string degree = Text("Degree");
    GameFolder folder;
    // Declared after the folder, so the log is destroyed before it.
    CRuntimeLog log;
    ASSERT_NE(log.MainWriter(), nullptr);
    // Returns how many log events a single message adds. Taking the difference keeps events from
    // earlier messages out of the result.
    auto entries = [&](plat::CMsg msg) {
        const int before = log.MainWriter()->m_nEventCount;
        Deliver(std::move(msg));
        return log.MainWriter()->m_nEventCount - before;
    };
    // Each row falls short of a full answer. The opening needs ten numbers after the result and
    // gets 4, the prices need seven and get 6, the obtain answer needs three and gets 2, and
    // alchemy and transform need one and get none.
    const struct {
        uint16_t id;
        int fields;  // u32 fields after the result 0; -1 sends not even the result
    } kDamaged[] = {{CPiecesDlg::MSG_OPEN_ACK, 4},     {CPiecesDlg::MSG_INFO_ACK, -1},
                    {CPiecesDlg::MSG_PRICE_ACK, 6},    {CPiecesDlg::MSG_ACCEPT_ACK, -1},
                    {CPiecesDlg::MSG_OBTAIN_ACK, 2},   {CPiecesDlg::MSG_ABANDON_ACK, 1},
                    {CPiecesDlg::MSG_CHANGE_ACK, 2},   {CPiecesDlg::MSG_ALCHEMY_ACK, 0},
                    {CPiecesDlg::MSG_TRANSFORM_ACK, 0}, {CPiecesDlg::MSG_EXCHANGE_ACK, -1}};
    for (const auto& row : kDamaged) {
        plat::CMsg msg(row.id);
        // The result must say success, because only then are further fields required; a refusal is
        // complete with the result alone.
        if (row.fields >= 0) msg << int32_t{0};
        for (int i = 0; i < row.fields; ++i) msg << uint32_t{3};
        EXPECT_EQ(entries(std::move(msg)), 1) << row.id;
    }
    // An inventory whose count runs past its entries.
    EXPECT_EQ(entries(plat::CMsg(CPiecesDlg::MSG_INFO_ACK) << int32_t{0} << uint32_t{2} << uint32_t{100001}), 1);
    // The damaged opening carried 3 in every field, so the degree would have changed from 4 to 3
    // if any part of it had been applied.
    EXPECT_EQ(Text("Degree"), degree);
    EXPECT_EQ(entries(plat::CMsg(CPiecesDlg::MSG_OBTAIN_ACK) << int32_t{3}), 0);
    EXPECT_EQ(entries(plat::CMsg(CPiecesDlg::MSG_CHANGE_ACK) << int32_t{1}), 0);
    Box();
}

TEST_F(PiecesDlgTest, SubmittingGivesPiecesAndAsksForTheInventory) {
    Open(2, 3);
    EXPECT_TRUE(Shown("Submit"));
    EXPECT_TRUE(Enabled("Submit"));
    peer.Expect(CPiecesDlg::MSG_OBTAIN_REQ);
    Press("Submit");
    EXPECT_TRUE(peer.WaitDone());
    // A short answer changes nothing.
    Deliver(plat::CMsg(CPiecesDlg::MSG_OBTAIN_ACK) << int32_t{0} << uint32_t{5});
    EXPECT_TRUE(Shown("Submit"));
    peer.Expect(CPiecesDlg::MSG_INFO_REQ);
    // The three numbers describe the next task. The piece count in the message box is 2, the
    // obtain value of the finished task 3, so it has to be taken before key 99 replaces that task.
    Deliver(plat::CMsg(CPiecesDlg::MSG_OBTAIN_ACK) << int32_t{0} << uint32_t{99} << uint32_t{0} << uint32_t{0});
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "恭喜您获得2块新碎片");
    EXPECT_TRUE(Shown("Accept"));
    EXPECT_FALSE(Shown("Submit"));
    // Key 99 is not in the table: the task shows empty.
    EXPECT_EQ(Text("Total"), "/0");
}

TEST_F(PiecesDlgTest, TheInventoryShowsOwnedPiecesAndCompletesPuzzles) {
    CUIPicMgr pictures;
    ASSERT_TRUE(pictures.LoadPics("PiecesDlg\\", 0));
    Open(0, 0);
    // 100013 reduces to 100003 and lights the third button, Piece2. 200005 belongs to puzzle 2 and
    // must not show up while puzzle 1 is selected.
    Inventory({{100001, 1}, {100013, 4}, {200005, 5}});
    EXPECT_TRUE(Enabled("WinPiecesSys"));
    EXPECT_TRUE(Shown("Piece0"));
    EXPECT_FALSE(Shown("Piece1"));
    EXPECT_TRUE(Shown("Piece2"));
    EXPECT_FALSE(Shown("Piece6"));
    EXPECT_EQ(dialog->GetShownPicture("Piece2"), "PiecesDlg\\male\\unchecked\\1\\3.png");
    EXPECT_FALSE(dialog->GetPuzzle(1).complete);
    EXPECT_FALSE(Enabled("Exchange"));
    EXPECT_TRUE(Shown("ExchangeHideTip"));
    EXPECT_EQ(dialog->GetShownPicture("PieceShow"), "PiecesDlg\\empty.an");

    // Buttons count from 0 and pieces from 1, so index 2 selects 100003.
    PickPiece(2);
    EXPECT_EQ(dialog->GetSelectedPiece(), 100003);
    EXPECT_EQ(Text("PieceCount"), "4");
    // Four pieces are one too few: with five, further down, the same button is enabled.
    EXPECT_FALSE(Enabled("TransformPiece"));
    EXPECT_EQ(dialog->GetShownPicture("PieceShow"), "PiecesDlg\\male\\show\\1\\3.png");
    // The ticked piece looks checked: its pushed look, like its hover look, is the checked picture.
    auto* picked = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("Piece2"));
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->IsChecked());
    const std::vector<PicRecord> checkedLook = FindUiPicFrames("PiecesDlg\\male\\checked\\1\\3.png", false);
    ASSERT_FALSE(checkedLook.empty());
    for (int look : {Ctl2D::CCtlButton::kAniHover, Ctl2D::CCtlButton::kAniPushed}) {
        const std::vector<PicRecord> frames = picked->GetStateAni(look)->GetFrames();
        ASSERT_EQ(frames.size(), checkedLook.size()) << look;
        // Handle and position are compared together, so two pictures that share a handle would
        // still be told apart.
        EXPECT_EQ(frames[0].handle, checkedLook[0].handle) << look;
        EXPECT_EQ(frames[0].left, checkedLook[0].left) << look;
        EXPECT_EQ(frames[0].top, checkedLook[0].top) << look;
    }
    // The selection has to survive a new inventory, since the buttons change here without another
    // pick.
    Inventory({{100001, 1}, {100013, 5}});
    EXPECT_TRUE(Enabled("TransformPiece"));
    EXPECT_TRUE(Enabled("TransformMaterial"));

    // All seven keys present (a count of 0 too) completes puzzle 1.
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (uint32_t n = 1; n <= 7; ++n) all.push_back({100000 + n, n == 4 ? 0u : 1u});
    Inventory(all);
    EXPECT_TRUE(dialog->GetPuzzle(1).complete);
    EXPECT_TRUE(Enabled("Exchange"));
    EXPECT_FALSE(Shown("ExchangeHideTip"));
    peer.Expect(CPiecesDlg::MSG_EXCHANGE_REQ).U32(1000);
    Press("Exchange");
    EXPECT_TRUE(peer.WaitDone());
    // An exchange affects both the player's record and the pieces, so a success asks for both
    // again.
    peer.Expect(CPiecesDlg::MSG_USER_INFO_REQ);
    peer.Expect(CPiecesDlg::MSG_INFO_REQ);
    Deliver(plat::CMsg(CPiecesDlg::MSG_EXCHANGE_ACK) << int32_t{0});
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "兑换成功，请去邮箱查收");
}

// Six slots show seven puzzles, so there are just two views: 1 to 6 and 2 to 7. A slot's puzzle is
// its index plus 1, plus 1 more in the second view, which makes Puzzle5 there 5 + 1 + 1 = 7.
TEST_F(PiecesDlgTest, PagingShowsTheTwoViewsOfSevenPuzzles) {
    Open(0, 0);
    EXPECT_FALSE(Enabled("PuzzleFirst"));
    EXPECT_FALSE(Enabled("PuzzlePre"));
    Press("PuzzleNext");
    EXPECT_EQ(Text("Puzzle0"), "2");
    EXPECT_EQ(Text("Puzzle5"), "7");
    EXPECT_FALSE(Enabled("PuzzleNext"));
    EXPECT_FALSE(Enabled("PuzzleLast"));
    EXPECT_TRUE(Enabled("PuzzlePre"));
    // Puzzle 7 from the second view.
    Press("Puzzle5");
    EXPECT_EQ(dialog->GetSelectedPuzzle(), 7);
    // No piece is owned, so the picture is the grey one.
    EXPECT_EQ(dialog->GetShownPicture("Puzzle"), "PiecesDlg\\male\\grey\\7.png");
    Press("PuzzlePre");
    EXPECT_EQ(Text("Puzzle0"), "1");
    EXPECT_FALSE(Enabled("PuzzlePre"));
    EXPECT_FALSE(Enabled("PuzzleFirst"));
    EXPECT_TRUE(Enabled("PuzzleNext"));
    Press("PuzzleLast");
    EXPECT_EQ(Text("Puzzle5"), "7");
    Press("PuzzleFirst");
    EXPECT_EQ(Text("Puzzle5"), "6");
}

TEST_F(PiecesDlgTest, TransformingPicksATargetAndRefusesACompletePuzzle) {
    Open(0, 0);
    std::vector<std::pair<uint32_t, uint32_t>> pieces = {{100011, 6}};
    // Ids 300001 to 300007 complete puzzle 3, the target that must be refused later.
    for (uint32_t n = 1; n <= 7; ++n) pieces.push_back({300000 + n, 1});
    Inventory(pieces);
    Deliver(plat::CMsg(CPiecesDlg::MSG_PRICE_ACK) << int32_t{0} << 11u << 22u << 33u << 44u << 55u << 66u << 77u);
    PickPiece(0);
    Press("TransformPiece");
    EXPECT_TRUE(Shown("WinTransformPiece"));
    EXPECT_FALSE(Enabled("WinPiecesSys"));
    EXPECT_EQ(dialog->GetShownPicture("PuzzleShow"), "PiecesDlg\\Random.png");
    EXPECT_EQ(Text("TransformMoney"), "0");
    Press("TransformPre");
    EXPECT_EQ(dialog->GetTransformTarget(), 7);
    EXPECT_EQ(Text("TransformMoney"), "77");
    // Four steps back from 7 pass 6, 5 and 4 and stop at 3.
    for (int i = 0; i < 4; ++i) Press("TransformPre");
    ASSERT_EQ(dialog->GetTransformTarget(), 3);
    // Puzzle 3 is complete: a notice and nothing sent (the next request is the random one).
    Press("Transform");
    EXPECT_EQ(Box(), "拼图已集齐，请转化为其他碎片吧");
    // Five steps forward go 4, 5, 6, 7 and wrap to 0, the random target.
    for (int i = 0; i < 5; ++i) Press("TransformNext");
    ASSERT_EQ(dialog->GetTransformTarget(), 0);
    peer.Expect(CPiecesDlg::MSG_TRANSFORM_REQ).U32(100011).U32(255);
    Press("Transform");
    EXPECT_TRUE(peer.WaitDone());

    // A refused transform still closes the transform window and unlocks the dialog.
    Deliver(plat::CMsg(CPiecesDlg::MSG_TRANSFORM_ACK) << int32_t{1});
    EXPECT_EQ(Box(), "余额不足！");
    EXPECT_FALSE(Shown("WinTransformPiece"));
    EXPECT_TRUE(Enabled("WinPiecesSys"));
    peer.Expect(CPiecesDlg::MSG_INFO_REQ);
    // 500014 reduces to 500004, which is puzzle 5, piece 4, and so picks the picture show\5\4.png.
    Deliver(plat::CMsg(CPiecesDlg::MSG_TRANSFORM_ACK) << int32_t{0} << uint32_t{500014});
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->GetAwardPicture(), "PiecesDlg\\male\\show\\5\\4.png");
    // The player closes the award box; the dialog takes clicks again once the pieces are in.
    ASSERT_TRUE(ui.AnswerBox("closebaoxiang"));
    // The transform's success asked for the inventory, and that request stays open until this
    // answer.
    Inventory(pieces);

    // Alchemy: a known element is named and the inventory asked again; an unknown one does nothing.
    peer.Expect(CPiecesDlg::MSG_ALCHEMY_REQ).U32(100011);
    Press("TransformMaterial");
    AnswerYes();
    EXPECT_TRUE(peer.WaitDone());
    // 999 names no element, so there must be no box.
    Deliver(plat::CMsg(CPiecesDlg::MSG_ALCHEMY_ACK) << int32_t{0} << uint32_t{999});
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    peer.Expect(CPiecesDlg::MSG_INFO_REQ);
    Deliver(plat::CMsg(CPiecesDlg::MSG_ALCHEMY_ACK) << int32_t{0} << uint32_t{101122});
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "恭喜你获得了玻璃炼金元素1个");
}

// The award box of a transform shows the new piece scaled into its item view and the puzzle's word
// beside it, and lifts its text.
TEST_F(PiecesDlgTest, ATransformsAwardBoxPlacesThePieceAndThePuzzlesWord) {
    CUIPicMgr pictures;
    ASSERT_TRUE(pictures.LoadPics("PiecesDlg\\", 0));
    Open(0, 0);
    Inventory({{100011, 6}});
    peer.Expect(CPiecesDlg::MSG_INFO_REQ);
    Deliver(plat::CMsg(CPiecesDlg::MSG_TRANSFORM_ACK) << int32_t{0} << uint32_t{500014});
    ASSERT_TRUE(peer.WaitDone());
    Ctl2D::CCtlBase* view = FindControl("ItemAward");
    Ctl2D::CCtlBase* word = FindControl("unnamed3");
    auto* text = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("AwardText"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(word, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "恭喜你获得了新碎片1块");
    // Kept for comparison with the second award's text.
    const float lifted = text->m_fY;
    Ctl2D::CCtlBase* piece = view->GetFirstChild();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetName(), "PiecesDlg\\male\\show\\5\\4.png");
    EXPECT_FLOAT_EQ(piece->m_fX, 0.0f);
    EXPECT_FLOAT_EQ(piece->m_fY, 3.0f);
    // 48 x 0.64 is 30.72, and the fraction is cut off.
    EXPECT_EQ(piece->m_rcDisplay.right, 30);  // 48 x 0.64
    Ctl2D::CCtlBase* puzzleWord = word->GetFirstChild();
    ASSERT_NE(puzzleWord, nullptr);
    EXPECT_EQ(puzzleWord->GetName(), "PiecesDlg\\Word5.an");
    EXPECT_FLOAT_EQ(puzzleWord->m_fX, 113.0f);
    EXPECT_FLOAT_EQ(puzzleWord->m_fY, 32.0f);
    EXPECT_EQ(puzzleWord->m_rcDisplay.right, 20);
    // A second award builds a new box: the text is lifted once, not twice.
    Box();
    peer.Expect(CPiecesDlg::MSG_INFO_REQ);
    Deliver(plat::CMsg(CPiecesDlg::MSG_TRANSFORM_ACK) << int32_t{0} << uint32_t{100013});
    ASSERT_TRUE(peer.WaitDone());
    text = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("AwardText"));
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->m_fY, lifted);
    ASSERT_NE(FindControl("ItemAward")->GetFirstChild(), nullptr);
    // A single child shows that the first award's piece was not left in the view beside the new
    // one.
    EXPECT_EQ(FindControl("ItemAward")->GetFirstChild()->GetNextSibling(), nullptr);
}

// The demo server's answers drive the dialog through a day's task, a transform and an exchange.
TEST_F(PiecesDlgTest, TheDemoGameAnswersEveryStepTheDialogTakes) {
    Open(0, 0);
    CDemoCrafting demo;
    // Passes a request directly to the demo server and hands each of its answers to the dialog,
    // without using the connection. The requests are written by the test, so they must have the
    // same fields as those the dialog sends.
    auto ask = [&](plat::CMsg request) {
        request.Clear();
        std::vector<plat::CMsg> out;
        std::string problem;
        ASSERT_TRUE(demo.Handle(request, out, problem)) << problem;
        for (plat::CMsg& answer : out) Deliver(std::move(answer));
    };
    std::map<int32_t, PiecesTask> tasks = ParsePiecesTaskTable(CDemoCrafting::TaskTable().second);
    ASSERT_EQ(tasks.size(), 9u);
    dialog->SetTasks(tasks);
    ask(plat::CMsg(CPiecesDlg::MSG_OPEN_REQ));
    // Accepts every picture name, so no piece is left out for want of a file.
    dialog->BuildPuzzles([](const std::string&) { return true; });
    ask(plat::CMsg(CPiecesDlg::MSG_INFO_REQ));
    ask(plat::CMsg(CPiecesDlg::MSG_PRICE_REQ));
    Deliver(plat::CMsg(CPiecesDlg::MSG_USER_INFO_ACK));
    EXPECT_TRUE(Shown("Piece0"));
    EXPECT_FALSE(Shown("Piece6"));
    EXPECT_EQ(Text("NumAccept"), "2");

    ask(plat::CMsg(CPiecesDlg::MSG_ACCEPT_REQ));
    EXPECT_TRUE(Shown("Submit"));
    ask(plat::CMsg(CPiecesDlg::MSG_OBTAIN_REQ));
    EXPECT_EQ(Box(), "恭喜您获得1块新碎片");
    ask(plat::CMsg(CPiecesDlg::MSG_INFO_REQ));
    EXPECT_TRUE(Shown("Piece6"));
    // The piece won by the task was the last one puzzle 1 lacked, which the exchange below depends
    // on.
    EXPECT_TRUE(dialog->GetPuzzle(1).complete);

    PickPiece(2);
    EXPECT_TRUE(Enabled("TransformPiece"));
    ask(plat::CMsg(CPiecesDlg::MSG_TRANSFORM_REQ) << uint32_t{100003} << uint32_t{255});
    EXPECT_EQ(dialog->GetAwardPicture(), "PiecesDlg\\male\\show\\2\\4.png");
    ui.Mgr().CloseMessageBox();
    ask(plat::CMsg(CPiecesDlg::MSG_EXCHANGE_REQ) << uint32_t{1000});
    EXPECT_EQ(Box(), "兑换成功，请去邮箱查收");
    ask(plat::CMsg(CPiecesDlg::MSG_INFO_REQ));
    // The exchange uses up pieces, but the dialog learns this only from the inventory asked for
    // after it.
    EXPECT_FALSE(dialog->GetPuzzle(1).complete);
}

}  // namespace
