#include "DemoSong.h"

#include <algorithm>
#include <cstdio>

#include "AudioSynth.h"
#include "ChartWriter.h"
#include "DemoContestSongs.h"
#include "PictureWriter.h"
#include "SongDataWriter.h"

namespace {

constexpr uint32_t DEMOSONG_CHART_KEY = 0x3A5C7E91u, DEMOSONG_CHART_AREA = 0x19E7C5A3u;
constexpr uint32_t DEMOSONG_MUSIC_KEY = 0x5B2D4F60u, DEMOSONG_MUSIC_AREA = 0x71F3B5D7u;

ChartIn DemoSongChart() {
    ChartIn chart;
    chart.bpm = 120.0f;
    auto& packages = chart.packages[0];
    // The song's music starts with the first measure.
    packages.push_back({0, 9, {ChartEvent(1000), 0, 0, 0}});
    for (int32_t m = 1; m <= 14; ++m) {
        // Beats on the background channel, notes on the four lanes, a long note every fourth measure.
        packages.push_back({m, 9, {ChartEvent(5), ChartEvent(5), ChartEvent(5), ChartEvent(5)}});
        const uint16_t lane = uint16_t(2 + m % 4);
        if (m % 4 == 0) {
            packages.push_back({m, lane, {ChartEvent(1 + m % 4, 2), 0, ChartEvent(1 + m % 4, 3), 0}});
            packages.push_back({m, uint16_t(2 + (m + 2) % 4), {0, ChartEvent(3), 0, ChartEvent(4)}});
        } else {
            std::vector<uint32_t> events(8, 0);
            for (size_t k = 0; k < events.size(); k += 2) events[k] = ChartEvent(1 + uint32_t((m + k) % 4));
            packages.push_back({m, lane, events});
            packages.push_back({m, uint16_t(2 + (m + 1) % 4), {0, 0, 0, ChartEvent(2)}});
        }
    }
    // The same notes at every difficulty: a room may have drawn any of the three.
    for (int d = 0; d < 3; ++d) {
        chart.packages[d] = chart.packages[0];
        chart.lastMeasure[d] = 14;
        chart.songTime[d] = 30;
    }
    return chart;
}

// The lean events sit on lane 0 (channel 2) in measures without notes there: the board only
// looks at lanes up to its lane limit as notes come into view (the key hint and the reset come
// from there), so a marker on a higher lane would never show. They are notes of lane 0 too.
ChartIn DemoLeanSongChart() {
    ChartIn chart = DemoSongChart();
    constexpr uint16_t kLeanChannel = 2;
    for (int d = 0; d < 3; ++d) {
        chart.packages[d].push_back({DEMO_LEAN_EVENT_TICK / 192, kLeanChannel, {501, 0, 0, 0}});
        chart.packages[d].push_back({DEMO_LEAN_RESET_TICK / 192, kLeanChannel, {502, 0, 0, 0}});
    }
    return chart;
}

uint32_t DemoChartJudgements(const ChartIn& chart) {
    uint32_t judgements = 0;
    for (const ChartPackageIn& p : chart.packages[0])
        if (p.channel >= 2 && p.channel <= 8)
            for (uint32_t event : p.events) judgements += event != 0 ? 1 : 0;
    return judgements;
}

}  // namespace

uint32_t DemoLeanSongJudgements() { return DemoChartJudgements(DemoLeanSongChart()); }

uint32_t DemoSongJudgements() { return DemoChartJudgements(DemoSongChart()); }

