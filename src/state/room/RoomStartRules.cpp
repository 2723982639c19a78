/*
 * Decides whether a room may start and builds the start request: a message id, body bytes and a
 * team mode, or a refusal text for the player. RoomStartSetupOf and RoomStartSeatsOf copy the room
 * into plain values and RoomStartCandidates collects songs, so PlanRoomStart works without
 * touching the room. It picks a branch by game kind, room type and play mode, whose helpers append
 * to the plan's body in the order the bytes are to be sent. Branches may write bytes before a
 * check fails, because PlanRoomStart empties a refused or unknown plan at the end. Song draws and
 * team places use plat::rand, so equal input can give different bodies.
 */
#include "state/room/RoomStartRules.h"

#include <utility>

#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/core/Rand.h"
#include "state/room/StateRoom.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"

namespace {

constexpr uint16_t kStartReq = 4010;
constexpr uint16_t kStartModeReq = 4012;
constexpr uint16_t kStartCheckReq = 4037;
constexpr uint16_t kStartItemReq = 4102;
constexpr uint16_t kStartItem2Req = 4104;
// Fills the place bytes that a 2v2 leaves over, so the block has the same length as for a 3v3.
constexpr uint8_t kStartNoPlace = 255;
// Inclusive: a song of level 150 can still be drawn.
constexpr uint16_t kStartMaxLevel = 150;

const char* const kStartTeamsWrong = "无法开局,请检查组队是否正确！";
const char* const kStartSequenceTeams = "无法开局,请检查组队情况!";
const char* const kStartMatNoKeyMode = "跳舞毯无法进行灵键模式";
const char* const kStartShowTimeTeams = "ShowTime模式不能组队游戏，请检查组队情况";
const char* const kStartCouple = "情侣模式组队不正确!";
const char* const kStartPartnerTeams = "伙伴模式无法开启，请检查组队情况";
const char* const kStartPartner = "伙伴模式无法开启";
const char* const kStartBattleTeams = "组队情况不正确！本模式只适用1v1、2v2、3v3，请选择相应的队伍！";
const char* const kStartPickCount = "2v2或者3v3,请检查参加人数!";
const char* const kStartPickTeams = "男女PK模式下同组性别必须相同！";

void StartPutU8(std::vector<uint8_t>& body, uint8_t value) { body.push_back(value); }

void StartPutI32(std::vector<uint8_t>& body, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // Lowest byte first on any host, so 258 becomes 2, 1, 0, 0. The unsigned copy keeps the shifts
    // well defined for negative values, and -1 becomes four bytes of 255.
    for (int shift = 0; shift < 32; shift += 8) body.push_back(static_cast<uint8_t>(bits >> shift));
}

// Entry 0 counts seated players without a team and entries 1 to 3 the teams; a team number above 3
// is left out of the counts.
std::array<int, 4> StartTeamCounts(const RoomStartSeats& seats) {
    std::array<int, 4> t{};
    for (const RoomStartSeat& seat : seats)
        if (seat.occupied && seat.team <= 3) ++t[seat.team];
    return t;
}

int StartSeated(const RoomStartSeats& seats) {
    int n = 0;
    for (const RoomStartSeat& seat : seats) n += seat.occupied ? 1 : 0;
    return n;
}

// Unlike StartTeamCounts, this also notices a team number above 3.
bool StartAnyInTeam(const RoomStartSeats& seats) {
    for (const RoomStartSeat& seat : seats)
        if (seat.occupied && seat.team >= 1) return true;
    return false;
}

// The two teams' places, team A being the first seated player's; each list takes `perTeam` places
// and its first place is swapped with a random one of the list.
bool StartTeamPlaces(const RoomStartSeats& seats, size_t perTeam, std::vector<uint8_t>& a, std::vector<uint8_t>& b) {
    // Places are seat indices, and both lists must come in empty because their final size is
    // compared with perTeam. Seats with teams 2, 1, 2, 1 give a = {0, 2} and b = {1, 3}. On false
    // the lists may be partly filled.
    int teamA = -1, teamB = -1;
    for (size_t s = 0; s < seats.size(); ++s) {
        const RoomStartSeat& seat = seats[s];
        if (!seat.occupied) continue;
        // A single seated player without a team fails the whole split.
        if (seat.team == 0 || seat.team > 3) return false;
        if (teamA < 0) teamA = seat.team;
        if (seat.team == teamA) {
            a.push_back(static_cast<uint8_t>(s));
            continue;
        }
        if (teamB < 0) teamB = seat.team;
        if (seat.team != teamB) return false;  // a third team
        b.push_back(static_cast<uint8_t>(s));
    }
    // Besides the team size, this ensures that a[0] and b[0] exist before the swaps.
    if (a.size() != perTeam || b.size() != perTeam) return false;
    const int span = static_cast<int>(perTeam);
    // Only the first place is random; the others are not shuffled further. With places {0, 2, 4}
    // and a drawn index of 2 the list becomes {4, 2, 0}.
    std::swap(a[0], a[static_cast<size_t>(plat::rand() % span)]);
    std::swap(b[0], b[static_cast<size_t>(plat::rand() % span)]);
    return true;
}

// The 2v2/3v3 pick: five song slots, six places and the random level.
bool StartRandomSongBlock(const RoomStartSetup& setup, const RoomStartSeats& seats, std::vector<int32_t> candidates,
                          RoomStartPlan& plan) {
    // Appends 27 bytes: five songs of four bytes, six places and the level. Nothing is appended
    // until every check has passed.
    const int seated = StartSeated(seats);
    if (seated != 4 && seated != 6) {
        plan.refusal = kStartPickCount;
        return false;
    }
    const bool three = seated == 6;
    // Four players get three songs and six get five; the block always has five slots.
    const size_t draws = three ? 5 : 3;
    // Fewer songs than draws cannot be drawn without repeating (nor divided by).
    std::array<int32_t, 5> slots{};
    if (!RoomDrawSongs(std::move(candidates), draws, slots)) {
        plan.refusal = kStartPickCount;
        return false;
    }
    std::vector<uint8_t> a, b;
    if (!StartTeamPlaces(seats, three ? 3 : 2, a, b)) {
        plan.refusal = kStartPickTeams;
        return false;
    }
    // A slot that was not drawn holds -1 and is sent as SONG_ID_OFFSET - 1, so the two spare slots
    // of a 2v2 can be told from real songs.
    for (int32_t song : slots) StartPutI32(plan.body, song + CRoomInfo::SONG_ID_OFFSET);
    for (uint8_t place : a) StartPutU8(plan.body, place);
    for (uint8_t place : b) StartPutU8(plan.body, place);
    // A 2v2 has written four places by now, so two fillers follow; a 3v3 needs none.
    for (size_t i = a.size() + b.size(); i < 6; ++i) StartPutU8(plan.body, kStartNoPlace);
    StartPutU8(plan.body, setup.randomLevel);
    return true;
}

// Empty seats are passed over, so a room with nobody seated also counts as fine.
bool StartCompanionsOk(const RoomStartSeats& seats) {
    for (const RoomStartSeat& seat : seats)
        if (seat.occupied && !seat.companion) return false;
    return true;
}

// Show time plays without teams; otherwise the standard rule with `text` for a refusal.
void StartTeamRule(const RoomStartSetup& setup, const RoomStartSeats& seats, const char* text, RoomStartPlan& plan) {
    // With playOption 1 any team refuses the start. Once that is ruled out, t[0] above 0 means
    // that somebody is seated, so an empty room is refused as well.
    const std::array<int, 4> t = StartTeamCounts(seats);
    if (setup.playOption == 1) {
        if (StartAnyInTeam(seats)) {
            plan.refusal = kStartShowTimeTeams;
        } else if (t[0] > 0) {
            plan.teamMode = 0;
        } else {
            plan.refusal = kStartTeamsWrong;
        }
        return;
    }
    plan.teamMode = RoomStandardTeamMode(t);
    if (plan.teamMode < 0) plan.refusal = text;
}

// The standard rule's -1 becomes the caller's refusal text; any other result is the team mode to
// send.
void StartStandard(const RoomStartSeats& seats, const char* text, RoomStartPlan& plan) {
    plan.teamMode = RoomStandardTeamMode(StartTeamCounts(seats));
    if (plan.teamMode < 0) plan.refusal = text;
}

// Two teams with the given sizes and nobody in the third.
bool StartTwoTeamsOf(const std::array<int, 4>& t, int size) {
    // Any two of the three teams will do: {0, 2, 0, 2} passes for size 2. Entry 0 is not looked
    // at, so a caller that minds players without a team tests it itself.
    int teams = 0, others = 0;
    for (int k = 1; k <= 3; ++k) {
        if (t[k] == size) ++teams;
        else if (t[k] != 0) ++others;
    }
    return teams == 2 && others == 0;
}

// Two bytes, the drop item and then the pay code. They have to open the body, so callers use this
// before adding anything else.
void StartDropFields(const RoomStartSetup& setup, bool giftAsFifty, RoomStartPlan& plan) {
    StartPutU8(plan.body, static_cast<uint8_t>(setup.dropItem));
    StartPutU8(plan.body, RoomPayCode(setup.payKind, giftAsFifty));
}

void StartKeyMode(const RoomStartSetup& setup, const RoomStartSeats& seats, std::vector<int32_t> candidates,
                  RoomStartPlan& plan) {
    // Device kind 0 rules out every key mode before the kind is looked at.
    if (setup.deviceKind == 0) {
        plan.refusal = kStartMatNoKeyMode;
        return;
    }
    switch (setup.keyModeKind) {
    case 0:
        plan.id = kStartReq;
        // The first check covers the room's own device only; here each seated player's device is
        // checked too.
        for (const RoomStartSeat& seat : seats)
            if (seat.occupied && seat.device == 0) {
                plan.refusal = kStartMatNoKeyMode;
                return;
            }
        StartTeamRule(setup, seats, kStartTeamsWrong, plan);
        return;
    case 1:
        plan.id = kStartItem2Req;
        // The even count is required even in a system room, where RoomGenderPairsOk itself accepts
        // uneven pairs.
        if (StartSeated(seats) % 2 != 0 || !RoomGenderPairsOk(seats, setup.systemRoom, false))
            plan.refusal = kStartCouple;
        return;
    case 2:
    case 4:
        plan.id = kStartItemReq;
        // The result can be ignored because a failure has already put its text into the plan.
        StartRandomSongBlock(setup, seats, std::move(candidates), plan);
        return;
    case 3:
        plan.id = kStartReq;
        if (!StartCompanionsOk(seats)) {
            plan.refusal = kStartPartner;
            return;
        }
        StartStandard(seats, kStartPartnerTeams, plan);
        return;
    default: plan.unknownModes = true; return;
    }
}

// The standard team rule applies to all sequence modes; mode 9 additionally demands a 3v3 and
// sends the six places.
void StartSequence(const RoomStartSetup& setup, const RoomStartSeats& seats, RoomStartPlan& plan) {
    plan.id = kStartReq;
    StartStandard(seats, kStartTeamsWrong, plan);
    // Stops here so that the general refusal is not replaced by the more specific one at the end.
    if (!plan.refusal.empty()) return;
    if (setup.sequenceMode == 9 && plan.teamMode == 2) {
        std::vector<uint8_t> a, b;
        if (!StartTeamPlaces(seats, 3, a, b)) {
            plan.refusal = kStartPickTeams;
            return;
        }
        for (uint8_t place : a) StartPutU8(plan.body, place);
        for (uint8_t place : b) StartPutU8(plan.body, place);
    }
    // A 2v2 passes the standard rule with team mode 1 and is turned away here for mode 9.
    if (setup.sequenceMode == 9 && plan.teamMode != 2) plan.refusal = kStartSequenceTeams;
}

void StartDance(const RoomStartSetup& setup, const RoomStartSeats& seats, std::vector<int32_t> candidates,
                RoomStartPlan& plan) {
    const std::array<int, 4> t = StartTeamCounts(seats);
    switch (setup.playMode) {
    case 0:
    case 11:
        plan.id = kStartReq;
        // Written before the team check; if that refuses, PlanRoomStart clears these bytes again.
        StartDropFields(setup, false, plan);
        StartTeamRule(setup, seats, kStartTeamsWrong, plan);
        return;
    case 1:
    case 7:
        plan.id = kStartModeReq;
        StartDropFields(setup, false, plan);
        // The body is then 29 bytes, the two drop fields followed by the 27-byte song block.
        StartRandomSongBlock(setup, seats, std::move(candidates), plan);
        return;
    case 2:
        plan.id = kStartCheckReq;
        StartDropFields(setup, false, plan);
        // A system room is excused from the even count here, unlike in StartKeyMode.
        if ((!setup.systemRoom && StartSeated(seats) % 2 != 0) || !RoomGenderPairsOk(seats, setup.systemRoom, false))
            plan.refusal = kStartCouple;
        return;
    case 5:
        plan.id = kStartReq;
        StartDropFields(setup, false, plan);
        // The team mode follows the team size: 2v2 gives 1, 3v3 gives 2 and 1v1 gives 0. The 1v1
        // also demands that nobody sits without a team.
        if (StartTwoTeamsOf(t, 2)) plan.teamMode = 1;
        else if (StartTwoTeamsOf(t, 3)) plan.teamMode = 2;
        else if (StartTwoTeamsOf(t, 1) && t[0] == 0) plan.teamMode = 0;
        else plan.refusal = kStartBattleTeams;
        return;
    case 6:
        plan.id = kStartReq;
        StartDropFields(setup, false, plan);
        if (!StartCompanionsOk(seats)) {
            plan.refusal = kStartPartner;
            return;
        }
        StartStandard(seats, kStartPartnerTeams, plan);
        return;
    case 8:
        plan.id = kStartReq;
        StartDropFields(setup, false, plan);
        // Here a 1v1 shares team mode 1 with the 2v2, because 0 stands for a room where nobody is
        // in a team.
        if (StartTwoTeamsOf(t, 1) || StartTwoTeamsOf(t, 2)) plan.teamMode = 1;
        else if (StartTwoTeamsOf(t, 3)) plan.teamMode = 2;
        else if (t[1] == 0 && t[2] == 0 && t[3] == 0 && t[0] > 0) plan.teamMode = 0;
        else plan.refusal = kStartTeamsWrong;
        return;
    default: plan.unknownModes = true; return;
    }
}

}  // namespace

