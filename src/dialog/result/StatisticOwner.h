// How a play state keeps its result screen: it opens the dialog at the song end, hands it the
// server's messages and the result rows, and drives it every frame. Once the dialog has finished
// and the screen has faded to black, the owner writes the replay when the player asked for it,
// requests the next state the dialog chose and deletes the dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "dialog/result/StatisticDlg.h"
#include "platform/net/Msg.h"

class CReplayRecord;

class CStatisticOwner {
public:
    enum Step {
        STEP_NONE = 0,     // no result screen open
        STEP_RUNNING = 1,  // the result screen runs (or its fade has not reached black)
        STEP_DONE = 2,     // the dialog is gone; GetRequestedState says where the client goes
    };

    CStatisticOwner() = default;
    ~CStatisticOwner();
    CStatisticOwner(const CStatisticOwner&) = delete;
    CStatisticOwner& operator=(const CStatisticOwner&) = delete;

    // Makes the dialog and gives it the spectator flag; a dialog already open is replaced.
    CStatisticDlg* Open(uint8_t playMode, uint8_t songEndResult, uint8_t songEndPet, uint8_t emblemWon, uint8_t kept,
                        uint8_t songEndPlain, uint8_t spectator);
    CStatisticDlg* Dialog() const { return m_dlg.get(); }
    // Deletes the dialog without a state request (the play is left, or a ceremony takes over).
    void Close() { m_dlg.reset(); }

    // Every message the play state receives while the dialog is open.
    void Forward(plat::CMsg& msg);
    // Once a frame. `replay` is written when the dialog asks for it and the player played.
    Step Process(CReplayRecord* replay);
    // Once a frame where a partner game follows the results: once the dialog has closed, without
    // waiting for a fade, the replay is written as above and the dialog goes. Answers the
    // dialog's win flag then (1 the player placed in the upper half), -1 while it runs.
    int32_t ProcessHandOver(CReplayRecord* replay);

    // The state requested when the dialog went; -1 when it chose none (the certification
    // leave, where the play state's answer to the room leave moves on).
    int32_t GetRequestedState() const { return m_nRequested; }
    bool WroteReplay() const { return m_bWroteReplay; }

private:
    void WriteReplay(CReplayRecord* replay);

    std::unique_ptr<CStatisticDlg> m_dlg;
    int32_t m_nRequested = -1;
    bool m_bWroteReplay = false;
};
