// The hall's cohabitation dialogs: the chooser its house button opens and, when the player
// chose to invite, the invitation. The roommate search is not in this program yet.
#pragma once

#include <cstdint>

#include "platform/net/Msg.h"

class CCreateCohabitionDlg;
class CCohabitInvitDlg;

class CHallCohabitDialogs {
public:
    CHallCohabitDialogs() = default;
    ~CHallCohabitDialogs();
    CHallCohabitDialogs(const CHallCohabitDialogs&) = delete;
    CHallCohabitDialogs& operator=(const CHallCohabitDialogs&) = delete;

    // A new chooser replaces an open one.
    void OpenChooser();
    void Drive();
    void Offer(plat::CMsg& msg);
    void Delete();

    CCreateCohabitionDlg* Chooser() const { return m_pChooser; }
    CCohabitInvitDlg* Invitation() const { return m_pInvitation; }

private:
    CCreateCohabitionDlg* m_pChooser = nullptr;
    CCohabitInvitDlg* m_pInvitation = nullptr;
    uint8_t m_bSearchLogged = 0;
};
