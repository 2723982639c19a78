// The one receiver of the network handler: offers each message to the managers that keep data
// across screens, then to the current state.
#include <cstring>
#include <initializer_list>

#include "BackgroundMgr.h"
#include "DlgBase.h"
#include "ItemExpiryMgr.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/BabyData.h"
#include "chat/BannerMgr.h"
#include "chat/BulletinBoard.h"
#include "chat/ChatSysMgr.h"
#include "chat/RollingNotice.h"
#include "chat/RoomMemberData.h"
#include "data/ItemCatalog.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/global/SecurityPassword.h"
#include "platform/core/Gbk.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "store/ActPrizeCache.h"
#include "store/AngelBadgeMgr.h"
#include "store/MonsterHuntMgr.h"
#include "store/FamilyShopData.h"
#include "store/SmallStores.h"
#include "state/StateBase.h"
#include "system/InstanceMgr.h"
#include "system/NameList.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t MSG_LINK_CHECK = 10000;
constexpr uint16_t MSG_LINK_CHECK_ACK = 10001;
constexpr uint16_t MSG_PLAY_TIME = 2101;
constexpr uint16_t MSG_PARTNER_CHALLENGE = 12024;
constexpr uint16_t MSG_PARTNER_TEAM_GONE = 1010;
constexpr uint16_t MSG_PARTNER_EXIT_ACK = 12021;
constexpr uint16_t MSG_BANNER_TEXT = 2016;
constexpr size_t kBannerTextBytes = 1023;
constexpr int CONTEST_LOBBY = 4;
constexpr int SERVER_SELECTION = 2;

bool IsOneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// Which play-time notice a new quarter-hour step brings; -1 for none.
int ChooseNoticeKind(int q, int step) {
    // q and step count quarter hours, and the caller passes only q above step. From five hours on
    // (q 20) every new quarter hour brings kind 0.
    if (q >= 20) return 0;
    // From 3.5 hours, crossing a half hour counts: after step 14, q 15 gives -1 (7 against 7) and
    // q 16 gives kind 1 (8 against 7).
    if (q >= 14) return q / 2 > step / 2 ? 1 : -1;
    // Testing 13 too covers a report that skipped 12, such as step 8 to q 13. After a notice at
    // 12, q 13 falls through to the hour test, 3 against 3, and gives -1.
    if ((q == 12 || q == 13) && step != 12) return 2;
    // Before that, crossing a full hour counts: step 0 and q 5 give kind 4 (1 against 0), step 4
    // and q 8 give kind 3 (2 against 1).
    if (q / 4 > step / 4) return q >= 8 ? 3 : 4;
    return -1;
}

// Leaves for the server selection, background and state together.
void RequestServerSelection(CStateMgr& states) {
    if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(SERVER_SELECTION);
    states.RequestState(SERVER_SELECTION);
}

// The server moves the player into the partner-challenge channel (group and id follow).
void OnPartnerChallenge(CStateMgr& states, CMsg& msg) {
    if (!IsOneOf(states.GetCurStateId(), {6, 14, 15, 16, 17, 18, 19, 23, 24, 25, 26})) return;
    uint16_t group = 0;
    uint16_t channel = 0;
    msg >> group >> channel;
    // Checked before anything is written, so a damaged message leaves the room and the screen as
    // they were.
    if (msg.IsBad()) return;
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        room->pendingChannelGroup = group;
        room->pendingChannelId = channel;
        static constexpr char kChannelName[] = "搭档挑战频道";
        // sizeof counts the closing zero byte, so the build stops if the name with its terminator
        // outgrows the field.
        static_assert(sizeof kChannelName <= sizeof room->channelGroupName);
        std::memcpy(room->channelGroupName, kChannelName, sizeof kChannelName);
        room->channelName[0] = '\0';
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("进入搭档挑战舞台中……");
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(230, 1, 0);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(1000);
    states.m_bPartnerChallenge = 1;
    RequestServerSelection(states);
}

