// The love house's furniture and walking: the sofa and the bed asked for and taken, the other
// resident sitting down and standing up, the arrow keys that walk the own resident (each start and
// stop told to the server), the clicks on the house's objects, and the residents' frame update
// that ends a pair motion and picks an idle motion by the pose flags.
#include <bit>
#include <cstring>
#include <string>

#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/EditEngine.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "dialog/cohabit/CohabitTaskDlg.h"
#include "dialog/global/BabyInfoDlg.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "state/house/CohabitHouseRules.h"
#include "state/house/HouseAvatarRules.h"
#include "state/house/StateCohabitHouse.h"
#include "state/room/RoomLoveHouse.h"
#include "state/social/SocialBox.h"
#include "system/AnimPlayer.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kFurnMoveReq = 13025;
constexpr uint16_t kFurnGardenReq = 13041;
constexpr uint16_t kFurnSitReq = 13075;
constexpr uint16_t kFurnStandReq = 13077;
constexpr uint8_t kFurnWalking = 0, kFurnStopped = 1;
constexpr int kFurnHeldSlot = 8;
// The position in this list is the index into m_savedPose: SavePose and RestorePose walk both
// together, and OnHouseSit2Ntf writes entries 0 and 1 by hand for flags 1 and 9. Reordering the
// list without changing that handler would restore the wrong flags.
constexpr int kFurnSavedFlags[CStateCohabitHouse::SAVED_POSE] = {1, 9, 4, 3, 29, 24, 25, 26, 27, 30};
// What a resident sitting down through the other's notice puts aside (29 stays).
constexpr int kFurnOtherCleared[] = {1, 9, 4, 3, 24, 25, 26, 27, 30};
// These match DirectInput's scan codes, not the Windows virtual keys, where the up arrow would be
// 38.
enum : uint32_t { kKeyEnter = 28, kKeyUp = 200, kKeyLeft = 203, kKeyRight = 205, kKeyDown = 208 };

// Any seat outside 0 to SEATS - 1 gives null, so the -1 of FurnOwnSeat may be passed in unchecked.
CPlayerInfo* FurnRecord(int seat) {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    return house && seat >= 0 && seat < CStateCohabitHouse::SEATS ? house->seats[seat] : nullptr;
}

// A missing house and an index of SEATS or more both become -1, so callers need one test, seat >=
// 0, before they index m_pActor. This relies on NO_SEAT not being below SEATS.
int FurnOwnSeat() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const uint8_t seat = house ? house->ownSeatIndex : CRoomMemberData::NO_SEAT;
    return seat < CStateCohabitHouse::SEATS ? seat : -1;
}

CPlayerInfo* FurnOwnPlayer() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void FurnDropped(const CMsg& msg, const std::string& why) {
    LOG_WARNING("CStateCohabitHouse::OnMessage", "message " + std::to_string(msg.GetID()) + " dropped: " + why);
}

// The body is the direction, the walking or stopped state, then x, y and z as raw float bits.
// bit_cast keeps the pattern, so 1.0f goes out as 0x3F800000; a plain conversion would send 1 and
// lose every fraction.
void FurnSendMove(uint8_t direction, uint8_t state, const plat::D3DXVECTOR3& at) {
    CMsg msg(kFurnMoveReq);
    CMsgWriteU8(msg, direction);
    CMsgWriteU8(msg, state);
    for (float coordinate : {at.x, at.y, at.z}) CMsgWriteU32(msg, std::bit_cast<uint32_t>(coordinate));
    SendToServer(msg, 0);
}

void FurnPlay(CAvatar* avatar, int group, uint8_t gender, int32_t loop, int32_t restart) {
    if (!avatar || !g_pMotionLib) return;
    int32_t index = 0;
    // Any nonzero gender counts as 1 for the motion lookup. The index is filled because the call
    // asks for it and is not used afterwards.
    avatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, gender != 0 ? 1 : 0, &index), loop, restart, 0, 0, -1, -1);
}

