/*
 * Builds the demo's dance routines, the motions they play and the result pictures as pack entries,
 * a path with its bytes. DemoDanceRoutine makes the segments from a difficulty and a file number
 * without keeping state, and DemoDancerPackFiles encodes them into routine files and adds the
 * motion files they name. The names come from DemoStepMotionName in both places, so a routine
 * refers to motions that are in the pack. DemoDancerUiFiles stands apart and writes a small
 * picture set with its three tables.
 */
#include "DemoDancers.h"

#include <string>

#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "SongDataWriter.h"

namespace {

constexpr int kDemoStepMotions = 4;
constexpr AvatarMove kDemoStepMoves[kDemoStepMotions] = {AvatarMove::Dance, AvatarMove::Wave, AvatarMove::Win,
                                                         AvatarMove::Dance};

// The routine names the woman's file; the motion library loads the man's by the first letter.
std::string DemoStepMotionName(int k) { return "wdemo_step" + std::to_string(k + 1) + ".mot"; }

// A badge of `fill` with a light frame, for the result pops (drawn stretched to their controls).
std::string DemoBadgePng(uint32_t width, uint32_t height, uint32_t fill) {
    // The frame is two pixels wide. The test adds 2 to x instead of taking it from the width,
    // because the unsigned subtraction would wrap for a picture narrower than that.
    std::vector<uint32_t> pixels = SolidPixels(width, height, fill);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (x < 2 || y < 2 || x + 2 >= width || y + 2 >= height) pixels[size_t(y) * width + x] = 0xFFFFF0C0u;
    return EncodePng(pixels, width, height);
}

}  // namespace

std::vector<PackEntry> DemoDancerUiFiles() {
    const std::string set = "GamePlay\\PlayMonsterHunter\\";
    const struct {
        const char* name;
        uint32_t width, height, fill;
    } pictures[] = {
        {"cr_empty", 4, 4, 0x00000000u},
        {"cr_success", 88, 32, 0xE040C060u},
        {"cr_failed", 88, 32, 0xE0C04040u},
        {"cri_atk", 96, 36, 0xE0F09020u},
    };
    std::vector<PackEntry> files;
    std::vector<std::string> paths;
    std::vector<PicSetAnimation> animations;
    for (const auto& p : pictures) {
        const std::string path = set + p.name + ".png";
        // A fill of zero means a fully transparent picture, which gets no frame.
        files.push_back({"UI\\" + path, p.fill ? DemoBadgePng(p.width, p.height, p.fill)
                                               : EncodePng(SolidPixels(p.width, p.height, 0), p.width, p.height)});
        PicSetAnimation animation;
        animation.name = "gameplay\\playmonsterhunter\\" + std::string(p.name) + ".an";
        // The frame's number is the place its path is about to take, so it has to be read before
        // the path is pushed below.
        animation.frames.push_back(PicSetFrame{static_cast<uint32_t>(paths.size())});
        animations.push_back(animation);
        paths.push_back(path);
    }
    const PicSetTables tables = WritePicSet(paths, animations);
    files.push_back({"UI\\" + set + "pid.dat", tables.pid});
    files.push_back({"UI\\" + set + "ani.dat", tables.ani});
    files.push_back({"UI\\" + set + "ann.dat", tables.ann});
    return files;
}

std::vector<DanceSegment> DemoDanceRoutine(int difficulty, int fileNumber) {
    // Easy dances two steps a segment, the others a step a beat; the file number turns the order.
    const int steps = difficulty == 0 ? 2 : 4;
    // Easy steps last 1 second and 30 frames, the others half a second and 15 frames, counted at
    // 30 frames a second.
    const float seconds = DEMO_DANCE_SEGMENT_SECONDS / static_cast<float>(steps);
    const uint32_t frames = static_cast<uint32_t>(seconds * 30.0f);
    std::vector<DanceSegment> segments(DEMO_DANCE_SEGMENTS);
    for (int s = 0; s < DEMO_DANCE_SEGMENTS; ++s) {
        DanceSegment& seg = segments[static_cast<size_t>(s)];
        seg.m_nFirstValue = static_cast<uint32_t>(s);
        seg.m_nSecondValue = static_cast<uint32_t>(difficulty);
        for (int k = 0; k < steps; ++k) {
            DanceStep step;
            // Segment 0, step 0 of file 1 at normal difficulty gives 2, so it plays
            // wdemo_step3.mot; the next step plays the fourth motion and the one after wraps to
            // the first.
            const int motion = (s + k + fileNumber + difficulty) % kDemoStepMotions;
            step.m_strMotion = DemoStepMotionName(motion);
            // Even steps play the first stretch of their motion and odd steps the next, such as
            // frames 0 to 15 and 15 to 30.
            step.m_nStartFrame = static_cast<uint32_t>(k % 2) * frames;
            step.m_nEndFrame = step.m_nStartFrame + frames;
            step.m_fDuration = seconds;
            // A sway to one side and back within each segment.
            const float side = (s % 2 == 0 ? 6.0f : -6.0f) * static_cast<float>(k % 2 == 0);
            step.m_vTripleA = {side, 0, 0};
            step.m_vTripleB = {0, 0, 0};
            // Set just for the last step of a segment at hard difficulty.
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
    // The demo song's own routine: a segment of four units each, danced at normal difficulty.
    std::vector<DanceSegment> song = DemoDanceRoutine(1, 1);
    // The second value held the difficulty, 1 here; it is replaced in each segment before
    // encoding.
    for (DanceSegment& segment : song) segment.m_nSecondValue = DEMO_SONG_SEGMENT_UNITS;
    const std::vector<uint8_t> songBytes = BuildDanceRoutine(3, DEMO_SONG_ROUTINE_VALUE, song);
    files.push_back({"Dance\\demo.dps", std::string(songBytes.begin(), songBytes.end())});
    // The Zantu keys dance it from their own pack.
    files.push_back({"Dance\\zantudance\\demo.dps", std::string(songBytes.begin(), songBytes.end())});
    for (int k = 0; k < kDemoStepMotions; ++k) {
        std::string name = DemoStepMotionName(k);
        files.push_back({"Motion\\" + name, AvatarMotion(kDemoStepMoves[k], false)});
        // The man's variant differs in the first letter alone: wdemo_step1.mot becomes
        // mdemo_step1.mot.
        name[0] = 'm';
        files.push_back({"Motion\\" + name, AvatarMotion(kDemoStepMoves[k], true)});
    }
    return files;
}
