#include "scene/BoneTrail.h"

#include "GlobalRandom.h"
#include "platform/d3d9/D3D9.h"

#include "DrawRecorder.h"
#include "Render2DEnv.h"

#include <boost/random/mersenne_twister.hpp>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kTrailColour = 0xFF80C0FF;

// One sample as the dancer takes it: the ribbon moves back, the head is the new edge.
void TrailSample(CBoneTrail& trail, float x) {
    const float a[3] = {x, 0, 0}, b[3] = {x, 1, 0};
    trail.Shift();
    trail.SetHead(nullptr, a, b);
}

TEST(BoneTrail, GeometryOfSixteenPoints) {
    CBoneTrail trail;
    trail.Init(16, 1, kTrailColour);
    const auto& v = trail.GetVertices();
    const auto& i = trail.GetIndices();
    ASSERT_EQ(v.size(), 50u);
    ASSERT_EQ(i.size(), 192u);
    // The centre of the quad between points 4 and 5, and the edges of point 5.
    EXPECT_FLOAT_EQ(v[14].u, 4.5f / 16);
    EXPECT_FLOAT_EQ(v[14].v, 0.5f);
    EXPECT_FLOAT_EQ(v[15].u, 5.0f / 16);
    EXPECT_FLOAT_EQ(v[15].v, 0);
    EXPECT_FLOAT_EQ(v[16].v, 1);
    EXPECT_FLOAT_EQ(v[48].u, 1);  // the extra tail point
    // The head's edges fade in from transparent; every other vertex has the colour.
    for (size_t k = 0; k < v.size(); ++k) EXPECT_EQ(v[k].color, k < 2 ? 0u : kTrailColour) << k;
    // Four triangles around each quad's centre.
    const std::vector<uint16_t> quad4(i.begin() + 48, i.begin() + 60);
    EXPECT_EQ(quad4, (std::vector<uint16_t>{12, 13, 14, 12, 14, 15, 14, 13, 16, 15, 14, 16}));
    for (uint16_t index : i) EXPECT_LT(index, 50);

    // A second Init gives the arrays of the new count.
    trail.Init(4, 1, kTrailColour);
    EXPECT_EQ(trail.GetVertices().size(), 14u);
    EXPECT_EQ(trail.GetIndices().size(), 48u);
    for (int32_t bad : {0, -3, CBoneTrail::MAX_POINTS + 1}) {
        trail.Init(bad, 1, kTrailColour);
        EXPECT_EQ(trail.GetPointCount(), 0) << bad;
        EXPECT_TRUE(trail.GetVertices().empty()) << bad;
        TrailSample(trail, 1);  // nothing to move
    }
}

TEST(BoneTrail, SamplesFlowTowardsTheTail) {
    CBoneTrail trail;
    trail.Init(4, 1, kTrailColour);
    for (float x : {1.0f, 2.0f, 3.0f}) TrailSample(trail, x);
    const auto& v = trail.GetVertices();
    // Point k holds the edge of the sample k steps back.
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(v[3 * k].x, 3.0f - k) << k;
        EXPECT_FLOAT_EQ(v[3 * k + 1].y, 1) << k;
    }
    // Each centre sits between its point and the next one, and moves back with them.
    EXPECT_FLOAT_EQ(v[2].x, 2.5f);
    EXPECT_FLOAT_EQ(v[2].y, 0.5f);
    EXPECT_FLOAT_EQ(v[5].x, 1.5f);
    EXPECT_FLOAT_EQ(v[8].x, 0.5f);
    // Colours and texture coordinates stay where they are.
    EXPECT_EQ(v[0].color, 0u);
    EXPECT_FLOAT_EQ(v[5].u, 1.5f / 4);
    EXPECT_EQ(trail.GetSamples(), 3);
}

class BoneTrailDraw : public ::testing::Test {
protected:
    // Samples then draws; the number of draw calls made.
    size_t SampleAndDraw(CBoneTrail& trail) {
        TrailSample(trail, static_cast<float>(++m_nSample));
        const size_t before = m_recorder.draws.size();
        trail.Draw(&m_env.Device());
        return m_recorder.draws.size() - before;
    }

