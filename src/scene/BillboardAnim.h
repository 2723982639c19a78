// A small animated prop of the 3D scene: one camera-facing quad stepping through the frames of a
// UI picture set, hung under a scene node (it then follows that node) or under the scene root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/TextureMgr.h"

class CBillboardSet;
class CSceneNode;

class CBillboardAnim {
public:
    CBillboardAnim();
    // Deletes the billboard set (unless the scene already deleted it with its parent).
    ~CBillboardAnim();
    CBillboardAnim(const CBillboardAnim&) = delete;
    CBillboardAnim& operator=(const CBillboardAnim&) = delete;

    // An animation without frames leaves the object without a billboard set.
    void Create(const std::string& animation, const float size[2], float x, float y, float z, float scale,
                CSceneNode* parent);
    void SetVisible(bool visible);
    bool IsVisible() const { return m_bVisible; }
    void SetLoop(bool loop);
    void SetRandomHold(bool randomHold) { m_bRandomHold = randomHold; }
    plat::D3DXVECTOR3 GetPosition() const;
    void SetPosition(const plat::D3DXVECTOR3& position);
    void SetSingleFrame(const PicRecord& frame);
    // One step with the frame delay in ms: 0 while waiting, the shown frame's picture handle after
    // a step, the frame count once a non-looping animation has run out; with `holdOnce` a hold on
    // frame 0 that has ended answers 1 and the frame stays.
    uint32_t Update(uint32_t delayMs, bool skipHold, bool holdOnce);

    CBillboardSet* GetBillboardSet() const { return m_pSet; }
    uint32_t GetCurrentFrame() const { return m_nFrame; }
    uint32_t GetHoldSeconds() const { return m_nHoldSeconds; }
    size_t GetFrameCount() const { return m_frames.size(); }

private:
    friend class CAnimBillboardSet;
    void ShowFrame();
    void Link();

    std::vector<PicRecord> m_frames;
    CBillboardSet* m_pSet = nullptr;
    CSceneNode* m_pParent = nullptr;
    uint32_t m_nFrame = 0;
    bool m_bVisible = true;
    bool m_bLoop = true;
    uint32_t m_nStamp = 0;
    uint32_t m_nHoldSeconds = 0;
    bool m_bRandomHold = false;
};
