// A fixed row of dialog slots that a screen drives alike: each dialog is processed every frame,
// offered every server message from the start of its payload, and deleted once it has closed.
#pragma once

#include <cstddef>

#include "DlgBase.h"
#include "platform/net/Msg.h"

template <size_t N>
class CDialogSlots {
public:
    CDialogSlots() = default;
    ~CDialogSlots() { Clear(); }
    CDialogSlots(const CDialogSlots&) = delete;
    CDialogSlots& operator=(const CDialogSlots&) = delete;

    // Deletes what the slot holds and keeps `dialog` there (null empties it).
    void Replace(size_t slot, CDlgBase* dialog) {
        delete m_dialogs[slot];
        m_dialogs[slot] = dialog;
    }
    CDlgBase* Get(size_t slot) const { return m_dialogs[slot]; }
    bool IsOpen(size_t slot) const { return m_dialogs[slot] != nullptr; }
    bool AnyOpen() const {
        for (const CDlgBase* dialog : m_dialogs)
            if (dialog) return true;
        return false;
    }
    // `closing(slot, dialog)` sees each closed dialog just before it is deleted.
    template <class OnClosed>
    void Drive(OnClosed closing) {
        for (size_t slot = 0; slot < N; ++slot) {
            CDlgBase*& dialog = m_dialogs[slot];
            if (!dialog) continue;
            dialog->Process();
            if (!dialog->IsClosed()) continue;
            closing(slot, *dialog);
            delete dialog;
            dialog = nullptr;
        }
    }
    void Offer(plat::CMsg& msg) {
        for (CDlgBase* dialog : m_dialogs) {
            if (!dialog) continue;
            msg.Clear();
            dialog->OnMessage(msg);
        }
    }
    void Clear() {
        for (size_t slot = 0; slot < N; ++slot) Replace(slot, nullptr);
    }
    // Asks the first open dialog to close; false when none is open.
    bool RequestClose() {
        for (CDlgBase* dialog : m_dialogs) {
            if (!dialog) continue;
            dialog->RequestClose();
            return true;
        }
        return false;
    }

private:
    CDlgBase* m_dialogs[N] = {};
};
