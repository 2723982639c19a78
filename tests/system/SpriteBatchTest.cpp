/*
 * Checks how the sprite batch stores, orders and draws quads, shapes, texts and models, with
 * queueing on and off, and how its matrix pool hands out storage. While queueing, an add call only
 * records; Flush sorts by depth and draws, and Clear empties the queue. With queueing off the add
 * call draws before it returns. Queue tests mark items with matrices of different x shifts and
 * recognise draws by them. Model tests note device or camera state from inside Draw, because it is
 * put back afterwards.
 */
#include "system/SpriteBatch.h"
#include "system/CameraMgr.h"

#include "platform/d3d9/D3D9.h"
#include "system/HwBufferMgrD3D.h"
#include "system/RenderStateBatchMgrD3D.h"

#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Row-vector layout, with the x shift in _41. Translation(0) is the identity, which the pool test
// relies on.
plat::D3DMATRIX Translation(float x) {
    plat::D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    m._41 = x;
    return m;
}

// Floats of the vertices a batch buffer holds.
std::vector<float> BufferFloats(IHwVtxBuffer* buffer, uint32_t vertexSize, uint32_t first, uint32_t count) {
    // Raw bytes are copied into floats, so colours arrive as bit patterns to be read back with
    // memcpy. vertexSize must be a multiple of 4 and the range must lie within the buffer.
    const std::vector<uint8_t>& bytes = static_cast<CHwVtxBufferD3D*>(buffer)->GetD3DBuffer()->Bytes();
    std::vector<float> out(static_cast<size_t>(count) * vertexSize / 4);
    std::memcpy(out.data(), bytes.data() + static_cast<size_t>(first) * vertexSize, out.size() * 4);
    return out;
}

class QueuedBatch : public ::testing::Test {
protected:
    QueuedBatch() : m_env(true) {
        for (int i = 0; i < 8; ++i) m_world[i] = Translation(static_cast<float>(i));
    }
    CSpriteBatch& Batch() { return m_env.Batch(); }
    void Quad(uint32_t depth, int world, uint32_t picture = 0) {
        Batch().AddQuad(0, 0, 10, 10, depth, 0, 0, 1, 1, picture, 0xFFFFFFFF, &m_world[world]);
    }
    // Which of m_world each draw since `from` used (queued draws keep copies of the matrices).
    std::vector<int> DrawOrder(uint64_t from) {
        std::vector<int> order;
        for (uint64_t d = from; d < m_env.Draws(); ++d) {
            // Contents are compared, since a queued draw does not use the address in m_world. The
            // eight shifts differ, so at most one entry matches; -1 stands for a missing or
            // foreign matrix.
            const auto* w = static_cast<const plat::D3DMATRIX*>(m_env.Sys().WorldAtDraw(d));
            int index = -1;
            for (int i = 0; i < 8; ++i) {
                if (w && std::memcmp(w, &m_world[i], sizeof *w) == 0) index = i;
            }
            order.push_back(index);
        }
        return order;
    }

    Render2DEnv m_env;
    plat::D3DMATRIX m_world[8];
};

// The text at depth 2000 is drawn first although it was added second. At 3000 the quad goes before
// the shape, so the matrices appear as 1, 0, 2.
TEST_F(QueuedBatch, DrawsByDepthThenQuadsShapesModelsTexts) {
    const float points[6] = {0, 0, 5, 5, 0, 0};
    Quad(3000, 0);
    plat::RECT r{0, 0, 100, 20};
    Batch().AddText(r, 2000, 0, "a", -1, 0, 0xFFFFFFFF, 0, 0, &m_world[1]);
    Batch().AddShape(points, 3000, 0xFF00FF00, &m_world[2], SHAPE_RECT);
    uint64_t before = m_env.Draws();
    EXPECT_EQ(before, 0u);  // queued: nothing drawn yet
    Batch().Flush();
    EXPECT_EQ(DrawOrder(before), (std::vector<int>{1, 0, 2}));
}