// False also covers a missing avatar or animation player, so a caller that reads false as "the
// motion has ended" must check for the player itself, as PlayResidentIdle does.
bool FurnMotionPlaying(CAvatar* avatar) {
    CAnimPlayer* anim = avatar ? avatar->GetAnimPlayer() : nullptr;
    return anim && (anim->m_nFlags & ANIM_PLAYING) != 0;
}

// The numbers are what the move message and StartWalk carry. The -1 for other keys is also the
// value m_nHeldDir takes when no arrow is held.
int FurnDirection(uint32_t key) {
    switch (key) {
    case kKeyUp: return 0;
    case kKeyLeft: return 1;
    case kKeyDown: return 2;
    case kKeyRight: return 3;
    default: return -1;
    }
}

// A busy body is not placed by the frame: one put on a new spot is placed (and turned) at once.
void FurnPlaceNow(CAvatarActor* actor) {
    if (!actor) return;
    const uint8_t busy = actor->posing;
    actor->posing = 0;
    actor->UpdateNameTags();
    // The old value is put back rather than a fixed 1, so a body that was free before the call
    // stays free.
    actor->posing = busy;
}

void FurnSetPose(uint8_t* rideFlags, int poseFlag, bool on) { house_rules::SetActorPoseFlag(rideFlags, poseFlag, on); }

}  // namespace

// --- the sofa and the bed -------------------------------------------------------------------

void CStateCohabitHouse::RequestSeat(bool sofa) {
    const CPlayerInfo* own = FurnOwnPlayer();
    if (own)
        if (const char* refusal = love_house::SeatRefusal(own->wornItems[kFurnHeldSlot], sofa))
            return social::ShowBox(social::kBoxNotice, refusal);
    const int seat = FurnOwnSeat();
    CAvatarActor* actor = seat >= 0 ? m_pActor[seat] : nullptr;
    // A pending arrow press also blocks the request: UpdateOwnMovement has not used it yet and
    // would try to walk the resident.
    if (!actor || actor->walking == 1 || actor->IsBusy() || m_bDirPressed) return;
    // The resident is marked before the server answers. OnHouseSitAck takes the mark back when the
    // seat is refused.
    actor->posing = 1;
    CMsg req(kFurnSitReq);
    CMsgWriteU8(req, sofa ? 1 : 0);
    SendToServer(req, 0);
}

// Each flag is stored as 0 or 1. This has to run before the flags are cleared for sitting, since
// RestorePose later writes back whatever is stored here.
void CStateCohabitHouse::SavePose(int seat) {
    if (const CAvatarActor* actor = Actor(seat))
        for (int i = 0; i < SAVED_POSE; ++i)
            m_savedPose[seat][i] = house_rules::ActorPoseFlag(actor->rideFlags, kFurnSavedFlags[i]) ? 1 : 0;
}

void CStateCohabitHouse::RestorePose(int seat) {
    // All the listed flags are written, set or cleared, so a change made to them while the
    // resident was posed is overwritten.
    if (CAvatarActor* actor = Actor(seat))
        for (int i = 0; i < SAVED_POSE; ++i) FurnSetPose(actor->rideFlags, kFurnSavedFlags[i], m_savedPose[seat][i] != 0);
}

void CStateCohabitHouse::SitOnPlace(int seat, uint8_t place, uint8_t gender) {
    CAvatarActor* actor = Actor(seat);
    if (!actor || place >= love_house::kPlaces) return;
    // Without a sit point for this scene the body keeps its position, but it is still turned and
    // still plays the sitting motion.
    if (const float* at = room_house::SitPoint(m_pScene ? m_pScene->GetSceneId() : 0, place))
        actor->SetPosition(at[0], at[1], at[2]);
    actor->yaw = room_house::SitFacing(place);
    // Position and yaw must both be set before this call, because the callers have already marked
    // the body as posing and the frame would not place it.
    FurnPlaceNow(actor);
    // Each place has its own motion group, counted up from kSitGroup: place 2 plays kSitGroup + 2.
    FurnPlay(m_pAvatar[seat], love_house::kSitGroup + place, gender, 1, 1);
}

