/*
 * Builds small 3D assets in memory and returns each as the bytes of a file in a std::string:
 * meshes, a one-bone skeleton, looping motions for that bone, a mask and textures. A mesh starts
 * with Material, whose index the shape methods take to add rectangles to that group; Write then
 * joins the groups into a single part. Motions share one key-frame loop that is given a turning
 * and a placing function. Textures are painted as 32-bit pixels and encoded by a common helper.
 */
#include "SceneWriter.h"

#include <cmath>
#include <cstring>

#include "PictureWriter.h"

using plat::D3DXMATRIX;
using plat::D3DXQUATERNION;
using plat::D3DXVECTOR3;

namespace {

constexpr uint32_t kSceneFvf = 0x002 | 0x010 | 0x100;  // XYZ | NORMAL | TEX1
// Eight 4-byte floats: three for the position, three for the normal, two for the texture. It must
// change together with kSceneFvf and the order in which Write stores a vertex.
constexpr uint32_t kSceneStride = 32;

// Rows of the 5 x 7 font, '1' for ink.
const char* const* SceneGlyph(char c) {
    static const char* const kBlank[7] = {".....", ".....", ".....", ".....", ".....", ".....", "....."};
    static const struct {
        char c;
        const char* rows[7];
    } kGlyphs[] = {
        {'A', {".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"}},
        {'B', {"1111.", "1...1", "1...1", "1111.", "1...1", "1...1", "1111."}},
        {'C', {".111.", "1...1", "1....", "1....", "1....", "1...1", ".111."}},
        {'D', {"1111.", "1...1", "1...1", "1...1", "1...1", "1...1", "1111."}},
        {'E', {"11111", "1....", "1....", "1111.", "1....", "1....", "11111"}},
        {'F', {"11111", "1....", "1....", "1111.", "1....", "1....", "1...."}},
        {'G', {".111.", "1...1", "1....", "1.111", "1...1", "1...1", ".1111"}},
        {'H', {"1...1", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"}},
        {'I', {".111.", "..1..", "..1..", "..1..", "..1..", "..1..", ".111."}},
        {'K', {"1...1", "1..1.", "1.1..", "11...", "1.1..", "1..1.", "1...1"}},
        {'L', {"1....", "1....", "1....", "1....", "1....", "1....", "11111"}},
        {'M', {"1...1", "11.11", "1.1.1", "1.1.1", "1...1", "1...1", "1...1"}},
        {'N', {"1...1", "11..1", "1.1.1", "1..11", "1...1", "1...1", "1...1"}},
        {'O', {".111.", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."}},
        {'P', {"1111.", "1...1", "1...1", "1111.", "1....", "1....", "1...."}},
        {'R', {"1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"}},
        {'S', {".1111", "1....", "1....", ".111.", "....1", "....1", "1111."}},
        {'T', {"11111", "..1..", "..1..", "..1..", "..1..", "..1..", "..1.."}},
        {'U', {"1...1", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."}},
        {'W', {"1...1", "1...1", "1...1", "1.1.1", "1.1.1", "11.11", "1...1"}},
        {'X', {"1...1", "1...1", ".1.1.", "..1..", ".1.1.", "1...1", "1...1"}},
        {'Y', {"1...1", "1...1", ".1.1.", "..1..", "..1..", "..1..", "..1.."}},
        {'0', {".111.", "1..11", "1.1.1", "1.1.1", "1.1.1", "11..1", ".111."}},
        {'1', {"..1..", ".11..", "..1..", "..1..", "..1..", "..1..", ".111."}},
        {'2', {".111.", "1...1", "....1", "...1.", "..1..", ".1...", "11111"}},
        {'3', {"1111.", "....1", "....1", ".111.", "....1", "....1", "1111."}},
        {'!', {"..1..", "..1..", "..1..", "..1..", "..1..", ".....", "..1.."}},
        {'*', {".....", "1.1.1", ".111.", "11111", ".111.", "1.1.1", "....."}},
    };
    // A character without an entry, such as a space, a small letter or 'J', gets the blank rows.
    // The result is therefore never null and can be read as seven rows of five; the tables are
    // static, so the pointer stays valid.
    for (const auto& g : kGlyphs)
        if (g.c == c) return g.rows;
    return kBlank;
}

std::string SceneDds(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
    DdsOptions options;
    options.format = plat::D3DFMT_A8R8G8B8;
    return EncodeDds(pixels, width, height, options);
}


}  // namespace

// Each call opens a new group, even for a texture used before. The returned index is the group's
// position, which Write also uses as the material number. White diffuse and ambient colours leave
// the texture untinted.
int SceneMeshBuilder::Material(const std::string& texture, uint32_t flags) {
    Group group;
    group.material.texture = texture;
    group.material.flags = flags;
    group.material.material.Diffuse = {1, 1, 1, 1};
    group.material.material.Ambient = {1, 1, 1, 1};
    m_groups.push_back(group);
    return static_cast<int>(m_groups.size()) - 1;
}

// The corner is the lower left one as seen from the front, and the two edges run from it. The
// normal is up x right: with right = (1, 0, 0) and up = (0, 1, 0) it is (0, 0, -1), facing a
// viewer who looks along +z. The edges must not be parallel, or there is no normal. The material
// index is not checked. V grows downwards, so the upper corners get 0 and the lower ones repeatV.
void SceneMeshBuilder::Quad(int material, const D3DXVECTOR3& corner, const D3DXVECTOR3& right, const D3DXVECTOR3& up,
                            float repeatU, float repeatV) {
    Group& group = m_groups[static_cast<size_t>(material)];
    D3DXVECTOR3 normal;
    plat::D3DXVec3Cross(&normal, &up, &right);
    plat::D3DXVec3Normalize(&normal, &normal);
    // Indices count from the start of the group; Write shifts them to their place in the whole
    // mesh.
    const uint32_t base = static_cast<uint32_t>(group.vertices.size());
    const D3DXVECTOR3 corners[4] = {corner, corner + right, corner + up, corner + right + up};
    const float uv[4][2] = {{0, repeatV}, {repeatU, repeatV}, {0, 0}, {repeatU, 0}};
    for (int k = 0; k < 4; ++k)
        group.vertices.push_back(
            {corners[k].x, corners[k].y, corners[k].z, normal.x, normal.y, normal.z, uv[k][0], uv[k][1]});
    // Clockwise as seen from the front.
    group.indices.insert(group.indices.end(), {base + 2, base + 1, base, base + 2, base + 3, base + 1});
}

void SceneMeshBuilder::Picture(int material, const D3DXVECTOR3& topLeft, const D3DXVECTOR3& right,
                               const D3DXVECTOR3& down) {
    Group& group = m_groups[static_cast<size_t>(material)];
    // Turning the downward edge round lets the normal be formed as in Quad, so both face the same
    // way for the same picture.
    const D3DXVECTOR3 up(-down.x, -down.y, -down.z);
    D3DXVECTOR3 normal;
    plat::D3DXVec3Cross(&normal, &up, &right);
    plat::D3DXVec3Normalize(&normal, &normal);
    const uint32_t base = static_cast<uint32_t>(group.vertices.size());
    // The order here is top right, bottom left, top left, bottom right, unlike in Quad. The
    // texture coordinates and the indices below rely on it, so change all three together.
    const D3DXVECTOR3 corners[4] = {topLeft + right, topLeft + down, topLeft, topLeft + right + down};
    const float uv[4][2] = {{1, 0}, {0, 1}, {0, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k)
        group.vertices.push_back(
            {corners[k].x, corners[k].y, corners[k].z, normal.x, normal.y, normal.z, uv[k][0], uv[k][1]});
    // Clockwise as seen from the front: top left, bottom right, bottom left; top left, top right,
    // bottom right.
    group.indices.insert(group.indices.end(), {base + 2, base + 3, base + 1, base + 2, base + 0, base + 3});
}

// Places a floor at y = 0, a back wall at z1 and side walls at x0 and x1, all facing inwards; the
// side at z0 and the top stay open. One texture repeat covers tile units, so a width of 8 with
// tile 2 repeats it 4 times. The tile must not be zero, and x0 < x1 and z0 < z1 keep the faces
// turned inwards.
void SceneMeshBuilder::Room(int floor, int wall, float x0, float x1, float z0, float z1, float height, float tile) {
    const float w = x1 - x0, d = z1 - z0;
    const D3DXVECTOR3 up(0, height, 0);
    Quad(floor, D3DXVECTOR3(x0, 0, z0), D3DXVECTOR3(w, 0, 0), D3DXVECTOR3(0, 0, d), w / tile, d / tile);
    Quad(wall, D3DXVECTOR3(x0, 0, z1), D3DXVECTOR3(w, 0, 0), up, w / tile, height / tile);
    Quad(wall, D3DXVECTOR3(x0, 0, z0), D3DXVECTOR3(0, 0, d), up, d / tile, height / tile);
    Quad(wall, D3DXVECTOR3(x1, 0, z1), D3DXVECTOR3(0, 0, -d), up, d / tile, height / tile);
}

// Five outward faces: the two z sides, the two x sides and the top. There is no bottom, so the box
// can't be seen from below. low must be the smaller corner on each axis, or faces turn inwards.
void SceneMeshBuilder::Box(int material, const D3DXVECTOR3& low, const D3DXVECTOR3& high) {
    const D3DXVECTOR3 d = high - low;
    Quad(material, low, D3DXVECTOR3(d.x, 0, 0), D3DXVECTOR3(0, d.y, 0));
    Quad(material, D3DXVECTOR3(high.x, low.y, high.z), D3DXVECTOR3(-d.x, 0, 0), D3DXVECTOR3(0, d.y, 0));
    Quad(material, D3DXVECTOR3(low.x, low.y, high.z), D3DXVECTOR3(0, 0, -d.z), D3DXVECTOR3(0, d.y, 0));
    Quad(material, D3DXVECTOR3(high.x, low.y, low.z), D3DXVECTOR3(0, 0, d.z), D3DXVECTOR3(0, d.y, 0));
    Quad(material, D3DXVECTOR3(low.x, high.y, low.z), D3DXVECTOR3(d.x, 0, 0), D3DXVECTOR3(0, 0, d.z));
}

// Goes by vertices, not groups: materials without any shape still count as empty.
bool SceneMeshBuilder::Empty() const {
    for (const Group& group : m_groups)
        if (!group.vertices.empty()) return false;
    return true;
}

std::string SceneMeshBuilder::Write() const {
    MshPart part;
    part.fvf = kSceneFvf;
    part.stride = kSceneStride;
    part.index16 = true;
    part.boneCount = 1;
    // Starting inside out makes the first vertex replace both corners.
    D3DXVECTOR3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    uint32_t firstVertex = 0, firstFace = 0;
    for (size_t m = 0; m < m_groups.size(); ++m) {
        const Group& group = m_groups[m];
        part.materials.push_back(group.material);
        D3DXVECTOR3 centre(0, 0, 0);
        for (const Vertex& v : group.vertices) {
            // Position, normal, texture: the order that kSceneFvf describes.
            for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v}) part.vertexWords.push_back(FloatWord(f));
            low = D3DXVECTOR3(std::fmin(low.x, v.x), std::fmin(low.y, v.y), std::fmin(low.z, v.z));
            high = D3DXVECTOR3(std::fmax(high.x, v.x), std::fmax(high.y, v.y), std::fmax(high.z, v.z));
            centre = centre + D3DXVECTOR3(v.x, v.y, v.z);
        }
        // With one quad in the first group, firstVertex is 4 and firstFace 2 for the second, whose
        // index 0 becomes 4.
        for (uint32_t index : group.indices) part.indices.push_back(firstVertex + index);
        const uint32_t vertices = static_cast<uint32_t>(group.vertices.size());
        const uint32_t faces = static_cast<uint32_t>(group.indices.size() / 3);
        // A group without vertices still gets its subset, so subset and material numbers stay
        // equal.
        part.subsets.push_back({static_cast<uint32_t>(m), firstFace, faces, firstVertex, vertices, {0}});
        // The point is the average of the group's vertices; an empty group keeps the origin
        // instead of dividing by zero.
        part.points.push_back(vertices ? centre * (1.0f / static_cast<float>(vertices)) : centre);
        firstVertex += vertices;
        firstFace += faces;
    }
    // Without vertices the bounds would keep their inside-out start values.
    if (firstVertex == 0) low = high = D3DXVECTOR3(0, 0, 0);
    part.bounds[0] = low;
    part.bounds[1] = high;
    return WriteMeshFile({part});
}

// The single bone rests at identity and matches the one track that the motions write.
std::string SceneSkeletonFile() {
    HrcBone bone;
    plat::D3DXMatrixIdentity(&bone.local);
    bone.name = "Scene_Root";
    return WriteHierarchyFile({bone});
}

namespace {

// Bone 0 posed at 17 moments of the loop; the rotation is stored as the file holds it.
std::string SceneLoopMotion(float duration, float (*turn)(float), D3DXVECTOR3 (*place)(float, float), float size) {
    MotTrack track;
    const int keys = 16;
    // The end is included, so the last key falls exactly on duration with phase 1. For a duration
    // of 4 the keys are 0.25 apart, and k = 4 gives t = 1 and phase 0.25.
    for (int k = 0; k <= keys; ++k) {
        const float t = duration * static_cast<float>(k) / keys;
        const float phase = static_cast<float>(k) / keys;
        D3DXQUATERNION rotation;
        const D3DXVECTOR3 axis(0, 1, 0);
        plat::D3DXQuaternionRotationAxis(&rotation, &axis, turn(phase));
        // Changing only the sign of w gives the opposite rotation, so dropping this line would
        // reverse the spin.
        rotation.w = -rotation.w;
        track.rotations.push_back({rotation, t});
        track.translations.push_back({place(phase, size), t});
    }
    return WriteMotionFile({track}, duration);
}

float SceneNoTurn(float) { return 0; }
float SceneFullTurn(float phase) { return 2 * plat::D3DX_PI * phase; }
D3DXVECTOR3 SceneStill(float, float) { return D3DXVECTOR3(0, 0, 0); }
// Rises to size at phase 0.25, sinks to -size at 0.75 and is back at the start height at 1.
D3DXVECTOR3 SceneBob(float phase, float size) { return D3DXVECTOR3(0, size * std::sin(2 * plat::D3DX_PI * phase), 0); }
// The path is centred on the origin: a size of 10 runs from x = -5 to 5. Start and end differ, so
// a repeat jumps back.
D3DXVECTOR3 SceneDrive(float phase, float size) { return D3DXVECTOR3(size * (phase - 0.5f), 0, 0); }

}  // namespace

std::string SceneSpinMotion(float duration) { return SceneLoopMotion(duration, SceneFullTurn, SceneStill, 0); }
std::string SceneBobMotion(float height, float duration) {
    return SceneLoopMotion(duration, SceneNoTurn, SceneBob, height);
}
std::string SceneDriveMotion(float distance, float duration) {
    return SceneLoopMotion(duration, SceneNoTurn, SceneDrive, distance);
}

// Three header words, the last one zero, then the mask words. bitCount is written as given and not
// compared with the number of words.
std::string SceneRawMaskFile(int32_t bitCount, const std::vector<uint32_t>& words) {
    CByteWriter out;
    out.U32(static_cast<uint32_t>(bitCount)).U32(static_cast<uint32_t>(words.size())).U32(0);
    for (uint32_t word : words) out.U32(word);
    return out.Data();
}

std::string SceneSolidDds(uint32_t argb, uint32_t size) { return SceneDds(SolidPixels(size, size, argb), size, size); }

std::string SceneCheckerDds(uint32_t a, uint32_t b, uint32_t size, uint32_t tiles) {
    std::vector<uint32_t> pixels(size_t(size) * size);
    // At least one pixel, so that more tiles than pixels does not lead to a division by zero
    // below; tiles itself must not be 0. Size 64 with 8 tiles gives 8-pixel fields: (8, 0) has the
    // odd sum 1 and takes b, (8, 8) has the sum 2 and takes a.
    const uint32_t tile = size / tiles ? size / tiles : 1;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) pixels[size_t(y) * size + x] = ((x / tile + y / tile) % 2) ? b : a;
    return SceneDds(pixels, size, size);
}

std::vector<uint32_t> SceneTextPixels(const std::string& text, uint32_t ink, uint32_t paper, uint32_t scale,
                                      uint32_t* width, uint32_t* height) {
    // Each character takes 6 columns, five for the glyph and one as a gap, plus one column at the
    // left; 9 rows leave a margin above and below the 7. "HI" at scale 2 is 26 x 18 pixels.
    const uint32_t w = (static_cast<uint32_t>(text.size()) * 6 + 1) * scale, h = 9 * scale;
    std::vector<uint32_t> pixels(size_t(w) * h, paper);
    for (size_t i = 0; i < text.size(); ++i) {
        const char* const* rows = SceneGlyph(text[i]);
        for (uint32_t r = 0; r < 7; ++r)
            for (uint32_t c = 0; c < 5; ++c) {
                if (rows[r][c] != '1') continue;
                for (uint32_t dy = 0; dy < scale; ++dy)
                    for (uint32_t dx = 0; dx < scale; ++dx) {
                        // Each inked dot becomes a square of scale x scale pixels. At scale 2 the
                        // second character's first column starts at x = (1 + 6) * 2 = 14.
                        const uint32_t x = (1 + static_cast<uint32_t>(i) * 6 + c) * scale + dx, y = (1 + r) * scale + dy;
                        pixels[size_t(y) * w + x] = ink;
                    }
            }
    }
    *width = w;
    *height = h;
    return pixels;
}

// The picture size follows from the text and scale and is not rounded to a power of two.
std::string SceneTextDds(const std::string& text, uint32_t ink, uint32_t paper, uint32_t scale) {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels = SceneTextPixels(text, ink, paper, scale, &w, &h);
    return SceneDds(pixels, w, h);
}
