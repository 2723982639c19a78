/*
 * Makes the tutorial's files in memory as pairs of file name and bytes: layouts, picture sets,
 * dance routines, motions, charts, songs and narrations. TeachingLessonChart is the common source
 * of a lesson: its chart is both encoded as the chart file and rendered by TeachSong, so the tones
 * fall on the notes. Layouts and pictures are built anew on each call, while the pack and loose
 * files are built on first use and kept in function statics. Layouts refer to pictures by
 * animation name, so the names and sizes in the layout functions and in TeachingPictureFiles have
 * to change together.
 */
#include "DemoTeaching.h"

#include <algorithm>
#include <cstdio>

#include "AudioSynth.h"
#include "AvatarWriter.h"
#include "DemoActors.h"
#include "ChatLayouts.h"
#include "DemoDancers.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "SongDataWriter.h"

namespace {

// The lesson number is added to the key, so each lesson's chart is written with its own key, while
// the area value is shared.
constexpr uint32_t kTeachChartKey = 0x2468ACE1u, kTeachChartArea = 0x13579BDFu;
constexpr uint32_t kTeachRate = 22050;
// The chart and the note times in TeachSong follow this value, but the clicks there are placed at
// a fixed half second, which fits only 120. A new tempo needs both changed.
constexpr float kTeachBpm = 120.0f;
constexpr uint32_t kTeachRoutineValue = 4;
constexpr uint32_t kTeachSegmentUnits = 4;

// Built from the byte range, so zero bytes inside binary data are kept.
std::string TeachBytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The caption is put inside a quoted attribute as it is, so a double quote in it would end the
// attribute early.
std::string TeachButton(const std::string& name, int x, int y, int w, int h, const std::string& caption) {
    return LayoutElement("Button", name, x, y, w, h,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string TeachLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string TeachScreen(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + body + "</Screen>\n";
}

TeachingFile TeachingDlgLayout() {
    static const char* const kTitles[4] = {"第一课 基本按键", "第二课 节奏", "第三课 长按", "第四课 连击"};
    std::string lessons;
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        const int x = 20 + i * 140;
        // The four cards start at x = 20, 160, 300 and 440, so the last ends at 570 inside the 600
        // wide page. Every child's name ends in the lesson number. The hover button covers exactly
        // the avatar's rectangle with a clear picture, and the black window spans the whole card.
        lessons += LayoutElement("Window", "Lesson" + n, x, 50, 130, 250, "background=\"lesson.an\"",
                                 LayoutElement("AvtShow", "Avt" + n, 5, 5, 120, 180, "") +
                                     LayoutElement("Button", "Hover" + n, 5, 5, 120, 180, "bgnormal=\"clear.an\"") +
                                     TeachLabel("Title" + n, 5, 190, 120, kTitles[i]) +
                                     TeachButton("Button" + n, 15, 214, 100, 26, "开始") +
                                     LayoutElement("Window", "pass" + n, 85, 5, 40, 24, "background=\"pass.an\"") +
                                     LayoutElement("Window", "black" + n, 0, 0, 130, 250, "background=\"black.an\""));
    }
    // This page and the key page below fill the same 600 by 360 rectangle of the main window; the
    // close button belongs to that window, so it is on neither page.
    const std::string mode = LayoutElement("Window", "WinModeSelect", 0, 0, 600, 360, "",
                                           TeachLabel("ModeTitle", 20, 20, 300, "请选择要学习的课程") + lessons +
                                               TeachButton("Quit", 250, 316, 100, 26, "退出"));
    const std::string keys =
        LayoutElement("Window", "WinKeySelect", 0, 0, 600, 360, "",
                      TeachLabel("KeyTitle", 20, 20, 400, "教学使用以下按键") +
                          TeachLabel("KeyRow1", 60, 90, 480, "方向键：← ↓ ↑ →") +
                          TeachLabel("KeyRow2", 60, 130, 480, "字母键：A S W D") +
                          LayoutElement("Window", "KeyPicture", 200, 170, 200, 100, "background=\"keys.an\"") +
                          TeachButton("prev", 150, 316, 100, 26, "上一步") + TeachButton("next", 350, 316, 100, 26, "下一步"));
    const std::string window =
        LayoutElement("Window", "WinMainEffect", 100, 110, 600, 360, "background=\"panel.an\"",
                      mode + keys + TeachButton("Close", 566, 6, 26, 22, "×"));
    return {"TeachingDlg\\TeachingDlg.xml", TeachScreen(window)};
}

TeachingFile TeachingScreenLayout() {
    // The bar and the leave button have the sizes of panel.png and button.png in the "Teaching\"
    // set, 800 by 40 and 80 by 28. The three labels start empty.
    const std::string top = LayoutElement("Window", "TeachTop", 0, 0, 800, 40, "background=\"panel.an\"",
                                          TeachLabel("musicname", 20, 12, 200) + TeachLabel("musiclev", 240, 12, 80) +
                                              TeachLabel("musictime", 520, 12, 200));
    return {"Teaching\\VogGamePlay.xml", TeachScreen(top + TeachButton("left", 700, 556, 80, 28, "离开"))};
}

TeachingFile ChartTestLayout() {
    const std::string body = TeachButton("LoadButton", 620, 40, 120, 28, "选择谱面") +
                             TeachButton("PlayButton", 620, 80, 120, 28, "开始") +
                             LayoutElement("TextList", "ChartList", 600, 120, 180, 300, "background=\"panel.an\"");
    // Shares its base name with the lesson screen's layout; only the folder tells the two apart.
    return {"VogGamePlay.xml", TeachScreen(body)};
}

// A caption card: a coloured plate with a bar per frame number, so each frame looks different.
std::vector<uint32_t> TeachCaptionPixels(int frame) {
    constexpr uint32_t w = 64, h = 64;
    // Frame 13 has a plate colour of its own; the others cycle through three by frame modulo 3.
    const uint32_t plate = frame == 13 ? 0xFF3060C0u : (frame % 3 == 2 ? 0xFF30A050u : (frame % 3 == 0 ? 0xFFC08030u : 0xFFB03040u));
    std::vector<uint32_t> px = SolidPixels(w, h, plate);
    // The bar is 4 pixels wide per frame number plus one: frame 0 gives 4 and frame 13 gives 56.
    // From frame 14 on it is cut at x = 62 and stays 58 wide.
    for (uint32_t y = 40; y < 52; ++y)
        for (uint32_t x = 4; x < 4 + uint32_t(frame + 1) * 4 && x < w - 2; ++x) px[size_t(y) * w + x] = 0xFFFFFFFFu;
    return px;
}

// Appends the pictures and then the three tables that describe them. A PicSetFrame number is a
// position in `pictures`, so reordering that list changes what the animations show. `set` needs
// its trailing backslash because it is joined straight to the names; animation names are passed
// through and must already carry the folder.
void TeachPicSet(const std::string& set, const std::vector<std::pair<std::string, std::string>>& pictures,
                 const std::vector<PicSetAnimation>& animations, std::vector<TeachingFile>& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : pictures) {
        names.push_back(set + name);
        files.push_back({set + name, bytes});
    }
    const PicSetTables tables = WritePicSet(names, animations);
    files.push_back({set + "pid.dat", tables.pid});
    files.push_back({set + "ani.dat", tables.ani});
    files.push_back({set + "ann.dat", tables.ann});
}

// Pictures are drawn at their own size: each is made at the size of the controls that show it.
std::vector<std::pair<std::string, std::string>> TeachPlainPictures() {
    // TeachingPictureFiles relies on this order, panel first and button second.
    return {{"panel.png", EncodePng(SolidPixels(600, 360, 0xE0203050u), 600, 360)},
            {"button.png", EncodePng(SolidPixels(100, 26, 0xFF4878B0u), 100, 26)}};
}

// Adds `tone` from sample `at` on and drops whatever runs past the end, so the length never
// changes and a start beyond the end does nothing. Callers move their buffer in and take it back,
// which avoids copying the whole song for each tone.
std::vector<int16_t> TeachMix(std::vector<int16_t> samples, size_t at, const std::vector<int16_t>& tone) {
    for (size_t i = 0; i < tone.size() && at + i < samples.size(); ++i) {
        // Summed in 32 bits and then clipped, so 30000 + 5000 becomes 32767 instead of wrapping to
        // a negative sample.
        const int32_t v = int32_t(samples[at + i]) + tone[i];
        samples[at + i] = int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
    }
    return samples;
}

// The lesson song: a click on every beat and the lane's tone on every note.
std::vector<int16_t> TeachSong(const ChartIn& chart) {
    std::vector<int16_t> samples(size_t{kTeachRate} * TEACHING_LESSON_SECONDS, 0);
    // Two beats a second: beat 3 starts at sample 33075. The first beat of each four is an octave
    // higher, and a click lasts a twentieth of a second.
    for (int beat = 0; beat < TEACHING_LESSON_SECONDS * 2; ++beat)
        samples = TeachMix(std::move(samples), size_t(beat) * kTeachRate / 2,
                           SynthTone(beat % 4 == 0 ? 880.0 : 440.0, kTeachRate / 20, kTeachRate, 1, 0.2));
    static const double kLaneHz[4] = {523.25, 587.33, 659.26, 783.99};
    // A beat is 48 ticks, so 120 BPM gives 96 ticks a second and a measure of 192 ticks lasts 2 s.
    const double ticksPerSecond = double(kTeachBpm) * 48.0 / 60.0;
    for (const ChartPackageIn& p : chart.packages[0]) {
        // Only channels 2 to 5 sound. This skips the channel 9 package of measure 0 and keeps the
        // index into kLaneHz within 0 to 3.
        if (p.channel < 2 || p.channel > 5) continue;
        for (size_t k = 0; k < p.events.size(); ++k) {
            if (p.events[k] == 0) continue;
            // A package spreads its events evenly over the measure. In measure 3, event 2 of 4 is
            // at tick 576 + 96 = 672, which is 7 s or sample 154350.
            const double tick = double(p.measure) * 192.0 + double(k) * 192.0 / double(p.events.size());
            samples = TeachMix(std::move(samples), size_t(tick / ticksPerSecond * kTeachRate),
                               SynthTone(kLaneHz[p.channel - 2], kTeachRate / 7, kTeachRate, 1, 0.3));
        }
    }
    return samples;
}

}  // namespace

