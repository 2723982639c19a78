/*
 * Builds the models, motions and pictures of the note lane in memory and returns them as pairs of
 * name and bytes. A mesh helper starts from LanePart, appends its vertices, sets indices,
 * materials and subsets, and calls LaneBounds before the part is written. Meshes refer to their
 * pictures by file name alone, so the names passed in DemoNoteLaneFiles have to match pictures
 * added further down. Nothing is kept between calls.
 */
#include "DemoNoteLane.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ModelWriter.h"
#include "PictureWriter.h"

using plat::D3DXQUATERNION;
using plat::D3DXVECTOR3;

namespace {

// Position, normal, colour and one texture coordinate pair: the lane fades and shortens them.
constexpr uint32_t kLaneFvf = 0x002 | 0x010 | 0x040 | 0x100;
// Nine words of 4 bytes: three for the position, three for the normal, one for the colour and two
// for the texture pair. LaneAppend and LaneBounds both count on these nine.
constexpr uint32_t kLaneStride = 36;

// The colour stands last so that a brace list of five floats leaves it opaque white.
struct LaneVertex {
    float x, y, z, u, v;
    uint32_t colour = 0xFFFFFFFFu;
};

// The write order is the one the vertex format lays down, with the colour between normal and
// texture pair. The normal is fixed to straight up, which suits meshes that lie flat in the x-z
// plane.
void LaneAppend(MshPart& part, const LaneVertex& p) {
    for (float f : {p.x, p.y, p.z, 0.0f, 1.0f, 0.0f}) part.vertexWords.push_back(FloatWord(f));
    part.vertexWords.push_back(p.colour);
    part.vertexWords.push_back(FloatWord(p.u));
    part.vertexWords.push_back(FloatWord(p.v));
}

MshMaterial LaneMaterial(const std::string& texture) {
    MshMaterial m;
    m.texture = texture;
    m.material.Diffuse = {1, 1, 1, 1};
    m.material.Ambient = {1, 1, 1, 1};
    m.material.Emissive = {0.6f, 0.6f, 0.6f, 1};
    m.flags = 0x01;  // blended: the lane fades its models
    return m;
}

MshPart LanePart() {
    MshPart part;
    part.fvf = kLaneFvf;
    part.stride = kLaneStride;
    part.kind = 1;
    part.boneCount = 1;
    return part;
}

// Starts from an inside-out box that the first vertex replaces, so it must run after the last
// LaneAppend; a part without vertices would keep low above high. The memcpy turns the stored words
// back into floats.
void LaneBounds(MshPart& part) {
    D3DXVECTOR3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (size_t at = 0; at + 9 <= part.vertexWords.size(); at += 9) {
        float p[3];
        for (int k = 0; k < 3; ++k) std::memcpy(&p[k], &part.vertexWords[at + size_t(k)], 4);
        low = D3DXVECTOR3(std::fmin(low.x, p[0]), std::fmin(low.y, p[1]), std::fmin(low.z, p[2]));
        high = D3DXVECTOR3(std::fmax(high.x, p[0]), std::fmax(high.y, p[1]), std::fmax(high.z, p[2]));
    }
    part.bounds[0] = low;
    part.bounds[1] = high;
}

// A flat square of half size `h` in the x-z plane, seen from both sides.
std::string LaneSquareMesh(float h, const std::string& texture) {
    MshPart part = LanePart();
    LaneAppend(part, {-h, 0, -h, 0, 1});
    LaneAppend(part, {h, 0, -h, 1, 1});
    LaneAppend(part, {-h, 0, h, 0, 0});
    LaneAppend(part, {h, 0, h, 1, 0});
    // The last two triangles repeat the first two with the winding reversed, which is what makes
    // the square visible from below as well. The subset's counts, 4 triangles and 4 vertices, have
    // to follow any change here.
    part.indices = {0, 2, 1, 1, 2, 3, 0, 1, 2, 1, 3, 2};
    part.materials = {LaneMaterial(texture)};
    part.subsets = {{0, 0, 4, 0, 4, {0}}};
    part.points = {D3DXVECTOR3(0, 0, 0)};
    LaneBounds(part);
    return WriteMeshFile({part});
}

// The long-note body as the long-note load stretches it: a pointed cap (vertices 0-4), then the
// first pair across the body at z 5 (vertices 5, 6); the load adds a pair every 5 units.
std::string LaneLongMesh(const std::string& capTexture, const std::string& bodyTexture) {
    MshPart part = LanePart();
    const float w = 9.0f;
    // The texture runs at 0.03205128 per unit of z with v = 1 at z 0, so the tip at z -4 gets 1 +
    // 4 * 0.03205128 = 1.1282051 and the pair at z 5 gets about 0.84.
    LaneAppend(part, {0, 0, -4, 0.5f, 1.1282051f});
    LaneAppend(part, {-w, 0, 0, 0, 1});
    LaneAppend(part, {w, 0, 0, 1, 1});
    // Vertices 3 and 4 repeat 1 and 2 so that cap and body each own a separate vertex range for
    // their subset and material.
    LaneAppend(part, {-w, 0, 0, 0, 1});
    LaneAppend(part, {w, 0, 0, 1, 1});
    LaneAppend(part, {-w, 0, 5, 0, 1 - 5 * 0.03205128f});
    LaneAppend(part, {w, 0, 5, 1, 1 - 5 * 0.03205128f});
    part.indices = {0, 1, 2, 4, 3, 5, 5, 6, 4};
    part.index16 = true;
    part.materials = {LaneMaterial(capTexture), LaneMaterial(bodyTexture)};
    // The cap is triangle 0 on vertices 0 to 2; the body is triangles 1 and 2 on vertices 3 to 6.
    part.subsets = {{0, 0, 1, 0, 3, {0}}, {1, 1, 2, 3, 4, {0}}};
    part.points = {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 2)};
    LaneBounds(part);
    return WriteMeshFile({part});
}

