// The dancer's score keeping: misses with their milestones, the warning voice's stamp, the
// stop of the dance and the song's rates.
#include "scene/Dancer.h"

#include "system/LocalClock.h"

namespace {

constexpr uint32_t kDancerMissMarks[4] = {10, 20, 50, 100};

}  // namespace

// Answers the index of the mark this call crossed, or -1. Going from 9 to 10 gives 0, and from 10
// to 11 gives -1; a jump from 5 to 25 crosses two marks and reports the lower, 0.
int16_t CDancer::AddMisses(uint32_t n) {
    const uint32_t before = missCount;
    missCount += n;
    // The misses are already counted here, so a mark passed at the floor is not reported later.
    if (life <= LIFE_FLOOR) return -1;
    for (int16_t i = 0; i < 4; ++i)
        if (before < kDancerMissMarks[i] && missCount >= kDancerMissMarks[i]) return i;
    return -1;
}

void CDancer::MarkVoiceTime() { lastVoiceTime = LocalTimeNow(); }

int CDancer::StopDance() {
    // Must come before danceRunning is cleared: only a dance under way becomes finished.
    if (danceRunning) danceFinished = 1;
    danceRunning = 0;
    danceQueued = 0;
    danceStopped = 1;
    return 1;
}

float CDancer::GetAccuracy() const {
    const float sum = static_cast<float>(bestCount) + static_cast<float>(secondCount) + static_cast<float>(thirdCount) +
                      static_cast<float>(missCount);
    // Counts of 50, 30, 10 and 10 give 80; with nothing judged yet the rate is 0.
    return sum > 0 ? (static_cast<float>(bestCount) + static_cast<float>(secondCount)) * 100.0f / sum : 0.0f;
}

float CDancer::GetPerfectRate() const {
    const float sum = static_cast<float>(bestCount) + static_cast<float>(secondCount) + static_cast<float>(thirdCount) +
                      static_cast<float>(missCount);
    return sum > 0 ? static_cast<float>(bestCount) * 100.0f / sum : 0.0f;
}
