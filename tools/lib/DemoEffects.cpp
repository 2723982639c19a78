/*
 * Builds the demo's 3D effects in code and packs them, with the textures, mesh and skeleton they
 * use, as pairs of file name and content. The effect builders start every element from
 * DemoElement, then set its place, size and texture, and DefOf joins the elements into one
 * definition. DemoEffectFiles runs the builders and passes their results to the file writers.
 * Elements refer to textures and to the mesh by index, so the two lists written there must keep
 * the order those indices assume.
 */
#include "DemoEffects.h"

#include <algorithm>
#include <cmath>

#include "EftWriter.h"
#include "ModelWriter.h"
#include "PictureWriter.h"
#include "scene/3DEftTable.h"

namespace {

constexpr float DEMO_QUARTER_TURN = 1.5707964f;

// Runs until it is stopped.
C3DEftElement DemoElement(uint32_t flags, int32_t blend, uint32_t argb) {
    // The frame count is left at 0 here. A builder that wants a texture sets it to 1 together with
    // m_texIndex[0] afterwards.
    C3DEftElement e = QuadTemplate(-50);
    e.m_nFlags = flags;
    e.m_nBlend = blend;
    e.m_nFrameCount = 0;
    SetFlatColour(e, argb);
    return e;
}

// A round spot, white in the middle and fading to clear at its rim.
std::vector<uint32_t> DemoGlowPixels(uint32_t size) {
    std::vector<uint32_t> pixels(size_t{size} * size);
    const float centre = static_cast<float>(size) / 2;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            // Sampled at the pixel's centre and scaled so that the rim lies at distance 1. With
            // size 32, x = 15 gives (15.5 - 16) / 16 = -0.03125.
            const float dx = (static_cast<float>(x) + 0.5f - centre) / centre;
            const float dy = (static_cast<float>(y) + 0.5f - centre) / centre;
            // Falls with the squared distance from the centre. The corners lie beyond the rim and
            // would go negative, which must not reach the unsigned cast below: at size 32 the
            // corner pixel has 1 - 1.877, clamped to 0.
            const float level = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            const uint32_t c = static_cast<uint32_t>(level * 255.0f + 0.5f);
            // Alpha and the three colours carry the same value, so the colour darkens along with
            // the alpha.
            pixels[size_t{y} * size + x] = c << 24 | c << 16 | c << 8 | c;
        }
    return pixels;
}

// An octahedron of radius 1 around its one bone, one subset without a texture of its own.
MshPart DemoGemPart() {
    // The corner order fixes the meaning of the indices below: 0 and 1 are +x and -x, 2 and 3 are
    // +y and -y, 4 and 5 are +z and -z.
    MshPart part;
    const float corners[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& corner : corners)
        for (float value : corner) part.vertexWords.push_back(FloatWord(value));
    // Eight triangles, four meeting at the top corner 2 and four at the bottom corner 3. All are
    // wound the same way as seen from outside; keep that when changing one.
    part.indices = {0, 2, 4, 4, 2, 1, 1, 2, 5, 5, 2, 0, 4, 3, 0, 1, 3, 4, 5, 3, 1, 0, 3, 5};
    part.bounds[0] = plat::D3DXVECTOR3(-1, -1, -1);
    part.bounds[1] = plat::D3DXVECTOR3(1, 1, 1);
    part.materials.resize(1);
    part.materials[0].texture = "_none";
    // The 8 and the 6 are the triangles and corners above and must change with them.
    part.subsets = {{0, 0, 8, 0, 6, {0}}};
    part.points = {plat::D3DXVECTOR3(0, 0, 0)};
    part.boneCount = 1;
    return part;
}

}  // namespace

