// The mailbox of one demo session: when filled, three mails (a welcome with a gift, an unpaid bill and a note
// on letter paper) that the client lists, reads, answers, saves and deletes, and the couple
// certificate the pop menus ask for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoMail {
public:
    struct Mail {
        int32_t id;
        std::string sender, title, header, body, attachName;
        int32_t attachment;
        uint16_t level;
        uint8_t kind;
        uint8_t read;
    };

    // The mailbox starts empty; Fill puts the three mails into it.
    CDemoMail() = default;
    void Fill();

    // The ids Handle answers.
    static std::vector<uint16_t> RequestIds();
    // True when the id is a mail or certificate request; `out` gets the answers, `problem` why
    // none came.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    void SetOwnName(const std::string& name) { m_ownName = name; }
    const std::vector<Mail>& Mails() const { return m_mails; }

private:
    Mail* Find(int32_t id);

    std::vector<Mail> m_mails;
    std::string m_ownName;
    // Greeting cards sent (the item bag's 6004 ends with a card kind byte): the second is refused.
    int m_cards = 0;
    std::string m_lovers = "舞台情侣";
    std::string m_content = "一起跳到最后";
};