TEST_F(QueuedBatch, EqualDepthsKeepTheirOrderOfArrival) {
    const uint32_t depths[6] = {5000, 3000, 5000, 3000, 5000, 0xFFFFFFFF};
    for (int i = 0; i < 6; ++i) Quad(depths[i], i, 0);
    Batch().Flush();
    // The largest depth is drawn too.
    EXPECT_EQ(DrawOrder(0), (std::vector<int>{1, 3, 0, 2, 4, 5}));
    // The records are sorted in place, equal depths still in arrival order.
    ASSERT_EQ(Batch().Quads().size(), 6u);
    // Flush leaves its records in the queue. Quads 1 and 3, of depth 3000, fill the first two
    // places, so quad 0, the first of depth 5000, comes third.
    EXPECT_EQ(std::memcmp(&Batch().Quads()[0].world, &m_world[1], sizeof m_world[1]), 0);
    EXPECT_EQ(std::memcmp(&Batch().Quads()[2].world, &m_world[0], sizeof m_world[0]), 0);
}

TEST_F(QueuedBatch, QuadVerticesAreWrittenCornerByCorner) {
    Batch().AddQuad4(1, 2, 3, 4, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0, 0xA, 0xB, 0xC, 0xD, &m_world[0]);
    Batch().Flush();
    std::vector<float> v = BufferFloats(Batch().QuadBuffer(), 24, 0, 4);
    // A row holds x, y, u, v and colour, while the 24-byte vertex stores x, y, z, colour, u, v.
    // Corners run top left, top right, bottom left, bottom right.
    const float expect[4][5] = {{1, 2, 0.1f, 0.2f, 0xA}, {3, 2, 0.3f, 0.2f, 0xB}, {1, 4, 0.1f, 0.4f, 0xC},
                                {3, 4, 0.3f, 0.4f, 0xD}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i * 6 + 0], expect[i][0]);
        EXPECT_FLOAT_EQ(v[i * 6 + 1], expect[i][1]);
        EXPECT_FLOAT_EQ(v[i * 6 + 2], 0);
        uint32_t color;
        std::memcpy(&color, &v[i * 6 + 3], 4);
        EXPECT_EQ(color, static_cast<uint32_t>(expect[i][4]));
        EXPECT_FLOAT_EQ(v[i * 6 + 4], expect[i][2]);
        EXPECT_FLOAT_EQ(v[i * 6 + 5], expect[i][3]);
    }
}

TEST_F(QueuedBatch, QuadBufferGrowsByDoublingAndNeverShrinks) {
    EXPECT_EQ(Batch().QuadBufferVertices(), 128u);
    // 40 quads need 160 vertices, more than 128, so one doubling to 256 is enough. The 10 quads
    // after Clear need only 40, and the size stays.
    for (int i = 0; i < 40; ++i) Quad(static_cast<uint32_t>(i), 0);
    Batch().Flush();
    EXPECT_EQ(Batch().QuadBufferVertices(), 256u);
    Batch().Clear();
    for (int i = 0; i < 10; ++i) Quad(0, 0);
    Batch().Flush();
    EXPECT_EQ(Batch().QuadBufferVertices(), 256u);
}

TEST_F(QueuedBatch, ShapesArePackedByTheirVertexCounts) {
    const float tri[6] = {1, 2, 3, 4, 5, 6};
    const float line[6] = {7, 8, 9, 10, 0, 0};
    // The line comes first but has the greater depth, so it follows the triangle. An outline takes
    // four vertices, its first point repeated to close it, and a line two, so the line starts at
    // vertex 4. Its last two floats are not used.
    Batch().AddShape(line, 2, 0xFF, &m_world[1], SHAPE_LINE);
    Batch().AddShape(tri, 1, 0xFF, &m_world[0], SHAPE_TRIANGLE_OUTLINE);
    Batch().AddShape(tri, 3, 0xFF, &m_world[2], 9);  // unknown kind: nothing
    Batch().Flush();
    std::vector<float> v = BufferFloats(Batch().ShapeBuffer(), 16, 0, 6);
    const float xy[6][2] = {{1, 2}, {3, 4}, {5, 6}, {1, 2}, {7, 8}, {9, 10}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i * 4], xy[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i * 4 + 1], xy[i][1]) << i;
    }
    EXPECT_EQ(DrawOrder(0), (std::vector<int>{0, 1}));
}

