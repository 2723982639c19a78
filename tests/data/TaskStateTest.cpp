/*
 * Checks how the player manager turns task, guide, VIP, guardian and agency messages into its own
 * state, and which certificate requests it sends. Most tests build a message and give it straight
 * to OnMessage; the wiring test goes through the router, and the certificate test reads what a
 * scripted peer receives. The fixture adds an own player, fills the daily slots and loads two
 * guide tasks through a row lookup, which must be set before a guide list arrives. A text snapshot
 * taken before and after shows that damaged messages leave this state alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "platform/net/NetHandler.h"
#include "system/InstanceMgr.h"

using plat::CMsg;

namespace {

// The fields are streamed as they are declared, so their types fix the layout of an entry:
// changing a width here changes the message.
struct Entry {
    int32_t taskId;
    uint8_t state;
};

// 12103 and 13034: u8 count, then (task id i32, state u8) per entry.
CMsg TaskEntriesMsg(uint16_t id, const std::vector<Entry>& entries) {
    // The count is a single byte, so a list may hold at most 255 entries; 256 would be announced
    // as 0.
    CMsg m(id);
    m << static_cast<uint8_t>(entries.size());
    for (const Entry& e : entries) m << e.taskId << e.state;
    return m;
}

// The list has three places whatever the number of tasks; an id of 0 fills a place without making
// a task.
CMsg GuideListMsg(int32_t a, int32_t b, int32_t c) { return CMsg(13032) << a << b << c; }

// The love-house tables as the house dialogs would fill them: rows 0-9 of each hundred.
class GuideRows {
public:
    // The values are derived from the row, so a copied task shows where it came from: 703 has
    // values[0] 3 and values[2] -3. The 99 in listByte and the 7 in state are markers; a guide
    // list replaces the first with the manager's rankTaskState and keeps the second.
    GuideRows() {
        for (int32_t hundred = 5; hundred <= 7; ++hundred)
            for (int32_t row = 0; row < 10; ++row) {
                GuideTask& t = m_rows[hundred * 100 + row];
                t.taskId = hundred * 100 + row;
                t.kind = static_cast<uint8_t>(hundred);
                t.text = "在爱的小屋中种植一盆小桃树";
                t.values[0] = row;
                t.values[2] = -row;
                t.listByte = 99;
                t.state = 7;
            }
    }
    // The returned function points back at this object, so the rows must outlive any manager that
    // uses it. A missing row is answered with null.
    CPlayerMgr::GuideRowLookup Lookup() const {
        return [this](int32_t hundred, int32_t row) -> const GuideTask* {
            auto it = m_rows.find(hundred * 100 + row);
            return it == m_rows.end() ? nullptr : &it->second;
        };
    }

private:
    std::map<int32_t, GuideTask> m_rows;
};

// A manager with an own player, daily slots 0-4 holding 3, 104, 203, 399 and 450, and the
// guide tasks 502 and 601.
class TaskStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerInfo own;
        std::strcpy(own.name, "Me");
        mgr.AddPlayer(own, true, true);
        const int32_t slotIds[CTaskState::TASK_SLOTS] = {3, 104, 203, 399, 450};
        // Each id lies in the hundred of its slot, for example 104 in slot 1 and 399 in slot 3;
        // the daily notices rely on this to find a slot.
        for (int i = 0; i < CTaskState::TASK_SLOTS; ++i) mgr.taskSlots[i].taskId = slotIds[i];
        // The lookup and rankTaskState come before the list, because tasks are copied from the
        // rows and take their listByte while the list is handled.
        mgr.SetGuideTaskRows(rows.Lookup());
        mgr.rankTaskState = 4;
        Deliver(GuideListMsg(502, 601, 0));
        // Handling the list cleared this flag; raising it again lets a test see whether another
        // list was handled.
        mgr.guideTasksPending = 1;
    }
    void Deliver(CMsg m) { mgr.OnMessage(m); }

    // Everything the task messages may change.
    std::string Snapshot() {
        std::string s;
        for (const TaskSlot& slot : mgr.taskSlots)
            s += std::to_string(slot.taskId) + ":" + std::to_string(slot.accepted) + "/" +
                 std::to_string(slot.doneState) + " ";
        for (const auto& [id, task] : mgr.guideTasks)
            s += "g" + std::to_string(id) + ":" + std::to_string(task.state) + "/" + std::to_string(task.listByte) + " ";
        // Needs an own player, as the pointer is used unchecked; after Clear() there is none.
        s += "pending " + std::to_string(mgr.guideTasksPending) + " vip " + std::to_string(mgr.vipLevel) +
             " guardian " + std::to_string(mgr.GetOwnPlayer()->guardianKind);
        return s;
    }

    // Declared before the manager, so it is destroyed after it and the lookup stays valid for the
    // manager's whole life.
    GuideRows rows;
    CPlayerMgr mgr;
};

TEST_F(TaskStateTest, DailyTaskNoticesMarkOnlyTheSlotHoldingTheId) {
    // 205 is slot 2's hundred but not its id; 900 and -3 name no slot; 203 and 450 match.
    Deliver(TaskEntriesMsg(12103, {{205, 9}, {900, 9}, {-3, 9}, {203, 2}, {450, 0}}));
    EXPECT_EQ(mgr.taskSlots[2].accepted, 1);
    EXPECT_EQ(mgr.taskSlots[2].doneState, 2);
    // Acceptance does not depend on the state byte: 450 arrives with 0 and its slot is still
    // marked.
    EXPECT_EQ(mgr.taskSlots[4].accepted, 1);
    EXPECT_EQ(mgr.taskSlots[4].doneState, 0);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(mgr.taskSlots[i].accepted, 0) << i;
        EXPECT_EQ(mgr.taskSlots[i].doneState, 0) << i;
    }

    // 12110: done when the slot holds the id, whatever it was.
    Deliver(CMsg(12110) << int32_t{104});
    Deliver(CMsg(12110) << int32_t{105});
    // Ids outside the range must not reach a wrong slot. In C++ -97 / 100 is 0, which would name
    // slot 0, but that slot holds 3; 2000000000 lies far beyond the last slot.
    Deliver(CMsg(12110) << int32_t{-97});
    Deliver(CMsg(12110) << int32_t{2000000000});
    EXPECT_EQ(mgr.taskSlots[1].doneState, 1);
    // 12110 touches doneState alone, so a task can be done without having been marked as accepted.
    EXPECT_EQ(mgr.taskSlots[1].accepted, 0);
    EXPECT_EQ(mgr.taskSlots[0].doneState, 0);
}

TEST_F(TaskStateTest, GuideListCopiesTableRowsOfTheGuideHundreds) {
    ASSERT_EQ(mgr.guideTasks.size(), 2u);
    // Differs from the 4 set in SetUp, so the listByte of 6 below can only come from the value at
    // the time of the new list.
    mgr.rankTaskState = 6;
    // 900 names no guide table, 755 has no row; 502 gives way to the new list.
    Deliver(GuideListMsg(703, 900, 755));
    ASSERT_EQ(mgr.guideTasks.size(), 1u);
    const GuideTask& t = mgr.guideTasks.at(703);
    EXPECT_EQ(t.taskId, 703);
    EXPECT_EQ(t.kind, 7);
    EXPECT_EQ(t.text, "在爱的小屋中种植一盆小桃树");
    EXPECT_EQ(t.values[0], 3);
    EXPECT_EQ(t.values[2], -3);
    EXPECT_EQ(t.listByte, 6);
    EXPECT_EQ(t.state, 7);  // the row's own state
    EXPECT_EQ(mgr.guideTasksPending, 0);

    // 502, 601, 900: two tasks, 900 ignored.
    mgr.guideTasksPending = 1;
    Deliver(GuideListMsg(502, 601, 900));
    ASSERT_EQ(mgr.guideTasks.size(), 2u);
    EXPECT_EQ(mgr.guideTasks.at(502).taskId, 502);
    EXPECT_EQ(mgr.guideTasks.at(601).listByte, 6);
    EXPECT_EQ(mgr.guideTasksPending, 0);

    // Locked: the list is not even read.
    mgr.guideTasksLocked = 1;
    // Raised so that a skipped list can be told from one that was handled but made no tasks, which
    // would leave 0.
    mgr.guideTasksPending = 1;
    Deliver(GuideListMsg(700, 701, 702));
    EXPECT_EQ(mgr.guideTasks.size(), 2u);
    EXPECT_EQ(mgr.guideTasks.count(502), 1u);
    EXPECT_EQ(mgr.guideTasksPending, 1);
}

TEST_F(TaskStateTest, GuideListWithoutTablesMakesNoTasks) {
    // A null lookup is a valid setting: the list still removes the old tasks and clears the
    // pending flag, but has no rows to copy.
    mgr.SetGuideTaskRows(nullptr);
    Deliver(GuideListMsg(502, 601, 702));
    EXPECT_TRUE(mgr.guideTasks.empty());
    EXPECT_EQ(mgr.guideTasksPending, 0);
}

TEST_F(TaskStateTest, TaskListAndHouseFlagsSetGuideTaskStates) {
    // 255 is stored as sent, with no upper limit on the state. 601 is not in the list and keeps
    // the 7 from its row.
    Deliver(TaskEntriesMsg(13034, {{502, 255}, {503, 3}, {203, 3}}));
    EXPECT_EQ(mgr.guideTasks.at(502).state, 255);
    EXPECT_EQ(mgr.guideTasks.at(601).state, 7);
    EXPECT_EQ(mgr.guideTasks.count(503), 0u);  // no task is made
    EXPECT_EQ(mgr.taskSlots[2].accepted, 0);   // daily slots are not guide tasks

    Deliver(CMsg(13060) << int32_t{502});
    Deliver(CMsg(13061) << int32_t{601});
    // 702 has a row in the tables but is not in the current list, so the flag must not bring it
    // in.
    Deliver(CMsg(13061) << int32_t{702});
    EXPECT_EQ(mgr.guideTasks.at(502).state, 1);
    EXPECT_EQ(mgr.guideTasks.at(601).state, 1);
    EXPECT_EQ(mgr.guideTasks.size(), 2u);
}

TEST_F(TaskStateTest, VipLevelAndGuardianTakeTheirValueOnlyOnSuccess) {
    // The first field is a result code, and only 0 lets the second through. The failures tried
    // here are 1 and -1, so a test for a positive or a negative code alone would not do.
    Deliver(CMsg(17009) << int32_t{0} << int32_t{8});
    EXPECT_EQ(mgr.vipLevel, 8);
    Deliver(CMsg(17009) << int32_t{1} << int32_t{3});
    EXPECT_EQ(mgr.vipLevel, 8);

    Deliver(CMsg(56016) << int32_t{0} << uint8_t{6});
    EXPECT_EQ(mgr.GetOwnPlayer()->guardianKind, 6);
    Deliver(CMsg(56016) << int32_t{-1} << uint8_t{2});
    EXPECT_EQ(mgr.GetOwnPlayer()->guardianKind, 6);

    // Without an own record there is nobody to give the guardian to.
    mgr.Clear();
    Deliver(CMsg(56016) << int32_t{0} << uint8_t{2});
    EXPECT_EQ(mgr.GetOwnPlayer(), nullptr);
}

TEST_F(TaskStateTest, DamagedMessagesChangeNothing) {
    struct Case {
        const char* what;
        CMsg msg;
    };
    // A whole message with one matching entry, kept aside until the damaged ones are through.
    CMsg longCount = TaskEntriesMsg(12103, {{203, 1}});
    CMsg badCount(12103);
    // The first entry is complete and matches slot 2. A handler that applied entries while reading
    // would mark that slot before it met the cut, so the unchanged snapshot shows that all entries
    // are read first.
    badCount << uint8_t{2} << int32_t{203} << uint8_t{1} << int32_t{450};  // second entry cut
    CMsg badList(13034);
    // Three entries are announced and two are present. Both name existing tasks in state 7, so
    // applying either would show in the snapshot.
    badList << uint8_t{3} << int32_t{502} << uint8_t{1} << int32_t{601} << uint8_t{1};
    CMsg cutEntry(13034);
    cutEntry << uint8_t{1} << int32_t{502};
    Case cases[] = {
        {"12103 empty", CMsg(12103)},
        {"12103 count beyond entries", std::move(badCount)},
        {"12103 cut entry", CMsg(12103) << uint8_t{1} << int32_t{203}},
        {"12110 short id", CMsg(12110) << uint16_t{104}},
        {"13032 two ids", CMsg(13032) << int32_t{703} << int32_t{704}},
        {"13032 empty", CMsg(13032)},
        {"13034 count beyond entries", std::move(badList)},
        {"13034 cut entry", std::move(cutEntry)},
        {"13060 empty", CMsg(13060)},
        {"13061 short id", CMsg(13061) << uint8_t{1}},
        {"17009 no level", CMsg(17009) << int32_t{0}},
        {"17009 short level", CMsg(17009) << int32_t{0} << uint16_t{5}},
        {"17009 empty", CMsg(17009)},
        {"56016 no kind", CMsg(56016) << int32_t{0}},
        {"56016 empty", CMsg(56016)},
    };
    // One snapshot serves all cases, so once a case changes something the later ones fail too; the
    // first trace printed names the cause.
    const std::string before = Snapshot();
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        mgr.OnMessage(c.msg);
        EXPECT_EQ(Snapshot(), before);
    }
    // A whole message after all of them still lands.
    mgr.OnMessage(longCount);
    EXPECT_EQ(mgr.taskSlots[2].accepted, 1);
}

// Writes each call into one string, so a single comparison checks which calls were made and in
// what order.
class FakeAgency : public IAgencyData {
public:
    // A first field of 0 stands for a list that was read.
    bool ReadAgencyData(CMsg& msg) override {
        const int32_t first = Read(msg);
        calls += "data:" + std::to_string(first) + " ";
        return first == 0;
    }
    void RequestAgencyStars() override { calls += "request "; }
    void ReadAgencyStars(CMsg& msg) override { calls += "stars:" + std::to_string(Read(msg)) + " "; }
    void ClearPlayerData() override { calls += "clear "; }
    std::string calls;

private:
    static int32_t Read(CMsg& msg) {
        // Starts at a value other than 0, so a message from which nothing is stored does not count
        // as a list that was read.
        int32_t first = -1;
        msg >> first;
        return first;
    }
};

TEST_F(TaskStateTest, AgencyAnswersGoToTheStarAgencyData) {
    Deliver(CMsg(63004) << int32_t{0});  // nobody reads them yet: ignored
    Deliver(CMsg(63006) << int32_t{0});
    FakeAgency agency;
    mgr.SetAgencyData(&agency);
    Deliver(CMsg(63004) << int32_t{5});  // not read: no wardrobe request
    Deliver(CMsg(63004) << int32_t{0});
    Deliver(CMsg(63006) << int32_t{7});
    Deliver(CMsg(11011) << int32_t{1});  // the pet screens' message
    mgr.Clear();
    // The two answers sent before SetAgencyData left no trace, 11011 adds nothing, and the one
    // request follows the list that was read.
    EXPECT_EQ(agency.calls, "data:5 data:0 request stars:7 clear ");
    // The manager belongs to the fixture and outlives this local object, so the pointer has to be
    // withdrawn before the test returns.
    mgr.SetAgencyData(nullptr);
}

TEST_F(TaskStateTest, ColourModeWrappersReadTheRainbowState) {
    mgr.ParseColourRewards({"0 0 0 0 1 2 3 4 5 6 a b", "0 0 0 0 50 6 70 8 90 10 a b"});
    // Rows count from 0, so colour 1 is the second text. The value is its fifth field, 50, in each
    // mode; the mode picks the later ones.
    mgr.rainbowColour = 1;
    mgr.rainbowBase = 100;
    struct Case {
        int32_t mode;
        int32_t total, extra;
    };
    // Mode 1 adds 8 to the base of 100 for a total of 108 and takes 70 as the extra. Mode 5 has no
    // fields of its own: the calls still succeed, but total and extra keep their -1.
    for (const Case& c : {Case{0, 106, 0}, Case{1, 108, 70}, Case{2, 110, 90}, Case{5, -1, -1}}) {
        SCOPED_TRACE(c.mode);
        mgr.rainbowMode = c.mode;
        int32_t value = -1, total = -1, extra = -1;
        EXPECT_TRUE(mgr.GetColourModeValues(value, total));
        EXPECT_TRUE(mgr.GetColourModeExtra(extra));
        EXPECT_EQ(value, 50);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(extra, c.extra);
    }
    // Two rows were parsed, so colour 2 is past the end: both calls return false and leave the
    // output untouched.
    mgr.rainbowColour = 2;
    int32_t value = -1, total = -1;
    EXPECT_FALSE(mgr.GetColourModeValues(value, total));
    EXPECT_FALSE(mgr.GetColourModeExtra(value));
    EXPECT_EQ(value, -1);
}

// The router hands the task messages to the manager.
TEST(TaskStateWiring, RouterReachesTheTaskHandlers) {
    UiSession ui;
    GuideRows rows;
    CPlayerMgr mgr;
    CPlayerInfo own;
    std::strcpy(own.name, "Me");
    mgr.AddPlayer(own, true, true);
    mgr.SetGuideTaskRows(rows.Lookup());
    mgr.taskSlots[1].taskId = 101;
    CMsg daily = TaskEntriesMsg(12103, {{101, 2}});
    CMsg guide = GuideListMsg(500, 0, 0);
    CMsg flag = CMsg(13061) << int32_t{500};
    CMsg guardian = CMsg(56016) << int32_t{0} << uint8_t{4};
    // The order matters: 13061 only marks a task that exists, so the guide list must have made 500
    // before it. The task's state then goes from the row's 7 to 1.
    for (CMsg* m : {&daily, &guide, &flag, &guardian}) ui.States().OnNetMessage(*m);
    EXPECT_EQ(mgr.taskSlots[1].accepted, 1);
    EXPECT_EQ(mgr.taskSlots[1].doneState, 2);
    ASSERT_EQ(mgr.guideTasks.count(500), 1u);
    EXPECT_EQ(mgr.guideTasks.at(500).state, 1);
    EXPECT_EQ(mgr.GetOwnPlayer()->guardianKind, 4);
}

// Only a named certificate of kind 0 or 1 is asked for; an edit needs both texts. The peer sees
// the two valid requests and nothing before them.
TEST(TaskStateCertificate, SendsOnlyCompleteRequests) {
    CInstanceMgr instances;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Expect(6518).Text("舞者");
    peer.Expect(6520).Text("甲").Text("乙");
    plat::INetHandler& net = *instances.GetNetHandler();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(net, [&] { return net.IsConnected(); }));

    // The manager is never given the connection; it sends through the handler of the CInstanceMgr
    // above, which is why that is connected first.
    CPlayerMgr mgr;
    mgr.RequestCertificate();  // no name
    mgr.certificateName = "舞者";
    mgr.certificateKind = 2;
    mgr.RequestCertificate();
    mgr.SendCertificateEdit("甲", "");
    mgr.SendCertificateEdit("", "乙");
    // With the name already set, changing the kind from 2 to 1 is all that the request still
    // lacked.
    mgr.certificateKind = 1;
    mgr.RequestCertificate();
    mgr.SendCertificateEdit("甲", "乙");
    ASSERT_TRUE(PumpUntil(net, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

}  // namespace