std::unique_ptr<C3DEftDef> DemoShowcaseEffect() {
    C3DEftElement quad = DemoElement(EFT_TWO_POINT, 0, 0xFFFFA040);
    // The three elements stand apart, the quad on the left, the ring on the right and the gem
    // below the middle, so that each kind can be judged by itself.
    quad.m_vPosition = plat::D3DXVECTOR3(-2.5f, 1.2f, 0);
    quad.m_vSize = plat::D3DXVECTOR3(2.4f, 2.4f, 1);
    quad.m_nFrameCount = 1;
    quad.m_texIndex[0] = DEMO_GLOW_TEXTURE;

    C3DEftElement ring = DemoElement(EFT_TWO_POINT | EFT_RING, 1, 0xFF40C0FF);
    ring.m_vPosition = plat::D3DXVECTOR3(2.5f, 1.2f, 0);
    ring.m_vRotation = plat::D3DXVECTOR3(-0.6f, 0, 0);
    ring.m_nRingSegments = 16;
    ring.m_fRingBottom = 1.2f;
    ring.m_fRingTop = 1.2f;
    ring.m_fRingHeight = 0.6f;

    C3DEftElement gem = DemoElement(EFT_TWO_POINT | EFT_MESH, 1, 0xFF60FF60);
    gem.m_vPosition = plat::D3DXVECTOR3(0, -1.6f, 0);
    gem.m_vSize = plat::D3DXVECTOR3(1.5f, 1.5f, 1.5f);
    gem.m_vRotation = plat::D3DXVECTOR3(0, 0.5f, 0);
    // Index 0 is the mesh "gem", the only entry of the mesh list in DemoEffectFiles.
    gem.m_nMesh = 0;
    return DefOf({quad, ring, gem});
}

std::unique_ptr<C3DEftDef> DemoGaugeEffect(int32_t segment) {
    static const uint32_t colours[3] = {0xFFFFD040, 0xFF40A0FF, 0xFFFF4040};
    // Clamped, so a segment outside 0 to 2 takes the nearest end's colour instead of reading past
    // the table.
    const uint32_t colour = colours[std::clamp(segment, 0, 2)];
    // The gauge turns its effect a quarter about y: the element's -z becomes the gauge's -x.
    C3DEftElement bar = DemoElement(EFT_TWO_POINT, 0, colour & 0xC0FFFFFF);
    // Turned a quarter about y, the bar's width runs along z.
    bar.m_vRotation = plat::D3DXVECTOR3(0, DEMO_QUARTER_TURN, 0);
    bar.m_vSize = plat::D3DXVECTOR3(3.05f, 0.15f, 1);
    // Half the bar's length of 3.05 back, so the bar runs from z = -3.05 to 0 and ends where the
    // head sits. Change the length and this offset together.
    bar.m_vPosition = plat::D3DXVECTOR3(0, 0, -1.525f);
    C3DEftElement head = DemoElement(EFT_TWO_POINT, 0, colour);
    head.m_vRotation = bar.m_vRotation;
    head.m_vSize = plat::D3DXVECTOR3(0.3f, 0.3f, 1);
    head.m_nFrameCount = 1;
    head.m_texIndex[0] = DEMO_GLOW_TEXTURE;
    return DefOf({bar, head});
}

std::unique_ptr<C3DEftDef> DemoCallCardEffect() {
    // The spots' centres are 1.2 apart and each is 1.0 wide, which leaves a narrow gap between
    // neighbours.
    auto spot = [](float x, uint32_t colour) {
        C3DEftElement e = DemoElement(EFT_TWO_POINT, 1, colour);
        e.m_vPosition = plat::D3DXVECTOR3(x, 0, 0);
        e.m_vSize = plat::D3DXVECTOR3(1.0f, 1.0f, 1);
        e.m_nFrameCount = 1;
        e.m_texIndex[0] = DEMO_GLOW_TEXTURE;
        return e;
    };
    return DefOf({spot(-1.2f, 0xFFFF80C0), spot(0, 0xFFFFE060), spot(1.2f, 0xFF80C0FF)});
}

namespace {

// Spark `i` of a ring of six glowing spots round the effect's place, in three colours by turn.
C3DEftElement DemoRingSpark(int i, const uint32_t (&colours)[3], float radius, float size) {
    // The colours repeat after three sparks, so opposite sparks, such as 0 and 3, share one.
    C3DEftElement e = DemoElement(EFT_TWO_POINT, 1, colours[i % 3]);
    // A sixth of a full turn per spark: spark 0 lies at (radius, 0), spark 3 at (-radius, 0).
    const float angle = static_cast<float>(i) * 1.0471976f;
    e.m_vPosition = plat::D3DXVECTOR3(std::cos(angle) * radius, std::sin(angle) * radius, 0);
    e.m_vSize = plat::D3DXVECTOR3(size, size, 1);
    e.m_nFrameCount = 1;
    e.m_texIndex[0] = DEMO_GLOW_TEXTURE;
    return e;
}

}  // namespace

std::unique_ptr<C3DEftDef> DemoTreasureEffect() {
    static const uint32_t kColours[3] = {0xFFFFE060, 0xFFFF9040, 0xFFFFFFA0};
    // On a ring of six, neighbours are one radius apart, here 1.5 between spots 0.8 wide, so the
    // sparks stay separate.
    auto spark = [](int i) { return DemoRingSpark(i, kColours, 1.5f, 0.8f); };
    return DefOf({spark(0), spark(1), spark(2), spark(3), spark(4), spark(5)});
}

