/*
 * Parses a routine image into segments of steps and later fills in each step's motion index. Load
 * reads the whole file and passes the bytes to LoadFromMemory, which builds the segments in a
 * local list and stores them only after the last step has parsed. The resolve methods walk the
 * stored steps, so they must run after a load, and another load discards the indices they set.
 */
#include "DanceRoutine.h"

#include <cstring>

#include "system/ByteFields.h"
#include "system/PackFile.h"
#include "system/PackTable.h"

namespace {

// Three 32-bit fields: two values and the step count.
constexpr size_t kSegmentHeaderSize = 12;

std::string TrimmedName(const uint8_t* field) {
    std::string name = bytes::GetText(field, CDanceRoutine::MOTION_NAME_SIZE);
    const size_t first = name.find_first_not_of(' ');
    // A name of spaces only becomes empty; other whitespace is not trimmed.
    if (first == std::string::npos) return {};
    const size_t last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

void ReadTriple(bytes::Cursor& in, std::array<float, 3>& triple) {
    for (float& v : triple) v = in.F32();
}

bool ReadStep(bytes::Cursor& in, int version, DanceStep& step) {
    uint8_t name[CDanceRoutine::MOTION_NAME_SIZE];
    if (!in.Take(name, sizeof name)) return false;
    step.m_strMotion = TrimmedName(name);
    step.m_nStartFrame = in.U32();
    step.m_nEndFrame = in.U32();
    step.m_fDuration = in.F32();
    // Each version appends to the one before, and the sums must match StepSize: 260 + 3 * 4 = 272
    // bytes, then 12 + 4 + 4 more make 292, 12 more make 304, and the last byte makes 305.
    if (version >= 1) {
        ReadTriple(in, step.m_vTripleA);
        step.m_nValue = in.U32();
        in.Skip(4);
    }
    if (version >= 2) ReadTriple(in, step.m_vTripleB);
    if (version >= 3) step.m_bPlayToEnd = in.U8();
    return in.Ok();
}

}  // namespace

void CDanceRoutine::Clear() {
    m_nValue = 0;
    m_segments.clear();
}

bool CDanceRoutine::Load(const std::string& path) {
    Clear();
    CPackFile file;
    if (!file.Open(path)) return true;
    std::vector<uint8_t> image(file.GetSize(), 0);
    const uint32_t read = image.empty() ? 0 : file.Read(image.data(), static_cast<uint32_t>(image.size()));
    file.Close();
    // After a short read the image shrinks to the bytes received, so the zero filling is not
    // parsed as data.
    image.resize(read);
    return LoadFromMemory(image.data(), image.size());
}

bool CDanceRoutine::LoadFromMemory(const uint8_t* data, size_t size) {
    Clear();
    bytes::Cursor in(data, size);
    char magic[MAGIC_SIZE];
    if (!in.Take(magic, sizeof magic)) return false;
    int version = -1;
    for (int v = 0; v < VERSION_COUNT; ++v) {
        if (std::memcmp(magic, Magic(v), MAGIC_SIZE) == 0) version = v;
    }
    if (version < 0) return false;

    const uint32_t value = version >= 1 ? in.U32() : 0;
    in.Skip(HEADER_TEXT_SIZE);
    const uint32_t segmentCount = in.U32();
    // The count comes from the file, so it is checked against the bytes left before memory is
    // reserved for it.
    if (!in.CanHold(segmentCount, kSegmentHeaderSize)) return false;

    std::vector<DanceSegment> segments;
    segments.reserve(segmentCount);
    for (uint32_t s = 0; s < segmentCount; ++s) {
        DanceSegment segment;
        segment.m_nFirstValue = in.U32();
        segment.m_nSecondValue = in.U32();
        const uint32_t stepCount = in.U32();
        // Same check for the steps, whose size depends on the version.
        if (!in.CanHold(stepCount, StepSize(version))) return false;
        segment.m_steps.resize(stepCount);
        for (DanceStep& step : segment.m_steps) {
            if (!ReadStep(in, version, step)) return false;
        }
        segments.push_back(std::move(segment));
    }
    // Reached only when everything parsed; earlier returns leave the routine as Clear made it.
    m_nValue = value;
    m_segments = std::move(segments);
    return true;
}

float CDanceRoutine::GetSegmentDuration(uint32_t n) const {
    const DanceSegment* segment = GetSegment(n);
    if (!segment) return 0.0f;
    float total = 0.0f;
    for (const DanceStep& step : segment->m_steps) total += step.m_fDuration;
    return total;
}

void CDanceRoutine::ResolveEach(const std::function<int32_t(DanceStep&)>& resolve) {
    for (DanceSegment& segment : m_segments) {
        for (DanceStep& step : segment.m_steps) step.m_nMotion = resolve(step);
    }
}

bool CDanceRoutine::ResolveMotions(const MotionLoader& loadRoutineMotion) {
    ResolveEach([&](DanceStep& step) {
        // A name shorter than two characters is its own prefix and so goes to the second pack.
        const std::string prefix = step.m_strMotion.substr(0, 2);
        SelectPack(prefix == "w_" || prefix == "m_" ? "Datas\\QKMotion.bin" : "Datas\\motion.bin");
        return loadRoutineMotion(step.m_strMotion);
    });
    return true;
}

void CDanceRoutine::ResolvePetMotions(const MotionLoader& loadPetMotion) {
    ResolveEach([&](DanceStep& step) { return loadPetMotion(step.m_strMotion); });
}

void CDanceRoutine::ResolveBabyMotions(const MotionLoader& loadBabyMotion) {
    ResolveEach([&](DanceStep& step) { return loadBabyMotion(step.m_strMotion); });
}
