// The frame step of the arrow-sequence play: the first frame builds the dancers and tells the
// server the stage is set; then the play follows the start time on the game clock, shows the
// logo and starts the song after it.
#include <cstdio>
#include <map>
#include <memory>
#include <cstring>
#include <ctime>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "GlobalRandom.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/QkMode.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "scene/DancerMotionPort.h"
#include "scene/MotionLib.h"
#include "scene/QKDancer.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayReplies.h"
#include "state/qk/StateGamePlayQK.h"
#include "state/qk/StateReplayQK.h"
#include "system/ByteFields.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/EntityNode.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/TextureMgr.h"

namespace {

using QkVec = plat::D3DXVECTOR3;

// Free layout, variant 0: the row of each dancer count (position 0 the centre seat's).
const QkVec kQkFreeRows0[6][6] = {
    {{0, 0, 0}},
    {{-25, 0, 0}, {-50, 0, 50}},
    {{0, 0, 0}, {-50, 0, 50}, {50, 0, 50}},
    {{-25, 0, 0}, {-50, 0, 50}, {50, 0, 50}, {0, 0, 50}},
    {{-25, 0, 0}, {-100, 0, 50}, {100, 0, 50}, {-50, 0, 50}, {50, 0, 50}},
    {{-25, 0, 0}, {-100, 0, 50}, {100, 0, 50}, {-50, 0, 50}, {50, 0, 50}, {0, 0, 50}},
};
// Variants 1 and 2: every count takes the first n places.
const QkVec kQkFreeRows12[2][6] = {
    {{-15, 0, -25}, {-55, 0, 15}, {35, 0, 15}, {5, 0, 50}, {-90, 0, 50}, {85, 0, 50}},
    {{-5, 0, 15}, {-75, 0, 50}, {25, 0, 50}, {95, 0, 50}, {-35, 0, -25}, {45, 0, -25}},
};

// The size field says how many of a group's three slots hold real places; the slots past it are
// zero filler. PlaceDancers tests a position against it before reading a place.
struct QkGroupTable {
    int size;
    QkVec place[3][3];  // group A, B, C; up to three places each
};
// Indexed by teamKind - 1. Kind 2 has two groups, so its third group is left zeroed and
// PlaceDancers stops before reaching it.
const QkGroupTable kQkTeamGroups[3] = {
    {2, {{{-25, 0, 0}, {-75, 0, 50}}, {{25, 0, 0}, {75, 0, 50}}, {{0, 0, 0}, {0, 0, 0}}}},
    {3, {{{-60, 0, 0}, {-90, 0, 50}, {-30, 0, 50}}, {{60, 0, 0}, {30, 0, 50}, {90, 0, 50}}, {}}},
    {2, {{{-45, 0, 0}, {-75, 0, 50}}, {{15, 0, 0}, {-15, 0, 50}}, {{75, 0, 0}, {45, 0, 50}}}},
};

// Name-tag colours by team byte.
const uint32_t kQkTeamColours[4] = {0xFFFFFECF, 0xFFFFA500, 0xFF4FE400, 0xFF53C8FF};

// The family contest's start places (x, y, z, facing) of each team's three seats.
const std::array<float, 4> kQkFamilyStart[2][3] = {
    {{-70, 0, -25, -85}, {-60, 0, 25, -80}, {-50, 0, 75, -75}},
    {{70, 0, -25, -275}, {60, 0, 25, -280}, {50, 0, 75, -285}},
};

// The companion beside a dancer: the pet child when the player has one, else the pet, else none;
// idling unless the pet games keep it still. The pet's id and class and the child's id go to the
// dancer, whose end motions read them.
CAvatar* QkPlayCompanion(CPlayerInfo& player, bool idle, int32_t& petId, uint8_t& petLevel, int32_t& babyId) {
    CDancerMotionPort& port = DancerMotions();
    if (CPetChildInfo* baby = player.petChild) {
        // The id is stored before the avatar is made, so the dancer gets it even when
        // CreateBabyAvatar returns null.
        babyId = baby->childId;
        SelectPack("Datas\\Baby\\BabyAvatar.bin");
        CAvatar* made = CreateBabyAvatar(*baby);
        SelectPack("Datas\\Baby\\BabyMotion.bin");
        if (made && idle)
            if (CMotionResource* motion = port.RandomBabyMotion(5, static_cast<uint32_t>(baby->childId)))
                port.Play(made, motion, 1, 1, 0, 0, -1, -1);
        ResetPack();
        return made;
    }
    CPetInfo* pet = player.currentPet;
    // Leaving here is fine without ResetPack because no pack has been selected on this path yet.
    if (!pet) return nullptr;
    petId = pet->petValueA;
    petLevel = pet->petByteB;
    SelectPack("Datas\\PetAvatar.bin");
    CAvatar* made = CreatePetAvatar(*pet, false, 1);
    SelectPack("Datas\\QKMotion.bin");
    if (made && idle) {
        const auto id = static_cast<uint32_t>(pet->petValueA);
        // A pet with a non-zero petByteB plays its motion 22 through PlayPet; one with zero takes
        // a random pet motion of kind 3, and stays without a motion if none is found.
        if (pet->petByteB != 0) port.PlayPet(made, 22, id, pet->petByteB, 1, 1, 0);
        else if (CMotionResource* motion = port.RandomPetMotion(3, id)) port.Play(made, motion, 1, 1, 0, 0, -1, -1);
    }
    ResetPack();
    return made;
}

// Gives 0 when the instance manager or its clock does not exist, so the callers need no null check
// of their own.
uint32_t QkStepLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

}  // namespace

