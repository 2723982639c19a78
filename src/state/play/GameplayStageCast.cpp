// The cast of the dance: where each seated player stands, how the play shows the player's items,
// the hand trail by trail item, and the two dancers of each seat.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "2DControl/CtlAvtShow.h"
#include "ControlLookup.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "scene/MotionLib.h"
#include "state/play/GameplayReplies.h"
#include "state/play/GameplaySeatDancers.h"
#include "state/play/ItemBattleLooks.h"
#include "state/play/StateGameplay.h"
#include "system/PackTable.h"

using plat::D3DXVECTOR3;

namespace {

// TrailOf holds a row for this value too, so a player whose trail item is exactly this number gets
// picture 0 in mode 0. An id missing from that table gets no trail at all.
constexpr int32_t kCastNoItem = 2147483647;

// Formation rows of the plays without teams, by stage layout and dancer count.
const D3DXVECTOR3 kCastLayout0[6][6] = {
    {{0, 0, 0}},
    {{-25, 0, 0}, {-50, 0, 50}},
    {{0, 0, 0}, {-50, 0, 50}, {50, 0, 50}},
    {{-25, 0, 0}, {-50, 0, 50}, {50, 0, 50}, {0, 0, 50}},
    {{-25, 0, 0}, {-100, 0, 50}, {100, 0, 50}, {-50, 0, 50}, {50, 0, 50}},
    {{-25, 0, 0}, {-100, 0, 50}, {100, 0, 50}, {-50, 0, 50}, {50, 0, 50}, {0, 0, 50}},
};
// Layouts 1 and 2 have one row for every dancer count, while layout 0 has a row per count. Three
// dancers in layout 1 take the first three places of this row.
const D3DXVECTOR3 kCastLayout1[6] = {{-15, 0, -25}, {-55, 0, 15}, {35, 0, 15}, {5, 0, 50}, {-90, 0, 50}, {85, 0, 50}};
const D3DXVECTOR3 kCastLayout2[6] = {{-5, 0, 15}, {-75, 0, 50}, {25, 0, 50}, {95, 0, 50}, {-35, 0, -25}, {45, 0, -25}};

// Indexed by slot, not by seat or dancer count. Neighbouring slots mirror each other in x, and
// each pair stands 50 units lower in z than the one before: 165, 115, 65.
const D3DXVECTOR3 kCastMonsterPlaces[6] = {{-45, 0, 165}, {45, 0, 165}, {-75, 0, 115},
                                           {75, 0, 115},  {-100, 0, 65}, {100, 0, 65}};

// Team rows by team layout (1 to 3) and team index; a row holds up to three places.
const D3DXVECTOR3 kCastTeamRows[3][3][3] = {
    {{{-25, 0, 0}, {-75, 0, 50}}, {{25, 0, 0}, {75, 0, 50}}, {}},
    {{{-60, 0, 0}, {-90, 0, 50}, {-30, 0, 50}}, {{60, 0, 0}, {30, 0, 50}, {90, 0, 50}}, {}},
    {{{-45, 0, 0}, {-75, 0, 50}}, {{15, 0, 0}, {-15, 0, 50}}, {{75, 0, 0}, {45, 0, 50}}},
};
// Places filled in each row of kCastTeamRows. A member past this size keeps the zero place, so the
// third member of a team in layout 1 stands at the origin.
constexpr int kCastTeamRowSize[3] = {2, 3, 2};

// Place `index` of the formation row for `count` dancers.
D3DXVECTOR3 CastFormationPlace(int layout, int count, int index) {
    // This check guards the table reads below, above all count - 1 as the row of layout 0. An
    // index equal to the count is refused even where the row is longer: count 3 with index 3 gives
    // the origin in each layout.
    if (count < 1 || count > 6 || index < 0 || index >= count) return {0, 0, 0};
    if (layout == 1) return kCastLayout1[index];
    if (layout == 2) return kCastLayout2[index];
    if (layout == 0) return kCastLayout0[count - 1][index];
    return {0, 0, 0};
}

bool CastIsPlayWing(int32_t id) {
    static constexpr int32_t kSingles[] = {
        17379, 17380, 17537, 17538, 17697, 17698, 21141, 21142, 21743, 21744, 22434, 22435, 22964, 22965, 23268,
        23269, 23314, 23315, 23877, 23878, 23982, 23983, 25347, 25348, 26207, 26208, 26393, 26394, 26843, 26844,
        27030, 27031, 27683, 27684, 27737, 27738, 27910, 27911, 29156, 29157, 29973, 29974, 31653, 31654, 31659,
        31660, 31663, 31664, 31839, 31840, 32007, 32008, 32011, 32012, 32185, 32186, 32195, 32196, 32201, 32202,
        32414, 32415, 32571, 32572, 32603, 32604, 32759, 32760, 32775, 32776, 32979, 32980, 32983, 32984, 32994,
        32995, 33001, 33002, 33021, 33022, 33033, 33034, 910100, 910101};
    // Both ends of a range belong to it, so 28349 and 28358 match as well as the ids between them.
    // A new wing pair goes into the singles, a longer run goes here.
    static constexpr int32_t kRanges[][2] = {
        {25247, 25250}, {28196, 28199}, {28349, 28358}, {28463, 28466}, {28473, 28480}, {28932, 28949},
        {29630, 29633}, {30253, 30258}, {30576, 30579}, {30815, 30818}, {31135, 31140}, {31349, 31352},
        {31831, 31836}, {31997, 32000}, {32211, 32214}, {32400, 32403}, {32589, 32592}, {33236, 33241}};
    if (std::find(std::begin(kSingles), std::end(kSingles), id) != std::end(kSingles)) return true;
    for (const auto& range : kRanges)
        if (id >= range[0] && id <= range[1]) return true;
    return false;
}

}  // namespace

