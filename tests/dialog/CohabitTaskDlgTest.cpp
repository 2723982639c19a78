// The love cottage's task board against a scripted server: the task table, the kind choice of a
// task set, the rewards shown, every answer's box and follow-up requests, and the guide chain that
// builds its next task after each submitted one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "RoomInviteLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/LoveHouseTasks.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/cohabit/CohabitTaskDlg.h"

using namespace Ctl2D;

namespace {

using TaskDlg = CCohabitTaskDlg;

// Regular tasks are found by id and guide tasks by position from 0, so position 1 holds task 2.
// The two lookups do not overlap: Guide(2) gives the task with id 3, while Find(3) gives nothing.
TEST(CohabitTaskTableTest, GuideChainAndSectionsByIdWithNothingBeyond) {
    ASSERT_NE(CohabitTaskTable::Find(604), nullptr);
    EXPECT_EQ(CohabitTaskTable::Find(604)->text, "前往星光之苑等待房间，并获得1次任意模式游戏胜利");
    ASSERT_NE(CohabitTaskTable::Find(706), nullptr);
    EXPECT_EQ(CohabitTaskTable::Find(706)->text, "前往所有四个小区爱的小屋房间，为他人的植物浇水1次");
    // The second value of a row is its G coin reward and the first its experience, which is why
    // the guide rows below carry 100, 150 and 200 in the first and -1 in the second.
    EXPECT_EQ(CohabitTaskTable::Find(706)->values[1], 75);
    const struct {
        int position;
        int32_t id;
        int32_t exp;
    } guides[] = {{0, 1, 100}, {1, 2, 150}, {2, 3, 200}};
    for (const auto& g : guides) {
        const GuideTask* row = CohabitTaskTable::Guide(g.position);
        ASSERT_NE(row, nullptr) << g.position;
        EXPECT_EQ(row->taskId, g.id);
        EXPECT_EQ(row->kind, 0);
        EXPECT_EQ(row->values[0], g.exp);
        EXPECT_EQ(row->values[1], -1);  // no G coins
        // 255 is the state of a task that is offered but not yet taken, so a guide task built from
        // its row starts with the accept button.
        EXPECT_EQ(row->state, 255);
    }
    EXPECT_EQ(CohabitTaskTable::Guide(0)->text, "在爱的小屋中种植一盆小桃树");
    for (int position : {-1, 3}) EXPECT_EQ(CohabitTaskTable::Guide(position), nullptr) << position;
    // 604 and 706 are found above, so 605 and 707 test the step just past a known row. The
    // negative id must not match a row by its size alone.
    for (int32_t id : {0, 3, 400, 500, 507, 605, 707, 801, -601}) EXPECT_EQ(CohabitTaskTable::Find(id), nullptr) << id;
}

// Task sets and states go into the player manager, the dialog is then opened on them, and answers
// are handed straight to its OnMessage. The scripted peer sees only the traffic in the other
// direction, the requests the dialog sends. The tests open the dialog again after changing the
// tasks, so that it starts from the new data.
class CohabitTaskDlgTest : public ::testing::Test {
protected:
    CohabitTaskDlgTest() : ui(RoomInviteLayouts()) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The body runs before the members are destroyed, so the dialog is deleted while its session,
    // peer and player manager still exist.
    ~CohabitTaskDlgTest() override {
        ui.Mgr().CloseMessageBox();
        delete dialog;
    }

