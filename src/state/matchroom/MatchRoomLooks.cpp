// What the contest room's players look like and do without changing seats: worn items and the
// flags they leave (the waiting room's rule), the look item, poses, titles, the two effect bytes
// a seat, and the pets with their status and emotes.
#include <cstring>

#include "2DControl/CtlLabel.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/AvatarAssembly.h"
#include "scene/MotionLib.h"
#include "state/matchroom/MatchRoomHeadTag.h"
#include "state/matchroom/StateMatchRoom.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/RoomPopMenu.h"
#include "state/room/RoomSocialNotices.h"
#include "state/social/SocialReplies.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"

namespace {

// Index into itemFlags of the entry OnAvatarUpdateNtf carries across an item update when the
// variant does not redress fully.
constexpr int kMatchStageOnlyFlag = 18;

// Gives 0 without a current pet. OnPetEmote passes the kind to PetActionWord together with the
// emote index.
uint32_t MatchPetKind(const CPlayerInfo& record) {
    return record.currentPet ? static_cast<uint32_t>(record.currentPet->petValueA) : 0;
}

void MatchLooksDamaged(const CMsg& msg) {
    LOG_WARNING("CStateMatchRoom::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " dropped");
}

}  // namespace

// True means the id belongs to this group, even if the handler dropped the message as damaged or
// refused. DispatchMessage then stops looking, but OnMessage still forwards the message to the
// open dialogs.
bool CStateMatchRoom::DispatchLookMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_AVATAR_UPDATE_NTF: OnAvatarUpdateNtf(msg); return true;
    case MSG_AVATAR_CHANGE_NTF: OnAvatarChangeNtf(msg); return true;
    case MSG_ACTION_ACK: OnActionMsg(msg, true); return true;
    case MSG_ACTION_NTF: OnActionMsg(msg, false); return true;
    case MSG_TITLE_NTF: OnTitleNtf(msg); return true;
    case MSG_TITLE_CHOOSE_ACK: OnTitleChooseAck(msg); return true;
    case MSG_SEAT_FLAGS_NTF: OnSeatFlagsNtf(msg); return true;
    case MSG_SEAT_PET_NTF: OnSeatPetNtf(msg); return true;
    case MSG_SEAT_PET_STATUS_NTF: OnSeatPetStatusNtf(msg); return true;
    case MSG_PET_STATUS_NTF: OnPetStatusNtf(msg); return true;
    case MSG_PET_EVOLVE_ACK: OnPetEvolveAck(msg); return true;
    case MSG_PET_ACTION_NTF: OnPetEmote(msg, false); return true;
    case MSG_PET_EMOTE_NTF: OnPetEmote(msg, true); return true;
    case MSG_USER_INFO_ACK:
    case MSG_PET_BAG_ACK: {
        // The player manager has read the message; the own pet is shown again.
        if (m_pSocial) m_pSocial->OnMessage(msg);
        const CRoomInfo* room = CRoomInfo::Instance();
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        // The user info answer refreshes the seat even without a current pet, so SetSeatPet can
        // take a stale one away; the pet bag answer does so only when the own record has a pet.
        if (room && room->ownSeat < PLACES && (msg.GetID() == MSG_USER_INFO_ACK || (own && own->currentPet)))
            SetSeatPet(room->ownSeat);
        return true;
    }
    default: return false;
    }
}

// Dresses the slot's avatar from its seat record, so callers must update the record first. With
// strip the worn parts come off beforehand; without it the items go onto the avatar as it stands.
void CStateMatchRoom::RedressSlot(uint8_t slot, bool strip) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = SlotActor(slot);
    if (!room || !actor || !actor->avatar || !room->seatPlayers[slot]) return;
    CAvatar* avatar = actor->avatar;
    if (strip) room_avatar::StripAvatar(*avatar);
    // Other handlers of this state select PetAvatar.bin or UI.bin, so the avatar pack is chosen
    // again right before dressing.
    SelectPack("Datas\\Avatar.bin");
    DressAvatarFromPlayer(*room->seatPlayers[slot], avatar, true, true, false);
}

