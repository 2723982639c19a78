// Building blocks of generated scene content: rigid meshes made of textured quads and boxes on a
// one-bone skeleton, simple looping motions of that bone, walk-mask files, small pictures and a
// pixel font for signs. Used by the demo-folder maker and the scene tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ModelWriter.h"

// A rigid mesh of one part, one subset per material, drawn on bone 0.
class SceneMeshBuilder {
public:
    // `flags` are the material's (1 blended, 2 alpha-tested, 0x10 both sides).
    int Material(const std::string& texture, uint32_t flags = 0);
    // A quad from `corner` along `right` and `up` (seen from the front), its texture repeated.
    void Quad(int material, const plat::D3DXVECTOR3& corner, const plat::D3DXVECTOR3& right,
              const plat::D3DXVECTOR3& up, float repeatU = 1, float repeatV = 1);
    // A floor from (x0, z0) to (x1, z1) and three walls of `height` round it (back, left, right)
    // facing in, their textures repeated every `tile` units.
    void Room(int floor, int wall, float x0, float x1, float z0, float z1, float height, float tile);
    // A picture hung flat from `topLeft` along `right` and `down`, seen from the front: its
    // vertices top right, bottom left, top left, bottom right, the order in which the client lays a
    // picture it is handed (the love house's couple photo) over the quad.
    void Picture(int material, const plat::D3DXVECTOR3& topLeft, const plat::D3DXVECTOR3& right,
                 const plat::D3DXVECTOR3& down);
    // A box without its bottom, every side facing out.
    void Box(int material, const plat::D3DXVECTOR3& low, const plat::D3DXVECTOR3& high);
    std::string Write() const;
    bool Empty() const;

private:
    struct Vertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    struct Group {
        MshMaterial material;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
    };
    std::vector<Group> m_groups;
};

// The skeleton of a prop: one bone at the origin.
std::string SceneSkeletonFile();
// Loops of bone 0 over `duration` frames: a turn about y, a bob up and down, a drive along x.
std::string SceneSpinMotion(float duration);
std::string SceneBobMotion(float height, float duration);
std::string SceneDriveMotion(float distance, float duration);

// The file fields as given (a bit count that does not fit its words is for damaged cases).
std::string SceneRawMaskFile(int32_t bitCount, const std::vector<uint32_t>& words);
// A walk mask: `rows` rows of `width` cells, a cell set where `walkable(column, row)` holds.
template <class Walkable>
std::string SceneMaskFile(uint32_t width, uint32_t rows, Walkable walkable) {
    const uint32_t bits = width * rows;
    std::vector<uint32_t> words((bits + 31) / 32);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < width; ++c)
            if (walkable(c, r)) words[(r * width + c) / 32] |= 1u << ((r * width + c) % 32);
    return SceneRawMaskFile(static_cast<int32_t>(bits), words);
}

// Pictures (A8R8G8B8 DDS).
std::string SceneSolidDds(uint32_t argb, uint32_t size = 8);
// Tiles of two colours.
std::string SceneCheckerDds(uint32_t a, uint32_t b, uint32_t size = 32, uint32_t tiles = 4);
// Text in a 5 x 7 pixel font (capital letters, digits, a few signs), each pixel a `scale` square,
// in `ink` on `paper`, one pixel of paper round it.
std::vector<uint32_t> SceneTextPixels(const std::string& text, uint32_t ink, uint32_t paper, uint32_t scale,
                                      uint32_t* width, uint32_t* height);
std::string SceneTextDds(const std::string& text, uint32_t ink, uint32_t paper, uint32_t scale = 2);
