// The tooltip window of a control: a text label, and for tips built from a tip layout twelve
// further fixed labels that owners fill with item and player details.
#pragma once

#include <array>
#include <cstdint>

#include "2DControl/CtlStatic.h"

namespace Ctl2D {

class CCtlLabel;

class CCtlTipWindow : public CCtlStatic {
public:
    static constexpr size_t kDetailCount = 12;
    struct Detailed {};

    CCtlTipWindow();
    explicit CCtlTipWindow(Detailed);
    ~CCtlTipWindow() override = default;

    // The fade every tip built from a tip layout gets.
    void AddFade();

    CCtlLabel* GetTextLabel() const { return m_pText; }
    CCtlLabel* GetDetail(size_t index) const { return index < kDetailCount ? m_details[index] : nullptr; }

private:
    CCtlLabel* m_pText = nullptr;
    std::array<CCtlLabel*, kDetailCount> m_details{};
};

}  // namespace Ctl2D