// Draws without repeating a position in the list and shuffles its own copy, so the caller's songs
// keep their order. An id listed twice can still come up twice.
bool RoomDrawSongs(std::vector<int32_t> candidates, size_t draws, std::array<int32_t, 5>& slots) {
    // Returns before slots is touched. Having at least as many songs as draws also keeps n - i
    // above 0 in the remainder below.
    if (draws > slots.size() || candidates.size() < draws) return false;
    // Slots beyond the draws keep this -1, which StartRandomSongBlock sends on as unused.
    slots.fill(-1);
    const size_t n = candidates.size();
    for (size_t i = 0; i < draws; ++i) {
        const size_t j = static_cast<size_t>(plat::rand()) % (n - i);
        slots[i] = candidates[j];
        // Moves the drawn song behind the part still open. With four songs the first draw picks
        // from indices 0 to 3 and the next from 0 to 2, where the drawn song no longer is.
        std::swap(candidates[j], candidates[n - 1 - i]);
    }
    return true;
}

// Kind 2 is sent as 4, and kind 3 as 50 only when giftAsFifty is set, which PlanRoomStart does for
// room type 2 alone; other kinds go out unchanged as one byte.
uint8_t RoomPayCode(int32_t payKind, bool giftAsFifty) {
    if (payKind == 2) return 4;
    if (payKind == 3 && giftAsFifty) return 50;
    return static_cast<uint8_t>(payKind);
}

