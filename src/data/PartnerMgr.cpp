/*
 * Keeps the client's picture of a two-person partner team: the team itself, the partner's record,
 * a pending invitation and the last result with its text. Requests go straight to the server;
 * answers enter through OnMessage, whose handlers read the result code first, then the remaining
 * fields, and change the team only once the message has proved whole. Failure codes become
 * m_messageText through SetResultText. Invitations and dissolve notices that arrive during play
 * wait in m_heldMessages until ProcessHeldMessage sends them through OnMessage again.
 */
#include "data/PartnerMgr.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "2DControl/Delegate.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/RoomWire.h"
#include "data/WornItems.h"
#include "dialog/LoginDlg.h"
#include "MsgHelpers.h"
#include "system/RuntimeLog.h"

using plat::CMsg;

namespace {

CPartnerMgr* g_pPartnerMgr = nullptr;

// kResultTexts repeats the answer ids as plain numbers, so an id changed here must be changed
// there too.
enum : uint16_t {
    MSG_TEAM_INFO_REQ = 12000,
    MSG_TEAM_INFO_ACK = 12001,
    MSG_CREATE_REQ = 12002,
    MSG_CREATE_ACK = 12003,
    MSG_NAME_CHECK_REQ = 12004,
    MSG_NAME_CHECK_ACK = 12005,
    MSG_TRANSFER_REQ = 12006,
    MSG_TRANSFER_ACK = 12007,
    MSG_DISBAND_REQ = 12008,
    MSG_DISBAND_ACK = 12009,
    MSG_INVITE_REQ = 12010,
    MSG_INVITE_ACK = 12011,
    MSG_INVITE_NTF = 12012,
    MSG_INVITE_REPLY_REQ = 12013,
    MSG_KICK_REQ = 12014,
    MSG_KICK_ACK = 12015,
    MSG_PRIZE_REQ = 12016,
    MSG_PRIZE_ACK = 12017,
    MSG_SIGN_UP_REQ = 12018,
    MSG_SIGN_UP_ACK = 12019,
    MSG_EXIT_REQ = 12020,
    MSG_EXIT_ACK = 12021,
    MSG_LEAVE_REQ = 12022,
    MSG_LEAVE_ACK = 12023,
    MSG_CONTEST_REQ = 12026,
    MSG_DISSOLVED_NTF = 12028,
    MSG_PLAYER_DATA_REQ = 2000,
};

struct ResultText {
    uint16_t msgId;
    int32_t result;
    const char* text;
};

// Searched by message id and result together. Two answers are missing because their text is built
// at run time: 12011 with 1 needs the invited player's name, and 12019 with -4 needs the minutes
// left.
constexpr ResultText kResultTexts[] = {
    {12001, -3, "数据库错误"},
    {12003, -1, "您所输入的队伍名称不合法，请重新输入！"},
    {12003, -2, "您已经拥有一支队伍，无法重复创建！"},
    {12003, -3, "您的等级不足10级，无法创建！"},
    {12003, -4, "余额不足，创建队伍需要1000M币！"},
    {12003, -5, "数据库错误"},
    {12003, -6, "该队伍名已被使用！"},
    {12005, -1, "您所输入的队伍名称不合法，请重新输入！"},
    {12005, -2, "该队伍名已被使用！"},
    {12007, -1, "您不是队长或者还没有拥有一支队伍！"},
    {12007, -2, "您还没有搭档！"},
    {12007, -3, "数据库错误"},
    {12009, -3, "数据库错误"},
    {12009, -1, "您还没有搭档队伍！"},
    {12009, -2, "您还没有搭档！"},
    {12011, -1, "您还没有搭档队伍！"},
    {12011, -2, "您邀请的对方已经拥有搭档了！"},
    {12011, -3, "邀请对象不在同一频道中，无法邀请。"},
    {12011, -4, "该玩家等级不足10级，无法邀请！"},
    {12011, -5, "您必须要请异性作为您的搭档！"},
    {12011, -6, "对不起，您邀请的对象已有搭档队伍！"},
    {12015, -1, "您还没有搭档队伍！"},
    {12015, -2, "您并非普通成员！"},
    {12015, -3, "您还没有搭档！"},
    {12023, -1, "您还没有搭档队伍！"},
    {12023, -2, "您并非普通成员！"},
    {12023, -3, "您还没有搭档！"},
    {12017, -1, "对不起，您不满足兑换要求，兑换失败。"},
    {12017, -2, "兑换失败：邮件无法正确发送！"},
    {12019, -1, "您还没有搭档，请邀请搭档后再报名！"},
    {12019, -2, "您不是队长，无法报名！"},
    {12019, -3, "搭档需要处于同一频道才可报名！"},
    {12019, -5, "对不起，目前暂无搭档活动频道。"},
    {12019, -6, "搭档处于房间中，无法报名！"},
    {12021, -1, "您还没有搭档队伍！"},
    {12021, -2, "您不是队长或者还没有拥有一支队伍！"},
};

// The attribute lets the compiler check the arguments against the format string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatText(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 bytes is cut, and the result is still terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void Send(const CMsg& msg, int flag) {
    SendToServer(msg, flag);
}

