// Dance routines (".dps") of every version, read and then resolved against a motion library.
#include "DanceRoutine.h"
#include "FuzzTarget.h"
#include "SongDataWriter.h"

namespace {

// Loads the bytes as a routine, stops if the loader refuses them, and otherwise resolves the three
// motion sets and reads the segments.
void FuzzDanceRoutineRun(const uint8_t* data, size_t size) {
    CDanceRoutine routine;
    if (!routine.LoadFromMemory(data, size)) return;
    auto library = [](const std::string& name) { return int32_t(name.size() % 3) - 1; };
    routine.ResolveMotions(library);
    routine.ResolvePetMotions(library);
    routine.ResolveBabyMotions(library);
    // Runs one past the last segment on purpose, to ask for an index out of range.
    for (uint32_t n = 0; n <= routine.GetSegmentCount(); ++n) {
        routine.GetSegmentDuration(n);
        routine.GetSegmentValue(n);
    }
}

FuzzSeeds FuzzDanceRoutineSeeds() {
    DanceStep step;
    step.m_strMotion = "m_dance01";
    step.m_nEndFrame = 30;
    step.m_fDuration = 1.5f;
    DanceStep other = step;
    other.m_strMotion = "walk";
    DanceSegment segment;
    segment.m_nFirstValue = 1;
    segment.m_nSecondValue = 4;
    segment.m_steps = {step, other};
    FuzzSeeds seeds;
    for (int version = 0; version < CDanceRoutine::VERSION_COUNT; ++version) {
        const std::vector<uint8_t> file = BuildDanceRoutine(version, 7, {segment, DanceSegment{}});
        seeds.emplace_back(file.begin(), file.end());
    }
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzDanceRoutineRun, FuzzDanceRoutineSeeds);

}  // namespace