void CStateMatchRoom::OnAvatarUpdateNtf(CMsg& msg) {
    CRoomInfo* room = CRoomInfo::Instance();
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!room) return;
    // Peek the slot so the stage room can keep its flag the items do not set there.
    uint8_t peek = 0;
    msg >> peek;
    // Null for a slot past the places or an empty seat; the saved flag is then 0.
    const CPlayerInfo* before = peek < PLACES ? room->seatPlayers[peek] : nullptr;
    const uint8_t stageFlag = before ? before->itemFlags[kMatchStageOnlyFlag] : 0;
    // Rewinds after the peek, because ReadAvatarUpdate reads the message from the slot byte again.
    msg.Clear();
    uint8_t slot = 0;
    // Answers -1 for every item while there is no player manager.
    const PartTypeLookup partType = [players](int32_t id) { return players ? players->GetPartType(id) : -1; };
    if (!room_avatar::ReadAvatarUpdate(msg, *room, partType, slot)) return;
    CPlayerInfo& record = *room->seatPlayers[slot];
    // ReadAvatarUpdate has rewritten the record by now, so the flag saved before it goes back.
    // This comes ahead of the preset outfit exit so that the record is right on that path too.
    if (!m_variant.fullRedress) record.itemFlags[kMatchStageOnlyFlag] = stageFlag;
    // A player in a preset outfit keeps the body as it is; only the record changes.
    if (record.transformKind != 255) return;
    RedressSlot(slot, m_variant.fullRedress);
    // The actor holds its own copy of the flags, and SetSeatPet picks the greeting from that copy,
    // not from the record. The stage room leaves the copy alone here.
    if (CAvatarActor* actor = SlotActor(slot); actor && m_variant.fullRedress)
        room_avatar::CopyFlagsToActor(record, actor->rideFlags);
}

// Stores the look item in the seat record and dresses the slot anew. Unlike an item update it
// strips in both variants and does not stop at a preset outfit.
void CStateMatchRoom::OnAvatarChangeNtf(CMsg& msg) {
    uint8_t slot = 0;
    int32_t look = 0;
    msg >> slot >> look;
    CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad()) return MatchLooksDamaged(msg);
    if (!room || slot >= PLACES || !room->seatPlayers[slot]) return;
    room->seatPlayers[slot]->iconItemId = look;
    RedressSlot(slot, true);
}

// The two messages differ in layout: the own answer carries a result, a skipped number and the
// pose, the notice a slot and the pose. Both end in PlayPose with the gender from the seat record.
void CStateMatchRoom::OnActionMsg(CMsg& msg, bool own) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    uint8_t slot = room->ownSeat, pose = 0;
    if (own) {
        int32_t result = 0, unused = 0;
        msg >> result;
        // A refused pose ends here without a log entry; the fields after the result are read only
        // on success.
        if (msg.IsBad() || result != 0) return;
        msg >> unused >> pose;
    } else {
        msg >> slot >> pose;
    }
    if (msg.IsBad()) return MatchLooksDamaged(msg);
    CAvatarActor* actor = own ? m_pOwnActor : SlotActor(slot);
    // The slot of a notice comes straight from the message, so its range is checked before it
    // indexes the seats.
    if (!actor || slot >= PLACES || !room->seatPlayers[slot]) return;
    actor->PlayPose(pose, room->seatPlayers[slot]->gender);
}

void CStateMatchRoom::OnTitleNtf(CMsg& msg) {
    std::string name;
    uint8_t title = 0;
    msg >> name >> title;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad()) return MatchLooksDamaged(msg);
    if (!room) return;
    // The notice names the player, not the seat, so all places are searched and the first match
    // ends the search. An unknown name changes nothing.
    for (int slot = 0; slot < PLACES; ++slot) {
        CPlayerInfo* record = room->seatPlayers[slot];
        if (!record || name != record->name) continue;
        record->wornTitle = title;
        // The record keeps the title even when the slot has no head tag.
        if (CMatchRoomHeadTag* tag = HeadTag(slot)) tag->ShowTitle(*record);
        return;
    }
}

// The answer to the own title choice: a non-zero result leaves the worn title as it was, zero is
// followed by the new title byte.
void CStateMatchRoom::OnTitleChooseAck(CMsg& msg) {
    uint8_t result = 0, title = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    msg >> title;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad()) return MatchLooksDamaged(msg);
    if (!room || room->ownSeat >= PLACES || !room->seatPlayers[room->ownSeat]) return;
    CPlayerInfo& record = *room->seatPlayers[room->ownSeat];
    record.wornTitle = title;
    if (CMatchRoomHeadTag* tag = HeadTag(room->ownSeat)) {
        tag->ShowTitle(record);
        // Weight 700 is bold already, so a second title choice does not call SetBold again.
        if (tag->Title()->GetFontWeight() != 700) tag->Title()->SetBold();
    }
}

void CStateMatchRoom::OnSeatFlagsNtf(CMsg& msg) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (room && !room_social::ApplySeatStates(msg, *room)) MatchLooksDamaged(msg);
}

// Rebuilds the pet of a slot from its seat record, which must be up to date before the call. The
// pet handlers all come here after the data has been stored elsewhere.
void CStateMatchRoom::SetSeatPet(uint8_t slot) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = SlotActor(slot);
    if (!room || !actor || slot >= PLACES || !room->seatPlayers[slot]) return;
    CPlayerInfo& record = *room->seatPlayers[slot];
    // The old pet goes before the state is checked, so a record without a pet, or with a petState
    // other than 1, leaves the slot with none.
    actor->RemovePet();
    if (!record.currentPet || record.currentPet->petState != 1) return;
    actor->SetPet(record.currentPet);
    actor->CreatePet();
    // The player greets the pet: group 45 on a mount (first flag), else 0; always 0 on the stage.
    if (g_pMotionLib && actor->avatar) {
        // With rideFlags[0] set and stageMotions off the group is 45; with stageMotions on the
        // same player gets 0. The gender passed along is reduced to 0 or 1.
        const int group = !m_variant.stageMotions && actor->rideFlags[0] ? 45 : 0;
        int32_t index = 0;
        actor->avatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, record.gender != 0 ? 1 : 0, &index), 0, 1, 0, 0,
                                  -1, -1);
    }
    CAvatar* pet = actor->GetPetAvatar();
    // Only a pet without a parent is attached, so none is hung into the scene twice. Slots from
    // SEATS up are not attached to the scene root here.
    if (pet && g_pSceneMgr && !pet->m_pParent && slot < SEATS) g_pSceneMgr->GetRoot()->AttachChild(pet);
}