ChartIn TeachingLessonChart(int lesson) {
    ChartIn chart;
    chart.bpm = kTeachBpm;
    auto& packages = chart.packages[0];
    // Measure 0 holds only this package, so a lesson opens with 2 s of clicks and no lane notes.
    packages.push_back({0, 9, {ChartEvent(1000), 0, 0, 0}});
    for (int32_t m = 1; m < TEACHING_LESSON_MEASURES; ++m) {
        // Lesson 0 walks the lanes one beat at a time; later lessons add a second lane per measure.
        const uint16_t lane = uint16_t(2 + (m + lesson) % 4);
        // The lane moves on by one each measure and the lesson number shifts the start. The second
        // lane is two further round the four, so it cannot equal the first: lesson 1, measure 1
        // puts events on lane 4 at beats 0 and 2 and on lane 2 at beat 1.
        packages.push_back({m, lane, {ChartEvent(1), 0, ChartEvent(2), 0}});
        if (lesson > 0) packages.push_back({m, uint16_t(2 + (m + lesson + 2) % 4), {0, ChartEvent(3), 0, 0}});
    }
    // All three lists get the same notes; for d = 0 the list is assigned to itself and stays as it
    // is. TeachSong reads only list 0 and depends on this to match the others.
    for (int d = 0; d < 3; ++d) {
        chart.packages[d] = chart.packages[0];
        chart.lastMeasure[d] = TEACHING_LESSON_MEASURES;
        chart.songTime[d] = TEACHING_LESSON_SECONDS;
    }
    return chart;
}

