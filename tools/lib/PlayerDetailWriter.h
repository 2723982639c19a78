// Builds the player detail answer (2038) field by field, for the demo server, the profile dialog's
// tests and its fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

struct PlayerDetailPet {
    uint32_t id = 1;
    std::string name = "Pet";
    uint32_t kind = 1000001;
    uint8_t state = 1;
    uint8_t level = 3;
};

struct PlayerDetailFields {
    int32_t result = 0;
    std::string name;
    uint8_t gender = 1;
    std::string partner, partner2;
    uint8_t coupleKind = 0;
    uint8_t title = 0;
    uint32_t fame = 0, experience = 500, gCoins = 1000, mCoins = 200, charmPoints = 30;
    uint8_t charm = 30, mvpLevel = 5;
    uint32_t mvpPoints = 12;
    uint8_t twtHidden = 0;
    uint32_t wins = 7, losses = 3, wins2 = 2, losses2 = 1, wins3 = 4, losses3 = 4;
    uint32_t judgements[4] = {30, 10, 5, 5};
    uint8_t body = 2;
    uint32_t background = 0;  // the character background item
    uint32_t rankPoints = 0, weekly = 0;
    uint16_t medals = 0;
    uint16_t fragments[8] = {};  // owned pieces of the eight puzzles
    uint32_t baseParts[4] = {0, 0, 0, 0};
    std::vector<uint32_t> worn;
    std::string family;
    uint8_t familyMember = 1;
    uint32_t familyContribution = 0;
    uint8_t refuseBill = 0, refuseInvite = 0, infoPublic = 1;
    // False leaves out fields 52-55 (a private profile sent to another player).
    bool personal = true;
    uint8_t age = 20;
    std::string city = "上海", im = "12345", constellation = "天秤";
    uint32_t miniDancerMinutes = 120;
    int16_t luck = 100;
    uint32_t sendCount = 3;
    std::vector<PlayerDetailPet> pets;
    // A pet count above the entries written (a damaged answer).
    int extraPetCount = 0;
    int32_t babyId = -1;
    std::string babyName = "Baby";
    uint8_t angelLevel = 0;
    uint32_t angelExperience = 0;
    uint32_t loveHouse = 0;
    uint32_t statsHidden = 0;
    // Fields 79-83 follow only on the shown player's answer.
    bool tail = true;
    std::vector<std::pair<uint32_t, uint8_t>> slots;
};

plat::CMsg PlayerDetailMsg(const PlayerDetailFields& fields);
