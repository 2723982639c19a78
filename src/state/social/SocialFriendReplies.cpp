/*
 * Tells the outcome of friend and blacklist requests and brings the lists on screen into line with
 * it. A handler reads the answer, shows one notice and stops there on a failure; on success it
 * goes on to the lists. How the friend list is renewed depends on the host's form: the lobby edits
 * its own rows, the other forms ask the server for the list again. The two confirm methods start
 * the blacklist path by sending the request whose answer comes back as 2062 or 2064.
 */
#include "state/social/SocialFriendReplies.h"

#include "2DControl/CtlListCtrl.h"
#include "MsgHelpers.h"
#include "data/PlayerMgr.h"
#include "platform/core/Gbk.h"
#include "state/social/PlayerListCells.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialPlayerLists.h"
#include "system/RuntimeLog.h"

using Ctl2D::CCtlReportList;

namespace {

constexpr uint16_t kFriendsListReq = 2031;
constexpr uint16_t kFriendsBlackAddReq = 2061;
constexpr uint16_t kFriendsBlackDelReq = 2063;
// One byte less than the record's name field, which leaves room for the terminator.
constexpr size_t kFriendsNameBytes = sizeof(PlayerRecordFields::name) - 1;

// The name and the result of an answer; false (logged) when the message is short.
bool FriendsReadNamed(plat::CMsg& msg, std::string& name, int32_t& result) {
    // The name comes before the result in the answers read here. 2062 has them the other way round
    // and is read by its own handler.
    msg >> name >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CSocialFriendReplies", "damaged message " + std::to_string(msg.GetID()) + " ignored");
        return false;
    }
    name = plat::CutGbk(name, kFriendsNameBytes);
    return true;
}

void FriendsSendNamed(uint16_t id, const std::string& name) {
    plat::CMsg msg(id);
    msg << name;
    SendToServer(msg, 1);
}

void FriendsAddCount(int32_t delta, bool tidy) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (players == nullptr) return;
    // The delta is 1 or -1. Sorting is left to the caller's choice, as only an added friend in the
    // hall asks for it.
    players->friendCount += delta;
    if (tidy) players->SortPlayers();
}

}  // namespace

bool CSocialFriendReplies::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 2034: OnFriendAddAck(msg); return true;
    case 2036: OnFriendDelAck(msg); return true;
    case 2062: OnBlackAddAck(msg); return true;
    case 2064: OnBlackDelAck(msg); return true;
    default: return false;
    }
}

void CSocialFriendReplies::OnFriendAddAck(plat::CMsg& msg) {
    std::string name;
    int32_t result = 0;
    if (!FriendsReadNamed(msg, name, result)) return;
    if (result != 0) return social::ShowBox(social::kBoxNotice, "添加好友失败或该用户已在好友列表中");
    const SocialForm form = m_lists.Host().Form();
    // The contest lobby does not count the new friend here, and only the hall sorts the players as
    // well.
    if (form != SocialForm::MatchLobby) FriendsAddCount(1, form == SocialForm::Hall);
    social::ShowBox(social::kBoxNotice, "已将" + name + "添加到好友列表");
    if (form != SocialForm::Lobby) {
        SendToServer(plat::CMsg(kFriendsListReq), 1);
    } else if (CCtlReportList* friends = m_lists.Host().PlayerList(kSocialFriends)) {
        // Removing an old row first keeps the name from being listed twice. A player in the own
        // channel then gets a full row inserted at index 0; anyone else gets a row with just the
        // grey name.
        social::DeleteNameRow(friends, name.c_str());
        CPlayerInfo* player = CPlayerMgr::Instance() ? CPlayerMgr::Instance()->FindPlayer(name.c_str()) : nullptr;
        if (social::InChannel(player))
            m_lists.FillFriendRow(*friends, friends->InsertItem(0, player->name), *player);
        else
            social::SetOfflineName(*friends, friends->AddItem(name.c_str()), 4, name.c_str(), 0xFF656565);
        friends->UpdateScrollRange();
    }
    // Outside the hall, a new friend's row also leaves the blacklist on screen.
    if (form != SocialForm::Hall) social::DeleteNameRow(m_lists.Host().PlayerList(kSocialBlacklist), name.c_str());
}

