#include "DemoActors.h"

#include <cmath>
#include <set>

#include "AvatarWriter.h"
#include "EftWriter.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "RoomLayouts.h"
#include "SceneWriter.h"
#include "scene/3DEftTable.h"
#include "scene/MotionLibTables.h"

namespace {

// The bubble grows over four frames; each picture shows a sign in its own colour.
std::vector<uint32_t> DemoBubblePixels(uint32_t size) {
    const uint32_t full = 24;
    std::vector<uint32_t> pixels(size_t{full} * full, 0);
    const float r = static_cast<float>(size) / 2;
    for (uint32_t y = 0; y < full; ++y)
        for (uint32_t x = 0; x < full; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 12, dy = static_cast<float>(y) + 0.5f - 12;
            if (dx * dx + dy * dy <= r * r) pixels[size_t{y} * full + x] = 0xF0FFFFFFu;
        }
    return pixels;
}

C3DEftElement DemoActorElement(uint32_t flags, uint32_t argb) {
    C3DEftElement e = QuadTemplate(-50);
    e.m_nFlags = flags;
    e.m_nBlend = 1;
    e.m_nFrameCount = 0;
    SetFlatColour(e, argb);
    return e;
}

// A flat ring round the feet.
std::string DemoHaloEffect(uint32_t argb) {
    C3DEftElement ring = DemoActorElement(EFT_TWO_POINT | EFT_RING, argb);
    ring.m_nRingSegments = 24;
    ring.m_fRingBottom = 1.0f;
    ring.m_fRingTop = 1.3f;
    ring.m_fRingHeight = 0.02f;
    return WriteEftFile(*DefOf({ring}));
}

// A small coloured spot.
std::string DemoSpotEffect(uint32_t argb, float size) {
    C3DEftElement spot = DemoActorElement(EFT_TWO_POINT, argb);
    spot.m_vSize = plat::D3DXVECTOR3(size, size, 1);
    return WriteEftFile(*DefOf({spot}));
}

}  // namespace

DemoPicSetPart DemoPetExpressionPictures(uint32_t firstPicture) {
    DemoPicSetPart part;
    auto picture = [&](const std::string& name, const std::vector<uint32_t>& pixels, uint32_t w, uint32_t h) {
        part.files.push_back({"UI\\PetExpr\\" + name, EncodePng(pixels, w, h)});
        part.pictures.push_back("PetExpr\\" + name);
        return firstPicture + static_cast<uint32_t>(part.pictures.size() - 1);
    };
    PicSetAnimation bubble{"petexpr\\expr0.an", {}};
    for (uint32_t k = 0; k < 4; ++k)
        bubble.frames.push_back({picture("bubble" + std::to_string(k) + ".png", DemoBubblePixels(8 + 5 * k), 24, 24)});
    part.animations.push_back(bubble);
    // The pet's pictures 1 to 4 (full, hungry, happy, unhappy) and the pet child's 0 to 4.
    const struct {
        const char* animation;
        const char* sign;
        uint32_t colour;
    } signs[] = {{"petexpr\\expr11.an", "F", 0xFF40C040u},   {"petexpr\\expr12.an", "H", 0xFFE08020u},
                 {"petexpr\\expr13.an", "+", 0xFFFF60A0u},   {"petexpr\\expr14.an", "-", 0xFF6080FFu},
                 {"petexpr\\babyexpr0.an", "T", 0xFF808080u}, {"petexpr\\babyexpr1.an", "S", 0xFF40C040u},
                 {"petexpr\\babyexpr2.an", "-", 0xFF6080FFu}, {"petexpr\\babyexpr3.an", "O", 0xFFE0C040u},
                 {"petexpr\\babyexpr4.an", "+", 0xFFFF60A0u},
                 // The mall's bargain pets haggle with this one.
                 {"petexpr\\money.an", "M", 0xFFE0C040u}};
    int n = 0;
    for (const auto& s : signs) {
        PicSetAnimation animation{s.animation, {}};
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t w = 0, h = 0;
            const uint32_t alpha = 0x80u + 0x3Fu * k;
            const auto pixels = SceneTextPixels(s.sign, (alpha << 24) | (s.colour & 0xFFFFFFu), 0, 2, &w, &h);
            animation.frames.push_back(
                {picture("sign" + std::to_string(n) + "_" + std::to_string(k) + ".png", pixels, w, h)});
        }
        part.animations.push_back(animation);
        ++n;
    }
    return part;
}

