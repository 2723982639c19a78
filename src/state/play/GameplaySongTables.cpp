// The tables of the song: power thresholds, routine timing, intro cameras, the bubble board's
// packing and the replay head.
#include <cstdio>
#include <ctime>

#include "DanceRoutine.h"
#include "state/play/GameplaySong.h"
#include "system/ByteFields.h"

// Only two pet items lower the thresholds. Each band spans five levels: level 27 falls in band 5
// and gives 0.9, level 54 is the last to give 0.8, and from 55 on the factor is 1 again.
float GameplayPetPowerFactor(int32_t petItem, int petLevel) {
    static constexpr float kFactors[11] = {0.95f, 0.94f, 0.93f, 0.92f, 0.91f, 0.9f, 0.88f, 0.86f, 0.84f, 0.82f, 0.8f};
    if (petItem != 1000002 && petItem != 1000008) return 1.0f;
    const int band = petLevel / 5;
    return band >= 0 && band <= 10 ? kFactors[band] : 1.0f;
}

std::array<int32_t, 3> GameplayPowerThresholds(uint32_t levelValue, float factor, int keyType) {
    if (keyType == 3) return {50, 150, 250};
    static constexpr int32_t kBase[7][3] = {{60, 92, 160},    {120, 184, 320}, {180, 276, 480}, {240, 368, 640},
                                            {300, 460, 800},  {360, 552, 960}, {420, 644, 1120}};
    // Each band covers 200 up to the last, which takes everything from 1200: 850 falls in band 4
    // and gives 300, 460 and 800. Without the cap, 1400 would read past the table.
    const uint32_t band = levelValue >= 1200 ? 6 : levelValue / 200;
    std::array<int32_t, 3> out{};
    // The cast drops the fraction: 92 with factor 0.95 is 87.4 and becomes 87. Key type 3 has
    // returned before this, so a pet does not change its values.
    for (size_t i = 0; i < 3; ++i) out[i] = static_cast<int32_t>(static_cast<float>(kBase[band][i]) * factor);
    return out;
}

// 120 seconds, 40 measures and routine value 4 give 120000 / 160 = 750 ms. The zero returned for
// bad input also avoids the division by zero, and StartSong takes it as a song that cannot be
// danced. The product is made in 64 bits so that it cannot wrap.
uint32_t GameplaySegmentUnitMs(int32_t songSeconds, int32_t measures, uint32_t routineValue) {
    if (songSeconds <= 0 || measures <= 0 || routineValue == 0) return 0;
    const uint64_t units = static_cast<uint64_t>(measures) * routineValue;
    return static_cast<uint32_t>(static_cast<uint64_t>(songSeconds) * 1000u / units);
}

int GameplayIntroCameraKind(int scene, int dancers) {
    if (dancers > 6) return 0;
    const bool few = dancers <= 3;
    // For the scenes with cameras of their own, up to three dancers get the even number and more
    // get the odd one after it: scene 5 gives 14 or 15. The fallback at the end turns this round,
    // with 1 for few and 0 for more.
    if (scene >= 3 && scene <= 10) return 2 * scene + (few ? 4 : 5);
    if (scene == 12 || scene == 13) return few ? 26 : 27;
    if (scene >= 14 && scene <= 31) return 2 * scene + (few ? 0 : 1);
    if (scene == 32 || scene == 33) return few ? 64 : 65;
    if (scene == 34) return few ? 68 : 69;
    if (scene == 256) return few ? 70 : 71;
    if (scene == 257) return few ? 72 : 73;
    if (dancers == 1) return 6;
    return few ? 1 : 0;
}

bool GameplayItemOpeningScene(int scene) { return !((scene >= 28 && scene <= 34) || scene == 256 || scene == 257); }