// Dancers are numbered without gaps in seat order. With seats 0, 2 and 5 occupied the map is {0,
// NONE, 1, NONE, NONE, 2}. Code that holds a seat must go through this map before it indexes
// m_dancers.
std::array<uint8_t, CStateGamePlay_QK::SEATS> CStateGamePlay_QK::MapSeatsToDancers(const std::array<bool, SEATS>& occupied) {
    std::array<uint8_t, SEATS> map{};
    map.fill(NONE);
    uint8_t next = 0;
    for (size_t seat = 0; seat < SEATS; ++seat)
        if (occupied[seat]) map[seat] = next++;
    return map;
}

// A negative entry in teams means an empty seat. Kinds 1 to 3 place dancers by team group, and any
// other kind uses the free rows. The results are indexed by seat, not by dancer, and an empty seat
// keeps the defaults of Placement.
CStateGamePlay_QK::Placement CStateGamePlay_QK::PlaceDancers(uint8_t teamKind, uint8_t variant, int centreSeat,
                                                             const std::array<int, SEATS>& teams) {
    Placement out;
    int count = 0;
    for (int team : teams) count += team >= 0 ? 1 : 0;
    if (count == 0) return out;
    if (teamKind == 0 || teamKind > 3) {
        out.leaderSeat[0] = centreSeat;
        int next = 1;
        for (size_t seat = 0; seat < SEATS; ++seat) {
            if (teams[seat] < 0) continue;
            // The centre seat takes position 0 and the others count up from 1 in seat order. With
            // seats 0, 2 and 4 occupied, centre 2 and variant 0, seat 2 stands at (0, 0, 0), seat
            // 0 at (-50, 0, 50) and seat 4 at (50, 0, 50).
            const int index = static_cast<int>(seat) == centreSeat ? 0 : next++;
            if (index >= count) continue;  // a centre seat without a dancer leaves one place short
            out.place[seat] = variant == 1 || variant == 2 ? kQkFreeRows12[variant - 1][index]
                                                           : kQkFreeRows0[count - 1][index];
        }
        return out;
    }
    const QkGroupTable& groups = kQkTeamGroups[teamKind - 1];
    const int groupCount = teamKind == 2 ? 2 : 3;
    // Two tallies drive the search: used counts the dancers placed so far per team, and owner
    // names the team holding each group, -1 while the group is free.
    std::array<int, 4> used{};
    std::array<int, 3> owner{-1, -1, -1};
    for (size_t seat = 0; seat < SEATS; ++seat) {
        const int team = teams[seat];
        if (team < 0) continue;
        // The mask keeps the value inside the four entries of used, whatever the team byte holds.
        const int t = team & 3;
        // A team whose groups are full takes the next free group rather than a place past the end.
        for (int g = 0; g < groupCount; ++g) {
            // Groups are tried in order, and one held by another team is passed over. With kind 2
            // and teams {1, 2, 1, 2, 1, 2}, seats 0, 2 and 4 fill group A and seats 1, 3 and 5
            // fill group B.
            if (owner[static_cast<size_t>(g)] != -1 && owner[static_cast<size_t>(g)] != t) continue;
            int position = used[static_cast<size_t>(t)];
            // A group that is still free is entered at its front place, even when the team already
            // has dancers in another group.
            if (owner[static_cast<size_t>(g)] == -1) position = 0;
            if (position >= groups.size) continue;
            owner[static_cast<size_t>(g)] = t;
            out.place[seat] = groups.place[g][position];
            out.side[seat] = static_cast<uint8_t>(g);
            // The first dancer placed for a team becomes its leader. Team 1 is kept at index 0,
            // and team 0 gets no entry because t - 1 would be negative.
            if (++used[static_cast<size_t>(t)] == 1 && t >= 1) out.leaderSeat[static_cast<size_t>(t - 1)] = static_cast<int>(seat);
            break;
        }
    }
    return out;
}

