/*
 * Checks the effect handle against the manager behind it, which has a limited pool of records and
 * a list of live elements. A test plays effects through handles, steps the world by ticks and
 * compares the live count and the free records. The fixture's two effects have one template each,
 * so a successful play adds exactly one element, which makes the counts easy to predict. A handle
 * tracks its latest record, yet the elements it started before belong to it too, and stopping it
 * removes them as well.
 */
#include "scene/3DEft.h"
#include "scene/3DEftMgr.h"
#include "system/UserSettings.h"

#include "EftFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <thread>

constexpr int32_t HANDLE_TEST_ID = 7;
// The element is gone after this many ticks, so Ticks(HANDLE_TEST_LIFE) runs an effect out
// exactly.
constexpr int32_t HANDLE_TEST_LIFE = 5;

class EftHandles : public ::testing::Test {
protected:
    EftHandles() {
        m_world.Define(HANDLE_TEST_ID, *DefOf({QuadTemplate(HANDLE_TEST_LIFE)}));
        m_world.Define(8, *DefOf({QuadTemplate(HANDLE_TEST_LIFE)}));
    }
    int32_t Live() { return m_world.Mgr().GetLiveCount(); }

    CUserSettings m_settings;
    EffectWorld m_world;
};

TEST_F(EftHandles, SameIdStartsOnceEvenAfterItRanOut) {
    C3DEft eft;
    EXPECT_TRUE(eft.IsFinished());
    eft.Play(HANDLE_TEST_ID, 2, 0);
    eft.Play(HANDLE_TEST_ID, 2, 0);
    EXPECT_EQ(Live(), 1);
    EXPECT_FALSE(eft.IsFinished());
    m_world.Ticks(HANDLE_TEST_LIFE);
    EXPECT_TRUE(eft.IsFinished());
    // The handle still remembers the id after the effect ran out, so this play does nothing. Stop
    // makes it forget, and the same id can start again.
    eft.Play(HANDLE_TEST_ID, 2, 0);
    EXPECT_EQ(Live(), 0);
    eft.Stop();
    EXPECT_FALSE(eft.IsFinished());  // stopped, not finished
    eft.Play(HANDLE_TEST_ID, 2, 0);
    EXPECT_EQ(Live(), 1);
}

