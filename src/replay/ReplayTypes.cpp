/*
 * Converts events, score records and step records to and from fixed little-endian byte images.
 * Each Store and its Load use the same offsets and must be changed together, because files hold
 * these images back to back. The caller provides a buffer of at least SIZE bytes; nothing here
 * checks it.
 */
#include "replay/ReplayTypes.h"

namespace {

void ReplayPutI32(uint8_t* p, int32_t v) { StoreLe32(p, static_cast<uint32_t>(v)); }
int32_t ReplayGetI32(const uint8_t* p) { return static_cast<int32_t>(LoadLe32(p)); }

}  // namespace

void ReplayEvent::Store(uint8_t* p) const {
    // Clears the gaps at 1 to 3, 13 to 15 and 35 that no field covers, so equal events give equal
    // bytes and no stale buffer content reaches the file.
    std::memset(p, 0, SIZE);
    p[0] = seat;
    ReplayPutI32(p + 4, kind);
    StoreLe32(p + 8, time);
    p[12] = state;
    StoreLe32(p + 16, x);
    StoreLe32(p + 20, y);
    StoreLe32(p + 24, z);
    ReplayPutI32(p + 28, value);
    p[32] = a;
    p[33] = b;
    p[34] = c;
    ReplayPutI32(p + 36, value2);
    ReplayPutI32(p + 40, value3);
}

void ReplayEvent::Load(const uint8_t* p) {
    seat = p[0];
    kind = ReplayGetI32(p + 4);
    time = LoadLe32(p + 8);
    state = p[12];
    x = LoadLe32(p + 16);
    y = LoadLe32(p + 20);
    z = LoadLe32(p + 24);
    value = ReplayGetI32(p + 28);
    a = p[32];
    b = p[33];
    c = p[34];
    value2 = ReplayGetI32(p + 36);
    value3 = ReplayGetI32(p + 40);
}

void ScoreRecord::Store(uint8_t* p) const {
    p[0] = seat;
    // The padding is kept rather than zeroed, so a loaded record stores back to the same bytes.
    std::memcpy(p + 1, pad, 3);
    ReplayPutI32(p + 4, routineSegment);
    ReplayPutI32(p + 8, stepValue);
    bytes::SetF32(p + 12, length);
    ReplayPutI32(p + 16, score);
    ReplayPutI32(p + 20, life);
    ReplayPutI32(p + 24, segment);
    for (int k = 0; k < 7; ++k) ReplayPutI32(p + 28 + 4 * k, rest[k]);
}

void ScoreRecord::Load(const uint8_t* p) {
    seat = p[0];
    std::memcpy(pad, p + 1, 3);
    routineSegment = ReplayGetI32(p + 4);
    stepValue = ReplayGetI32(p + 8);
    length = bytes::GetF32(p + 12);
    score = ReplayGetI32(p + 16);
    life = ReplayGetI32(p + 20);
    segment = ReplayGetI32(p + 24);
    for (int k = 0; k < 7; ++k) rest[k] = ReplayGetI32(p + 28 + 4 * k);
}

// By bytes, so that a length that is not a number still equals itself.
bool ScoreRecord::operator==(const ScoreRecord& o) const {
    // The padding takes part in the comparison, and lengths of 0.0 and -0.0 count as different.
    uint8_t mine[SIZE], theirs[SIZE];
    Store(mine);
    o.Store(theirs);
    return std::memcmp(mine, theirs, SIZE) == 0;
}

void QkStepRecord::Store(uint8_t* p) const {
    StoreLe32(p, time);
    p[4] = first;
    // The offsets fix KEYS at 22: the keys fill 5 to 26, and their i32 values fill 28 to 115.
    // There is no clearing first, so each byte up to 135 needs a field, which is why the unused
    // ones are stored too.
    std::memcpy(p + 5, keys, KEYS);
    p[27] = unused27;
    for (int k = 0; k < KEYS; ++k) ReplayPutI32(p + 28 + 4 * k, values[k]);
    ReplayPutI32(p + 116, close1);
    ReplayPutI32(p + 120, close2);
    p[124] = close3;
    std::memcpy(p + 125, unused125, 3);
    ReplayPutI32(p + 128, close4);
    ReplayPutI32(p + 132, close5);
}

void QkStepRecord::Load(const uint8_t* p) {
    time = LoadLe32(p);
    first = p[4];
    std::memcpy(keys, p + 5, KEYS);
    unused27 = p[27];
    for (int k = 0; k < KEYS; ++k) values[k] = ReplayGetI32(p + 28 + 4 * k);
    close1 = ReplayGetI32(p + 116);
    close2 = ReplayGetI32(p + 120);
    close3 = p[124];
    std::memcpy(unused125, p + 125, 3);
    close4 = ReplayGetI32(p + 128);
    close5 = ReplayGetI32(p + 132);
}
