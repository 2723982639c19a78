// A tab set: the check boxes name + "Check" + n and the pages name + "Window" + n of the same
// layout. Clicking check box n shows and enables page n and hides and disables the others.
#pragma once

#include <array>
#include <cstdint>

#include "2DControl/CtlStatic.h"

namespace Ctl2D {

class CCtl3StateButton;

class CCtlTab : public CCtlStatic {
public:
    static constexpr int32_t kMaxTabs = 20;

    CCtlTab() = default;
    ~CCtlTab() override = default;

    int32_t GetType() const override { return 0; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;

    bool Create(const char* ignoredPicture, const plat::RECT* rect, CCtlBase* parent);
    // Finds the parts through the UI manager; a check box without its page is a layout error.
    void Initialize();
    bool SelectTab(int32_t index);
    // The lowest checked tab; kMaxTabs when none is.
    int32_t GetSelectedTab() const;
    void HidePages();
    void UncheckAll();
    int32_t GetTabCount() const { return m_nTabCount; }

    void OnTabCommand(uint32_t code, CCtlElement* src, uint32_t argument);

private:
    std::array<CCtlBase*, kMaxTabs> m_pages{};
    uint8_t m_bBound = 0;
    int32_t m_nTabCount = 0;
    std::array<CCtl3StateButton*, kMaxTabs> m_checks{};
};

}  // namespace Ctl2D
