/*
 * Checks how a sprite's position, scale, rotation, colour and rectangles turn into the quads,
 * shapes, texts and models it hands to the sprite batch. Where the batch queues, tests read the
 * records back; where drawing reaches the device, they count draws and read the tail of the shared
 * vertex buffer. Tests that depend on the matrix or the packed colour call UpdateTransform after
 * setting the fields. Others cover effects and their ownership, matrix reuse, pictures cut into
 * strips and picture sets.
 */
#include "system/Sprite2D.h"

#include "2DControl/UIEffect.h"
#include "platform/core/Time.h"
#include "platform/d3dx/D3DX.h"
#include "system/InstanceMgr.h"
#include "system/HwBufferMgrD3D.h"
#include "system/SpriteBatch.h"

#include "PictureFixtures.h"
#include "Render2DEnv.h"
#include "system/UIPicMngr.h"
#include "PicSetWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

plat::D3DXVECTOR3 Apply(const plat::D3DMATRIX& m, float x, float y) {
    plat::D3DXVECTOR3 in(x, y, 0.0f);
    plat::D3DXVECTOR3 out;
    plat::D3DXMATRIX matrix(m);
    plat::D3DXVec3TransformCoord(&out, &in, &matrix);
    return out;
}

// Sprites queue into the batch, so each test can read what they asked it to draw.
class Sprite : public ::testing::Test {
protected:
    Sprite() : m_env(true) {}
    // Needs a queued quad. The reference points into the batch's vector, so read it before the
    // next draw can move the storage.
    const CSpriteBatch::QuadRecord& LastQuad() { return m_env.Batch().Quads().back(); }
    Render2DEnv m_env;
};

TEST_F(Sprite, TransformScalesAndRotatesAboutTheirPivots) {
    struct Case {
        const char* name;
        float scale, scalePivot, angle, rotPivot, x, y;
        float inX, inY, outX, outY;
    } cases[] = {
        {"scale about a pivot keeps the pivot", 2, 10, 0, 0, 0, 0, 10, 10, 10, 10},
        {"scale about a pivot moves other points away", 2, 10, 0, 0, 0, 0, 20, 10, 30, 10},
        {"rotation about a pivot keeps the pivot", 1, 0, 90, 5, 0, 0, 5, 5, 5, 5},
        {"rotation by 90 degrees about (5, 5)", 1, 0, 90, 5, 0, 0, 10, 5, 5, 10},
        {"translation comes last", 2, 10, 90, 5, 100, 50, 10, 10, 100, 60},
    };
    // The order is scale, rotate, translate. In the second case x becomes 10 + (20 - 10) * 2 = 30.
    // In the last, (10, 10) is the scale pivot and stays; its offset (5, 5) from the rotation
    // pivot turns into (-5, 5), giving (0, 10), and the shift makes it (100, 60).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite2D sprite;
        sprite.m_fScaleX = sprite.m_fScaleY = c.scale;
        sprite.m_fScalePivotX = sprite.m_fScalePivotY = c.scalePivot;
        plat::D3DXVECTOR3 axis(0, 0, 1);
        plat::D3DXQuaternionRotationAxis(&sprite.m_qRotation, &axis, c.angle * plat::D3DX_PI / 180.0f);
        sprite.m_fRotPivotX = sprite.m_fRotPivotY = c.rotPivot;
        sprite.m_fX = c.x;
        sprite.m_fY = c.y;
        sprite.UpdateTransform();
        plat::D3DXVECTOR3 out = Apply(*sprite.m_pMatrix, c.inX, c.inY);
        EXPECT_NEAR(out.x, c.outX, 1e-4);
        EXPECT_NEAR(out.y, c.outY, 1e-4);
    }
}

TEST_F(Sprite, ColourFactorsPackTruncated) {
    struct Case {
        float r, g, b, a;
        uint32_t color;
    } cases[] = {{1, 0.5f, 0, 1, 0xFFFF7F00}, {1, 1, 1, 1, 0xFFFFFFFF}, {0, 0, 0, 0, 0},
                 {0.2f, 0.4f, 0.6f, 0.5f, 0x7F336699}};
    // Each factor is multiplied by 255 and the fraction dropped: 0.5 gives 127.5 and so 0x7F,
    // where rounding would give 0x80. Alpha is the top byte, then red, green and blue.
    for (const Case& c : cases) {
        CSprite2D sprite;
        sprite.m_fR = c.r;
        sprite.m_fG = c.g;
        sprite.m_fB = c.b;
        sprite.m_fA = c.a;
        sprite.UpdateTransform();
        EXPECT_EQ(sprite.m_dwColor, c.color);
    }
}