TEST_F(EftHandles, OutOfRangeIdsStartNothingButClearTheStop) {
    C3DEft eft;
    eft.Play(HANDLE_TEST_ID, 2, 0);
    const int32_t record = eft.GetRecord();
    eft.Stop();
    for (int32_t id : {1112, -1, 5000}) {
        eft.Play(id, 2, 0);
        EXPECT_FALSE(eft.IsStopped());
        EXPECT_EQ(eft.GetEffectId(), -1);
        // The effect id is reset to -1, but the old record number stays as it was.
        EXPECT_EQ(eft.GetRecord(), record);
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EftHandles, OptionChecks) {
    struct Row {
        uint8_t player, scene;
        int32_t check;
        bool plays;
    };
    // Check 0 asks the player option, check 1 the scene option and check 2 neither, so the last
    // row plays with both options off.
    const Row rows[] = {{1, 0, 1, false}, {1, 0, 0, true}, {0, 1, 0, false}, {0, 1, 1, true}, {0, 0, 2, true}};
    for (const Row& row : rows) {
        m_settings.SetPlayerEffects(row.player);
        m_settings.SetSceneEffects(row.scene);
        C3DEft eft;
        // Stopped beforehand, so that an accepted play shows itself by clearing the stop.
        eft.Stop();
        eft.Play(HANDLE_TEST_ID, row.check, 0);
        EXPECT_EQ(eft.GetEffectId() == HANDLE_TEST_ID, row.plays) << row.check;
        // A refused play changes nothing, not even the stop.
        EXPECT_EQ(eft.IsStopped(), !row.plays) << row.check;
        eft.Stop();
    }
}

TEST_F(EftHandles, TransformsReachTheRecord) {
    C3DEft eft;
    eft.SetTransform(1, 2, 3, 0, 90, 0, 2, 2, 2);  // before playing: only stored
    eft.Play(HANDLE_TEST_ID, 2, 0);
    const C3DEftRecord& record = m_world.Mgr().GetRecord(eft.GetRecord());
    EXPECT_FLOAT_EQ(record.m_vPosition.z, 3);
    // Translation sits in the fourth row, so _41 is the x position.
    EXPECT_NEAR(record.m_matWorld._41, 1, 1e-5);
    EXPECT_NEAR(record.m_matWorld._13, -2, 1e-5);  // yaw 90 of a scale of 2
    // Once the effect plays, a new transform reaches its record at once, without a tick in
    // between.
    eft.SetTransform(5, 0, 0, 0, 0, 0, 1, 1, 1);
    EXPECT_FLOAT_EQ(record.m_matWorld._41, 5);
    eft.SetViewport(100, 50, 300, 250);
    EXPECT_EQ(record.m_bFullScreen, 0);
    EXPECT_EQ(record.m_rect[2], 300);
}

TEST_F(EftHandles, AutoRotationWrapsPast360) {
    C3DEft eft;
    eft.SetAutoRotate(0, 2, 0);
    // 180 calls of 2 degrees give 360, which is kept because the wrap comes past 360. The next
    // call would give 362 and sets the angle to 0, not 2. The 45 degrees passed in are ignored
    // during auto rotation.
    for (int k = 0; k < 180; ++k) eft.SetTransform(0, 0, 0, 45, 45, 45, 1, 1, 1);
    EXPECT_FLOAT_EQ(eft.GetRotation().y, 360);
    EXPECT_FLOAT_EQ(eft.GetRotation().x, 0);
    eft.SetTransform(0, 0, 0, 45, 45, 45, 1, 1, 1);
    EXPECT_FLOAT_EQ(eft.GetRotation().y, 0);
}

TEST_F(EftHandles, StopResetsAndFreesEveryEffectOfTheHandle) {
    C3DEft never;
    never.SetTransform(1, 1, 1, 1, 1, 1, 3, 3, 3);
    never.Stop();
    EXPECT_TRUE(never.IsStopped());
    EXPECT_FLOAT_EQ(never.GetScale().x, 1);
    EXPECT_FLOAT_EQ(never.GetPosition().x, 0);

    C3DEft eft;
    eft.Play(HANDLE_TEST_ID, 2, 0);
    eft.Play(8, 2, 0);  // the first keeps running
    EXPECT_EQ(Live(), 2);
    EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 254);
    // The elements of both effects go at once, although the handle knows just the record of the
    // second.
    eft.Stop();
    EXPECT_EQ(Live(), 0);
    // One record comes back at once, the other at the next tick.
    EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 255);
    m_world.Ticks(1);
    EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 256);
}

TEST_F(EftHandles, ADestroyedHandleLeavesItsEffectToANewcomerUntouched) {
    alignas(C3DEft) unsigned char storage[sizeof(C3DEft)];
    C3DEft* old = new (storage) C3DEft();
    old->Play(HANDLE_TEST_ID, 2, 0);
    // Destroying a handle does not stop its effect, so one element stays live until its life runs
    // out.
    old->~C3DEft();
    // A handle built at the same address is another owner.
    C3DEft* fresh = new (storage) C3DEft();
    EXPECT_TRUE(fresh->IsFinished());
    // The new handle has the same address but owns nothing, so its stop must leave the old element
    // alone. An owner told apart by address would fail here.
    fresh->Stop();
    EXPECT_EQ(Live(), 1);
    fresh->~C3DEft();
    m_world.Ticks(HANDLE_TEST_LIFE);
    EXPECT_EQ(Live(), 0);
}

