// One element of a 3D effect: the record that serves as template in an effect file, as template
// in a loaded definition, and, copied, as a live element in the manager's pool.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx/D3DX.h"

namespace plat {
class CD3DDevice;
}
struct C3DEftRecord;

// An animated channel: up to 8 points in the authoring tool's graph (x 0..480 is the life, y 0 at
// the top to 462 at the bottom), mapped onto a minimum and a maximum.
struct C3DEftCurve {
    static constexpr int32_t MAX_POINTS = 8;
    int32_t m_nPoints = 0;
    float m_points[MAX_POINTS][2] = {};
    float m_fMin = 0;
    float m_fMax = 0;
};

// Position, diffuse, specular and one texture pair (28 bytes, the vertex format 0x1C2).
struct C3DEftVertex {
    float x, y, z;
    uint32_t diffuse, specular;
    float u, v;
};
static_assert(sizeof(C3DEftVertex) == 28);

enum C3DEftFlags : uint32_t {
    EFT_FULL_CURVE = 0x1,
    EFT_TWO_POINT = 0x2,
    EFT_SIMPLE = 0x4,
    EFT_RING = 0x8,
    EFT_BILLBOARD = 0x10000,
    EFT_MESH = 0x20000,
    EFT_INVISIBLE = 0x40000,
    EFT_LOOPING = 0x80000,
};

struct C3DEftElement {
    static constexpr int32_t CHANNELS = 17;
    static constexpr int32_t MAX_FRAMES = 16;
    static constexpr int32_t MAX_CHILDREN = 8;
    static constexpr uint32_t RECORD_SIZE = 2248;

    // Copies the template (keeping this element's list links), then draws its random start.
    void Init(const C3DEftElement& tmpl, C3DEftRecord* record);
    void InheritFromParent(bool inheritPosition, bool inheritVelocity, const plat::D3DXVECTOR3& parentPosition,
                           const plat::D3DXVECTOR3& parentVelocity, bool rotateByParent,
                           const plat::D3DXMATRIX& parentOrientation);
    // One 20 ms step: 0 when it stepped, 1 while it waits or is dead.
    int32_t Step(plat::CD3DDevice* device);
    // 0 when drawn, 1 when it may not be drawn yet.
    int32_t Draw(plat::CD3DDevice* device);

    // Where a quad is drawn: its world matrix, or for a billboard a square facing the camera.
    plat::D3DXMATRIX QuadWorld() const;

    // The parent, unless it died and its pool slot was taken again since.
    C3DEftElement* LiveParent() const;