// Each column is its length in four bytes, lowest first, then two bits a cell from the low end.
// The cells 1, 2, 3, 4, 2 become 05 00 00 00 E4 01. An empty column is four zero bytes.
std::vector<uint8_t> GameplayPackBubbleColumns(const std::array<std::vector<uint8_t>, 4>& columns) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& column : columns) {
        const uint32_t n = static_cast<uint32_t>(column.size());
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(n >> (8 * b)));
        uint8_t packed = 0;
        for (uint32_t i = 0; i < n; ++i) {
            if (i % 4 == 0) packed = 0;
            // A value outside 1 to 4 is packed as 0 and cannot be told from a 1 afterwards.
            const uint8_t value = column[i] >= 1 && column[i] <= 4 ? static_cast<uint8_t>(column[i] - 1) : 0;
            packed = static_cast<uint8_t>(packed | value << (2 * (i % 4)));
            if (i % 4 == 3 || i + 1 == n) out.push_back(packed);
        }
    }
    return out;
}

uint8_t GameplayHighlightPercent(const std::array<uint16_t, 4>& counts) {
    // Summed in 32 bits: four 16-bit counters may pass 65535 together.
    const uint32_t sum = uint32_t{counts[0]} + counts[1] + counts[2] + counts[3];
    // The first counter is part of the sum, so the result stays within 0 to 100 and fits the byte;
    // 1 of 3 gives 33.
    return sum == 0 ? 0 : static_cast<uint8_t>(uint32_t{counts[0]} * 100u / sum);
}

ReplayGameInfo GameplayGameInfoHead(const GameplayHeadInput& in) {
    ReplayGameInfo head;
    head.SetU32(0, static_cast<uint32_t>(ReplayGameInfo::HEAD_SIZE));
    head.SetU32(12, in.random);
    head.SetI32(16, in.roomKind == 4 ? 99 : in.scene);
    head.SetI32(20, in.readySeats);
    head.SetI32(24, in.musicId);
    head.SetU8(28, in.ownSeat);
    head.SetI32(32, in.songSeconds);
    head.SetU32(36, in.secondValue);
    head.SetU8(40, in.difficulty);
    head.SetU8(41, in.listFlag);
    head.SetU8(42, in.playMode);
    head.SetU8(43, in.teamLayout);
    bytes::SetText(&head.bytes[44], 64, in.roomName);
    head.SetU8(108, in.speed);
    for (int k = 0; k < 6; ++k) head.SetDate(k, in.date[static_cast<size_t>(k)]);
    head.SetU32(140, in.segmentUnitMs);
    // Only room kinds 2 and 4 are written; any other is stored as 0.
    head.SetU8(144, in.roomKind == 2 || in.roomKind == 4 ? in.roomKind : 0);
    head.SetU8(145, in.roomType);
    for (size_t i = 0; i < 6; ++i) head.SetU8(180 + i, in.options[i]);
    return head;
}

std::array<int32_t, 6> GameplayLocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16], clock[16];
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The year is read back from two digits, so 2031 becomes 31. %d reads "08" as 8, where %i
    // would take it for octal.
    std::sscanf(date, "%d/%d/%d", &month, &day, &year);
    std::sscanf(clock, "%d:%d:%d", &hour, &minute, &second);
    return {year, month, day, hour, minute, second};
}

uint8_t GameplayBubbleRival(const std::array<uint8_t, 6>& pairs, uint8_t ownSeat) {
    // Places 0 and 1, 2 and 3, 4 and 5 are pairs, and i ^ 1 steps to the other one: own seat at
    // place 2 returns place 3.
    for (size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i] == ownSeat) return pairs[i ^ 1];
    return 255;
}

MoveUpBeat GameplayMoveUpBeat(const CDanceRoutine& routine, uint32_t beat, uint32_t unitMs) {
    MoveUpBeat at;
    uint32_t first = 0;
    for (uint32_t n = 0; n < routine.GetSegmentCount(); ++n) {
        const uint32_t beats = routine.GetSegmentValue(n);
        // With segments of 4 and 8 beats and a unit of 500 ms, beat 6 lies in segment 1, offset
        // 1.0 s, seconds 1.6. A segment of no beats is passed over, and a beat past the last one
        // returns the untouched defaults.
        if (beat < first + beats) {
            const float unit = static_cast<float>(unitMs) * 0.001f;
            at.segment = static_cast<int32_t>(n);
            at.seconds = static_cast<float>(beat - first + 1) * unit + 0.1f;
            at.offset = static_cast<float>(beat - first) * unit;
            return at;
        }
        first += beats;
    }
    return at;
}
