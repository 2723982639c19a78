/*
 * Turns room state, hit counts and point totals into what the result screen needs: a layout with
 * its files, a grade frame, and progress percentages for pets, degrees and the hunt.
 * ResultRoomView::FromRoom copies the room's settings into a plain view, and SelectStatisticLayout
 * picks a layout from that view and the play mode. The percentage functions find the bounds of the
 * present level or bracket and leave the division to StatisticPercent. Nothing here changes the
 * room or keeps state between calls.
 */
#include "dialog/result/StatisticTables.h"

#include <algorithm>

#include "data/RoomInfo.h"

namespace {

// StatisticLayoutVariant finds an entry by position, variant minus one, so the entries have to
// stay in the order of their numbers.
const StatisticLayout kStatisticLayouts[] = {
    {1, "MatchStatis\\VogItemStatistic.xml", "MatchStatis\\Level.an"},
    {2, "MatchStatis\\VogShowTimeStatistic.xml", "MatchStatis\\Level.an"},
    {3, "MatchStatis\\VogStatistic.xml", "MatchStatis\\Level.an"},
    {4, "Statis\\ShowTimeStatistic\\VogShowTimeStatistic.xml", "Statis\\ShowTimeStatistic\\Level.an"},
    {5, "Statis\\ItemStatistic\\VogItemStatistic.xml", "Statis\\ItemStatistic\\Level.an"},
    {6, "Statis\\MoveUpStatistic\\VogMoveUpStatistic.xml", "Statis\\MoveUpStatistic\\Level.an"},
    {7, "Statis\\PetStatistic\\VogPetStatistic.xml", "Statis\\PetStatistic\\Level.an"},
    {8, "Statis\\zantuStatistic\\VogzantuStatistic.xml", "Statis\\zantuStatistic\\Level.an"},
    {9, "Statis\\StatisticDegree\\VogStatisticDegree.xml", "Statis\\StatisticDegree\\Level.an"},
    {10, "Statis\\StatisticHunter\\VogStatisticMonster.xml", "Statis\\StatisticHunter\\Level.an"},
    {11, "Statis\\Statistic\\VogStatistic.xml", "Statis\\Statistic\\Level.an"},
};

// Lowest hit rate of each grade frame, best first; below the last is frame 20.
const float kStatisticGradeFloors[] = {95, 92, 90, 85, 80, 75, 70, 68, 65, 62, 60, 58, 55, 52, 50, 40, 30, 20, 10};

// Points at which each degree level starts. The values must rise, because DegreePercent subtracts
// neighbouring entries.
const uint32_t kStatisticDegreeTable[kDegreeLevels] = {0, 20, 80, 320, 960, 4800, 7680, 11520, 15360, 20160, 28800};

// Hunt points at which each hunter title starts.
const int32_t kStatisticHuntBrackets[] = {0, 240, 960, 3600, 11400, 32400};

// Multiplying first keeps the fraction that integer division would lose: 1 of 3 gives 33. The
// callers pass 32-bit amounts, so the product fits in 64 bits.
int32_t StatisticPercent(uint64_t part, uint64_t whole) {
    if (whole == 0) return 0;
    const uint64_t percent = part * 100u / whole;
    return static_cast<int32_t>(std::min<uint64_t>(percent, 0x7FFFFFFF));
}

}  // namespace

ResultRoomView ResultRoomView::FromRoom() {
    ResultRoomView view;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room == nullptr) return view;
    view.roomKind = room->channelGroup;
    view.gameMode = room->gameMode;
    view.keyMode = room->GetKeyMode();
    view.showTime = room->showTime;
    // The room class carries the angel rooms that count degree (angel) points (1), the hunt
    // (2), the certification song (3) and the wedding (4).
    if (room->degreeMode != 0 || room->roomClass == 1) view.specialMode = 1;
    else if (room->roomClass == 2) view.specialMode = 2;
    else if (room->roomClass == 3) view.specialMode = 3;
    // Set apart from specialMode, so a wedding room that counts degree points carries both marks.
    view.theme = room->roomClass == 4 ? 4 : 0;
    view.familyFlag = room->familyRoomFlag;
    view.teamPlay = room->teamPlayFlag;
    return view;
}

// Room kind, theme and team play do not matter here. CStatisticDlg::ShowsCountdown relies on this
// test.
bool ResultRoomView::IsPlain() const {
    return keyMode == 0 && (gameMode == 0 || gameMode == 11) && showTime == 0 && specialMode == 0 && familyFlag == 0;
}

