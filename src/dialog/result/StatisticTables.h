// The fixed rules of the result screen: which layout a room gets, the grade of a hit rate, and
// the progress bars' arithmetic. Pure functions of their inputs, so each rule is tested alone.
#pragma once

#include <cstdint>

// What the result screen reads of the room, taken once when the dialog is made.
struct ResultRoomView {
    uint16_t roomKind = 0;   // below 5 ordinary, 5 contest, 6 contest stage, 7 partner challenge
    uint8_t gameMode = 0;    // 0 normal, 2/12 couple, 6 pet, 7 family emblem, 11 free dance
    uint8_t keyMode = 0;     // 0 four keys, 3 move-up, 6 Zantu
    uint8_t showTime = 0;
    uint8_t specialMode = 0;  // 1 degree, 2 monster hunt, 3 angel certification
    uint8_t theme = 0;        // 4 wedding
    uint8_t familyFlag = 0;
    int32_t teamPlay = 0;

    static ResultRoomView FromRoom();
    bool IsContest() const { return roomKind == 5; }
    bool IsPartner() const { return roomKind == 7; }
    // Ordinary rooms and partner challenge rooms.
    bool IsOrdinaryOrPartner() const { return roomKind < 5 || roomKind == 7; }
    // Key mode 0, game mode 0 or 11, no ShowTime, no special mode, no family.
    bool IsPlain() const;
};

struct StatisticLayout {
    int variant;  // 1 to 11, the first matching condition
    const char* layout;
    const char* gradeSet;
};

StatisticLayout SelectStatisticLayout(uint8_t playMode, const ResultRoomView& room);
const StatisticLayout& StatisticLayoutVariant(int variant);

constexpr int kGradeFrames = 21;
// (perfect + cool) / every judged note x 100; 0 with nothing judged.
float ResultHitRate(uint32_t perfect, uint32_t cool, uint32_t bad, uint32_t miss);
// The frame of the grade picture set: 0 for exactly 100, 20 below 10.
int ResultGradeFrame(float hitRate);

constexpr int kPetLevels = 50;
constexpr int kDegreeLevels = 11;
// The experience a pet level needs; 0 outside the table.
uint32_t PetLevelExperience(int level);
// The pet bar's percent; 0 where the level has no experience to divide by.
int32_t PetExperiencePercent(uint32_t experience, int level);
// The degree bar's percent (0 to 99; 100 once the points reach the level's upper bound).
int32_t DegreePercent(int32_t points, int level);
uint32_t DegreeLevelPoints(int level);
// The monster-hunt bar's percent from the player's hunt points (the hunter-title brackets).
int32_t MonsterHuntPercent(int32_t points);
