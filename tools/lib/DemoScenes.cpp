/*
 * Draws the demo's scenes in code: meshes, skeletons, textures, walk masks, motions, icons and
 * layouts, each appended as a path with its bytes to one PackEntry list. DemoScenePackFiles runs
 * the helpers one after another over that list, and DemoSceneLooseFiles gives the dress table
 * apart from it. Meshes refer to textures by file name, so a name in a Material call and the path
 * of the picture have to change together. Walk masks repeat the furniture's coordinates with their
 * own margins, so moving a box usually means moving its solid area too.
 */
#include "DemoScenes.h"

#include <cmath>
#include <set>

#include "DemoSceneParts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "dialog/plant/PlantTables.h"
#include "scene/Scene.h"

using plat::D3DXVECTOR3;

namespace {

// Paired by index with the text LAMAISON in DemoStageFiles. Its two As need two file names, hence
// aa and a.
const char* const kDemoSignLetters[8] = {"l", "aa", "m", "a", "i", "s", "o", "n"};
// Paired by index with the nine characters of the second sign row.
const char* const kDemoSignWords[9] = {"s1", "n1", "bt1", "w1", "f1", "l1", "a1", "k1", "e1"};

// A soft round glow, white fading out to transparent.
std::string DemoGlowTga() {
    const auto pixels = DemoPixels(32, 32, [](uint32_t x, uint32_t y) {
        // 15.5 is the middle of the pixels 0 to 31, which makes the glow symmetric.
        const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
        const float d = std::sqrt(dx * dx + dy * dy) / 16;
        // Alpha falls with the square of the distance: about 232 beside the centre, 0 from a
        // radius of 16 on. Without the d >= 1 test the square would grow again outside the circle
        // and give the corners, at d 1.37, an alpha of about 34.
        const uint32_t a = d >= 1 ? 0 : static_cast<uint32_t>(255 * (1 - d) * (1 - d));
        return (a << 24) | 0xFFF0D0u;
    });
    return EncodeTga(pixels, 32, 32);
}

// Scene 1: a stage with a floor, walls, a step and a neon sign of letters and words.
void DemoStageFiles(std::vector<PackEntry>& files) {
    SceneMeshBuilder mesh;
    const int floor = mesh.Material("stage_floor.dds");
    const int wall = mesh.Material("stage_wall.dds");
    const int step = mesh.Material("stage_step.dds");
    mesh.Room(floor, wall, -300, 300, -150, 350, 260, 100);
    mesh.Box(step, D3DXVECTOR3(-160, 0, 160), D3DXVECTOR3(160, 16, 320));
    const std::string f = "Scene\\scn0001\\";
    const char* letters = "LAMAISON";
    for (int i = 0; i < 8; ++i) {
        const int sign = mesh.Material(std::string(kDemoSignLetters[i]) + "_.dds", 1);
        // Eight quads 40 wide at steps of 50 span x from -195 to 195, centred on the stage. Depth
        // 348 keeps them just before the back wall at 350, where a shared plane would flicker.
        mesh.Quad(sign, D3DXVECTOR3(-195.0f + 50.0f * static_cast<float>(i), 185, 348), D3DXVECTOR3(40, 0, 0),
                  D3DXVECTOR3(0, 40, 0));
        // Each letter gets two pictures, a bright one with the underscore, which the mesh uses,
        // and a dim one without it.
        files.push_back({f + kDemoSignLetters[i] + "_.dds", DemoGlyphDds(letters[i], 0xFFFF50C0u, 0x00000000u)});
        files.push_back({f + kDemoSignLetters[i] + ".dds", DemoGlyphDds(letters[i], 0xFF603048u, 0x00000000u)});
    }
    const char* words = "SNBWFLAKE";
    for (int i = 0; i < 9; ++i) {
        const int sign = mesh.Material(std::string(kDemoSignWords[i]) + "_.dds", 1);
        // Nine quads at the same step, so the row starts at -220 to end at 220 and stay centred
        // under the letters.
        mesh.Quad(sign, D3DXVECTOR3(-220.0f + 50.0f * static_cast<float>(i), 135, 348), D3DXVECTOR3(40, 0, 0),
                  D3DXVECTOR3(0, 30, 0));
        files.push_back({f + kDemoSignWords[i] + "_.dds", DemoGlyphDds(words[i], 0xFF50E0FFu, 0x00000000u)});
        files.push_back({f + kDemoSignWords[i] + ".dds", DemoGlyphDds(words[i], 0xFF305060u, 0x00000000u)});
    }
    // Written once and kept, because the same model is stored under two names below.
    const std::string model = mesh.Write();
    files.push_back({f + "scene.msh", model});
    files.push_back({f + "scn0001.msh", model});
    files.push_back({f + "scene.hrc", SceneSkeletonFile()});
    files.push_back({f + "scn0001.hrc", SceneSkeletonFile()});
    files.push_back({f + "stage_floor.dds", SceneCheckerDds(0xFF402868u, 0xFF281A48u)});
    // A gradient by row: red runs from 0x10 to 0x2F and blue from 0x30 to 0x6E, so neither spills
    // into its neighbour's bits.
    files.push_back({f + "stage_wall.dds", DemoDds(DemoPixels(32, 32, [](uint32_t, uint32_t y) {
                                                       return 0xFF000000u | ((0x10 + y) << 16) | (0x10u << 8) | (0x30 + y * 2);
                                                   }),
                                                   32, 32)});
    files.push_back({f + "stage_step.dds", SceneCheckerDds(0xFFB0B0C0u, 0xFF707088u, 16, 2)});
    files.push_back({f + "guangxiao_.tga", DemoGlowTga()});
}

// Scene 52: a waiting room with a television that plays by itself and the stage platform.
void DemoRoomFiles(std::vector<PackEntry>& files) {
    const std::string f = "Scene\\ScnRoom\\";
    SceneMeshBuilder mesh;
    const int floor = mesh.Material("room_floor.dds");
    const int wall = mesh.Material("room_wall.dds");
    // The name in parentheses matches roomtv.an below, which lists the four frames; rename both
    // together.
    const int tv = mesh.Material("_TexAnimEx(roomtv)250_1.dds");
    const int sofa = mesh.Material("room_sofa.dds");
    mesh.Room(floor, wall, -440, 260, -230, 200, 220, 100);
    mesh.Quad(tv, D3DXVECTOR3(-60, 80, 198), D3DXVECTOR3(120, 0, 0), D3DXVECTOR3(0, 80, 0));
    mesh.Box(sofa, D3DXVECTOR3(100, 0, 120), D3DXVECTOR3(220, 30, 170));
    files.push_back({f + "scene.msh", mesh.Write()});
    files.push_back({f + "scene.hrc", SceneSkeletonFile()});
    files.push_back({f + "room_floor.dds", SceneCheckerDds(0xFF9A6A3Au, 0xFF7A5028u)});
    files.push_back({f + "room_wall.dds", SceneCheckerDds(0xFFE0D8C0u, 0xFFD0C8B0u, 32, 8)});
    files.push_back({f + "room_sofa.dds", SceneSolidDds(0xFFC04050u)});
    std::string list;
    const char* programme[4] = {"TV", "ON", "AIR", "!!!"};
    for (int k = 0; k < 4; ++k) {
        const std::string name = "roomtv0" + std::to_string(k + 1) + ".dds";
        files.push_back({f + name, SceneTextDds(programme[k], 0xFFFFFFFFu, 0xFF2040A0u + 0x200000u * k, 2)});
        // The order of the lines is the order of the frames, so the list grows in the same loop
        // that makes the pictures.
        list += name + "\r\n";
    }
    files.push_back({f + "roomtv.an", list});
    // Cells of 778 per row: x + 468 and 540.7 - z; the sofa and, in mode 6, the platform are solid.
    auto floorCell = [](uint32_t u, uint32_t v) {
        // Turns a cell into a floor position; v grows while z falls. Cell (568, 400) is x 100, z
        // 140.7, which lies on the sofa and is therefore not walkable.
        const float x = static_cast<float>(u) - 468, z = 540.7f - static_cast<float>(v);
        // Stays 10 units inside each wall of the room mesh, so nobody stands in a wall.
        const bool inside = x > -430 && x < 250 && z > -220 && z < 190;
        // The sofa box widened by 5 on each side.
        const bool sofa = x > 95 && x < 225 && z > 115 && z < 175;
        return inside && !sofa;
    };
    files.push_back({f + "mask.msk", SceneMaskFile(778, 754, floorCell)});
    files.push_back({f + "mask3.msk", SceneMaskFile(778, 754, [&](uint32_t u, uint32_t v) {
                         const float x = static_cast<float>(u) - 468, z = 540.7f - static_cast<float>(v);
                         // Builds on floorCell, so walls and sofa stay the same in both masks;
                         // only the platform's box, widened by 5, is taken away as well.
                         return floorCell(u, v) && !(x > -145 && x < 15 && z > -145 && z < -15);
                     })});
    SceneMeshBuilder stage;
    stage.Box(stage.Material("taizi.dds"), D3DXVECTOR3(-140, 0, -140), D3DXVECTOR3(10, 10, -20));
    DemoAddProp(files, "Datas\\scene\\Mapobj\\Room_obj\\taizi.bin", "taizi", stage);
    // This folder is written by hand and must equal what DemoPackFolder makes of the pack path
    // above, or the texture lands away from its mesh.
    files.push_back({"scene\\Mapobj\\Room_obj\\taizi\\taizi.dds", SceneCheckerDds(0xFFE0E0FFu, 0xFF8080C0u)});
}

// A pot with its plant: the pot's colour by style, the plant's height by stage and its flower's
// colour by kind.
std::string DemoPlantMesh(const ScenePlantRecord& record, uint8_t style) {
    SceneMeshBuilder mesh;
    mesh.Box(mesh.Material("pot" + std::to_string(style) + ".dds"), D3DXVECTOR3(-10, 0, -10), D3DXVECTOR3(10, 15, 10));
    // Kind 0 is a pot with nothing planted.
    if (record.kind == 0) return mesh.Write();
    const int leaf = mesh.Material("leaf.dds");
    // The height at which the stem ends: 25 for stage 1, 50 for stage 2 and 62 for any other
    // value. The stem starts at the pot's rim at 15, so a stage 1 plant shows 10 units.
    const float top = record.stage == 1 ? 25 : record.stage == 2 ? 50 : 62;
    mesh.Box(leaf, D3DXVECTOR3(-1.5f, 15, -1.5f), D3DXVECTOR3(1.5f, top, 1.5f));
    // The leaves hang from the stem's top, so they rise with it: from 32 to 36 at stage 2.
    if (record.stage >= 2) mesh.Box(leaf, D3DXVECTOR3(-8, top - 18, -2), D3DXVECTOR3(8, top - 14, 2));
    // Only the last stage blooms. The remainder picks one of the four flower textures that
    // DemoPlantPack adds, so kind 22 uses flower2.dds.
    if (record.stage == 3)
        mesh.Box(mesh.Material("flower" + std::to_string(record.kind % 4) + ".dds"), D3DXVECTOR3(-7, top, -7),
                 D3DXVECTOR3(7, top + 12, 7));
    return mesh.Write();
}

// A plant pack: every pot and plant model of the own house or the love houses, the skeleton, the
// four plant motions and the textures.
void DemoPlantPack(std::vector<PackEntry>& files, const std::string& pf, bool ownHouse) {
    // Names already in the pack, shared by both loops below so that the second adds only models
    // the first did not make.
    std::set<std::string> written;
    for (uint8_t style = 0; style < 3; ++style)
        for (uint8_t kind = 0; kind <= 22; ++kind)
            for (uint8_t stage = 0; stage <= 3; ++stage) {
                const ScenePlantRecord record{kind, stage};
                const char* name = ScenePlantMesh(record, style, ownHouse);
                // Several combinations can share a model name; the first one makes the file and
                // the rest are skipped. The null test has to come first, since building a
                // std::string from a null pointer is undefined.
                if (!name || !written.insert(name).second) continue;
                files.push_back({pf + name, DemoPlantMesh(record, style)});
            }
    // The plant sheets of both houses build their models from the love house's pack, the own
    // house's flowers too.
    if (!ownHouse)
        for (uint8_t style = 0; style < plant_tables::kPotKinds; ++style)
            for (uint8_t kind = 1; kind <= 22; ++kind)
                for (uint8_t stage = 1; stage <= 3; ++stage) {
                    // Takes the stage before the kind, while ScenePlantRecord below takes the kind
                    // first; all of them are small integers, so a swap would compile.
                    const char* name = plant_tables::StageMesh(style, stage, kind);
                    if (!name || !written.insert(name).second) continue;
                    files.push_back({pf + name, DemoPlantMesh(ScenePlantRecord{kind, stage}, style)});
                }
    files.push_back({pf + "101013_hua10.hrc", SceneSkeletonFile()});
    files.push_back({pf + "zhiwudaiji1.mot", SceneBobMotion(1, 40)});
    files.push_back({pf + "zhiwudaiji2.mot", SceneSpinMotion(20)});
    files.push_back({pf + "zhiwudaiji3.mot", SceneBobMotion(3, 30)});
    files.push_back({pf + "zhiwudaiji4.mot", SceneBobMotion(5, 15)});
    // The counts must cover the names that DemoPlantMesh forms: pot0 to pot2 for the three styles
    // and flower0 to flower3 for the remainder of 4.
    const uint32_t pots[3] = {0xFFB06040u, 0xFF4080C0u, 0xFFE0C040u}, flowers[4] = {0xFFFF4060u, 0xFFFFE040u,
                                                                                   0xFFC060FFu, 0xFFFFFFFFu};
    for (int k = 0; k < 3; ++k) files.push_back({pf + "pot" + std::to_string(k) + ".dds", SceneSolidDds(pots[k])});
    for (int k = 0; k < 4; ++k) files.push_back({pf + "flower" + std::to_string(k) + ".dds", SceneSolidDds(flowers[k])});
    files.push_back({pf + "leaf.dds", SceneSolidDds(0xFF30A040u)});
}

// Scene 50: the own house, its computer and the garden pot with every plant model.
void DemoHouseFiles(std::vector<PackEntry>& files) {
    const std::string f = "Scene\\ScnMyHouse\\";
    SceneMeshBuilder mesh;
    const int floor = mesh.Material("house_floor.dds");
    const int wall = mesh.Material("house_wall.dds");
    mesh.Room(floor, wall, -760, 760, -590, 590, 300, 130);
    files.push_back({f + "scene.msh", mesh.Write()});
    files.push_back({f + "scene.hrc", SceneSkeletonFile()});
    files.push_back({f + "house_floor.dds", SceneCheckerDds(0xFFB08050u, 0xFF906838u)});
    files.push_back({f + "house_wall.dds", SceneCheckerDds(0xFFF0E8D8u, 0xFFE0D0C0u, 32, 8)});
    // Cells of 1535 per row: x + 767.4 and 600 - z; the computer desk and the pot are solid.
    auto cell = [](uint32_t u, uint32_t v) {
        // Cell (767, 650) is x -0.4, z -50, the middle of the pot, and so is solid.
        const float x = static_cast<float>(u) - 767.4f, z = 600 - static_cast<float>(v);
        // Leaves 20 units to each wall of the room mesh.
        const bool inside = x > -740 && x < 740 && z > -570 && z < 570;
        // The desk box with 10 more at the sides and behind and 40 in front, where z is lower.
        const bool desk = x > -460 && x < -300 && z > 260 && z < 380;
        const bool pot = std::fabs(x - 0.176f) < 25 && std::fabs(z + 50) < 25;
        return inside && !desk && !pot;
    };
    // Made once, because both mask files of this house hold the same cells.
    const std::string houseMask = SceneMaskFile(1535, 1199, cell);
    files.push_back({f + "mask.msk", houseMask});
    files.push_back({f + "mask3.msk", houseMask});

    SceneMeshBuilder computer;
    // The mesh names frame 000 only; the loop below adds that one and the other nineteen.
    const int screen = computer.Material("House_computer000.dds");
    computer.Quad(screen, D3DXVECTOR3(-420, 70, 330), D3DXVECTOR3(80, 0, 0), D3DXVECTOR3(0, 50, 0));
    computer.Box(computer.Material("desk.dds"), D3DXVECTOR3(-450, 0, 300), D3DXVECTOR3(-310, 60, 370));
    // The folder follows the pack's spelling, coumputer, while the files in it are called
    // computer. The path in cf has to keep the pack's spelling.
    DemoAddProp(files, "Datas\\scene\\Mapobj\\3dhouse\\coumputer.bin", "computer", computer);
    const std::string cf = "scene\\Mapobj\\3dhouse\\coumputer\\";
    files.push_back({cf + "desk.dds", SceneSolidDds(0xFF604830u)});
    for (int k = 0; k < 20; ++k) {
        char name[32];
        // Pads to three digits, so k = 7 gives House_computer007.dds; its 21 characters and the
        // end mark fit the buffer.
        std::snprintf(name, sizeof name, "House_computer%03d.dds", k);
        // Frames 4, 9, 14 and 19 show stars and the others HI with the last digit of k, such as
        // HI2 for 12, so the frames can be told apart.
        const std::string text = k % 5 == 4 ? "****" : std::string("HI") + char('0' + k % 10);
        // The background's green grows by 8 a frame, from 0x20 to 0xB8 at k = 19, and stays within
        // its byte.
        files.push_back({cf + name, SceneTextDds(text, 0xFF80FF80u, 0xFF102010u + 0x000800u * k, 2)});
    }

    DemoPlantPack(files, "scene\\Mapobj\\3dhouse\\plant\\", true);
}

// Scene 39: the first love house, its three pots, the bed, the sofa and the other furniture.
void DemoLoveHouseFiles(std::vector<PackEntry>& files) {
    const std::string f = "Scene\\ScnCohabitHouse1\\";
    SceneMeshBuilder mesh;
    const int floor = mesh.Material("love_floor.dds");
    const int wall = mesh.Material("love_wall.dds");
    mesh.Room(floor, wall, -370, 185, -380, 215, 260, 100);
    files.push_back({f + "scene.msh", mesh.Write()});
    files.push_back({f + "scene.hrc", SceneSkeletonFile()});
    files.push_back({f + "love_floor.dds", SceneCheckerDds(0xFFE8B0C0u, 0xFFD898A8u)});
    files.push_back({f + "love_wall.dds", SceneCheckerDds(0xFFFFF0F0u, 0xFFF8E0E8u, 32, 8)});
    // Cells of 563 per row: x + 373.024 and 220.789 - z; the bed, the sofa and the task board are solid.
    files.push_back({f + "mask.msk", SceneMaskFile(563, 602, [](uint32_t u, uint32_t v) {
                         // Cell (100, 160) is x -273, z 60.8, which falls on the bed. Bed and sofa
                         // use the exact bounds of their boxes in the pieces list, without a
                         // margin.
                         const float x = static_cast<float>(u) - 373.024f, z = 220.789f - static_cast<float>(v);
                         const bool inside = x > -360 && x < 175 && z > -370 && z < 205;
                         const bool bed = x > -300 && x < -210 && z > 20 && z < 110;
                         const bool sofa = x > -60 && x < 125 && z > 100 && z < 135;
                         // Read from the same function as the pc piece below, so the solid area
                         // follows when the board is moved.
                         const DemoBox board = DemoLoveHouseTaskBoard();
                         const bool desk = x > board.low.x && x < board.high.x && z > board.low.z && z < board.high.z;
                         return inside && !bed && !sofa && !desk;
                     })});

    const std::string folder = "Datas\\scene\\Mapobj\\cohabitFirst\\furniture\\";
    struct Piece {
        const char* name;
        uint32_t colour;
        D3DXVECTOR3 low, high;
    };
    const Piece pieces[] = {
        {"pc", 0xFF6080A0u, DemoLoveHouseTaskBoard().low, DemoLoveHouseTaskBoard().high},
        {"bed", 0xFFF0A0C0u, {-300, 0, 20}, {-210, 25, 110}},
        {"chest", 0xFFA07050u, {130, 0, 150}, {175, 70, 200}},    {"pic", 0xFFFFE080u, {-40, 120, 210}, {40, 180, 214}},
        {"babybed", 0xFFA0D0FFu, {120, 0, 60}, {165, 30, 100}},   {"sofa", 0xFFC04060u, {-60, 0, 100}, {125, 30, 135}},
        {"wall", 0xFFFFF0F0u, {-370, 0, 214}, {185, 2, 215}},
    };
    for (const Piece& piece : pieces) {
        SceneMeshBuilder prop;
        // Each piece is a pack of its own, and its name serves as pack, mesh and texture name
        // alike.
        const int material = prop.Material(std::string(piece.name) + ".dds");
        // The photo is told apart by its name, so renaming that piece would turn it into a box.
        // Its quad starts at the upper edge, y 180, and the second side runs down by 60.
        if (std::string(piece.name) == "pic")
            // The couple photo's frame: one flat picture on the wall, facing the room.
            prop.Picture(material, D3DXVECTOR3(piece.low.x, piece.high.y, piece.low.z),
                         D3DXVECTOR3(piece.high.x - piece.low.x, 0, 0), D3DXVECTOR3(0, piece.low.y - piece.high.y, 0));
        else
            prop.Box(material, piece.low, piece.high);
        DemoAddProp(files, folder + piece.name + ".bin", piece.name, prop);
        files.push_back({"scene\\Mapobj\\cohabitFirst\\furniture\\" + std::string(piece.name) + "\\" + piece.name +
                             ".dds",
                         SceneSolidDds(piece.colour)});
    }

    // With false the pack also receives the models of the plant sheets, which the own house's pack
    // does without.
    DemoPlantPack(files, "scene\\Mapobj\\cohabitFirst\\Plant\\", false);
}

// Scene 40: the second love house's furniture, one box each; the room itself and its walk mask
// are not made.
void DemoSecondLoveHouseFurnitureFiles(std::vector<PackEntry>& files) {
    const std::string folder = "Datas\\scene\\Mapobj\\CohabitSecondary\\";
    uint32_t colour = 0xFFB08060u;
    // The vector returned by the call lives until the loop ends, so the reference to each piece
    // stays valid in the body.
    for (const DemoPiece& piece : DemoSecondLoveHouseFurniture()) {
        SceneMeshBuilder prop;
        prop.Box(prop.Material(std::string(piece.name) + ".dds"), piece.box.low, piece.box.high);
        DemoAddProp(files, folder + piece.name + ".bin", piece.name, prop);
        files.push_back({"scene\\Mapobj\\CohabitSecondary\\" + std::string(piece.name) + "\\" + piece.name + ".dds",
                         SceneSolidDds(colour)});
        colour += 0x00102030u;
    }
}

// The plant icons: a picture set of six animations in "Datas\UI.bin".
void DemoPlantIconFiles(std::vector<PackEntry>& files) {
    struct Icon {
        const char* name;
        char sign;
        uint32_t colour;
        int frames;
    };
    const Icon icons[6] = {{"expr100", '*', 0xFFE0E0E0u, 8}, {"exprjiaoshui", 'W', 0xFF40A0FFu, 6},
                           {"exprshifei", 'F', 0xFFC08040u, 6}, {"exprzhuochong", 'B', 0xFF60C060u, 6},
                           {"exprother", 'O', 0xFFE060E0u, 6},  {"exprshouhuo", 'H', 0xFFFFC040u, 8}};
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    for (const Icon& icon : icons) {
        PicSetAnimation animation;
        animation.name = std::string("plantexpr\\") + icon.name + ".an";
        for (int k = 0; k < icon.frames; ++k) {
            const std::string picture = std::string("PlantExpr\\") + icon.name + std::to_string(k) + ".png";
            // The sign grows and fades over the frames; the last frame is the still icon.
            const uint32_t alpha = 0x60u + static_cast<uint32_t>(0x9F * (k + 1) / icon.frames);
            uint32_t w = 0, h = 0;
            // The icon's own alpha byte is masked off and replaced by the frame's; the call also
            // sets w and h, which the PNG needs.
            const auto pixels = SceneTextPixels(std::string(1, icon.sign), (alpha << 24) | (icon.colour & 0xFFFFFFu),
                                                0x00000000u, 2, &w, &h);
            files.push_back({"UI\\" + picture, EncodePng(pixels, w, h)});
            // Takes the index before the picture is pushed, so it points at the entry added next.
            // The numbering runs on over all icons: the second one starts at 8.
            animation.frames.push_back(PicSetFrame{static_cast<uint32_t>(pictures.size()), 0, 0, 0, 0, 0});
            pictures.push_back(picture);
        }
        animations.push_back(animation);
    }
    // Called after the loop because the frames refer to positions in the complete picture list.
    const PicSetTables tables = WritePicSet(pictures, animations);
    files.push_back({"UI\\PlantExpr\\pid.dat", tables.pid});
    files.push_back({"UI\\PlantExpr\\ani.dat", tables.ani});
    files.push_back({"UI\\PlantExpr\\ann.dat", tables.ann});
}

// Leaves the Screen element open; whoever uses it has to append the closing tag.
std::string DemoLayoutHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// The text goes into the attribute unchanged, so a caller must escape XML characters itself, as
// the menu's arrow does with &gt;&gt;.
std::string DemoLabel(const std::string& name, int x, int y, int w, int h, const std::string& text,
                      const std::string& colour = "FFFFFFFF") {
    return "<Label name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" w=\"" +
           std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" color=\"" + colour + "\" labeltext=\"" + text +
           "\"/>\n";
}

// One column as wide as the list itself.
std::string DemoList(const std::string& name, int x, int y, int w, int h) {
    return "<ReportList name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" w=\"" +
           std::to_string(w) + "\" h=\"" + std::to_string(h) +
           "\" height=\"20\">\n<Columns count=\"1\"><Column width=\"" + std::to_string(w) +
           "\" color=\"FFFFFFFF\"/></Columns>\n</ReportList>\n";
}

void DemoDevLayouts(std::vector<PackEntry>& files) {
    std::string menu = DemoLabel("title", 20, 10, 160, 24, "开发菜单", "FFFFE080");
    const char* entries[5] = {"game", "avatar", "scene", "sound", "effect"};
    const char* captions[5] = {"游戏", "人物", "场景", "声音", "特效"};
    // The captions step down by 36 from y 50, so the fifth ends at 194 + 24 = 218, within the
    // window's height of 240.
    for (int i = 0; i < 5; ++i) menu += DemoLabel(entries[i], 70, 50 + 36 * i, 60, 24, captions[i]);
    menu += DemoLabel("arrow", -20, 0, 24, 24, "&gt;&gt;", "FFFFFF40");
    files.push_back({"UI\\dbgmenu.xml", DemoLayoutHead() +
                                            "<Window name=\"DbgMenu\" x=\"300\" y=\"160\" w=\"200\" h=\"240\">\n" +
                                            menu + "</Window>\n</Screen>\n"});
    // The three titles and lists are stacked without overlap; the last ends at 262 + 200 = 462 in
    // a window 480 high.
    std::string viewer = DemoLabel("GenderTitle", 0, 0, 160, 20, "性别") + DemoList("Gender", 0, 22, 160, 44) +
                         DemoLabel("PartTypeTitle", 0, 80, 160, 20, "部位") + DemoList("PartType", 0, 102, 160, 124) +
                         DemoLabel("PartModelTitle", 0, 240, 160, 20, "模型") + DemoList("PartModel", 0, 262, 160, 200);
    files.push_back({"UI\\avatar.xml", DemoLayoutHead() +
                                           "<Window name=\"AvatarViewer\" x=\"20\" y=\"40\" w=\"170\" h=\"480\">\n" +
                                           viewer + "</Window>\n" +
                                           "<Window name=\"AvatarViewShow\" x=\"600\" y=\"40\" w=\"180\" h=\"280\">\n" +
                                           "<AvtShow name=\"AvatarShow\" x=\"0\" y=\"0\" w=\"180\" h=\"280\"/>\n" +
                                           "</Window>\n</Screen>\n"});
}

// The viewer's default bodies ("m0007_" and "w0007_" parts) and rest motions, made from the
// demo avatar's.
void DemoViewerAvatarFiles(std::vector<PackEntry>& files) {
    // Indexed by avatar slot. DemoSceneLooseFiles repeats this order to list the same mesh names,
    // so a change belongs in both places.
    const char* parts[6] = {"head", "hair", "upper", "under", "glove", "foot"};
    for (bool male : {true, false}) {
        const std::string prefix = male ? "m0007_" : "w0007_";
        for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot)
            files.push_back({"Avatar\\" + prefix + parts[slot] + ".msh", AvatarPartMesh(slot, male)});
        for (int k = 1; k <= 3; ++k) {
            // Fixes which move each number stands for: mrest0001.mot is Idle, 0002 Wave and 0003
            // Dance.
            const AvatarMove move = k == 1 ? AvatarMove::Idle : k == 2 ? AvatarMove::Wave : AvatarMove::Dance;
            files.push_back({std::string("Motion\\") + (male ? "m" : "w") + "rest000" + std::to_string(k) + ".mot",
                             AvatarMotion(move, male)});
        }
    }
}

}  // namespace

