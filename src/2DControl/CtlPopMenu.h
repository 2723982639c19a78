// The window of a context menu: its items are the buttons and check boxes inside it. It opens at
// the pointer and closes on an item click or a left press outside it.
#pragma once

#include <cstdint>

#include "2DControl/CtlStatic.h"

namespace Ctl2D {

class CCtlPopMenu : public CCtlStatic {
public:
    static constexpr int32_t kItemHoverSound = 229;
    static constexpr float kDefaultX = 665.0f;
    static constexpr float kDefaultY = 30.0f;

    CCtlPopMenu() = default;
    ~CCtlPopMenu() override = default;

    int32_t GetType() const override { return 11; }
    bool HandleInput(const InputEvent& input) override;

    void PopupAtCursor();
    // Opens at (x, y), or to the left of and above it where the menu would leave the screen.
    void PopupAt(int32_t x, int32_t y);
    void SetDefaultPosition(int32_t ignored = 0);
    void KeepOpenOnce() { m_bKeepOpenOnce = 1; }

    void OnItemCommand(uint32_t code, CCtlElement* src, uint32_t argument);

private:
    void BindItems();
    void Close();

    uint8_t m_bItemsBound = 0;
    uint8_t m_bKeepOpenOnce = 0;
};

}  // namespace Ctl2D
