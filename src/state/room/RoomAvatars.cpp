// The characters of the waiting room's places: one dressed body and one actor per occupied
// place, built when the place is built and freed with it; the outfit update (3024), the halo of
// each place and the outfits that come back 30 seconds after a room-wide transformation.
#include <array>
#include <string>

#include "MsgHelpers.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/AvatarAssembly.h"
#include "scene/MotionLib.h"
#include "scene/PresetAvatar.h"
#include "scene/Scene.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/RoomChatBubbles.h"
#include "state/room/StateRoom.h"
#include "system/AnimPlayer.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"

namespace {

struct AvatarsRow {
    float x, y, z;
};

// Watcher places 6 to 15 stand on a line between the first and the last place of the room's
// table; the play seats stand in a row behind them until the walk state says otherwise.
struct AvatarsWatcherLine {
    AvatarsRow first, last;
};
constexpr AvatarsWatcherLine kAvatarsGeneral{{-132, 0, 31}, {85, 0, -62}};
constexpr AvatarsWatcherLine kAvatarsModeOne{{-132, 0, 31}, {165, 0, -124}};
constexpr AvatarsWatcherLine kAvatarsModeNine{{145, 0, -120}, {-150, 0, 110}};
constexpr AvatarsWatcherLine kAvatarsModeTwelve{{-152, 0, 118}, {185, 0, 100}};
constexpr AvatarsWatcherLine kAvatarsTransformed{{-123, 0, 2}, {144, 0, -111}};
constexpr AvatarsWatcherLine kAvatarsHouse{{92, 0, 176}, {-145, 0, 132}};

AvatarsRow AvatarsWatcherPoint(const CRoomInfo& room, const CPlayerInfo& record, uint8_t place) {
    const uint8_t form = record.transformKind;
    const AvatarsWatcherLine* line = &kAvatarsGeneral;
    if (room.memberRoom)
        line = &kAvatarsHouse;
    else if (form == 1 || form == 2 || form == 4)
        line = &kAvatarsTransformed;
    else if (room.roomStyle >= 9 && room.roomStyle <= 11)
        line = &kAvatarsModeNine;
    else if (room.roomStyle == 12 || room.roomStyle == 13)
        line = &kAvatarsModeTwelve;
    else if (room.roomStyle == 1)
        line = &kAvatarsModeOne;
    const float t = static_cast<float>(place - CStateRoom::SEATS) / 9.0f;
    return {line->first.x + (line->last.x - line->first.x) * t, 0,
            line->first.z + (line->last.z - line->first.z) * t};
}

AvatarsRow AvatarsSeatPoint(uint8_t seat) { return {-150.0f + 60.0f * seat, 0, 60}; }

// The turn of a transformed watcher, by place.
float AvatarsWatcherTurn(uint8_t place, bool house) {
    switch (place) {
    case 6: return -39;
    case 7: return -129;
    case 8: return -41;
    case 10: return house ? 50 : 0;
    case 11: return 50;
    case 13: return -45;
    case 15: return 109;
    default: return 0;
    }
}

// The kind a place's actor is built with; -1 for none: a love house has actors only for house kind
// 1, 2 or 3.
int AvatarsActorKind(const CRoomInfo& room) {
    if (room.memberRoom) {
        const CRoomMemberData* house = CRoomMemberData::Instance();
        const uint8_t kind = house ? house->houseKind : 0;
        return kind >= 1 && kind <= 3 ? 38 + kind : -1;
    }
    switch (room.roomStyle) {
    case 9: return 46;
    case 10: return 47;
    case 11: return 48;
    case 12: return 44;
    case 13: return 45;
    case 101: return 255;
    default: return 52;
    }
}

void AvatarsPlay(CAvatar* avatar, int group, uint8_t male, int32_t loop, int32_t restart) {
    if (!avatar || !g_pMotionLib) return;
    int32_t index = 0;
    avatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, male, &index), loop, restart, 0, 0, -1, -1);
}

void AvatarsPlayIndex(CAvatar* avatar, int group, uint32_t index, uint8_t male, int32_t loop) {
    if (!avatar || !g_pMotionLib) return;
    avatar->PlayMotion(g_pMotionLib->GetMotion(group, index, male), loop, 0, 0, 0, -1, -1);
}

void AvatarsAttach(CAvatar* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

}  // namespace

bool CStateRoom::DispatchAvatarMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_AVATAR_UPDATE_NTF: OnAvatarUpdateNtf(msg); return true;
    case MSG_SEAT_BABY_NTF: OnSeatBabyNtf(msg); return true;
    case MSG_SEAT_PET_NTF: OnSeatPetNtf(msg); return true;
    case MSG_AVATAR_CHANGE_NTF: OnAvatarChangeNtf(msg); return true;
    default: return false;
    }
}

