// The prize lists after a song (2111, 2116 and 57018): records of who gives what to whom,
// grouped by the seat of the players they name, from which the result ceremonies are set up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

struct PrizeRecord {
    uint32_t itemId = 0;
    std::string firstName;   // at most 16 bytes
    std::string secondName;
    uint8_t count = 0;

    bool operator==(const PrizeRecord& o) const {
        return itemId == o.itemId && firstName == o.firstName && secondName == o.secondName && count == o.count;
    }
};

enum PrizeListKind { PRIZE_PACKETS = 0, PRIZE_PACKET_LIST = 1, PRIZE_ANGELS = 2 };

// Bounds of one list: entries of a message, and how often 2116 may repeat one entry.
constexpr uint32_t kPrizeMaxEntries = 64;
constexpr uint32_t kPrizeMaxRepeat = 16;

// Reads a list into `out` (appended only when the whole message reads); false for a message that
// is short, has too many entries, a name longer than 16 bytes or a repeat above the bound.
// `entries` is the count the message announced.
bool ReadPrizeList(plat::CMsg& msg, PrizeListKind kind, std::vector<PrizeRecord>& out, uint32_t& entries);

struct GameplayPrizeState {
    std::vector<PrizeRecord> records;  // collected, not yet grouped
    std::array<std::vector<PrizeRecord>, 6> byFirst;   // by the seat of the first name
    std::array<std::vector<PrizeRecord>, 6> bySecond;  // by the seat of the second name
    uint8_t grouped = 0;
    uint32_t rounds = 0;
    uint8_t packetCeremony = 0;
    uint8_t angelCeremony = 0;
};

// Each record goes under every seat whose player's name equals its first name, and under every
// seat whose player's name equals its second; the rounds grow to the longest first-name list;
// the collected records are emptied.
void GroupPrizes(GameplayPrizeState& state, const std::array<std::string, 6>& seatNames,
                 const std::array<bool, 6>& seatTaken);
