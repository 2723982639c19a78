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
    uint8_t m_byChoice1 = 2;
    uint8_t m_byChoice2 = 2;
};