// The board under the lanes: three rows across z, the nearest one the edge that fades out.
std::string LaneBoardMesh(const std::string& texture) {
    MshPart part = LanePart();
    const float hx = 140.0f;
    const float rows[3] = {-310.0f, -250.0f, 310.0f};
    for (int r = 0; r < 3; ++r) {
        // Maps z to v so the picture repeats four times along the board: -310 gives 0, -250 gives
        // about 0.39 and 310 gives 4.
        const float v = (rows[r] + 310.0f) / 620.0f * 4.0f;
        LaneAppend(part, {-hx, 0, rows[r], 0, v});
        LaneAppend(part, {hx, 0, rows[r], 1, v});
    }
    part.indices = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4};
    part.materials = {LaneMaterial(texture)};
    part.subsets = {{0, 0, 8, 0, 6, {0}}};
    part.points = {D3DXVECTOR3(0, 0, 0)};
    LaneBounds(part);
    return WriteMeshFile({part});
}

// One bone with an identity transform leaves the vertices where the mesh puts them; both motions
// drive it as track bone 0.
std::string LaneHierarchy() {
    HrcBone bone;
    plat::D3DXMatrixIdentity(&bone.local);
    bone.name = "Bip01";
    return WriteHierarchyFile({bone});
}

// The judge line's press: a dip toward the board and back.
std::string LanePressMotion() {
    MotTrack track;
    track.bone = 0;
    const float depth[5] = {0, -3, -5, -3, 0};
    // Keys fall at 0, 2, 4, 6 and 8, deepest at 4, and the last one matches the length given to
    // WriteMotionFile. The rotation with w -1 is the identity, in the same sign form as the spin's
    // first key.
    for (int k = 0; k < 5; ++k) {
        const float t = float(k) * 2.0f;
        track.rotations.push_back({D3DXQUATERNION(0, 0, 0, -1), t});
        track.translations.push_back({D3DXVECTOR3(0, depth[k], 0), t});
    }
    return WriteMotionFile({track}, 8.0f);
}

// A special note turning about its own axis.
std::string LaneSpinMotion() {
    MotTrack track;
    track.bone = 0;
    // Nine keys 45 degrees apart, from 0 to 32. First and last show the same pose, so a loop has
    // no jump, and the keys between are needed because those two alone would describe no turn.
    for (int k = 0; k <= 8; ++k) {
        const float t = float(k) * 4.0f;
        D3DXQUATERNION q;
        const D3DXVECTOR3 up(0, 1, 0);
        plat::D3DXQuaternionRotationAxis(&q, &up, 2 * plat::D3DX_PI * float(k) / 8.0f);
        // Negating w alone inverts the rotation, so the stored key is the inverse of the one just
        // computed.
        q.w = -q.w;
        track.rotations.push_back({q, t});
        track.translations.push_back({D3DXVECTOR3(0, 0, 0), t});
    }
    return WriteMotionFile({track}, 32.0f);
}

// An arrow on a clear square, pointing to the far end of the lane, in `argb`.
std::vector<uint32_t> LaneArrowPixels(uint32_t argb, uint32_t rim) {
    const uint32_t n = 32;
    std::vector<uint32_t> pixels(size_t(n) * n, 0);
    for (uint32_t y = 0; y < n; ++y) {
        for (uint32_t x = 0; x < n; ++x) {
            // The distance from column 16 shapes the arrow: row 0 is a single pixel, row 15 covers
            // columns 1 to 31, and the shaft covers columns 11 to 21. Row 0 has v 0, which
            // LaneSquareMesh puts at +z, so the tip points that way.
            const int dx = std::abs(int(x) - 16);
            const bool head = y < 16 && dx <= int(y);
            const bool shaft = y >= 16 && y < 30 && dx <= 5;
            const bool edge = x < 2 || y < 2 || x >= n - 2 || y >= n - 2;
            if (head || shaft) pixels[size_t(y) * n + x] = argb;
            else if (edge) pixels[size_t(y) * n + x] = rim;
        }
    }
    return pixels;
}

// The picture is square, so `pixels` has to hold size * size values.
std::string LaneDds(const std::vector<uint32_t>& pixels, uint32_t size) {
    DdsOptions options;
    options.format = plat::D3DFMT_A8R8G8B8;
    return EncodeDds(pixels, size, size, options);
}

