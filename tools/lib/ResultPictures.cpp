/*
 * Draws one shared list of small pictures in memory, encodes them as PNG and copies the list into
 * each set folder together with three index tables. Animations refer to pictures by their position
 * in that list: digits are 0 to 9, grades 10 to 30, and the plain pictures start at 31. The loops
 * that fill the list and those that build the animations must therefore keep the same order and
 * counts.
 */
#include "ResultPictures.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "PicSetWriter.h"
#include "PictureWriter.h"

namespace {

constexpr uint32_t kDigitW = 10, kDigitH = 14;
constexpr uint32_t kGradeW = 48, kGradeH = 40;

// Segments a-g of each digit, bit 0 = a (top), then clockwise, bit 6 = g (middle).
const uint8_t kResultSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The digit indexes a ten-entry table, so it must be 0 to 9. Pixels start at 0, which is
// transparent, and only the strokes get the colour. Digit 1 has mask 0x06, so just the two right
// strokes are drawn, filling columns 7 and 8 from row 1 to row 12.
std::vector<uint32_t> ResultDigitPixels(int digit, uint32_t colour) {
    std::vector<uint32_t> px(size_t{kDigitW} * kDigitH, 0);
    // The end corner is exclusive and clipped to the picture: fill(2, 0, 8, 2) paints columns 2 to
    // 7 of rows 0 and 1.
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        for (uint32_t y = y0; y < y1 && y < kDigitH; ++y)
            for (uint32_t x = x0; x < x1 && x < kDigitW; ++x) px[size_t{y} * kDigitW + x] = colour;
    };
    const uint8_t s = kResultSegments[digit];
    if (s & 0x01) fill(2, 0, 8, 2);
    if (s & 0x02) fill(7, 1, 9, 7);
    if (s & 0x04) fill(7, 7, 9, 13);
    if (s & 0x08) fill(2, 12, 8, 14);
    if (s & 0x10) fill(1, 7, 3, 13);
    if (s & 0x20) fill(1, 1, 3, 7);
    if (s & 0x40) fill(2, 6, 8, 8);
    return px;
}

// Grade i: a medal whose colour runs from gold (best) to grey and whose fill shrinks.
std::vector<uint32_t> ResultGradePixels(int grade) {
    std::vector<uint32_t> px(size_t{kGradeW} * kGradeH, 0);
    // Grade 0 gives 255, 215, 40 and grade 20 gives 115, 95, 160. The subtraction is unsigned, so
    // a much larger grade would wrap around.
    const uint32_t r = 255 - static_cast<uint32_t>(grade) * 7, g = 215 - static_cast<uint32_t>(grade) * 6,
                   b = 40 + static_cast<uint32_t>(grade) * 6;
    const uint32_t colour = 0xFF000000u | r << 16 | g << 8 | b;
    // The number of lit rows, rounded down: 40 for grade 0, 20 for grade 10 and 1 for grade 20.
    // Multiplying before dividing keeps the fraction from collapsing to zero.
    const int filled = static_cast<int>(kGradeH) * (21 - grade) / 21;
    for (uint32_t y = 0; y < kGradeH; ++y)
        for (uint32_t x = 0; x < kGradeW; ++x) {
            const int dx = static_cast<int>(x) - 24, dy = static_cast<int>(y) - 20;
            if (dx * dx + dy * dy > 19 * 19) continue;
            // Rows are counted from the bottom edge, so the medal drains from the top; the unlit
            // part of the disc stays dark grey.
            const bool lit = static_cast<int>(kGradeH - y) <= filled;
            px[size_t{y} * kGradeW + x] = lit ? colour : 0xFF303030u;
        }
    return px;
}

struct ResultPlainPicture {
    const char* name;
    uint32_t w, h, argb;
};

