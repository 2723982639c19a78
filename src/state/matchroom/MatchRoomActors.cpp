// The characters of the contest room's sixteen slots and the notices that move players about:
// arrivals and departures with their chat lines, removals, the whole room again, slot changes,
// team changes and the other players' walks. The room object has applied each notice to its
// slots before these handlers run.

#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "MsgHelpers.h"
#include "chat/ChatLine.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/AvatarAssembly.h"
#include "scene/PresetAvatar.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "state/matchroom/MatchRoomHeadTag.h"
#include "state/matchroom/StateMatchRoom.h"
#include "state/room/RoomWalk.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/RoomChatBubbles.h"
#include "system/AnimPlayer.h"
#include "system/HierarchyResource.h"
#include "system/Resource.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "VogUIMgr.h"

namespace {

// Where each slot stands: the seats' starting points, then the onlookers' fixed places.
constexpr float kMatchSlotPositions[CStateMatchRoom::PLACES][3] = {
    {-44, -35, -31}, {-97, -7, -19},  {19, -15, -19}, {-80, 19, 41},   {-15, 22, 57},   {40, 12, 18},
    {-152, 0, 118},  {-125, 0, 164},  {-70, 0, 202},  {-37, 0, 154},   {0.5f, 0, 356},  {30, 0, 273},
    {67, 0, 225},    {82, 0, 162},    {132, 0, 132},  {185, 0, 100},
};
constexpr uint8_t kMatchActorKind = 52;
constexpr uint32_t kMatchNoTitleColour = 0xffff80c0;

// Takes null and leaves alone a node that already has a parent, so BuildSlotActor can pass a pet
// avatar without first checking that there is one.
void MatchActorsAttach(CAvatar* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

// Outfit bytes 255 and 254 (and any past the preset outfits) dress the player's own items.
bool MatchActorsOwnClothes(const CPlayerInfo& record) { return GetTransformSkeleton(record.transformKind, true) == nullptr; }

// The player's own avatar, or a preset outfit on its skeleton.
CAvatar* MatchActorsMakeAvatar(const CPlayerInfo& record) {
    // GetTransformSkeleton finding no skeleton for the kind is what selects this branch, so a
    // preset outfit is built only for a kind that has one.
    if (MatchActorsOwnClothes(record)) return CreateAvatarFromPlayer(record, true, true, false);
    return CreatePresetAvatar(record.transformKind, record.gender != 0);
}

// An avatar without an animation player counts as not ended, so PlayIdleMotions leaves it alone
// instead of starting a motion on it.
bool MatchActorsMotionEnded(CAvatar* avatar) {
    CAnimPlayer* anim = avatar->GetAnimPlayer();
    return anim && (anim->m_nFlags & ANIM_PLAYING) == 0;
}

// Draws a random motion of the group for the player's gender. The index is filled in by the call
// and not used here. A motion started with loop false runs out and has to be followed by another
// call.
void MatchActorsPlay(CAvatar* avatar, int group, const CPlayerInfo& record, bool loop) {
    if (!avatar || !g_pMotionLib) return;
    int32_t index = 0;
    avatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, record.gender != 0 ? 1 : 0, &index), loop ? 1 : 0, 1, 0, 0,
                       -1, -1);
}

}  // namespace

// The mask keeps every index inside the sixteen rows by wrapping: 16 gives the place of slot 0 and
// -1 that of slot 15. Callers that need a real slot must check the range themselves.
plat::D3DXVECTOR3 CStateMatchRoom::SlotPosition(int slot) {
    const float* row = kMatchSlotPositions[slot & 15];
    return plat::D3DXVECTOR3(row[0], row[1], row[2]);
}

// Null stands both for a slot out of range and for one with nobody built, so callers need just one
// check.
CAvatarActor* CStateMatchRoom::SlotActor(int slot) const {
    return slot >= 0 && slot < PLACES ? m_actors[static_cast<size_t>(slot)].get() : nullptr;
}

