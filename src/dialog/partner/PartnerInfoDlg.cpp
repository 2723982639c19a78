/*
 * Shows the player's partner team and turns its buttons into requests to the partner service.
 * Create builds the page, asks for the team and locks the dialog layer; the answer runs
 * OnTeamInfoAck and ShowTeam, which fill the page from the service's data and unlock it. Transfer,
 * disband, leave and kick ask first, and their Confirm methods send. OnMessage hands the answer
 * handlers just a result code, so the details come from CPartnerMgr, which must have read the
 * message before. m_bWaitingForTeam follows the lock so that the destructor can release it.
 */
#include "dialog/partner/PartnerInfoDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/LevelTables.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/partner/PartnerBoxes.h"
#include "scene/AvatarAssembly.h"
#include "system/NameList.h"
#include "system/PackTable.h"

namespace {

constexpr uint32_t kPartnerNameShadow = 0xFF906955;
constexpr uint32_t kPartnerFriendColour = 0xFF7A000E;
constexpr int kPartnerMarks = 10;
constexpr int32_t kPartnerPairMotion = 80;
constexpr int32_t kPartnerAloneMotion = 3;

std::string PartnerName(const char* prefix, int index) { return prefix + std::to_string(index); }

Ctl2D::CCtlLabel* PartnerLabel(int index) {
    return dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(PartnerName("lbl", index)));
}

Ctl2D::CCtlAvtShow* PartnerViewer(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name));
}

CPartnerMgr* Partners() { return CPartnerMgr::Instance(); }

const CPlayerInfo* PartnerOwnRecord() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

bool PartnerIsOwnName(const char* name) {
    const CPlayerInfo* own = PartnerOwnRecord();
    // An empty name never matches, so a team without a member does not make the player its member.
    // The comparison stops at the size of the own name field.
    return own && name[0] != '\0' && std::strncmp(own->name, name, sizeof own->name) == 0;
}

}  // namespace

CPartnerInfoDlg::CPartnerInfoDlg() {
    if (const CPartnerMgr* partners = Partners()) m_pCatalogue = partners->GetPrizeTable();
}

CPartnerInfoDlg::~CPartnerInfoDlg() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // Closed while it waits for the team, it takes its lock of the dialog layer along: the layer
    // outlives it and the next dialog there would take no input. An open box frees it on closing.
    if (m_bWaitingForTeam && ui->GetMessageBox() == nullptr) ui->EnableDialogScreen(true);
    ui->CloseDialogScreen();
}

void CPartnerInfoDlg::Activate() {
    ShowControl("avt_show", true);
    for (int j = 0; j < ROWS; ++j) ShowControl(PartnerName("eft", j), true);
}

void CPartnerInfoDlg::Deactivate() {
    HideControl("avt_show");
    for (int j = 0; j < ROWS; ++j) HideControl(PartnerName("eft", j));
}

// Closing leaves the deletion to the owner, so the avatar and the row effects are hidden here at
// once instead of staying until the destructor runs.
void CPartnerInfoDlg::CloseHidden() {
    Deactivate();
    Close();
}

void CPartnerInfoDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(std::string(kFolder) + "gems.an", &m_gemFrames);

    using Handler = void (CPartnerInfoDlg::*)(uint32_t, Ctl2D::CCtlElement*, uint32_t);
    // Indexed by button number, so the order matters. Entry 0 is empty because btn0 gets the base
    // class's close handler, and btn8 and btn9 share OnBtnScroll, which has to tell them apart
    // itself.
    static const Handler kButtons[] = {nullptr,
                                       &CPartnerInfoDlg::OnBtnSignUp,
                                       &CPartnerInfoDlg::OnBtnCancelSignUp,
                                       &CPartnerInfoDlg::OnBtnTransfer,
                                       &CPartnerInfoDlg::OnBtnDisband,
                                       &CPartnerInfoDlg::OnBtnLeave,
                                       &CPartnerInfoDlg::OnBtnInvite,
                                       &CPartnerInfoDlg::OnBtnKick,
                                       &CPartnerInfoDlg::OnBtnScroll,
                                       &CPartnerInfoDlg::OnBtnScroll,
                                       &CPartnerInfoDlg::OnBtnExchange};
    m_pCloseControl = BindClick("btn0", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    for (int i = 1; i <= 10; ++i) BindClick(PartnerName("btn", i), this, kButtons[i]);

    for (int i = 0; i <= 42; ++i) {
        Ctl2D::CCtlLabel* label = PartnerLabel(i);
        if (!label) continue;
        // These two carry the member captions, whose text can be a name, a line break and a level,
        // so they must accept more than one line.
        if (i == 14 || i == 15) {
            label->SetSingleLine(false);
            label->SetShadowMode(2);
            label->m_dwShadowColor = kPartnerNameShadow;
        } else if (i <= 1 || i == 12 || i == 13 || i == 16 || i == 17) {
            label->SetShadowMode(2);
        }
    }
    CreatePrizePage();

    if (Ctl2D::CCtlAvtShow* viewer = PartnerViewer("avt_show")) {
        viewer->SetModelOffset(0.0f, -4.0f, 50.0f);
        viewer->SetRootScale(2.4f);
    }
    HideControl("win_invite");
    HideControl("win_friend_lst");
    ShowControl("levelEmblem", true);
    ShowControl("levelEmblemMember", true);
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("friend_list")))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CPartnerInfoDlg::OnFriendPicked));
    BindClick("invite_ok", this, &CPartnerInfoDlg::OnInviteWindowButton);
    BindClick("invite_cancel", this, &CPartnerInfoDlg::OnInviteWindowButton);
    BindClick("friend", this, &CPartnerInfoDlg::OnBtnFriendList);

    // The list is filled once per dialog; a name that joins CNameList later does not appear until
    // the dialog is opened again.
    FillFriendList();
    if (CPartnerMgr* partners = Partners()) partners->SendTeamInfoReq();
    // No input until the team has been shown.
    ui->EnableDialogScreen(false);
    m_bWaitingForTeam = true;
}

// Makes the invite window act as a modal one. While it is shown the team page is disabled; once it
// is hidden the page comes back and the friend list goes too, so other methods need only show or
// hide win_invite. This is separate from the lock of the whole dialog layer.
void CPartnerInfoDlg::Update() {
    Ctl2D::CCtlBase* invite = FindControl("win_invite");
    if (invite && invite->IsShown()) {
        EnableControl("win_partner_info", false);
    } else {
        HideControl("win_friend_lst");
        EnableControl("win_partner_info", true);
    }
}

void CPartnerInfoDlg::FillFriendList() {
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("friend_list"));
    const CNameList* names = CNameList::Instance();
    if (!list || !names) return;
    for (const std::string& name : names->m_names) {
        const int32_t row = list->AddItem(name.c_str());
        // A negative row means nothing was added, so there is no row to colour.
        if (row < 0) continue;
        list->SetItemColor(row, 0, kPartnerFriendColour);
        list->SetItemBold(row, 0, true);
    }
}

void CPartnerInfoDlg::OnMessage(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    // The dissolved notice and the bag update are handled before the table because no result is
    // read from them.
    if (id == MSG_DISSOLVED_NTF) return CloseHidden();
    if (id == MSG_ITEM_BAG_NTF) {
        // A changed bag can change which prizes the player may take, so just the prize rows are
        // drawn again.
        if (const CPartnerMgr* partners = Partners()) ShowPrizeRows(partners->GetTeam());
        return;
    }
    using Answer = void (CPartnerInfoDlg::*)(int32_t);
    static const struct {
        uint16_t id;
        Answer handler;
    } kAnswers[] = {
        {MSG_TEAM_INFO_ACK, &CPartnerInfoDlg::OnTeamInfoAck}, {MSG_TRANSFER_ACK, &CPartnerInfoDlg::OnTransferAck},
        {MSG_DISBAND_ACK, &CPartnerInfoDlg::OnDisbandAck},    {MSG_INVITE_ACK, &CPartnerInfoDlg::OnInviteAck},
        {MSG_KICK_ACK, &CPartnerInfoDlg::OnKickAck},          {MSG_PRIZE_ACK, &CPartnerInfoDlg::OnPrizeAck},
        {MSG_SIGN_UP_ACK, &CPartnerInfoDlg::OnSignUpAck},     {MSG_EXIT_ACK, &CPartnerInfoDlg::OnCancelSignUpAck},
        {MSG_LEAVE_ACK, &CPartnerInfoDlg::OnLeaveAck},
    };
    // The first match ends the search. A message too short to hold a result is dropped without
    // calling its handler, so a handler never sees a made-up 0.
    for (const auto& entry : kAnswers) {
        if (entry.id != id) continue;
        int32_t result = 0;
        if (partner_boxes::ReadResult(msg, result)) (this->*entry.handler)(result);
        return;
    }
}

