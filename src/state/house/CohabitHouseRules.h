// The love house's furniture and pair-motion rules: where a resident stands up from each of the
// eight places, which worn items keep a resident off the sofa or the bed, what a clicked object of
// each house kind opens, and the love house's reading of the room's pair-motion table.
#pragma once

#include <cstdint>
#include <string>

namespace love_house {

constexpr uint8_t kPlaces = 8;
constexpr uint8_t kNoPlace = 255;
constexpr int kSitGroup = 66;    // + place
constexpr int kStandGroup = 82;
constexpr int kPairKinds = 20;

// The stand spot of a place in scenes 39 to 41; null for other scenes and places.
const float* StandSpot(int32_t scene, uint8_t place);
// The refusal text a worn item of slot 8 gives the sofa (`sofa`) or the bed; null when allowed.
const char* SeatRefusal(int32_t worn, bool sofa);

enum class Furniture { None, Bed, Wardrobe, PhotoBooth, Sofa, Cradle };
// What object `object` is in a house of kind 1 to 3.
Furniture FurnitureOf(uint8_t houseKind, int32_t object);
// The task board's object in a house scene; -1 elsewhere.
int32_t TaskBoardObject(int32_t scene);

// The word a resident's pet acts out for action index 0 to 11 of a pet emote notice: the cat girl
// (1000120) has its own column, every later kind the other; null for other pets and indexes.
const char* PetEmoteWord(int32_t petKind, uint32_t index);

// The replay state a recording plays in from the love house: 19 for an arrow-sequence recording
// (play kind 1) of the tags "REPLAY000005" to "REPLAY000010", 18 for any other.
int ReplayStateOfTag(const std::string& tag, uint8_t playKind);

// The pair kind of a card's motion; false when the table has no such motion (the kind stays).
bool PairKindOf(uint32_t card, uint8_t sub, int& kind);
// The motion's name in the invitation question; empty for kinds outside the table.
const char* PairKindName(int kind);
// The invited resident's refusal for its pose flags (numbered 1 to 30, read through `flag`);
// null when nothing is worn in the way.
using PoseTest = bool (*)(const void* context, int poseFlag);
const char* InvitedRefusal(PoseTest flag, const void* context);
// Whether a card links the two residents' walks (the dance cards).
bool LinksWalk(uint32_t card);
// The partner's x beside a lead at `leadX`; false for kinds 18 and 19 (the stage spot).
bool PartnerX(uint32_t card, int kind, bool partnerMale, float leadX, float& x);
// The motion a role plays: group, index and restart; false for none (kind 17, 20 and above).
struct PairMotion {
    int group = 0;
    uint32_t index = 0;
    bool restart = false;
};
bool PairMotionFor(int kind, int role, uint8_t leadGender, uint8_t partnerGender, PairMotion& out);

}  // namespace love_house
