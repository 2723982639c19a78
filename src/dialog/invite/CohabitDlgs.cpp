/*
 * Runs two dialogs: a small choice that records which button closed it, and the invitation to
 * share a house. The invitation asks for the hall's player list on creation; OnMessage reads the
 * answers into m_players and FillLists spreads them over four tabs. Choosing a row stores its name
 * in m_strTarget, which the OK button needs. After the player confirms, OnInviteAnswer sends the
 * name with the house type and closes the dialog.
 */
#include "dialog/invite/CohabitDlgs.h"

#include <cstdio>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "dialog/LoginDlg.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Gbk.h"
#include "state/social/PlayerListCells.h"
#include "system/PackTable.h"

namespace {

// Tabs and lists share one index, so both arrays must keep the same order. FillLists also relies
// on it: 0 is everyone, 1 friends, 2 family and 3 the partner.
constexpr const char* kCohabitTabs[CCohabitInvitDlg::TABS] = {"allpeople", "friend", "family", "lover"};
constexpr const char* kCohabitLists[CCohabitInvitDlg::TABS] = {"AllUserList", "FriendUserList", "FamilyList",
                                                               "CoupleList"};
constexpr const char* kCohabitHouses[] = {"housetype1", "housetype2", "housetype3"};
constexpr const char* kCohabitFolder = "CohabitDlg\\CohabitInvitDlg\\";
constexpr const char* kCohabitWho = "CCohabitInvitDlg::OnMessage";

void CohabitTick(const char* name, bool ticked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(ticked);
}

// A missing control counts as not ticked.
bool CohabitTicked(const char* name) {
    auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return box && box->IsChecked();
}

void CohabitHover(Ctl2D::CCtlBase* control) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(control)) button->m_bHoverSoundOn = 1;
}

std::string CohabitLevelText(const CPlayerInfo& player) {
    if (player.level == 0xFFFF) return "???";
    char text[16];
    if (player.level <= 195)
        std::snprintf(text, sizeof text, "%d", player.level);
    else
        std::snprintf(text, sizeof text, "S%d", player.level - 195);
    return text;
}

}  // namespace

CCreateCohabitionDlg::CCreateCohabitionDlg() { SetEffectFlags(true, true, true); }

CCreateCohabitionDlg::~CCreateCohabitionDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CCreateCohabitionDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    CohabitHover(BindClick("invition", this, &CCreateCohabitionDlg::OnInviteButtonClick));
    // Escape is the close button.
    m_pCloseControl = BindClick("close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    CohabitHover(m_pCloseControl);
    CohabitHover(BindClick("collection", this, &CCreateCohabitionDlg::OnCollectButtonClick));
}

void CCreateCohabitionDlg::OnInviteButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The flag is set before Close, so it already stands when the dialog ends. The close button
    // sets neither this flag nor m_bSearch.
    m_bInvite = 1;
    Close();
}

void CCreateCohabitionDlg::OnCollectButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_bSearch = 1;
    Close();
}

CCohabitInvitDlg::CCohabitInvitDlg() {
    SetEffectFlags(true, true, false);
    m_nAlphaDuration = 140;
    m_nScaleDuration = 140;
    m_fSmallScaleX = 1.0f;
    m_fSmallScaleY = 0.6f;
}

CCohabitInvitDlg::~CCohabitInvitDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// The lists start hidden and disabled, and FillLists shows one of them once players have arrived.
// The request goes out last, when the lists are already set up.
void CCohabitInvitDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    // Escape is the close button.
    m_pCloseControl = BindClick("close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    CohabitHover(m_pCloseControl);
    CohabitHover(BindClick("bnt_OK", this, &CCohabitInvitDlg::OnOKButtonClick));
    for (int i = 0; i < TABS; ++i) {
        if (Ctl2D::CCtlReportList* list = List(i)) {
            list->SetMultiSelect(false);
            list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CCohabitInvitDlg::OnRowClick));
            list->DoublePressListeners().PushBack(Ctl2D::MakeDelegate(this, &CCohabitInvitDlg::OnRowEvent));
        }
        HideControl(kCohabitLists[i]);
        EnableControl(kCohabitLists[i], false);
        CohabitHover(BindClick(kCohabitTabs[i], this, &CCohabitInvitDlg::OnListTabClick));
    }
    for (const char* house : kCohabitHouses) CohabitHover(BindClick(house, this, &CCohabitInvitDlg::OnHouseTypeClick));
    // Ticks the first house to match m_nHouseType, which counts from 1.
    for (int i = 0; i < 3; ++i) CohabitTick(kCohabitHouses[i], i == 0);
    m_nHouseType = 1;
    CHallPlayerList::SendRequest();
}

void CCohabitInvitDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    // The user list can take more than one message, so the rows are built only when the read
    // reports it complete.
    case CHallPlayerList::MSG_USER_LIST_ACK:
        // Rows keep the order of arrival.
        if (m_players.ReadUserList(msg, kCohabitWho) == CHallPlayerList::Read::Complete) FillLists();
        break;
    case CHallPlayerList::MSG_FRIEND_LIST_ACK:
        // The friend list arrives separately, and the friends' tab depends on it, so all lists are
        // built again.
        if (m_players.ReadFriendList(msg, kCohabitWho)) FillLists();
        break;
    default: break;
    }
}

// The name goes into column 0 and again, coloured, into column 3. OnRowEvent reads the first and
// OnRowClick the second, so both have to hold it.
void CCohabitInvitDlg::AddRow(Ctl2D::CCtlReportList& list, const CPlayerInfo& player) {
    const int32_t row = list.AddItem(player.name);
    // Any other gender value leaves the picture cell empty.
    if (player.gender <= 1)
        social::SetCellPicture(list, row, 1, kCohabitFolder, player.gender == 1 ? "InviteDlg27.an" : "InviteDlg28.an");
    list.SetItemText(row, 2, CohabitLevelText(player).c_str());
    list.SetItemText(row, 3, player.name, nullptr, HallNameColour(player));
}

