/*
 * Plays one motion at a time on a dancer and on the pet beside it, and switches the pet's aura and
 * the disc on the floor. The motion methods check that the figure exists, set the speed of its
 * player where the caller gives one, and hand the motion to DancerMotions. The two idle methods
 * act only once the figure's player has stopped, so they can be called again and again; that
 * moment is also when a pending lift is carried out.
 */
#include "scene/QKDancer.h"

#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/DancerMotionPort.h"
#include "system/AnimPlayer.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"

namespace {

// The aura flag of a pet level: levels 2 and 3 their own, every other level that of level 1.
int QKDancerAuraSlot(const CPlayerInfo& player) {
    // Without a pet the level counts as 0 and shares flag 2 with level 1. Showing and hiding find
    // the same flag only while the level stays in the same group.
    const uint8_t level = player.currentPet ? player.currentPet->petByteB : 0;
    return level == 3 ? 0 : level == 2 ? 1 : 2;
}

void QKDancerSetSpeed(CAvatar* who, float speed) {
    // A speed of 25 gives the player 1.0. A missing avatar or player is passed over silently.
    if (CAnimPlayer* player = who ? who->GetAnimPlayer() : nullptr) player->m_fSpeed = speed * 0.04f;
}

bool QKDancerPlaying(CAvatar* who) {
    CAnimPlayer* player = who ? who->GetAnimPlayer() : nullptr;
    return player && (player->m_nFlags & ANIM_PLAYING) != 0;
}

float QKDancerLastFrame(const CMotionResource* motion) { return motion ? motion->GetDuration() : 0; }

}  // namespace

CQKDancer::CQKDancer(uint8_t maleArg, CAvatar* avatarArg, CAvatar* companionArg)
    : CDancer(maleArg, avatarArg, companionArg) {
    liftPending = 0;
}

CQKDancer::~CQKDancer() { smoke.Stop(); }

void CQKDancer::ShowFloorEffect(int32_t effectId) {
    // The old disc goes first, since the same effect object is started again.
    HideFloorDisc();
    floorDisc.Play(effectId, 0, 1);
    floorDiscOn = 1;
}

void CQKDancer::ShowPetEffect(const CPlayerInfo& player) {
    uint8_t& on = petAuraOn[QKDancerAuraSlot(player)];
    // The flag makes repeated calls harmless: the effect starts once and runs until HidePetEffect
    // clears the same flag.
    if (on) return;
    smoke.Play(77, 2, 0);
    on = 1;
}

void CQKDancer::HidePetEffect(const CPlayerInfo& player) {
    uint8_t& on = petAuraOn[QKDancerAuraSlot(player)];
    if (!on) return;
    smoke.Stop();
    on = 0;
}

void CQKDancer::PlayMotionFrom(CMotionResource* motion, uint32_t startMs, float speed) {
    if (!avatar) return;
    QKDancerSetSpeed(avatar, speed);
    emoteOn = 0;
    // Milliseconds become seconds, so 1500 starts the motion at 1.5. The end is the motion's
    // duration, or 0 when there is no motion.
    DancerMotions().Play(avatar, motion, 0, 1, static_cast<float>(startMs) * 0.001f, QKDancerLastFrame(motion),
                         male ? 1 : -1, male ? 0 : -1);
}

void CQKDancer::PlayDefaultDance(float speed) {
    if (!avatar) return;
    QKDancerSetSpeed(avatar, speed);
    emoteOn = 0;
    DancerMotions().Play(avatar, DancerMotions().RandomMotion(41, 0), 0, 1, 0, 0, male ? 1 : -1, male ? 0 : -1);
}

void CQKDancer::LiftAfterExpression() {
    // Clearing the flag below makes the lift happen once; dancer and companion leave the ground
    // together.
    if (!liftPending) return;
    companionRetreating = 0;
    companionApproaching = 0;
    companionSettled = 0;
    liftPending = 0;
    airborne = 1;
    companionAirborne = 1;
}

void CQKDancer::PlayIdle() {
    if (!avatar || QKDancerPlaying(avatar)) return;
    LiftAfterExpression();
    // The pose rests come from the dancer's own list; the standing rest from the women's list.
    const bool ownList = flying || altPose;
    // Flying wins over the other pose when both are set.
    const int group = flying ? 45 : altPose ? 48 : 21;
    CMotionResource* motion = DancerMotions().RandomMotion(group, ownList ? male : 0);
    emoteOn = 0;
    DancerMotions().Play(avatar, motion, 0, 1, 0, 0, male ? 1 : -1, male ? 0 : -1);
}

void CQKDancer::PlayPetMotionFrom(const CPlayerInfo& player, CMotionResource* motion, uint32_t startMs, float speed) {
    const CPetInfo* pet = player.currentPet;
    if (!companion || !pet) return;
    QKDancerSetSpeed(companion, speed);
    // The pair stays -1, -1 unless the pet is level 3. Those pets go from a number set by their id
    // to 0, and one with an unlisted id starts no motion.
    int32_t from = -1, to = -1;
    if (pet->petByteB == 3) {
        switch (pet->petValueA) {
            case 1000120: from = 3; break;
            case 1000121: from = 2; break;
            case TWIN_PET_A: from = 4; break;
            case TWIN_PET_B: from = 5; break;
            default: return;
        }
        to = 0;
    }
    DancerMotions().Play(companion, motion, 0, 1, static_cast<float>(startMs) * 0.001f, QKDancerLastFrame(motion),
                         from, to);
}

void CQKDancer::PlayPetIdle(const CPlayerInfo& player) {
    const CPetInfo* pet = player.currentPet;
    // The motion is looked up while this pack is selected. The condition encloses the work instead
    // of returning early, so ResetPack is reached on every path.
    SelectPack("Datas\\QKMotion.bin");
    if (companion && pet && !QKDancerPlaying(companion)) {
        LiftAfterExpression();
        const auto id = static_cast<uint32_t>(pet->petValueA);
        if (pet->petByteB != 0)
            DancerMotions().PlayPet(companion, 22, id, pet->petByteB, 0, 1, 0);
        else
            DancerMotions().Play(companion, DancerMotions().PetMotion(0, id, 0), 0, 1, 0, 0, -1, -1);
    }
    ResetPack();
}

void CQKDancer::PlayPetMotion(const CPlayerInfo& player, float speed) {
    const CPetInfo* pet = player.currentPet;
    SelectPack("Datas\\QKMotion.bin");
    // Unlike PlayPetIdle, this does not wait for the companion's current motion to end.
    if (companion && pet) {
        QKDancerSetSpeed(companion, speed);
        const auto id = static_cast<uint32_t>(pet->petValueA);
        if (pet->petByteB != 0)
            DancerMotions().PlayPet(companion, 12, id, pet->petByteB, 0, 1, 0);
        else
            DancerMotions().Play(companion, DancerMotions().RandomPetMotion(4, id), 0, 1, 0, 0, -1, -1);
    }
    ResetPack();
}