// The actor's own name wins over the stored one. Out of range, or with neither present, the result
// is empty, which the arrival and departure handlers take as a reason to write no chat line.
std::string CStateMatchRoom::SlotName(int slot) const {
    if (const CAvatarActor* actor = SlotActor(slot)) return actor->name;
    // Without the avatar archive the name the overlay was drawn with stands in for the actor's.
    return slot >= 0 && slot < PLACES ? m_placeNames[static_cast<size_t>(slot)] : std::string();
}

// True means the notice belonged to this group, even when its handler dropped it as damaged; false
// leaves the message to the caller.
bool CStateMatchRoom::DispatchSeatMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_INTO_ROOM_BC: OnIntoRoomBC(msg); return true;
    case MSG_LEAVE_ROOM_BC: OnLeaveRoomBC(msg); return true;
    case MSG_KICK_ACK: OnKickAck(); return true;
    case MSG_ROOM_INFO_NTF: OnRoomInfoNtf(); return true;
    case MSG_SEAT_CHANGE_NTF: OnSeatChangeNtf(msg); return true;
    case MSG_TEAM_NTF: OnTeamNtf(msg); return true;
    case MSG_WALK_STATE_NTF: OnWalkStateNtf(msg); return true;
    default: return false;
    }
}

// Replaces whatever stood in the slot with a new actor for the room's current record. The old
// actor is cleared before the avatar is made, so if none can be made the slot ends up without an
// actor.
void CStateMatchRoom::BuildSlotActor(uint8_t slot) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room || slot >= PLACES || !room->seatPlayers[slot]) return;
    ClearSlotActor(slot);
    CPlayerInfo& record = *room->seatPlayers[slot];
    SelectPack("Datas\\Avatar.bin");
    CAvatar* avatar = MatchActorsMakeAvatar(record);
    // Without the avatar archive nobody is drawn: the slot keeps its overlay only.
    if (!avatar) return;
    // The actor gets the scene's walk mask, or null when there is no scene. It keeps a pointer to
    // the record, which StepActors sets again from the room's slots.
    auto actor = std::make_unique<CAvatarActor>(&record, avatar, m_pScene ? &m_pScene->GetWalkMask() : nullptr,
                                                kMatchActorKind);
    actor->doubleClickListeners.PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnActorKick));
    actor->avatarRightClickListeners.PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnActorMenu));
    actor->petRightClickListeners.PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnPetMenu));
    room_avatar::CopyFlagsToActor(record, actor->rideFlags);
    if (slot == room->ownSeat) {
        m_pOwnActor = actor.get();
        actor->ownActor = 1;
        m_bOwnPetShown = actor->GetPetAvatar() ? 1 : 0;
    }
    SelectPack("Datas\\Avatar.bin");
    MatchActorsAttach(avatar);
    // Onlookers show only themselves.
    if (slot < SEATS) MatchActorsAttach(actor->GetPetAvatar());
    // This has to come before the move below, which leaves the local pointer empty.
    if (slot < SEATS && m_chatBubbles) m_chatBubbles->Dress(slot, *actor, record);
    // The actor must be stored before PlaceSlot runs, because PlaceSlot looks it up through the
    // slot table and does nothing for an empty slot.
    m_actors[slot] = std::move(actor);
    PlaceSlot(slot);
    // Onlookers get their motion here, once, since PlayIdleMotions goes over the seats only.
    if (slot >= SEATS) {
        const bool ownClothes = MatchActorsOwnClothes(record);
        // The stage's onlookers in their own clothes strike one pose; the others idle in a loop.
        const bool loop = !(m_variant.stageMotions && ownClothes);
        MatchActorsPlay(avatar, IdleGroup(record.transformKind, true, m_variant.stageMotions), record, loop);
    }
    if (slot == room->ownSeat && slot >= SEATS) {
        // The onlooker's camera starts over its own place.
        m_vLookPos = SlotPosition(slot);
        // The previous position is copied after clamping, so both start out equal and the first
        // camera placement shows no movement between them.
        ClampLookPos(m_vLookPos);
        m_vLookPrevPos = m_vLookPos;
        ApplyLookCamera();
    }
    if (slot < SEATS) PublishSeatActors();
    PlayIdleMotions();
}

