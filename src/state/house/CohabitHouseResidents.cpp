// The love house's two residents: each seat's character built from its record, placed at its
// spawn point or where the other resident last moved, dressed anew by the avatar notice, with its
// pet and ornaments from their notices, and the floating panel over it.
#include <algorithm>
#include <bit>
#include <iterator>
#include <string>
#include <vector>

#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomSeating.h"
#include "data/RoomWire.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/AvatarAssembly.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "state/house/HouseAvatarRules.h"
#include "state/house/StateCohabitHouse.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/RoomChatBubbles.h"
#include "state/room/RoomSeatTag.h"
#include "system/AnimPlayer.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"

namespace {

// One x, y, z row per seat. BuildResident uses a row only for the own resident; the other one
// starts from the point its record holds.
constexpr float kResidentSpawn[CStateCohabitHouse::SEATS][3] = {{-148, 1, -33}, {-30, 1, 1}};
constexpr int kResidentOrnaments = 6;
// The order matters: slot i of a seat's m_savedPose row holds the pose flag named here at i. Slot
// 1 is flag 9, the same as kResidentMountFlag, and the avatar notice writes that slot on its own.
constexpr int kResidentSavedFlags[CStateCohabitHouse::SAVED_POSE] = {1, 9, 4, 3, 29, 24, 25, 26, 27, 30};
constexpr int kResidentMountFlag = 9;
// Equal to the mount flag's number but used differently: it is the last argument of
// CopyPoseFlagsToActor when a resident is built, where the avatar notice passes kPoseFlags.
constexpr int kResidentBuildFlags = 9;

// Null covers three cases alike: no house data, a seat out of range and an empty seat. Handlers
// can therefore pass a seat byte straight from a message before they index the actor arrays with
// it.
CPlayerInfo* ResidentRecord(int seat) {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    return house && seat >= 0 && seat < CStateCohabitHouse::SEATS ? house->seats[seat] : nullptr;
}

bool ResidentOwnSeat(int seat) {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    return house && house->ownSeatIndex == seat;
}

// A node that already has a parent is left where it is, so calling this again for the same node
// changes nothing.
void ResidentAttach(CSceneNode* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

void ResidentDamaged(const CMsg& msg, const std::string& why) {
    LOG_WARNING("CStateCohabitHouse::OnMessage", "message " + std::to_string(msg.GetID()) + " dropped: " + why);
}

// The three ints hold float bit patterns, so a numeric cast would give nonsense: 1.0f is stored as
// 0x3F800000 and would turn into 1065353216.0.
plat::D3DXVECTOR3 ResidentRecordedPoint(const CPlayerInfo& r) {
    // The move fields keep their 32-bit floats bit for bit.
    return plat::D3DXVECTOR3(std::bit_cast<float>(r.seatIntA), std::bit_cast<float>(r.seatIntB),
                             std::bit_cast<float>(r.seatIntC));
}

}  // namespace

// Empties a seat and can be called on one that is already empty. The name tag or bubble comes off
// while the actor still exists, then the actor is deleted, then both pointers are nulled, because
// the other methods test them to see whether somebody stands there.
void CStateCohabitHouse::DestroyResident(int seat) {
    if (seat < 0 || seat >= SEATS) return;
    // A reference into the array, so that the assignment of null below clears the seat itself and
    // not a local copy.
    CAvatarActor*& actor = m_pActor[seat];
    if (m_bubbles) m_bubbles->Undress(seat, actor);
    else if (actor) actor->DetachNameTag();
    // The actor owns the body and its companions.
    delete actor;
    actor = nullptr;
    m_pAvatar[seat] = nullptr;
}

// Rebuilds a seat from its record: the old character goes first, then the new one is made,
// attached, placed, set in motion and given its effects. A seat without a record ends up with no
// character and a hidden panel.
void CStateCohabitHouse::BuildResident(int seat) {
    if (seat < 0 || seat >= SEATS) return;
    SelectPack("Datas\\Avatar.bin");
    DestroyResident(seat);
    CPlayerInfo* record = ResidentRecord(seat);
    CRoomSeatTag* panel = SeatPanel(seat);
    if (!record) {
        if (panel) panel->Show(false);
        return;
    }
    const bool own = ResidentOwnSeat(seat);
    CAvatar* avatar = CreateAvatarFromPlayer(*record, true, true, false);
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const uint8_t kind = house ? house->houseKind : 0;
    if (avatar && (kind < 1 || kind > 3)) {
        // Another house kind has no scene to walk in.
        delete avatar;
        avatar = nullptr;
    }
    if (avatar) {
        m_pAvatar[seat] = avatar;
        // The sum gives 39, 40 or 41 for house kinds 1 to 3, the same numbers StandSpot and
        // TaskBoardObject take as scenes. From here the actor owns the avatar, and m_pAvatar is
        // only a second way to reach it.
        auto* actor = new CAvatarActor(record, avatar, m_pScene ? &m_pScene->GetWalkMask() : nullptr,
                                       static_cast<uint8_t>(38 + kind));
        m_pActor[seat] = actor;
        actor->avatarClickListeners.PushBack(Ctl2D::MakeDelegate(this, &CStateCohabitHouse::OnResidentClicked));
        // Copied before any motion is picked, because IdleGroup chooses the idle group from
        // rideFlags.
        house_rules::CopyPoseFlagsToActor(*record, actor->rideFlags, kResidentBuildFlags);
        ResidentAttach(avatar);
        if (CAvatar* pet = actor->GetPetAvatar()) {
            ResidentAttach(pet);
            m_bOwnPetShown = 1;
        }
        ResidentAttach(actor->GetBabyAvatar());
        ResidentAttach(actor->GetAngelAvatar());
        if (own) {
            actor->SetPosition(kResidentSpawn[seat][0], kResidentSpawn[seat][1], kResidentSpawn[seat][2]);
        } else {
            // The other resident appears at the point its last recorded move names, not at a spawn
            // point, so a rebuild does not throw it back to the start.
            const plat::D3DXVECTOR3 at = ResidentRecordedPoint(*record);
            actor->SetPosition(at.x, at.y, at.z);
        }
        // Returns at once for the own seat. For the other seat it takes up the recorded step
        // again, so it has to follow the placement above.
        ApplyResidentMove(seat);
        CAnimPlayer* anim = avatar->GetAnimPlayer();
        // The idle starts only if nothing is playing yet; otherwise it would replace a motion
        // begun by the recorded step.
        if (!anim || (anim->m_nFlags & ANIM_PLAYING) == 0)
            PlayResidentIdle(seat, house_rules::IdleGroup(actor->rideFlags, house_rules::House::Love, 0), 1, 0);
        if (own) actor->ownActor = 1;
        const int halo = house_rules::ChooseHalo(*record, house_rules::HaloRule::ResidentBuild);
        if (halo != house_rules::kNoHalo) actor->ShowHaloEffect(halo, 0);
        // The house block keeps the angel value in the step byte; the actor takes every level it
        // knows (1 to 15) and nothing for any other value.
        actor->ShowAngelEffect(record->stepIndex);
        if (m_bubbles) m_bubbles->Dress(seat, *actor, *record);
    }
    if (panel) {
        panel->DrawResident(*record, own);
        // Without a character the panel has nothing to float over.
        if (!m_pActor[seat]) panel->Show(false);
    }
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) {
        // The array is fetched, changed and set back, so entries beyond the house's seats keep
        // their values. Both house seats are written, with null where nobody stands.
        CChatSysMgr::SeatActors actors = chat->GetSeatActors();
        for (int s = 0; s < SEATS; ++s) actors[static_cast<size_t>(s)] = m_pActor[s];
        chat->SetSeatActors(actors);
    }
}

