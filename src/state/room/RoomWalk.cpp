// The arrow keys in the waiting room: a player on a play seat walks (standing up first from a
// love-house sofa or bed) and reports every walk start and stop (4033) so the other clients
// replay it (4034); a watcher moves a camera point over the stage. The report, the notice and the
// camera step are shared with the contest room.
#include <algorithm>
#include <bit>
#include <cmath>

#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "state/room/RoomWalk.h"
#include "state/room/RoomLoveHouse.h"
#include "state/room/StateRoom.h"
#include "system/RuntimeLog.h"
#include "scene/Scene.h"

namespace {

// Moves the own character or a watcher's camera by the arrow keys, and other players' characters
// by the notices the server sends. The key handlers mostly record the direction, and StepWalking
// acts on it in the frame step. A notice passes from OnPlayStateNtf into m_placeWalk and on to
// ApplyPlaceMovement, which leaves out the own seat because that actor is driven locally. Standing
// up relies on flags that SaveActorFlags must have stored earlier, since RestoreSavedFlags writes
// them back.
constexpr uint32_t kRoomWalkArrows[4] = {200, 203, 208, 205};
constexpr float kRoomWalkLookSpeed = 0.02f * 3.0f;  // units a millisecond
constexpr float kRoomWalkStageBound = 10000.0f;
constexpr int kRoomWalkStandGroup = 82;

float RoomWalkReadFloat(plat::CMsg& msg) {
    uint32_t bits = 0;
    CMsgReadU32(msg, bits);
    // Takes the 32 bits as a float without converting the number: 0x3F800000 becomes 1.0.
    // SendPlayState packs its coordinates the same way.
    return std::bit_cast<float>(bits);
}

}  // namespace

namespace room_walk {

// The array index is the direction: key 208 gives 2, which StepLookPoint takes as a move towards
// smaller z. Other keys give -1.
int ArrowDirection(uint32_t key) {
    for (int d = 0; d < 4; ++d)
        if (kRoomWalkArrows[d] == key) return d;
    return -1;
}

// The fields are direction, kind, x, y, z. The notice read by ReadNotice has the same order with
// the place in front.
void SendPlayState(uint8_t direction, uint8_t kind, const plat::D3DXVECTOR3& at) {
    CMsg msg(MSG_PLAY_STATE_REQ);
    CMsgWriteU8(msg, direction);
    CMsgWriteU8(msg, kind);
    for (float coordinate : {at.x, at.y, at.z}) CMsgWriteU32(msg, std::bit_cast<uint32_t>(coordinate));
    SendToServer(msg, 0);
}

bool ReadNotice(plat::CMsg& msg, Notice& out) {
    Notice notice;
    CMsgReadU8(msg, notice.place);
    CMsgReadU8(msg, notice.direction);
    CMsgReadU8(msg, notice.kind);
    notice.at.x = RoomWalkReadFloat(msg);
    notice.at.y = RoomWalkReadFloat(msg);
    notice.at.z = RoomWalkReadFloat(msg);
    // Bytes left over are refused as well as missing ones, so only a notice of the exact length
    // passes.
    if (msg.IsBad() || msg.GetRemaining() != 0) return false;
    if (notice.direction > 3) return false;
    // The finite test is needed because a NaN compares false with the bound and would slip
    // through. A coordinate of exactly 10000 is accepted.
    for (float v : {notice.at.x, notice.at.y, notice.at.z})
        if (!std::isfinite(v) || std::fabs(v) > kRoomWalkStageBound) return false;
    // Written only after every check, so the caller's notice is unchanged on false. Place and kind
    // are not checked here: the caller must test the place before indexing, and ApplyWalk ignores
    // unknown kinds.
    out = notice;
    return true;
}

void ApplyWalk(CAvatarActor& actor, uint8_t kind, uint8_t direction, const plat::D3DXVECTOR3& at) {
    if (kind == KIND_WALKING) {
        // The actor is put at the reported point first, so the replayed walk begins where the
        // sender's did.
        actor.position = at;
        actor.StartWalk(direction);
    } else if (kind == KIND_STOPPED) {
        actor.SetFacing(direction);
        // A stop does not set the position directly; the reported point is passed on as the walk
        // target.
        actor.UpdateWalkTarget(at);
    }
}

bool StepLookPoint(plat::D3DXVECTOR3& point, int direction, uint32_t elapsed) {
    // Distance follows the elapsed time and not the frame count: 16 ms give 16 * 0.06 = 0.96
    // units.
    const float step = static_cast<float>(elapsed) * kRoomWalkLookSpeed;
    switch (direction) {
    case 0: point.z += step; return true;
    case 1: point.x -= step; return true;
    case 2: point.z -= step; return true;
    case 3: point.x += step; return true;
    default: return false;
    }
}

}  // namespace room_walk

