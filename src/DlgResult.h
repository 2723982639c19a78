// Where closing dialogs leave their outcome for the code that opened them.
#pragma once
#include <cstdint>

class CDlgResult {
public:
    CDlgResult();
    ~CDlgResult();
    CDlgResult(const CDlgResult&) = delete;
    CDlgResult& operator=(const CDlgResult&) = delete;
    static CDlgResult* Instance();

    int32_t m_nResult = 0;
    // The angel dialogs: the side whose wishes the wish list shows (1 dark, 0 light, 2 none) and
    // the angel wished to (0 light, 1 dark, 2 none).
    uint8_t m_byChoice1 = 2;
    uint8_t m_byChoice2 = 2;
    // Set until the carnival's angel entry has opened the angel gifts once.
    uint8_t m_byFirstVisit = 1;
};