// Works from its input alone and touches no member state. A negative team marks a seat without a
// dancer; the others get slots in seat order with no gaps, so players on seats 0, 2 and 5 take
// slots 0, 1 and 2. Skipped seats keep the slot NONE and the team index -1.
StageCastPlan CStateGameplay::PlanStageCast(const StageCastInput& in) {
    StageCastPlan plan;
    plan.seatSlot.fill(NONE);
    plan.teamIndex.fill(-1);
    int slot = 0;
    // Place 0 is kept for the front seat, so the others count from 1. With seats 0 to 2 taken and
    // seat 1 in front, seat 0 gets place 1, seat 1 gets place 0 and seat 2 gets place 2.
    int nextPlace = 1;
    int teamKeys[4] = {-1, -1, -1, -1};
    int teamMembers[4] = {};
    // Show time forces formation layout 1 whatever the room says. This matters just for plays
    // without a team layout, as the other two branches don't read it.
    const int layout = in.showTime ? 1 : in.stageLayout;
    for (int seat = 0; seat < SEATS; ++seat) {
        const int team = in.team[static_cast<size_t>(seat)];
        if (team < 0) continue;
        const size_t s = static_cast<size_t>(seat);
        D3DXVECTOR3 place{0, 0, 0};
        D3DXVECTOR3 start{0, 0, 0};
        // The monster room comes before the team layout, so a team layout has no effect there. The
        // start point is the layout 1 formation place, moved by -10 in x and +30 in z for even
        // slots and the other way for odd ones. With two dancers, slot 0 starts at (-25, 0, 5) and
        // slot 1 at (-45, 0, -15).
        if (in.monsterRoom) {
            place = kCastMonsterPlaces[slot];
            if (in.tall[s]) place.y += 15;
            const D3DXVECTOR3 f = CastFormationPlace(1, in.dancerCount, slot);
            const bool even = slot % 2 == 0;
            start = even ? D3DXVECTOR3{f.x - 10, f.y, f.z + 30} : D3DXVECTOR3{f.x + 10, f.y, f.z - 30};
            plan.facing[s] = even ? 3 : 1;
        } else if (in.teamLayout < 1 || in.teamLayout > 3) {
            const int index = seat == in.frontSeat ? 0 : nextPlace++;
            place = CastFormationPlace(layout, in.dancerCount, index);
            start = {place.x - 30, place.y, place.z - 10};
        } else {
            // Teams are numbered by first appearance in seat order, not by their own value: teams
            // 3, 1, 3 give the indexes 0, 1, 0. The value -1 can mark a free key because negative
            // teams were skipped above. A fifth team finds no key, stays at the origin and keeps
            // the team index -1.
            int index = 0;
            while (index < 4 && teamKeys[index] != -1 && teamKeys[index] != team) ++index;
            if (index < 4) {
                teamKeys[index] = team;
                const int member = teamMembers[index]++;
                const int rows = in.teamLayout - 1;
                // The tables have rows for three teams, so a fourth team gets its index but stays
                // at the origin, as does a member beyond the row size.
                if (index < 3 && member < kCastTeamRowSize[rows]) place = kCastTeamRows[rows][index][member];
                // Leaders are stored by the team's own number, unlike teamIndex. The first seated
                // member of team 3 goes to leaderSeat[2] even if that team was met first and has
                // index 0.
                if (member == 0 && team >= 1 && team <= 3) plan.leaderSeat[team - 1] = seat;
                plan.teamIndex[s] = index;
            }
            start = {place.x - 30, place.y, place.z - 10};
        }
        plan.place[s] = place;
        plan.start[s] = start;
        // The slot moves on only here, at the end of a taken seat, because the monster branch
        // above still needs the current value for its place and side.
        plan.seatSlot[s] = static_cast<uint8_t>(slot++);
    }
    return plan;
}

