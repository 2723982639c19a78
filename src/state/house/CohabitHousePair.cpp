// The love house's pair motions: the inviter hears of a refusal, the invited resident refuses by
// itself or is asked, and the start notice stages the motion on both residents (turned, put side
// by side on walkable ground, their poses put aside) until the residents' update ends it.
#include <string>

#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "state/house/CohabitHouseRules.h"
#include "state/house/HouseAvatarRules.h"
#include "state/house/StateCohabitHouse.h"
#include "state/room/RoomPairMotion.h"
#include "state/social/SocialBox.h"
#include "system/RuntimeLog.h"

namespace {

// The pose flags a pair motion puts aside, after flag 1 which it only clears.
constexpr int kPairPutAside[] = {9, 4, 3, 29, 24, 25, 26, 27, 30};
// Slot order of m_savedPose, which differs from a plain flag index: flag 29, for instance, is kept
// in slot 4. Slot 0 belongs to flag 1, which SavePairPose does not mark because kPairPutAside
// leaves it out.
constexpr int kPairSavedOrder[CStateCohabitHouse::SAVED_POSE] = {1, 9, 4, 3, 29, 24, 25, 26, 27, 30};

void PairDropped(const CMsg& msg) {
    LOG_WARNING("CStateCohabitHouse::OnMessage", "damaged pair-motion message " + std::to_string(msg.GetID()) + " dropped");
}

// Matches the callback shape InvitedRefusal takes, so the pointer handed over with it must really
// be a CAvatarActor; the cast cannot check that.
bool PairActorFlag(const void* actor, int poseFlag) {
    return house_rules::ActorPoseFlag(static_cast<const CAvatarActor*>(actor)->rideFlags, poseFlag);
}

// Gives -1 both without member data and for a seat byte outside the house, so callers test a
// single value. Replies turn -1 into 255 before it goes into a byte.
int PairOwnSeat() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const uint8_t seat = house ? house->ownSeatIndex : CRoomMemberData::NO_SEAT;
    return seat < CStateCohabitHouse::SEATS ? seat : -1;
}

// An empty or invalid seat also yields 0, so the result alone cannot tell a missing record from
// gender 0. The staging code treats any non-zero value as male.
uint8_t PairGender(int seat) {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const CPlayerInfo* record = house && seat >= 0 && seat < CStateCohabitHouse::SEATS ? house->seats[seat] : nullptr;
    return record ? record->gender : 0;
}

}  // namespace

void CStateCohabitHouse::OnInterMotionAck(CMsg& msg) {
    room_pair::Ack ack;
    if (!room_pair::ReadAck(msg, ack)) return PairDropped(msg);
    // Any answer ends the own invitation's wait.
    ForgetOwnInvite();
    // The three known failures show their reason, and an unlisted code ends silently. Only result
    // 0 goes on to the partner's answer.
    switch (ack.result) {
    case -1: return social::ShowBox(social::kBoxNotice, "该卡片未装备");
    case -2: return social::ShowBox(social::kBoxNotice, "未找到该玩家");
    case -3: return social::ShowBox(social::kBoxNotice, "玩家昵称不符");
    case 0: break;
    default: return;
    }
    // Only a refusal (answer 0) is announced here; an accepted motion is staged by
    // OnInterMotionStartNtf.
    if (ack.answer != 0) return;
    if (const CAvatarActor* actor = Actor(ack.place))
        social::ShowBox(social::kBoxNotice, social::Format("玩家%s已经拒绝您的请求", actor->name));
}

// Refuses by itself when a resident is walking, busy or in an unfit pose, and otherwise asks. The
// invitation is stored first because both the automatic refusal and the later answer send its
// place, card and sub back.
void CStateCohabitHouse::OnInterMotionNtf(CMsg& msg) {
    room_pair::Invite invite;
    if (!room_pair::ReadInvite(msg, invite)) return PairDropped(msg);
    m_inviteName = invite.name;
    m_inviteRequest = invite.place;
    m_inviteCard = invite.card;
    m_inviteSub = invite.sub;
    // Has to follow the storing above, since RefuseCrossingInvite builds its reply from those
    // members.
    if (RefuseCrossingInvite()) return;
    const int own = PairOwnSeat();
    const CAvatarActor* ownActor = Actor(own);
    const char* refusal = nullptr;
    // Either resident walking is enough to refuse, not just the invited one. The tests run from
    // general to specific, and the first that holds supplies the text.
    if (m_pActor[0] && m_pActor[1] && (m_pActor[0]->walking == 1 || m_pActor[1]->walking == 1))
        refusal = "接受邀请的时候本人不能移动！";
    else if (ownActor && (ownActor->IsBusy() || ownActor->IsInPairAction()))
        refusal = room_pair::kBusyText;
    else if (ownActor)
        refusal = love_house::InvitedRefusal(&PairActorFlag, ownActor);
    if (refusal) {
        room_pair::SendReply(0, m_inviteRequest, m_inviteCard, m_inviteSub, static_cast<uint8_t>(own < 0 ? 255 : own));
        return social::ShowBox(social::kBoxNotice, refusal);
    }
    int kind = -1;
    const char* name = love_house::PairKindOf(invite.card, invite.sub, kind) ? love_house::PairKindName(kind) : "";
    // The box's callback captures this, and the box can stay open after the call returns. The weak
    // reference goes along so that the end of the house state can be noticed.
    std::weak_ptr<void> alive = m_alive;
    social::AskBox(social::kBoxYesNo, invite.name + social::Format("邀请您播放%s交互动作,您是否愿意？", name), alive,
                   [this](int button) { OnInterMotionAnswer(button); });
}

