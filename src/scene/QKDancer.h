// The dancer of the arrow-sequence play and its replay: single motions at the speed and from the
// moment the mode's clock gives, the pet performing beside it with its aura, and the seat's own
// and pet points kept apart.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "scene/Dancer.h"

// A gain from the server or a replay file added to one of a dancer's scores: the sum stays at the
// end of the range instead of wrapping.
inline void AddScoreGain(int32_t& score, int32_t gain) {
    score = static_cast<int32_t>(std::clamp<int64_t>(int64_t{score} + gain, INT32_MIN, INT32_MAX));
}

class CQKDancer : public CDancer {
public:
    CQKDancer(uint8_t male, CAvatar* avatar, CAvatar* companion);
    ~CQKDancer();

    void ShowFloorEffect(int32_t effectId);
    void ShowPetEffect(const CPlayerInfo& player);
    void HidePetEffect(const CPlayerInfo& player);
    void PlayMotionFrom(CMotionResource* motion, uint32_t startMs, float speed);
    void PlayDefaultDance(float speed);
    void PlayIdle();
    void PlayPetMotionFrom(const CPlayerInfo& player, CMotionResource* motion, uint32_t startMs, float speed);
    void PlayPetIdle(const CPlayerInfo& player);
    void PlayPetMotion(const CPlayerInfo& player, float speed);

    int32_t baseScore = 0;
    int32_t petScore = 0;
    // The companion's turn of the pet games and the phases it sets; what reads them is the
    // dancer's own step.
    uint8_t companionTurn = 0;
    uint8_t playerPhase = 0;
    uint8_t companionPhase = 0;
    uint32_t phaseTime = 0;
    uint8_t petMotion = 0;
    uint8_t companionOff = 0;
    uint8_t companionGone = 0;

private:
    void LiftAfterExpression();
};
