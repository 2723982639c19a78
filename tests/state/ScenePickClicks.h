// Scene objects clicked where the player sees them: a point of the screen at which the screen's own
// scene picks the object; love-house scenes for the love-house room.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "DemoSceneParts.h"
#include "DemoScenes.h"
#include "SceneWriter.h"
#include "PlayerHand.h"
#include "UiSession.h"
#include "house/HouseResidentClicks.h"
#include "scene/Scene.h"
#include "system/SceneMgr.h"

// Where the furniture boxes stand: the first box's left side, the step to the next, the two rows'
// bottoms and the boxes' near side; each box is `size` wide, high and deep.
struct LoveHouseFront {
    float left = -250, step = 110, lowRow = 100, highRow = 250, near = -220, size = 60;
};

// The love houses as the room's camera shows them: the demo's plant pack (the pots of every house,
// which stand where the scene puts them) and each house's furniture as boxes in two rows before
// the camera, one beside the other, in the scene's object order. The default front stands before
// the camera of a room entered without a character of the own player's.
inline std::vector<FixtureEntry> LoveHouseSceneFiles(const LoveHouseFront& front = {}) {
    std::vector<FixtureEntry> entries;
    for (auto& [name, bytes] : DemoScenePackFiles()) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("cohabitfirst\\plant") != std::string::npos) entries.push_back({name, bytes});
    }
    const struct {
        const char* folder;
        std::vector<const char*> pieces;
    } houses[3] = {
        {"cohabitFirst\\furniture\\", {"pc", "bed", "chest", "pic", "babybed", "sofa", "wall"}},
        {"CohabitSecondary\\", {"diannaozuo", "cuang", "babybed", "shafa", "yigui", "yinxiang", "photo", "table", "qiangzhi"}},
        {"CohabitSenior\\", {"diannao", "bedzhuangshi", "bed", "shafa", "babybed", "wutai", "yigui", "soundbox", "photo", "wall"}},
    };
    for (const auto& house : houses)
        for (size_t i = 0; i < house.pieces.size(); ++i) {
            const float x = front.left + front.step * static_cast<float>(i % 5), y = i < 5 ? front.lowRow : front.highRow;
            SceneMeshBuilder box;
            box.Box(box.Material("piece.dds"), {x, y, front.near}, {x + front.size, y + front.size, front.near + front.size});
            std::vector<PackEntry> files;
            DemoAddProp(files, std::string("Datas\\scene\\Mapobj\\") + house.folder + house.pieces[i] + ".bin",
                        house.pieces[i], box);
            for (auto& [name, bytes] : files) entries.push_back({name, bytes});
        }
    return entries;
}

// The screen point at which `picks(x, y)` (the object a scene picks there first, -1 for none)
// names `object` and no control takes the press, searched after the frame's scene update: the
// point nearest the middle of all such points, so that a scene that moves a little between the
// search and the press keeps the object under the pointer. False when none does.
template <class Picks>
bool ObjectScreenPoint(UiSession& ui, Picks picks, int32_t object, int* x, int* y) {
    ui.Frame();
    if (g_pSceneMgr) g_pSceneMgr->Update();
    const auto hits = [&](int px, int py) { return picks(px, py) == object && hand::ControlAt(px, py).empty(); };
    constexpr int kStep = 5;
    long sumX = 0, sumY = 0, count = 0;
    for (int py = 0; py < 600; py += kStep)
        for (int px = 0; px < 800; px += kStep)
            if (hits(px, py)) {
                sumX += px;
                sumY += py;
                ++count;
            }
    return count > 0 && NearestScreenPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count), 400, kStep,
                                           hits, x, y);
}

// A left click on the object at such a point, then a frame; fails the test when none shows it.
template <class Picks>
bool ClickSceneObject(UiSession& ui, Picks picks, int32_t object) {
    int x = 0, y = 0;
    if (!ObjectScreenPoint(ui, picks, object, &x, &y)) {
        // Why: a control over every point that shows it, or no such point at all.
        std::string over;
        for (int py = 0; py < 600 && over.empty(); py += 5)
            for (int px = 0; px < 800 && over.empty(); px += 5)
                if (picks(px, py) == object) over = hand::ControlAt(px, py);
        ADD_FAILURE() << "object " << object
                      << (over.empty() ? " is nowhere on the screen" : " lies under the control " + over);
        return false;
    }
    if (!ui.ClickAt(x, y)) return false;
    ui.Frame();
    return true;
}

// What the scene picks first at a point (select 0: the hover look is left alone), -1 for nothing.
inline auto ScenePicks(CScene& scene) {
    return [&scene](int px, int py) {
        int32_t picked = -1;
        return scene.PickObject(px, py, &picked, 0) ? picked : -1;
    };
}

inline bool LoveHouseObjectPoint(UiSession& ui, CScene& scene, int32_t object, int* x, int* y) {
    return ObjectScreenPoint(ui, ScenePicks(scene), object, x, y);
}

inline bool ClickLoveHouseObject(UiSession& ui, CScene* scene, int32_t object) {
    if (!scene) {
        ADD_FAILURE() << "no scene";
        return false;
    }
    return ClickSceneObject(ui, ScenePicks(*scene), object);
}