// Any button other than yes counts as a refusal, so the inviter gets a reply in either case.
void CStateCohabitHouse::OnInterMotionAnswer(int button) {
    const int own = PairOwnSeat();
    room_pair::SendReply(button == social::kAnswerYes ? 1 : 0, m_inviteRequest, m_inviteCard, m_inviteSub,
                         static_cast<uint8_t>(own < 0 ? 255 : own));
}

// Does nothing for cards that do not link the walk. Otherwise the resident at seat records partner
// as the one it is linked to, so the staging calls it once in each direction.
void CStateCohabitHouse::SetPairWalkLink(uint32_t card, int seat, int partner) {
    if (!love_house::LinksWalk(card) || !Actor(seat)) return;
    m_pActor[seat]->SetWalking();
    m_nLinkedSeat[seat] = partner;
}

// The resident keeps its yaw when the card prescribes no facing for its gender. Callers save the
// old yaw beforehand, because it is overwritten here.
void CStateCohabitHouse::SetPairFacing(uint32_t card, int seat) {
    CAvatarActor* actor = Actor(seat);
    float yaw = 0;
    if (actor && room_pair::CardFacing(card, PairGender(seat) != 0, yaw)) actor->yaw = yaw;
}

// Clears each put-aside flag that is set and marks its slot, so that the pose can be put back
// later. Marks are only added here: a flag that is already clear leaves its slot as it was.
void CStateCohabitHouse::SavePairPose(int seat) {
    CAvatarActor* actor = Actor(seat);
    if (!actor) return;
    for (int flag : kPairPutAside) {
        if (!house_rules::ActorPoseFlag(actor->rideFlags, flag)) continue;
        for (int i = 0; i < SAVED_POSE; ++i)
            if (kPairSavedOrder[i] == flag) m_savedPose[seat][i] = 1;
        house_rules::SetActorPoseFlag(actor->rideFlags, flag, false);
    }
}

// Finds the lead a spot with room beside it. The ground test works on the actor's current
// position, so the actor itself is moved to each candidate. With kind 0 and x = 100, x = 142 is
// probed first; if that is walkable the lead goes back to 100, since the free side is there.
void CStateCohabitHouse::PlacePairLead(int seat, int kind) {
    CAvatarActor* actor = Actor(seat);
    if (!actor) return;
    const plat::D3DXVECTOR3 at = actor->position;
    const float d = kind == 0 ? 42.0f : 36.0f;
    actor->SetPosition(at.x + d, at.y, at.z);
    if (actor->IsOnWalkableGround()) {
        actor->SetPosition(at.x, at.y, at.z);
        return;
    }
    // No room on the +x side: the lead itself shifts by d the other way, trying its own z first,
    // then 20 to either side. The first walkable spot is kept.
    for (float dz : {0.0f, 20.0f, -20.0f}) {
        actor->SetPosition(at.x - d, at.y, at.z + dz);
        if (actor->IsOnWalkableGround()) return;
    }
    plat::D3DXVECTOR3 fixed;
    if (room_pair::LeaderFallback(kind, 0, fixed)) actor->SetPosition(fixed.x, fixed.y, fixed.z);
}

// Role 1 is the lead and role 2 the partner. Both genders choose the motion, but the resource is
// fetched for the gender of the resident who plays it.
void CStateCohabitHouse::PlayPairMotion(int seat, bool leadMale, bool partnerMale, int kind, int role) {
    CAvatar* avatar = seat >= 0 && seat < SEATS ? m_pAvatar[seat] : nullptr;
    love_house::PairMotion motion;
    if (!avatar || !g_pMotionLib ||
        !love_house::PairMotionFor(kind, role, leadMale ? 1 : 0, partnerMale ? 1 : 0, motion))
        return;
    const bool male = role == 1 ? leadMale : partnerMale;
    if (CMotionResource* resource = g_pMotionLib->GetMotion(motion.group, motion.index, male ? 1 : 0))
        avatar->PlayMotion(resource, 0, motion.restart ? 1 : 0, 0, 0, -1, -1);
}

