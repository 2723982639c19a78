// The hall's dialog slots: a dialog the hall holds is driven each frame and deleted once it has
// finished; the slot is then empty.
#pragma once

template <class Dialog>
void HallDelete(Dialog*& dialog) {
    delete dialog;
    dialog = nullptr;
}

// Process; true once the dialog has finished and is deleted.
template <class Dialog>
bool HallFinished(Dialog*& dialog) {
    if (!dialog) return false;
    dialog->Process();
    if (!dialog->IsClosed()) return false;
    HallDelete(dialog);
    return true;
}

template <class Dialog>
void HallDrive(Dialog*& dialog) {
    HallFinished(dialog);
}
