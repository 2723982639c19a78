/*
 * Keeps a menu selection as an index from 0 to 4 and turns it into a state request. Up and Down
 * move the index, and PlaceArrow then hangs the one arrow control on the entry of that index.
 * Enter only marks the state as leaving; Leave looks the index up in its target table.
 */
#include "state/dev/StateDebugMenu.h"

#include "ControlLookup.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "2DControl/CtlBase.h"
#include "system/InputMgrDInput.h"
#include "system/PackTable.h"

namespace {
constexpr uint32_t kMenuKeyUp = 200, kMenuKeyDown = 208, kMenuKeyEnter = 28;
}

const char* const CStateDebugMenu::s_entries[ENTRIES] = {"game", "avatar", "scene", "sound", "effect"};

void CStateDebugMenu::Initialize() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen("Datas\\UI\\dbgmenu.xml");
    ResetPack();
    m_pArrow = FindControl("arrow");
    PlaceArrow();
}

void CStateDebugMenu::PlaceArrow() {
    Ctl2D::CCtlBase* entry = FindControl(s_entries[m_nSelected]);
    if (m_pArrow && entry) entry->AddChild(m_pArrow);
}

void CStateDebugMenu::MainStep() {
    CInputMgrDInput* input = CInputMgrDInput::Instance();
    if (!input) return;
    const int32_t before = m_nSelected;
    if (input->WasKeyPressed(kMenuKeyUp))
        --m_nSelected;
    else if (input->WasKeyPressed(kMenuKeyDown))
        ++m_nSelected;
    if (m_nSelected < 0) m_nSelected = 0;
    if (m_nSelected > ENTRIES - 1) m_nSelected = ENTRIES - 1;
    // The index is compared after clamping: Up on entry 0 gives -1, goes back to 0 and leaves the
    // arrow where it is.
    if (m_nSelected != before) PlaceArrow();
    if (input->WasKeyPressed(kMenuKeyEnter)) m_nSubState = SUB_LEAVING;
}

void CStateDebugMenu::Leave() {
    CStateMgr* states = CStateMgr::Instance();
    if (!states) return;
    // Entry 2 (the scene entry) leads nowhere: the menu stays without a running step.
    static const int kTargets[ENTRIES] = {1, 30, 0, 31, 32};
    if (kTargets[m_nSelected] != 0) states->RequestState(kTargets[m_nSelected]);
}
