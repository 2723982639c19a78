/*
 * Exercises billboard sets in two respects: the pool of billboards that all sets draw from, and
 * the vertices a set builds when drawn. The pool lives as long as at least one set exists, so the
 * order in which sets are destroyed matters to the counts. Drawing needs a render system, and the
 * quad's texture coordinates come from the frame given to the set.
 */
#include "system/BillboardSet.h"

#include "platform/d3d9/D3D9.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

#include "SceneFixture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace plat;

namespace {

TEST(Billboards, ThePoolHoldsTwoHundredFiftySixWhileAnySetExists) {
    TempFolder folder;
    auto previous = std::filesystem::current_path();
    // The log is read back from this folder as DefaultLog.xml, so the working directory must
    // change before CRuntimeLog is created.
    std::filesystem::current_path(folder.Path());
    {
        CRuntimeLog log;
        std::unique_ptr<CBillboardSet> a(CreateBillboardSet());
        std::unique_ptr<CBillboardSet> b(CreateBillboardSet());
        EXPECT_EQ(CBillboardSet::GetFreeCount(), 256u);
        for (int k = 0; k < 200; ++k) ASSERT_NE(a->CreateBillboard(D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(1, 1)), nullptr);
        for (int k = 0; k < 56; ++k) ASSERT_NE(b->CreateBillboard(D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(1, 1)), nullptr);
        // 200 + 56 uses up all 256. The next request returns null, logs the exhaustion and leaves
        // the set's own list at 56.
        EXPECT_EQ(b->CreateBillboard(D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(1, 1)), nullptr);
        EXPECT_EQ(b->GetBillboards().size(), 56u);
        // Returns 200 billboards to the pool, which lets the other set create again.
        a->ReleaseAll();
        Billboard* again = b->CreateBillboard(D3DXVECTOR3(1, 2, 3), D3DXVECTOR2(4, 5));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->m_nColour, 0xFFFFFFFFu);
        EXPECT_EQ(again->m_fHeight, 5);
        a.reset();
        b.reset();
        EXPECT_EQ(CBillboardSet::GetSetCount(), 0u);
        EXPECT_EQ(CBillboardSet::GetFreeCount(), 0u);  // the pool went with the last set
        std::unique_ptr<CBillboardSet> fresh(CreateBillboardSet());
        EXPECT_EQ(CBillboardSet::GetFreeCount(), 256u);
    }
    EXPECT_NE(folder.ReadFile("DefaultLog.xml").find("Billboard pool exhausted!"), std::string::npos);
    std::filesystem::current_path(previous);
}

TEST(Billboards, QuadsFaceTheViewAndTakeTheFrame) {
    TestRenderSys render;
    std::unique_ptr<CBillboardSet> set(CreateBillboardSet());
    // Counters are compared with this baseline, not with zero.
    DeviceStats before = render.Device()->GetStats();
    set->Draw();  // empty: nothing
    EXPECT_EQ(render.Device()->GetStats().drawCalls, before.drawCalls);
    PicRecord frame;
    frame.handle = g_pTextureMgr->CreateTexture("frame", 128, 64, 0, D3DFMT_A8R8G8B8);
    ASSERT_NE(frame.handle, 0u);
    frame.right = 64;
    frame.bottom = 32;
    frame.rectSet = 1;
    set->SetFrame(frame);
    // Centre (10, 20) with size 4 by 2 spans x from 8 to 12 and y from 19 to 21.
    Billboard* billboard = set->CreateBillboard(D3DXVECTOR3(10, 20, 30), D3DXVECTOR2(4, 2));
    billboard->m_nColour = 0x80FF0000;
    set->Draw();
    EXPECT_EQ(render.Device()->GetStats().drawCalls, before.drawCalls + 1);
    const auto& v = set->GetLastVertices();
    ASSERT_EQ(v.size(), 4u);
    // No camera manager: the inverse view is the identity, so the quad lies in the xy plane.
    EXPECT_EQ(v[0].x, 8);
    EXPECT_EQ(v[0].y, 19);
    EXPECT_EQ(v[3].x, 12);
    EXPECT_EQ(v[3].y, 21);
    EXPECT_EQ(v[3].z, 30);
    EXPECT_EQ(v[1].color, 0x80FF0000u);
    // The frame covers 64 of 128 by 32 of 64 texels, hence 0.5 each way. Vertices run bottom left,
    // bottom right, top left, top right, with v growing downwards.
    const float u[4] = {0, 0.5f, 0, 0.5f}, tv[4] = {0.5f, 0.5f, 0, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].u, u[k]) << k;
        EXPECT_EQ(v[k].v, tv[k]) << k;
    }
    // A default record has no rectangle set, so the quad goes back to the whole texture, 0 to 1.
    set->SetFrame(PicRecord());
    set->Draw();
    EXPECT_EQ(set->GetLastVertices()[0].v, 1);
    EXPECT_EQ(set->GetLastVertices()[3].u, 1);
    g_pTextureMgr->Release(frame.handle);
}

}  // namespace