// A queued draw keeps the transform it was asked with: the sprite (and its pool matrix, given to
// the next sprite) or a caller's own matrix may be gone before the batch is drawn.
TEST_F(QueuedBatch, AQueuedDrawKeepsItsTransformAfterItsMatrixIsGone) {
    plat::D3DMATRIX* pooled = Batch().AllocMatrix();
    *pooled = Translation(5);
    Quad(3000, 0);
    Batch().AddQuad(0, 0, 10, 10, 3001, 0, 0, 1, 1, 0, 0xFFFFFFFF, pooled);
    Batch().FreeMatrix(pooled);
    plat::D3DMATRIX* next = Batch().AllocMatrix();
    // The case needs the same address to come out again. Once it is overwritten with 7, a queue
    // that kept the pointer would draw the second quad at 7 instead of 5.
    ASSERT_EQ(next, pooled);
    *next = Translation(7);
    {
        // Ends with the block, before Flush, so the shape and the text must have copied it.
        const plat::D3DMATRIX local = Translation(6);
        const float points[6] = {0, 0, 5, 5, 0, 0};
        Batch().AddShape(points, 3002, 0xFF00FF00, &local, SHAPE_RECT);
        plat::RECT r{0, 0, 100, 20};
        Batch().AddText(r, 3003, 0, "a", -1, 0, 0xFFFFFFFF, 0, 0, &local);
    }
    Batch().Flush();
    std::vector<float> moved;
    for (uint64_t d = 0; d < m_env.Draws(); ++d)
        moved.push_back(static_cast<const plat::D3DMATRIX*>(m_env.Sys().WorldAtDraw(d))->_41);
    EXPECT_EQ(moved, (std::vector<float>{0, 5, 6, 6}));
    Batch().FreeMatrix(next);
}

TEST_F(QueuedBatch, ClearEmptiesTheQueue) {
    Quad(1, 0);
    Batch().Clear();
    // Needed for the check: without a flush there would be no draws even if Clear did nothing.
    Batch().Flush();
    EXPECT_EQ(m_env.Draws(), 0u);
}

TEST_F(QueuedBatch, TextsWithAStaleFontUseTheDefaultFont) {
    plat::RECT r{0, 0, 100, 20};
    Batch().AddText(r, 0, 0x7777000Bu, "a", -1, 0, 0xFFFFFFFF, 0, 0, &m_world[0]);
    Batch().Flush();
    EXPECT_EQ(m_env.Draws(), 1u);
    // Drawn at once, a stale font draws nothing.
    Batch().SetQueued(0);
    Batch().AddText(r, 0, 0x7777000Bu, "a", -1, 0, 0xFFFFFFFF, 0, 0, &m_world[0]);
    EXPECT_EQ(m_env.Draws(), 1u);
}

TEST(ImmediateBatch, DrawsAtOnceThroughTheSharedBuffers) {
    Render2DEnv env(false);
    plat::D3DMATRIX world = Translation(3);
    env.Batch().AddQuad(10, 20, 30, 40, 0, 0, 0, 1, 1, 0, 0xFF123456, &world);
    EXPECT_EQ(env.Draws(), 1u);
    uint32_t cursor = env.SharedCursor(VF_XYZ_DIFFUSE_TEX1);
    // The cursor stands behind the four vertices just written; v[18] and v[19] are x and y of the
    // fourth, the bottom right corner.
    std::vector<float> v = env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, cursor - 4, 4);
    EXPECT_FLOAT_EQ(v[0], 10);
    EXPECT_FLOAT_EQ(v[18], 30);
    EXPECT_FLOAT_EQ(v[19], 40);
    // Drawing at once passes on the caller's own matrix, so the addresses match; queued draws use
    // a copy.
    EXPECT_EQ(env.Sys().WorldAtDraw(0), &world);

    const float rect[6] = {1, 2, 3, 4, 0, 0};
    env.Batch().AddShape(rect, 0, 0xFF, &world, SHAPE_RECT);
    env.Batch().AddShape(rect, 0, 0xFF, &world, 7);
    EXPECT_EQ(env.Draws(), 2u);
    // The two corners given for the rectangle become four vertices of x, y, z and colour, in the
    // same corner order as a quad.
    std::vector<float> s = env.SharedVertices(VF_XYZ_DIFFUSE, env.SharedCursor(VF_XYZ_DIFFUSE) - 4, 4);
    const float xy[4][2] = {{1, 2}, {3, 2}, {1, 4}, {3, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s[i * 4], xy[i][0]);
        EXPECT_FLOAT_EQ(s[i * 4 + 1], xy[i][1]);
    }
    uint32_t fvf = 0;
    env.Device().GetFVF(&fvf);
    // 0x42 is D3DFVF_XYZ (0x02) with D3DFVF_DIFFUSE (0x40): position and colour, no texture
    // coordinates.
    EXPECT_EQ(fvf, 0x42u);
}