void CStateCohabitHouse::OnInterMotionStartNtf(CMsg& msg) {
    room_pair::Start start;
    if (!room_pair::ReadStart(msg, start)) return PairDropped(msg);
    CAvatarActor* first = m_pActor[0];
    CAvatarActor* second = m_pActor[1];
    if (!first || !second) return;
    // The leader is matched by name against seat 0; any other name makes seat 1 the lead. With two
    // seats, 1 - lead is then the partner.
    const int lead = start.leader == first->name ? 0 : 1;
    const int partner = 1 - lead;
    // An unknown card is logged and staged with the kind kept from the previous start.
    int kind = m_nPairKind;
    if (love_house::PairKindOf(start.card, start.sub, kind)) m_nPairKind = kind;
    else LOG_WARNING("CStateCohabitHouse::OnInterMotionStartNtf", "unknown pair card " + std::to_string(start.card));
    kind = m_nPairKind;
    CAvatarActor* L = m_pActor[lead];
    CAvatarActor* P = m_pActor[partner];
    if (!m_pAvatar[lead] || !m_pAvatar[partner]) return;
    const uint8_t leadGender = PairGender(lead), partnerGender = PairGender(partner);
    love_house::PairMotion probe;
    const bool plays = love_house::PairMotionFor(kind, 1, leadGender, partnerGender, probe);

    // The order matters from here on: a walking lead is held, and its yaw is saved before
    // SetPairFacing can turn it.
    if (L->walking == 1) L->HoldForPairAction();
    m_fPairReturnYaw[lead] = L->yaw;
    SetPairWalkLink(start.card, lead, partner);
    SetPairFacing(start.card, lead);
    L->posing = 1;
    house_rules::SetActorPoseFlag(L->rideFlags, 1, false);
    L->SetInPairAction(1);
    SavePairPose(lead);
    // For these two kinds a lead of gender 0 trades places with the partner. This comes before
    // PlacePairLead, which searches from the lead's current position.
    if ((kind == 15 || kind == 16) && leadGender == 0) {
        const plat::D3DXVECTOR3 a = L->position, b = P->position;
        L->SetPosition(b.x, b.y, b.z);
        P->SetPosition(a.x, a.y, a.z);
    }
    // These kinds play on the fixed stage spot, so both positions are saved before the move.
    // PlacePairLead then starts its search from the stage.
    if (kind == 18 || kind == 19) {
        for (int s : {lead, partner}) {
            CAvatarActor* actor = m_pActor[s];
            actor->yaw = 0;
            actor->pairMark = 1;
            m_vPairReturnPos[s][0] = actor->position.x;
            m_vPairReturnPos[s][1] = actor->position.y;
            m_vPairReturnPos[s][2] = actor->position.z;
            actor->SetPosition(room_pair::STAGE_SPOT.x, room_pair::STAGE_SPOT.y, room_pair::STAGE_SPOT.z);
        }
    }
    PlacePairLead(lead, kind);
    PlayPairMotion(lead, leadGender != 0, partnerGender != 0, kind, 1);
    // Overrides the card's facing for kind 5 when the lead has gender 0 and the partner does not.
    if (kind == 5 && leadGender == 0 && leadGender != partnerGender) L->yaw = 90;

    m_fPairReturnYaw[partner] = P->yaw;
    SetPairWalkLink(start.card, partner, lead);
    SetPairFacing(start.card, partner);
    P->posing = 1;
    SavePairPose(partner);
    float x = 0;
    // The partner's place is derived from the lead's final position, so the lead must be settled
    // first. Where the card and kind give no x, both residents go to the stage spot instead.
    if (love_house::PartnerX(start.card, kind, partnerGender != 0, L->position.x, x)) {
        P->SetPosition(x, L->position.y, L->position.z);
    } else {
        for (CAvatarActor* actor : {P, L})
            actor->SetPosition(room_pair::STAGE_SPOT.x, room_pair::STAGE_SPOT.y, room_pair::STAGE_SPOT.z);
    }
    house_rules::SetActorPoseFlag(P->rideFlags, 1, false);
    P->SetInPairAction(1);
    PlayPairMotion(partner, leadGender != 0, partnerGender != 0, kind, 2);
    m_bKeepStandPos = 1;
    // Busy bodies are not placed by the frame: both are put on their spots now.
    for (CAvatarActor* actor : {L, P}) {
        actor->posing = 0;
        actor->UpdateNameTags();
        actor->posing = 1;
    }
    if (!plays) {
        // Nothing plays whose end would undo the staging: the residents are free at once.
        for (int s : {lead, partner}) {
            CAvatarActor* actor = m_pActor[s];
            // A walk-linked resident keeps the yaw it has now; the others turn back to the saved
            // one.
            if (!actor->pairLinked) actor->yaw = m_fPairReturnYaw[s];
            RestorePose(s);
            actor->SetInPairAction(0);
            actor->posing = 0;
            actor->ReleaseHold();
        }
    }
    // Only a motion both residents play holds the arrow keys; one that plays nothing ends at once
    // in the residents' update.
    m_bPairMotionPlaying = plays ? 1 : 0;
}