namespace {

std::string DemoSongBytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

constexpr uint32_t DEMOSONG_RATE = 22050;

// Adds `tone` into `samples` from `at` on, clipped to the 16-bit range and the song's end.
void DemoSongMix(std::vector<int16_t>& samples, size_t at, const std::vector<int16_t>& tone) {
    for (size_t i = 0; i < tone.size() && at + i < samples.size(); ++i)
        samples[at + i] = int16_t(std::clamp(int32_t(samples[at + i]) + tone[i], -32768, 32767));
}

// The music starts with the chart's first measure: a soft click on every beat at 120 BPM (high on
// the measure, low between) and, on each note of the chart, its lane's tone (C, D, E, G), held
// through a long note, so the notes can be danced by ear.
std::vector<int16_t> DemoSongMusic() {
    const ChartIn chart = DemoSongChart();
    const double ticksPerSecond = double(chart.bpm) * 48.0 / 60.0;
    std::vector<int16_t> samples(size_t{DEMOSONG_RATE} * uint32_t(chart.songTime[0]), 0);
    for (int beat = 0; beat < chart.songTime[0] * 2; ++beat)
        DemoSongMix(samples, size_t(beat) * DEMOSONG_RATE / 2,
                    SynthTone(beat % 4 == 0 ? 880.0 : 440.0, DEMOSONG_RATE / 20, DEMOSONG_RATE, 1, 0.2));
    static const double kLaneHz[4] = {523.25, 587.33, 659.26, 783.99};
    for (const ChartPackageIn& p : chart.packages[0]) {
        if (p.channel < 2 || p.channel > 5 || p.events.empty()) continue;
        const size_t places = p.events.size();
        for (size_t k = 0; k < places; ++k) {
            const uint32_t kind = (p.events[k] >> 24) & 3;
            if (p.events[k] == 0 || kind == 3) continue;
            // A long note's head sounds until its tail, the next event of its package.
            size_t end = k + 1;
            if (kind == 2)
                while (end < places && p.events[end] == 0) ++end;
            const double tick = double(p.measure) * 192.0 + double(k) * 192.0 / double(places);
            const double length = kind == 2 ? double(end - k) * 192.0 / double(places) / ticksPerSecond : 0.15;
            DemoSongMix(samples, size_t(tick / ticksPerSecond * DEMOSONG_RATE),
                        SynthTone(kLaneHz[p.channel - 2], uint32_t(length * DEMOSONG_RATE), DEMOSONG_RATE, 1, 0.3));
        }
    }
    return samples;
}

}  // namespace

const DemoSongFiles& DemoSong() {
    static const DemoSongFiles files = [] {
        DemoSongFiles out;
        const NoteContainerOut chart = WriteNoteContainer(WriteChartPayload(DemoSongChart()), DEMOSONG_CHART_KEY,
                                                          DEMOSONG_CHART_AREA);
        const NoteContainerOut music = WriteNoteContainer(
            WriteKeysoundPayload({{0, false, 2205}, {1, false, 2205}, {2, false, 2205}, {3, false, 2205},
                                  {4, false, 1100}, {999, false, 441}}),
            DEMOSONG_MUSIC_KEY, DEMOSONG_MUSIC_AREA);
        out.chartInfo = chart.info;
        out.musicInfo = music.info;
        out.looseFiles.push_back({"Music\\demo.gn", DemoSongBytes(chart.file)});
        const NoteContainerOut lean = WriteNoteContainer(WriteChartPayload(DemoLeanSongChart()), DEMOSONG_CHART_KEY,
                                                         DEMOSONG_CHART_AREA);
        out.leanChartInfo = lean.info;
        out.looseFiles.push_back({"Music\\RavAdiz\\demo.snewGn", DemoSongBytes(lean.file)});
        out.looseFiles.push_back({"Music\\demo.gm", DemoSongBytes(music.file)});
        for (int v = 4; v <= 8; ++v) {
            char name[32];
            std::snprintf(name, sizeof name, "SE\\VOICE_%04d.wav", v);
            out.looseFiles.push_back({name, DemoSongBytes(MakeWav(SynthTone(300.0 + 60.0 * v, 4410, 22050, 1), 1, 22050))});
        }
        return out;
    }();
    return files;
}