void CStateRoom::BuildPlaceActor(uint8_t place, bool rebuilt, bool entered) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place >= PLACES || !room->seatPlayers[place]) return;
    ClearPlaceActor(place);
    CPlayerInfo& record = *room->seatPlayers[place];
    const bool watcher = place >= SEATS;
    SelectPack("Datas\\Avatar.bin");
    const int32_t wings = record.wornItems[8];
    const bool noWings =
        watcher && (rebuilt ? room_avatar::IsRebuiltWatcherWingItem(wings) : room_avatar::IsCostumeWingItem(wings));
    // A transformed player keeps the form's body and outfit when his place is built again; only a
    // player entering the room comes in his own clothes. A form whose body does not load falls back
    // to them too.
    const bool form = !entered && GetTransformSkeleton(record.transformKind, true) != nullptr;
    CAvatar* avatar = form ? CreatePresetAvatar(record.transformKind, record.gender != 0) : nullptr;
    if (!avatar) avatar = CreateAvatarFromPlayer(record, true, true, noWings);
    // Without the avatar archive nobody is drawn: the place keeps its tag only.
    if (!avatar) return;
    const int kind = AvatarsActorKind(*room);
    if (kind < 0) {
        // The player stands in his place without an actor to move him.
        const AvatarsRow at = watcher ? AvatarsWatcherPoint(*room, record, place) : AvatarsSeatPoint(place);
        avatar->SetPosition(plat::D3DXVECTOR3(at.x, watcher ? at.y : at.y + 1.0f, at.z));
        avatar->m_bDirty = 1;
        AvatarsAttach(avatar);
        m_bareAvatars[place].reset(avatar);
        m_placeAvatars[place] = avatar;
        return;
    }
    auto actor = std::make_unique<CAvatarActor>(&record, avatar, m_pScene ? &m_pScene->GetWalkMask() : nullptr,
                                                static_cast<uint8_t>(kind));
    actor->doubleClickListeners.PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::QueuePickEvent));
    actor->avatarRightClickListeners.PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::QueueAvatarMenuEvent));
    actor->petRightClickListeners.PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::QueuePetMenuEvent));
    room_avatar::CopyFlagsToActor(record, actor->rideFlags);
    actor->SetFacing(record.walkDirection);
    AvatarsAttach(avatar);
    if (place == room->ownSeat) {
        actor->ownActor = 1;
        // The pet the actor brings is shown already: the frame step must not show it again, which
        // would take a player seated at entry off the sofa or bed.
        if (actor->GetPetAvatar()) m_bOwnPetShown = 1;
    }
    if (watcher) {
        // Watchers show only themselves.
        const AvatarsRow at = AvatarsWatcherPoint(*room, record, place);
        actor->SetPosition(at.x, at.y, at.z);
        const uint8_t form = record.transformKind;
        if (form == 1 || form == 2 || form == 4) actor->yaw += AvatarsWatcherTurn(place, room->memberRoom != 0);
        // Watchers do not move: the body is put there once.
        avatar->SetPosition(plat::D3DXVECTOR3(at.x, at.y, at.z));
        plat::D3DXQUATERNION turn;
        const plat::D3DXVECTOR3 up(0, 1, 0);
        plat::D3DXQuaternionRotationAxis(&turn, &up, actor->yaw * 0.017453292f);
        avatar->SetOrientation(turn);
        avatar->m_bDirty = 1;
        m_placeAvatars[place] = avatar;
        m_placeActors[place] = std::move(actor);
        PlayWatcherMotion(place, true);
        if (place == room->ownSeat) {
            m_ownWatcherPoint = plat::D3DXVECTOR3(at.x, at.y, at.z);
            ClampToStageBounds(&m_ownWatcherPoint);
            m_ownWatcherLast = m_ownWatcherPoint;
            FollowOwnWatcherCamera();
        }
    } else {
        for (CAvatar* companion : {actor->GetPetAvatar(), actor->GetBabyAvatar(), actor->GetAngelAvatar()})
            AvatarsAttach(companion);
        const AvatarsRow at = AvatarsSeatPoint(place);
        actor->SetPosition(at.x, at.y + 1.0f, at.z);
        if (m_chatBubbles) m_chatBubbles->Dress(place, *actor, record);
        m_placeAvatars[place] = avatar;
        m_placeActors[place] = std::move(actor);
        PublishSeatActors();
    }
    // The ten flags as worn now: a seat or pose taken before any other puts these back.
    SaveActorFlags(place);
    RefreshPlaceEffects(place);
    SelectPack("Datas\\Avatar.bin");
    PlaySeatIdleMotions();
}

