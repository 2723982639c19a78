// The own player's data message (2001), written field by field: the demo server's answer and the
// tests' fixture of the player manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

// One element of UserInfoFields::pets, with defaults that make a complete block. The members stand
// in the order UserInfoMsg writes them, but the stream calls there decide the format: a member
// added here is not sent until it is written there too.
struct PetBlockFields {
    int32_t petId = 7;
    std::string petName = "小猫";
    int32_t petValueA = 1000001;
    std::string petText = "喵";
    uint8_t petState = 0;
    uint8_t petLevel = 3;
    int32_t petValueB = 30;
    uint16_t shorts[3] = {50, 60, 70};
    uint8_t petByteB = 1;
    // All 13 go out in array order, between petByteB and petByteA.
    int32_t statsInWireOrder[13] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112};
    uint8_t petByteA = 9;
    int32_t petValueC = 11;
    int32_t petValueD = 12;
};

// The input of UserInfoMsg; a default-constructed one gives a successful answer without worn
// items, family, pets, child or team. Member types matter as much as values, since they select how
// each field is streamed: changing an int16_t to an int32_t here would change the message.
struct UserInfoFields {
    int32_t result = 0;
    int32_t accountId = 123456;
    std::string name = "Dancer";
    uint8_t gender = 1, coupleLevel = 4;
    std::string partnerName = "Partner";
    uint8_t profileByteB = 5;
    std::string closeName = "Close";
    int32_t intimacy = 77;
    uint8_t statusFlag = 1;
    int32_t experience = 200, winCount = 10, lossCount = 4, winCount2 = 3, lossCount2 = 2;
    uint8_t charm = 6, profileByteH = 2;
    int32_t scores[4] = {31, 41, 51, 61};  // third, fourth, sixth, seventh
    int32_t gCoins = 1000, mCoins = 2000;
    uint16_t clothesCapacity = 40, itemCapacity = 48;
    int32_t creditPoints = 300;
    uint8_t bodySize = 2, skinTone = 1;
    int32_t refreshIntA = 8;
    uint8_t profileByteE = 13;
    int32_t baseParts[4] = {2147483647, 501, 2147483647, 505};  // slots 1, 2, 3, 5
    std::vector<int32_t> worn = {};
    int32_t wornCount = -1;  // written instead of worn.size() when not -1
    // Empty leaves out the seven fields from familyId to familyByteC, so their defaults take
    // effect only once a name is set.
    std::string familyName = "";
    int32_t familyId = 900;
    int16_t familyValueA = 4;
    uint8_t familyByteA = 2;
    int32_t familyContribution = 66;
    uint8_t familyByteB = 1;
    std::string familyText = "家族";
    uint8_t familyByteC = 3;
    int32_t level3Points = 300, weeklyScore = 90;
    int16_t medalMask = 5;
    int32_t valueBlockInt = 123;
    uint16_t valueBlockShorts[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int16_t luck = 20;
    int32_t petValue = 44;
    // Each element adds a whole block after the count; empty writes just a count of 0.
    std::vector<PetBlockFields> pets;
    // Written in any case; -1 means that the six child fields after it are left out.
    int32_t petChildId = -1;
    std::string childName = "宝宝";
    int32_t childValueA = 5;
    uint8_t childLevel = 2;
    uint16_t childShortA = 6;
    uint8_t childByteB = 7, childByteC = 8;
    uint8_t guardianKind = 3, onlineHidden = 0;
    int32_t onlineMinutes = 600;
    uint8_t tailByteB = 4;
    int32_t famePoints = 15;
    int32_t misc8 = 88, misc5 = 55, misc6 = 66;
    // 0 ends the team part right after this number; another value brings the name, points,
    // captain, exchange values and partner id.
    int32_t teamId = 0;
    std::string teamName = "队";
    uint16_t teamPoints = 9;
    uint8_t captain = 1;
    uint16_t exchangeA = 1, exchangeB = 2;
    // -1 means no partner name follows. It is itself written only when teamId is not 0.
    int32_t teamPartnerId = -1;
    std::string teamPartnerName;
    uint8_t promoterFlag = 1, listByteB = 1, listByteA = 0, tail1 = 21, tail2 = 22;
    int32_t angelPoints = 640;
    uint8_t stepIndex = 3;
    int32_t tailIntB = 17;
    // Preceded by a 32-bit count, unlike the pets with their one-byte count; each pair is written
    // value first.
    std::vector<std::pair<int32_t, uint8_t>> kinds;  // value, kind
    int32_t goldLeaves = 12, valueEnd2 = 99;
};

// The whole message; `cutAfter` > 0 keeps only that many payload bytes (a short message).
plat::CMsg UserInfoMsg(const UserInfoFields& f, size_t cutAfter = 0);
