/*
 * Lets the player pick somebody in the hall and sends that name to the server as an invitation.
 * Create sets up the screen, locks the close buttons and asks for the player list. The answers
 * arrive in OnMessage, which feeds m_players and has FillLists rebuild the three lists and unlock
 * the buttons. The invite button reads the name back from the picked row's cell, so AddRow and
 * OnInviteButtonClick must agree on the column.
 */
#include "dialog/invite/InviteDlg.h"

#include <iterator>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTable.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Gbk.h"
#include "state/social/PlayerListCells.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kInviteFolder = "InviteDlg\\";
constexpr const char* kInviteListNames[] = {"AllUserList", "FriendList", "FamilyList"};
constexpr const char* kInviteWho = "CInviteDlg::OnMessage";

void InviteSilent(Ctl2D::CCtlBase* control) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(control)) button->m_bCommandSoundOn = 0;
}

}  // namespace

CInviteDlg::CInviteDlg() { SetEffectFlags(true, true, true); }

CInviteDlg::~CInviteDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CInviteDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    if (auto* tab = dynamic_cast<Ctl2D::CCtlTab*>(FindControl("ListTab")); tab && tab->GetSelectedTab() >= Ctl2D::CCtlTab::kMaxTabs)
        tab->SelectTab(0);
    for (const char* name : {"Close", "Close1"}) InviteSilent(BindClick(name, static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick));
    // Closing stays off until FillLists has run for the first time.
    EnableCloseButtons(false);
    InviteSilent(BindClick("Invite", this, &CInviteDlg::OnInviteButtonClick));
    // One row at a time, since an invitation goes to a single player.
    for (size_t i = 0; i < std::size(kInviteListNames); ++i)
        if (Ctl2D::CCtlReportList* list = List(i)) list->SetMultiSelect(false);
    CHallPlayerList::SendRequest();
}

Ctl2D::CCtlReportList* CInviteDlg::List(size_t tab) {
    // A tab number past the three names, or a control of another type, gives null, which the
    // callers test for.
    return tab < std::size(kInviteListNames) ? dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(kInviteListNames[tab]))
                                             : nullptr;
}

void CInviteDlg::EnableCloseButtons(bool enabled) {
    for (const char* name : {"Close", "Close1"}) EnableControl(name, enabled);
}

void CInviteDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case CHallPlayerList::MSG_USER_LIST_ACK:
        // The lists stay as they are until the last part.
        if (m_players.ReadUserList(msg, kInviteWho) != CHallPlayerList::Read::Complete) return;
        m_players.SortByOrderKey();
        FillLists();
        break;
    case CHallPlayerList::MSG_FRIEND_LIST_ACK:
        // Friend flags do not affect the order, so the lists are refilled without sorting again.
        if (m_players.ReadFriendList(msg, kInviteWho)) FillLists();
        break;
    case MSG_INVITE_ACK: OnInviteAck(msg); break;
    default: break;
    }
}

void CInviteDlg::AddRow(Ctl2D::CCtlReportList& list, const CPlayerInfo& player) {
    const int32_t row = list.AddItem(player.name);
    // A gender above 1 leaves the picture cell unset; 1 takes LabMan.an and 0 takes LabWoman.an.
    if (player.gender <= 1)
        social::SetCellPicture(list, row, 2, kInviteFolder, player.gender == 1 ? "LabMan.an" : "LabWoman.an");
    social::SetLevelEmblemCell(list, row, 4, player);
    list.SetItemText(row, 5, player.name, nullptr, HallNameColour(player));
    list.SetItemBold(row, 4, true);
    list.SetItemBold(row, 5, true);
}

void CInviteDlg::FillLists() {
    Ctl2D::CCtlReportList* all = List(0);
    Ctl2D::CCtlReportList* friends = List(1);
    Ctl2D::CCtlReportList* family = List(2);
    // Emptied first, because a complete player list and a friend list each trigger a refill and
    // the rows would otherwise double.
    for (Ctl2D::CCtlReportList* list : {all, friends, family})
        if (list) list->DeleteAllItems();
    for (const CPlayerInfo& player : m_players.Players()) {
        if (all) AddRow(*all, player);
        if (player.isFriend && friends) AddRow(*friends, player);
    }
    // The family comes from the player manager rather than m_players, and false keeps the own name
    // in the list.
    if (family)
        for (const CPlayerInfo* member : HallFamilyMembers(false)) AddRow(*family, *member);
    for (Ctl2D::CCtlReportList* list : {all, friends, family})
        if (list) list->UpdateScrollRange();
    EnableCloseButtons(true);
}

void CInviteDlg::OnInviteButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    auto* tabs = dynamic_cast<Ctl2D::CCtlTab*>(FindControl("ListTab"));
    if (!IsPress(code) || !tabs) return;
    const int32_t tab = tabs->GetSelectedTab();
    // A negative tab must not reach the cast, where -1 would turn into a huge unsigned index.
    Ctl2D::CCtlReportList* chosen = tab >= 0 ? List(static_cast<size_t>(tab)) : nullptr;
    if (!chosen) return;
    Ctl2D::CCtlReportList& list = *chosen;
    const int32_t row = list.GetCurSel();
    std::string name;
    if (row < 0 || !list.GetItemText(row, 5, name)) return;
    // At most 16 bytes go out, cut on a character boundary, and the notice below shows the same
    // cut name.
    name = plat::CutGbk(name, kNameBytes);
    CMsg req(MSG_INVITE_REQ);
    req << name;
    SendToServer(req, 0);
    // Shown at once, without waiting: the server answers only a refusal, which OnInviteAck reports
    // later.
    OpenNoticeBox(1, "已向玩家" + name + "发送邀请");
}

void CInviteDlg::OnInviteAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING(kInviteWho, "damaged message 2119 ignored");
        return;
    }
    // Only -1 and -2 have a text; any other result passes silently.
    if (result == -1) OpenNoticeBox(1, "该玩家未满10级，请继续邀请其他玩家吧");
    else if (result == -2) OpenNoticeBox(1, "该玩家G币少于200，请继续邀请其他玩家吧");
}