// Plays a random motion of `group` for the resident's gender, with any nonzero gender byte counted
// as 1. Does nothing without an avatar, a record or the motion library. The build passes loop 1
// and restart 0; the avatar notice and a pet's arrival pass 0 and 1.
void CStateCohabitHouse::PlayResidentIdle(int seat, int group, int32_t loop, int32_t restart) {
    CAvatar* avatar = seat >= 0 && seat < SEATS ? m_pAvatar[seat] : nullptr;
    const CPlayerInfo* record = ResidentRecord(seat);
    if (!avatar || !record || !g_pMotionLib) return;
    int32_t index = 0;
    const uint8_t male = record->gender != 0 ? 1 : 0;
    avatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, male, &index), loop, restart, 0, 0, -1, -1);
}

// Carries the step stored in the record over to the actor: the three ints are the point, seatByteA
// the direction and seatByteB the kind of step. The own seat is skipped, so a record never moves
// the player's own resident from here.
void CStateCohabitHouse::ApplyResidentMove(int seat) {
    if (seat < 0 || seat >= SEATS || ResidentOwnSeat(seat)) return;
    const CPlayerInfo* record = ResidentRecord(seat);
    CAvatarActor* actor = m_pActor[seat];
    if (!record || !actor) return;
    const plat::D3DXVECTOR3 at = ResidentRecordedPoint(*record);
    const uint32_t direction = record->seatByteA;
    switch (record->seatByteB) {
    // A step of kind 0 first puts the actor on the recorded point and then walks from there.
    case 0:
        actor->SetPosition(at.x, at.y, at.z);
        actor->StartWalk(direction);
        break;
    // Kind 1 does not jump: the actor turns and gets the recorded point as its walk target. Any
    // other kind leaves it as it is.
    case 1:
        actor->SetFacing(direction);
        actor->UpdateWalkTarget(at);
        break;
    default: break;
    }
}