std::unique_ptr<C3DEftDef> DemoEvolveEffect() {
    static const uint32_t kColours[3] = {0xFFFF80E0, 0xFFFFFFFF, 0xFFA0C0FF};
    // Over after a second and a half (steps of 20 ms), unlike the looping effects above.
    auto timed = [](C3DEftElement e) {
        // 75 steps of 20 ms make 1500 ms. Every element of this effect goes through `timed`,
        // because DemoElement sets up one that runs until it is stopped.
        e.m_nLife = 75;
        return e;
    };
    C3DEftElement glow = DemoElement(EFT_TWO_POINT, 1, 0xFFFFF0FF);
    glow.m_vSize = plat::D3DXVECTOR3(2.2f, 2.2f, 1);
    glow.m_nFrameCount = 1;
    glow.m_texIndex[0] = DEMO_GLOW_TEXTURE;
    // The sparks' inner edges, at 1.4 - 0.5 = 0.9, reach under the glow's rim at 1.1, so ring and
    // glow join up.
    auto spark = [&timed](int i) { return timed(DemoRingSpark(i, kColours, 1.4f, 1.0f)); };
    return DefOf({timed(glow), spark(0), spark(1), spark(2), spark(3), spark(4), spark(5)});
}

std::unique_ptr<C3DEftDef> DemoWingUpgradeEffect() {
    auto feather = [](int side, int i) {
        static const uint32_t kColours[] = {0xFFFFFFFF, 0xFFA0E0FF, 0xFFFFD0F0};
        C3DEftElement e = DemoElement(EFT_TWO_POINT, 1, kColours[i % 3]);
        // Four feathers from 0.35 to 1.55 radians, from nearly level to nearly upright. For side
        // 1, feather 0 lies at about (1.91, 0.48) and feather 3 at about (0.63, 1.40); side -1
        // mirrors x.
        const float angle = 0.35f + static_cast<float>(i) * 0.4f;
        e.m_vPosition = plat::D3DXVECTOR3(static_cast<float>(side) * (0.6f + std::cos(angle) * 1.4f),
                                          std::sin(angle) * 1.4f, 0);
        e.m_vSize = plat::D3DXVECTOR3(0.7f, 0.7f, 1);
        e.m_nFrameCount = 1;
        e.m_texIndex[0] = DEMO_GLOW_TEXTURE;
        return e;
    };
    return DefOf({feather(-1, 0), feather(-1, 1), feather(-1, 2), feather(-1, 3), feather(1, 0), feather(1, 1),
                  feather(1, 2), feather(1, 3)});
}

std::unique_ptr<C3DEftDef> DemoWingEffect(uint32_t argb) {
    auto feather = [argb](int i) {
        C3DEftElement e = DemoElement(EFT_TWO_POINT | EFT_BILLBOARD, 1, i == 2 ? 0xFFFFFFFF : argb);
        // Measured from straight up, which is why x takes the sine and y the cosine. Feather 2 has
        // angle 0 and stands at (0, 0.7), larger and white; feathers 0 and 4 lean 0.9 radians to
        // either side, at about (-0.86, 0.28) and (0.86, 0.28).
        const float angle = 0.45f * static_cast<float>(i - 2);
        e.m_vPosition = plat::D3DXVECTOR3(std::sin(angle) * 1.1f, std::cos(angle) * 1.1f - 0.4f, 0);
        const float size = i == 2 ? 1.1f : 0.8f;
        e.m_vSize = plat::D3DXVECTOR3(size, size, 1);
        e.m_nFrameCount = 1;
        e.m_texIndex[0] = DEMO_GLOW_TEXTURE;
        return e;
    };
    return DefOf({feather(0), feather(1), feather(2), feather(3), feather(4)});
}

std::unique_ptr<C3DEftDef> DemoHandTrailEffect() {
    C3DEftElement spot = DemoElement(EFT_TWO_POINT | EFT_BILLBOARD, 1, 0xFFFFC0F0);
    // The effect is a single spot, so a trail comes only from several copies of it along the
    // hand's path.
    spot.m_vSize = plat::D3DXVECTOR3(1.6f, 1.6f, 1);
    spot.m_nFrameCount = 1;
    spot.m_texIndex[0] = DEMO_GLOW_TEXTURE;
    return DefOf({spot});
}

