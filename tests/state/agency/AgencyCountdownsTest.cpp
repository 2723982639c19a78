// The agency's countdown groups on the session's driven clock: what each group's end sends, a
// study timer of 0 seconds, productions keyed by agency name and star id, and the groups' removal.
#include "state/agency/AgencyRequests.h"

#include <gtest/gtest.h>

#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/CountdownMgr.h"

namespace {

class AgencyCountdownsTest : public ::testing::Test {
protected:
    AgencyCountdownsTest() {
        EXPECT_TRUE(ui.Connect(peer));
        agency::RegisterCountdowns();
    }
    // Runs the clock on in frames of a second, the countdowns after each.
    void Seconds(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            ui.Frame(1000);
            countdowns.Update();
        }
    }
    bool PeerDone() { return ui.PumpUntil([&] { return peer.Done(); }) && peer.WaitDone(); }

    CCountdownMgr countdowns;
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust{peer};
};

TEST_F(AgencyCountdownsTest, EachGroupsEndSendsItsRequest) {
    // A study of 0 seconds ends at the next update.
    countdowns.ResetGroup(agency::GROUP_STUDY);
    countdowns.SetTimer(agency::GROUP_STUDY, std::string("甲"), 0);
    peer.Expect(63043).Text("甲");
    Seconds(1);
    ASSERT_TRUE(PeerDone());

    // The same star id under two agency names: two timers.
    countdowns.ResetGroup(agency::GROUP_PRODUCTION);
    countdowns.SetTimer(agency::GROUP_PRODUCTION, agency::ProductionKey("友", 5), 3);
    countdowns.SetTimer(agency::GROUP_PRODUCTION, agency::ProductionKey("小美", 5), 2);
    countdowns.SetTimer(agency::GROUP_PRODUCTION, agency::ProductionKey("友", 5), 4);  // replaces its own
    EXPECT_EQ(countdowns.RemainingSecondsOf(agency::GROUP_PRODUCTION, agency::ProductionKey("小美", 5)), 2u);
    peer.Expect(63045).Text("小美").U32(5);
    peer.Expect(63045).Text("友").U32(5);
    Seconds(4);
    ASSERT_TRUE(PeerDone());

    struct Single {
        int32_t group;
        uint16_t id;
        uint32_t field;  // 0xFFFFFFFF: none
    };
    for (const Single& s : {Single{agency::GROUP_SCOUT, 63070, 0}, Single{agency::GROUP_ACADEMY, 63070, 1},
                            Single{agency::GROUP_RESEARCH_ROOM, 63070, 2}, Single{agency::GROUP_RESEARCH, 63064, 0xFFFFFFFF},
                            Single{agency::GROUP_SETTLEMENT, 63058, 0xFFFFFFFF}}) {
        SCOPED_TRACE(s.group);
        countdowns.ResetAndSet(s.group, 2);
        if (s.field == 0xFFFFFFFF)
            peer.Expect(s.id);
        else
            peer.Expect(s.id).U32(s.field);
        Seconds(2);
        ASSERT_TRUE(PeerDone());
    }

    // Group 3 has no listener; leaving removes all eight.
    countdowns.ResetAndSet(agency::GROUP_SCOUT_REPORT, 1);
    Seconds(2);
    agency::RemoveCountdowns();
    for (int32_t group = 0; group < agency::GROUP_COUNT; ++group) EXPECT_FALSE(countdowns.HasGroup(group)) << group;
}

TEST(AgencyProductionKey, SplitsBackIntoNameAndId) {
    std::string name;
    uint32_t id = 0;
    ASSERT_TRUE(agency::SplitProductionKey(agency::ProductionKey("明\t星", 4294967295u), name, id));
    EXPECT_EQ(name, "明\t星");
    EXPECT_EQ(id, 4294967295u);
    for (const char* bad : {"", "abc", "a\t", "a\t12x", "a\t99999999999"})
        EXPECT_FALSE(agency::SplitProductionKey(bad, name, id)) << bad;
}

}  // namespace
