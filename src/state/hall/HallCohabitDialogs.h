// The hall's cohabitation dialogs: the chooser its house button opens and, by the player's choice,
// the invitation or the roommate search.
#pragma once

#include "platform/net/Msg.h"

class CCreateCohabitionDlg;
class CCohabitInvitDlg;
class CSearchRoommateDlg;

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
    CSearchRoommateDlg* Search() const { return m_pSearch; }

private:
    CCreateCohabitionDlg* m_pChooser = nullptr;
    CCohabitInvitDlg* m_pInvitation = nullptr;
    CSearchRoommateDlg* m_pSearch = nullptr;
};
