/*
 * Turns a chart's bytes into placed items for the lanes and ties long-note bodies to their starts.
 * ReadNoteLaneChart walks the packages of one difficulty in file order; each lane remembers its
 * last start, so a body must come after its start in the file. The chart is built aside and moved
 * out at the end, which leaves the output empty on failure. The smaller functions work out texture
 * sets, heights and file paths.
 */
#include "note/NoteLaneChart.h"

#include <array>

#include "note/ChartData.h"
#include "note/NotePackage.h"
#include "platform/core/Path.h"
#include "system/LittleEndian.h"

NoteLaneTexSet NoteLaneTexSetOf(int32_t tick) {
    // Ticks 0 to 11 give A, 24 to 35 give B, the twelves between them C; the pattern repeats every
    // 48.
    switch ((tick / 12) % 4) {
        case 0: return NoteLaneTexSet::A;
        case 2: return NoteLaneTexSet::B;
        default: return NoteLaneTexSet::C;
    }
}

float NoteLaneY(int32_t measure, int32_t k, int32_t n, float speed) {
    const float place = float(measure * CHART_TICKS_PER_MEASURE) + float(k) * float(CHART_TICKS_PER_MEASURE) / float(n);
    // With a positive speed, later notes get a more negative y. n must not be 0.
    return -place * speed * 0.8f;
}

bool IsMusicFolderPath(const std::string& path) {
    if (path.size() < 6) return false;
    std::string head = path.substr(0, 6);
    // Case and slashes are evened out first, so Music/ passes as well as music\.
    for (char& c : head) c = char(c == '/' ? '\\' : (c >= 'A' && c <= 'Z' ? c + 32 : c));
    return head == "music\\" && plat::IsInsideFolder("Music", path.substr(6));
}

std::string NoteLaneChartPath(const std::string& songName) {
    if (songName.size() >= 256) return {};
    // song.gm becomes song.gn; a name under two characters gives just gn.
    return (songName.size() >= 2 ? songName.substr(0, songName.size() - 2) : std::string()) + "gn";
}

namespace {

// What a lane remembers of its last long-note start.
struct NoteLanePending {
    bool set = false;
    float y0 = 0.0f;
    int32_t id = 0;
    int32_t position = 0;
};

}  // namespace

NoteLaneRead ReadNoteLaneChart(const uint8_t* payload, size_t size, const NoteLaneParams& params,
                               NoteLaneChart& out) {
    out = {};
    if (payload == nullptr || size < CHART_HEADER_BYTES) return NoteLaneRead::Damaged;
    ChartHeader header;
    std::copy(payload, payload + CHART_HEADER_BYTES, header.bytes.begin());
    if (!header.HasTag()) return NoteLaneRead::BadTag;
    const int d = params.difficulty < 0 || params.difficulty > 2 ? 0 : params.difficulty;
    const int32_t last = header.LastMeasure(d);
    if (last > NOTE_LANE_MEASURE_LIMIT) return NoteLaneRead::TooManyMeasures;
    const int32_t packages = header.PackageCount(d);
    const int64_t offset = header.PackageOffset(d);
    // An offset equal to the size passes, which suits a chart without packages; with packages, the
    // first size test in the loop refuses it.
    if (last < 0 || packages < 0 || offset < int64_t(CHART_HEADER_BYTES) || offset > int64_t(size))
        return NoteLaneRead::Damaged;

    NoteLaneChart chart;
    std::array<NoteLanePending, CHART_LANES> pending{};
    int32_t nextId = 0;
    size_t at = size_t(offset);
    for (int32_t p = 0; p < packages; ++p) {
        // at never passes size, so the unsigned difference can't wrap.
        if (size - at < 8) return NoteLaneRead::Damaged;
        CNotePackage package;
        package.measure = int32_t(LoadLe32(payload + at));
        package.channel = LoadLe16(payload + at + 4);
        package.eventCount = LoadLe16(payload + at + 6);
        at += 8;
        if (package.measure < 0 || package.measure > last || package.eventCount > CHART_MAX_EVENTS)
            return NoteLaneRead::Damaged;
        if ((size - at) / 4 < package.eventCount) return NoteLaneRead::Damaged;
        if (!package.AllocEvents()) continue;
        for (uint16_t k = 0; k < package.eventCount; ++k, at += 4)
            package.m_events[k] = int32_t(LoadLe32(payload + at));
        const int32_t m = package.measure;
        const int32_t n = package.eventCount;
        // Packages of other channels are dropped only after their events were read, so at already
        // stands at the next package.
        if (package.channel < 2 || package.channel > params.laneChannelLimit || package.channel - 2 >= CHART_LANES) {
            package.FreeEvents();
            continue;
        }
        const uint8_t lane = uint8_t(package.channel - 2);
        NoteLanePending& start = pending[lane];
        for (int32_t k = 0; k < n; ++k) {
            const int32_t event = package.m_events[size_t(k)];
            // An empty place still counts in k and n, which keeps the spacing of the others.
            if (event == 0) continue;
            NoteLaneItem item;
            item.id = nextId++;
            item.event = event;
            item.measure = m;
            // The tick is rounded down, while y0 keeps the fraction.
            item.tick = k * CHART_TICKS_PER_MEASURE / n;
            item.eventIndex = k;
            item.lane = lane;
            item.y0 = NoteLaneY(m, k, n, params.speed);
            const int32_t position = m * CHART_TICKS_PER_MEASURE + item.tick;
            const uint32_t kind = NoteEventKind(uint32_t(event));
            if (kind == 3) {
                // A body with no start before it on its lane has nothing to reach back to.
                if (!start.set) continue;
                item.kind = NoteLaneItem::LongBody;
                // y falls as the song goes on, so the start is the larger: start -100, body -180
                // and scale 2 give 40.
                item.length = (start.y0 - item.y0) / params.noteScale;
                item.link = start.id;
                chart.items.push_back(item);
                // The start stays remembered, so further bodies reach back to it too, and the last
                // one read sets the end of the hold.
                for (NoteLaneHold& hold : chart.holds)
                    if (hold.lane == lane && hold.start == start.position) hold.end = position;
                continue;
            }
            // The companion goes in ahead of its note and carries id 0 instead of one of its own.
            if (params.sSet) {
                NoteLaneItem companion = item;
                companion.kind = NoteLaneItem::Companion;
                companion.id = 0;
                chart.items.push_back(companion);
            }
            item.kind = NoteLaneItem::Note;
            item.texSet = NoteLaneTexSetOf(item.tick);
            if (kind == 2) {
                start.set = true;
                start.y0 = item.y0;
                start.id = item.id;
                start.position = position;
                // The end stays -1 until a body reaches back to this start.
                if (!params.sSet) chart.holds.push_back({lane, event, m, position, -1});
            }
            chart.items.push_back(item);
        }
        package.FreeEvents();
    }
    out = std::move(chart);
    return NoteLaneRead::Ok;
}