void CStateCohabitHouse::OnHouseSitAck(CMsg& msg) {
    int32_t result = 0;
    uint8_t place = 0;
    msg >> result;
    // The place is read only after a result of 0, so a refusal that carries nothing but its code
    // is not dropped as short.
    if (result == 0) msg >> place;
    if (msg.IsBad()) return FurnDropped(msg, "short");
    const int seat = FurnOwnSeat();
    CAvatarActor* actor = seat >= 0 ? m_pActor[seat] : nullptr;
    // A result of 0 with a place outside the table is handled like a refusal, but logged instead
    // of shown. Codes other than -1 and -2 free the resident without a box.
    if (result != 0 || place >= love_house::kPlaces) {
        if (result == -1) social::ShowBox(social::kBoxNotice, "不在等待房间");
        if (result == -2) social::ShowBox(social::kBoxNotice, "没有空位置");
        if (result == 0) FurnDropped(msg, "place " + std::to_string(place));
        // The resident never sat: it stays free, and no stand-up goes out for it.
        if (actor) actor->posing = 0;
        return;
    }
    m_nOwnPlace = place;
    CPlayerInfo* own = FurnOwnPlayer();
    if (!own) return;
    own->furniturePlace = place;
    if (!actor) return;
    // Saving comes first: with the two steps swapped, the saved pose would be all zeros and
    // standing up would bring no flag back.
    SavePose(seat);
    for (int flag : kFurnSavedFlags) FurnSetPose(actor->rideFlags, flag, false);
    SitOnPlace(seat, place, own->gender);
}

void CStateCohabitHouse::OnHouseSit2Ntf(CMsg& msg) {
    std::string name;
    uint8_t place = 0;
    msg >> name >> place;
    if (msg.IsBad()) return FurnDropped(msg, "short");
    if (place >= love_house::kPlaces) return FurnDropped(msg, "place " + std::to_string(place));
    // Kept even when no actor carries the name, as OnHouseSit3Ntf falls back on it when the record
    // holds no valid place.
    m_nOtherPlace = place;
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* record = players ? players->FindPlayer(name.c_str()) : nullptr;
    int seat = -1;
    for (int s = 0; s < SEATS && seat < 0; ++s)
        if (m_pActor[s] && name == m_pActor[s]->name) seat = s;
    if (seat < 0) return;
    CAvatarActor* actor = m_pActor[seat];
    // The body is marked even when the player record is missing. In that case it is not moved,
    // because the gender for the motion comes from the record.
    actor->posing = 1;
    if (!record) return;
    record->furniturePlace = place;
    // Entries 0 and 1 stand for flags 1 and 9, the first two of kFurnSavedFlags. They must be read
    // before the loop below clears those flags.
    m_savedPose[seat][0] = house_rules::ActorPoseFlag(actor->rideFlags, 1) ? 1 : 0;
    m_savedPose[seat][1] = house_rules::ActorPoseFlag(actor->rideFlags, 9) ? 1 : 0;
    for (int flag : kFurnOtherCleared) FurnSetPose(actor->rideFlags, flag, false);
    SitOnPlace(seat, place, record->gender);
}

void CStateCohabitHouse::OnHouseSit3Ntf(CMsg& msg) {
    SelectPack("Datas\\Avatar.bin");
    std::string name;
    msg >> name;
    if (msg.IsBad()) return FurnDropped(msg, "short");
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* record = players ? players->FindPlayer(name.c_str()) : nullptr;
    int seat = -1;
    for (int s = 0; s < SEATS && seat < 0; ++s)
        if (m_pActor[s] && name == m_pActor[s]->name) seat = s;
    if (seat < 0) return;
    CAvatarActor* actor = m_pActor[seat];
    // With the mark gone the frame update places the body again, so the move below needs no
    // FurnPlaceNow.
    actor->posing = 0;
    RestorePose(seat);
    // The resident stands up where it sat: its own record names the place (the last one seated,
    // which may be the own resident placed on entry, only stands in for an unknown place).
    const uint8_t place =
        record && record->furniturePlace < love_house::kPlaces ? record->furniturePlace : m_nOtherPlace;
    if (const float* at = love_house::StandSpot(m_pScene ? m_pScene->GetSceneId() : 0, place))
        actor->SetPosition(at[0], at[1], at[2]);
    // Cleared only after the place has been read for the stand spot. From here on
    // PlaceSeatedResidents passes this resident over.
    if (record) record->furniturePlace = love_house::kNoPlace;
    if (record && record->currentPet) ShowResidentPet(seat, true);
}