// A line for the bulletin (kind 0) or the marquee (any other kind); a damaged one is dropped whole.
void OnBannerText(CMsg& msg) {
    uint8_t kind = 1;
    std::string text;
    msg >> kind >> text;
    if (msg.IsBad()) {
        LOG_WARNING("CStateMgr::OnNetMessage", "damaged announcement line dropped");
        return;
    }
    text = plat::CutGbk(text, kBannerTextBytes);
    if (kind == 0) {
        if (CBulletinBoard* bulletin = CBulletinBoard::Instance()) bulletin->SetText(text.c_str());
    } else if (CMarqueeNotice* marquee = CMarqueeNotice::Instance()) {
        marquee->SetText(text.c_str());
    }
}

}  // namespace

// Turns minutes into whole quarter hours, lets ChooseNoticeKind decide, and starts the notice that
// UpdateNotice then counts down each frame. For example, 62 minutes make q 4, which after step 0
// brings kind 4.
void CStateMgr::OnPlayTimeNotice(CMsg& msg) {
    // Play, tutorial, web and replays are never interrupted.
    if ((m_nCurStateId >= 9 && m_nCurStateId <= 13) || (m_nCurStateId >= 17 && m_nCurStateId <= 19)) return;
    uint32_t minutes = 0;
    CMsgReadU32(msg, minutes);
    if (msg.IsBad()) return;
    int q = static_cast<int>(minutes / 15);
    if (q <= s_lastPlayTimeStep) return;
    int kind = ChooseNoticeKind(q, s_lastPlayTimeStep);
    if (kind < 0) return;
    m_nNoticeActive = 0;
    m_dwNoticeStart = plat::timeGetTime();
    m_nNoticeKind = kind;
    // Moved only when a notice comes out: a silent 15 after 14 leaves it at 14, so 16 still counts
    // as a new half hour.
    s_lastPlayTimeStep = q;
    // The box is opened and the fields above are set before UpdateNotice, which returns at once
    // unless m_nNoticeActive is 0 and writes its text into the box.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->MessageBox(0, 1, 0, false);
    UpdateNotice();
}