// The ornament notice calls this and ShowOrnaments together after it changes kindIds; each redraws
// a different part of the seat's panel from the record.
void CStateCohabitHouse::ShowHeadItems(const CPlayerInfo* record, int seat) {
    if (CRoomSeatTag* panel = SeatPanel(seat); panel && record) panel->DrawShowcase(*record);
}

void CStateCohabitHouse::ShowOrnaments(const CPlayerInfo* record, int seat) {
    if (CRoomSeatTag* panel = SeatPanel(seat); panel && record) panel->DrawResidentHeads(*record);
}

void CStateCohabitHouse::ShowLevel(const CPlayerInfo* record, int seat) {
    if (CRoomSeatTag* panel = SeatPanel(seat); panel && record) panel->DrawLevel(*record, record->levelMask != 0);
}

// Only queues the seat; UpdatePopMenu later picks one and opens the menu. Queuing the seat and not
// the actor means a rebuild in between leaves no pointer to a deleted actor.
void CStateCohabitHouse::OnResidentClicked(CAvatarActor* actor) {
    for (int seat = 0; seat < SEATS; ++seat)
        if (actor && m_pActor[seat] == actor) m_clickedSeats.push_back(seat);
}

void CStateCohabitHouse::OnHouseIntoRoomBCAck(CMsg& msg) {
    // The room member data has read the message and placed the entering resident.
    const CRoomMemberData* house = CRoomMemberData::Instance();
    // NO_SEAT ends the handler quietly, while any other number past the last seat is logged as
    // damage.
    const uint8_t seat = house ? house->partnerSeatIndex : CRoomMemberData::NO_SEAT;
    if (seat >= SEATS) {
        if (seat != CRoomMemberData::NO_SEAT) ResidentDamaged(msg, "seat " + std::to_string(seat));
        return;
    }
    BuildResident(seat);
    // Has to follow the build, which has just put a new actor at its spawn or recorded point.
    PlaceSeatedResidents();
}