TEST_F(EftHandles, RecordsRunOutAndComeBack) {
    std::vector<std::unique_ptr<C3DEft>> handles;
    for (int k = 0; k < C3DEftMgr::MAX_RECORDS; ++k) {
        handles.push_back(std::make_unique<C3DEft>());
        handles.back()->Play(HANDLE_TEST_ID, 2, 0);
    }
    C3DEft late;
    late.Play(HANDLE_TEST_ID, 2, 0);
    EXPECT_EQ(late.GetRecord(), -1);
    EXPECT_TRUE(late.IsFinished());
    EXPECT_EQ(Live(), C3DEftMgr::MAX_RECORDS);
    // The handles took the records in order, so handle 3 holds record 3, and the next start gets
    // the one that was freed.
    handles[3]->Stop();
    C3DEft next;
    next.Play(HANDLE_TEST_ID, 2, 0);
    EXPECT_EQ(next.GetRecord(), 3);

    // A start refused while the handle's earlier effect runs: the handle is not finished, so its
    // owner stops it and the earlier effect goes with it.
    C3DEft busy;
    handles[5]->Stop();
    busy.Play(8, 2, 0);
    C3DEft taker;
    taker.Play(HANDLE_TEST_ID, 2, 0);
    busy.Play(HANDLE_TEST_ID, 2, 0);
    EXPECT_EQ(busy.GetRecord(), -1);
    // The refused start set the record to -1, but the element of effect 8 is still live. Stop
    // therefore has to find it by owner and not by record.
    EXPECT_FALSE(busy.IsFinished());
    const int32_t live = Live();
    busy.Stop();
    EXPECT_EQ(Live(), live - 1);
}

TEST_F(EftHandles, EmptySlotTakesARecordUntilTheNextTick) {
    // Both ids are in range but have no definition here, so the start takes a record and creates
    // no element.
    for (int32_t id : {440, 804}) {
        C3DEft eft;
        eft.Play(id, 2, 0);
        EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 255);
        EXPECT_TRUE(eft.IsFinished());
        m_world.Ticks(1);
        EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 256);
    }
}

TEST_F(EftHandles, ClearAllEmptiesTheWorld) {
    C3DEft a, b;
    a.Play(HANDLE_TEST_ID, 2, 0);
    b.Play(8, 2, 0);
    // Unlike Stop on a handle with two effects, this returns the records without waiting for a
    // tick, and the next start gets record 0 again.
    m_world.Mgr().ClearAll();
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 256);
    C3DEft c;
    c.Play(HANDLE_TEST_ID, 2, 0);
    EXPECT_EQ(c.GetRecord(), 0);
}

TEST_F(EftHandles, AParentKeepsAtMostEightChildren) {
    auto def = DefOf({QuadTemplate(3)});
    // Nine children are linked to the one root, one more than a parent keeps, so a tick leaves the
    // parent and eight children.
    for (int32_t k = 1; k <= 9; ++k) {
        def->m_templates[k] = QuadTemplate(10);
        Link(*def, 0, k);
    }
    m_world.Define(9, *def);
    C3DEft eft;
    eft.Play(9, 2, 0);
    m_world.Ticks(1);
    EXPECT_EQ(Live(), 1 + 8);
    // Rebuilt at every start, not added to.
    C3DEft again;
    again.Play(9, 2, 0);
    m_world.Ticks(1);
    // The first parent has a life of 3 and has taken two steps, so it is still counted together
    // with its children.
    EXPECT_EQ(Live(), 2 * (1 + 8));
}

// Scene builders clear the effects on their loader threads while the main thread steps them.
TEST_F(EftHandles, ClearingFromAnotherThreadWhileTicking) {
    std::thread loader([this] {
        for (int k = 0; k < 200; ++k) {
            m_world.Mgr().ClearAll();
            m_world.Mgr().Start(HANDLE_TEST_ID, nullptr, nullptr, nullptr, 99, 0, 0, nullptr, nullptr, nullptr);
        }
    });
    for (int k = 0; k < 200; ++k) {
        C3DEft eft;
        eft.Play(HANDLE_TEST_ID, 2, 0);
        m_world.Ticks(1);
        // The other thread may have cleared this effect already, so Stop has to cope with finding
        // nothing left.
        eft.Stop();
    }
    // The loader's last step is a start, which can leave an element behind. The final clear
    // therefore comes after the join, and the counts are exact only from then on.
    loader.join();
    m_world.Mgr().ClearAll();
    EXPECT_EQ(m_world.Mgr().GetLiveCount(), 0);
    EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), C3DEftMgr::MAX_RECORDS);
}
