// Countdown groups on a hand-driven clock: deadlines, rebasing, firing order and the safety of
// listeners that close their own countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CountdownMgr.h"
#include "platform/core/Time.h"

namespace {

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetTimeSource(clock.AsSource()); }
    void TearDown() override { plat::SetTimeSource({}); }

    // Listens to a group and writes down what fired, as "group:key" ("main" for the main timer).
    struct Recorder {
        CCountdownMgr* mgr = nullptr;
        std::vector<std::string>* fired = nullptr;
        int32_t group = 0;
        bool removeGroupOnFire = false;
        void OnFire(const char* key) {
            fired->push_back(std::to_string(group) + ":" + (key ? key : "main"));
            if (removeGroupOnFire) mgr->RemoveGroup(group, false);
        }
    };

    void Listen(Recorder& recorder, int32_t group) {
        recorder.mgr = &mgr;
        recorder.fired = &fired;
        recorder.group = group;
        mgr.AddListener(group, Ctl2D::MakeDelegate(&recorder, &Recorder::OnFire));
    }

    void Step(uint32_t ms) {
        clock.Advance(ms);
        mgr.Update();
    }

    plat::ManualClock clock{1000};
    CCountdownMgr mgr;
    std::vector<std::string> fired;
};

TEST_F(CountdownTest, ResetAndSetRunsOutOnTimeAndCountsDown) {
    Recorder recorder;
    mgr.CreateGroup(1);
    Listen(recorder, 1);
    mgr.ResetAndSet(1, 10);
    clock.Advance(3000);
    EXPECT_EQ(mgr.RemainingSeconds(1), 7u);
    clock.Advance(1);
    EXPECT_EQ(mgr.RemainingSeconds(1), 6u);  // rounded down
    EXPECT_EQ(mgr.ElapsedSeconds(1), 3u);
    Step(6998);
    EXPECT_TRUE(fired.empty());
    Step(1);
    EXPECT_EQ(fired, std::vector<std::string>{"1:main"});
    // Fired timers are forgotten.
    EXPECT_EQ(mgr.RemainingSeconds(1), 0u);
    Step(20000);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(CountdownTest, RebasingKeepsDeadlinesAndResetGroupRestartsNewTimers) {
    mgr.CreateGroup(1);
    mgr.SetTimer(1, std::nullopt, 30);
    clock.Advance(10000);
    mgr.CreateGroup(1);  // already there: deadlines stay
    EXPECT_EQ(mgr.RemainingSeconds(1), 20u);
    EXPECT_EQ(mgr.ElapsedSeconds(1), 0u);

    // SetTimer counts from the group's base time, ResetGroup first from now.
    mgr.CreateGroup(2);
    mgr.CreateGroup(3);
    clock.Advance(50000);
    mgr.SetTimer(2, std::nullopt, 60);
    mgr.ResetGroup(3);
    mgr.SetTimer(3, std::nullopt, 60);
    EXPECT_EQ(mgr.RemainingSeconds(2), 10u);
    EXPECT_EQ(mgr.RemainingSeconds(3), 60u);
}

TEST_F(CountdownTest, RebaseAfterTheDeadlineLeavesTheTimerDue) {
    Recorder recorder;
    mgr.CreateGroup(1);
    Listen(recorder, 1);
    mgr.SetTimer(1, std::nullopt, 5);
    clock.Advance(8000);  // deadline passed, not yet updated
    mgr.ResetGroup(1);
    EXPECT_EQ(mgr.RemainingSeconds(1), 0u);
    Step(0);
    EXPECT_EQ(fired, std::vector<std::string>{"1:main"});
}

TEST_F(CountdownTest, SubtractShortensOrEmptiesATimer) {
    Recorder recorder;
    mgr.CreateGroup(1);
    Listen(recorder, 1);
    mgr.SetTimer(1, std::string("a"), 5);
    mgr.SetTimer(1, std::string("b"), 15);
    mgr.Subtract(1, 10, std::string("a"));
    mgr.Subtract(1, 10, std::string("b"));
    mgr.Subtract(1, 10, std::string("none"));  // no such timer: nothing
    EXPECT_EQ(mgr.RemainingSecondsOf(1, std::string("b")), 5u);
    Step(0);
    EXPECT_EQ(fired, std::vector<std::string>{"1:a"});
    Step(5000);
    EXPECT_EQ(fired, (std::vector<std::string>{"1:a", "1:b"}));
}

TEST_F(CountdownTest, UpdateFiresGroupsInIdOrderAndKeysInTheGroupsOrder) {
    Recorder r5, r2;
    mgr.CreateGroup(5);
    Listen(r5, 5);
    auto reverse = [](const CountdownKey& a, const CountdownKey& b) { return CountdownKeyLess(b, a); };
    mgr.CreateGroupWithOrder(2, reverse);
    Listen(r2, 2);
    for (const char* key : {"b", "c", "a"}) {
        mgr.SetTimer(5, std::string(key), 1);
        mgr.SetTimer(2, std::string(key), 1);
    }
    mgr.SetTimer(5, std::nullopt, 1);
    mgr.SetTimer(5, std::string("late"), 9);
    Step(1000);
    EXPECT_EQ(fired, (std::vector<std::string>{"2:c", "2:b", "2:a", "5:main", "5:a", "5:b", "5:c"}));
    EXPECT_EQ(mgr.RemainingSecondsOf(5, std::string("late")), 8u);
}

TEST_F(CountdownTest, RemovingTimersAndGroups) {
    mgr.CreateGroup(1);
    mgr.SetTimer(1, std::string("x"), 10);
    EXPECT_EQ(mgr.RemainingSeconds(1), 0u);  // no main timer
    mgr.RemoveGroup(1, true);                // still running
    EXPECT_TRUE(mgr.HasGroup(1));
    mgr.RemoveTimer(1, std::string("x"));
    mgr.RemoveGroup(1, true);
    EXPECT_FALSE(mgr.HasGroup(1));

    // A group whose timers have all fired goes even with the flag set.
    mgr.CreateGroup(2);
    mgr.ResetAndSet(2, 1);
    mgr.RemoveMainTimer(2);
    EXPECT_EQ(mgr.RemainingSeconds(2), 0u);
    mgr.ResetAndSet(2, 1);
    Step(1000);
    mgr.RemoveGroup(2, true);
    EXPECT_FALSE(mgr.HasGroup(2));

    // Operations on a group that does not exist neither create it nor fail.
    mgr.SetTimer(9, std::nullopt, 1);
    mgr.ResetAndSet(9, 1);
    mgr.Subtract(9, 1, std::nullopt);
    mgr.RemoveGroup(9, false);
    EXPECT_EQ(mgr.ElapsedSeconds(9), 0u);
    EXPECT_EQ(mgr.RemainingSecondsOf(9, std::string("k")), 0u);
    EXPECT_FALSE(mgr.HasGroup(9));
}

TEST_F(CountdownTest, AListenerMayRemoveItsOwnGroupWhileItFires) {
    Recorder first, second;
    mgr.CreateGroup(1);
    Listen(first, 1);
    Listen(second, 1);
    first.removeGroupOnFire = true;
    mgr.SetTimer(1, std::string("a"), 1);
    mgr.SetTimer(1, std::string("b"), 1);
    mgr.CreateGroup(2);
    Recorder other;
    Listen(other, 2);
    mgr.SetTimer(2, std::nullopt, 1);
    Step(1000);
    // The walk over the group's listeners ends normally; its later timers are gone with it.
    EXPECT_EQ(fired, (std::vector<std::string>{"1:a", "1:a", "2:main"}));
    EXPECT_FALSE(mgr.HasGroup(1));
}

TEST(FormatHMS, HoursMinutesSeconds) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "00:00:00"},          {3723, "01:02:03"},        {359999, "99:59:59"},
        {360000, "100:00:00"},    {3599999, "999:59:59"},    {3600000, "999:59:59"},
        {0xFFFFFFFFu, "999:59:59"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatHMS(seconds), text) << seconds;
}

}  // namespace
