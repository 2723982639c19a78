// The love-house room's tables: what a picked object of the three house scenes is, where a
// character sits on the bed and the sofa, what a harvest yields, which held items keep a player
// off the furniture, the server's refusal texts and the task icon's state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "system/TextureMgr.h"

class CBillboardSet;

namespace room_house {

constexpr int32_t kFirstScene = 39;
constexpr int32_t kLastScene = 41;
constexpr uint8_t kSitPlaces = 8;
constexpr uint8_t kRipeStage = 3;

enum class Object { None, Pot, TaskBoard, Bed, BabyCot, Sofa };

inline bool IsHouseScene(int32_t scene) { return scene >= kFirstScene && scene <= kLastScene; }
// Pots in use: 3, 4 and 6 in scenes 39, 40 and 41; 0 elsewhere.
int PotCount(int32_t scene);
// What object `object` of the scene is; None for -1, other scenes and objects without a meaning.
Object Classify(int32_t scene, int32_t object);
// The sit and stand points of a place (0-2 the bed, 3-7 the sofa) in a house scene; null outside.
const float* SitPoint(int32_t scene, uint8_t place);
const float* StandPoint(int32_t scene, uint8_t place);
// The facing of a sitter: the bed's first and third places look sideways.
inline float SitFacing(uint8_t place) { return place == 0 || place == 2 ? -90.0f : 0.0f; }

// The name of a plant kind in the watering line; empty for unknown kinds.
const char* WateringName(uint8_t kind);

// The refusal a held item (the record's slot 8) gives the sofa or the bed; null when it does not
// keep the player off.
const char* HeldItemRefusal(int32_t heldItem, bool sofa);

// The task board over a house kind's task place (the origin for other kinds): its three frame
// lists (task, tasking, tasked) fetched from `folder`, the first shown, hung under the scene root.
CBillboardSet* CreateTaskBoard(uint8_t houseKind, const char* folder, std::array<std::vector<PicRecord>, 3>& frames);

// The task icon of a list of task states: 1 when any is 1, else 255 when any is 255, else 0 when
// any is 0, else 2 (no icon).
uint8_t TaskIconState(const std::vector<uint8_t>& states);

}  // namespace room_house
