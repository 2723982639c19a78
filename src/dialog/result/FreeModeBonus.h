// The bonus marks of a free-dance room on the result screen: two blinking marks and the bonus
// factor (ready players - 1). In such rooms the result shows no win or lose banner.
#pragma once

#include <cstdint>

struct ResultRow;

namespace Ctl2D {
class CCtlBase;
}

class CFreeModeBonus {
public:
    static constexpr uint32_t kBlinkMs = 300;

    // Finds the four marks; shown when free mode is on, more than one seat is ready and the
    // own seat plays.
    void Create();
    // The own row, unranked or with fewer than two ready seats, hides the marks.
    void HideForRecord(const ResultRow& row);
    // A ranked row's rank shows as 8 in free mode.
    void MarkRecord(ResultRow& row);
    // True when the dialog must drop its win and lose effects this frame.
    bool SuppressWinLose() const { return Active(); }
    void Update();

    static bool Active();
    // The blink is program-wide; tests start it afresh.
    static void ResetBlink();

private:
    void ShowMarks(bool show);

    Ctl2D::CCtlBase* m_pMarks[4] = {};
};
