/*
 * Runs both ways a student and a promoter can come together: a promoter invites a student, or a
 * student applies to a promoter. Each way has the same steps: the server acknowledges the request,
 * the other side is asked in a yes/no box, the answer is sent back, and both sides are told the
 * outcome. The name in question is kept in a member between the question and the answer, because
 * the box answers later through a callback. An agreement sets the own promoter flag on the
 * student's side and refreshes the student page on the promoter's side. A separate notice updates
 * the marks of a player in the channel.
 */
#include "state/social/SocialPromoterReplies.h"

#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "platform/core/Gbk.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialPlayerLists.h"
#include "state/social/SocialPlayerMenu.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kPromoterRecruitReplyReq = 4505;
constexpr uint16_t kPromoterApplyReplyReq = 4515;
constexpr uint16_t kPromoterStudentListReq = 4520;
// A limit in bytes, not characters: a Chinese character takes two bytes in GBK, so ten of them
// fill it.
constexpr size_t kPromoterNameBytes = 20;

void PromoterDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CSocialPromoterReplies", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// The box opens for every refusal: a code without a text of its own still tells that the
// request failed.
void PromoterRefusal(int32_t code) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    ui->MessageBox(social::kBoxNotice, 0, 0, false);
    ui->SetMessageBoxString(social::PromoterErrorText(code));
}

}  // namespace

namespace social {

// Serves both the 32-bit result of a request and the one-byte code that follows an acceptance. The
// texts are literals, so the pointer stays valid for any caller.
const char* PromoterErrorText(int32_t code) {
    switch (code) {
    case 1: return "学员已满";
    case 2: return "该玩家不是云梭推广员";
    case 3: return "被申请玩家需处于同一频道中";
    case 4: return "只有距离第一次登录2个月内的玩家才能作为学员";
    case 5: return "不满足学员条件";
    case 6: return "您只能加入一个推广员系统";
    default: return "";
    }
}

}  // namespace social

// True means the message belongs here, not that it was good: a damaged one is logged by its
// handler and still counts as handled.
bool CSocialPromoterReplies::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 4503: OnRecruitStudentAck(msg); return true;
    case 4504: OnRecruitStudentNtf(msg); return true;
    case 4506: OnRecruitReplyDoneNtf(); return true;
    case 4507: OnRecruitStudentResultNtf(msg); return true;
    case 4513: OnApplyPromoterAck(msg); return true;
    case 4514: OnApplyPromoterNtf(msg); return true;
    case 4516: OnApplyReplyDoneNtf(); return true;
    case 4517: OnApplyPromoterResultNtf(msg); return true;
    case 4528: OnPromoterNoticeNtf(msg); return true;
    default: return false;
    }
}

void CSocialPromoterReplies::OnRecruitStudentAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    // A damaged answer returns before any box opens and leaves the menu as it is. Otherwise the
    // menu is hidden after success and refusal alike.
    if (msg.IsBad()) return PromoterDamaged(msg);
    if (result == 0)
        social::ShowBox(social::kBoxNotice, "招募请求已发送，等待对方答复");
    else
        PromoterRefusal(result);
    m_menu.HideMenu();
}

void CSocialPromoterReplies::OnApplyPromoterAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return PromoterDamaged(msg);
    // Every nonzero result gives the same failure text here, while the answer to an invitation
    // looks its code up in PromoterErrorText.
    social::ShowBox(social::kBoxNotice, result == 0 ? "学员申请已经发送，请等待推广员回应" : "学员申请失败");
    m_menu.HideMenu();
}

void CSocialPromoterReplies::OnRecruitStudentNtf(plat::CMsg& msg) {
    std::string name;
    uint32_t value = 0;
    msg >> name >> value;
    if (msg.IsBad()) return PromoterDamaged(msg);
    // Name and number are kept for OnRecruitAnswer, which sends both back to identify the
    // invitation. They are stored only after the damage check, so a broken message cannot replace
    // a pending invitation.
    m_promoter = plat::CutGbk(name, kPromoterNameBytes);
    m_invitationValue = value;
    // The callback captures this and may run much later, so m_alive, whose life is tied to this
    // object, is handed over with it.
    social::AskBox(social::kBoxYesNo,
                   social::Format("推广员%s邀请您成为其学员,是否同意\n(学员可以从推广员处获得学习点数以强化属性)",
                                  m_promoter.c_str()),
                   m_alive, [this](int answer) { OnRecruitAnswer(answer); });
}

void CSocialPromoterReplies::OnRecruitAnswer(int answer) {
    // Only a yes counts as acceptance and becomes 0; any other answer becomes 1. The value is
    // stored as well as sent, because OnRecruitReplyDoneNtf needs it when the server confirms the
    // reply.
    m_ownAnswer = answer == social::kAnswerYes ? 0 : 1;
    plat::CMsg reply(kPromoterRecruitReplyReq);
    reply << m_ownAnswer << m_promoter << m_invitationValue;
    SendToServer(reply, 0);
}

// Only an accepted invitation gives the own player a promoter, and only once.
void CSocialPromoterReplies::OnRecruitReplyDoneNtf() {
    // After a yes the value is 0, so the flag is set and the value becomes 255; a repeated
    // confirmation then changes nothing. After a no it is 1 and the flag stays untouched. The
    // notice is shown in each case.
    if (m_ownAnswer == 0) {
        SetOwnHasPromoter();
        m_ownAnswer = kAnswerHandled;
    }
    social::ShowBox(social::kBoxNotice, "回复消息已经向推广员传递");
}

