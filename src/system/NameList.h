// The player's name list as the server keeps it (messages 2032, 2034, 2036).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

using plat::CMsg;

// Mirrors the server's name list: messages enter through OnMessage, which hands them to the
// handlers that update m_names and m_nCount, and Instance finds the current object.
class CNameList {
public:
    CNameList();
    ~CNameList();
    CNameList(const CNameList&) = delete;
    CNameList& operator=(const CNameList&) = delete;
    static CNameList* Instance();

    void OnMessage(CMsg& msg);
    void OnFullList(CMsg& msg);
    void OnAdded(CMsg& msg);
    void OnRemoved(CMsg& msg);

    int32_t m_nCount = 0;
    std::vector<std::string> m_names;
};