// One message passes through stages: the chain picks at most one branch by id, then come the room
// object, the managers with their own conditions, the state and the overlay panel. Several can get
// the same message: 2032 goes to the players, the names and the chat. Clear puts reading back to
// the first field between stages, because a handler moves the read position.
void CStateMgr::OnNetMessage(CMsg& msg) {
    const int id = msg.GetID();
    if (id == MSG_LINK_CHECK) {
        if (plat::INetHandler* net = NetHandler()) net->Send(CMsg(MSG_LINK_CHECK_ACK), 0);
    } else if (id == MSG_PLAY_TIME) {
        OnPlayTimeNotice(msg);
    } else if (id == MSG_BANNER_TEXT) {
        OnBannerText(msg);
    } else if (id == CBannerMgr::MSG_BANNER_QUEUE_NTF) {
        if (CBannerMgr* banners = CBannerMgr::Instance()) banners->OnMessage(msg);
    } else if (id == CRollingNotice::MSG_FLOWER_PK_NTF || id == CRollingNotice::MSG_WISH_NTF) {
        if (CRollingNotice* notice = CRollingNotice::Instance()) notice->OnMessage(msg);
    } else if (IsOneOf(id, {5001, 5011, 5013, 5015})) {
        if (CItemCatalog* catalog = CItemCatalog::Instance()) catalog->OnMessage(msg);
    } else if (id == CFriendNoticeQueue::MSG_FRIEND_NOTICE) {
        if (CFriendNoticeQueue* notices = CFriendNoticeQueue::Instance()) notices->OnMessage(msg);
    } else if (IsOneOf(id, {7528, 7536, 7538, 7540, 7548, 7550, 7586, 7590})) {
        if (CFamilyShopData* family = CFamilyShopData::Instance()) family->OnMessage(msg);
    } else if (id == CSecurityPassword::MSG_CHECK_ACK) {
        CSecurityPassword::GetInstance()->OnCheckAck(msg);
    } else if (id == 7001 || id == 7018) {
        if (CItemExpiryMgr* items = CItemExpiryMgr::Instance()) items->OnMessage(msg);
    } else if (id == 11501 || id == 11513) {
        if (CBabyData* babies = CBabyData::Instance()) babies->OnMessage(msg);
    } else if (id == MSG_PARTNER_CHALLENGE) {
        // RequestState only notes the new state and the switch waits for Update, so the current
        // state can still get this message below.
        OnPartnerChallenge(*this, msg);
    } else if (IsOneOf(id, {2001, 2011, 2032, 2034, 2036, 2060, 2062, 2064, 11011, 12103, 12110, 13032, 13034, 13060,
                            13061, 17009, 56016, 63004, 63006})) {
        if (CPlayerMgr* players = CPlayerMgr::Instance()) players->OnMessage(msg);
    } else if (id == CHonourTable::MSG_PLAYER_LOOKUP_ACK) {
        if (CPlayerMgr* players = CPlayerMgr::Instance()) players->OnPlayerLookupAck(msg);
    } else if (id == CHonourTable::MSG_PLAYER_LOOKUP2_ACK) {
        if (CPlayerMgr* players = CPlayerMgr::Instance()) players->OnPlayerLookup2Ack(msg);
    }
    // The room object reads on from where the first branch stopped; its answer gates the state.
    CRoomInfo* room = CRoomInfo::Instance();
    // With no room object the gate is open. A false answer withholds the message from the state
    // alone; the managers below and the overlay panel still get it.
    const bool roomGate = room ? room->OnMessage(msg) : true;
    msg.Clear();
    if (CRoomMemberData* houseData = CRoomMemberData::Instance()) houseData->OnMessage(msg);

    msg.Clear();
    if (IsOneOf(id, {2032, 2034, 2036}))
        if (CNameList* names = CNameList::Instance()) names->OnMessage(msg);

    msg.Clear();
    if (IsOneOf(id, {2013, 2018, 2019, 2032, 2046, 2049, 2053, 2151, 2154, 2160, 2161, 3012, 7530, 7584, 13067, 56005,
                     58001}))
        if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->OnMessage(msg);

    msg.Clear();
    // Kept for the team question further down, which is asked after 12021 has gone through this
    // manager.
    CPartnerMgr* partner = CPartnerMgr::Instance();
    if (partner && IsOneOf(id, {12001, 12003, 12005, 12007, 12009, 12011, 12012, 12015, 12017, 12019, 12021, 12028}))
        partner->OnMessage(msg);

    msg.Clear();
    if (IsOneOf(id, {2091, 2093, 2121}))
        if (CActPrizeCache* prizes = CActPrizeCache::Instance()) prizes->OnMessage(msg);

    msg.Clear();
    if (IsOneOf(id, {3058, 12308, 12310, 12311}))
        if (CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance()) hunt->OnMessage(msg);

    msg.Clear();
    if (CAngelBadgeMgr* angels = CAngelBadgeMgr::Instance()) angels->OnMessage(msg);

    msg.Clear();
    if (m_pState && roomGate) {
        // A busy state is passed over and the message is not kept for it here. The contest lobby
        // in channel group 7 still reacts: 1010 makes it leave outright, 12021 only when no team
        // is left, and a missing partner manager counts as no team.
        if (!m_pState->IsBusy()) {
            m_pState->OnMessage(msg);
        } else if ((id == MSG_PARTNER_TEAM_GONE || (id == MSG_PARTNER_EXIT_ACK && !(partner && partner->HasTeam()))) &&
                   m_nCurStateId == CONTEST_LOBBY && room && room->channelGroup == 7) {
            // The partner-team contest's lobby leaves even while it is busy once the team is gone.
            m_bReturnToContestLobby = 1;
            RequestServerSelection(*this);
        }
    }

    // The overlay panel reads every message from its first field too, whatever the state read.
    msg.Clear();
    // The member is read after the state ran, because the state may have replaced the panel
    // through SetOverlayDialog, which deletes the old one.
    if (m_pOverlayDlg) m_pOverlayDlg->OnMessage(msg);
}