// Reads and checks the whole message before it changes the record, so a short one leaves the
// resident as it was. A notice for an empty seat is ignored without a log entry.
void CStateCohabitHouse::OnHouseAvatarNtf(CMsg& msg) {
    uint8_t seat = 0, keptByteA = 0, keptByteB = 0;
    int32_t keptA = 0, keptB = 0, keptC = 0, functionSlot = 0;
    uint32_t count = 0;
    msg >> seat;
    if (msg.IsBad()) return ResidentDamaged(msg, "short");
    CPlayerInfo* record = ResidentRecord(seat);
    if (seat >= SEATS || !record) return;
    msg >> keptByteA >> keptByteB >> keptA >> keptB >> keptC >> functionSlot >> count;
    // Each item takes four bytes, so the count is held against what is left before the vector is
    // sized: with 10 bytes left, 2 items pass and 3 are dropped.
    if (msg.IsBad() || count > msg.GetRemaining() / 4) return ResidentDamaged(msg, "bad item count");
    std::vector<int32_t> items(count);
    for (int32_t& id : items) msg >> id;
    if (msg.IsBad()) return ResidentDamaged(msg, "short");

    record->avatarByte = keptByteA;
    record->tailByteF = keptByteB;
    record->avatarValueA = keptA;
    record->iconItemId = keptB;
    record->avatarValueB = keptC;
    record->roomIntA = functionSlot;
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const PartTypeLookup dressType = [players](int32_t id) { return players ? players->GetPartType(id) : -1; };
    house_rules::DressFromNotice(*record, items, dressType);
    CAvatarActor* actor = m_pActor[seat];
    // Slot 1 is the mount flag, taken from the actor before its flags can be replaced below. If
    // the body is dressed anew, the loop there writes this slot again from the new flags.
    if (actor) m_savedPose[seat][1] = house_rules::ActorPoseFlag(actor->rideFlags, kResidentMountFlag) ? 1 : 0;
    record->FillDefaultParts();
    CAvatar* avatar = m_pAvatar[seat];
    // Only motion bytes 254 and 255 change the body; other values update the record and leave the
    // look. The same avatar is stripped and dressed again, so the actor and m_pAvatar keep valid
    // pointers.
    if (avatar && (record->motionByte == 254 || record->motionByte == 255)) {
        room_avatar::StripAvatar(*avatar);
        SelectPack("Datas\\Avatar.bin");
        DressAvatarFromPlayer(*record, avatar, true, true, false);
        if (actor) {
            house_rules::CopyPoseFlagsToActor(*record, actor->rideFlags, house_rules::kPoseFlags);
            for (int i = 0; i < SAVED_POSE; ++i)
                m_savedPose[seat][i] = house_rules::ActorPoseFlag(actor->rideFlags, kResidentSavedFlags[i]) ? 1 : 0;
        }
    }
    // Runs after the flags are copied, so the group matches what the resident now wears.
    if (avatar && actor)
        PlayResidentIdle(seat, house_rules::IdleGroup(actor->rideFlags, house_rules::House::Love, 21), 0, 1);
    if (actor) {
        // The old halos are stopped first so that none stays on beside the new choice. Motion byte
        // 254 then shows halo 0 in addition to the chosen one.
        actor->StopHaloEffects();
        const int halo = house_rules::ChooseHalo(*record, house_rules::HaloRule::AvatarNotice);
        if (halo != house_rules::kNoHalo) actor->ShowHaloEffect(halo, 0);
        if (record->motionByte == 254) actor->ShowHaloEffect(0, 0);
    }
}

void CStateCohabitHouse::OnHousePetNtf(CMsg& msg) {
    uint8_t seat = 0;
    int32_t petId = -1;
    msg >> seat >> petId;
    if (msg.IsBad()) return ResidentDamaged(msg, "short");
    RoomPetForm form;
    // An id of -1 means no pet, and then no form is read from the message.
    if (petId != -1 && !ReadRoomPetForm(msg, form)) return ResidentDamaged(msg, "short pet");
    CPlayerInfo* record = ResidentRecord(seat);
    if (seat >= SEATS || !record) return;
    record->petValue = petId;
    if (petId == -1) {
        // Only the current pet is cleared; the object in pets[0] stays allocated until a later
        // notice replaces it.
        record->currentPet = nullptr;
        return ShowResidentPet(seat, false);
    }
    // pets[0] is owned through the record here: the old object is freed, and currentPet is pointed
    // at the new one at once so it does not keep the freed address.
    delete record->pets[0];
    record->pets[0] = NewPetRecord(form);
    record->currentPet = record->pets[0];
    ShowResidentPet(seat, form.petState == 1);
}

