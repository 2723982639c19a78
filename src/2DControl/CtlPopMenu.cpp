/*
 * Hooks the command event of the child buttons on the first input the menu gets, and hides and
 * disables the menu when one of them reports a command or the left button goes down outside it.
 * The PopupAt methods only set the position, so showing and enabling the menu is left to the
 * caller.
 */
#include "2DControl/CtlPopMenu.h"

#include "2DControl/CtlButton.h"
#include "2DControl/CtlHost.h"
#include "system/InputMgrDInput.h"

namespace Ctl2D {

void CCtlPopMenu::BindItems() {
    for (CCtlBase* child = m_pFirstChild; child != nullptr; child = child->GetNextSibling()) {
        const int32_t type = child->GetType();
        if (type != 1 && type != 2) continue;
        auto* item = dynamic_cast<CCtlButton*>(child);
        if (item == nullptr) continue;
        item->Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegate(this, &CCtlPopMenu::OnItemCommand));
        item->m_nHoverSound = kItemHoverSound;
        item->m_bHoverSoundOn = 1;
    }
    // Set even when no item was found, so a child added after the first input gets no listener
    // here; without the flag each input would add another one.
    m_bItemsBound = 1;
}

bool CCtlPopMenu::HandleInput(const InputEvent& input) {
    if (!m_bItemsBound) BindItems();
    const bool inside =
        ContainsPoint(plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input))));
    UpdateHover(input, inside);
    if (input.type == INPUT_LBUTTON_DOWN && !inside) {
        // The press still reaches what lies under the menu.
        Show(false);
        Enable(false);
        return false;
    }
    return inside;
}

void CCtlPopMenu::PopupAtCursor() {
    int x = 0;
    int y = 0;
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->GetMousePos(x, y);
    PopupAt(x, y);
}

void CCtlPopMenu::PopupAt(int32_t x, int32_t y) {
    const int32_t width = m_rcDisplay.right - m_rcDisplay.left;
    const int32_t height = m_rcDisplay.bottom - m_rcDisplay.top;
    // At x = 700 a menu 150 wide would reach 850, so it opens at 550.
    if (x + width > 799) x -= width;
    if (y + height > 599) y -= height;
    m_fX = static_cast<float>(x);
    m_fY = static_cast<float>(y);
}

void CCtlPopMenu::SetDefaultPosition(int32_t) {
    m_fX = kDefaultX;
    m_fY = kDefaultY;
}

void CCtlPopMenu::OnItemCommand(uint32_t, CCtlElement*, uint32_t) {
    // The request covers one command; the next one closes the menu.
    if (m_bKeepOpenOnce) {
        m_bKeepOpenOnce = 0;
        return;
    }
    Close();
}

void CCtlPopMenu::Close() {
    Show(false);
    Enable(false);
    if (ICtlHost* host = GetCtlHost()) host->ClearTips();
}

}  // namespace Ctl2D