TEST(MatrixPool, AddsABlockEverySixtyFourMatrices) {
    CMatrixPool pool;
    std::vector<plat::D3DMATRIX*> taken;
    for (int i = 0; i < 64; ++i) taken.push_back(pool.Alloc());
    EXPECT_EQ(pool.BlockCount(), 1u);
    for (plat::D3DMATRIX* m : taken) EXPECT_EQ(reinterpret_cast<uintptr_t>(m) % 16, 0u);
    // The 65th matrix no longer fits in the first block. Once freed it is the next one handed out,
    // ahead of the unused rest of its block, and freeing null does not change that.
    plat::D3DMATRIX* extra = pool.Alloc();
    EXPECT_EQ(pool.BlockCount(), 2u);
    pool.Free(extra);
    pool.Free(nullptr);
    EXPECT_EQ(pool.Alloc(), extra);
    EXPECT_EQ(pool.BlockCount(), 2u);
}

TEST(MatrixPool, AGivenBackMatrixComesOutAsIdentity) {
    CMatrixPool pool;
    plat::D3DMATRIX* first = pool.Alloc();
    *first = Translation(200.0f);
    first->_42 = 200.0f;
    pool.Free(first);
    plat::D3DMATRIX* again = pool.Alloc();
    ASSERT_EQ(again, first);
    // Compared byte by byte, so both shifts of 200 must be gone and even a negative zero would
    // fail.
    const plat::D3DMATRIX identity = Translation(0.0f);
    EXPECT_EQ(std::memcmp(again, &identity, sizeof identity), 0);
}

// A model that notes the viewport and the preview kind it was drawn with.
class NotingModel : public IRenderable {
public:
    void Draw() override {
        g_pRenderSys->GetDevice()->GetViewport(&viewport);
        ++draws;
    }
    // Has no value until Draw has run, so check draws before reading it.
    plat::D3DVIEWPORT9 viewport;
    int draws = 0;
};

TEST(ModelsInTheInterface, DepthPicksTheDepthBand) {
    struct Case {
        uint32_t depth;
        float minZ, maxZ;
    } cases[] = {{0, 0.7f, 1.0f}, {3999, 0.7f, 1.0f}, {4000, 0.4f, 0.7f}, {4999, 0.4f, 0.7f}, {5000, 0.0f, 0.4f}};
    Render2DEnv env(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        NotingModel model;
        plat::RECT r{10, 20, 110, 220};
        // Depths below 4000 get the far part of the z range, 4000 to 4999 the middle and 5000 the
        // near part. Smaller z is nearer in Direct3D, so a model in a higher band lies in front.
        // The rows at 3999 and 4000 pin the first limit.
        env.Batch().AddModel(r, c.depth, &model, 0);
        ASSERT_EQ(model.draws, 1);
        EXPECT_EQ(model.viewport.X, 10u);
        EXPECT_EQ(model.viewport.Y, 20u);
        EXPECT_EQ(model.viewport.Width, 100u);
        EXPECT_EQ(model.viewport.Height, 200u);
        EXPECT_FLOAT_EQ(model.viewport.MinZ, c.minZ);
        EXPECT_FLOAT_EQ(model.viewport.MaxZ, c.maxZ);
        // The screen's viewport comes back afterwards.
        plat::D3DVIEWPORT9 after;
        env.Device().GetViewport(&after);
        EXPECT_EQ(after.Width, 800u);
        EXPECT_EQ(after.Height, 600u);
    }
}

