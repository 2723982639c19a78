// The hall's event craft dialogs: the refine dialog and the synthesis dialog take turns (the
// server's notice swaps the synthesis dialog for the refine dialog, and a closed refine dialog
// hands back to a new synthesis dialog); the love tree comes from the carnival.
#include "dialog/global/CarnieDlg.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "state/StateCommunityHall.h"

namespace {

template <class Dialog>
void CraftDelete(Dialog*& dialog) {
    delete dialog;
    dialog = nullptr;
}

// Process; true once the dialog has finished and is deleted.
template <class Dialog>
bool CraftFinished(Dialog*& dialog) {
    if (!dialog) return false;
    dialog->Process();
    if (!dialog->IsClosed()) return false;
    CraftDelete(dialog);
    return true;
}

}  // namespace

void CStateCommunityHall::OpenSynthesisDialog() {
    CraftDelete(m_pRefineExDlg);
    m_pRefineExDlg = new CRefineExDlg();
}

void CStateCommunityHall::OpenLoveTree() {
    CraftDelete(m_pLoveTreeDlg);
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

void CStateCommunityHall::OnRefineOpenNtf() {
    if (!m_pRefineDlg) m_pRefineDlg = new CRefineDlg();
    CraftDelete(m_pRefineExDlg);
}

void CStateCommunityHall::DriveEventCrafts() {
    if (CraftFinished(m_pRefineDlg) && !m_pRefineExDlg) m_pRefineExDlg = new CRefineExDlg();
    if (CraftFinished(m_pRefineExDlg)) PlayZoneReturn();
    if (CraftFinished(m_pLoveTreeDlg)) PlayZoneReturn();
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
    CraftDelete(m_pRefineExDlg);
    CraftDelete(m_pLoveTreeDlg);
}
