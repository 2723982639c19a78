// The love house's small replies and resident notices: the dissolution answers, the leave answer
// that starts the switch, the other resident's moves, departure, emotes, poses and baby, the
// house's decoration and pot kind, its plant stages and the task board's state.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "ControlLookup.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "state/house/StateCohabitHouse.h"
#include "state/house/CohabitHouseRules.h"
#include "state/room/RoomSeatTag.h"
#include "state/social/SocialBox.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"

namespace {

// A count, not a highest index: valid pet actions run from 0 to 11.
constexpr uint8_t kRepliesPetActions = 12;
constexpr uint8_t kRepliesBabyEnergyMax = 100;
constexpr uint32_t kRepliesFadeMs = 1000;

// Returns null for a seat outside the house, for missing member data and for an empty seat alike,
// so callers can pass a seat byte straight from a message.
CPlayerInfo* RepliesRecord(int seat) {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    return house && seat >= 0 && seat < CStateCohabitHouse::SEATS ? house->seats[seat] : nullptr;
}

void RepliesDropped(const CMsg& msg, const std::string& why) {
    LOG_WARNING("CStateCohabitHouse::OnMessage", "message " + std::to_string(msg.GetID()) + " dropped: " + why);
}

void RepliesBox(const char* text) { social::ShowBox(social::kBoxNotice, text); }

}  // namespace

// Only reports the outcome: nothing in the house changes here, whatever the result.
void CStateCohabitHouse::OnCohabitDissolveAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    switch (result) {
    case 0: return RepliesBox("申请解散爱的小屋成功");
    case -1: return RepliesBox("没有爱的小屋");
    case -2: return RepliesBox("对不起，您的资金不足");
    case -3: return RepliesBox("已经申请解散");
    default: return RepliesBox("未知错误");
    }
}

void CStateCohabitHouse::OnCohabitDissolveCancelAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    switch (result) {
    case 0: return RepliesBox("取消解散爱的小屋成功");
    case -1: return RepliesBox("没有爱的小屋");
    case -2: return RepliesBox("没有申请解散");
    case -3: return RepliesBox("申请人错误");
    default: return RepliesBox("未知错误");
    }
}

// On success, fades out and picks the next state from the hall action code. A refusal (non-zero)
// leaves the resident in the house without a word.
void CStateCohabitHouse::OnHouseLeaveAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    if (result != 0) return;
    // The carnival's way to the star agency sends the same leave request: its answer keeps that way.
    if (m_bLeaving && m_nNextState == STAR_AGENCY_STATE) return;
    CStateMgr* states = CStateMgr::Instance();
    const int code = states ? states->m_nHallAction : 0;
    // State 16 is the default, also for the known codes 12, 21, 22, 24 and 25: with code 22 the
    // house still goes to 16 and m_nHallAction stays unchanged. Only 23 is a state of its own
    // here.
    int next = 16;
    if (code == 23) {
        next = 23;
        // states cannot be null in this branch, because a missing manager gives code 0.
        states->m_nRouteViaHall = 1;
    } else if (code != 12 && code != 21 && code != 22 && code != 24 && code != 25) {
        // The seats are already empty: staying would leave a house without residents.
        LOG_WARNING("CStateCohabitHouse::OnHouseLeaveAck", "leave code " + std::to_string(code) + " goes to the hall");
    }
    StopAnimation("tranwin12");
    StopAnimation("tranwin22");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("");
        ui->FadeOut(kRepliesFadeMs);
    }
    // Set last, after the fade has started; the same three members are what StepStarAgencyEntry
    // sets for its own way out.
    m_nNextState = next;
    m_bSwitchBackground = 1;
    m_bLeaving = 1;
}

void CStateCohabitHouse::OnHouseLeftNtf(CMsg& msg) {
    uint8_t seat = 0;
    msg >> seat;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    if (seat >= SEATS) return;
    // An invitation to the resident who left is never answered.
    ForgetOwnInvite();
    // The tags are hidden while the actor still exists; DestroyResident comes after, so the
    // pointer must not be used past this block.
    if (CAvatarActor* actor = m_pActor[seat]) {
        static const bool kHidden[2] = {false, false};
        actor->SetNameTagsVisible(kHidden);
    }
    DestroyResident(seat);
    if (CRoomSeatTag* panel = SeatPanel(seat)) panel->Show(false);
}