// Null when there is no UI manager, so a caller that wants to attach a callback has to test the
// result.
CNoticeDlg* ShowBox(int kind, const std::string& text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return nullptr;
    CNoticeDlg* box = ui->MessageBox(kind, 0, 0, false);
    ui->SetMessageBoxString(text);
    return box;
}

bool IsPlayState(int id) { return id >= 10 && id <= 13; }

int CurrentStateId() {
    CStateMgr* states = CStateMgr::Instance();
    // -1 lies outside the play states, so without a state manager OnMessage handles notices at
    // once instead of holding them.
    return states ? states->GetCurStateId() : -1;
}

void PartnerLogDamaged(const CMsg& msg) {
    LOG_WARNING("CPartnerMgr::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

}  // namespace

// The most recently constructed manager becomes the one Instance returns; the pointer does not own
// it.
CPartnerMgr::CPartnerMgr() { g_pPartnerMgr = this; }

CPartnerMgr::~CPartnerMgr() {
    // Destroying an older manager must not unregister a newer one.
    if (g_pPartnerMgr == this) g_pPartnerMgr = nullptr;
}

CPartnerMgr* CPartnerMgr::Instance() { return g_pPartnerMgr; }

void CPartnerMgr::Initialize() {
    m_pPrizeTable = std::make_unique<CPartnerPrizeTable>();
    m_pPrizeTable->Load();
    m_team = PartnerTeam();
    m_invitation = PartnerInvitation();
    m_pointsPerLevel = 99.9f;
    m_lastResult = 0;
    m_signedUp = 0;
}

void CPartnerMgr::ClearOwnedMarkers() {
    std::fill(std::begin(m_ownedMarkers), std::end(m_ownedMarkers), uint8_t{0});
    m_ownedSpecial[0] = m_ownedSpecial[1] = 0;
}

bool CPartnerMgr::MarkOwned(int32_t itemId) {
    // Widened before subtracting, so an extreme id cannot overflow and wrap into the valid index
    // range.
    const int64_t index = int64_t{itemId} - kFirstMarkerItem;
    if (index < 0 || index >= kMarkerCount) return false;
    m_ownedMarkers[index] = 1;
    return true;
}

bool CPartnerMgr::MarkOwnedSpecial(int32_t itemId) {
    if (itemId != 100977 && itemId != 100978) return false;
    // The test above leaves two ids, so the index is 0 or 1: 100978 goes to slot 1. The slot holds
    // the id itself, and 0 means not owned.
    m_ownedSpecial[itemId - 100977] = itemId;
    return true;
}

void CPartnerMgr::Release() {
    m_pPrizeTable.reset();
    m_pPartnerRecord.reset();
    m_team = PartnerTeam();
    m_invitation = PartnerInvitation();
    // Held notices go too, or an old invitation could still open a box after the release.
    m_heldMessages.clear();
}

void CPartnerMgr::OnMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_TEAM_INFO_ACK: OnTeamInfoAck(msg); break;
    case MSG_CREATE_ACK: OnCreateAck(msg); break;
    case MSG_NAME_CHECK_ACK:
    case MSG_TRANSFER_ACK:
    case MSG_DISBAND_ACK:
    case MSG_LEAVE_ACK: OnResultAck(msg); break;
    case MSG_INVITE_ACK: OnInviteAck(msg); break;
    case MSG_KICK_ACK: OnKickAck(msg); break;
    case MSG_PRIZE_ACK: OnPrizeAck(msg); break;
    case MSG_SIGN_UP_ACK: OnSignUpAck(msg); break;
    case MSG_EXIT_ACK: OnExitContestAck(msg); break;
    case MSG_INVITE_NTF:
    case MSG_DISSOLVED_NTF: {
        // A box must not open over a dance: keep one of each kind for later.
        if (IsPlayState(CurrentStateId())) {
            // The first notice of a kind is kept and later ones with the same id are dropped, so
            // the list holds two messages at most.
            for (const CMsg& held : m_heldMessages)
                if (held.GetID() == msg.GetID()) return;
            m_heldMessages.push_back(msg);
            m_heldMessages.back().Clear();
            return;
        }
        if (msg.GetID() == MSG_INVITE_NTF)
            OnInviteNtf(msg);
        else
            OnDissolvedNtf(msg);
        break;
    }
    default: break;
    }
}