// The order matters: the own-actor pointer and the chat bubbles let go while the actor still
// exists, then it is deleted, and the seat list is published last so that it holds null for this
// seat and not a dead pointer. An empty slot or one out of range is ignored.
void CStateMatchRoom::ClearSlotActor(uint8_t slot) {
    if (slot >= PLACES || !m_actors[slot]) return;
    if (m_pOwnActor == m_actors[slot].get()) m_pOwnActor = nullptr;
    if (slot < SEATS && m_chatBubbles) m_chatBubbles->Undress(slot, m_actors[slot].get());
    // The actor owns the body and its pet; deleting them unlinks them from the scene.
    m_actors[slot].reset();
    if (slot < SEATS) PublishSeatActors();
}

// Hands out raw pointers with null for empty seats. It must run after each change to a seat's
// actor, because the receiver would otherwise be left with the earlier list.
void CStateMatchRoom::PublishSeatActors() {
    std::array<CAvatarActor*, CChatSysMgr::kSeats> seats{};
    for (int s = 0; s < SEATS; ++s) seats[static_cast<size_t>(s)] = m_actors[static_cast<size_t>(s)].get();
    RoomPublishSeatActors(seats);
}

// Outfits 0 to 4 use the tables, where the stage flag plays no part: outfit 0 gives group 0 to a
// dancer and 3 to an onlooker, outfit 1 gives 17 to both. From 5 up, as with 255 for own clothes,
// an onlooker gets 3 in the ordinary room and 0 on the stage, and a dancer gets 0.
int CStateMatchRoom::IdleGroup(uint8_t outfit, bool onlooker, bool stage) {
    static constexpr int kDancerGroups[5] = {0, 17, 17, 0, 17};
    static constexpr int kOnlookerGroups[5] = {3, 17, 17, 3, 17};
    if (outfit < 5) return (onlooker ? kOnlookerGroups : kDancerGroups)[outfit];
    return onlooker && !stage ? 3 : 0;
}

// Starts a motion only for a seat whose last one has ended and whose actor is not posing, so
// calling it often cuts nothing short. The motions do not loop, so idling goes on only as long as
// this keeps being called.
void CStateMatchRoom::PlayIdleMotions() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || !g_pMotionLib) return;
    for (uint8_t seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* record = room->seatPlayers[seat];
        CAvatarActor* actor = SlotActor(seat);
        CAvatar* avatar = actor ? actor->avatar : nullptr;
        if (!record || !avatar || actor->posing || !MatchActorsMotionEnded(avatar)) continue;
        if (m_variant.stageMotions && seat == 0) {
            // The contest's figure plays one of its costume's actions, or stands.
            if (CMotionResource* action = g_pMotionLib->GetRandomTransformActionMotion())
                avatar->PlayMotion(action, 0, 1, 0, 0, -1, -1);
            continue;
        }
        MatchActorsPlay(avatar, IdleGroup(record->transformKind, false, m_variant.stageMotions), *record, false);
    }
}

// Empties everything the slot shows: actor, overlay, stored name and presence mark. The walk state
// is not touched, so a handler that wants the next player to begin at the starting point resets
// m_slotWalk itself.
void CStateMatchRoom::ForgetSlot(uint8_t slot) {
    ClearSlotActor(slot);
    if (CMatchRoomHeadTag* tag = HeadTag(slot)) tag->Show(false);
    m_placeNames[slot].clear();
    m_headPresent[slot] = 0;
}

void CStateMatchRoom::ClearAllActors() {
    for (uint8_t slot = 0; slot < PLACES; ++slot) ClearSlotActor(slot);
}