    Render2DEnv m_env;
    DrawRecorder m_recorder{&m_env.Device()};
    int m_nSample = 0;
};

TEST_F(BoneTrailDraw, DrawnFromTwiceTheSamplesOfItsPoints) {
    CBoneTrail trail;
    trail.Init(16, m_env.MakePicture(16, 4), kTrailColour);
    for (int k = 1; k <= 31; ++k) EXPECT_EQ(SampleAndDraw(trail), 0u) << k;
    EXPECT_FALSE(trail.IsDrawn());
    ASSERT_EQ(SampleAndDraw(trail), 1u);
    EXPECT_TRUE(trail.IsDrawn());
    const RecordedDraw& d = m_recorder.draws.back();
    EXPECT_EQ(d.type, plat::D3DPT_TRIANGLELIST);
    EXPECT_EQ(d.primitives, 64u);
    EXPECT_EQ(d.fvf, 0x142u);
    EXPECT_NE(d.texture, nullptr);
    EXPECT_EQ(d.alphaBlend, 1u);
    EXPECT_EQ(d.srcBlend, uint32_t(plat::D3DBLEND_ONE));
    EXPECT_EQ(d.destBlend, uint32_t(plat::D3DBLEND_ONE));
    EXPECT_EQ(d.zEnable, 1u);
    EXPECT_EQ(d.zWrite, 1u);
    EXPECT_EQ(d.cull, uint32_t(plat::D3DCULL_NONE));
    EXPECT_EQ(d.world._41, 0);
    EXPECT_EQ(d.world._11, 1);
    // The ribbon went through the shared buffer of its vertex format as it is.
    const uint32_t first = m_env.SharedCursor(VF_XYZ_DIFFUSE_TEX1) - 50;
    const std::vector<float> shared = m_env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, first, 50);
    EXPECT_FLOAT_EQ(shared[0], 32);                   // head edge A, x
    EXPECT_FLOAT_EQ(shared[6 * 14 + 4], 4.5f / 16);  // centre 4, u
    // Drawn every frame from then on; samples are no longer counted.
    EXPECT_EQ(SampleAndDraw(trail), 1u);
    EXPECT_EQ(trail.GetSamples(), 32);

    trail.Reset();
    for (int k = 1; k <= 31; ++k) EXPECT_EQ(SampleAndDraw(trail), 0u) << k;
    EXPECT_EQ(SampleAndDraw(trail), 1u);
}

TEST_F(BoneTrailDraw, WithoutPointsTextureOrRoomNothingIsDrawn) {
    struct Case {
        const char* what;
        int32_t points;
        bool texture;
    } cases[] = {
        {"no points", 0, true},
        {"no texture", 4, false},
        {"longer than the shared buffers", 200, true},
    };
    const uint32_t picture = m_env.MakePicture(16, 4);
    for (const Case& c : cases) {
        CBoneTrail trail;
        trail.Init(c.points, c.texture ? picture : 0, kTrailColour);
        size_t draws = 0;
        for (int k = 0; k < 2 * c.points + 2; ++k) draws += SampleAndDraw(trail);
        EXPECT_EQ(draws, 0u) << c.what;
    }
}

// The start-up warm-up advances the game generator by value mod 1024 draws.
TEST(SkipRandomDraws, SkipsValueModuloTenTwentyFour) {
    struct Row {
        uint32_t value;
        int skipped;
    } rows[] = {{0, 0}, {1024, 0}, {1025, 1}, {3, 3}, {0xFFFFFFFF, 1023}};
    for (const Row& row : rows) {
        ResetGlobalRandom();
        SkipRandomDraws(row.value);
        boost::random::mt11213b reference;
        for (int k = 0; k < row.skipped; ++k) reference();
        EXPECT_EQ(GlobalRandom(), static_cast<uint32_t>(reference())) << row.value;
    }
    ResetGlobalRandom();
}

}  // namespace