// Ignores the case of ASCII letters but wants the whole name with its trailing backslash:
// "TEACHING\" matches, while "Teaching" and "BG\BG_Teaching\" do not.
bool IsTeachingPictureSet(const std::string& set) {
    std::string lower;
    for (char c : set) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "teaching\\" || lower == "teachingdlg\\";
}

std::vector<TeachingFile> TeachingLayouts() { return {TeachingDlgLayout(), TeachingScreenLayout(), ChartTestLayout()}; }

std::vector<TeachingFile> TeachingPictureFiles() {
    std::vector<TeachingFile> files;
    {
        // The lesson screen's top bar and its leave button.
        std::vector<std::pair<std::string, std::string>> pictures = {
            {"panel.png", EncodePng(SolidPixels(800, 40, 0xC0203050u), 800, 40)},
            {"button.png", EncodePng(SolidPixels(80, 28, 0xFF4878B0u), 80, 28)}};
        std::vector<PicSetAnimation> animations{{"teaching\\panel.an", {PicSetFrame{0}}},
                                                {"teaching\\button.an", {PicSetFrame{1}}}};
        PicSetAnimation captions{"teaching\\black.an", {}};
        // The panel and the button hold places 0 and 1, so caption f is picture f + 2. The frame
        // takes its number from the list size just after the push, so it stays right if more
        // pictures are put in front.
        for (int f = 0; f < TEACHING_CAPTION_FRAMES; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "caption%02d.png", f);
            pictures.push_back({name, EncodePng(TeachCaptionPixels(f), 64, 64)});
            captions.frames.push_back(PicSetFrame{uint32_t(pictures.size() - 1)});
        }
        animations.push_back(captions);
        TeachPicSet("Teaching\\", pictures, animations, files);
    }
    {
        std::vector<std::pair<std::string, std::string>> pictures = TeachPlainPictures();
        pictures.push_back({"lesson.png", EncodePng(SolidPixels(130, 250, 0xC0305878u), 130, 250)});
        pictures.push_back({"pass.png", EncodePng(SolidPixels(40, 24, 0xFF40C060u), 40, 24)});
        pictures.push_back({"black.png", EncodePng(SolidPixels(130, 250, 0xC0000000u), 130, 250)});
        pictures.push_back({"keys.png", EncodePng(SolidPixels(200, 100, 0xFFE0E0E0u), 200, 100)});
        pictures.push_back({"clear.png", EncodePng(SolidPixels(4, 4, 0x00000000u), 4, 4)});
        std::vector<PicSetAnimation> animations;
        // In the same order as the pictures above, because the loop uses the position here as the
        // frame number. A new picture needs a name at the same place and a higher loop limit.
        const char* const names[] = {"panel", "button", "lesson", "pass", "black", "keys", "clear"};
        for (uint32_t i = 0; i < 7; ++i)
            animations.push_back({std::string("teachingdlg\\") + names[i] + ".an", {PicSetFrame{i}}});
        TeachPicSet("TeachingDlg\\", pictures, animations, files);
    }
    {
        // The lesson's backdrop behind the stage.
        std::vector<uint32_t> px(size_t{64} * 64);
        // Each row is a little brighter than the one above. The low byte runs from 60 to 186, so
        // it does not spill into the byte next to it.
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) px[size_t(y) * 64 + x] = 0xFF000000u | ((20 + y) << 8) | (60 + y * 2);
        TeachPicSet("BG\\BG_Teaching\\", {{"backdrop.png", EncodePng(px, 64, 64)}},
                    {{"bg\\bg_teaching\\backdrop.an", {PicSetFrame{0}}}}, files);
        // The layout names the animation without its folder, while the set's table holds it with
        // the full path.
        files.push_back({"BG\\BG_Teaching\\BG_Teaching.xml",
                         TeachScreen(LayoutElement("Window", "backdrop", 0, 0, 800, 600, "background=\"backdrop.an\""))});
    }
    return files;
}

