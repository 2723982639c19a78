/*
 * Follows a drag from press to release for each button separately. A press inside the view stores
 * the local press point and takes the capture, which lets later moves and the release through even
 * when the pointer has left the view. Moves and releases go to the command listeners with the
 * event's param2.
 */
#include "2DControl/CtlDragView.h"

#include "2DControl/CtlHost.h"

namespace Ctl2D {

bool CCtlDragView::EndDrag(uint8_t& dragging, uint32_t code, const InputEvent& input) {
    if (!dragging) return true;
    // Fired before the flag is cleared, so listeners still see the drag as running.
    FireListeners3(Listeners<CTL_EVT_COMMAND>(), code, this, input.param2);
    dragging = 0;
    // The capture stays while the other button is still dragging; only the end of the last drag
    // releases it.
    if (!m_bLeftDrag && !m_bRightDrag && GetFocusElement() == this) SetCaptureFlag(false);
    return true;
}

bool CCtlDragView::HandleInput(const InputEvent& input) {
    const plat::D3DXVECTOR2 point(static_cast<float>(InputX(input)), static_cast<float>(InputY(input)));
    const bool hit = HitTest(point);
    // A point outside an uncaptured view is not its business: it must not take the focus (and
    // with it an edit box's keyboard) from the control the pointer is really over.
    if (!GetCaptureFlag() && !hit) return false;
    if (!CheckFocus()) return false;
    switch (input.type) {
    case INPUT_LBUTTON_DOWN:
        if (!hit) return true;
        m_bLeftDrag = 1;
        m_ptLeft = ToLocal(point);
        SetCaptureFlag(true);
        if (ICtlHost* host = GetCtlHost()) host->SetPressTaken(true);
        return true;
    case INPUT_RBUTTON_DOWN:
        if (!hit) return true;
        m_bRightDrag = 1;
        m_ptRight = ToLocal(point);
        SetCaptureFlag(true);
        return true;
    case INPUT_LBUTTON_UP:
        return EndDrag(m_bLeftDrag, CTL_CMD_LDRAG_END, input);
    case INPUT_RBUTTON_UP:
        return EndDrag(m_bRightDrag, CTL_CMD_RDRAG_END, input);
    case INPUT_MOUSE_MOVE:
        if (m_bLeftDrag) FireListeners3(Listeners<CTL_EVT_COMMAND>(), CTL_CMD_LDRAG, this, input.param2);
        if (m_bRightDrag) FireListeners3(Listeners<CTL_EVT_COMMAND>(), CTL_CMD_RDRAG, this, input.param2);
        if (!m_bLeftDrag && !m_bRightDrag) SetFocusElement(this);
        return true;
    default:
        return true;
    }
}

}  // namespace Ctl2D
