// One model of the 3D note lane (a note, a long-note body, a judge line or the board): an entity
// node with the lane's bookkeeping and a renderable of its own through which the lane draws it,
// and the vertex edits that shorten, fade and scroll it.
#pragma once

#include <cstdint>
#include <vector>

#include "system/EntityNode.h"
#include "system/RenderStateBatchMgrD3D.h"

class CMeshPart;

namespace Ctl2D {

class CNoteNode : public CEntityNode {
public:
    static constexpr uint32_t TEXTURE_STEP_MS = 200;

    // Takes a reference on the mesh and the hierarchy, as any entity node does.
    CNoteNode(CMeshResource* mesh, CHierarchyResource* hierarchy);
    ~CNoteNode() override = default;

    IRenderable* Renderable() { return &m_renderable; }

    // Shows the next picture of the texture list every 200 ms of the local clock.
    void AnimateTexture();
    // Cuts the first part's vertices beyond `length` along z back to it, their last texture
    // coordinate following; nothing for a length that is not positive.
    void SetLongLength(float length);
    // Fades every vertex by how far along the lane it stands: opaque near the line, clear far
    // out. `offset` is the lane scroll node's y.
    void FadeByDepth(float offset);
    // The board's vertex colours (its far edge clear) and its texture moved on by `step`.
    void ScrollBoard(float step);
    // The long-note body's two pictures on its first two subsets, once.
    void ApplySubsetTextures();

    int32_t m_nId = 0;
    int32_t m_nEvent = 0;
    float m_fLength = 0.0f;
    int32_t m_nState = 0;
    uint8_t m_bVisible = 1;
    int32_t m_nLink = 0;
    uint8_t m_nLane = 0;
    int32_t m_nMeasure = 0;
    int32_t m_nTick = 0;
    int32_t m_nEventIndex = 0;
    float m_fScale = 1.0f;
    uint32_t m_nTextureTimer = 0;
    const std::vector<uint32_t>* m_pTextures = nullptr;
    uint32_t m_nFrame = 0;

private:
    class CNoteRenderable : public IRenderable {
    public:
        explicit CNoteRenderable(CNoteNode& node) : m_node(node) {}
        void Draw() override;

    private:
        CNoteNode& m_node;
    };

    CNoteRenderable m_renderable{*this};
};

// Where a vertex's diffuse colour and first texture coordinate sit in a part's vertices; -1 when
// the format has none.
int32_t NoteVertexColourOffset(uint32_t fvf);
int32_t NoteVertexTexOffset(uint32_t fvf);
// Sends a part's edited vertex copy to its device buffer.
void UploadNoteVertices(CMeshPart& part);

}  // namespace Ctl2D
