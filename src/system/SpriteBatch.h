// The one funnel of 2D drawing: textured quads, untextured shapes, texts and 3D models shown in
// the interface, drawn at once (immediate mode) or queued and drawn in order of depth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

class IHwVtxBuffer;
class IRenderable;

// Shape kinds of AddShape.
enum SpriteShapeKind : uint32_t { SHAPE_LINE = 0, SHAPE_TRIANGLE = 1, SHAPE_TRIANGLE_OUTLINE = 2, SHAPE_RECT = 3 };

// World matrices of sprites, handed out from 16-byte aligned blocks of 64 and never freed one by
// one: sprites come and go every frame.
class CMatrixPool {
public:
    static constexpr uint32_t kBlockMatrices = 64;
    CMatrixPool() = default;
    ~CMatrixPool();
    CMatrixPool(const CMatrixPool&) = delete;
    CMatrixPool& operator=(const CMatrixPool&) = delete;
    plat::D3DMATRIX* Alloc();
    void Free(plat::D3DMATRIX* matrix);
    size_t BlockCount() const { return m_blocks.size(); }

private:
    std::vector<uint8_t*> m_blocks;
    std::vector<plat::D3DMATRIX*> m_free;
};

class CSpriteBatch {
public:
    static constexpr uint32_t kNearBandLimit = 4000;

    // A queued request keeps a copy of its world matrix: the sprite that asked may be gone (and its
    // pool matrix given to another) before the batch is drawn.
    struct QuadRecord {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
        uint32_t picture;
        uint32_t colors[4];  // top-left, top-right, bottom-left, bottom-right
        plat::D3DMATRIX world;
        uint32_t depth;
    };
    struct ShapeRecord {
        float points[6];
        uint32_t kind;
        uint32_t color;
        plat::D3DMATRIX world;
        uint32_t depth;
    };
    struct ModelRecord {
        plat::RECT viewport;
        IRenderable* renderable;
        uint32_t depth;
    };
    struct TextRecord {
        plat::RECT rect;
        std::string text;
        uint32_t font;
        int32_t length;
        uint32_t flags;
        uint32_t color;
        uint32_t shadowColor;
        uint32_t shadowMode;
        uint32_t depth;
        plat::D3DMATRIX world;
    };

    CSpriteBatch();
    ~CSpriteBatch();
    CSpriteBatch(const CSpriteBatch&) = delete;
    CSpriteBatch& operator=(const CSpriteBatch&) = delete;

    void SetQueued(uint8_t queued);
    void AddQuad4(float x0, float y0, float x1, float y1, uint32_t depth, float u0, float v0, float u1, float v1,
                  uint32_t picture, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, const plat::D3DMATRIX* world);
    void AddQuad(float x0, float y0, float x1, float y1, uint32_t depth, float u0, float v0, float u1, float v1,
                 uint32_t picture, uint32_t color, const plat::D3DMATRIX* world);
    void AddShape(const float points[6], uint32_t depth, uint32_t color, const plat::D3DMATRIX* world, uint32_t kind);
    void AddModel(const plat::RECT& viewport, uint32_t depth, IRenderable* renderable, int32_t lightKind);
    void AddText(const plat::RECT& rect, uint32_t depth, uint32_t font, const char* text, int32_t length,
                 uint32_t flags, uint32_t color, uint32_t shadowMode, uint32_t shadowColor,
                 const plat::D3DMATRIX* world);
    void Clear();
    void Flush();

    // Always immediate: a quad with free corners (top-left, top-right, bottom-left, bottom-right).
    void DrawFreeQuad(const float corners[4][3], float u0, float v0, float u1, float v1, uint32_t picture,
                      uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, const plat::D3DMATRIX* world);

    plat::D3DMATRIX* AllocMatrix() { return m_matrices.Alloc(); }
    void FreeMatrix(plat::D3DMATRIX* matrix) { m_matrices.Free(matrix); }

    bool IsQueued() const { return m_bQueued != 0; }
    uint32_t QuadBufferVertices() const { return m_nQuadCapacity; }
    uint32_t ShapeBufferVertices() const { return m_nShapeCapacity; }
    IHwVtxBuffer* QuadBuffer() const { return m_pQuadBuffer; }
    IHwVtxBuffer* ShapeBuffer() const { return m_pShapeBuffer; }
    size_t MatrixBlocks() const { return m_matrices.BlockCount(); }
    const std::vector<QuadRecord>& Quads() const { return m_quads; }
    const std::vector<ShapeRecord>& Shapes() const { return m_shapes; }

private:
    void DrawQuadNow(const float xs[4], const float ys[4], const float us[4], const float vs[4], uint32_t picture,
                     const uint32_t colors[4], const plat::D3DMATRIX* world);
    void PrepareQuads();
    void PrepareShapes();
    void GrowBuffer(IHwVtxBuffer*& buffer, uint32_t& capacity, uint32_t needed, uint32_t vertexSize);
    void DrawTextRecord(TextRecord& record);
    // The model view inside the interface: set-up, one model, restore.
    void BeginModels(int32_t lightKind);
    void DrawModel(const plat::RECT& viewport, uint32_t depth, IRenderable* renderable);
    void EndModels();

    uint8_t m_bQueued = 1;
    uint8_t m_bQuadsPrepared = 1;
    uint8_t m_bShapesPrepared = 1;
    std::vector<QuadRecord> m_quads;
    std::vector<ShapeRecord> m_shapes;
    std::vector<ModelRecord> m_models;
    std::vector<TextRecord> m_texts;
    IHwVtxBuffer* m_pQuadBuffer = nullptr;
    IHwVtxBuffer* m_pShapeBuffer = nullptr;
    uint32_t m_nQuadCapacity = 128;
    uint32_t m_nShapeCapacity = 128;
    std::vector<uint32_t> m_shapeStarts;  // first vertex of each sorted shape in the shape buffer
    CMatrixPool m_matrices;
};

CSpriteBatch* GetSpriteBatch();
// Set and cleared by the UI manager that owns the batch.
void SetSpriteBatch(CSpriteBatch* batch);

// Vertices and primitives of a shape kind (0 vertices for an unknown kind).
uint32_t ShapeVertexCount(uint32_t kind);
// The screen size of the user settings (800 x 600 before they exist).
void GetUiScreenSize(uint32_t* width, uint32_t* height);
// Depth range of a model viewport: the interface layers nearer the viewer take the nearer bands.
void ModelDepthRange(uint32_t depth, float* minZ, float* maxZ);
