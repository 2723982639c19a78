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

// A place on the stage floor (x, z).
struct CeremonyPlace {
    float x = 0;
    float z = 0;
};

class CCamera;

struct GameplayPrizeState {
    std::vector<PrizeRecord> records;  // collected, not yet grouped
    std::array<std::vector<PrizeRecord>, 6> byFirst;   // by the seat of the first name
    std::array<std::vector<PrizeRecord>, 6> bySecond;  // by the seat of the second name
    uint8_t grouped = 0;
    uint32_t rounds = 0;
    uint8_t packetCeremony = 0;
    uint8_t angelCeremony = 0;
    // The running ceremony's steps (GameplayCeremony.cpp): -1 once it has closed.
    int step = 0;
    uint32_t round = 0;    // the prize being revealed
    uint32_t openRounds = 0;  // the longest second-name list
    uint32_t start = 0;    // local time the ceremony began
    uint32_t stepTime = 0; // local time the step began
    uint32_t tick = 0;     // the 1500 ms reveal tick
    uint8_t introStarted = 0;
    uint8_t faded = 0;
    uint8_t secondWindowShown = 0;
    int lineUpCount = 0;
    std::array<int, 6> lineUpPlace{-1, -1, -1, -1, -1, -1};
    std::array<int, 6> partnerOf{0, 1, 2, 3, 4, 5};
    std::vector<int> pairList;
    std::array<int, 6> sideOf{};
    std::vector<int> steps;  // the steps taken, in order
    // The stage: the ceremony's fixed camera (owned by the play) and, for the angel ceremony,
    // where each dancer slot stood when the ceremony began.
    CCamera* camera = nullptr;
    std::array<CeremonyPlace, 6> home{};
    uint8_t homeKept = 0;
};

// Where the angel ceremony stands its dancers (x, z on the stage floor): the home places by dancer
// slot, the line-up places by side (0 without a prize, 1 with) and place, and the pair places by
// pair and side.
CeremonyPlace CeremonyHomePlace(int slot);
CeremonyPlace CeremonyLinePlace(int side, int place, bool second);
CeremonyPlace CeremonyPairPlace(int pair, int side);
// The pairs of a pairing: every slot whose partner points back to it, once a pair, the female
// dancer first (`male` by slot).
std::vector<int> CeremonyBuildPairs(const std::array<int, 6>& partnerOf, const std::array<bool, 6>& male);

// Each record goes under every seat whose player's name equals its first name, and under every
// seat whose player's name equals its second; the rounds grow to the longest first-name list;
// the collected records are emptied.
void GroupPrizes(GameplayPrizeState& state, const std::array<std::string, 6>& seatNames,
                 const std::array<bool, 6>& seatTaken);

// The red-packet ceremony's place (x, y, z) of a dancer slot for the number of dancers; (0, 0, 0)
// outside the table.
std::array<float, 3> PacketCeremonyPlace(int dancerCount, int slot);
// The idle motion a ceremony starts a dancer with: the two idle styles (flying, second pose)
// loop 45 or 48, no action (255) loops 21, an action byte plays its group of the idle table once.
struct CeremonyIdle {
    int group = 21;
    bool loop = true;
};
CeremonyIdle CeremonyIdleMotion(bool firstStyle, bool secondStyle, uint8_t action);
