// A glowing ribbon that follows a moving edge (a dancer's hand to finger tip): each sample pushes
// the ribbon one point towards its tail and sets a new head, and the ribbon is drawn additively
// in world coordinates with one texture along its length. Also the start-up warm-up of the game
// generator.
#pragma once

#include <cstdint>
#include <vector>

#include "system/HwBufferMgrD3D.h"

namespace plat {
class CD3DDevice;
}

class CBoneTrail {
public:
    // Three vertices per point and two for the tail's edge: 16-bit indices address them all.
    static constexpr int32_t MAX_POINTS = 21844;

    // n points: 3n + 2 vertices (edge A, edge B and the centre of the quad behind each point, and
    // the two edges of one extra tail point), 12n indices (four triangles per quad). Positions are
    // left at 0; colours and texture coordinates stay with their vertices.
    static void BuildGeometry(VertexXyzDiffuseTex1* vertices, uint16_t* indices, int32_t n, uint32_t colour);

    // Builds the arrays again (an earlier Init's are freed); a count outside 1..MAX_POINTS gives a
    // trail that never draws.
    void Init(int32_t points, uint32_t texture, uint32_t colour);
    // Moves every point's positions one place towards the tail.
    void Shift();
    // The new head edge from a (edge A) to b (edge B); the first argument is not used.
    void SetHead(const float* ignored, const float* a, const float* b);
    // The ribbon waits again for 2n samples before it draws.
    void Reset();
    void Draw(plat::CD3DDevice* device);

    int32_t GetPointCount() const { return m_nPointCount; }
    const std::vector<VertexXyzDiffuseTex1>& GetVertices() const { return m_vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }
    int32_t GetSamples() const { return m_nSamples; }
    bool IsDrawn() const { return m_bDrawn != 0; }

private:
    void CopyPosition(int32_t to, int32_t from);

    int32_t m_nPointCount = 0;
    std::vector<VertexXyzDiffuseTex1> m_vertices;
    std::vector<uint16_t> m_indices;
    uint32_t m_hTexture = 0;
    int32_t m_nSamples = 0;
    uint8_t m_bDrawn = 0;
};

// Advances the game generator by value mod 1024 draws, so that its choices differ between runs.
void SkipRandomDraws(uint32_t value);
