// The refine dialog and the synthesis dialog take turns on every screen that carries the social
// dialogs: the server's notice swaps an open synthesis dialog for the refine dialog, and a refine
// dialog that has closed hands back to a new synthesis dialog unless one is open. The slots may be
// typed or plain dialog pointers.
#pragma once

#include "dialog/refine/RefineDlg.h"
#include "dialog/refine/RefineExDlg.h"

// The notice that the refine dialog may open (no payload).
template <class RefineSlot, class SynthesisSlot>
void RefineOpenNotice(RefineSlot*& refine, SynthesisSlot*& synthesis) {
    if (!refine) refine = new CRefineDlg();
    delete synthesis;
    synthesis = nullptr;
}

// Drives the refine dialog; true when it had closed and was deleted this frame.
template <class RefineSlot, class SynthesisSlot>
bool RefineDriveTurn(RefineSlot*& refine, SynthesisSlot*& synthesis) {
    if (!refine) return false;
    refine->Process();
    if (!refine->IsClosed()) return false;
    delete refine;
    refine = nullptr;
    if (!synthesis) synthesis = new CRefineExDlg();
    return true;
}
