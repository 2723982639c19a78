// The arrow keys in the contest room: a seated player walks and tells every walk start and
// stop (4033) so the other clients replay it; an onlooker moves the camera inside a box.
#include <algorithm>

#include "data/RoomInfo.h"
#include "scene/AvatarActor.h"
#include "state/matchroom/StateMatchRoom.h"
#include "state/room/RoomWalk.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"

namespace {

constexpr float kMatchLookMinX = -300, kMatchLookMaxX = 258;
constexpr float kMatchLookMinZ = -70, kMatchLookMaxZ = 70;
constexpr float kMatchLookAbove = 50;

}  // namespace

void CStateMatchRoom::UpdateOwnWalk() {
    CAvatarActor* actor = m_pOwnActor;
    if (!actor) return;
    if (m_nWalkDir == -1) {
        StopOwnWalk();
        return;
    }
    if (actor->walking == 1 && actor->walkRequested) return;  // the walk goes on
    if (!m_bWalkKey) return;
    // A new arrow: stop where the actor stands, then walk the new way — unless a pose or an
    // emote plays (stopping clears the actor's flags, so they are read first).
    const bool busy = actor->posing || actor->held;
    actor->stopRequested = 1;
    actor->UpdateWalkTarget(actor->position);
    room_walk::SendPlayState(static_cast<uint8_t>(actor->direction), room_walk::KIND_STOPPED, actor->position);
    m_bWalkKey = 0;
    StopOwnWalk();
    if (!busy) StartOwnWalk(m_nWalkDir);
}

void CStateMatchRoom::StartOwnWalk(int32_t direction) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = m_pOwnActor;
    if (!room || room->ownSeat >= SEATS || !SlotActor(room->ownSeat) || !actor) return;
    if (actor->walking == 1 || actor->walkRequested || actor->posing || actor->held) return;
    room_walk::SendPlayState(static_cast<uint8_t>(direction), room_walk::KIND_WALKING, actor->position);
    actor->walkRequested = 1;
    actor->StartWalk(static_cast<uint32_t>(direction));
}

void CStateMatchRoom::StopOwnWalk() {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = m_pOwnActor;
    if (!room || room->ownSeat >= SEATS || !actor) return;
    if (actor->walking != 1 && !actor->walkRequested) return;
    const plat::D3DXVECTOR3 at = actor->position;
    actor->UpdateWalkTarget(at);
    room_walk::SendPlayState(static_cast<uint8_t>(actor->direction), room_walk::KIND_STOPPED, at);
}

void CStateMatchRoom::MoveLookCamera() {
    if (m_bCameraMoving != 1) return;
    const uint32_t now = LocalNow();
    const uint32_t elapsed = now - m_tCameraStart;
    m_tCameraStart = now;
    m_vLookPrevPos = m_vLookPos;
    if (!room_walk::StepLookPoint(m_vLookPos, m_nCameraDir, elapsed)) {
        ApplyLookCamera();
        return;
    }
    ClampLookPos(m_vLookPos);
    ApplyLookCamera();
}

void CStateMatchRoom::ClampLookPos(plat::D3DXVECTOR3& position) {
    position.x = std::clamp(position.x, kMatchLookMinX, kMatchLookMaxX);
    position.z = std::clamp(position.z, kMatchLookMinZ, kMatchLookMaxZ);
}

void CStateMatchRoom::ApplyLookCamera() {
    if (!g_pCameraMgr) return;
    CCamera* camera = g_pCameraMgr->GetCurrentCamera();
    if (!camera) camera = g_pCameraMgr->GetDefaultCamera();
    const plat::D3DXVECTOR3 eye = camera->GetEye();
    const plat::D3DXVECTOR3 newEye(m_vLookPos.x, eye.y + (m_vLookPos.y - m_vLookPrevPos.y),
                                   eye.z + (m_vLookPos.z - m_vLookPrevPos.z));
    camera->InitLookAt(newEye, plat::D3DXVECTOR3(m_vLookPos.x, m_vLookPos.y + kMatchLookAbove, m_vLookPos.z));
}