// Changes the record it is given, so the callers pass a copy of the player's fields. Three worn
// positions can fall back to the base part: position 4 for two item ids, position 18 whenever
// something is worn there, and position 8 for the listed wings.
void CStateGameplay::ApplyPlayLook(PlayerRecordFields& look) {
    if (look.wornItems[4] == 16569 || look.wornItems[4] == 16570) look.wornItems[4] = look.baseParts[4];
    if (look.wornItems[18] != 0) look.wornItems[18] = look.baseParts[18];
    if (CastIsPlayWing(look.wornItems[8])) look.wornItems[8] = look.baseParts[8];
}

// The three ball items map in order onto three weapons per gender. Ball item 101033 is the second,
// so it gives 16148 for a nonzero gender and 16145 for zero. Other ball items leave the worn item
// as it is.
int32_t GameplayHunterWeapon(int32_t ballItem, uint8_t gender, int32_t worn) {
    if (ballItem < 101032 || ballItem > 101034) return worn;
    return (gender ? 16147 : 16144) + (ballItem - 101032);
}

// The outputs are written only on a match, so a caller must set them before the call or check the
// result. Items 100953 and 101224 share picture 6 and differ in the mode alone.
bool CStateGameplay::TrailOf(int32_t itemId, int& picture, uint8_t& mode) {
    static constexpr struct {
        int32_t item;
        int picture;
        uint8_t mode;
    } kTrails[] = {{kCastNoItem, 0, 0}, {100922, 1, 0}, {100924, 2, 0}, {100926, 3, 0},
                   {100954, 4, 1},      {100955, 5, 2}, {100953, 6, 3}, {101224, 6, 4}};
    for (const auto& row : kTrails)
        if (row.item == itemId) {
            picture = row.picture;
            mode = row.mode;
            return true;
        }
    return false;
}

// Two dancers for every seated player: the one that dances in its slot and the seat's own, both
// standing on the seat's place. The room's records stay as they are: the play's look goes to a
// copy.
void CStateGameplay::BuildStageCast() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    StageCastInput in;
    for (int seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        // An empty seat is passed on as team -1, which is what makes PlanStageCast leave it
        // without a slot.
        in.team[static_cast<size_t>(seat)] = player ? player->team : -1;
        in.tall[static_cast<size_t>(seat)] = player && player->angelFlag;
    }
    in.frontSeat = room->frontSeat;
    in.stageLayout = room->stageLayout;
    in.teamLayout = room->teamLayout;
    in.dancerCount = m_nDancerCount;
    in.showTime = m_modes.subMode == 1;
    in.monsterRoom = m_modes.roomType == 2;
    m_castPlan = PlanStageCast(in);
    // Kept apart from the plan because the start notice uses it later to find a seat's dancer.
    m_seatSlot = m_castPlan.seatSlot;
    for (int seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        const size_t s = static_cast<size_t>(seat);
        // This skip must come before the slot is used as an index, since NONE is not a place in
        // m_dancers.
        if (!player || m_castPlan.seatSlot[s] == NONE) continue;
        const size_t slot = m_castPlan.seatSlot[s];
        const GameplaySeatDancers made = MakeGameplaySeatDancers(*player, false, m_trailPictures);
        CDancer* dancer = made.dancing;
        CDancer* seatDancer = made.standing;
        for (CDancer* d : {dancer, seatDancer}) {
            if (!d) continue;
            d->stageOffset = m_castPlan.place[s];
            d->restPos = m_castPlan.start[s];
            // The hunters face each other across the monster's lane.
            if (in.monsterRoom) d->SetFacing(m_castPlan.facing[s]);
            // Until the dance moves them, the dancers stand on their places.
            d->Update();
        }
        // The two arrays are indexed differently: m_dancers by slot, m_seatDancers by seat. With
        // seats 0 and 2 taken, the player of seat 2 is in m_dancers[1] and m_seatDancers[2].
        // DestroyPlayObjects deletes the dancers of both.
        m_dancers[slot] = dancer;
        m_seatDancers[s] = seatDancer;
        ShowSeatAvatarView(*player, seat);
        if (dancer) ShowSeatTag(static_cast<int>(slot), player->name, player->team, seat == room->ownSeat);
        if (seat == room->ownSeat) {
            // This is a second pointer to a dancer that m_dancers already holds, not an owner. It
            // stays null if the avatar could not be made, while the own slot is set all the same.
            m_pOwnDancer = dancer;
            m_byOwnSlot = static_cast<uint8_t>(slot);
        }
    }
    MakeMonsterCast();
    // The helpers called above select packs and leave them selected, so the pack is reset once
    // here after the whole cast is made.
    ResetPack();
}

