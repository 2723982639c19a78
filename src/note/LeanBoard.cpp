// The lean board of the wedding room's seven-key mode: three boards that the player steers left,
// centre or right towards a target the chart moves at random. A turn shrinks the boards, slides
// them, applies the new position and wobbles the zoom before it settles.
#include <cstddef>

#include "GlobalRandom.h"
#include "note/NewNote.h"
#include "note/NotePlayfield.h"

namespace {

struct LeanMove {
    float step;       // added per frame (a zoom-driven step is filled in per frame)
    float threshold;  // reached or passed in the step's direction...
    float setTo;      // ...the value becomes this
};

// Moves a value one step and snaps it once the threshold is met in the direction of travel; a zero
// step changes nothing, even past the threshold. With {-18, -823, -773} a value of -809 goes to
// -827, passes -823 and comes back as -773.
float LeanApply(float value, const LeanMove& m) {
    value += m.step;
    if (m.step < 0 && value <= m.threshold) value = m.setTo;
    else if (m.step > 0 && value >= m.threshold) value = m.setTo;
    return value;
}

void LeanTell(std::vector<std::function<void(int32_t)>>& listeners, int32_t value) {
    for (auto& listener : listeners) listener(value);
}

constexpr int32_t kLeanLanesTilted[7] = {-1, 68, 137, 206, 275, 344, 413};
constexpr int32_t kLeanLanesFlat[7] = {242, 311, 380, 449, 518, 587, 656};

}  // namespace

