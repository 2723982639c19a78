// Octree parts: scene geometry whose visible triangles are gathered again every frame.
#include <cstring>
#include <iterator>

#include "system/HwBufferMgrD3D.h"
#include "system/MeshPart.h"

namespace {

// The subset of a triangle that no subset draws: a leaf may still name it.
constexpr uint16_t kOctreeNoSubset = 0xFFFF;

}  // namespace

// Copies each triangle's indices and its subset out of the part's original index data. It has to
// run before the first UpdateVisibility, which overwrites both that data and the subsets' face
// ranges.
void COctreeMeshPart::Prepare() {
    // Triangles that no subset claims keep this marker and are passed over when a leaf names them.
    OctreeTriangle unowned;
    unowned.m_nSubset = kOctreeNoSubset;
    m_triangles.assign(GetIndexCount() / 3, unowned);
    m_visible.assign(m_subsets.size(), {});
    m_lowest.assign(m_subsets.size(), 0);
    m_nodeStamps.assign(m_nodes.size(), 0);
    for (uint32_t s = 0; s < m_subsets.size(); ++s) {
        const MeshSubset& subset = m_subsets[s];
        // Room for all of the subset's faces is taken now; clearing a list keeps its capacity, so
        // the gathering each frame need not allocate.
        m_visible[s].reserve(static_cast<size_t>(subset.m_nFaceCount) * 3);
        for (uint32_t f = subset.m_nFirstFace; f < subset.m_nFirstFace + subset.m_nFaceCount; ++f) {
            OctreeTriangle& triangle = m_triangles[f];
            for (int k = 0; k < 3; ++k) triangle.m_index[k] = LoadIndex16(f * 3 + k);
            triangle.m_nSubset = static_cast<uint16_t>(s);
            triangle.m_nStamp = 0;
        }
    }
}

// Walks the tree from node 0, collects the triangles of visible leaves per subset, then sets each
// subset's face and vertex range and packs the lists one after another into the index buffer and
// the CPU copy.
bool COctreeMeshPart::UpdateVisibility() {
    ++m_nFrameStamp;
    for (uint32_t s = 0; s < m_subsets.size(); ++s) {
        m_subsets[s].m_nFaceCount = 0;
        // During the walk this field holds the highest vertex index seen; the loop after it turns
        // that into a count.
        m_subsets[s].m_nVertexCount = 0;
        // The largest 16-bit value, so the first index gathered can only lower or equal it.
        m_lowest[s] = 0xFFFF;
        m_visible[s].clear();
    }
    if (!m_nodes.empty()) {
        // Each node is visited once a frame, whatever links a file may hold.
        m_pending.assign(1, 0);
        while (!m_pending.empty()) {
            uint32_t index = m_pending.back();
            m_pending.pop_back();
            if (m_nodeStamps[index] == m_nFrameStamp) continue;
            m_nodeStamps[index] = m_nFrameStamp;
            const OctreeNode& node = m_nodes[index];
            // A box out of view drops the node together with everything below it.
            if (!IsOctreeBoxVisible(node.m_vBox[0], node.m_vBox[1])) continue;
            if (node.m_nLeafCount != 0) {
                for (uint32_t k = node.m_nFirstLeaf; k < node.m_nFirstLeaf + node.m_nLeafCount; ++k) {
                    OctreeTriangle& triangle = m_triangles[m_leafTriangles[k]];
                    // Several leaves may name the same triangle; the stamp lets it in once per
                    // frame, which also keeps a list within its reserved size.
                    if (triangle.m_nStamp == m_nFrameStamp || triangle.m_nSubset == kOctreeNoSubset) continue;
                    triangle.m_nStamp = m_nFrameStamp;
                    MeshSubset& subset = m_subsets[triangle.m_nSubset];
                    for (uint16_t index16 : triangle.m_index) {
                        m_visible[triangle.m_nSubset].push_back(index16);
                        if (index16 < m_lowest[triangle.m_nSubset]) m_lowest[triangle.m_nSubset] = index16;
                        if (index16 > subset.m_nVertexCount) subset.m_nVertexCount = index16;
                    }
                    ++subset.m_nFaceCount;
                }
                // A node with leaf triangles is treated as a leaf, and its children are not looked
                // at.
                continue;
            }
            // Pushed last child first, so that the children are visited in their order.
            for (auto child = std::rbegin(node.m_children); child != std::rend(node.m_children); ++child)
                if (*child != 0) m_pending.push_back(*child);
        }
    }
    uint32_t total = 0;
    for (uint32_t s = 0; s < m_subsets.size(); ++s) {
        MeshSubset& subset = m_subsets[s];
        // With indices 10 to 14 gathered, the range becomes first vertex 10 and count 14 - 10 + 1
        // = 5. A subset without faces gets an empty range instead.
        uint32_t highest = subset.m_nVertexCount;
        if (subset.m_nFaceCount == 0 || highest < m_lowest[s]) {
            subset.m_nFirstVertex = 0;
            subset.m_nVertexCount = 0;
        } else {
            subset.m_nFirstVertex = m_lowest[s];
            subset.m_nVertexCount = highest - m_lowest[s] + 1;
        }
        // The running total matches the order in which the lists are packed below: subsets with 3
        // and 2 visible faces start at faces 0 and 3.
        subset.m_nFirstFace = total;
        total += subset.m_nFaceCount;
    }
    if (m_pIndexBuffer && total > 0) {
        // Three 16-bit indices make 6 bytes per triangle. Discarding the old contents is fine
        // because everything drawn this frame is written anew.
        if (auto* p = static_cast<uint8_t*>(m_pIndexBuffer->Lock(0, total * 6, HWLOCK_DISCARD))) {
            for (const auto& list : m_visible) {
                if (list.empty()) continue;  // an empty list has no data to copy from
                std::memcpy(p, list.data(), list.size() * 2);
                p += list.size() * 2;
            }
            m_pIndexBuffer->Unlock();
        }
    }
    // The CPU copy follows, so picking and later frames see the same indices.
    uint8_t* q = m_indexData.data();
    for (const auto& list : m_visible) {
        if (list.empty()) continue;
        std::memcpy(q, list.data(), list.size() * 2);
        q += list.size() * 2;
    }
    return true;
}
