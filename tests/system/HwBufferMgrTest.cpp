/*
 * Tests the Direct3D 9 resource layer on the null video backend: vertex formats, hardware buffers,
 * state blocks and the render states that a renderable applies. Results are read from the device
 * objects themselves, such as the flags and offset of the last lock, the buffer descriptions or
 * the current states. A large part concerns device loss, where resources in the default pool and
 * recorded blocks are dropped and must come back on reset. The render system owns both managers,
 * so pointers taken from it end with its release.
 */
#include "system/HwBufferMgrD3D.h"

#include "platform/d3d9/D3D9.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/RenderSysD3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace plat;

namespace {

// Gives each test a fresh render system on the null backend. The backend has to be chosen before
// Initialize creates the device, and the override is cleared only after the system is gone, so it
// doesn't reach other tests.
class HwBuffers : public ::testing::Test {
protected:
    void SetUp() override {
        SetVideoBackend(VideoBackend::Null);
        m_sys = std::make_unique<CRenderSysD3D>();
        m_sys->Initialize(nullptr, true, 800, 600);
        m_mgr = m_sys->GetHwBufferMgr();
    }
    void TearDown() override {
        m_sys->Release();
        m_sys.reset();
        ClearVideoBackendOverride();
    }
    std::unique_ptr<CRenderSysD3D> m_sys;
    // Borrowed from m_sys and not to be used after its Release.
    CHwBufferMgrD3D* m_mgr = nullptr;
};

TEST(VertexFormats, RegisteredInOrderWithSizesAndCodes) {
    EXPECT_EQ(VF_XYZ_DIFFUSE, 0u);
    EXPECT_EQ(VF_XYZ_DIFFUSE_TEX1, 1u);
    EXPECT_EQ(VF_XYZRHW_DIFFUSE_TEX1, 2u);
    // The sizes follow from the format codes. 0x42 is a 12-byte position and a 4-byte colour, 16
    // in all; 0x142 adds 8 bytes of texture coordinates for 24; 0x144 has a 16-byte transformed
    // position instead, for 28.
    EXPECT_EQ(GetVertexFormatSize(0), 16u);
    EXPECT_EQ(GetVertexFormatFVF(0), 0x42u);
    EXPECT_EQ(GetVertexFormatSize(1), 24u);
    EXPECT_EQ(GetVertexFormatFVF(1), 0x142u);
    EXPECT_EQ(GetVertexFormatSize(2), 28u);
    EXPECT_EQ(GetVertexFormatFVF(2), 0x144u);
    // The struct must have exactly the registered size, or vertices written through it would drift
    // from the stride the device uses.
    EXPECT_EQ(sizeof(VertexXyzRhwDiffuseTex1), 28u);
}

TEST_F(HwBuffers, SharedRingHandsOutConsecutiveRangesThenWrapsWithDiscard) {
    for (uint32_t format = 0; format < GetVertexFormatCount(); ++format) {
        auto* ring = static_cast<CHwVtxBufferD3D*>(m_mgr->GetSharedVertexBuffer(format));
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->m_nVertexCount, 2048u);
        EXPECT_EQ(ring->m_bManaged, 0);  // asked managed, but dynamic buffers never are
        uint32_t size = GetVertexFormatSize(format);
        // 512 locks of 4 fill all 2048 elements, the last one starting at 2044. None of them may
        // discard, because earlier ranges can still be in use by draws.
        for (uint32_t expected = 0; expected <= 2044; expected += 4) {
            // A value that is never a right answer, so the check fails if LockElements doesn't set
            // the start itself.
            uint32_t start = 12345;
            ASSERT_NE(ring->LockElements(start, 4), nullptr);
            ring->Unlock();
            ASSERT_EQ(start, expected);
            ASSERT_EQ(ring->GetD3DBuffer()->LastLockFlags(), D3DLOCK_NOOVERWRITE);
            ASSERT_EQ(ring->GetD3DBuffer()->LastLockOffset(), expected * size);
        }
        uint32_t start = 99;
        // 2048 + 4 no longer fits, so the ring starts over at 0. Discard gives it new memory,
        // which keeps data still being drawn from being overwritten.
        ring->LockElements(start, 4);
        ring->Unlock();
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(ring->GetD3DBuffer()->LastLockFlags(), D3DLOCK_DISCARD);
    }
    auto* indices = static_cast<CHwIdxBufferD3D*>(m_mgr->GetSharedIndexBuffer());
    uint32_t start = 0;
    indices->LockElements(start, 2000);
    indices->Unlock();
    indices->LockElements(start, 48);  // exactly fills the rest: no wrap
    indices->Unlock();
    EXPECT_EQ(start, 2000u);
    EXPECT_EQ(indices->GetD3DBuffer()->LastLockFlags(), D3DLOCK_NOOVERWRITE);
    // The ring is full at 2000 + 48 = 2048, so even one more index wraps.
    indices->LockElements(start, 1);
    indices->Unlock();
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(indices->GetD3DBuffer()->LastLockFlags(), D3DLOCK_DISCARD);
}