std::vector<uint32_t> DemoRibbonPixels(uint32_t width, uint32_t height) {
    std::vector<uint32_t> pixels(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            // The first factor is 1 on the middle line and falls to 0 at both long edges; the
            // second falls from 1 at the left end to 0.3 at the right.
            const float level = (1.0f - std::fabs(v - 0.5f) * 2.0f) * (1.0f - 0.7f * u);
            const uint32_t c = static_cast<uint32_t>(level * 255.0f + 0.5f);
            const uint32_t blue = std::min(255u, c + 40);
            // Opaque everywhere, so the ribbon fades by darkening and not by alpha. In a 64 by 16
            // picture, x = 0 and y = 7 give c = 238, so red is 178, green 238 and blue is held at
            // 255.
            pixels[size_t{y} * width + x] = 0xFF000000u | c * 3 / 4 << 16 | c << 8 | blue;
        }
    return pixels;
}

std::vector<std::pair<std::string, std::string>> DemoEffectFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    // An entry's position is the index elements use: "gem" is m_nMesh 0.
    files.emplace_back("xmesh\\list.txt", WriteEftList({"gem"}));
    // This order must match DEMO_RIBBON_TEXTURE (0) and DEMO_GLOW_TEXTURE (1); swapped, the
    // glowing spots would show the ribbon.
    files.emplace_back("generic\\list.txt", WriteEftList({"ribbon", "glow"}));
    files.emplace_back("ribbon.png", EncodePng(DemoRibbonPixels(64, 16), 64, 16));
    files.emplace_back("glow.png", EncodePng(DemoGlowPixels(32), 32, 32));
    files.emplace_back("gem.msh", WriteMeshFile({DemoGemPart()}));
    // One bone with an identity transform, matching the mesh part's boneCount of 1.
    HrcBone bone;
    plat::D3DXMatrixIdentity(&bone.local);
    bone.name = "Bone0";
    files.emplace_back("gem.hrc", WriteHierarchyFile({bone}));
    // The file name comes from the effect table by id, so each effect is stored under the name its
    // table row gives. The loops over plain ids further down skip an id that has no name.
    files.emplace_back(Find3DEftFileName(DEMO_SHOWCASE_EFFECT), WriteEftFile(*DemoShowcaseEffect()));
    for (int32_t segment = 0; segment < 3; ++segment)
        files.emplace_back(Find3DEftFileName(DEMO_GAUGE_EFFECTS[segment]), WriteEftFile(*DemoGaugeEffect(segment)));
    files.emplace_back(Find3DEftFileName(DEMO_CALL_CARD_EFFECT), WriteEftFile(*DemoCallCardEffect()));
    files.emplace_back(Find3DEftFileName(DEMO_TREASURE_EFFECT), WriteEftFile(*DemoTreasureEffect()));
    files.emplace_back(Find3DEftFileName(DEMO_WING_UPGRADE_EFFECT), WriteEftFile(*DemoWingUpgradeEffect()));
    // Worn items' effects: the wings' glow of both genders and the bangles' hand trail.
    files.emplace_back(Find3DEftFileName(DEMO_WING_EFFECTS[0]), WriteEftFile(*DemoWingEffect(0xFF80C0FF)));
    files.emplace_back(Find3DEftFileName(DEMO_WING_EFFECTS[1]), WriteEftFile(*DemoWingEffect(0xFFFF90D0)));
    files.emplace_back(Find3DEftFileName(DEMO_HAND_TRAIL_EFFECT), WriteEftFile(*DemoHandTrailEffect()));
    // The result screen's fireworks and its degree, certification and hunt effects.
    for (int32_t id : {23, 24, 25, 122, 125, 126, 144, 147, 148, 149})
        if (const char* name = Find3DEftFileName(id)) files.emplace_back(name, WriteEftFile(*DemoTreasureEffect()));
    files.emplace_back(Find3DEftFileName(DEMO_EVOLVE_EFFECT), WriteEftFile(*DemoEvolveEffect()));
    // The bangle workshop's hammering: sparks round the anvil.
    files.emplace_back(Find3DEftFileName(DEMO_BANGLE_FORGE_EFFECT), WriteEftFile(*DemoTreasureEffect()));
    // The lean room's level pairs beside the playfield and the drum special's flames.
    for (int32_t id : {61, 165, 166, 167, 170, 171, 172})
        if (const char* name = Find3DEftFileName(id)) files.emplace_back(name, WriteEftFile(*DemoTreasureEffect()));
    return files;
}
