/*
 * Answers mailbox and couple certificate requests from the session's own state. Handle first
 * checks the id against RequestIds, then reads the request in the form its id calls for, checks
 * that the message ends there, and only then looks up or changes anything. Mail changes stay in
 * m_mails, so a later listing shows them. The certificate texts saved by one request are sent back
 * by another.
 */
#include "DemoMail.h"

#include <algorithm>

#include "DemoMessageEnd.h"

namespace {

// Stands in the attachment field for a mail with nothing to take; the 6012 case tests for it and
// also writes it.
constexpr int32_t kDemoMailNone = 2147483647;
constexpr size_t kDemoMailTextLimit = 400;

plat::CMsg DemoMailResult(uint16_t id, uint32_t mailId, int32_t result) { return plat::CMsg(id) << mailId << result; }

// A partner's look in the certificate: name, gender, shape, skin, four body parts, no items.
void DemoMailLook(plat::CMsg& msg, const std::string& name, uint8_t gender) {
    msg << name << gender << uint8_t{1} << uint8_t{1};
    for (int k = 0; k < 4; ++k) msg << uint32_t{0};
    msg << uint32_t{0};
}

}  // namespace

// Assigns the whole list, so another call brings back deleted mails and undoes changes to kinds
// and attachments. The card count and certificate texts stay as they are.
void CDemoMail::Fill() {
    // Listed as read: an unread mail would have the screens ask whether to read it now.
    m_mails = {{101, "舞团小助手", "欢迎来到舞台", "系统", "欢迎来到舞台！这块奶酪送给你的伙伴。", "奶酪", 1090004, 1, 0, 1},
              {102, "商城", "好友代付帐单", "帐单", "好友请你为一件礼服付款。", "", kDemoMailNone, 0, 200, 1},
              {103, "阿甲", "周末一起跳舞", "信件", "周六晚上八点，老地方见！", "", kDemoMailNone, 0, 3, 1}};
}

// Handle uses this list as its gate, so a new request needs its id here as well as a case in the
// switch.
std::vector<uint16_t> CDemoMail::RequestIds() { return {6000, 6002, 6004, 6006, 6008, 6012, 5018, 6518, 6520}; }

// The pointer leads into m_mails and must not be kept past an erase, a clear or a Fill.
CDemoMail::Mail* CDemoMail::Find(int32_t id) {
    auto found = std::find_if(m_mails.begin(), m_mails.end(), [id](const Mail& m) { return m.id == id; });
    return found == m_mails.end() ? nullptr : &*found;
}

// True means the id belongs here, not that the request succeeded: a message that fails the end
// check also returns true, with nothing added to out.
bool CDemoMail::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const uint16_t id = msg.GetID();
    const std::vector<uint16_t> ids = RequestIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    uint32_t mailId = 0;
    switch (id) {
    case 6000: {
        // The screens ask with a zero byte, the mailbox with nothing.
        uint8_t unused = 0;
        if (msg.GetRemaining() == 1) msg >> unused;
        if (!DemoMessageEnds(msg, problem)) return true;
        plat::CMsg box(6001);
        box << static_cast<uint32_t>(m_mails.size()) << uint8_t{0};
        for (const Mail& m : m_mails) box << m.id << m.sender << m.title << m.header << m.attachment << m.read;
        out.push_back(box);
        return true;
    }
    case 6002: {
        msg >> mailId;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Ids travel unsigned but are stored signed; one above 2147483647 turns negative and
        // matches none of the filled mails.
        Mail* m = Find(static_cast<int32_t>(mailId));
        if (!m) {
            out.push_back(DemoMailResult(6003, mailId, 1));
            return true;
        }
        m->read = 1;
        out.push_back(DemoMailResult(6003, mailId, 0) << m->body << m->attachment << uint16_t{0} << std::string()
                                                      << uint8_t{0} << m->attachName << m->level << m->kind);
        return true;
    }
    case 6004: {
        std::string receiver, title, body;
        uint32_t paper = 0;
        uint8_t card = 0;
        msg >> receiver >> title >> body;
        // The two forms differ only in their tail: exactly one byte left means a card kind,
        // anything else is read as the four-byte paper number.
        const bool isCard = msg.GetRemaining() == 1;
        if (isCard) msg >> card;
        else msg >> paper;
        if (!DemoMessageEnds(msg, problem)) return true;
        // An empty receiver takes precedence over a text that is too long. The limits count bytes,
        // so a three-byte character uses up three of the title's 40.
        int32_t result = receiver.empty() ? 1 : title.size() > 40 || body.size() > kDemoMailTextLimit ? 2 : 0;
        // Every card that parses is counted, even one already refused for its fields, and the
        // second gets 3 whatever the fields gave.
        if (isCard && ++m_cards == 2) result = 3;
        out.push_back(plat::CMsg(6005) << result);
        return true;
    }
    case 6006: {
        msg >> mailId;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Must be found out before the erase, which removes the evidence.
        const bool known = Find(static_cast<int32_t>(mailId)) != nullptr;
        std::erase_if(m_mails, [mailId](const Mail& m) { return m.id == static_cast<int32_t>(mailId); });
        out.push_back(DemoMailResult(6007, mailId, known ? 0 : 1));
        return true;
    }
    case 6008: {
        uint8_t unused = 0;
        msg >> unused;
        if (!DemoMessageEnds(msg, problem)) return true;
        m_mails.clear();
        out.push_back(plat::CMsg(6009) << uint32_t{0});
        return true;
    }
    case 6012: {
        msg >> mailId;
        std::string petName;
        if (msg.GetRemaining() != 0) msg >> petName;
        if (!DemoMessageEnds(msg, problem)) return true;
        Mail* m = Find(static_cast<int32_t>(mailId));
        const int32_t result = !m ? -5 : m->attachment == kDemoMailNone ? -6 : 0;
        // Marks the gift as taken, so for mail 101 the first request gives 0 and a repeat gives
        // -6.
        if (result == 0) m->attachment = kDemoMailNone;
        out.push_back(DemoMailResult(6013, mailId, result));
        return true;
    }
    case 5018: {
        uint8_t pay = 0;
        msg >> mailId >> pay;
        if (!DemoMessageEnds(msg, problem)) return true;
        Mail* m = Find(static_cast<int32_t>(mailId));
        if (!m || m->kind != 200) {
            out.push_back(plat::CMsg(5019) << int32_t{5});
            return true;
        }
        // Leaving kind 200 settles the bill: a second answer to it fails the test above and gets
        // 5.
        m->kind = pay ? 202 : 201;
        out.push_back(plat::CMsg(5019) << int32_t{0} << int32_t{pay ? 10 : 0});
        return true;
    }
    case 6518: {
        std::string name;
        msg >> name;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Only the player's own certificate is registered.
        if (name != m_ownName) {
            out.push_back(plat::CMsg(6519) << uint32_t{2});
            return true;
        }
        plat::CMsg certificate(6519);
        certificate << uint32_t{0} << uint32_t{520} << uint32_t{101297} << uint8_t{3} << m_lovers << m_content;
        DemoMailLook(certificate, m_ownName, 1);
        DemoMailLook(certificate, "阿乙", 0);
        out.push_back(certificate);
        return true;
    }
    case 6520: {
        std::string lovers, content;
        msg >> lovers >> content;
        if (!DemoMessageEnds(msg, problem)) return true;
        // Both texts are stored only after the whole request has passed, so a malformed one leaves
        // the old pair for the next 6518.
        m_lovers = lovers;
        m_content = content;
        out.push_back(plat::CMsg(6521) << uint32_t{0});
        return true;
    }
    default: return false;
    }
}