void CStateCohabitHouse::PlaceSeatedResidents() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    for (int s = 0; s < SEATS; ++s) {
        const CPlayerInfo* seated = FurnRecord(s);
        if (!seated || seated->furniturePlace >= love_house::kPlaces) continue;
        m_nOtherPlace = seated->furniturePlace;
        int seat = -1;
        // The record's seat number is not taken as the actor's index; the two are matched by name.
        // The comparison stops at the size of the name field, so a name that fills it without a
        // terminator is not read past its end.
        for (int a = 0; a < SEATS && seat < 0; ++a)
            if (m_pActor[a] && std::strncmp(m_pActor[a]->name, seated->name, sizeof seated->name) == 0) seat = a;
        if (seat < 0) continue;
        // The player list is asked first, and the seat's own record serves only when there is no
        // list. If the list does not know the name, the actor is marked as posing but not seated.
        const CPlayerInfo* record = players ? players->FindPlayer(seated->name) : seated;
        m_pActor[seat]->posing = 1;
        if (record) SitOnPlace(seat, seated->furniturePlace, record->gender);
        const int own = FurnOwnSeat();
        const CPlayerInfo* ownRecord = FurnRecord(own);
        if (own >= 0 && m_pActor[own] && ownRecord && ownRecord->furniturePlace != love_house::kNoPlace)
            m_pActor[own]->posing = 1;
    }
}

void CStateCohabitHouse::OnHousePetStateNtf(CMsg& msg) {
    uint8_t seat = 0;
    int16_t first = 0, second = 0;
    msg >> seat >> first >> second;
    if (msg.IsBad()) return FurnDropped(msg, "short");
    CAvatarActor* actor = Actor(seat);
    if (!actor) return;
    actor->petMood = first;
    actor->petFullness = second;
    actor->petExpressionRequest = 1;
}

// --- walking --------------------------------------------------------------------------------

void CStateCohabitHouse::BindShortcut() {
    auto* shortcut = dynamic_cast<Ctl2D::CCtlElement*>(Control("shortcut"));
    if (!shortcut) return;
    shortcut->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CStateCohabitHouse::OnShortcutKeyDown));
    shortcut->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &CStateCohabitHouse::OnShortcutKeyUp));
    shortcut->Listeners<Ctl2D::CTL_EVT_STATIC_LPRESS>().PushBack(Ctl2D::MakeDelegate(this, &CStateCohabitHouse::OnSceneClick));
    shortcut->Listeners<Ctl2D::CTL_EVT_MOVE>().PushBack(Ctl2D::MakeDelegate(this, &CStateCohabitHouse::OnSceneMouseMove));
}