    // The server's task set (13032) and task states (13034), through the player manager.
    void TaskSet(std::vector<int32_t> ids) {
        plat::CMsg msg(13032);
        // The message holds exactly three ids. A shorter list is filled up with 0, which stands
        // for an empty place, and a longer one is cut, so {2} goes out as 2, 0, 0.
        ids.resize(3, 0);
        for (int32_t id : ids) msg << id;
        msg.Clear();
        players.OnMessage(msg);
    }
    // The count goes first as one byte, then an id and a state for each task. The tests below use
    // four states: 255 is offered and shows the accept button, 0 is taken and shows neither
    // button, 1 is done and shows the submit button, 2 is submitted and shows neither.
    void TaskStates(const std::vector<std::pair<int32_t, uint8_t>>& states) {
        plat::CMsg msg(13034);
        msg << static_cast<uint8_t>(states.size());
        for (auto [id, state] : states) msg << id << state;
        msg.Clear();
        players.OnMessage(msg);
    }
    // Starts over with a new dialog. The old message box is closed too, or Box() could still
    // return the text of the case before.
    void Open() {
        delete dialog;
        ui.Mgr().CloseMessageBox();
        dialog = new TaskDlg();
        Frame();  // builds the layout
        ASSERT_NE(FindControl("WinCohabitTask"), nullptr);
    }
    // The dialog is processed before the session's frame. A null dialog is skipped, so frames can
    // also run before Open.
    void Frame() {
        if (dialog) dialog->Process();
        ui.Frame();
    }
    // The answer's body is a single 32-bit result. It does not pass through the peer, so it needs
    // no expectation; only the requests it triggers do.
    void Receive(uint16_t id, int32_t result) {
        plat::CMsg msg(id);
        msg << result;
        msg.Clear();
        dialog->OnMessage(msg);
    }
    static void Press(const std::string& name) {
        UiSession* session = UiSession::Current();
        ASSERT_NE(session, nullptr) << name;
        session->Click(name);
    }
    // A control that does not exist counts as hidden, so a false result does not prove that the
    // layout has it.
    static bool Shown(const std::string& name) { return FindControl(name) && FindControl(name)->IsShown(); }
    // A missing control or one that is no label gives a marker text, which keeps it apart from a
    // label that is empty.
    static std::string Text(const std::string& name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    // Reads the text and leaves the box open, so a test can still answer it afterwards.
    std::string Box() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // Not a plain query: it runs one frame first, so that a close the answer asked for can take
    // effect before it is read.
    bool Closed() {
        Frame();
        return dialog->IsClosed();
    }
    // Keeps the order in which the names are passed, not an order on the screen, so an expected
    // list must follow the same order.
    std::vector<std::string> ShownOf(std::initializer_list<const char*> names) {
        std::vector<std::string> shown;
        for (const char* name : names)
            if (Shown(name)) shown.push_back(name);
        return shown;
    }

    CPlayerMgr players;
    ScriptedPeer peer;
    // Built from the peer, so it has to be declared after it. Members are destroyed in reverse,
    // which ends the session before the peer it is connected to.
    TrustedCa trust{peer};
    UiSession ui;
    TaskDlg* dialog = nullptr;
};

// In this set button Type_1 stands for task 501, Type_0 for 602 and Type_3 for 703. Each has a
// different state, so the three together cover accepting, submitting and having nothing to do.
TEST_F(CohabitTaskDlgTest, ATaskSetOffersItsKindsAndShowsTheChosenTaskWithItsRewards) {
    players.rankTaskState = TaskDlg::STAR_CUPID;  // as the hall's rank-task answer leaves it
    TaskSet({501, 703, 602});
    TaskStates({{501, 1}, {703, 255}, {602, 2}});
    Open();
    EXPECT_TRUE(Shown("WinTaskList"));
    EXPECT_FALSE(Shown("WinCohabitTask"));
    EXPECT_EQ(ShownOf({"Type_1", "Type_0", "Type_3"}), (std::vector<std::string>{"Type_1", "Type_0", "Type_3"}));
    EXPECT_TRUE(dynamic_cast<CCtl3StateButton*>(FindControl("Type_3"))->IsChecked());

    // "Type_3" is chosen from the start: the watering task, offered, with all its rewards.
    Press("TaskListOk");
    EXPECT_TRUE(Shown("WinCohabitTask"));
    EXPECT_FALSE(Shown("WinTaskList"));
    EXPECT_EQ(Text("TaskInfo"), "前往任意月光之城小区爱的小屋房间，为他人的植物浇水1次");
    EXPECT_EQ(ShownOf({"TaskAccept", "TaskSubmit"}), (std::vector<std::string>{"TaskAccept"}));
    EXPECT_EQ(Text("TaskExp"), "100 经验值");
    EXPECT_EQ(Text("TaskMoneyG"), "75 G");
    EXPECT_EQ(Text("TaskStar"), "丘比之心 x 1");
    EXPECT_EQ(ShownOf({"IconExp", "IconMoneyG", "AvtItem", "IconZemStar", "IconCupidStar", "TaskItem"}),
              (std::vector<std::string>{"IconExp", "IconMoneyG", "IconCupidStar"}));
    // Both star icons are drawn at four fifths of their pictures.
    for (const char* star : {"IconZemStar", "IconCupidStar"}) {
        const auto* icon = dynamic_cast<CCtlBase*>(FindControl(star));
        ASSERT_NE(icon, nullptr) << star;
        EXPECT_FLOAT_EQ(icon->m_fScaleX, 0.8f) << star;
        EXPECT_FLOAT_EQ(icon->m_fScaleY, 0.8f) << star;
    }
    // The expectation is set before the click because the click itself sends the request.
    peer.Expect(TaskDlg::MSG_TASK_ACCEPT_REQ).U32(703);
    Press("TaskAccept");
    EXPECT_TRUE(peer.WaitDone());

    // Another kind: the plant task is done, so it can be submitted; the win task, submitted, offers nothing.
    const struct {
        const char* button;
        int selection;
        int32_t id;
        const char* action;
    } kinds[] = {{"Type_1", 1, 501, "TaskSubmit"}, {"Type_0", 2, 602, nullptr}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.button);
        // Opened anew for each kind, since confirming a choice replaces the list with the task
        // window. It also brings back Type_3 as the starting choice, which the click must then
        // clear.
        Open();
        Press(k.button);
        // The selection is not the number in the button's name: Type_1 gives 1, but Type_0 gives
        // 2.
        EXPECT_EQ(dialog->GetSelection(), k.selection);
        EXPECT_FALSE(dynamic_cast<CCtl3StateButton*>(FindControl("Type_3"))->IsChecked());
        Press("TaskListOk");
        EXPECT_EQ(dialog->GetShownTask().taskId, k.id);
        std::vector<std::string> actions;
        // A null action leaves the list empty, so the check below then demands that both buttons
        // are hidden.
        if (k.action) actions.push_back(k.action);
        EXPECT_EQ(ShownOf({"TaskAccept", "TaskSubmit"}), actions);
    }
    peer.Expect(TaskDlg::MSG_TASK_SUBMIT_REQ).U32(501);
    Open();
    Press("Type_1");
    Press("TaskListOk");
    Press("TaskSubmit");
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(CohabitTaskDlgTest, AnEmptyTaskSetLeavesTheKindButtonsAsTheLayoutHasThem) {
    Open();
    EXPECT_TRUE(Shown("WinTaskList"));
    // The same three buttons show as with a full set, so their being visible does not tell that
    // tasks have arrived.
    EXPECT_EQ(ShownOf({"Type_1", "Type_0", "Type_3"}), (std::vector<std::string>{"Type_1", "Type_0", "Type_3"}));
    // Nothing of the chosen kind: the choice stays, nothing can be taken.
    Press("TaskListOk");
    EXPECT_TRUE(Shown("WinTaskList"));
    EXPECT_FALSE(Shown("WinCohabitTask"));
    EXPECT_TRUE(ShownOf({"TaskAccept", "TaskSubmit"}).empty());
}

TEST_F(CohabitTaskDlgTest, EachAnswerShowsItsTextSendsItsFollowUpAndClosesOrNot) {
    TaskSet({501, 602, 703});
    // Unknown results are covered as well. They show no box, yet the dialog still closes, except
    // after a guide submission, where 5 leaves it open while 1 closes it.
    const struct {
        uint16_t answer;
        int32_t result;
        const char* box;  // null: no box
        std::vector<uint16_t> sent;
        bool closes;
    } cases[] = {
        {TaskDlg::MSG_GUIDE_ACCEPT_ACK, -1, "引导任务编号不对", {}, true},
        {TaskDlg::MSG_GUIDE_ACCEPT_ACK, -2, "任务未完成，不能接受新任务", {}, true},
        {TaskDlg::MSG_GUIDE_ACCEPT_ACK, 7, nullptr, {}, true},
        {TaskDlg::MSG_GUIDE_SUBMIT_ACK, 1, "引导任务提交失败", {}, true},
        {TaskDlg::MSG_GUIDE_SUBMIT_ACK, 5, nullptr, {}, false},
        {TaskDlg::MSG_TASK_ACCEPT_ACK, 0, "任务接受成功", {TaskDlg::MSG_TASK_LIST_REQ}, true},
        {TaskDlg::MSG_TASK_ACCEPT_ACK, 1, "任务接受失败", {}, true},
        {TaskDlg::MSG_TASK_ACCEPT_ACK, 9, nullptr, {}, true},
        {TaskDlg::MSG_TASK_SUBMIT_ACK, 0, "任务提交成功", {TaskDlg::MSG_TASK_LIST_REQ, TaskDlg::MSG_USER_INFO_REQ}, true},
        {TaskDlg::MSG_TASK_SUBMIT_ACK, 1, "任务提交失败", {}, true},
        {TaskDlg::MSG_TASK_SUBMIT_ACK, -3, nullptr, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << "/" << c.result);
        Open();
        // The follow-ups are scripted before the answer arrives, because handling the answer is
        // what sends them. They are listed in the order they are expected.
        for (uint16_t id : c.sent) peer.Expect(id);
        Receive(c.answer, c.result);
        EXPECT_EQ(Box(), c.box ? c.box : "<no box>");
        EXPECT_EQ(Closed(), c.closes);
        EXPECT_TRUE(peer.WaitDone());
    }
    // A damaged answer is dropped whole.
    Open();
    plat::CMsg shortAnswer(TaskDlg::MSG_TASK_ACCEPT_ACK);
    // One byte where a 32-bit result belongs. It is 0 on purpose: if the short body were read as a
    // result, it would pass for success and show a box.
    shortAnswer << uint8_t{0};
    shortAnswer.Clear();
    dialog->OnMessage(shortAnswer);
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_FALSE(Closed());
}

TEST_F(CohabitTaskDlgTest, TheGuideChainBuildsEachNextTaskAndEndsWithTheTaskSet) {
    // A task set naming guide task 2 puts the player into the guide chain there.
    TaskSet({2, 0, 0});
    // The lock is what holds back ordinary task sets, so the rest of the test has no meaning
    // without it.
    ASSERT_EQ(players.guideTasksLocked, 1);
    TaskSet({501, 602, 703});  // held back while the chain runs
    ASSERT_EQ(players.guideTasks.count(501), 0u);
    Open();
    EXPECT_TRUE(Shown("WinCohabitTask"));
    EXPECT_FALSE(Shown("WinTaskList"));
    EXPECT_EQ(Text("TaskInfo"), "在爱的小屋中用浇水的方法培育1次任意植物");
    EXPECT_EQ(Text("TaskExp"), "150 经验值");
    EXPECT_EQ(ShownOf({"IconMoneyG", "TaskMoneyG", "TaskStar"}), std::vector<std::string>{});
    peer.Expect(TaskDlg::MSG_GUIDE_ACCEPT_REQ).U32(2);
    Press("TaskAccept");
    ASSERT_TRUE(peer.WaitDone());
    Receive(TaskDlg::MSG_GUIDE_ACCEPT_ACK, 0);
    EXPECT_EQ(Box(), "引导接受成功");
    EXPECT_TRUE(Closed());
    // Accepting moved the task from 255 to 0 in the player manager, so the dialog opened next
    // finds it already taken.
    EXPECT_EQ(players.guideTasks.at(2).state, 0);

    // Taken: no step; done (the server's task states): submit.
    Open();
    EXPECT_TRUE(ShownOf({"TaskAccept", "TaskSubmit"}).empty());
    // Task 77 is not one the player has. The count of one further down shows that a state for an
    // unknown id adds no entry.
    TaskStates({{2, 1}, {77, 1}});
    Open();
    EXPECT_EQ(ShownOf({"TaskAccept", "TaskSubmit"}), (std::vector<std::string>{"TaskSubmit"}));
    peer.Expect(TaskDlg::MSG_GUIDE_SUBMIT_REQ).U32(2);
    Press("TaskSubmit");
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(TaskDlg::MSG_USER_INFO_REQ);
    Receive(TaskDlg::MSG_GUIDE_SUBMIT_ACK, 0);
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "引导任务提交成功");
    // The task window is hidden but the dialog stays open, because the next task is built only
    // when the box is dismissed.
    EXPECT_FALSE(Shown("WinCohabitTask"));
    EXPECT_FALSE(Closed());

