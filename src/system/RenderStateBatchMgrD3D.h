// Render-state blocks kept alive across a lost device, and the base of every 3D drawable with
// its own render-state set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

namespace plat {
class CD3DDevice;
class CD3DStateBlock;
}  // namespace plat

class IRenderStateBlock;

// Records a block again after a device reset.
class IRenderStateBlockListener {
public:
    virtual ~IRenderStateBlockListener() = default;
    // The block's device object is gone when this is called, so an implementation has to record it
    // anew, from BeginBlock to EndBlock.
    virtual void OnRestoreBlock(IRenderStateBlock* block) = 0;
};

class IRenderStateBlock {
public:
    virtual ~IRenderStateBlock();
    virtual void BeginBlock() = 0;
    virtual void EndBlock() = 0;
    virtual void Capture() = 0;
    virtual void Apply() = 0;
};

class CRenderStateBlockD3D : public IRenderStateBlock {
public:
    CRenderStateBlockD3D(IRenderStateBlockListener* listener, plat::CD3DDevice* device);
    ~CRenderStateBlockD3D() override;
    void BeginBlock() override;
    void EndBlock() override;
    void Capture() override;
    void Apply() override;
    void ReleaseD3DBlock();
    bool IsRecorded() const { return m_pStateBlock != nullptr; }

    // Not owned. It has to stay alive as long as the block is registered, because every device
    // reset calls through it.
    IRenderStateBlockListener* m_pListener;
    plat::CD3DDevice* m_pDevice;
    // Owned reference. Null before the first EndBlock, after a failed one, and from a device loss
    // until the block is recorded again.
    plat::CD3DStateBlock* m_pStateBlock = nullptr;
};

class IRenderStateBatchMgr {
public:
    virtual IRenderStateBlock* CreateBlock(int reserved, IRenderStateBlockListener* listener) = 0;
    virtual ~IRenderStateBatchMgr() = default;
    virtual void Init() = 0;
    virtual void Release() = 0;
    // The manager deletes registered blocks in its destructor; a caller may delete one earlier,
    // which unregisters it. A block from CreateBlock alone gets neither that cleanup nor the
    // device loss and reset handling.
    virtual IRenderStateBlock* CreateAndRegisterBlock(int reserved, IRenderStateBlockListener* listener) = 0;
    virtual void UnregisterBlock(IRenderStateBlock* block) = 0;
    virtual IRenderStateBlock* GetDefaultBlock() = 0;
};

class CRenderStateBatchMgrD3D : public IRenderStateBatchMgr {
public:
    CRenderStateBatchMgrD3D();
    IRenderStateBlock* CreateBlock(int reserved, IRenderStateBlockListener* listener) override;
    ~CRenderStateBatchMgrD3D() override;
    CRenderStateBatchMgrD3D(const CRenderStateBatchMgrD3D&) = delete;
    CRenderStateBatchMgrD3D& operator=(const CRenderStateBatchMgrD3D&) = delete;
    void Init() override;
    void Release() override;
    IRenderStateBlock* CreateAndRegisterBlock(int reserved, IRenderStateBlockListener* listener) override;
    void UnregisterBlock(IRenderStateBlock* block) override;
    IRenderStateBlock* GetDefaultBlock() override { return m_pDefaultBlock; }

    void OnLostDevice();
    void OnResetDevice();
    size_t RegisteredBlocks() const { return m_blocks.size(); }

private:
    // The default block's listener: re-records the engine's default states.
    class CDefaultRestorer : public IRenderStateBlockListener {
    public:
        void OnRestoreBlock(IRenderStateBlock* block) override;
    };

    std::list<IRenderStateBlock*> m_blocks;
    // A member, so it outlives the default block, which the destructor body deletes before members
    // are destroyed.
    CDefaultRestorer m_restorer;
    plat::CD3DDevice* m_pDevice = nullptr;
    IRenderStateBlock* m_pDefaultBlock = nullptr;
};

extern CRenderStateBatchMgrD3D* g_pRenderStateBatchMgr;

// Engine enumerations applied by IRenderable (values of the render system's tables).
enum RenderBlendFactor : int32_t {
    // ToD3DBlend only adds 1, so these must keep the order of D3DBLEND: RBF_SRCALPHA 4 becomes
    // D3DBLEND_SRCALPHA 5.
    RBF_ZERO = 0,
    RBF_ONE = 1,
    RBF_SRCCOLOR = 2,
    RBF_INVSRCCOLOR = 3,
    RBF_SRCALPHA = 4,
    RBF_INVSRCALPHA = 5,
    RBF_DESTALPHA = 6,
    RBF_INVDESTALPHA = 7,
    RBF_DESTCOLOR = 8,
    RBF_INVDESTCOLOR = 9,
};

// The order differs from D3DCMPFUNC, so ToD3DCompare goes through a table: RCF_ALWAYS is 1 here
// but D3DCMP_ALWAYS is 8. A change here has to be repeated in that table.
enum RenderCompareFunc : int32_t {
    RCF_NEVER = 0,
    RCF_ALWAYS = 1,
    RCF_LESS = 2,
    RCF_LESSEQUAL = 3,
    RCF_EQUAL = 4,
    RCF_NOTEQUAL = 5,
    RCF_GREATEREQUAL = 6,
    RCF_GREATER = 7,
};

// ToD3DCull adds 1 without a range check, so RCM_CCW 2 becomes D3DCULL_CCW 3.
enum RenderCullMode : int32_t { RCM_NONE = 0, RCM_CW = 1, RCM_CCW = 2 };

// The defaults describe an opaque, lit, depth-tested drawable and agree with what SetDefaultStates
// records. ApplyRenderStates sends the blend, depth, lighting, alpha test and cull fields; the
// enable flag, queue index, sort key and preview view are not device states.
class IRenderable {
public:
    virtual ~IRenderable() = default;
    virtual void Draw() = 0;

    void ApplyRenderStates();
    void SetDepthBias(uint32_t bias) { m_nDepthBias = bias; }
    void SetAlphaRef(int32_t ref) { m_nAlphaRef = ref; }

    uint8_t m_bEnabled = 1;
    uint8_t m_bLighting = 1;
    uint8_t m_bZTest = 1;
    uint8_t m_bZWrite = 1;
    int32_t m_nQueueIndex = 0;
    RenderBlendFactor m_eBlendSrc = RBF_ONE;
    RenderBlendFactor m_eBlendDst = RBF_ZERO;
    // Holds the bit pattern of a float, as Direct3D 9 expects for its depth bias, not an integer
    // amount.
    uint32_t m_nDepthBias = 0;
    RenderCompareFunc m_eAlphaFunc = RCF_ALWAYS;
    // Has no effect while m_eAlphaFunc is RCF_ALWAYS, because the alpha test is then switched off.
    int32_t m_nAlphaRef = 0;
    RenderCullMode m_eCullMode = RCM_CCW;
    float m_fSortKey = 0.0f;
    uint8_t m_nPreviewView = 0;
};