bool CStateRoom::DispatchWalkMessage(CMsg& msg) {
    if (msg.GetID() != MSG_PLAY_STATE_NTF) return false;
    OnPlayStateNtf(msg);
    return true;
}

void CStateRoom::StepWalking() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // The hold lasts as long as the room-name dialog exists; an empty dialog slot releases it.
    if (m_bFurnitureHold && !m_dialogs[DLG_ROOM_NAME]) m_bFurnitureHold = 0;
    if (room->ownSeat < SEATS) UpdateOwnWalking();
    else if (room->ownSeat < PLACES) UpdateWatcherCamera();
}

void CStateRoom::OnWalkKeyDown(uint32_t key) {
    const CRoomInfo* room = CRoomInfo::Instance();
    const int dir = room_walk::ArrowDirection(key);
    if (!room || dir < 0) return;
    if (room->ownSeat < SEATS) {
        // A pair motion holds the own character until it ends.
        if (m_bOwnInPairMotion) return;
        // A linked pair is separated before walking, so the partner's link does not stay behind.
        if (const CAvatarActor* actor = GetPlaceActor(room->ownSeat); actor && actor->pairLinked)
            UnlinkDancePartners(room->ownSeat);
        m_nWalkDir = dir;
        // Asks UpdateOwnWalking to begin the walk in the frame step. The current walk is stopped
        // right away, because StartWalkReport refuses an actor that is still walking.
        m_bNewWalkKey = 1;
        StopWalkReport();
    } else if (room->ownSeat < PLACES) {
        m_nWatcherDir = dir;
        // The stamp is set only on the first press; without it the first step would cover all the
        // time since the camera last moved. Changing arrows while moving keeps the running stamp.
        if (m_nWatcherKey != 1) {
            m_nWatcherStamp = LocalNow();
            m_nWatcherKey = 1;
        }
    }
}

void CStateRoom::OnWalkKeyUp(uint32_t key) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    if (room->ownSeat < SEATS) {
        const int dir = room_walk::ArrowDirection(key);
        // Only the release of the current direction stops the walk: after pressing 203 and then
        // 208, letting go of 203 changes nothing.
        if (dir >= 0 && dir == m_nWalkDir) {
            m_nWalkDir = -1;
            StopWalkReport();
        }
    } else {
        m_nWatcherKey = 0;
    }
}