std::vector<std::pair<std::string, std::string>> DemoSongPlayFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    CSongEntry song;
    song.SetMusicId(DEMO_SONG_NUMBER);
    // The demo client plays with the keyboard: the song lists of its device hold kind 1.
    song.SetKind(CSongEntry::KIND_KEYBOARD);
    song.SetTitle("演示曲");
    song.SetArtist("lumen");
    song.SetChartFile("demo.sng");
    song.SetRoutineFile("demo.dps");
    song.SetIconFile(DemoSongIconFile());
    song.SetTempo(120.0f);
    for (int d = 0; d < 3; ++d) {
        song.SetLevel(d, static_cast<uint16_t>(1 + 2 * d));
        song.SetLength(d, 30);
    }
    // The contest match's other songs follow in the same list.
    std::vector<CSongEntry> songs{song};
    for (const CSongEntry& contest : DemoContestSongEntries()) songs.push_back(contest);
    files.push_back({"music\\Songlist.dat", DemoSongBytes(BuildSongList(songs))});
    // The lean room's list holds the demo song alone; its chart is the lean one in "Music\RavAdiz\".
    files.push_back({"music\\RavAdiz\\Songlist.dat", DemoSongBytes(BuildSongList({song}))});
    // The key room finds it in the Zantu list; on the Zantu keys the chart sounds its song from
    // the music container (the chart's name less three characters, then ".gm").
    files.push_back({"music\\Zantu\\Songlist.dat", DemoSongBytes(BuildSongList({song}))});
    for (const auto& [name, bytes] : DemoSong().looseFiles) {
        if (name == "Music\\demo.gn") {
            files.push_back({"Music\\demo.sgn", bytes});
            files.push_back({"Music\\Zantu\\demo.sgn", bytes});
        }
        if (name == "Music\\demo.gm") files.push_back({"Music\\Zantu\\demo..gm", bytes});
    }
    files.push_back({"music\\demo.ogg", DemoSongBytes(EncodeOgg(DemoSongMusic(), 1, DEMOSONG_RATE))});
    return files;
}