namespace {

Ctl2D::CCtlAvtShow* CastSeatView(const char* format, int seat) {
    char name[32];
    std::snprintf(name, sizeof name, format, seat);
    // A control of another type gives null here, just like a missing one, so the caller has one
    // case to test.
    return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name));
}

}  // namespace

// The seat's own avatar view of the monster room (its hunter) and the item battle (its target).
void CStateGameplay::ShowSeatAvatarView(const CPlayerInfo& player, int seat) {
    const bool monsterRoom = m_modes.roomType == 2;
    Ctl2D::CCtlAvtShow* view = monsterRoom ? CastSeatView("playeravt%d", seat)
                               : m_modes.playMode == 5 ? CastSeatView("avttarget%d", seat)
                                                       : nullptr;
    // Plays without such a view leave here, before a pack is selected or an avatar is built.
    if (!view) return;
    SelectPack("Datas\\Avatar.bin");
    auto look = std::make_unique<PlayerRecordFields>(player);
    ApplyPlayLook(*look);
    // The weapon comes after ApplyPlayLook because both write position 4. In the other order the
    // play look could undo the weapon; this way its result is the fallback for a player without a
    // hunter's ball item.
    if (monsterRoom) look->wornItems[4] = GameplayHunterWeapon(player.huntBallItemId, player.gender, look->wornItems[4]);
    CAvatar* avatar = CreateAvatarFromPlayer(*look, false, false, false);
    if (!avatar) return;
    if (monsterRoom) {
        view->SetModel(avatar, player.gender);
        view->SetViewMode(3);
        view->SetModelOffset(0, -40, 60);
        view->SetRootScale(3.8f);
        view->SetMotion(2, true);
        return;
    }
    DressItemTargetView(*view, *avatar, player.skinTone, player.gender);
}

namespace {

// The companion beside one of a seat's dancers: the pet child outside the monster room, else the
// pet, idling; the standing dancer's companion keeps its effects and idles in its own motions
// (the couples' pet child excepted).
CAvatar* CastCompanion(const CPlayerInfo& player, bool standing, bool coupleCast) {
    const CRoomInfo* room = CRoomInfo::Instance();
    const bool monsterRoom = room && room->playRoomType == 2;
    CMotionLib* motions = CMotionLib::Instance();
    // A child with id -1 counts as no child. Once a real child is found outside the monster room
    // the function returns from this block, so a failed baby avatar gives no companion and does
    // not fall back to the pet.
    if (CPetChildInfo* baby = player.petChild; baby && baby->childId != -1 && !monsterRoom) {
        SelectPack("Datas\\Baby\\BabyAvatar.bin");
        CAvatar* made = CreateBabyAvatar(*baby);
        SelectPack("Datas\\Baby\\BabyMotion.bin");
        CDancerMotionPort& port = DancerMotions();
        if (made)
            if (CMotionResource* idle = port.RandomBabyMotion(standing && !coupleCast ? 1 : 5, static_cast<uint32_t>(baby->childId)))
                port.Play(made, idle, 1, 1, 0, 0, -1, -1);
        return made;
    }
    if (CPetInfo* pet = player.currentPet) {
        SelectPack("Datas\\PetAvatar.bin");
        // The pet dance's own pets show their effects only on the standing dancer.
        const int32_t effects = !standing && room && room->gameMode == 6 ? 0 : 1;
        CAvatar* made = CreatePetAvatar(*pet, false, effects);
        SelectPack("Datas\\petmotion.bin");
        // Pets of level 1 to 3 play a pet motion chosen by item and level. Other levels draw a
        // random idle, from group 0 for the standing dancer and group 3 for the dancing one.
        if (made && pet->petByteB >= 1 && pet->petByteB <= 3)
            made->PlayPetMotion(0, static_cast<uint32_t>(pet->petValueA), pet->petByteB, 1, 1, 0);
        else if (made && motions)
            if (CMotionResource* idle = motions->GetRandomPetMotion(standing ? 0 : 3, static_cast<uint32_t>(pet->petValueA), nullptr))
                made->PlayMotion(idle, 1, 1, 0, 0, -1, -1);
        return made;
    }
    return nullptr;
}

}  // namespace

