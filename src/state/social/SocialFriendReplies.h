// The answers to friend and blacklist requests (2034, 2036, 2062, 2064) as every social screen
// tells them, and the two questions asked before a blacklist request goes out.
#pragma once

#include <memory>
#include <string>

#include "platform/net/Msg.h"

class CSocialPlayerLists;

class CSocialFriendReplies {
public:
    explicit CSocialFriendReplies(CSocialPlayerLists& lists) : m_lists(lists) {}

    // 2034, 2036, 2062 and 2064; false for any other message.
    bool OnMessage(plat::CMsg& msg);
    void OnFriendAddAck(plat::CMsg& msg);
    void OnFriendDelAck(plat::CMsg& msg);
    void OnBlackAddAck(plat::CMsg& msg);
    void OnBlackDelAck(plat::CMsg& msg);

    // Ask first; OK sends the request with the name.
    void ConfirmAddBlacklist(const std::string& name);
    void ConfirmDelBlacklist(const std::string& name);

private:
    CSocialPlayerLists& m_lists;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
