#include "system/RenderSysD3D.h"

#include "platform/core/Path.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "system/HwBufferMgrD3D.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

#include "NullVideo.h"
#include "CallRef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace plat;

namespace {

// A render system on the null device, in a fresh game folder.
class RenderSysNull : public ::testing::Test {
protected:
    // Release comes before the object is destroyed, and both before m_video goes. A test that did
    // not call Start has nothing to release.
    void TearDown() override {
        if (m_sys) {
            m_sys->Release();
            m_sys.reset();
        }
    }
    // A second Start within one test must follow a Release and reset of the first system, and it
    // leaves handles and pointers from the earlier one useless.
    void Start(const D3DCAPS9& caps = DefaultNullCaps()) {
        SetNullCaps(caps);
        m_sys = std::make_unique<CRenderSysD3D>();
        m_sys->Initialize(nullptr, true, 800, 600);
        m_dev = m_sys->GetDevice();
    }
    uint32_t Rs(D3DRENDERSTATETYPE s) const {
        uint32_t v = 0;
        m_dev->GetRenderState(s, &v);
        return v;
    }
    uint32_t Tss(uint32_t stage, D3DTEXTURESTAGESTATETYPE t) const {
        uint32_t v = 0;
        m_dev->GetTextureStageState(stage, t, &v);
        return v;
    }
    uint32_t Samp(uint32_t stage, D3DSAMPLERSTATETYPE t) const {
        uint32_t v = 0;
        m_dev->GetSamplerState(stage, t, &v);
        return v;
    }
    // Expects `action` to raise the program's exception with exactly `text`.
    static void ExpectThrows(CallRef<void()> action, const std::string& text) {
        try {
            action();
            ADD_FAILURE() << "no exception, expected: " << text;
        } catch (const CVogException& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    }
    uint32_t BackBufferPixel(uint32_t x, uint32_t y) {
        CD3DSurface* bb = nullptr;
        m_dev->GetBackBuffer(0, 0, 0, &bb);
        uint32_t bpp = BytesPerPixel(bb->Format());
        uint32_t argb = ReadPixelArgb(bb->Format(), bb->Bytes().data() + size_t(y) * bb->Pitch() + size_t(x) * bpp);
        bb->Release();
        return argb;
    }

    NullVideoScope m_video;
    // Refers into m_video, so it has to stay declared after it.
    const TempFolder& m_dir = m_video.Folder();
    std::unique_ptr<CRenderSysD3D> m_sys;
    // Borrowed from m_sys and valid only until that is released.
    CD3DDevice* m_dev = nullptr;
};

TEST(RenderEnumerations, TranslateEngineValuesToDeviceValues) {
    struct Row {
        uint32_t (*fn)(int32_t);
        int32_t engine;
        uint32_t device;
    };
    // The rows outside the valid range pin down behaviour that differs by function. Most give
    // 0x7FFFFFFF, but ToD3DCompare gives 0 for 8, ToD3DCull simply adds one so that 5 becomes 6,
    // and ToD3DBlendOp rejects 5 yet takes 6 as ADD. The compare values also follow another order
    // than Direct3D's, with ALWAYS second.
    const Row rows[] = {
        {ToD3DBlend, 0, D3DBLEND_ZERO},          {ToD3DBlend, 1, D3DBLEND_ONE},
        {ToD3DBlend, 4, D3DBLEND_SRCALPHA},      {ToD3DBlend, 5, D3DBLEND_INVSRCALPHA},
        {ToD3DBlend, 9, D3DBLEND_INVDESTCOLOR},  {ToD3DBlend, 10, 0x7FFFFFFF},
        {ToD3DBlend, -1, 0x7FFFFFFF},            {ToD3DCompare, 0, D3DCMP_NEVER},
        {ToD3DCompare, 1, D3DCMP_ALWAYS},        {ToD3DCompare, 2, D3DCMP_LESS},
        {ToD3DCompare, 3, D3DCMP_LESSEQUAL},     {ToD3DCompare, 4, D3DCMP_EQUAL},
        {ToD3DCompare, 5, D3DCMP_NOTEQUAL},      {ToD3DCompare, 6, D3DCMP_GREATEREQUAL},
        {ToD3DCompare, 7, D3DCMP_GREATER},       {ToD3DCompare, 8, 0},
        {ToD3DCull, 0, D3DCULL_NONE},            {ToD3DCull, 1, D3DCULL_CW},
        {ToD3DCull, 2, D3DCULL_CCW},             {ToD3DCull, 5, 6},
        {ToD3DTexAddress, 0, D3DTADDRESS_WRAP},  {ToD3DTexAddress, 1, D3DTADDRESS_MIRROR},
        {ToD3DTexAddress, 2, D3DTADDRESS_CLAMP}, {ToD3DTexAddress, 3, 0x7FFFFFFF},
        {ToD3DSamplerFilterState, 0, D3DSAMP_MINFILTER}, {ToD3DSamplerFilterState, 1, D3DSAMP_MAGFILTER},
        {ToD3DSamplerFilterState, 2, D3DSAMP_MIPFILTER}, {ToD3DSamplerFilterState, 3, 0x7FFFFFFF},
        {ToD3DFilter, 0, D3DTEXF_NONE},          {ToD3DFilter, 1, D3DTEXF_POINT},
        {ToD3DFilter, 2, D3DTEXF_LINEAR},        {ToD3DFilter, 3, D3DTEXF_ANISOTROPIC},
        {ToD3DFilter, 4, 0x7FFFFFFF},            {ToD3DBlendOp, 0, D3DBLENDOP_ADD},
        {ToD3DBlendOp, 1, D3DBLENDOP_SUBTRACT},  {ToD3DBlendOp, 2, D3DBLENDOP_REVSUBTRACT},
        {ToD3DBlendOp, 3, D3DBLENDOP_MIN},       {ToD3DBlendOp, 4, D3DBLENDOP_MAX},
        {ToD3DBlendOp, 5, 0x7FFFFFFF},           {ToD3DBlendOp, 6, D3DBLENDOP_ADD},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.fn(row.engine), row.device) << "engine value " << row.engine;
}

TEST_F(RenderSysNull, InitializeRecordsDefaultStatesAndPresentParameters) {
    Start();
    const D3DPRESENT_PARAMETERS& pp = m_sys->GetPresentParameters();
    EXPECT_EQ(pp.BackBufferWidth, 800u);
    EXPECT_EQ(pp.BackBufferHeight, 600u);
    // The 16-bit format matters to later tests: colours read back from the back buffer have lost
    // their low bits.
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_TRUE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);