    // Dismissing the box builds guide task 3.
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    EXPECT_TRUE(Shown("WinCohabitTask"));
    EXPECT_EQ(Text("TaskInfo"), "在爱的小屋中收获任意植物");
    EXPECT_EQ(Text("TaskExp"), "200 经验值");
    EXPECT_EQ(ShownOf({"TaskAccept", "TaskSubmit"}), (std::vector<std::string>{"TaskAccept"}));
    // The map holds one guide task at a time: 3 has taken the place of 2 and was not added beside
    // it.
    ASSERT_EQ(players.guideTasks.size(), 1u);
    EXPECT_EQ(players.guideTasks.begin()->first, 3);

    // The last one ends the chain: the task set is asked for and taken again.
    TaskStates({{3, 1}});
    Open();
    peer.Expect(TaskDlg::MSG_TASK_SET_REQ);
    peer.Expect(TaskDlg::MSG_GUIDE_TASK_REQ);
    peer.Expect(TaskDlg::MSG_USER_INFO_REQ);
    Receive(TaskDlg::MSG_GUIDE_SUBMIT_ACK, 0);
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "引导任务全部完成");
    EXPECT_TRUE(Closed());
    // With the lock gone, the set that was held back at the start is taken, and all three of its
    // tasks arrive.
    EXPECT_EQ(players.guideTasksLocked, 0);
    TaskSet({501, 602, 703});
    EXPECT_EQ(players.guideTasks.size(), 3u);
}

}  // namespace