// The shown pet is removed first in every case, so a repeated call replaces it and never adds a
// second. A seat of -1 is accepted and does nothing, which callers passing CpmOwnSeat() depend on.
// The pet comes from the actor's own player pointer.
void CStateCohabitHouse::ShowResidentPet(int seat, bool shown) {
    CAvatarActor* actor = seat >= 0 && seat < SEATS ? m_pActor[seat] : nullptr;
    if (!actor || !ResidentRecord(seat)) return;
    actor->RemovePet();
    actor->CreatePetNameTag();
    if (!shown || !actor->player || !actor->player->currentPet) return;
    actor->SetPet(actor->player->currentPet);
    actor->CreatePet();
    // The pose the resident holds plays once more over the pet's arrival.
    PlayResidentIdle(seat, house_rules::IdleGroup(actor->rideFlags, house_rules::House::Love, 0), 0, 1);
    ResidentAttach(actor->GetPetAvatar());
}

void CStateCohabitHouse::OnHouseOrnamentNtf(CMsg& msg) {
    uint8_t seat = 0;
    uint32_t count = 0;
    msg >> seat >> count;
    // A group is at least a u32, an empty string and a byte.
    if (msg.IsBad() || count > msg.GetRemaining() / 7) return ResidentDamaged(msg, "bad ornament count");
    // Slots the message does not name stay -1, so each notice replaces the whole set and does not
    // add to the last one.
    int32_t ornaments[kResidentOrnaments];
    std::fill(std::begin(ornaments), std::end(ornaments), -1);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        std::string unused;
        uint8_t slot = 0;
        msg >> id >> unused >> slot;
        // Slots count from 1 in the message: slot 3 goes to ornaments[2]. Slot 0 and slots above 6
        // are skipped, and the later of two entries for one slot wins.
        if (slot >= 1 && slot <= kResidentOrnaments) ornaments[slot - 1] = id;
    }
    // One check after the loop is enough, since up to here only the local array has been written.
    if (msg.IsBad()) return ResidentDamaged(msg, "short");
    CPlayerInfo* record = ResidentRecord(seat);
    if (seat >= SEATS || !record) return;
    std::copy(std::begin(ornaments), std::end(ornaments), record->kindIds);
    ShowHeadItems(record, seat);
    ShowOrnaments(record, seat);
}

// Acts only when having a current pet and m_bOwnPetShown disagree. A pet that becomes current
// while the flag is 0 is shown once and the flag set to 1; the next call then returns early.
void CStateCohabitHouse::StepOwnPet() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!house || house->ownSeatIndex == CRoomMemberData::NO_SEAT || !players) return;
    const CPlayerInfo* own = players->GetOwnPlayer();
    const bool hasPet = own && own->currentPet;
    if (hasPet == (m_bOwnPetShown != 0)) return;
    ShowResidentPet(house->ownSeatIndex, hasPet);
    m_bOwnPetShown = hasPet ? 1 : 0;
}

// Moves each resident's panel to its name tag's screen position, with fractions cut off, so it has
// to run again whenever a resident or the view moves.
void CStateCohabitHouse::FollowResidents() {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    for (int seat = 0; seat < SEATS; ++seat) {
        CAvatarActor* actor = m_pActor[seat];
        if (!actor) continue;
        const plat::D3DXVECTOR2 head = actor->GetNameTagScreenPos();
        if (CRoomSeatTag* panel = SeatPanel(seat))
            panel->SetOrigin(static_cast<int32_t>(head.x), static_cast<int32_t>(head.y));
        // The mouse reaches residents only while no dialog screen is open, so a click meant for a
        // dialog does not also pick a resident.
        if (ui && !ui->IsDialogScreenOpen()) actor->HandleMouse();
    }
}
