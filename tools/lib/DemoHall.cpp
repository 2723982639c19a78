// The demo community hall (scene 49): a night square with the eight feature buildings, nine
// buildings behind them that light up under the mouse, a screen, signs, fireworks and traffic.
#include <cmath>
#include <cstdio>

#include "DemoSceneParts.h"
#include "PictureWriter.h"
#include "scene/Scene.h"

using plat::D3DXVECTOR3;

namespace {

// Builds the demo hall as a list of named files in memory, appended to the caller's list. Each
// prop gets its own folder with a mesh, a skeleton, the pictures and, where one is given, a
// motion. The helpers above DemoHallFiles draw pictures and wrap a quad or a box into such a
// folder, and DemoHallFiles lays out the square by calling them with fixed places. A mesh refers
// to its pictures only by file name, so the name given to a material and the name given to
// HallTexture must agree. The props share one coordinate space: x runs along the row of buildings,
// y is up and z grows away from the square.
const std::string kHallPackFolder = "Datas\\scene\\Mapobj\\CommunityHall\\";

std::string HallPack(const std::string& name) { return kHallPackFolder + name + ".bin"; }
// The result is put straight before a file name by the callers, with no separator added between
// them.
std::string HallFolder(const std::string& name) { return DemoPackFolder(HallPack(name)); }

// A burst of sparks that grows with `step` of `steps`.
std::string HallFireworkDds(int step, int steps, uint32_t colour) {
    // Runs from 4 at step 0 towards 30. Callers stay below `steps`, so step 10 of 11 gives about
    // 27.6, and with the ring's 3 pixels the burst still fits the 31.5 from centre to edge.
    const float radius = 4 + 26.0f * static_cast<float>(step) / static_cast<float>(steps);
    const auto pixels = DemoPixels(64, 64, [&](uint32_t x, uint32_t y) {
        const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Scales a full turn to 12 units, so whole numbers fall every 30 degrees and become the
        // twelve directions of the sparks.
        const float angle = std::atan2(dy, dx) * 12 / 6.2831853f;
        // A pixel is lit when it lies within 3 pixels of the ring and within 0.2 units, or 6
        // degrees, of a direction. The rest stays fully transparent.
        const bool spark = std::fabs(d - radius) < 3 && std::fabs(angle - std::round(angle)) < 0.2f;
        return spark ? colour : 0x00000000u;
    });
    return DemoDds(pixels, 64, 64);
}

// A sign frame: the text lit letter by letter in turn.
std::string HallSignDds(const std::string& text, int frame, uint32_t ink) {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels = SceneTextPixels(text, ink, 0xFF100818u, 2, &w, &h);
    // One more state than there are letters, so the cycle starts with all letters dark and ends
    // with all lit. TOP100 repeats after 7 frames: frame 6 lights six letters, frame 7 none, frame
    // 15 one. The added 1 also keeps the divisor above zero for an empty text.
    const uint32_t lit = static_cast<uint32_t>(frame) % (static_cast<uint32_t>(text.size()) + 1);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t& p = pixels[size_t(y) * w + x];
            // Letters are taken as columns 12 pixels wide: with `lit` 2, pixels up to x 23 keep
            // the ink and later ones are dimmed. Only exact ink pixels change, so the background
            // must differ from `ink`.
            if (p == ink && x / 12 >= lit) p = 0xFF402040u;
        }
    return DemoDds(pixels, w, h);
}

void HallTexture(std::vector<PackEntry>& files, const std::string& prop, const std::string& name,
                 const std::string& bytes) {
    files.push_back({HallFolder(prop) + name, bytes});
}

// A prop whose first material is a picture quad facing the square.
void HallPanelProp(std::vector<PackEntry>& files, const std::string& prop, const std::string& mesh,
                   const std::string& texture, const D3DXVECTOR3& corner, float width, float height,
                   uint32_t flags = 0, const std::string& motion = "") {
    SceneMeshBuilder builder;
    // The corner is the lower left one; the quad spans `width` along x and `height` along y, at
    // the corner's z.
    builder.Quad(builder.Material(texture, flags), corner, D3DXVECTOR3(width, 0, 0), D3DXVECTOR3(0, height, 0));
    files.push_back({HallFolder(prop) + mesh + ".msh", builder.Write()});
    // The skeleton and motion are named after the prop, the mesh after `mesh`; the two names may
    // differ, as they do for the ice cream stand and the UFO.
    files.push_back({HallFolder(prop) + prop + ".hrc", SceneSkeletonFile()});
    if (!motion.empty()) files.push_back({HallFolder(prop) + prop + ".mot", motion});
}