void CStateCohabitHouse::OnShortcutKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->IsDialogScreenOpen()) return;
    const int seat = FurnOwnSeat();
    CAvatarActor* own = seat >= 0 ? m_pActor[seat] : nullptr;
    // A resident still marked from a finished pair motion first goes back to its saved spot, so a
    // walk starts from there. This happens before the key is looked at, so any key triggers it.
    if (own && !m_bPairMotionPlaying && own->pairMark) {
        own->SetPosition(m_vPairReturnPos[seat][0], m_vPairReturnPos[seat][1], m_vPairReturnPos[seat][2]);
        own->pairMark = 0;
    }
    if (key == kKeyEnter) {
        // Enter works in two steps. With both flags 0, the first press only arms; the next one
        // focuses the bubble's box, disarms and sets m_bChatFocused. While that stays set, further
        // presses here do nothing.
        if (m_bEnterArmed && seat >= 0) {
            const CPlayerInfo* record = FurnRecord(seat);
            Ctl2D::CCtlChatBubble* bubble = record && record->gender != 0 ? BlueBubble(seat) : RedBubble(seat);
            // The bubble's box becomes the keyboard's target: focused, and its engine the one typed into.
            if (Ctl2D::CCtlEdit* edit = bubble ? bubble->GetEdit() : nullptr) {
                Ctl2D::CEditEngine::SetActive(edit->GetEngine());
                Ctl2D::SetFocusedEdit(edit);
                Ctl2D::SetFocusElement(edit);
            }
            m_bEnterArmed = 0;
            m_bChatFocused = 1;
        }
        if (!m_bChatFocused) m_bEnterArmed = 1;
        return;
    }
    const int direction = FurnDirection(key);
    if (direction < 0 || m_bPairMotionPlaying) return;
    if (own && own->pairLinked) ReleaseWalkLink(seat);
    // The key handler only notes the direction and ends the current walk. UpdateOwnMovement starts
    // the new one, once the resident is free to move.
    m_nHeldDir = direction;
    m_bDirPressed = 1;
    StopOwnWalk();
}

void CStateCohabitHouse::OnShortcutKeyUp(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    const int direction = FurnDirection(key);
    // Only the latest arrow counts. With up held (0) and left pressed after it (1), releasing up
    // is ignored because 0 is not 1; releasing left stops the walk.
    if (FurnOwnSeat() < 0 || direction < 0 || direction != m_nHeldDir) return;
    m_nHeldDir = -1;
    StopOwnWalk();
}

void CStateCohabitHouse::UpdateOwnMovement() {
    const int seat = FurnOwnSeat();
    CAvatarActor* actor = seat >= 0 ? m_pActor[seat] : nullptr;
    if (!actor) return;
    if (m_nHeldDir == -1) return StopOwnWalk();
    if (actor->IsHeld() || actor->uiLocked) return;
    // An arrow key makes a busy resident stand up, unless it is in a pair action, which has to end
    // by itself.
    if (actor->IsBusy()) {
        if (actor->IsInPairAction()) return;
        CPlayerInfo* record = FurnRecord(seat);
        uint8_t place = m_nOwnPlace;
        // m_nOwnPlace is set only by the answer to a sit request. A resident seated by
        // PlaceSeatedResidents has its place in the record alone.
        if (place >= love_house::kPlaces && record) place = record->furniturePlace;
        RestorePose(seat);
        actor->posing = 0;
        // The wish to stay put is honoured only on walkable ground and for one stand-up; otherwise
        // the resident moves to the stand spot of its place.
        if (!actor->IsOnWalkableGround()) m_bKeepStandPos = 0;
        const int32_t scene = m_pScene ? m_pScene->GetSceneId() : 0;
        if (!m_bKeepStandPos)
            if (const float* at = love_house::StandSpot(scene, place)) actor->SetPosition(at[0], at[1], at[2]);
        m_bKeepStandPos = 0;
        m_nOwnPlace = love_house::kNoPlace;
        if (record) {
            record->furniturePlace = love_house::kNoPlace;
            if (record->currentPet) ShowResidentPet(seat, true);
        }
        SendToServer(CMsg(kFurnStandReq), 0);
        FurnPlay(m_pAvatar[seat], love_house::kStandGroup, record ? record->gender : 0, 1, 0);
        // No walk starts in this call. m_bDirPressed is still set, so if the arrow is still held,
        // a later call with the resident free begins the walk.
        return;
    }
    if (!m_bDirPressed) return;
    actor->UpdateWalkTarget(actor->position);
    FurnSendMove(static_cast<uint8_t>(actor->direction), kFurnStopped, actor->position);
    // Each press is used once: while the key stays down, later calls return at the test above and
    // send nothing more.
    m_bDirPressed = 0;
    // The old walk must end first, because StartOwnWalk refuses an actor that is still walking.
    StopOwnWalk();
    StartOwnWalk(m_nHeldDir);
}