    // --- fields of the file record ---
    uint32_t m_nFlags = 0;
    int32_t m_nBlend = 0;
    float m_fMeshTime = 0;
    int32_t m_nMesh = 0;
    int32_t m_nMeshFirst = 0;
    int32_t m_nMeshLast = 0;
    int32_t m_nMeshRate = 0;
    int32_t m_nMeshLoop = 0;
    int32_t m_nInstances = 0;
    int32_t m_nLife = 0;
    int32_t m_nExtraDelay = 0;
    int32_t m_nSpreadA = 0;
    int32_t m_nSpreadB = 0;
    float m_fDepthOffset = 0;
    plat::D3DXVECTOR3 m_vVelocity{0, 0, 0};
    plat::D3DXVECTOR3 m_vPosition{0, 0, 0};
    plat::D3DXVECTOR3 m_vRotation{0, 0, 0};
    plat::D3DXVECTOR3 m_vSize{0, 0, 0};
    uint32_t m_nColor1 = 0;
    uint32_t m_nColor2 = 0;
    int32_t m_nTrigger = 0;
    int32_t m_nAttach = 0;
    int32_t m_bInheritPosition = 0;
    int32_t m_bInheritVelocity = 0;
    int32_t m_bParentAlpha = 0;
    float m_fChildPeriod = 0;
    plat::D3DXVECTOR3 m_vFixedTurn{0, 0, 0};
    int32_t m_bRotateByParent = 0;
    int32_t m_bParentWorldPosition = 0;
    int32_t m_bTexLoop = 0;
    int32_t m_nStepsPerFrame = 0;
    int32_t m_nFrameTimer = 0;
    int32_t m_nFrameCount = 0;
    int32_t m_nFrame = 0;
    int32_t m_texIndex[MAX_FRAMES] = {};
    float m_texRect[MAX_FRAMES][4] = {};  // left u, top v, right u, bottom v
    float m_fUScroll = 0;
    float m_fVScroll = 0;
    C3DEftCurve m_curves[CHANNELS];
    int32_t m_nLifeVariation = 0;
    plat::D3DXVECTOR3 m_vEmitterRanges{0, 0, 0};
    float m_fEmitterMin = 0;
    float m_fEmitterMax = 0;
    float m_fSpeedSpread = 0;  // after Init: the element's speed factor
    plat::D3DXVECTOR3 m_vRotationSpread{0, 0, 0};
    plat::D3DXVECTOR3 m_vSizeSpread{0, 0, 0};  // after Init: the drawn size factors
    int32_t m_nTurbChance = 0;
    int32_t m_nTurbMode = 0;
    int32_t m_nTurbMask = 0;
    plat::D3DXVECTOR3 m_vTurbMin{0, 0, 0};
    plat::D3DXVECTOR3 m_vTurbMax{0, 0, 0};
    plat::D3DXVECTOR3 m_vTurbLimit{0, 0, 0};
    int32_t m_nHoming = 0;
    int32_t m_nHomingPeriod = 0;
    int32_t m_nHomingChance = 0;
    float m_fHomingBoost = 0;
    int32_t m_nScaledExtra = 0;
    float m_fGravity = 0;
    float m_fGravityGrowth = 0;
    int32_t m_nRingSegments = 0;
    float m_fRingBottom = 0;
    float m_fRingTop = 0;
    int32_t m_nHomingMinAge = 0;
    float m_fRingHeight = 0;
    int32_t m_nAlphaThreshold = 0;
    float m_fMoveScale = 0;
    int32_t m_bMoveScaleOn = 0;

    // --- runtime ---
    C3DEftRecord* m_pRecord = nullptr;
    int32_t m_nChildCount = 0;
    C3DEftElement* m_children[MAX_CHILDREN] = {};
    int32_t m_nTotalLife = 0;
    int32_t m_nDelay = 0;
    plat::D3DXVECTOR3 m_vScale{1, 1, 1};
    plat::D3DXMATRIX m_matWorld;
    float m_fSpeedChannel = 0;
    plat::D3DXVECTOR3 m_vTurbLast{0, 0, 0};
    int32_t m_bStepped = 0;
    C3DEftElement* m_pParent = nullptr;
    uint32_t m_nParentSerial = 0;
    // Counts the takes of this pool slot, so a child can tell its parent from a successor.
    uint32_t m_nSerial = 0;
    // The template's spread ranges, which a looping restart draws from again.
    int32_t m_nSpreadRangeA = 0;
    int32_t m_nSpreadRangeB = 0;
    std::vector<C3DEftVertex> m_vertices;
    C3DEftElement* m_pPrev = nullptr;
    C3DEftElement* m_pNext = nullptr;

private:
    void StepChannels(int kind, float t);
    bool StepWorld();
    void StepHoming();
    void StepTexture(bool full);
    void SpawnChildren();
    void Restart();
    void DrawMesh();
    void DrawRing();
    void DrawQuad();
    void WriteColours(C3DEftVertex* vertices, int32_t count) const;
};

// The header of a definition: which templates start the effect, when, and the parent-child links.
struct C3DEftDefHeader {
    static constexpr int32_t MAX = 32;
    int32_t m_nRoots = 0;
    int32_t m_roots[MAX] = {};
    int32_t m_rootDelays[MAX] = {};
    int32_t m_nLinks = 0;
    int32_t m_linkParents[MAX] = {};
    int32_t m_linkChildren[MAX] = {};
};

struct C3DEftDef {
    static constexpr int32_t TEMPLATES = 32;
    C3DEftElement m_templates[TEMPLATES];
    C3DEftDefHeader m_header;
};

// The transform an effect file stores for previewing it.
struct C3DEftPreview {
    plat::D3DXVECTOR3 position{0, 0, 0};
    plat::D3DXVECTOR3 rotation{0, 0, 0};
    plat::D3DXVECTOR3 scale{1, 1, 1};
};
