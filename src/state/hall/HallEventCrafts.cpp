// The hall's event craft dialogs: the refine dialog and the synthesis dialog take turns (the
// server's notice swaps the synthesis dialog for the refine dialog, and a closed refine dialog
// hands back to a new synthesis dialog); the love tree comes from the carnival.
#include "dialog/global/CarnieDlg.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "state/hall/HallDialogSlot.h"
#include "state/RefineTurns.h"
#include "state/hall/StateCommunityHall.h"

void CStateCommunityHall::OpenSynthesisDialog() {
    HallDelete(m_pRefineExDlg);
    m_pRefineExDlg = new CRefineExDlg();
}

void CStateCommunityHall::OpenLoveTree() {
    HallDelete(m_pLoveTreeDlg);
    m_pLoveTreeDlg = new CLoveTreeDlg();
}

bool CStateCommunityHall::OpenCarnivalCraft(int32_t choice) {
    if (choice == CCarnieDlg::CHOICE_REFINE_EX) {
        OpenSynthesisDialog();
        return true;
    }
    if (choice == CCarnieDlg::CHOICE_LOVE_TREE) {
        OpenLoveTree();
        return true;
    }
    return false;
}

void CStateCommunityHall::OnRefineOpenNtf() { RefineOpenNotice(m_pRefineDlg, m_pRefineExDlg); }

void CStateCommunityHall::DriveEventCrafts() {
    RefineDriveTurn(m_pRefineDlg, m_pRefineExDlg);
    if (HallFinished(m_pRefineExDlg)) PlayZoneReturn();
    if (HallFinished(m_pLoveTreeDlg)) PlayZoneReturn();
}

bool CStateCommunityHall::CloseEventCraftDialog() {
    for (CDlgBase* dialog : std::initializer_list<CDlgBase*>{m_pRefineDlg, m_pRefineExDlg, m_pLoveTreeDlg})
        if (dialog) {
            dialog->RequestClose();
            return true;
        }
    return false;
}

void CStateCommunityHall::DeleteEventCraftDialogs() {
    HallDelete(m_pRefineExDlg);
    HallDelete(m_pLoveTreeDlg);
}