DemoPicSetPart DemoPlayBubblePictures(uint32_t firstPicture) {
    // Misses in blue with an M, combos in orange with a C: a disc that grows over three frames.
    const struct {
        const char* name;
        const char* count;
        uint32_t colour;
    } kBubbles[] = {{"Miss10", "M", 0xFF3060D0u},   {"Miss20", "M", 0xFF3060D0u},    {"Miss50", "M", 0xFF3060D0u},
                    {"Miss100", "M", 0xFF3060D0u},  {"Combo50", "C", 0xFFF08020u},   {"Combo150", "C", 0xFFF08020u},
                    {"Combo350", "C", 0xFFF08020u}, {"Combo550", "C", 0xFFF08020u},  {"Combo800", "C", 0xFFF08020u}};
    constexpr uint32_t kSide = 32;
    DemoPicSetPart part;
    for (const auto& b : kBubbles) {
        uint32_t tw = 0, th = 0;
        const std::vector<uint32_t> text = SceneTextPixels(b.count, 0xFFFFFFFFu, 0, 2, &tw, &th);
        std::string lower = b.name;
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        PicSetAnimation animation{"playingexp\\" + lower + ".an", {}};
        for (uint32_t k = 0; k < 3; ++k) {
            std::vector<uint32_t> pixels(size_t{kSide} * kSide, 0);
            const float r = 10.0f + 3.0f * static_cast<float>(k);
            for (uint32_t y = 0; y < kSide; ++y)
                for (uint32_t x = 0; x < kSide; ++x) {
                    const float dx = static_cast<float>(x) + 0.5f - 16, dy = static_cast<float>(y) + 0.5f - 16;
                    if (dx * dx + dy * dy <= r * r) pixels[size_t{y} * kSide + x] = b.colour;
                }
            for (uint32_t y = 0; y < th; ++y)
                for (uint32_t x = 0; x < tw; ++x)
                    if (const uint32_t ink = text[size_t{y} * tw + x]; ink >> 24)
                        pixels[size_t{(kSide - th) / 2 + y} * kSide + (kSide - tw) / 2 + x] = ink;
            const std::string file = std::string(b.name) + "_" + std::to_string(k) + ".png";
            part.files.push_back({"UI\\PlayingExp\\" + file, EncodePng(pixels, kSide, kSide)});
            part.pictures.push_back("PlayingExp\\" + file);
            animation.frames.push_back({firstPicture + static_cast<uint32_t>(part.pictures.size() - 1)});
        }
        part.animations.push_back(animation);
    }
    return part;
}

DemoPicSetPart DemoWheelPictures(uint32_t firstPicture) {
    // Six sectors of alternating colours, sector 0 marked by a white rim, on a clear square.
    constexpr uint32_t kSide = 200;
    constexpr float kPi = 3.14159265f;
    const uint32_t colours[6] = {0xFFD03030u, 0xFFF0C020u, 0xFF30A040u, 0xFF3070D0u, 0xFF9040C0u, 0xFFF08020u};
    std::vector<uint32_t> pixels(size_t{kSide} * kSide, 0);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 100, dy = static_cast<float>(y) + 0.5f - 100;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > 96) continue;
            const float a = std::atan2(dy, dx) + kPi;
            const int sector = static_cast<int>(a / (kPi / 3)) % 6;
            pixels[size_t{y} * kSide + x] = r > 88 && sector == 0 ? 0xFFFFFFFFu : r < 12 ? 0xFF202020u : colours[sector];
        }
    DemoPicSetPart part;
    part.files.push_back({"UI\\GamePlayDlg\\wheel.png", EncodePng(pixels, kSide, kSide)});
    part.pictures.push_back("GamePlayDlg\\wheel.png");
    part.animations.push_back(PicSetAnimation{"gameplaydlg\\wheel.an", {{firstPicture}}});
    return part;
}