namespace {

// The Zantu key mode's pictures of the note pack: its board, judgement line, lane lights, key row
// and note skins. Its seven lanes are keys of a keyboard: wide ones (0, 2, 4, 6), narrow ones
// (1, 5) and the middle one (3), each lane's pictures as wide as its lane.
void DemoZantuNoteImages(std::vector<std::pair<std::string, std::string>>& files) {
    constexpr uint32_t kLaneX[8] = {8, 36, 58, 86, 118, 146, 168, 196};
    constexpr uint32_t kLaneColour[3] = {0xFFF0F4FFu, 0xFF50A8F0u, 0xFFF0C040u};  // wide, narrow, middle
    auto laneShape = [](int lane) { return lane == 3 ? 2 : (lane == 1 || lane == 5 ? 1 : 0); };
    auto png = [&](const std::string& name, const std::vector<uint32_t>& pixels, uint32_t w, uint32_t h) {
        files.push_back({"NoteImage\\" + name, EncodePng(pixels, w, h)});
    };
    // The back board: dark lanes in the keys' tints, a light line between them.
    std::vector<uint32_t> back = SolidPixels(236, 600, 0xD0101828u);
    for (int lane = 0; lane < 7; ++lane)
        for (uint32_t y = 0; y < 600; ++y)
            for (uint32_t x = kLaneX[lane]; x < kLaneX[lane + 1]; ++x)
                back[size_t(y) * 236 + x] = x == kLaneX[lane] ? 0xFF8090B0u : (kLaneColour[laneShape(lane)] & 0x00FFFFFFu) | 0x30000000u;
    png("VRM_notes_board.png", back, 236, 600);
    // The front board: a frame, and the key bed below the judgement line; the notes pass under it.
    std::vector<uint32_t> front = SolidPixels(236, 600, 0x00000000u);
    for (uint32_t y = 0; y < 600; ++y)
        for (uint32_t x = 0; x < 236; ++x)
            if (x < 4 || (x >= 200 && x < 204) || y >= 530) front[size_t(y) * 236 + x] = 0xE0304060u;
    png("VRM_notes_board2.png", front, 236, 600);
    // The judgement line's two blink frames, the line at the foot of the picture.
    for (int frame = 1; frame <= 2; ++frame) {
        std::vector<uint32_t> line = SolidPixels(192, 64, 0x00000000u);
        for (uint32_t y = 56; y < 62; ++y)
            for (uint32_t x = 0; x < 192; ++x) line[size_t(y) * 192 + x] = frame == 1 ? 0xFFFFE060u : 0xFFFFB030u;
        png("VRMline" + std::to_string(frame) + ".png", line, 192, 64);
    }
    // A pressed lane lights up: "06.png" the wide lanes, "07.png" the narrow, "08.png" the middle.
    const char* const lights[3] = {"06.png", "07.png", "08.png"};
    for (int shape = 0; shape < 3; ++shape) {
        const uint32_t w = shape == 0 ? 28 : (shape == 1 ? 22 : 32);
        png(lights[shape], SolidPixels(w, 530, (kLaneColour[shape] & 0x00FFFFFFu) | 0x50000000u), w, 530);
    }
    // The key row and the notes, a picture each for the three lane shapes; the round notes of the
    // first shape setting lose their corners.
    for (int shape = 0; shape < 3; ++shape) {
        const uint32_t w = shape == 0 ? 28 : (shape == 1 ? 22 : 32), colour = kLaneColour[shape];
        std::vector<uint32_t> note = SolidPixels(w, 12, colour);
        png("Zantu\\note" + std::to_string(shape) + ".png", note, w, 12);
        for (uint32_t y : {0u, 11u})
            for (uint32_t x : {0u, 1u, w - 2, w - 1}) note[size_t(y) * w + x] = 0;
        png("Zantu\\round" + std::to_string(shape) + ".png", note, w, 12);
        png("Zantu\\key" + std::to_string(shape) + ".png", SolidPixels(w, 24, colour & 0xC0FFFFFFu), w, 24);
        png("Zantu\\flash" + std::to_string(shape) + ".png", SolidPixels(w, 24, 0xFFFFFFFFu), w, 24);
    }
    png("Zantu\\measure.png", SolidPixels(192, 2, 0x80FFFFFFu), 192, 2);
    // The first list by picture number: four frames a lane from 0, 112 and 140 on (every
    // number below the measure lines falls on its lane's shape), the measure lines at 336 to 339.
    auto list = [&](const char* picture) {
        std::string an;
        for (int i = 0; i < 340; ++i)
            an += i >= 336 ? std::string("measure.png\r\n") : picture + std::to_string(laneShape(i % 28 / 4)) + ".png\r\n";
        return an;
    };
    std::string keys, flashes;
    for (int i = 0; i < 14; ++i) keys += "key" + std::to_string(laneShape(i / 2)) + ".png\r\n";
    for (int i = 0; i < 35; ++i) flashes += "flash" + std::to_string(laneShape(i / 5)) + ".png\r\n";
    auto text = [&](const std::string& name, const std::string& body) { files.push_back({"NoteImage\\" + name, body}); };
    text("Zantu\\square.an", list("note"));
    text("Zantu\\round.an", list("round"));
    text("Zantu\\keys.an", keys);
    text("Zantu\\flashes.an", flashes);
    const std::string row = "Zantu\\keys.an\r\nZantu\\flashes.an\r\n";
    text("VRM_note_image.dgn", "Zantu\\square.an\r\n" + row);
    text("VRM_note_image_1.dgn", "Zantu\\round.an\r\n" + row);
    text("TWT_VRM_note_image.dgn", "Zantu\\round.an\r\n" + row);
}

std::vector<std::pair<std::string, std::string>> MakeDemoNoteImageFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    auto add = [&](const std::string& name, uint32_t w, uint32_t h, uint32_t colour) {
        files.push_back({"NoteImage\\" + name, EncodePng(SolidPixels(w, h, colour), w, h)});
    };
    // A board: its colour with a lighter line between lanes `laneWidth` apart.
    auto board = [&](const std::string& name, uint32_t w, uint32_t h, uint32_t colour, uint32_t laneWidth) {
        std::vector<uint32_t> pixels = SolidPixels(w, h, colour);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = laneWidth; x < w; x += laneWidth) pixels[size_t(y) * w + x] = 0xFF8090B0u;
        files.push_back({"NoteImage\\" + name, EncodePng(pixels, w, h)});
    };
    board("notes_board.png", 315, 600, 0xC0202040u, 69);
    board("notes_board1.png", 315, 600, 0xC0182838u, 69);
    board("notes_board2.png", 315, 600, 0x80304060u, 69);
    board("notes_board3.png", 315, 600, 0x40406080u, 69);
    add("notes_board4.png", 276, 16, 0xFFFFFFFFu);
    board("notes_board5.png", 315, 600, 0x80304060u, 69);
    board("six_notes_board2.png", 315, 600, 0x80304060u, 46);
    add("notes_board_miss.png", 276, 40, 0x80FF4040u);
    // The boards of the other views, modes and rooms, at the sizes they are drawn with.
    board("notes_board6.png", 315, 600, 0xC0283020u, 46);
    board("notes_board6_down.png", 315, 600, 0xC0283020u, 46);
    board("notes_board7.png", 315, 600, 0xC0182838u, 69);
    board("notes_board_degree_up.png", 315, 600, 0xC0302818u, 69);
    board("notes_board_degree_down.png", 315, 600, 0xC0302818u, 69);
    board("notes_board_hunt.png", 315, 600, 0xC0381818u, 69);
    board("notes_board_hunt_down.png", 315, 600, 0xC0381818u, 69);
    board("notes_board_ravadizL.png", 315, 600, 0xC0402030u, 69);
    board("notes_board_ravadizC.png", 315, 600, 0xC0203040u, 69);
    board("notes_board_ravadizR.png", 315, 600, 0xC0302040u, 69);
    add("notes_board_shadow.png", 315, 600, 0x60000000u);
    board("notes_board_drum.png", 100, 900, 0xC0403020u, 50);
    board("notes_board_drum1.png", 100, 900, 0xC0504030u, 50);
    board("MoveUp_1\\notes_board.png", 252, 220, 0xC0203030u, 35);
    add("notes_board_miss1.png", 276, 40, 0x80FF4040u);
    for (int i = 1; i <= 4; ++i) add("notes_board_click" + std::to_string(i) + "1.png", 67, 558, 0x50FFFFFFu);
    // The key row: two idle frames per key, then five flash frames per key.
    const uint32_t keyColours[4] = {0xFFE04060u, 0xFF40A0E0u, 0xFF40A0E0u, 0xFFE04060u};
    for (int k = 0; k < 4; ++k) {
        char name[48];
        for (int f = 0; f < 2; ++f) {
            std::snprintf(name, sizeof name, "Key\\key%d_%d.png", k, f);
            add(name, 64, 24, f ? keyColours[k] & 0xC0FFFFFFu : keyColours[k]);
        }
        for (int f = 0; f < 5; ++f) {
            std::snprintf(name, sizeof name, "Key\\flash%d_%d.png", k, f);
            add(name, 64, 24, 0xFFFFFFFFu - uint32_t(f) * 0x00202020u);
        }
    }
    for (int i = 1; i <= 4; ++i) add("notes_board_click" + std::to_string(i) + ".png", 64, 64, 0x60FFFFFFu);
    // One note skin under every name the standard key types draw (skins 1 to 10, both views):
    // the note pictures by number, then the key row's idle and flash frames. The one-picture head
    // and body lists serve sets of other shapes.
    auto text = [&](const std::string& name, const std::string& body) { files.push_back({"NoteImage\\" + name, body}); };
    add("DemoSkin\\note.png", 48, 16, 0xFF60E0FFu);
    add("DemoSkin\\head.png", 48, 16, 0xFFFFC040u);
    add("DemoSkin\\body.png", 48, 8, 0xC0FFE080u);
    // The first list holds every note picture by number: four frames a lane for plain notes
    // (0-15), long-note bodies (16-31), near and far ends (32-63), the two beat phases (64-95).
    std::string notes;
    for (int i = 0; i < DEMO_SKIN_NOTE_PICTURES; ++i)
        notes += std::string(i >= 16 && i < 32 ? "body.png" : i >= 32 && i < 64 ? "head.png" : "note.png") + "\r\n";
    text("DemoSkin\\note.an", notes);
    for (const char* list : {"head", "body"}) text(std::string("DemoSkin\\") + list + ".an", std::string(list) + ".png\r\n");
    // The key row's lists: two idle frames a key, then five flash frames a key, for up to seven
    // keys (the four demo keys repeat); the idle list runs on to 20 for the move-up key (17-19).
    std::string keys, flashes;
    for (int i = 0; i < 20; ++i) keys += "key" + std::to_string(i / 2 % 4) + "_" + std::to_string(i % 2) + ".png\r\n";
    for (int i = 0; i < 35; ++i) flashes += "flash" + std::to_string(i / 5 % 4) + "_" + std::to_string(i % 5) + ".png\r\n";
    text("Key\\keys.an", keys);
    text("Key\\flashes.an", flashes);
    // The fourth list is the lean board's: it draws its notes from there.
    const std::string skin = "DemoSkin\\note.an\r\nKey\\keys.an\r\nKey\\flashes.an\r\nDemoSkin\\note.an\r\n";
    for (const char* number : {"5", "6", "8", "9", "10", "11", "_pet"})
        for (const char* view : {"", "_down"}) text(std::string("note_image") + number + view + ".dgn", skin);
    add("Bubble\\Bubble_Back.png", 32, 32, 0x80FFFFFFu);
    add("Bubble\\bubble0.png", 24, 24, 0xC0A0E0FFu);
    text("Bubble\\Bubbleimage.an", "bubble0.png\r\n");
    // The Zantu key mode's shield icon, from the mode's own pack.
    std::vector<uint32_t> shield = SolidPixels(28, 28, 0x00000000u);
    for (uint32_t y = 2; y < 26; ++y)
        for (uint32_t x = 2; x < 26; ++x)
            if ((x >= 10 && x < 18) || (y >= 10 && y < 18)) shield[size_t(y) * 28 + x] = 0xFF40C060u;
    files.push_back({"UI\\GamePlay\\PlayVrm\\Medicine.png", EncodePng(shield, 28, 28)});
    DemoZantuNoteImages(files);
    return files;
}