void CPartnerMgr::ProcessHeldMessage() {
    CStateMgr* states = CStateMgr::Instance();
    // Loading counts as busy here, although OnMessage tests the play states alone.
    if (states && (IsPlayState(states->GetCurStateId()) || states->IsLoading())) return;
    if (m_heldMessages.empty()) return;
    // Taken off the list before it is handled, because OnMessage may add to the same list. Each
    // call handles one message, the newest first.
    CMsg msg = std::move(m_heldMessages.back());
    m_heldMessages.pop_back();
    msg.Clear();
    OnMessage(msg);
}

// --- requests ---

CMsg CPartnerMgr::CreateTeamRequest(const std::string& name) { return CMsg(MSG_CREATE_REQ) << name; }

void CPartnerMgr::SendTeamInfoReq() {
    Send(CMsg(MSG_TEAM_INFO_REQ), 1);
    // From here until OnTeamInfoAck accepts a full answer there is no partner record, so readers
    // have to expect null.
    m_pPartnerRecord.reset();
}

void CPartnerMgr::SendPrizeExchange(uint32_t prizeId) { Send(CMsg(MSG_PRIZE_REQ) << prizeId, 1); }

void CPartnerMgr::SendCheckTeamName(const std::string& name) { Send(CMsg(MSG_NAME_CHECK_REQ) << name, 1); }

void CPartnerMgr::SendTransferLeader() { Send(CMsg(MSG_TRANSFER_REQ), 1); }

void CPartnerMgr::SendDisband() { Send(CMsg(MSG_DISBAND_REQ), 1); }

void CPartnerMgr::SendInvite(const std::string& name) {
    // The name is cut to the buffer first and then sent from it, so the server gets the same name
    // that a later refusal text shows.
    CopyTextCut(m_invitation.inviteeName, sizeof m_invitation.inviteeName, name);
    Send(CMsg(MSG_INVITE_REQ) << std::string(m_invitation.inviteeName), 0);
}

void CPartnerMgr::SendInviteReply(uint8_t answer) {
    CMsg msg(MSG_INVITE_REPLY_REQ);
    // Returns the invitation as OnInviteNtf stored it, so m_invitation must not be cleared before
    // the player has answered.
    msg << answer << m_invitation.inviteTeamId << std::string(m_invitation.inviteTeamName)
        << m_invitation.inviteTeamPoints << std::string(m_invitation.inviterName);
    Send(msg, 0);
}

void CPartnerMgr::SendKick() { Send(CMsg(MSG_KICK_REQ), 1); }

void CPartnerMgr::SendSignUp() { Send(CMsg(MSG_SIGN_UP_REQ), 1); }

void CPartnerMgr::RequestExit() { Send(CMsg(MSG_EXIT_REQ), 1); }

void CPartnerMgr::SendLeaveTeam() { Send(CMsg(MSG_LEAVE_REQ), 1); }