// Returns 0 for a room without teams, 1 for 2v2, 2 for 3v3, 3 for three teams of two and -1 for
// anything else, so a 1v1 and an empty room both give -1. Any two of the three teams may play: {0,
// 2, 0, 2} gives 1.
int32_t RoomStandardTeamMode(const std::array<int, 4>& t) {
    const int a = t[1], b = t[2], c = t[3];
    if (a == 2 && b == 2 && c == 2) return 3;
    if ((a == 2 && b == 2 && c == 0) || (a == 2 && b == 0 && c == 2) || (a == 0 && b == 2 && c == 2)) return 1;
    if ((a == 3 && b == 3 && c == 0) || (a == 3 && b == 0 && c == 3) || (a == 0 && b == 3 && c == 3)) return 2;
    if (a == 0 && b == 0 && c == 0 && t[0] > 0) return 0;
    return -1;
}

// Every seated player must be in team 1 to 3, even in a system room. Outside one, a team may hold
// at most one player of each gender.
bool RoomGenderPairsOk(const RoomStartSeats& seats, bool systemRoom, bool weddingOnly) {
    int count[4][2] = {};
    for (const RoomStartSeat& seat : seats) {
        if (!seat.occupied) continue;
        if (seat.team == 0 || seat.team > 3) return false;
        int& n = count[seat.team][seat.gender == 1 ? 1 : 0];
        if (++n > 1 && !systemRoom) return false;
    }
    // With weddingOnly a player alone in a team is accepted; the test for half pairs below is
    // skipped.
    if (weddingOnly || systemRoom) return true;
    // A team passes with both genders or with nobody; one player alone in team 2 fails the check
    // even if team 1 is complete.
    for (int team = 1; team <= 3; ++team)
        if ((count[team][0] == 0) != (count[team][1] == 0)) return false;  // half a pair
    return true;
}