namespace {

std::vector<TeachingFile> MakeTeachingPackFiles() {
    std::vector<TeachingFile> files;
    std::vector<DanceSegment> routine = DemoDanceRoutine(1, 1);
    // One segment a measure: a longer routine is cut and a shorter one is filled with default
    // segments. The units are set after this so that the filled ones get them too.
    routine.resize(TEACHING_LESSON_MEASURES);
    for (DanceSegment& segment : routine) segment.m_nSecondValue = kTeachSegmentUnits;
    const std::string routineBytes = TeachBytes(BuildDanceRoutine(3, kTeachRoutineValue, routine));
    // All four lessons share one routine; the names match the charts and songs made in
    // MakeTeachingLooseFiles.
    for (int lesson = 0; lesson < 4; ++lesson)
        files.push_back({"Dance\\zemm" + std::to_string(lesson) + ".dps", routineBytes});
    // The lesson choice's dances and the tutorial's greeting, pass and fail motions.
    for (const char* name : {"teach_mdance9000", "teach_mdance9001"})
        files.push_back({std::string("Motion\\") + name + ".mot", AvatarMotion(AvatarMove::Dance, true)});
    // Throughout these motions the names with "m" pass true to AvatarMotion and those with "w"
    // pass false.
    for (const char* name : {"teach_wdance9002", "teach_wdance9003"})
        files.push_back({std::string("Motion\\") + name + ".mot", AvatarMotion(AvatarMove::Dance, false)});
    for (const char* name : {"mrest0078", "mrest0079"})
        files.push_back({std::string("Motion\\") + name + ".mot", AvatarMotion(AvatarMove::Wave, true)});
    for (const char* name : {"wrest0068", "wrest0069"})
        files.push_back({std::string("Motion\\") + name + ".mot", AvatarMotion(AvatarMove::Wave, false)});
    files.push_back({"Motion\\mwin0003.mot", AvatarMotion(AvatarMove::Win, true)});
    files.push_back({"Motion\\wwin0003.mot", AvatarMotion(AvatarMove::Win, false)});
    files.push_back({"Motion\\mlost0004.mot", AvatarMotion(AvatarMove::Lose, true)});
    files.push_back({"Motion\\wlost0004.mot", AvatarMotion(AvatarMove::Lose, false)});
    // Motions another part of the demo writes already are not written twice.
    auto upper = [](std::string name) {
        for (char& c : name) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return name;
    };
    // Names are compared in upper case, so a file that differs only in letter case counts as
    // already written.
    std::vector<std::string> taken;
    for (const auto& list : {MotionPackFiles(), DemoActorMotionFiles()})
        for (const auto& entry : list) taken.push_back(upper(entry.first));
    std::erase_if(files, [&](const TeachingFile& file) {
        return std::find(taken.begin(), taken.end(), upper(file.first)) != taken.end();
    });
    // Added after the filter, so this picture is kept whatever the other lists hold.
    files.push_back({"Loading\\Loading_1.png", EncodePng(SolidPixels(200, 100, 0xFF284060u), 200, 100)});
    return files;
}

}  // namespace