std::vector<std::pair<std::string, std::string>> MakeDemoEffectSetFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    // Lists 0 to 17 of the effect player, a few frames each; list 12 holds the ten combo digits.
    static const uint32_t kColours[18] = {0xFFFFFFFFu, 0xFFFFE0A0u, 0xFFFFFFA0u, 0xFFFFA0FFu, 0xFF80FF80u, 0xFF80C0FFu,
                                          0xFFFFD040u, 0xFF60E0FFu, 0xFF60FF60u, 0xFFFF6060u, 0x80FFFFFFu, 0xFFFFFFFFu,
                                          0xFFFFFFFFu, 0xFFFFE080u, 0xFFFFFFFFu, 0xFFFFC0C0u, 0xFFC0C0FFu, 0xFFC0FFC0u};
    std::string set;
    for (int list = 0; list < 18; ++list) {
        const int frames = list == 12 ? 10 : 3;
        const uint32_t side = list == 14 || list == 15 || list == 16 || list == 17 ? 160 : 48;
        std::string an;
        for (int f = 0; f < frames; ++f) {
            const std::string picture = "eft" + std::to_string(list) + "_" + std::to_string(f) + ".png";
            const uint32_t colour = kColours[list] - uint32_t(f) * 0x10000000u;
            files.push_back({"Effect\\DemoEft\\" + picture, EncodePng(SolidPixels(side, side / 2, colour), side, side / 2)});
            an += picture + "\r\n";
        }
        const std::string name = "DemoEft\\list" + std::to_string(list) + ".an";
        files.push_back({"Effect\\" + name, an});
        set += name + "\r\n";
    }
    for (const char* e : {"2", "5", "8", "9", "10", "11", "12", "13", "14", "pet"})
        files.push_back({std::string("Effect\\game_eft_") + e + ".dge", set});
    // The Zantu key mode's sets, one for each of its note skins.
    for (int skin = 1; skin <= 24; ++skin) files.push_back({"Effect\\ZANTU_game_eft_" + std::to_string(skin) + ".dge", set});
    return files;
}

}  // namespace

// Made once a process: every song test's world and the demo folder ask for the same pictures.
std::vector<std::pair<std::string, std::string>> DemoNoteImageFiles() {
    static const std::vector<std::pair<std::string, std::string>> files = MakeDemoNoteImageFiles();
    return files;
}

std::vector<std::pair<std::string, std::string>> DemoEffectSetFiles() {
    static const std::vector<std::pair<std::string, std::string>> files = MakeDemoEffectSetFiles();
    return files;
}
