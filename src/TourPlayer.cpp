#include "TourPlayer.h"

#include <filesystem>

#include "PlayerHand.h"
#include "StateMgr.h"
#include "replay/ReplayReader.h"
#include "VogUIMgr.h"
#include "2DControl/CtlBase.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "state/teach/StateTeaching.h"
#include "platform/core/Time.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/Message.h"
#include "platform/win32/Window.h"
#include "state/play/StateGameplay.h"
#include "system/RenderSysD3D.h"
#include "system/UserSettings.h"
#include "system/RuntimeLog.h"

namespace {

// How long a click waits for its control to take input (a dialog or message box keeps its window
// disabled while it opens).
constexpr uint32_t kClickEnableWaitMs = 2000;

bool IsControlShown(const Ctl2D::CCtlBase& control) {
    for (const Ctl2D::CCtlBase* c = &control; c != nullptr; c = c->GetParent())
        if (!c->IsShown()) return false;
    return control.GetInheritedVisible();
}

Ctl2D::CCtlBase* FindTourControl(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui ? ui->FindControl(name) : nullptr;
}

// The chart of the dance play now running, null before its notes start and in any other state.
const CNewNote* TourPlayingChart() {
    const CStateMgr* states = CStateMgr::Instance();
    const auto* play = states ? dynamic_cast<const CStateGameplay*>(states->GetState()) : nullptr;
    const CNoteMgr* notes = play ? play->GetNoteMgr() : nullptr;
    // A tutorial lesson's chart is played the same way.
    if (const auto* lesson = states ? dynamic_cast<const CStateTeaching*>(states->GetState()) : nullptr)
        notes = lesson->GetNoteMgr();
    const CNewNote* chart = notes ? notes->Note() : nullptr;
    return chart && chart->m_state >= 2 ? chart : nullptr;
}

}  // namespace

CTourPlayer::CTourPlayer(std::vector<TourStep> steps, bool quitAtEnd) : m_steps(std::move(steps)), m_quitAtEnd(quitAtEnd) {}

void CTourPlayer::AfterFrame() {
    if (m_finished) return;
    const uint32_t now = plat::timeGetTime();
    // A key fed on this frame is read by the next one: the run may not end before it.
    const bool hitsMade = m_hits.empty();
    std::string hitProblem;
    if (!ServeHits(now, hitProblem)) {
        LOG_ERROR("CTourPlayer::AfterFrame", hitProblem);
        return Finish(true);
    }
    // Hits are queued together on one frame: a chord's keys go down on the same frame.
    while (m_index < m_steps.size() && m_steps[m_index].kind == TourStep::Kind::Hit) {
        LOG_INFO("CTourPlayer::AfterFrame", DescribeStep(m_steps[m_index]));
        m_hits.push_back({m_steps[m_index], now, false});
        ++m_index;
        m_phase = 0;
    }
    if (m_index >= m_steps.size()) {
        if (hitsMade) Finish(false);
        return;
    }
    const TourStep& step = m_steps[m_index];
    if (m_phase == 0) {
        m_stepStart = now;
        LOG_INFO("CTourPlayer::AfterFrame", DescribeStep(step));
    }
    std::string problem;
    switch (Run(step, now, problem)) {
        case Progress::Running: return;
        case Progress::Failed:
            LOG_ERROR("CTourPlayer::AfterFrame", DescribeStep(step) + ": " + problem);
            return Finish(true);
        case Progress::Done:
            // The run ends on the next frame at the earliest: a click's release or a key fed by
            // the last step is read by that frame's poll, and a quit posted now would come first.
            ++m_index;
            m_phase = 0;
            return;
    }
}

CTourPlayer::Progress CTourPlayer::Run(const TourStep& step, uint32_t now, std::string& problem) {
    const uint32_t elapsed = now - m_stepStart;
    switch (step.kind) {
        case TourStep::Kind::Click:
        case TourStep::Kind::DoubleClick:
        case TourStep::Kind::RightClick: return Click(step, elapsed, problem);
        case TourStep::Kind::Point:
            m_targetX = step.x;
            m_targetY = step.y;
            hand::MovePointer(step.x, step.y);
            return Progress::Done;
        case TourStep::Kind::Key: return PressKey(step, problem);
        case TourStep::Kind::Hold:
            // Down on the first frame, up once the time has run; each read by its own poll.
            if (m_phase == 0 || elapsed >= step.ms) {
                const bool down = m_phase == 0;
                m_phase = 1;
                if (!FeedKey(step, down)) {
                    problem = "the keyboard did not take the key";
                    return Progress::Failed;
                }
                return down ? Progress::Running : Progress::Done;
            }
            return Progress::Running;
        case TourStep::Kind::Hit:
            m_hits.push_back({step, now, false});
            return Progress::Done;
        case TourStep::Kind::Replay:
            if (CUserSettings* settings = CUserSettings::Instance()) {
                settings->SetReplayFileName(step.text);
                settings->SetRecordVideo(step.video ? 1 : 0);
            }
            if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(ReplayStateOf(step.text));
            return Progress::Done;
        case TourStep::Kind::Type:
            hand::TypeText(step.text);
            return Progress::Done;
        case TourStep::Kind::Wait:
            m_phase = 1;
            return elapsed >= step.ms ? Progress::Done : Progress::Running;
        case TourStep::Kind::Expect: {
            m_phase = 1;
            const Ctl2D::CCtlBase* control = FindTourControl(step.control);
            if (control != nullptr && IsControlShown(*control)) return Progress::Done;
            if (elapsed < step.ms) return Progress::Running;
            problem = std::string(control ? "the control stayed hidden" : "no such control") + " within " +
                      std::to_string(step.ms) + " ms";
            return Progress::Failed;
        }
        case TourStep::Kind::State: {
            m_phase = 1;
            const CStateMgr* states = CStateMgr::Instance();
            const int current = states ? states->GetCurStateId() : -1;
            // A state this program cannot build is reached once switched to: nothing loads.
            if (current == step.stateId && !states->IsLoading()) return Progress::Done;
            if (elapsed < step.ms) return Progress::Running;
            problem = "the state was " + std::to_string(current) + " after " + std::to_string(step.ms) + " ms";
            return Progress::Failed;
        }
        case TourStep::Kind::Lose: {
            // Lost for one frame, then free to be reset, as when the window comes back.
            plat::CD3DDevice* device = CurrentRenderDevice();
            if (!device) {
                problem = "no device to lose";
                return Progress::Failed;
            }
            if (m_phase == 0) {
                device->SimulateDeviceLost();
                m_phase = 1;
                return Progress::Running;
            }
            device->AllowReset();
            return Progress::Done;
        }
        case TourStep::Kind::Shot: {
            std::error_code error;
            std::filesystem::create_directory("screensave", error);
            if (!g_pRenderSys || !g_pRenderSys->GetDevice()) {
                problem = "no screen to save";
                return Progress::Failed;
            }
            g_pRenderSys->WriteScreenToFile(("screensave\\tour-" + step.text + ".bmp").c_str());
            return Progress::Done;
        }
    }
    return Progress::Done;
}

