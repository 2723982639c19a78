/*
 * Opens and drives a set of dialogs of which one is meant to be up at a time. Opening goes through
 * OpenOnly, which empties the slots and installs the new dialog. Drive runs the open dialog and
 * turns what happened into flags, which the owner collects through the Take methods; each of those
 * clears its flag as it reads it.
 */
#include "dialog/global/PanelDialogSet.h"

#include "dialog/global/ActDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "dialog/global/FriendNoticeDlg.h"
#include "dialog/global/OptionDlg.h"
#include "dialog/global/RainbowDlg.h"
#include "dialog/hall/IntimateFriendDlg.h"
#include "dialog/hall/MerryDlg.h"
#include "dialog/rights/RightsGameDlg.h"
#include "store/SmallStores.h"

void CPanelDialogSet::OpenOnly(Which which, CDlgBase* dialog) {
    // The hook may be unset. Both clearing steps come before Replace, because a dialog's
    // destructor can close the shared dialog screen, as CRainbowDlg's does, and would take the new
    // one down.
    if (m_beforeOpen) m_beforeOpen();
    m_slots.Clear();
    m_slots.Replace(which, dialog);
}

void CPanelDialogSet::OpenOptions() {
    if (!m_slots.IsOpen(OPTIONS)) OpenOnly(OPTIONS, new COptionDlg());
}

bool CPanelDialogSet::OpenFriendNotice() {
    const CFriendNoticeQueue* queue = CFriendNoticeQueue::Instance();
    if (!queue || queue->GetCount() == 0) return false;
    OpenOnly(FRIEND_NOTICE, new CFriendNoticeDlg());
    return true;
}

void CPanelDialogSet::OpenAddFriend() {
    if (!m_slots.IsOpen(ADD_FRIEND)) OpenOnly(ADD_FRIEND, new CAddFriendDlg());
}

void CPanelDialogSet::OpenRainbow() { OpenOnly(RAINBOW, new CRainbowDlg()); }

void CPanelDialogSet::OpenExchangeAward() { OpenOnly(EXCHANGE_AWARD, new CExchangeAwardDlg()); }

void CPanelDialogSet::OpenActivity() { OpenOnly(ACTIVITY, new CActDlg()); }

void CPanelDialogSet::OpenCouple() { OpenOnly(COUPLE, new CMerryDlg()); }

void CPanelDialogSet::OpenCloseFriend() { OpenOnly(CLOSE_FRIEND, new CIntimateFriendDlg()); }

void CPanelDialogSet::OpenRightsGame() { OpenOnly(RIGHTS_GAME, new CRightsGameDlg()); }

void CPanelDialogSet::Drive() {
    // Polled on each Drive, so a saved display switch is reported while the options dialog is
    // still open.
    if (auto* options = dynamic_cast<COptionDlg*>(m_slots.Get(OPTIONS)); options && options->TakeDisplayChanged())
        m_bDisplayChanged = 1;
    m_slots.Drive([this](size_t slot, CDlgBase& dialog) {
        if (slot == OPTIONS && static_cast<COptionDlg&>(dialog).TakeDisplayChanged()) m_bDisplayChanged = 1;
        if (slot == COUPLE || slot == CLOSE_FRIEND) m_bPairClosed = 1;
        if (slot == RAINBOW) m_bRainbowClosed = 1;
        if (slot != FRIEND_NOTICE) return;
        // The flag waits for an empty queue; with notices still queued it stays unset.
        const CFriendNoticeQueue* queue = CFriendNoticeQueue::Instance();
        if (!queue || queue->GetCount() == 0) m_bNoticesDone = 1;
    });
}

bool CPanelDialogSet::TakeDisplayChanged() {
    const bool changed = m_bDisplayChanged != 0;
    m_bDisplayChanged = 0;
    return changed;
}

bool CPanelDialogSet::TakeNoticesDone() {
    const bool done = m_bNoticesDone != 0;
    m_bNoticesDone = 0;
    return done;
}

bool CPanelDialogSet::TakeRainbowClosed() {
    const bool closed = m_bRainbowClosed != 0;
    m_bRainbowClosed = 0;
    return closed;
}

bool CPanelDialogSet::TakePairClosed() {
    const bool closed = m_bPairClosed != 0;
    m_bPairClosed = 0;
    return closed;
}
