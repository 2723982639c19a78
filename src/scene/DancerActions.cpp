// The motions a play screen asks of a dancer at its moments: action motions of the avatar and
// its pet, result poses, costume transformation motions, the companion's rest and the end of a
// pet expression.
#include "scene/Dancer.h"

#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/DancerMotionPort.h"
#include "system/AnimPlayer.h"
#include "system/PackTable.h"

namespace {

// Starts one-off motions on the avatar and its companion through the shared motion port, and
// clears the flags that a new motion makes stale. Result and transformation motions all go through
// TakeResultPose, whose resultMotionOn latch holds until EndResultMotion releases it. Motions
// played while a pet or baby pack is selected are followed by ResetPack.
bool DancerCompanionIdle(CAvatar* who) {
    return who && who->GetAnimPlayer() && (who->GetMotionFlags() & ANIM_PLAYING) == 0;
}

bool DancerIsTwinPet(int32_t id) { return id == CDancer::TWIN_PET_A || id == CDancer::TWIN_PET_B; }

}  // namespace

void CDancer::PlayMotion(CMotionResource* motion) {
    if (!avatar) return;
    emoteOn = 0;
    DancerMotions().Play(avatar, motion, 0, 1, 0, 0, -1, -1);
}

// Index 255 asks for a random motion of the group; other values name one. Without a pet only the
// avatar plays. With a pet, level 0 plays the group's motions on both figures, while other levels
// map group 5 to pet action 14 and group 4 to 15, and start nothing for other groups.
void CDancer::PlayActionMotion(int group, uint8_t index, int32_t pet, uint8_t level) {
    airborne = 0;
    companionAirborne = 0;
    emoteOn = 0;
    walking = 0;
    CDancerMotionPort& port = DancerMotions();
    const auto petKey = static_cast<uint32_t>(pet);
    CMotionResource* own = nullptr;
    CMotionResource* petMotion = nullptr;
    if (index == 255) {
        own = port.RandomMotion(group, male);
        if (pet) petMotion = port.RandomPetMotion(group, petKey);
    } else {
        own = port.Motion(group, index, male);
        if (pet) petMotion = port.PetMotion(group, petKey, index);
    }
    if (!pet) {
        if (avatar) port.Play(avatar, own, 0, 1, 0, 0, -1, -1);
        return;
    }
    SelectPack("Datas\\petmotion.bin");
    if (level == 0) {
        if (companion) port.Play(companion, petMotion, 0, 1, 0, 0, -1, -1);
        if (avatar) port.Play(avatar, own, 0, 1, 0, 0, -1, -1);
    } else if (group == 5 || group == 4) {
        const uint8_t action = group == 5 ? 14 : 15;
        if (companion) port.PlayPet(companion, action, petKey, level, 1, 1, 0);
        if (avatar) port.PlayNamed(avatar, port.PetGameMotionName(action, petKey, level, male), 0, 1, 1, 0);
    }
    ResetPack();
}

// The first pose wins: the latch is set even when the motion is null, so later requests are
// dropped until EndResultMotion. A dropped request still clears emoteOn.
void CDancer::TakeResultPose(CMotionResource* motion) {
    emoteOn = 0;
    if (resultMotionOn) return;
    walking = 0;
    resultMotionOn = 1;
    if (motion && avatar) DancerMotions().Play(avatar, motion, 0, 1, 0, 0, -1, -1);
}

void CDancer::PlayResultMotion(uint32_t index) { TakeResultPose(DancerMotions().Motion(1, index, male)); }

void CDancer::PlayTransformWalk(uint32_t index) { TakeResultPose(DancerMotions().TransformWalkMotion(index)); }

void CDancer::PlayTransformIdle(int32_t kind) { TakeResultPose(DancerMotions().TransformIdleMotion(kind)); }

void CDancer::EndResultMotion() {
    emoteOn = 0;
    StopAvatarMotion();
    PlayRest();
    resultMotionOn = 0;
}

// A current pet takes precedence over a baby. A companion still in a motion is left alone, so
// repeated calls do not restart its rest.
void CDancer::PlayCompanionRest(const CPlayerInfo& player) {
    CDancerMotionPort& port = DancerMotions();
    if (const CPetInfo* pet = player.currentPet) {
        SelectPack("Datas\\petmotion.bin");
        if (DancerCompanionIdle(companion)) {
            companionStepIndex = 0;
            if (pet->petByteB != 0)
                port.PlayPet(companion, 22, static_cast<uint32_t>(pet->petValueA), pet->petByteB, 0, 1, 0);
        }
        ResetPack();
    } else if (const CPetChildInfo* baby = player.petChild) {
        SelectPack("Datas\\Baby\\BabyMotion.bin");
        if (DancerCompanionIdle(companion)) {
            companionStepIndex = 0;
            port.Play(companion, port.RandomBabyMotion(1, static_cast<uint32_t>(baby->childId)), 1, 1, 0, 0, -1, -1);
        }
        ResetPack();
    }
}

// A pet other than the twins goes airborne at once, even while the avatar still moves. A twin pet
// with its companion and liftPending set waits for the avatar's motion to end, then lifts just
// before the rest starts.
void CDancer::EndPetExpression() {
    const auto lift = [this] {
        liftPending = 0;
        airborne = 1;
        companionAirborne = 1;
    };
    if ((!companion && liftPending) || !DancerIsTwinPet(petId)) lift();
    if (AvatarMotionPlaying()) return;
    if (DancerIsTwinPet(petId) && liftPending) lift();
    PlayPoseRest(0);
}
