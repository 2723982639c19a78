/*
 * Answers the item bag's window requests, with one switch label for each id in RequestIds. A case
 * reads its fields, checks with DemoMessageEnds that the message ends there, and only then queues
 * an answer and records the action, so a malformed request changes nothing. The own name must be
 * set before call cards arrive, since their answers carry it.
 */
#include "DemoItemWindows.h"

#include <algorithm>

#include "DemoMessageEnd.h"

std::string CDemoItemWindows::LotteryTable() {
    return "Level 1\r\n100001 100002\r\n100060\r\n100895 100986\r\nLevel 2\r\n100141 100897\r\n100050\r\n";
}

bool CDemoItemWindows::Handles(uint16_t id) {
    // RequestIds is the one list of ids; a new case needs its id there too, or Handles turns the
    // request away.
    const std::vector<uint16_t> ids = RequestIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool CDemoItemWindows::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case 2159:
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(plat::CMsg(2160) << int32_t{0} << kQueueAhead);
        m_lastAction = "banner queue: " + std::to_string(kQueueAhead) + " ahead";
        return true;
    case 2054: {
        uint32_t kind = 0;
        uint8_t last = 0;
        std::string receiver, text;
        msg >> kind >> receiver >> text >> last;
        if (!DemoMessageEnds(msg, problem)) return false;
        // An empty receiver or text still gets an answer, -1, and counts as handled.
        const bool taken = !receiver.empty() && !text.empty();
        out.push_back(plat::CMsg(2161) << int32_t{taken ? 0 : -1});
        m_lastAction = "banner " + std::to_string(kind) + " to " + receiver + (taken ? " queued" : " refused");
        m_banners += taken ? 1 : 0;
        return true;
    }
    case 2124:
    case 2133: {
        std::string receiver, text;
        // The receiver is only logged; the answer carries the own name instead.
        msg >> receiver >> text;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The call card shows at once: its own notice closes the sender's window.
        out.push_back(plat::CMsg(msg.GetID() == 2124 ? 2125 : 2134) << int32_t{0} << m_ownName);
        m_lastAction = "call card to " + receiver;
        return true;
    }
    case 2153: {
        uint32_t page = 0;
        msg >> page;
        if (!DemoMessageEnds(msg, problem)) return false;
        // No answer goes out, yet the request counts as handled.
        m_lastAction = "banner report " + std::to_string(page);
        return true;
    }
    case 2112: {
        uint8_t choice = 0;
        msg >> choice;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The choice indexes the three prizes, so the bound must follow that array: 2 gives 101227
        // and 3 is refused with 1.
        if (choice > 2) {
            out.push_back(plat::CMsg(2113) << int32_t{1});
        } else {
            out.push_back(plat::CMsg(2113) << int32_t{0} << kLuckyPrizes[choice]);
        }
        m_lastAction = "lucky bag " + std::to_string(choice);
        return true;
    }
    case 4121: {
        uint32_t item = 0;
        msg >> item;
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(plat::CMsg(4122) << int32_t{0});
        m_lastAction = "trade-in of " + std::to_string(item);
        return true;
    }
    case 13096: {
        uint32_t fruit = 0;
        msg >> fruit;
        if (!DemoMessageEnds(msg, problem)) return false;
        const bool fruitId = fruit >= 202093 && fruit <= 202096;
        plat::CMsg answer(13097);
        answer << int32_t{fruitId ? 0 : 1};
        // The fruit id follows only a success: 202094 is echoed after 0, while 202097 gets a lone
        // 1.
        if (fruitId) answer << fruit;
        out.push_back(answer);
        m_lastAction = "fruit draw " + std::to_string(fruit);
        return true;
    }
    case 22003: {
        std::string vow;
        msg >> vow;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The limit counts bytes, not characters, and a refused vow leaves the earlier one in
        // place.
        const bool stored = !vow.empty() && vow.size() <= 259;
        if (stored) m_vow = vow;
        out.push_back(plat::CMsg(22004) << int32_t{stored ? 0 : 1});
        m_lastAction = stored ? "vow written" : "empty vow refused";
        return true;
    }
    default: problem = "not an item window request"; return false;
    }
}
