/*
 * Keeps Direct3D state blocks usable across a lost device. The manager lists the blocks it
 * registers; on a loss it frees their device objects but keeps the wrappers, and after the reset
 * it asks the listeners to record the states again. Recording runs from BeginBlock through the
 * device's state setters to EndBlock, and Capture and Apply need a block recorded that way. A
 * dying block takes itself off the list through g_pRenderStateBatchMgr.
 * IRenderable::ApplyRenderStates works apart from the blocks and sends a drawable's own states
 * straight to the render system.
 */
#include "system/RenderStateBatchMgrD3D.h"

#include <algorithm>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"

CRenderStateBatchMgrD3D* g_pRenderStateBatchMgr = nullptr;

// The derived part is already destroyed here, so the manager may use the pointer only as an
// address to look up. A block that was never registered is simply not found.
IRenderStateBlock::~IRenderStateBlock() {
    if (g_pRenderStateBatchMgr)
        g_pRenderStateBatchMgr->UnregisterBlock(this);
}

CRenderStateBlockD3D::CRenderStateBlockD3D(IRenderStateBlockListener* listener, plat::CD3DDevice* device)
    : m_pListener(listener), m_pDevice(device) {}

CRenderStateBlockD3D::~CRenderStateBlockD3D() { ReleaseD3DBlock(); }

void CRenderStateBlockD3D::ReleaseD3DBlock() {
    if (m_pStateBlock)
        m_pStateBlock->Release();
    m_pStateBlock = nullptr;
}

void CRenderStateBlockD3D::BeginBlock() {
    plat::HRESULT hr = m_pDevice ? m_pDevice->BeginStateBlock() : plat::D3DERR_INVALIDCALL;
    if (plat::FAILED(hr))
        THROW_ERROR("CRenderStateBlockD3D::BeginBlock", "Can't begin state block\n%s", plat::DXGetErrorString(hr));
}

void CRenderStateBlockD3D::EndBlock() {
    // Recording again replaces the previous block.
    ReleaseD3DBlock();
    // EndStateBlock hands over a reference that this object owns until ReleaseD3DBlock gives it
    // back.
    plat::HRESULT hr = m_pDevice ? m_pDevice->EndStateBlock(&m_pStateBlock) : plat::D3DERR_INVALIDCALL;
    if (plat::FAILED(hr)) {
        m_pStateBlock = nullptr;
        THROW_ERROR("CRenderStateBlockD3D::EndBlock", "Can't end state block\n%s", plat::DXGetErrorString(hr));
    }
}

void CRenderStateBlockD3D::Capture() {
    plat::HRESULT hr = m_pStateBlock ? m_pStateBlock->Capture() : plat::D3DERR_INVALIDCALL;
    if (plat::FAILED(hr))
        THROW_ERROR("CRenderStateBlockD3D::Capture", "Can't Capture state block\n%s", plat::DXGetErrorString(hr));
}

void CRenderStateBlockD3D::Apply() {
    plat::HRESULT hr = m_pStateBlock ? m_pStateBlock->Apply() : plat::D3DERR_INVALIDCALL;
    if (plat::FAILED(hr))
        THROW_ERROR("CRenderStateBlockD3D::Apply", "Can't apply state block\n%s", plat::DXGetErrorString(hr));
}

CRenderStateBatchMgrD3D::CRenderStateBatchMgrD3D() { g_pRenderStateBatchMgr = this; }

CRenderStateBatchMgrD3D::~CRenderStateBatchMgrD3D() {
    // Each block's destructor removes itself from the real list.
    std::vector<IRenderStateBlock*> blocks(m_blocks.begin(), m_blocks.end());
    for (IRenderStateBlock* block : blocks)
        delete block;
    m_blocks.clear();
    m_pDefaultBlock = nullptr;
    // Cleared only after the deletes above, because each block's destructor unregisters through
    // this pointer.
    if (g_pRenderStateBatchMgr == this)
        g_pRenderStateBatchMgr = nullptr;
}

IRenderStateBlock* CRenderStateBatchMgrD3D::CreateBlock(int, IRenderStateBlockListener* listener) {
    return new CRenderStateBlockD3D(listener, m_pDevice);
}

// The device must exist by now, since later blocks take m_pDevice as it is read here. The default
// block is still empty afterwards; CRenderSysD3D::SetDefaultStates records it.
void CRenderStateBatchMgrD3D::Init() {
    m_pDevice = g_pRenderSys ? g_pRenderSys->GetDevice() : nullptr;
    m_pDefaultBlock = CreateAndRegisterBlock(0, &m_restorer);
}

void CRenderStateBatchMgrD3D::Release() {
    delete m_pDefaultBlock;
    m_pDefaultBlock = nullptr;
}

IRenderStateBlock* CRenderStateBatchMgrD3D::CreateAndRegisterBlock(int reserved, IRenderStateBlockListener* listener) {
    IRenderStateBlock* block = CreateBlock(reserved, listener);
    m_blocks.push_back(block);
    return block;
}

void CRenderStateBatchMgrD3D::UnregisterBlock(IRenderStateBlock* block) {
    auto it = std::find(m_blocks.begin(), m_blocks.end(), block);
    if (it != m_blocks.end())
        m_blocks.erase(it);
}

// Direct3D 9 refuses a Reset while state blocks are alive. The wrappers stay in the list, so
// pointers to them remain valid.
void CRenderStateBatchMgrD3D::OnLostDevice() {
    for (IRenderStateBlock* block : m_blocks)
        static_cast<CRenderStateBlockD3D*>(block)->ReleaseD3DBlock();
}

void CRenderStateBatchMgrD3D::OnResetDevice() {
    // A listener may create or delete blocks while recording: walk a copy.
    std::vector<IRenderStateBlock*> blocks(m_blocks.begin(), m_blocks.end());
    for (IRenderStateBlock* block : blocks) {
        auto* d3dBlock = static_cast<CRenderStateBlockD3D*>(block);
        // Without a listener the block stays unrecorded, and Apply on it fails with
        // D3DERR_INVALIDCALL until it is recorded again.
        if (d3dBlock->m_pListener)
            d3dBlock->m_pListener->OnRestoreBlock(block);
    }
}

// The argument is not needed: SetDefaultStates fetches the default block itself, and also sets the
// few states kept outside that block.
void CRenderStateBatchMgrD3D::CDefaultRestorer::OnRestoreBlock(IRenderStateBlock*) {
    if (g_pRenderSys)
        static_cast<CRenderSysD3D*>(g_pRenderSys)->SetDefaultStates();
}

void IRenderable::ApplyRenderStates() {
    if (!g_pRenderSys)
        return;
    g_pRenderSys->SetBlendMode(m_eBlendSrc, m_eBlendDst);
    g_pRenderSys->SetDepthBias(m_nDepthBias);
    g_pRenderSys->SetZBuffer(m_bZTest, m_bZWrite);
    g_pRenderSys->SetLighting(m_bLighting);
    g_pRenderSys->SetAlphaTest(m_eAlphaFunc, m_nAlphaRef);
    g_pRenderSys->SetCullMode(m_eCullMode);
}