RoomStartPlan PlanRoomStart(const RoomStartSetup& setup, const RoomStartSeats& seats, std::vector<int32_t> candidates) {
    RoomStartPlan plan;
    // The order of the tests matters: game kinds 1 and 2 are settled before the room type is
    // looked at, and room type 2 comes before game kind 4.
    if (setup.gameKind == 1) {
        StartSequence(setup, seats, plan);
    } else if (setup.gameKind == 2) {
        StartKeyMode(setup, seats, std::move(candidates), plan);
    } else if (setup.roomType == 2) {
        plan.id = kStartReq;
        StartDropFields(setup, true, plan);
        // Room type 2 checks no teams, so whatever the seats hold it starts with team mode 0.
        plan.teamMode = 0;
    } else if (setup.gameKind == 0 && setup.roomType == 1) {
        plan.id = kStartReq;
        StartDropFields(setup, false, plan);
        StartStandard(seats, kStartTeamsWrong, plan);
    } else if (setup.gameKind == 0 && setup.roomType == 3) {
        plan.id = kStartReq;
        StartDropFields(setup, false, plan);
        if (setup.playMode != 9) plan.unknownModes = true;
        else plan.teamMode = 0;
    } else if (setup.gameKind == 4) {
        plan.id = kStartReq;
        StartDropFields(setup, false, plan);
        if (!RoomGenderPairsOk(seats, setup.systemRoom, true)) plan.refusal = kStartCouple;
    } else {
        // Takes everything left over, and StartDance then reports a play mode it does not know.
        StartDance(setup, seats, std::move(candidates), plan);
    }
    // A plan that cannot start must not carry a usable id or half a body; the refusal text and
    // unknownModes stay, so the caller can tell the two cases apart.
    if (plan.unknownModes || !plan.refusal.empty()) {
        plan.id = 0;
        plan.body.clear();
        plan.teamMode = -1;
    }
    return plan;
}