TEST_F(Sprite, QuadsCoverTheSourceRectangleOnItsTexture) {
    uint32_t picture = m_env.MakePicture(64, 32);
    CSprite2D sprite;
    sprite.m_nDepth = 6000;
    plat::RECT rect{4, 8, 34, 28};
    sprite.DrawQuad(100, 50, picture, &rect, 0xFF00FF00);
    // The rectangle is 30 x 20, so x runs from 100 - 0.5 to 100 + 30 - 0.5 = 129.5. The half pixel
    // lines texels up with pixel centres, which Direct3D 9 puts at whole coordinates.
    const CSpriteBatch::QuadRecord& q = LastQuad();
    EXPECT_FLOAT_EQ(q.x0, 99.5f);
    EXPECT_FLOAT_EQ(q.y0, 49.5f);
    EXPECT_FLOAT_EQ(q.x1, 129.5f);
    EXPECT_FLOAT_EQ(q.y1, 69.5f);
    EXPECT_FLOAT_EQ(q.u0, 4 / 64.0f);
    EXPECT_FLOAT_EQ(q.v0, 8 / 32.0f);
    EXPECT_FLOAT_EQ(q.u1, 34 / 64.0f);
    EXPECT_FLOAT_EQ(q.v1, 28 / 32.0f);
    EXPECT_EQ(q.depth, 6000u);
    EXPECT_EQ(std::memcmp(&q.world, sprite.m_pMatrix, sizeof q.world), 0);
    EXPECT_EQ(q.colors[3], 0xFF00FF00u);

    // Without a rectangle: the whole image.
    sprite.DrawQuad(0, 0, picture, nullptr, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(LastQuad().x1, 63.5f);
    EXPECT_FLOAT_EQ(LastQuad().u1, 1.0f);

    // Picture 0 draws nothing; a stale handle has no size and no texture coordinates.
    size_t before = m_env.Batch().Quads().size();
    sprite.DrawQuad(0, 0, 0, &rect, 0xFFFFFFFF);
    EXPECT_EQ(m_env.Batch().Quads().size(), before);
    // Unlike picture 0 this still queues a quad, only without width: its right edge is 0 + 0 -
    // 0.5.
    sprite.DrawQuad(0, 0, picture + 0x10000, nullptr, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(LastQuad().x1, -0.5f);
    EXPECT_FLOAT_EQ(LastQuad().u1, 0.0f);
}

// The flag acts differently on the two calls. DrawQuad swaps the 30 pixel source width for the 200
// of m_rcDisplay and keeps the source texture coordinates; DrawQuad4 keeps the 30 pixels and
// spreads the texture from 0 to 1.
TEST_F(Sprite, StretchFlagChangesSizeOrTextureRectangle) {
    uint32_t picture = m_env.MakePicture(64, 32);
    CSprite2D sprite;
    sprite.m_bStretch = 1;
    sprite.m_rcDisplay = plat::RECT{0, 0, 200, 100};
    plat::RECT rect{4, 8, 34, 28};
    // One colour: the display size, texture from the source rectangle.
    sprite.DrawQuad(0, 0, picture, &rect, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(LastQuad().x1 - LastQuad().x0, 200);
    EXPECT_FLOAT_EQ(LastQuad().u0, 4 / 64.0f);
    // Four colours: the source size, texture from the whole image.
    sprite.DrawQuad4(0, 0, picture, &rect, 1, 2, 3, 4);
    EXPECT_FLOAT_EQ(LastQuad().x1 - LastQuad().x0, 30);
    EXPECT_FLOAT_EQ(LastQuad().u0, 0);
    EXPECT_FLOAT_EQ(LastQuad().u1, 1);
    EXPECT_EQ(LastQuad().colors[2], 3u);
}

TEST_F(Sprite, TextsTakeTheSpriteAlphaAndShadow) {
    CSprite2D sprite;
    sprite.m_fA = 0x80 / 255.0f;
    sprite.UpdateTransform();
    ASSERT_EQ(sprite.m_dwColor >> 24, 0x80u);
    sprite.SetShadowMode(2);
    sprite.SetShadowMode(4);  // out of range: mode 2 stays
    sprite.m_dwShadowColor = 0xFF000000;
    plat::RECT r{0, 0, 100, 20};
    sprite.DrawText(0, "ab", -1, &r, DT_CENTER, 0xFF00FF00);
    sprite.DrawTextNoShadow(0, "ab", -1, &r, 0, 0xFF00FF00);
    sprite.DrawText(0, "", -1, &r, 0, 0xFF00FF00);       // nothing
    sprite.DrawText(0, nullptr, -1, &r, 0, 0xFF00FF00);  // nothing
    m_env.Batch().Flush();
    // Eight outline passes and the text, then the text alone.
    EXPECT_EQ(m_env.Draws(), 9u + 1u);
    // The cursor stands behind the last vertex written, so cursor - 4 starts the last quad, which
    // belongs to the text without a shadow. The colour follows x, y and z and is copied as bits.
    // 0xFF scaled by 0x80 / 0x100 is 127.5, which fits the expected 0x7F.
    uint32_t cursor = m_env.SharedCursor(VF_XYZ_DIFFUSE_TEX1);
    std::vector<float> v = m_env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, cursor - 4, 1);
    uint32_t color;
    std::memcpy(&color, &v[3], 4);
    EXPECT_EQ(color, 0x7F00FF00u);
}

// The points are left, top, right and bottom, each less 0.5. The null rectangle is ignored, so two
// calls leave one shape.
TEST_F(Sprite, FillRectQueuesARectangleShapeHalfAPixelUp) {
    CSprite2D sprite;
    sprite.m_nDepth = 12;
    plat::RECT r{10, 20, 30, 40};
    sprite.FillRect(&r, 0x80FF0000);
    sprite.FillRect(nullptr, 0x80FF0000);
    ASSERT_EQ(m_env.Batch().Shapes().size(), 1u);
    const CSpriteBatch::ShapeRecord& s = m_env.Batch().Shapes()[0];
    EXPECT_EQ(s.kind, static_cast<uint32_t>(SHAPE_RECT));
    EXPECT_FLOAT_EQ(s.points[0], 9.5f);
    EXPECT_FLOAT_EQ(s.points[1], 19.5f);
    EXPECT_FLOAT_EQ(s.points[2], 29.5f);
    EXPECT_FLOAT_EQ(s.points[3], 39.5f);
    EXPECT_EQ(s.depth, 12u);
}

class CountingModel : public IRenderable {
public:
    void Draw() override { ++draws; }
    int draws = 0;
};

TEST_F(Sprite, ModelsOfTheFixedViewMustLieOnTheScreen) {
    CSprite2D sprite;
    CountingModel model;
    IRenderable* models[1] = {&model};
    m_env.Batch().SetQueued(0);
    // The fourth argument is the view, which ends up in m_nPreviewView. In view 0 a rectangle
    // reaching x = 900 on the 800 pixel wide screen drops the model; view 1 draws it. The last
    // call fills the screen exactly, so its edges count as inside.
    sprite.DrawModels(plat::RECT{700, 0, 900, 100}, models, 1, 0, 0);
    EXPECT_EQ(model.draws, 0);
    sprite.DrawModels(plat::RECT{700, 0, 900, 100}, models, 1, 1, 0);
    EXPECT_EQ(model.draws, 1);
    EXPECT_EQ(model.m_nPreviewView, 1);
    sprite.DrawModels(plat::RECT{0, 0, 800, 600}, models, 1, 0, 0);
    EXPECT_EQ(model.draws, 2);
}

TEST_F(Sprite, SetPictureWithARectangle) {
    CSprite2D sprite;
    plat::RECT r{10, 20, 40, 60};
    // Without a name the rectangle supplies everything: its corner is the position, and its size,
    // 40 - 10 = 30 by 60 - 20 = 40, bounds the sprite's rectangles.
    EXPECT_TRUE(sprite.SetPicture(nullptr, &r));
    EXPECT_FLOAT_EQ(sprite.m_fX, 10);
    EXPECT_FLOAT_EQ(sprite.m_fY, 20);
    EXPECT_EQ(sprite.m_rcDisplay.right, 30);
    EXPECT_EQ(sprite.m_rcDisplay.bottom, 40);
    EXPECT_EQ(sprite.m_rcSource.right, 30);
    EXPECT_EQ(sprite.m_rcUnclipped.bottom, 40);
    plat::RECT empty{10, 20, 10, 60};
    EXPECT_FALSE(sprite.SetPicture(nullptr, &empty));
    EXPECT_FALSE(sprite.SetPicture(nullptr, nullptr));
}

// An effect that counts its steps and finishes or pauses on request.
class TestEffect : public CUIEffect {
public:
    // Passing the target to the base constructor attaches the effect; the test never adds it to
    // m_effects itself. The counter must outlive the effect, whose destructor writes to it.
    TestEffect(CSprite2D* target, int* deleted) : CUIEffect(target, 0, -1), m_deleted(deleted) {}
    ~TestEffect() override { ++*m_deleted; }
    void Step() override { ++steps; }
    uint8_t GetRemoveFlag() const override { return finished; }
    uint8_t IsPaused() const override { return paused; }
    const char* GetTypeName() const override { return "Test"; }
    int steps = 0;
    uint8_t finished = 0;
    uint8_t paused = 0;

private:
    int* m_deleted;
};

TEST_F(Sprite, UpdateAgesTheSpriteAndRunsItsEffects) {
    int deleted = 0;
    auto* sprite = new CSprite2D;
    auto* running = new TestEffect(sprite, &deleted);
    auto* paused = new TestEffect(sprite, &deleted);
    auto* done = new TestEffect(sprite, &deleted);
    paused->paused = 1;
    done->finished = 1;
    // Sprites age by the game clock's frame time.
    plat::ManualClock clock(1000);
    plat::SetTimeSource(clock.AsSource());
    {
        // Provides the game timer that sprites read. It ends with the inner block, so the last
        // Update meets no clock.
        CInstanceMgr instances;
        instances.GetNormalTimer()->Start(0, 0);
        for (uint32_t frame : {20u, 30u}) {
            // The order matters: move the time source, let the timer take the frame time, then let
            // the sprite read it. The ages add up to 20 + 30 = 50.
            clock.Advance(frame);
            instances.GetNormalTimer()->Advance();
            sprite->Update();
        }
    }
    plat::SetTimeSource({});
    sprite->Update();  // no clock: no time passes
    EXPECT_EQ(sprite->m_nAge, 50);
    // Three updates ran, and the running effect stepped in each, even without a clock. The paused
    // one stays attached. Update deleted the finished one, so `done` must not be used any more.
    EXPECT_EQ(running->steps, 3);
    EXPECT_EQ(paused->steps, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(sprite->m_effects.size(), 2u);
    delete sprite;  // owns the rest
    EXPECT_EQ(deleted, 3);
}

TEST_F(Sprite, TransformedAndWaveQuadsDrawAtOnceWithMovedCorners) {
    uint32_t picture = m_env.MakePicture(64, 64);
    CSprite2D sprite;
    plat::RECT rect{0, 0, 10, 10};
    plat::D3DXMATRIX shift;
    plat::D3DXMatrixTranslation(&shift, 100, 0, 0);
    sprite.DrawQuadTransformed(0, 0, picture, &rect, 1, 2, 3, 4, &shift);
    EXPECT_EQ(m_env.Draws(), 1u);  // at once although the batch queues
    // A vertex is six floats: x, y, z, colour, u, v. So v[0] and v[6] are the x of the top
    // corners, -0.5 + 100 and 9.5 + 100, already moved by the matrix.
    std::vector<float> v = m_env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, m_env.SharedCursor(VF_XYZ_DIFFUSE_TEX1) - 4, 4);
    EXPECT_FLOAT_EQ(v[0], 99.5f);
    EXPECT_FLOAT_EQ(v[6], 109.5f);

    sprite.DrawQuadWave(0, 0, picture, &rect, 0xFFFFFFFF, 4, 0.5f, 1);
    v = m_env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, m_env.SharedCursor(VF_XYZ_DIFFUSE_TEX1) - 4, 4);
    // x gains 4 sin(pi (0.5 + y)) with y = -0.5 at the top and 9.5 at the bottom.
    EXPECT_NEAR(v[0], -0.5f, 1e-4);
    // v[12] is the x of the bottom left corner. The sine is taken at 0 and at 10 pi, both whole
    // turns, so both edges end near -0.5. The larger angle needs the looser tolerance.
    EXPECT_NEAR(v[12], -0.5f + 4 * std::sin(plat::D3DX_PI * 10.0f), 1e-3);
}

// A sprite that draws in screen coordinates and never moves itself (a note board) must not take
// over the place of a sprite that went away before it (a 400x200 banner centred on the screen).
TEST_F(Sprite, ASpriteMadeAfterAMovedOneWentAwayDrawsWhereItIsAsked) {
    uint32_t picture = m_env.MakePicture(64, 64);
    plat::RECT rect{0, 0, 10, 10};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto* banner = new CSprite2D;
        banner->m_fX = 200;
        banner->m_fY = 200;
        banner->UpdateTransform();
        banner->DrawQuad(0, 0, picture, &rect, 0xFFFFFFFF);
        // Makes sure the banner really left a shift of 200 in its matrix, or the board's check
        // would prove little.
        EXPECT_FLOAT_EQ(Apply(LastQuad().world, 0, 0).x, 200.0f);
        delete banner;

        CSprite2D board;
        // The board never calls UpdateTransform, so it draws with its matrix as handed out. Only
        // without a shift does the corner stay at 70 - 0.5; a leftover 200 would give 269.5.
        board.DrawQuad(70, 27, picture, &rect, 0xFFFFFFFF);
        const CSpriteBatch::QuadRecord& q = LastQuad();
        plat::D3DXVECTOR3 corner = Apply(q.world, q.x0, q.y0);
        EXPECT_FLOAT_EQ(corner.x, 69.5f);
        EXPECT_FLOAT_EQ(corner.y, 26.5f);
    }
}

