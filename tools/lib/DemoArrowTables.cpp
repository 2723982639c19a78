/*
 * Generates the data files of the arrow mode in memory: two typed tables, a click track and a set
 * of dance motions. The tables are built as rows of text and passed to WriteDomFile; the other two
 * functions return pairs of file path and content. The song's constants feed both its table row
 * and its music, and DEMO_QK_STEP_MOTIONS ties the motions named in the step table to the files
 * made for them. Nothing is random, so each run gives the same content.
 */
#include "DemoArrowTables.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "AudioSynth.h"
#include "AvatarWriter.h"
#include "DomWriter.h"

namespace {

std::string DemoNumber(double value) {
    char text[32];
    // The %g form drops trailing zeros, so 120.0 becomes "120".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A direction sequence of `length` keys from `digits`, made from `seed`.
std::string DemoSteps(const std::string& digits, int length, uint32_t seed) {
    std::string keys;
    // Unsigned arithmetic wraps by definition, so a seed gives the same keys everywhere. The digit
    // is taken from the bits above 16 because the low bits of such a generator repeat in short
    // cycles.
    uint32_t state = seed * 2654435761u + 12345u;
    for (int i = 0; i < length; ++i) {
        state = state * 214013u + 2531011u;
        keys += digits[(state >> 16) % digits.size()];
    }
    return keys;
}

}  // namespace

std::string DemoMusicDom() {
    // The columns fill the row so that the song number, the name, the dance section and the
    // tempo land where the song lists and the play read them.
    const std::vector<DomColumn> columns = {
        {"id", "int"},          {"file", "string"},     {"artist", "string"}, {"name", "string"},
        {"firstBar", "int"},    {"level", "int"},       {"bpm", "float"},     {"barOffset", "float"},
        {"memo", "string"},     {"reserved1", "int"},   {"reserved2", "int"}, {"reserved3", "int"},
        {"category1", "int"},   {"reserved4", "int"},   {"lastBar", "int"},   {"kind", "enum_kind"},
    };
    // The values follow the columns by position, 16 of each, so a column added above needs its
    // value at the same place here.
    const std::vector<std::vector<std::string>> rows = {{
        std::to_string(DemoArrowSong::NUMBER), DemoArrowSong::NAME, "lumen", DemoArrowSong::NAME,
        std::to_string(DemoArrowSong::FIRST_BAR), "1", DemoNumber(DemoArrowSong::BPM), "0",
        "演示舞曲", "0", "0", "0", "0", "0", std::to_string(DemoArrowSong::LAST_BAR), "normal",
    }};
    return WriteDomFile(columns, rows);
}

int DemoStepCount(int directions, int length) {
    long possible = 1;
    // Stopping at the limit keeps the power small, where 8 to the 11th would overflow a 32-bit
    // long. Four directions give 4 sequences of length 1 and 16 of length 2; eight give 8, then
    // the limit of 16.
    for (int i = 0; i < length && possible < DEMO_STEPS_PER_LENGTH; ++i) possible *= directions;
    return static_cast<int>(std::min<long>(possible, DEMO_STEPS_PER_LENGTH));
}

std::string DemoStepInfoDom() {
    const std::vector<DomColumn> columns = {
        {"length", "int"}, {"keys", "string"}, {"name", "string"}, {"motion", "string"}, {"directions", "int"},
    };
    std::vector<std::vector<std::string>> rows;
    struct DirectionSet {
        const char* digits;
        int code;
    };
    // The digits are laid out as on a number pad, with 5, the middle, in neither set.
    for (const DirectionSet set : {DirectionSet{"2468", 4}, DirectionSet{"12346789", 8}}) {
        for (int length = 1; length <= 11; ++length) {
            std::set<std::string> made;
            const size_t wanted = static_cast<size_t>(DemoStepCount(set.code, length));
            // Seeds are tried until enough distinct sequences exist, with 4096 as a stop.
            // DemoStepCount never asks for more than a length can have. The offset by length
            // matters: with equal seeds a short sequence would be the beginning of a longer one.
            for (uint32_t seed = 0; made.size() < wanted && seed < 4096; ++seed) {
                const std::string keys = DemoSteps(set.digits, length, seed + 100u * static_cast<uint32_t>(length));
                if (!made.insert(keys).second) continue;
                // The new keys are already in the set, so the last number of the tag starts at 1.
                const std::string tag = std::to_string(set.code) + "_" + std::to_string(length) + "_" + std::to_string(made.size());
                // The steps share four dance motions, so the motion pack stays small.
                const std::string motion = "qk_step" + std::to_string(rows.size() % DEMO_QK_STEP_MOTIONS + 1);
                rows.push_back({std::to_string(length), keys, "步法" + tag, motion, std::to_string(set.code)});
            }
        }
    }
    return WriteDomFile(columns, rows);
}

std::vector<std::pair<std::string, std::string>> DemoArrowMusicFiles() {
    constexpr uint32_t kRate = 22050;
    const double beatSeconds = 60.0 / DemoArrowSong::BPM;
    // Four bars are added after the last: 44 * 4 = 176 beats of half a second, or 88 seconds.
    const int beats = (DemoArrowSong::LAST_BAR + 4) * 4;
    std::vector<int16_t> samples(static_cast<size_t>(beats * beatSeconds * kRate), 0);
    for (int beat = 0; beat < beats; ++beat) {
        const std::vector<int16_t> click = SynthTone(beat % 4 == 0 ? 880.0 : 440.0, kRate / 20, kRate, 1);
        // Each position is worked out from the beat's number and not summed up, so rounding cannot
        // drift.
        const size_t at = static_cast<size_t>(beat * beatSeconds * kRate);
        // The second bound cuts off a click that would run past the end of the track.
        for (size_t i = 0; i < click.size() && at + i < samples.size(); ++i) samples[at + i] = click[i];
    }
    const std::vector<uint8_t> ogg = EncodeOgg(samples, 1, kRate);
    // The string is only a byte container here; building it from iterators keeps zero bytes.
    return {{std::string("QKMusic\\") + DemoArrowSong::NAME + ".ogg", std::string(ogg.begin(), ogg.end())}};
}

std::vector<std::pair<std::string, std::string>> DemoQkMotionFiles() {
    std::vector<std::string> names{"m_001975.mot", "m_003131.mot", "m_003168.mot", "w_001975.mot",
                                   "w_003131.mot", "w_003168.mot", "000_Game_320_0.mot"};
    for (int n = 1; n <= 4; ++n) {
        const std::string k = "00" + std::to_string(n);
        for (const char* tail : {"_2_game_101.mot", "_2_game_102.mot", "_1_Game_320.mot", "_1_Game_160.mot", "_1_Game_80.mot"})
            names.push_back(k + tail);
    }
    for (int d = 1; d <= 3; ++d)
        for (const char* tier : {"160", "80"}) names.push_back(std::string("000_Game_") + tier + "_0" + std::to_string(d) + ".mot");
    // The loop uses the same constant as DemoStepInfoDom, so every motion a step names has a file.
    for (int i = 1; i <= DEMO_QK_STEP_MOTIONS; ++i) {
        names.push_back("qk_step" + std::to_string(i) + ".mot");
        names.push_back("mk_step" + std::to_string(i) + ".mot");
    }
    std::vector<std::pair<std::string, std::string>> files;
    // All files get the dance move; the flag is true only for names starting with m, which are the
    // "m_" and "mk_" ones.
    for (const std::string& name : names) files.push_back({"QKMotion\\" + name, AvatarMotion(AvatarMove::Dance, name[0] == 'm')});
    return files;
}
