#include "GaugeEffect.h"

#include "scene/3DEftMgr.h"
#include "system/RuntimeLog.h"

#include "EftFixture.h"
#include "GameFolder.h"

#include <gtest/gtest.h>

namespace {

// The energy gauge of the play screens: effects 43, 40 and 42 over 0..100..200..300, in the
// rectangle (22, 14)-(510, 29), lying flat. Its axis runs from 488 x -0.625 = -305 to 0.
class Gauge : public ::testing::Test {
protected:
    Gauge() {
        for (int32_t id : kIds) m_world.Define(id, *DefOf({QuadTemplate(-50)}));
    }
    std::unique_ptr<CGaugeEffect> Make(const int32_t ids[3] = kIds) {
        auto gauge = std::make_unique<CGaugeEffect>(ids, kRect, 0, 100, 200, 300, 100.0f, 0);
        gauge->m_bShown = 1;
        return gauge;
    }
    // The record that the gauge's effect holds now.
    const C3DEftRecord& Record(const CGaugeEffect& gauge) { return m_world.Mgr().GetRecord(gauge.GetEffect().GetRecord()); }
    void Frame(CGaugeEffect& gauge, uint32_t ms) {
        m_world.Advance(ms);
        gauge.Update();
    }

    static constexpr int32_t kIds[3] = {43, 40, 42};
    static constexpr int32_t kRect[4] = {22, 14, 510, 29};
    EffectWorld m_world;
};

TEST_F(Gauge, StartsOutOfViewWithItsOwnCameraAndRectangle) {
    auto gauge = Make();
    EXPECT_FLOAT_EQ(gauge->GetStartPosition(), -305);
    EXPECT_FLOAT_EQ(gauge->GetEndPosition(), 0);
    EXPECT_EQ(gauge->GetEffect().GetEffectId(), 43);
    const C3DEftRecord& record = Record(*gauge);
    EXPECT_EQ(record.m_nRenderMode, 2);
    EXPECT_EQ(record.m_bViewProj, 1);
    EXPECT_FLOAT_EQ(record.m_matView._43, 1000);  // the eye 1000 in front of the axis
    // Perspective over the rectangle's size, the y scale negated for a flat gauge.
    EXPECT_FLOAT_EQ(record.m_matProj._11, 2 * 800.0f / 488);
    EXPECT_FLOAT_EQ(record.m_matProj._22, -2 * 800.0f / 15);
    EXPECT_EQ(record.m_bFullScreen, 0);
    EXPECT_EQ(record.m_rect[0], 22);
    EXPECT_EQ(record.m_rect[3], 29);
    EXPECT_FLOAT_EQ(record.m_vPosition.x, CGaugeEffect::HIDDEN_POSITION);
    EXPECT_FLOAT_EQ(record.m_vRotation.y, 90);
    EXPECT_FLOAT_EQ(record.m_vScale.z, 100);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(gauge->GetPosition(k), -305) << k;
    EXPECT_EQ(gauge->GetDisplayedValue(), 0);
}

TEST_F(Gauge, AMoveTakesFiveHundredMilliseconds) {
    auto gauge = Make();
    gauge->SetValue(50);
    struct Row {
        uint32_t ms;  // since the value was set
        float position;
        int32_t shown;
    } rows[] = {{0, -305, 0}, {250, -228.75f, 25}, {500, -152.5f, 50}, {600, -152.5f, 50}};
    uint32_t at = 0;
    for (const Row& row : rows) {
        Frame(*gauge, row.ms - at);
        at = row.ms;
        EXPECT_FLOAT_EQ(gauge->GetPosition(0), row.position) << row.ms;
        EXPECT_EQ(gauge->GetDisplayedValue(), row.shown) << row.ms;
        EXPECT_FLOAT_EQ(Record(*gauge).m_vPosition.x, row.position) << row.ms;
    }
    // The other segments wait before the start, at the places of their own range.
    EXPECT_FLOAT_EQ(gauge->GetPosition(1), -457.5f);
    EXPECT_FLOAT_EQ(gauge->GetPosition(2), -762.5f);
}

TEST_F(Gauge, LeavingTheSegmentRestartsTheEffectOfTheNextOne) {
    auto gauge = Make();
    gauge->SetValue(50);
    Frame(*gauge, 500);
    gauge->SetValue(150);  // segment 0 to 152.5 past the end, segment 1 to -152.5
    Frame(*gauge, 250);    // segment 0 at 0: still on the gauge
    EXPECT_EQ(gauge->GetActiveSegment(), 0);
    Frame(*gauge, 150);  // segment 0 at 91.5: past the end; segment 1 at -213.5
    EXPECT_EQ(gauge->GetActiveSegment(), 1);
    EXPECT_EQ(gauge->GetEffect().GetEffectId(), 40);
    EXPECT_FLOAT_EQ(Record(*gauge).m_vPosition.x, -213.5f);
    EXPECT_EQ(Record(*gauge).m_bFullScreen, 0);
    EXPECT_EQ(Record(*gauge).m_bViewProj, 1);
    m_world.Ticks(1);
    EXPECT_EQ(m_world.Mgr().GetLiveCount(), 1);  // the first segment's effect was stopped
    Frame(*gauge, 100);
    EXPECT_EQ(gauge->GetDisplayedValue(), 150);

    // A whole move between two frames changes no segment: it ends at its targets.
    gauge->SetValue(250);
    Frame(*gauge, 600);
    EXPECT_EQ(gauge->GetActiveSegment(), 1);
    EXPECT_FLOAT_EQ(gauge->GetPosition(1), 152.5f);
    EXPECT_EQ(gauge->GetDisplayedValue(), 250);
}

TEST_F(Gauge, ValuesOutsideTheRangeAndAHiddenGauge) {
    auto gauge = Make();
    gauge->SetValue(300);
    Frame(*gauge, 100);
    const uint32_t start = gauge->GetMoveStart();
    for (int32_t outside : {301, -1}) gauge->SetValue(outside);
    EXPECT_EQ(gauge->GetTargetValue(), 300);
    EXPECT_EQ(gauge->GetMoveStart(), start);
    Frame(*gauge, 400);
    EXPECT_EQ(gauge->GetDisplayedValue(), 300);
    // A value equal to t1 puts segment 0 at the end and segment 1 at the start.
    gauge->SetValue(100);
    Frame(*gauge, 500);
    EXPECT_FLOAT_EQ(gauge->GetPosition(0), 0);
    EXPECT_FLOAT_EQ(gauge->GetPosition(1), -305);

    gauge->m_bShown = 0;
    Frame(*gauge, 20);
    EXPECT_FLOAT_EQ(Record(*gauge).m_vPosition.x, CGaugeEffect::HIDDEN_POSITION);
    gauge->ResetEffect();
    EXPECT_EQ(gauge->GetEffect().GetEffectId(), -1);
    m_world.Ticks(1);
    EXPECT_EQ(m_world.Mgr().GetLiveCount(), 0);
}

TEST_F(Gauge, AnEffectWithoutATableRowStartsNothingAndIsLogged) {
    GameFolder folder;
    {
        CRuntimeLog log;
        const int32_t ids[3] = {440, 40, 42};
        auto gauge = Make(ids);
        EXPECT_EQ(gauge->GetEffect().GetEffectId(), -1);
        EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 256);
        gauge->SetValue(10);
        Frame(*gauge, 500);
        EXPECT_EQ(gauge->GetDisplayedValue(), 10);
    }
    EXPECT_NE(folder.ReadFile("DefaultLog.xml").find("gauge effect 440"), std::string::npos);
}

TEST_F(Gauge, AVerticalGaugeRunsUpItsHeight) {
    const int32_t rect[4] = {0, 0, 20, 200};
    CGaugeEffect gauge(kIds, rect, 0, 100, 200, 300, 1.0f, 1);
    gauge.m_bShown = 1;
    EXPECT_FLOAT_EQ(gauge.GetStartPosition(), -125);
    EXPECT_GT(gauge.GetProjection()._22, 0);
    gauge.SetValue(100);
    Frame(gauge, 500);
    const C3DEftRecord& record = Record(gauge);
    EXPECT_FLOAT_EQ(record.m_vPosition.x, 0);
    EXPECT_FLOAT_EQ(record.m_vPosition.y, 0);
    EXPECT_FLOAT_EQ(record.m_vRotation.x, -90);
    EXPECT_FLOAT_EQ(record.m_vRotation.y, 90);
}

// The gauge takes its effect with it.
TEST_F(Gauge, DestroyingTheGaugeStopsItsEffect) {
    Make().reset();
    m_world.Ticks(1);
    EXPECT_EQ(m_world.Mgr().GetLiveCount(), 0);
    EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 256);
}

}  // namespace