// Notes what the camera manager and the device looked like while the model drew.
class CameraNotingModel : public IRenderable {
public:
    void Draw() override {
        aspect = g_pCameraMgr->m_fAspect;
        fov = g_pCameraMgr->m_fFov;
        viewHeight = g_pCameraMgr->m_fViewHeight;
        g_pRenderSys->GetDevice()->GetTransform(plat::D3DTS_PROJECTION, &projection);
        // Has to be taken during the draw, from the camera as set for this model; after the call
        // the cameras hold the screen's values again.
        expected = g_pCameraMgr->GetNearPlaneProjection42();
    }
    float aspect = 0, fov = 0, viewHeight = 0;
    plat::D3DMATRIX projection{}, expected{};
};

TEST(ModelsInTheInterface, TheCamerasLookThroughTheModelsViewportAndAreGivenBack) {
    Render2DEnv env(false);
    CCameraMgr cameras;
    cameras.m_fFov = 1.2f;  // a play state's own field of view
    CameraNotingModel model;
    model.m_nPreviewView = 2;
    plat::RECT r{10, 20, 110, 220};
    env.Batch().AddModel(r, 0, &model, 0);

    // The rectangle is 100 x 200, hence 0.5. While the model draws, the default field of view
    // stands in for the 1.2, which returns afterwards.
    EXPECT_FLOAT_EQ(model.aspect, 0.5f);
    EXPECT_FLOAT_EQ(model.fov, cameras.m_fDefaultFov);
    EXPECT_FLOAT_EQ(model.viewHeight, 256.0f);  // 128 x 200 / 100
    EXPECT_EQ(0, std::memcmp(&model.projection, &model.expected, sizeof model.projection));

    EXPECT_FLOAT_EQ(cameras.m_fFov, 1.2f);
    EXPECT_FLOAT_EQ(cameras.m_fAspect, 800.0f / 600.0f);
    EXPECT_FLOAT_EQ(cameras.m_fViewWidth, 800.0f);
    EXPECT_FLOAT_EQ(cameras.m_fViewHeight, 600.0f);
}

// Walks the recorded calls in order and keeps null pointers too, since null marks the light being
// taken away. Clear the call list first to look at later draws alone.
std::vector<const RenderLight*> LightsSet(Render2DEnv& env) {
    std::vector<const RenderLight*> lights;
    for (const RenderCall& call : env.Sys().calls) {
        if (call.kind == RenderCall::Light) lights.push_back(static_cast<const RenderLight*>(call.pointer));
    }
    return lights;
}

TEST(ModelsInTheInterface, LightKindPicksTheLightAndTheRunEndsUnlit) {
    Render2DEnv env(false);
    NotingModel model;
    plat::RECT r{0, 0, 100, 100};
    env.Batch().AddModel(r, 0, &model, 1);
    std::vector<const RenderLight*> lights = LightsSet(env);
    ASSERT_EQ(lights.size(), 2u);
    ASSERT_NE(lights[0], nullptr);
    EXPECT_FLOAT_EQ(lights[0]->m_vDirection[0], 0.45f);
    EXPECT_FLOAT_EQ(lights[0]->m_cDiffuse[0], 0.4f);
    EXPECT_EQ(lights[1], nullptr);

    // Queued models use the front light, one set-up around each run of equal depth.
    env.Sys().calls.clear();
    env.Batch().SetQueued(1);
    NotingModel a, b;
    env.Batch().AddModel(r, 7, &a, 1);
    env.Batch().AddModel(r, 7, &b, 1);
    env.Batch().Flush();
    EXPECT_EQ(a.draws + b.draws, 2);
    lights = LightsSet(env);
    // Two calls and not four: both models have depth 7, so they share one set-up. Kind 1 was asked
    // for, yet the direction has x 0 and z 1, not the x of 0.45 seen when drawing at once.
    ASSERT_EQ(lights.size(), 2u);
    ASSERT_NE(lights[0], nullptr);
    EXPECT_FLOAT_EQ(lights[0]->m_vDirection[2], 1.0f);
    EXPECT_FLOAT_EQ(lights[0]->m_vDirection[0], 0.0f);
}

}  // namespace
