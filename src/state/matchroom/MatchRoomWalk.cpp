// The arrow keys in the contest room: a seated player walks and tells every walk start and
// stop (4033) so the other clients replay it; an onlooker moves the camera inside a box.
#include <bit>

#include "MsgHelpers.h"
#include "data/RoomInfo.h"
#include "scene/AvatarActor.h"
#include "state/matchroom/StateMatchRoom.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"

namespace {

constexpr float kMatchLookSpeed = 0.02f * 3.0f;  // units a millisecond
constexpr float kMatchLookMinX = -300, kMatchLookMaxX = 258;
constexpr float kMatchLookMinZ = -70, kMatchLookMaxZ = 70;
constexpr float kMatchLookAbove = 50;

float MatchWalkClamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

void CStateMatchRoom::SendPlayState(uint8_t direction, uint8_t phase, const plat::D3DXVECTOR3& at) {
    CMsg msg(MSG_PLAY_STATE_REQ);
    CMsgWriteU8(msg, direction);
    CMsgWriteU8(msg, phase);
    for (float coordinate : {at.x, at.y, at.z}) CMsgWriteU32(msg, std::bit_cast<uint32_t>(coordinate));
    SendToServer(msg, 0);
}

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
    SendPlayState(static_cast<uint8_t>(actor->direction), 1, actor->position);
    m_bWalkKey = 0;
    StopOwnWalk();
    if (!busy) StartOwnWalk(m_nWalkDir);
}

void CStateMatchRoom::StartOwnWalk(int32_t direction) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = m_pOwnActor;
    if (!room || room->ownSeat >= SEATS || !SlotActor(room->ownSeat) || !actor) return;
    if (actor->walking == 1 || actor->walkRequested || actor->posing || actor->held) return;
    SendPlayState(static_cast<uint8_t>(direction), 0, actor->position);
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
    SendPlayState(static_cast<uint8_t>(actor->direction), 1, at);
}

void CStateMatchRoom::MoveLookCamera() {
    if (m_bCameraMoving != 1) return;
    const uint32_t now = LocalNow();
    const uint32_t elapsed = now - m_tCameraStart;
    m_tCameraStart = now;
    const float step = static_cast<float>(elapsed) * kMatchLookSpeed;
    m_vLookPrevPos = m_vLookPos;
    switch (m_nCameraDir) {
    case 0: m_vLookPos.z += step; break;
    case 1: m_vLookPos.x -= step; break;
    case 2: m_vLookPos.z -= step; break;
    case 3: m_vLookPos.x += step; break;
    default: ApplyLookCamera(); return;
    }
    ClampLookPos(m_vLookPos);
    ApplyLookCamera();
}

void CStateMatchRoom::ClampLookPos(plat::D3DXVECTOR3& position) {
    position.x = MatchWalkClamp(position.x, kMatchLookMinX, kMatchLookMaxX);
    position.z = MatchWalkClamp(position.z, kMatchLookMinZ, kMatchLookMaxZ);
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