// Does two separate jobs, chosen by the flags: drawing the following target, and taking over the
// last drawn one while carrying out a turn. Turn 7 lowers m_leanPos and 8 raises it; another value
// leaves the position alone and refreshes m_leanSettled.
void CNotePlayfield::ApplyLeanTurn(int32_t turn, bool drawNext, bool apply) {
    if (drawNext) {
        int32_t next;
        // Redraws until the result is neither the current target nor the current position, which
        // leaves at least one of the three places: position 1 with target 0 can only give 2.
        do {
            next = int32_t(GlobalRandom() % 3);
        } while (next == m_leanTarget || next == m_leanPos);
        m_leanNext = next;
    }
    if (!apply) return;
    const bool tilted = View() == 1;
    for (size_t i = 0; i < 7; ++i) m_note.m_laneX[i] = tilted ? kLeanLanesTilted[i] : kLeanLanesFlat[i];
    m_leanTarget = m_leanNext;
    m_leanSlant = 0;
    int32_t pos;
    if (turn == 7) {
        pos = m_leanPos - 1;
        if (pos < 0) return;
    } else if (turn == 8) {
        pos = m_leanPos + 1;
        if (pos > 2) return;
    } else {
        m_leanSettled = m_leanPos == m_leanTarget ? 1 : 0;
        return;
    }
    m_leanPos = pos;
    const float b = m_leanBaseX;
    struct Places {
        float tilted[3], flat[3];
        int32_t told;
        int32_t pictures[3];
    };
    // left to 1, left to 0, right to 2, right to 1
    static const Places kPlaces[4] = {
        {{-276, 0, 1192}, {439, 0, 1930}, 4, {18, 19, 20}},
        {{1200, 0, 1570}, {1940, 0, 2285}, 1, {19, 18, 20}},
        {{-773, 0, -360}, {27, 0, 360}, 3, {18, 20, 19}},
        {{-276, 0, 1192}, {439, 0, 1930}, 2, {18, 19, 20}},
    };
    // m_leanPos already holds the new position here, so a left turn arriving at 1 came from 2 and
    // uses row 0.
    const size_t row = turn == 7 ? (pos == 1 ? 0 : 1) : (pos == 2 ? 2 : 3);
    const Places& p = kPlaces[row];
    if (tilted) {
        m_leanLeftX = p.tilted[0], m_leanCentreX = p.tilted[1], m_leanRightX = p.tilted[2];
    } else {
        m_leanLeftX = b + p.flat[0], m_leanCentreX = b + p.flat[1], m_leanRightX = b + p.flat[2];
    }
    LeanTell(m_leanListeners, p.told);
    for (size_t i = 0; i < 3; ++i) m_leanPictures[i] = p.pictures[i];
    // Which pair was last exchanged decides which board comes back into view.
    const bool towardsSide = row == 0 || row == 2;  // left to 1 and right to 2 swap the same way
    const size_t sideShown = row < 2 ? 2 : 0;
    // Each branch reads m_leanSwap as the previous turn left it. After a reset, a left turn to 0
    // takes it from 0 to 1 and clears m_leanHidden[0]; the right turn back takes it to 0 and
    // clears m_leanHidden[1].
    if (towardsSide) {
        if (m_leanSwap == 2) m_leanSwap = 1, m_leanHidden[sideShown] = 0;
        else if (m_leanSwap == 1) m_leanSwap = 2, m_leanHidden[1] = 0;
    } else {
        if (m_leanSwap == 0) m_leanSwap = 1, m_leanHidden[row < 2 ? 0 : 2] = 0;
        else if (m_leanSwap == 1) m_leanSwap = 0, m_leanHidden[1] = 0;
    }
    static const int32_t kPieces[5][14] = {
        {-100, -175, -210, -275, -240, -195, -190, 270, 195, 140, 100, 110, 45, 20},
        {-205, -265, -310, -375, -330, -285, -280, -125, -175, -260, -285, -230, -185, -180},
        {-225, -285, -330, -405, -370, -325, -320, -125, -175, -240, -295, -250, -205, -200},
        {270, 205, 160, 100, 40, 45, 20, 370, 285, 230, 200, 190, 125, 100},
        {270, 205, 160, 100, 40, 45, 20, 370, 305, 250, 200, 210, 145, 120},
    };
    size_t pieces = 0;
    if (pos == 1) pieces = 0, m_leanLimits = {-200, 200};
    else if (pos == 2) pieces = tilted ? 2 : 1, m_leanLimits = {-400, -200};
    else pieces = tilted ? 4 : 3, m_leanLimits = {400, 200};
    for (size_t i = 0; i < 14; ++i) m_leanPieces[i] = kPieces[pieces][i];
    // Arriving on the target undoes the hiding and lifts the press lock set by LeanTrigger; a turn
    // that stops short leaves those fields as they are.
    if (m_leanPos == m_leanTarget) {
        m_leanSettled = 1;
        m_leanHideLeft = m_leanHideRight = 0;
        m_leanHidePending = 0;
        m_leanSecondFlag = 0;
    } else {
        m_leanSettled = 0;
    }
    LeanTell(m_leanAppliedListeners, 1);
    m_leanBusy = 0;
}

// Accepts a turn towards the centre from a side, and either turn from the centre. With the zoom
// idle it just starts the animation, and LeanFrameStep applies the turn after the shrink; with the
// zoom running it applies a turn at once.
void CNotePlayfield::StartLeanTurn(int32_t turn) {
    // Kept as a copy because ApplyLeanTurn changes m_leanPos, while the last line must still know
    // where the turn began.
    const int32_t pos = m_leanPos;
    auto restart = [this] {
        m_leanZoomSpeed = 0;
        m_boardZoomMode = 1;
        // Back to full shrink, so that LeanWobbleStep grows the boards again from the start;
        // before the shrink is complete the zoom goes on from where it is.
        if (m_leanShrunk) m_boardZoom = -0.76f;
    };
    if (pos == 0 || pos == 2) {
        if ((pos == 0 && turn != 8) || (pos == 2 && turn != 7)) return;
        LeanTell(m_leanListeners, 8);
        // Busy until the turn is applied: the key row and the centre board wait for the board's
        // new place (an immediate apply below clears it again).
        m_leanBusy = 1;
        if (m_boardZoomOn) {
            restart();
            ApplyLeanTurn(turn, false, true);
        }
    } else if (pos == 1) {
        if (turn != 7 && turn != 8) return;
        m_leanBusy = 1;
        if (!m_boardZoomOn) {
            m_leanQueued = turn;
        } else {
            restart();
            int32_t applied = turn;
            // 0 and 1 both mean nothing queued, since turns are 7 and 8. If 7 is queued and 8
            // arrives during the shrink, 7 is applied now (1 to 0) and 8 stays in m_leanDirection
            // for the end of the shrink (0 to 1).
            if (m_leanQueued != 1 && m_leanQueued != 0 && m_leanQueued != turn) applied = m_leanQueued, m_leanQueued = 0;
            ApplyLeanTurn(applied, false, true);
        }
    } else {
        return;
    }
    m_boardZoomOn = 1;
    m_leanDirection = turn;
    if (pos == 1) LeanTell(m_leanListeners, 8);
}

