/*
 * Turns couple and close-friend messages into questions or notices and sends the player's answers
 * back. A handler reads the fields in wire order and checks for a short message before it acts on
 * them. What a question is about is kept in members, and the answer handler builds its reply from
 * those members as they stand when the box is answered. The two result handlers end alike, with a
 * notice if there is text and then a 2000 request. The host, when there is one, only changes which
 * rings and relations get a text.
 */
#include "state/social/SocialCoupleReplies.h"

#include "MsgHelpers.h"
#include "data/PlayerMgr.h"
#include "platform/core/Gbk.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialHost.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kCoupleReplyReq = 6504;
constexpr uint16_t kCoupleRingReplyReq = 6510;
constexpr uint16_t kCoupleUserInfoReq = 2000;
// The applicant and the vow fill 100-byte buffers.
constexpr size_t kCoupleTextBytes = 99;

// The index is the ring number, so slot 0 stays empty and the order must not change. The two
// tables agree on 1-5 and 10 only: ring 6 is 永恒 海洋之心 for a couple and 星光之恋 for close friends.
const char* const kCoupleRings[12] = {"",         "草戒",       "925纯银戒", "K-GOLD纯金戒", "卡迪奥 红宝石戒",
                                      "挚爱一生 钻戒", "永恒 海洋之心", "恋爱之心",  "恶魔之泪",     "星光之恋",
                                      "缤纷糖果戒指", "蓝星密语戒指"};
const char* const kCloseRings[12] = {"",           "草戒",       "925纯银戒",   "K-GOLD纯金戒", "卡迪奥 红宝石戒",
                                     "挚爱一生 钻戒", "星光之恋",   "永恒 海洋之心", "恋爱之心",    "蓝星密语戒指",
                                     "缤纷糖果戒指", "恶魔之泪"};

void CoupleDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CSocialCoupleReplies", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// Expects code 1 to be handled by the caller. Code 0 gives an empty text and so no box, while any
// unlisted code, such as -9, gives the unknown-error text.
const char* CoupleResultText(int32_t code) {
    switch (code) {
    case -1: return "昵称或誓言过长";
    case -2: return "同性别不能成为情侣";
    case -3: return "自己等级不够";
    case -4: return "您的还没有情侣戒指";
    case -5: return "自己不在频道里。";
    case -6: return "您的魅力值尚未达到要求,魅力值可以通过情侣模式获得";
    case -7: return "您已经有一个合法伴侣了";
    case -8: return "自己在游戏房间里";
    case -13: return "对方等级不够";
    case -14: return "对方没有您所指定的情侣戒指，不能申请情侣";
    case -15: return "情侣双方需同时在线且处于同一频道中";
    case -16: return "对方没足够魅力值";
    case -17: return "对方不是单身的";
    case -18: return "对方正处于游戏房间中，无法对其发出申请";
    case 0: return "";
    default: return "未知错误。";
    }
}

// Unlike the couple's table, an unlisted code gives an empty text here; the caller decides whether
// that means silence or an unknown error.
const char* CloseResultText(int32_t code) {
    switch (code) {
    case -3: return "等级不够 要大于10级";
    case -4: return "一方没有女女结婚卡";
    case -7: return "已结婚或有女女";
    case -8: return "对方在房间里 可能是防止游戏的时候发吧";
    case -15: return "对方不在线";
    default: return "";
    }
}

}  // namespace

namespace social {

std::string RingName(uint8_t relation, uint8_t ring) {
    // Keeps the index inside the 12-entry tables. Rings 0 and 12 both give an empty name, which
    // the ring handlers take as a ring they do not know.
    if (ring < 1 || ring > 11) return std::string();
    return relation != 0 ? kCloseRings[ring] : kCoupleRings[ring];
}

}  // namespace social

bool CSocialCoupleReplies::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 6501: OnCoupleApplyNtf(msg); return true;
    case 6505: OnCoupleResultNtf(msg); return true;
    case 6507: OnRingChangeAck(msg); return true;
    case 6511: OnRingChangeResultNtf(msg); return true;
    default: return false;
    }
}