// --- the team page ---------------------------------------------------------------------------

void CPartnerInfoDlg::OnTeamInfoAck(int32_t result) {
    if (result == -1) {
        partner_boxes::Notice(
            "您所在的队伍已经解散或被队长踢除，请与大厅再次单击“搭档”以建立搭档队伍或等待其他玩家的邀请，谢谢！");
        // The layer is still locked at this point. The notice just opened frees it on closing; if
        // no box is open when the dialog is destroyed, the destructor does.
        return CloseHidden();
    }
    if (result == -3) {
        partner_boxes::ServiceNotice();
        return CloseHidden();
    }
    // Only -1 and -3 close the dialog; other results go on to show the team the service holds.
    const CPartnerMgr* partners = Partners();
    if (!partners) return;
    const PartnerTeam& team = partners->GetTeam();
    const CPlayerInfo* own = PartnerOwnRecord();
    const CPlayerInfo* partner = partners->GetPartnerRecord();
    // The captain's name decides which record is the leader's. Either record may be null, for
    // instance when there is no partner yet, and ShowAvatars allows for that.
    if (PartnerIsOwnName(team.captainName))
        ShowTeam(team, own, partner);
    else
        ShowTeam(team, partner, own);
}

void CPartnerInfoDlg::ShowTeam(const PartnerTeam& team, const CPlayerInfo* leader, const CPlayerInfo* member) {
    const CPartnerMgr* partners = Partners();
    // The level is limited to 0-10 because there are ten mark labels, lbl2 to lbl11. Level 3 shows
    // lbl2, lbl3 and lbl4 and hides the other seven.
    const int marks = std::clamp(partners ? partners->GetTeamLevel() : 0, 0, kPartnerMarks);
    for (int i = 0; i < kPartnerMarks; ++i) ShowControl(PartnerName("lbl", 2 + i), i < marks);

    SetLabelText("lbl0", team.teamName);
    SetLabelText("lbl12", team.captainName);
    SetLabelText("lbl13", team.memberName[0] != '\0' ? team.memberName : "暂无搭档");
    SetLabelText("lbl16", partner_boxes::CountText(team.exchangeA));
    SetLabelText("lbl17", partner_boxes::CountText(team.exchangeB));
    // 0xFFFF stands for points that are not to be shown as a number; 65534 would still be printed.
    SetLabelText("lbl1", team.teamPoints == 0xFFFF ? "???" : std::to_string(team.teamPoints));

    ShowButtons(team);
    ShowAvatars(leader, member);
    ShowPrizeRows(team);
    // Input returns only after the buttons match this team, so the player cannot press one left
    // enabled by an earlier state.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableDialogScreen(true);
    m_bWaitingForTeam = false;
}

void CPartnerInfoDlg::ShowButtons(const PartnerTeam& team) {
    const CStateMgr* states = CStateMgr::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    if ((states && states->GetCurStateId() == CONTEST_LOBBY_STATE) || (room && room->channelGroup == PARTNER_ROOM_MODE)) {
        // In the contest lobby or a partner room the team cannot be changed. The buttons are only
        // disabled here; which of them are visible stays as it was.
        for (int i = 1; i <= 7; ++i) EnableControl(PartnerName("btn", i), false);
        return;
    }
    const CPartnerMgr* partners = Partners();
    const bool signedUp = partners && partners->IsSignedUp();
    const bool hasMember = team.memberName[0] != '\0';
    // The captain may disband, and may invite or kick depending on the member seat. Alone and not
    // signed up, btn1, btn4 and btn6 are enabled while btn3 and btn7 are not; with a member, btn3
    // and btn7 swap with btn6. Being signed up disables all five.
    if (PartnerIsOwnName(team.captainName)) {
        HideControl("btn5");
        ShowControl("btn4", true);
        EnableControl("btn4", !signedUp);
        ShowControl("btn1", true);
        EnableControl("btn1", !signedUp);
        HideControl("btn2");
        EnableControl("btn3", hasMember && !signedUp);
        EnableControl("btn6", !hasMember && !signedUp);
        EnableControl("btn7", hasMember && !signedUp);
    } else if (PartnerIsOwnName(team.memberName)) {
        // A member can only leave, and not while signed up. The sign-up button stays visible but
        // disabled, since signing up is left to the captain.
        ShowControl("btn5", true);
        EnableControl("btn5", !signedUp);
        HideControl("btn4");
        ShowControl("btn1", true);
        EnableControl("btn1", false);
        HideControl("btn2");
        for (const char* name : {"btn3", "btn6", "btn7"}) EnableControl(name, false);
    }
}