void CStateCohabitHouse::StopOwnWalk() {
    const int seat = FurnOwnSeat();
    CAvatarActor* actor = seat >= 0 ? m_pActor[seat] : nullptr;
    // Doing nothing for a standing resident lets the key handlers and the repeated
    // UpdateOwnMovement calls use this freely without sending extra stops.
    if (!actor || actor->walking != 1) return;
    if (CRoomMemberData* house = CRoomMemberData::Instance()) house->walkSeat = static_cast<uint8_t>(seat);
    actor->UpdateWalkTarget(actor->position);
    FurnSendMove(static_cast<uint8_t>(actor->direction), kFurnStopped, actor->position);
}

void CStateCohabitHouse::StartOwnWalk(int direction) {
    const int seat = FurnOwnSeat();
    CAvatarActor* actor = seat >= 0 ? m_pActor[seat] : nullptr;
    // The range test matters for the casts below: a direction of -1 would go out as 255.
    if (!actor || actor->walking == 1 || actor->IsBusy() || direction < 0 || direction > 3) return;
    FurnSendMove(static_cast<uint8_t>(direction), kFurnWalking, actor->position);
    actor->StartWalk(static_cast<uint32_t>(direction));
}

void CStateCohabitHouse::ReleaseWalkLink(int seat) {
    if (seat < 0 || seat >= SEATS) return;
    // The other seat is read before the entry is overwritten. With seats 0 and 1 linked, the table
    // holds 1 and 0; releasing either one sets both entries to -1 and clears both actors' marks.
    const int linked = m_nLinkedSeat[seat];
    if (m_pActor[seat]) m_pActor[seat]->pairLinked = 0;
    m_nLinkedSeat[seat] = -1;
    if (linked >= 0 && linked < SEATS) {
        m_nLinkedSeat[linked] = -1;
        if (m_pActor[linked]) m_pActor[linked]->pairLinked = 0;
    }
}

// --- scene clicks ---------------------------------------------------------------------------

void CStateCohabitHouse::OnSceneMouseMove(Ctl2D::CCtlElement*, int32_t x, int32_t y) {
    int32_t object = -1;
    // The object found is not used; a move only runs the pick with 1 as its last argument, where a
    // click passes 0.
    if (m_pScene) m_pScene->PickObject(x, y, &object, 1);
}

void CStateCohabitHouse::OnSceneClick(Ctl2D::CCtlElement*, int32_t x, int32_t y) {
    int32_t object = -1;
    if (!m_pScene || !m_pScene->PickObject(x, y, &object, 0) || object < 0) return;
    OnSceneObject(object);
}

void CStateCohabitHouse::OnSceneObject(int32_t object) {
    if (object < 0) return;
    // The pot, task board and furniture checks run one after another on the same number, and none
    // of them ends the method for the next.
    OnPotClick(object);
    const int32_t scene = m_pScene ? m_pScene->GetSceneId() : 0;
    // A second click leaves an open task dialog alone, whereas the cradle below deletes its dialog
    // and opens a new one.
    if (object == love_house::TaskBoardObject(scene) && !m_dialogs[TASKS]) OpenDialog(TASKS, new CCohabitTaskDlg());
    const CRoomMemberData* house = CRoomMemberData::Instance();
    switch (love_house::FurnitureOf(house ? house->houseKind : 0, object)) {
    case love_house::Furniture::Bed: RequestSeat(false); break;
    case love_house::Furniture::Wardrobe: OpenWardrobe(); break;
    case love_house::Furniture::PhotoBooth: OnPhotoClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0); break;
    case love_house::Furniture::Sofa: RequestSeat(true); break;
    case love_house::Furniture::Cradle:
        DeleteDialog(BABY);
        OpenDialog(BABY, new CBabyInfoDlg());
        break;
    case love_house::Furniture::None: break;
    }
}

void CStateCohabitHouse::OnPotClick(int32_t object) {
    const int32_t scene = m_pScene ? m_pScene->GetSceneId() : 0;
    if (object < 0 || object >= room_house::PotCount(scene)) return;
    // Pots are the lowest object numbers, from 0 to PotCount - 1, and the selection counts from 1:
    // object 0 selects pot 1.
    m_nSelectedPot = object + 1;
    const CGardenStore* garden = CGardenStore::Instance();
    CMsg req(kFurnGardenReq);
    // Only the low byte of the flag is sent, so 0x0102 goes out as 0x02. Without a garden store
    // the byte is 0.
    CMsgWriteU8(req, static_cast<uint8_t>(garden ? garden->houseFlag & 0xFF : 0));
    SendToServer(req, 0);
}

