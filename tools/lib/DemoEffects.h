// The demo folder's 3D effects, made in code: the play gauge's three segment effects, a ribbon
// texture for the dancers' hand trails, and a showcase effect of a quad, a ring and a mesh
// element (the effect test screen's effect 1). The golden-image tests draw the same content.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/3DEftElement.h"

// Effect ids of the table rows the demo fills.
constexpr int32_t DEMO_SHOWCASE_EFFECT = 1;                  // "light2.eft"
constexpr int32_t DEMO_GAUGE_EFFECTS[3] = {43, 40, 42};      // "power_y.eft", "power_b.eft", "power_r.eft"
constexpr int32_t DEMO_CALL_CARD_EFFECT = 191;               // "tanchukuang.eft"
constexpr int32_t DEMO_TREASURE_EFFECT = 311;                // "jar.eft"
constexpr int32_t DEMO_WING_UPGRADE_EFFECT = 556;            // "20147chibangUp.eft"
constexpr int32_t DEMO_EVOLVE_EFFECT = 78;                   // "JH.eft"
constexpr int32_t DEMO_BANGLE_FORGE_EFFECT = 664;            // "BangleEft.eft"
// Worn items' effects: the man's and the woman's wings (15100, 15120) and the bangles' hand trail.
constexpr int32_t DEMO_WING_EFFECTS[2] = {240, 234};          // "yifu_hong.eft", "chibang.eft"
constexpr int32_t DEMO_HAND_TRAIL_EFFECT = 736;              // "201502b1.eft"
// Indices in the effect texture table.
constexpr int32_t DEMO_RIBBON_TEXTURE = 0;
constexpr int32_t DEMO_GLOW_TEXTURE = 1;

std::unique_ptr<C3DEftDef> DemoShowcaseEffect();
// The effect of gauge segment 0, 1 or 2: a bar that ends in a bright head at the effect's place.
std::unique_ptr<C3DEftDef> DemoGaugeEffect(int32_t segment);
// The call window's effect: three glowing spots in a row, in units the window scales to pixels.
std::unique_ptr<C3DEftDef> DemoCallCardEffect();
// The treasure house's smash: a ring of sparks around the jar.
std::unique_ptr<C3DEftDef> DemoTreasureEffect();
// A wing's upgrade: glowing feathers spread in two arcs, one each side of the wearer.
std::unique_ptr<C3DEftDef> DemoWingUpgradeEffect();
// The pet's evolution: a bright glow in a ring of sparks, over after a second and a half.
std::unique_ptr<C3DEftDef> DemoEvolveEffect();
// Worn wings' glow: a fan of five bright feathers in `argb` spread upwards from the effect's place.
std::unique_ptr<C3DEftDef> DemoWingEffect(uint32_t argb);
// One copy of a hand trail: a glowing spot left where the hand was.
std::unique_ptr<C3DEftDef> DemoHandTrailEffect();
// Bright along the ribbon's middle, dark at both edges and fading towards the tail.
std::vector<uint32_t> DemoRibbonPixels(uint32_t width, uint32_t height);

// Every file of the effect pack, by its name below "Datas\3DEft\" ('\' separated): the two lists,
// the effect files, the textures, the mesh and its skeleton.
std::vector<std::pair<std::string, std::string>> DemoEffectFiles();