void CSocialCoupleReplies::OnCoupleApplyNtf(plat::CMsg& msg) {
    uint8_t relation = 0;
    int32_t code = 0;
    msg >> relation >> code;
    if (msg.IsBad()) return CoupleDamaged(msg);
    m_relation = relation;
    // Only couples and close friends apply; anything else leaves the pending application as it was.
    if (code != 1 || relation > 1) return;
    // These fields are read for code 1 only, and into locals first, so a short message leaves the
    // stored applicant, ring and vow untouched.
    std::string applicant, vow;
    uint8_t ring = 0;
    msg >> applicant >> ring >> vow;
    if (msg.IsBad()) return CoupleDamaged(msg);
    m_applicant = plat::CutGbk(applicant, kCoupleTextBytes);
    m_applicationRing = ring;
    m_vow = plat::CutGbk(vow, kCoupleTextBytes);
    const char* format = relation == 0 ? "玩家%s向你申请情侣:\n%s\n你愿意吗？" : "玩家%s向你申请密友:\n%s\n你愿意吗？";
    // The callback holds a bare this. Passing m_alive as the owner is what drops an answer that
    // comes after this object has been destroyed.
    social::AskBox(social::kBoxYesNo, social::Format(format, m_applicant.c_str(), m_vow.c_str()), m_alive,
                   [this](int answer) { OnCoupleApplyAnswer(answer); });
}

// Only Yes and No answer the application; closing the box otherwise leaves it unanswered.
void CSocialCoupleReplies::OnCoupleApplyAnswer(int answer) {
    if (answer != social::kAnswerYes && answer != social::kAnswerNo) return;
    plat::CMsg reply(kCoupleReplyReq);
    // The reply has its own field order: answer, applicant, ring, relation, vow. In the
    // application the relation comes first.
    reply << uint8_t{answer == social::kAnswerYes ? uint8_t{1} : uint8_t{0}} << m_applicant << m_applicationRing
          << m_relation << m_vow;
    SendToServer(reply, 1);
}

void CSocialCoupleReplies::OnCoupleResultNtf(plat::CMsg& msg) {
    uint8_t accepted = 0, relation = 0;
    int32_t code = 0;
    msg >> accepted >> relation >> code;
    if (msg.IsBad()) return CoupleDamaged(msg);
    m_relation = relation;
    std::string text;
    if (code == 1) {
        std::string partner;
        // The partner's name is read for code 1 only; the other codes are told without a name.
        msg >> partner;
        if (msg.IsBad()) return CoupleDamaged(msg);
        partner = plat::CutGbk(partner, kCoupleTextBytes);
        // An answer other than yes (1) or no (0) leaves the box without text.
        const char* format = accepted > 1 ? nullptr
                             : relation == 1 ? (accepted ? "恭喜您与玩家%s正式成为密友。请到邮件箱领取密友礼品。"
                                                         : "玩家%s已经谢绝了您的密友请求~")
                                             : (accepted ? "恭喜您与玩家%s正式结为情侣。请到邮件箱领取情侣礼品。"
                                                         : "玩家%s已经谢绝了您的情侣申请~");
        // The mall names couples and close friends only.
        if (format && (relation <= 1 || !m_host || !m_host->NamesEveryRelationResult()))
            text = social::Format(format, partner.c_str());
    } else if (m_host && m_host->NamesEveryRelationResult()) {
        // Close friends get the unknown-error text for unlisted codes here: -9 finds no entry and
        // shows it, while 0 stays silent. A relation above 1 gets no text at all.
        text = relation == 1 ? (*CloseResultText(code) || code == 0 ? CloseResultText(code) : "未知错误。")
               : relation == 0 ? CoupleResultText(code)
                               : "";
    } else {
        // Here an unlisted code such as -9 stays silent for close friends, but shows the
        // unknown-error text for a couple and for any relation above 1.
        text = relation == 1 ? CloseResultText(code) : CoupleResultText(code);
    }
    social::ShowBox(social::kBoxNotice, text);
    // Sent for refusals and failures too, even when the text was empty and no box opened.
    SendToServer(plat::CMsg(kCoupleUserInfoReq), 1);
}