void CPartnerInfoDlg::ShowAvatars(const CPlayerInfo* leader, const CPlayerInfo* member) {
    Ctl2D::CCtlAvtShow* viewer = PartnerViewer("avt_show");
    // Cleared before the records are looked at, so with both of them null the viewer ends up empty
    // instead of showing the previous pair.
    if (viewer) viewer->ClearModels();
    // The avatar pack stays selected while the models are built, and the UI pack is selected again
    // at the end. A return added in between would leave later lookups on the wrong pack.
    SelectPack("Datas\\Avatar.bin");
    if (leader && member) {
        const bool same = leader->gender == member->gender;
        // A mixed pair always stands the man first; a same-gender pair the leader first.
        const CPlayerInfo* first = same || leader->gender == 1 ? leader : member;
        // With a woman leading a man, first is the member and second the leader. The captions
        // follow the standing order, so lbl14 belongs to whoever stands first, not necessarily to
        // the leader.
        const CPlayerInfo* second = first == leader ? member : leader;
        if (viewer) {
            CAvatar* a = CreateAvatarFromPlayer(*first, false, true, false);
            CAvatar* b = CreateAvatarFromPlayer(*second, false, true, false);
            viewer->SetModelPairGender(a, b, 8, first->gender == 1 ? 1 : 0, second->gender == 1 ? 1 : 0);
            // The pair motion is set for a same-gender pair only; a mixed pair keeps what
            // SetModelPairGender gives it.
            if (same) viewer->SetMotion(kPartnerPairMotion, true);
        }
        ShowMemberLabel(*first, "lbl14", "levelEmblem");
        ShowControl("lbl15", true);
        ShowMemberLabel(*second, "lbl15", "levelEmblemMember");
    } else if (const CPlayerInfo* alone = leader ? leader : member) {
        if (viewer) {
            viewer->SetModel(CreateAvatarFromPlayer(*alone, false, true, false), alone->gender);
            viewer->SetViewMode(2);
            viewer->SetMotion(kPartnerAloneMotion, true);
        }
        ShowMemberLabel(*alone, "lbl14", "levelEmblem");
        HideControl("lbl15");
    }
    SelectPack("Datas\\UI.bin");
}

// Turns a level into a caption, its height, the orange flag and an emblem number, where 0 means no
// emblem. A name too long for the buffer is cut and takes the level line with it.
CPartnerInfoDlg::MemberLabel CPartnerInfoDlg::MemberLabelOf(const char* name, uint16_t level) {
    char text[64];
    // Tested before the ranges, so that this marker is never printed as an ordinary or an S level.
    if (level == NO_EXPERIENCE_LEVEL) {
        std::snprintf(text, sizeof text, "%s\nLevel: ???", name);
        return {text, 125, false, 0};
    }
    // These five levels show a picture in place of the level line: the caption is the bare name,
    // set 7 higher than the others.
    if (level >= 191 && level <= 195) return {name, 118, false, level};
    if (level >= 196) {
        // S levels count from 196: 196 gives S1 and 198 gives S3, while 190 is still printed as
        // 190 below.
        std::snprintf(text, sizeof text, "%s\nLevel: S%d", name, level - 195);
        return {text, 125, true, 0};
    }
    std::snprintf(text, sizeof text, "%s\nLevel: %d", name, level);
    return {text, 125, false, 0};
}