void CNotePlayfield::AutoLeanTurn() {
    if (m_leanPos == 0) {
        if (m_leanTarget != 1) {
            // Two places away needs two starts. From 0 with the zoom idle, the first only starts
            // the zoom, the second finds it running and moves to 1 at once, and the end of the
            // shrink applies direction 8 again to reach 2.
            StartLeanTurn(8);
            LeanTell(m_leanListeners, 8);
        }
        StartLeanTurn(8);
    } else if (m_leanPos == 1) {
        StartLeanTurn(m_leanTarget != 0 ? 8 : 7);
    } else if (m_leanPos == 2) {
        if (m_leanTarget != 1) {
            StartLeanTurn(7);
            LeanTell(m_leanListeners, 8);
        }
        StartLeanTurn(7);
    }
}

void CNotePlayfield::LeanShrinkStep() {
    const bool tilted = View() == 1;
    // The speed itself grows each frame, so the shrink accelerates: from rest the flat view passes
    // -0.75 in frame 19 (0.004 x 190 = 0.76), the tilted one in frame 17 for a left turn.
    m_leanZoomSpeed -= tilted ? (m_leanDirection == 7 ? 0.005f : 0.01f) : 0.004f;
    m_boardZoom += m_leanZoomSpeed;
    m_leanZoomOffset = m_boardZoom * -100.0f * m_leanZoomFactor;
    if (m_boardZoom <= -0.75f) {
        m_boardZoomOn = 1;
        m_boardZoom = -0.75f;
        m_leanZoomSpeed = 0;
        m_boardZoomMode = 1;
        m_leanTurnPending = 1;
        m_leanShrunk = 1;
        m_leanPauseTime = Now();
    }
}

void CNotePlayfield::LeanWobbleStep() {
    const bool tilted = View() == 1;
    const float s = tilted ? 0.03f : 0.01f;
    const float f = tilted ? -100.0f : -200.0f;
    // Mode 1 grows from the shrink back to 0, 2 overshoots to 0.1, 3 swings to -0.1 and 4 returns
    // to 0.1, where the zoom is switched off. Each mode ends on an exact value, so no overshoot
    // carries into the next.
    switch (m_boardZoomMode) {
    case 1:
        m_boardZoom += 0.01f;
        m_leanZoomOffset = tilted ? m_boardZoom * -100.0f * m_leanZoomFactor
                                  : m_boardZoom * m_boardZoom * 150.0f * (m_leanZoomFactor + 8.5f);
        if (m_boardZoom >= 0) m_boardZoomMode = 2, m_boardZoom = 0, m_leanZoomSpeed = 0;
        break;
    case 2:
        m_leanSlant = 0;
        m_boardZoom += s;
        m_leanZoomOffset = m_boardZoom * f * m_leanZoomFactor;
        if (m_boardZoom >= 0.1f) m_boardZoomMode = 3, m_boardZoom = 0.1f;
        break;
    case 3:
        m_boardZoom -= tilted ? 0.015f : 0.01f;
        m_leanZoomOffset = m_boardZoom * f * m_leanZoomFactor;
        if (m_boardZoom <= -0.1f) m_boardZoomMode = 4, m_boardZoom = -0.1f;
        break;
    case 4:
        m_boardZoom += s;
        m_leanZoomOffset = m_boardZoom * f * m_leanZoomFactor;
        if (m_boardZoom >= 0.1f) {
            m_boardZoomOn = 0;
            m_boardZoom = 0;
            m_leanZoomSpeed = 0;
            m_boardZoomMode = 2;
            m_leanDirection = 0;
            m_leanShrunk = 0;
            m_leanQueued = 1;
            // The end is announced only when the board stands on its target; otherwise the zoom
            // stops without telling the listeners.
            if (m_leanSettled) {
                LeanTell(m_leanListeners, m_leanPos + 1);
                LeanTell(m_leanEndListeners, 1);
            }
        }
        break;
    default:
        break;
    }
}

