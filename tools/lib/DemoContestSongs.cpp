/*
 * Derives four short songs from one table of shapes: chart, music, dance routine and song-list
 * entry all come from the same row, so they agree in tempo and length. The charts are packed once,
 * on first use, and kept with their judgement counts; the music is synthesised from a chart
 * rebuilt from the same row, which gives the same notes. The round functions look up a row and
 * fall back to the demo song's values where there is none.
 */
#include "DemoContestSongs.h"

#include <algorithm>
#include <array>

#include "AudioSynth.h"
#include "ChartWriter.h"
#include "DanceRoutine.h"
#include "DemoDancers.h"
#include "DemoSong.h"
#include "SongDataWriter.h"

namespace {

// One song of rounds 1-4. Every measure lasts 240/bpm seconds; `measures` counts measure 0 (the
// music's start), so the song lasts measures * 240 / bpm seconds, a whole number for these tempi.
struct ContestSongShape {
    uint32_t number;
    const char* name;
    const char* title;
    float bpm;
    int32_t measures;
    uint32_t places;     // note places a measure on the lanes (4 or 8)
    uint32_t laneStep;   // how the lanes turn from place to place
    int32_t longEvery;   // a long note every n-th measure (0: none)
    double rootHz;       // the key the music is in
};

// Row i belongs to round i + 1, and the built charts use the same index, so the order matters. The
// lengths come to 20, 20, 18 and 24 seconds.
constexpr std::array<ContestSongShape, 4> kContestSongs{{
    {2, "contest2", "比赛曲·晨光", 144.0f, 12, 8, 1, 3, 392.00},
    {3, "contest3", "比赛曲·慢步", 96.0f, 8, 4, 3, 2, 329.63},
    {4, "contest4", "比赛曲·疾风", 160.0f, 12, 8, 2, 0, 440.00},
    {5, "contest5", "比赛曲·终章", 100.0f, 10, 4, 1, 4, 293.66},
}};

constexpr uint32_t CONTEST_CHART_KEY = 0x4C21A7E3u, CONTEST_CHART_AREA = 0x2D91F06Bu;
constexpr uint32_t CONTEST_RATE = 22050;

// Adding 0.5 rounds to the nearest second, so a float quotient just under a whole number does not
// lose a second in the cast. For contest2: 12 * 240 / 144 = 20.
int32_t ContestSeconds(const ContestSongShape& s) { return static_cast<int32_t>(float(s.measures) * 240.0f / s.bpm + 0.5f); }

ChartIn ContestChart(const ContestSongShape& s) {
    ChartIn chart;
    chart.bpm = s.bpm;
    auto& packages = chart.packages[0];
    packages.push_back({0, 9, {ChartEvent(1000), 0, 0, 0}});
    uint32_t lane = s.number % 4;
    // Measure 0 carries no lane notes, so playing starts one measure into the music.
    for (int32_t m = 1; m < s.measures; ++m) {
        packages.push_back({m, 9, {ChartEvent(5), ChartEvent(5), ChartEvent(5), ChartEvent(5)}});
        if (s.longEvery > 0 && m % s.longEvery == 0) {
            // A long note over the first half, two plain notes on another lane after it.
            packages.push_back({m, uint16_t(2 + lane), {ChartEvent(1 + lane, 2), 0, ChartEvent(1 + lane, 3), 0}});
            // The first of these falls on place 2, the same moment the long note ends.
            packages.push_back({m, uint16_t(2 + (lane + 2) % 4), {0, 0, ChartEvent(3), ChartEvent(4)}});
            // Only a long-note measure shifts the starting lane of the next one: an ordinary
            // measure takes four steps, which brings the lane back to where it began.
            lane = (lane + s.laneStep) % 4;
            continue;
        }
        // Notes on every other place, each on its own lane.
        std::array<std::vector<uint32_t>, 4> lanes;
        for (auto& events : lanes) events.assign(s.places, 0);
        // Gives four notes a measure whether there are 8 places (0, 2, 4, 6) or 4 (0 to 3). The
        // place count must be a multiple of 4; from 1 to 3 the step would be 0 and the loop would
        // not end. A lane step of 1 or 3 visits all four lanes, a step of 2 alternates between
        // two.
        for (uint32_t k = 0; k < s.places; k += s.places / 4) {
            lanes[lane][k] = ChartEvent(1 + lane);
            lane = (lane + s.laneStep) % 4;
        }
        for (uint16_t l = 0; l < 4; ++l)
            if (std::any_of(lanes[l].begin(), lanes[l].end(), [](uint32_t e) { return e != 0; }))
                packages.push_back({m, uint16_t(2 + l), lanes[l]});
    }
    // All three levels share one chart, which is why the judgement count and the music read
    // packages[0] alone. The last measure is measures - 1 because measure 0 counts.
    for (int d = 0; d < 3; ++d) {
        chart.packages[d] = chart.packages[0];
        chart.lastMeasure[d] = s.measures - 1;
        chart.songTime[d] = ContestSeconds(s);
    }
    return chart;
}

// Counts the non-zero events on channels 2 to 8, leaving out channel 9. A long note counts twice,
// for its start and its end, so contest2 gives 11 measures of 4 events, 44 in all.
uint32_t ContestJudgements(const ChartIn& chart) {
    uint32_t judgements = 0;
    for (const ChartPackageIn& p : chart.packages[0])
        if (p.channel >= 2 && p.channel <= 8)
            for (uint32_t event : p.events) judgements += event != 0 ? 1 : 0;
    return judgements;
}

// Adds a tone into the track from sample `at`. The sum is made in 32 bits and clamped, so loud
// overlaps flatten instead of wrapping round, and a tone running past the end of the track is cut
// off there.
void ContestMix(std::vector<int16_t>& samples, size_t at, const std::vector<int16_t>& tone) {
    for (size_t i = 0; i < tone.size() && at + i < samples.size(); ++i)
        samples[at + i] = int16_t(std::clamp(int32_t(samples[at + i]) + tone[i], -32768, 32767));
}

// A bass note on every beat walking the key's root and fifth, a click on the measure, and each
// lane note as its degree of the key's scale, so every song is danced by ear in its own key.
std::vector<int16_t> ContestMusic(const ContestSongShape& s, const ChartIn& chart) {
    const double beatSeconds = 60.0 / double(s.bpm);
    std::vector<int16_t> samples(size_t{CONTEST_RATE} * uint32_t(ContestSeconds(s)), 0);
    const int beats = s.measures * 4;
    for (int beat = 0; beat < beats; ++beat) {
        const size_t at = size_t(double(beat) * beatSeconds * CONTEST_RATE);
        // The bass sits an octave below the root: for contest2, 196 Hz on even beats and 294 Hz on
        // odd ones.
        const double bass = s.rootHz / 2.0 * (beat % 2 == 0 ? 1.0 : 1.5);
        ContestMix(samples, at, SynthTone(bass, uint32_t(beatSeconds * 0.6 * CONTEST_RATE), CONTEST_RATE, 1, 0.18));
        if (beat % 4 == 0) ContestMix(samples, at, SynthTone(1760.0, CONTEST_RATE / 40, CONTEST_RATE, 1, 0.12));
    }
    static const double kDegrees[4] = {1.0, 1.25, 1.5, 2.0};
    // A measure has 192 ticks and a beat 48, so at 144 bpm 115.2 ticks pass each second.
    const double ticksPerSecond = double(s.bpm) * 48.0 / 60.0;
    for (const ChartPackageIn& p : chart.packages[0]) {
        if (p.channel < 2 || p.channel > 5) continue;
        const size_t places = p.events.size();
        for (size_t k = 0; k < places; ++k) {
            // Bits 24 and 25 hold the note kind: 2 starts a long note and 3 ends it. The end makes
            // no sound of its own; it only limits the start's length.
            const uint32_t kind = (p.events[k] >> 24) & 3;
            if (p.events[k] == 0 || kind == 3) continue;
            size_t end = k + 1;
            // Searches for the end inside this package only, so a long note cannot ring beyond its
            // measure.
            if (kind == 2)
                while (end < places && p.events[end] == 0) ++end;
            const double tick = double(p.measure) * 192.0 + double(k) * 192.0 / double(places);
            // A long note in contest2 spans 2 of 4 places, 96 ticks or about 0.83 seconds; plain
            // notes last 0.12 seconds.
            const double length = kind == 2 ? double(end - k) * 192.0 / double(places) / ticksPerSecond : 0.12;
            ContestMix(samples, size_t(tick / ticksPerSecond * CONTEST_RATE),
                       SynthTone(s.rootHz * kDegrees[p.channel - 2], uint32_t(length * CONTEST_RATE), CONTEST_RATE, 1, 0.28));
        }
    }
    return samples;
}

struct ContestBuilt {
    NoteContainerOut chart;
    uint32_t judgements = 0;
};

const std::array<ContestBuilt, 4>& ContestBuiltSongs() {
    // Built by the first caller and kept until the program ends, so references into it, such as
    // the chart info handed out below, stay valid. Each song is packed with its own key, the base
    // plus its index.
    static const std::array<ContestBuilt, 4> built = [] {
        std::array<ContestBuilt, 4> out;
        for (size_t i = 0; i < kContestSongs.size(); ++i) {
            const ChartIn chart = ContestChart(kContestSongs[i]);
            out[i].chart = WriteNoteContainer(WriteChartPayload(chart), CONTEST_CHART_KEY + uint32_t(i), CONTEST_CHART_AREA);
            out[i].judgements = ContestJudgements(chart);
        }
        return out;
    }();
    return built;
}

// Null for round 0 as well as for rounds out of range, so a caller that must tell the two apart
// has to test for round 0 first.
const ContestSongShape* ContestShape(int round) {
    return round >= 1 && round < DEMO_CONTEST_ROUNDS ? &kContestSongs[size_t(round - 1)] : nullptr;
}

std::string ContestBytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

uint32_t DemoContestSongNumber(int round) {
    if (round == 0) return DEMO_SONG_NUMBER;
    const ContestSongShape* s = ContestShape(round);
    return s ? s->number : 0;
}

// An out-of-range round has number 0 and so yields 0xFFFFFF itself.
int32_t DemoContestSongWireId(int round) { return 0xFFFFFF + static_cast<int32_t>(DemoContestSongNumber(round)); }

const NoteInfo& DemoContestChartInfo(int round) {
    if (!ContestShape(round)) return DemoSong().chartInfo;
    return ContestBuiltSongs()[size_t(round - 1)].chart.info;
}

uint32_t DemoContestJudgements(int round) {
    if (!ContestShape(round)) return DemoSongJudgements();
    return ContestBuiltSongs()[size_t(round - 1)].judgements;
}

uint32_t DemoContestSegments(int round) {
    const ContestSongShape* s = ContestShape(round);
    return s ? uint32_t(s->measures) : uint32_t(DEMO_DANCE_SEGMENTS);
}

uint32_t DemoContestSegmentMs(int round) {
    const ContestSongShape* s = ContestShape(round);
    // The division drops the fraction, so the value never exceeds the real length: contest2 gives
    // 20000 / 12 = 1666 ms.
    return s ? uint32_t(ContestSeconds(*s)) * 1000u / uint32_t(s->measures) : uint32_t(DEMO_DANCE_SEGMENT_SECONDS * 1000);
}

// Compares wire ids, not music numbers; the first matching round wins.
int DemoContestRoundOfSong(int32_t wireId) {
    for (int round = 0; round < DEMO_CONTEST_ROUNDS; ++round)
        if (DemoContestSongWireId(round) == wireId) return round;
    return -1;
}

std::vector<CSongEntry> DemoContestSongEntries() {
    std::vector<CSongEntry> entries;
    for (const ContestSongShape& s : kContestSongs) {
        CSongEntry song;
        song.SetMusicId(s.number);
        song.SetKind(CSongEntry::KIND_KEYBOARD);
        song.SetTitle(s.title);
        song.SetArtist("lumen");
        song.SetChartFile(std::string(s.name) + ".sng");
        song.SetRoutineFile(std::string(s.name) + ".dps");
        song.SetIconFile(DemoSongIconFile());
        song.SetTempo(s.bpm);
        for (int d = 0; d < 3; ++d) {
            song.SetLevel(d, static_cast<uint16_t>(2 + 2 * d));
            song.SetLength(d, static_cast<uint32_t>(ContestSeconds(s)));
        }
        entries.push_back(song);
    }
    return entries;
}

std::vector<std::pair<std::string, std::string>> DemoContestSongFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 0; i < kContestSongs.size(); ++i) {
        const ContestSongShape& s = kContestSongs[i];
        files.push_back({std::string("Music\\") + s.name + ".sgn", ContestBytes(ContestBuiltSongs()[i].chart.file)});
        files.push_back({std::string("music\\") + s.name + ".ogg",
                         ContestBytes(EncodeOgg(ContestMusic(s, ContestChart(s)), 1, CONTEST_RATE))});
    }
    return files;
}

std::vector<std::pair<std::string, std::string>> DemoContestRoutineFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const ContestSongShape& s : kContestSongs) {
        // A segment a measure; the routines of the demo dances in another order, so each song
        // dances its own steps.
        std::vector<DanceSegment> segments = DemoDanceRoutine(s.number % 2 == 0 ? 1 : 2, int(s.number));
        // Cuts the routine to one segment a measure or fills it up by repeating its last segment,
        // so the routine must not be empty.
        segments.resize(size_t(s.measures), segments.back());
        for (DanceSegment& segment : segments) segment.m_nSecondValue = DEMO_SONG_SEGMENT_UNITS;
        files.push_back({std::string("Dance\\") + s.name + ".dps",
                         ContestBytes(BuildDanceRoutine(3, DEMO_SONG_ROUTINE_VALUE, segments))});
    }
    return files;
}