// A seat is placed from its walk state, so a rebuilt dancer reappears where they last stood; an
// onlooker goes to the fixed place in the table. Set m_slotWalk before calling this for a seat.
void CStateMatchRoom::PlaceSlot(uint8_t slot) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = SlotActor(slot);
    if (!room || !actor || !room->seatPlayers[slot]) return;
    if (slot < SEATS) {
        const plat::D3DXVECTOR3& at = m_slotWalk[slot].at;
        // The actor is set one unit above the walk point: slot 0 at its start has y -35 and gets
        // -34. The walk itself is then applied from the unraised point.
        actor->SetPosition(at.x, at.y + 1.0f, at.z);
        ApplySeatWalk(slot);
        return;
    }
    const plat::D3DXVECTOR3 at = SlotPosition(slot);
    actor->SetPosition(at.x, at.y, at.z);
    // StepActors runs UpdateMovement for seats only, so an onlooker's body is positioned directly
    // here.
    if (actor->avatar) {
        actor->avatar->SetPosition(at);
        actor->avatar->m_bDirty = 1;
    }
}

// Reapplies the stored kind, direction and position. Both PlaceSlot and a walk notice end here, so
// m_slotWalk is the one source for where a seat's dancer is.
void CStateMatchRoom::ApplySeatWalk(uint8_t seat) {
    CAvatarActor* actor = SlotActor(seat);
    if (seat >= SEATS || !actor) return;
    const SlotWalk& walk = m_slotWalk[seat];
    room_walk::ApplyWalk(*actor, walk.kind, walk.direction, walk.at);
}

// Advances the actors in slot order. Onlookers skip movement, name tags, motions and pets, but
// still get halos, the overlay position, mouse handling and the visibility test.
void CStateMatchRoom::StepActors() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CCamera* camera = g_pCameraMgr ? g_pCameraMgr->GetCurrentCamera() : nullptr;
    // With no current camera the default one supplies the eye depth; with neither, the visibility
    // test below works from 0.
    if (!camera && g_pCameraMgr) camera = g_pCameraMgr->GetDefaultCamera();
    const float eyeZ = camera ? camera->GetEye().z : 0.0f;
    for (uint8_t slot = 0; slot < PLACES; ++slot) {
        CAvatarActor* actor = SlotActor(slot);
        if (!actor) continue;
        // A refresh may replace the records: the actor follows the slot's.
        actor->player = room->seatPlayers[slot];
        // A slot whose record is gone loses its actor before anything below can read the missing
        // player.
        if (!actor->player) {
            ClearSlotActor(slot);
            continue;
        }
        actor->UpdateHaloEffects();
        if (slot < SEATS) {
            actor->UpdateMovement();
            actor->UpdateNameTags();
            // The stage's seat 0 holds the contest's figure: the actor leaves its motions alone.
            if (m_variant.stageMotions && slot == 0) actor->UpdatePetMotion();
            else actor->Update();
            actor->ShowPetExpression();
        }
        // The overlay follows the head; its depth orders the overlays.
        const plat::D3DXVECTOR2 head = actor->GetNameTagScreenPos();
        if (CMatchRoomHeadTag* tag = HeadTag(slot))
            tag->SetOrigin(static_cast<int32_t>(head.x), static_cast<int32_t>(head.y));
        SetHeadDepth(slot, true, actor->headDepth);
        // Clicks are not handled while a dialog screen is open, so a click on the dialog does not
        // also reach a character behind it.
        if (ui && !ui->IsDialogScreenOpen()) actor->HandleMouse();
        // Nobody is drawn right in front of the camera, nor their bubbles.
        const bool drawn = room_avatar::NameTagVisible(actor->position.z, eyeZ);
        if (actor->avatar) actor->avatar->SetVisible(drawn);
        if (actor->nameTag) actor->nameTag->Show(drawn);
    }
}

void CStateMatchRoom::AddJoinLine(const std::string& text) {
    AddChatLine(dynamic_cast<Ctl2D::CCtlTextList*>(Control("ChatList")), text, JOIN_LINE_COLOUR, nullptr, false);
}