void CNotePlayfield::LeanSlideStep(int32_t turn) {
    const bool tilted = View() == 1;
    const float z = m_boardZoom;
    const int32_t pos = m_leanPos;
    const LeanMove* moves = nullptr;
    LeanMove table[3];
    // Chosen by the position before the turn is applied, as the slide runs during the shrink and
    // the pause. The steps with z come out positive because the zoom is negative here: at -0.75
    // the factor 13.333333 gives 10 per frame.
    if (pos == 0 && turn == 8) {
        if (tilted) table[0] = {-18, 0, 0}, table[1] = {-14, -330, -330}, table[2] = {-12, 1192, 1192};
        else table[0] = {-18, 1000, 1000}, table[1] = {-z * 13.333333f, 682, 682}, table[2] = {-12, 2176, 2176};
        moves = table;
    } else if (pos == 1 && turn == 7) {
        if (tilted) table[0] = {27, 200, 200}, table[1] = {-z * 80.0f, 930, 930}, table[2] = {12, 1570, 1570};
        else table[0] = {12, 1600, 1600}, table[1] = {-z * 80.0f, 2183, 2183}, table[2] = {8, 2628, 2628};
        moves = table;
    } else if (pos == 1 && turn == 8) {
        if (tilted) table[0] = {-18, -823, -773}, table[1] = {-18, -450, -450}, table[2] = {-23, 0, 0};
        else table[0] = {-20, 270, 270}, table[1] = {13, 450, 450}, table[2] = {-18, 1583, 1583};
        moves = table;
    } else if (pos == 2 && turn == 7) {
        if (tilted) table[0] = {16, -276, -276}, table[1] = {-z * 146.66667f, 970, 970}, table[2] = {20, 400, 400};
        else table[0] = {16, 682, 682}, table[1] = {-z * 146.66667f, 2173, 2173}, table[2] = {20, 1300, 1300};
        moves = table;
    }
    if (moves) {
        m_leanLeftX = LeanApply(m_leanLeftX, moves[0]);
        m_leanCentreX = LeanApply(m_leanCentreX, moves[1]);
        m_leanRightX = LeanApply(m_leanRightX, moves[2]);
    }
    LeanSlantStep(turn);
}

void CNotePlayfield::LeanSlantStep(int32_t turn) {
    const int32_t t = m_leanTarget < 0 || m_leanTarget > 2 ? 1 : m_leanTarget;
    static const LeanMove kAt0[3] = {{-5, -90, -90}, {-14, -180, -180}, {-6, -100, -100}};
    static const LeanMove kAt1Left[3] = {{27, 90, 90}, {10, 130, 130}, {7, 120, 120}};
    static const LeanMove kAt1Right[3] = {{-9, -100, -100}, {-18, -200, -200}, {-13, -100, -100}};
    static const LeanMove kAt2[3] = {{16, 90, 90}, {10, 210, 210}, {10, 90, 90}};
    const LeanMove* row = nullptr;
    if (m_leanPos == 0) row = kAt0;
    else if (m_leanPos == 1 && turn == 7) row = kAt1Left;
    else if (m_leanPos == 1 && turn == 8) row = kAt1Right;
    else if (m_leanPos == 2) row = kAt2;
    // The steps are whole numbers, so the cast back to int loses nothing. At position 0 with
    // target 1, 14 per frame takes the slant from 0 to -180 in 13 frames.
    if (row) m_leanSlant = int32_t(LeanApply(float(m_leanSlant), row[t]));
}