// Table order sets the frame numbers, from 31 for "back" to 52 for "barback". Both loops over the
// table run in this order, so an entry can be inserted anywhere.
const ResultPlainPicture kResultPlain[] = {
    {"back", 64, 48, 0xE0182840u},     {"panel", 32, 32, 0xC0304868u},  {"row", 76, 8, 0xA0284060u},
    {"button", 80, 24, 0xFF4878B0u},   {"levelup", 24, 24, 0xFFFFC040u}, {"star", 20, 20, 0xFFFFE060u},
    {"pad", 16, 16, 0xFF80C0FFu},      {"magic", 16, 16, 0xFFC080FFu},   {"dot", 4, 4, 0xFFFFFFFFu},
    {"percent", 12, 14, 0xFFFFFFFFu},  {"allcombo", 74, 26, 0xFFFF8040u}, {"friend", 12, 12, 0xFFFF6090u},
    {"heart", 24, 24, 0xFFFF4060u},    {"boss", 60, 30, 0xFFB03030u},    {"win", 200, 60, 0xFFE0B020u},
    {"lose", 200, 60, 0xFF6070A0u},    {"grow", 48, 20, 0xFF60D060u},    {"mark", 24, 24, 0xFFD0D040u},
    {"notice", 140, 30, 0xFF406080u},  {"counter", 20, 20, 0xFFFFFFFFu}, {"barfill", 32, 10, 0xFF40D0FFu},
    {"barback", 32, 10, 0xFF203040u},
};

}  // namespace

const std::vector<std::string>& ResultPictureSets() {
    // The trailing backslash is needed because file names are appended directly.
    static const std::vector<std::string> sets = {
        "MatchStatis\\",           "Statis\\ShowTimeStatistic\\", "Statis\\ItemStatistic\\",
        "Statis\\MoveUpStatistic\\", "Statis\\PetStatistic\\",      "Statis\\zantuStatistic\\",
        "Statis\\StatisticDegree\\", "Statis\\StatisticHunter\\",   "Statis\\Statistic\\",
        "Statis\\Statistic_QK\\",   "Statis\\Statistic_QK_Pet\\",
    };
    return sets;
}

std::vector<std::pair<std::string, std::string>> ResultPictureFiles() {
    // The pictures are the same in every set; each set keeps its own copy under its folder.
    std::vector<std::pair<std::string, std::string>> shared;
    for (int d = 0; d < 10; ++d) shared.push_back({"num" + std::to_string(d) + ".png", EncodePng(ResultDigitPixels(d, 0xFFFFFFFFu), kDigitW, kDigitH)});
    for (int g = 0; g < 21; ++g) shared.push_back({"level" + std::to_string(g) + ".png", EncodePng(ResultGradePixels(g), kGradeW, kGradeH)});
    for (const ResultPlainPicture& p : kResultPlain)
        shared.push_back({std::string(p.name) + ".png", EncodePng(SolidPixels(p.w, p.h, p.argb), p.w, p.h)});

    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& set : ResultPictureSets()) {
        std::string lower = set;
        // Animation names use the lower-cased folder while picture paths keep their case. The
        // lambda takes unsigned char because std::tolower is undefined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::vector<std::string> pictures;
        for (const auto& [name, bytes] : shared) {
            pictures.push_back(set + name);
            files.push_back({set + name, bytes});
        }
        std::vector<PicSetAnimation> animations;
        PicSetAnimation digits{lower + "num.an", {}};
        for (uint32_t d = 0; d < 10; ++d) digits.frames.push_back(PicSetFrame{d});
        animations.push_back(digits);
        PicSetAnimation grades{lower + "level.an", {}};
        for (uint32_t g = 0; g < 21; ++g) grades.frames.push_back(PicSetFrame{10 + g});
        animations.push_back(grades);
        // The first index after the 10 digits and 21 grades; change it, and the 10 above, if those
        // counts change.
        uint32_t index = 31;
        for (const ResultPlainPicture& p : kResultPlain)
            animations.push_back(PicSetAnimation{lower + p.name + ".an", {PicSetFrame{index++}}});
        const PicSetTables tables = WritePicSet(pictures, animations);
        files.push_back({set + "pid.dat", tables.pid});
        files.push_back({set + "ani.dat", tables.ani});
        files.push_back({set + "ann.dat", tables.ann});
    }
    return files;
}