// One frame each: point at the target, press, release (and press and release again for a double
// click), so every change reaches the devices' poll on its own frame as a player's hand does.
// A control the hand cannot reach yet (a dialog still opening, a state loading, a control
// disabled until an answer comes, a box about to close over it) is waited for (phase -1) for a
// while, as a player would; then the step fails, saying why.
CTourPlayer::Progress CTourPlayer::Click(const TourStep& step, uint32_t elapsed, std::string& problem) {
    const bool right = step.kind == TourStep::Kind::RightClick;
    const int presses = step.kind == TourStep::Kind::DoubleClick ? 2 : 1;
    if (m_phase <= 0) {
        if (step.control.empty()) {
            m_targetX = step.x;
            m_targetY = step.y;
        } else {
            const hand::ControlReach reach = hand::ReachControl(step.control, step.row);
            if (!reach.Reachable()) {
                const bool mayCome = reach.Passing() || reach.reach == hand::Reach::Disabled ||
                                     reach.reach == hand::Reach::Covered;
                if (mayCome && elapsed < kClickEnableWaitMs) {
                    m_phase = -1;
                    return Progress::Running;
                }
                problem = reach.Describe();
                return Progress::Failed;
            }
            m_targetX = reach.x;
            m_targetY = reach.y;
        }
        hand::MovePointer(m_targetX, m_targetY);
        m_phase = 1;
        return Progress::Running;
    }
    hand::PressPointer(right, m_phase % 2 == 1, m_targetX, m_targetY);
    return ++m_phase > 2 * presses ? Progress::Done : Progress::Running;
}

// A press is judged where the chart stood when it was fed, so the frame step decides how far
// past its tick a hit lands.
bool CTourPlayer::ServeHits(uint32_t now, std::string& problem) {
    const CNewNote* chart = TourPlayingChart();
    for (size_t i = 0; i < m_hits.size();) {
        PendingHit& hit = m_hits[i];
        const std::string where = "line " + std::to_string(hit.step.line) + ": ";
        if (chart == nullptr) {
            if (!hit.down && now - hit.since < hit.step.ms) {
                ++i;
                continue;
            }
            problem = where + (hit.down ? "the dance play ended with the key held" : "no dance play within " + std::to_string(hit.step.ms) + " ms");
            return false;
        }
        const int target = hit.down ? hit.step.tick + hit.step.hold : hit.step.tick;
        if (chart->m_position < static_cast<float>(target)) {
            if (chart->m_state != 2) {
                problem = where + "the song ended before tick " + std::to_string(target);
                return false;
            }
            ++i;
            continue;
        }
        bool fed = true;
        if (!hit.down) {
            fed = FeedKey(hit.step, true);
            hit.down = fed && hit.step.hold > 0;
            if (hit.down) {
                ++i;
                continue;
            }
        }
        if (fed) fed = FeedKey(hit.step, false);
        if (!fed) {
            problem = where + "the keyboard did not take the key";
            return false;
        }
        m_hits.erase(m_hits.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

bool CTourPlayer::FeedKey(const TourStep& step, bool down) { return hand::ChangeKey(step.scanCode, step.virtualKey, down); }

// Down and up fed together: the next frame's poll finds both records.
CTourPlayer::Progress CTourPlayer::PressKey(const TourStep& step, std::string& problem) {
    if (!FeedKey(step, true) || !FeedKey(step, false)) {
        problem = "the keyboard did not take the key";
        return Progress::Failed;
    }
    return Progress::Done;
}

void CTourPlayer::Finish(bool failed) {
    m_finished = true;
    m_failed = failed;
    if (!failed) LOG_INFO("CTourPlayer::AfterFrame", "tour finished");
    if (failed || m_quitAtEnd) plat::PostQuitMessage(0);
}
