// The records of a replay: the 376-byte game info, the 44-byte event, the 56-byte score record
// and the 136-byte arrow-sequence step record. Each is kept as plain fields and put into or taken
// from file bytes field by field (little-endian), never as a struct image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "system/ByteFields.h"
#include "system/LittleEndian.h"

constexpr int REPLAY_SEATS = 6;
constexpr int REPLAY_SEGMENTS = 5;
constexpr uint8_t REPLAY_NO_SEAT = 255;

// The game info block, kept as its file bytes; the accessors name the fields the record and the
// replay states use. Bytes 0 to 187 are the head that a play state builds.
class ReplayGameInfo {
public:
    static constexpr size_t SIZE = 376;
    static constexpr size_t HEAD_SIZE = 188;
    static constexpr size_t OLD_SIZE = 364;  // older files lack bytes 176 to 187

    std::array<uint8_t, SIZE> bytes{};

    uint8_t U8(size_t at) const { return bytes[at]; }
    void SetU8(size_t at, uint8_t v) { bytes[at] = v; }
    int32_t I32(size_t at) const { return static_cast<int32_t>(LoadLe32(&bytes[at])); }
    void SetI32(size_t at, int32_t v) { StoreLe32(&bytes[at], static_cast<uint32_t>(v)); }
    uint32_t U32(size_t at) const { return LoadLe32(&bytes[at]); }
    void SetU32(size_t at, uint32_t v) { StoreLe32(&bytes[at], v); }

    int32_t SceneNumber() const { return I32(16); }
    int32_t PlayerCount() const { return I32(20); }
    int32_t MusicId() const { return I32(24); }
    uint8_t OwnSeat() const { return U8(28); }
    uint8_t PlayMode() const { return U8(42); }
    uint8_t TeamMode() const { return U8(43); }
    std::string RoomName() const { return bytes::GetText(&bytes[44], 64); }
    // Year (two digits), month, day, hour, minute, second of the recording.
    int32_t Date(int k) const { return I32(112 + 4 * static_cast<size_t>(k)); }
    void SetDate(int k, int32_t v) { SetI32(112 + 4 * static_cast<size_t>(k), v); }
    int32_t StepUnit() const { return I32(140); }
    uint8_t PlayKind() const { return U8(144); }
    uint8_t RoomType() const { return U8(145); }
    int32_t EventCount() const { return I32(188); }
    int32_t SegmentMusicId(int segment) const { return I32(192 + 4 * static_cast<size_t>(segment)); }
    int32_t SeatOrder(int k) const { return I32(212 + 4 * static_cast<size_t>(k)); }
    float StartPosition(int seat, int axis) const {
        return bytes::GetF32(&bytes[236 + 12 * static_cast<size_t>(seat) + 4 * static_cast<size_t>(axis)]);
    }
    uint8_t OldStepCount() const { return U8(308); }
    uint8_t PairSeat(int position) const { return U8(309 + static_cast<size_t>(position)); }
    uint32_t TimeOffset() const { return U32(316); }
    void SetTimeOffset(uint32_t v) { SetU32(316, v); }
    uint8_t PairByte(int pair) const { return U8(320 + static_cast<size_t>(pair)); }

    // An older file's 364 bytes: bytes 176 to 187 stay zero.
    void SetFromOld(const uint8_t* old) {
        bytes.fill(0);
        std::memcpy(bytes.data(), old, 176);
        std::memcpy(bytes.data() + 188, old + 176, SIZE - 188);
    }
};

// One replay event; x, y and z keep their bits (a position's floats or plain values by kind).
struct ReplayEvent {
    static constexpr size_t SIZE = 44;
    enum State : uint8_t { NEW = 1, DUE = 2, TAKEN = 3, DONE = 4 };

    uint8_t seat = 0;
    int32_t kind = 0;
    uint32_t time = 0;
    uint8_t state = NEW;
    uint32_t x = 0, y = 0, z = 0;
    int32_t value = 0;
    uint8_t a = 0, b = 0, c = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;

    float X() const { return Float(x); }
    float Y() const { return Float(y); }
    float Z() const { return Float(z); }
    static uint32_t Bits(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static float Float(uint32_t u) {
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }

    void Store(uint8_t* p) const;
    void Load(const uint8_t* p);
    bool operator==(const ReplayEvent&) const = default;
};

// One routine step of one player in one segment.
struct ScoreRecord {
    static constexpr size_t SIZE = 56;

    uint8_t seat = 0;
    uint8_t pad[3] = {};
    int32_t routineSegment = 0;
    int32_t stepValue = 0;
    float length = 0.0f;
    int32_t score = 0;
    int32_t life = 0;
    int32_t segment = 0;
    int32_t rest[7] = {};

    void Store(uint8_t* p) const;
    void Load(const uint8_t* p);
    bool operator==(const ScoreRecord& o) const;
};

// The stored form of one of the arrow-sequence mode's sequence records.
struct QkStepRecord {
    static constexpr size_t SIZE = 136;
    static constexpr int KEYS = 22;

    uint32_t time = 0;
    uint8_t first = 0;
    uint8_t keys[KEYS] = {};
    uint8_t unused27 = 0;
    int32_t values[KEYS] = {};
    int32_t close1 = 0;
    int32_t close2 = 0;
    uint8_t close3 = 0;
    uint8_t unused125[3] = {};
    int32_t close4 = 0;
    int32_t close5 = 0;

    void Store(uint8_t* p) const;
    void Load(const uint8_t* p);
    bool operator==(const QkStepRecord&) const = default;
};