// Null for a tab outside the four, which covers the -1 from GetTab, and for a control that is
// missing or of another kind.
Ctl2D::CCtlReportList* CCohabitInvitDlg::List(int32_t tab) {
    return tab >= 0 && tab < TABS ? dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(kCohabitLists[tab])) : nullptr;
}

// Rebuilds all lists from the current data, emptying them first so that a second answer does not
// double the rows. A friend in the hall appears under both everyone and friends.
void CCohabitInvitDlg::FillLists() {
    Ctl2D::CCtlReportList* lists[TABS] = {List(0), List(1), List(2), List(3)};
    for (Ctl2D::CCtlReportList* list : lists)
        if (list) list->DeleteAllItems();
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    const std::string ownName = own ? own->name : "";
    for (const CPlayerInfo& player : m_players.Players()) {
        // The own player cannot be invited and is left out.
        if (ownName == player.name) continue;
        if (lists[0]) AddRow(*lists[0], player);
        if (player.isFriend && lists[1]) AddRow(*lists[1], player);
    }
    // Family members come from HallFamilyMembers and not from the list read into m_players.
    if (lists[2])
        for (const CPlayerInfo* member : HallFamilyMembers(true)) AddRow(*lists[2], *member);
    const CPlayerInfo* partner = own && own->partnerName[0] && players ? players->FindPlayer(own->partnerName) : nullptr;
    // A partner who is outside this channel or in a room is not offered.
    const bool partnerHere = partner && partner->inChannel && partner->roomNumber == CHallPlayerList::kHallRoom;
    if (partnerHere && lists[3]) AddRow(*lists[3], *partner);
    for (Ctl2D::CCtlReportList* list : lists)
        if (list) list->UpdateScrollRange();
    // Opens on the partner's tab when the partner can be invited, otherwise on everyone's.
    const int32_t start = partnerHere ? 3 : 0;
    CohabitTick(kCohabitTabs[start], true);
    ShowControl(kCohabitLists[start], true);
    EnableControl(kCohabitLists[start], true);
}

// The tick marks on the tab buttons are the only record of the open tab. The first ticked one
// counts, and -1 means none.
int32_t CCohabitInvitDlg::GetTab() const {
    for (int i = 0; i < TABS; ++i)
        if (CohabitTicked(kCohabitTabs[i])) return i;
    return -1;
}

Ctl2D::CCtlReportList* CCohabitInvitDlg::TickedList() const {
    return List(GetTab());
}

// Drops the target, because its row belongs to the list being left. Otherwise OK could invite
// someone who is no longer visible.
void CCohabitInvitDlg::ShowTab(int32_t tab) {
    m_strTarget.clear();
    for (int i = 0; i < TABS; ++i) {
        CohabitTick(kCohabitTabs[i], i == tab);
        ShowControl(kCohabitLists[i], i == tab);
        EnableControl(kCohabitLists[i], i == tab);
    }
}

void CCohabitInvitDlg::OnListTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    for (int i = 0; i < TABS; ++i)
        if (source->GetName() == kCohabitTabs[i]) return ShowTab(i);
}

void CCohabitInvitDlg::OnHouseTypeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    for (int i = 0; i < 3; ++i) {
        const bool clicked = source->GetName() == kCohabitHouses[i];
        CohabitTick(kCohabitHouses[i], clicked);
        // Button index 0 to 2 becomes house type 1 to 3, the value sent with the invitation.
        if (clicked) m_nHouseType = i + 1;
    }
}

// Takes the row from the list's selection. The target is cleared first, so a click that selects
// nothing leaves nobody chosen.
void CCohabitInvitDlg::OnRowClick(Ctl2D::CCtlElement*, int32_t) {
    m_strTarget.clear();
    Ctl2D::CCtlReportList* list = TickedList();
    const int32_t row = list ? list->GetCurSel() : -1;
    std::string name;
    if (row >= 0 && list->GetItemText(row, 3, name)) m_strTarget = plat::CutGbk(name, 16);
}

// Double press works like OnRowClick, but uses the row it is given instead of the selection. It
// only chooses the target; the invitation still needs OK.
void CCohabitInvitDlg::OnRowEvent(Ctl2D::CCtlElement*, int32_t row) {
    m_strTarget.clear();
    Ctl2D::CCtlReportList* list = TickedList();
    std::string name;
    if (list && row >= 0 && list->GetItemText(row, 0, name)) m_strTarget = plat::CutGbk(name, 16);
}

void CCohabitInvitDlg::OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (m_strTarget.empty()) {
        OpenNoticeBox(1, "请选择邀请对象");
        return;
    }
    CNoticeDlg* box = OpenNoticeBox(3, "您确定邀请" + m_strTarget + "成为您的同屋伙伴吗？");
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnInviteAnswer(answer); }));
}

// The target is tested again because it is read only when the answer comes, and a click on a tab
// or list may have cleared it since OK was pressed.
void CCohabitInvitDlg::OnInviteAnswer(int answer) {
    if (answer != CNoticeDlg::ANSWER_OK || m_strTarget.empty()) return;
    CMsg req(MSG_COHABIT_CREATE_REQ);
    // The message holds the name first and then the house type as one byte.
    req << m_strTarget;
    CMsgWriteU8(req, static_cast<uint8_t>(m_nHouseType));
    SendToServer(req, 0);
    Close();
}
