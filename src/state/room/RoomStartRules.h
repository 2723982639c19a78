// The room master's start request: which of the start messages a room's modes call for, what it
// carries, and the team checks the client makes before asking the server. Pure rules over a
// snapshot of the room, so each mode combination can be checked on its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CRoomInfo;

struct RoomStartSetup {
    uint8_t gameKind = 0;     // 0 dance, 1 arrow-sequence, 2 key mode, 4 wedding
    uint8_t roomType = 0;     // 0 plain, 1 and 3 the degree rooms, 2 monster hunting, 4 dazzle
    uint8_t playMode = 0;
    uint8_t playOption = 0;   // 1 show time
    uint8_t sequenceMode = 0; // the arrow-sequence sub-mode
    uint8_t keyModeKind = 0;
    uint8_t deviceKind = 1;   // 1 keyboard, 0 dance mat
    uint8_t randomLevel = 255;
    bool systemRoom = false;
    int32_t dropItem = 0;     // 0 none, 1 flowers, 2 and 3 treasure bags
    int32_t payKind = 0;      // 0 G, 1 M, 2 P, 3 gift pack
};

struct RoomStartSeat {
    bool occupied = false;  // seat state 1 with a player record
    uint8_t team = 0;
    uint8_t gender = 0;
    uint8_t device = 1;     // 0 dance mat
    bool companion = false; // a pet or a baby
};

using RoomStartSeats = std::array<RoomStartSeat, 6>;

struct RoomStartPlan {
    uint16_t id = 0;            // 0: nothing is sent
    std::vector<uint8_t> body;  // the request's fields
    std::string refusal;        // shown in an information box when nothing is sent
    bool unknownModes = false;  // a mode combination the client does not know
    int32_t teamMode = -1;      // -1: the room's team mode stays
};

// The request of a start click; the 2v2/3v3 pick and the family relay draw with plat::rand.
// `candidates` are the songs the random-song block may draw from.
RoomStartPlan PlanRoomStart(const RoomStartSetup& setup, const RoomStartSeats& seats,
                            std::vector<int32_t> candidates);

// The 2v2/3v3 song draw: `draws` songs (at most five) without repeats from the candidates by a
// partial shuffle from the end; the undrawn slots hold -1. False with fewer candidates than draws.
bool RoomDrawSongs(std::vector<int32_t> candidates, size_t draws, std::array<int32_t, 5>& slots);
// Team mode of the team counts t[0..3]; -1 when the teams do not make one.
int32_t RoomStandardTeamMode(const std::array<int, 4>& t);
// Whether the seated players pair up by gender in their teams (the wedding does the first two tests).
bool RoomGenderPairsOk(const RoomStartSeats& seats, bool systemRoom, bool weddingOnly);

// The room's snapshot and its song candidates (songs of the device's list whose level for the
// room's difficulty is at most 150).
RoomStartSetup RoomStartSetupOf(const CRoomInfo& room, bool systemRoom, int32_t dropItem, int32_t payKind);
RoomStartSeats RoomStartSeatsOf(const CRoomInfo& room);
std::vector<int32_t> RoomStartCandidates(uint8_t deviceKind, uint8_t level);

// The pay code sent for a pay kind: P goes as 4, and the gift pack as 50 where `giftAsFifty`.
uint8_t RoomPayCode(int32_t payKind, bool giftAsFifty);