TEST_F(Sprite, FadedStripsRampTheAlphaBetweenTheLimits) {
    uint32_t picture = m_env.MakePicture(64, 64);
    plat::RECT rect{0, 0, 10, 40};
    // Four strips at y 0, 10, 20, 30; opaque above 30, transparent below 10.
    CSprite2D::DrawPictureStripsFaded(4, 0, 0, picture, &rect, 0xFFFFFFFF, 30, 10);
    const std::vector<CSpriteBatch::QuadRecord>& quads = m_env.Batch().Quads();
    ASSERT_EQ(quads.size(), 4u);
    // Alpha at y 20 is 255 * (20 - 10) / (30 - 10) = 127.5, cut to 0x7F. Only the last bottom
    // edge, at 40, reaches 0xFF.
    const uint32_t tops[4] = {0x00, 0x00, 0x7F, 0x7F};
    const uint32_t bottoms[4] = {0x00, 0x7F, 0x7F, 0xFF};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quads[i].y0, 10.0f * i - 0.5f);
        EXPECT_EQ(quads[i].colors[0] >> 24, tops[i]);
        EXPECT_EQ(quads[i].colors[1] >> 24, tops[i]);
        EXPECT_EQ(quads[i].colors[2] >> 24, bottoms[i]);
        EXPECT_EQ(quads[i].colors[0] & 0xFFFFFF, 0xFFFFFFu);
    }
    // The edges at exactly 10 and 30 keep the colour of the edge before them.
}