// A prop of one box (its picture on every side).
void HallBoxProp(std::vector<PackEntry>& files, const std::string& prop, const std::string& mesh,
                 const std::string& texture, const D3DXVECTOR3& low, const D3DXVECTOR3& high, uint32_t flags = 0,
                 const std::string& motion = "") {
    SceneMeshBuilder builder;
    builder.Box(builder.Material(texture, flags), low, high);
    files.push_back({HallFolder(prop) + mesh + ".msh", builder.Write()});
    files.push_back({HallFolder(prop) + prop + ".hrc", SceneSkeletonFile()});
    // An empty motion writes no file at all, so a still prop has only a mesh and a skeleton.
    if (!motion.empty()) files.push_back({HallFolder(prop) + prop + ".mot", motion});
}

// The format must hold exactly one int conversion. A result over 47 characters would be cut short.
std::string HallNames(const char* format, int k) {
    char name[48];
    std::snprintf(name, sizeof name, format, k);
    return name;
}

}  // namespace

void DemoHallFiles(std::vector<PackEntry>& files) {
    // The square and the night sky.
    {
        SceneMeshBuilder square;
        // The ground reaches from z -400 to 1000, where the sky quad stands, so the two meet
        // without a gap. The counts 18 and 14 give one per 100 units in both directions.
        square.Quad(square.Material("hall_ground.dds"), D3DXVECTOR3(-900, 0, -400), D3DXVECTOR3(1800, 0, 0),
                    D3DXVECTOR3(0, 0, 1400), 18, 14);
        square.Quad(square.Material("hall_sky.dds"), D3DXVECTOR3(-1500, 0, 1000), D3DXVECTOR3(3000, 0, 0),
                    D3DXVECTOR3(0, 1100, 0), 3, 1);
        const std::string f = "Scene\\ScnCommunityHall\\";
        files.push_back({f + "scene.msh", square.Write()});
        files.push_back({f + "scene.hrc", SceneSkeletonFile()});
        files.push_back({f + "hall_ground.dds", SceneCheckerDds(0xFF505868u, 0xFF404858u)});
        files.push_back({f + "hall_sky.dds", DemoDds(DemoPixels(64, 64, [](uint32_t x, uint32_t y) {
                                                         // Scatters stars without random numbers, so the
                                                         // picture is the same on each run: pixel (12, 1)
                                                         // gives 84 + 13 = 97 and is a star.
                                                         const bool star = (x * 7 + y * 13) % 97 == 0;
                                                         // Between the stars the blue rises from 0x30 in the
                                                         // top row to 0x6F in row 63, and the green from 8 to
                                                         // 23.
                                                         return star ? 0xFFFFFFE0u
                                                                     : 0xFF000000u | ((8 + y / 4) << 8) | (0x30 + y);
                                                     }),
                                                     64, 64)});
    }

    // The eight feature buildings, each with its name over the door.
    const char* buildings[8] = {"rank", "playzone", "wedding", "shop", "dance", "family", "house", "exit"};
    // The signs, heights and wall colours run parallel to `buildings`: one index means one
    // building in all four, so they must be reordered together.
    const char* signs[8] = {"RANK", "PLAY", "WED", "SHOP", "DANCE", "FAMILY", "HOUSE", "EXIT"};
    const float heights[8] = {180, 150, 200, 160, 220, 170, 150, 130};
    const uint32_t walls[8] = {0xFF8060C0u, 0xFF40A0C0u, 0xFFE080A0u, 0xFFE0A040u,
                               0xFF60C080u, 0xFFC06060u, 0xFF80B040u, 0xFF909090u};
    for (int i = 0; i < 8; ++i) {
        const std::string prop = buildings[i];
        // The house alone has a mesh name of its own; its folder and skeleton keep the prop's
        // name.
        const std::string mesh = i == 6 ? "com_house" : prop;
        // Centres run from -490 to 490. The boxes are 110 wide, which leaves 30 between
        // neighbours. Screen, window and roof signs below are placed by hand to match these
        // numbers.
        const float x = -490.0f + 140.0f * static_cast<float>(i);
        SceneMeshBuilder builder;
        builder.Box(builder.Material(prop + "_wall.dds"), D3DXVECTOR3(x - 55, 0, 300),
                    D3DXVECTOR3(x + 55, heights[i], 380));
        // One unit in front of the wall at z 300, since two faces in the same plane would flicker
        // through each other.
        builder.Quad(builder.Material(prop + "_sign.dds"), D3DXVECTOR3(x - 45, 40, 299), D3DXVECTOR3(90, 0, 0),
                     D3DXVECTOR3(0, 24, 0));
        files.push_back({HallFolder(prop) + mesh + ".msh", builder.Write()});
        files.push_back({HallFolder(prop) + prop + ".hrc", SceneSkeletonFile()});
        // Takes 0x20 off red, green and blue at once. This works because no wall colour has a
        // channel below 0x20; a smaller one would borrow from its neighbour.
        HallTexture(files, prop, prop + "_wall.dds", SceneCheckerDds(walls[i], walls[i] - 0x00202020u, 32, 4));
        HallTexture(files, prop, prop + "_sign.dds", SceneTextDds(signs[i], 0xFFFFFFFFu, 0xFF202030u, 2));
    }
    // Nine buildings behind, dark until the mouse rests on one.
    for (int i = 0; i < 9; ++i) {
        const std::string prop = HallNames("backgoundbuild%03d", i + 1);
        // Centres run from -840 to 840 and the heights repeat 280, 320, 360, 400, so the sixth
        // building stands at 210 and is 320 high. Even the lowest rises over the tallest feature
        // building, 220.
        const float x = -840.0f + 210.0f * static_cast<float>(i), h = 280.0f + 40.0f * static_cast<float>(i % 4);
        HallBoxProp(files, prop, prop, "backbuild.dds", D3DXVECTOR3(x - 75, 0, 650), D3DXVECTOR3(x + 75, h, 730));
        HallTexture(files, prop, "backbuild.dds", DemoDds(DemoPixels(32, 32, [](uint32_t x, uint32_t y) {
                                                              const bool window = x % 8 >= 3 && x % 8 <= 5 && y % 8 >= 3 && y % 8 <= 5;
                                                              return window ? 0xFFFFE080u : 0xFF203048u;
                                                          }),
                                                          32, 32));
    }
    // The lamp post: its lamp (subset 0) takes the light's frames.
    {
        SceneMeshBuilder lamp;
        // The lamp's material has to be made before the pole's to be subset 0; swapped, the
        // light's frames would land on the pole.
        lamp.Box(lamp.Material("001.dds"), D3DXVECTOR3(-635, 180, 105), D3DXVECTOR3(-605, 205, 135));
        lamp.Box(lamp.Material("pole.dds"), D3DXVECTOR3(-624, 0, 116), D3DXVECTOR3(-616, 180, 124));
        files.push_back({HallFolder("light") + "light.msh", lamp.Write()});
        files.push_back({HallFolder("light") + "light.hrc", SceneSkeletonFile()});
        HallTexture(files, "light", "pole.dds", SceneSolidDds(0xFF303038u));
        const uint32_t lamps[3] = {0xFFFFF0A0u, 0xFFFFC060u, 0xFFFFFFFFu};
        // The mesh names only 001.dds; the other two are there as files for the later frames.
        const char* names[3] = {"001.dds", "light02.dds", "light03.dds"};
        for (int k = 0; k < 3; ++k) HallTexture(files, "light", names[k], SceneSolidDds(lamps[k]));
    }
    // The big screen over the dance building.
    HallPanelProp(files, "screen", "screen", "shequ001.dds", D3DXVECTOR3(-20, 240, 296), 180, 90);
    const char* programme[8] = {"LUMEN", "DANCE", "NOW!", "PARTY", "STARS", "MUSIC", "HALL", "***"};
    // The first picture has the name the mesh uses and the rest count from screen02.dds to
    // screen08.dds. Each step adds 0x10 to the background's red, up to 0x80, so it never carries
    // into the alpha.
    for (int k = 0; k < 8; ++k)
        HallTexture(files, "screen", k == 0 ? "shequ001.dds" : HallNames("screen%02d.dds", k + 1),
                    SceneTextDds(programme[k], 0xFFFFFFFFu, 0xFF102060u + 0x00100000u * static_cast<uint32_t>(k), 2));
    // The shop's window flickers.
    HallPanelProp(files, "window", "window", "window.dds", D3DXVECTOR3(-100, 70, 297), 60, 50);
    HallTexture(files, "window", "window.dds", SceneSolidDds(0xFFFFD080u));
    // Light pillars and stars, made but kept out of sight.
    for (int k = 1; k <= 3; ++k) {
        const std::string pillar = "guangzhu" + std::to_string(k);
        // Pillars, stars and fireworks are the props that pass material flag 1, and also the ones
        // whose pictures have alpha below 255.
        HallBoxProp(files, pillar, pillar, "pillar.dds", D3DXVECTOR3(-300.0f * k + 600, 0, 500),
                    D3DXVECTOR3(-300.0f * k + 630, 600, 530), 1, SceneSpinMotion(60));
        HallTexture(files, pillar, "pillar.dds", SceneSolidDds(0x80A0C0FFu));
        const std::string star = HallNames("star%02d", k);
        HallPanelProp(files, star, star, "star.dds", D3DXVECTOR3(-400.0f + 300.0f * k, 600, 900), 40, 40, 1,
                      SceneBobMotion(10, 60));
        HallTexture(files, star, "star.dds", DemoGlyphDds('*', 0xFFFFFF80u, 0x00000000u));
    }
    // Signs on the roofs, each running through its frames.
    struct Sign {
        const char* prop;
        // Must not be empty: the first entry is the picture the mesh names, the others are further
        // frames beside it.
        std::vector<std::string> frames;
        const char* text;
        float x, y;
    };
    std::vector<std::string> sign1{"pai01.dds"}, sign2{"dapai01.dds"}, sign3{"paideng301.dds"};
    // The first frame has a name outside the numbering, so counting starts at 2 and this sign has
    // 16 frames, the other two 9 each.
    for (int k = 2; k <= 16; ++k) sign1.push_back(HallNames("paideng1_%02d.dds", k));
    for (int k = 2; k <= 9; ++k) sign2.push_back(HallNames("paideng2_%02d.dds", k));
    for (int k = 2; k <= 9; ++k) sign3.push_back(HallNames("paideng3_%02d.dds", k));
    // Each sign is 100 wide, centred on its building and 5 above the roof: TOP100 starts at -540
    // for the rank building at -490, whose height is 180. A change to the heights or spacing above
    // must be carried over here.
    const Sign roofSigns[3] = {{"paideng1", sign1, "TOP100", -540, 185},
                               {"paideng2", sign2, "LOVE", -260, 205},
                               {"paideng3", sign3, "CLUB", 160, 175}};
    for (const Sign& sign : roofSigns) {
        HallPanelProp(files, sign.prop, sign.prop, sign.frames[0], D3DXVECTOR3(sign.x, sign.y, 298), 100, 30);
        for (size_t k = 0; k < sign.frames.size(); ++k)
            HallTexture(files, sign.prop, sign.frames[k], HallSignDds(sign.text, static_cast<int>(k), 0xFFFF60A0u));
    }
    // Fireworks, shown by the hall state when it wants them.
    const int fireworkFrames[3] = {11, 12, 12};
    const uint32_t fireworkColours[3] = {0xFFFF6060u, 0xFF60FF60u, 0xFF8080FFu};
    for (int k = 1; k <= 3; ++k) {
        const std::string prop = "yanhua" + std::to_string(k);
        // The prop's name becomes part of the format, so it must not contain a percent sign. For k
        // = 1 this gives yanhua1_02.dds, the same name the loop below writes for its frame 0.
        const std::string first = HallNames((prop + "_%02d.dds").c_str(), 2);
        HallPanelProp(files, prop, prop, first, D3DXVECTOR3(-500.0f + 350.0f * k, 450, 900), 200, 200, 1);
        // File numbers are the frame plus 2: 11 frames end at _12, 12 frames at _13.
        for (int f = 0; f < fireworkFrames[k - 1]; ++f)
            HallTexture(files, prop, HallNames((prop + "_%02d.dds").c_str(), f + 2),
                        HallFireworkDds(f, fireworkFrames[k - 1], fireworkColours[k - 1]));
    }
    // Stands, traffic, balloons and people.
    HallBoxProp(files, "binqinlin", "binjilin", "kiosk.dds", D3DXVECTOR3(-380, 0, 60), D3DXVECTOR3(-320, 50, 100));
    HallTexture(files, "binqinlin", "kiosk.dds", SceneCheckerDds(0xFFFFFFFFu, 0xFFFF8080u, 16, 4));
    // Stands on the kiosk's top at y 50, and the second piece starts at this one's top, 80.
    HallBoxProp(files, "binjilin1", "binjilin1", "cone.dds", D3DXVECTOR3(-360, 50, 70), D3DXVECTOR3(-340, 80, 90), 0,
                SceneBobMotion(4, 30));
    HallBoxProp(files, "binjilin2", "binjilin2", "cone.dds", D3DXVECTOR3(-355, 80, 75), D3DXVECTOR3(-345, 90, 85), 0,
                SceneSpinMotion(40));
    // Each prop's pictures are written to its own folder, so the shared name needs a copy in both.
    for (const char* prop : {"binjilin1", "binjilin2"}) HallTexture(files, prop, "cone.dds", SceneSolidDds(0xFFFFE0B0u));
    HallBoxProp(files, "bus1", "bus1", "shequ_bs01.dds", D3DXVECTOR3(-60, 0, -60), D3DXVECTOR3(60, 45, -20), 0,
                SceneDriveMotion(600, 240));
    HallTexture(files, "bus1", "shequ_bs01.dds", SceneCheckerDds(0xFFE0C020u, 0xFF303030u, 16, 4));
    // A second picture in the same layout with pale squares for the dark ones; the mesh itself
    // names only the first.
    HallTexture(files, "bus1", "shequ_bs02.dds", SceneCheckerDds(0xFFE0C020u, 0xFFFFFFA0u, 16, 4));
    HallBoxProp(files, "bus2", "bus2", "shequ_bss01.dds", D3DXVECTOR3(380, 0, 150), D3DXVECTOR3(500, 45, 190));
    HallTexture(files, "bus2", "shequ_bss01.dds", SceneCheckerDds(0xFF40A0E0u, 0xFF303030u, 16, 4));
    HallTexture(files, "bus2", "shequ_bss02.dds", SceneCheckerDds(0xFF40A0E0u, 0xFFFFFFA0u, 16, 4));
    HallBoxProp(files, "car", "car", "car.dds", D3DXVECTOR3(230, 0, -140), D3DXVECTOR3(290, 25, -110));
    HallTexture(files, "car", "car.dds", SceneSolidDds(0xFFD03030u));
    HallBoxProp(files, "cardonghua", "cardonghua", "shequ_xqc01.dds", D3DXVECTOR3(-230, 0, -160),
                D3DXVECTOR3(-170, 25, -130));
    HallTexture(files, "cardonghua", "shequ_xqc01.dds", SceneSolidDds(0xFF3060D0u));
    HallTexture(files, "cardonghua", "shequ_xqc02.dds", SceneSolidDds(0xFF80B0FFu));
    HallBoxProp(files, "qiqiu", "qiqiu", "balloon.dds", D3DXVECTOR3(-310, 210, 190), D3DXVECTOR3(-290, 235, 210), 0,
                SceneBobMotion(8, 50));
    HallTexture(files, "qiqiu", "balloon.dds", SceneSolidDds(0xFFFF4080u));
    HallBoxProp(files, "renwu", "renwu", "people.dds", D3DXVECTOR3(-40, 0, 40), D3DXVECTOR3(-28, 30, 52));
    HallTexture(files, "renwu", "people.dds", SceneSolidDds(0xFF40C0C0u));
    // Overlaps the seventh back building in x and height, and is kept clear of it only by ending
    // at z 640, ten in front of that row.
    HallBoxProp(files, "reqiqiu", "reqiqiu", "hotair.dds", D3DXVECTOR3(470, 330, 580), D3DXVECTOR3(530, 400, 640), 0,
                SceneBobMotion(20, 120));
    HallTexture(files, "reqiqiu", "hotair.dds", SceneCheckerDds(0xFFFF8020u, 0xFFFFE040u, 16, 4));
    // Hovers above the back row: its underside at 440 is 40 over the tallest building there.
    HallBoxProp(files, "UFO", "ufo", "ufo.dds", D3DXVECTOR3(-540, 440, 680), D3DXVECTOR3(-460, 455, 760), 0,
                SceneSpinMotion(90));
    HallTexture(files, "UFO", "ufo.dds", SceneCheckerDds(0xFFC0C0D0u, 0xFF60FF60u, 16, 4));
}
