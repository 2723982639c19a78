#include "DemoDancers.h"

#include <string>

#include "SongDataWriter.h"

namespace {

constexpr int kDemoStepMotions = 4;
constexpr AvatarMove kDemoStepMoves[kDemoStepMotions] = {AvatarMove::Dance, AvatarMove::Wave, AvatarMove::Win,
                                                         AvatarMove::Dance};

// The routine names the woman's file; the motion library loads the man's by the first letter.
std::string DemoStepMotionName(int k) { return "wdemo_step" + std::to_string(k + 1) + ".mot"; }

}  // namespace

std::vector<DanceSegment> DemoDanceRoutine(int difficulty, int fileNumber) {
    // Easy dances two steps a segment, the others a step a beat; the file number turns the order.
    const int steps = difficulty == 0 ? 2 : 4;
    const float seconds = DEMO_DANCE_SEGMENT_SECONDS / static_cast<float>(steps);
    const uint32_t frames = static_cast<uint32_t>(seconds * 30.0f);
    std::vector<DanceSegment> segments(DEMO_DANCE_SEGMENTS);
    for (int s = 0; s < DEMO_DANCE_SEGMENTS; ++s) {
        DanceSegment& seg = segments[static_cast<size_t>(s)];
        seg.m_nFirstValue = static_cast<uint32_t>(s);
        seg.m_nSecondValue = static_cast<uint32_t>(difficulty);
        for (int k = 0; k < steps; ++k) {
            DanceStep step;
            const int motion = (s + k + fileNumber + difficulty) % kDemoStepMotions;
            step.m_strMotion = DemoStepMotionName(motion);
            step.m_nStartFrame = static_cast<uint32_t>(k % 2) * frames;
            step.m_nEndFrame = step.m_nStartFrame + frames;
            step.m_fDuration = seconds;
            // A sway to one side and back within each segment.
            const float side = (s % 2 == 0 ? 6.0f : -6.0f) * static_cast<float>(k % 2 == 0);
            step.m_vTripleA = {side, 0, 0};
            step.m_vTripleB = {0, 0, 0};
            step.m_bPlayToEnd = difficulty == 2 && k == steps - 1 ? 1 : 0;
            seg.m_steps.push_back(step);
        }
    }
    return segments;
}

std::vector<PackEntry> DemoDancerPackFiles() {
    std::vector<PackEntry> files;
    const struct {
        char letter;
        int count;
    } kinds[3] = {{'E', 6}, {'N', 8}, {'H', 8}};
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        for (int n = 1; n <= kinds[difficulty].count; ++n) {
            const std::vector<uint8_t> bytes = BuildDanceRoutine(3, 0, DemoDanceRoutine(difficulty, n));
            files.push_back({std::string("Dance\\breaking_") + kinds[difficulty].letter + "_" + std::to_string(n) +
                                 ".dps",
                             std::string(bytes.begin(), bytes.end())});
        }
    for (int k = 0; k < kDemoStepMotions; ++k) {
        std::string name = DemoStepMotionName(k);
        files.push_back({"Motion\\" + name, AvatarMotion(kDemoStepMoves[k], false)});
        name[0] = 'm';
        files.push_back({"Motion\\" + name, AvatarMotion(kDemoStepMoves[k], true)});
    }
    return files;
}