void CSocialCoupleReplies::OnRingChangeAck(plat::CMsg& msg) {
    int32_t code = 0;
    msg >> code;
    if (msg.IsBad()) return CoupleDamaged(msg);
    if (code != 1) return;
    uint8_t relation = 0, ring = 0;
    msg >> relation >> ring;
    if (msg.IsBad()) return CoupleDamaged(msg);
    std::string name = social::RingName(relation, ring);
    // A host that asks for any ring gets the question even with an empty name. Otherwise an
    // unknown ring is logged and dropped before anything is stored.
    if (m_host && m_host->AsksForAnyRing()) {
        // Here couple rings end at 10; a ring past the table is asked about without a name.
        if (relation == 0 && ring > 10) name.clear();
    } else if (name.empty()) {
        LOG_WARNING("CSocialCoupleReplies", "ring change to ring " + std::to_string(ring) + " ignored");
        return;
    }
    // Stored after the checks, so an ignored ring change does not alter what an earlier question
    // would send.
    m_relation = relation;
    m_requestedRing = ring;
    social::AskBox(social::kBoxYesNo, social::Format("您的另一半希望把戒指换为%s", name.c_str()), m_alive,
                   [this](int answer) { OnRingChangeAnswer(answer); });
}

void CSocialCoupleReplies::OnRingChangeAnswer(int answer) {
    if (answer != social::kAnswerYes && answer != social::kAnswerNo) return;
    plat::CMsg reply(kCoupleRingReplyReq);
    reply << uint8_t{answer == social::kAnswerYes ? uint8_t{1} : uint8_t{0}} << m_requestedRing << m_relation;
    SendToServer(reply, 1);
}

void CSocialCoupleReplies::OnRingChangeResultNtf(plat::CMsg& msg) {
    uint8_t relation = 0, accepted = 0, ring = 0;
    int32_t code = 0;
    msg >> relation >> accepted >> code;
    // The ring is read for code 1 only; the check below covers this read and the three before it.
    if (code == 1) msg >> ring;
    if (msg.IsBad()) return CoupleDamaged(msg);
    m_relation = relation;
    std::string text;
    if (code == 1 && accepted == 1) {
        std::string name = social::RingName(relation, ring);
        // Here couple rings end at 10, and a ring past the table is told without a name.
        const bool anyRing = m_host && m_host->AsksForAnyRing();
        // For a couple's ring 11 the table does have a name, 蓝星密语戒指, but it is dropped here and
        // the notice ends without one. Without anyRing the same ring is told by name.
        if (anyRing && relation == 0 && ring > 10) name.clear();
        if (name.empty() && !anyRing) {
            // The text stays empty, so no box opens, but the request at the end still goes out.
            LOG_WARNING("CSocialCoupleReplies", "new ring " + std::to_string(ring) + " ignored");
        } else {
            text = social::Format(relation != 0 ? "密友戒指已成功更换成%s。" : "情侣戒指已成功更换成%s。", name.c_str());
            // Only a ring the table knows is kept as the close-friend ring.
            CPlayerMgr* players = CPlayerMgr::Instance();
            if (relation != 0 && !name.empty() && players && players->GetOwnPlayer())
                players->GetOwnPlayer()->profileByteB = ring;
        }
    } else if (code == 1) {
        // An answer other than yes (1) or no (0) leaves the box without text.
        if (accepted == 0) text = "您的另一半拒绝了更换戒指";
    } else if (code == -1) {
        text = relation != 0 ? "密友双方需同时在线且处于同一频道中" : "情侣双方需同时在线且处于同一频道中";
    } else if (code != 0) {
        text = "未知错误。";
    }
    social::ShowBox(social::kBoxNotice, text);
    SendToServer(plat::CMsg(kCoupleUserInfoReq), 0);
}