void CPartnerMgr::SendContestReq() { Send(CMsg(MSG_CONTEST_REQ), 0); }

// --- answers ---

bool CPartnerMgr::ReadResult(CMsg& msg, int32_t& result) {
    // The result code comes first in each answer that has one, so this must run before other
    // fields are read. False means the message was damaged and logged, and the handler should
    // leave its state alone.
    msg >> result;
    if (msg.IsBad()) {
        PartnerLogDamaged(msg);
        return false;
    }
    return true;
}

// True means the answer is dealt with and the caller stops. Positive codes count as failures as
// well, which is how a refused invitation, result 1, gets its text.
bool CPartnerMgr::FailWithText(const CMsg& msg, int32_t result) {
    if (result == 0) return false;
    m_lastResult = result;
    SetResultText(msg.GetID(), result);
    return true;
}

std::string CPartnerMgr::OwnName() const { return m_pOwnPlayer ? m_pOwnPlayer->GetOwnName() : std::string(); }

void CPartnerMgr::OnCreateAck(CMsg& msg) {
    int32_t result = 0;
    if (!ReadResult(msg, result)) return;
    if (FailWithText(msg, result)) return;
    int32_t teamId = 0, coins = 0;
    std::string name;
    uint16_t points = 0;
    uint8_t captain = 0;
    // Read into locals in the order of the message and checked once, so a truncated answer leaves
    // the team as it was.
    msg >> teamId >> name >> points >> captain >> coins;
    if (msg.IsBad()) return PartnerLogDamaged(msg);
    m_lastResult = 0;
    m_team.teamId = teamId;
    CopyTextCut(m_team.teamName, sizeof m_team.teamName, name);
    m_team.teamPoints = points;
    if (m_pOwnPlayer) m_pOwnPlayer->SetOwnCoins(coins);
    const std::string own = OwnName();
    // The flag tells which role the own player takes; the name in the other role is not touched.
    if (captain)
        CopyTextCut(m_team.captainName, sizeof m_team.captainName, own);
    else
        CopyTextCut(m_team.memberName, sizeof m_team.memberName, own);
}

void CPartnerMgr::OnTeamInfoAck(CMsg& msg) {
    int32_t result = 0;
    if (!ReadResult(msg, result)) return;
    // These two codes describe the team and not a failure, and have no text: -1 means no team,
    // marked by id 0, and -2 means a team without a partner, whose captain is the own player.
    if (result == -1 || result == -2) m_lastResult = result;
    if (result == -1) {
        m_team.teamId = 0;
        return;
    }
    if (result == -2) {
        m_pPartnerRecord.reset();
        m_team.memberName[0] = '\0';
        CopyTextCut(m_team.captainName, sizeof m_team.captainName, OwnName());
        return;
    }
    if (FailWithText(msg, result)) return;
    // Read whole into a new cleared record; a damaged answer keeps the old one.
    auto record = std::make_unique<CPlayerInfo>();
    CPlayerInfo& r = *record;
    std::string name;
    uint8_t captain = 0;
    msg >> name >> r.gender >> r.experience >> captain >> r.bodySize >> r.skinTone >> r.baseParts[1] >>
        r.baseParts[2] >> r.baseParts[3] >> r.baseParts[5] >> r.avatarExtraItem;
    int32_t wornCount = 0;
    // The count must be accepted before it sizes the vector; the ids are then checked as a whole
    // before one is applied.
    if (msg.IsBad() || !ReadEntryCount(msg, 4, wornCount)) return PartnerLogDamaged(msg);
    std::vector<int32_t> worn(static_cast<size_t>(wornCount));
    for (int32_t& id : worn) msg >> id;
    if (msg.IsBad()) return PartnerLogDamaged(msg);
    CopyTextCut(r.name, sizeof r.name, name);
    // Without an own player each id gets part type -1. The pointer is copied into the lambda
    // because a member cannot be captured by its name alone.
    const PartTypeLookup partType = [own = m_pOwnPlayer](int32_t id) { return own ? own->GetPartType(id) : -1; };
    for (int32_t id : worn) ApplyWornItem(r, id, partType, WornRule::WithoutMountAndHeld);
    r.UpdateLevel();
    r.FillDefaultParts();
    m_lastResult = 0;
    // The record is installed once it is complete, so no reader sees it half filled.
    m_pPartnerRecord = std::move(record);

    // The partner takes the role the flag names; whoever held it under another name moves over.
    const char* partner = m_pPartnerRecord->name;
    char* partnerRole = captain ? m_team.captainName : m_team.memberName;
    char* otherRole = captain ? m_team.memberName : m_team.captainName;
    // The equal sizes are what allow the plain strcpy calls below: a terminated name from one
    // buffer fits the others.
    static_assert(sizeof m_team.captainName == sizeof r.name && sizeof m_team.memberName == sizeof r.name);
    // With captain A and member B stored, an answer naming B as captain moves A to member before B
    // takes the captain's place. An empty role, or one that already holds the partner, moves
    // nobody.
    if (partnerRole[0] != '\0' && std::strcmp(partnerRole, partner) != 0) std::strcpy(otherRole, partnerRole);
    std::strcpy(partnerRole, partner);
}

