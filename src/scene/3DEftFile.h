// The byte layout of an effect file (".eft"): a version, a block the client skips, 32 element
// records of 2,248 bytes, the definition header, names the client skips and, from version 3 on,
// the preview transform. Fields are read one by one at their offsets; the same field lists
// serve the writer of the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/3DEftElement.h"

namespace eftfile {

constexpr uint32_t SKIPPED_BLOCK = 32768;
constexpr uint32_t TEMPLATES_OFFSET = 0x8004;
constexpr uint32_t HEADER_OFFSET = 0x19904;
constexpr uint32_t HEADER_SIZE = 664;
constexpr uint32_t NAME_COUNT_OFFSET = 0x19B9C;
constexpr uint32_t NAME_SIZE = 260;
constexpr uint32_t PREVIEW_SIZE = 36;
// More ring segments than any effect draws; the vertex array grows with them.
constexpr int32_t MAX_RING_SEGMENTS = 1024;

template <class Vec, class F>
void Vec3(uint32_t offset, Vec& v, F& f) {
    f(offset, v.x);
    f(offset + 4, v.y);
    f(offset + 8, v.z);
}

// Calls f(offset, field) for every field of the record that the file carries (offsets from the
// record's start). `Element` may be const.
template <class Element, class F>
void VisitElementFields(Element& e, F&& f) {
    f(0x4, e.m_nFlags);
    f(0x8, e.m_nBlend);
    f(0x14, e.m_fMeshTime);
    f(0x18, e.m_nMesh);
    f(0x1C, e.m_nMeshFirst);
    f(0x20, e.m_nMeshLast);
    f(0x24, e.m_nMeshRate);
    f(0x28, e.m_nMeshLoop);
    f(0x30, e.m_nInstances);
    f(0x38, e.m_nLife);
    f(0x40, e.m_nExtraDelay);
    f(0x44, e.m_nSpreadA);
    f(0x48, e.m_nSpreadB);
    f(0x4C, e.m_fDepthOffset);
    Vec3(0x50, e.m_vVelocity, f);
    Vec3(0x5C, e.m_vPosition, f);
    Vec3(0x68, e.m_vRotation, f);
    Vec3(0x80, e.m_vSize, f);
    f(0xD0, e.m_nColor1);
    f(0xD4, e.m_nColor2);
    f(0xD8, e.m_nTrigger);
    f(0xDC, e.m_nAttach);
    f(0xE0, e.m_bInheritPosition);
    f(0xE4, e.m_bInheritVelocity);
    f(0xE8, e.m_bParentAlpha);
    f(0xEC, e.m_fChildPeriod);
    Vec3(0xF0, e.m_vFixedTurn, f);
    f(0x100, e.m_bRotateByParent);
    f(0x104, e.m_bParentWorldPosition);
    f(0x108, e.m_bTexLoop);
    f(0x10C, e.m_nStepsPerFrame);
    f(0x110, e.m_nFrameTimer);
    f(0x114, e.m_nFrameCount);
    f(0x118, e.m_nFrame);
    for (uint32_t k = 0; k < 16; ++k) f(0x11C + 4 * k, e.m_texIndex[k]);
    for (uint32_t k = 0; k < 16; ++k)
        for (uint32_t c = 0; c < 4; ++c) f(0x15C + 16 * k + 4 * c, e.m_texRect[k][c]);
    f(0x25C, e.m_fUScroll);
    f(0x260, e.m_fVScroll);
    for (uint32_t ch = 0; ch < 17; ++ch) {
        const uint32_t base = 0x2AC + 76 * ch;
        auto& curve = e.m_curves[ch];
        f(base, curve.m_nPoints);
        for (uint32_t k = 0; k < 8; ++k) {
            f(base + 4 + 8 * k, curve.m_points[k][0]);
            f(base + 8 + 8 * k, curve.m_points[k][1]);
        }
        f(base + 0x44, curve.m_fMin);
        f(base + 0x48, curve.m_fMax);
    }
    f(0x7B8, e.m_nLifeVariation);
    Vec3(0x7BC, e.m_vEmitterRanges, f);
    f(0x7C8, e.m_fEmitterMin);
    f(0x7CC, e.m_fEmitterMax);
    f(0x7D0, e.m_fSpeedSpread);
    Vec3(0x7D4, e.m_vRotationSpread, f);
    Vec3(0x7E0, e.m_vSizeSpread, f);
    f(0x7EC, e.m_nTurbChance);
    f(0x7F0, e.m_nTurbMode);
    f(0x7F4, e.m_nTurbMask);
    Vec3(0x7F8, e.m_vTurbMin, f);
    Vec3(0x804, e.m_vTurbMax, f);
    Vec3(0x810, e.m_vTurbLimit, f);
    f(0x83C, e.m_nHoming);
    f(0x840, e.m_nHomingPeriod);
    f(0x844, e.m_nHomingChance);
    f(0x84C, e.m_fHomingBoost);
    f(0x864, e.m_nScaledExtra);
    f(0x86C, e.m_fGravity);
    f(0x870, e.m_fGravityGrowth);
    f(0x87C, e.m_nRingSegments);
    f(0x880, e.m_fRingBottom);
    f(0x884, e.m_fRingTop);
    f(0x888, e.m_nHomingMinAge);
    f(0x88C, e.m_fRingHeight);
    f(0x8B0, e.m_nAlphaThreshold);
    f(0x8B4, e.m_fMoveScale);
    f(0x8B8, e.m_bMoveScaleOn);
}

// The same for the definition header (offsets from the header's start).
template <class Header, class F>
void VisitHeaderFields(Header& h, F&& f) {
    f(0x0, h.m_nRoots);
    for (uint32_t j = 0; j < 32; ++j) {
        f(0x4 + 4 * j, h.m_roots[j]);
        f(0x84 + 4 * j, h.m_rootDelays[j]);
    }
    f(0x104, h.m_nLinks);
    for (uint32_t i = 0; i < 32; ++i) {
        f(0x108 + 4 * i, h.m_linkParents[i]);
        f(0x188 + 4 * i, h.m_linkChildren[i]);
    }
}

// The preview transform after the names (offsets from its start).
template <class Preview, class F>
void VisitPreviewFields(Preview& p, F&& f) {
    Vec3(0, p.position, f);
    Vec3(12, p.rotation, f);
    Vec3(24, p.scale, f);
}

// Reads a whole file image into `def` and `preview` (position 0, rotation 0, scale 1 below
// version 3). False with `error` set when the image is short or a count or index lies outside
// what the records hold; `def` is then partly written and must not be used.
bool ParseEftFile(const uint8_t* data, size_t size, C3DEftDef& def, C3DEftPreview& preview, std::string* error);

}  // namespace eftfile