void CStateRoom::RefreshPlaceEffects(uint8_t place) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = GetPlaceActor(place);
    if (!room || !actor || !room->seatPlayers[place]) return;
    // A player in the party costume (254) without a halo item of his own wears the plain halo from
    // his build on; the halo step stops every halo first, so a refresh shows it again.
    ShowPlaceHalo(place, true);
    const uint8_t angel = room->seatPlayers[place]->angelKind;
    if (angel >= 1 && angel <= 10) actor->ShowAngelEffect(angel);
}

void CStateRoom::ClearPlaceActor(uint8_t place) {
    if (place >= PLACES) return;
    // Only a seat's character that goes changes what the chat knows (a later screen's may be there).
    const bool seated = place < SEATS && m_placeActors[place];
    if (seated && m_chatBubbles) m_chatBubbles->Undress(place, m_placeActors[place].get());
    // The actor owns the body and its companions; deleting them unlinks them from the scene.
    m_placeActors[place].reset();
    m_bareAvatars[place].reset();
    if (seated) PublishSeatActors();
    m_placeAvatars[place] = nullptr;
    m_stageSpot[place] = 0;
    m_fullSize[place] = 0;
    m_placeWalk[place] = room_walk::Notice{};
}

void CStateRoom::PublishSeatActors() {
    std::array<CAvatarActor*, CChatSysMgr::kSeats> seats{};
    for (int s = 0; s < SEATS; ++s) seats[static_cast<size_t>(s)] = m_placeActors[static_cast<size_t>(s)].get();
    RoomPublishSeatActors(seats);
}

void CStateRoom::PlayWatcherMotion(uint8_t place, bool loop, bool restored) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatar* avatar = GetPlaceAvatar(place);
    if (!room || !avatar || place < SEATS || !room->seatPlayers[place]) return;
    const CPlayerInfo& record = *room->seatPlayers[place];
    const uint8_t male = record.gender != 0 ? 1 : 0;
    const int32_t looped = loop ? 1 : 0;
    const uint8_t form = record.transformKind;
    if (form == 1 || form == 2 || form == 4) {
        static constexpr int kPlain[5] = {3, 17, 17, 3, 17};
        static constexpr int kHouse[5] = {3, 83, 83, 3, 83};
        AvatarsPlay(avatar, room->memberRoom ? kHouse[form] : kPlain[form], male, looped, 0);
    } else if (room->memberRoom) {
        AvatarsPlayIndex(avatar, 82, place - SEATS, male, looped);
    } else if (room->roomStyle == 1 && place >= 14) {
        AvatarsPlayIndex(avatar, 33, place - 4u, male, looped);
    } else if (room->roomStyle >= 9 && room->roomStyle <= (restored ? 14 : 13)) {
        AvatarsPlay(avatar, 21, male, looped, 0);
    } else {
        AvatarsPlayIndex(avatar, 33, place % 2 == 0 ? 8 : 9, male, looped);
    }
}

void CStateRoom::ShowPlaceHalo(uint8_t place, bool afterUpdate) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = GetPlaceActor(place);
    if (!room || !actor || !room->seatPlayers[place]) return;
    const CPlayerInfo& record = *room->seatPlayers[place];
    const room_avatar::HaloChoice halo = room_avatar::ChooseHalo(record);
    actor->StopHaloEffects();
    if (halo.kind != room_avatar::kNoHalo) actor->ShowHaloEffect(halo.kind, 0);
    if (afterUpdate && record.transformKind == 254 && !halo.byItem) actor->ShowHaloEffect(0, 0);
}

void CStateRoom::OnAvatarUpdateNtf(CMsg& msg) {
    CRoomInfo* room = CRoomInfo::Instance();
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!room) return;
    uint8_t place = 0;
    const PartTypeLookup partType = [players](int32_t id) { return players ? players->GetPartType(id) : -1; };
    if (!room_avatar::ReadAvatarUpdate(msg, *room, partType, place)) return;
    CPlayerInfo& record = *room->seatPlayers[place];
    CAvatar* avatar = GetPlaceAvatar(place);
    CAvatarActor* actor = GetPlaceActor(place);
    const uint8_t form = record.transformKind;
    if (avatar && (form == 255 || form == 254)) {
        if (actor && form == 255) m_pairStateCopies[1][place] = actor->rideFlags[1];
        room_avatar::StripAvatar(*avatar);
        SelectPack("Datas\\Avatar.bin");
        const bool costumeWings = room_avatar::IsCostumeWingItem(record.wornItems[8]);
        if (costumeWings && place < SEATS && actor && actor->posing) {
            // Riding something new: off the sofa first.
            if (place == room->ownSeat) SendToServer(CMsg(MSG_HOUSE_SEAT_REQ), 0);
            actor->posing = 0;
            if (room->memberRoom) actor->SetPosition(-252.0f, 1.0f, -94.0f);
        }
        DressAvatarFromPlayer(record, avatar, true, true, costumeWings && place >= SEATS);
        if (actor) {
            room_avatar::CopyFlagsToActor(record, actor->rideFlags);
            m_pairStateCopies[0][place] = actor->rideFlags[0];
            m_pairStateCopies[1][place] = actor->rideFlags[1];
            if (form == 254)
                for (int k = 2; k < 10; ++k) {
                    // Held-pose flags: F3, F2, F29, F24, F25, F26, F27, F30 in the actor's order.
                    static constexpr int kHeld[8] = {23, 24, 21, 16, 17, 18, 19, 22};
                    m_pairStateCopies[static_cast<size_t>(k)][place] = actor->rideFlags[kHeld[k - 2]];
                }
        }
    }
    if (place < SEATS && avatar && actor)
        AvatarsPlay(avatar, room_avatar::IdleGroupAfterUpdate(actor->rideFlags), record.gender != 0 ? 1 : 0, 0, 1);
    ShowPlaceHalo(place, true);
    RefreshSeatStickers();
}

