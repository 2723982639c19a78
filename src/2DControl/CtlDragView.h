// A static control that turns left and right drags over it into commands (32/33 left drag step
// and end, 34/35 right): the base of the 3D viewers and the handle of the scroll bars.
#pragma once

#include "2DControl/CtlStatic.h"

namespace Ctl2D {

class CCtlDragView : public CCtlStatic {
public:
    CCtlDragView() = default;
    ~CCtlDragView() override = default;

    int32_t GetType() const override { return 0; }
    bool HandleInput(const InputEvent& input) override;
    // No tooltip step.
    void UpdateElement() override {}

    bool IsLeftDragging() const { return m_bLeftDrag != 0; }
    bool IsRightDragging() const { return m_bRightDrag != 0; }
    plat::D3DXVECTOR2 GetLeftPressPoint() const { return m_ptLeft; }
    plat::D3DXVECTOR2 GetRightPressPoint() const { return m_ptRight; }

protected:
    uint8_t m_bLeftDrag = 0;
    uint8_t m_bRightDrag = 0;
    plat::D3DXVECTOR2 m_ptLeft;
    plat::D3DXVECTOR2 m_ptRight;

private:
    bool EndDrag(uint8_t& dragging, uint32_t code, const InputEvent& input);
};

}  // namespace Ctl2D