TEST_F(HwBuffers, PoolsLockFlagsAndLostDeviceFollowTheBufferFlags) {
    // The three buffers cover the kinds that matter: managed, unmanaged write-only, and dynamic.
    // The last also asks to be managed, which is dropped below because Direct3D 9 doesn't allow
    // dynamic buffers in the managed pool.
    IHwVtxBuffer* managedStatic = m_mgr->CreateAndRegisterVertexBuffer(24, 10, 0, true, false);
    IHwVtxBuffer* writeOnly = m_mgr->CreateAndRegisterVertexBuffer(24, 10, HWBUF_WRITEONLY, false, false);
    IHwIdxBuffer* dynamic32 = m_mgr->CreateAndRegisterIndexBuffer(4, 10, HWBUF_DYNAMIC, true, true);
    auto* ms = static_cast<CHwVtxBufferD3D*>(managedStatic);
    auto* wo = static_cast<CHwVtxBufferD3D*>(writeOnly);
    auto* dy = static_cast<CHwIdxBufferD3D*>(dynamic32);
    D3DVERTEXBUFFER_DESC vd;
    ms->GetD3DBuffer()->GetDesc(&vd);
    EXPECT_EQ(vd.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(vd.Size, 240u);
    D3DINDEXBUFFER_DESC id;
    dy->GetD3DBuffer()->GetDesc(&id);
    EXPECT_EQ(id.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(id.Format, D3DFMT_INDEX32);
    EXPECT_EQ(id.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING);
    EXPECT_EQ(dy->m_bManaged, 0);

    struct Row {
        IHwBuffer* buffer;
        int kind;
        uint32_t flags;
    };
    // Each row pairs a requested lock kind with the flag that reaches Direct3D. Read-only is
    // passed on for the readable buffer but not for the write-only one, and discard is dropped for
    // a static buffer, where it isn't valid.
    const Row rows[] = {
        {ms, HWLOCK_READ, D3DLOCK_READONLY}, {wo, HWLOCK_READ, 0},          {ms, HWLOCK_DISCARD, 0},
        {dy, HWLOCK_DISCARD, D3DLOCK_DISCARD}, {dy, HWLOCK_NOOVERWRITE, D3DLOCK_NOOVERWRITE}, {dy, HWLOCK_PLAIN, 0},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.buffer->Lock(0, 8, row.kind), nullptr);
        EXPECT_EQ(row.buffer->m_bLocked, 1);
        row.buffer->Unlock();
        EXPECT_EQ(row.buffer->m_bLocked, 0);
        // The casts are unchecked, so the index buffer must be told apart by its pointer before
        // the rest are treated as vertex buffers.
        uint32_t flags = row.buffer == dy ? dy->GetD3DBuffer()->LastLockFlags()
                                          : static_cast<CHwVtxBufferD3D*>(row.buffer)->GetD3DBuffer()->LastLockFlags();
        EXPECT_EQ(flags, row.flags) << "kind " << row.kind;
    }

    // A static buffer locks the elements asked for.
    uint32_t start = 3;
    ms->LockElements(start, 2);
    ms->Unlock();
    EXPECT_EQ(start, 3u);
    // Element 3 at 24 bytes each starts at byte 72.
    EXPECT_EQ(ms->GetD3DBuffer()->LastLockOffset(), 72u);

    // Managed buffers survive the loss, while those in the default pool must be released or the
    // device can't be reset. The wrapper objects stay valid throughout; only their Direct3D
    // buffers go and come back, with the same format.
    m_mgr->OnLostDevice();
    EXPECT_NE(ms->GetD3DBuffer(), nullptr);
    EXPECT_EQ(wo->GetD3DBuffer(), nullptr);
    EXPECT_EQ(dy->GetD3DBuffer(), nullptr);
    m_mgr->OnResetDevice();
    EXPECT_NE(wo->GetD3DBuffer(), nullptr);
    dy->GetD3DBuffer()->GetDesc(&id);
    EXPECT_EQ(id.Format, D3DFMT_INDEX32);

    // Taken after the earlier buffers were registered, so that only the two deletions below can
    // change it.
    size_t before = m_mgr->RegisteredVertexBuffers();
    IHwVtxBuffer* loose = m_mgr->CreateVertexBuffer(16, 4, 0, true, false);
    m_mgr->UnregisterVertexBuffer(loose);  // not registered: nothing changes
    EXPECT_EQ(m_mgr->RegisteredVertexBuffers(), before);
    delete loose;
    delete writeOnly;  // unregisters itself
    EXPECT_EQ(m_mgr->RegisteredVertexBuffers(), before - 1);
    // The rest go with the manager, each deleted once.
}

class CountingListener : public IRenderStateBlockListener {
public:
    // Records the block again between BeginBlock and EndBlock; a state set outside that pair would
    // go to the device and not into the block. It reaches the device through the global render
    // system, which must be initialised by then.
    void OnRestoreBlock(IRenderStateBlock* block) override {
        ++calls;
        block->BeginBlock();
        g_pRenderSys->GetDevice()->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_MAX);
        block->EndBlock();
    }
    int calls = 0;
};

