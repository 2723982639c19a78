// The angel well's dialogs as a state owns them: one open at a time, driven each frame; when one
// closes it is deleted and the choice code it left in CDlgResult picks the next (or ends the
// chain). The code is rewritten before the next opens, so that its plain close leads back to
// where the player came from.
#pragma once

#include <cstdint>

#include "platform/net/Msg.h"

class CDlgBase;

class CAngelChain {
public:
    enum Step { STEP_NONE, STEP_GIFT, STEP_WISH, STEP_ANGEL, STEP_WISH_LIST, STEP_WISH_GIFT_LIST };

    CAngelChain() = default;
    ~CAngelChain();
    CAngelChain(const CAngelChain&) = delete;
    CAngelChain& operator=(const CAngelChain&) = delete;

    // The carnival's angel entry: the angel gifts on the first visit since start-up, else the well.
    void Start();
    // Drives the open dialog and follows up a closed one; true on the frame the chain ends.
    bool Drive();
    // Gives a server message to the open dialog.
    void Offer(plat::CMsg& msg);
    void Clear();

    bool AnyOpen() const { return m_pDialog != nullptr; }
    Step Current() const { return m_step; }
    CDlgBase* Dialog() const { return m_pDialog; }

    // The step a closed dialog leads to by the code, and the code to leave for that step's dialog.
    struct Follow {
        Step next;
        int32_t code;  // -1: left as it is
    };
    static Follow FollowUp(Step closed, int32_t code);

private:
    void Open(Step step);

    Step m_step = STEP_NONE;
    CDlgBase* m_pDialog = nullptr;
};
