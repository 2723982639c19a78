// One player's line of the song result, as the play state reads it from the server's result
// message and hands it to the result dialog. The dialog reads it and writes the hit rate back.
#pragma once

#include <cstdint>
#include <string>

struct ResultRow {
    static constexpr uint8_t kUnranked = 255;
    static constexpr uint8_t kNoExplode = 255;

    std::string name;
    uint8_t gender = 0;  // 1 male
    uint8_t team = 255;
    uint8_t padFlag = 0;
    uint8_t seat = 255;
    uint8_t rank = kUnranked;
    uint8_t levelUp = 0;
    uint8_t petLevelUp = 0;

    uint32_t perfect = 0, cool = 0, bad = 0, good = 0, miss = 0;
    uint32_t moveUpHitsA = 0, moveUpHitsB = 0, moveUpMissesA = 0, moveUpMissesB = 0;
    uint32_t bestCombo = 0;
    uint32_t score = 0;

    uint32_t experience = 0;
    uint32_t bonusShare = 0;
    int16_t bonusExp = 0;
    uint32_t extraBonus = 0;
    uint32_t g1 = 0, g2 = 0;
    float hitRate = 0.0f;  // written by the dialog
    uint8_t taskPending = 0;
    uint8_t explodePoints[5] = {kNoExplode, kNoExplode, kNoExplode, kNoExplode, kNoExplode};
    uint32_t showTimeBonus = 0;
    int16_t lucky = 0;
    int16_t emblemId = 0, emblemCount = 0;
    uint8_t itemKind = 0;  // 1-4
    uint32_t equippedRedBag = 0;
    uint8_t playTimeExempt = 0;
    uint32_t onlineMinutes = 0;
    uint32_t prizeValue = 0;

    uint32_t petCookies = 0, petMood = 0;
    uint32_t petExpAdded = 0;
    uint8_t petLevel = 0;
    uint32_t petExp = 0;

    uint16_t partnerTeamLevel = 0;
    uint8_t certified = 0;
    uint8_t badgeLevel = 0;
    int32_t degreePoints = 0;
    uint8_t degreeLevel = 0;
    uint32_t monsterExp = 0;
    uint8_t monsterKill = 0;
};
