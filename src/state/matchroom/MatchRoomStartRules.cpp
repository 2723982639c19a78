/*
 * Plans a contest room start without sending anything: the team mode picks a branch, and the
 * branch fills a plan with either a request id or a refusal text. PlanMatchRoomStart judges the
 * team layout itself for modes 0 and 5, hands mode 1 to MatchStartPick for the song draw and seat
 * order, and checks couples for modes 2 and 12. CheckStart takes an id of 0 as a refusal, so the
 * id is set only once a branch's checks have passed.
 */
#include "state/matchroom/MatchRoomStartRules.h"

#include <array>
#include <utility>

#include "data/RoomInfo.h"
#include "platform/core/Rand.h"

namespace {

constexpr uint16_t kMatchStartReq = 4010;
constexpr uint16_t kMatchStartModeReq = 4012;
constexpr uint16_t kMatchStartCheckReq = 4037;
constexpr uint8_t kMatchNoSeat = 255;

const char* const kMatchTeamsWrong = "无法开局,请检查组队是否正确！";
const char* const kMatchShowTimeTeams = "ShowTime模式不能组队游戏，请检查组队情况";
const char* const kMatchPickCount = "2v2或者3v3,请检查参加人数!";
const char* const kMatchPickPairs = "男女PK模式下同组性别必须相同！";
const char* const kMatchCouple = "情侣模式组队不正确!";

// Sends the low byte first whatever the host's byte order: 4010 (0x0FAA) becomes AA 0F 00 00.
void MatchStartPutU32(std::vector<uint8_t>& body, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) body.push_back(static_cast<uint8_t>(value >> shift));
}

int MatchStartSeated(const RoomStartSeats& seats) {
    int n = 0;
    for (const RoomStartSeat& seat : seats) n += seat.occupied ? 1 : 0;
    return n;
}

// The two groups of the male-versus-female play: a group is one (team, gender) pair of exactly
// `size` players, and neither group may be without a team.
bool MatchStartPairGroups(const RoomStartSeats& seats, size_t size, std::vector<uint8_t>& a, std::vector<uint8_t>& b) {
    std::pair<uint8_t, uint8_t> pairA{}, pairB{};
    for (size_t s = 0; s < seats.size(); ++s) {
        const RoomStartSeat& seat = seats[s];
        if (!seat.occupied) continue;
        const std::pair<uint8_t, uint8_t> pair{seat.team, seat.gender};
        // While a is empty this is the first occupied seat, whose pair defines group a. The push
        // below ends that condition, so pairA stays fixed; pairB is fixed the same way by the
        // first seat that differs. With size 2, the pairs (1,0) (2,1) (1,0) (2,1) in seats 0 to 3
        // give a = {0,2} and b = {1,3}.
        if (a.empty()) pairA = pair;
        std::vector<uint8_t>* group = nullptr;
        if (pair == pairA) {
            group = &a;
        } else {
            if (b.empty()) pairB = pair;
            if (pair != pairB) return false;  // a third pair
            group = &b;
        }
        // Tested before the push, so a group cannot grow past size.
        if (group->size() == size) return false;
        group->push_back(static_cast<uint8_t>(s));
    }
    return a.size() == size && b.size() == size && pairA.first != 0 && pairB.first != 0;
}

void MatchStartPick(const RoomStartSeats& seats, std::vector<int32_t> candidates, uint8_t randomLevel,
                    RoomStartPlan& plan) {
    const int seated = MatchStartSeated(seats);
    if (seated != 4 && seated != 6) {
        plan.refusal = kMatchPickCount;
        return;
    }
    // Four players make two groups of 2 and a draw of 3 songs, six make two groups of 3 and a draw
    // of 5.
    const size_t size = seated == 6 ? 3 : 2;
    std::array<int32_t, 5> songs{};
    // Fewer songs than rounds cannot be drawn: the mode's box, nothing sent.
    if (!RoomDrawSongs(std::move(candidates), seated == 6 ? 5 : 3, songs)) {
        plan.refusal = kMatchPickCount;
        return;
    }
    std::vector<uint8_t> a, b;
    if (!MatchStartPairGroups(seats, size, a, b)) {
        plan.refusal = kMatchPickPairs;
        return;
    }
    const int span = static_cast<int>(size);
    // Brings a random member of each group to the front. PairGroups has ensured that both hold
    // exactly span seats, so the index is valid: with span 3 a draw of 7 picks index 1.
    std::swap(a[0], a[static_cast<size_t>(plat::rand() % span)]);
    std::swap(b[0], b[static_cast<size_t>(plat::rand() % span)]);
    plan.id = kMatchStartModeReq;
    for (int32_t song : songs) MatchStartPutU32(plan.body, static_cast<uint32_t>(song + CRoomInfo::SONG_ID_OFFSET));
    for (uint8_t seat : a) plan.body.push_back(seat);
    for (uint8_t seat : b) plan.body.push_back(seat);
    // The seat list has six places: 2v2 with a = {0,2} and b = {1,3} ends as 0 2 1 3 255 255. With
    // all five song entries (20 bytes) before it and the level byte after, the body is 27 bytes
    // for both sizes.
    for (size_t i = a.size() + b.size(); i < 6; ++i) plan.body.push_back(kMatchNoSeat);
    plan.body.push_back(randomLevel);
}

}  // namespace

RoomStartPlan PlanMatchRoomStart(uint8_t teamMode, bool stage, const RoomStartSeats& seats,
                                 std::vector<int32_t> candidates, uint8_t randomLevel) {
    RoomStartPlan plan;
    switch (teamMode) {
    case 0: {
        // Index 0 counts the players without a team; a team above 3 is skipped, which keeps the
        // index inside the array.
        std::array<int, 4> t{};
        for (const RoomStartSeat& seat : seats)
            if (seat.occupied && seat.team <= 3) ++t[seat.team];
        plan.teamMode = RoomStandardTeamMode(t);
        if (plan.teamMode < 0) {
            plan.teamMode = 0;  // the layout is reset even when the start is refused
            plan.refusal = kMatchTeamsWrong;
        } else {
            plan.id = kMatchStartReq;
        }
        return plan;
    }
    case 5:
        if (stage) break;
        for (const RoomStartSeat& seat : seats)
            if (seat.occupied && seat.team >= 1 && seat.team <= 3) {
                plan.refusal = kMatchShowTimeTeams;
                return plan;
            }
        plan.teamMode = 0;
        plan.id = kMatchStartReq;
        return plan;
    case 1: MatchStartPick(seats, std::move(candidates), randomLevel, plan); return plan;
    case 2:
    case 12:
        if (MatchStartSeated(seats) % 2 != 0 || !RoomGenderPairsOk(seats, false, false)) plan.refusal = kMatchCouple;
        else plan.id = kMatchStartCheckReq;
        return plan;
    default: break;
    }
    // Reached by modes without a case and by mode 5 in the stage room. The id stays 0, so
    // CheckStart logs the mode and shows the text.
    plan.unknownModes = true;
    plan.refusal = kMatchTeamsWrong;
    return plan;
}