std::string DemoPackFolder(const std::string& pack) {
    std::string folder = pack;
    // Searching backwards from position 0 can match only at the very start, so a \"Datas\\\"
    // further inside the path stays.
    if (folder.rfind("Datas\\", 0) == 0) folder = folder.substr(6);
    const size_t dot = folder.rfind('.');
    // A path without a dot is kept whole and just gets the closing backslash.
    if (dot != std::string::npos) folder.resize(dot);
    return folder + "\\";
}

// The prop's textures are left to the caller, who has to put them in the folder that
// DemoPackFolder gives for the same pack.
void DemoAddProp(std::vector<PackEntry>& files, const std::string& pack, const std::string& name,
                 const SceneMeshBuilder& mesh, const std::string& motion) {
    const std::string folder = DemoPackFolder(pack);
    files.push_back({folder + name + ".msh", mesh.Write()});
    files.push_back({folder + name + ".hrc", SceneSkeletonFile()});
    // A prop without a motion gets no .mot file instead of an empty one.
    if (!motion.empty()) files.push_back({folder + name + ".mot", motion});
}

std::string DemoDds(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
    DdsOptions options;
    // Eight bits of alpha are kept, which the sign glyphs need: their paper colour 0x00000000 is
    // fully transparent.
    options.format = plat::D3DFMT_A8R8G8B8;
    return EncodeDds(pixels, width, height, options);
}