// Returns position 0 of the layout that PlaceDancers would use. The group is wrapped to 0..2, and
// a count outside 1..6 falls back to the single-dancer row, which is the origin.
plat::D3DXVECTOR3 CStateGamePlay_QK::FrontPlace(uint8_t teamKind, uint8_t variant, uint32_t count, uint8_t group) {
    if (teamKind >= 1 && teamKind <= 3) return kQkTeamGroups[teamKind - 1].place[group % 3][0];
    if (variant == 1 || variant == 2) return kQkFreeRows12[variant - 1][0];
    return kQkFreeRows0[count >= 1 && count <= 6 ? count - 1 : 0][0];
}

// Reads the variant 0 rows whatever layout the room uses. Count 3 with index 2 gives (50, 0, 50),
// and a count or index out of range gives the origin.
plat::D3DXVECTOR3 CStateGamePlay_QK::StagePlace(uint32_t count, uint32_t index) {
    if (count < 1 || count > 6 || index >= count) return {0, 0, 0};
    return kQkFreeRows0[count - 1][index];
}

// Builds one dancer per occupied seat. Two numberings are in use here: windows, name tags and
// placement go by seat, while m_dancers goes by the gapless index from MapSeatsToDancers. The map
// and the placement must therefore exist before the loop starts.
void CStateGamePlay_QK::LoadEffects() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    m_dancerCount = static_cast<uint32_t>(room->CountOccupiedSeats());
    std::array<bool, SEATS> occupied{};
    std::array<int, SEATS> teams{};
    for (size_t seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        occupied[seat] = player != nullptr;
        // The -1 is what PlaceDancers reads as an empty seat.
        teams[seat] = player ? player->team : -1;
    }
    m_seatToDancer = MapSeatsToDancers(occupied);
    const Placement placement = PlaceDancers(m_teamKind, room->stageLayout, room->frontSeat, teams);
    m_teamLeaderSeat = placement.leaderSeat;
    // In sub-modes 7 and 8 neither the avatar nor the companion is given an idle motion here.
    const bool pet = m_subMode == 7 || m_subMode == 8;
    CDancerMotionPort& port = DancerMotions();
    // The trail pictures, each loaded once whatever the number of dancers wearing it.
    std::map<std::string, uint32_t> trails;
    for (size_t seat = 0; seat < SEATS; ++seat) {
        CPlayerInfo* player = room->seatPlayers[seat];
        const uint8_t index = m_seatToDancer[seat];
        if (!player || index == NONE) continue;
        SelectPack("Datas\\Avatar.bin");
        // The play's look goes to a copy: the room keeps the record as the player wears it.
        auto look = std::make_unique<PlayerRecordFields>(*player);
        // These two items in slot 4 are swapped for the player's base part, and the avatar is then
        // built from the altered copy.
        if (look->wornItems[4] == 16569 || look->wornItems[4] == 16570) look->wornItems[4] = look->baseParts[4];
        CAvatar* avatar = CreateAvatarFromPlayer(*look, true, true, false);
        ResetPack();
        // A player whose look cannot be built still holds a place, a score and a rank.
        if (avatar && !pet)
            if (CMotionResource* idle = port.RandomMotion(player->angelFlag ? 45 : 21, player->gender))
                port.Play(avatar, idle, 1, 1, 0, 0, -1, -1);
        if (static_cast<int>(seat) == room->ownSeat && m_screen.arrowMarkers[seat]) m_screen.arrowMarkers[seat]->Show(true);
        int32_t petId = 0, babyId = 0;
        // The 255 stays when QkPlayCompanion finds no pet, so the dancer can tell that case from a
        // pet whose byte is 0.
        uint8_t petLevel = 255;
        CAvatar* companion = QkPlayCompanion(*player, !pet, petId, petLevel, babyId);
        auto* dancer = new CQKDancer(player->gender, avatar, companion);
        if (g_pSceneMgr)
            for (CAvatar* node : {avatar, companion})
                if (node && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
        // The length is capped at 17 because the name field need not end in a null character.
        const std::string name(player->name, strnlen(player->name, 17));
        if (Ctl2D::CCtlLabel* tag = m_screen.nameTags[seat]) {
            tag->SetText(name);
            tag->SetColor(kQkTeamColours[player->team & 3]);
        }
        // The seat's window with its name tag and judgement pictures follows a dancer only.
        if (Ctl2D::CCtlStatic* container = m_screen.containers[seat]) container->Show(true);
        dancer->SetName(player->name, strnlen(player->name, 17));
        dancer->life = dancer->lifeMax = 1000;
        dancer->gaugeMax = 400;
        dancer->heightFlag = player->angelFlag;
        dancer->team = player->team;
        dancer->petId = petId;
        dancer->petLevel = petLevel;
        dancer->babyId = babyId;
        std::string picture;
        uint8_t trailKind = 0;
        if (CStateReplay_QK::TrailOf(static_cast<uint32_t>(player->trailItem), picture, trailKind)) {
            // try_emplace reports whether the picture is new. A second dancer with the same trail
            // finds the entry and reuses its texture handle, which stays 0 if there was no texture
            // manager to load it.
            auto [at, fresh] = trails.try_emplace(picture, 0u);
            if (fresh && g_pTextureMgr) {
                SelectPack("Datas\\3DEft.bin");
                at->second = g_pTextureMgr->Load(picture, 1, true, false);
                ResetPack();
            }
            dancer->InitHandTrails(at->second, trailKind);
        }
        dancer->FindBones();
        MakeGameplayEmoteBoard(*dancer, QkVec(15, 60, -20));
        dancer->ShowFloorDisc();
        dancer->side = placement.side[seat];
        dancer->stageOffset = placement.place[seat];
        // The rest position lies a fixed step from the stage place: a dancer at (-25, 0, 0) rests
        // at (-40, 0, -10).
        dancer->restPos = placement.place[seat] - QkVec(15, 0, 10);
        m_dancers[index] = dancer;
    }
    // This has to follow the loop, since it looks up finished dancers and overwrites the places
    // they were just given.
    if (m_subMode == 9) PlaceFamilyDancers();
    // An own seat past the six stage seats marks a spectator. m_ownDancer then holds the raw seat
    // number, not a dancer index, and m_ownDancerPtr is not set here.
    if (room->ownSeat >= SEATS) {
        m_ownDancer = room->ownSeat;
        m_isSpectator = 1;
        if (m_subMode != 9)
            if (Ctl2D::CCtlBase* score = m_screen.Control("myscore")) score->Show(false);
    } else {
        m_ownDancer = GetDancerIndex(room->ownSeat);
        m_ownDancerPtr = m_ownDancer == NONE ? nullptr : m_dancers[m_ownDancer];
    }
}

