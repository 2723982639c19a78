// One package of a chart as the 3D note lane reads it: the notes of one channel in one measure,
// with the three tick tables and the seven per-note arrays that the lane channels carry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CNotePackage {
public:
    static constexpr int TABLES = 3;
    static constexpr int TABLE_TICKS = 192;
    static constexpr int FURTHER_ARRAYS = 7;

    CNotePackage() = default;

    // False, allocating nothing, for an event count of 0; otherwise every array this channel
    // carries is replaced by a zeroed one of `eventCount` entries.
    bool AllocEvents();
    // Releases every array there is.
    void FreeEvents();

    bool HasEvents() const { return !m_events.empty(); }
    bool HasFurther(int index) const { return !m_further[size_t(index)].empty(); }

    int32_t measure = 0;
    uint16_t channel = 0;
    uint16_t eventCount = 0;
    std::array<std::array<int32_t, TABLE_TICKS>, TABLES> tables{};
    std::vector<int32_t> m_events;
    std::array<std::vector<int32_t>, FURTHER_ARRAYS> m_further;
};