// Only copies and checks nothing; values that no branch knows are caught in PlanRoomStart.
RoomStartSetup RoomStartSetupOf(const CRoomInfo& room, bool systemRoom, int32_t dropItem, int32_t payKind) {
    RoomStartSetup setup;
    setup.gameKind = CStateRoom::GameKind(room);
    setup.roomType = CStateRoom::RoomType(room);
    setup.playMode = CStateRoom::PlayMode(room);
    setup.playOption = CStateRoom::PlayOption(room);
    setup.sequenceMode = room.qkSubMode;
    setup.keyModeKind = room.variantSubKind;
    setup.deviceKind = room.keyboardMode;
    setup.randomLevel = room.levelBand;
    setup.systemRoom = systemRoom;
    setup.dropItem = dropItem;
    setup.payKind = payKind;
    return setup;
}

RoomStartSeats RoomStartSeatsOf(const CRoomInfo& room) {
    RoomStartSeats seats;
    // The index in the result stays the seat number, which StartTeamPlaces later sends as the
    // place, so empty seats must not be closed up.
    for (int s = 0; s < CRoomInfo::PLAY_SEATS; ++s) {
        const CPlayerInfo* player = room.seatPlayers[s];
        // A seat counts only with state 1 and a player record; otherwise its entry is left as
        // constructed.
        if (room.seatStates[s] != 1 || !player) continue;
        RoomStartSeat& seat = seats[static_cast<size_t>(s)];
        seat.occupied = true;
        seat.team = player->team;
        seat.gender = player->gender;
        // The own device is the room's; another player's as its seat brought it.
        seat.device = s == room.ownSeat ? (room.keyboardMode != 0 ? 1 : 0) : player->seatByteA;
        // A record of id -1 is no pet.
        const bool pet = player->currentPet && player->currentPet->petId != -1;
        // The child is tested like the pet, with id -1 meaning none; either one is enough as a
        // companion.
        const bool baby = player->petChild && player->petChild->childId != -1;
        seat.companion = pet || baby;
    }
    return seats;
}

// An empty list is the answer to every failure, and RoomDrawSongs then refuses the draw instead of
// dividing by zero.
std::vector<int32_t> RoomStartCandidates(uint8_t deviceKind, uint8_t level) {
    std::vector<int32_t> candidates;
    const CServerConfig* config = CServerConfig::Instance();
    // Another device kind has no list; a song has levels for difficulties 0 to 2.
    if (!config || deviceKind > 1 || level > 2) return candidates;
    // Device kind 1 takes list 0 and device kind 0 takes list 1, the same choice ShowRoomSong
    // makes for the panel.
    const SongList& list = config->GetLists(SONG_MODE_DANCE).playableByKind[deviceKind == 1 ? 0 : 1];
    for (const CSongEntry* song : list)
        if (song && song->GetLevel(level) <= kStartMaxLevel) candidates.push_back(static_cast<int32_t>(song->GetMusicId()));
    return candidates;
}
