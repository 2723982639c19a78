// The 3D note lane's own read of a song's chart: the container checked on a copy of the check
// record, the header, then the packages of one difficulty turned into the nodes the lane shows,
// in chart order. Nothing here touches the scene: the lane control builds its models from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "note/NoteContainer.h"

// Which texture set a plain note takes, by where it falls in the beat.
enum class NoteLaneTexSet : uint8_t { A, B, C };
NoteLaneTexSet NoteLaneTexSetOf(int32_t tick);

struct NoteLaneItem {
    enum Kind : uint8_t {
        Note,       // a plain note or a long-note start (its kind is in the event)
        Companion,  // the "s" set's second model of a note
        LongBody,
    };
    Kind kind = Note;
    int32_t id = 0;  // chart-order number of the lane event (none for a companion)
    int32_t event = 0;
    int32_t measure = 0;
    int32_t tick = 0;
    int32_t eventIndex = 0;
    uint8_t lane = 0;
    float y0 = 0.0f;      // along the lane before the direction is applied
    float length = 0.0f;  // long-note body: (start y0 - y0) / note scale
    int32_t link = 0;     // long-note body: the id of its start
    NoteLaneTexSet texSet = NoteLaneTexSet::A;
};

// A long note's span in chart positions (measure x 192 + tick) on a lane.
struct NoteLaneHold {
    int32_t lane = 0;
    int32_t event = 0;
    int32_t measure = 0;
    int32_t start = 0;
    int32_t end = -1;
};

struct NoteLaneParams {
    int32_t difficulty = 0;
    float speed = 1.0f;      // the engine's scroll-speed factor
    float noteScale = 1.0f;
    bool sSet = false;       // the "s" set: companions, no hold list
    uint8_t laneChannelLimit = 5;
};

struct NoteLaneChart {
    std::vector<NoteLaneItem> items;
    std::vector<NoteLaneHold> holds;
};

enum class NoteLaneRead {
    Ok,
    BadTag,           // "音乐文件读取错误!"
    TooManyMeasures,  // more than 500 in the chosen difficulty: no lane, no error
    Damaged,          // counts or offsets that do not fit the payload
};

constexpr int32_t NOTE_LANE_MEASURE_LIMIT = 500;
constexpr const char* NOTE_LANE_TAG_ERROR = "音乐文件读取错误!";

// The lane's y of a chart place before the direction: -(m x 192 + k x 192 / n) x speed x 0.8, the
// fraction kept exact.
float NoteLaneY(int32_t measure, int32_t k, int32_t n, float speed);

// Reads an unscrambled chart payload. Every count and offset is checked against the payload; a
// damaged one leaves `out` empty.
NoteLaneRead ReadNoteLaneChart(const uint8_t* payload, size_t size, const NoteLaneParams& params,
                               NoteLaneChart& out);

// A chart path a song list gave stays inside the music folder: "music\" (any case) and a name
// that does not leave it.
bool IsMusicFolderPath(const std::string& path);

// The chart file of a song: the song name without its last two characters, then "gn"; empty for
// a name of 256 characters or more.
std::string NoteLaneChartPath(const std::string& songName);