void CStateMatchRoom::OnSeatPetNtf(CMsg& msg) {
    // The room object has stored the pet (or its absence) already.
    uint8_t slot = 0;
    msg >> slot;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room || slot >= PLACES || !room->seatPlayers[slot]) return;
    SetSeatPet(slot);
}

void CStateMatchRoom::OnSeatPetStatusNtf(CMsg& msg) {
    uint8_t slot = 0;
    uint16_t b = 0, a = 0;
    // Mood comes first and fullness second, the reverse of the order in OnPetStatusNtf.
    msg >> slot >> b >> a;
    if (msg.IsBad()) return MatchLooksDamaged(msg);
    if (CAvatarActor* actor = SlotActor(slot)) {
        actor->petMood = static_cast<int16_t>(b);
        actor->petFullness = static_cast<int16_t>(a);
        actor->petExpressionRequest = 1;
    }
}

void CStateMatchRoom::OnPetStatusNtf(CMsg& msg) {
    // The pet record is the social replies' to update; the own actor shows the counters.
    if (m_pSocial) m_pSocial->OnMessage(msg);
    // The social replies have read from the same message, so it is rewound before the counters are
    // taken.
    msg.Clear();
    uint8_t status = 0;
    uint32_t value = 0;
    uint16_t a = 0, b = 0, c = 0;
    // Here a is the fullness and b the mood. The other three fields are not used; status and value
    // are read to reach the counters.
    msg >> status >> value >> a >> b >> c;
    if (msg.IsBad()) return MatchLooksDamaged(msg);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (CAvatarActor* actor = room ? SlotActor(room->ownSeat) : nullptr) {
        actor->petMood = static_cast<int16_t>(b);
        actor->petFullness = static_cast<int16_t>(a);
        actor->petExpressionRequest = 1;
    }
}

void CStateMatchRoom::OnPetEvolveAck(CMsg& msg) {
    // The social replies store the new stage in the owned pet record.
    if (m_pSocial) m_pSocial->OnMessage(msg);
    // Rewound for the same reason as in OnPetStatusNtf: the result must be read from the first
    // field.
    msg.Clear();
    int32_t result = 0, petId = 0;
    uint8_t stage = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    msg >> petId >> stage;
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Only the evolution of the pet now in use changes what is seen. If pet 7 evolves while pet 9
    // is the current one, the actor stays as it is.
    if (msg.IsBad() || !own || !own->currentPet || own->currentPet->petId != petId) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    // Selected before SetSeatPet, which creates the pet anew from the updated record.
    SelectPack("Datas\\PetAvatar.bin");
    if (room && room->ownSeat < PLACES) SetSeatPet(room->ownSeat);
}

// The named form finds the seat by player name; the other is the answer to the own request and
// starts with a result. Both lead to a slot and an emote index, which the pet's kind turns into
// the name of the motion.
void CStateMatchRoom::OnPetEmote(CMsg& msg, bool named) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    uint32_t index = 0;
    int slot = -1;
    if (named) {
        std::string name;
        uint32_t unused = 0;
        uint8_t emote = 0;
        msg >> name >> unused >> emote;
        if (msg.IsBad()) return MatchLooksDamaged(msg);
        index = emote;
        // Only the playing seats are searched. Without a match slot stays -1 and the range check
        // below ends the call.
        for (int s = 0; s < SEATS; ++s)
            if (room->seatPlayers[s] && name == room->seatPlayers[s]->name) slot = s;
    } else {
        int32_t result = 0;
        uint8_t emote = 0;
        msg >> result;
        if (msg.IsBad() || result != 0) return;
        msg >> emote;
        if (msg.IsBad()) return MatchLooksDamaged(msg);
        index = emote;
        slot = room->ownSeat;
    }
    if (slot < 0 || slot >= PLACES || !room->seatPlayers[slot]) return;
    const CPlayerInfo& record = *room->seatPlayers[slot];
    // Without a pet, or without a word for this kind and index, nothing is played.
    const char* word = record.currentPet ? room_menu::PetActionWord(MatchPetKind(record), index) : nullptr;
    CAvatarActor* actor = SlotActor(slot);
    if (word && actor) actor->PlayEmoteByName(word);
}