// `format` must take exactly one int; a name over 63 characters would be cut short.
std::string LaneName(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DemoNoteLaneFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    // The prefix is added here, so callers pass bare file names.
    auto add = [&](const std::string& name, std::string bytes) { files.push_back({"3DNotes\\" + name, std::move(bytes)}); };
    const std::string hrc = LaneHierarchy();
    for (const char* name : {"notes.hrc", "snotes.hrc", "snotes1.hrc", "snotes2.hrc", "fnotes.hrc", "long.hrc",
                             "slong1.hrc", "judgeline.hrc", "sjudgeline1.hrc"})
        add(name, hrc);
    add("notes.msh", LaneSquareMesh(11, "notes_0.dds"));
    add("snotes.msh", LaneSquareMesh(11, "snotes1_0_.dds"));
    add("snotes1.msh", LaneSquareMesh(11, "snotes1_0_.dds"));
    add("snotes2.msh", LaneSquareMesh(6, "fnotes.dds"));
    add("fnotes.msh", LaneSquareMesh(8, "fnotes.dds"));
    add("judgeline.msh", LaneSquareMesh(12.5f, "judgeline_0.dds"));
    add("sjudgeline1.msh", LaneSquareMesh(12.5f, "sjudgeline1_0_.dds"));
    add("long.msh", LaneLongMesh("long_1_0.dds", "long_1_1.dds"));
    add("slong1.msh", LaneLongMesh("slong1_0.dds", "slong1_1.dds"));
    add("notes_board.msh", LaneBoardMesh("notes_board.dds"));
    add("notes_board2.msh", LaneBoardMesh("notes_board2.dds"));
    add("judgeline.mot", LanePressMotion());
    add("sjudgeline1.mot", LanePressMotion());
    add("fnotes.mot", LaneSpinMotion());
    add("snotes2.mot", LaneSpinMotion());

    // Set A on the beat red, B on the eighth blue, C the rest green; each frame a little brighter.
    const uint32_t setColours[3] = {0xFFE04040u, 0xFF4060F0u, 0xFF40D060u};
    const char* setNames[3] = {"notes_%d.dds", "notes1_%d.dds", "notes2_%d.dds"};
    for (int set = 0; set < 3; ++set)
        for (int f = 0; f < 4; ++f)
            add(LaneName(setNames[set], f), LaneDds(LaneArrowPixels(setColours[set] + uint32_t(f) * 0x080808u, 0xC0FFFFFFu), 32));
    for (int f = 0; f < 2; ++f) add(LaneName("snotes1_%d_.dds", f), LaneDds(LaneArrowPixels(0xFFF0C040u - uint32_t(f) * 0x202000u, 0xC0FFFFFFu), 32));
    // Picture 0 is the cap and picture 1 the more transparent body, in the order LaneLongMesh
    // takes them.
    for (int set = 0; set < 2; ++set)
        for (int f = 0; f < 2; ++f)
            add(LaneName(set ? "long_1_%d.dds" : "long_0_%d.dds", f), LaneDds(SolidPixels(16, 16, f ? 0xC0F0A030u : 0xFFF0D060u), 16));
    for (int f = 0; f < 2; ++f) add(LaneName("slong1_%d.dds", f), LaneDds(SolidPixels(16, 16, f ? 0xC0D080F0u : 0xFFE0A0F0u), 16));
    // Only a frame three pixels wide is drawn and the middle stays clear. Red and green drop by
    // 0x30 a picture, so white turns bluish: 0xFFFFFFFF, 0xFFCFCFFF, 0xFF9F9FFF.
    for (int f = 0; f < 3; ++f) {
        std::vector<uint32_t> frame(32 * 32, 0);
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x)
                if (x < 3 || y < 3 || x >= 29 || y >= 29) frame[y * 32 + x] = 0xFFFFFFFFu - uint32_t(f) * 0x00303000u;
        add(LaneName("judgeline_%d.dds", f), LaneDds(frame, 32));
        add(LaneName("sjudgeline1_%d_.dds", f), LaneDds(frame, 32));
    }
    add("fnotes.dds", LaneDds(SolidPixels(16, 16, 0xFFFFE040u), 16));
    add("baoxiang.dds", LaneDds(SolidPixels(16, 16, 0xFFA06020u), 16));
    std::vector<uint32_t> board = SolidPixels(64, 64, 0xA0182038u);
    for (uint32_t y = 0; y < 64; ++y) {
        // Four lines split the 64 columns into five strips of 12 pixels. The cross lines are drawn
        // after them and win where they meet.
        for (uint32_t x : {12u, 25u, 38u, 51u}) board[y * 64 + x] = 0xFF6080C0u;
        if (y % 16 == 0)
            for (uint32_t x = 0; x < 64; ++x) board[y * 64 + x] = 0xC0405070u;
    }
    add("notes_board.dds", LaneDds(board, 64));
    add("notes_board2.dds", LaneDds(board, 64));
    return files;
}