// The first byte is read only to get to the slot behind it. The stored walk, actor and name of the
// slot's last occupant are all dropped before CreateSeatActors runs.
void CStateMatchRoom::OnIntoRoomBC(CMsg& msg) {
    uint8_t master = 0, slot = 0;
    CMsgReadU8(msg, master);
    CMsgReadU8(msg, slot);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room || slot >= PLACES) {
        LOG_WARNING("CStateMatchRoom::OnIntoRoomBCAck", "damaged arrival dropped");
        return;
    }
    RefreshSeats();
    // PlaceSlot reads a seat's position from here, so without this reset the newcomer would stand
    // where the previous dancer stopped.
    m_slotWalk[slot] = SlotWalk{room_walk::KIND_NONE, 0, SlotPosition(slot)};
    // The slot is built anew for the arriving player.
    ClearSlotActor(slot);
    m_placeNames[slot].clear();
    CreateSeatActors();
    const CPlayerInfo* record = room->seatPlayers[slot];
    // Worn title 0 and 255 both count as no title and get the fixed colour.
    if (CMatchRoomHeadTag* tag = HeadTag(slot); tag && record && (record->wornTitle == 0 || record->wornTitle == 255))
        tag->Title()->SetColor(kMatchNoTitleColour);
    if (!SlotName(slot).empty()) AddJoinLine(SlotName(slot) + (slot < SEATS ? " 进入舞台游戏" : " 进入舞台旁观"));
}

void CStateMatchRoom::OnLeaveRoomBC(CMsg& msg) {
    uint8_t slot = 0;
    CMsgReadU8(msg, slot);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room || slot >= PLACES) {
        LOG_WARNING("CStateMatchRoom::OnXGLeaveRoomBCAck", "damaged departure dropped");
        return;
    }
    // The master is taken over only when it is one of the seats, so an onlooker's slot or NO_PLACE
    // leaves the remembered master unchanged.
    if (room->masterSeat < SEATS && room->masterSeat != m_nMasterSeatAtEntry) m_nMasterSeatAtEntry = room->masterSeat;
    // The line has to be written before ForgetSlot, which deletes the actor and clears the stored
    // name that SlotName reads.
    if (!SlotName(slot).empty()) AddJoinLine(SlotName(slot) + " 离开舞台");
    ForgetSlot(slot);
    m_slotWalk[slot] = SlotWalk{room_walk::KIND_NONE, 0, SlotPosition(slot)};
    RefreshSeats();
}

// Works from the room's slot states and not from the message: 0 shows a slot as open, 2 as closed,
// and 3 marks a player to be removed, after which the slot is shown open. Other states are left
// alone.
void CStateMatchRoom::OnKickAck() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (uint8_t slot = 0; slot < PLACES; ++slot) {
        switch (room->seatStates[slot]) {
        case 0: SetSeatClosed(slot, false); break;
        case 2: SetSeatClosed(slot, true); break;
        case 3:
            if (slot < SEATS && room->masterSeat != NO_PLACE) m_nMasterSeatAtEntry = room->masterSeat;
            ForgetSlot(slot);
            RefreshSeats();
            SetSeatClosed(slot, false);
            break;
        default: break;
        }
    }
}

// After the whole room has been sent again, each taken seat is put back at its stored walk
// position, which covers actors that were already standing.
void CStateMatchRoom::OnRoomInfoNtf() {
    CreateSeatActors();
    RefreshSeats();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (uint8_t seat = 0; seat < SEATS; ++seat)
        if (room->seatPlayers[seat]) PlaceSlot(seat);
}

