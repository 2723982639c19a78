// Plays a tour (TourScript.h) on the running client: the steps enter where a player's input
// does, at the input devices and the window (platform/dinput/DeviceFeed.h,
// platform/win32/WindowFeed.h), and wait on the game clock. The system root runs it after each
// frame when LUMEN_TOUR names a step file. A step that cannot be done, or an expect or state that
// times out, is logged and ends the run with exit status 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TourScript.h"

namespace Ctl2D {
class CCtlBase;
}

class CTourPlayer {
public:
    // `quitAtEnd`: the run ends when the last step is done (a headless run); otherwise the
    // client goes on for the person at the window.
    CTourPlayer(std::vector<TourStep> steps, bool quitAtEnd);

    // Once per frame, after the frame was drawn.
    void AfterFrame();

    bool IsFinished() const { return m_finished; }
    bool Failed() const { return m_failed; }
    // 0 while nothing failed, else 1.
    int GetExitStatus() const { return m_failed ? 1 : 0; }
    size_t GetStepIndex() const { return m_index; }

private:
    enum class Progress { Running, Done, Failed };

    Progress Run(const TourStep& step, uint32_t now, std::string& problem);
    Progress Click(const TourStep& step, std::string& problem);
    Progress PressKey(const TourStep& step, std::string& problem);
    bool FindTarget(const TourStep& step, std::string& problem);
    void MovePointer(int x, int y);
    void Press(bool right, bool down);
    void Finish(bool failed);

    std::vector<TourStep> m_steps;
    bool m_quitAtEnd;
    size_t m_index = 0;
    int m_phase = 0;          // progress within the current step
    uint32_t m_stepStart = 0;  // game clock when the step began
    int m_targetX = 0, m_targetY = 0;
    bool m_finished = false;
    bool m_failed = false;
};

// The screen point of a control's middle, or of the middle of a list row; false when the control
// (or the row) is not shown.
bool TourControlPoint(const Ctl2D::CCtlBase& control, int row, int& x, int& y);