    const std::pair<D3DRENDERSTATETYPE, uint32_t> states[] = {
        {D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_ZENABLE, 1},          {D3DRS_ZWRITEENABLE, 1},          {D3DRS_DEPTHBIAS, 0},
        {D3DRS_LIGHTING, 1},         {D3DRS_SPECULARENABLE, 0},        {D3DRS_NORMALIZENORMALS, 0},
        {D3DRS_ALPHATESTENABLE, 0},  {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, {D3DRS_ALPHAREF, 0},
        {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_AMBIENT, 0xFFAAAAAF},    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL},
    };
    for (auto [state, value] : states)
        EXPECT_EQ(Rs(state), value) << "render state " << state;
    EXPECT_EQ(Tss(0, D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(Tss(0, D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(Tss(0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(Tss(0, D3DTSS_ALPHAOP), D3DTOP_MODULATE);
    EXPECT_EQ(Tss(0, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    EXPECT_EQ(Tss(0, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(Tss(1, D3DTSS_COLOROP), D3DTOP_DISABLE);
    EXPECT_EQ(Tss(1, D3DTSS_ALPHAOP), D3DTOP_DISABLE);
    EXPECT_EQ(Samp(0, D3DSAMP_ADDRESSU), D3DTADDRESS_WRAP);
    EXPECT_EQ(Samp(0, D3DSAMP_MINFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(Samp(0, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(Samp(0, D3DSAMP_MIPFILTER), D3DTEXF_POINT);

    const RenderCaps* caps = m_sys->GetCaps();
    EXPECT_EQ(caps->m_nMaxTextureWidth, 4096u);
    // The light test below relies on this limit, with index 7 the last one accepted.
    EXPECT_EQ(caps->m_nMaxActiveLights, 8u);
    EXPECT_EQ(caps->m_nMaxBlendMatrices, 0u);
    EXPECT_EQ(caps->m_bNonPow2Conditional, 1);
    EXPECT_EQ(caps->m_bHwTransformAndLight, 1);
    EXPECT_EQ(caps->m_bPureDevice, 0);
    EXPECT_TRUE(static_cast<CRenderStateBlockD3D*>(m_sys->GetStateBatchMgr()->GetDefaultBlock())->IsRecorded());
}

TEST_F(RenderSysNull, SettersTranslateAsTheEngineTablesSay) {
    Start();
    // Values that neither the defaults nor the calls below produce, so an unwanted write would be
    // visible.
    m_dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    m_dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // ONE with ZERO is a plain overwrite, source * 1 + target * 0, so blending is switched off and
    // the two factors are not written.
    m_sys->SetBlendMode(RBF_ONE, RBF_ZERO);
    EXPECT_EQ(Rs(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(Rs(D3DRS_SRCBLEND), uint32_t(D3DBLEND_DESTCOLOR));  // untouched
    EXPECT_EQ(Rs(D3DRS_DESTBLEND), uint32_t(D3DBLEND_DESTALPHA));
    m_sys->SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
    EXPECT_EQ(Rs(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(Rs(D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
    EXPECT_EQ(Rs(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));

    m_sys->SetAlphaTest(RCF_GREATER, 128);
    EXPECT_EQ(Rs(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(Rs(D3DRS_ALPHAREF), 128u);
    EXPECT_EQ(Rs(D3DRS_ALPHAFUNC), uint32_t(D3DCMP_GREATER));
    // ALWAYS lets every pixel pass, so the test is switched off and the new reference value 7 is
    // dropped.
    m_sys->SetAlphaTest(RCF_ALWAYS, 7);
    EXPECT_EQ(Rs(D3DRS_ALPHATESTENABLE), 0u);
    EXPECT_EQ(Rs(D3DRS_ALPHAREF), 128u);

    // Each channel keeps its low 8 bits: 0x1FF becomes FF, 0x102 becomes 02, and 3 becomes 03,
    // under a full alpha.
    m_sys->SetAmbient(0x1FF, 0x102, 3);
    EXPECT_EQ(Rs(D3DRS_AMBIENT), 0xFFFF0203u);
    // The two arguments act separately, and a nonzero value such as 7 is stored as 1.
    m_sys->SetZBuffer(0, 7);
    EXPECT_EQ(Rs(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(Rs(D3DRS_ZWRITEENABLE), 1u);
    // Direct3D takes the depth bias as the bits of a float in an integer. This is 1.0f, and it has
    // to pass through without conversion.
    m_sys->SetDepthBias(0x3F800000);
    EXPECT_EQ(Rs(D3DRS_DEPTHBIAS), 0x3F800000u);
    m_sys->SetCullMode(RCM_NONE);
    EXPECT_EQ(Rs(D3DRS_CULLMODE), uint32_t(D3DCULL_NONE));
    // One call sets all three axes of the stage.
    m_sys->SetTextureWrap(1, RTW_CLAMP);
    EXPECT_EQ(Samp(1, D3DSAMP_ADDRESSU), D3DTADDRESS_CLAMP);
    EXPECT_EQ(Samp(1, D3DSAMP_ADDRESSV), D3DTADDRESS_CLAMP);
    EXPECT_EQ(Samp(1, D3DSAMP_ADDRESSW), D3DTADDRESS_CLAMP);
    m_sys->SetSamplerFilter(0, RFT_MAGFILTER, RFT_POINT);
    EXPECT_EQ(Samp(0, D3DSAMP_MAGFILTER), D3DTEXF_POINT);
    m_sys->SetBlendOp(RBO_REVSUBTRACT);
    EXPECT_EQ(Rs(D3DRS_BLENDOP), uint32_t(D3DBLENDOP_REVSUBTRACT));

    D3DXMATRIX before, m, after;
    m_dev->GetTransform(D3DTS_PROJECTION, &before);
    // A null matrix must leave the current projection as it is.
    m_sys->SetProjectionTransform(nullptr);
    m_dev->GetTransform(D3DTS_PROJECTION, &after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
    m_sys->Begin2D();
    EXPECT_EQ(Rs(D3DRS_LIGHTING), 0u);
    m_dev->GetTransform(D3DTS_PROJECTION, &m);
    // The matrix maps pixels to clip space with y pointing down. The screen centre (400, 300)
    // gives 400 * 2/800 - 1 = 0 and 300 * -2/600 + 1 = 0, and the corner (0, 0) gives (-1, 1).
    EXPECT_FLOAT_EQ(m._11, 2.0f / 800);
    EXPECT_FLOAT_EQ(m._22, -2.0f / 600);
    EXPECT_FLOAT_EQ(m._41, -1.0f);
    EXPECT_FLOAT_EQ(m._42, 1.0f);
    EXPECT_FLOAT_EQ(m._43, 0.5f);
    // Begin2D turned lighting off, and leaving 2D drawing must turn it on again for the scene.
    m_sys->End2D();
    EXPECT_EQ(Rs(D3DRS_LIGHTING), 1u);
}

TEST_F(RenderSysNull, LightsFollowTheNodeKindAndTheDeviceLimit) {
    Start();
    RenderLight spot;
    spot.m_nKind = 2;
    spot.m_vPosition[0] = 5;
    spot.m_vDirection[2] = 1;
    spot.m_cDiffuse[0] = 0.5f;
    spot.m_fTheta = 0.25f;
    spot.m_fPhi = 0.5f;
    spot.m_fAttenuation[1] = 2;
    m_sys->SetLight(3, &spot);
    D3DLIGHT9 l;
    ASSERT_EQ(m_dev->GetLight(3, &l), D3D_OK);
    EXPECT_EQ(l.Type, uint32_t(D3DLIGHT_SPOT));
    EXPECT_EQ(l.Position.x, 5.0f);
    EXPECT_EQ(l.Direction.z, 1.0f);
    // The test sets no range on the light, so this checks the value that is used without one.
    EXPECT_EQ(l.Range, 500.0f);
    EXPECT_EQ(l.Attenuation1, 2.0f);
    EXPECT_EQ(l.Theta, 0.25f);
    EXPECT_EQ(l.Ambient.r, 0.0f);
    bool on = false;
    m_dev->GetLightEnable(3, &on);
    EXPECT_TRUE(on);

    // Copied from the spot so that it still carries a direction. The 0 read back below therefore
    // shows that the direction was dropped, not that it was missing.
    RenderLight point = spot;
    point.m_nKind = 7;
    m_sys->SetLight(4, &point);
    m_dev->GetLight(4, &l);
    EXPECT_EQ(l.Type, uint32_t(D3DLIGHT_POINT));
    EXPECT_EQ(l.Direction.z, 0.0f);  // a point light takes no direction

    // Index 8 is at the device's limit of 8: nothing happens, also for a null light.
    m_sys->SetLight(8, &spot);
    EXPECT_NE(m_dev->GetLight(8, &l), D3D_OK);
    m_sys->SetLight(8, nullptr);
    EXPECT_EQ(m_dev->GetLightEnable(8, &on), D3DERR_INVALIDCALL);  // never touched
    // Below the limit a null light switches the index off.
    m_sys->SetLight(3, nullptr);
    m_dev->GetLightEnable(3, &on);
    EXPECT_FALSE(on);
}

TEST_F(RenderSysNull, ADeviceWithoutALightLimitTakesEveryIndex) {
    D3DCAPS9 caps = DefaultNullCaps();
    // Zero is read as no limit and not as no lights. Under the default limit of 8, index 20 would
    // be ignored.
    caps.MaxActiveLights = 0;
    Start(caps);
    RenderLight light;
    m_sys->SetLight(20, &light);
    bool on = false;
    ASSERT_EQ(m_dev->GetLightEnable(20, &on), D3D_OK);
    EXPECT_TRUE(on);
}

TEST_F(RenderSysNull, StaleOrEmptyPictureHandlesBindNoTexture) {
    Start();
    uint32_t handle = m_sys->GetTextureMgr()->CreateTexture("tex", 16, 16, 0, D3DFMT_A8R8G8B8);
    ASSERT_NE(handle, 0u);
    m_sys->SetTexture(0, handle);
    CD3DTexture* bound = nullptr;
    // GetTexture adds a reference to what it returns, which the test has to give back.
    m_dev->GetTexture(0, &bound);
    EXPECT_EQ(bound, m_sys->GetTextureMgr()->GetD3DTexture(handle));
    if (bound)
        bound->Release();
    m_sys->GetTextureMgr()->Release(handle);
    // The handle now names a released picture. Setting it must clear the stage, not leave the
    // earlier texture bound.
    m_sys->SetTexture(0, handle);
    m_dev->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
}

TEST_F(RenderSysNull, LostDeviceSkipsFramesThenRestoresDefaultsAndBuffers) {
    Start();
    CHwBufferMgrD3D* buffers = m_sys->GetHwBufferMgr();
    auto* shared = static_cast<CHwDynVtxBufferD3D*>(buffers->GetSharedVertexBuffer(VF_XYZ_DIFFUSE_TEX1));
    uint32_t start = 0;
    // Moves the ring cursor to 8, so that a cursor kept over the reset can be told from one set
    // back to 0.
    shared->LockElements(start, 8);
    shared->Unlock();
    // One render state and one stage state are moved off their defaults, to show that the restore
    // writes both kinds again.
    m_dev->SetRenderState(D3DRS_AMBIENT, 0);
    m_dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);

    m_dev->SimulateDeviceLost();
    EXPECT_EQ(m_sys->SwapBuffers(), D3DERR_DEVICELOST);
    EXPECT_TRUE(m_sys->IsDeviceLost());
    EXPECT_FALSE(m_sys->BeginScene());  // still lost
    EXPECT_NE(shared->GetD3DBuffer(), nullptr);

    m_dev->AllowReset();
    EXPECT_FALSE(m_sys->BeginScene());  // restored, but this frame is skipped
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3D_OK);
    // The flag stays up through the frame that did the restoring, and the next BeginScene takes it
    // down.
    EXPECT_TRUE(m_sys->IsDeviceLost());
    EXPECT_NE(shared->GetD3DBuffer(), nullptr);
    EXPECT_EQ(shared->m_nCursor, 8u);  // ring cursors survive
    EXPECT_EQ(Rs(D3DRS_AMBIENT), 0xFFAAAAAFu);
    EXPECT_EQ(Tss(0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);

    EXPECT_TRUE(m_sys->BeginScene());
    EXPECT_FALSE(m_sys->IsDeviceLost());
    m_sys->EndScene();

    // The re-recorded default block restores the defaults it holds.
    IRenderStateBlock* block = m_sys->GetStateBatchMgr()->GetDefaultBlock();
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    block->Apply();
    EXPECT_EQ(Rs(D3DRS_CULLMODE), uint32_t(D3DCULL_CCW));
    EXPECT_EQ(Tss(1, D3DTSS_COLOROP), D3DTOP_DISABLE);
    // Capture then Apply puts back what was current at capture time.
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // Capture overwrites the values stored in the default block itself. From here on Apply gives
    // CW for the cull mode and no longer the start-up CCW.
    block->Capture();
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    block->Apply();
    EXPECT_EQ(Rs(D3DRS_CULLMODE), uint32_t(D3DCULL_CW));
}

TEST_F(RenderSysNull, AFailedResetSetsTheFlagOnceAndIsFatalTheSecondTime) {
    Start();
    // A game state's own default-pool object, not released: the reset must fail.
    CD3DTexture* own = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &own), D3D_OK);
    m_dev->SimulateDeviceLost();
    m_dev->AllowReset();
    // The first failed reset only raises the flag, which gives owners of device objects a chance
    // to release them. Another failure while the flag is up throws.
    m_sys->RestoreLostDevice();
    EXPECT_TRUE(m_sys->IsResetFailed());
    ExpectThrows([&] { m_sys->RestoreLostDevice(); }, "Reset()\nD3DERR_INVALIDCALL");

    // The owner's way out: release, restore again, clear the flag.
    own->Release();
    m_sys->RestoreLostDevice();
    // The owner lowers the flag itself once the restore has worked.
    m_sys->SetResetFailed(false);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3D_OK);
    EXPECT_TRUE(m_sys->BeginScene());
    m_sys->EndScene();
}

TEST_F(RenderSysNull, StandInBackbufferIsPowerOfTwoWithoutConditionalSupportAndCountsHolders) {
    D3DCAPS9 caps = DefaultNullCaps();
    caps.TextureCaps = D3DPTEXTURECAPS_POW2;
    caps.DevCaps2 = 0;  // the back buffer cannot be stretch-copied into textures
    Start(caps);
    m_sys->AcquireStandInBackbuffer();
    CD3DTexture* texture = m_sys->GetStandInBackbuffer();
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    // For an 800 by 600 screen both sides are rounded down to a power of two, 800 to 512 and 600
    // to 512.
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 512u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    // The count covers holders beyond the first: 0 after one Acquire, 1 after two. The texture
    // therefore survives the first release and goes with the second.
    EXPECT_EQ(m_sys->GetStandInHolders(), 0u);
    m_sys->AcquireStandInBackbuffer();
    EXPECT_EQ(m_sys->GetStandInHolders(), 1u);
    m_sys->ReleaseStandInBackbuffer();
    EXPECT_NE(m_sys->GetStandInBackbuffer(), nullptr);
    m_sys->ReleaseStandInBackbuffer();
    EXPECT_EQ(m_sys->GetStandInBackbuffer(), nullptr);

    // It is recreated after a device reset when it existed before.
    m_sys->AcquireStandInBackbuffer();
    m_dev->SimulateDeviceLost();
    m_dev->AllowReset();
    m_sys->RestoreLostDevice();
    // A render target lies in the default pool and would make the reset fail if it were still
    // held. No failure here means it was released first and then created again.
    EXPECT_FALSE(m_sys->IsResetFailed());
    EXPECT_NE(m_sys->GetStandInBackbuffer(), nullptr);
}

TEST_F(RenderSysNull, WorkingStretchCopyNeedsNoStandInBackbuffer) {
    Start();
    m_sys->AcquireStandInBackbuffer();
    EXPECT_TRUE(CRenderSysD3D::StretchCopyWorks());
    EXPECT_EQ(m_sys->GetStandInBackbuffer(), nullptr);
    m_sys->BeginStandInRendering();  // nothing without the texture
    CD3DSurface* target = nullptr;
    m_dev->GetRenderTarget(0, &target);
    CD3DSurface* bb = nullptr;
    m_dev->GetBackBuffer(0, 0, 0, &bb);
    EXPECT_EQ(target, bb);
    // Both getters added a reference, so two releases are due even though the pointers are equal.
    target->Release();
    bb->Release();
}

TEST_F(RenderSysNull, CopyFrameBufferIntoPictureByStretchOrByStandIn) {
    Start();
    CTextureMgr* textures = m_sys->GetTextureMgr();
    uint32_t picture = textures->CreateTexture("copy", 800, 600, 1, D3DFMT_A8R8G8B8);
    ASSERT_NE(picture, 0u);
    // The 16-bit format keeps 5, 6 and 5 bits of each channel. Red 0x20 becomes 4 and expands to
    // 0x21, green 0x40 becomes 16 and expands to 0x41, and blue 0x60 becomes 12 and expands to
    // 0x63.
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    m_sys->CopyFrmBufToTexture(picture);
    CD3DSurface* level = textures->GetD3DTexture(picture)->Level(0);
    // Through the 16-bit back buffer: each channel keeps its high bits, replicated into the low ones.
    EXPECT_EQ(ReadPixelArgb(level->Format(), level->Bytes().data() + 4 * (10 * 800 + 10)), 0xFF214163u);
    m_sys->CopyFrmBufToTexture(0);  // nothing for no picture

    // Through the stand-in: the picture becomes the target, is cleared and drawn into; then the
    // back buffer and the depth buffer come back.
    D3DCAPS9 caps = DefaultNullCaps();
    caps.DevCaps2 = 0;
    // The new capabilities take effect only in a new system, so the old one is released first. The
    // texture manager and the picture belonged to it and are fetched again below.
    m_sys->Release();
    m_sys.reset();
    Start(caps);
    textures = m_sys->GetTextureMgr();
    picture = textures->CreateTexture("copy", 64, 64, 1, D3DFMT_A8R8G8B8);
    m_sys->AcquireStandInBackbuffer();
    ASSERT_NE(m_sys->GetStandInBackbuffer(), nullptr);
    level = textures->GetD3DTexture(picture)->Level(0);
    {
        CD3DSurface* bb = nullptr;
        m_dev->GetBackBuffer(0, 0, 0, &bb);
        // The picture is filled with white so that the clear done by the copy can be seen. The
        // back buffer is then set again, as the copy starts from the normal target.
        m_dev->SetRenderTarget(0, level);
        m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        m_dev->SetRenderTarget(0, bb);
        bb->Release();
    }
    ASSERT_EQ(ReadPixelArgb(level->Format(), level->Bytes().data()), 0xFFFFFFFFu);
    uint64_t draws = m_dev->GetStats().drawCalls;
    m_sys->CopyFrmBufToTexture(picture);
    EXPECT_EQ(ReadPixelArgb(level->Format(), level->Bytes().data()), 0x00000000u);
    EXPECT_EQ(m_dev->GetStats().drawCalls, draws + 1);
    CD3DSurface *target = nullptr, *depth = nullptr, *bb = nullptr;
    m_dev->GetRenderTarget(0, &target);
    m_dev->GetDepthStencilSurface(&depth);
    m_dev->GetBackBuffer(0, 0, 0, &bb);
    EXPECT_EQ(target, bb);
    EXPECT_NE(depth, nullptr);
    for (CD3DSurface* s : {target, depth, bb})
        if (s)
            s->Release();
}

TEST_F(RenderSysNull, RecordedFrameIsReadBottomUp) {
    Start();
    ASSERT_TRUE(m_sys->BeginScene());
    m_sys->SetRecordRenderTarget();
    // Top row red, everything else blue.
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // The right and bottom edges are exclusive, so this covers row 0 alone.
    D3DRECT top{0, 0, 800, 1};
    m_dev->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    m_sys->EndRecordFrame();
    m_sys->EndScene();
    // ReadRecordPixels hands over an array that the caller must delete, hence the array form of
    // unique_ptr.
    std::unique_ptr<uint8_t[]> pixels(m_sys->ReadRecordPixels());
    ASSERT_NE(pixels, nullptr);
    auto at = [&](uint32_t row, uint32_t x) {
        // A row is 800 * 4 = 3200 bytes. The bytes lie as blue, green, red, alpha, and are put
        // together into one ARGB value.
        const uint8_t* p = pixels.get() + size_t(row) * 3200 + x * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    // The last row in memory, 599, is the top row of the screen, and row 0 is the bottom one.
    EXPECT_EQ(at(599, 0), 0xFFFF0000u);
    EXPECT_EQ(at(598, 799), 0xFF0000FFu);
    EXPECT_EQ(at(0, 400), 0xFF0000FFu);
    // The "Dynamic" picture is shared: creating the targets again only adds a reference.
    m_sys->ReleaseRecordTargets();
    // With the targets released there is no picture to read, and null is returned.
    EXPECT_EQ(m_sys->ReadRecordPixels(), nullptr);
}

TEST_F(RenderSysNull, ScreenshotWritesBmpAndRejectsUnknownTypes) {
    Start();
    ASSERT_TRUE(m_sys->BeginScene());
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3060F0, 1.0f, 0);
    m_sys->EndScene();
    // The screenshot is taken from the front buffer, so the cleared frame has to be presented
    // first.
    m_sys->SwapBuffers();
    m_dir.MakeFolder("screensave");
    // The upper-case extension checks that the image type is recognised in any case.
    m_sys->WriteScreenToFile("screensave\\shot.BMP");
    std::string bmp = m_dir.ReadFile("screensave/shot.BMP");
    // The headers take 14 + 40 = 54 bytes. A row of 800 * 3 = 2400 bytes divides by 4, so no
    // padding is added.
    ASSERT_EQ(bmp.size(), 54u + 800u * 600u * 3u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // R5G6B5 back buffer: 0x30 0x60 0xF0 come back with their low bits replicated.
    EXPECT_EQ(uint8_t(bmp[54]), 0xF7);  // blue
    EXPECT_EQ(uint8_t(bmp[55]), 0x61);  // green
    EXPECT_EQ(uint8_t(bmp[56]), 0x31);  // red

    // A name without an extension and a name with an unsupported one raise different texts.
    ExpectThrows([&] { m_sys->WriteScreenToFile("shot"); }, "Unable to determine image type for shot");
    ExpectThrows([&] { m_sys->WriteScreenToFile("shot.gif"); }, "Unable to save image of this type");
}

}  // namespace