void CPartnerInfoDlg::ShowMemberLabel(const CPlayerInfo& record, const std::string& label, const char* emblem) {
    const MemberLabel shown = MemberLabelOf(record.name, record.level);
    // The emblem is emptied first, because the control may still show the picture of the person
    // displayed there before.
    SetControlPicture(emblem, std::string(kFolder) + "empty.an");
    if (shown.emblemLevel != 0)
        SetControlPicture(emblem, std::string(kFolder) + "level_pic" + std::to_string(shown.emblemLevel) + ".an");
    auto* control = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(label));
    if (!control) return;
    control->SetText(shown.text);
    if (shown.orange) control->SetColor(ORANGE);
    // The height is set on every call, since the same label can change between the emblem form and
    // the two-line form.
    control->m_fY = static_cast<float>(shown.y);
}

void CPartnerInfoDlg::OnBtnSignUp(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (CPartnerMgr* partners = Partners()) partners->SendSignUp();
}

void CPartnerInfoDlg::OnBtnCancelSignUp(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Cancelling goes out as an exit request, and its answer arrives as MSG_EXIT_ACK in
    // OnCancelSignUpAck.
    if (CPartnerMgr* partners = Partners()) partners->RequestExit();
}

void CPartnerInfoDlg::OnBtnTransfer(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // The callback holds a bare this, so m_alive goes along as its owner: if the dialog is deleted
    // while the question is open, OK does nothing. The other questions here rely on the same
    // guard.
    if (IsPress(code)) partner_boxes::Ask("确定要将队长移交吗？", m_alive, [this] { OnTransferConfirm(1); });
}

void CPartnerInfoDlg::OnBtnDisband(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) partner_boxes::Ask("确定要解散队伍吗？", m_alive, [this] { OnDisbandConfirm(1); });
}

void CPartnerInfoDlg::OnBtnLeave(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const CPartnerMgr* partners = Partners();
    if (!IsPress(code) || !partners) return;
    char text[96];
    std::snprintf(text, sizeof text, "确定要离开 %s 队伍吗？", partners->GetTeam().teamName);
    partner_boxes::Ask(text, m_alive, [this] { OnLeaveConfirm(1); });
}

void CPartnerInfoDlg::OnBtnKick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const CPartnerMgr* partners = Partners();
    if (!IsPress(code) || !partners) return;
    const CPlayerInfo* partner = partners->GetPartnerRecord();
    char text[160];
    // The partner's record may not be there, in which case the name kept in the team data is
    // shown.
    std::snprintf(text, sizeof text, "确定要将 %s 踢出队伍吗？注意：这么做将减少一半队伍等级",
                  partner ? partner->name : partners->GetTeam().memberName);
    partner_boxes::Ask(text, m_alive, [this] { OnKickConfirm(1); });
}

// Ask calls back on OK alone, so the question passes a fixed 1. As in the other Confirm methods,
// any other answer sends nothing.
void CPartnerInfoDlg::OnTransferConfirm(int answer) {
    if (answer == 1 && Partners()) Partners()->SendTransferLeader();
}

void CPartnerInfoDlg::OnDisbandConfirm(int answer) {
    if (answer == 1 && Partners()) Partners()->SendDisband();
}

void CPartnerInfoDlg::OnLeaveConfirm(int answer) {
    if (answer == 1 && Partners()) Partners()->SendLeaveTeam();
}

void CPartnerInfoDlg::OnKickConfirm(int answer) {
    if (answer == 1 && Partners()) Partners()->SendKick();
}

void CPartnerInfoDlg::OnBtnInvite(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) ShowControl("win_invite", true);
}

void CPartnerInfoDlg::OnBtnFriendList(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    Ctl2D::CCtlBase* list = FindControl("win_friend_lst");
    if (list) list->Show(!list->IsShown());
}

void CPartnerInfoDlg::OnFriendPicked(Ctl2D::CCtlElement*, int32_t row) {
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("friend_list"));
    std::string name;
    // A row without text leaves the typed name and the open list as they are.
    if (!list || !list->GetItemText(row, 0, name)) return;
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("friend_name"))) edit->SetText(name.c_str());
    HideControl("win_friend_lst");
}

