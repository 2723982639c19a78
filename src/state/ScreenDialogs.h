// The dialogs a screen owns share the one dialog layer: the dialog that opens closes the one
// whose screen the layer holds, so that one is never left behind with controls of a screen built
// over its own.
#pragma once

#include "DlgBase.h"
#include "VogUIMgr.h"

namespace screen_dialogs {

// The dialog of `slots` (not the one at `keep`) whose screen the dialog layer holds is closed by
// `close(index)`, which deletes it and clears its slot. While its own code runs (it led to the new
// dialog) it is only finished: the screen's driver deletes it once that code has returned.
template <class Close>
void CloseLayerHolder(CDlgBase* const* slots, int count, int keep, Close&& close) {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    const CDlgBase* holder = ui ? ui->GetLayerOwner(CVogUIMgr::kLayerDialog) : nullptr;
    if (holder == nullptr) return;
    for (int i = 0; i < count; ++i) {
        if (i == keep || slots[i] != holder) continue;
        if (slots[i]->IsRunning())
            slots[i]->SetFinished();
        else
            close(i);
        return;
    }
}

}  // namespace screen_dialogs