void CSocialPromoterReplies::OnApplyPromoterNtf(plat::CMsg& msg) {
    std::string name;
    msg >> name;
    if (msg.IsBad()) return PromoterDamaged(msg);
    m_applicant = plat::CutGbk(name, kPromoterNameBytes);
    social::AskBox(social::kBoxYesNo, social::Format("学员%s想您成为您的学员", m_applicant.c_str()), m_alive,
                   [this](int answer) { OnApplyAnswer(answer); });
}

// The own player is the promoter here, so the answer is not remembered: no own flag depends on it.
// The reply holds the answer byte, 0 for yes and 1 otherwise, and then the applicant's name, with
// no number as in the invitation reply.
void CSocialPromoterReplies::OnApplyAnswer(int answer) {
    plat::CMsg reply(kPromoterApplyReplyReq);
    reply << uint8_t{answer == social::kAnswerYes ? uint8_t{0} : uint8_t{1}} << m_applicant;
    SendToServer(reply, 0);
}

void CSocialPromoterReplies::OnApplyReplyDoneNtf() {
    social::ShowBox(social::kBoxNotice, "回复消息已经向学员传递");
    // Asked for after a refusal too, since the confirmation does not say which answer it belongs
    // to.
    RefreshStudentPage();
}

// Only the hall's profile shows the student page; the other screens' copies ask for no list.
void CSocialPromoterReplies::RefreshStudentPage() {
    // The request has no content. With the information dialog closed there is no page to fill, so
    // nothing is sent.
    if (m_host.Form() == SocialForm::Hall && m_host.InfoDialogOpen())
        SendToServer(plat::CMsg(kPromoterStudentListReq), 0);
}

bool CSocialPromoterReplies::ReadPeerAnswer(plat::CMsg& msg, std::string& name, uint8_t& answer, uint8_t& code) {
    msg >> name >> answer;
    // The code is read only after an acceptance; a refusal is not expected to carry one, and the
    // caller's 0 stays in place. The single damage check below covers all the reads.
    if (answer == 0) msg >> code;
    if (msg.IsBad()) {
        PromoterDamaged(msg);
        return false;
    }
    name = plat::CutGbk(name, kPromoterNameBytes);
    return true;
}

void CSocialPromoterReplies::OnRecruitStudentResultNtf(plat::CMsg& msg) {
    std::string name;
    uint8_t answer = 0, code = 0;
    if (!ReadPeerAnswer(msg, name, answer, code)) return;
    if (answer == 1) return social::ShowBox(social::kBoxNotice, social::Format("玩家%s已经拒绝您的请求", name.c_str()));
    // Values other than 0 and 1 are ignored without a box.
    if (answer != 0) return;
    // The other player's yes is not enough: with answer 0 and code 1 the server still refuses, so
    // the refusal text appears and the student page is not refreshed. Only answer 0 with code 0
    // makes a new student.
    if (code != 0) return PromoterRefusal(code);
    social::ShowBox(social::kBoxNotice, social::Format("玩家%s已经接受您的请求，已经成为您的学员", name.c_str()));
    RefreshStudentPage();
}

void CSocialPromoterReplies::OnApplyPromoterResultNtf(plat::CMsg& msg) {
    std::string name;
    uint8_t answer = 0, code = 0;
    if (!ReadPeerAnswer(msg, name, answer, code)) return;
    if (answer == 1) return social::ShowBox(social::kBoxNotice, social::Format("推广员%s已经拒绝您的请求", name.c_str()));
    if (answer != 0) return;
    if (code != 0) return PromoterRefusal(code);
    // Here the own player is the student, so success sets the own flag instead of refreshing a
    // student page. It must come after the code check, or a refused application would count as
    // having a promoter.
    SetOwnHasPromoter();
    social::ShowBox(social::kBoxNotice, social::Format("推广员%s已经接受您的请求", name.c_str()));
}

void CSocialPromoterReplies::OnPromoterNoticeNtf(plat::CMsg& msg) {
    std::string name;
    msg >> name;
    if (msg.IsBad()) return PromoterDamaged(msg);
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* player = players ? players->FindPlayer(plat::CutGbk(name, kPromoterNameBytes).c_str()) : nullptr;
    // A player without a record has no marks to update, so the two remaining bytes are left
    // unread.
    if (player == nullptr) return;
    uint8_t student = 0, promoter = 0;
    msg >> student >> promoter;
    // Both bytes go through locals and are checked first, so a message that breaks off between
    // them cannot leave the record half changed.
    if (msg.IsBad()) return PromoterDamaged(msg);
    // PlayerMenuLook reads these two fields to choose between the join and invite entries, so they
    // are updated in every form, though only the hall redraws the mark.
    player->listByteA = student;
    player->listByteB = promoter;
    if (m_host.Form() == SocialForm::Hall) m_lists.RedrawMark(*player);
}

void CSocialPromoterReplies::SetOwnHasPromoter() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    // With this flag set, the player menu stops offering to apply to a promoter. Without an own
    // record nothing happens.
    if (players && players->GetOwnPlayer()) players->GetOwnPlayer()->promoterFlag = 1;
}