void CPartnerInfoDlg::OnInviteWindowButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // Both window buttons share this handler and are told apart by control name; any source other
    // than invite_cancel sends the invitation.
    if (source->GetName() == "invite_cancel") return HideControl("win_invite");
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("friend_name"));
    const std::string name = edit ? edit->GetText() : std::string();
    // An empty name keeps the window open so that the player can still type one.
    if (name.empty()) return partner_boxes::Notice("邀请人匿名不能为空！");
    if (CPartnerMgr* partners = Partners()) partners->SendInvite(name);
    HideControl("win_invite");
    // This tells the player only that the request went out. The invited player's response comes
    // later, in OnInviteAck.
    partner_boxes::Notice("邀请已经成功发送，请等待确认！");
}

void CPartnerInfoDlg::OnTransferAck(int32_t result) {
    if (result != 0) return partner_boxes::ServiceNotice();
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
    // The captain has changed, so captions and buttons must be rebuilt for the new roles. The
    // answer does that through ShowTeam, which also lifts the lock set below.
    if (CPartnerMgr* partners = Partners()) partners->SendTeamInfoReq();
    partner_boxes::Notice("您已成功的移交了队长！");
    // Closed to input until the new team has been shown.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableDialogScreen(false);
    m_bWaitingForTeam = true;
}

void CPartnerInfoDlg::OnDisbandAck(int32_t result) {
    if (result != 0) return partner_boxes::ServiceNotice();
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
    partner_boxes::Notice("您已经成功解散了搭档队伍！");
    Close();
}

void CPartnerInfoDlg::OnLeaveAck(int32_t result) {
    if (result != 0) return partner_boxes::ServiceNotice();
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
    partner_boxes::Notice("离开队伍成功！");
    Close();
}

// Redraws the page for a captain now alone without asking for the team again: own avatar, own
// caption, points, then the buttons. A change to what ShowTeam displays for a lone captain may be
// needed here as well.
void CPartnerInfoDlg::OnKickAck(int32_t result) {
    if (result != 0) return partner_boxes::ServiceNotice();
    Ctl2D::CCtlAvtShow* viewer = PartnerViewer("avt_show");
    const CPlayerInfo* own = PartnerOwnRecord();
    SelectPack("Datas\\Avatar.bin");
    if (viewer) {
        // Cleared even without an own record, so the kicked partner's avatar never stays on show.
        viewer->ClearModels();
        if (own) {
            viewer->SetModel(CreateAvatarFromPlayer(*own, false, true, false), own->gender);
            viewer->SetMotion(kPartnerAloneMotion, true);
        }
    }
    SelectPack("Datas\\UI.bin");
    if (own) ShowMemberLabel(*own, "lbl14", "levelEmblem");
    HideControl("lbl15");
    if (const CPartnerMgr* partners = Partners()) SetLabelText("lbl1", std::to_string(partners->GetTeam().teamPoints));
    // The same states ShowButtons gives a captain who has no member and is not signed up: no kick,
    // no transfer, but a new invitation.
    EnableControl("btn7", false);
    EnableControl("btn3", false);
    EnableControl("btn6", true);
}

void CPartnerInfoDlg::OnInviteAck(int32_t result) {
    CPartnerMgr* partners = Partners();
    if (!partners) return;
    if (result != 0) return partner_boxes::ServiceNotice();
    // The new member appears when this request is answered. The layer is not locked meanwhile, so
    // the old page stays usable until then.
    partners->SendTeamInfoReq();
    char text[96];
    std::snprintf(text, sizeof text, "%s 已同意加入您的搭档队伍！", partners->GetInvitation().inviteeName);
    partner_boxes::Notice(text);
}

void CPartnerInfoDlg::OnSignUpAck(int32_t result) {
    if (result != 0) return partner_boxes::ServiceNotice();
    // Keeps a second sign-up from being sent. The other buttons are set again by the next team
    // answer.
    EnableControl("btn1", false);
}

void CPartnerInfoDlg::OnCancelSignUpAck(int32_t result) {
    // A refused cancel shows nothing; the service keeps its text.
    if (result != 0) return;
    partner_boxes::Notice("您已经成功取消了本次报名！");
    // Showing btn1 does not enable it. The team answer requested below runs ShowButtons, which
    // enables it if the service no longer counts the team as signed up.
    ShowControl("btn1", true);
    HideControl("btn2");
    if (CPartnerMgr* partners = Partners()) partners->SendTeamInfoReq();
}
