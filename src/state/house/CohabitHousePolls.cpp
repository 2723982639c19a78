// The love house's two minute polls (the own pet's status while the own record has a pet, the
// baby list while it has a baby) and the own pair-motion invitation that waits for its answer: a
// crossing invitation is refused meanwhile, and the partner's leaving ends the wait.
#include <string>

#include "MsgHelpers.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "platform/core/Time.h"
#include "state/house/StateCohabitHouse.h"
#include "state/room/RoomPairMotion.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kPollPetStatusReq = 11018;
constexpr uint16_t kPollBabyListReq = 11506;
constexpr uint32_t kPollPetMs = 60000;
constexpr uint32_t kPollBabyMs = 60000;

}  // namespace

void CStateCohabitHouse::StepHousePolls() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // The pet's clock is the player manager's, shared with the other screens that ask.
    const uint32_t now = plat::timeGetTime();
    if (own && own->currentPet && now - players->petStatusTime > kPollPetMs) {
        SendToServer(CMsg(kPollPetStatusReq), 1);
        players->petStatusTime = now;
    }
    // The baby's clock runs whether or not there is a baby: a baby that comes later is asked
    // for at the next turn of it.
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    if (clock && clock->CheckInterval(&m_dwBabyPollStamp, kPollBabyMs, 1) && own && own->petChild)
        SendToServer(CMsg(kPollBabyListReq), 1);
}

void CStateCohabitHouse::OnOwnInviteSent(uint8_t place) {
    m_bInvitePending = 1;
    m_nInvitePartner = place;
}

void CStateCohabitHouse::ForgetOwnInvite() {
    m_bInvitePending = 0;
    m_nInvitePartner = -1;
}

bool CStateCohabitHouse::RefuseCrossingInvite() {
    if (!m_bInvitePending) return false;
    // Both invitations would wait on each other: the one that came is declined without a word.
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const uint8_t own = house && house->ownSeatIndex < SEATS ? house->ownSeatIndex : 255;
    room_pair::SendReply(0, m_inviteRequest, m_inviteCard, m_inviteSub, own);
    return true;
}