// --- the residents' frame -------------------------------------------------------------------

void CStateCohabitHouse::UpdateResidents() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const int own = FurnOwnSeat();
    const uint8_t partnerSeat = house ? house->partnerSeatIndex : CRoomMemberData::NO_SEAT;
    for (int seat = 0; seat < SEATS; ++seat) {
        CAvatarActor* actor = m_pActor[seat];
        CAvatar* avatar = m_pAvatar[seat];
        if (!actor || !avatar) continue;
        actor->UpdateHaloEffects();
        actor->UpdateStepEffects();
        actor->UpdateMovement();
        actor->UpdateNameTags();
        if (!actor->IsBusy()) {
            actor->Update();
            actor->UpdateAngelMotion();
        } else {
            actor->UpdatePetMotion();
            actor->UpdateBabyMotion();
            actor->UpdateAngel();
            CAnimPlayer* anim = avatar->GetAnimPlayer();
            // A busy resident is released here once its motion has stopped, whether or not it was
            // a pair motion.
            if (anim && (anim->m_nFlags & ANIM_PLAYING) == 0) {
                if (actor->IsInPairAction()) {
                    CAvatarActor* ownActor = Actor(own);
                    CAvatarActor* partner = Actor(partnerSeat);
                    // When both motions end in one frame, the first seat finds
                    // m_bPairMotionPlaying still set and only clears it below; the second seat
                    // then passes this test and moves both residents back. The null checks also
                    // guard the indexing in the loop, as either seat may be unknown.
                    if (!m_bPairMotionPlaying && ownActor && partner && ownActor->pairMark && partner->pairMark) {
                        for (int s : {own, static_cast<int>(partnerSeat)}) {
                            m_pActor[s]->SetPosition(m_vPairReturnPos[s][0], m_vPairReturnPos[s][1],
                                                     m_vPairReturnPos[s][2]);
                            m_pActor[s]->pairMark = 0;
                        }
                    }
                    // A resident linked for walking keeps its present facing; the others turn back
                    // to the yaw saved for their seat.
                    if (!actor->pairLinked) actor->yaw = m_fPairReturnYaw[seat];
                    RestorePose(seat);
                    actor->SetInPairAction(0);
                }
                actor->posing = 0;
                actor->ReleaseHold();
                m_bPairMotionPlaying = 0;
            }
        }
        // The pet's expression waits while either game dialog is open; the baby's does not.
        if (!m_dialogs[WORM_GAME] && !m_dialogs[PLANT_GAME]) actor->ShowPetExpression();
        actor->ShowBabyExpression();
    }
}

void CStateCohabitHouse::PlayResidentIdle(int seat) {
    const CPlayerInfo* record = FurnRecord(seat);
    CAvatar* avatar = seat >= 0 && seat < SEATS ? m_pAvatar[seat] : nullptr;
    // The player is tested separately because FurnMotionPlaying is also false without one. A
    // motion still running is left to finish.
    if (!record || !avatar || !avatar->GetAnimPlayer() || FurnMotionPlaying(avatar)) return;
    if (m_pActor[seat] && m_pActor[seat]->pairLinked) return;
    // The flags are worked on in a local copy, so dropping one for the choice of motion changes
    // neither the record nor the actor.
    uint8_t flags[actor_motion::kRideFlags] = {};
    house_rules::CopyPoseFlagsToActor(*record, flags, house_rules::kPoseFlags);
    // A held item (flag 7) keeps flag 1's idle away.
    if (house_rules::PoseFlag(*record, 7)) FurnSetPose(flags, 1, false);
    FurnPlay(avatar, house_rules::IdleGroup(flags, house_rules::House::Own, 0), record->gender, 0, 1);
}
