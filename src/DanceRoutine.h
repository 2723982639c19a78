// A dance routine (".dps"): segments of steps, each step a named motion with its frames and
// duration. Versions 0-3 of the file are read; a damaged file is refused, never half loaded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DanceStep {
    std::string m_strMotion;
    int32_t m_nMotion = 0;  // index in the motion library, set by the resolve operations
    uint32_t m_nStartFrame = 0;
    uint32_t m_nEndFrame = 0;
    float m_fDuration = 0.0f;
    std::array<float, 3> m_vTripleA{};
    uint32_t m_nValue = 0;
    std::array<float, 3> m_vTripleB{};  // handed to the dancer when the step starts
    uint8_t m_bPlayToEnd = 0;           // a step cut short by the routine's end still plays to its end frame
};

struct DanceSegment {
    uint32_t m_nFirstValue = 0;
    uint32_t m_nSecondValue = 0;
    std::vector<DanceStep> m_steps;
};

class CDanceRoutine {
public:
    static constexpr size_t HEADER_TEXT_SIZE = 260;
    static constexpr size_t MOTION_NAME_SIZE = 260;
    static constexpr int VERSION_COUNT = 4;

    // Size of one step in the file of each version.
    static constexpr size_t StepSize(int version) {
        return version == 0 ? 272 : version == 1 ? 292 : version == 2 ? 304 : 305;
    }

    // The magic that opens a file of each version.
    static constexpr const char* Magic(int version) {
        return version == 0 ? "PAS00000" : version == 1 ? "PAS00001" : version == 2 ? "PAS00002" : "PAS00003";
    }
    static constexpr size_t MAGIC_SIZE = 8;

    CDanceRoutine() = default;
    ~CDanceRoutine() { Clear(); }

    // Reads the file from the calling thread's current pack. A file that cannot be opened loads
    // as an empty routine and succeeds; an unknown magic or a damaged file fails (empty routine).
    bool Load(const std::string& path);
    // The same over a file image in memory.
    bool LoadFromMemory(const uint8_t* data, size_t size);

    // The motion library's loaders, by motion name. ResolveMotions selects the pack of each name
    // ("Datas\QKMotion.bin" for names starting "w_" or "m_", else "Datas\motion.bin") before it
    // asks; the pet and baby loaders select their own packs.
    using MotionLoader = std::function<int32_t(const std::string& name)>;
    bool ResolveMotions(const MotionLoader& loadRoutineMotion);
    void ResolvePetMotions(const MotionLoader& loadPetMotion);
    void ResolveBabyMotions(const MotionLoader& loadBabyMotion);

    uint32_t GetSegmentCount() const { return static_cast<uint32_t>(m_segments.size()); }
    const DanceSegment* GetSegment(uint32_t n) const { return n < m_segments.size() ? &m_segments[n] : nullptr; }
    uint32_t GetSegmentValue(uint32_t n) const { return n < m_segments.size() ? m_segments[n].m_nSecondValue : 0; }
    float GetSegmentDuration(uint32_t n) const;
    uint32_t GetRoutineValue() const { return m_nValue; }

    void Clear();

private:
    void ResolveEach(const std::function<int32_t(DanceStep&)>& resolve);

    uint32_t m_nValue = 0;
    std::vector<DanceSegment> m_segments;
};