std::string DemoGlyphDds(char c, uint32_t ink, uint32_t paper) {
    uint32_t w = 0, h = 0;
    const std::vector<uint32_t> glyph = SceneTextPixels(std::string(1, c), ink, paper, 2, &w, &h);
    // Centred on a 16 x 16 picture.
    const auto pixels = DemoPixels(16, 16, [&](uint32_t x, uint32_t y) {
        // Skips the glyph's first column, moving it one pixel to the left.
        const uint32_t gx = x + 1, gy = y;
        // The glyph's size comes from the font, so positions beyond it take the paper colour
        // instead of reading past the vector.
        return gx < w && gy < h ? glyph[size_t(gy) * w + gx] : paper;
    });
    return DemoDds(pixels, 16, 16);
}

// The one source for this box: the pc piece and the walk mask of the first love house both read
// it.
DemoBox DemoLoveHouseTaskBoard() {
    // The desk by the left wall under the place where the love house floats its task sign.
    return {{-366, 0, -95}, {-320, 55, -51}};
}

// Each name becomes the pack, folder, mesh and texture name of its piece, so the spelling is part
// of the file paths.
std::vector<DemoPiece> DemoSecondLoveHouseFurniture() {
    // Before the camera that follows the own resident from where she comes in (-148, 1, -33),
    // apart on the screen and clear of her.
    return {
        {"diannaozuo", {{-300, 0, 150}, {-250, 55, 200}}},  // the task board
        {"cuang", {{-260, 0, 60}, {-180, 25, 140}}},        // the bed
        {"babybed", {{150, 0, -100}, {190, 30, -60}}},
        {"shafa", {{-120, 0, 110}, {-20, 30, 140}}},        // the sofa
        {"yigui", {{-330, 0, 250}, {-300, 100, 290}}},      // the wardrobe
        {"yinxiang", {{300, 0, -200}, {320, 40, -180}}},
        {"photo", {{-40, 80, 250}, {20, 140, 260}}},        // the photo booth
        {"table", {{300, 0, -150}, {330, 30, -120}}},
        {"qiangzhi", {{-370, 0, 399}, {185, 2, 400}}},
    };
}

