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
    Progress Click(const TourStep& step, uint32_t elapsed, std::string& problem);
    Progress PressKey(const TourStep& step, std::string& problem);
    // Presses and lets go of the keys of the hits whose chart position has come; false, with
    // the problem, when a hit can no longer be made.
    bool ServeHits(uint32_t now, std::string& problem);
    // One key change fed to the keyboard and the window; false when the keyboard did not take it.
    bool FeedKey(const TourStep& step, bool down);
    void Finish(bool failed);

    std::vector<TourStep> m_steps;
    bool m_quitAtEnd;
    size_t m_index = 0;
    int m_phase = 0;          // progress within the current step
    uint32_t m_stepStart = 0;  // game clock when the step began
    int m_targetX = 0, m_targetY = 0;
    // Hits are taken from the steps at once and made while the later steps run, so a held key
    // and a chord do not wait for each other.
    struct PendingHit {
        TourStep step;
        uint32_t since = 0;  // game clock when the step was reached
        bool down = false;   // pressed, waiting to be let go
    };
    std::vector<PendingHit> m_hits;
    bool m_finished = false;
    bool m_failed = false;
};
