// Every failure text of the render system, the state blocks and the hardware buffers, raised by
// making one device call fail.
#include "system/RenderSysD3D.h"

#include "platform/core/Path.h"
#include "platform/d3d9/D3D9.h"
#include "system/HwBufferMgrD3D.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

#include "FakeMachine.h"
#include "NullVideo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace plat;

namespace {

class RenderFailures : public ::testing::Test {
protected:
    NullVideoScope m_video;
    FakeMachine m_machine;
};

// One row of the table: the action runs with the named device call set to fail, and the exception
// text must equal `text` in full, including the line that names the error code.
struct FailureCase {
    const char* operation;  // the device call made to fail
    HRESULT code;
    std::function<void(CRenderSysD3D&)> action;
    const char* text;
    // False for rows whose action calls Initialize itself, so that the failure strikes during
    // start-up.
    bool started = true;  // the action runs on an initialised render system
};

TEST_F(RenderFailures, EveryFatalDeviceFailureRaisesItsText) {
    auto init = [](CRenderSysD3D& s) { s.Initialize(nullptr, true, 800, 600); };
    auto lockVb = [](CRenderSysD3D& s) {
        uint32_t start = 0;
        s.GetHwBufferMgr()->GetSharedVertexBuffer(0)->LockElements(start, 4);
    };
    // The lock has to succeed first. Only the unlock is set to fail in the rows that use this, and
    // the same holds for the index buffer below.
    auto unlockVb = [](CRenderSysD3D& s) {
        uint32_t start = 0;
        IHwVtxBuffer* b = s.GetHwBufferMgr()->GetSharedVertexBuffer(0);
        b->LockElements(start, 4);
        b->Unlock();
    };
    auto lockIb = [](CRenderSysD3D& s) {
        uint32_t start = 0;
        s.GetHwBufferMgr()->GetSharedIndexBuffer()->LockElements(start, 6);
    };
    auto unlockIb = [](CRenderSysD3D& s) {
        uint32_t start = 0;
        IHwIdxBuffer* b = s.GetHwBufferMgr()->GetSharedIndexBuffer();
        b->LockElements(start, 6);
        b->Unlock();
    };
    // SwapBuffers has to notice the loss first. Only then does BeginScene ask TestCooperativeLevel
    // for the state of the device, which is where the injected error appears.
    auto lostThenBegin = [](CRenderSysD3D& s) {
        s.GetDevice()->SimulateDeviceLost();
        s.SwapBuffers();
        s.BeginScene();
    };
    // Four rows share this action, each failing a different step of the screenshot. The name needs
    // a supported extension, as another one raises an error about the image type instead.
    auto shot = [](CRenderSysD3D& s) { s.WriteScreenToFile("a.bmp"); };
    // The Chinese texts are shown to the player: the first says that DirectX has the wrong version
    // or damaged files and should be reinstalled, the one for GetDeviceCaps asks for a newer
    // graphics driver.
    const FailureCase cases[] = {
        {"Direct3DCreate9", E_FAIL, init, "DirectX版本不对或者相应文件损坏，请重新安装DirectX9.0c。", false},
        {"GetAdapterIdentifier", E_FAIL, init, "GetAdapterIdentifier()\nE_FAIL", false},
        {"GetDeviceCaps", D3DERR_NOTAVAILABLE, init, "GetDeviceCaps()\nD3DERR_NOTAVAILABLE\n请升级您的显卡驱动。", false},
        {"GetAdapterDisplayMode", E_FAIL, init, "GetAdapterDisplayMode()\nE_FAIL", false},
        {"CheckDeviceType", D3DERR_INVALIDCALL, init, "CheckDeviceType()\nD3DERR_INVALIDCALL", false},
        {"CreateDevice", D3DERR_OUTOFVIDEOMEMORY, init, "Error CreateDevice()\nD3DERR_OUTOFVIDEOMEMORY", false},
        {"CreateVertexBuffer", E_OUTOFMEMORY, init, "Can't create vertex buffer\nE_OUTOFMEMORY", false},
        {"CreateIndexBuffer", E_OUTOFMEMORY, init, "Can't create index buffer\nE_OUTOFMEMORY", false},
        {"BeginStateBlock", D3DERR_INVALIDCALL, init, "Can't begin state block\nD3DERR_INVALIDCALL", false},
        {"EndStateBlock", D3DERR_INVALIDCALL, init, "Can't end state block\nD3DERR_INVALIDCALL", false},
        {"ApplyStateBlock", D3DERR_INVALIDCALL, init, "Can't apply state block\nD3DERR_INVALIDCALL", false},
        {"CaptureStateBlock", D3DERR_INVALIDCALL,
         [](CRenderSysD3D& s) {
             // The row is marked as not started, so the default block does not exist until this
             // call has made it.
             s.Initialize(nullptr, true, 800, 600);
             s.GetStateBatchMgr()->GetDefaultBlock()->Capture();
         },
         "Can't Capture state block\nD3DERR_INVALIDCALL", false},
        {"LockVertexBuffer", D3DERR_INVALIDCALL, lockVb, "Can't lock vertex buffer\nD3DERR_INVALIDCALL"},
        {"UnlockVertexBuffer", D3DERR_INVALIDCALL, unlockVb, "Can't unlock vertex buffer\nD3DERR_INVALIDCALL"},
        {"LockIndexBuffer", D3DERR_INVALIDCALL, lockIb, "Can't lock index buffer\nD3DERR_INVALIDCALL"},
        {"UnlockIndexBuffer", D3DERR_INVALIDCALL, unlockIb, "Can't unlock index buffer\nD3DERR_INVALIDCALL"},
        {"Present", D3DERR_DRIVERINTERNALERROR, [](CRenderSysD3D& s) { s.SwapBuffers(); },
         "Error Present()\nD3DERR_DRIVERINTERNALERROR"},
        {"BeginScene", D3DERR_INVALIDCALL, [](CRenderSysD3D& s) { s.BeginScene(); }, "Error BeginScene()\nD3DERR_INVALIDCALL"},
        {"EndScene", D3DERR_INVALIDCALL, [](CRenderSysD3D& s) { s.EndScene(); }, "Error EndScene()\nD3DERR_INVALIDCALL"},
        {"TestCooperativeLevel", D3DERR_DRIVERINTERNALERROR, lostThenBegin,
         "Error TestCooperativeLevel()\nD3DERR_DRIVERINTERNALERROR"},
        {"GetDisplayMode", E_FAIL, shot, "Can't get display mode!\nE_FAIL"},
        {"CreateOffscreenPlainSurface", E_OUTOFMEMORY, shot, "Cannot create offscreen buffer 1\nE_OUTOFMEMORY!"},
        {"GetFrontBufferData", D3DERR_DEVICELOST, shot, "Can't get front buffer\nD3DERR_DEVICELOST!"},
        {"D3DXSaveSurfaceToFile", E_FAIL, shot, "Can't write screen to file!\nE_FAIL"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.operation);
        // A new render system for each row keeps a half-finished start or a buffer left locked
        // from reaching the next case.
        CRenderSysD3D sys;
        if (c.started)
            sys.Initialize(nullptr, true, 800, 600);
        // Injected after the optional Initialize above, so that start-up cannot run into a failure
        // meant for the action.
        InjectD3DFailure(c.operation, c.code);
        try {
            c.action(sys);
            ADD_FAILURE() << "no exception";
        } catch (const CVogException& e) {
            // Compared as a whole string, so a changed line break or a missing '!' fails the row.
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        // Cleared before Release, so that a failure the action did not use up cannot hit the
        // clean-up or the following row.
        ClearD3DFailures();
        sys.Release();
    }
}

TEST_F(RenderFailures, RecoverableFailuresAreLoggedAndTheProgramGoesOn) {
    {
        // Lives only inside this block, so the log object is gone before its file is read back
        // below.
        CRuntimeLog log;
        D3DCAPS9 caps = DefaultNullCaps();
        caps.DevCaps2 = 0;
        caps.MaxTextureWidth = caps.MaxTextureHeight = 512;
        SetNullCaps(caps);
        CRenderSysD3D sys;
        sys.Initialize(nullptr, true, 800, 600);
        sys.AcquireStandInBackbuffer();  // larger than the device's textures
        EXPECT_EQ(sys.GetStandInBackbuffer(), nullptr);
        sys.Release();

        caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
        SetNullCaps(caps);
        CRenderSysD3D second;
        second.Initialize(nullptr, true, 800, 600);
        // Injected once, so it is spent on the recording texture and the texture made after it
        // succeeds.
        InjectD3DFailure("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
        second.SetRecordRenderTarget();  // the recording texture cannot be made
        // The companion picture still exists, so the program goes on recording from it.
        std::unique_ptr<uint8_t[]> pixels(second.ReadRecordPixels());
        EXPECT_NE(pixels, nullptr);
        second.ReleaseRecordTargets();

        uint32_t picture = second.GetTextureMgr()->CreateTexture("p", 64, 64, 1, D3DFMT_A8R8G8B8);
        second.AcquireStandInBackbuffer();
        ASSERT_NE(second.GetStandInBackbuffer(), nullptr);
        // The copy's own switch and both restores fail.
        InjectD3DFailure("SetRenderTarget", D3DERR_INVALIDCALL);
        InjectD3DFailure("SetRenderTarget", D3DERR_INVALIDCALL);
        InjectD3DFailure("SetDepthStencilSurface", D3DERR_INVALIDCALL);
        InjectD3DFailure("SetDepthStencilSurface", D3DERR_INVALIDCALL);
        // The call must return normally although the switches of target and depth buffer fail. The
        // failures are looked for in the log only.
        second.CopyFrmBufToTexture(picture);
        second.Release();
    }
    // The four messages say, in order, that the driver cannot create a texture larger than the
    // display resolution, that the texture for saving the screen cannot be created, that the
    // render target cannot be set back to the screen buffer, and that the Z buffer cannot be
    // restored.
    std::string text = m_video.Folder().ReadFile("DefaultLog.xml");
    for (const char* message : {"驱动不支持创建大小超过显示分辨率的贴图", "不能创建用于保存屏幕的贴图",
                                "不能将渲染目标恢复为屏幕缓冲", "不能恢复Z缓冲"})
        EXPECT_NE(text.find(message), std::string::npos) << "missing from the log";
}

}  // namespace