void CPartnerMgr::OnPrizeAck(CMsg& msg) {
    int32_t result = 0;
    if (!ReadResult(msg, result)) return;
    if (FailWithText(msg, result)) return;
    uint16_t a = 0, b = 0;
    msg >> a >> b;
    if (msg.IsBad()) return PartnerLogDamaged(msg);
    m_lastResult = 0;
    // The values replace the stored ones; they are not added to them.
    m_team.exchangeA = a;
    m_team.exchangeB = b;
}

void CPartnerMgr::OnResultAck(CMsg& msg) {
    int32_t result = 0;
    if (!ReadResult(msg, result)) return;
    // Stored for success and failure alike. A successful transfer, disband or leave changes no
    // team field here.
    m_lastResult = result;
    if (result != 0) SetResultText(msg.GetID(), result);
}

void CPartnerMgr::OnInviteAck(CMsg& msg) {
    int32_t result = 0;
    if (!ReadResult(msg, result)) return;
    // A refusal by the invited player also ends here, as result 1, so both outcomes of an
    // invitation open a box.
    if (FailWithText(msg, result)) {
        ShowBox(1, m_messageText);
        return;
    }
    std::string name;
    msg >> name;
    if (msg.IsBad()) return PartnerLogDamaged(msg);
    m_lastResult = 0;
    CopyTextCut(m_team.memberName, sizeof m_team.memberName, name);
    ShowBox(1, FormatText("%s 已同意加入您的搭档队伍！", m_team.memberName));
}

void CPartnerMgr::OnInviteNtf(CMsg& msg) {
    int32_t teamId = 0;
    std::string teamName, inviter;
    uint16_t points = 0;
    msg >> teamId >> teamName >> points >> inviter;
    if (msg.IsBad()) return PartnerLogDamaged(msg);
    // Replaced after the damage check, so a broken notice keeps the earlier invitation. The reply
    // and the joined text are later built from these fields.
    m_invitation = PartnerInvitation();
    m_lastResult = 0;
    m_invitation.inviteTeamId = teamId;
    CopyTextCut(m_invitation.inviteTeamName, sizeof m_invitation.inviteTeamName, teamName);
    m_invitation.inviteTeamPoints = points;
    CopyTextCut(m_invitation.inviterName, sizeof m_invitation.inviterName, inviter);
    CNoticeDlg* box = ShowBox(7, FormatText("%s 邀请您加入 %s 搭档队伍，是否同意？", m_invitation.inviterName,
                                            m_invitation.inviteTeamName));
    // With no box there is no callback, and so no reply is sent.
    if (box) box->AddResultCallback(Ctl2D::MakeDelegate(this, &CPartnerMgr::OnInviteAnswer));
}

// An answer that is neither accept nor refuse sends nothing. After an acceptance the joined notice
// opens at once, without waiting for the server.
void CPartnerMgr::OnInviteAnswer(int answer) {
    if (answer == CNoticeDlg::ANSWER_ACCEPT) {
        SendInviteReply(1);
        Send(CMsg(MSG_PLAYER_DATA_REQ), 0);
        if (CVogUIMgr* ui = CVogUIMgr::Instance())
            ui->OpenLayer11Notice(
                FormatText("您已加入 %s 搭档队伍，请在大厅单击“搭档”按钮查看。", m_invitation.inviteTeamName));
    } else if (answer == CNoticeDlg::ANSWER_REFUSE) {
        SendInviteReply(0);
    }
}

