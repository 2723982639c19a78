// The rules both houses apply to a resident's outfit: which worn items raise which pose flag, the
// worn slot of a dress item, the idle motion chosen from the pose flags and the halo chosen from
// the worn items. The love house's avatar notice, the item bag replies of both houses and the own
// house's avatar all go through here.
#pragma once

#include <cstdint>
#include <span>

#include "data/WornItems.h"

class CPlayerInfo;

namespace house_rules {

constexpr int kPoseFlags = 30;  // numbered 1 to 30
constexpr int kNoHalo = -1;
constexpr int kNoSlot = -1;

enum class House { Love, Own };

// Where pose flag 1 to 30 lives in the record's worn-item flags (-1 outside 1 to 30).
int PoseIndex(int poseFlag);
bool PoseFlag(const CPlayerInfo& record, int poseFlag);
void SetPoseFlag(CPlayerInfo& record, int poseFlag, bool on);

// Whether a worn item belongs to a pose flag's item set in that house. `avatarNotice`: the love
// house's avatar notice, where flag 18 is raised by 27738 alone.
bool InPoseSet(int poseFlag, int32_t itemId, House house, bool avatarNotice = false);

// The worn slot of a dress type (type modulo 100: 50 slot 2, 51 slot 1, 57 slot 7, 58 slot 11,
// 0 to 20 themselves); kNoSlot for any other.
int WornSlotOfDressType(int32_t dressType);

// The other resident's outfit as the love house's avatar notice sends it: every worn slot emptied
// and every pose flag cleared, then each item raises its flags and takes its slot. Items without
// a slot 0 to 20 only raise their flags.
void DressFromNotice(CPlayerInfo& record, std::span<const int32_t> items, const PartTypeLookup& dressType);

// Pose flags 1 to `upTo` of the record copied into an actor's ride flags, each as 0 or 1.
void CopyPoseFlagsToActor(const CPlayerInfo& record, uint8_t* rideFlags, int upTo);
// Whether pose flag 1 to 30 is set in an actor's ride flags.
bool ActorPoseFlag(const uint8_t* rideFlags, int poseFlag);
// Sets or clears pose flag 1 to 30 in an actor's ride flags (flags without a ride flag: nothing).
void SetActorPoseFlag(uint8_t* rideFlags, int poseFlag, bool on);
// The idle group of the first set pose flag in the house's order; `none` when none is set.
int IdleGroup(const uint8_t* rideFlags, House house, int none);

// The halo rule sets: the love house's resident build, its avatar notice, and the item bag's
// refresh of the own avatar in either house.
enum class HaloRule { ResidentBuild, AvatarNotice, LoveRefresh, OwnRefresh };
int ChooseHalo(const CPlayerInfo& record, HaloRule rule);

}  // namespace house_rules
