// The server's answers to the community hall's opening requests, written field by field: the item
// bag (7001, 7018), the cohabitation record (13021), the garden (13042), the babies (11501, 11513), the hall value
// (22001),
// the server configuration in pieces (2072) and the time sample (2030).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

// One item of the bag messages.
struct ItemBagRecord {
    int16_t slot = 0;
    uint32_t itemId = 0;
    uint16_t count = 1;
    uint8_t state = 0;
    std::string term = "永久";  // at most 20 bytes; "永久" marks a permanent item
    uint8_t valueD = 0;
    std::string text;  // at most 50 bytes
    uint16_t valueC = 0;
    uint8_t valueF = 0;
};
// 7001: one page of the bag; `reset` starts the list over, `more` asks for the next page.
plat::CMsg ItemBagMsg(const std::vector<ItemBagRecord>& records, bool reset, bool more);
// 7018: the bag's update with the player's value.
plat::CMsg ItemBagUpdateMsg(uint32_t value, const std::vector<ItemBagRecord>& records);

// 13021: the cohabitation record; id 0 is none (then no photo either).
struct CohabitFields {
    int32_t id = 0;
    uint8_t byteA = 0, byteB = 0;
    std::string textA, textB, textC;
    uint8_t byteC = 0;
    int32_t value = 0;
};
plat::CMsg CohabitInfoMsg(const CohabitFields& f);

// One plant of the garden's answer (13042): pots are numbered 1 to 6.
struct PlantEntryFields {
    uint8_t slot;
    uint8_t plant;
    uint8_t lastByte;
    uint32_t value;
    uint8_t status[4];
};
void WritePlantEntry(plat::CMsg& msg, const PlantEntryFields& p);
// 13042: result; when 0 the count, each plant with its two further fields (a value and a byte,
// both `base` plus the plant's position) and the five closing bytes.
plat::CMsg PlantListMsg(int32_t result, const std::vector<PlantEntryFields>& plants, uint8_t base = 60);

// 11501: the player's babies (a refusal carries nothing more).
struct BabyRecordFields {
    int32_t id = 0;
    int32_t modelItemId = 1100001;
    uint8_t state = 2;
    uint8_t firstParentValue = 60, secondParentValue = 70;
    std::string name = "宝宝";
    uint8_t carried = 0;
    uint8_t level = 5;
    uint16_t experience = 1234;
    uint8_t stamina = 95;
    uint8_t charm = 8;
};
plat::CMsg BabyInfoMsg(int32_t result, const std::vector<BabyRecordFields>& babies);

// 11513: the babies' items.
struct BabyItemFields {
    uint32_t id = 0;
    uint16_t count = 1;
    std::string name = "物品";
};
plat::CMsg BabyItemsMsg(const std::vector<BabyItemFields>& items);

// 22001: the hall flag of the own player (1 set).
plat::CMsg HallValue4Msg(uint32_t value);

// 2072: `block` in pieces of at most `pieceSize` bytes, the first carrying the total size;
// an empty block is the one message that says nothing new follows.
std::vector<plat::CMsg> ClientInfoMsgs(const std::vector<uint8_t>& block, size_t pieceSize);

// 2030: the answer to a time sample.
plat::CMsg TimeSampleAckMsg(uint32_t sample, uint32_t serverTime);
