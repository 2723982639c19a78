// The in-memory chart of the lane modes: the 300-byte header, the packages of one measure and
// channel, the per-note records, the notes waiting in a lane, and the lane arrangements.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "system/LittleEndian.h"

constexpr uint32_t CHART_HEADER_BYTES = 300;
constexpr int CHART_TICKS_PER_MEASURE = 192;
constexpr int CHART_CHANNELS = 34;
constexpr int CHART_LANES = 7;
constexpr int CHART_MAX_NOTES = 4000;
constexpr int CHART_MAX_EVENTS = 192;

// Event word fields.
inline uint32_t NoteEventId(uint32_t e) { return e & 0xFFF; }
inline uint32_t NoteEventPan(uint32_t e) { return e >> 16 & 15; }
inline uint32_t NoteEventVolume(uint32_t e) { return e >> 20 & 15; }
inline uint32_t NoteEventKind(uint32_t e) { return e >> 24 & 3; }
inline bool NoteEventSecondBank(uint32_t e) { return (e & 1u << 26) != 0; }
inline float NoteEventFloat(uint32_t e) {
    float f;
    std::memcpy(&f, &e, 4);
    return f;
}

struct ChartHeader {
    std::array<uint8_t, CHART_HEADER_BYTES> bytes{};

    bool HasTag() const;  // "gn", any case
    float MusicVersion() const { return F32(8); }
    float Bpm() const { return F32(16); }
    int32_t NoteCount(int d) const { return I32(40, d); }
    int32_t LastMeasure(int d) const { return I32(52, d); }
    int32_t PackageCount(int d) const { return I32(64, d); }
    int32_t SongTime(int d) const { return I32(272, d); }
    int32_t PackageOffset(int d) const { return I32(284, d); }

private:
    float F32(size_t at) const { return NoteEventFloat(LoadLe32(&bytes[at])); }
    int32_t I32(size_t at, int d) const { return int32_t(LoadLe32(&bytes[at + 4 * size_t(d < 0 || d > 2 ? 0 : d)])); }
};

// The per-place values a package carries beside its events: the note number, then the values
// the mode passes and the judgement fill.
enum class NoteValue : size_t {
    NoteIndex,  // chart-wide note number of a lane event
    ItemValue,  // item, pet or gem colour
    DrumPad,
    DrumBig,
    SpecialA,
    SpecialB,
    SpecialC,
    ExtraA,  // handed to the judgement listeners
    SpecialD,
    ExtraB,
    Count
};

// One measure and channel of events (also the per-lane judgement record of a measure).
struct NotePackage {
    int32_t measure = 0;
    uint16_t channel = 0;
    uint16_t count = 0;
    std::vector<uint32_t> events;
    std::vector<int32_t> values;  // NoteValue::Count arrays of `count` places, one after the other

    // Sets the three header fields and zero-fills every array at the new count (1..192).
    void Reset(int32_t measureIndex, uint16_t laneOrChannel, uint16_t eventCount);
    int Spacing() const { return CHART_TICKS_PER_MEASURE / count; }
    int32_t& Value(NoteValue kind, size_t place) { return values[size_t(kind) * count + place]; }
    int32_t Value(NoteValue kind, size_t place) const { return values[size_t(kind) * count + place]; }
};

// Per chart-wide note number: byte 0 is the note's auto-perfect mark; the others belong to the
// judgement and the mode passes.
struct NoteRecord {
    std::array<uint8_t, 11> bytes{};
};

// A note that came within reach of the judgement line, in its lane's queue.
struct PendingNote {
    uint16_t measure = 0;
    uint16_t channel = 0;
    uint16_t tick = 0;
    int32_t event = 0;
    uint16_t places = 0;
    int32_t keep = 0;
};

// Which loader arranges the lanes; they differ for lane options 1, 16 and 256.
enum class LaneLoader { Room, Tutorial, Gn };

// Fills `order` (lane j of the file goes to lane order[j]) for the lane option. The seeded
// arrangements reseed the room-wide generator (plat::srand) with `roomSeed` first.
void ArrangeLanes(LaneLoader loader, int32_t option, int32_t keyType, int32_t roomSeed, uint16_t order[CHART_LANES]);