// A seated player's look item changed: the record takes it and the body is dressed again from the
// record, whatever outfit it wears.
void CStateRoom::OnAvatarChangeNtf(CMsg& msg) {
    uint8_t place = 0;
    int32_t look = 0;
    msg >> place >> look;
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnAvatarChangeNtf", "damaged look notice ignored");
        return;
    }
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place >= PLACES || !room->seatPlayers[place]) return;
    CPlayerInfo& record = *room->seatPlayers[place];
    record.iconItemId = look;
    CAvatar* avatar = GetPlaceAvatar(place);
    if (!avatar) return;
    room_avatar::StripAvatar(*avatar);
    SelectPack("Datas\\Avatar.bin");
    DressAvatarFromPlayer(record, avatar, true, true, false);
}

void CStateRoom::StartTransformation() {
    m_bTransformRunning = 1;
    m_nTransformStart = LocalNow();
}

void CStateRoom::StepTransformRestore() {
    if (!m_bTransformRunning) return;
    const uint32_t now = LocalNow();
    if (now - m_nTransformStart < TRANSFORM_RESTORE_MS) return;
    m_nTransformStart = now;
    const CRoomInfo* room = CRoomInfo::Instance();
    for (uint8_t p = 0; p < PLACES; ++p)
        if (room && room->seatPlayers[p]) RestorePlaceOutfit(p);
    m_bTransformRunning = 0;
}

void CStateRoom::RestorePlaceOutfit(uint8_t place) {
    CRoomInfo* room = CRoomInfo::Instance();
    CPlayerInfo& record = *room->seatPlayers[place];
    if (CAvatar* avatar = GetPlaceAvatar(place)) {
        SelectPack("Datas\\avatar.bin");
        // The record's outfit slot by slot; the wings (8) and slot 18 stay as they are, and so does
        // the costume layer (12) unless a play seat wears a costume item there.
        PlayerRecordFields outfit = record;
        const bool costume = place < SEATS && room_avatar::IsCostumeWingItem(record.wornItems[12]);
        for (int slot = 0; slot < PlayerRecordFields::PART_SLOTS; ++slot) {
            if (slot == 8 || slot == 18 || (slot == 12 && !costume))
                outfit.wornItems[slot] = CPlayerInfo::EMPTY_ID;
            else
                avatar->SetPartByItem(slot, 0, false);
        }
        DressAvatarFromPlayer(outfit, avatar, true, false, true);
        avatar->SetSkinTone(record.skinTone, record.gender != 0 ? 1 : 0);
        // The outfit is back: a watcher idles as itself, whatever form it wore.
        record.transformKind = 255;
        if (place < SEATS)
            AvatarsPlay(avatar, room_avatar::RestoreIdleGroup(record), record.gender != 0 ? 1 : 0, 0, 0);
        else
            PlayWatcherMotion(place, true, true);
    }
    record.transformKind = 255;
    ApplyHalfSize(place);
}

void CStateRoom::ApplyHalfSize(uint8_t place) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatar* avatar = GetPlaceAvatar(place);
    CAvatarActor* actor = GetPlaceActor(place);
    if (!room || !avatar || !actor || !room->seatPlayers[place]) return;
    const room_avatar::SizeChoice size =
        room_avatar::ChooseSize(place, room->seatPlayers[place]->halfSize, actor->posing != 0, m_bTransformRunning != 0,
                                actor->propEffectKind != 0, actor->pairLinked != 0, m_fullSize[place] != 0);
    if (!size.change) return;
    avatar->SetScale(plat::D3DXVECTOR3(size.scale, size.scale, size.scale));
    if (CAnimPlayer* anim = avatar->GetAnimPlayer()) anim->m_fSpeed = size.speed;
}