void CStateMatchRoom::OnSeatChangeNtf(CMsg& msg) {
    uint8_t from = 0, to = 0, master = 0;
    CMsgReadU8(msg, from);
    CMsgReadU8(msg, to);
    CMsgReadU8(msg, master);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room || from >= PLACES || to >= PLACES) {
        LOG_WARNING("CStateMatchRoom::OnXGSeatChangeNtf", "damaged slot change dropped");
        return;
    }
    // The camera starts over when the own player is at either end of the change. The new camera is
    // handed to the manager before the old one is deleted, so that the manager is not left holding
    // a deleted camera.
    if (room->ownSeat == from || room->ownSeat == to) {
        auto* camera = new CCamera();
        camera->InitLookAt(plat::D3DXVECTOR3(0, 65, -240), plat::D3DXVECTOR3(0, 20, 200));
        if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(camera);
        delete m_pCamera;
        m_pCamera = camera;
    }
    if (from < SEATS && room->masterSeat != NO_PLACE && room->masterSeat != m_nMasterSeatAtEntry)
        m_nMasterSeatAtEntry = room->masterSeat;
    ClearSlotActor(from);
    // The walk state goes with the player between seats; an onlooker starts on the seat's point.
    m_slotWalk[to] = from < SEATS && to < SEATS ? m_slotWalk[from] : SlotWalk{room_walk::KIND_NONE, 0, SlotPosition(to)};
    // The starting point is restored only after the copy above; the other way round, a player
    // changing seats would lose their position.
    m_slotWalk[from] = SlotWalk{room_walk::KIND_NONE, 0, SlotPosition(from)};
    // The room already counts the new slot as the own one, so the arrow is taken off the slot just
    // left.
    if (to == room->ownSeat)
        if (CMatchRoomHeadTag* tag = HeadTag(from)) tag->Arrow()->Show(false);
    m_placeNames[to].clear();
    CreateSeatActors();
    RefreshSeats();
    if (room->seatPlayers[to]) PlaceSlot(to);
    for (int s = 0; s < SEATS; ++s)
        ShowControl("AvatarName" + std::to_string(s), room->seatPlayers[s] != nullptr);
}

void CStateMatchRoom::OnTeamNtf(CMsg& msg) {
    uint8_t seat = 0, team = 0;
    CMsgReadU8(msg, seat);
    CMsgReadU8(msg, team);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room || seat >= PLACES) {
        LOG_WARNING("CStateMatchRoom::OnXGTeamNtf", "damaged team notice dropped");
        return;
    }
    // A team outside 0 to 3 has no button, frame or colour: it changes nothing here.
    if (team > 3) {
        LOG_WARNING("CStateMatchRoom::OnXGTeamNtf", "team " + std::to_string(team) + " ignored");
        return;
    }
    // The buttons and the own team follow only a notice about the own slot; for other players just
    // the names and colours change.
    if (seat == room->ownSeat) {
        ClearTeamButtons();
        SetTeam(team);
    }
    RefreshSeatNames();
    uint32_t colour = 0;
    CMatchRoomHeadTag* tag = HeadTag(seat);
    // Teams above 3 were turned away earlier, so the colour lookup succeeds here and only a
    // missing tag skips this. Team 1, for example, turns name and level to 0xFFFFA500.
    if (tag && CMatchRoomHeadTag::TeamColour(team, colour)) {
        tag->Name()->SetColor(colour);
        tag->Level()->SetColor(colour);
    }
}

void CStateMatchRoom::OnWalkStateNtf(CMsg& msg) {
    room_walk::Notice notice;
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room_walk::ReadNotice(msg, notice) || !room) {
        LOG_WARNING("CStateMatchRoom::OnXGWalkStateNtf", "damaged walk notice dropped");
        return;
    }
    // The target is recorded before the checks, so it changes even for a notice that moves nobody
    // here.
    room->walkTarget = notice.place;
    // The own seat's walk is the local player's: the server never overrides it.
    if (notice.place >= SEATS || !room->seatPlayers[notice.place] || notice.place == room->ownSeat) return;
    // The walk is stored before it is applied, so that PlaceSlot can resume it if the actor is
    // rebuilt later.
    m_slotWalk[notice.place] = SlotWalk{notice.kind, notice.direction, notice.at};
    ApplySeatWalk(notice.place);
}