// Made once a process: every test's world asks for the same files.
std::vector<TeachingFile> TeachingPackFiles() {
    static const std::vector<TeachingFile> files = MakeTeachingPackFiles();
    // Returns a copy, so a caller can change its list without altering the stored one.
    return files;
}

namespace {

std::vector<TeachingFile> MakeTeachingLooseFiles() {
    std::vector<TeachingFile> files;
    for (int lesson = 0; lesson < 4; ++lesson) {
        const ChartIn chart = TeachingLessonChart(lesson);
        const std::string name = "zemm" + std::to_string(lesson);
        files.push_back({"Music\\" + name + ".gn",
                         TeachBytes(WriteTutorialChart(WriteChartPayload(chart), kTeachChartKey + uint32_t(lesson),
                                                       kTeachChartArea))});
        files.push_back({"music\\" + name + ".ogg", TeachBytes(EncodeOgg(TeachSong(chart), 1, kTeachRate))});
    }
    // The narrations: a short rising (intro), bright (passed) or low (failed) phrase per lesson.
    for (int lesson = 0; lesson < 4; ++lesson)
        for (const char* end : {"00", "11", "10"}) {
            // The two digits pick the phrase: "00" starts from 330 Hz, "11" from 660 and "10" from
            // 220.
            const double base = end[0] == '0' ? 330.0 : (end[1] == '1' ? 660.0 : 220.0);
            std::vector<int16_t> phrase(size_t{kTeachRate} * 2, 0);
            // Four tones start half a second apart and last a third, so there is a gap between
            // them and the last ends inside the 2 s buffer. Each is 40 Hz above the one before,
            // and the lesson shifts them all: lesson 2 with "11" ends on 660 + 200 = 860 Hz.
            for (int k = 0; k < 4; ++k)
                phrase = TeachMix(std::move(phrase), size_t(k) * kTeachRate / 2,
                                  SynthTone(base + 40.0 * (k + lesson), kTeachRate / 3, kTeachRate, 1, 0.25));
            // The lesson digit comes directly before the two ending digits, so lesson 2's failed
            // phrase is "BGM_TEACHING210.ogg".
            files.push_back({"BGM\\BGM_TEACHING" + std::to_string(lesson) + end + ".ogg",
                             TeachBytes(EncodeOgg(phrase, 1, kTeachRate))});
        }
    return files;
}

}  // namespace

// Made once a process: every test's world asks for the same files.
std::vector<TeachingFile> TeachingLooseFiles() {
    static const std::vector<TeachingFile> files = MakeTeachingLooseFiles();
    return files;
}
