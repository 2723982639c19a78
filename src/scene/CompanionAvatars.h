// The companions a player brings: the pet (with its head ornament), the pet child and the zodiac
// angel, each an avatar on a skeleton of its own dressed from its own dress table. The caller
// selects the companion's pack first: "Datas\PetAvatar.bin", "Datas\Baby\BabyAvatar.bin" or
// "Datas\Baby\ZodiacAngel\Avatar.bin".
#pragma once

#include <cstdint>
#include <string>

class CAvatar;
struct CPetChildInfo;
struct CPetInfo;
struct CompanionRecord;

// The pet of the record (pet id `petValueA`, worn parts `petStatsA`, growth level `petByteB`);
// rewrites the record's default parts (`petStatsB`). Null for a pet id without a skeleton, or
// one that does not load. `scale` gives the pet its stage size.
CAvatar* CreatePetAvatar(CPetInfo& pet, bool scale, int32_t effectMode);
// The pet child of the record (`childId` 1100000 boy or 1100001 girl, worn parts `childStatsA`,
// into which its default parts are forced); null for another id.
CAvatar* CreateBabyAvatar(CPetChildInfo& baby);
// Zodiac angel kind 12 or 13; null for another kind.
CAvatar* CreateAngelAvatar(int32_t kind);

// The skeleton a pet is built on, empty for a pet id without one.
std::string PetSkeletonFile(int32_t petId, uint8_t level);

// The routines companions dance. A pet's in "Datas\PetDance.bin" by its stage (`petByteB`, 0 to 2;
// stage 0 takes the room's dance index 0 to 2) and pet id (`petValueA`); empty when it has none.
// A stage-3 pet dances the song's own routine.
std::string PetDanceFile(uint8_t stage, int32_t petId, uint8_t danceIndex);
// A pet child's in "Datas\Baby\BabyDance.bin", empty for an id without one.
const char* BabyDanceFile(int32_t babyId);
// The hunted monster's, in "Datas\PetDance.bin".
std::string MonsterDanceFile(int32_t petId);
// A text of a companion record by its 4-byte column (0, 3, 6, 9: the single and the three level
// models; 12: the viewer's name; 15 to 24: the viewer's names of levels 0 to 3, level 0 always empty);
// empty for other columns.
const std::string& CompanionColumn(const CompanionRecord& record, int column);