std::vector<std::pair<std::string, std::string>> DemoActorPictureFiles() {
    // "room\empty.an": the clear picture the companions' billboards show between expressions, in
    // the waiting room's picture set.
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& [path, bytes] : RoomPictureFiles()) files.emplace_back("UI\\" + path, std::move(bytes));
    return files;
}

std::vector<std::pair<std::string, std::string>> DemoActorEffectFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    std::set<std::string> named;
    auto add = [&](int32_t id, const std::string& bytes) {
        const char* name = Find3DEftFileName(id);
        if (name && *name && named.insert(name).second) files.emplace_back(name, bytes);
    };
    // Halos of the plain kinds and two of the ringed ones.
    for (int32_t id : {37, 173, 176, 301}) add(id, DemoHaloEffect(0xC0FFD040u));
    // The waiting room's halos: worn halo items, the high levels and the auras.
    for (int32_t id : {160, 175, 177, 178, 233, 253, 254, 255, 270, 319, 344}) add(id, DemoHaloEffect(0xC080E0FFu));
    // The item-use flash and followers.
    for (int32_t id : {70, 181}) add(id, DemoSpotEffect(0xE0FFFFFFu, 1.0f));
    for (int32_t id : {65, 66, 67, 68, 69, 182, 183, 184}) add(id, DemoSpotEffect(0xC080C0FFu, 0.8f));
    // Angel badges, constellations and the angels' auras.
    for (int32_t id = 129; id <= 143; ++id) add(id, DemoSpotEffect(0xE0FFE080u, 0.6f));
    for (int32_t id = 210; id <= 225; ++id) add(id, DemoSpotEffect(0xD0A0C0FFu, 1.2f));
    // Hand sparkles, cloud puffs and the props of the emotes.
    for (int32_t id : {91, 168, 585}) add(id, DemoSpotEffect(0xE0FFFFA0u, 0.3f));
    add(195, DemoSpotEffect(0xC0F0F0F0u, 1.0f));
    for (int32_t id : {197, 200, 205, 207, 232, 237}) add(id, DemoSpotEffect(0xE0FF8040u, 0.5f));
    // The snowball of the pair motion and its burst.
    add(322, DemoSpotEffect(0xF0FFFFFFu, 0.4f));
    add(323, DemoSpotEffect(0xE0E0F0FFu, 1.0f));
    return files;
}

namespace {

std::vector<std::pair<std::string, std::string>> MakeDemoActorMotionFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    std::set<std::string> named;
    for (const auto& name : MotionPackFiles()) named.insert(name.first);
    for (const bool male : {true, false}) {
        int group = 0;
        for (const char* name : male ? MenGroupNames() : WomenGroupNames()) {
            if (name[0] == '~' && name[1] == '\0') {
                ++group;
                continue;
            }
            // The waiting room's idle groups: watchers, seats and what worn items choose.
            const bool idle = group == 17 || group == 33 || group == 45 || group == 46 || group == 48 ||
                              group == 50 || group == 102 || group == 105 || group == 107 || group == 108;
            // The pair motions of the player menu's motion cards.
            const bool pair = group == 39 || group == 40 || (group >= 86 && group <= 100) || group == 112 ||
                              group == 113 || group == 128 || group == 129;
            // The couple photo's pose.
            const bool photo = group == 79;
            // The love house's places on the bed and the sofa.
            const bool sit = group >= 66 && group <= 73;
            if (group != 24 && group != 36 && group != 37 && group != 82 && !idle && !pair && !photo && !sit) continue;
            const std::string file = std::string("Motion\\") + name + ".mot";
            const AvatarMove move = sit ? AvatarMove::Sit
                                    : idle || photo || group == 82 ? AvatarMove::Idle
                                    : pair ? AvatarMove::Dance : AvatarMove::Wave;
            if (named.insert(file).second) files.emplace_back(file, AvatarMotion(move, male));
        }
    }
    return files;
}

}  // namespace

// Made once a process: every test's world asks for the same files.
std::vector<std::pair<std::string, std::string>> DemoActorMotionFiles() {
    static const std::vector<std::pair<std::string, std::string>> files = MakeDemoActorMotionFiles();
    return files;
}