void CStateRoom::UpdateOwnWalking() {
    CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = room ? GetPlaceActor(room->ownSeat) : nullptr;
    if (!actor) return;
    if (m_nWalkDir == -1) {
        StopWalkReport();
        return;
    }
    // Returns before m_bNewWalkKey is used up, so a key still down when the actor is released
    // starts the walk then.
    if (actor->IsHeld() || actor->uiLocked) return;
    const uint8_t place = room->ownSeat;
    // Seated while the room-name dialog holds the furniture: no stand-up and no walk off the seat.
    if (actor->posing && m_bFurnitureHold) return;
    if (actor->posing) {
        // Off the sofa or bed first; a key still held walks on the next frame.
        CPlayerInfo* record = room->seatPlayers[place];
        // The remembered furniture counts if it is a valid sitting place, otherwise the one in the
        // record. It is read before the record's value is reset below, since StandPoint needs it.
        const uint8_t furniture =
            m_byLastFurniture < room_house::kSitPlaces ? m_byLastFurniture : (record ? record->furniturePlace : NO_PLACE);
        RestoreSavedFlags(place);
        actor->posing = 0;
        if (record) record->furniturePlace = NO_PLACE;
        SendToServer(CMsg(MSG_HOUSE_SEAT_REQ), 0);
        // Off walkable ground the actor must be moved, so m_nPairPlaced is cleared to let the
        // stand point apply. On walkable ground a non-zero value keeps the actor where it is.
        if (!actor->IsOnWalkableGround()) m_nPairPlaced = 0;
        const int32_t scene = m_pScene ? m_pScene->GetSceneId() : 0;
        if (const float* at = room_house::StandPoint(scene, furniture); at && !m_nPairPlaced)
            actor->SetPosition(at[0], at[1], at[2]);
        m_nPairPlaced = 0;
        if (record && record->currentPet) ShowPlacePet(place, true);
        CAvatar* avatar = GetPlaceAvatar(place);
        if (avatar && g_pMotionLib && record) {
            int32_t index = 0;
            avatar->PlayMotion(g_pMotionLib->GetRandomMotion(kRoomWalkStandGroup, record->gender != 0 ? 1 : 0, &index), 1,
                               0, 0, 0, -1, -1);
        }
        return;
    }
    if (!m_bNewWalkKey) return;
    actor->UpdateWalkTarget(actor->position);
    // A stop with the old direction goes out before StartWalkReport sends the new one, so
    // receivers get the two in that order.
    room_walk::SendPlayState(static_cast<uint8_t>(actor->direction), room_walk::KIND_STOPPED, actor->position);
    m_bNewWalkKey = 0;
    StopWalkReport();
    StartWalkReport(m_nWalkDir);
}

void CStateRoom::StartWalkReport(int32_t direction) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || room->ownSeat >= SEATS || direction < 0 || direction > 3) return;
    CAvatarActor* actor = GetPlaceActor(room->ownSeat);
    // A walk that is running, requested or still stopping blocks a new one, so no second start is
    // reported for it.
    if (!actor || actor->walking == 1 || actor->walkRequested || actor->stopPending) return;
    // Sent before StartWalk, so the report carries the point where the walk begins.
    room_walk::SendPlayState(static_cast<uint8_t>(direction), room_walk::KIND_WALKING, actor->position);
    actor->StartWalk(static_cast<uint32_t>(direction));
}

void CStateRoom::StopWalkReport() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room || room->ownSeat >= SEATS) return;
    CAvatarActor* actor = GetPlaceActor(room->ownSeat);
    // Callers may call this freely, since nothing is sent unless a walk is running.
    if (!actor || actor->walking != 1) return;
    room->walkTarget = room->ownSeat;
    actor->UpdateWalkTarget(actor->position);
    room_walk::SendPlayState(static_cast<uint8_t>(actor->direction), room_walk::KIND_STOPPED, actor->position);
}

void CStateRoom::UpdateWatcherCamera() {
    if (m_nWatcherKey != 1) return;
    const uint32_t now = LocalNow();
    const uint32_t elapsed = now - m_nWatcherStamp;
    // Moved forward on every frame, so each step covers only the time since the one before.
    m_nWatcherStamp = now;
    m_ownWatcherLast = m_ownWatcherPoint;
    room_walk::StepLookPoint(m_ownWatcherPoint, m_nWatcherDir, elapsed);
    // Clamped before the camera follows, so the camera works from the corrected point.
    ClampToStageBounds(&m_ownWatcherPoint);
    FollowOwnWatcherCamera();
}