void CStateGamePlay_QK::PlaceFamilyDancers() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i) {
            // The seat list is flat, three entries per side, so side 1 with i = 2 reads entry 5
            // and starts at (50, 0, 75) facing -285. An entry without a dancer is skipped.
            CQKDancer* dancer = DancerOfSeat(room->teamSeatLists[side * 3 + i]);
            if (!dancer) continue;
            const std::array<float, 4> place = kQkFamilyStart[side][i];
            dancer->stageOffset = QkVec(place[0], place[1], place[2]);
            dancer->restPos = dancer->stageOffset - QkVec(15, 0, 10);
            dancer->facingYaw = place[3];
        }
}

// Writes the values at fixed byte offsets in a 188-byte block; every byte not set here stays zero.
// The offsets are the layout of the recording, so moving one changes what a reader gets back.
std::array<uint8_t, 188> CStateGamePlay_QK::MakeGameInfo(const GameInfoInput& in) {
    std::array<uint8_t, 188> info{};
    StoreLe32(&info[0], 188);
    StoreLe32(&info[12], in.random);
    StoreLe32(&info[16], in.roomValue);
    StoreLe32(&info[20], in.readyCount);
    StoreLe32(&info[24], in.songId);
    info[28] = in.ownSeat;
    info[42] = in.subMode;
    info[43] = in.teamKind;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The text is month first but the stamp is year first: "03/07/24" is stored as 24, 3, 7. Parts
    // that sscanf cannot read stay 0.
    std::sscanf(in.dateText, "%d/%d/%d", &month, &day, &year);
    std::sscanf(in.timeText, "%d:%d:%d", &hour, &minute, &second);
    // The year stays as the date text gives it (two digits): recordings are read that way.
    const int32_t stamp[6] = {year, month, day, hour, minute, second};
    for (int i = 0; i < 6; ++i) StoreLe32(&info[static_cast<size_t>(112 + 4 * i)], static_cast<uint32_t>(stamp[i]));
    info[144] = 1;
    StoreLe32(&info[152], in.secondRoomValue);
    for (size_t i = 0; i < 6; ++i) info[180 + i] = in.familySeats[i];
    return info;
}

