// The profile's servants page "winRightGames": the servant game's second view. The game and its
// rules are CServantGame's; the page only opens, closes and gives the pages back.
#include <string>

#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/rights/RightsGameMsgs.h"

void CPlayerInformationDlg::CreateServantPage() {
    HideControl("winRightGames");
    m_servants.Bind();
    // The hall's player list has the servant list's name: the hall keeps it while the profile is
    // open, the game its own list.
    if (CVogUIMgr* ui = CVogUIMgr::Instance())
        if (Ctl2D::CCtlListCtrl* list = m_servants.ServantListControl()) ui->ForgetControlName(list);
    BindClick("CloseBT", this, &CPlayerInformationDlg::OnServantPageButton);
    // The page opens from another player's profile.
    BindClick("RightGames", this, &CPlayerInformationDlg::OnServantPageButton);
    ShowControl("RightGames", !IsOwnProfile());
    m_servants.SetOfflineHandler([this] { CloseServantPage(); });
}

void CPlayerInformationDlg::CloseServantPage() {
    HideControl("winRightGames");
    EnableControl("WinPlayerInfo", true);
}

void CPlayerInformationDlg::OnServantPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    if (source == FindControl("CloseBT")) {
        CloseServantPage();
        return;
    }
    // The page shows over the pages, which wait until it closes; its game is asked for once.
    ShowControl("winRightGames", true);
    EnableControl("WinPlayerInfo", false);
    if (m_bServantInfoAsked) return;
    m_bServantInfoAsked = 1;
    SendToServer(plat::CMsg(rights_game::MSG_INFO_REQ), 0);
}
