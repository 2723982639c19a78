#include "state/house/HouseSocial.h"

#include <algorithm>
#include <iterator>

#include "StateMgr.h"
#include "VogUIMgr.h"
#include "state/lobby/LobbyCommon.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialReplies.h"
#include "system/RuntimeLog.h"

namespace {

// Invitations, relations and the pet's exploration come to both houses; the friend and blacklist
// answers and the pet's status only to the love house; the love-house invitations and the entry
// only to the own house, which is where a player can be invited.
constexpr uint16_t kHsBothIds[] = {2058, 6501, 6505, 6507, 6511, 11013, 11025};
constexpr uint16_t kHsLoveIds[] = {2034, 2036, 2062, 2064, 11019};
constexpr uint16_t kHsCoupleApplyNtf = 6501;
constexpr uint16_t kHsOwnIds[] = {13001, 13002, 13006, 13056};

template <size_t N>
bool HsListed(const uint16_t (&ids)[N], uint16_t id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

void CHouseSocialHost::OpenPlayerInfo(const std::string& name, uint8_t gender) {
    if (m_hooks.openPlayerInfo) m_hooks.openPlayerInfo(name, gender);
}

void CHouseSocialHost::OpenMail(const std::string& receiver) {
    if (m_hooks.openMail) m_hooks.openMail(receiver);
}

void CHouseSocialHost::OpenHaulResult(int32_t count, const uint32_t (&items)[5]) {
    if (m_hooks.openHaulResult) m_hooks.openHaulResult(count, items);
}

void CHouseSocialHost::LeaveForLoveHouse(bool) {
    if (m_hooks.leaveForLoveHouse) m_hooks.leaveForLoveHouse();
}

void CHouseSocialHost::RebuildAvatar() {
    if (m_hooks.rebuildAvatar) m_hooks.rebuildAvatar();
}

const char* CHouseSocialHost::CohabitInviteQuestion() const {
    return "邀请您与他一起同住爱的小屋，您是否愿意呢？如果您愿意的话，你们将会直接进入你们的新家哦";
}

bool CHouseSocialHost::TakesInvitations() const {
    const CStateMgr* states = CStateMgr::Instance();
    return !states || !states->m_bMiniGame;
}

CHouseSocial::CHouseSocial(bool ownHouse, CHouseSocialHost::Hooks hooks)
    : m_host(ownHouse, std::move(hooks)), m_replies(std::make_unique<CSocialReplies>(m_host)) {}

CHouseSocial::~CHouseSocial() = default;

bool CHouseSocial::Takes(uint16_t id) const {
    return HsListed(kHsBothIds, id) || (m_host.OwnHouse() ? HsListed(kHsOwnIds, id) : HsListed(kHsLoveIds, id));
}

bool CHouseSocial::OnMessage(plat::CMsg& msg) {
    if (!Takes(msg.GetID())) return false;
    // An application that comes while a mini-game is played is dropped unasked.
    if (msg.GetID() == kHsCoupleApplyNtf && !m_host.TakesInvitations()) return true;
    msg.Clear();
    return m_replies->OnMessage(msg);
}

namespace house_social {

bool OnIntoRoomAck(plat::CMsg& msg, const std::function<void()>& leave) {
    int32_t result = 0, code = 0;
    msg >> result;
    if (result != 0) msg >> code;
    if (msg.IsBad()) {
        LOG_WARNING("house_social::OnIntoRoomAck", "message 3003 dropped: short");
        return false;
    }
    if (result != 0) {
        if (const char* text = lobby::JoinRefusalText(code)) social::ShowBox(social::kBoxNotice, text);
        return true;
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 0, 0, false);
        ui->FadeOut(kFadeMs);
    }
    if (leave) leave();
    return true;
}

}  // namespace house_social