void CStateCohabitHouse::OnHouseMoveNtf(CMsg& msg) {
    uint8_t seat = 0, direction = 0, state = 0;
    float at[3] = {};
    msg >> seat >> direction >> state;
    // Each coordinate arrives as the raw 32 bits of a float: 0x3F800000 becomes 1.0.
    for (float& v : at) {
        uint32_t bits = 0;
        msg >> bits;
        v = std::bit_cast<float>(bits);
    }
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    const CRoomMemberData* house = CRoomMemberData::Instance();
    // The own resident's seat is skipped, so a notice about it cannot overwrite its position.
    if (seat >= SEATS || !house || seat == house->ownSeatIndex) return;
    // Directions run from 0 to 3 and the state is 0 or 1. The record is written only after all the
    // range checks, so a bad message changes nothing.
    if (direction > 3 || state > 1) return RepliesDropped(msg, "direction or state out of range");
    // A position that is no number would follow the resident into every later rebuild.
    if (!std::all_of(std::begin(at), std::end(at), [](float v) { return std::isfinite(v); }))
        return RepliesDropped(msg, "position out of range");
    CAvatarActor* actor = m_pActor[seat];
    // A held actor ignores the notice altogether, and its record keeps the old place as well.
    if (actor && actor->IsHeld()) return;
    // A walk link from a pair motion ends before the resident moves by itself again.
    if (actor && actor->pairLinked) ReleaseWalkLink(seat);
    if (CRoomMemberData* members = CRoomMemberData::Instance()) members->walkSeat = seat;
    CPlayerInfo* record = RepliesRecord(seat);
    if (!record) return;
    record->seatByteA = direction;
    record->seatByteB = state;
    // The record keeps the coordinates as integers holding the float's bits, not rounded numbers,
    // so a reader must cast them back the same way.
    record->seatIntA = std::bit_cast<int32_t>(at[0]);
    record->seatIntB = std::bit_cast<int32_t>(at[1]);
    record->seatIntC = std::bit_cast<int32_t>(at[2]);
    ApplyResidentMove(seat);
}

void CStateCohabitHouse::OnTaskListNtf(CMsg&) {
    // The player manager has read the list; the board shows its state anew.
    ChooseTaskBoardState();
}

// Shared by the answer and the notice. Both styles come from the room member data and not from the
// message, so that data must be up to date before this runs.
void CStateCohabitHouse::ApplyHouseStyle() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    if (!m_pScene || !house) return;
    m_pScene->ChangeWallpaper(house->styleValue1);
    m_pScene->ChangeWallpaperEffects(house->styleValue2);
}

void CStateCohabitHouse::OnHouseStyleAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    // A refused change leaves the scene as it is.
    if (result == 0) ApplyHouseStyle();
}

void CStateCohabitHouse::OnHouseStyleNtf(CMsg&) { ApplyHouseStyle(); }

// The pots' stages, as the waiting room reads them.
void CStateCohabitHouse::OnPotStagesNtf(CMsg& msg) {
    // Without member data the message is passed over silently; only a failed read is logged.
    CRoomMemberData* house = CRoomMemberData::Instance();
    if (house && !house->ReadPotStages(msg)) RepliesDropped(msg, "bad pot count");
}

// The notice names the owner, not a seat, so the residents' records are searched for that name.
// The middle value is read only to reach the index behind it.
void CStateCohabitHouse::OnHousePetEmoteNtf(CMsg& msg) {
    std::string owner;
    uint32_t unused = 0;
    uint8_t index = 0;
    msg >> owner >> unused >> index;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    if (index >= kRepliesPetActions) return RepliesDropped(msg, "pet action " + std::to_string(index));
    for (int seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* record = RepliesRecord(seat);
        if (!record || owner != record->name) continue;
        CAvatarActor* actor = m_pActor[seat];
        const CPetInfo* pet = record->currentPet;
        // The owner is found, but without an actor or a current pet there is nothing to show the
        // emote on.
        if (!actor || !pet) return;
        // The pet's kind (its item id) picks the word; its server id says nothing of the kind.
        if (const char* word = love_house::PetEmoteWord(pet->petValueA, index)) actor->PlayEmoteByName(word);
        return;
    }
}

