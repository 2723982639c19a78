// Plays one motion on one hierarchy: play range, looping, reverse play and the cross-fade from
// the pose held when the motion started.
#pragma once

#include <cstdint>

#include "platform/d3dx/D3DX.h"

class CHierarchyResource;
class CMotionResource;

enum AnimFlags : uint32_t { ANIM_PLAYING = 1, ANIM_BLENDING = 2, ANIM_RESTART = 4, ANIM_REVERSE = 16 };

class CAnimPlayer {
public:
    explicit CAnimPlayer(CHierarchyResource* owner) : m_pHierarchy(owner) {}

    // start = end = 0 plays the whole motion; start > end plays backwards.
    void Play(CMotionResource* motion, bool blend, float start, float end, const plat::D3DXMATRIX* reference);
    void Advance(float elapsedMs);
    float WrapTime(float time) const;

    uint32_t m_bLoop = 1;
    CMotionResource* m_pMotion = nullptr;
    CHierarchyResource* m_pHierarchy;
    float m_fTime = 0;
    float m_fWrappedTime = 0;
    float m_fStart = 0;
    float m_fEnd = 0;
    float m_fBlendWeight = 0;
    uint32_t m_nFlags = 0;
    float m_fSpeed = 0.03f;
    uint8_t m_bMirror = 0;
};