TEST_F(Sprite, ClippedStripsHideWhatLiesOutside) {
    uint32_t picture = m_env.MakePicture(64, 64);
    plat::RECT rect{0, 0, 10, 30};
    // The limits are 5 and 25, the strip edges 0, 10, 20 and 30. A corner outside loses its alpha
    // but keeps its other colour bytes. Strips are not cut at a limit, so the first blends from
    // clear to opaque.
    CSprite2D::DrawPictureStripsClipped(3, 0, 0, picture, &rect, 0xFF112233, 0, 0, 5, 25, nullptr);
    const std::vector<CSpriteBatch::QuadRecord>& quads = m_env.Batch().Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].colors[0], 0x00112233u);  // y 0: above the clip
    EXPECT_EQ(quads[0].colors[2], 0xFF112233u);  // y 10
    EXPECT_EQ(quads[2].colors[2], 0x00112233u);  // y 30: below it
}

TEST_F(Sprite, StripCountsAndRows) {
    uint32_t picture = m_env.MakePicture(64, 64);
    plat::RECT rect{0, 3, 10, 24};  // 21 rows
    m_env.Batch().SetQueued(0);
    uint64_t before = m_env.Draws();
    // A count of 0 lets the method choose from the rows: 21 / 2 + 1 = 11 strips here and for the
    // wave, 21 / 10 + 1 = 3 for the faded kind.
    CSprite2D::DrawPictureStrips(0, 0, 0, picture, &rect, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(m_env.Draws() - before, 21u / 2 + 1);
    before = m_env.Draws();
    CSprite2D::DrawPictureStripsWave(0, 0, 0, picture, &rect, 0xFFFFFFFF, 1, 0, 10);
    EXPECT_EQ(m_env.Draws() - before, 21u / 2 + 1);
    // Queueing again makes the strips readable as records. Three strips share 21 rows, 7 each, so
    // the third starts 14 rows down.
    m_env.Batch().SetQueued(1);
    CSprite2D::DrawPictureStripsFaded(0, 0, 0, picture, &rect, 0xFFFFFFFF, 0, 0);
    const std::vector<CSpriteBatch::QuadRecord>& quads = m_env.Batch().Quads();
    ASSERT_EQ(quads.size(), 21u / 10 + 1);
    // Rows 3..10, 10..17, 17..24.
    EXPECT_FLOAT_EQ(quads[0].v0, 3 / 64.0f);
    EXPECT_FLOAT_EQ(quads[1].v0, 10 / 64.0f);
    EXPECT_FLOAT_EQ(quads[2].v1, 24 / 64.0f);
    EXPECT_FLOAT_EQ(quads[2].y0, 14 - 0.5f);
}

TEST(SpritePicture, SetPictureTakesTheFirstFrameOfASetName) {
    Render2DEnv env(true);
    // A set with a 40 x 30 picture: "plain" shows all of it, "boxed" a rectangle of it.
    std::vector<FixtureEntry> entries = {{"UI\\Emblem\\star.png", SolidPng(40, 30, 0xFFFFFF00u)}};
    // The first frame of "boxed" is the rectangle 10, 20, 34, 28 of picture 0. The second frame
    // differs, so a left edge of 10 shows which one was taken.
    PicSetTables tables =
        WritePicSet({"Emblem\\star.png"}, {{"plain", {{0}}}, {"boxed", {{0, 10, 20, 34, 28, 1}, {0}}}});
    AddPicSetEntries(entries, "UI\\Emblem\\", tables);
    TextureWorld world(entries);
    CUIPicMgr pics;
    ASSERT_TRUE(pics.LoadPics("Emblem\\", 0));

    CSprite2D sprite;
    ASSERT_TRUE(sprite.SetPicture("plain", nullptr));
    EXPECT_EQ(sprite.m_rcSource.right, 40);
    EXPECT_EQ(sprite.m_rcSource.bottom, 30);
    EXPECT_EQ(sprite.m_rcDisplay.right, 40);
    EXPECT_EQ(sprite.m_rcUnclipped.bottom, 30);

    ASSERT_TRUE(sprite.SetPicture("boxed", nullptr));
    EXPECT_EQ(sprite.m_rcSource.left, 10);
    // Without a rectangle m_rcDisplay takes over the frame's rectangle as it is: bottom is 28, not
    // the height of 8.
    EXPECT_EQ(sprite.m_rcDisplay.bottom, 28);

    // With a rectangle: placed there, shown at its size, the frame's rectangle as source.
    plat::RECT r{100, 200, 130, 240};
    ASSERT_TRUE(sprite.SetPicture("boxed", &r));
    EXPECT_FLOAT_EQ(sprite.m_fX, 100);
    EXPECT_EQ(sprite.m_rcDisplay.right, 30);
    EXPECT_EQ(sprite.m_rcDisplay.bottom, 40);
    EXPECT_EQ(sprite.m_rcSource.top, 20);
    ASSERT_TRUE(sprite.SetPicture("plain", &r));
    EXPECT_EQ(sprite.m_rcSource.right, 40);  // the set records the whole picture as the rectangle
    // A zero-sized rectangle with a name falls back to the frame.
    plat::RECT empty{5, 6, 5, 6};
    // The position still comes from the empty rectangle. Without a name, a rectangle with no width
    // makes SetPicture fail.
    ASSERT_TRUE(sprite.SetPicture("plain", &empty));
    EXPECT_FLOAT_EQ(sprite.m_fX, 5);
    EXPECT_EQ(sprite.m_rcSource.right, 40);
    pics.UnloadPics("Emblem\\");
}

}  // namespace
