// What keeps the seated characters alive: the idle motions of the play seats, the pet and the
// baby beside a play seat (3032, 3062), the camera over the own watcher, and the queues through
// which the characters' clicks reach the room's pop menus.
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "2DControl/CtlLabel.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/core/Sync.h"
#include "platform/net/Msg.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/StateRoom.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/UIPicMngr.h"

namespace {

void SeatActorsPlay(CAvatar* avatar, int group, uint8_t male) {
    if (!avatar || !g_pMotionLib) return;
    int32_t index = 0;
    avatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, male, &index), 0, 1, 0, 0, -1, -1);
}

void SeatActorsAttach(CAvatar* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

}  // namespace

void CStateRoom::PlaySeatIdleMotions() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (uint8_t s = 0; s < SEATS; ++s) {
        const CPlayerInfo* record = room->seatPlayers[s];
        CAvatar* avatar = GetPlaceAvatar(s);
        if (!record || !avatar) continue;
        CAnimPlayer* anim = avatar->GetAnimPlayer();
        if (!anim || (anim->m_pMotion && anim->m_bLoop)) continue;
        // A dance-linked pair holds this seat and the ones after it.
        if (const CAvatarActor* actor = GetPlaceActor(s); actor && actor->pairLinked) return;
        SeatActorsPlay(avatar, room_avatar::SeatIdleGroup(*record), record->gender != 0 ? 1 : 0);
    }
}

void CStateRoom::OnSeatPetNtf(CMsg& msg) {
    // The room object has stored the pet (or its absence) already.
    uint8_t place = 0;
    msg >> place;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room || place >= PLACES || !room->seatPlayers[place]) return;
    const CPlayerInfo& record = *room->seatPlayers[place];
    const bool shown = record.currentPet && record.currentPet->petState == 1;
    ShowPlacePet(place, shown);
}

void CStateRoom::ShowPlacePet(uint8_t place, bool show) {
    if (place >= SEATS) return;
    CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = GetPlaceActor(place);
    if (!room || !actor || !room->seatPlayers[place]) return;
    // The picture preloader must not run while the pet's pictures come and go.
    std::lock_guard<plat::CriticalSection> hold(CUIPicMgr::GetPicSetLock());
    if (!show) {
        actor->RemovePet();
        return;
    }
    CPlayerInfo& record = *room->seatPlayers[place];
    // Seated on the house's sofa or bed, the character stays there: the pet comes out beside it and
    // the body keeps its sitting motion. Only the stand-up request (which the server answers) may
    // take it off, or the server keeps it seated while it walks away.
    const bool seated = actor->posing != 0 && record.furniturePlace != NO_PLACE;
    if (record.currentPet) {
        actor->RemovePet();
        actor->SetPet(record.currentPet);
        actor->CreatePet();
    }
    if (seated) {
        actor->posing = 1;
        SeatActorsAttach(actor->GetPetAvatar());
        return;
    }
    SeatActorsPlay(GetPlaceAvatar(place), room_avatar::PetShowGroup(actor->rideFlags), record.gender != 0 ? 1 : 0);
    SeatActorsAttach(actor->GetPetAvatar());
}

void CStateRoom::RebuildCompanionTags() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (uint8_t s = 0; s < SEATS; ++s) {
        CAvatarActor* actor = GetPlaceActor(s);
        const CPlayerInfo* record = room->seatPlayers[s];
        if (!actor || !record) continue;
        const struct {
            Ctl2D::CCtlLabel* label;
            const char* name;
        } tags[] = {{actor->petTag.label, actor->GetPetAvatar() && record->currentPet ? record->currentPet->petName : nullptr},
                    {actor->babyTag.label, actor->GetBabyAvatar() && record->petChild ? record->petChild->childName : nullptr}};
        for (const auto& tag : tags) {
            if (!tag.label) continue;
            if (tag.name)
                tag.label->SetText(tag.name);
            else
                tag.label->Show(false);
        }
    }
}

void CStateRoom::OnSeatBabyNtf(CMsg& msg) {
    uint8_t place = 0;
    int32_t babyId = 0;
    msg >> place >> babyId;
    CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room || place >= PLACES || !room->seatPlayers[place]) return;
    CPlayerInfo& record = *room->seatPlayers[place];
    CAvatarActor* actor = GetPlaceActor(place);
    if (babyId == -1) {
        // The actor lets go of the baby before its record is freed.
        if (actor) actor->RemoveBaby();
        delete record.petChild;
        record.petChild = nullptr;
        record.petChildId = -1;
        return;
    }
    auto baby = std::make_unique<CPetChildInfo>();
    baby->childId = babyId;
    std::string name;
    msg >> name >> baby->childValueA >> baby->childLevel >> baby->childShortA >> baby->childByteB >> baby->childByteC;
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnSeatBabyNtf", "damaged baby notice ignored");
        return;
    }
    std::strncpy(baby->childName, name.c_str(), sizeof baby->childName - 1);
    if (actor) actor->RemoveBaby();
    delete record.petChild;
    record.petChild = baby.release();
    record.petChildId = babyId;
    RefreshPlaceBaby(place, true);
}

void CStateRoom::RefreshPlaceBaby(uint8_t place, bool show) {
    CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = GetPlaceActor(place);
    if (!room || place >= PLACES || !actor || !room->seatPlayers[place]) return;
    if (!show) {
        actor->RemoveBaby();
        return;
    }
    CPlayerInfo& record = *room->seatPlayers[place];
    if (record.petChild) {
        actor->RemoveBaby();
        actor->SetBaby(record.petChild);
        actor->CreateBaby();
    }
    SeatActorsPlay(GetPlaceAvatar(place), 0, record.gender != 0 ? 1 : 0);
    SeatActorsAttach(actor->GetBabyAvatar());
}

void CStateRoom::FollowOwnWatcherCamera() {
    if (!g_pCameraMgr) return;
    CCamera* camera = g_pCameraMgr->GetCurrentCamera();
    if (!camera) camera = g_pCameraMgr->GetDefaultCamera();
    const float dy = m_ownWatcherPoint.y - m_ownWatcherLast.y;
    const plat::D3DXVECTOR3& p = m_ownWatcherPoint;
    camera->InitLookAt(plat::D3DXVECTOR3(p.x, camera->GetEye().y + dy, p.z - 280),
                       plat::D3DXVECTOR3(p.x, p.y + 70, p.z));
}

void CStateRoom::ClampToStageBounds(plat::D3DXVECTOR3* point) {
    if (point) room_avatar::ClampToStage(*point);
}

void CStateRoom::QueueActorEvent(std::vector<int32_t>& queue, CAvatarActor* actor) {
    for (int p = 0; p < PLACES; ++p)
        if (actor && m_placeActors[p].get() == actor) {
            queue.push_back(p);
            return;
        }
}

void CStateRoom::QueuePickEvent(CAvatarActor* actor) { QueueActorEvent(m_pickQueue, actor); }
void CStateRoom::QueueAvatarMenuEvent(CAvatarActor* actor) { QueueActorEvent(m_avatarMenuQueue, actor); }
void CStateRoom::QueuePetMenuEvent(CAvatarActor* actor) { QueueActorEvent(m_petMenuQueue, actor); }