TEST_F(HwBuffers, StateBlocksAreReleasedOnLossAndRecordedAgainByTheirListeners) {
    CRenderStateBatchMgrD3D* blocks = m_sys->GetStateBatchMgr();
    CountingListener listener;
    auto* own = static_cast<CRenderStateBlockD3D*>(blocks->CreateAndRegisterBlock(0, &listener));
    auto* silent = static_cast<CRenderStateBlockD3D*>(blocks->CreateAndRegisterBlock(0, nullptr));
    // Called by hand for the first recording, which makes the count 1. The reset adds the second
    // call.
    listener.OnRestoreBlock(own);
    silent->BeginBlock();
    silent->EndBlock();
    // The third one is the manager's own default block.
    EXPECT_EQ(blocks->RegisteredBlocks(), 3u);

    IRenderStateBlock* loose = blocks->CreateBlock(0, nullptr);
    blocks->UnregisterBlock(loose);  // never registered: nothing changes
    EXPECT_EQ(blocks->RegisteredBlocks(), 3u);
    delete loose;

    blocks->OnLostDevice();
    EXPECT_FALSE(own->IsRecorded());
    EXPECT_FALSE(silent->IsRecorded());
    blocks->OnResetDevice();
    EXPECT_EQ(listener.calls, 2);
    EXPECT_TRUE(own->IsRecorded());
    // Without a listener nobody records this block again, so it stays empty after the reset
    // although it is still registered.
    EXPECT_FALSE(silent->IsRecorded());
    EXPECT_TRUE(static_cast<CRenderStateBlockD3D*>(blocks->GetDefaultBlock())->IsRecorded());
    // The two blocks left registered are deleted by the manager, once each.
}

TEST(Renderable, DefaultsEqualTheEngineDefaultsAndApplyInOrder) {
    SetVideoBackend(VideoBackend::Null);
    CRenderSysD3D sys;
    sys.Initialize(nullptr, true, 800, 600);
    // A minimal renderable whose Draw does nothing but apply its states, so the device can be read
    // right afterwards.
    class Box : public IRenderable {
    public:
        void Draw() override { ApplyRenderStates(); }
    } box;
    EXPECT_EQ(box.m_eCullMode, RCM_CCW);
    EXPECT_EQ(box.m_eAlphaFunc, RCF_ALWAYS);
    box.m_eBlendSrc = RBF_SRCALPHA;
    box.m_eBlendDst = RBF_ONE;
    box.m_eAlphaFunc = RCF_GREATEREQUAL;
    box.SetAlphaRef(16);
    // The state takes the bits of a float in an integer: 0xBF000000 is -0.5.
    box.SetDepthBias(0xBF000000);
    box.m_bZWrite = 0;
    box.m_eCullMode = RCM_NONE;
    box.Draw();
    CD3DDevice* dev = sys.GetDevice();
    // Reads back from the device and not from the box, so the checks cover the translation from
    // engine values to Direct3D ones.
    auto rs = [&](D3DRENDERSTATETYPE s) {
        uint32_t v = 0;
        dev->GetRenderState(s, &v);
        return v;
    };
    EXPECT_EQ(rs(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(rs(D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
    EXPECT_EQ(rs(D3DRS_DESTBLEND), uint32_t(D3DBLEND_ONE));
    EXPECT_EQ(rs(D3DRS_DEPTHBIAS), 0xBF000000u);
    EXPECT_EQ(rs(D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(rs(D3DRS_ALPHAFUNC), uint32_t(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(rs(D3DRS_ALPHAREF), 16u);
    EXPECT_EQ(rs(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
    sys.Release();
    ClearVideoBackendOverride();
}

}  // namespace
