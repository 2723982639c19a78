// The two partner team dialogs as the hall and the contest lobby own them: one of them open at a
// time, driven every frame, offered every server message, and deleted after the tips are cleared
// once it has closed.
#pragma once

#include <cstdint>
#include <functional>

#include "dialog/global/DialogSlots.h"
#include "platform/net/Msg.h"

namespace Ctl2D {
class CCtlElement;
}

class CPartnerDialogSet {
public:
    enum Which { TEAM = 0, CREATE = 1, COUNT = 2 };

    // The team dialog when the player has a team, else the creation dialog.
    void OpenForTeam();
    // The team dialog, replacing an open one.
    void OpenTeam();
    // Click handlers for the screens' partner buttons.
    void OnPartnerClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTeamClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    void Drive();
    void Offer(plat::CMsg& msg) { m_slots.Offer(msg); }
    void Clear() { m_slots.Clear(); }
    bool RequestClose() { return m_slots.RequestClose(); }
    bool AnyOpen() const { return m_slots.AnyOpen(); }
    CDlgBase* Get(Which which) const { return m_slots.Get(which); }

    // Runs before a dialog of the set is made: the owner closes its other dialogs, which would
    // share the one dialog layer.
    void SetBeforeOpen(std::function<void()> hook) { m_beforeOpen = std::move(hook); }

private:
    CDialogSlots<COUNT> m_slots;
    std::function<void()> m_beforeOpen;
};
