/*
 * Shows an integer as a row of picture digits, one child label per place with the highest place
 * first. Create builds the labels and sets the first value, and the rest of the code only changes
 * their frames and visibility. SetNumber draws the magnitude through SetUnsignedNumber and then
 * adds a minus where a hidden place allows it. RollTo only records a start, a target and a step;
 * UpdateElement moves the number on until the target or the time limit is reached.
 */
#include "2DControl/CtlNumLabel.h"

#include <string>

#include "2DControl/CtlLabel.h"
#include "2DControl/EftScale.h"
#include "system/UIPicMngr.h"

namespace Ctl2D {

bool CCtlNumLabel::Create(const plat::RECT* rect, int32_t value, const char* digitSet, uint16_t digitCount,
                          CCtlBase* parent) {
    m_nValue = value;
    const std::string set = digitSet != nullptr ? digitSet : "";
    if (g_pUIPicMgr != nullptr) {
        g_pUIPicMgr->GetPicInfo(set, m_nDigitW, m_nDigitH);
        g_pUIPicMgr->GetPic(set, &m_digitFrames);
    }
    m_nDigitCount = digitCount;
    m_digits.assign(digitCount, nullptr);
    int32_t x = 0;
    for (size_t i = 0; i < digitCount; ++i) {
        auto* digit = new CCtlLabel();
        AddChild(digit);
        m_digits[i] = digit;
        // With digits 20 wide and a spacing of 2, places start at x = 0, 22, 44.
        const plat::RECT place{x, 0, x + m_nDigitW, m_nDigitH};
        if (!digit->Create(digitSet, &place, nullptr, -1)) return false;
        x += m_nSpacing + m_nDigitW;
    }
    SetNumber(value);
    return CCtlStatic::Create(nullptr, rect, parent, -1);
}

void CCtlNumLabel::ShowFrame(size_t place, size_t frame) {
    CCtlLabel* digit = m_digits[place];
    // A frame number beyond the loaded set leaves the label's earlier picture, but the place is
    // still shown.
    if (frame < m_digitFrames.size()) digit->SetFrame(m_digitFrames[frame]);
    digit->Show(true);
}

void CCtlNumLabel::SetUnsignedNumber(uint32_t n) {
    m_nValue = static_cast<int32_t>(n);
    if (m_nDigitCount == 0) return;
    // Digits above the places have no frame: keep the lowest ones.
    uint64_t power = 1;
    for (size_t i = 1; i < m_nDigitCount; ++i) power *= 10;
    // With 3 places power is 100, so 12345 is cut to 345. The 64 bits matter from ten places on,
    // where power * 10 no longer fits in 32.
    uint64_t rest = n % (power * 10);
    bool leading = true;
    for (size_t i = 0; i < m_nDigitCount; ++i) {
        const uint64_t d = rest / power;
        rest -= d * power;
        power /= 10;
        const bool last = i + 1 == m_nDigitCount;
        if (d != 0) leading = false;
        // The last place is never hidden, so 0 still shows one digit; 7 in 3 places hides two.
        if (m_bHideZero && leading && !last) {
            m_digits[i]->Show(false);
            continue;
        }
        ShowFrame(i, static_cast<size_t>(d));
    }
}

void CCtlNumLabel::SetNumber(int32_t n) {
    // Negating as unsigned also works for the lowest int32, whose magnitude 2147483648 has no
    // signed form.
    const uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    SetUnsignedNumber(magnitude);
    // SetUnsignedNumber stored the magnitude, so the signed value has to be put back.
    m_nValue = n;
    if (n >= 0 || !m_bHideZero || m_nDigitCount < 2) return;
    size_t hidden = 0;
    while (hidden + 1 < m_nDigitCount && !m_digits[hidden]->IsVisible()) ++hidden;
    if (hidden == 0) return;
    // The minus takes the hidden place next to the first digit: -7 in 3 places puts it in place 1.
    // With no hidden place no minus is drawn.
    ShowFrame(hidden - 1, kMinusFrame);
}

void CCtlNumLabel::RollTo(int32_t n) {
    if (!m_bRolling || n == m_nValue) return;
    m_nRollCurrent = m_nValue;
    m_nRollTarget = n;
    m_nRollStart = CtlNow();
    m_bStepped = 0;
    m_nRollState = 0;
    // Integer division drops the remainder. A difference smaller than kRollSteps gives a step of
    // 0, and the number then stands still until the time limit sets the target.
    m_nRollStep = (n - m_nValue) / kRollSteps;
    for (size_t i = 0; i < m_nDigitCount; ++i) {
        ScaleParam param;
        param.target = m_digits[i];
        param.interval = kRollStepMs;
        param.centreX = static_cast<float>(m_nDigitW) / 2.0f;
        param.centreY = static_cast<float>(m_nDigitH) / 2.0f;
        param.startX = param.startY = 1.0f;
        param.endX = param.endY = 1.3f;
        param.startTime = CtlNow();
        param.period = 500;
        param.backForth = true;
        param.repeat = 1;
        // The place's sprite takes the pulse into its effect list and deletes it.
        auto* effect = new CEftScale(param);
        effect->Start();
    }
}

void CCtlNumLabel::UpdateElement() {
    if (m_nValue == 0) SetNumber(0);
    if (!m_bRolling || m_nRollState != 0) return;
    const uint32_t now = CtlNow();
    // Tested first, so the roll ends exactly on the target whatever the steps left over.
    if (now - m_nRollStart >= kRollMs) {
        SetUnsignedNumber(static_cast<uint32_t>(m_nRollTarget));
        m_nValue = m_nRollTarget;
        m_nRollState = 2;
    } else if (m_bStepped && now - m_nLastStep < kRollStepMs) {
        // RollTo clears m_bStepped, so the first step comes at once and later ones wait
        // kRollStepMs.
        return;
    } else if (m_nRollCurrent == m_nRollTarget) {
        m_nRollState = 2;
        m_nValue = m_nRollTarget;
    } else {
        m_nRollCurrent += m_nRollStep;
        SetUnsignedNumber(static_cast<uint32_t>(m_nRollCurrent));
        m_nLastStep = now;
        m_bStepped = 1;
    }
}

}  // namespace Ctl2D
