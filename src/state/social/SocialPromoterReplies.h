// Promoters and students: the answers to the own invitation and application, the questions put
// to the own player, the outcomes, and the marks of players who become promoters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/Msg.h"
#include "state/social/SocialHost.h"

class CSocialPlayerLists;
class CSocialPlayerMenu;

namespace social {
// The refusal text of a promoter code; empty for codes without one.
const char* PromoterErrorText(int32_t code);
}  // namespace social

class CSocialPromoterReplies {
public:
    static constexpr uint8_t kAnswerHandled = 255;

    CSocialPromoterReplies(ISocialHost& host, CSocialPlayerLists& lists, CSocialPlayerMenu& menu)
        : m_host(host), m_lists(lists), m_menu(menu) {}

    // 4503, 4504, 4506, 4507, 4513, 4514, 4516, 4517 and 4528; false for any other message.
    bool OnMessage(plat::CMsg& msg);

    void OnRecruitAnswer(int answer);
    void OnApplyAnswer(int answer);
    uint8_t GetOwnAnswer() const { return m_ownAnswer; }

private:
    void OnRecruitStudentAck(plat::CMsg& msg);
    void OnRecruitStudentNtf(plat::CMsg& msg);
    void OnRecruitReplyDoneNtf();
    void OnRecruitStudentResultNtf(plat::CMsg& msg);
    void OnApplyPromoterAck(plat::CMsg& msg);
    void OnApplyPromoterNtf(plat::CMsg& msg);
    void OnApplyReplyDoneNtf();
    void OnApplyPromoterResultNtf(plat::CMsg& msg);
    // The other player's answer to a request: name, answer (0 accepted, 1 refused), and after an
    // acceptance the server's code. False for a damaged message (logged).
    static bool ReadPeerAnswer(plat::CMsg& msg, std::string& name, uint8_t& answer, uint8_t& code);
    void RefreshStudentPage();
    void OnPromoterNoticeNtf(plat::CMsg& msg);
    void SetOwnHasPromoter();

    ISocialHost& m_host;
    CSocialPlayerLists& m_lists;
    CSocialPlayerMenu& m_menu;
    std::string m_promoter;
    uint32_t m_invitationValue = 0;
    uint8_t m_ownAnswer = kAnswerHandled;
    std::string m_applicant;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