// MainStep calls this while the phase is 0. An empty room whose firstLeaveFlag is set goes back to
// the hall with no dancers built. Otherwise the dancers come first, then the game info, the
// recording and the loaded report.
void CStateGamePlay_QK::StepFirstFrame() {
    CRoomInfo* room = CRoomInfo::Instance();
    m_readyCount = room ? static_cast<uint32_t>(room->CountOccupiedSeats()) : 0;
    if (m_readyCount == 0 && room && room->firstLeaveFlag) {
        m_playPhase = 7;
        RequestNext(HALL_STATE);
        return;
    }
    LoadEffects();
    m_playStartTime = QkStepLocalNow();
    GameInfoInput in;
    in.random = GlobalRandom();
    // Without a room these fields keep the defaults of GameInfoInput, and the game info is still
    // made.
    if (room) {
        // The replay builds its stage from this value.
        in.roomValue = static_cast<uint32_t>(room->sceneId);
        in.readyCount = m_readyCount;
        in.songId = static_cast<uint32_t>(room->qkSongId);
        in.ownSeat = room->ownSeat;
        in.familySeats = room->startData.familyPlaces;
        in.secondRoomValue = static_cast<uint32_t>(room->startData.seriesValue);
    }
    in.subMode = m_subMode;
    in.teamKind = m_teamKind;
    char date[16] = {}, time[16] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    in.dateText = date;
    in.timeText = time;
    m_gameInfo = MakeGameInfo(in);
    StartRecord();
    ReportLoaded();
}

// Nothing of the play runs until WaitLoading returns 0. The scene is updated before the dancers'
// trails and effects, and the phases come last, so a phase change made there is seen by the
// earlier steps on the next frame.
void CStateGamePlay_QK::MainStep() {
    if (m_playPhase <= 2) ShowLoadingPicture(0, 1, 4);
    if (WaitLoading() != 0) return;
    StepCrazyGauge();
    StepScreen();
    StepExpressionPictures();
    StepFloorFlash();
    if (m_scene) m_scene->Update();
    for (CQKDancer* dancer : m_dancers)
        if (dancer) {
            dancer->UpdateHandTrails();
            dancer->UpdateEffects();
        }
    // Runs after the dancer loop, so dancers built on this frame get their first trail and effect
    // update on the next one.
    if (m_playPhase == 0) StepFirstFrame();
    FollowWithCamera();
    StepPhases();
}

void CStateGamePlay_QK::StepExpressionPictures() {
    const uint32_t now = QkStepLocalNow();
    // Paces the pictures to one step per 200 ms at most. The subtraction is unsigned, so it stays
    // right when the clock wraps. An open result dialog freezes them.
    if (now - m_expressionPassTime <= 200 || m_resultDlg) return;
    for (size_t d = 0; d < SEATS; ++d)
        if (m_dancers[d]) StepGameplayEmote(m_expressions[d], *m_dancers[d], now);
    m_expressionPassTime = now;
}

void CStateGamePlay_QK::StepFloorFlash() {
    // The discs are renewed once, more than 350 ms after the recorded time: a flash stamped at
    // 1000 is handled on the first frame from 1351 on.
    if (!m_floorFlashPending || QkStepLocalNow() - m_floorFlashTime <= 350) return;
    for (int32_t d : m_floorFlashDancers)
        if (CQKDancer* dancer = GetDancer(d)) {
            dancer->HideFloorDisc();
            dancer->ShowFloorDisc();
        }
    m_floorFlashPending = 0;
}