// The same entries that DemoScenePackFiles includes, for a caller that needs this furniture alone.
std::vector<PackEntry> DemoSecondLoveHouseFiles() {
    std::vector<PackEntry> files;
    DemoSecondLoveHouseFurnitureFiles(files);
    return files;
}

std::vector<PackEntry> DemoScenePackFiles() {
    std::vector<PackEntry> files;
    DemoStageFiles(files);
    DemoHallFiles(files);
    DemoHouseFiles(files);
    DemoLoveHouseFiles(files);
    DemoSecondLoveHouseFurnitureFiles(files);
    DemoRoomFiles(files);
    DemoPlantIconFiles(files);
    DemoDevLayouts(files);
    DemoViewerAvatarFiles(files);
    return files;
}

std::vector<PackEntry> DemoSceneLooseFiles() {
    std::string list;
    const char* parts[6] = {"head", "hair", "upper", "under", "glove", "foot"};
    // The table's own words for the slots, by the same index as the file names: upper is body,
    // under is leg and glove is hand.
    const char* types[6] = {"head", "hair", "body", "leg", "hand", "foot"};
    for (bool male : {true, false})
        for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) {
            // Two lines per slot: first the viewer's mesh, such as \"m0007_head.msh boy head 0\",
            // then the demo avatar's own part file with the same gender, type and slot.
            list += std::string(male ? "m0007_" : "w0007_") + parts[slot] + ".msh " + (male ? "boy " : "girl ") +
                    types[slot] + " " + std::to_string(slot) + "\r\n";
            list += AvatarPartFile(slot, male) + (male ? " boy " : " girl ") + types[slot] + " " +
                    std::to_string(slot) + "\r\n";
        }
    return {{"datas\\dress.txt", list}};
}

// The first point lies at z -380, in front of the stage's near edge at -150; the second is inside,
// before the back wall at 350.
DemoView DemoStageView() { return {{0, 150, -380}, {0, 110, 250}}; }
DemoView DemoHallView() { return {{0, 260, -700}, {0, 160, 400}}; }