// Reads the drawn m_leanNext rather than m_leanTarget, so the answer can change with a draw before
// the target does.
int32_t CNotePlayfield::GetLeanState() const {
    if (m_leanPos == 0) return m_leanNext == 1 ? 6 : 4;
    if (m_leanPos == 1) return m_leanNext != 0 ? 3 : 1;
    return m_leanNext != 0 ? 5 : 0;
}

void CNotePlayfield::LeanFrameStep() {
    if (m_boardZoomOn) {
        if (!m_leanShrunk) {
            LeanShrinkStep();
            LeanSlideStep(m_leanDirection);
        } else if (Now() - m_leanPauseTime < 200) {
            LeanSlideStep(m_leanDirection);
        } else {
            if (m_leanTurnPending) {
                m_leanTurnPending = 0;
                ApplyLeanTurn(m_leanDirection, false, true);
                m_leanQueued = 1;
            }
            LeanWobbleStep();
        }
    }
    if (m_leanSettled == 0 && m_leanHidePending) {
        const int32_t pos = m_leanPos, target = m_leanTarget;
        // Pushes one board's offset far out, by where the target lies: from 1, target 0 moves the
        // left one and target 2 the right one. The offsets stay until a turn reaches the target or
        // ResetLean runs.
        if ((pos == 0 && target == 1) || ((pos == 1 || pos == 2) && target == 0)) m_leanHideLeft = -10000;
        if (((pos == 0 || pos == 1) && target == 2) || (pos == 2 && target == 1)) m_leanHideRight = -10000;
    }
}

void CNotePlayfield::PlaceLeanBoards() {
    if (View() == 1) {
        m_leanLeftX = -276, m_leanCentreX = 0, m_leanRightX = 1192;
    } else {
        // Same places as rows 0 and 3 of kPlaces in ApplyLeanTurn; the two must agree, or the
        // boards jump on the first return to the centre.
        m_leanLeftX = m_leanBaseX + 439, m_leanCentreX = m_leanBaseX, m_leanRightX = m_leanBaseX + 1930;
    }
}

void CNotePlayfield::ResetLean() {
    PlaceLeanBoards();
    // With target, next and position all 1, the first draw can give only 0 or 2, and m_leanSettled
    // at 1 lets presses through from the start.
    m_leanPos = m_leanTarget = m_leanNext = m_leanSettled = 1;
    m_leanPictures = {18, 19, 20};
    m_leanPieces.fill(0);
    m_leanLimits = {-200, 200};
    m_leanSwap = 0;
    m_leanHidden.fill(0);
    m_boardZoomOn = m_boardZoomMode = 0;
    m_boardZoom = m_leanZoomSpeed = m_leanZoomOffset = 0;
    m_leanTurnPending = m_leanShrunk = m_leanDirection = 0;
    m_leanPauseTime = 0;
    m_leanQueued = 1;
    m_leanSlant = 0;
    m_leanHideLeft = m_leanHideRight = 0;
    m_leanHidePending = m_leanSecondFlag = 0;
    m_leanBusy = 0;
    LeanTell(m_leanResetListeners, 1);
}

void CNotePlayfield::LeanTrigger() {
    ApplyLeanTurn(0, false, true);
    // A target the board already stands on (its draw skipped within six seconds of the last)
    // needs no turn: locking the presses then would wait for a turn that never has to come.
    if (m_leanSettled == 1) return;
    m_leanHidePending = 1;
    m_leanSecondFlag = 1;
    LeanTell(m_leanListeners, 8);
}

// Tests the flags as well, because turn 0 can set m_leanSettled without clearing them.
bool CNotePlayfield::LeanAllowsPress() const { return m_leanSettled == 1 && !(m_leanHidePending && m_leanSecondFlag); }