GameplaySeatDancers MakeGameplaySeatDancers(const CPlayerInfo& player, bool coupleCast,
                                            const std::vector<uint32_t>& trailPictures) {
    SelectPack("Datas\\Avatar.bin");
    auto look = std::make_unique<PlayerRecordFields>(player);
    CStateGameplay::ApplyPlayLook(*look);
    // Two separate avatars are built from the same look, as each dancer needs its own figure to
    // move. Their calls differ in the third argument, which for the standing one follows
    // coupleCast.
    CAvatar* dancing = CreateAvatarFromPlayer(*look, true, true, false);
    CAvatar* standing = CreateAvatarFromPlayer(*look, true, coupleCast, false);
    CMotionLib* motions = CMotionLib::Instance();
    // Worn flag 8 is the second pose: its own rest group, and the dancer walks in it.
    const uint8_t secondPose = player.itemFlags[8] ? 1 : 0;
    if (dancing && motions) {
        // The angel flag wins over the second pose when choosing the rest group, yet altPose below
        // is still set from the worn flag alone.
        const int group = player.angelFlag ? 45 : secondPose ? 48 : 21;
        if (CMotionResource* idle = motions->GetRandomMotion(group, player.gender, nullptr))
            dancing->PlayMotion(idle, 1, 1, 0, 0, -1, -1);
    }
    GameplaySeatDancers made;
    made.dancing = dancing ? new CDancer(player.gender, dancing, CastCompanion(player, false, coupleCast)) : nullptr;
    made.standing = standing ? new CDancer(player.gender, standing, CastCompanion(player, true, coupleCast)) : nullptr;
    // Building a companion selects the pet or baby packs, so the avatar pack is selected again
    // before the dancers are finished.
    SelectPack("Datas\\Avatar.bin");
    int picture = 0;
    uint8_t mode = 0;
    const bool trail = CStateGameplay::TrailOf(player.trailItem, picture, mode);
    for (CDancer* d : {made.dancing, made.standing}) {
        if (!d) continue;
        d->SetName(player.name, std::strlen(player.name));
        d->life = d->lifeMax = 1000;
        d->gaugeMax = 400;
        d->altPose = secondPose;
        d->team = player.team;
        if (player.currentPet) {
            d->petId = player.currentPet->petValueA;
            d->petLevel = player.currentPet->petByteB;
        }
        if (player.petChild && player.petChild->childId != -1) d->babyId = player.petChild->childId;
        d->heightFlag = player.angelFlag;
        // The picture number is an index into the loaded trail pictures. If fewer were loaded than
        // the table expects, the dancer simply goes without trails.
        if (trail && static_cast<size_t>(picture) < trailPictures.size())
            d->InitHandTrails(trailPictures[static_cast<size_t>(picture)], mode);
        d->FindBones();
    }
    if (made.dancing) MakeGameplayEmoteBoard(*made.dancing, D3DXVECTOR3{15, 60, -20});
    return made;
}

// Gives the place that PlanStageCast keeps for the front seat. Layout 0 with two dancers gives
// (-25, 0, 0); a count outside 1 to 6 gives the origin.
D3DXVECTOR3 CStateGameplay::FormationFrontPlace(int stageLayout, int dancerCount) {
    return CastFormationPlace(stageLayout, dancerCount, 0);
}

// The team index is the order of appearance from PlanStageCast, not the team number. Layout 2 with
// index 1 gives (60, 0, 0), while index 2 in layouts 1 and 2 hits an empty row and gives the
// origin.
D3DXVECTOR3 CStateGameplay::TeamFrontPlace(int teamLayout, int teamIndex) {
    if (teamLayout < 1 || teamLayout > 3 || teamIndex < 0 || teamIndex >= 3) return {0, 0, 0};
    return kCastTeamRows[teamLayout - 1][teamIndex][0];
}