void CStateGamePlay_QK::FollowWithCamera() {
    // A spectator, or a player whose own dancer is missing, follows the first leader seat instead:
    // the centre seat in the free layout, team 1's leader in the team layouts.
    const CQKDancer* followed = !m_isSpectator && m_ownDancerPtr ? m_ownDancerPtr : DancerOfSeat(m_teamLeaderSeat[0]);
    if (followed && g_pCameraMgr) g_pCameraMgr->SetFollowPoint(followed->stageOffset);
}

// StepPhases calls this on every frame of phase 5, so a player whose halfSize is set during the
// song shrinks on the next pass.
void CStateGamePlay_QK::ShowHalfSizeDancers() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (int seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        CQKDancer* dancer = DancerOfSeat(seat);
        if (player && player->halfSize && dancer && dancer->avatar) dancer->avatar->SetScale(QkVec(0.5f, 0.5f, 0.5f));
    }
}

// The companion is only taken out of the scene tree; the dancer keeps its pointer. Old smoke is
// hidden before the new puff is shown.
void CStateGamePlay_QK::SmokeCompanionsAway() {
    for (CQKDancer* dancer : m_dancers) {
        if (!dancer || !dancer->companion) continue;
        dancer->HideSmoke();
        if (CSceneNode* parent = dancer->companion->m_pParent) parent->RemoveChild(dancer->companion);
        dancer->ShowSmoke();
    }
}

// Carries the play from phase 3 through 4 to 5. Every path of phase 3 returns early, so the
// formation, the result dialog and the fade check at the end wait until the song has been started.
void CStateGamePlay_QK::StepPhases() {
    if (m_giftScene) StepGiftScene();
    const bool pet = m_subMode == 7 || m_subMode == 8;
    const uint32_t hold = pet ? 1000 : 5000;
    if (m_playPhase == 3) {
        const uint32_t t = GameTimeNow();
        // Both differences unsigned: the start has come when it lies behind, also across a wrap.
        if (!(t - m_startTime < m_startTime - t)) return;
        if (!m_logoShown) {
            m_logoShown = true;
            m_screen.Restart("ScaleLogoIn");
            m_screen.Show("WinLogo", true);
            RecordBanner(26, 1);
            return;
        }
        // The hold counts from the start time, not from the frame that showed the logo, so a late
        // first frame shortens the logo and does not delay the song.
        if (t - m_startTime < hold) return;
        m_logoShown = false;
        m_screen.Restart("ScaleLogoOut");
        m_screen.Restart("AlphaLogoOut");
        RecordBanner(26, 0);
        if (m_subMode != 7 && m_subMode != 8) SmokeCompanionsAway();
        // The own pet comes out to watch the song.
        if (m_subMode != 7 && m_subMode != 8 && m_petPreview != 0 && !m_isSpectator) {
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(PET_OUT_SOUND);
            m_screen.Show("PetShow", true);
        }
        if (m_replay) m_replay->SetFirstValue(RecordTime());
        const CRoomInfo* room = CRoomInfo::Instance();
        if (m_mode) {
            if (room) m_mode->StartMusic(room->qkSongId);
            m_mode->m_stopped = m_isSpectator;
        }
        m_playPhase = 4;
        return;
    }
    // Phase 4 lasts from the frame that started the music to the next call, which moves on to 5
    // and does the phase 5 work at once.
    if (m_playPhase == 4) m_playPhase = 5;
    if (m_playPhase == 5) {
        if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
        // The flag is recorded when it changes, not on every frame. The replay's OnModeEvent puts
        // it back into the mode object under number 0.
        if (m_mode && m_mode->m_boardShown != m_lastBoardShown) {
            m_lastBoardShown = m_mode->m_boardShown;
            RecordModeNotice(0, m_lastBoardShown);
        }
        ShowHalfSizeDancers();
        UpdateScheduledMotions();
        if (!m_giftScene) UpdateEndSequence();
    }
    if (m_playPhase >= 1) UpdateFormation();
    if (m_playPhase == 5) StepResultDialog();
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    // The state change waits for the fade to finish; m_nextState below 0 means none is wanted.
    if (ui && ui->IsFading() && ui->IsFadedOut() && m_nextState >= 0) RequestNext(m_nextState);
}
