// The small dialogs that the hall, the lobbies and the rooms open from their panels alike: the
// options, the friend notices, adding a friend, the rainbow task, the award exchange, the
// activities and the servant game; and the hall's couple and close-friend dialogs, which share the same dialog layer.
#pragma once

#include <cstdint>
#include <functional>

#include "dialog/global/DialogSlots.h"
#include "platform/net/Msg.h"

class CPanelDialogSet {
public:
    // In the order Escape asks them to close.
    enum Which {
        OPTIONS = 0,
        RAINBOW = 1,
        FRIEND_NOTICE = 2,
        ADD_FRIEND = 3,
        EXCHANGE_AWARD = 4,
        ACTIVITY = 5,
        COUPLE = 6,
        CLOSE_FRIEND = 7,
        RIGHTS_GAME = 8,
        COUNT = 9
    };

    // The dialogs share the one dialog layer: opening one deletes the others of the set. An open
    // options or add-friend dialog stays; the others replace an open one of their kind.
    void OpenOptions();
    // Nothing while no friend notice is queued.
    bool OpenFriendNotice();
    void OpenAddFriend();
    void OpenRainbow();
    // Replaces an open one.
    void OpenExchangeAward();
    void OpenActivity();
    void OpenCouple();
    void OpenCloseFriend();
    // Replaces an open one.
    void OpenRightsGame();

    void Drive();
    void Offer(plat::CMsg& msg) { m_slots.Offer(msg); }
    void Clear() { m_slots.Clear(); }
    bool RequestClose() { return m_slots.RequestClose(); }
    bool IsOpen(Which which) const { return m_slots.IsOpen(which); }
    bool AnyOpen() const { return m_slots.AnyOpen(); }
    CDlgBase* Get(Which which) const { return m_slots.Get(which); }

    // True once after the options dialog switched the display mode (read by the owner).
    bool TakeDisplayChanged();
    // True once after the friend notice dialog closed with the queue emptied.
    bool TakeNoticesDone();
    // True once after the couple or the close-friend dialog closed (its hall destination is set).
    bool TakePairClosed();
    // True once after the rainbow task dialog closed.
    bool TakeRainbowClosed();
    // Runs before a dialog of the set is made: the owner closes the dialogs of its other sets,
    // which would share the one dialog layer with it.
    void SetBeforeOpen(std::function<void()> hook) { m_beforeOpen = std::move(hook); }

private:
    void OpenOnly(Which which, CDlgBase* dialog);

    CDialogSlots<COUNT> m_slots;
    uint8_t m_bDisplayChanged = 0;
    uint8_t m_bNoticesDone = 0;
    uint8_t m_bPairClosed = 0;
    uint8_t m_bRainbowClosed = 0;
    std::function<void()> m_beforeOpen;
};
