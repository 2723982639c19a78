#include "StageLayouts.h"

#include <cstdio>

#include "ChatLayouts.h"
#include "PictureWriter.h"

namespace {

// A format with a single number ignores `b`. Results longer than 47 characters would be cut off.
std::string StageLayoutName(const char* format, int a, int b = 0) {
    char name[48];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

std::string StageLayoutButton(const std::string& name, int x, int y, const std::string& caption) {
    return LayoutElement("Button", name, x, y, 80, 24, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string StageLayoutLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string StageLayoutNumber(const std::string& name, int x, int y, int w) {
    return LayoutElement("NumLabel", name, x, y, w, 16, "number=\"0\" labelnum=\"5\" diginame=\"digits.an\"");
}

// The name must be unique to its window, as the callers do with "tranwinRank3" for row 3 or
// "scalewin".
std::string StageLayoutEffect(const std::string& name) {
    return "<Effects><Scale name=\"" + name +
           "\" start_ratex=\"0.2\" start_ratey=\"0.2\" end_ratex=\"1\" end_ratey=\"1\" elapse=\"20\" period=\"300\" "
           "repeat_times=\"1\" centerx=\"60\" centery=\"20\"/></Effects>\n";
}

std::string StageLayoutWindow(const std::string& name, int x, int y, int w, int h, const std::string& body = "") {
    return LayoutElement("Window", name, x, y, w, h, "background=\"panel.an\"", body);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> StageStatisticsLayouts() {
    // "StageItemPic" and "StageItemPic1" share one rectangle, so they cover each other when both
    // are shown.
    const std::string panel = StageLayoutLabel("stage_title", 20, 20, 300, "第一轮") + StageLayoutLabel("stage_time", 20, 60, 120) +
                              StageLayoutButton("stage_continute", 40, 160, "继续") + StageLayoutButton("stage_over", 160, 160, "放弃") +
                              StageLayoutButton("stage_OK", 100, 200, "确定") + StageLayoutWindow("StageItemPic", 240, 60, 60, 60) +
                              StageLayoutWindow("StageItemPic1", 240, 60, 60, 60) + StageLayoutLabel("StageItem", 20, 100, 200) +
                              StageLayoutButton("ItemOK", 220, 200, "领取");
    std::string table;
    // Ranks count from 1 and rounds from 0, so the marks run from "pass1_0" to "pass5_4".
    for (int row = 1; row <= 5; ++row) {
        const int y = 40 + (row - 1) * 50;
        // "Rank1" is the row's window and "rank1" the number drawn over it; the names differ only
        // in case.
        table += StageLayoutWindow(StageLayoutName("Rank%d", row), 10, y, 60, 40, StageLayoutEffect(StageLayoutName("tranwinRank%d", row))) +
                 StageLayoutNumber(StageLayoutName("rank%d", row), 20, y + 12, 40) + StageLayoutLabel(StageLayoutName("nick%d", row), 80, y + 12, 120);
        // The marks start at x = 210 + 4 * 36 = 354 at the latest and end at 384, inside the
        // table's width of 440.
        for (int round = 0; round < 5; ++round)
            table += StageLayoutWindow(StageLayoutName("pass%d_%d", row, round), 210 + round * 36, y + 6, 30, 30);
    }
    // "YouWin" and "YouLose" lie on the same spot, since a match ends with one of them.
    table += StageLayoutNumber("exp", 200, 300, 100) + StageLayoutWindow("YouWin", 120, 330, 200, 50, StageLayoutEffect("scalewin")) +
             StageLayoutWindow("YouLose", 120, 330, 200, 50, StageLayoutEffect("scalelose")) + StageLayoutButton("ok", 160, 390, "确定") +
             StageLayoutButton("saverecord", 260, 390, "保存录像");
    const std::string body = StageLayoutWindow("stage_win", 200, 150, 400, 240, panel) + StageLayoutWindow("statictable", 180, 80, 440, 430, table) +
                             StageLayoutWindow("GetItem", 300, 200, 200, 100) + LayoutElement("AvtShow", "AvtMatchItem", 560, 160, 120, 160);
    const std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                             LayoutElement("Window", "WinMainEffect", 0, 0, 800, 600, "background=\"back.an\"", body) + "</Screen>\n";
    return {{"MatchStatisStage\\VogStatisticStage.xml", text}};
}

DemoPicSetPart StagePictures(const std::string& lowerSet, uint32_t firstPicture) {
    DemoPicSetPart part;
    // One coloured square per frame, each its own picture.
    // `step` is added to the colour from frame to frame.
    const auto animation = [&](const std::string& set, const std::string& name, int frames, uint32_t colour,
                               uint32_t step = 0x00181008u) {
        PicSetAnimation a;
        // The animation name uses the lower-case set, while the picture paths keep the mixed case
        // of `set`.
        a.name = lowerSet + name;
        for (int i = 0; i < frames; ++i) {
            // Cuts the three characters of ".an" off: "touxiang.an" becomes "stage_touxiang_0.png"
            // for frame 0. A name passed here must end that way.
            const std::string picture = set + "stage_" + name.substr(0, name.size() - 3) + "_" + std::to_string(i) + ".png";
            const uint32_t shade = colour + static_cast<uint32_t>(i) * step;
            part.files.push_back({"UI\\" + picture, EncodePng(SolidPixels(32, 32, shade), 32, 32)});
            // The picture's number is taken before its name is pushed, so the list's size is still
            // its index. With `firstPicture` 10 and two pictures present, this one is number 12.
            // Pushing first would shift the frames by one.
            a.frames.push_back(PicSetFrame{firstPicture + static_cast<uint32_t>(part.pictures.size()), 0, 0, 32, 32, 0});
            part.pictures.push_back(picture);
        }
        part.animations.push_back(std::move(a));
    };
    // One picture of a size of its own, the whole picture its only frame.
    const auto sized = [&](const std::string& set, const std::string& name, uint32_t w, uint32_t h, uint32_t colour) {
        const std::string picture = set + name.substr(0, name.size() - 3) + ".png";
        part.files.push_back({"UI\\" + picture, EncodePng(SolidPixels(w, h, colour), w, h)});
        // As above, the number has to be read before the push in the next statement.
        part.animations.push_back(PicSetAnimation{lowerSet + name, {PicSetFrame{firstPicture + static_cast<uint32_t>(part.pictures.size())}}});
        part.pictures.push_back(picture);
    };
    // The set must match exactly, in lower case and with the closing backslash; for any other name
    // the part comes back empty.
    if (lowerSet == "gameplay\\playmatchstage\\") {
        animation("gameplay\\PlayMatchStage\\", "touxiang.an", 6, 0xFF3060A0u);
        animation("gameplay\\PlayMatchStage\\", "award.an", 10, 0xFFA08020u);
        animation("gameplay\\PlayMatchStage\\", "normalmove.an", 4, 0xFF40A040u);
        // The tug-of-war bar: the player's half green, the opponent's red, a dark trough and a
        // light centre mark.
        sized("gameplay\\PlayMatchStage\\", "stage_me.an", 180, 12, 0xFF30C050u);
        sized("gameplay\\PlayMatchStage\\", "stage_npc.an", 180, 12, 0xFFD04040u);
        sized("gameplay\\PlayMatchStage\\", "stage_trough.an", 180, 12, 0xFF303030u);
        sized("gameplay\\PlayMatchStage\\", "stage_centre.an", 8, 24, 0xFFF0E070u);
    } else if (lowerSet == "matchstatisstage\\") {
        // Frame 0 a passed round (green), frame 1 one not passed (grey).
        animation("MatchStatisStage\\", "pass.an", 2, 0xFF20C040u, 0x003FA020u);
    } else if (lowerSet == "gameplay\\playitem\\") {
        // This set gets pictures but no animations. They are pushed in the order of `kind`, so
        // kind 5 is picture `firstPicture` + 5.
        for (int kind = 0; kind <= 15; ++kind) {
            const std::string picture = StageLayoutName("gameplay\\PlayItem\\item\\Item%d.png", kind);
            // Kind 0 is an all-zero picture, and the others start from 0xFF802020 and move on by
            // one step per kind; kind 1 is 0xFF883028.
            const uint32_t shade = kind == 0 ? 0x00000000u : 0xFF802020u + static_cast<uint32_t>(kind) * 0x00081008u;
            part.files.push_back({"UI\\" + picture, EncodePng(SolidPixels(24, 24, shade), 24, 24)});
            part.pictures.push_back(picture);
        }
    } else if (lowerSet == "matchitems\\") {
        // The medals 1000001-1000016 (contest prizes and the profile's medal tabs), the puzzle
        // pieces 1000100-1000153 and the gift bag 100400. Each medal is a disc of its own colour;
        // the pieces of one puzzle share a square of the puzzle's colour.
        const auto picture = [&](const std::string& name, const std::vector<uint32_t>& pixels) {
            part.files.push_back({"UI\\MatchItems\\" + name, EncodePng(pixels, 32, 32)});
            part.pictures.push_back("MatchItems\\" + name);
            // Here the name is already pushed, hence the - 1, unlike in the two helpers above.
            return firstPicture + static_cast<uint32_t>(part.pictures.size() - 1);
        };
        const auto prize = [&](int32_t item, uint32_t frame) {
            part.animations.push_back(PicSetAnimation{lowerSet + std::to_string(item) + ".an", {PicSetFrame{frame, 0, 0, 32, 32, 0}}});
        };
        static const uint32_t kMedalHues[8] = {0xFFE05050u, 0xFFE0A040u, 0xFFD0D040u, 0xFF50C050u,
                                               0xFF40B0E0u, 0xFF6070E0u, 0xFFC060D0u, 0xFFF0F0F0u};
        for (int32_t kind = 1; kind <= kMatchItemMedals; ++kind) {
            // The twelve zodiac medals gold-rimmed, the four titles silver-rimmed.
            const uint32_t rim = kind <= 12 ? 0xFFB08020u : 0xFFA0A0B0u;
            // The eight hues repeat after kind 8: kind 13 has the hue of kind 5, and the rim tells
            // them apart.
            prize(1000000 + kind, picture(StageLayoutName("medal%d.png", kind), DiscPixels(32, kMedalHues[(kind - 1) % 8], rim)));
        }
        for (int puzzle = 0; puzzle < kMatchItemPuzzles; ++puzzle) {
            // The mask keeps the top two bits of each colour byte, so 0xFFE05050 becomes
            // 0xFFC04040, darker than the medal of that hue. The index is not wrapped, so there
            // may be no more puzzles than hues.
            const uint32_t frame = picture(StageLayoutName("piece%d.png", puzzle), SolidPixels(32, 32, kMedalHues[puzzle] & 0xFFC0C0C0u));
            // One picture serves the whole puzzle; each piece only gets an animation of its own
            // that points at it.
            for (int piece = 0; piece < MatchItemPieces(puzzle); ++piece) prize(MatchItemPiece(puzzle, piece), frame);
        }
        prize(100400, picture("prize_bag.png", SolidPixels(32, 32, 0xFFE04080u)));
    }
    return part;
}

// Pairs an item number with its animation's file name, such as 1000001 with "1000001.an". The
// names lack the set's path, which StagePictures puts in front, and the gift bag is not listed.
std::vector<std::pair<int32_t, std::string>> MatchItemPictures() {
    std::vector<std::pair<int32_t, std::string>> out;
    for (int32_t kind = 1; kind <= kMatchItemMedals; ++kind) out.emplace_back(1000000 + kind, std::to_string(1000000 + kind) + ".an");
    for (int puzzle = 0; puzzle < kMatchItemPuzzles; ++puzzle)
        for (int piece = 0; piece < MatchItemPieces(puzzle); ++piece)
            out.emplace_back(MatchItemPiece(puzzle, piece), std::to_string(MatchItemPiece(puzzle, piece)) + ".an");
    return out;
}
