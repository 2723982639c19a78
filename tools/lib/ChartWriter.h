// Writes song charts: the 300-byte header, the packages of each difficulty, and the containers
// that carry them (the music folder's form with its check record, and the tutorial form).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "note/NoteContainer.h"

struct ChartPackageIn {
    int32_t measure = 0;
    uint16_t channel = 0;
    std::vector<uint32_t> events;  // evenly spaced over the measure; 0 = empty place
};

struct ChartIn {
    std::string tag = "gn";
    float musicVersion = 0.0f;
    float bpm = 120.0f;
    // Per difficulty 0..2. A negative last measure is taken from the packages.
    int32_t lastMeasure[3] = {-1, -1, -1};
    int32_t songTime[3] = {};
    // Note counts are counted from the lane channels 2..8 unless set (>= 0).
    int32_t noteCount[3] = {-1, -1, -1};
    std::vector<ChartPackageIn> packages[3];
};

// An event word: sample id (1..4095), kind (0 plain, 2 long start, 3 long end), volume and pan
// (1..15, 0 for the defaults) and the second-bank bit.
uint32_t ChartEvent(uint32_t id, uint32_t kind = 0, uint32_t volume = 0, uint32_t pan = 0, bool secondBank = false);
// The word of a channel-0 measure fraction or a channel-1 tempo: the float's bits.
uint32_t ChartFloat(float value);

// Header and packages, as the note engine reads them after unscrambling.
std::vector<uint8_t> WriteChartPayload(const ChartIn& chart);

struct NoteContainerOut {
    std::vector<uint8_t> file;  // 756-byte header, then the scrambled payload
    NoteInfo info;              // the record the server sends with the game start
};
// A container of the music folder (chart or music) around a plain payload.
NoteContainerOut WriteNoteContainer(const std::vector<uint8_t>& payload, uint32_t payloadKey, uint32_t areaKey);
// The tutorial chart: its own check record, then the scrambled payload.
std::vector<uint8_t> WriteTutorialChart(const std::vector<uint8_t>& payload, uint32_t payloadKey, uint32_t areaKey);

// The music container payload of a song's keysounds: one short raw PCM tone per entry, numbered
// as given; entries with `second` set belong to the second bank.
struct KeysoundIn {
    uint32_t number = 0;
    bool second = false;
    uint32_t frames = 441;
};
std::vector<uint8_t> WriteKeysoundPayload(const std::vector<KeysoundIn>& sounds);