// The first match wins, so the order decides. Room kind 5 with play mode 5 and show time gives
// variant 1; the same play mode and show time in another room kind gives 4, not 5.
StatisticLayout SelectStatisticLayout(uint8_t playMode, const ResultRoomView& room) {
    int variant = 11;
    if (room.roomKind == 5 && playMode == 5) variant = 1;
    else if (room.roomKind == 5 && room.showTime == 1) variant = 2;
    else if (room.roomKind == 5) variant = 3;
    else if (room.showTime == 1) variant = 4;
    else if (playMode == 5) variant = 5;
    else if (room.keyMode == 3) variant = 6;
    else if (playMode == 6) variant = 7;
    else if (room.keyMode == 6) variant = 8;
    else if (room.specialMode == 1) variant = 9;
    else if (room.specialMode == 2) variant = 10;
    return StatisticLayoutVariant(variant);
}

const StatisticLayout& StatisticLayoutVariant(int variant) {
    if (variant < 1 || variant > 11) variant = 11;
    return kStatisticLayouts[variant - 1];
}

// Perfect and cool hits count as hits: 50, 30, 15 and 5 give 80. The sum is made in double, so
// large counts cannot overflow 32 bits.
float ResultHitRate(uint32_t perfect, uint32_t cool, uint32_t bad, uint32_t miss) {
    const double all = static_cast<double>(perfect) + cool + bad + miss;
    if (all == 0) return 0.0f;
    return static_cast<float>((static_cast<double>(perfect) + cool) / all * 100.0);
}

int ResultGradeFrame(float hitRate) {
    // The exact comparison works because a game without a bad or miss divides a number by itself
    // and gives exactly 100.
    if (hitRate == 100.0f) return 0;
    int frame = 1;
    // The first floor reached decides. A rate of 80 passes 95, 92, 90 and 85 and stops at the
    // fifth entry, which is frame 5.
    for (float floor : kStatisticGradeFloors) {
        if (hitRate >= floor) return frame;
        ++frame;
    }
    return kGradeFrames - 1;
}

// The need grows in steps that widen with the level: 30 at level 1, 174 at level 9, 474 at level
// 19, 666 at level 23 and 720 at level 24. Levels outside the table give 0, which
// PetExperiencePercent turns into 0 percent.
uint32_t PetLevelExperience(int level) {
    if (level <= 0 || level >= kPetLevels) return 0;
    if (level <= 9) return 30 + static_cast<uint32_t>(level - 1) * 18;
    if (level <= 19) return 174 + static_cast<uint32_t>(level - 9) * 30;
    if (level <= 23) return 474 + static_cast<uint32_t>(level - 19) * 48;
    return 720 + static_cast<uint32_t>(level - 24) * 60;
}

int32_t PetExperiencePercent(uint32_t experience, int level) {
    return StatisticPercent(experience, PetLevelExperience(level));
}

uint32_t DegreeLevelPoints(int level) { return kStatisticDegreeTable[std::clamp(level, 0, kDegreeLevels - 1)]; }

int32_t DegreePercent(int32_t points, int level) {
    // Past the table the player is at the top level.
    level = std::clamp(level, 0, kDegreeLevels - 1);
    const uint32_t low = kStatisticDegreeTable[level];
    const uint32_t high = kStatisticDegreeTable[std::min(level + 1, kDegreeLevels - 1)];
    // The sign is tested before the cast, since a negative number would otherwise become a huge
    // one and pass as full.
    if (points >= 0 && static_cast<uint32_t>(points) >= high) return 100;
    const uint32_t part = static_cast<uint32_t>(points) - low;
    const int32_t percent = StatisticPercent(part, high - low);
    // A level still in progress shows at most 99; 100 comes only from the test above. At level 2,
    // 200 points are 120 of the 240 between 80 and 320, which gives 50.
    return std::clamp(percent, 0, 99);
}

// Shows the progress inside the present title, not over the whole hunt: 600 points lie between 240
// and 960, so 360 of 720 gives 50.
int32_t MonsterHuntPercent(int32_t points) {
    if (points < 0) return 0;
    const int brackets = static_cast<int>(sizeof(kStatisticHuntBrackets) / sizeof(kStatisticHuntBrackets[0]));
    // Returning here also guarantees that a next bracket exists when it is read below.
    if (points >= kStatisticHuntBrackets[brackets - 1]) return 100;
    int i = 0;
    while (i + 1 < brackets && points >= kStatisticHuntBrackets[i + 1]) ++i;
    const int32_t within = points - kStatisticHuntBrackets[i];
    const int32_t needed = kStatisticHuntBrackets[i + 1] - kStatisticHuntBrackets[i];
    return std::clamp(StatisticPercent(static_cast<uint64_t>(within), static_cast<uint64_t>(needed)), 0, 100);
}