void CStateCohabitHouse::OnHouseEmoteNtf(CMsg& msg) {
    uint8_t seat = 0, kind = 0;
    msg >> seat >> kind;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    // Kind 100 is played as emote 0; the pose notice below has no such mapping.
    if (kind == 100) kind = 0;
    const CPlayerInfo* record = RepliesRecord(seat);
    // Needs both the actor and the record, because the gender that goes with the emote comes from
    // the record.
    if (CAvatarActor* actor = Actor(seat); actor && record) actor->PlayEmote(kind, record->gender);
}

void CStateCohabitHouse::OnHousePoseNtf(CMsg& msg) {
    uint8_t seat = 0, kind = 0;
    msg >> seat >> kind;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    const CPlayerInfo* record = RepliesRecord(seat);
    if (CAvatarActor* actor = Actor(seat); actor && record) actor->PlayPose(kind, record->gender);
}

void CStateCohabitHouse::OnHouseBabyStateNtf(CMsg& msg) {
    uint8_t seat = 0, energy = 0, charm = 0;
    msg >> seat >> energy >> charm;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    const CPlayerInfo* record = RepliesRecord(seat);
    CAvatarActor* actor = Actor(seat);
    // A resident without a baby in its record ignores the notice.
    if (!actor || !record || !record->petChild) return;
    // Energy is capped, so 130 becomes 100, while charm is taken as it comes.
    actor->babyStamina = std::min(energy, kRepliesBabyEnergyMax);
    actor->babyMood = charm;
    actor->babyExpressionRequest = 1;
}

// Id -1 takes the shown baby away; any other id is followed by the baby's data. The new record is
// allocated only once everything has been read, so a short message leaves the present baby
// untouched.
void CStateCohabitHouse::OnHouseBabyNtf(CMsg& msg) {
    uint8_t seat = 0;
    int32_t id = -1;
    msg >> seat >> id;
    if (msg.IsBad()) return RepliesDropped(msg, "short");
    CPlayerInfo* record = RepliesRecord(seat);
    if (!record) return;
    if (id == -1) {
        if (CAvatarActor* actor = Actor(seat)) {
            actor->RemoveBaby();
            actor->CreateBabyNameTag();
        }
        return;
    }
    std::string name;
    int32_t value = 0;
    uint8_t level = 0, charm = 0, energy = 0;
    uint16_t experience = 0;
    msg >> name >> value >> level >> experience >> charm >> energy;
    if (msg.IsBad()) return RepliesDropped(msg, "short baby");
    auto* baby = new CPetChildInfo();
    std::strncpy(baby->childName, name.c_str(), sizeof baby->childName - 1);
    baby->childId = id;
    baby->childValueA = value;
    baby->childLevel = level;
    baby->childShortA = experience;
    baby->childByteB = charm;
    baby->childByteC = energy;
    // The actor was given the record's baby pointer through SetBaby, so it must let go of the baby
    // before the object is deleted. The record owns the new one.
    if (CAvatarActor* actor = Actor(seat)) actor->RemoveBaby();
    delete record->petChild;
    record->petChild = baby;
    record->petChildId = id;
    ShowResidentBaby(seat, true);
}

// Removes any shown baby first, so a repeated call builds it anew instead of adding a second. With
// on false it stops there, and the record is kept.
void CStateCohabitHouse::ShowResidentBaby(int seat, bool on) {
    CAvatarActor* actor = Actor(seat);
    const CPlayerInfo* record = RepliesRecord(seat);
    if (!actor || !record) return;
    actor->RemoveBaby();
    if (!on) return;
    if (record->petChild) {
        actor->SetBaby(record->petChild);
        actor->CreateBaby();
    }
    PlayResidentIdle(seat, 0, 0, 1);
    // Attached only while it has no parent, so a baby already in the scene is not hung there
    // twice.
    if (CAvatar* baby = actor->GetBabyAvatar(); baby && g_pSceneMgr && !baby->m_pParent)
        g_pSceneMgr->GetRoot()->AttachChild(baby);
}