void CPartnerMgr::OnKickAck(CMsg& msg) {
    int32_t result = 0;
    if (!ReadResult(msg, result)) return;
    if (FailWithText(msg, result)) return;
    m_lastResult = 0;
    m_pPartnerRecord.reset();
    m_team.memberName[0] = '\0';
    // The answer carries no points, so the halving is done here and rounds down: 301 becomes 150.
    m_team.teamPoints = static_cast<uint16_t>(m_team.teamPoints / 2);
}

void CPartnerMgr::OnSignUpAck(CMsg& msg) {
    int32_t result = 0;
    if (!ReadResult(msg, result)) return;
    if (result == 0) {
        m_lastResult = 0;
        m_signedUp = 1;
        return;
    }
    // Only -4 is followed by another field, the minutes; other failures take their text from the
    // table.
    if (result != -4) {
        FailWithText(msg, result);
        return;
    }
    int32_t minutes = 0;
    msg >> minutes;
    if (msg.IsBad()) return PartnerLogDamaged(msg);
    m_lastResult = result;
    // -1 and -2 are codes, not times. From 0 on the value is split into hours and minutes: 135
    // gives 2 hours 15 minutes.
    if (minutes == -1)
        m_messageText = "对不起，目前没有搭档大赛。";
    else if (minutes == -2)
        m_messageText = "对不起，搭档大赛已经结束。";
    else if (minutes >= 0)
        m_messageText = FormatText("对不起，目前不是比赛时间。距离下一场对战开始还有：%d小时%d分钟", minutes / 60,
                                   minutes % 60);
}

void CPartnerMgr::OnExitContestAck(CMsg& msg) {
    int32_t result = 0;
    if (!ReadResult(msg, result)) return;
    m_lastResult = result;
    // A failed exit leaves the sign-up mark set.
    if (result == 0)
        m_signedUp = 0;
    else
        SetResultText(msg.GetID(), result);
}

// The notice has no result to read: its arrival alone ends the team, so the partner record and all
// team fields are reset.
void CPartnerMgr::OnDissolvedNtf(CMsg&) {
    m_lastResult = 0;
    ShowBox(1, "您的队长已经解散了队伍！");
    m_pPartnerRecord.reset();
    m_team = PartnerTeam();
}

void CPartnerMgr::SetResultText(int msgId, int32_t result) {
    // Handled before the table search because the text needs the name SendInvite stored.
    if (msgId == MSG_INVITE_ACK && result == 1) {
        m_messageText = FormatText("%s 拒绝加入您的搭档队伍！", m_invitation.inviteeName);
        return;
    }
    // A pair that is not in the table leaves the earlier m_messageText in place.
    for (const ResultText& entry : kResultTexts)
        if (entry.msgId == msgId && entry.result == result) {
            m_messageText = entry.text;
            return;
        }
}

// --- team values ---

int CPartnerMgr::GetTeamLevel() const {
    // The 1 is added before truncation, so levels start at 1. With the 99.9 from Initialize, 99
    // points give 1.99 and level 1, while 100 give 2.001 and level 2.
    return static_cast<int>(static_cast<float>(m_team.teamPoints) / m_pointsPerLevel + 1.0f);
}

int CPartnerMgr::GetTeamRank() const {
    const int points = m_team.teamPoints;
    if (points >= 750) return 12;
    // Ranks rise every 100 points up to 200 and every 50 after that: 200 and 201 both give 2, 250
    // gives 3, and 700 reaches the top rank, 12.
    if (points > 200) return points / 50 - 2;
    return points / 100;
}

// Unlike Release, this keeps the prize table and the held notices, so a waiting invitation can
// still be shown.
void CPartnerMgr::ClearTeam() {
    m_pPartnerRecord.reset();
    m_team = PartnerTeam();
    m_invitation = PartnerInvitation();
}