void CSocialFriendReplies::OnFriendDelAck(plat::CMsg& msg) {
    std::string name;
    int32_t result = 0;
    if (!FriendsReadNamed(msg, name, result)) return;
    if (result != 0) return social::ShowBox(social::kBoxNotice, "删除好友失败");
    const SocialForm form = m_lists.Host().Form();
    FriendsAddCount(-1, false);
    social::ShowBox(social::kBoxNotice, "已将" + name + "从好友列表删除");
    if (form == SocialForm::Lobby)
        social::DeleteNameRow(m_lists.Host().PlayerList(kSocialFriends), name.c_str());
    else
        SendToServer(plat::CMsg(kFriendsListReq), 1);
}

void CSocialFriendReplies::OnBlackAddAck(plat::CMsg& msg) {
    int32_t result = 0;
    // The result is read alone first, and the name only after result 0, so a refusal needs no name
    // to be valid.
    msg >> result;
    if (msg.IsBad()) return LOG_WARNING("CSocialFriendReplies", "damaged message 2062 ignored");
    if (result == -1) return social::ShowBox(social::kBoxNotice, "对不起，无法将结婚伴侣加入黑名单！");
    if (result != 0) return social::ShowBox(social::kBoxNotice, "添加黑名单失败或该用户已在黑名单中");
    std::string name;
    msg >> name;
    if (msg.IsBad()) return LOG_WARNING("CSocialFriendReplies", "damaged message 2062 ignored");
    name = plat::CutGbk(name, kFriendsNameBytes);
    social::ShowBox(social::kBoxNotice, "已将" + name + "添加到黑名单");
    if (CCtlReportList* black = m_lists.Host().PlayerList(kSocialBlacklist)) {
        // The old row goes first so that adding the name again does not leave two rows.
        social::DeleteNameRow(black, name.c_str());
        m_lists.FillBlacklistRow(black->AddItem(name.c_str()), name.c_str(), social::OfflineGrey(m_lists.Host().Form()));
        black->UpdateScrollRange();
    }
    // The name also leaves the friend rows, whether or not this form has a blacklist on screen.
    social::DeleteNameRow(m_lists.Host().PlayerList(kSocialFriends), name.c_str());
}

void CSocialFriendReplies::OnBlackDelAck(plat::CMsg& msg) {
    std::string name;
    int32_t result = 0;
    if (!FriendsReadNamed(msg, name, result)) return;
    if (result != 0) return social::ShowBox(social::kBoxNotice, "删除黑名单失败");
    social::ShowBox(social::kBoxNotice, "已将" + name + "从黑名单中删除");
    social::DeleteNameRow(m_lists.Host().PlayerList(kSocialBlacklist), name.c_str());
}

void CSocialFriendReplies::ConfirmAddBlacklist(const std::string& name) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* player = players ? players->FindPlayer(name.c_str()) : nullptr;
    // Being a friend only changes the wording. A player who is not found gets the stranger's
    // question, and the request sent is the same.
    const char* text = player && player->isFriend ? "确定要将该好友放入黑名单吗？" : "确定要将该玩家加入黑名单吗？";
    // The name is captured by value because the box is answered after this call has returned. Any
    // answer other than OK sends nothing.
    social::AskBox(social::kBoxOkCancel, text, m_alive, [name](int answer) {
        if (answer == social::kAnswerOk) FriendsSendNamed(kFriendsBlackAddReq, name);
    });
}

void CSocialFriendReplies::ConfirmDelBlacklist(const std::string& name) {
    social::AskBox(social::kBoxOkCancel, "确定要将该玩家从黑名单中删除吗？", m_alive, [name](int answer) {
        if (answer == social::kAnswerOk) FriendsSendNamed(kFriendsBlackDelReq, name);
    });
}