void CStateRoom::OnPlayStateNtf(CMsg& msg) {
    room_walk::Notice notice;
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room_walk::ReadNotice(msg, notice)) {
        LOG_WARNING("CStateRoom::OnPlayStateNtf", "damaged walk notice dropped");
        return;
    }
    if (!room) return;
    room->walkTarget = notice.place;
    if (notice.place >= SEATS) return;
    CAvatarActor* actor = GetPlaceActor(notice.place);
    // A held actor ignores the notice completely: it is not stored for later either.
    if (actor && actor->IsHeld()) return;
    if (actor && actor->pairLinked) UnlinkDancePartners(notice.place);
    CPlayerInfo* record = room->seatPlayers[notice.place];
    // A notice about the own seat has already separated a pair above, but it does not move the own
    // actor.
    if (!record || notice.place == room->ownSeat) return;
    record->walkDirection = notice.direction;
    m_placeWalk[notice.place] = notice;
    ApplyPlaceMovement(notice.place);
}

// Works from the stored notice and not from a message, so a place's last movement can be applied
// again, for instance to a new actor.
void CStateRoom::ApplyPlaceMovement(uint8_t place) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place >= SEATS || place == room->ownSeat || !room->seatPlayers[place]) return;
    CAvatarActor* actor = GetPlaceActor(place);
    if (!actor) return;
    const room_walk::Notice& walk = m_placeWalk[place];
    room_walk::ApplyWalk(*actor, walk.kind, walk.direction, walk.at);
}

void CStateRoom::LinkDancePartners(uint8_t place, uint8_t partner) {
    if (place >= SEATS || partner >= SEATS || place == partner) return;
    // Both are freed from earlier partners first. If 0 and 1 are linked and 0 now joins 2, this
    // clears 0 and 1, so 1 does not keep pointing at 0.
    UnlinkDancePartners(place);
    UnlinkDancePartners(partner);
    m_dancePartner[place] = partner;
    m_dancePartner[partner] = place;
    for (uint8_t p : {place, partner})
        if (CAvatarActor* actor = GetPlaceActor(p)) actor->pairLinked = 1;
}

void CStateRoom::UnlinkDancePartners(uint8_t place) {
    if (place >= PLACES) return;
    // Read before the entry is cleared, because the partner's side has to be released too. -1
    // means there is none.
    const int32_t partner = m_dancePartner[place];
    m_dancePartner[place] = -1;
    if (CAvatarActor* actor = GetPlaceActor(place)) actor->pairLinked = 0;
    if (partner < 0 || partner >= PLACES) return;
    m_dancePartner[static_cast<size_t>(partner)] = -1;
    if (CAvatarActor* actor = GetPlaceActor(partner)) actor->pairLinked = 0;
}

namespace {

// Costume, wings, then the eight held-pose flags, in the saved arrays' order.
constexpr int kRoomWalkSavedFlags[10] = {0, 1, 23, 24, 21, 16, 17, 18, 19, 22};

}  // namespace

// The counterpart of SaveActorFlags: both go through the same index table, so copy 2 belongs to
// flag 23 in either direction. Without an earlier save this writes whatever the copies hold.
void CStateRoom::RestoreSavedFlags(uint8_t place) {
    CAvatarActor* actor = GetPlaceActor(place);
    if (!actor) return;
    for (int k = 0; k < 10; ++k)
        actor->rideFlags[kRoomWalkSavedFlags[k]] = m_pairStateCopies[static_cast<size_t>(k)][place];
}

void CStateRoom::SaveActorFlags(uint8_t place) {
    const CAvatarActor* actor = GetPlaceActor(place);
    if (!actor) return;
    // Copies are indexed by flag first and place second, so each place keeps its own set. Save
    // before a pose changes the flags, or the pose's values are what comes back.
    for (int k = 0; k < 10; ++k)
        m_pairStateCopies[static_cast<size_t>(k)][place] = actor->rideFlags[kRoomWalkSavedFlags[k]];
}
